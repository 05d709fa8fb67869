#include "BrushTestSupport.h"
#include "common/ArgbColors.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QPicture>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

TGPPathGradientBrush RectBrush(const TGPRectF& R, ARGB Centre, ARGB Surround)
{
    const TGPPointF Points[] = {{R.X, R.Y}, {R.GetRight(), R.Y}, {R.GetRight(), R.GetBottom()}, {R.X, R.GetBottom()}};
    TGPPathGradientBrush Brush(Points, 4);
    Brush.SetCenterColor(Centre);
    Brush.SetSurroundColors(&Surround, 1);
    return Brush;
}

} // namespace

TEST(TGPPathGradientBrush, CentreAndBoundaryColoursUnderWorldTransforms)
{
    struct Case
    {
        const char* Name;
        QTransform WorldToDevice;
    };
    const Case Cases[] = {
        {"identity", QTransform()},
        {"scaled and moved", QTransform::fromScale(2, 2) * QTransform::fromTranslate(10, 6)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TGPPathGradientBrush Brush = RectBrush(TGPRectF(0, 0, 200, 140), Red, Blue);
        const QImage Image = FillRectWithBrush(Brush, 440, 300, C.WorldToDevice);
        const QRectF Dev = C.WorldToDevice.mapRect(QRectF(0, 0, 200, 140));
        const int Cx = int(Dev.center().x()), Cy = int(Dev.center().y());
        EXPECT_LE(ColorDistance(PixelAt(Image, Cx, Cy), Red), 6);
        // The pixels along the boundary carry the surround colour.
        EXPECT_LE(ColorDistance(PixelAt(Image, int(Dev.left()), Cy), Blue), 2);
        EXPECT_LE(ColorDistance(PixelAt(Image, int(Dev.right()) - 1, Cy), Blue), 2);
        EXPECT_LE(ColorDistance(PixelAt(Image, Cx, int(Dev.top())), Blue), 2);
        EXPECT_LE(ColorDistance(PixelAt(Image, Cx, int(Dev.bottom()) - 1), Blue), 2);
        // Halfway from the centre to the left edge: the mean of both colours.
        const ARGB Half = PixelAt(Image, int(Dev.left() + Dev.width() / 4), Cy);
        EXPECT_NEAR(qRed(Half), 128, 4);
        EXPECT_NEAR(qBlue(Half), 128, 4);
        // Outside the boundary nothing is drawn.
        EXPECT_EQ(qAlpha(Image.pixel(int(Dev.right()) + 3, Cy)), 0);
    }
}

TEST(TGPPathGradientBrush, CentroidIsTheDefaultCentre)
{
    TGPGraphicsPath Ellipse;
    Ellipse.AddEllipse(10, 20, 80, 40);
    TGPPathGradientBrush FromEllipse(Ellipse);
    EXPECT_NEAR(FromEllipse.GetCenterPoint().X, 50, 0.05);
    EXPECT_NEAR(FromEllipse.GetCenterPoint().Y, 40, 0.05);

    // The area centroid of a triangle is the mean of its corners.
    const TGPPointF Triangle[] = {{0, 0}, {90, 0}, {0, 60}};
    TGPPathGradientBrush FromTriangle(Triangle, 3);
    EXPECT_NEAR(FromTriangle.GetCenterPoint().X, 30, 1e-3);
    EXPECT_NEAR(FromTriangle.GetCenterPoint().Y, 20, 1e-3);
    EXPECT_EQ(FromTriangle.GetRectangle(), TGPRectF(0, 0, 90, 60));
}

TEST(TGPPathGradientBrush, FocusScalesWidenTheCentre)
{
    TGPPathGradientBrush Brush = RectBrush(TGPRectF(0, 0, 200, 200), Red, Blue);
    const QImage Plain = FillRectWithBrush(Brush, 200, 200);
    Brush.SetFocusScales(0.5f, 0.5f);
    const QImage Focused = FillRectWithBrush(Brush, 200, 200);
    // 40 pixels from the centre lies inside the focus square (half of 100): pure centre colour.
    EXPECT_GT(ColorDistance(PixelAt(Plain, 140, 100), Red), 60);
    EXPECT_LE(ColorDistance(PixelAt(Focused, 140, 100), Red), 2);
    // Between the focus and the boundary the colours run over the remaining distance.
    const ARGB Mid = PixelAt(Focused, 175, 100);
    EXPECT_NEAR(qRed(Mid), 128, 8);
    EXPECT_LE(ColorDistance(PixelAt(Focused, 0, 100), Blue), 4);

    // Scales per axis: the focus is exactly the boundary scaled, here a 180 x 20 rectangle.
    Brush.SetFocusScales(0.9f, 0.1f);
    const QImage Wide = FillRectWithBrush(Brush, 200, 200);
    EXPECT_LE(ColorDistance(PixelAt(Wide, 185, 100), Red), 2);
    EXPECT_LE(ColorDistance(PixelAt(Wide, 185, 108), Red), 2);
    EXPECT_GT(ColorDistance(PixelAt(Wide, 100, 40), Red), 60);
    EXPECT_GT(ColorDistance(PixelAt(Wide, 150, 125), Red), 40);
    EXPECT_GT(ColorDistance(PixelAt(Wide, 60, 80), Red), 40);
    // Halfway from the focus edge to the boundary, on both axes.
    EXPECT_NEAR(qRed(PixelAt(Wide, 195, 100)), 128, 30);
    EXPECT_NEAR(qRed(PixelAt(Wide, 100, 155)), 128, 8);
}

TEST(TGPPathGradientBrush, SurroundColoursFollowTheBoundaryPoints)
{
    const TGPPointF Triangle[] = {{0, 0}, {300, 0}, {0, 300}};
    TGPPathGradientBrush Brush(Triangle, 3);
    const ARGB Colors[] = {Red, Green, Blue};
    ASSERT_TRUE(Brush.SetSurroundColors(Colors, 3));
    Brush.SetCenterColor(White);
    const QImage Image = FillRectWithBrush(Brush, 310, 310);
    EXPECT_LE(ColorDistance(PixelAt(Image, 1, 1), Red), 6);
    EXPECT_LE(ColorDistance(PixelAt(Image, 296, 1), Green), 6);
    EXPECT_LE(ColorDistance(PixelAt(Image, 1, 296), Blue), 6);
    // Midway along the top edge: red and green mixed.
    const ARGB Top = PixelAt(Image, 150, 0);
    EXPECT_NEAR(qRed(Top), 128, 4);
    EXPECT_NEAR(qGreen(Top), 128, 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 100, 100), White), 4);

    // Fewer colours than points: the last repeats; more colours than points are refused.
    const ARGB Two[] = {Red, Green};
    EXPECT_TRUE(Brush.SetSurroundColors(Two, 2));
    const QImage Repeated = FillRectWithBrush(Brush, 310, 310);
    EXPECT_LE(ColorDistance(PixelAt(Repeated, 1, 296), Green), 6);
    const ARGB Four[] = {Red, Green, Blue, White};
    EXPECT_FALSE(Brush.SetSurroundColors(Four, 4));
}

