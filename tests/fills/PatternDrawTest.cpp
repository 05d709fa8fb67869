// Drawing of the pattern kinds into a 60 x 40 mm field at one pixel per
// model unit: pixel probes find petal tips, ring members, corners, ray
// ends, stripe edges, woven crossings and tile joints where the geometry
// puts them, and colour cycles run in their order.
#include "PatternKindTestSupport.h"
#include "common/ArgbColors.h"
#include "common/CountingDevice.h"
#include "fills/FillsStartup.h"
#include "fills/PatternSupport.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPHatchInfo.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>

namespace {

constexpr ARGB Yellow = 0xFFFFFF00;

class PatternDraw : public ::testing::Test
{
protected:
    void SetUp() override { InitFills(); }
};

// A probe: the colour expected at a point.
struct TProbe
{
    float X, Y;
    ARGB Color;
};

void ExpectProbes(const QImage& Image, std::initializer_list<TProbe> Probes, int Tolerance = 8)
{
    for (const TProbe& P : Probes)
        EXPECT_LE(ColorDistance(PixelAt(Image, int(std::lround(P.X)), int(std::lround(P.Y))), P.Color), Tolerance)
            << "at " << P.X << "," << P.Y << ": " << std::hex << PixelAt(Image, int(std::lround(P.X)), int(std::lround(P.Y)));
}

// The point at Radius from C in the direction Angle degrees (clockwise).
TProbe At(float CX, float CY, float Radius, double Angle, ARGB Color)
{
    const double A = Angle * RadPerDegree;
    return {float(CX + Radius * std::cos(A)), float(CY + Radius * std::sin(A)), Color};
}

TEST_F(PatternDraw, FlowerPetalsAndCentre)
{
    TPatternFlower F;
    F.CentrePaint = Solid(Red);
    F.RingPaint = Solid(Blue);
    // Element 124 wide: the first centre at (62, 62); petals reach from
    // radius 22 to 62, the first straight up, the others every 45 degrees
    // counter-clockwise.
    const QImage I = DrawField(F);
    ExpectProbes(I, {{62, 62, Red},
                     At(62, 62, 50, -90, Blue),
                     At(62, 62, 50, -135, Blue),
                     At(62, 62, 50, 0, Blue),
                     At(62, 62, 55, -90 + 22.5, White),
                     At(62, 62, 66, -45, White),
                     // the next flower of the row
                     {186, 62, Red},
                     At(186, 62, 50, 90, Blue)});
}

TEST_F(PatternDraw, RingCountsAboveTheDrawnMostStillCloseTheRing)
{
    // 720 petals are asked for and 360 are drawn: they go round the whole
    // centre, one degree apart, not half way round.
    TPatternFlower F;
    F.RingCount = 720;
    F.CentrePaint = Solid(Red);
    F.RingPaint = Solid(Blue);
    F.RingLine.Visible = false;
    const QImage I = DrawField(F);
    ExpectProbes(I, {At(62, 62, 50, -90, Blue), At(62, 62, 50, 0, Blue), At(62, 62, 50, 45, Blue),
                     At(62, 62, 50, 180, Blue)});
}

TEST_F(PatternDraw, OverlappingElementsJoinInTheSecondLayer)
{
    // Petals that begin inside the centre, and petals so wide that they
    // overlap their neighbours: where shapes overlap the layer still shows.
    auto Layer = TFillBlending::CreateSolid(Green);
    TPatternFlower F;
    F.RingDistance = -10;
    F.PetalWidth = 60;
    const QImage I = Render(FieldW, FieldH, [&](TGPGraphics& G) {
        F.DrawWithFill(G, TGPRectF(0, 0, FieldW, FieldH), *Layer);
    });
    // Element 100 wide, first centre at (50, 50); the centre has radius 20,
    // the petals reach from radius 10 to 50.
    ExpectProbes(I, {{50, 50, Green},
                     At(50, 50, 15, -90, Green),
                     At(50, 50, 30, -90 + 22.5, Green),
                     At(50, 50, 40, -90, Green),
                     {2, 2, White}});
}

TEST_F(PatternDraw, CirclesRingAndColourCycles)
{
    TPatternCircles C;
    C.CentrePaint = Solid(Red);
    C.RingPaint = Cycle({Blue, Green, Yellow});
    // Element 90 wide; ring circles of radius 10 at distance 35 from the
    // centre, the first straight above, the second 60 degrees further
    // counter-clockwise. Without EachOwnColour neighbours take colours 1,
    // 2, 3 in turn.
    const QImage I = DrawField(C);
    ExpectProbes(I, {{45, 45, Red},
                     At(45, 45, 35, -90, Blue),
                     At(45, 45, 35, -150, Blue),
                     At(45, 45, 35, -120, White),
                     At(135, 45, 35, -90, Green),
                     At(225, 45, 35, -90, Yellow),
                     At(315, 45, 35, -90, Blue)});
    // With EachOwnColour the members of one element take the colours in
    // turn.
    C.EachOwnColour = true;
    C.RingPaint->ResetIndexes();
    const QImage Each = DrawField(C);
    ExpectProbes(Each, {At(45, 45, 35, -90, Blue), At(45, 45, 35, -150, Green), At(45, 45, 35, -210, Yellow),
                        At(45, 45, 35, -270, Blue)});
}

TEST_F(PatternDraw, StarCornersAndSize)
{
    TPatternStar S;
    S.SetCorners(3);
    S.SetConcavity(0);
    S.Paint = Solid(Green);
    S.Line.Visible = false;
    // A triangle pointing up in a square of 200: corner at (100, 0), base
    // at y 150.
    const QImage I = DrawField(S);
    ExpectProbes(I, {{100, 4, Green}, {100, 145, Green}, {100, 156, White}, {20, 20, White}, {300, 4, Green}});
    // Concavity below 0 widens the element and so the grid step.
    TPatternStar Wide;
    Wide.SetConcavity(-50);
    EXPECT_GT(Wide.Size, 200);
    Wide.SetConcavity(50);
    EXPECT_EQ(Wide.Size, 200);
    const float Before = Wide.Size;
    Wide.Size = 1;
    Wide.SetRadius(100);
    EXPECT_EQ(Wide.Size, 1) << "an unchanged radius recomputes nothing";
    EXPECT_NE(Before, 1);
}

TEST_F(PatternDraw, StarCornerColoursRestartEveryDraw)
{
    TPatternStar S;
    S.SetConcavity(0);
    S.SetCorners(3);
    S.Paint = Cycle({Red, Green, Blue});
    S.GradientInShape = true;
    S.Line.Visible = false;
    // Corner colours 1, 2, 3 for the first element, the next element
    // continues; a new draw starts again with colour 1.
    for (int Pass = 0; Pass < 2; ++Pass) {
        const QImage I = DrawField(S);
        ExpectProbes(I, {{100, 6, Red}, At(100, 100, 94, 150, Green), At(100, 100, 94, 30, Blue), {300, 6, Red}},
                     40);
    }
    // From the inside out: the first colour taken lands in the centre.
    S.FromInside = true;
    const QImage I = DrawField(S);
    EXPECT_LE(ColorDistance(PixelAt(I, 100, 100), Red), 40);
}

TEST_F(PatternDraw, RaySectorsBarsAndLengths)
{
    TPatternRays R;
    R.RayCount = 4;
    R.RayWidth = 0.5f;
    R.RayStart = 0;
    R.RayPaint = Solid(Blue);
    R.RayLine.Visible = false;
    // Centre (300, 200); wedges 45 degrees wide about 0, 90, 180, 270
    // reaching the border.
    const QImage I = DrawField(R);
    ExpectProbes(I, {{590, 205, Blue}, {300, 395, Blue}, {5, 195, Blue}, {450, 350, White}, {150, 50, White}});
    // A fixed length: half the shorter side times RayEnd.
    R.AutoLength = false;
    R.RayEnd = 0.5f;
    const QImage Fixed = DrawField(R);
    ExpectProbes(Fixed, {{390, 200, Blue}, {410, 200, White}});
    // Ring sectors start at RayStart (60 here).
    R.RayStart = 0.3f;
    const QImage Ring = DrawField(R);
    ExpectProbes(Ring, {{340, 200, White}, {390, 200, Blue}});
    // Bars of constant width.
    R.AsLines = true;
    R.AutoLength = true;
    R.RayStart = 0;
    const QImage Bars = DrawField(R);
    ExpectProbes(Bars, {{500, 200, Blue}, {500, 212, White}, {300, 380, Blue}});
    // Second layer: the same shapes filled with it.
    R.AsLines = false;
    auto Layer = TFillBlending::CreateSolid(Green);
    const QImage WithLayer = Render(FieldW, FieldH, [&](TGPGraphics& G) {
        R.DrawWithFill(G, TGPRectF(0, 0, FieldW, FieldH), *Layer);
    });
    ExpectProbes(WithLayer, {{590, 205, Green}, {450, 350, White}});
}

// Rays of a damaged record each as wide as a full turn cover the whole
// wheel: the last ray's colour shows inside, the outline around it.
TEST_F(PatternDraw, RaysOfAFullTurnShowTheLastOverTheOthers)
{
    TPatternRays R;
    R.RayCount = 5;
    R.RayWidth = 1e30f;
    R.RayStart = 0;
    R.AutoLength = false;
    R.RayEnd = 0.5f;
    R.RayPaint = Cycle({Red, Green, Blue});
    R.RayLine = TLineStyle(Black, 6, 0, true);
    // Centre (300, 200), radius 100: the fifth ray takes the second colour
    // and covers the first ray's seam at 180 degrees.
    const QImage I = DrawField(R);
    ExpectProbes(I, {{250, 200, Green}, {350, 200, Green}, {360, 230, Green}, {300, 101, Black}, {401, 200, Black}, {300, 310, White}});
}

// Turns S's first stripe into stripe A, 20 wide, and adds a red stripe B
// of 20 after it, both without gaps, the list turned by 30 degrees.
void TwoStripesAt30(TPatternStripes& S)
{
    S.Angle = 30;
    S.GetStripe(0)->Gap = 0;
    S.GetStripe(0)->Width = 20;
    auto B = std::make_unique<TPatternStripe>();
    B->Width = 20;
    B->Gap = 0;
    B->Paint = Solid(Red);
    S.AddStripe(std::move(B));
}

TEST_F(PatternDraw, StripesAtTheirAngles)
{
    TPatternStripes S;
    S.GetStripe(0)->Paint = Solid(Blue);
    S.Angle = 0;
    // Horizontal: stripes from y 0 every 20, each 11 high.
    const QImage H = DrawField(S, 100, 101);
    ExpectProbes(H, {{50, 5, Blue}, {50, 15, White}, {50, 25, Blue}, {50, 100, Blue}});
    // Vertical: from x 0 every 20.
    S.Angle = 90;
    const QImage V = DrawField(S, 101, 100);
    ExpectProbes(V, {{5, 50, Blue}, {15, 50, White}, {45, 50, Blue}});
    // 30 degrees with two stripes of 20 and no gaps: stripe A's centre
    // lies 10.5 before the field's centre along the normal (sin, cos), B's
    // 9.5 after it; along the stripes the colour stays.
    TwoStripesAt30(S);
    const QImage A = DrawField(S);
    const double Sn = std::sin(30 * RadPerDegree), Cs = std::cos(30 * RadPerDegree);
    const auto Along = [&](double T, double U, ARGB C) {
        return TProbe{float(300 + T * Sn + U * Cs), float(200 + T * Cs - U * Sn), C};
    };
    ExpectProbes(A, {Along(-10.5, 0, Blue), Along(9.5, 0, Red), Along(-10.5, 150, Blue), Along(9.5, -150, Red),
                     Along(29.5, 0, Blue)});
}

// Neighbouring pairs of thread pixels in a row and in a column of the tile.
void ThreadPairs(const QImage& Tile, int& Horizontal, int& Vertical)
{
    Horizontal = Vertical = 0;
    const auto On = [&](int X, int Y) { return qAlpha(Tile.pixel(X, Y)) > 0; };
    for (int Y = 0; Y + 1 < Tile.height(); ++Y)
        for (int X = 0; X + 1 < Tile.width(); ++X) {
            Horizontal += On(X, Y) && On(X + 1, Y);
            Vertical += On(X, Y) && On(X, Y + 1);
        }
}

TEST_F(PatternDraw, ThreadDirections)
{
    // Straight threads without deviation run along the rotation: pairs of
    // thread pixels side by side outnumber those one above the other.
    TPatternThreads T;
    T.Size = 64;
    T.Count = 12;
    T.MaxLength = 64;
    T.Colours = {Red};
    RandSeed = 12345;
    T.Regenerate();
    ASSERT_NE(T.Texture(), nullptr);
    EXPECT_EQ(T.Texture()->GetImage().size(), QSize(64, 64));
    int H = 0, V = 0;
    ThreadPairs(T.Texture()->GetImage(), H, V);
    EXPECT_GT(H, 2 * V);
    T.Rotation = 90;
    T.Regenerate();
    ThreadPairs(T.Texture()->GetImage(), H, V);
    EXPECT_GT(V, 2 * H);
    // The texture fills the field in the thread colour.
    const QImage I = DrawField(T, 64, 64);
    bool Reddish = false;
    for (int Y = 0; Y < 64 && !Reddish; ++Y)
        for (int X = 0; X < 64 && !Reddish; ++X)
            Reddish = PixelAt(I, X, Y) != White && GetRed(PixelAt(I, X, Y)) == 255;
    EXPECT_TRUE(Reddish);
}

// Count distinct colours, some of them translucent.
std::vector<ARGB> Palette(int Count)
{
    std::vector<ARGB> Colours;
    for (int I = 0; I < Count; ++I)
        Colours.push_back(ARGB(I % 3 == 0 ? 0x80000000u : 0xFF000000u) | ARGB(I) * 0x2F1Bu);
    return Colours;
}

// The thread texture for a given seed is fixed: documents and repaints
// show the same threads, and a faster layout must not move a single pixel
// nor draw one random number more or less. Each case: the settings, the
// digest of the tile's pixels and the generator's seed afterwards.
TEST_F(PatternDraw, ThreadTexturesStayPixelExact)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TPatternThreads&)> Set;
        const char* Digest;
        quint32 SeedAfter;
    };
    // Every input at its maximum but the colours.
    const auto AtMaximum = [](TPatternThreads& T) {
        T.Size = 1024;
        T.Count = 10000;
        T.MaxLength = 1000;
        T.Thickness = 10;
        T.Deviation = 45;
        T.Spread = T.Cross = true;
    };
    const std::vector<TCase> Cases = {
        {"defaults", [](TPatternThreads&) {}, "799c51cb3a6cd019", 3167689418u},
        {"bent, three colours",
         [](TPatternThreads& T) {
             T.Bent = true;
             T.Size = 128;
             T.Count = 400;
             T.MaxLength = 200;
             T.Colours = {Red, 0x80FF8000, Blue};
         },
         "4854c603467a7407", 3147213600u},
        {"turned, spread and crossing",
         [](TPatternThreads& T) {
             T.Size = 200;
             T.Rotation = 30;
             T.Deviation = 20;
             T.Thickness = 4;
             T.Spread = T.Cross = true;
             T.Colours = {Red, Green};
         },
         "ddf37b89b2e73b26", 553864901u},
        {"upright, long and wrapping",
         [](TPatternThreads& T) {
             T.Size = 64;
             T.Rotation = 90;
             T.Count = 50;
             T.MaxLength = 5000;
             T.Cross = true;
         },
         "694f0933aba30580", 2995463678u},
        {"thick against the turn",
         [](TPatternThreads& T) {
             T.Size = 100;
             T.Rotation = -45;
             T.Thickness = 10;
             T.Deviation = 45;
         },
         "ff32a8f73c614339", 1671866817u},
        {"smallest tile", [](TPatternThreads& T) { T.Size = 1; }, "9c249e11d456482f", 2399083214u},
        {"every input at its maximum",
         [&AtMaximum](TPatternThreads& T) {
             AtMaximum(T);
             T.Colours = {Red, Yellow, 0xC0000080};
         },
         "377b060d959d075d", 1038529288u},
        {"every input at its maximum, one colour", AtMaximum, "6e6777358c752370", 4250306194u},
        // The most colours a 16-bit work pixel tells apart, and one more.
        {"516 colours", [](TPatternThreads& T) { T.Colours = Palette(516); }, "518b6eacf09795ab", 1732654817u},
        {"517 colours", [](TPatternThreads& T) { T.Colours = Palette(517); }, "e49272aa22a579b5", 1732654817u},
    };
    for (const TCase& C : Cases) {
        TPatternThreads T;
        C.Set(T);
        RandSeed = 20261215;
        T.Regenerate();
        ASSERT_NE(T.Texture(), nullptr) << C.Name;
        const QImage& Tile = T.Texture()->GetImage();
        ASSERT_EQ(Tile.size(), QSize(T.Size, T.Size)) << C.Name;
        QCryptographicHash Hash(QCryptographicHash::Sha1);
        for (int Y = 0; Y < Tile.height(); ++Y)
            Hash.addData(QByteArrayView(Tile.constScanLine(Y), Tile.width() * 4));
        EXPECT_EQ(Hash.result().toHex().left(16).toStdString(), C.Digest) << C.Name;
        EXPECT_EQ(RandSeed, C.SeedAfter) << C.Name;
    }
}

