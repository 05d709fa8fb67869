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

TEST(TGPTextureBrush, ATurnedPictureOfOneColouredRowsPaintsAsItsSampledPixels)
{
    // A run of stripes: a band of ten rows from blue to cyan, then fourteen
    // transparent rows, turned by 37 degrees and stretched, repeated some
    // thirty times across a smoothly sampled area. The brush paints it as a
    // gradient along the rows; the colours stay those of sampling the
    // picture, also after many periods.
    QImage Rows(7, 24, QImage::Format_ARGB32_Premultiplied);
    Rows.fill(Qt::transparent);
    for (int Y = 0; Y < 10; ++Y)
        for (int X = 0; X < 7; ++X)
            Rows.setPixel(X, Y, qRgb(0, Y * 25, 255));
    TGPTextureBrush Brush(Rows, TGPWrapMode::Tile);
    Brush.ScaleTransform(1.1f, 0.9f, TGPMatrixOrder::Append);
    Brush.RotateTransform(37, TGPMatrixOrder::Append);
    Brush.TranslateTransform(13.3f, -4.6f, TGPMatrixOrder::Append);
    const auto Paint = [&](bool Sampled) {
        QImage Image(600, 600, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QPainterPath Area;
        Area.addRect(0, 0, 600, 600);
        if (Sampled) {
            QBrush Picture(Rows);
            Picture.setTransform(Brush.GetTransform().ToQTransform());
            Painter.fillPath(Area, Picture);
        } else {
            Brush.FillDevicePath(Painter, Area, QTransform());
        }
        return Image;
    };
    const QImage Painted = Paint(false), Sampled = Paint(true);
    // The gradient's table has 1024 steps per period: an edge from
    // transparent to blue within one row of 24 is a few levels per step.
    int Worst = 0, Over = 0;
    for (int Y = 0; Y < 600; ++Y)
        for (int X = 0; X < 600; ++X) {
            const int D = ColorDistance(PixelAt(Painted, X, Y), PixelAt(Sampled, X, Y));
            Worst = std::max(Worst, D);
            Over += D > 8;
        }
    EXPECT_LE(Worst, 16);
    EXPECT_LT(Over, 600 * 600 / 100);
}
