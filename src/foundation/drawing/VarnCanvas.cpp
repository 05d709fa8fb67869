/*
 * Converts model coordinates to pixels and passes the drawing on to an off-screen bitmap.
 * BeginDrawAt sets scale and origin and creates the bitmap, and EndDraw stretches it into the
 * target and drops it. Whether FBitmap exists is the whole drawing state, which is why the drawing
 * calls test it first.
 */
#include "foundation/drawing/VarnCanvas.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"

#include <algorithm>
#include <QPainter>
#include <unistd.h>

namespace {

qint64 PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for an unknown value; 1 GiB is then assumed, which makes the
    // constructor's budget 128 MiB.
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    return qint64(pages) * qint64(pageSize);
}

} // namespace

TVarnCanvas::TVarnCanvas(TVarnCanvasUnit UnitMode)
    : FUnitMode(UnitMode), FMemoryBudget(PhysicalMemory() / 8)
{
}

TVarnCanvas::~TVarnCanvas() { StopDraw(); }

void TVarnCanvas::BeginDraw(int Width, int Height, quint32 Color, double Resolution)
{
    BeginDrawAt(0, 0, Width, Height, Resolution, Color);
}

void TVarnCanvas::LimitPixelSize(int& Width, int& Height, qint64 Budget)
{
    // A width of 20000 becomes 10000, then 5000.
    while (Width > 8191)
        Width /= 2;
    // The product is taken in 64 bits so it cannot overflow int. The test for 0 ends the loop when
    // no height fits the budget; BeginDrawAt then raises the height to 1.
    while (Height > 0 && qint64(Width) * qint64(Height) * 3 > Budget)
        Height /= 2;
}

void TVarnCanvas::BeginDrawAt(int X0, int Y0, int Width, int Height, double Resolution, quint32 Color)
{
    StopDraw();
    FResolution = Resolution;
    switch (FUnitMode) {
    // An inch has 254 tenths of a millimetre: at 96 dpi, 1000 units become 378 pixels.
    case vcuTenthMM: FScale = Resolution / 254.0; break;
    case vcuHundredthMM: FScale = Resolution / 2540.0; break;
    default: FScale = 1.0; break;
    }
    // ToPixels uses FScale, so the scale must be set before this. Sizes that round to 0 still get
    // one pixel.
    int w = std::max(ToPixels(Width), 1);
    int h = std::max(ToPixels(Height), 1);
    LimitPixelSize(w, h, FMemoryBudget);
    h = std::max(h, 1);
    FX0 = X0;
    FY0 = Y0;
    FWidth = Width;
    FHeight = Height;
    FPixelSize = QSize(w, h);
    const quint32 fill = Color == clNone ? 0xFFFFFFu : ARGBToColor(ColorToARGB(Color));
    FBitmap = std::make_unique<gdi::TGdiBitmapCanvas>(w, h, fill);
}

void TVarnCanvas::EndDraw(QPainter& Target, const QRect& TargetRect)
{
    if (!FBitmap)
        return;
    FBitmap->StretchTo(Target, TargetRect);
    StopDraw();
}

void TVarnCanvas::StopDraw() { FBitmap.reset(); }

int TVarnCanvas::ToPixels(double Length) const
{
    const double v = Length * FScale;
    // Written as a negation so that NaN also ends up here; the bounds keep the rounded value
    // within int.
    if (!(v > -1e9 && v < 1e9))
        return 0;
    return Round(v);
}

QRect TVarnCanvas::RectToPixels(int Left, int Top, int Right, int Bottom) const
{
    const int l = XToPixel(Left), t = YToPixel(Top);
    // A QRect built from two points includes both corners, hence the - 1: pixel edges 0 and 10
    // give a width of 10, and adjoining rectangles share no pixels.
    return QRect(QPoint(l, t), QPoint(XToPixel(Right) - 1, YToPixel(Bottom) - 1));
}

void TVarnCanvas::SetPen(double Width, quint32 Color, unsigned StyleBits)
{
    if (FBitmap)
        FBitmap->SetGeometricPen(ToPixels(Width), Color, StyleBits);
}

void TVarnCanvas::MoveTo(double X, double Y)
{
    if (FBitmap)
        FBitmap->MoveTo(XToPixel(X), YToPixel(Y));
}

void TVarnCanvas::PolylineTo(const QVector<QPointF>& Points)
{
    if (!FBitmap)
        return;
    QVector<QPoint> pixels;
    pixels.reserve(Points.size());
    for (const QPointF& p : Points)
        pixels.append(QPoint(XToPixel(p.x()), YToPixel(p.y())));
    FBitmap->PolylineTo(pixels);
}

void TVarnCanvas::BeginPath()
{
    if (FBitmap)
        FBitmap->BeginPath();
}

void TVarnCanvas::EndPath()
{
    if (FBitmap)
        FBitmap->EndPath();
}

void TVarnCanvas::StrokePath()
{
    if (FBitmap)
        FBitmap->StrokePath();
}
