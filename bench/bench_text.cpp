// Outline text: lays out 10,000 characters in lines of a fixed width (pen
// advance with kerning) and builds their outline path, with the glyphs
// already cached, on a TrueType and on a CFF face. Goal: under 20 ms. Also
// the first conversion of every glyph of a face.
// Rich text: draws a word of 10,000 characters, wrapped over many lines, on a
// bitmap (goal: under 50 ms), beside the same count of characters in words.
#include "BenchMain.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "text/RtfLayout.h"
#include "text/TGPGraphicsText.h"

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

// Breaks at blanks when the next word would pass Width; returns the lines.
void LayOut(TGPGraphicsText& Text, const QString& Source, float Width, float LineHeight, TGPGraphicsPath& Path)
{
    TGPPointF pen(0, LineHeight);
    qsizetype lineStart = 0;
    float lineWidth = 0;
    qsizetype lastBlank = -1;
    float widthAtBlank = 0;
    QChar previous;
    for (qsizetype i = 0; i < Source.size(); ++i) {
        const QChar c = Source[i];
        if (c == QLatin1Char(' ')) {
            lastBlank = i;
            widthAtBlank = lineWidth;
        }
        lineWidth += Text.CharAdvance(previous, c);
        previous = c;
        if (lineWidth > Width && lastBlank > lineStart) {
            Text.AddLine(QStringView(Source).mid(lineStart, lastBlank - lineStart), Path, pen);
            pen = TGPPointF(0, pen.Y + LineHeight);
            lineStart = lastBlank + 1;
            lineWidth -= widthAtBlank + Text.CharAdvance(QChar(), QLatin1Char(' '));
            previous = QChar();
            lastBlank = -1;
        }
    }
    Text.AddLine(QStringView(Source).mid(lineStart), Path, pen);
    benchmark::DoNotOptimize(widthAtBlank);
}

// The first installed CFF face (an OpenType font with PostScript outlines).
std::shared_ptr<const gdi::TFontFace> CffFace()
{
    for (const gdi::TFontFamilyEntry& e : gdi::TFontCatalog::OutlineFamilies())
        if (auto face = gdi::TFontFace::Open(e.FilePath, e.Index); face && face->IsCff())
            return face;
    return nullptr;
}

void SetFont(TGPGraphicsText& Text, bool Cff)
{
    gdi::TLogFont lf;
    lf.Height = -35; // 10 points in tenths of a millimetre
    lf.FaceName = QStringLiteral("Arial");
    if (Cff)
        Text.SetFontOnFace(lf, CffFace());
    else
        Text.SetFont(lf);
}

void BM_LayOutAndBuildOutlines(benchmark::State& state)
{
    const bool cff = state.range(0) != 0;
    if (cff && !CffFace()) {
        state.SkipWithError("no CFF face installed");
        return;
    }
    state.SetLabel(cff ? "CFF" : "TrueType");
    TGPGraphicsText text;
    SetFont(text, cff);
    const QString source = SampleText(10000);
    {
        TGPGraphicsPath warm;
        LayOut(text, source, 1800, 41, warm); // every glyph converted once
    }
    for (auto _ : state) {
        TGPGraphicsPath path;
        LayOut(text, source, 1800, 41, path);
        benchmark::DoNotOptimize(path.GetPointCount());
    }
    state.SetItemsProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_LayOutAndBuildOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Converting 350 glyphs of a face for the first time.
void BM_FirstConversionOfGlyphs(benchmark::State& state)
{
    const bool cff = state.range(0) != 0;
    if (cff && !CffFace()) {
        state.SkipWithError("no CFF face installed");
        return;
    }
    state.SetLabel(cff ? "CFF" : "TrueType");
    QString chars;
    for (char16_t c = 0x21; chars.size() < 350; ++c)
        if (c < 0x7F || c >= 0xA1)
            chars += QChar(c);
    for (auto _ : state) {
        TGPGraphicsText text;
        SetFont(text, cff);
        for (QChar c : chars)
            benchmark::DoNotOptimize(text.Glyph(c).Outline.GetPointCount());
    }
    state.SetItemsProcessed(state.iterations() * chars.size());
}
BENCHMARK(BM_FirstConversionOfGlyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: the sample text in words; arg 1: one word of as many characters.
void BM_DrawRichTextLongWord(benchmark::State& state)
{
    const bool oneWord = state.range(0) != 0;
    state.SetLabel(oneWord ? "one word" : "words");
    QString text = SampleText(10000);
    if (oneWord)
        text.remove(QLatin1Char(' '));
    while (text.size() < 10000)
        text += text.left(10000 - text.size());
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs20 ") + text
                        + QStringLiteral("\\par}");
    QImage image(1000, 1400, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    for (auto _ : state) {
        image.fill(Qt::white);
        TGPGraphics g(&image);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        std::vector<TRtfLaidLine> lines;
        DrawRtfText(g, rtf, TGPRectF(10, 10, 980, 1380), 0, 0, &lines);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DrawRichTextLongWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
