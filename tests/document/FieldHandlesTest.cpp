// Where the selection handles lie and what the hit codes mean for resizing.
#include "DocumentTestSupport.h"

#include "document/FieldHandles.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FieldHandles, UnturnedHandlesLieJustOutsideAndKeepTheirScreenSize)
{
    TTestKinds kinds;
    TTestFeld f(kinds.Area(0, 0), nullptr, 400, 500);
    f.Width = 200;
    f.Height = 100;
    f.UpdateGeometry();
    f.HotHandle = 3;
    PlaceHandles(f, 2.0); // two units per pixel: squares of 28 units
    EXPECT_EQ(f.HotHandle, 0);
    EXPECT_EQ(f.HandleRects[0], (TRect{372, 472, 400, 500}));
    EXPECT_EQ(f.HandleRects[1], (TRect{486, 472, 514, 500}));
    EXPECT_EQ(f.HandleRects[4], (TRect{600, 600, 628, 628}));
    EXPECT_EQ(f.HandleRects[7], (TRect{372, 536, 400, 564}));
    struct TCase
    {
        int x, y, hit, resize;
    } cases[] = {{390, 490, 1, 3}, {500, 480, 2, 2}, {610, 490, 3, 6}, {390, 550, 4, 1}, {450, 550, 5, 0},
                 {610, 550, 6, 4}, {390, 610, 7, 9}, {500, 620, 8, 8}, {610, 610, 9, 12}, {700, 700, 0, 0}};
    for (const TCase& c : cases) {
        EXPECT_EQ(f.GetHandleAt(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(ResizeCodeOfHit(c.hit), c.resize) << c.hit;
    }

    // Rotate mode: glyphs on the corners only.
    f.RotateMode = true;
    PlaceHandles(f, 1.0);
    EXPECT_EQ(f.HandleRects[1], NoHandleRect);
    EXPECT_EQ(f.GetHandleAt(386, 486), 10);
    EXPECT_EQ(f.GetHandleAt(500, 480), 0);

    f.RotateMode = false;
    f.Fixiert = true;
    EXPECT_EQ(f.GetHandleAt(5000, 5000), 11);
}

TEST(FieldHandles, TurnedHandlesFollowTheCorners)
{
    TTestKinds kinds;
    TTestFeld f(kinds.Area(0, 0), nullptr, 400, 500);
    f.Width = 200;
    f.Height = 100;
    f.SetAngle(90);
    f.UpdateGeometry();
    PlaceHandles(f, 1.0);
    // Every handle is a 28-unit square centred on a turned corner or edge
    // middle, all at the distance of those points from the centre.
    const QPointF centre = f.Pivot;
    for (int i = 0; i < 8; ++i) {
        const QRect r = f.HandleRects[size_t(i)].ToQRect();
        EXPECT_EQ(r.width(), 28) << i;
        const QPointF d = QPointF(r.center()) - centre;
        const double expected = (i % 2 == 0) ? std::hypot(100.0, 50.0) : (i % 4 == 1 ? 50.0 : 100.0);
        EXPECT_NEAR(std::hypot(d.x(), d.y()), expected, 2.0) << i;
    }
    // The top edge middle turned by a quarter lies beside the centre.
    const QPoint top = f.HandleRects[1].ToQRect().center();
    EXPECT_NEAR(std::abs(top.x() - centre.x()), 50, 2);
    EXPECT_NEAR(top.y(), centre.y(), 2);
    EXPECT_EQ(HandleOfHit(9), 5);
    EXPECT_EQ(HandleOfHit(4), 8);
    EXPECT_EQ(HandleOfHit(5), 0);
}
