// Block text and envelope text on the test font at an em of 1000 units:
// "O" is 700 wide with its ink filling its cell, the space 250, characters
// the font lacks ("-", the middle dot) its 500-unit default glyph.
#include "text/TGPBlockText.h"
#include "text/TGPEnvelopeText.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "common/InkOutside.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <map>

namespace {

void UseBlockTestFont(TGPGraphicsText& text)
{
    gdi::TLogFont lf;
    lf.Height = -1000;
    text.SetFontOnFace(lf, gdi::TFontFace::Open(testDataPath(QStringLiteral("fonts/MervaloTestKern.ttf"))), true);
    ASSERT_TRUE(text.Font());
}

// One laid-out line: its glyphs (inked sections) and the extent of its ink.
struct Line
{
    int Glyphs = 0;
    float Left = 0;
    float Right = 0;
    float Bottom = 0;
};

// The lines of a text outline, from the top: glyphs grouped by the bottom of
// their ink (every test glyph sits on its baseline).
std::vector<Line> Lines(const TGPGraphicsPath& path)
{
    std::map<long, Line> byBaseline;
    for (const TGPGraphicsPath& glyph : SplitAtMarkers(path)) {
        const TGPRectF b = glyph.GetBounds();
        Line& l = byBaseline[std::lround(b.GetBottom())];
        if (l.Glyphs == 0) {
            l.Left = b.X;
            l.Right = b.GetRight();
        }
        l.Left = std::min(l.Left, b.X);
        l.Right = std::max(l.Right, b.GetRight());
        l.Bottom = b.GetBottom();
        ++l.Glyphs;
    }
    std::vector<Line> out;
    for (auto& [key, l] : byBaseline)
        out.push_back(l);
    return out;
}

// Checks the glyphs of a justified outline line by line: they stand left to
// right, no pair overlaps by more than the minimum scale allows (the test
// "O" fills its 700-unit cell, so neighbours just touch), and a stretched
// glyph keeps at least the minimum scale of its width.
void ExpectLinesWithinMinimumScale(const TGPGraphicsPath& path, float minScale, const char* what)
{
    std::map<long, std::vector<TGPRectF>> byBaseline;
    for (const TGPGraphicsPath& glyph : SplitAtMarkers(path)) {
        const TGPRectF b = glyph.GetBounds();
        byBaseline[std::lround(b.GetBottom())].push_back(b);
    }
    for (const auto& [baseline, glyphs] : byBaseline)
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_GE(glyphs[i].Width, 700 * minScale - 0.5f) << what << " line " << baseline;
            if (i > 0) {
                EXPECT_GE(glyphs[i].X, glyphs[i - 1].GetRight() - 700 * 2 * (1 - minScale))
                    << what << " line " << baseline << " glyph " << i;
            }
        }
}

class BlockText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBlockTestFont(Text);
        Tm = Text.Font()->GetTextMetrics();
        LineHeight = float(Tm.Ascent + Tm.Descent + Tm.InternalLeading + Tm.ExternalLeading);
    }
    std::vector<Line> Layout(const QString& text, int alignment, float width, int* result = nullptr,
                             bool repeat = false, const QString& separator = QString(), float height = 0)
    {
        Text.Alignment = quint8(alignment);
        TGPGraphicsPath path;
        bool descends = false;
        const int r = Text.LayoutLines(path, text, width, height, float(Tm.Ascent), LineHeight, false, repeat,
                                       separator, descends);
        if (result)
            *result = r;
        return Lines(path);
    }
    TGPBlockText Text;
    gdi::TTextMetric Tm;
    float LineHeight = 0;
};

} // namespace

