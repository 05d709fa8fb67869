// Building a field's text outline (block, stacked, arc, path and envelope
// text) and painting it with the effects. The surface maps one model unit
// (0.1 mm) to one pixel with the field's centre in the middle of the
// picture; the test font at 28.35 points has an em of 100 units, its "O" a
// 70-unit square of ink and "|" a bar of 45 x 100.
#include "text/TSchriftInfo.h"
#include "text/TFontInfo.h"
#include "text/TTextInfo.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "common/PixelSupport.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

constexpr int ImageW = 800;
constexpr int ImageH = 600;
// A point is 1/72 inch and an inch is 254 units of 0.1 mm, so an em of 100 units needs 100 * 72 /
// 254 = 28.35 points.
constexpr float EmPoints = 100 * 72 / 254.0f;

class TextOutline : public ::testing::Test
{
protected:
    // Registered once, before the first fixture is built, because the Font member asks for the
    // font by its family name.
    static void SetUpTestSuite() { RegisterFontFile(testDataPath("fonts/MervaloTestKern.ttf")); }
    void SetUp() override
    {
        // 10000 dots per metre are 10 per millimetre. With the page unit and page scale set in
        // WithGraphics, one model unit therefore covers exactly one pixel.
        Image.setDotsPerMeterX(10000);
        Image.setDotsPerMeterY(10000);
        Image.fill(Qt::white);
    }
    // A surface of model units with the origin at the picture's centre.
    void WithGraphics(const std::function<void(TMyGraphics&)>& Do)
    {
        TMyGraphics g(&Image, false, true);
        g.Scale = 0.1f;
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        // The model point (0, 0) falls on pixel (400, 300). At adds the same half sizes, so the
        // two must change together.
        g.TranslateTransform(ImageW / 2, ImageH / 2);
        Do(g);
    }
    // Lays the text out with the fixture's present Layout, Schrift, Font and TextRect, so a test
    // sets these first. The glyphs are returned one by one; path and fill receive the outline of
    // the whole text and its fill rectangle.
    std::unique_ptr<TGPTextCharPaths> Build(const QString& text, TGPGraphicsPath& path, TGPRectF& fill,
                                            float fieldAngle = 0)
    {
        std::unique_ptr<TGPTextCharPaths> glyphs;
        WithGraphics([&](TMyGraphics& g) {
            glyphs = Schrift.MakeTextPath(g, text, fill, TGPPointF(0, 0), TGPPointF(0, 0), path, fieldAngle, Layout,
                                          Font, TextRect);
        });
        return glyphs;
    }
    // Builds the outline and paints it in two passes over the same picture. The glyph list stays
    // owned here until the painting is done. Image is not cleared, so a test that draws again over
    // earlier ink fills it white first.
    void Draw(const QString& text)
    {
        TGPGraphicsPath path;
        TGPRectF fill;
        auto glyphs = Build(text, path, fill);
        WithGraphics([&](TMyGraphics& g) {
            Schrift.DrawTextPath(g, glyphs.get(), TGPPointF(0, 0), 0, 0, Layout, Font, TextRect, FieldRect, fill, path);
        });
    }
    // Reads the pixel that holds a model point: x = -299.9 becomes 100.1 and so column 100.
    ARGB At(float x, float y) const { return PixelAt(Image, int(std::floor(x + ImageW / 2)), int(std::floor(y + ImageH / 2))); }

    QImage Image{ImageW, ImageH, QImage::Format_ARGB32_Premultiplied};
    TFontInfo Font{QStringLiteral("Mervalo Test Kern"), EmPoints, 0xFF000000u};
    TTextInfo Layout;
    TSchriftInfo Schrift;
    // Both rectangles are centred on the origin, and the field reaches 50 units further than the
    // text on every side. On the picture the text area spans columns 100 to 700 and rows 100 to
    // 500.
    TGPRectF TextRect{-300, -200, 600, 400};
    TGPRectF FieldRect{-350, -250, 700, 500};
};

// The ink bounds of each glyph in text order, in model units. Blanks and line breaks take no
// entry, which the tests rely on when they index the boxes: "O O O" gives three.
std::vector<TGPRectF> GlyphBoxes(const TGPTextCharPaths& glyphs)
{
    std::vector<TGPRectF> boxes;
    for (int i = 0; i < glyphs.Count(); ++i)
        boxes.push_back(glyphs.GetCharInfo(i).Path.GetBounds());
    return boxes;
}

