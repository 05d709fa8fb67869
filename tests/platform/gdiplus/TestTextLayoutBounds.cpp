// Texts laid out in rectangles of bounded height: only the lines that show
// are laid out (of a long paragraph a beginning long enough for them), and
// the height of a text whose lines surely fill the rectangle is found
// without laying it out; what shows and what is measured is the same as
// when the whole text is laid out. Glyph advances are kept per face.
#include "platform/gdiplus/GlyphShaping.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextLayout.h"

#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Long compound words, a line break, a break at the end, signs of no
// width (a soft hyphen, a zero-width space), a letter with a combining
// accent, signs beyond 16 bits, a tab.
const QString Texts[] = {
    QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän Grundstücksverkehrsgenehmigungszuständigkeit "
                   "und Kraftfahrzeughaftpflichtversicherung für Bezirksschornsteinfegermeister mit "
                   "Aufmerksamkeitsdefizitsyndrom an der Straßenbahnhaltestelle"),
    QStringLiteral("Eins zwei drei\nvier fünf sechs sieben acht\r\nneun zehn elf zwölf dreizehn vierzehn\n"),
    QStringLiteral("Rind\u00ADfleisch\u00ADetikettierungs\u00ADüberwachungs\u200Baufgaben\u200Bübertragungs"
                   "gesetz Cafe\u0301 \U0001F600\U0001F601 Ende\tder Zeile und noch viel mehr Text danach"),
};

struct TBox
{
    float Width, Height;
};

const TBox Boxes[] = {{9, 30}, {40, 12}, {40, 47}, {120, 61}, {400, 200}};

// A format: typographic or default, with and without whole lines only,
// without trimming (so the last line shows as it is).
std::vector<TGPStringFormat> Formats()
{
    std::vector<TGPStringFormat> result;
    for (const bool typographic : {true, false})
        for (const bool lineLimit : {true, false}) {
            TGPStringFormat f = typographic ? TGPStringFormat::GenericTypographic() : TGPStringFormat::GenericDefault();
            f.SetTrimming(TGPStringTrimming::None);
            f.SetFormatFlags(lineLimit ? f.GetFormatFlags() | StringFormatFlagsLineLimit
                                       : f.GetFormatFlags() & ~StringFormatFlagsLineLimit);
            result.push_back(f);
        }
    return result;
}

QImage Drawn(const QString& Text, const TGPFont& Font, const TGPRectF& Layout, const TGPRectF& Clip,
             const TGPStringFormat& Format)
{
    QImage Image(440, 240, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TGPGraphics G(&Image);
        G.SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
        G.SetClip(Clip);
        G.DrawString(Text, Font, Layout, &Format, TGPSolidBrush(0xFF000000u));
    }
    return Image;
}

} // namespace

// The lines of a bounded rectangle are the first lines of the whole text:
// drawn, they are the same pixels as the whole text drawn and cut at the
// rectangle; measured, they fill as many lines and hold as many
// characters, and the height found without laying them out is theirs.
TEST(TextLayoutBounds, TheLinesThatShowAreTheFirstLinesOfTheWholeText)
{
    const TGPFont Font(QStringLiteral("Arial"), 11, FontStyleRegular, TGPUnit::Pixel);
    ASSERT_TRUE(Font.IsAvailable());
    QImage Probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics G(&Probe);
    const float LineHeight = Font.GetHeight(G);
    for (const QString& Text : Texts)
        for (const TBox& Box : Boxes)
            for (const TGPStringFormat& Format : Formats()) {
                SCOPED_TRACE(testing::Message() << Text.left(12).toStdString() << " in " << Box.Width << " x "
                                                << Box.Height << ", flags " << Format.GetFormatFlags());
                const TGPRectF Bounded(10, 10, Box.Width, Box.Height);
                const TGPRectF Whole(10, 10, Box.Width, 0);
                int FittedB = 0, LinesB = 0, FittedW = 0, LinesW = 0;
                const TGPRectF B = G.MeasureString(Text, Font, Bounded, &Format, &FittedB, &LinesB);
                const TGPRectF W = G.MeasureString(Text, Font, Whole, &Format, &FittedW, &LinesW);
                const bool LineLimit = (Format.GetFormatFlags() & StringFormatFlagsLineLimit) != 0;
                const double N = Box.Height / LineHeight;
                const int Fit = int(LineLimit ? std::floor(N + 1e-6) : std::ceil(N - 1e-6));
                EXPECT_EQ(LinesB, std::min(LinesW, Fit));
                if (LinesB == LinesW) {
                    EXPECT_EQ(FittedB, FittedW);
                }
                EXPECT_LE(B.Width, W.Width + 1e-3f);
                EXPECT_FLOAT_EQ(G.MeasureStringHeight(Text, Font, Bounded, &Format), B.Height);
                // (whole lines only: the lines that fit whole)
                const TGPRectF Shown(10, 10, Box.Width, LineLimit ? float(Fit) * LineHeight : Box.Height);
                EXPECT_EQ(Drawn(Text, Font, Bounded, Shown, Format), Drawn(Text, Font, Whole, Shown, Format));
            }
}

