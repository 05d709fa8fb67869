// Characters of a text outline: splitting at the markers, lines, dancing
// letters, text along a guide path (never overlapping itself), colour cycles,
// stacked text and the scan region of the soft background.
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/SoftRegionPaint.h"
#include "foundation/drawing/PictureEffects.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "common/TestSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

const QString TestFamily = QStringLiteral("Mervalo Test Kern");

class TextCharPaths : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterFontFile(testDataPath("fonts/MervaloTestKern.ttf")); }
};

TGPGraphicsPath Outline(const QString& text, const QString& family = TestFamily, float size = 100)
{
    // as the text on a path sets its straight text
    TGPStringFormat format = TGPStringFormat::GenericTypographic();
    format.SetLineAlignment(TGPStringAlignment::Center);
    TGPGraphicsPath path;
    path.AddString(text, TGPFontFamily(family), 0, size, TGPPointF(0, 0), &format);
    EXPECT_GT(path.GetPointCount(), 0);
    return path;
}

TGPGraphicsPath Line(float x1, float y1, float x2, float y2)
{
    TGPGraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return p;
}

// No two placed characters share any area.
void ExpectNoOverlap(const TGPTextCharPaths& chars)
{
    for (int i = 0; i < chars.Count(); ++i)
        for (int j = i + 1; j < chars.Count(); ++j)
            EXPECT_FALSE(chars.GetCharInfo(i).Path.ToQPainterPath().intersects(chars.GetCharInfo(j).Path.ToQPainterPath()))
                << i << " " << j;
}

} // namespace

TEST_F(TextCharPaths, StackedText)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"abc", u"a\r\nb\r\nc"}, {u"a", u"a"}, {u"", u""}, {u"a b", u"a\r\n \r\nb"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MakeStackedText(QString::fromUtf16(in)), QString::fromUtf16(out));
}

TEST_F(TextCharPaths, ColourCycles)
{
    struct Case { int count; int colours; bool backAndForth; std::vector<int> expected; };
    const Case cases[] = {
        {7, 3, true, {0, 1, 2, 1, 0, 1, 2}},
        {7, 3, false, {0, 1, 2, 0, 1, 2, 0}},
        {5, 2, true, {0, 1, 0, 1, 0}},
        {4, 1, true, {0, 0, 0, 0}},
        {4, 1, false, {0, 0, 0, 0}},
        {3, 0, true, {}},
        {0, 3, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorCycleIndices(c.count, c.colours, c.backAndForth), c.expected) << c.count << " " << c.colours;
}

TEST_F(TextCharPaths, SplitLinesAndTruncate)
{
    const TGPGraphicsPath text = Outline(u"AT O\r\nVA"_qs);
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(text, output, {}, {}, false, false);
    ASSERT_EQ(chars->Count(), 5); // the blank has no outline
    const bool newLines[] = {false, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(chars->GetCharInfo(i).NewLine, newLines[i]) << i;
        EXPECT_EQ(chars->GetCharInfo(i).Angle, 0);
        EXPECT_EQ(chars->GetCharInfo(i).Path.GetFillMode(), TGPFillMode::Winding);
    }
    EXPECT_EQ(output.GetPathPoints(), text.GetPathPoints());

    std::vector<TGPRectF> rects;
    ASSERT_TRUE(chars->GetLineRects(rects, false));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_LT(rects[0].Y + rects[0].Height, rects[1].Y + rects[1].Height);
    ASSERT_TRUE(chars->GetLineRects(rects, true));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].X, 0, 0.01); // left of the V
    EXPECT_NEAR(rects[0].Width, 60 + 60 + 25 + 70, 0.01);

    TGPGraphicsPath built;
    chars->BuildPath(built);
    EXPECT_EQ(built.GetPointCount(), text.GetPointCount());

    chars->Truncate(9);
    EXPECT_EQ(chars->Count(), 5);
    chars->Truncate(2);
    EXPECT_EQ(chars->Count(), 2);
    chars->Truncate(-1);
    EXPECT_EQ(chars->Count(), 0);
    EXPECT_FALSE(chars->GetLineRects(rects, true));
}

