// Filling an A4 page at 300 dpi (2480 x 3508 pixels) with the brushes of the GDI+ layer, and with
// Qt's own linear gradient for comparison. Goal: the path gradient within twice Qt's time on one
// core (run under taskset -c 0 as well as on all cores).
#include "platform/gdiplus/TGPHatchBrush.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark sets up one brush and times how long it takes to cover a whole raster page with
// it. The brushes of the GDI+ layer share one fill loop, and Qt's gradient has its own loop with
// the same painter settings, so that the times compare. Brush and path are built before the
// timing, while the painter is opened and ended inside it. The page image is shared and not
// cleared between fills.
constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    // Allocated at the first call, which falls inside the timed loop of whichever benchmark runs
    // first.
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

QPainterPath PageArea()
{
    QPainterPath Area;
    Area.addRect(0, 0, PageW, PageH);
    return Area;
}

void FillPage(benchmark::State& State, const TGPBrush& Brush)
{
    const QPainterPath Area = PageArea();
    for (auto _ : State) {
        QPainter Painter(&Page());
        Painter.setRenderHint(QPainter::Antialiasing, true);
        Brush.FillDevicePath(Painter, Area, QTransform());
        // An image takes one painter at a time, so this one must end before the next iteration
        // opens its own.
        Painter.end();
        benchmark::DoNotOptimize(Page().constBits());
    }
    // The 64-bit iteration count stands first and widens the product: a page has 8,699,840 pixels,
    // so 247 fills would already overflow an int.
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}

void BM_QtLinearGradient(benchmark::State& State)
{
    QLinearGradient Gradient(0, 0, PageW, PageH);
    Gradient.setColorAt(0, QColor(0, 0, 255));
    Gradient.setColorAt(1, QColor(0, 255, 255));
    const QPainterPath Area = PageArea();
    for (auto _ : State) {
        QPainter Painter(&Page());
        Painter.setRenderHint(QPainter::Antialiasing, true);
        Painter.fillPath(Area, Gradient);
        Painter.end();
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}

void BM_LinearGradient(benchmark::State& State)
{
    const TGPLinearGradientBrush Brush(TGPRectF(0, 0, PageW, PageH), 0xFF0000FF, 0xFF00FFFF, 45.0f);
    FillPage(State, Brush);
}

// Translucent colours: rendered by our own code (straight-alpha interpolation).
void BM_LinearGradientTranslucent(benchmark::State& State)
{
    // Alpha runs from 0 to 192. Halfway, straight interpolation gives alpha 96 with green near 128
    // and blue 255; premultiplied interpolation would give cyan there.
    const TGPLinearGradientBrush Brush(TGPRectF(0, 0, PageW, PageH), 0x000000FF, 0xC000FFFF, 45.0f);
    FillPage(State, Brush);
}

void BM_PathGradientRectangle(benchmark::State& State)
{
    const TGPPointF Corners[] = {{0, 0}, {PageW, 0}, {PageW, PageH}, {0, PageH}};
    TGPPathGradientBrush Brush(Corners, 4);
    const ARGB Surround = 0xFF0000FF;
    Brush.SetSurroundColors(&Surround, 1);
    Brush.SetCenterColor(0xFF00FFFF);
    FillPage(State, Brush);
}

void BM_PathGradientEllipse(benchmark::State& State)
{
    TGPGraphicsPath Ellipse;
    // The ellipse covers about 79 % of the page, but FillPage still counts the whole page as
    // processed.
    Ellipse.AddEllipse(0, 0, PageW, PageH);
    TGPPathGradientBrush Brush(Ellipse);
    const ARGB Surround = 0xFF0000FF;
    Brush.SetSurroundColors(&Surround, 1);
    Brush.SetCenterColor(0xFF00FFFF);
    FillPage(State, Brush);
}

void BM_PathGradientFocus(benchmark::State& State)
{
    const TGPPointF Corners[] = {{0, 0}, {PageW, 0}, {PageW, PageH}, {0, PageH}};
    TGPPathGradientBrush Brush(Corners, 4);
    const ARGB Surround = 0xFF0000FF;
    Brush.SetSurroundColors(&Surround, 1);
    Brush.SetCenterColor(0xFF00FFFF);
    // The centre colour fills an inner area of 30 % of the width and 60 % of the height, about 744
    // x 2105 pixels.
    Brush.SetFocusScales(0.3f, 0.6f);
    FillPage(State, Brush);
}

void BM_PathGradientSurroundColours(benchmark::State& State)
{
    const TGPPointF Corners[] = {{0, 0}, {PageW, 0}, {PageW, PageH}, {0, PageH}};
    TGPPathGradientBrush Brush(Corners, 4);
    // Colours pair with Corners by index: blue top left, red top right, green bottom right, yellow
    // bottom left.
    const ARGB Surround[] = {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
    Brush.SetSurroundColors(Surround, 4);
    Brush.SetCenterColor(0xFFFFFFFF);
    FillPage(State, Brush);
}

void BM_Hatch(benchmark::State& State)
{
    const TGPHatchBrush Brush(TGPHatchStyle::DiagonalBrick, 0xFF000080, 0xFFFFFFE0);
    FillPage(State, Brush);
}

} // namespace

BENCHMARK(BM_QtLinearGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearGradientTranslucent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathGradientRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathGradientEllipse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathGradientFocus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathGradientSurroundColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
