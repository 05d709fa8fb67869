/*
 * Helpers that keep pattern drawing bounded when stored values are extreme. The scale of the
 * world-to-device transform turns lengths into pixels, and from it follow limits on ring members,
 * repeats and visited cells. Other helpers replace unresolvable detail by an even fill, clamp
 * lengths for the duration of a scope, and reuse one stroked outline at many positions.
 */
#include "fills/PatternSupport.h"

#include "fills/TPatternFill.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A repeat at least this many device pixels wide and high is walked cell by
// cell.
constexpr double MinRepeatPixels = 1.0;
// Walks over small areas may always visit this many cells.
constexpr long long MinCellBound = 4096;

} // namespace

double DevicePixelsPerUnit(const TGPGraphics& Graphics)
{
    // The root of the area factor, so rotation has no influence and scales of 2 and 8 give 4.
    const double Scale = std::sqrt(std::fabs(Graphics.WorldToDevice().determinant()));
    return std::isfinite(Scale) ? Scale : 0;
}

int RingMembersShown(const TGPGraphics& Graphics, double Size)
{
    // One member for every 8 pixels of the circumference, with Size as diameter: 100 units at 2
    // pixels each give 78.
    const double Around = std::numbers::pi * std::fabs(Size) * DevicePixelsPerUnit(Graphics) / 8;
    if (!std::isfinite(Around) || Around >= MaxRingMembers)
        return MaxRingMembers;
    return std::max(DialogRingMembers, int(Around));
}

bool RepeatResolves(const TGPGraphics& Graphics, double DX, double DY)
{
    const double Scale = DevicePixelsPerUnit(Graphics);
    return std::fabs(DX) * Scale >= MinRepeatPixels && std::fabs(DY) * Scale >= MinRepeatPixels;
}

long long DeviceCellBound(const TGPGraphics& Graphics, const TGPRectF& Rect)
{
    const double Scale = DevicePixelsPerUnit(Graphics);
    // The margin of 4 pixels keeps thin areas from shrinking to nothing; 100 by 50 pixels give 4 *
    // 104 * 54 = 22464 cells.
    const double W = std::fabs(double(Rect.Width)) * Scale + 4, H = std::fabs(double(Rect.Height)) * Scale + 4;
    const double Cells = 4 * W * H;
    if (!std::isfinite(Cells) || Cells > 1e12)
        return 1000000000000LL;
    return std::max(MinCellBound, (long long)(Cells));
}

int ColourCycle(const TPatternFill& Paint)
{
    return Paint.IsRandom() ? 8 : std::max(1, Paint.ElementColorCount());
}

void FillEvenly(TGPGraphics& Graphics, const TGPRectF& Area, TPatternFill& Paint, double Share)
{
    if (Paint.Kind == pfColors && !Paint.Colors.empty()) {
        double Sum[4] = {0, 0, 0, 0};
        for (ARGB C : Paint.Colors)
            for (int I = 0; I < 4; ++I)
                Sum[I] += double((C >> (8 * I)) & 0xFF);
        const double N = double(Paint.Colors.size());
        // Share scales only the top byte, the alpha: two opaque colours at 0.5 average to 128.
        Sum[3] *= std::clamp(Share, 0.0, 1.0);
        ARGB Mixed = 0;
        for (int I = 0; I < 4; ++I)
            Mixed |= ARGB(std::clamp<long>(std::lround(Sum[I] / N), 0, 255)) << (8 * I);
        Graphics.FillRectangle(TGPSolidBrush(Mixed), Area);
        return;
    }
    Paint.FillRect(Graphics, Area, nullptr, true);
}

double ReachOf(const TGPRectF& Rect)
{
    const double D = std::hypot(double(Rect.Width), double(Rect.Height));
    return std::isfinite(D) ? std::max(4 * D, 1.0) : 1.0;
}

float WithinReach(double Length, double Reach)
{
    if (std::isnan(Length))
        return 0;
    return float(std::clamp(Length, -Reach, Reach));
}

TLengthsWithinReach::TLengthsWithinReach(const std::vector<float*>& Lengths, double Reach)
{
    FSaved.reserve(Lengths.size());
    for (float* Length : Lengths) {
        FSaved.emplace_back(Length, *Length);
        *Length = WithinReach(*Length, Reach);
    }
}

TLengthsWithinReach::~TLengthsWithinReach()
{
    // Restored in reverse, so a pointer listed twice ends with its first saved value. The
    // pointed-to floats must outlive this object.
    for (auto It = FSaved.rbegin(); It != FSaved.rend(); ++It)
        *It->first = It->second;
}

void TOutlineAtOrigin::Draw(TGPGraphics& G, const TGPPen& Pen, const TGPGraphicsPath& Path, const TGPPointF& At,
                            const std::function<void(TGPGraphicsPath&)>& BuildAtOrigin)
{
    const QTransform T = G.WorldToDevice();
    const double Scale = std::sqrt(std::fabs(T.determinant()));
    const double MinWidth = Scale > 0 ? 1.0 / Scale : 0;
    const double Width = std::max(double(Pen.GetWidth()), MinWidth);
    const double Reach = Width * std::max(std::hypot(T.m11(), T.m12()), std::hypot(T.m21(), T.m22()));
    // A page of vectors strokes each outline itself, in a few bytes.
    if (!(Reach > 2) || !std::isfinite(Reach) || G.StrokesNatively(Pen, Path)) {
        G.DrawPath(Pen, Path);
        return;
    }
    // The band is built once and then only moved, so later calls on this object need the same
    // outline, pen width and scale.
    if (!FBand) {
        TGPGraphicsPath AtOrigin;
        BuildAtOrigin(AtOrigin);
        FBand = Pen.StrokeArea(AtOrigin, G.WorldFlatness(), MinWidth);
    }
    G.FillWorldArea(Pen.GetBrush(), FBand->translated(double(At.X), double(At.Y)));
}