TEST_F(PatternDraw, LineWalkLeavesOutTheEnd)
{
    struct TCase
    {
        int X1, Y1, X2, Y2;
        std::vector<std::pair<int, int>> Pixels;
    };
    const TCase Cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 0, 0, -2, {{0, 0}, {0, -1}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}}},
        {5, 5, 5, 5, {}},
        {0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    };
    for (const TCase& C : Cases) {
        std::vector<std::pair<int, int>> Got;
        TPatternThreads::LineWalk(C.X1, C.Y1, C.X2, C.Y2, [&](int X, int Y) { Got.emplace_back(X, Y); });
        EXPECT_EQ(Got, C.Pixels) << C.X2 << "," << C.Y2;
    }
}

TEST_F(PatternDraw, GinghamTileAndWeave)
{
    TPatternVichy V;
    V.GetHStripe(0)->Colour = Red;
    V.GetVStripe(0)->Colour = Blue;
    V.GetVStripe(0)->Width = 30;
    V.GetVStripe(0)->Gap = 70;
    V.PrepareTexture();
    ASSERT_NE(V.Texture(), nullptr);
    const QImage& Tile = V.Texture()->GetImage();
    EXPECT_EQ(Tile.size(), QSize(100, 100));
    // Horizontal stripe rows from y -1 to 49, vertical columns from x -1
    // to 29 (painted over the horizontal ones).
    const auto P = [&](int X, int Y) { return qUnpremultiply(Tile.pixel(X, Y)); };
    EXPECT_EQ(P(60, 20) & 0xFFFFFF, Red & 0xFFFFFF);
    EXPECT_EQ(P(10, 70) & 0xFFFFFF, Blue & 0xFFFFFF);
    EXPECT_EQ(qAlpha(P(60, 70)), 0);
    // Translucent colours stay translucent unless Opaque is on.
    V.GetHStripe(0)->Colour = 0x80FF0000;
    V.PrepareTexture();
    EXPECT_NEAR(qAlpha(V.Texture()->GetImage().pixel(60, 20)), 128, 2);
    V.Opaque = true;
    V.PrepareTexture();
    EXPECT_EQ(qAlpha(V.Texture()->GetImage().pixel(60, 20)), 255);
    // A 50 percent weave: crossing stripes take alternate pixels.
    V.HatchStyle = 12;
    V.PrepareTexture();
    const QImage& Woven = V.Texture()->GetImage();
    const ARGB A = qUnpremultiply(Woven.pixel(10, 10)), B = qUnpremultiply(Woven.pixel(11, 10));
    EXPECT_NE(A & 0xFFFFFF, B & 0xFFFFFF);
    EXPECT_TRUE(((A | B) & 0xFFFFFF) == 0xFF00FF);
    // Starting with a gap moves the first horizontal stripe down by it.
    V.HatchStyle = 53;
    V.HStartWithGap = true;
    V.PrepareTexture();
    EXPECT_EQ(qAlpha(V.Texture()->GetImage().pixel(60, 20)), 0);
    EXPECT_EQ(qAlpha(V.Texture()->GetImage().pixel(60, 60)), 255);
}

