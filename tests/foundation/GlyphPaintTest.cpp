// Painting with glyph paths and font descriptions: colour cycles over the
// characters, the soft background, centred text and the fonts kept between
// paints. Pixel probes only.
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "common/TestSupport.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class GlyphPaint : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterFontFile(testDataPath("fonts/MervaloTestKern.ttf")); }
    void SetUp() override { Image.fill(Qt::white); }
    QImage Image{800, 300, QImage::Format_ARGB32_Premultiplied};
    QRgb At(float x, float y) const { return Image.pixel(int(x), int(y)); }
};

// "A" of the test font at em 100 with its top-left cell corner at (x, 0) and
// the default format's leading sixth of an em: the triangle's inside lies
// about 20 units above the baseline, in the middle of the cell.
TGPGraphicsPath TextPath(const QString& text)
{
    TGPGraphicsPath path;
    TGPStringFormat format = TGPStringFormat::GenericTypographic();
    path.AddString(text, TGPFontFamily(QStringLiteral("Mervalo Test Kern")), 0, 100, TGPPointF(0, 0), &format);
    return path;
}

} // namespace

TEST_F(GlyphPaint, ColourCycleFillsCharactersInTurn)
{
    const ARGB a = 0xFFFF0000, b = 0xFF00FF00, c = 0xFF0000FF;
    struct Case { bool backAndForth; std::vector<ARGB> expected; };
    const Case cases[] = {
        {true, {a, b, c, b, a, b, c}},
        {false, {a, b, c, a, b, c, a}},
    };
    for (const Case& k : cases) {
        Image.fill(Qt::white);
        TMyGraphics g(&Image, false, true);
        FillPathColorCycle(g, TextPath(QStringLiteral("AAAAAAA")), k.backAndForth, {a, b, c});
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(At(60 * i + 30, 90 - 20) | 0xFF000000u, k.expected[size_t(i)]) << i << " " << k.backAndForth;
    }
    Image.fill(Qt::white);
    TMyGraphics g(&Image, false, true);
    FillPathColorCycle(g, TextPath(QStringLiteral("AA")), true, {});
    EXPECT_EQ(At(30, 70), qRgb(255, 255, 255));
}

TEST_F(GlyphPaint, SoftBackgroundCoversAndBridgesTheCharacters)
{
    TGPGraphicsPath output;
    TGPGraphicsPath text = TextPath(QStringLiteral("A A"));
    text.Transform(TGPMatrix(1, 0, 0, 1, 100, 100));
    auto chars = TGPTextCharPaths::CreateFromTextPath(text, output, {}, {}, false, false);
    ASSERT_EQ(chars->Count(), 2);
    TMyGraphics g(&Image, false, true);
    chars->DrawSoftBackground(g, text.GetBounds(), 0, 2, 0xFF0000FFu);
    const TGPRectF a0 = chars->GetCharInfo(0).Box, a1 = chars->GetCharInfo(1).Box;
    // The background is blurred: blue inside, tinted across the gap.
    const QRgb inside = At(a0.X + a0.Width / 2, a0.Y + a0.Height - 10); // inside the first A
    const QRgb gap = At((a0.X + a0.Width + a1.X) / 2, a0.Y + a0.Height - 2); // the gap between them
    EXPECT_EQ(qBlue(inside), 255);
    EXPECT_LT(qRed(inside), 64);
    EXPECT_EQ(qBlue(gap), 255);
    EXPECT_LT(qRed(gap), 192);
    EXPECT_EQ(At(a0.X - 20, a0.Y - 20), qRgb(255, 255, 255));                           // well outside
    EXPECT_EQ(At(700, 250), qRgb(255, 255, 255));
}

