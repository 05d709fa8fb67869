/*
 * Checks colour conversion, font sizes, lines, bitmaps, labels and transforms of TMyGraphics by
 * drawing onto small in-memory images and reading pixels or measurements back. Surfaces come in
 * two kinds: a TGPBitmap works in pixels, while a QPainter can be mapped to millimetres through
 * Scale and SetPageScale, and several tests hold the same call against that difference. Where
 * pixels are read, an inner block usually ends the graphics object first. Expected sizes are
 * worked out from points, inches and the page scale.
 */
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/drawing/TMyGraphics.h"
#include "common/TestSupport.h"
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// The colour has red in its low byte, ARGB has blue there, so the conversion swaps the two and
// adds full alpha: 0x00123456 has red 0x56, green 0x34, blue 0x12 and becomes 0xFF563412. The two
// special colours give fully transparent 0.
TEST(GdiPStuff, ColourRule)
{
    struct Case { quint32 Color; ARGB Expected; };
    const Case cases[] = {
        {clNone, 0},
        {clTransparentMarker, 0},
        {0x000000FFu, 0xFFFF0000u},
        {0x00123456u, 0xFF563412u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToARGB(c.Color), c.Expected) << std::hex << c.Color;
    // A system colour is its current RGB, opaque.
    const ARGB face = ColorToARGB(0x8000000Fu);
    EXPECT_EQ(GetAlpha(face), 0xFF);
    // The low byte of a system colour is its index, 0x0F = 15. The value depends on the desktop,
    // so it is compared with the current one and not with a constant.
    EXPECT_EQ(face & 0xFFFFFFu, ColorToARGB(SystemColorRGB(15)) & 0xFFFFFFu);
    EXPECT_EQ(ARGBBrightness(0xFFFFFFFFu), 255);
    EXPECT_EQ(ARGBBrightness(0xFF0000FFu), 27);
    // The way back drops the alpha, which MakeARGBFromColor takes as an argument of its own.
    EXPECT_EQ(ARGBToColor(0x80FF0000u), 0x000000FFu);
    EXPECT_EQ(MakeARGBFromColor(0x80, 0x000000FFu), 0x80FF0000u);
}

TEST(TMyGraphics, PointFontsHaveTheirPhysicalSize)
{
    // A canvas mapped to 0.1 mm per logical unit, page unit millimetre.
    QImage img(100, 100, QImage::Format_ARGB32);
    // 3780 dots per metre are about 96 dpi (3780 x 0.0254 = 96.01).
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QPainter painter(&img);
    TMyGraphics g(&painter, true, false);
    EXPECT_NEAR(g.Scale, 25.4f / ScreenPixelsPerInch(), 1e-6);
    // Fixes the scale at 96 dpi, so the numbers below do not depend on the screen of the machine.
    g.Scale = 25.4f / 96.0f;
    g.SetPageScale(g.Scale);
    const auto font = MakePointSizeFont(g, QStringLiteral("Arial"), FontStyleBold | FontStyleUnderline, 10);
    EXPECT_EQ(font->GetUnit(), TGPUnit::Millimeter);
    // The underline is not part of the font's style; bold alone remains.
    EXPECT_EQ(font->GetStyle(), FontStyleBold);
    // 10 pt are 10 / 72 inch = 3.528 mm, or 35.28 units of 0.1 mm. Times the page scale of 0.26458
    // this makes a size of 9.333, and the world size below divides it out again.
    EXPECT_NEAR(font->GetSize(), 9.333, 1e-3);
    EXPECT_NEAR(font->GetEmSizeInWorld(g), 35.28, 0.01);

    TGPBitmap bmp(10, 10);
    TMyGraphics pixel(&bmp);
    EXPECT_EQ(pixel.GetPageUnit(), TGPUnit::Pixel);
    const auto pf = MakePointSizeFont(pixel, QStringLiteral("Arial"), 0, 12);
    EXPECT_EQ(pf->GetUnit(), TGPUnit::Pixel);
    // Points become pixels through the screen resolution: 12 pt at 96 per inch are 16 pixels.
    EXPECT_NEAR(pf->GetSize(), 12 * ScreenPixelsPerInch() / 72, 1e-4);
}

TEST(TMyGraphics, LineOnBitmapHasItsLengthInPixels)
{
    TGPBitmap bmp(100, 20);
    {
        TMyGraphics g(&bmp);
        g.Clear(aclWhite);
        PrepareSharedPenARGB(aclBlack, TGPDashStyle::Solid, 3);
        g.DrawLine(SharedPen(), 20, 10, 80, 10);
    }
    // Row 10 is the middle of the 3 pixel wide line, so its pixels are pure black. If none is
    // found, first stays -1 and the check fails.
    int first = -1, last = -1;
    for (int x = 0; x < 100; ++x) {
        ARGB c = 0;
        bmp.GetPixel(x, 10, c);
        if (c == aclBlack) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    EXPECT_EQ(first, 20);
    // The end point is not painted: 20 to 79 makes 60 pixels, with no cap added at either end.
    EXPECT_EQ(last - first + 1, 60);
}

TEST(TMyGraphics, BitmapDrawnGreyWithoutNearWhite)
{
    struct Case { bool InPlace; };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.InPlace);
        TGPBitmap src(2, 1);
        src.SetPixel(0, 0, 0xFFFF0000u);
        src.SetPixel(1, 0, 0xFFF8F8F8u);
        TGPBitmap target(20, 10);
        {
            TMyGraphics g(&target);
            // Keeps the two source pixels apart when they are stretched to 10 pixels each;
            // blending would change the colours sampled at x = 5 and 15.
            g.SetInterpolationMode(TGPInterpolationMode::NearestNeighbor);
            g.Clear(0xFF00FF00u);
            g.DrawBitmapRect(src, TGPRectF(0, 0, 20, 10), true, true, c.InPlace);
        }
        ARGB left = 0, right = 0;
        target.GetPixel(5, 5, left);
        target.GetPixel(15, 5, right);
        EXPECT_EQ(left, 0xFF4D4D4Du);
        // The near-white pixel is left out, so the green ground shows. Red turns into the grey
        // 0x4D = 77.
        EXPECT_EQ(right, 0xFF00FF00u);
        ARGB own = 0;
        src.GetPixel(1, 0, own);
        // Working in place makes the near-white pixel of the source itself transparent; otherwise
        // the source keeps its alpha.
        EXPECT_EQ(GetAlpha(own), c.InPlace ? 0 : 255);
    }
}

