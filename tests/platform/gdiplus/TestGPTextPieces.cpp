// Pieces of text measured and drawn together: every width is the one
// MeasureString gives, and the pieces drawn in one go give the very pixels
// of each piece drawn by DrawString, upright, turned, mirrored and in
// styles and fonts that take DrawString's own route.
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextPieces.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct TPiecesFont
{
    const char* Family;
    // A combination of FontStyle flags, so bold and italic can be set together; it goes to the
    // TGPFont constructor as it stands.
    int Style;
};

const TPiecesFont kFonts[] = {
    {"DejaVu Sans", FontStyleRegular},
    {"Liberation Serif", FontStyleBold | FontStyleItalic},
    {"Symbola", FontStyleBold},                   // no bold face: simulated
    {"DejaVu Sans", FontStyleUnderline},          // bars of the font
    {"Wingdings", FontStyleRegular},              // a Windows symbol font
};

// The index of a text also sets its place in the pixel test, so inserting one moves those after
// it. The first text ends in a space and the second is nothing but spaces, the cases that matter
// to the format that measures trailing spaces.
const QString kTexts[] = {
    QStringLiteral("Grüße aus Köln "),
    QStringLiteral("   "),
    QStringLiteral("Spalte\tzwei"),
    QStringLiteral("Trenn\u00ADstelle"),
    QStringLiteral("Noten \U0001D11E"),
    QStringLiteral("Zeile\rzwei"),
    QStringLiteral("Donaudampfschifffahrtsgesellschaft"),
};

// A bitmap at 254 pixels per inch drawn in tenths of a millimetre, turned
// or mirrored by World.
QImage Drawn(const TGPMatrix& World, const std::function<void(TGPGraphics&)>& Draw)
{
    QImage image(700, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // 10000 dots per metre are 10 per millimetre, so with the page scale of 0.1 mm one drawing
    // unit is one pixel and the 700 x 400 image spans 700 x 400 units.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    {
        // The inner block destroys the graphics before the image is returned, so nothing is still
        // painting on it.
        TGPGraphics g(&image);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        g.SetTransform(World);
        Draw(g);
    }
    return image;
}

} // namespace

TEST(GPTextPieces, WidthsAreThoseOfMeasureString)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&image);
    g.SetPageUnit(TGPUnit::Millimeter);
    g.SetPageScale(0.1f);
    TGPStringFormat format = TGPStringFormat::GenericTypographic();
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap);
    // Copied after NoWrap is set, so the two formats differ only in the flag for trailing spaces.
    TGPStringFormat trailing = format;
    trailing.SetFormatFlags(trailing.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    for (const TPiecesFont& f : kFonts)
        for (const TGPStringFormat* fmt : {&format, &trailing}) {
            const TGPFont font(QString::fromLatin1(f.Family), 11.5f, f.Style, TGPUnit::Point);
            // One object measures all the texts for a font and format, so a width must not depend
            // on the texts measured before it.
            const TGPTextPieces pieces(g, font, *fmt);
            for (const QString& text : kTexts) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(f.Family)).arg(f.Style).arg(text)));
                EXPECT_EQ(pieces.Width(text), g.MeasureString(text, font, TGPPointF(0, 0), fmt).Width);
                // A view of the first three characters is followed directly by the rest of the
                // text, so this fails if Width reads past the view's length: of "Spalte\tzwei"
                // only "Spa" may count.
                EXPECT_EQ(pieces.Width(QStringView(text).left(3)),
                          g.MeasureString(text.left(3), font, TGPPointF(0, 0), fmt).Width);
            }
        }
}