// The number of separate closed shapes in an outline. Two letters count as two while they are kept
// apart and as one after merging.
int Figures(const TGPGraphicsPath& path)
{
    return TGPGraphicsPathIterator(path).GetSubpathCount();
}

} // namespace

TEST_F(TextOutline, JustifiedLineEndsAtTheRightMargin)
{
    // Alignment 3 is the justified setting; the checks below measure the first line at both
    // margins.
    Layout.Alignment = 3;
    Layout.VertAlign = 0;
    TGPGraphicsPath path;
    TGPRectF fill;
    auto glyphs = Build(QStringLiteral("O O OO O O O OO O O O O"), path, fill);
    const std::vector<TGPRectF> boxes = GlyphBoxes(*glyphs);
    ASSERT_GT(boxes.size(), 4u);
    // The last glyph of the first line: the one before the first that starts a lower line.
    size_t last = 0;
    // All letters are the same "O", so a box whose top lies above the first one's bottom is on the
    // first line. If the text did not wrap, the loop would run to the final glyph, which the
    // assertion after it rules out.
    while (last + 1 < boxes.size() && boxes[last + 1].Y < boxes[0].GetBottom())
        ++last;
    ASSERT_LT(last + 1, boxes.size()) << "the text takes more than one line";
    // The layout keeps 0.1 units clear of each side, so the line should run from -299.9 to 299.9.
    const float margin = TextRect.GetRight() - 0.1f;
    EXPECT_NEAR(boxes[last].GetRight(), margin, 1.0f) << "within 0.1 mm";
    EXPECT_NEAR(boxes[0].X, TextRect.X + 0.1f, 1.0f);
    // Drawn: ink up to the margin and none beyond it.
    Draw(QStringLiteral("O O OO O O O OO O O O O"));
    const float y = boxes[last].GetCenter().Y;
    // The edge at 299.9 lies in column 699, which may be only partly inked. Samples 1.5 units to
    // either side read columns 698 and 701, clear of that pixel.
    EXPECT_EQ(At(margin - 1.5f, y), 0xFF000000u);
    EXPECT_EQ(At(margin + 1.5f, y), 0xFFFFFFFFu);
}

TEST_F(TextOutline, PathModeFollowsThePathOnlyWithOneLine)
{
    Layout.LayoutMode = tlmPath;
    Layout.PathKind = 0; // the upper half of an ellipse
    TGPGraphicsPath path;
    TGPRectF fill;
    auto single = Build(QStringLiteral("OOOOO"), path, fill);
    std::vector<TGPRectF> boxes = GlyphBoxes(*single);
    ASSERT_EQ(boxes.size(), 5u);
    // Y grows downwards, so the glyph at the top of the arc has the smaller value. Index 2 is the
    // middle of five.
    EXPECT_LT(boxes[2].GetCenter().Y, boxes[0].GetCenter().Y - 50) << "the middle glyph rides the top of the arc";
    // A second line switches the path off: both lines then lie level, one below the other. The
    // break itself gives no glyph, so indices 5 to 9 are the second line.
    auto twoLines = Build(QStringLiteral("OOOOO\r\nOOOOO"), path, fill);
    boxes = GlyphBoxes(*twoLines);
    ASSERT_EQ(boxes.size(), 10u);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_NEAR(boxes[i].Y, boxes[0].Y, 0.01);
        EXPECT_NEAR(boxes[5 + i].Y, boxes[5].Y, 0.01);
    }
    EXPECT_GT(boxes[5].Y, boxes[0].GetBottom());
}

TEST_F(TextOutline, OverlappingGlyphsMergeUnlessColoursArePerGlyph)
{
    // The first "O" is pushed 40 units right, onto the second.
    Schrift.OffsetChars = true;
    // Entry i moves glyph i. The letters are 70 wide and stand edge to edge, so the first now
    // spans 40 to 110 and the second 70 to 140, an overlap of 40 units.
    Schrift.CharOffsets = {{40, 0}, {0, 0}};
    struct Case { quint8 fill, outline; int figures; };
    // Fill kind 5 colours each glyph and outline kind 4 each figure. A merged shape could carry
    // only one colour, so with either of them the two letters stay apart; the other kinds give a
    // single figure.
    for (const Case c : {Case{3, 0, 1}, Case{3, 1, 1}, Case{5, 0, 2}, Case{3, 4, 2}}) {
        Schrift.FillKind = c.fill;
        Schrift.OutlineKind = c.outline;
        TGPGraphicsPath path;
        TGPRectF fill;
        Build(QStringLiteral("OO"), path, fill);
        EXPECT_EQ(Figures(path), c.figures) << int(c.fill) << " " << int(c.outline);
    }
}