TEST_F(PatternDraw, TartanBandsAndAngle)
{
    TPatternTartan T;
    ASSERT_NE(T.Texture(), nullptr);
    EXPECT_EQ(T.Texture()->GetImage().size(), QSize(180, 180));
    // Band 0 (green) from -51, band 1 (blue) from 39, band 0 from 129.
    // Plain bands: the horizontal ones cover the vertical ones.
    T.Opaque = true;
    T.HatchStyle = 53;
    T.GetBand(0)->ClearStripes();
    T.GetBand(1)->ClearStripes();
    T.PrepareTexture();
    const QImage& Tile = T.Texture()->GetImage();
    EXPECT_EQ(qUnpremultiply(Tile.pixel(20, 100)) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(qUnpremultiply(Tile.pixel(100, 20)) & 0xFFFFFF, 0x008000u);
    // A 50 percent weave: where the blue column crosses the green row,
    // alternate pixels show each.
    T.HatchStyle = 12;
    T.PrepareTexture();
    const QImage& Woven = T.Texture()->GetImage();
    const std::set<ARGB> Crossing = {qUnpremultiply(Woven.pixel(100, 20)) & 0xFFFFFF,
                                     qUnpremultiply(Woven.pixel(101, 20)) & 0xFFFFFF};
    EXPECT_EQ(Crossing, (std::set<ARGB>{0x0000FFu, 0x008000u}));
    // Turned by 45 degrees the field is still covered.
    T.Angle = 45;
    const QImage I = DrawField(T);
    for (const TProbe& P : {TProbe{2, 2, 0}, TProbe{597, 397, 0}, TProbe{300, 200, 0}})
        EXPECT_NE(PixelAt(I, int(P.X), int(P.Y)), White);
}

// A tile pattern of one shape with black joints.
template <class T>
std::unique_ptr<TPatternTiles> Tiles(const std::function<void(T&)>& Change)
{
    auto Tile = std::make_unique<T>();
    Tile->JointColour = Black;
    Change(*Tile);
    auto P = std::make_unique<TPatternTiles>();
    P->Tile = std::move(Tile);
    return P;
}

// Makes a pattern of kind T set up by Change.
template <class T>
std::function<TPatternPtr()> MakerOf(const std::function<void(T&)>& Change)
{
    return [Change] {
        auto P = std::make_unique<T>();
        Change(*P);
        return TPatternPtr(P.release());
    };
}

// A named pattern of a table of cases.
struct TNamedPattern
{
    const char* Name;
    std::function<TPatternPtr()> Make;
};

// Makes a tile pattern of one shape T set up by Change, joints as the shape
// has them.
template <class T>
std::function<TPatternPtr()> TilesMakerOf(const std::function<void(T&)>& Change)
{
    return MakerOf<TPatternTiles>([Change](TPatternTiles& P) {
        auto Tile = std::make_unique<T>();
        Change(*Tile);
        P.Tile = std::move(Tile);
    });
}

TEST_F(PatternDraw, BrickJointsAndRowOffsets)
{
    // W 100, H 50, J 4, rows every 54, each a quarter stone further right:
    // row 1 starts at -75, so its joint lies at 25..29.
    auto P = Tiles<TPatternTileRechteck>([](auto& T) { T.Paint = Solid(Red); });
    const QImage I = DrawField(*P);
    ExpectProbes(I, {{50, 1, Black}, {50, 25, Red}, {1, 25, Black}, {103, 25, Black}, {27, 80, Black}, {27, 25, Red},
                     {52, 134, Black}, {40, 134, Red}});
    // Colour cycle: two colours, the default paint's rule.
    auto C = Tiles<TPatternTileRechteck>([](auto& T) {
        T.Paint = Cycle({Red, Blue});
        T.OffsetMode = 2;
        T.Continuous = false;
    });
    const QImage Cyc = DrawField(*C);
    // Row 0: red, blue, ...; row 1 (from -50, ShiftStart -1): blue first.
    ExpectProbes(Cyc, {{50, 25, Red}, {150, 25, Blue}, {20, 80, Blue}, {100, 80, Red}});
    // With a second layer the joints keep their colour and the stones show
    // the layer.
    auto Layer = TFillBlending::CreateSolid(Green);
    const QImage WithLayer = Render(FieldW, FieldH, [&](TGPGraphics& G) {
        P->DrawWithFill(G, TGPRectF(0, 0, FieldW, FieldH), *Layer);
    });
    ExpectProbes(WithLayer, {{50, 1, Black}, {50, 25, Green}, {27, 80, Black}});
}

TEST_F(PatternDraw, RhombusTextureAndStones)
{
    TPatternTileRaute R;
    ASSERT_NE(R.Texture(), nullptr);
    EXPECT_EQ(R.Texture()->GetImage().size(), QSize(188, 314));
    R.Paint = Solid(Red);
    R.JointColour = Black;
    R.Angle = 45;
    R.PrepareTexture();
    EXPECT_EQ(R.Texture(), nullptr);
    R.Angle = 0;
    R.Paint->RandomOrder = true;
    R.PrepareTexture();
    EXPECT_EQ(R.Texture(), nullptr);
    // Stone by stone: the first row's cells start at -47.06 and lie at
    // y -78.43; the second row's first cell at (0, 0) has its stone centre
    // at (47.06, 78.43) and its joint at the corner (2, 78.43).
    auto P = TPatternTiles::CreateWithTile(R);
    const QImage I = DrawField(*P);
    ExpectProbes(I, {{47, 78, Red}, {1, 78, Black}, {94, 78, Black}});
}

TEST_F(PatternDraw, HexagonJointsAndRowColours)
{
    // Lying on a side: dx 232.5, dy 67.117; rows start at 0 and 116.25.
    auto P = Tiles<TPatternTileSechseck>([](auto& T) { T.Paint = Cycle({Red, Green, Blue}); });
    const auto* Tile = static_cast<const TPatternTileSechseck*>(P->Tile.get());
    double DX = 0, DY = 0;
    Tile->CellSteps(DX, DY);
    EXPECT_NEAR(DX, 232.5, 1e-3);
    EXPECT_NEAR(DY, 67.117, 1e-3);
    const QImage I = DrawField(*P);
    // First cells of rows 0 to 5 take colours 1, 1, 3, 3, 2, 2.
    ExpectProbes(I, {{5, 5, Red},
                     {116, 67, Red},
                     {5, 134, Blue},
                     {116, 201, Blue},
                     {5, 268, Green},
                     {116, 336, Green},
                     // the joint between the first two rows
                     {58, 34, Black}});
    auto Up = Tiles<TPatternTileSechseck>([](auto& T) { T.OnPoint = true; });
    static_cast<const TPatternTileSechseck*>(Up->Tile.get())->CellSteps(DX, DY);
    EXPECT_NEAR(DX, 134.234, 1e-3);
    EXPECT_NEAR(DY, 116.25, 1e-3);
}

TEST_F(PatternDraw, OctagonsAndSquares)
{
    auto P = Tiles<TPatternTileAchteck>([](auto& T) {
        T.OctagonPaint = Solid(Red);
        T.SquarePaint = Solid(Blue);
    });
    const auto Geo = static_cast<const TPatternTileAchteck*>(P->Tile.get())->Geometry();
    EXPECT_NEAR(Geo.DX, 281.968, 1e-2);
    EXPECT_NEAR(Geo.SquareSide, 114.048, 1e-2);
    EXPECT_NEAR(Geo.SquareCentre.X, 140.984, 1e-2);
    const QImage I = DrawField(*P);
    ExpectProbes(I, {{20, 20, Red}, {141, 141, Blue}, {282, 20, Red}, {141, 10, Black}});
    auto Upright = Tiles<TPatternTileAchteck>([](auto& T) { T.UprightSquares = true; });
    const auto G2 = static_cast<const TPatternTileAchteck*>(Upright->Tile.get())->Geometry();
    EXPECT_NEAR(G2.DX, 398.763, 1e-2);
    EXPECT_NEAR(G2.DY, 199.382, 1e-2);
    EXPECT_NEAR(G2.SquareCentre.X, -199.258, 1e-2);
}

TEST_F(PatternDraw, ElbowAndParquetStones)
{
    auto E = Tiles<TPatternTileEllenbogen>([](auto&) {});
    const auto* Elbow = static_cast<const TPatternTileEllenbogen*>(E->Tile.get());
    EXPECT_EQ(Elbow->RowStart(1), 101);
    EXPECT_EQ(Elbow->RowStart(2), -202);
    EXPECT_EQ(Elbow->RowStart(3), -101);
    const QImage I = DrawField(*E);
    // Horizontal stone (1, 1, 200, 99), vertical stone (203, -100, 99, 200).
    ExpectProbes(I, {{100, 50, 0xFF808000}, {250, 50, 0xFFCD853F}, {201.5f, 50, Black}, {100, 100, Black}});
    auto K = Tiles<TPatternTileParkett>([](auto&) {});
    const QImage Q = DrawField(*K);
    // V1 (1, 1, 49, 100), V2 (52, 1, 49, 100), H1 (103, 1, 100, 49),
    // H2 (103, 52, 100, 49).
    ExpectProbes(Q, {{25, 50, 0xFFCD853F}, {76, 50, 0xFFCD853F}, {51, 50, Black}, {150, 25, 0xFF808000},
                     {150, 51, Black}, {150, 75, 0xFF808000}});
    // A quarter cell further right every row: row 1 starts at -153.
    auto Shifted = Tiles<TPatternTileParkett>([](auto& T) { T.SetOffsetMode(1); });
    const QImage S = DrawField(*Shifted);
    ExpectProbes(S, {{-153 + 25 + 204, 152, 0xFFCD853F}, {-153 + 150 + 204, 127, 0xFF808000}});
}

TEST_F(PatternDraw, FinestCellsCoverAnA4PageToTheBottomEdge)
{
    // An A4 page at 300 dpi, the pattern seeing it in model units; every
    // kind with its smallest cells, drawn with its own paints and over a
    // layer. The band along the bottom edge is as covered as the top band.
    const std::vector<TNamedPattern> Cases = {
        {"flowers of 1.8 mm", MakerOf<TPatternFlower>([](auto& P) {
             P.CentreRadius = 3;
             P.RingDistance = 1;
             P.PetalLength = 5;
             P.PetalWidth = 3;
         })},
        {"circles of 2 mm", MakerOf<TPatternCircles>([](auto& P) {
             P.CentreRadius = 4;
             P.RingDistance = 1;
             P.SatelliteRadius = 2;
         })},
        {"stars of 2 mm", MakerOf<TPatternStar>([](auto& P) { P.SetRadius(10); })},
        {"stripes of 1 mm", MakerOf<TPatternStripes>([](auto& P) {
             P.GetStripe(0)->Width = 10;
             P.GetStripe(0)->Gap = 10;
         })},
        {"bricks of 2 x 1 mm", TilesMakerOf<TPatternTileRechteck>([](auto& T) {
             T.TileWidth = 20;
             T.TileHeight = 10;
         })},
        {"rhombs of 2 x 3 mm", TilesMakerOf<TPatternTileRaute>([](auto& T) {
             T.RhombusWidth = 20;
             T.RhombusHeight = 30;
             T.PrepareTexture();
         })},
        {"hexagons of 2 mm", TilesMakerOf<TPatternTileSechseck>([](auto& T) { T.Size = 20; })},
        {"octagons of 2 mm", TilesMakerOf<TPatternTileAchteck>([](auto& T) { T.Size = 20; })},
        {"elbow stones of 2 mm", TilesMakerOf<TPatternTileEllenbogen>([](auto& T) { T.StoneLength = 20; })},
        {"parquet of 2 mm", TilesMakerOf<TPatternTileParkett>([](auto& T) { T.StoneLength = 20; })},
    };
    constexpr int PageW = 2480, PageH = 3508, Band = 60;
    QImage Page(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    auto Layer = TFillBlending::CreateSolid(Green);
    // The share of painted samples in the rows from Top on.
    const auto Covered = [&](int Top) {
        int Painted = 0, Samples = 0;
        for (int Y = Top; Y < Top + Band; Y += 3)
            for (int X = 0; X < PageW; X += 3, ++Samples)
                Painted += PixelAt(Page, X, Y) != White;
        return double(Painted) / Samples;
    };
    for (const TNamedPattern& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr P = C.Make();
        for (bool WithLayer : {false, true}) {
            // Stripes draw with their own paints only.
            if (WithLayer && P->Type == ptStripes)
                continue;
            SCOPED_TRACE(WithLayer ? "over a layer" : "own paints");
            Page.fill(Qt::white);
            {
                TGPGraphics G(&Page);
                G.SetDeviceResolution(300, 300);
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(0.1f);
                const TGPRectF A4(0, 0, 2100, 2970);
                if (WithLayer)
                    P->DrawWithFill(G, A4, *Layer);
                else
                    P->Draw(G, A4);
            }
            const double Top = Covered(0);
            EXPECT_GT(Top, 0.2);
            EXPECT_GT(Covered(PageH - Band), Top / 2);
        }
    }
}

TEST_F(PatternDraw, InsideTheCompositeFill)
{
    // A fill with a white first layer and a flower pattern on it.
    auto Fill = TFillInfo::CreateBlend(0, White, White, true, 1);
    TPatternFlower F;
    F.CentrePaint = Solid(Red);
    F.RingPaint = Solid(Blue);
    F.UseSecondLayer = false;
    Fill->SetPattern(&F);
    const QImage I = Render(FieldW, FieldH, [&](TGPGraphics& G) { Fill->Draw(G, TGPRectF(0, 0, FieldW, FieldH), 0); });
    ExpectProbes(I, {{62, 62, Red}, At(62, 62, 50, -90, Blue)});
}

} // namespace

namespace {

// A page at 300 dpi that the pattern sees in tenths of a millimetre.
QImage DrawOnPage(TPatternBasic& P, const TGPRectF& Area, TFillBasic* Layer = nullptr)
{
    QImage Page(int(Area.Width * 300 / 254) + 1, int(Area.Height * 300 / 254) + 1, QImage::Format_ARGB32_Premultiplied);
    Page.fill(Qt::white);
    TGPGraphics G(&Page);
    G.SetDeviceResolution(300, 300);
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
    if (Layer)
        P.DrawWithFill(G, Area, *Layer);
    else
        P.Draw(G, Area);
    return Page;
}

// A tile walk that only asks whether cells are drawn one by one.
class TAskingVisitor : public TTileVisitor
{
public:
    using TTileVisitor::TTileVisitor;
    void Joint(const TGPGraphicsPath&, const TGPPointF&) override {}
    void Stone(const TGPGraphicsPath&, const TGPPointF&, TPatternFill&) override {}
    void StoneRect(const TGPRectF&, TPatternFill&) override {}
    void Even(const TGPRectF&, TPatternFill&, double) override {}
};

} // namespace

// Tiles are drawn one by one where they are few enough for the device: a
// dialog's smallest tiles on an A4 page at 300 dpi and on the screen; a
// damaged record's tiles of joints only, a few pixels across, fill the page
// evenly instead: a hexagon tiling of size 0 (or less, or no number) is its
// joints' colour all over.
TEST_F(PatternDraw, TilesTooManyForTheDeviceFillEvenly)
{
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    const TGPRectF A4(0, 0, 2100, 2970);
    struct TCase
    {
        const char* Name;
        double PixelsPerUnit;
        double DX, DY;
        bool OneByOne;
    };
    const TCase Cases[] = {
        {"5 mm hexagons at 300 dpi", 300.0 / 254, 50 * 0.866, 50 * 1.5 / 2, true},
        {"5 mm hexagons at 100 %", 96.0 / 254, 50 * 0.866, 50 * 1.5 / 2, true},
        {"joints of 0.5 mm at 300 dpi", 300.0 / 254, 5, 4.3, false},
        {"joints of 0.5 mm at 25 %", 24.0 / 254, 5, 4.3, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TGPGraphics G(&Page);
        G.SetPageUnit(TGPUnit::Pixel);
        G.ScaleTransform(float(C.PixelsPerUnit), float(C.PixelsPerUnit));
        TAskingVisitor V(G, A4);
        EXPECT_EQ(V.Resolves(C.DX, C.DY), C.OneByOne);
    }

    for (float Size : {0.0f, std::nanf(""), -1.0f}) {
        SCOPED_TRACE(Size);
        auto Hexagons = Tiles<TPatternTileSechseck>([Size](TPatternTileSechseck& T) {
            T.Size = Size;
            T.JointWidth = 5;
            T.JointColour = Blue;
        });
        const QImage Drawn = DrawOnPage(*Hexagons, A4);
        for (const QPoint P : {QPoint(10, 10), QPoint(1200, 1700), QPoint(2401, 3299), QPoint(93, 3411)})
            EXPECT_LE(ColorDistance(PixelAt(Drawn, P.x(), P.y()), Blue), 8) << P.x() << "," << P.y();
    }
}

// A star or ring of more members than the dialog lets a user set is drawn
// with as many as the device shows apart, one per eight pixels around it,
// never fewer than the dialog's most.
TEST_F(PatternDraw, MembersBeyondTheDialogsAreDrawnAsTheDeviceShowsThem)
{
    QImage Page(100, 100, QImage::Format_ARGB32_Premultiplied);
    struct TCase
    {
        float PixelsPerUnit, Size;
        int Shown;
    };
    // around: 628 pixels, 157 pixels, 1257 pixels, 31416 pixels
    for (const TCase& C : {TCase{1, 200, 78}, TCase{0.25f, 200, DialogRingMembers}, TCase{2, 200, 157},
                           TCase{50, 200, MaxRingMembers}}) {
        TGPGraphics G(&Page);
        G.SetPageUnit(TGPUnit::Pixel);
        G.ScaleTransform(C.PixelsPerUnit, C.PixelsPerUnit);
        EXPECT_EQ(RingMembersShown(G, C.Size), C.Shown) << C.PixelsPerUnit;
    }

    // A star of 360 corners on a page at 300 dpi: a star with teeth all
    // around, drawn, as the same star of the corners shown.
    auto Many = std::make_unique<TPatternStar>();
    Many->SetRadius(100);
    Many->SetCorners(360);
    Many->SpacingX = Many->SpacingY = 100;
    auto Shown = std::make_unique<TPatternStar>();
    Shown->SetRadius(100);
    Shown->SpacingX = Shown->SpacingY = 100;
    {
        QImage One(10, 10, QImage::Format_ARGB32_Premultiplied);
        TGPGraphics Device(&One);
        Device.SetDeviceResolution(300, 300);
        Device.SetPageUnit(TGPUnit::Millimeter);
        Device.SetPageScale(0.1f);
        Shown->SetCorners(RingMembersShown(Device, Shown->Size));
    }
    EXPECT_LT(Shown->Corners, 360);
    EXPECT_EQ(DrawOnPage(*Many, TGPRectF(0, 0, 600, 400)), DrawOnPage(*Shown, TGPRectF(0, 0, 600, 400)));
}

namespace {

// An 80 x 50 mm field at 300 dpi, the pattern seeing it in tenths of a
// millimetre.
struct TFieldAt300
{
    QImage Image{945, 591, QImage::Format_ARGB32_Premultiplied};
    const TGPRectF Rect{0, 0, 800, 500};

    TFieldAt300() { Image.fill(Qt::white); }
    template <class Draw>
    void Paint(Draw&& D)
    {
        TGPGraphics G(&Image);
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        D(G);
    }
    // The share of pixels further than Tolerance from Other's.
    double Differing(const QImage& Other, int Tolerance) const
    {
        qint64 Count = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Count += ColorDistance(PixelAt(Image, X, Y), PixelAt(Other, X, Y)) > Tolerance;
        return double(Count) / (qint64(Image.width()) * Image.height());
    }
};

} // namespace

TEST_F(PatternDraw, GridsOfManySmallElementsDrawAsTheirWalkDoes)
{
    // Thousands of elements under a millimetre: drawn through one period
    // of the grid, they land where the walk puts them, element by element.
    const std::vector<TNamedPattern> Cases = {
        {"circles of 0.8 mm", MakerOf<TPatternCircles>([](auto& P) {
             P.CentreRadius = 2;
             P.RingDistance = 1;
             P.SatelliteRadius = 1;
             P.CentrePaint = Solid(Red);
             P.RingPaint = Solid(Blue);
         })},
        {"staggered flowers of 0.8 mm, offset", MakerOf<TPatternFlower>([](auto& P) {
             P.CentreRadius = 1;
             P.RingDistance = 0.5f;
             P.PetalLength = 2.5f;
             P.PetalWidth = 1.5f;
             P.Staggered = true;
             P.OffsetX = 37;
             P.OffsetY = 11;
             P.CentrePaint = Solid(Red);
             P.RingPaint = Solid(Blue);
         })},
        {"stars of 1 mm", MakerOf<TPatternStar>([](auto& P) {
             P.SetRadius(5);
             P.Paint = Solid(Blue);
             // The walk below has no outline pen: that is made by a draw.
             P.Line.Visible = false;
         })},
    };
    for (const TNamedPattern& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr P = C.Make();
        auto* Grid = dynamic_cast<TPatternRepeat*>(P.get());
        ASSERT_NE(Grid, nullptr);
        TFieldAt300 Drawn, Walked;
        Drawn.Paint([&](TGPGraphics& G) { P->Draw(G, Drawn.Rect); });
        Walked.Paint([&](TGPGraphics& G) {
            TGPGraphicsPath Scratch;
            Grid->WalkGrid(Walked.Rect, [&](const TGPPointF& At) { Grid->DrawElement(G, Scratch, At); });
        });
        // Colours agree but for the rounding of edges a fraction of a
        // pixel apart; the cells before an offset grid stay empty.
        EXPECT_LT(Drawn.Differing(Walked.Image, 40), 0.01);
        if (Grid->OffsetX > 0) {
            EXPECT_EQ(PixelAt(Drawn.Image, 20, 20), White);
        }
    }
}

TEST_F(PatternDraw, ElementsFarLargerThanTheirStepDrawInBoundedTime)
{
    // Flowers 12.4 mm across, one every 0.4 mm: some 25000 of them on the
    // field, each overlapping a thousand others. Walked one by one over a
    // layer this took minutes; the last of them lie on top everywhere.
    TPatternFlower F;
    F.SpacingX = F.SpacingY = -(2 * (F.CentreRadius + F.RingDistance + F.PetalLength) - 4);
    F.CentrePaint = Solid(Red);
    F.RingPaint = Solid(Blue);
    auto Layer = TFillBlending::CreateSolid(Green);
    TFieldAt300 Own, OverLayer;
    Own.Paint([&](TGPGraphics& G) { F.Draw(G, Own.Rect); });
    OverLayer.Paint([&](TGPGraphics& G) { F.DrawWithFill(G, OverLayer.Rect, *Layer); });
    int Green_ = 0, Painted = 0, Samples = 0;
    for (int Y = 100; Y < 591; Y += 7)
        for (int X = 100; X < 945; X += 7, ++Samples) {
            Green_ += ColorDistance(PixelAt(OverLayer.Image, X, Y), Green) <= 8;
            Painted += PixelAt(Own.Image, X, Y) != White;
        }
    EXPECT_GT(Green_, Samples * 9 / 10);
    EXPECT_GT(Painted, Samples * 9 / 10);
}

namespace {

// An A4 page drawn at PixelsPerUnit device pixels per tenth of a
// millimetre (300 dpi: the printer's raster page; 96 dpi: the page view
// at 100 %), over a layer when one is given.
QImage DrawOnA4(TPatternBasic& P, double PixelsPerUnit, TFillBasic* Layer = nullptr)
{
    const TGPRectF A4(0, 0, 2100, 2970);
    QImage Page(int(2100 * PixelsPerUnit), int(2970 * PixelsPerUnit), QImage::Format_ARGB32_Premultiplied);
    Page.fill(Qt::white);
    TGPGraphics G(&Page);
    G.SetPageUnit(TGPUnit::Pixel);
    G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    G.ScaleTransform(float(PixelsPerUnit), float(PixelsPerUnit));
    if (Layer)
        P.DrawWithFill(G, A4, *Layer);
    else
        P.Draw(G, A4);
    return Page;
}

// The share of white pixels, every fifth one each way, and how many of
// the rows looked at are white all across (white bands).
void WhiteOf(const QImage& Page, double& Share, int& WhiteRows)
{
    qint64 White_ = 0, Seen = 0;
    WhiteRows = 0;
    for (int Y = 0; Y < Page.height(); Y += 5) {
        bool AllWhite = true;
        for (int X = 0; X < Page.width(); X += 5, ++Seen) {
            const bool W = ColorDistance(PixelAt(Page, X, Y), White) <= 2;
            White_ += W;
            AllWhite = AllWhite && W;
        }
        WhiteRows += AllWhite;
    }
    Share = double(White_) / double(Seen);
}

} // namespace

// Grids the pattern dialog allows whose elements are far larger than their
// step: on the printer's page and on the page view the page is covered,
// with no white page and no white bands, with and without a layer.
TEST_F(PatternDraw, OverlappingGridsTheDialogAllowsCoverEveryPage)
{
    const std::vector<TNamedPattern> Cases = {
        {"Kreise 40 mm, 30 mm, Abstand -99,7 mm", MakerOf<TPatternCircles>([](auto& P) {
             P.CentreRadius = 200;
             P.SatelliteRadius = 150;
             P.SpacingX = P.SpacingY = -997;
         })},
        {"Kreise 10 mm, 5 mm, Abstand -19,7 mm", MakerOf<TPatternCircles>([](auto& P) {
             P.CentreRadius = 50;
             P.SatelliteRadius = 25;
             P.SpacingX = P.SpacingY = -197;
         })},
        {"Blumen 40 mm, Blätter 32,5 x 20 mm, Abstand -100 mm", MakerOf<TPatternFlower>([](auto& P) {
             P.CentreRadius = 200;
             P.PetalLength = 325;
             P.PetalWidth = 200;
             P.SpacingX = P.SpacingY = -1000;
         })},
    };
    auto Layer = TFillBlending::CreateSolid(Green);
    for (const TNamedPattern& C : Cases) {
        for (const double PixelsPerUnit : {300.0 / 254, 96.0 / 254}) {
            for (TFillBasic* Over : {static_cast<TFillBasic*>(nullptr), static_cast<TFillBasic*>(Layer.get())}) {
                SCOPED_TRACE(std::string(C.Name) + (PixelsPerUnit > 1 ? ", 300 dpi" : ", 100 %") +
                             (Over ? ", über einer Ebene" : ""));
                const TPatternPtr P = C.Make();
                double Share = 1;
                int WhiteRows = 0;
                WhiteOf(DrawOnA4(*P, PixelsPerUnit, Over), Share, WhiteRows);
                EXPECT_LT(Share, 0.05);
                EXPECT_EQ(WhiteRows, 0);
            }
        }
    }
}

// Stored values the dialog cannot set draw as the nearest it can: outlines
// within 0.1 to 5 mm (one of no number as the narrowest), petals no wider
// than the flower each way (no number as none).
TEST_F(PatternDraw, StoredValuesBeyondTheDialogDrawAsTheirBoundedValues)
{
    const auto Outlined = [](float Width) {
        return MakerOf<TPatternFlower>([Width](auto& P) {
            P.SpacingX = P.SpacingY = 20;
            P.CentreLine.Visible = P.RingLine.Visible = true;
            P.CentreLine.Width = P.RingLine.Width = Width;
        });
    };
    const auto Petals = [](float Width) {
        return MakerOf<TPatternFlower>([Width](auto& P) {
            P.SpacingX = P.SpacingY = 40;
            P.PetalWidth = Width;
        });
    };
    const float FlowerSize = TPatternFlower().GetElementSize().Width;
    struct TCase
    {
        const char* Name;
        std::function<TPatternPtr()> Stored, Bounded;
    };
    const TCase Cases[] = {
        {"Umrandung 1e6", Outlined(1e6f), Outlined(MaxPatternLineWidth)},
        {"Umrandung unendlich", Outlined(std::numeric_limits<float>::infinity()), Outlined(MaxPatternLineWidth)},
        {"Umrandung keine Zahl", Outlined(std::nanf("")), Outlined(MinPatternLineWidth)},
        {"Umrandung 1e-30", Outlined(1e-30f), Outlined(MinPatternLineWidth)},
        {"Blattbreite 1e30", Petals(1e30f), Petals(FlowerSize)},
        {"Blattbreite -1e30", Petals(-1e30f), Petals(-FlowerSize)},
        {"Blattbreite keine Zahl", Petals(std::nanf("")), Petals(0)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Stored = C.Stored(), Bounded = C.Bounded();
        TFieldAt300 A, B;
        A.Paint([&](TGPGraphics& G) { Stored->Draw(G, A.Rect); });
        B.Paint([&](TGPGraphics& G) { Bounded->Draw(G, B.Rect); });
        EXPECT_LT(A.Differing(B.Image, 8), 0.001);
    }
}

namespace {

// The PDF of one A4 page at 300 dpi that Draw draws, in tenths of a
// millimetre from the page's corner.
QByteArray PrintToPdf(const std::function<void(TGPGraphics&)>& Draw)
{
    return A4PdfAt300([&](TGPGraphics& G) {
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        Draw(G);
    });
}

// The top left Width x Height pixels of a PDF's page rastered at 300 dpi
// by poppler; null when that cannot be done.
QImage RasterOfPdf(const QByteArray& Pdf, int Width, int Height)
{
    QTemporaryDir Dir;
    QFile File(Dir.filePath(QStringLiteral("page.pdf")));
    if (!File.open(QIODevice::WriteOnly) || File.write(Pdf) != Pdf.size())
        return QImage();
    File.close();
    QProcess Tool;
    Tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                QStringLiteral("0"), QStringLiteral("-W"), QString::number(Width), QStringLiteral("-H"),
                QString::number(Height), QStringLiteral("-png"), QStringLiteral("-singlefile"), File.fileName(),
                Dir.filePath(QStringLiteral("page"))});
    if (!Tool.waitForFinished(120000) || Tool.exitCode() != 0)
        return QImage();
    return QImage(Dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Flowers whose petals have no width, no number for it or a hair's
// breadth, or outlines a hundred metres wide, and grids far denser than
// their elements, print to a PDF page whole: a petal's gradient of no axis
// crashed Qt's PDF shading.
TEST_F(PatternDraw, DamagedAndOverlappingPatternsPrintToAPdfPage)
{
    const std::vector<TNamedPattern> Cases = {
        {"Blattbreite 0", MakerOf<TPatternFlower>([](auto& P) { P.PetalWidth = 0; })},
        {"Blattbreite keine Zahl", MakerOf<TPatternFlower>([](auto& P) { P.PetalWidth = std::nanf(""); })},
        {"Blattbreite 1e-30", MakerOf<TPatternFlower>([](auto& P) { P.PetalWidth = 1e-30f; })},
        {"Blattbreite -1e30", MakerOf<TPatternFlower>([](auto& P) { P.PetalWidth = -1e30f; })},
        {"Umrandung 1e6", MakerOf<TPatternFlower>([](auto& P) {
             P.SpacingX = P.SpacingY = 400;
             P.CentreLine.Visible = P.RingLine.Visible = true;
             P.CentreLine.Width = P.RingLine.Width = 1e6f;
         })},
        {"Kreise 40 mm, 30 mm, Abstand -99,7 mm", MakerOf<TPatternCircles>([](auto& P) {
             P.CentreRadius = 200;
             P.SatelliteRadius = 150;
             P.SpacingX = P.SpacingY = -997;
         })},
        {"Blumen 40 mm, Blätter 32,5 x 20 mm, Abstand -100 mm", MakerOf<TPatternFlower>([](auto& P) {
             P.CentreRadius = 200;
             P.PetalLength = 325;
             P.PetalWidth = 200;
             P.SpacingX = P.SpacingY = -1000;
         })},
    };
    auto Layer = TFillBlending::CreateSolid(Green);
    const QString Shots = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    int Index = 0;
    for (const TNamedPattern& C : Cases) {
        for (const bool OverLayer : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (OverLayer ? ", über einer Ebene" : ""));
            const TPatternPtr P = C.Make();
            const QByteArray Pdf = PrintToPdf([&](TGPGraphics& G) {
                const TGPRectF Page(0, 0, 2100, 2970);
                if (OverLayer)
                    P->DrawWithFill(G, Page, *Layer);
                else
                    P->Draw(G, Page);
            });
            EXPECT_TRUE(Pdf.startsWith("%PDF"));
            EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
            EXPECT_LT(Pdf.size(), 32 * 1024 * 1024);
            if (!Shots.isEmpty()) {
                QFile File(QDir(Shots).filePath(QStringLiteral("pattern-pdf-%1.pdf").arg(Index, 2, 10, QLatin1Char('0'))));
                EXPECT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Pdf) == Pdf.size());
            }
            ++Index;
        }
    }
}

// Rings of hundreds of members thinner than the pattern dialog makes them
// and than a device pixel (petals of no length or a negative one, circles
// of no size) draw and print as their centres alone: each such member
// showed nothing and still cost a figure, a PDF of tens of megabytes. A
// member as thin as the dialog allows still draws.
TEST_F(PatternDraw, RingMembersTooThinToShowAreLeftOut)
{
    struct TCase
    {
        const char* Name;
        std::function<TPatternPtr(int Count)> Make;
        bool Shows;
    };
    const auto Flower = [](float Length) {
        return [Length](int Count) {
            return MakerOf<TPatternFlower>([=](auto& P) {
                P.PetalLength = Length;
                P.RingCount = Count;
                P.RingPaint->Kind = pfGradient;
            })();
        };
    };
    const std::vector<TCase> Cases = {
        {"Blattlänge 1e-30", Flower(1e-30f), false},
        {"Blattlänge -0,5", Flower(-0.5f), false},
        {"Blattlänge 0,1 mm", Flower(1), true},
        {"Satelliten 1e-30",
         [](int Count) {
             return MakerOf<TPatternCircles>([=](auto& P) {
                 P.SatelliteRadius = 1e-30f;
                 P.RingCount = Count;
             })();
         },
         false},
    };
    const TGPRectF Field(0, 0, 1000, 1000);
    auto Layer = TFillBlending::CreateSolid(Green);
    for (const TCase& C : Cases) {
        for (const bool OverLayer : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (OverLayer ? ", über einer Ebene" : ""));
            const TPatternPtr Many = C.Make(100000), Bare = C.Make(0);
            const auto Draw = [&](TPatternBasic& P) {
                return [&](TGPGraphics& G) {
                    if (OverLayer)
                        P.DrawWithFill(G, Field, *Layer);
                    else
                        P.Draw(G, Field);
                };
            };
            const QByteArray ManyPdf = PrintToPdf(Draw(*Many)), BarePdf = PrintToPdf(Draw(*Bare));
            const auto Raster = [&](TPatternBasic& P) {
                QImage Page(1181, 1181, QImage::Format_ARGB32_Premultiplied);
                Page.fill(Qt::white);
                TGPGraphics G(&Page);
                G.SetDeviceResolution(300, 300);
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(0.1f);
                Draw(P)(G);
                return Page;
            };
            if (C.Shows) {
                EXPECT_NE(Raster(*Many), Raster(*Bare));
            } else {
                EXPECT_EQ(Raster(*Many), Raster(*Bare));
                EXPECT_LT(ManyPdf.size(), 2 * BarePdf.size() + 4096);
            }
        }
    }
}