TEST_F(TextCharPaths, TurnsAndOffsetsCycle)
{
    const TGPGraphicsPath text = Outline(u"AAA"_qs);
    TGPGraphicsPath output;
    auto straight = TGPTextCharPaths::CreateFromTextPath(text, output, {}, {}, false, false);
    auto moved = TGPTextCharPaths::CreateFromTextPath(text, output, {TGPPointF(0, 10), TGPPointF(5, 0)}, {90}, true, true);
    ASSERT_EQ(moved->Count(), 3);
    const TGPPointF offsets[] = {TGPPointF(0, 10), TGPPointF(5, 0), TGPPointF(0, 10)};
    for (int i = 0; i < 3; ++i) {
        const TGPRectF a = straight->GetCharInfo(i).Box, b = moved->GetCharInfo(i).Box;
        EXPECT_EQ(moved->GetCharInfo(i).Angle, 90);
        EXPECT_FLOAT_EQ(b.X, a.X + offsets[i].X);
        EXPECT_FLOAT_EQ(b.Y, a.Y + offsets[i].Y);
        // turned by 90 degrees about the box centre: the path is as wide as the box was high
        const TGPRectF p = moved->GetCharInfo(i).Path.GetBounds();
        EXPECT_NEAR(p.Width, a.Height, 1e-3);
        EXPECT_NEAR(p.X + p.Width / 2, a.X + a.Width / 2 + offsets[i].X, 1e-3);
    }

    // dancing letters on the straight characters
    straight->TransformChars(true, true, {TGPPointF(1, 2)}, {10, -10});
    EXPECT_EQ(straight->GetCharInfo(0).Angle, 10);
    EXPECT_EQ(straight->GetCharInfo(1).Angle, -10);
    EXPECT_EQ(straight->GetCharInfo(2).Angle, 10);
    EXPECT_FLOAT_EQ(straight->GetCharInfo(2).Box.X, moved->GetCharInfo(2).Box.X - 0 + 1);
}

TEST_F(TextCharPaths, TextOnAStraightGuideKeepsItsOrderAndSpacing)
{
    for (const QString& family : {TestFamily, QStringLiteral("Arial")}) {
        const QString text = QStringLiteral("TAVOTAVA");
        auto chars = TGPTextCharPaths::CreateOnPath(0, false, 0, 100, family, text, Line(0, 500, 5000, 500));
        TGPGraphicsPath output;
        auto straight = TGPTextCharPaths::CreateFromTextPath(Outline(text, family), output, {}, {}, false, false);
        ASSERT_EQ(chars->Count(), straight->Count()) << family.toStdString();
        for (int i = 0; i < chars->Count(); ++i) {
            const TGPTextCharInfo& c = chars->GetCharInfo(i);
            EXPECT_EQ(c.Angle, 0);
            EXPECT_NEAR(c.Box.Y + c.Box.Height / 2, 500, 1e-3);
            if (i > 0) {
                // never closer than in the straight text
                const float placed = (c.Box.X + c.Box.Width / 2) - (chars->GetCharInfo(i - 1).Box.X + chars->GetCharInfo(i - 1).Box.Width / 2);
                const float before = (straight->GetCharInfo(i).Box.X + straight->GetCharInfo(i).Box.Width / 2)
                    - (straight->GetCharInfo(i - 1).Box.X + straight->GetCharInfo(i - 1).Box.Width / 2);
                EXPECT_GE(placed, before - 1e-3) << i;
            }
        }
        // the first character's left edge at the start of the guide
        EXPECT_NEAR(chars->GetCharInfo(0).Box.X, 0, 1e-3);
        ExpectNoOverlap(*chars);
    }
}

