// Filling an A4 page at 300 dpi (2480 x 3508 pixels) with each fill kind, every gradient mode on its
// own. Goal: no fill kind slower than 50 ms for the page.
#include "fills/FillsStartup.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

void FillPage(benchmark::State& State, TFillBasic& Fill)
{
    const TGPRectF Rect(0, 0, PageW, PageH);
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetPageUnit(TGPUnit::Pixel);
        Fill.Draw(G, Rect, 0);
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}

void BM_Gradient(benchmark::State& State)
{
    auto Fill = TFillBlending::CreateBlend(quint8(State.range(0)), 0xFF0000FF, 0xFFFFC000);
    State.SetLabel(BlendModeName(int(State.range(0))).toStdString());
    FillPage(State, *Fill);
}
BENCHMARK(BM_Gradient)->DenseRange(0, BlendModeCount - 1)->Unit(benchmark::kMillisecond);

void BM_TranslucentGradient(benchmark::State& State)
{
    auto Fill = TFillBlending::CreateBlend(quint8(State.range(0)), 0x800000FF, 0xC0FFC000);
    State.SetLabel(BlendModeName(int(State.range(0))).toStdString());
    FillPage(State, *Fill);
}
BENCHMARK(BM_TranslucentGradient)->Arg(bfVert)->Arg(bfRectM)->Arg(bfCircular)->Arg(bfConic)->Arg(bfToOuter)
    ->Unit(benchmark::kMillisecond);

void BM_Hatch(benchmark::State& State)
{
    TFillHatch Fill;
    Fill.Hatch = TGPHatchInfo(int(State.range(0)), 0xFF203040, 0xFFF0E68C);
    FillPage(State, Fill);
}
BENCHMARK(BM_Hatch)->Arg(0)->Arg(38)->Arg(HatchStyleSolid)->Unit(benchmark::kMillisecond);

void BM_Texture(benchmark::State& State)
{
    auto Fill = TFillTexture::CreateNamed(QStringLiteral("Holz"));
    if (Fill->Texture == NoTexture())
        State.SkipWithError("no texture \"Holz\" in the shipped catalogue");
    FillPage(State, *Fill);
}
BENCHMARK(BM_Texture)->Unit(benchmark::kMillisecond);

void BM_Structure(benchmark::State& State)
{
    const TStruktur* S = Strukturen().Count() ? Strukturen().ByName[0] : NoStructure();
    const TGPRectF Rect(0, 0, PageW, PageH);
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetPageUnit(TGPUnit::Pixel);
        TStruktur::FillRect(S, G, Rect, false);
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}
BENCHMARK(BM_Structure)->Unit(benchmark::kMillisecond);

void BM_Picture(benchmark::State& State)
{
    // A photo-sized picture stretched over the page.
    QTemporaryDir Dir;
    QImage Photo(1800, 1200, QImage::Format_RGB32);
    for (int Y = 0; Y < Photo.height(); ++Y)
        for (int X = 0; X < Photo.width(); ++X)
            Photo.setPixel(X, Y, qRgb(X % 256, Y % 256, (X + Y) % 256));
    const QString File = Dir.path() + QStringLiteral("/Foto.png");
    Photo.save(File);
    auto Fill = TFillImage::CreateFromFile(File);
    Fill->Picture().BildFormat = bfAusfuellend;
    FillPage(State, *Fill);
}
BENCHMARK(BM_Picture)->Unit(benchmark::kMillisecond);

void BM_OutlineFill(benchmark::State& State)
{
    auto Fill = TFillLine::CreateBlend(bfHorz, 0xFF0000FF, 0xFFFFC000, true);
    FillPage(State, *Fill);
}
BENCHMARK(BM_OutlineFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitFills();
    LoadFillCatalogues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