// The last line of a text cut at the bottom is trimmed from the beginning
// of the rest that can show: however long the rest is, by character, by
// word, with an ellipsis or without, the lines drawn are the same.
TEST(TextLayoutBounds, ATrimmedLastLineDoesNotDependOnHowLongTheRestIs)
{
    const TGPFont Font(QStringLiteral("Arial"), 11, FontStyleRegular, TGPUnit::Pixel);
    ASSERT_TRUE(Font.IsAvailable());
    for (const TGPStringTrimming Trimming :
         {TGPStringTrimming::Character, TGPStringTrimming::Word, TGPStringTrimming::EllipsisCharacter,
          TGPStringTrimming::EllipsisWord, TGPStringTrimming::EllipsisPath})
        for (const bool typographic : {true, false})
            for (const QString& Text : Texts)
                for (const TBox& Box : {TBox{9, 30}, TBox{40, 12}, TBox{40, 47}, TBox{120, 40}}) {
                    SCOPED_TRACE(testing::Message() << Text.left(12).toStdString() << " in " << Box.Width << " x "
                                                    << Box.Height << ", trimming " << int(Trimming));
                    TGPStringFormat Format =
                        typographic ? TGPStringFormat::GenericTypographic() : TGPStringFormat::GenericDefault();
                    Format.SetTrimming(Trimming);
                    Format.SetFormatFlags(Format.GetFormatFlags() & ~StringFormatFlagsLineLimit);
                    const TGPRectF Layout(10, 10, Box.Width, Box.Height);
                    QImage Probe(10, 10, QImage::Format_ARGB32_Premultiplied);
                    int Fitted = 0;
                    TGPGraphics(&Probe).MeasureString(Text, Font, Layout, &Format, &Fitted);
                    if (Fitted >= Text.size())
                        continue; // (not cut: nothing to trim)
                    const QString Longer = Text + QLatin1Char(' ') + Texts[0] + Texts[2] + Texts[0];
                    EXPECT_EQ(Drawn(Text, Font, Layout, Layout, Format), Drawn(Longer, Font, Layout, Layout, Format));
                }
}

