/*
 * Chooses the printer system in use and works out page metrics from a paper's size. PrintDevice
 * returns the device put in through SetPrintDevice or else a CUPS device built on first use; the
 * caps look up entries by number and give nullptr for an unknown one.
 */
#include "platform/printing/TPrintDevice.h"

#include "platform/printing/TCupsPrintDevice.h"

#include <cmath>
#include <utility>

namespace {

template <typename T>
const T* FindByNumber(const QList<T>& List, int Number)
{
    for (const T& Item : List)
        if (Item.Number == Number)
            return &Item;
    return nullptr;
}

// Not owned: it has to be set back to nullptr before the device is destroyed, or PrintDevice
// returns a dangling reference.
TPrintDevice* InstalledDevice = nullptr;

} // namespace

const TDevicePaper* TDeviceCaps::FindPaper(int Number) const { return FindByNumber(Papers, Number); }
const TDeviceChoice* TDeviceCaps::FindBin(int Number) const { return FindByNumber(Bins, Number); }
const TDeviceChoice* TDeviceCaps::FindMediaType(int Number) const { return FindByNumber(MediaTypes, Number); }

TDeviceMetrics DeviceMetrics(const TDevicePaper& Paper, bool Landscape, int LandscapeAngle, int DpiX, int DpiY)
{
    double W = Paper.Width, H = Paper.Height;
    double L = Paper.MarginLeft, T = Paper.MarginTop, R = Paper.MarginRight, B = Paper.MarginBottom;
    bool BottomOffset = false;
    if (Landscape) {
        std::swap(W, H);
        const double PL = L, PT = T, PR = R, PB = B;
        if (LandscapeAngle == 270) {
            // Turned clockwise: the upright top edge becomes the left edge, and the
            // driver counts the vertical offset from the bottom.
            L = PT; T = PR; R = PB; B = PL;
            BottomOffset = true;
        } else {
            // Turned counter-clockwise: the upright bottom edge becomes the left edge.
            L = PB; T = PL; R = PT; B = PR;
        }
    }
    auto Px = [](double Points, int Dpi) { return static_cast<int>(std::lround(Points * Dpi / 72.0)); };
    TDeviceMetrics M;
    M.PhysicalWidth = Px(W, DpiX);
    M.PhysicalHeight = Px(H, DpiY);
    M.OffsetX = Px(L, DpiX);
    // Subtracts the rounded margins, so that offset, printable width and right margin add up
    // exactly to the page. At 300 dpi a width of 595 points gives 2479 pixels, margins of 18 give
    // 75 each, and 2329 remain.
    M.HorzRes = M.PhysicalWidth - M.OffsetX - Px(R, DpiX);
    const int Top = Px(T, DpiY), Bottom = Px(B, DpiY);
    M.VertRes = M.PhysicalHeight - Top - Bottom;
    M.OffsetY = BottomOffset ? Bottom : Top;
    return M;
}

TPrintDevice& PrintDevice()
{
    if (InstalledDevice)
        return *InstalledDevice;
    static TCupsPrintDevice Cups;
    return Cups;
}

void SetPrintDevice(TPrintDevice* Device)
{
    InstalledDevice = Device;
}
