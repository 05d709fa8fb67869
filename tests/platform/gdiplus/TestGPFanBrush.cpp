#include "BrushTestSupport.h"
#include "platform/gdiplus/TGPFanBrush.h"

#include <gtest/gtest.h>

namespace {

// Colour k: red k x 2 (0 to 256 capped), half transparent.
std::array<ARGB, 129> Ramp()
{
    std::array<ARGB, 129> Colors{};
    for (int K = 0; K <= 128; ++K)
        Colors[size_t(K)] = MakeARGB(128, quint8(std::min(255, 2 * K)), 0, 255);
    return Colors;
}

} // namespace

// Each pixel takes the colour of the triangle its centre lies in: right of the
// centre colour 0 (or 1 just off the line), straight above and below colour 64,
// left of it colour 128; nothing beyond the radius. A turned world turns the
// fan with it.
TEST(GPFanBrush, PixelsTakeTheirTrianglesColour)
{
    const TGPFanBrush Brush(Ramp(), TGPPointF(50, 50), 40);
    struct Probe
    {
        int X, Y, K;
    };
    const Probe Straight[] = {{80, 50, 1}, {50, 20, 64}, {50, 80, 64}, {20, 50, 128}, {21, 49, 128}};
    const QImage Image = FillRectWithBrush(Brush, 100, 100);
    for (const Probe& P : Straight)
        EXPECT_LE(ColorDistance(PixelAt(Image, P.X, P.Y), Ramp()[size_t(P.K)]), 4) << P.X << "," << P.Y;
    EXPECT_EQ(qAlpha(Image.pixel(2, 2)), 0); // beyond the radius

    // Turned by 90 degrees about the centre: the world's right lies below.
    const QTransform Turned = QTransform::fromTranslate(50, 50).rotate(90).translate(-50, -50);
    const QImage TurnedImage = FillRectWithBrush(Brush, 100, 100, Turned);
    EXPECT_LE(ColorDistance(PixelAt(TurnedImage, 50, 80), Ramp()[1]), 4);
    EXPECT_LE(ColorDistance(PixelAt(TurnedImage, 50, 20), Ramp()[128]), 4);
    EXPECT_LE(ColorDistance(PixelAt(TurnedImage, 20, 50), Ramp()[64]), 4);
}
