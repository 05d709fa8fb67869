// Path data from outside (points and type bytes) through the GDI+ layer:
// checking, flattening, widening with a dashed pen, outlining and drawing.
#include "platform/gdiplus/GPErrors.h"
#include "platform/gdiplus/TGPGraphics.h"
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const float width = float(data[0] % 40) / 4.0f;
    const int dash = data[1] % 6;
    const int cap = data[2] % 4;
    data += 3;
    size -= 3;
    // Each point: one type byte and two 16-bit coordinates.
    const size_t n = std::min<size_t>(size / 5, 256);
    std::vector<TGPPointF> pts;
    std::vector<quint8> types;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data + i * 5;
        int16_t x, y;
        std::memcpy(&x, p + 1, 2);
        std::memcpy(&y, p + 3, 2);
        types.push_back(p[0]);
        pts.emplace_back(float(x) / 64.0f, float(y) / 64.0f);
    }
    try {
        TGPGraphicsPath path(pts, types);
        TGPPen pen(0xFF000000u, width);
        pen.SetDashStyle(TGPDashStyle(dash));
        pen.SetDashCap(TGPDashCap(cap == 1 ? 0 : cap));
        pen.SetStartCap(TGPLineCap(cap));
        TGPBitmap bmp(64, 64);
        {
            TGPGraphics g(&bmp);
            g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            g.DrawPath(pen, path);
            TGPSolidBrush brush(0xFF00FF00u);
            g.FillPath(brush, path);
        }
        TGPGraphicsPath widened = path;
        widened.Widen(pen);
        widened.Outline();
        (void)widened.GetBounds();
        path.Reverse();
        path.Flatten();
    } catch (const EGPInvalidPath&) {
    }
    return 0;
}
