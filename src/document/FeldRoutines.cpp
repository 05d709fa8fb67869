#include "document/FeldRoutines.h"

#include "document/TFeldBasis.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <array>

namespace {

void AddClosed(TGPGraphicsPath& path, std::initializer_list<TGPPointF> points)
{
    const std::vector<TGPPointF> v(points);
    path.AddPolygon(v);
}

// a * b / c rounded half away from zero, in 64 bits.
int MulDivRound(int a, int b, int c)
{
    const qint64 p = qint64(a) * b;
    const qint64 q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return int(q);
}

} // namespace

void AddRhombusPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    AddClosed(path, {{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}});
}

void AddHexagonHPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    const float s = std::min(x + w / 2, x + h / 2);
    const float t = std::max(x + w / 2, x + w - h / 2);
    AddClosed(path, {{x, y + h / 2}, {s, y}, {t, y}, {x + w, y + h / 2}, {t, y + h}, {s, y + h}});
}

void AddHexagonVPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    const float s = std::min(y + h / 2, y + w / 2);
    const float t = std::max(y + h / 2, y + h - w / 2);
    AddClosed(path, {{x + w / 2, y}, {x + w, s}, {x + w, t}, {x + w / 2, y + h}, {x, t}, {x, s}});
}

void AddSlantRightPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    AddClosed(path, {{x + h, y}, {x + w + h, y}, {x + w, y + h}, {x, y + h}});
}

void AddSlantLeftPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    AddClosed(path, {{x, y}, {x + w, y}, {x + w + h, y + h}, {x + h, y + h}});
}

void AddSlantDownPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    AddClosed(path, {{x, y}, {x + w, y + w}, {x + w, y + h + w}, {x, y + h}});
}

void AddSlantUpPath(TGPGraphicsPath& path, float x, float y, float w, float h)
{
    AddClosed(path, {{x, y + w}, {x + w, y}, {x + w, y + h}, {x, y + h + w}});
}

std::vector<TPoint> RhombusRegionPoints(const TRect& r)
{
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    return {{cx, r.Top}, {r.Right, cy}, {cx, r.Bottom}, {r.Left, cy}};
}

std::vector<TPoint> HexagonRegionPoints(const TRect& r)
{
    const int m = (r.Top + r.Bottom) / 2, h = (r.Bottom - r.Top) / 2, c = (r.Left + r.Right) / 2;
    const int a = std::min(r.Left + h, c), b = std::max(r.Right - h, c);
    return {{r.Left, m}, {a, r.Top}, {b, r.Top}, {r.Right, m}, {b, r.Bottom}, {a, r.Bottom}};
}

std::vector<TPoint> SlantRightRegionPoints(const TRect& r)
{
    const int d = r.Bottom - r.Top;
    return {{r.Left + d, r.Top}, {r.Right + d, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
}

std::vector<TPoint> SlantLeftRegionPoints(const TRect& r)
{
    const int d = r.Bottom - r.Top;
    return {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right + d, r.Bottom}, {r.Left + d, r.Bottom}};
}

namespace {

// A logical point in whole device units, as a device context maps it.
TGPPointF ToDevice(const TPoint& p, const TGPMatrix& logicalToDevice)
{
    TGPPointF pt(float(p.X), float(p.Y));
    logicalToDevice.TransformPoints(&pt, 1);
    return TGPPointF(float(Round(pt.X)), float(Round(pt.Y)));
}

// The rectangle's corners in device units, as a float rectangle.
TGPRectF ToDeviceRect(const TRect& r, const TGPMatrix& logicalToDevice)
{
    const TGPPointF a = ToDevice({r.Left, r.Top}, logicalToDevice);
    const TGPPointF b = ToDevice({r.Right, r.Bottom}, logicalToDevice);
    return TGPRectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y));
}

} // namespace

TGPRegion PolygonRegion(const std::vector<TPoint>& points, const TGPMatrix& logicalToDevice)
{
    std::vector<TGPPointF> device;
    device.reserve(points.size());
    for (const TPoint& p : points)
        device.push_back(ToDevice(p, logicalToDevice));
    TGPGraphicsPath path;
    if (device.size() >= 3)
        path.AddPolygon(device);
    return TGPRegion(path);
}

TGPRegion RectRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    return PolygonRegion({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}}, logicalToDevice);
}

TGPRegion EllipseRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    TGPGraphicsPath path;
    path.AddEllipse(ToDeviceRect(r, logicalToDevice));
    return TGPRegion(path);
}

TGPRegion RhombusRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    return PolygonRegion(RhombusRegionPoints(r), logicalToDevice);
}

TGPRegion HexagonRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    return PolygonRegion(HexagonRegionPoints(r), logicalToDevice);
}

TGPRegion SlantRightRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    return PolygonRegion(SlantRightRegionPoints(r), logicalToDevice);
}

TGPRegion SlantLeftRegion(const TRect& r, const TGPMatrix& logicalToDevice)
{
    return PolygonRegion(SlantLeftRegionPoints(r), logicalToDevice);
}

void FillPathSolid(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color)
{
    graphics.FillPath(TGPSolidBrush(color), path);
}

TPoint HiMetricToPixels(const TPoint& himetric)
{
    // The screen resolution the foundation read at start-up, in whole pixels
    // per inch as the platform reports it.
    const int ppiX = Round(ScreenPixelsPerInch()), ppiY = Round(ScreenPixelsPerInchY());
    return {MulDivRound(himetric.X, ppiX, 2540), MulDivRound(himetric.Y, ppiY, 2540)};
}

int AngleQuadrant(int degrees)
{
    if (degrees >= 46 && degrees <= 135)
        return 1;
    if ((degrees >= 136 && degrees <= 225) || (degrees >= -180 && degrees <= -136))
        return 2;
    if ((degrees >= 226 && degrees <= 315) || (degrees >= -135 && degrees <= -46))
        return 3;
    return 0;
}

bool AcceptsPictureFill(const TFeldBasis& feld)
{
    const int k = feld.Typ;
    return (k >= 2 && k <= 3) || (k >= 5 && k <= 6) || (k >= 8 && k <= 12) || (k >= 14 && k <= 18);
}