TEST_F(TextCharPaths, TouchingCharactersArePushedApart)
{
    // The test font has no "|": its default glyph, 40 wide at em 100, sets the
    // pen, so outlines must keep 40 apart. The A's right side and the V's left
    // side come closer than that in the straight text: the V moves on.
    const QString text = QStringLiteral("AV");
    auto chars = TGPTextCharPaths::CreateOnPath(0, false, 0, 100, TestFamily, text, Line(0, 0, 1000, 0));
    TGPGraphicsPath output;
    auto straight = TGPTextCharPaths::CreateFromTextPath(Outline(text), output, {}, {}, false, false);
    ASSERT_EQ(chars->Count(), 2);
    ASSERT_EQ(straight->Count(), 2);
    const auto centre = [](const TGPTextCharPaths& c, int i) {
        return c.GetCharInfo(i).Box.X + c.GetCharInfo(i).Box.Width / 2;
    };
    const float before = centre(*straight, 1) - centre(*straight, 0);
    const float spacing = centre(*chars, 1) - centre(*chars, 0);
    EXPECT_GT(spacing, before + 1);
    EXPECT_LT(spacing, before + 20);
}

TEST_F(TextCharPaths, TextOnATightCurveNeverOverlaps)
{
    // a small circle: without pushing, the letters would overlap inside it
    TGPGraphicsPath circle;
    circle.AddArc(TGPRectF(-60, -60, 120, 120), 180, 359);
    for (int alignment : {0, 1, 2}) {
        auto chars = TGPTextCharPaths::CreateOnPath(alignment, true, 0, 100, QStringLiteral("Arial"),
                                                   QStringLiteral("WWWWWWWWWW"), circle);
        ASSERT_GT(chars->Count(), 2) << alignment;
        ExpectNoOverlap(*chars);
    }
}

TEST_F(TextCharPaths, GuideShorterThanTheText)
{
    const QString text = QStringLiteral("ATOVAT");
    const TGPGraphicsPath guide = Line(0, 0, 250, 0);
    auto fromStart = TGPTextCharPaths::CreateOnPath(0, false, 0, 100, TestFamily, text, guide);
    auto fromEnd = TGPTextCharPaths::CreateOnPath(1, false, 0, 100, TestFamily, text, guide);
    ASSERT_GT(fromStart->Count(), 0);
    ASSERT_LT(fromStart->Count(), 6);
    ASSERT_GT(fromEnd->Count(), 0);
    ASSERT_LT(fromEnd->Count(), 6);
    // from the start: the first characters; from the end: the last ones
    TGPGraphicsPath output;
    auto straight = TGPTextCharPaths::CreateFromTextPath(Outline(text), output, {}, {}, false, false);
    auto sameShape = [](const TGPTextCharInfo& a, const TGPTextCharInfo& b) {
        return a.Path.GetPathTypes() == b.Path.GetPathTypes();
    };
    for (int i = 0; i < fromStart->Count(); ++i)
        EXPECT_TRUE(sameShape(fromStart->GetCharInfo(i), straight->GetCharInfo(i))) << i;
    for (int i = 0; i < fromEnd->Count(); ++i)
        EXPECT_TRUE(sameShape(fromEnd->GetCharInfo(fromEnd->Count() - 1 - i), straight->GetCharInfo(5 - i))) << i;
    const TGPTextCharInfo& last = fromEnd->GetCharInfo(fromEnd->Count() - 1);
    EXPECT_NEAR(last.Box.X + last.Box.Width, 250, 1e-3);
    for (int i = 0; i < fromStart->Count(); ++i)
        EXPECT_LE(fromStart->GetCharInfo(i).Box.X + fromStart->GetCharInfo(i).Box.Width / 2, 250);
    for (int i = 0; i < fromEnd->Count(); ++i)
        EXPECT_GE(fromEnd->GetCharInfo(i).Box.X, 0);
}

