// Shared routines of the field kinds.
#include "DocumentTestSupport.h"

#include "document/FeldRoutines.h"
#include "foundation/drawing/GdiPStuff.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<float, float>> Points(void (*add)(TGPGraphicsPath&, float, float, float, float), float x,
                                            float y, float w, float h)
{
    TGPGraphicsPath path;
    add(path, x, y, w, h);
    std::vector<std::pair<float, float>> v;
    for (const TGPPointF& p : path.GetPathPoints())
        v.emplace_back(p.X, p.Y);
    return v;
}

using P = std::vector<std::pair<float, float>>;

} // namespace

TEST(FeldRoutinesTest, ElementShapes)
{
    // A hexagon 100 x 40 has slanted edges 20 long horizontally; 30 x 40
    // degenerates to a rhombus (s = t = X + 15).
    EXPECT_EQ(Points(AddHexagonHPath, 10, 20, 100, 40), (P{{10, 40}, {30, 20}, {90, 20}, {110, 40}, {90, 60}, {30, 60}}));
    EXPECT_EQ(Points(AddHexagonHPath, 0, 0, 30, 40), (P{{0, 20}, {15, 0}, {15, 0}, {30, 20}, {15, 40}, {15, 40}}));
    EXPECT_EQ(Points(AddHexagonVPath, 0, 0, 40, 100), (P{{20, 0}, {40, 20}, {40, 80}, {20, 100}, {0, 80}, {0, 20}}));
    EXPECT_EQ(Points(AddRhombusPath, 0, 0, 40, 20), (P{{20, 0}, {40, 10}, {20, 20}, {0, 10}}));
    EXPECT_EQ(Points(AddSlantRightPath, 0, 0, 50, 10), (P{{10, 0}, {60, 0}, {50, 10}, {0, 10}}));
    EXPECT_EQ(Points(AddSlantLeftPath, 0, 0, 50, 10), (P{{0, 0}, {50, 0}, {60, 10}, {10, 10}}));
    EXPECT_EQ(Points(AddSlantDownPath, 0, 0, 10, 50), (P{{0, 0}, {10, 10}, {10, 60}, {0, 50}}));
    EXPECT_EQ(Points(AddSlantUpPath, 0, 0, 10, 50), (P{{0, 10}, {10, 0}, {10, 50}, {0, 60}}));

    const std::vector<TPoint> hex = HexagonRegionPoints(TRect{0, 0, 101, 41});
    EXPECT_EQ(hex, (std::vector<TPoint>{{0, 20}, {20, 0}, {81, 0}, {101, 20}, {81, 41}, {20, 41}}));
    EXPECT_EQ(RhombusRegionPoints(TRect{-3, 0, 0, 4}), (std::vector<TPoint>{{-1, 0}, {0, 2}, {-1, 4}, {-3, 2}}));
}

TEST(FeldRoutinesTest, AngleQuadrants)
{
    const std::pair<int, int> cases[] = {{45, 0}, {46, 1}, {135, 1}, {136, 2}, {-45, 0}, {-46, 3}, {180, 2},
                                         {-180, 2}, {-136, 2}, {-135, 3}, {226, 3}, {315, 3}, {316, 0}};
    for (auto [deg, q] : cases)
        EXPECT_EQ(AngleQuadrant(deg), q) << deg;
}

TEST(FeldRoutinesTest, PictureFillKindsAndPixels)
{
    for (int k = 0; k <= 21; ++k) {
        TTestFeld f(nullptr, nullptr, 0, 0, k);
        const bool expected = (k >= 2 && k <= 3) || (k >= 5 && k <= 6) || (k >= 8 && k <= 12) || (k >= 14 && k <= 18);
        EXPECT_EQ(AcceptsPictureFill(f), expected) << k;
    }
    // The screen resolution is the foundation's (96 on the test screen).
    ASSERT_EQ(ScreenPixelsPerInch(), 96.0f);
    EXPECT_EQ(HiMetricToPixels(TPoint{2540, 1270}), (TPoint{96, 48}));
    EXPECT_EQ(HiMetricToPixels(TPoint{13, -13}), (TPoint{0, 0}));
    EXPECT_EQ(HiMetricToPixels(TPoint{14, -14}), (TPoint{1, -1}));
}

TEST(FeldRoutinesTest, ElementRegionsInDeviceUnitsAndSolidPathFill)
{
    // A canvas that maps one logical unit to two device pixels.
    TGPMatrix toDevice;
    toDevice.Scale(2, 2);
    const TRect r{0, 0, 40, 20};

    const TGPRegion rhombus = RhombusRegion(r, toDevice);
    EXPECT_TRUE(rhombus.IsVisible(TGPPointF(40, 20)));   // centre
    EXPECT_FALSE(rhombus.IsVisible(TGPPointF(4, 4)));    // corner lies outside
    EXPECT_TRUE(rhombus.IsVisible(TGPPointF(60, 20)));   // only inside once mapped to device units
    EXPECT_FALSE(rhombus.IsVisible(TGPPointF(70, 35)));
    const TGPRectF b = rhombus.GetBounds();
    EXPECT_NEAR(b.X, 0, 0.01);
    EXPECT_NEAR(b.Width, 80, 0.01);
    EXPECT_NEAR(b.Height, 40, 0.01);

    const TGPRegion slant = SlantRightRegion(r, toDevice);
    EXPECT_NEAR(slant.GetBounds().Width, 120, 0.01); // reaches beyond by the height
    EXPECT_TRUE(EllipseRegion(r, toDevice).IsVisible(TGPPointF(40, 20)));
    EXPECT_FALSE(EllipseRegion(r, toDevice).IsVisible(TGPPointF(2, 2)));
    EXPECT_TRUE(RectRegion(r, toDevice).IsVisible(TGPPointF(2, 2)));
    EXPECT_TRUE(HexagonRegion(r).IsVisible(TGPPointF(20, 10)));

    TGPBitmap bitmap(20, 20);
    {
        TGPGraphics g(&bitmap);
        TGPGraphicsPath square;
        square.AddRectangle(TGPRectF(5, 5, 10, 10));
        FillPathSolid(g, square, 0xFF00FF00);
    }
    EXPECT_EQ(bitmap.GetQImage().pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(bitmap.GetQImage().pixel(1, 1)), 0);
}