TEST_F(BlockText, BreakClasses)
{
    struct Case { QChar previous, c; int cls; };
    const Case cases[] = {
        {QChar(), QLatin1Char('\n'), 4}, {QLatin1Char('-'), QLatin1Char('\r'), 5}, {QLatin1Char('-'), QLatin1Char('a'), 3},
        {QLatin1Char('/'), QLatin1Char(' '), 3}, {QLatin1Char('a'), QLatin1Char(' '), 7}, {QChar(), SoftBreakChar, 11},
        {QLatin1Char('a'), QLatin1Char('b'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text.CharBreakClass(c.previous, c.c), c.cls) << int(c.c.unicode());
    EXPECT_EQ(Text.BreakClassAt(QStringLiteral("a-b"), 2), 3);
    EXPECT_EQ(Text.BreakClassAt(QStringLiteral("-b"), 0), 0);
}

TEST_F(BlockText, LineBreaking)
{
    struct Case
    {
        const char16_t* text;
        int alignment;
        float width;
        std::vector<std::pair<int, float>> lines; // glyphs and left edge of each line
    };
    const Case cases[] = {
        // The space between two one-letter words is consumed and does not indent.
        {u"O O", 0, 700, {{1, 0}, {1, 0}}},
        // A break after "-" keeps the hyphen on the first line.
        {u"OO-OO", 0, 2000, {{3, 0}, {2, 0}}},
        // The soft hyphen is invisible; a line broken there gets the hyphen.
        {u"OO\u00ADOO", 0, 2000, {{3, 0}, {2, 0}}},
        {u"OO\u00ADOO", 0, 4000, {{4, 0}}},
        // A real "¦" is a character like any other.
        {u"OO\u00A6OO", 0, 4000, {{5, 0}}},
        // A word longer than the line stands whole on a line of its own when a break follows it ...
        {u"OOOO O", 0, 2000, {{4, 0}, {1, 0}}},
        // ... the last word of the text breaks before the character that overflows.
        {u"O OOOO", 0, 2000, {{1, 0}, {2, 0}, {2, 0}}},
        // Leading spaces indent the first line.
        {u"  O", 0, 2000, {{1, 500}}},
        // Breaks inside words with alignment 4.
        {u"OOOO", 4, 1500, {{2, 0}, {2, 0}}},
        // A line narrower than a character takes one when justified, also
        // with broken words (and a width below zero, as a shape's zero text
        // rectangle less its inset gives).
        {u"OO", 3, 300, {{1, 0}, {1, 0}}},
        {u"OO", 4, 300, {{1, 0}, {1, 0}}},
        {u"OO O", 4, -20, {{1, 0}, {1, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::vector<Line> lines = Layout(text, c.alignment, c.width);
        ASSERT_EQ(lines.size(), c.lines.size()) << text.toStdString();
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Glyphs, c.lines[i].first) << text.toStdString() << " line " << i;
            EXPECT_NEAR(lines[i].Left, c.lines[i].second, 0.01) << text.toStdString() << " line " << i;
            EXPECT_NEAR(lines[i].Bottom, Tm.Ascent + float(i) * LineHeight, 0.01) << text.toStdString();
        }
    }
}

TEST_F(BlockText, ParagraphEnds)
{
    // A closing CR LF makes no extra line; two in a row leave one empty line.
    EXPECT_EQ(Layout(QStringLiteral("OO\r\n"), 0, 5000).size(), 1u);
    const std::vector<Line> lines = Layout(QStringLiteral("O\r\n\r\nO"), 0, 5000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].Bottom, Tm.Ascent + 2 * LineHeight, 0.01);
    // Right alignment: trailing spaces before a paragraph end move the ink left.
    const std::vector<Line> right = Layout(QStringLiteral("O  \r\nO"), 2, 3000);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_NEAR(right[0].Right, 3000 - 2 * 250, 0.01);
    EXPECT_NEAR(right[1].Right, 3000, 0.01);
    const std::vector<Line> centred = Layout(QStringLiteral("O"), 1, 3000);
    EXPECT_NEAR(centred[0].Left, 1150, 0.01);
}

TEST_F(BlockText, JustifiedLinesNeverSqueezeBelowTheMinimumScale)
{
    // Lines whose next word would need far more than the minimum scale, and
    // words longer than the block: the letters never run into each other.
    const QString text = QStringLiteral("OOO OO O OOOO OO OOOOOOO O OO OOO O");
    for (int alignment : {3, 4})
        for (bool scale : {false, true})
            for (float width : {1500.0f, 2500.0f, 3300.0f}) {
                Text.Alignment = quint8(alignment);
                TGPGraphicsPath path;
                bool descends = false;
                Text.LayoutLines(path, text, width, 0, float(Tm.Ascent), LineHeight, scale, false, QString(), descends);
                const std::string what = "alignment " + std::to_string(alignment) + (scale ? " scaled" : " spaced")
                                         + " width " + std::to_string(int(width));
                ExpectLinesWithinMinimumScale(path, Text.MinScale, what.c_str());
                int glyphs = 0;
                for (const Line& l : Lines(path)) {
                    EXPECT_LE(l.Right, width + 1) << what;
                    glyphs += l.Glyphs;
                }
                EXPECT_EQ(glyphs, int(text.count(QLatin1Char('O')))) << what << ": every letter is laid";
            }
}

TEST_F(BlockText, JustifiedLinesReachTheMarginButTheLastLineDoesNot)
{
    for (bool scale : {false, true}) {
        Text.Alignment = 3;
        TGPGraphicsPath path;
        bool descends = false;
        Text.LayoutLines(path, QStringLiteral("O O O O O"), 1700, 0, float(Tm.Ascent), LineHeight, scale, false,
                         QString(), descends);
        const std::vector<Line> lines = Lines(path);
        ASSERT_EQ(lines.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(lines[size_t(i)].Left, 0, 0.01) << scale;
            EXPECT_NEAR(lines[size_t(i)].Right, 1700, 0.01) << scale;
        }
        EXPECT_NEAR(lines[2].Left, 0, 0.01);
        EXPECT_NEAR(lines[2].Right, 700, 0.01) << "the paragraph's last line is not stretched";
    }
}

TEST_F(BlockText, RepeatedTextFillsTheBlock)
{
    const float height = 5 * LineHeight;
    int result = 0;
    // With a separator the text runs on through the lines ...
    const std::vector<Line> joined = Layout(QStringLiteral("OO"), 0, 5000, &result, true, QStringLiteral(" \u00B7 "), height);
    ASSERT_FALSE(joined.empty());
    EXPECT_LE(joined.back().Bottom, height);
    EXPECT_GT(joined.back().Bottom + LineHeight, height) << "no further baseline fits";
    EXPECT_GT(joined[0].Glyphs, 4);
    // ... without one each repetition starts a line of its own.
    const std::vector<Line> lines = Layout(QStringLiteral("OO"), 0, 5000, &result, true, QString(), height);
    EXPECT_EQ(lines.size(), joined.size());
    for (const Line& l : lines)
        EXPECT_EQ(l.Glyphs, 2);
    // A zero line height does not repeat for ever.
    TGPGraphicsPath path;
    bool descends = false;
    Text.LayoutLines(path, QStringLiteral("O O"), 5000, 1000, 0, 0, false, true, QStringLiteral(" "), descends);
    EXPECT_EQ(Lines(path).size(), 1u);
}

TEST_F(BlockText, VerticalPlacementInRect)
{
    const TGPRectF rect(100, 200, 5000, 4000);
    struct Case { int valign; bool compensate; };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{2, true}}) {
        TGPGraphicsPath path;
        TGPRectF bounds;
        float lineHeight = 0;
        Text.LayoutInRectEx(path, QStringLiteral("O"), rect, 0, c.valign, c.compensate, false, false, QString(), bounds,
                            lineHeight);
        EXPECT_EQ(lineHeight, LineHeight);
        // The line's ink before placement runs from Ascent - 700 to Ascent.
        const float top0 = float(Tm.Ascent) - 700;
        float dy = rect.Y;
        if (c.valign == 1)
            dy = rect.Y - top0 / 2 + (rect.Height - 700) / 2; // half the bounds' top, on purpose
        if (c.valign == 2)
            dy = rect.Y - top0 + rect.Height - (700 + (c.compensate ? Tm.Descent - Tm.ExternalLeading : 0))
               - Tm.ExternalLeading;
        EXPECT_NEAR(bounds.Y, top0 + dy, 0.01) << c.valign << c.compensate;
        EXPECT_NEAR(path.GetBounds().Y, top0 + dy, 0.01);
        EXPECT_NEAR(bounds.X, rect.X, 0.01);
    }
}