// A tartan's stripes are painted once over a strip of one hatch cell and
// laid over the tile: the tile is that of every stripe painted over it in
// turn, for plain and woven hatches, bands with many stripes, and a tile
// whose side is no whole number of cells.
TEST_F(PatternDraw, TartanStripesLaidFromAStripAsPaintedOneByOne)
{
    for (const int Style : {HatchStyleSolid, 12, 5, 30}) {
        SCOPED_TRACE(Style);
        TPatternTartan T;
        T.HatchStyle = Style;
        T.GetBand(0)->Width = 71;
        T.GetBand(1)->Width = 43.5f;
        for (int B = 0; B < 2; ++B) {
            TPatternTartanBand& Band = *T.GetBand(B);
            Band.ClearStripes();
            for (int S = 0; S < 9; ++S) {
                auto Stripe = std::make_unique<TPatternTartanStripe>(S % 2 ? 0x90FFFFFFu : 0xA0FF0000u);
                Stripe->Position = float(S) / 9;
                Stripe->Width = 1.5f + float(S % 3);
                Band.AddStripe(std::move(Stripe));
            }
        }
        T.PrepareTexture();
        ASSERT_NE(T.Texture(), nullptr);
        const QImage& Tile = T.Texture()->GetImage();

        // The same bands and stripes painted one by one over the whole tile.
        QImage Expected(Tile.size(), QImage::Format_ARGB32_Premultiplied);
        Expected.fill(Qt::transparent);
        {
            TGPGraphics G(&Expected);
            G.SetPageUnit(TGPUnit::Pixel);
            G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            const float L = -1, Tp = -1, Rt = L + float(Tile.width()) + 2, Bt = Tp + float(Tile.height()) + 2;
            const auto Pass = [&](double Start, double End, const auto& Visit) {
                double Pos = Start - double(T.GetBand(0)->Width) / 2;
                for (int I = 0; Pos <= End; I = (I + 1) % T.BandCount()) {
                    Visit(*T.GetBand(I), float(Pos));
                    Pos += T.GetBand(I)->Advance();
                }
            };
            const auto Paint = [&](const TGPRectF& R, ARGB Colour, bool Down) {
                if (Down)
                    FillRectHatch(G, R, Style, true, false, Colour, aclTransparent);
                else
                    FillRectHatch(G, R, Style, true, false, aclTransparent, Colour);
            };
            Pass(L, Rt, [&](const TPatternTartanBand& B, float X) { Paint(TGPRectF(X, Tp, B.Width, Bt), B.Colour, true); });
            Pass(Tp, Bt, [&](const TPatternTartanBand& B, float Y) { Paint(TGPRectF(L, Y, Rt, B.Width), B.Colour, false); });
            Pass(L, Rt, [&](const TPatternTartanBand& B, float X) {
                for (const auto& S : B.Stripes)
                    Paint(TGPRectF(X + B.Width * S->Position - S->Position * S->Width, Tp, S->Width, Bt), S->Colour, true);
            });
            Pass(Tp, Bt, [&](const TPatternTartanBand& B, float Y) {
                for (const auto& S : B.Stripes)
                    Paint(TGPRectF(L, Y + B.Width * S->Position - S->Position * S->Width, Rt, S->Width), S->Colour, false);
            });
        }
        int Worst = 0;
        for (int Y = 0; Y < Tile.height(); ++Y)
            for (int X = 0; X < Tile.width(); ++X)
                Worst = std::max(Worst, ColorDistance(Tile.pixel(X, Y), Expected.pixel(X, Y)));
        EXPECT_LE(Worst, 3);
    }
}