TEST(TMyGraphics, NearestStyleAndLabels)
{
    TGPBitmap bmp(200, 60);
    TMyGraphics g(&bmp);
    g.Clear(0xFF000000u);
    // Liberation Sans has all four styles: the wanted one comes back.
    EXPECT_EQ(g.MakeNearestStyleFont(QStringLiteral("Arial"), false, true, 12)->GetStyle(), FontStyleItalic);
    // A label on a pixel surface uses the given pixel size and a white box.
    const TGPRectF b = g.DrawLabelText(QStringLiteral("Abc"), TGPRectF(0, 0, 200, 60), 20, aclBlack);
    // 20 x 2355 / 2048 is about 23 pixels, and the box is centred on the middle of the 60 pixel
    // high area.
    EXPECT_NEAR(b.Height, 20 * 2355.0 / 2048, 0.05);
    EXPECT_NEAR(b.Y + b.Height / 2, 30, 0.05);
    const TGPSize s = g.MeasureFamilyTextSizePt(QStringLiteral("Abc"), SharedArialFamily(), 0, 10);
    EXPECT_GT(s.Width, 0);
    const TGPSizeF t = g.MeasureTextSize(QStringLiteral("Abc"), TGPFont(SharedArialFamily(), 20, 0, TGPUnit::Pixel));
    EXPECT_LT(t.Width, b.Width);
}