TEST_F(TextCharPaths, CentredAndTurnedText)
{
    auto centred = TGPTextCharPaths::CreateOnPath(2, false, 0, 100, TestFamily, QStringLiteral("AAAAA"), Line(0, 0, 2000, 0));
    ASSERT_EQ(centred->Count(), 5);
    const float left = centred->GetCharInfo(0).Box.X;
    const float right = centred->GetCharInfo(4).Box.X + centred->GetCharInfo(4).Box.Width;
    EXPECT_NEAR((left + right) / 2, 1000, 60);
    ExpectNoOverlap(*centred);

    // follow direction on a vertical segment pointing down: turned by 90 degrees
    auto down = TGPTextCharPaths::CreateOnPath(0, true, 0, 100, TestFamily, QStringLiteral("AV"), Line(50, 0, 50, 2000));
    ASSERT_EQ(down->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(down->GetCharInfo(i).Angle, -90);
        const TGPRectF p = down->GetCharInfo(i).Path.GetBounds();
        EXPECT_NEAR(p.X + p.Width / 2, 50, 20); // the letter lies across the line
        EXPECT_NEAR(p.Width, 70, 0.01);         // both letters 70 high, turned sideways
    }
    EXPECT_LT(down->GetCharInfo(0).Box.Y, down->GetCharInfo(1).Box.Y);
}

