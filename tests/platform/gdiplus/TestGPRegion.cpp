#include "platform/gdiplus/RectFigures.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPRegion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

// Whether a point lies in the area of a path (its own fill rule).
bool In(const QPainterPath& Path, double X, double Y)
{
    return Path.contains(QPointF(X, Y));
}

// The points of a grid over Bounds (steps that miss whole numbers, so no
// point lies on an edge) agree between the region and the expected area.
void ExpectSameArea(const TGPRegion& Region, const QPainterPath& Expected, const QRectF& Bounds)
{
    int checked = 0;
    for (double y = Bounds.top() + 0.137; y < Bounds.bottom(); y += 0.93)
        for (double x = Bounds.left() + 0.071; x < Bounds.right(); x += 0.87) {
            ++checked;
            ASSERT_EQ(Region.IsVisible(TGPPointF(float(x), float(y))), In(Expected, x, y)) << x << ", " << y;
        }
    EXPECT_GT(checked, 100);
}

QPainterPath RectPath(const QRectF& R)
{
    QPainterPath p;
    p.addRect(R);
    return p;
}

} // namespace

// Set operations between regions of rectangles give the area the painter
// path's own set operations give, and the region stays a list of
// rectangles where the operands are rectangles along the axes.
TEST(GPRegion, RectangleOperationsGiveThePathsArea)
{
    const QRectF A(10, 10, 30, 20), B(25, 15, 30, 30), C(0, 35, 60, 5), Touching(40, 10, 10, 20);
    struct TCase
    {
        const char* Name;
        std::function<void(TGPRegion&)> Op;
        QPainterPath Expected;
        bool Rectangles;
    };
    const TCase cases[] = {
        {"overlapping union", [&](TGPRegion& r) { r.Union(TGPRectF(B)); },
         RectPath(A).united(RectPath(B)), true},
        {"union of touching rectangles", [&](TGPRegion& r) { r.Union(TGPRectF(Touching)); },
         RectPath(A).united(RectPath(Touching)), true},
        {"cut by a rectangle", [&](TGPRegion& r) { r.Intersect(TGPRectF(B)); },
         RectPath(A).intersected(RectPath(B)), true},
        {"less a rectangle", [&](TGPRegion& r) { r.Exclude(TGPRectF(B)); },
         RectPath(A).subtracted(RectPath(B)), true},
        {"less a union of rectangles", [&](TGPRegion& r) {
             TGPRegion cut{TGPRectF(B)};
             cut.Union(TGPRectF(C));
             r.Union(TGPRectF(C));
             r.Exclude(cut);
         },
         RectPath(A).united(RectPath(C)).subtracted(RectPath(B).united(RectPath(C))), true},
        {"moved", [&](TGPRegion& r) { r.Union(TGPRectF(B)); r.Translate(3.5f, -2.25f); },
         RectPath(A).united(RectPath(B)).translated(3.5, -2.25), true},
        {"scaled", [&](TGPRegion& r) {
             TGPMatrix m;
             m.Scale(1.5f, 0.5f);
             r.Union(TGPRectF(C));
             r.Transform(m);
         },
         QTransform::fromScale(1.5, 0.5).map(RectPath(A).united(RectPath(C))), true},
        {"turned: an outline", [&](TGPRegion& r) {
             TGPMatrix m;
             m.RotateAt(30, TGPPointF(30, 30));
             r.Union(TGPRectF(B));
             r.Transform(m);
         },
         QTransform().translate(30, 30).rotate(30).translate(-30, -30).map(RectPath(A).united(RectPath(B))), false},
        {"with an ellipse: an outline", [&](TGPRegion& r) {
             TGPGraphicsPath e;
             e.AddEllipse(TGPRectF(B));
             r.Union(TGPRegion(e));
         },
         [&] {
             QPainterPath e;
             e.addEllipse(B);
             return RectPath(A).united(e);
         }(),
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGPRegion r{TGPRectF(A)};
        c.Op(r);
        EXPECT_EQ(r.IsRectangles(), c.Rectangles);
        ExpectSameArea(r, c.Expected, QRectF(-20, -20, 120, 100));
        if (c.Rectangles) {
            EXPECT_TRUE(r.Equals(TGPRegion::FromQPainterPath(c.Expected)));
        }
    }
}

// The cells of a 50 x 50 table joined one at a time stay a list of 2500
// rectangles, and their outline covers the cells and leaves the gaps.
TEST(GPRegion, ThousandsOfCellsStayRectangles)
{
    TGPRegion cells;
    cells.MakeEmpty();
    EXPECT_TRUE(cells.IsEmpty());
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j)
            cells.Union(TGPRectF(10.0f + float(i) * 12.5f, 20.0f + float(j) * 7.25f, 11.5f, 6.0f));
    EXPECT_TRUE(cells.IsRectangles());
    EXPECT_EQ(cells.RectangleCount(), 2500);
    EXPECT_FALSE(cells.IsEmpty());
    const TGPRectF b = cells.GetBounds();
    EXPECT_FLOAT_EQ(b.X, 10);
    EXPECT_FLOAT_EQ(b.Y, 20);
    EXPECT_NEAR(b.Width, 49 * 12.5 + 11.5, 1e-3);
    EXPECT_TRUE(cells.IsVisible(TGPPointF(10.5f, 20.5f)));
    EXPECT_TRUE(cells.IsVisible(TGPPointF(10 + 49 * 12.5f + 11, 20 + 49 * 7.25f + 5.5f)));
    EXPECT_FALSE(cells.IsVisible(TGPPointF(22, 21)));   // between columns
    EXPECT_FALSE(cells.IsVisible(TGPPointF(15, 26.6f))); // between rows
    // the gaps of the table: its rectangle less the cells
    TGPRegion gaps{b};
    gaps.Exclude(cells);
    EXPECT_TRUE(gaps.IsRectangles());
    EXPECT_TRUE(gaps.IsVisible(TGPPointF(22, 21)));
    EXPECT_FALSE(gaps.IsVisible(TGPPointF(10.5f, 20.5f)));
}