TEST_F(TextOutline, StackedAndTurnedText)
{
    Layout.LayoutMode = tlmStacked;
    TGPGraphicsPath path;
    TGPRectF fill;
    auto stacked = Build(QStringLiteral("OOO"), path, fill);
    std::vector<TGPRectF> boxes = GlyphBoxes(*stacked);
    ASSERT_EQ(boxes.size(), 3u);
    // The same letter must sit at the same X in each row of the stack, and the next row begins
    // below the previous ink.
    EXPECT_NEAR(boxes[0].X, boxes[2].X, 0.01);
    EXPECT_GT(boxes[1].Y, boxes[0].GetBottom());
    // Top to bottom: the line runs downwards.
    Layout.LayoutMode = tlmTopToBottom;
    Build(QStringLiteral("OOO"), path, fill);
    const TGPRectF b = path.GetBounds();
    EXPECT_NEAR(b.Width, 70, 1);
    EXPECT_NEAR(b.Height, 210, 1);
}

TEST_F(TextOutline, ArcTextIsCentredUprightAndInOrder)
{
    Layout.LayoutMode = tlmArc;
    Layout.Alignment = 1;
    TGPRectF fill;
    struct Case { quint8 mode; float middle; bool clockwise; };
    // Angles are measured with Y downwards, so 270 degrees is the top of the arc, 90 the bottom,
    // and rising angles run clockwise. Text along the bottom has to run the other way to read from
    // left to right.
    for (const Case c : {Case{1, 270, true}, Case{2, 89, false}}) {
        Layout.ArcMode = c.mode;
        TGPGraphicsPath path;
        auto glyphs = Build(QStringLiteral("|||||||"), path, fill);
        ASSERT_EQ(glyphs->Count(), 7);
        const TGPPointF centre = TextRect.GetCenter();
        float previous = 0;
        for (int i = 0; i < 7; ++i) {
            const TGPGraphicsPath& bar = glyphs->GetCharInfo(i).Path;
            const TGPPointF mid = bar.GetBounds().GetCenter();
            float angle = float(std::atan2(mid.Y - centre.Y, mid.X - centre.X) * 180 / std::numbers::pi);
            // atan2 gives -180 to 180. Adding a full turn to negative values makes the top 270
            // instead of -90 and keeps the angles rising across the upper half.
            if (angle < 0)
                angle += 360;
            // Index 3 is the middle of seven bars, so with centred text it marks the middle of the
            // arc.
            if (i == 3) {
                EXPECT_NEAR(angle, c.middle, 0.5) << int(c.mode);
            }
            // The first bar has no predecessor, so the starting value of previous is never
            // compared.
            if (i > 0) {
                EXPECT_EQ(angle > previous, c.clockwise) << "glyph order along the arc " << int(c.mode) << " " << i;
            }
            previous = angle;
            // Upright on the arc: the bar points at the centre.
            const double ux = std::cos(angle * std::numbers::pi / 180), uy = std::sin(angle * std::numbers::pi / 180);
            // The extremes start the wrong way round so that the first point sets all four.
            float radialMin = 1e9f, radialMax = -1e9f, tangentMin = 1e9f, tangentMax = -1e9f;
            for (const TGPPointF& p : bar.GetPathPoints()) {
                const float r = float((p.X - mid.X) * ux + (p.Y - mid.Y) * uy);
                const float t = float(-(p.X - mid.X) * uy + (p.Y - mid.Y) * ux);
                radialMin = std::min(radialMin, r);
                radialMax = std::max(radialMax, r);
                tangentMin = std::min(tangentMin, t);
                tangentMax = std::max(tangentMax, t);
            }
            // Only a bar that lies along the radius measures 100 by 45. Tilted by 10 degrees it
            // would be about 45 * 0.98 + 100 * 0.17 = 62 units across, far outside the tolerance.
            EXPECT_NEAR(radialMax - radialMin, 100, 1) << int(c.mode) << " " << i;
            EXPECT_NEAR(tangentMax - tangentMin, 45, 1) << int(c.mode) << " " << i;
        }
    }
}