TEST_F(TextCharPaths, NothingToLayOut)
{
    TGPGraphicsPath point;
    point.AddLine(5, 5, 5, 5);
    const struct { QString text; TGPGraphicsPath guide; } cases[] = {
        {QStringLiteral("   "), Line(0, 0, 1000, 0)},
        {QString(), Line(0, 0, 1000, 0)},
        {QStringLiteral("AV"), TGPGraphicsPath()},
        {QStringLiteral("AV"), point},
        {QStringLiteral("AV"), Line(0, 0, 5, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGPTextCharPaths::CreateOnPath(0, false, 0, 100, TestFamily, c.text, c.guide)->Count(), 0);
}

TEST_F(TextCharPaths, ExtentsAndScanRegion)
{
    TGPGraphicsPath square;
    square.AddRectangle(TGPRectF(0, 0, 10, 10));
    struct Case { bool horizontal; float v; bool any; float lo; float hi; };
    const Case cases[] = {
        {true, 5, true, 0, 10}, {true, 0, true, 0, 10}, {true, 10, false, 0, 0}, {true, -1, false, 0, 0},
        {false, 3, true, 0, 10}, {false, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        float lo = 0, hi = 0;
        const bool any = c.horizontal ? HorizontalExtentAt(square, c.v, lo, hi) : VerticalExtentAt(square, c.v, lo, hi);
        EXPECT_EQ(any, c.any) << c.v;
        if (any) {
            EXPECT_EQ(lo, c.lo);
            EXPECT_EQ(hi, c.hi);
        }
    }

    // a triangle: every column its own band; the extreme points at the apex and the base ends
    TGPGraphicsPath triangle;
    const TGPPointF pts[] = {TGPPointF(0, 10), TGPPointF(4, 0), TGPPointF(8, 10)};
    triangle.AddPolygon(pts);
    const TGlyphScan scan = GlyphScanRegion(triangle, 1);
    ASSERT_FALSE(scan.Empty);
    EXPECT_EQ(scan.TopLeft, TGPPointF(4, 0));
    EXPECT_EQ(scan.TopRight, TGPPointF(4, 0));
    EXPECT_EQ(scan.BottomLeft, TGPPointF(0, 10));
    EXPECT_EQ(scan.BottomRight, TGPPointF(7, 10));
    QPainterPath region;
    region.setFillRule(Qt::WindingFill);
    for (const TGPRectF& r : scan.Rects)
        region.addRect(r.X, r.Y, r.Width, r.Height);
    // the grown region covers the triangle and a margin around it
    for (const QPointF p : {QPointF(4, 0), QPointF(4, -0.5), QPointF(0.5, 9.5), QPointF(7.5, 9.5), QPointF(4, 10.5)})
        EXPECT_TRUE(region.contains(p)) << p.x() << "," << p.y();
    EXPECT_FALSE(region.contains(QPointF(4, -3)));
    EXPECT_FALSE(region.contains(QPointF(-3, 5)));
}

TEST_F(TextCharPaths, SoftBackgroundOfACharacterFarAwayEndsAtOnce)
{
    // Beyond 1.7e7 a float step of one no longer moves; the scan counts
    // whole steps and only scans what lands on the picture.
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(Outline(u"AB"_qs), output, {}, {}, false, false);
    ASSERT_EQ(chars->Count(), 2);
    TGPGraphicsPath far = Outline(u"A"_qs);
    far.Transform(TGPMatrix(1, 0, 0, 1, 5e7f, 5e7f));
    chars->AddChar(far, TGPPointF(5e7f, 5e7f), far.GetBounds(), 0);
    TGPBitmap bitmap(400, 200);
    TGPGraphics g(&bitmap);
    chars->DrawSoftBackground(g, TGPRectF(0, -100, 400, 200), 0, 4, 0xFF808080u);
    // a glyph far away, scanned on its own, ends too
    const TGlyphScan scan = GlyphScanRegion(far, 2);
    EXPECT_FALSE(scan.Empty);
    const TGPRectF clip(0, 0, 100, 100);
    const TGlyphScan clipped = GlyphScanRegion(far, 2, &clip);
    EXPECT_TRUE(clipped.Empty);
}

TEST_F(TextCharPaths, SoftBackgroundOfDamagedSizesDrawsNothing)
{
    // Rectangles and margins as a damaged document can hold them: not a
    // number, infinite, or beyond any whole number of pixels. Each is
    // refused as it is, before any of it becomes a whole number (the
    // sanitizer build reports a conversion out of range).
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        TGPRectF Rect;
        float Margin;
    };
    const Case cases[] = {
        {TGPRectF(0, 0, NaN, 100), 4},     {TGPRectF(0, 0, 100, -NaN), 4}, {TGPRectF(0, 0, 100, 100), NaN},
        {TGPRectF(0, 0, Inf, 100), 4},     {TGPRectF(0, 0, 100, 100), -Inf}, {TGPRectF(0, 0, 3e38f, 100), 4},
        {TGPRectF(0, 0, 100, -3e38f), 4}, {TGPRectF(0, 0, 100, 100), 1e37f}, {TGPRectF(NaN, 0, 100, 100), 4},
    };
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(Outline(u"AB"_qs), output, {}, {}, false, false);
    for (const Case& c : cases) {
        TGPBitmap bitmap(60, 40);
        bitmap.GetQImageRef().fill(Qt::white);
        {
            TGPGraphics g(&bitmap);
            chars->DrawSoftBackground(g, c.Rect, 0, c.Margin, 0xFF808080u);
        }
        const QImage& image = bitmap.GetQImage();
        EXPECT_EQ(image.pixel(30, 20), 0xFFFFFFFFu) << c.Rect.Width << " x " << c.Rect.Height << ", " << c.Margin;
    }
}

TEST_F(TextCharPaths, SoftBackgroundIsBlurred)
{
    // The soft background fades over several pixels at its edges, with no
    // set-up beyond the foundation's own.
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(Outline(u"AB"_qs), output, {}, {}, false, false);
    TGPBitmap bitmap(400, 200);
    {
        TGPGraphics g(&bitmap);
        g.TranslateTransform(100, 100);
        chars->DrawSoftBackground(g, TGPRectF(-100, -100, 400, 200), 0, 4, 0xFF808080u);
    }
    const QImage& image = bitmap.GetQImage();
    int faded = 0, solid = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int a = qAlpha(image.pixel(x, 100));
        faded += a > 20 && a < 235;
        solid += a >= 235;
    }
    EXPECT_GT(solid, 0);
    EXPECT_GE(faded, 8);
}

TEST_F(TextCharPaths, SoftRegionJoinsNeighboursAndIsKept)
{
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(Outline(u"AA\r\nA"_qs), output, {}, {}, false, false);
    ASSERT_EQ(chars->Count(), 3);
    const auto& region = chars->SoftRegion(2);
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const TSoftPolygon& poly : region) {
        QPolygonF q;
        for (const TGPPointF& p : poly)
            q << QPointF(p.X, p.Y);
        area.addPolygon(q);
        area.closeSubpath();
    }
    const TGPRectF a0 = chars->GetCharInfo(0).Box, a1 = chars->GetCharInfo(1).Box, a2 = chars->GetCharInfo(2).Box;
    // between the feet of the two A's on the first line the gap is closed
    EXPECT_TRUE(area.contains(QPointF((a0.X + a0.Width + a1.X) / 2, a0.Y + a0.Height - 1)));
    // no bridge from the first line down to the second
    EXPECT_FALSE(area.contains(QPointF(a2.X + a2.Width / 2, (a0.Y + a0.Height + a2.Y) / 2 + 2)));
    const size_t size = region.size();
    EXPECT_EQ(chars->SoftRegion(20).size(), size);
}

