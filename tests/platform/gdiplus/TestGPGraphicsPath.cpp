/*
 * Builds paths from lines, curves, arcs and polygons, then checks them exactly by their stored
 * point types and geometrically by bounds, hit tests and distances. Types makes the byte vectors
 * for the type comparisons, and DistanceToPath measures a point against a flattened copy where the
 * curve's own points are not spelled out. The tests share no state, so they can run in any order.
 * Later ones cover non-finite coordinates, stored type data, conversion through QPainterPath and
 * the merging of figures.
 */
#include "platform/gdiplus/GPErrors.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// A type byte is 0 for a figure's start, 1 for a line's end and 3 for a Bezier point; 0x80 is
// added on a figure's last point to close it, so 0x83 is a closing Bezier point.
std::vector<quint8> Types(std::initializer_list<int> v)
{
    std::vector<quint8> r;
    for (int t : v)
        r.push_back(quint8(t));
    return r;
}

// Takes the smallest distance from p to the segments of a flattened copy, leaving the caller's
// path as it is. Points are joined in order without a look at their types, so use it for a path of
// one figure: a jump between two figures would count as a segment.
double DistanceToPath(const TGPGraphicsPath& path, const TGPPointF& p)
{
    TGPGraphicsPath flat = path;
    flat.Flatten(nullptr, 0.01f);
    const auto& pts = flat.GetPathPoints();
    // Returned unchanged when there are fewer than two points, so an empty path fails an upper
    // bound instead of passing it.
    double best = 1e30;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double ax = pts[i - 1].X, ay = pts[i - 1].Y, bx = pts[i].X, by = pts[i].Y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // Projects p onto the segment as a fraction of its length. For (25,40) against
        // (0,0)-(50,80) that is 4450 / 8900 = 0.5, the middle. Repeated points give a length of
        // zero, where the start is used rather than dividing by zero.
        double t = len2 > 0 ? ((p.X - ax) * dx + (p.Y - ay) * dy) / len2 : 0;
        // Beyond either end the nearest point is the end itself, not a point on the extended line.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - p.X, ay + t * dy - p.Y));
    }
    return best;
}

TEST(TGPGraphicsPath, FigureRulesOfAdditions)
{
    TGPGraphicsPath p;
    p.AddLine(0, 0, 10, 0);
    p.AddLine(10, 0, 10, 10); // joins without repeating (10,0)
    p.AddLine(20, 20, 30, 20); // joins with a line to (20,20)
    p.AddRectangle(TGPRectF(0, 0, 5, 5)); // own closed figure
    p.AddLine(1, 1, 2, 2); // new figure after a closed one
    // Without this the curve would be joined to the still open line by a segment from (2,2) to
    // (0,0).
    p.StartFigure();
    p.AddBezier(TGPPointF(0, 0), TGPPointF(1, 1), TGPPointF(2, 1), TGPPointF(3, 0));
    p.CloseFigure();
    // By figure: 0,1,1,1,1 for the joined lines, 0,1,1,0x81 for the rectangle, 0,1 for the line
    // after it and 0,3,3,0x83 for the closed curve.
    EXPECT_EQ(p.GetPathTypes(),
        Types({0, 1, 1, 1, 1, 0, 1, 1, 0x81, 0, 1, 0, 3, 3, 0x83}));
    EXPECT_EQ(p.GetFigureCount(), 4);
    // Closing sets a flag on the last point and adds none, so the curve's end remains the last
    // point.
    EXPECT_EQ(p.GetLastPoint(), TGPPointF(3, 0));
}