TEST(TMyGraphics, RotateAroundPointAndTranslatedFill)
{
    TGPBitmap bmp(100, 100);
    {
        TMyGraphics g(&bmp);
        g.Clear(aclWhite);
        // The rotation has to be set before the fill. With y pointing down, 90 degrees turn
        // clockwise: x 60..90, y 45..55 becomes x 45..55, y 60..90, so (50, 75) is black and (75,
        // 50) stays white.
        RotateAroundPoint(g, TGPPointF(50, 50), 90);
        TGPGraphicsPath p;
        p.AddRectangle(TGPRectF(60, 45, 30, 10)); // right of the centre
        FillPathTranslated(g, SharedBlackBrush(), p, TGPPointF(0, 0));
    }
    ARGB below = 0, right = 0;
    bmp.GetPixel(50, 75, below);
    bmp.GetPixel(75, 50, right);
    EXPECT_EQ(below, aclBlack);
    EXPECT_EQ(right, aclWhite);
}

} // namespace

namespace {

TEST(TMyGraphics, NearestStyleOfABoldOnlyFamily)
{
    // fonts reach every text path through the program's one catalogue
    ASSERT_TRUE(RegisterFontFile(testDataPath(QStringLiteral("gdiplus/BoldOnly.ttf"))));
    TGPBitmap bmp(10, 10);
    TMyGraphics g(&bmp);
    struct Case { bool Bold, Italic; int Style; };
    // Bold comes back even where it was not asked for, and italic is dropped, because the family
    // offers nothing else.
    const Case cases[] = {{false, false, FontStyleBold}, {false, true, FontStyleBold}, {true, true, FontStyleBold}};
    for (const Case& c : cases) {
        const auto font = g.MakeNearestStyleFont(QStringLiteral("Mervalo Bold Only"), c.Bold, c.Italic, 12);
        EXPECT_TRUE(font->IsAvailable());
        EXPECT_EQ(font->GetStyle(), c.Style) << c.Bold << c.Italic;
    }
}

TEST(TMyGraphics, LabelSizeOnlyCountsOnPixelSurfaces)
{
    QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&img);
    TMyGraphics mm(&painter, true, false);
    const TGPRectF a = mm.DrawLabelText(QStringLiteral("Abc"), TGPRectF(0, 0, 200, 100), 5, aclBlack);
    const TGPRectF b = mm.DrawLabelText(QStringLiteral("Abc"), TGPRectF(0, 0, 200, 100), 50, aclBlack);
    // Sizes 5 and 50 give the same box: on a painter surface the size argument is ignored.
    EXPECT_EQ(a, b);
}

} // namespace

namespace {

TEST(TMyGraphics, CanvasMappedToTenthsOfMillimetres)
{
    // The caller maps one logical unit to 0.1 mm at 96 dpi; the surface in
    // millimetre page unit keeps that mapping, so 100 units are 1 cm.
    QImage img(100, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        // 96 / 254 = 0.378 pixels per unit, so 100 units cover 37.8 pixels.
        painter.scale(96.0 / 254.0, 96.0 / 254.0);
        TMyGraphics g(&painter, false, false);
        g.Scale = 25.4f / 96.0f;
        g.SetPageScale(g.Scale);
        // Without smoothing the line has hard edges, and counting dark pixels gives its length to
        // within one.
        g.SetSmoothingMode(TGPSmoothingMode::None);
        TGPPen pen(aclBlack, 10); // 1 mm
        g.DrawLine(pen, 0, 50, 100, 50);
    }
    int length = 0;
    // The line lies at 50 x 0.378 = 18.9 pixels and is 3.8 thick, so row 19 runs through it.
    for (int x = 0; x < img.width(); ++x)
        if (qRed(img.pixel(x, 19)) < 128)
            ++length;
    EXPECT_NEAR(length, 37.8, 1.0);
}

} // namespace