TEST(TGPPathGradientBrush, BlendAndPresetColours)
{
    TGPPathGradientBrush Brush = RectBrush(TGPRectF(0, 0, 200, 200), Red, Blue);
    // Centre colour only in the middle ring, boundary colour at the centre and the boundary.
    const float Factors[] = {0.0f, 1.0f, 0.0f};
    const float Positions[] = {0.0f, 0.5f, 1.0f};
    ASSERT_TRUE(Brush.SetBlend(Factors, Positions, 3));
    const QImage Blended = FillRectWithBrush(Brush, 200, 200);
    EXPECT_LE(ColorDistance(PixelAt(Blended, 100, 100), Blue), 4);
    EXPECT_LE(ColorDistance(PixelAt(Blended, 150, 100), Red), 4);

    const float Bad[] = {0.2f, 1.0f};
    EXPECT_FALSE(Brush.SetBlend(Factors, Bad, 2));

    // Preset colours run from the boundary (0) to the centre (1).
    const ARGB Presets[] = {Green, White, Red};
    ASSERT_TRUE(Brush.SetInterpolationColors(Presets, Positions, 3));
    const QImage Preset = FillRectWithBrush(Brush, 200, 200);
    EXPECT_LE(ColorDistance(PixelAt(Preset, 100, 100), Red), 4);
    EXPECT_LE(ColorDistance(PixelAt(Preset, 150, 100), White), 4);
    EXPECT_LE(ColorDistance(PixelAt(Preset, 0, 100), Green), 4);
}

