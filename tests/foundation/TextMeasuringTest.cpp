// Exact measuring on a GDI+ surface: character bounds, upright on rotated
// surfaces, character-cell widths for the line breaking.
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "common/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class TextMeasuring : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterFontFile(testDataPath("fonts/MervaloTestKern.ttf")); }
    QImage Image{200, 200, QImage::Format_ARGB32_Premultiplied};
};

void ExpectRectNear(const TGPRectF& a, const TGPRectF& b, float tolerance = 0.01f)
{
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
    EXPECT_NEAR(a.Width, b.Width, tolerance);
    EXPECT_NEAR(a.Height, b.Height, tolerance);
}

} // namespace

TEST_F(TextMeasuring, CharacterCellsOfTheTestFont)
{
    TGPGraphics g(&Image);
    const TGPFont font(QStringLiteral("Mervalo Test Kern"), 100, FontStyleRegular, TGPUnit::Pixel);
    // each character is its advance wide (kerning is not applied here)
    struct Case { const char* text; float width; };
    const Case cases[] = {{"A", 60}, {"O", 70}, {"T.", 85}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const TGPRectF r = MeasureTextBounds(g, text, font);
        EXPECT_NEAR(r.Width, c.width, 0.01) << c.text;
        EXPECT_NEAR(MeasureTextRight(g, font, text), r.X + r.Width, 0.01) << c.text;
    }
    // a blank counts: it has no ink but a cell
    EXPECT_NEAR(MeasureTextBounds(g, QStringLiteral(" "), font).Width, 25, 0.01);
}

TEST_F(TextMeasuring, UprightOnRotatedAndScaledSurfaces)
{
    TGPGraphics g(&Image);
    const TGPFont font(QStringLiteral("Arial"), 20, FontStyleRegular, TGPUnit::Pixel);
    const QString text = QStringLiteral("Mervalo");
    const TGPRectF upright = MeasureTextBounds(g, text, font);
    ASSERT_GT(upright.Width, 0);
    for (float angle : {30.0f, -30.0f, 150.0f, 90.0f}) {
        g.ResetTransform();
        g.TranslateTransform(50, 40);
        g.RotateTransform(angle);
        g.TranslateTransform(-50, -40);
        g.ResetTransform();
        g.RotateTransform(angle);
        ExpectRectNear(MeasureTextBounds(g, text, font), upright);
        // the world transform is left as it was
        EXPECT_NEAR(g.GetTransform().GetElements()[1], std::sin(angle * 3.14159265f / 180), 1e-5);
    }
    // a scaled surface: turned back by its angle, the scale stays
    g.ResetTransform();
    g.ScaleTransform(2, 2);
    const TGPRectF scaled = MeasureTextBounds(g, text, font);
    g.RotateTransform(30);
    ExpectRectNear(MeasureTextBounds(g, text, font), scaled);
}

TEST_F(TextMeasuring, BreaksLinesWithMeasuredCells)
{
    TGPGraphics g(&Image);
    const TGPFont font(QStringLiteral("Mervalo Test Kern"), 100, FontStyleRegular, TGPUnit::Pixel);
    const float a = MeasureTextRight(g, font, QStringLiteral("A"));
    const float blank = MeasureTextRight(g, font, QStringLiteral(" "));
    std::vector<TTextLine> lines;
    int position = 1;
    // room for "AA A" but not "AA AA"
    BreakTextLine(g, font, true, 3 * a + blank + 1, position, QStringLiteral("AA AA"), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, QStringLiteral("AA"));
    EXPECT_EQ(position, 4);
    EXPECT_FLOAT_EQ(lines[0].Width, 2 * a);

    lines.clear();
    LayoutArcTextLines(g, font, true, 0, 360, 1000, QStringLiteral("AVA TOT"), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, QStringLiteral("AVA TOT"));
}