namespace {

// The pattern drawn over Layer into Area of an A4 page at 300 dpi: its top
// left Width x Height pixels.
QImage DrawOnA4At300(TPatternBasic& P, const TGPRectF& Area, TFillBasic& Layer, int Width, int Height)
{
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    Page.fill(Qt::white);
    {
        TGPGraphics G(&Page);
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        P.DrawWithFill(G, Area, Layer);
    }
    return Page.copy(0, 0, Width, Height);
}

} // namespace

// Rings of the dialog's most members over a whole page are far more
// figures than one path of their outlines takes: over a layer on a raster
// page their outlines are filled element by element into a mask, band by
// band. What shows is what the joined outlines show (the top of a small
// area, whose few figures still go into one path), with a layer that lets
// the page through.
TEST_F(PatternDraw, RingsOfManyMembersOverALayerShowWhatTheirJoinedOutlinesShow)
{
    const std::vector<TNamedPattern> Cases = {
        {"Kreise mit 40 Satelliten", MakerOf<TPatternCircles>([](auto& P) { P.RingCount = 40; })},
        {"Blumen mit 40 Blättern", MakerOf<TPatternFlower>([](auto& P) { P.RingCount = 40; })},
        {"Kreise mit 40 Satelliten, Farbliste je Satellit, versetzt", MakerOf<TPatternCircles>([](auto& P) {
             P.RingCount = 40;
             P.Staggered = true;
             P.EachOwnColour = true;
             P.RingPaint = Cycle({Red, Blue, Yellow});
             P.CentrePaint = Cycle({Green, Black});
         })},
    };
    auto Layer = TFillBlending::CreateSolid(0x8000A000);
    // The small area: as wide as the page, so that its rows hold as many
    // elements and colour lists step alike, and 45 mm high (531 pixels);
    // compared a pixel inside its edges.
    const TGPRectF Small(0, 0, 2100, 450), A4(0, 0, 2100, 2970);
    constexpr int Width = 2480, Height = 531;
    for (const TNamedPattern& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Whole = C.Make(), Part = C.Make();
        const QImage Page = DrawOnA4At300(*Whole, A4, *Layer, Width, Height);
        const QImage Apart = DrawOnA4At300(*Part, Small, *Layer, Width, Height);
        if (!qEnvironmentVariableIsEmpty("MV_SCREENSHOT_DIR")) {
            const QString Name = QStringLiteral("rings-%1-layer-").arg(&C - Cases.data());
            const QDir Shots(qEnvironmentVariable("MV_SCREENSHOT_DIR"));
            Page.save(Shots.filePath(Name + QStringLiteral("whole.png")));
            Apart.save(Shots.filePath(Name + QStringLiteral("apart.png")));
        }
        qint64 Differing = 0, Drawn = 0, Far = 0;
        for (int Y = 1; Y < Height - 1; ++Y)
            for (int X = 1; X < Width - 1; ++X) {
                const int D = ColorDistance(PixelAt(Page, X, Y), PixelAt(Apart, X, Y));
                Differing += D > 24;
                Far += D > 96;
                Drawn += ColorDistance(PixelAt(Apart, X, Y), White) > 24;
            }
        const double Pixels = double(Width - 2) * (Height - 2);
        EXPECT_GT(Drawn, Pixels / 4);
        // Only partly covered pixels of elements laid over each other
        // instead of joined differ.
        EXPECT_LT(double(Differing) / Pixels, 0.02);
        EXPECT_LT(double(Far) / Pixels, 0.002);
    }
}

