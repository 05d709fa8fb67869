#include "BrushTestSupport.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <gtest/gtest.h>

namespace {

// 4 x 3 picture whose pixels all differ.
QImage TexturePicture()
{
    QImage Image(4, 3, QImage::Format_ARGB32);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 4; ++X)
            Image.setPixel(X, Y, qRgba(40 + X * 60, 30 + Y * 90, 200, 255));
    return Image;
}

} // namespace

TEST(TGPTextureBrush, TilesFromTheWorldOrigin)
{
    struct Case
    {
        TGPWrapMode Wrap;
        // The picture pixel shown at picture coordinates (X, Y) of the plane.
        QPoint (*Source)(int X, int Y);
    };
    const auto Mirror = [](int V, int N, bool Flip) {
        const int Tile = (V / N) % 2;
        const int In = V % N;
        return Flip && Tile == 1 ? N - 1 - In : In;
    };
    static decltype(Mirror) M = Mirror;
    const Case Cases[] = {
        {TGPWrapMode::Tile, [](int X, int Y) { return QPoint(M(X, 4, false), M(Y, 3, false)); }},
        {TGPWrapMode::TileFlipX, [](int X, int Y) { return QPoint(M(X, 4, true), M(Y, 3, false)); }},
        {TGPWrapMode::TileFlipY, [](int X, int Y) { return QPoint(M(X, 4, false), M(Y, 3, true)); }},
        {TGPWrapMode::TileFlipXY, [](int X, int Y) { return QPoint(M(X, 4, true), M(Y, 3, true)); }},
    };
    const QImage Source = TexturePicture();
    // The world origin lies at device (5, 7); the area starts right there.
    const QTransform WorldToDevice = QTransform::fromTranslate(5, 7);
    for (const Case& C : Cases) {
        SCOPED_TRACE(int(C.Wrap));
        const TGPTextureBrush Brush(Source, C.Wrap);
        QPainterPath Area;
        Area.addRect(5, 7, 24, 18);
        const QImage Image = FillWithBrush(Brush, 32, 28, Area, WorldToDevice);
        for (int Y = 0; Y < 18; ++Y)
            for (int X = 0; X < 24; ++X) {
                const QPoint S = C.Source(X, Y);
                ASSERT_EQ(PixelAt(Image, 5 + X, 7 + Y), Source.pixel(S)) << X << "," << Y;
            }
    }
}

TEST(TGPTextureBrush, ClampDrawsThePictureOnceAndTransformMovesIt)
{
    TGPTextureBrush Brush(TexturePicture(), TGPWrapMode::Clamp);
    Brush.TranslateTransform(2, 1);
    const QImage Image = FillRectWithBrush(Brush, 12, 8);
    EXPECT_EQ(PixelAt(Image, 2, 1), TexturePicture().pixel(0, 0));
    EXPECT_EQ(PixelAt(Image, 5, 3), TexturePicture().pixel(3, 2));
    EXPECT_EQ(qAlpha(Image.pixel(6, 1)), 0);
    EXPECT_EQ(qAlpha(Image.pixel(1, 1)), 0);

    // A part of the picture.
    const TGPTextureBrush Part(TexturePicture(), TGPWrapMode::Tile, TGPRectF(1, 1, 2, 2));
    const QImage Tiled = FillRectWithBrush(Part, 4, 4);
    EXPECT_EQ(PixelAt(Tiled, 0, 0), TexturePicture().pixel(1, 1));
    EXPECT_EQ(PixelAt(Tiled, 3, 3), TexturePicture().pixel(2, 2));
}