TEST_F(TextCharPaths, SoftRegionPaintedOnceLooksLikeItsFill)
{
    // The region of large letters, painted pixel by pixel, against the same
    // region filled piece by piece with smoothing: after one blur pass the
    // two differ at most by a trace at the edges.
    TGPGraphicsPath output;
    auto chars = TGPTextCharPaths::CreateFromTextPath(Outline(u"AB"_qs, TestFamily, 400), output, {}, {}, false,
                                                      false);
    const auto& region = chars->SoftRegion(30);
    ASSERT_GT(region.size(), 20u);
    const TGPRectF b = output.GetBounds();
    const ARGB color = 0xC03060FFu;
    for (const double scale : {1.0, 2.5}) {
        const double left = b.X - 60, top = b.Y - 60;
        const int w = int((b.Width + 120) / scale), h = int((b.Height + 120) / scale);
        QImage once(w, h, QImage::Format_ARGB32), filled(w, h, QImage::Format_ARGB32);
        once.fill(QColor(0x30, 0x60, 0xFF, 0));
        filled.fill(QColor(0x30, 0x60, 0xFF, 0));
        PaintSoftRegionOnce(once, region, left, top, scale, color);
        {
            QPainterPath area;
            area.setFillRule(Qt::WindingFill);
            for (const TSoftPolygon& poly : region) {
                QPolygonF q;
                for (const TGPPointF& p : poly)
                    q << QPointF((p.X - left) / scale, (p.Y - top) / scale);
                area.addPolygon(q);
                area.closeSubpath();
            }
            QPainter p(&filled);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(area, QColor::fromRgba(color));
        }
        EXPECT_GT(SoftRegionFillWork(region, scale), 8.0 * w * h) << scale;
        ImageGaussBlur(once, 0);
        ImageGaussBlur(filled, 0);
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int d = std::abs(qAlpha(once.pixel(x, y)) - qAlpha(filled.pixel(x, y)));
                worst = std::max(worst, d);
                sum += d;
                if (qAlpha(once.pixel(x, y)) > 0)
                    EXPECT_EQ(once.pixel(x, y) & 0xFFFFFFu, 0x3060FFu);
            }
        EXPECT_LE(worst, 64) << scale;
        EXPECT_LT(sum / (double(w) * h), 0.5) << scale;
        EXPECT_NEAR(qAlpha(once.pixel(w / 2, h / 2)), 0xC0, 2) << scale;
    }
}