// Every record of a kind at its extremes prints to a PDF page what the
// raster page shows, in bounded bytes: an offset far beyond the field
// walked every element from there and wrote each to the page (130 MB),
// a star of the most corners and rings of the most members wrote far more
// than the page shows apart.
TEST_F(PatternDraw, ExtremeRecordsPrintWhatTheRasterPageShows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing (poppler-utils)";
    // The share of pixels allowed to differ by more than 32 and by more
    // than 96 levels: only edges differ; the tips of sharp mitres by a
    // pixel (the page takes their directions from the curves themselves,
    // the raster page from their flattened ends); conic gradients, which
    // the page approximates its own way.
    struct TCase
    {
        const char* Name;
        std::function<TPatternPtr()> Make;
        double Near = 0.03, Far = 0.005;
    };
    const std::vector<TCase> Cases = {
        {"Kreise: Versatz -1e30", MakerOf<TPatternCircles>([](auto& P) { P.OffsetX = P.OffsetY = -1e30f; })},
        {"Kreise: Versatz -1e30 und -3e29, Farbliste je Satellit", MakerOf<TPatternCircles>([](auto& P) {
             P.OffsetX = -1e30f;
             P.OffsetY = -3e29f;
             P.Staggered = true;
             P.EachOwnColour = true;
             P.RingPaint = Cycle({Red, Blue, Yellow});
             P.CentrePaint = Cycle({Green, Black});
         })},
        {"Blumen: Versatz -1e30", MakerOf<TPatternFlower>([](auto& P) { P.OffsetX = P.OffsetY = -1e30f; })},
        {"Sterne: Versatz -1e30", MakerOf<TPatternStar>([](auto& P) { P.OffsetX = P.OffsetY = -1e30f; })},
        {"Sterne: Ecken 360", MakerOf<TPatternStar>([](auto& P) { P.SetCorners(360); }), 0.03, 0.01},
        {"Blumen: kegelförmig", MakerOf<TPatternFlower>([](auto& P) {
             P.RingPaint->Blend.Mode = P.CentrePaint->Blend.Mode = bfConic;
         }), 0.06, 0.02},
        {"Kreise: Anzahl INT_MAX", MakerOf<TPatternCircles>([](auto& P) { P.RingCount = INT_MAX; })},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Printed = C.Make(), Shown = C.Make();
        TFieldAt300 Field;
        Field.Paint([&](TGPGraphics& G) { Shown->Draw(G, Field.Rect); });
        const QByteArray Pdf = PrintToPdf([&](TGPGraphics& G) { Printed->Draw(G, Field.Rect); });
        // The field is a sixteenth of the page: a few megabytes at most.
        EXPECT_LT(Pdf.size(), 3 * 1024 * 1024);
        const QImage Page = RasterOfPdf(Pdf, Field.Image.width(), Field.Image.height());
        ASSERT_EQ(Page.size(), Field.Image.size());
        if (!qEnvironmentVariableIsEmpty("MV_SCREENSHOT_DIR")) {
            const QString Name = QStringLiteral("extreme-%1-").arg(&C - Cases.data());
            const QDir Shots(qEnvironmentVariable("MV_SCREENSHOT_DIR"));
            Page.save(Shots.filePath(Name + QStringLiteral("pdf.png")));
            Field.Image.save(Shots.filePath(Name + QStringLiteral("raster.png")));
        }
        // Not an empty tile: most of the field is drawn.
        qint64 Coloured = 0;
        for (int Y = 0; Y < Page.height(); ++Y)
            for (int X = 0; X < Page.width(); ++X)
                Coloured += ColorDistance(PixelAt(Page, X, Y), White) > 24;
        EXPECT_GT(double(Coloured) / (double(Page.width()) * Page.height()), 0.15);
        EXPECT_LT(Field.Differing(Page, 32), C.Near);
        EXPECT_LT(Field.Differing(Page, 96), C.Far);
    }
}

