#include "foundation/drawing/Regions.h"
#include "foundation/drawing/VarnCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(VarnCanvas, ScalesAndSizeLimits)
{
    TVarnCanvas tenth(vcuTenthMM);
    tenth.BeginDraw(600, 100, 0xFFFFFF, 150);
    EXPECT_EQ(tenth.PixelSize().width(), 354); // 600 × 150 / 254 = 354.33
    TVarnCanvas hundredth(vcuHundredthMM);
    hundredth.BeginDrawAt(100, 50, 300, 200, 2540, 0xFFFFFF);
    EXPECT_EQ(hundredth.ToPixels(1), 1);
    EXPECT_EQ(hundredth.XToPixel(150), 50);
    EXPECT_EQ(hundredth.RectToPixels(100, 50, 400, 250), QRect(0, 0, 300, 200));

    int w = 20000, h = 10;
    TVarnCanvas::LimitPixelSize(w, h, qint64(1) << 40);
    EXPECT_EQ(w, 5000);
    w = 1000, h = 1000;
    TVarnCanvas::LimitPixelSize(w, h, 1000000);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 250);

    // A reduced bitmap keeps the scale: it holds the top-left part.
    TVarnCanvas limited(vcuPixel);
    limited.SetMemoryBudget(1000000);
    limited.BeginDraw(1000, 1000, 0xFFFFFF, 96);
    EXPECT_EQ(limited.PixelSize(), QSize(1000, 250));
    EXPECT_EQ(limited.ToPixels(500), 500);
}

TEST(VarnCanvas, DrawingInHundredthsLandsAtTheRightPixels)
{
    // 254 pixels per inch: one pixel is 0.1 mm, ten model units of 0.01 mm.
    TVarnCanvas canvas(vcuHundredthMM);
    canvas.BeginDrawAt(1000, 2000, 1000, 1000, 254, 0x1FFFFFFF); // no colour paints white
    ASSERT_TRUE(canvas.Drawing());
    EXPECT_EQ(canvas.PixelSize(), QSize(100, 100));
    canvas.SetPen(100, 0x0000FF, gdi::PsEndcapFlat | gdi::PsJoinMiter); // red, 10 px
    canvas.BeginPath();
    canvas.MoveTo(1200, 2500);
    canvas.PolylineTo({QPointF(1800, 2500)});
    canvas.EndPath();
    canvas.StrokePath();

    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        canvas.EndDraw(p, QRect(50, 50, 100, 100)); // same size: copied 1:1
    }
    EXPECT_FALSE(canvas.Drawing());
    EXPECT_EQ(target.pixelColor(100, 100), QColor(Qt::red));   // on the line (model 1500, 2500)
    EXPECT_EQ(target.pixelColor(71, 100), QColor(Qt::red));    // left end at pixel 20
    EXPECT_EQ(target.pixelColor(68, 100), QColor(Qt::white));  // flat cap
    EXPECT_EQ(target.pixelColor(100, 94), QColor(Qt::white));  // above the 10-pixel band
    EXPECT_EQ(target.pixelColor(100, 96), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(40, 40), QColor(Qt::black));   // outside the target rectangle

    // Halved into a smaller rectangle, the band stays in place, averaged.
    canvas.BeginDraw(1000, 1000, 0xFFFFFF, 254);
    canvas.SetPen(200, 0x000000, gdi::PsEndcapFlat);
    canvas.MoveTo(0, 500);
    canvas.PolylineTo({QPointF(1000, 500)});
    QImage small(50, 50, QImage::Format_RGB32);
    small.fill(Qt::green);
    {
        QPainter p(&small);
        canvas.EndDraw(p, QRect(0, 0, 50, 50));
    }
    EXPECT_LT(qGray(small.pixel(25, 25)), 40);
    EXPECT_GT(qGray(small.pixel(25, 5)), 220);
    // Outside a drawing the operations do nothing.
    canvas.MoveTo(1, 1);
    canvas.StrokePath();
    EXPECT_EQ(canvas.Handle(), nullptr);
}

TEST(Regions, PointAndRectangleHitTests)
{
    auto* square = new TRegion({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, gdi::Winding);
    // A pentagram: its centre is outside with the alternate mode, inside with winding.
    const QVector<QPoint> star{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    auto* starAlt = new TRegion(star, gdi::Alternate);
    auto* starWind = new TRegion(star, gdi::Winding);
    struct Case { const TRegion* R; int X, Y; bool In; };
    const Case cases[] = {
        {square, 5, 5, true}, {square, 0, 0, true}, {square, 0, 9, true}, {square, 9, 9, true},
        {square, 10, 5, false}, {square, 5, 10, false}, {square, -1, 5, false},
        {starAlt, 50, 50, false}, {starWind, 50, 50, true},
        {starAlt, 50, 10, true}, {starWind, 50, 10, true},
        {starAlt, 5, 80, false}, {starWind, 95, 80, false},
        {nullptr, 5, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRegion::ContainsXY(c.R, c.X, c.Y), c.In) << c.X << "," << c.Y;
        EXPECT_EQ(TRegion::ContainsPoint(c.R, QPoint(c.X, c.Y)), c.In);
    }
    struct RectCase { const TRegion* R; int L, T, Rt, B; bool Hit; };
    const RectCase rects[] = {
        {square, 9, 9, 20, 20, true}, {square, 10, 0, 20, 10, false}, {square, -5, -5, 0, 0, false},
        {square, -5, -5, 1, 1, true}, {square, 2, 2, 3, 3, true}, {square, 2, 2, 2, 3, false},
        {starAlt, 48, 48, 52, 52, false}, {starWind, 48, 48, 52, 52, true},
        {nullptr, 0, 0, 10, 10, false},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(TRegion::IntersectsRect(c.R, c.L, c.T, c.Rt, c.B), c.Hit) << c.L << "," << c.T;

    // Freeing a region takes it off the program-wide list; the rest go at the end.
    const int before = TRegion::LiveCount();
    delete starAlt;
    EXPECT_EQ(TRegion::LiveCount(), before - 1);
    TRegion::FreeAll();
    EXPECT_EQ(TRegion::LiveCount(), 0);
    (void)starWind;
}