TEST_F(TextOutline, EachFurtherArcLineLiesOneLineHeightInside)
{
    Layout.LayoutMode = tlmArc;
    Layout.Alignment = 1;
    // A square text area keeps the same centre at (0, 0). The fixture is new for each test, so
    // this change does not reach the others.
    TextRect = TGPRectF(-290, -290, 580, 580);
    TGPGraphicsPath path;
    TGPRectF fill;
    auto glyphs = Build(QStringLiteral("O\r\nO"), path, fill);
    ASSERT_EQ(glyphs->Count(), 2);
    const TGPPointF centre = TextRect.GetCenter();
    // The distance of a glyph's middle from the arc's centre. Each line holds one centred "O", so
    // the difference between the two distances is the step from line to line.
    auto distance = [&](int i) {
        const TGPPointF p = glyphs->GetCharInfo(i).Path.GetBounds().GetCenter();
        return std::hypot(p.X - centre.X, p.Y - centre.Y);
    };
    float lineHeight = 0;
    WithGraphics([&](TMyGraphics& g) {
        // The size of 100 is the font's em in model units, which makes the measured height
        // comparable with the distances.
        lineHeight = g.MeasureFamilyTextSize(QStringLiteral("Xy"), TGPFontFamily(QStringLiteral("Mervalo Test Kern")), 0,
                                             100).Height;
    });
    // With a height of zero, two lines lying on top of each other would pass the next check.
    EXPECT_GT(lineHeight, 50);
    EXPECT_NEAR(distance(0) - distance(1), lineHeight, 1);
}

TEST_F(TextOutline, EnvelopeTextStaysInsideTheShape)
{
    TGPGraphicsPath shape;
    // An ellipse of half axes 250 and 150, well inside the text area. Text laid out in the plain
    // rectangle could leave it at the corners.
    shape.AddEllipse(TGPRectF(-250, -150, 500, 300));
    TGPGraphicsPath path;
    TGPRectF fill;
    std::unique_ptr<TGPTextCharPaths> glyphs;
    WithGraphics([&](TMyGraphics& g) {
        glyphs = Schrift.MakeEnvelopeTextPath(g, QStringLiteral("O O O O O O O O O O O O O O O O"), fill, path, 0,
                                              Layout, Font, shape, TextRect);
    });
    ASSERT_GT(glyphs->Count(), 4);
    for (const TGPRectF& b : GlyphBoxes(*glyphs)) {
        // The corners are drawn in by one unit so that rounding at the rim does not decide the
        // result.
        for (const TGPPointF p : {TGPPointF(b.X + 1, b.Y + 1), TGPPointF(b.GetRight() - 1, b.GetBottom() - 1)})
            EXPECT_TRUE(shape.IsVisible(p)) << p.X << "," << p.Y;
    }
}

TEST_F(TextOutline, KnockOutNeedsAPainter)
{
    // Fill kind 0 cuts the letters out of a painted background. Without a BackgroundPainter there
    // is nothing to cut from, and the picture stays white.
    Schrift.FillKind = 0;
    Draw(QStringLiteral("OO"));
    // A step of 7 pixels still meets each 70-unit letter about ten times in both directions. The
    // assertion ends the test at the first coloured pixel instead of reporting thousands.
    for (int y = 0; y < ImageH; y += 7)
        for (int x = 0; x < ImageW; x += 7)
            ASSERT_EQ(PixelAt(Image, x, y), 0xFFFFFFFFu) << x << "," << y;
    // With a painter the field paints everywhere but in the letters.
    Schrift.BackgroundPainter = [](TMyGraphics& g, const TGPRectF& rect, float) {
        TGPSolidBrush red(0xFFFF0000u);
        g.FillRectangle(red, rect);
    };
    Draw(QStringLiteral("OO"));
    TGPGraphicsPath path;
    TGPRectF fill;
    // Building again under unchanged settings gives the outline that was just painted, and with it
    // the places to sample.
    Build(QStringLiteral("OO"), path, fill);
    const TGPPointF inside = path.GetBounds().GetCenter();
    // The middle of the two letters is their common edge, so 35 units to the left is the centre of
    // the first. 100 units up is clear of the 70-unit letters and shows the painter's red.
    EXPECT_EQ(At(inside.X - 35, inside.Y), 0xFFFFFFFFu);
    EXPECT_EQ(At(inside.X, inside.Y - 100), 0xFFFF0000u);
}