// The height of a text whose lines surely go on below the rectangle is
// found without laying it out, and is what the layout gives.
TEST(TextLayoutBounds, AFilledRectangleIsMeasuredWithoutLayingTheTextOut)
{
    const TGPFont Font(QStringLiteral("Arial"), 11, FontStyleRegular, TGPUnit::Pixel);
    QImage Probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics G(&Probe);
    TGPStringFormat Format = TGPStringFormat::GenericTypographic();
    Format.SetFormatFlags(Format.GetFormatFlags() & ~StringFormatFlagsLineLimit);
    const QString Text = Texts[0] + Texts[0];
    for (const float Height : {12.0f, 47.0f, 61.3f, 100.0f}) {
        const TGPRectF Layout(0, 0, 9, Height);
        const double Filled = TGPTextLayout::FilledHeight(Text, Font.GetFamily(), Font.GetStyle(),
                                                          Font.GetEmSizeInWorld(G), Layout, Format);
        ASSERT_GE(Filled, 0) << Height;
        EXPECT_FLOAT_EQ(float(Filled), G.MeasureString(Text, Font, Layout, &Format).Height) << Height;
    }
    // a short text, a text that keeps to one line, whole lines only: not sure
    EXPECT_LT(TGPTextLayout::FilledHeight(QStringLiteral("kurz"), Font.GetFamily(), Font.GetStyle(),
                                          Font.GetEmSizeInWorld(G), TGPRectF(0, 0, 9, 47), Format), 0);
    TGPStringFormat NoWrap = Format;
    NoWrap.SetFormatFlags(Format.GetFormatFlags() | StringFormatFlagsNoWrap);
    EXPECT_LT(TGPTextLayout::FilledHeight(Text, Font.GetFamily(), Font.GetStyle(), Font.GetEmSizeInWorld(G),
                                          TGPRectF(0, 0, 9, 47), NoWrap), 0);
    EXPECT_LT(TGPTextLayout::FilledHeight(Text, Font.GetFamily(), Font.GetStyle(), Font.GetEmSizeInWorld(G),
                                          TGPRectF(0, 0, 9, 47), TGPStringFormat::GenericTypographic()), 0);
}

// The advances kept for a face are those Qt gives for its glyphs, asked
// for in any order and again, with faces of other files and styles asked
// for in between (the same glyph numbers have other advances there), under
// the face's own file name and a copy of it.
TEST(TextLayoutBounds, GlyphAdvancesAreKeptPerFace)
{
    struct TFace
    {
        std::shared_ptr<const gdi::TFontFace> Face;
        QRawFont Raw;
        QList<quint32> Glyphs;
        QList<QPointF> Qt;
    };
    std::vector<TFace> Faces;
    for (const auto& [Family, Bold] : {std::pair{"Arial", false}, std::pair{"Arial", true},
                                       std::pair{"Times New Roman", false}, std::pair{"Courier New", false}}) {
        gdi::TFontMatch Match;
        ASSERT_TRUE(gdi::TFontCatalog::Match(QString::fromLatin1(Family), Bold, false, Match)) << Family;
        TFace F;
        F.Face = gdi::TFontFace::Open(Match.FilePath, Match.Index);
        ASSERT_TRUE(F.Face);
        F.Raw = gdi::RawFontOfFace(*F.Face, 512);
        ASSERT_TRUE(F.Raw.isValid());
        F.Glyphs = F.Raw.glyphIndexesForString(QStringLiteral("Größe Wäßrig Ärger 0123 ÿ"));
        F.Qt = F.Raw.advancesForGlyphIndexes(F.Glyphs, QRawFont::UseDesignMetrics);
        Faces.push_back(std::move(F));
    }
    for (int Round = 0; Round < 3; ++Round)
        for (const TFace& F : Faces) {
            SCOPED_TRACE(testing::Message() << F.Face->FilePath().toStdString() << ", round " << Round);
            const QList<quint32> Reversed(F.Glyphs.rbegin(), F.Glyphs.rend());
            const QString File = Round == 2 ? QString(F.Face->FilePath().constData(), F.Face->FilePath().size())
                                            : F.Face->FilePath();
            const QList<QPointF> Kept = GlyphAdvances(F.Raw, File, F.Face->FaceIndex(), Round == 1 ? Reversed : F.Glyphs);
            ASSERT_EQ(Kept.size(), F.Glyphs.size());
            for (qsizetype I = 0; I < F.Glyphs.size(); ++I)
                EXPECT_DOUBLE_EQ(Kept[Round == 1 ? F.Glyphs.size() - 1 - I : I].x(), F.Qt[I].x()) << I;
        }
}