// ---- envelope text

namespace {

class EnvelopeText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TGPBlockText probe;
        UseBlockTestFont(probe);
        Tm = probe.Font()->GetTextMetrics();
        Extra = float(Tm.Descent + Tm.InternalLeading + Tm.ExternalLeading);
        LineHeight = float(Tm.Ascent) + Extra;
    }
    gdi::TTextMetric Tm;
    float Extra = 0;
    float LineHeight = 0;
};

} // namespace

TEST_F(EnvelopeText, RectangleGivesWholeLinesFromItsTop)
{
    TGPGraphicsPath shape;
    shape.AddRectangle(TGPRectF(0, 100, 6000, 3 * LineHeight - Extra));
    TGPEnvelopeText env(shape, 2.5f);
    UseBlockTestFont(env);
    float lh = 0;
    const TBTStrips strips = env.MakeStrips(lh);
    EXPECT_EQ(lh, LineHeight);
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_NEAR(strips[0].Y, 100 + Tm.Ascent - Tm.InternalLeading, 0.01);
    EXPECT_NEAR(strips[2].Y - strips[0].Y, 2 * LineHeight, 0.01);
    EXPECT_NEAR(strips[0].X, 0, 0.01);
    EXPECT_NEAR(strips[0].Width, 6000, 0.01);
}