TEST_F(TextOutline, ReliefAndEngravingShowTheirCopiesOnOppositeSides)
{
    // Fill kind 2 leaves the letters unfilled, so the effect's copies are the only ink and the
    // inside must stay white.
    Schrift.FillKind = 2;
    Schrift.ReliefStrength = 6;
    Schrift.ReliefLightColor = 0xFF00C000u;
    Schrift.ReliefDarkColor = 0xFFC00000u;
    TGPGraphicsPath path;
    TGPRectF fill;
    Build(QStringLiteral("O"), path, fill);
    const TGPRectF b = path.GetBounds();
    for (quint8 kind : {2, 3}) {
        Schrift.EffectKind = kind;
        Image.fill(Qt::white);
        Draw(QStringLiteral("O"));
        // Each sample lies 3 units outside the letter, half the relief strength of 6, and 20 units
        // away from the corner.
        const ARGB upLeft = At(b.X - 3, b.Y + 20);
        const ARGB downRight = At(b.GetRight() + 3, b.GetBottom() - 20);
        // Green is the light colour and red the dark one. Comparing the channels instead of exact
        // colours allows for blended edges.
        const bool greenUpLeft = qGreen(upLeft) > qRed(upLeft);
        EXPECT_EQ(greenUpLeft, kind == 2) << "relief: light up-left, engraving: dark up-left";
        EXPECT_EQ(qRed(downRight) > qGreen(downRight), kind == 2);
        EXPECT_EQ(At(b.GetCenter().X, b.GetCenter().Y), 0xFFFFFFFFu) << "nothing inside the letters";
    }
}

