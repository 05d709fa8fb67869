// A field's text outline: builds a 2,000-character justified block (the
// outline block text, the glyph list and the merged outline) and draws it
// with a single outline effect at one pixel per 0.1 mm, with the glyphs
// already converted. Goal: build and draw under 30 ms. Also the build alone
// and the drawing without the outline.
//
// And the soft background glow of a text field at the largest font size a
// record can hold (1638 points): two characters in rectangles from tiny to
// nearly the largest the glow draws, with the strongest glow (100 %), a
// middle one (10 %) and the weakest (1 %), beside the glow of an ordinary
// title (24 points, 10 %) for reference. The glow's bitmap grows with the
// rectangle and its margin in world units (0.1 mm). Goal: every case under
// one second.
#include "BenchMain.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

QString SampleText(int length)
{
    const QString words = QStringLiteral(
        "Die Hülle für die neue Sammlung trägt den Titel Wüstenwind und zeigt auf der Rückseite "
        "alle Stücke mit ihrer Länge, dazu Fotos, Texte und ein Verzeichnis der Mitwirkenden. ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

struct TFixture
{
    QImage Image{1200, 1800, QImage::Format_ARGB32_Premultiplied};
    TFontInfo Font{QStringLiteral("Arial"), 10, 0xFF000000u};
    TTextInfo Layout;
    TSchriftInfo Schrift;
    TGPRectF Rect{-550, -850, 1100, 1700};
    QString Text = SampleText(2000);

    TFixture()
    {
        Image.setDotsPerMeterX(10000);
        Image.setDotsPerMeterY(10000);
        Layout.Alignment = 3;
        Schrift.OutlineKind = 1;
        Schrift.OutlineColor = 0xFFFF8000u;
    }

    void Run(bool Draw)
    {
        Image.fill(Qt::white);
        TMyGraphics g(&Image, false, true);
        g.Scale = 0.1f;
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        g.TranslateTransform(600, 900);
        TGPGraphicsPath path;
        TGPRectF fill;
        auto glyphs = Schrift.MakeTextPath(g, Text, fill, TGPPointF(), TGPPointF(), path, 0, Layout, Font, Rect);
        if (Draw)
            Schrift.DrawTextPath(g, glyphs.get(), TGPPointF(), 0, 0, Layout, Font, Rect, Rect, fill, path);
        benchmark::DoNotOptimize(path.GetPointCount());
    }
};

// Arg 0: build only; 1: build and draw with the outline; 2: build and draw
// the letters alone.
void BM_JustifiedBlockBuildAndDraw(benchmark::State& state)
{
    const bool draw = state.range(0) != 0;
    state.SetLabel(state.range(0) == 0 ? "build only" : (state.range(0) == 1 ? "build and draw" : "build and draw, no outline"));
    TFixture f;
    if (state.range(0) == 2)
        f.Schrift.OutlineKind = 0;
    f.Run(draw); // every glyph converted once
    for (auto _ : state)
        f.Run(draw);
    state.SetItemsProcessed(state.iterations() * f.Text.size());
}
BENCHMARK(BM_JustifiedBlockBuildAndDraw)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// Arg 0: glow strength in percent; arg 1: side of the text rectangle in
// world units (the glow's bitmap is the rectangle grown by ten margins);
// arg 2: font size in points.
void BM_WorstTextGlow(benchmark::State& state)
{
    TFixture f;
    f.Font = TFontInfo(QStringLiteral("Arial"), float(state.range(2)), 0xFF000000u);
    f.Schrift.OutlineKind = 0;
    f.Schrift.BackgroundKind = 1;
    f.Schrift.BackgroundGlowStrength = float(state.range(0)) / 100.0f;
    f.Schrift.BackgroundGlowColor = 0xFF3060FFu;
    const float side = float(state.range(1));
    f.Rect = TGPRectF(-side / 2, -side / 2, side, side);
    f.Text = QStringLiteral("Ab");
    state.SetLabel(std::to_string(state.range(2)) + " pt, " + std::to_string(state.range(0)) + " %, rectangle "
                   + std::to_string(state.range(1)));
    for (auto _ : state)
        f.Run(true);
}
BENCHMARK(BM_WorstTextGlow)
    ->Args({10, 2000, 24})
    ->Args({100, 4, 1638})
    ->Args({10, 14700, 1638})
    ->Args({1, 16200, 1638})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