TEST_F(EnvelopeText, ShapeLowerThanTheAscentHoldsNothing)
{
    TGPGraphicsPath shape;
    shape.AddRectangle(TGPRectF(0, 0, 6000, float(Tm.Ascent) - 1));
    TGPEnvelopeText env(shape, 2.5f);
    UseBlockTestFont(env);
    TGPGraphicsPath path;
    float lh = 0;
    EXPECT_EQ(env.Layout(path, QStringLiteral("O O"), false, false, false, QString(), lh), 0);
    EXPECT_EQ(path.GetPointCount(), 0);
}

TEST_F(EnvelopeText, RingGivesTwoStripsPerLineAndTheTextRunsOnAcrossTheHole)
{
    TGPGraphicsPath shape;
    const float h = 3 * LineHeight - Extra;
    shape.AddRectangle(TGPRectF(0, 0, 5000, h));
    shape.AddRectangle(TGPRectF(2000, 10, 1000, h - 20)); // a hole that every line passes
    shape.SetFillMode(TGPFillMode::Alternate);
    TGPEnvelopeText env(shape, 2.5f);
    UseBlockTestFont(env);
    float lh = 0;
    const TBTStrips strips = env.MakeStrips(lh);
    ASSERT_EQ(strips.size(), 6u);
    for (size_t i = 0; i < strips.size(); i += 2) {
        EXPECT_NEAR(strips[i].X, 0, 0.01);
        EXPECT_NEAR(strips[i].Width, 2000, 0.01);
        EXPECT_NEAR(strips[i + 1].X, 3000, 0.01);
        EXPECT_NEAR(strips[i + 1].Width, 2000, 0.01);
        EXPECT_EQ(strips[i].Y, strips[i + 1].Y);
    }
    // Two words per strip side: the second word lands right of the hole.
    TGPGraphicsPath path;
    const int reached = env.Layout(path, QStringLiteral("OO OO"), false, false, false, QString(), lh);
    EXPECT_EQ(reached, 5);
    const std::vector<TGPGraphicsPath> glyphs = SplitAtMarkers(path);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_LT(glyphs[1].GetBounds().GetRight(), 2000.01f);
    EXPECT_GE(glyphs[2].GetBounds().X, 3000 - 0.01f);
    EXPECT_NEAR(glyphs[2].GetBounds().GetBottom(), glyphs[0].GetBounds().GetBottom(), 0.01);
}