TEST(TGPGraphicsPath, EllipseAndArcDirection)
{
    TGPGraphicsPath e;
    e.AddEllipse(0, 0, 100, 50);
    // One start point and three points for each of four quarter curves; index 3 is therefore the
    // end of the first quarter.
    ASSERT_EQ(e.GetPointCount(), 13);
    EXPECT_EQ(e.GetPathPoints()[0], TGPPointF(100, 25));
    // Clockwise on a y-down device: the first quarter ends at the bottom.
    EXPECT_NEAR(e.GetPathPoints()[3].X, 50, 1e-3);
    EXPECT_NEAR(e.GetPathPoints()[3].Y, 50, 1e-3);
    EXPECT_EQ(e.GetPathTypes().back(), 0x83);

    struct ArcCase { float Start, Sweep; TGPPointF First, Last; };
    const ArcCase arcs[] = {
        {0, 90, {100, 50}, {50, 100}},
        {0, -90, {100, 50}, {50, 0}},
        {180, 180, {0, 50}, {100, 50}},
        {90, 180, {50, 100}, {50, 0}},
        {0, 720, {100, 50}, {100, 50}}, // sweeps beyond a full turn stop at one turn
    };
    for (const ArcCase& c : arcs) {
        SCOPED_TRACE(testing::Message() << c.Start << "/" << c.Sweep);
        TGPGraphicsPath a;
        // The circle's centre is (50,50). Angles grow clockwise from the right, so a start of 90
        // is the bottom (50,100), and a sweep of 180 from there ends at 270, the top (50,0).
        a.AddArc(0, 0, 100, 100, c.Start, c.Sweep);
        EXPECT_NEAR(a.GetPathPoints().front().X, c.First.X, 1e-3);
        EXPECT_NEAR(a.GetPathPoints().front().Y, c.First.Y, 1e-3);
        EXPECT_NEAR(a.GetLastPoint().X, c.Last.X, 1e-3);
        EXPECT_NEAR(a.GetLastPoint().Y, c.Last.Y, 1e-3);
    }
    // On an ellipse the angle is the true angle from the centre: 45 degrees
    // lands on the diagonal.
    TGPGraphicsPath a;
    // Centre (100,50), radii 100 and 50. On the diagonal d²/10000 + d²/2500 = 1 gives d = 44.72,
    // so the end is near (144.72, 94.72). Taking 45 as the ellipse's parameter would end near
    // (170.7, 85.4) instead.
    a.AddArc(0, 0, 200, 100, 0, 45);
    const TGPPointF end = a.GetLastPoint();
    EXPECT_NEAR(end.X - 100, end.Y - 50, 1e-3);
    // The diagonal alone would also accept the centre, so the end must satisfy the ellipse's
    // equation too.
    EXPECT_NEAR(std::pow((end.X - 100) / 100, 2) + std::pow((end.Y - 50) / 50, 2), 1.0, 1e-4);
}

TEST(TGPGraphicsPath, PieIsClosedFromCentre)
{
    TGPGraphicsPath p;
    p.AddPie(TGPRectF(0, 0, 100, 100), 0, 90);
    EXPECT_EQ(p.GetPathPoints()[0], TGPPointF(50, 50));
    // From the centre a line runs to the arc's start, then one curve covers the quarter. The side
    // back to the centre has no point of its own; it comes from the closing flag.
    EXPECT_EQ(p.GetPathTypes(), Types({0, 1, 3, 3, 0x83}));
    // The quarter from 0 to 90 degrees is the lower right one. The two points after this lie left
    // of the centre and above it.
    EXPECT_TRUE(p.IsVisible(70, 60));
    EXPECT_FALSE(p.IsVisible(30, 60));
    EXPECT_FALSE(p.IsVisible(70, 40));
}

TEST(TGPGraphicsPath, CardinalCurvePassesThroughItsPoints)
{
    const std::vector<TGPPointF> pts = {{0, 0}, {50, 80}, {100, 10}, {150, 90}};
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(tension);
        TGPGraphicsPath open;
        open.AddCurve(pts, tension);
        // Four points make three curves: 1 + 3 * 3 = 10. The closed curve below has a fourth one
        // back to the first point, hence 13.
        EXPECT_EQ(open.GetPointCount(), 10);
        for (const TGPPointF& p : pts)
            EXPECT_LT(DistanceToPath(open, p), 0.02);
        TGPGraphicsPath closed;
        closed.AddClosedCurve(pts, tension);
        EXPECT_EQ(closed.GetPointCount(), 13);
        EXPECT_EQ(closed.GetPathTypes().back(), 0x83);
        for (const TGPPointF& p : pts)
            EXPECT_LT(DistanceToPath(closed, p), 0.02);
    }
    // Tension 0 gives straight segments: the middle of a segment lies on the chord.
    TGPGraphicsPath straight;
    straight.AddCurve(pts, 0);
    EXPECT_LT(DistanceToPath(straight, TGPPointF(25, 40)), 0.02);
    TGPGraphicsPath round;
    round.AddCurve(pts, 0.5f);
    // The same chord midpoint must now be clearly off the curve, which shows that the tension has
    // an effect.
    EXPECT_GT(DistanceToPath(round, TGPPointF(25, 40)), 1.0);
}