TEST_F(TextOutline, ColourPerFigureOutline)
{
    Schrift.FillKind = 2;
    Schrift.OutlineKind = 4;
    // Four units make the outline wide enough for a sample on the left edge of a letter's box to
    // fall inside the stroke.
    Schrift.OutlineWidth = 4;
    struct Case { std::vector<ARGB> colors; bool oscillate; std::vector<ARGB> expected; };
    // Two colours for three letters begin again with the first. A list of one colour has to serve
    // all three letters even with oscillation set.
    const Case cases[] = {
        {{0xFF0000FFu}, true, {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}},
        {{0xFF0000FFu, 0xFFFF0000u}, false, {0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu}},
        {{}, false, {0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u}}, // no colours: the single outline's colour
    };
    for (const Case& c : cases) {
        Schrift.OutlineColors = c.colors;
        Schrift.OutlineColorsOscillate = c.oscillate;
        Image.fill(Qt::white);
        Draw(QStringLiteral("O O O"));
        TGPGraphicsPath path;
        TGPRectF fill;
        auto glyphs = Build(QStringLiteral("O O O"), path, fill);
        const std::vector<TGPRectF> boxes = GlyphBoxes(*glyphs);
        ASSERT_EQ(boxes.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_LE(ColorDistance(At(boxes[i].X, boxes[i].GetCenter().Y), c.expected[i]), 2) << i;
    }
}

TEST_F(TextOutline, LettersInTheFontColourAndPerGlyphColours)
{
    Font.SetColor(0xFF008000u);
    Draw(QStringLiteral("O O"));
    TGPGraphicsPath path;
    TGPRectF fill;
    auto glyphs = Build(QStringLiteral("O O"), path, fill);
    std::vector<TGPRectF> boxes = GlyphBoxes(*glyphs);
    // With the fill kind untouched the letters take the font colour. The boxes found here serve
    // the later pictures too, since only colours change from now on.
    EXPECT_EQ(At(boxes[0].GetCenter().X, boxes[0].GetCenter().Y), 0xFF008000u);
    Schrift.FillKind = 5;
    Schrift.FillColors = {0xFFFF0000u, 0xFF0000FFu};
    Image.fill(Qt::white);
    Draw(QStringLiteral("O O"));
    EXPECT_EQ(At(boxes[0].GetCenter().X, boxes[0].GetCenter().Y), 0xFFFF0000u);
    // The blank between the letters uses up no colour: the second entry goes to the second "O".
    EXPECT_EQ(At(boxes[1].GetCenter().X, boxes[1].GetCenter().Y), 0xFF0000FFu);
    Schrift.FillColors.clear();
    Image.fill(Qt::white);
    Draw(QStringLiteral("O O"));
    EXPECT_EQ(At(boxes[1].GetCenter().X, boxes[1].GetCenter().Y), 0xFF008000u) << "no colours: the font colour";
}

// Damaged settings (not-a-number and huge angles, depths and widths, kinds
// out of range) draw no ink outside the field, and the text still shows
// where the setting has a sound stand-in; an arc without a start has no
// place for its letters and draws nothing.
TEST_F(TextOutline, DamagedSettingsDrawWithoutHarm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    struct Case { quint8 mode; std::function<void(TTextInfo&, TSchriftInfo&)> damage; bool shows; };
    // Each case names the layout mode, the damage done to default settings, and whether ink is
    // still expected. The lambdas hold references to nan and huge, which outlive the array.
    const Case cases[] = {
        {tlmRotated, [&](TTextInfo& t, TSchriftInfo&) { t.Rotation = nan; }, true},
        {tlmArc, [&](TTextInfo& t, TSchriftInfo&) { t.ArcMode = 0; t.ArcStart = nan; }, false},
        {tlmArc, [&](TTextInfo& t, TSchriftInfo&) { t.ArcMode = 0; t.ArcStart = huge; t.ArcEnd = -huge; }, true},
        {tlmNormal, [&](TTextInfo& t, TSchriftInfo& s) { t.RepeatText = true; s.EffectKind = 4; s.ExtrusionDepth = huge; }, true},
        {tlmNormal, [&](TTextInfo&, TSchriftInfo& s) { s.EffectKind = 5; s.GlowWidth = nan; s.OutlineKind = 3; s.GlowLineHaloWidth = huge; }, true},
        {tlmPath, [&](TTextInfo& t, TSchriftInfo& s) { t.PathKind = 200; s.BackgroundKind = 3; s.BackgroundForm = 9; }, true},
        {tlmStacked, [&](TTextInfo& t, TSchriftInfo& s) { t.Alignment = 77; s.FillKind = 4; s.FillRotation = 3; s.OutlineKind = 1; s.OutlineWidth = -5; }, true},
    };
    // The field on the picture.
    const QRect field(int(FieldRect.X) + ImageW / 2, int(FieldRect.Y) + ImageH / 2, int(FieldRect.Width),
                      int(FieldRect.Height));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Both objects return to their defaults so that damage does not pile up from case to case.
        // The mode is set before the damage is applied.
        Layout = TTextInfo();
        Schrift.Assign(TSchriftInfo());
        Layout.LayoutMode = c.mode;
        c.damage(Layout, Schrift);
        Image.fill(Qt::white);
        Draw(QStringLiteral("Ab c\r\nde"));
        // Where ink lies: the bounds of the pixels that are not white.
        QRect ink;
        // The rectangle starts null, and uniting a null QRect with another gives the other, so the
        // first inked pixel sets the bounds.
        for (int y = 0; y < ImageH; ++y)
            for (int x = 0; x < ImageW; ++x)
                if (PixelAt(Image, x, y) != 0xFFFFFFFFu)
                    ink |= QRect(x, y, 1, 1);
        EXPECT_EQ(!ink.isEmpty(), c.shows);
        // QRect::contains is false for a null rectangle, so a picture without ink has to be let
        // through separately.
        EXPECT_TRUE(ink.isEmpty() || field.contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << " x " << ink.height();
    }
}

TEST_F(TextOutline, OlderSchemeLaysOutWithTheStringFormat)
{
    Layout.NewScheme = false;
    Layout.VertAlign = 0;
    TGPGraphicsPath path;
    TGPRectF fill;
    for (const int align : {0, 1, 2}) {
        Layout.OldHorzAlign = align;
        auto glyphs = Build(QStringLiteral("O\u00ADO"), path, fill);
        ASSERT_EQ(glyphs->Count(), 2) << "the soft hyphen is dropped";
        const TGPRectF b = path.GetBounds();
        // The two letters are 140 wide, which puts the left edge at about -300, -70 and 160 for
        // the three codes.
        const float expected[] = {TextRect.X, TextRect.GetCenter().X - b.Width / 2, TextRect.GetRight() - b.Width};
        // The tolerance of 25 leaves room for side padding in the string layout, yet is far below
        // the 230 units between neighbouring alignments.
        EXPECT_NEAR(b.X, expected[align], 25) << align;
        EXPECT_LT(b.Y, TextRect.Y + 40) << "top alignment";
    }
}
