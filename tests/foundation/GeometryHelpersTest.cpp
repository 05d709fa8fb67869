/*
 * Checks the helpers for rectangles, angles, regions and paths against fixed values, with
 * tolerances for float rounding. Widened contours are also compared with a second way of making
 * them: PenWidenedContour strokes the outline with a pen and merges the result, Painted turns both
 * contours into grey images, and the last test compares these pixel by pixel. The path tests share
 * one global pen, so the test that changes its dash style and alignment sets them back before it
 * ends.
 */
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/GdiPStuff.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/TGPPen.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include <cmath>
#include <numbers>

namespace {

// Compares position and size, not the right and bottom edges. Tests on paths pass a larger eps, as
// their coordinates come out of longer float calculations.
void ExpectRect(const TGPRectF& r, float x, float y, float w, float h, float eps = 1e-4f)
{
    EXPECT_NEAR(r.X, x, eps);
    EXPECT_NEAR(r.Y, y, eps);
    EXPECT_NEAR(r.Width, w, eps);
    EXPECT_NEAR(r.Height, h, eps);
}

TEST(GeometryHelpers, HitTestsCountEdgesInside)
{
    struct Case { TGPPointF P; bool Inside; };
    const TGPRectF r(0, 0, 10, 10);
    // All four edges belong to the rectangle, the right and bottom ones too: 10 is inside, 10.001
    // is not.
    const Case cases[] = {{{10, 10}, true}, {{0, 0}, true}, {{10.001f, 5}, false}, {{5, -0.001f}, false}, {{5, 5}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRectF(r, c.P), c.Inside) << c.P.X << "," << c.P.Y;
    EXPECT_TRUE(IntPtInRectF(r, TGPPoint(10, 0)));
    EXPECT_TRUE(RectFInRectF(TGPRectF(0, 0, 10, 10), r));
    // Starts at 1 and is 10 wide, so its right edge at 11 sticks out.
    EXPECT_FALSE(RectFInRectF(TGPRectF(1, 1, 10, 9), r));
    // The points are exactly 5 apart, so the limit itself still counts as near.
    EXPECT_TRUE(PointsNear(TGPPointF(0, 0), TGPPointF(3, 4), 5));
    EXPECT_FALSE(PointsNear(TGPPointF(0, 0), TGPPointF(3, 4), 4.99f));
}

TEST(GeometryHelpers, FittingAndAlignment)
{
    struct Case { TGPRectF Source; TGPRectF Expected; };
    // The smaller of the two scales wins and the rest is split evenly: 200 x 100 is halved to 100
    // x 50 and moved down by (100 - 50) / 2 = 25. Smaller sources are enlarged, as the 50 x 50 one
    // shows.
    const Case cases[] = {
        {{0, 0, 200, 100}, {0, 25, 100, 50}},
        {{0, 0, 100, 200}, {25, 0, 50, 100}},
        {{0, 0, 50, 50}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const TGPRectF r = FitRectFProportional(c.Source, TGPRectF(0, 0, 100, 100));
        ExpectRect(r, c.Expected.X, c.Expected.Y, c.Expected.Width, c.Expected.Height);
    }
    // Integer fit: 30 x 10 into 10 x 10 -> 10 x 3.33 -> 3 high, offset 3.5 -> 4 (to even).
    const TGPRect gi = FitGPRectProportional(TGPRect(0, 0, 30, 10), TGPRect(0, 0, 10, 10));
    EXPECT_EQ(gi, TGPRect(0, 4, 10, 3));

    // 0 aligns to the left or top, 1 to the middle, 2 to the right or bottom. For {2, 1} x is 10 +
    // 100 - 20 = 90 and y is 10 + (50 - 10) / 2 = 30.
    struct AlignCase { int H, V; TGPRectF Expected; };
    const AlignCase aligns[] = {
        {2, 1, {90, 30, 20, 10}},
        {0, 0, {10, 10, 20, 10}},
        {1, 2, {50, 50, 20, 10}},
    };
    for (const AlignCase& a : aligns) {
        const TGPRectF r = AlignRectFIn(TGPRectF(10, 10, 100, 50), TGPRectF(0, 0, 20, 10), a.H, a.V);
        ExpectRect(r, a.Expected.X, a.Expected.Y, a.Expected.Width, a.Expected.Height);
    }
}

TEST(GeometryHelpers, RectangleArithmetic)
{
    // The amounts are taken off both sides, so the size shrinks by twice as much: 10 - 2 = 8 wide
    // and 10 - 4 = 6 high.
    ExpectRect(DeflateRectF(TGPRectF(0, 0, 10, 10), 1, 2), 1, 2, 8, 6);
    TGPRectF r(0, 0, 10, 10);
    ExpectRect(InflateRectF(r, 1, 1), -1, -1, 12, 12);
    // InflateRectF changes the rectangle passed in as well as returning it.
    ExpectRect(r, -1, -1, 12, 12);
    TGPRectF e(10, 10, 20, 20);
    // Moving one edge keeps the opposite one: the right edge stays at 30, so the width drops to
    // 15. The next lines go on with the changed rectangle.
    ExpectRect(SetRectFLeft(e, 15), 15, 10, 15, 20);
    ExpectRect(SetRectFBottom(e, 50), 15, 10, 15, 40);
    ExpectRect(CenterRectFOn(e, TGPPointF(0, 0)), -7.5f, -20, 15, 40);
    // The result holds right and bottom in Width and Height: 1 + 3 = 4 and 2 + 4 = 6.
    ExpectRect(RectFToLTRB(TGPRectF(1, 2, 3, 4)), 1, 2, 4, 6);
}

TEST(GeometryHelpers, AnglesAndRotation)
{
    struct Case { TGPPointF P; double Angle; };
    const double pi = std::numbers::pi;
    // Y points down, so a point straight above has the angle -pi / 2. Two equal points have no
    // direction and get that same value.
    const Case cases[] = {{{0, 0}, -pi / 2}, {{0, 5}, pi / 2}, {{-1, 0}, pi}, {{1, 1}, pi / 4}, {{0, -3}, -pi / 2}};
    for (const Case& c : cases)
        EXPECT_NEAR(PointAngle(TGPPointF(0, 0), c.P), c.Angle, 1e-6) << c.P.X << "," << c.P.Y;
    // A quarter turn takes +X to +Y.
    const TGPPointF q = RotatePointF(TGPPointF(1, 1), TGPPointF(2, 1), float(pi / 2));
    EXPECT_NEAR(q.X, 1, 1e-6);
    EXPECT_NEAR(q.Y, 2, 1e-6);
    // The result is the upright box around the turned square. Its sides are the diagonal, about
    // 14.14, and its centre stays at (5, 5).
    const TGPRectF rr = RotateRectF(TGPRectF(0, 0, 10, 10), float(pi / 4));
    const float side = 10 * std::sqrt(2.0f);
    ExpectRect(rr, 5 - side / 2, 5 - side / 2, side, side, 1e-3f);
}

TEST(GeometryHelpers, PathHelpers)
{
    TGPGraphicsPath p;
    p.AddRectangle(TGPRectF(0, 0, 100, 50));
    GrowPathBy(p, -1);
    ExpectRect(p.GetBounds(), 1, 1, 98, 48, 1e-3f);

    TGPGraphicsPath two;
    two.AddRectangle(TGPRectF(0, 0, 10, 10));
    two.AddRectangle(TGPRectF(5, 5, 10, 10));
    ExpectRect(GetPathBounds(two), 0, 0, 15, 15, 1e-3f);

    TGPGraphicsPath square;
    square.AddRectangle(TGPRectF(0, 0, 100, 100));
    TGPGraphicsPath outer, inner;
    GetWidenedContour(square, outer, true, 10);
    // The flipped variant reverses the meaning of the flag: true gives the inner contour here,
    // which GetWidenedContour gives for false. A width of 10 moves the outline by 5 to either
    // side.
    GetWidenedContourFlipped(square, inner, true, 10);
    ExpectRect(outer.GetBounds(), -5, -5, 110, 110, 1e-2f);
    ExpectRect(inner.GetBounds(), 5, 5, 90, 90, 1e-2f);
    // Whatever dash style and alignment the shared pen was left with, the
    // contours are whole: the outline of the square grown and shrunk.
    PrepareSharedPenARGB(0xFF000000u, TGPDashStyle::Dash, 3);
    SharedPen().SetAlignment(TGPPenAlignment::Inset);
    GetWidenedContour(square, outer, true, 10);
    GetWidenedContour(square, inner, false, 10);
    ExpectRect(outer.GetBounds(), -5, -5, 110, 110, 1e-2f);
    ExpectRect(inner.GetBounds(), 5, 5, 90, 90, 1e-2f);
    // A dashed outline could have the same bounds, so the area is checked too. The sign of the
    // area depends on the direction of the outline, hence the absolute value.
    EXPECT_NEAR(std::abs(SignedPolygonArea(outer.ToQPainterPath().toFillPolygon())), 110.0 * 110.0, 1.0);
    PrepareSharedPenARGB(0xFF000000u, TGPDashStyle::Solid, 1);
    SharedPen().SetAlignment(TGPPenAlignment::Center);

    const TGPRegion a(TGPRectF(0, 0, 10, 10));
    EXPECT_TRUE(RegionsOverlap(a, TGPRegion(TGPRectF(5, 5, 10, 10))));
    // Regions that merely touch along the edge x = 10 share no area and don't overlap.
    EXPECT_FALSE(RegionsOverlap(a, TGPRegion(TGPRectF(10, 0, 10, 10))));
}

} // namespace

namespace {

TEST(GeometryHelpers, DevicePathRoundsHalvesToEven)
{
    TGPGraphicsPath p;
    // 0.5 becomes 0, 1.5 and 2.5 both become 2, and 6.5 becomes 6; 3.4 is no half and goes to 3.
    p.AddLine(0.5f, 1.5f, 2.5f, 3.4f);
    p.AddBezier(TGPPointF(2.5f, 3.4f), TGPPointF(4, 4), TGPPointF(5, 5), TGPPointF(6.5f, 6));
    p.CloseFigure();
    const QPainterPath dc = GPPathToDCPath(p);
    // One element for the start, one for the line, three for the curve and one for the closing
    // line.
    ASSERT_EQ(dc.elementCount(), 6);
    EXPECT_EQ(dc.elementAt(0).x, 0);
    EXPECT_EQ(dc.elementAt(0).y, 2);
    EXPECT_EQ(dc.elementAt(1).x, 2);
    EXPECT_EQ(dc.elementAt(1).y, 3);
    EXPECT_TRUE(dc.elementAt(2).isCurveTo());
    EXPECT_EQ(dc.elementAt(4).x, 6);
    EXPECT_EQ(dc.elementAt(5).x, 0); // closed back to the start
}

} // namespace

namespace {

// The contour as the pen draws it: the stroke's area merged, its largest
// (First) or second largest outline.
TGPGraphicsPath PenWidenedContour(const TGPGraphicsPath& Path, bool First, float Width)
{
    TGPGraphicsPath Copy = Path;
    Copy.Widen(TGPPen(0xFF000000u, Width), nullptr, 0.25f);
    // The stroke's pieces overlap. With the winding rule overlaps stay filled when Outline merges
    // them, where the alternate rule could turn them into holes.
    Copy.SetFillMode(TGPFillMode::Winding);
    Copy.Outline(nullptr, 0.25f);
    TGPGraphicsPathIterator It(Copy);
    TGPGraphicsPath Figure;
    bool Closed = false;
    // Picks by position, so it depends on Outline putting the outer boundary first. If there is no
    // such figure, the result is an empty path.
    for (int i = 1; It.NextSubpath(Figure, Closed); ++i)
        if (i == (First ? 1 : 2))
            return Figure;
    return TGPGraphicsPath();
}

QImage Painted(const TGPGraphicsPath& Path)
{
    QImage Image(300, 300, QImage::Format_Grayscale8);
    Image.fill(Qt::white);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // The test shapes span 0 to 200, so 50 pixels on every side leave room for the widened outline
    // and its mitred corners.
    P.translate(50, 50);
    QPainterPath Q = Path.ToQPainterPath();
    Q.setFillRule(Qt::WindingFill);
    P.fillPath(Q, Qt::black);
    return Image;
}

// Closed outlines are widened by offsetting their sides instead of merging
// the pen's stroke: the contours agree with the pen's within what
// antialiasing shows, for straight and curved outlines, sharp corners past
// the miter limit, notches narrower than the pen and segments shorter than
// it.
TEST(GeometryHelpers, WidenedContoursOfClosedOutlinesMatchThePen)
{
    auto Polygon = [](std::vector<TGPPointF> Points) {
        TGPGraphicsPath P;
        P.AddPolygon(Points);
        return P;
    };
    TGPGraphicsPath Circle;
    Circle.AddEllipse(TGPRectF(0, 0, 200, 200));
    TGPGraphicsPath Wave;
    Wave.AddBezier(TGPPointF(0, 50), TGPPointF(60, -20), TGPPointF(140, 120), TGPPointF(200, 50));
    Wave.AddLine(TGPPointF(200, 50), TGPPointF(200, 200));
    Wave.AddLine(TGPPointF(200, 200), TGPPointF(0, 200));
    Wave.CloseFigure();
    std::vector<TGPPointF> Saw;
    // Teeth 4 high at steps of 5: each side is about 6.4 long, shorter than the pen's width of 10.
    for (int i = 0; i <= 40; ++i)
        Saw.emplace_back(float(i * 5), float(i % 2 ? 0 : 4));
    Saw.emplace_back(200, 200);
    Saw.emplace_back(0, 200);
    const TGPGraphicsPath Cases[] = {
        Polygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}),
        // A star whose points lie past the miter limit, and a notch 6 wide.
        Polygon({{100, 0}, {115, 85}, {200, 100}, {115, 115}, {100, 200}, {85, 115}, {0, 100}, {85, 85}}),
        Polygon({{0, 0}, {97, 0}, {100, 150}, {103, 0}, {200, 0}, {200, 200}, {0, 200}}),
        Circle,
        Wave,
        Polygon(Saw),
    };
    for (size_t c = 0; c < std::size(Cases); ++c)
        for (bool First : {true, false}) {
            TGPGraphicsPath Mine;
            GetWidenedContour(Cases[c], Mine, First, 10);
            const QImage A = Painted(Mine), B = Painted(PenWidenedContour(Cases[c], First, 10));
            int Largest = 0;
            long Sum = 0;
            for (int y = 0; y < A.height(); ++y)
                for (int x = 0; x < A.width(); ++x) {
                    const int D = std::abs(int(A.pixelColor(x, y).value()) - int(B.pixelColor(x, y).value()));
                    Largest = std::max(Largest, D);
                    Sum += D;
                }
            // Antialiased edges may differ a little: at most 64 of 255 grey levels in one pixel,
            // and over the whole image no more than 20 fully different pixels would add up to.
            EXPECT_LE(Largest, 64) << "case " << c << (First ? " outer" : " inner");
            EXPECT_LE(Sum, 255 * 20) << "case " << c << (First ? " outer" : " inner");
        }
}

} // namespace