// A large text rectangle costs no more than a small one: the background's
// bitmap covers only the letters and the reach of the blur, so it looks the
// same as in a rectangle around the letters and their glow.
TEST_F(GlyphPaint, SoftBackgroundOfALargeRectangleLooksTheSame)
{
    for (const float margin : {2.0f, 12.0f}) {
        SCOPED_TRACE(margin);
        TGPGraphicsPath text = TextPath(QStringLiteral("A A"));
        text.Transform(TGPMatrix(1, 0, 0, 1, 100, 100));
        auto draw = [&](const TGPRectF& rect) {
            TGPGraphicsPath output;
            auto chars = TGPTextCharPaths::CreateFromTextPath(text, output, {}, {}, false, false);
            Image.fill(Qt::white);
            TMyGraphics g(&Image, false, true);
            chars->DrawSoftBackground(g, rect, 0, margin, 0xFF0000FFu);
            return Image.copy();
        };
        const TGPRectF b = text.GetBounds();
        const QImage fine = draw(TGPRectF(b.X - 200, b.Y - 200, b.Width + 400, b.Height + 400));
        // 6,000 units square: 36 million pixels at one per unit.
        const QImage coarse = draw(TGPRectF(-3000, -3000, 6000, 6000));
        int worst = 0, solidFine = 0, solidCoarse = 0;
        auto solid = [](QRgb p) { return qBlue(p) == 255 && qRed(p) < 64; };
        for (int y = 0; y < fine.height(); ++y)
            for (int x = 0; x < fine.width(); ++x) {
                const QRgb a = fine.pixel(x, y), b = coarse.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                solidFine += solid(a);
                solidCoarse += solid(b);
            }
        EXPECT_LE(worst, 8);
        // the background is there as much, and nothing far from the letters
        EXPECT_GT(solidFine, 1000);
        EXPECT_NEAR(solidCoarse, solidFine, solidFine / 10);
        EXPECT_EQ(coarse.pixel(700, 250), qRgb(255, 255, 255));
    }
}

TEST_F(GlyphPaint, FontsFromTheDescription)
{
    TMyGraphics g(&Image, false, false); // millimetre page unit
    TGPFontInfo info(QStringLiteral("Mervalo Test Kern"), 10, 0xFF000000u);
    const auto font = info.MakeGPFont(g);
    EXPECT_NEAR(font->GetSize(), 10 * 254.0f / 72.0f * g.Scale, 1e-4);
    EXPECT_EQ(font->GetStyle(), 0);

    std::unique_ptr<TGPFont> held;
    EnsureGPFont(g, held, info);
    const TGPFont* first = held.get();
    EnsureGPFont(g, held, info);
    EXPECT_EQ(held.get(), first); // same style: kept
    EnsureGPFontStyle(g, held, info, 1);
    EXPECT_NE(held, nullptr);
    ReplaceGPFontFamily(g, held, info, QStringLiteral("Courier New"));
    EXPECT_EQ(held->GetFamily().GetFaceName(), QStringLiteral("Liberation Mono"));
    // a family that is not installed still gives a usable font
    ReplaceGPFontFamily(g, held, info, QStringLiteral("Keine Solche Schrift 4711"));
    EXPECT_TRUE(held->IsAvailable());
}

TEST_F(GlyphPaint, TextCentredInARectangle)
{
    TMyGraphics g(&Image, false, true);
    TGPFontInfo info(QStringLiteral("Arial"), 30, 0xFF000000u);
    const TGPRectF rect(100, 50, 400, 200);
    const TGPRectF bounds = DrawFontInfoText(g, QStringLiteral("HHHH"), info, rect);
    EXPECT_NEAR(bounds.X + bounds.Width / 2, 300, 2);
    // ink is drawn around the centre, nothing near the rectangle's corners
    bool inkNearCentre = false;
    for (int x = 250; x < 350 && !inkNearCentre; ++x)
        inkNearCentre = qGray(Image.pixel(x, 150)) < 128;
    EXPECT_TRUE(inkNearCentre);
    EXPECT_EQ(Image.pixel(105, 55), qRgb(255, 255, 255));
    EXPECT_EQ(Image.pixel(495, 245), qRgb(255, 255, 255));
}