TEST(GPTextPieces, PiecesDrawnTogetherGiveThePixelsOfEachDrawnAlone)
{
    const TGPMatrix upright;
    TGPMatrix turned;
    turned.Translate(350, 20);
    turned.Rotate(30);
    // Maps x to 700 - x, so a text starting at x = 20 starts at 680 and runs left, still inside
    // the image.
    const TGPMatrix mirrored(-1, 0, 0, 1, 700, 0);
    TGPMatrix quarter;
    quarter.Translate(500, 0);
    quarter.Rotate(90);
    TGPStringFormat format = TGPStringFormat::GenericTypographic();
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap);
    for (const TGPMatrix* world : std::initializer_list<const TGPMatrix*>{&upright, &turned, &mirrored, &quarter})
        for (const TPiecesFont& f : kFonts)
            for (const ARGB colour : {ARGB(0xFF102030), ARGB(0x80C00000), ARGB(0x00000000)}) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3 %4")
                                            .arg(QString::fromLatin1(f.Family))
                                            .arg(f.Style)
                                            .arg(colour, 0, 16)
                                            .arg(world->GetElements()[1])));
                const TGPFont font(QString::fromLatin1(f.Family), 14, f.Style, TGPUnit::Point);
                const TGPSolidBrush brush(colour);
                // Shared by both drawings, so each text has the same place in them. The fractional
                // steps vary the position within a pixel: text 4 starts at 20 + 31.7 * 1 = 51.7
                // and 15.5 + 52.25 * 4 = 224.5.
                auto origin = [](size_t I) { return TGPPointF(20.0f + 31.7f * float(I % 3), 15.5f + 52.25f * float(I)); };
                // the texts the glyph table takes go in one run, the others
                // (beyond the basic plane, with a line break) by themselves
                const QImage together = Drawn(*world, [&](TGPGraphics& g) {
                    TGPTextPieces pieces(g, font, format);
                    for (size_t i = 0; i < std::size(kTexts); ++i) {
                        // size() counts UTF-16 units and toUcs4() whole code points, so a
                        // surrogate pair makes the first larger: "Noten " with the clef has 8
                        // units but 7 code points.
                        const bool own = kTexts[i].contains(QLatin1Char('\r')) || kTexts[i].size() > kTexts[i].toUcs4().size();
                        // Draws what has gathered so far, so that this text does not share a run
                        // with it. Text 5 directly follows text 4, which was also drawn by itself,
                        // so here the call also meets an empty list.
                        if (own)
                            g.DrawTextPieces(pieces, brush);
                        pieces.Add(kTexts[i], origin(i));
                        if (own)
                            g.DrawTextPieces(pieces, brush);
                    }
                    // Only the last text is still waiting here, the earlier ones having been drawn
                    // in the loop. QByteArray compares the characters of the family name, where ==
                    // on two char pointers would compare addresses.
                    if (world == &upright && f.Style == FontStyleRegular && QByteArray(f.Family) == "DejaVu Sans") {
                        EXPECT_TRUE(pieces.CanDrawGlyphs());
                    }
                    g.DrawTextPieces(pieces, brush);
                    // Drawing must empty the list; otherwise the repeated calls in the loop would
                    // paint earlier pieces again, which shows with the half-transparent colour.
                    EXPECT_TRUE(pieces.IsEmpty());
                });
                const QImage alone = Drawn(*world, [&](TGPGraphics& g) {
                    for (size_t i = 0; i < std::size(kTexts); ++i)
                        g.DrawString(kTexts[i], font, origin(i), &format, brush);
                });
                // Each comparison adds 0 or 1, so these count the differing pixels and the pixels
                // of the reference that are not white.
                int apart = 0, inked = 0;
                for (int y = 0; y < together.height(); ++y)
                    for (int x = 0; x < together.width(); ++x) {
                        apart += together.pixel(x, y) != alone.pixel(x, y);
                        inked += alone.pixel(x, y) != qRgb(255, 255, 255);
                    }
                EXPECT_EQ(apart, 0);
                // Two blank images would also agree, so a visible colour must leave ink. With
                // alpha 0 the page stays white and only the equality counts.
                if (GetAlpha(colour) != 0) {
                    EXPECT_GT(inked, 200);
                }
            }
}