TEST(TGPGraphicsPath, ReverseKeepsFiguresAndSegmentKinds)
{
    TGPGraphicsPath p;
    p.AddLine(0, 0, 10, 0);
    p.AddBezier(TGPPointF(10, 0), TGPPointF(11, 1), TGPPointF(12, 1), TGPPointF(13, 0));
    p.StartFigure();
    p.AddLine(0, 5, 5, 5);
    p.AddLine(5, 5, 5, 10);
    p.CloseFigure();
    p.Reverse();
    EXPECT_EQ(p.GetPathPoints().front(), TGPPointF(5, 10));
    // The order of the figures is reversed as well as the points in them. The closing flag moves
    // to the closed figure's new last point, and the first figure now has its curve before its
    // line.
    EXPECT_EQ(p.GetPathTypes(), Types({0, 1, 0x81, 0, 3, 3, 3, 1}));
    EXPECT_EQ(p.GetPathPoints()[3], TGPPointF(13, 0));
    EXPECT_EQ(p.GetPathPoints()[7], TGPPointF(0, 0));
}

TEST(TGPGraphicsPath, FlattenBoundsAndTransform)
{
    TGPGraphicsPath p;
    p.AddEllipse(0, 0, 100, 100);
    const TGPRectF b = p.GetBounds();
    EXPECT_NEAR(b.X, 0, 1e-3);
    EXPECT_NEAR(b.Width, 100, 1e-3);
    TGPPen pen(aclBlack, 10);
    // Half of the pen's width of 10 lies outside the outline, so the left edge moves from 0 to -5.
    EXPECT_NEAR(p.GetBounds(nullptr, &pen).X, -5, 1e-3);
    TGPMatrix m;
    m.Translate(10, 20);
    EXPECT_NEAR(p.GetBounds(&m).Y, 20, 1e-3);

    TGPGraphicsPath flat = p;
    flat.Flatten(nullptr, 0.1f);
    // The mask drops flags such as the closing one, so that a closing point is judged by its kind
    // too.
    for (quint8 t : flat.GetPathTypes())
        EXPECT_NE(t & PathPointTypePathTypeMask, PathPointTypeBezier);
    for (const TGPPointF& q : flat.GetPathPoints())
        EXPECT_NEAR(std::hypot(q.X - 50, q.Y - 50), 50, 0.1);
    // Chord midpoints stay within the flatness as well.
    const auto& fp = flat.GetPathPoints();
    // The middle of a chord is where it strays furthest inside the circle. With a flatness of 0.1
    // that is 49.9 from the centre; 49.85 leaves a little for rounding.
    for (size_t i = 1; i < fp.size(); ++i)
        EXPECT_GT(std::hypot((fp[i].X + fp[i - 1].X) / 2 - 50, (fp[i].Y + fp[i - 1].Y) / 2 - 50), 49.85);
    EXPECT_EQ(flat.GetPathTypes().back(), 0x81);
}