// Rings of the dialog's most members over a whole A4 page are some 36,000
// figures, each with a gradient of its own: on a PDF page they draw
// through the tile, as the page took a second for them and held 17 MB of
// shadings. What prints is what the raster page shows: as much drawn, in
// the same colours, at the top of the page and at its bottom right corner,
// where a tile laid out of step would have drifted furthest (the tile's
// period is whole device pixels: by a pixel or two there). Rings of
// colours cost a page little each and print one by one, as the raster
// page draws them, their colour lists alike.
TEST_F(PatternDraw, RingsOfTheMostMembersOverAWholePagePrintThroughTheTile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing (poppler-utils)";
    struct TCase
    {
        const char* Name;
        std::function<TPatternPtr()> Make;
        bool Tiled;
    };
    const std::vector<TCase> Cases = {
        {"Kreise mit 40 Satelliten", MakerOf<TPatternCircles>([](auto& P) { P.RingCount = 40; }), true},
        {"Kreise mit 40 Satelliten, Farbliste je Satellit, versetzt", MakerOf<TPatternCircles>([](auto& P) {
             P.RingCount = 40;
             P.Staggered = true;
             P.EachOwnColour = true;
             P.RingPaint = Cycle({Red, Blue, Yellow});
             P.CentrePaint = Cycle({Green, Black});
         }), false},
    };
    const TGPRectF A4(0, 0, 2100, 2970);
    constexpr int Width = 2480, Height = 3508, Band = 400;
    // The share of pixels drawn, of those far from the other page's, and
    // their mean colour.
    struct TSeen
    {
        double Drawn = 0, Far = 0, Mean[4] = {0, 0, 0, 0};
    };
    const auto See = [](const QImage& Image, const QImage& Other, const QRect& Part) {
        TSeen Seen;
        for (int Y = Part.top(); Y <= Part.bottom(); ++Y)
            for (int X = Part.left(); X <= Part.right(); ++X) {
                const ARGB C = PixelAt(Image, X, Y);
                Seen.Drawn += ColorDistance(C, White) > 24;
                Seen.Far += ColorDistance(C, PixelAt(Other, X, Y)) > 96;
                for (int I = 0; I < 4; ++I)
                    Seen.Mean[I] += double((C >> (8 * I)) & 0xFF);
            }
        const double Pixels = double(Part.width()) * Part.height();
        Seen.Drawn /= Pixels;
        Seen.Far /= Pixels;
        for (double& M : Seen.Mean)
            M /= Pixels;
        return Seen;
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Printed = C.Make(), Shown = C.Make();
        QImage Page(Width, Height, QImage::Format_ARGB32_Premultiplied);
        Page.fill(Qt::white);
        {
            TGPGraphics G(&Page);
            G.SetDeviceResolution(300, 300);
            G.SetPageUnit(TGPUnit::Millimeter);
            G.SetPageScale(0.1f);
            G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            Shown->Draw(G, A4);
        }
        const QByteArray Pdf = PrintToPdf([&](TGPGraphics& G) { Printed->Draw(G, A4); });
        // No shading per figure; a page of one tile is small, one of every
        // figure is not.
        EXPECT_EQ(Pdf.count("/ShadingType"), 0);
        if (C.Tiled) {
            EXPECT_LT(Pdf.size(), 1024 * 1024);
        } else {
            EXPECT_GT(Pdf.size(), 1024 * 1024);
        }
        const QImage Rastered = RasterOfPdf(Pdf, Width, Height);
        ASSERT_EQ(Rastered.size(), Page.size());
        if (!qEnvironmentVariableIsEmpty("MV_SCREENSHOT_DIR")) {
            const QString Name = QStringLiteral("most-members-%1-").arg(&C - Cases.data());
            const QDir Shots(qEnvironmentVariable("MV_SCREENSHOT_DIR"));
            Rastered.save(Shots.filePath(Name + QStringLiteral("pdf.png")));
            Page.save(Shots.filePath(Name + QStringLiteral("raster.png")));
        }
        for (const QRect Part : {QRect(0, 0, Width, Band), QRect(Width - Band, Height - Band, Band, Band)}) {
            const TSeen P = See(Rastered, Page, Part), R = See(Page, Rastered, Part);
            EXPECT_GT(P.Drawn, 0.25);
            EXPECT_NEAR(P.Drawn, R.Drawn, 0.01);
            for (int I = 0; I < 4; ++I)
                EXPECT_NEAR(P.Mean[I], R.Mean[I], 4) << I;
            // Drawn one by one, only edges differ.
            if (!C.Tiled) {
                EXPECT_LT(P.Far, 0.005);
            }
        }
    }
}

