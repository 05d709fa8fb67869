// Drawing frame fields of A4 size at screen zoom (a quarter pixel per
// 0.1 mm), each frame kind with every stored value at its worst: the most
// lines and bands a frame holds (MaxFrameLines, MaxFrameBands), lengths and distances that
// do not advance, tiny symbols and periods, the longest colour sequences.
// Goal: every frame under 100 ms. Reference: a new frame's three lines on
// the same field.
//
// The densest frames the dialogs allow (every value within the dialogs'
// ranges and the pattern dialog's rule that the parts A to H sum to more
// than 5 and at most 100 percent), with all their lines or bands, at screen
// zoom (goal: under 100 ms) and at 300 dpi.
#include "BenchMain.h"
#include "BenchPage.h"
#include "document/TFeldRahmen.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

TBenchPage Area(2200, 3070);

std::unique_ptr<TFeldRahmen> A4Frame()
{
    auto f = std::make_unique<TFeldRahmen>(&Area, nullptr, 50, 50);
    f->PosX = 50;
    f->PosY = 50;
    f->Width = 2100;
    f->Height = 2970;
    f->UpdateGeometry();
    return f;
}

// At a quarter pixel per 0.1 mm, or at 300 dpi.
// MV_BENCH_PICTURE=<folder/prefix> saves the picture as <prefix><Name>.png.
void DrawFrame(benchmark::State& state, TFeldRahmen& frame, bool dpi300 = false, const char* Name = nullptr)
{
    const float scale = dpi300 ? 300.0f / 254 : 0.25f;
    QImage image(int(2200 * scale), int(3070 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        TMyGraphics g(&image, false, true);
        g.Scale = 0.1f;
        g.ScaleTransform(scale, scale);
        frame.Draw(g);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (Name && qEnvironmentVariableIsSet("MV_BENCH_PICTURE"))
        image.save(qEnvironmentVariable("MV_BENCH_PICTURE") + QString::fromLatin1(Name) + (dpi300 ? "300" : "") +
                   QStringLiteral(".png"));
}

void BM_FrameNew(benchmark::State& state)
{
    auto f = A4Frame();
    DrawFrame(state, *f);
}
BENCHMARK(BM_FrameNew)->Unit(benchmark::kMillisecond);

// The most lines a frame holds, none advancing (thickness and distance 0,
// and negative ones), each with the loop corners and the largest corner
// size.
void BM_FrameLinesWorst(benchmark::State& state)
{
    auto f = A4Frame();
    f->Lines.assign(MaxFrameLines, TRLinienInfo{0x0000FF, 255, 0, 0, 13, 1000});
    for (size_t i = 0; i < f->Lines.size(); i += 2)
        f->Lines[i] = {0x00FF00, 128, 30, -30, 12, std::numeric_limits<qint32>::max()};
    f->Fill->Filled = true;
    DrawFrame(state, *f);
}
BENCHMARK(BM_FrameLinesWorst)->Unit(benchmark::kMillisecond);

// The widest band with a raised light and the largest corner cut.
void BM_FrameBandWorst(benchmark::State& state)
{
    auto f = A4Frame();
    f->FrameKind = rkBilder;
    f->BandWidth = std::numeric_limits<qint32>::max();
    f->Fill->Filled = true;
    DrawFrame(state, *f);
}
BENCHMARK(BM_FrameBandWorst)->Unit(benchmark::kMillisecond);

// The smallest character with a negative distance that leaves one unit
// per symbol, all of full size, turned.
void BM_FrameSymbolsWorst(benchmark::State& state)
{
    auto f = A4Frame();
    f->FrameKind = rkSymbol;
    f->SymbolChar = {QStringLiteral("Wingdings"), 1, 0, 0xB6};
    f->SymbolDistance = -2;
    f->SymbolVariation = 1;
    f->SymbolMinPercent = 100;
    DrawFrame(state, *f);
}
BENCHMARK(BM_FrameSymbolsWorst)->Unit(benchmark::kMillisecond);

// An A4 frame of symbols of the metafile fixture Name, W x H units each, D
// apart; null when the fixture is missing.
std::unique_ptr<TFeldRahmen> MetafileSymbolFrame(benchmark::State& state, const char* Name, int W, int H, int D)
{
    QFile emf(QStringLiteral(MV_TEST_DATA "/metafiles/") + QLatin1String(Name));
    if (!emf.open(QIODevice::ReadOnly)) {
        state.SkipWithError("metafile fixture missing");
        return nullptr;
    }
    auto f = A4Frame();
    f->FrameKind = rkSymbol;
    f->SymbolSource = 1;
    f->SetSymbolHorz(emf.readAll(), W, H);
    f->SymbolDistance = D;
    return f;
}

// A metafile of one unit square with no distance: the most symbols.
void BM_FrameMetafileWorst(benchmark::State& state)
{
    auto f = MetafileSymbolFrame(state, "libreoffice-shapes.emf", 1, 1, 0);
    if (!f)
        return;
    f->SymbolVariation = 4;
    DrawFrame(state, *f);
}
BENCHMARK(BM_FrameMetafileWorst)->Unit(benchmark::kMillisecond);

// Symbols of a metafile (a LibreOffice drawing of gradients, some hundred
// polygons), 2 x 2 mm each, 0.5 mm apart, along the edges of an A4 frame,
// redrawn: at screen zoom and at 300 dpi. Goal: a redraw well under 100 ms.
void BM_FrameMetafileSymbols(benchmark::State& state)
{
    auto f = MetafileSymbolFrame(state, "libreoffice-gradclip.emf", 20, 20, 5);
    if (f)
        DrawFrame(state, *f, state.range(0) != 0, "Metafile-Symbole");
}
BENCHMARK(BM_FrameMetafileSymbols)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The most pattern bands a frame holds, none advancing, periods of one unit
// with every rise a curve, and colour sequences of eight colours one unit
// apart.
void BM_FramePatternWorst(benchmark::State& state)
{
    auto f = A4Frame();
    f->FrameKind = rkMuster;
    TRMusterInfo band = f->Patterns.front();
    band.Thickness = 0;
    band.Distance = 0;
    band.Length = 1;
    band.Dynamic = true;
    band.Parts = {50, 50, 50, 50, -50, 50, 50, 50};
    band.Rises = {10, 9, 10, 9};
    band.UseColourSequence = true;
    band.Colours = {1, 2, 3, 4, 5, 6, 7, 8};
    band.ColourSpacing = 1;
    f->Patterns.assign(MaxFrameBands, band);
    for (size_t i = 0; i < f->Patterns.size(); i += 2)
        f->Patterns[i].UseColourSequence = false;
    DrawFrame(state, *f);
}
BENCHMARK(BM_FramePatternWorst)->Unit(benchmark::kMillisecond);

// The densest pattern bands the dialogs allow, as many as a frame holds,
// in one colour and with colour sequences in turn: a period of 1 mm, the
// widest line (2 mm) and heights (10 mm), the parts as far apart as the
// sum rule lets them (A 50, B and D 150, C, E and G -50, F and H -90: 20
// percent, 680 percent of line), every rise an overshooting curve, no
// distance between the bands, eight colours 1 mm apart.
std::unique_ptr<TFeldRahmen> DensestPatternFrame()
{
    auto f = A4Frame();
    f->FrameKind = rkMuster;
    TRMusterInfo band = f->Patterns.front();
    band.Thickness = 20;
    band.Distance = 0;
    band.Length = 10;
    band.HeightOut = band.HeightIn = 100;
    band.Parts = {50, 150, -50, 150, -50, -90, -50, -90};
    band.Rises = {10, 9, 10, 9};
    band.Colours = {0x0000FF, 0x00FFFF, 0x008000, 0xFF0000, 0x00FF00, 0xFF00FF, 0x808080, 0x000080};
    band.ColourSpacing = 10;
    f->Patterns.assign(MaxFrameBands, band);
    for (size_t i = 1; i < f->Patterns.size(); i += 2)
        f->Patterns[i].UseColourSequence = true;
    return f;
}

void BM_FramePatternDialogWorst(benchmark::State& state)
{
    auto f = DensestPatternFrame();
    DrawFrame(state, *f, state.range(0) != 0, "Muster");
}
BENCHMARK(BM_FramePatternDialogWorst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The densest line frame the dialogs allow: as many lines as a frame holds,
// each 0.1 mm wide and 0.0 mm apart (the most lines before the middle
// closes), every corner kind in turn at the largest corner size (50 mm).
void BM_FrameLinesDialogWorst(benchmark::State& state)
{
    auto f = A4Frame();
    f->Lines.clear();
    for (int i = 0; i < MaxFrameLines; ++i)
        f->Lines.push_back(TRLinienInfo{0x0000FF, 200, 1, 0, quint8(i % 17), 500});
    f->Fill->Filled = true;
    DrawFrame(state, *f, state.range(0) != 0, "Linien");
}
BENCHMARK(BM_FrameLinesDialogWorst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithProgramFonts(argc, argv);
}