TEST(TGPPathGradientBrush, CentrePointOnTheBoundary)
{
    TGPPathGradientBrush Brush = RectBrush(TGPRectF(0, 0, 100, 100), Red, Blue);
    Brush.SetCenterPoint(TGPPointF(0, 0));
    const QImage Image = FillRectWithBrush(Brush, 100, 100);
    EXPECT_LE(ColorDistance(PixelAt(Image, 1, 1), Red), 8);
    EXPECT_LE(ColorDistance(PixelAt(Image, 99, 99), Blue), 4);
    EXPECT_EQ(qAlpha(Image.pixel(50, 50)), 255);
}

TEST(TGPPathGradientBrush, EdgesAreSmoothAndNothingIsDrawnOutside)
{
    // An ellipse filled with its own gradient covers the pixels as a plain anti-aliased fill does.
    TGPGraphicsPath Ellipse;
    Ellipse.AddEllipse(10.3f, 7.6f, 170, 90);
    TGPPathGradientBrush Brush(Ellipse);
    Brush.SetCenterColor(Red);
    const ARGB Surround = Blue;
    Brush.SetSurroundColors(&Surround, 1);
    const QPainterPath Area = Ellipse.ToQPainterPath();
    const QImage Image = FillWithBrush(Brush, 200, 110, Area);
    QImage Plain(200, 110, QImage::Format_ARGB32_Premultiplied);
    Plain.fill(Qt::transparent);
    {
        QPainter P(&Plain);
        P.setRenderHint(QPainter::Antialiasing, true);
        P.fillPath(Area, Qt::black);
    }
    int Worst = 0, Partial = 0;
    for (int Y = 0; Y < 110; ++Y)
        for (int X = 0; X < 200; ++X) {
            const int A = qAlpha(Image.pixel(X, Y)), B = qAlpha(Plain.pixel(X, Y));
            Worst = std::max(Worst, std::abs(A - B));
            Partial += A > 0 && A < 255;
        }
    EXPECT_LE(Worst, 40);
    EXPECT_GT(Partial, 0);

    // A centre outside the boundary folds the fan; still nothing appears outside the boundary.
    TGPPathGradientBrush Outside = RectBrush(TGPRectF(40, 20, 100, 60), Red, Blue);
    Outside.SetCenterPoint(TGPPointF(-30, 50));
    const QImage Folded = FillRectWithBrush(Outside, 200, 110);
    for (int Y = 0; Y < 110; Y += 3)
        for (int X = 0; X < 200; X += 3) {
            const bool Inside = X >= 41 && X < 139 && Y >= 21 && Y < 79;
            const bool Beyond = X < 39 || X >= 141 || Y < 19 || Y >= 81;
            if (Inside) {
                ASSERT_EQ(qAlpha(Folded.pixel(X, Y)), 255) << X << "," << Y;
            }
            if (Beyond) {
                ASSERT_EQ(qAlpha(Folded.pixel(X, Y)), 0) << X << "," << Y;
            }
        }
}

TEST(TGPPathGradientBrush, VeryLargeAreasAreRenderedCoarserAndStretched)
{
    // A printer page at a high resolution: more pixels than one rendering takes.
    const int W = 4700, H = 3100;
    TGPPathGradientBrush Brush = RectBrush(TGPRectF(100, 100, 4500, 2900), Red, Blue);
    ASSERT_GT(4500.0 * 2900.0, double(TGPRasterTarget::MaxPixels));
    QPainterPath Area;
    Area.addRect(0, 0, W, H);
    const QImage Image = FillWithBrush(Brush, W, H, Area);
    EXPECT_LE(ColorDistance(PixelAt(Image, 2350, 1550), Red), 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 101, 1550), Blue), 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 4598, 1550), Blue), 4);
    EXPECT_NEAR(qRed(PixelAt(Image, 1225, 1550)), 128, 4);
    EXPECT_EQ(qAlpha(Image.pixel(96, 1550)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(4604, 1550)), 0);
}

TEST(TGPPathGradientBrush, BrokenGeometryDrawsNothing)
{
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const TGPPointF Cases[][3] = {{{0, 0}, {Inf, 0}, {0, 50}}, {{0, 0}, {NaN, 10}, {0, 50}}, {{0, 0}, {1e30f, 0}, {0, 1e30f}}};
    for (const auto& Points : Cases) {
        const TGPPathGradientBrush Brush(Points, 3);
        const QImage Image = FillRectWithBrush(Brush, 40, 40);
        EXPECT_FALSE(Image.isNull());
    }
    // Nothing to fill: fewer than three points, or a world transform that collapses everything.
    const TGPPointF Two[] = {{0, 0}, {10, 10}};
    EXPECT_EQ(qAlpha(FillRectWithBrush(TGPPathGradientBrush(Two, 2), 20, 20).pixel(5, 5)), 0);
    const TGPPathGradientBrush Square = RectBrush(TGPRectF(0, 0, 20, 20), Red, Blue);
    EXPECT_EQ(qAlpha(FillRectWithBrush(Square, 20, 20, QTransform::fromScale(0, 0)).pixel(5, 5)), 0);
}


