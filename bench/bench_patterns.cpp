// Each pattern kind, and each tile shape, filling an A4 page at 300 dpi
// (2480 x 3508 pixels; the pattern sees the page in tenths of a millimetre)
// with its default settings. Goal: every kind under 100 ms for the page.
// Kinds that draw from a prepared tile (threads, gingham, tartan, rhombus)
// are measured drawing; their tile is built once when they are made.
#include "fills/FillsStartup.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

void FillPage(benchmark::State& State, TPatternBasic& Pattern)
{
    // A4 in tenths of a millimetre.
    const TGPRectF Rect(0, 0, 2100, 2970);
    for (auto _ : State) {
        Page().fill(Qt::white);
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        Pattern.Draw(G, Rect);
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}

const std::vector<std::pair<const char*, std::function<TPatternPtr()>>>& Kinds()
{
    static const std::vector<std::pair<const char*, std::function<TPatternPtr()>>> List = {
        {"Blumen", [] { return TPatternPtr(new TPatternFlower); }},
        {"Sterne", [] { return TPatternPtr(new TPatternStar); }},
        {"Kreise", [] { return TPatternPtr(new TPatternCircles); }},
        {"Strahlen", [] { return TPatternPtr(new TPatternRays); }},
        {"Streifen", [] { return TPatternPtr(new TPatternStripes); }},
        {"Fäden", [] { return TPatternPtr(new TPatternThreads); }},
        {"Vichy", [] { return TPatternPtr(new TPatternVichy); }},
        {"Tartan", [] { return TPatternPtr(new TPatternTartan); }},
        {"Rechtecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileRechteck()).release()); }},
        {"Rauten", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileRaute()).release()); }},
        {"Sechsecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileSechseck()).release()); }},
        {"Achtecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileAchteck()).release()); }},
        {"Ellenbogen", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileEllenbogen()).release()); }},
        {"Parkett", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileParkett()).release()); }},
    };
    return List;
}

void BM_Pattern(benchmark::State& State)
{
    const auto& Kind = Kinds()[size_t(State.range(0))];
    State.SetLabel(Kind.first);
    TPatternPtr Pattern = Kind.second();
    FillPage(State, *Pattern);
}
BENCHMARK(BM_Pattern)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

// Stripes at 0, 45 and 90 degrees, with the default gradient paint and
// with a plain colour.
void BM_StripesAngle(benchmark::State& State)
{
    TPatternStripes Stripes;
    Stripes.Angle = float(State.range(0));
    if (State.range(1) != 0)
        Stripes.GetStripe(0)->Paint = TPatternFill::CreateColor(0xFF0000FF);
    State.SetLabel(State.range(1) != 0 ? "Farbe" : "Verlauf");
    FillPage(State, Stripes);
}
BENCHMARK(BM_StripesAngle)->ArgsProduct({{0, 45, 90}, {0, 1}})->Unit(benchmark::kMillisecond);

// Building the thread tile, which happens when the pattern is made or read.
void BM_ThreadTile(benchmark::State& State)
{
    TPatternThreads Threads;
    Threads.Bent = State.range(0) != 0;
    for (auto _ : State)
        Threads.Regenerate();
}
BENCHMARK(BM_ThreadTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitFills();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
