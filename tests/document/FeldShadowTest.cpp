// The shadow of the field base: a new field's shadow settings and the
// rectangle shadow drawn through them.
#include "DocumentTestSupport.h"

#include "common/PixelSupport.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPImage.h"

#include <gtest/gtest.h>

TEST(FeldShadow, SwitchedOnShadowIsVisibleAndFollowsItsKind)
{
    TTestFeld Feld(nullptr, nullptr, 0, 0);
    // A new field's shadow is off, but switched on it shows: size 20 and
    // grey, silver and blue colours.
    EXPECT_EQ(Feld.Schatten.Kind, fsNone);
    EXPECT_FLOAT_EQ(Feld.Schatten.Size, 20.0f);
    EXPECT_EQ(Feld.Schatten.ShadowColor, 0xCC808080u);

    const auto Draw = [&Feld](quint8 Kind) {
        Feld.Schatten.Kind = Kind;
        Feld.Schatten.HardShadow = true;
        TGPBitmap Bitmap(200, 200);
        Bitmap.GetQImageRef().fill(Qt::white);
        {
            TMyGraphics G(&Bitmap);
            G.TranslateTransform(100, 100);
            Feld.DrawRectShadow(G, QRectF(-50, -50, 100, 100));
        }
        return Bitmap.GetQImage();
    };
    QImage Image = Draw(fsShadow);
    EXPECT_NE(PixelAt(Image, 160, 160), 0xFFFFFFFFu); // 20 down and right
    EXPECT_EQ(PixelAt(Image, 100, 100), 0xFFFFFFFFu); // never through the field
    EXPECT_EQ(PixelAt(Image, 40, 40), 0xFFFFFFFFu);
    Image = Draw(fsGlow);
    EXPECT_NE(PixelAt(Image, 45, 100), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(Image, 100, 100), 0xFFFFFFFFu);
    Image = Draw(fsNone);
    EXPECT_EQ(PixelAt(Image, 160, 160), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(Image, 45, 100), 0xFFFFFFFFu);
}