// Filling a rectangle of whole pixels on a plain image lays the gradient straight onto the image:
// pixel for pixel what the painter lays when the same fill is recorded and played back, over a
// background of opaque and translucent stripes, for the kinds of gradient the rows are made of.
TEST(TGPPathGradientBrush, LaidStraightOntoTheImageAsThePainterLaysIt)
{
    TGPGraphicsPath Ellipse;
    Ellipse.AddEllipse(20.3f, 10.6f, 230, 150);
    const TGPPointF Corners[] = {{-20, -10}, {300, -5}, {290, 200}, {-10, 190}};
    const ARGB Four[] = {Red, Blue, Green, 0x80FFFF00};
    struct TCase
    {
        const char* Name;
        std::function<TGPPathGradientBrush()> Make;
        QRectF Area;
        QSize Size{270, 180};
    };
    // Large enough to be rendered in several bands of rows, on several threads.
    TGPGraphicsPath Large;
    Large.AddEllipse(15.7f, 8.2f, 1250, 640);
    const TCase Cases[] = {
        {"opaque ellipse", [&] { TGPPathGradientBrush B(Ellipse); B.SetCenterColor(Red); B.SetSurroundColors(&Blue, 1); return B; },
         QRectF(0, 0, 270, 180)},
        {"translucent ellipse in part of the image",
         [&] { TGPPathGradientBrush B(Ellipse); B.SetCenterColor(0x40FF0000); B.SetSurroundColors(&Four[3], 1); return B; },
         QRectF(30, 17, 200, 120)},
        {"area inside the boundary",
         [&] { TGPPathGradientBrush B(Corners, 4); B.SetCenterColor(White); B.SetSurroundColors(&Blue, 1); return B; },
         QRectF(10, 10, 250, 160)},
        {"four surround colours",
         [&] { TGPPathGradientBrush B(Corners, 4); B.SetCenterColor(White); B.SetSurroundColors(Four, 4); return B; },
         QRectF(0, 0, 270, 180)},
        {"focus scales",
         [&] { TGPPathGradientBrush B(Ellipse); B.SetCenterColor(Red); B.SetSurroundColors(&Green, 1); B.SetFocusScales(0.3f, 0.6f); return B; },
         QRectF(0, 0, 270, 180)},
        {"large ellipse",
         [&] { TGPPathGradientBrush B(Large); B.SetCenterColor(Red); B.SetSurroundColors(&Blue, 1); return B; },
         QRectF(0, 0, 1300, 700), QSize(1300, 700)},
    };
    const auto Background = [](const QSize& Size) {
        QImage Image(Size, QImage::Format_ARGB32_Premultiplied);
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Image.setPixel(X, Y, qPremultiply(qRgba(X * 7 % 256, Y * 5 % 256, (X + Y) % 256, (X / 9) % 2 ? 255 : 90)));
        return Image;
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TGPPathGradientBrush Brush = C.Make();
        QPainterPath Area;
        Area.addRect(C.Area);
        QImage Straight = Background(C.Size);
        {
            QPainter P(&Straight);
            P.setRenderHint(QPainter::Antialiasing, true);
            Brush.FillDevicePath(P, Area, QTransform());
        }
        QPicture Recording;
        Recording.setBoundingRect(QRect(QPoint(0, 0), C.Size));
        {
            QPainter P(&Recording);
            P.setRenderHint(QPainter::Antialiasing, true);
            Brush.FillDevicePath(P, Area, QTransform());
        }
        QImage Played = Background(C.Size);
        {
            QPainter P(&Played);
            Recording.play(&P);
        }
        int Differing = 0;
        for (int Y = 0; Y < C.Size.height(); ++Y)
            for (int X = 0; X < C.Size.width(); ++X)
                Differing += Straight.pixel(X, Y) != Played.pixel(X, Y);
        EXPECT_EQ(Differing, 0);
    }
}
