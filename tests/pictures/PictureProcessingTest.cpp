#include "foundation/drawing/PictureEffects.h"
#include "pictures/TBild.h"
#include "foundation/drawing/TPictureColorMatrix.h"

#include <gtest/gtest.h>

namespace {

QImage Row(std::initializer_list<QRgb> pixels)
{
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

QImage Grey(int w, int h, int v)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(qRgb(v, v, v));
    return image;
}

} // namespace

TEST(PictureProcessing, PointOperations)
{
    QImage g = Row({qRgb(0, 0, 255), qRgb(0, 255, 0)});
    ImageGrayscale(g, 128);
    EXPECT_EQ(g.pixel(0, 0), qRgba(28, 28, 28, 128));
    EXPECT_EQ(g.pixel(1, 0), qRgba(150, 150, 150, 128));

    const struct { int in, out; } contrast[] = {{0, 0}, {64, 0}, {127, 126}, {128, 128}, {192, 255}, {255, 255}};
    for (const auto& c : contrast) {
        QImage image = Grey(1, 1, c.in);
        ImageContrast(image, 256);
        EXPECT_EQ(qRed(image.pixel(0, 0)), c.out) << c.in;
    }

    QImage p = Row({qRgb(255, 84, 85)});
    ImagePosterize(p, 170);
    EXPECT_EQ(p.pixel(0, 0), qRgb(255, 0, 0));

    QImage s = Row({qRgb(200, 200, 200), qRgb(10, 20, 30)});
    ImageSolarize(s, 100);
    EXPECT_EQ(s.pixel(0, 0), qRgb(55, 55, 55));
    EXPECT_EQ(s.pixel(1, 0), qRgb(10, 20, 30));

    QImage sepia = Row({qRgb(100, 100, 100)});
    ImageSepia(sepia, 20, true);
    EXPECT_EQ(sepia.pixel(0, 0), qRgb(140, 120, 100));
}

TEST(PictureProcessing, MosaicBlocksAndRippleOffsets)
{
    QImage m(3, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            m.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    ImageMosaic(m, 2);
    const QRgb expected[3][3] = {{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(20, 0, 0)},
                                 {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(20, 0, 0)},
                                 {qRgb(0, 20, 0), qRgb(0, 20, 0), qRgb(20, 20, 0)}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(m.pixel(x, y), expected[y][x]) << x << "," << y;

    // A marked top row rippled by b = 3 lands at the offsets 0 1 2 3 2 1 0 1.
    QImage r(8, 8, QImage::Format_ARGB32);
    r.fill(qRgb(0, 0, 0));
    for (int x = 0; x < 8; ++x)
        r.setPixel(x, 0, qRgb(255, 255, 255));
    ImageTriangleRipple(r, 3);
    const int offsets[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(r.pixel(x, offsets[x]), qRgb(255, 255, 255)) << x;
}

TEST(PictureProcessing, ColourMatrix)
{
    TPictureColorMatrix grey;
    grey.SetSaturation(0);
    const QRgb c = grey.Transform(0xFFFF0000);
    EXPECT_EQ(qRed(c), qGreen(c));
    EXPECT_EQ(qRed(c), 79); // 0.3086 x 255

    TPictureColorMatrix bright;
    bright.SetGrayscale(true);
    bright.SetBrightness(0.5f);
    EXPECT_EQ(bright.Transform(0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(bright.Transform(0xFF000000), 0xFF808080u);

    // Without alpha the picture is drawn onto black.
    QImage half = Row({qRgba(200, 100, 50, 128)});
    EXPECT_EQ(TPictureColorMatrix().ApplyToBitmap(half, false).pixel(0, 0), qRgb(100, 50, 25));
    EXPECT_EQ(TPictureColorMatrix().ApplyToBitmap(half, true).pixel(0, 0), qRgba(200, 100, 50, 128));
}

TEST(PictureProcessing, ProcessedPictureFollowsTheSettings)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 10));
    picture.setPixel(0, 3, qRgb(250, 250, 250)); // bottom-left: the automatic key
    picture.setPixel(3, 0, qRgb(247, 252, 250)); // within the tolerance of 4
    picture.setPixel(2, 0, qRgb(240, 250, 250)); // outside it

    TBildInfo bild;
    bild.LoadGPBitmap(picture);
    bild.Transparent = true;
    bild.Deckungsgrad = 200;
    bild.ReacquireImage();
    bild.ApplyEffects();
    bild.UpdateDisplayBitmap(false);
    ASSERT_TRUE(bild.Bitmap);
    EXPECT_EQ(qAlpha(bild.Bitmap->pixel(0, 3)), 0);
    EXPECT_EQ(qAlpha(bild.Bitmap->pixel(3, 0)), 0);
    EXPECT_EQ(qAlpha(bild.Bitmap->pixel(2, 0)), 200);
    EXPECT_EQ(bild.Bitmap->pixel(1, 1), qRgba(10, 200, 10, 200));

    // A crop rectangle takes only that part.
    TBildInfo crop;
    crop.LoadGPBitmap(picture);
    crop.Komplett = false;
    crop.Ausschnitt = {1, 1, 3, 4};
    crop.ReacquireImage();
    crop.UpdateDisplayBitmap(false);
    ASSERT_TRUE(crop.Bitmap);
    EXPECT_EQ(crop.Bitmap->size(), QSize(2, 3));
    EXPECT_EQ(crop.Bitmap->pixel(0, 0), qRgb(10, 200, 10));

    // A damaged crop rectangle takes only what lies on the picture.
    crop.Ausschnitt = {2, -5, 2000000000, 2000000000};
    crop.ReacquireImage();
    crop.UpdateDisplayBitmap(false);
    ASSERT_TRUE(crop.Bitmap);
    EXPECT_EQ(crop.Bitmap->size(), QSize(2, 4));

    // The vignette keeps at most the masks' alpha: Deckung in the middle.
    TBildInfo vignette;
    vignette.LoadGPBitmap(picture);
    vignette.Vignette = true;
    vignette.SetDeckung(100);
    vignette.SetTransparenz(100);
    SetVignetteMaskPainter([](QImage& mask, int, ARGB, ARGB centre, float, float) {
        mask.setPixel(mask.width() / 2, mask.height() / 2, centre);
    });
    vignette.UpdateDisplayBitmap(true);
    SetVignetteMaskPainter(nullptr);
    ASSERT_TRUE(vignette.Bitmap);
    EXPECT_EQ(qAlpha(vignette.Bitmap->pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(vignette.Bitmap->pixel(1, 1)), 0);
}
