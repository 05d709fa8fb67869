#include "BrushTestSupport.h"
#include "common/ArgbColors.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TGPLinearGradientBrush, AngleDoesNotScaleWithTheRectangle)
{
    // 45 degrees on a 200 x 100 rectangle: the colour lines stand at -45 degrees and the first and last
    // run through the top-left and bottom-right corners.
    const TGPLinearGradientBrush Brush(TGPRectF(0, 0, 200, 100), Red, Blue, 45.0f, false);
    EXPECT_NEAR(Brush.ParameterAt({0, 0}), 0.0, 1e-9);
    EXPECT_NEAR(Brush.ParameterAt({200, 100}), 1.0, 1e-9);
    EXPECT_NEAR(Brush.ParameterAt({100, 50}), 0.5, 1e-9);
    EXPECT_NEAR(Brush.ParameterAt({50, 0}), Brush.ParameterAt({0, 50}), 1e-9);
    const QImage Image = FillRectWithBrush(Brush, 200, 100);
    EXPECT_EQ(Image.pixel(60, 20), Image.pixel(40, 40));
    EXPECT_NE(Image.pixel(60, 20), Image.pixel(80, 40));

    // Scalable: the angle is taken in the rectangle's own proportions, so the colour lines follow the
    // other diagonal.
    const TGPLinearGradientBrush Scaled(TGPRectF(0, 0, 200, 100), Red, Blue, 45.0f, true);
    EXPECT_NEAR(Scaled.ParameterAt({200, 0}), 0.5, 1e-9);
    EXPECT_NEAR(Scaled.ParameterAt({0, 100}), 0.5, 1e-9);
}

TEST(TGPLinearGradientBrush, ModesAndPoints)
{
    struct Case
    {
        const char* Name;
        TGPLinearGradientBrush Brush;
        TGPPointF Start, End, Middle;
    };
    const TGPRectF R(10, 20, 200, 100);
    const Case Cases[] = {
        {"horizontal", {R, Red, Blue, TGPLinearGradientMode::Horizontal}, {10, 70}, {210, 70}, {110, 0}},
        {"vertical", {R, Red, Blue, TGPLinearGradientMode::Vertical}, {0, 20}, {0, 120}, {50, 70}},
        {"forward diagonal", {R, Red, Blue, TGPLinearGradientMode::ForwardDiagonal}, {10, 20}, {210, 120}, {210, 20}},
        {"backward diagonal", {R, Red, Blue, TGPLinearGradientMode::BackwardDiagonal}, {210, 20}, {10, 120}, {10, 20}},
        {"points", {TGPPointF(0, 0), TGPPointF(0, 50), Red, Blue}, {30, 0}, {-30, 50}, {7, 25}},
        {"angle 90", {R, Red, Blue, 90.0f}, {0, 20}, {0, 120}, {50, 70}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_NEAR(C.Brush.ParameterAt(C.Start), 0.0, 1e-6);
        EXPECT_NEAR(C.Brush.ParameterAt(C.End), 1.0, 1e-6);
        EXPECT_NEAR(C.Brush.ParameterAt(C.Middle), 0.5, 1e-6);
    }
}

TEST(TGPLinearGradientBrush, BlendFactorsAndPresets)
{
    TGPLinearGradientBrush Brush(TGPRectF(0, 0, 200, 10), Red, Blue, TGPLinearGradientMode::Horizontal);
    const float Factors[] = {0.0f, 1.0f, 0.0f};
    const float Positions[] = {0.0f, 0.5f, 1.0f};
    ASSERT_TRUE(Brush.SetBlend(Factors, Positions, 3));
    QImage Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 0, 5), Red), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 100, 5), Blue), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 199, 5), Red), 3);
    EXPECT_NEAR(qRed(PixelAt(Image, 50, 5)), 128, 3);

    Brush.SetBlendTriangularShape(0.25f, 1.0f);
    Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 50, 5), Blue), 3);
    EXPECT_NEAR(qBlue(PixelAt(Image, 125, 5)), 128, 3);

    Brush.SetBlendBellShape(0.5f, 1.0f);
    Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 100, 5), Blue), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 0, 5), Red), 3);
    EXPECT_GT(qBlue(PixelAt(Image, 70, 5)), qBlue(PixelAt(Image, 30, 5)));

    const ARGB Presets[] = {0xFF00FF00, 0xFFFFFFFF, 0xFF000000};
    ASSERT_TRUE(Brush.SetInterpolationColors(Presets, Positions, 3));
    Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 0, 5), 0xFF00FF00), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 100, 5), 0xFFFFFFFF), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 199, 5), 0xFF000000), 3);
}