TEST_F(EnvelopeText, PointedTopLeavesTheNarrowCapEmptyAndOverflowStops)
{
    // A triangle: each strip reaches only as far as the line's top edge is inside.
    TGPGraphicsPath shape;
    const float h = 4 * LineHeight - Extra;
    const TGPPointF tri[3] = {{3000, 0}, {6000, h}, {0, h}};
    shape.AddPolygon(tri);
    TGPEnvelopeText env(shape, 2.5f);
    UseBlockTestFont(env);
    float lh = 0;
    const TBTStrips strips = env.MakeStrips(lh);
    // The first line's top touches only the apex: that line holds nothing.
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_NEAR(strips[0].Y - float(Tm.Ascent - Tm.InternalLeading), LineHeight, 0.5);
    for (const TBTStrip& s : strips) {
        const float top = s.Y - float(Tm.Ascent - Tm.InternalLeading);
        const float halfWidthAtTop = 3000 * top / h;
        EXPECT_NEAR(s.X, 3000 - halfWidthAtTop, 0.5);
        EXPECT_NEAR(s.Width, 2 * halfWidthAtTop, 0.5);
    }
    TGPGraphicsPath path;
    const QString text = QStringLiteral("OO OO OO OO OO OO OO OO OO OO");
    const int reached = env.Layout(path, text, false, false, false, QString(), lh);
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, text.size());
}

namespace {

// A five-pointed star of outer radius R about (Cx, Cy).
TGPGraphicsPath Star(float Cx, float Cy, float R)
{
    std::vector<TGPPointF> points;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI / 2 + i * M_PI / 5;
        const float r = (i % 2 == 0) ? R : 0.45f * R;
        points.push_back({Cx + float(r * std::cos(a)), Cy - float(r * std::sin(a))});
    }
    TGPGraphicsPath path;
    path.AddPolygon(points);
    return path;
}

} // namespace

TEST_F(EnvelopeText, TextKeepsItsLettersAndStaysInsideTriangleAndStar)
{
    const float h = 9 * LineHeight;
    TGPGraphicsPath triangle;
    const TGPPointF tri[3] = {{h * 0.6f, 0}, {h * 1.2f, h}, {0, h}};
    triangle.AddPolygon(tri);
    const struct
    {
        const char* Name;
        TGPGraphicsPath Shape;
    } shapes[] = {{"triangle", triangle}, {"star", Star(h * 0.6f, h * 0.55f, h * 0.55f)}};
    const QString text = QStringLiteral("OO O OOO OOOOO O OO OOOO O OOO OO O OOOOOO OO O OOO O OO OOOO O OO OOO O OO "
                                        "OOO O OOOO OO O OO OOO O OOOOO OO O OO OOO O");
    for (const auto& s : shapes)
        for (bool justify4 : {false, true})
            for (bool scale : {false, true}) {
                TGPEnvelopeText env(s.Shape, 2.5f);
                UseBlockTestFont(env);
                TGPGraphicsPath path;
                float lh = 0;
                env.Layout(path, text, justify4, scale, false, QString(), lh);
                const std::string what = std::string(s.Name) + (justify4 ? " breaks in words" : "")
                                         + (scale ? " scaled" : " spaced");
                EXPECT_GT(path.GetPointCount(), 0) << what;
                EXPECT_EQ(InkOutside(s.Shape, path, 0.05f), 0) << what;
                ExpectLinesWithinMinimumScale(path, env.MinScale, what.c_str());
            }
}
