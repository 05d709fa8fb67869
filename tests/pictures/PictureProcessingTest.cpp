#include "pictures/TBild.h"

#include <gtest/gtest.h>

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