// A clip of many rectangles clips to the whole pixels the painter gives a
// clip rectangle, each rectangle on its own: with the odd-even rule its
// holes stay holes.
TEST(GPRegion, ManyRectanglesClipToTheirWholePixels)
{
    QPainterPath clip;
    clip.addRect(QRectF(2.4, 3.6, 50.2, 40.5)); // the outer rectangle
    for (int i = 0; i < 4; ++i)
        clip.addRect(QRectF(5.5 + 11.3 * i, 8.49, 7.51, 9.5)); // holes
    RectFigures::TArea area;
    ASSERT_TRUE(RectFigures::FromPath(clip, area));
    EXPECT_EQ(area.Rects.size(), 5u);
    const QRegion pixels = RectFigures::PixelRegion(area);
    // Each rectangle alone on the painter.
    for (const QRectF& r : area.Rects) {
        QImage painted(64, 64, QImage::Format_ARGB32_Premultiplied), mine(64, 64, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        mine.fill(Qt::white);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(RectPath(r));
            p.fillRect(painted.rect(), Qt::black);
        }
        {
            QPainter p(&mine);
            RectFigures::TArea one;
            one.Rects = {r};
            one.Turns = {1};
            p.setClipRegion(RectFigures::PixelRegion(one));
            p.fillRect(mine.rect(), Qt::black);
        }
        EXPECT_EQ(painted, mine) << r.x() << " " << r.y() << " " << r.width() << " " << r.height();
    }
    // Odd-even: inside the outer rectangle, outside the holes.
    EXPECT_TRUE(pixels.contains(QPoint(3, 4)));
    EXPECT_FALSE(pixels.contains(QPoint(7, 10)));
    EXPECT_TRUE(pixels.contains(QPoint(14, 10)));
    // A figure that is no rectangle along the axes is no such area.
    QPainterPath turned = QTransform().rotate(10).map(RectPath(QRectF(0, 0, 10, 10)));
    RectFigures::TArea none;
    EXPECT_FALSE(RectFigures::FromPath(turned, none));
}

// A table's fill through a clip of its gaps on a bitmap: the gap colour
// between the cells, the cells untouched, drawn through the graphics.
TEST(GPRegion, AGraphicsClippedToTheGapsOfManyCells)
{
    QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetPageUnit(TGPUnit::Pixel);
        TGPRegion cells;
        cells.MakeEmpty();
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 8; ++j)
                cells.Union(TGPRectF(5.0f + float(i) * 11, 5.0f + float(j) * 11, 9, 9));
        TGPRegion gaps{TGPRectF(5, 5, 109, 87)};
        gaps.Exclude(cells);
        g.SetClip(gaps, TGPCombineMode::Intersect);
        g.FillRectangle(TGPSolidBrush(0xFF0000FFu), TGPRectF(0, 0, 120, 100));
    }
    EXPECT_EQ(image.pixel(6, 6), qRgb(255, 255, 255));   // in a cell
    EXPECT_EQ(image.pixel(14, 6), qRgb(0, 0, 255));      // between two columns
    EXPECT_EQ(image.pixel(6, 14), qRgb(0, 0, 255));      // between two rows
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));   // outside the table
    EXPECT_EQ(image.pixel(111, 89), qRgb(255, 255, 255)); // in the last cell
}