TEST(TGPLinearGradientBrush, StraightAlphaInterpolation)
{
    // Transparent red to opaque blue: halfway the colour is half red, half blue at half alpha,
    // not the darkened colour that interpolating premultiplied values gives.
    const TGPLinearGradientBrush Brush(TGPRectF(0, 0, 200, 10), 0x00FF0000, Blue, TGPLinearGradientMode::Horizontal);
    const QImage Image = FillRectWithBrush(Brush, 200, 10);
    const ARGB Mid = PixelAt(Image, 100, 5);
    EXPECT_NEAR(qAlpha(Mid), 128, 3);
    EXPECT_NEAR(qRed(Mid), 127, 4);
    EXPECT_NEAR(qBlue(Mid), 128, 4);
    // Over white: the straight mix laid over white, without the dark fringe of a premultiplied mix.
    const QImage OnWhite = FillRectWithBrush(Brush, 200, 10, QTransform(), 0xFFFFFFFF);
    for (int X = 0; X < 200; X += 10) {
        const double T = (X + 0.5) / 200.0;
        EXPECT_NEAR(qRed(OnWhite.pixel(X, 5)), 255.0 * (1 - T) * T + 255.0 * (1 - T), 3.0) << X;
        EXPECT_NEAR(qBlue(OnWhite.pixel(X, 5)), 255.0 * T * T + 255.0 * (1 - T), 3.0) << X;
    }
}

TEST(TGPLinearGradientBrush, WrapModesAndTransform)
{
    TGPLinearGradientBrush Brush(TGPPointF(0, 0), TGPPointF(50, 0), Red, Blue);
    QImage Image = FillRectWithBrush(Brush, 200, 4);
    // Tile: starts again with red after each period.
    EXPECT_LE(ColorDistance(PixelAt(Image, 50, 1), Red), 6);
    EXPECT_LE(ColorDistance(PixelAt(Image, 99, 1), Blue), 6);
    Brush.SetWrapMode(TGPWrapMode::TileFlipX);
    Image = FillRectWithBrush(Brush, 200, 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 50, 1), Blue), 6);
    EXPECT_LE(ColorDistance(PixelAt(Image, 99, 1), Red), 6);
    Brush.SetWrapMode(TGPWrapMode::Clamp);
    Image = FillRectWithBrush(Brush, 200, 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 150, 1), Blue), 2);

    // The brush transform moves the gradient; the world transform maps it onto the device.
    Brush.TranslateTransform(100, 0);
    Image = FillRectWithBrush(Brush, 200, 4);
    EXPECT_LE(ColorDistance(PixelAt(Image, 50, 1), Red), 2);
    EXPECT_NEAR(qBlue(PixelAt(Image, 125, 1)), 128, 4);
    Image = FillRectWithBrush(Brush, 400, 4, QTransform::fromScale(2, 2));
    EXPECT_NEAR(qBlue(PixelAt(Image, 250, 1)), 128, 4);
}

// Two colours at one position are a hard step, for preset colours and for
// blend factors, in the middle and at either end.
TEST(TGPLinearGradientBrush, HardStepsKeepBothColours)
{
    TGPLinearGradientBrush Brush(TGPRectF(0, 0, 200, 10), Red, Blue, TGPLinearGradientMode::Horizontal);
    const ARGB Green = 0xFF00FF00, White = 0xFFFFFFFF, Black = 0xFF000000;
    const ARGB Colors[] = {Red, Red, Green, Green};
    const float Middle[] = {0.0f, 0.5f, 0.5f, 1.0f};
    ASSERT_TRUE(Brush.SetInterpolationColors(Colors, Middle, 4));
    QImage Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 97, 5), Red), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 103, 5), Green), 3);

    // A step right at the end: the last colour shows only at the very end.
    const ARGB EndColors[] = {White, White, Black};
    const float End[] = {0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(Brush.SetInterpolationColors(EndColors, End, 3));
    Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 190, 5), White), 3);

    // Blend factors stepping from the first to the second colour.
    const float Factors[] = {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(Brush.SetBlend(Factors, Middle, 4));
    Image = FillRectWithBrush(Brush, 200, 10);
    EXPECT_LE(ColorDistance(PixelAt(Image, 97, 5), Red), 3);
    EXPECT_LE(ColorDistance(PixelAt(Image, 103, 5), Blue), 3);
}

TEST(TGPLinearGradientBrush, SmallShapesWithinOnePeriodStaySmallOnAPdfPage)
{
    // Three hundred turned petals, each filled with a repeating gradient
    // across its own rectangle, on an A4 PDF page at 300 dpi. A repeating
    // gradient goes to the PDF as one piece per period across the page;
    // a shape within one period needs none of them.
    QTemporaryDir Dir;
    const QString Pdf = Dir.filePath(QStringLiteral("blueten.pdf"));
    {
        QPdfWriter Writer(Pdf);
        Writer.setResolution(300);
        Writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter Painter(&Writer);
        for (int I = 0; I < 300; ++I) {
            const QTransform ToDevice = QTransform().translate(100 + (I % 20) * 110, 100 + (I / 20) * 110).rotate(I * 7.0);
            const TGPRectF Rect(0, -5, 80, 40);
            const TGPLinearGradientBrush Brush(Rect, Red, Blue, TGPLinearGradientMode::Vertical);
            QPainterPath Petal;
            Petal.moveTo(0, 15);
            Petal.cubicTo(20, -10, 60, -10, 80, 15);
            Petal.cubicTo(60, 40, 20, 40, 0, 15);
            Brush.FillDevicePath(Painter, ToDevice.map(Petal), ToDevice);
        }
    }
    EXPECT_LT(QFileInfo(Pdf).size(), 1024 * 1024);
}
