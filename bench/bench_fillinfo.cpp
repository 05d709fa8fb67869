// A composite fill of an A4 page at 300 dpi (2480 x 3508 pixels): a
// gradient first layer, a flower pattern over it (a centre circle and eight
// petals per element, painted with element paints) and a structure overlay.
// Goal: under 100 ms for the page. Also the field shadows of an 80 x 50 mm
// field at 300 dpi, the glow and the fade at 2 mm (the default), 20 mm and
// 50 mm (the largest the dialog takes); goal for the largest glow: under
// 100 ms. Every gradient mode filling a field of the largest size a field
// is read with, on the page and to PDF: each within 1 s.
#include "BenchPdf.h"
#include "fills/FillsStartup.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "fills/TPatternFill.h"
#include "fills/TPatternFlower.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/stream/StoredRanges.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

// The program's flower pattern at its defaults (centre circle of radius
// 20, eight petals 40 long and 20 wide at a distance of 2, in model units);
// the petals share one colour of a three-colour list per flower.
TPatternPtr BenchFlower()
{
    auto Flower = std::make_unique<TPatternFlower>();
    Flower->RingPaint = std::make_unique<TPatternFill>();
    Flower->RingPaint->Kind = pfColors;
    Flower->RingPaint->Colors = {0xFFBA55D3, 0xFFFFE4E1, 0xFF40A0FF};
    Flower->RingPaint->RebuildBrushes();
    return TPatternPtr(Flower.release());
}

TStruktur* BenchStructure(QTemporaryDir& Dir)
{
    QImage Tile(64, 64, QImage::Format_ARGB32);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X)
            Tile.setPixel(X, Y, qRgba(0, 0, 0, ((X * 7 + Y * 3) % 64)));
    const QString File = Dir.path() + QStringLiteral("/Leinen.png");
    Tile.save(File);
    return Strukturen().AddFile(File);
}

void BM_CompositeFillA4(benchmark::State& State)
{
    QTemporaryDir Dir;
    auto Fill = TFillInfo::CreateBlend(bfVert, 0xFF0000FF, 0xFFFFC000, true, 1);
    const TPatternPtr Flower = BenchFlower();
    Fill->SetPattern(Flower.get());
    Fill->StructureOn = true;
    Fill->Structure = BenchStructure(Dir);
    // Model units (0.1 mm) on the page at 300 dpi.
    const TGPRectF Rect(0, 0, 2100, 2970);
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        Fill->Draw(G, Rect, 0);
        benchmark::DoNotOptimize(Page().constBits());
    }
}
BENCHMARK(BM_CompositeFillA4)->Unit(benchmark::kMillisecond);

void BM_FieldShadow(benchmark::State& State)
{
    TFeldSchatten Shadow;
    Shadow.Kind = quint8(State.range(0));
    Shadow.Size = float(State.range(1));
    TGPGraphicsPath Field;
    Field.AddRectangle(TGPRectF(-400, -250, 800, 500));
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        G.TranslateTransform(1000, 1400);
        Shadow.DrawShadow(G, Field, 15);
        benchmark::DoNotOptimize(Page().constBits());
    }
    // MV_BENCH_PICTURE=<folder> keeps the effect drawn once on a white page.
    if (const QString Folder = qEnvironmentVariable("MV_BENCH_PICTURE"); !Folder.isEmpty()) {
        Page().fill(Qt::white);
        {
            TGPGraphics G(&Page());
            G.SetDeviceResolution(300, 300);
            G.SetPageUnit(TGPUnit::Millimeter);
            G.SetPageScale(0.1f);
            G.TranslateTransform(1000, 1400);
            Shadow.DrawShadow(G, Field, 15);
        }
        Page().save(QStringLiteral("%1/shadow-%2-%3.png").arg(Folder).arg(State.range(0)).arg(State.range(1)));
    }
}
BENCHMARK(BM_FieldShadow)
    ->Args({fsShadow, 20})
    ->ArgsProduct({{fsGlow, fsFade}, {20, 200, 500}})
    ->Unit(benchmark::kMillisecond);

// Every gradient mode filling a field of the largest size a field record is
// read with (ten metres square, from the page's corner) and the ellipse in
// it, range(0) 0 on an A4 page at 300 dpi, 1 on a PDF page. Reports the
// five slowest modes. Goal: each within 1 s.
void BM_GradientModesLargestField(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    const float Large = float(FieldRanges::Size.Max);
    const TGPRectF Rect(0, 0, Large, Large);
    std::vector<std::pair<double, int>> Times;
    for (auto _ : State) {
        Times.clear();
        for (int Mode = 0; Mode < BlendModeCount; ++Mode) {
            auto Fill = TFillInfo::CreateBlend(quint8(Mode), 0xFFFF0000, 0x800000FF, true, 1);
            TGPGraphicsPath Ellipse;
            Ellipse.AddEllipse(Rect);
            const auto Paint = [&](TGPGraphics& G) {
                G.SetDeviceResolution(300, 300);
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(0.1f);
                Fill->Draw(G, Rect, 0);
                Fill->DrawInPath(G, Rect, Ellipse);
            };
            QElapsedTimer Clock;
            Clock.start();
            if (ToPdf) {
                QPdfWriter Writer(Name);
                SetA4At300(Writer);
                TGPGraphics G(&Writer);
                Paint(G);
            } else {
                TGPGraphics G(&Page());
                Paint(G);
            }
            Times.push_back({double(Clock.nsecsElapsed()) / 1e6, Mode});
        }
    }
    std::sort(Times.begin(), Times.end(), std::greater<>());
    std::string Label = std::string(ToPdf ? "PDF" : "Seite") + "; langsamste:";
    for (size_t I = 0; I < std::min<size_t>(5, Times.size()); ++I)
        Label += " [" + BlendModeName(Times[I].second).toStdString() + ": " + std::to_string(int(Times[I].first)) +
                 " ms]";
    State.SetLabel(Label);
    if (!Times.empty())
        State.counters["worst_ms"] = Times.front().first;
}
BENCHMARK(BM_GradientModesLargestField)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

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