// Elements that cannot show are left out of a draw, and colour lists move
// on over them as if they had been drawn: within a clip the elements show
// the colours they have when every element is drawn.
TEST_F(PatternDraw, ElementsLeftOutOfADrawMoveTheColourListsOn)
{
    const std::vector<TNamedPattern> Cases = {
        {"Kreise, Farbliste je Satellit, versetzt", MakerOf<TPatternCircles>([](auto& P) {
             P.OffsetX = P.OffsetY = -1e30f;
             P.Staggered = true;
             P.EachOwnColour = true;
             P.RingPaint = Cycle({Red, Blue, Yellow});
             P.CentrePaint = Cycle({Green, Black, White, Red});
         })},
        {"Blumen, Farbliste je Blume", MakerOf<TPatternFlower>([](auto& P) {
             P.OffsetX = 37;
             P.OffsetY = -1e30f;
             P.RingPaint = Cycle({Red, Blue, Yellow, Green, Black});
         })},
        {"Sterne, Farbliste", MakerOf<TPatternStar>([](auto& P) {
             P.OffsetX = P.OffsetY = -1e30f;
             P.Paint = Cycle({Red, Blue, Yellow});
         })},
    };
    const TGPRectF Window(350, 200, 200, 150);
    for (const TNamedPattern& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Whole = C.Make(), Clipped = C.Make();
        TFieldAt300 All, Part;
        All.Paint([&](TGPGraphics& G) { Whole->Draw(G, All.Rect); });
        Part.Paint([&](TGPGraphics& G) {
            G.SetClip(Window);
            Clipped->Draw(G, Part.Rect);
        });
        const double Scale = 300 / 254.0;
        const QRect Inside = QRectF(Window.X * Scale, Window.Y * Scale, Window.Width * Scale, Window.Height * Scale)
                                 .toAlignedRect()
                                 .adjusted(2, 2, -2, -2);
        qint64 Differing = 0, Coloured = 0;
        for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
            for (int X = Inside.left(); X <= Inside.right(); ++X) {
                Differing += ColorDistance(PixelAt(All.Image, X, Y), PixelAt(Part.Image, X, Y)) > 8;
                Coloured += ColorDistance(PixelAt(Part.Image, X, Y), White) > 24;
            }
        const double Pixels = double(Inside.width()) * Inside.height();
        EXPECT_GT(double(Coloured) / Pixels, 0.1);
        EXPECT_LT(double(Differing) / Pixels, 0.001);
    }
}

TEST_F(PatternDraw, LargeElementsInASmallFieldAreDrawnThereAsTheirTileShowsThem)
{
    // 40 circles of 200 mm around each element (the dialog's most and
    // largest) in an 80 x 50 mm field: a tile of one element's period holds
    // 16 million pixels, forty times the field's. The elements are drawn
    // on the page instead, and show what a tile of a field far larger gives
    // where the two fields lie over each other. So too where a field far
    // larger than the page shows only the page's 700,000 pixels.
    struct TSurfaces : TPatternCircles
    {
        long long Largest = 0;
        void DrawElement(TGPGraphics& G, TGPGraphicsPath& Path, const TGPPointF& Point) override
        {
            const QPaintDevice* D = G.GetPainter()->device();
            Largest = std::max(Largest, (long long)D->width() * D->height());
            TPatternCircles::DrawElement(G, Path, Point);
        }
    };
    TSurfaces C;
    C.CentrePaint = Solid(Red);
    C.RingPaint = Solid(Blue);
    C.RingCount = 40;
    C.SatelliteRadius = 1000;
    const TGPRectF Small(100, 100, 800, 500);
    const QImage Page = Render(1000, 700, [&](TGPGraphics& G) { C.Draw(G, Small); });
    EXPECT_LE(C.Largest, 1000 * 700);
    C.Largest = 0;
    // A page larger than the tile shows more of the large field than the
    // tile holds: that goes through the tile.
    const QImage Tiled = Render(4500, 4500, [&](TGPGraphics& G) { C.Draw(G, TGPRectF(100, 100, 20000, 20000)); });
    EXPECT_GT(C.Largest, 1000 * 700) << "the large field no longer goes through its tile";
    int Differing = 0, Far = 0;
    for (int Y = 100; Y < 600; ++Y)
        for (int X = 100; X < 900; ++X) {
            const int D = ColorDistance(PixelAt(Page, X, Y), PixelAt(Tiled, X, Y));
            Differing += D > 2;
            Far += D > 64;
        }
    // The tile is laid out on whole pixels: at most a few pixels of its
    // seams differ.
    EXPECT_LE(Far, 8);
    EXPECT_LT(Differing, 800 * 500 / 100) << Far;
    EXPECT_GT(Ink(Page.copy(100, 100, 800, 500)), 1000.0);
    C.Largest = 0;
    Render(1000, 700, [&](TGPGraphics& G) { C.Draw(G, TGPRectF(100, 100, 20000, 20000)); });
    EXPECT_LE(C.Largest, 1000 * 700);
}

// Stripes without gaps, turned, over a field of 10 m seen through a page:
// one run of the list is made as wide as the page shows, not as the
// field's diagonal (which no tile holds, so every one of the 3,500 stripes
// across the field was filled on its own), and the stripes lie where the
// walk from the field's corner puts them.
TEST_F(PatternDraw, StripesOnAFieldOfMetresAreMadeOnlyAsWideAsThePageShows)
{
    TPatternStripes S;
    S.GetStripe(0)->Paint = Solid(Blue);
    TwoStripesAt30(S);
    const TGPRectF Field(-50000, -50000, 100000, 100000);
    const QImage Page = Render(600, 400, [&](TGPGraphics& G) { S.Draw(G, Field); });
    // The walk starts half the field's diagonal before its centre (0, 0)
    // along the normal (sin, cos): stripe A's middle 10 after that, B's 20
    // after A's, every 40.
    const double Sn = std::sin(30 * RadPerDegree), Cs = std::cos(30 * RadPerDegree);
    const double First = -std::hypot(100000.0, 100000.0) / 2 + 10;
    int Probed = 0, Right = 0;
    for (int Y = 3; Y < 400; Y += 7)
        for (int X = 3; X < 600; X += 11) {
            const double T = (X + 0.5) * Sn + (Y + 0.5) * Cs;
            ARGB Want;
            if (std::abs(std::remainder(T - First, 40)) < 6)
                Want = Blue;
            else if (std::abs(std::remainder(T - First - 20, 40)) < 6)
                Want = Red;
            else
                continue;
            ++Probed;
            Right += ColorDistance(PixelAt(Page, X, Y), Want) <= 8;
        }
    EXPECT_GT(Probed, 1000);
    EXPECT_EQ(Right, Probed);
    TCountDevice Counted(600, 400);
    {
        TGPGraphics G(&Counted);
        G.SetPageUnit(TGPUnit::Pixel);
        S.Draw(G, Field);
    }
    EXPECT_LE(Counted.Engine.Drawings, 4);
}

namespace {

// A grid pattern of kind T that counts the elements it draws.
template <class T>
struct TCountedElements : T
{
    long long Elements = 0;
    void DrawElement(TGPGraphics& G, TGPGraphicsPath& Path, const TGPPointF& Point) override
    {
        ++Elements;
        T::DrawElement(G, Path, Point);
    }
};

// An A4 page at 96 dpi (the page view at 100 %) with its field turned 30°
// about the page's middle.
QImage TurnedA4(const std::function<void(TGPGraphics&, const TGPRectF&)>& Draw)
{
    return Render(794, 1123, [&](TGPGraphics& G) {
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        G.ScaleTransform(96 / 254.0f, 96 / 254.0f);
        G.TranslateTransform(1050, 1485);
        G.RotateTransform(30);
        G.TranslateTransform(-1050, -1485);
        // The field's clip, as the field sets it.
        const TGPRectF Field(0, 0, 2100, 2970);
        G.SetClip(Field);
        Draw(G, Field);
    });
}

} // namespace

// Rings, flowers and stars on a field turned on the page: each element drawn
// through the turn took the page's rows for its clips (2.2 s at 300 dpi for
// forty circles a ring on A4). The tile of one period is drawn upright and
// laid out turned: a few elements are drawn for the page's hundreds, and
// the page shows what the elements drawn one by one show, but for the
// smoothing of their edges.
TEST_F(PatternDraw, ATurnedFieldDrawsTheElementsOfOneTileAndShowsWhatTheWalkShows)
{
    const auto Check = [](auto& P) {
        P.Elements = 0;
        const QImage Tiled = TurnedA4([&](TGPGraphics& G, const TGPRectF& R) { P.Draw(G, R); });
        const long long Drawn = P.Elements;
        const QImage Walked = TurnedA4([&](TGPGraphics& G, const TGPRectF& R) {
            TGPGraphicsPath Scratch;
            P.WalkGrid(R, [&](const TGPPointF& At) { P.DrawElement(G, Scratch, At); });
        });
        const long long Walk = P.Elements - Drawn;
        EXPECT_GT(Walk, 150);
        EXPECT_LT(Drawn, Walk / 8) << "walked " << Walk;
        qint64 Near = 0, Far = 0, Coloured = 0;
        for (int Y = 0; Y < Tiled.height(); ++Y)
            for (int X = 0; X < Tiled.width(); ++X) {
                const int D = ColorDistance(PixelAt(Tiled, X, Y), PixelAt(Walked, X, Y));
                Near += D > 24;
                Far += D > 96;
                Coloured += PixelAt(Walked, X, Y) != White;
            }
        const double Pixels = double(Tiled.width()) * Tiled.height();
        EXPECT_GT(double(Coloured) / Pixels, 0.3);
        EXPECT_LT(double(Near) / Pixels, 0.04) << Far;
        EXPECT_LT(double(Far) / Pixels, 0.001);
    };
    const auto Ring = [&](auto& P, ARGB Centre, ARGB Members) {
        P.CentrePaint = Solid(Centre);
        P.RingPaint = Solid(Members);
        P.CentreLine.Visible = P.RingLine.Visible = false;
        Check(P);
    };
    {
        SCOPED_TRACE("circles, forty a ring");
        TCountedElements<TPatternCircles> C;
        C.RingCount = 40;
        Ring(C, Red, Blue);
    }
    {
        SCOPED_TRACE("flowers");
        TCountedElements<TPatternFlower> F;
        Ring(F, Yellow, Green);
    }
    {
        SCOPED_TRACE("stars of forty corners");
        TCountedElements<TPatternStar> S;
        S.SetCorners(40);
        S.Paint = Solid(Blue);
        S.Line.Visible = false;
        Check(S);
    }
}