// A curve of a point that is no finite number (a text scaled beyond float's
// range by a damaged record) flattens to the line to its end, not to the
// 65,536 points of the deepest split; a vast finite curve stays as few
// points as one of a page's size.
TEST(TGPGraphicsPath, CurvesOfPointsBeyondFloatFlattenToFewPoints)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const struct
    {
        const char* Name;
        TGPPointF P[4];
        // The most points allowed after the start point.
        size_t Most;
    } cases[] = {
        {"control point not a number", {{0, 0}, {nan, 5}, {10, 5}, {10, 0}}, 1},
        {"control point infinite", {{0, 0}, {inf, 5}, {10, -inf}, {10, 0}}, 1},
        {"end infinite", {{0, 0}, {3, 5}, {10, 5}, {inf, inf}}, 1},
        {"start not a number", {{nan, nan}, {3, 5}, {10, 5}, {10, 0}}, 1},
        {"vast but finite", {{0, 0}, {1e30f, 3e30f}, {3e30f, -2e30f}, {4e30f, 0}}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGPGraphicsPath path;
        path.AddBezier(c.P[0], c.P[1], c.P[2], c.P[3]);
        path.Flatten(nullptr, 0.25f);
        const auto& points = path.GetPathPoints();
        // The start and the curve's points, the last its end.
        ASSERT_GE(points.size(), 2u);
        EXPECT_LE(points.size() - 1, c.Most);
        // Plain equality works for the infinite end, as infinity equals itself. An end that is not
        // a number would never compare equal, so no case has one.
        EXPECT_EQ(points.back().X, c.P[3].X);
        EXPECT_EQ(points.back().Y, c.P[3].Y);
        for (quint8 t : path.GetPathTypes())
            EXPECT_NE(t & PathPointTypePathTypeMask, PathPointTypeBezier);
    }
}

