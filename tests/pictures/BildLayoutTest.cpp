/*
 * Checks how a picture is placed in a target rectangle, using plain rectangle arithmetic without
 * drawing anything. The first two tests call LayoutBild directly with sizes and alignments. The
 * other two go through a TBildInfo, where CalcDrawRects leaves its result in QuellRect and
 * ZielRect, while CalcBildRect returns a rectangle. Rectangles are compared exactly, so the inputs
 * are chosen to give whole numbers.
 */
#include "pictures/TBild.h"

#include <gtest/gtest.h>

// gtest picks this up to show a rectangle's numbers when a comparison fails.
static void PrintTo(const TGPRectF& r, std::ostream* os)
{
    *os << "(" << r.X << ", " << r.Y << ", " << r.Width << ", " << r.Height << ")";
}

TEST(BildLayout, PictureFormatRectangles)
{
    struct Case
    {
        const char* what;
        int format;
        float picW, picH;
        TGPRectF target;
        // 0 is left, 1 centred, 2 right or bottom.
        int hAlign, vAlign;
        // quell is the part of the picture used, in its own pixels; ziel is where that part lands,
        // in target units.
        TGPRectF quell, ziel;
        bool breitePasst;
    };
    // Format 0 takes 5 target units per pixel: 40 x 20 becomes 200 x 100, and bottom-right
    // alignment puts it at 10 + 1000 - 200 = 810 and 10 + 1000 - 100 = 910. The format 4 rows pass
    // alignments 0 and 2 and still expect a centred crop.
    const Case cases[] = {
        {"original, clipped to the target", 0, 400, 300, {0, 0, 1000, 1000}, 1, 1,
         {100, 50, 200, 200}, {0, 0, 1000, 1000}, false},
        {"original, fits and is aligned bottom-right", 0, 40, 20, {10, 10, 1000, 1000}, 2, 2,
         {0, 0, 40, 20}, {810, 910, 200, 100}, false},
        {"height, square in a wide target, centred", 1, 100, 100, {0, 0, 200, 100}, 1, 1,
         {0, 0, 100, 100}, {50, 0, 100, 100}, false},
        {"height, square in a wide target, left", 1, 100, 100, {0, 0, 200, 100}, 0, 1,
         {0, 0, 100, 100}, {0, 0, 100, 100}, false},
        {"height, wide picture is cropped to the sides", 1, 400, 100, {0, 0, 200, 100}, 1, 1,
         {100, 0, 200, 100}, {0, 0, 200, 100}, true},
        {"width, tall target crops top and bottom", 2, 100, 100, {0, 0, 100, 200}, 1, 1,
         {0, 0, 100, 100}, {0, 50, 100, 100}, true},
        {"width, wide target crops the height", 2, 100, 100, {0, 0, 200, 100}, 1, 1,
         {0, 25, 100, 50}, {0, 0, 200, 100}, false},
        {"optimal, largest fitting rectangle", 3, 200, 100, {0, 0, 100, 100}, 1, 1,
         {0, 0, 200, 100}, {0, 25, 100, 50}, true},
        {"optimal, aligned to the bottom", 3, 200, 100, {0, 0, 100, 100}, 1, 2,
         {0, 0, 200, 100}, {0, 50, 100, 50}, true},
        {"filling, wide picture", 4, 200, 100, {0, 0, 100, 100}, 0, 0,
         {50, 0, 100, 100}, {0, 0, 100, 100}, true},
        {"filling, tall picture", 4, 100, 200, {0, 0, 100, 100}, 2, 2,
         {0, 50, 100, 100}, {0, 0, 100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBildLayout l = LayoutBild(c.format, c.picW, c.picH, c.target, c.hAlign, c.vAlign);
        EXPECT_TRUE(l.HasQuell);
        EXPECT_EQ(l.Quell, c.quell);
        EXPECT_EQ(l.Ziel, c.ziel);
        // The flag is not compared for format 0, so the false in those rows says nothing.
        if (c.format != 0) {
            EXPECT_EQ(l.BreitePasst, c.breitePasst);
        }
    }
}

TEST(BildLayout, EmptyPictureLaysOutToTheTarget)
{
    const TGPRectF target(5, 6, 70, 80);
    // One zero side is enough to leave no source part, whichever side it is.
    for (auto [w, h] : {std::pair(0.f, 10.f), std::pair(10.f, 0.f)}) {
        const TBildLayout l = LayoutBild(3, w, h, target, 1, 1);
        EXPECT_FALSE(l.HasQuell);
        EXPECT_EQ(l.Ziel, target);
    }
}

TEST(BildLayout, StripesUseTheHeightRulesAndTheBildRectDoesNot)
{
    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(qRgb(1, 1, 1));
    TBildInfo bild;
    bild.LoadGPBitmap(wide);
    bild.BildFormat = 3;
    bild.Streifen = true;
    const TGPRectF target(0, 0, 200, 100);
    // Format 3 alone would shrink 400 x 100 to 200 x 50; with stripes the full height is kept and
    // the width cropped to the middle 200 pixels, from (400 - 200) / 2 = 100.
    bild.CalcDrawRects(target, 1, 1);
    EXPECT_EQ(bild.ZielRect, target);
    EXPECT_EQ(bild.QuellRect, TGPRectF(100, 0, 200, 100));
    // The picture's extent without drawing uses the format as it is.
    EXPECT_EQ(bild.CalcBildRect(target), TGPRectF(0, 25, 200, 50));
}

TEST(BildLayout, MissingPictureUsesThePlaceholderOrThePreviewSample)
{
    TBildInfo bild;
    const TGPRectF target(0, 0, 300, 100);
    bild.CalcDrawRects(target, 1, 1);
    EXPECT_EQ(bild.QuellRect, TGPRectF(0, 0, 300, 100)); // the placeholder has the target's size
    PreviewRendering = true;
    bild.CalcDrawRects(target, 1, 1);
    // The flag is global, so it is reset before other tests can see it.
    PreviewRendering = false;
    const QImage& sample = PreviewSampleLandscape();
    EXPECT_EQ(bild.QuellRect, TGPRectF(0, 0, float(sample.width()), float(sample.height())));
    EXPECT_EQ(bild.CalcBildRect(target), TGPRectF());
}