TEST(TGPGraphicsPath, StoredDataIsChecked)
{
    const TGPPointF pts[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case { std::vector<quint8> Types; bool Valid; };
    // The refused ones begin without a start point, break off a curve after two of its three
    // points, or use 5, which is no point kind.
    const Case cases[] = {
        {Types({0, 1, 1, 0x81}), true},
        {Types({0, 3, 3, 3}), true},
        {Types({1, 1, 1, 1}), false},
        {Types({0, 3, 3, 1}), false},
        {Types({0, 5, 1, 1}), false},
    };
    for (const Case& c : cases) {
        if (c.Valid)
            EXPECT_NO_THROW(TGPGraphicsPath(pts, c.Types));
        else
            EXPECT_THROW(TGPGraphicsPath(pts, c.Types), EGPInvalidPath);
    }
    // Three types for four points: the two arrays must be of the same length.
    const quint8 three[3] = {0, 1, 1};
    EXPECT_THROW(TGPGraphicsPath(pts, three), EGPInvalidPath);
}

TEST(TGPGraphicsPath, QtRoundTripAndConnectedAdd)
{
    TGPGraphicsPath p(TGPFillMode::Winding);
    p.AddRectangle(TGPRectF(0, 0, 10, 10));
    p.AddEllipse(20, 0, 10, 10);
    // QPainterPath has no closing flag and ends a closed figure with a line to its start. Equal
    // types mean that the way back restores the flag without keeping an extra point.
    const TGPGraphicsPath back = TGPGraphicsPath::FromQPainterPath(p.ToQPainterPath());
    EXPECT_EQ(back.GetPathTypes(), p.GetPathTypes());
    EXPECT_EQ(back.GetFillMode(), TGPFillMode::Winding);

    TGPGraphicsPath a;
    a.AddLine(0, 0, 10, 0);
    TGPGraphicsPath b;
    b.AddLine(10, 0, 10, 10);
    b.AddLine(20, 20, 30, 30);
    // The first point of b equals the last of a, so it is dropped and b's other three points
    // follow as lines. Without connecting, b keeps its start and is a second figure although the
    // ends meet.
    a.AddPath(b, true);
    EXPECT_EQ(a.GetPathTypes(), Types({0, 1, 1, 1, 1}));
    TGPGraphicsPath c;
    c.AddLine(0, 0, 10, 0);
    c.AddPath(b, false);
    EXPECT_EQ(c.GetFigureCount(), 2);
}

// Outline gives the outlines of the filled area: figures that neither meet
// nor nest wrongly for the fill rule come back as they are, all others are
// merged. Points inside (+) and outside (-) the result under both rules.
TEST(TGPGraphicsPath, OutlineMergesOnlyWhereFiguresMeetOrNestWrongly)
{
    // The corners run right, then down, which is clockwise with y pointing down. The direction
    // matters because winding adds up turns: an inner square turning back cancels the outer one
    // and leaves a hole.
    auto square = [](float X, float Y, float Side, bool Clockwise) {
        std::vector<TGPPointF> p{{X, Y}, {X + Side, Y}, {X + Side, Y + Side}, {X, Y + Side}};
        if (!Clockwise)
            std::reverse(p.begin(), p.end());
        return p;
    };
    struct Case
    {
        const char* Name;
        std::vector<std::vector<TGPPointF>> Figures;
        TGPFillMode Mode;
        int Outlines;
        std::vector<TGPPointF> Inside, Outside;
    };
    // For two squares turning the same way, (20,20) has a winding number of 2. Winding fills it,
    // so the inner outline vanishes; alternate sees an even count, so it stays a hole with its own
    // outline.
    const std::vector<Case> cases = {
        {"hole turning back", {square(0, 0, 40, true), square(10, 10, 20, false)}, TGPFillMode::Winding, 2,
         {{5, 5}}, {{20, 20}, {50, 50}}},
        {"inner square turning the same way, winding", {square(0, 0, 40, true), square(10, 10, 20, true)},
         TGPFillMode::Winding, 1, {{5, 5}, {20, 20}}, {{50, 50}}},
        {"inner square turning the same way, alternate", {square(0, 0, 40, true), square(10, 10, 20, true)},
         TGPFillMode::Alternate, 2, {{5, 5}}, {{20, 20}}},
        {"apart", {square(0, 0, 10, true), square(20, 0, 10, false)}, TGPFillMode::Winding, 2, {{5, 5}, {25, 5}},
         {{15, 5}}},
        {"overlapping", {square(0, 0, 20, true), square(10, 10, 20, true)}, TGPFillMode::Winding, 1,
         {{5, 5}, {15, 15}, {25, 25}}, {{25, 5}}},
        {"sharing an edge", {square(0, 0, 10, true), square(10, 0, 10, true)}, TGPFillMode::Winding, 1,
         {{5, 5}, {15, 5}}, {{25, 5}}},
        {"touching at a corner", {square(0, 0, 10, true), square(10, 10, 10, true)}, TGPFillMode::Winding, 2,
         {{5, 5}, {15, 15}}, {{15, 5}}},
        {"crossing itself", {{{0, 0}, {20, 20}, {20, 0}, {0, 20}}}, TGPFillMode::Alternate, 2, {{3, 10}, {17, 10}},
         {{10, 3}, {10, 17}}},
        {"island in a hole", {square(0, 0, 60, true), square(10, 10, 40, false), square(20, 20, 20, true)},
         TGPFillMode::Winding, 3, {{5, 5}, {30, 30}}, {{15, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGPGraphicsPath path(c.Mode);
        for (const auto& f : c.Figures)
            path.AddPolygon(f);
        path.Outline();
        EXPECT_EQ(path.GetFigureCount(), c.Outlines);
        // The mode set before Outline decides the area; afterwards it must no longer matter. A
        // hole therefore has to turn against its surrounding outline, or winding would fill it.
        for (TGPFillMode mode : {TGPFillMode::Winding, TGPFillMode::Alternate}) {
            path.SetFillMode(mode);
            for (const TGPPointF& p : c.Inside)
                EXPECT_TRUE(path.IsVisible(p)) << p.X << "," << p.Y;
            for (const TGPPointF& p : c.Outside)
                EXPECT_FALSE(path.IsVisible(p)) << p.X << "," << p.Y;
        }
    }
}

// A point that is not a number (damaged data) is left out of the bounds
// and of the merged outlines; the rest stays.
TEST(TGPGraphicsPath, PointsThatAreNotNumbersAreLeftOut)
{
    TGPGraphicsPath path(TGPFillMode::Winding);
    path.AddRectangle(TGPRectF(0, 0, 10, 10));
    // Without its second point this is the triangle (20,0), (30,0), (30,10). At x = 29 it reaches
    // from y = 0 to 9, so (29,5) is inside, while (15,5) lies in the gap beside the square.
    path.AddPolygon(std::vector<TGPPointF>{{20, 0}, {std::nanf(""), 5}, {30, 0}, {30, 10}});
    const TGPRectF b = path.GetBounds();
    EXPECT_EQ(b.X, 0);
    EXPECT_EQ(b.Y, 0);
    EXPECT_EQ(b.Width, 30);
    EXPECT_EQ(b.Height, 10);
    path.Outline();
    EXPECT_TRUE(path.IsVisible(5, 5));
    EXPECT_TRUE(path.IsVisible(29, 5));
    EXPECT_FALSE(path.IsVisible(15, 5));
}

} // namespace
