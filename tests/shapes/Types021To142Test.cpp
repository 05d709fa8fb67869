// Catalogue types 21 to 142, beyond the catalogue check that every row
// passes (CatalogueTest): part kinds, start point, text rectangle and warp
// kind of every type, the star and cogwheel radii, and the points that the
// rows state for single types.
#include "ShapeTestSupport.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

double Radius(const TGPPointF& P)
{
    return std::hypot(double(P.X) - 0.5, double(P.Y) - 0.5);
}

// Angle of P about the centre in degrees, clockwise on screen from +x, in
// (-180, 180].
double AngleOf(const TGPPointF& P)
{
    return std::atan2(double(P.Y) - 0.5, double(P.X) - 0.5) * 180 / M_PI;
}

// Difference of two angles in degrees, folded into [-180, 180).
double AngleDiff(double A, double B)
{
    return std::remainder(A - B, 360.0);
}

} // namespace

// Per type: the part kinds in order ("C2 Q1": two cubic parts, then one
// one-control part), the start point, the text rectangle's corners and the
// warp kind.
TEST(Types021To142, EveryTypeHasItsPartsStartTextRectangleAndWarp)
{
    // Where the lists bound the text with curves, the rectangle follows
    // the flattened curve: its innermost point lies near the curve's.
    const TTypeRow Rows[] = {
        {21, "C2 Q1 C2 Q1", {0, 0.25}, {0, 0.25, 1, 0.75}, 3},
        {22, "C1 Q1 C1 Q1", {0, 0}, {0, 0.1, 1, 0.9}, 3},
        {23, "C1 Q1 C1 Q1", {0, 0.1}, {0, 0.1, 1, 0.9}, 3},
        {24, "Q1 C1 Q1 C1", {0, 0}, {0.1, 0, 0.8578125, 1}, 3},
        {25, "Q1 C1 Q1 C1", {0.1, 0}, {0.1, 0, 0.8578125, 1}, 3},
        {26, "C4", {0.05, 0.05}, {0.078125, 0.078125, 0.95, 0.8796875}, 3},
        {27, "C4", {0.05, 0.05}, {0.078125, 0.078125, 0.95, 0.8796875}, 3},
        {28, "Q4", {0.25, 0}, {0.25, 0, 0.75, 1}, 2},
        {29, "Q4", {0, 0}, {0.25, 0, 0.75, 1}, 2},
        {30, "Q4", {0, 0}, {0, 0.25, 1, 0.75}, 1},
        {31, "Q4", {0, 0.25}, {0, 0.25, 1, 0.75}, 1},
        {32, "Q4", {0.3, 0}, {0.3, 0, 0.7, 1}, 2},
        {33, "Q4", {0, 0}, {0.3, 0, 0.7, 1}, 2},
        {34, "Q4", {0, 0.3}, {0, 0.3, 1, 0.7}, 1},
        {35, "Q4", {0, 0}, {0, 0.3, 1, 0.7}, 1},
        {36, "Q4", {0, 0.25}, {0.25, 0.1875, 0.75, 0.4375}, 1},
        {37, "Q4", {0, 0}, {0.25, 0.1875, 0.75, 0.4375}, 1},
        {38, "Q4", {0, 0}, {0.25, 0.5625, 0.75, 0.8125}, 1},
        {39, "Q4", {0, 0.75}, {0.25, 0.5625, 0.75, 0.8125}, 1},
        {40, "Q6", {0, 0.25}, {0, 0.25, 1, 0.75}, 3},
        {41, "Q6", {0, 0}, {0.25, 0, 0.75, 1}, 3},
        {42, "Q6", {0, 0}, {0, 0.25, 1, 0.75}, 3},
        {43, "Q6", {0.25, 0}, {0.25, 0, 0.75, 1}, 3},
        {44, "L3 Q1 L3 Q1", {0, 0.2}, {0, 0.2, 1, 0.8}, 3},
        {45, "L3 Q1 L3 Q1", {0, 0}, {0, 0.2, 1, 0.8}, 3},
        {46, "Q1 L3 Q1 L3", {0, 0}, {0.2, 0, 0.8, 1}, 3},
        {47, "Q1 L3 Q1 L3", {0.2, 0}, {0.2, 0, 0.8, 1}, 3},
        {48, "L4 Q1 L4 Q1", {0, 0.2}, {0, 0.2, 1, 0.8}, 3},
        {49, "L4 Q1 L4 Q1", {0, 0}, {0, 0.2, 1, 0.8}, 3},
        {50, "Q1 L4 Q1 L4", {0, 0}, {0.2, 0, 0.8, 1}, 3},
        {51, "Q1 L4 Q1 L4", {0.2, 0}, {0.2, 0, 0.8, 1}, 3},
        {52, "L6", {0, 0}, {0, 0.2, 1, 0.8}, 1},
        {53, "L8", {0, 0.2}, {0, 0.2, 1, 0.8}, 1},
        {54, "L8", {0, 0}, {0, 0.2, 1, 0.8}, 1},
        {55, "L8", {0, 0}, {0, 0.2, 1, 0.8}, 1},
        {56, "L6", {0, 0}, {0.2, 0, 0.8, 1}, 2},
        {57, "L8", {0.2, 0}, {0.2, 0, 0.8, 1}, 2},
        {58, "L8", {0, 0}, {0.2, 0, 0.8, 1}, 2},
        {59, "L8", {0, 0}, {0.2, 0, 0.8, 1}, 2},
        {60, "L5", {0, 0.4}, {0, 0.4, 1, 1}, 1},
        {61, "L5", {0, 0}, {0, 0, 0.6, 1}, 2},
        {62, "L5", {0, 0}, {0, 0, 1, 0.6}, 1},
        {63, "L5", {0.4, 0}, {0.4, 0, 1, 1}, 2},
        {64, "L6", {0, 0.4}, {0, 0.4, 1, 1}, 1},
        {65, "L6", {0, 0}, {0, 0, 0.6, 1}, 2},
        {66, "L6", {0, 0}, {0, 0, 1, 0.6}, 1},
        {67, "L6", {0.4, 0}, {0.4, 0, 1, 1}, 2},
        {68, "L5", {0, 0}, {0, 0.4, 1, 1}, 1},
        {69, "L5", {0, 0}, {0, 0, 0.6, 1}, 2},
        {70, "L5", {0, 0}, {0, 0, 1, 0.6}, 1},
        {71, "L5", {0, 0}, {0.4, 0, 1, 1}, 2},
        {72, "L6", {0, 0}, {0, 0.4, 1, 1}, 1},
        {73, "L6", {0, 0}, {0, 0, 0.6, 1}, 2},
        {74, "L6", {0, 0}, {0, 0, 1, 0.6}, 1},
        {75, "L6", {0, 0}, {0.4, 0, 1, 1}, 2},
        {76, "C1 Q3", {0, 0}, {0, 0.5, 1, 0.9}, 1},
        {77, "C1 Q3", {0, 0.5}, {0, 0.5, 1, 0.9}, 1},
        {78, "C1 Q3", {0, 0}, {0, 0.5, 1, 0.925}, 1},
        {79, "C1 Q3", {0, 0.5}, {0, 0.5, 1, 0.925}, 1},
        {80, "Q4", {0, 0.2}, {0, 0.2, 1, 0.85}, 1},
        {81, "Q4", {0, 0}, {0, 0.15, 1, 0.8}, 1},
        {82, "Q4", {0, 0}, {0.15, 0, 0.8, 1}, 2},
        {83, "Q4", {0.2, 0}, {0.2, 0, 0.85, 1}, 2},
        {84, "Q8", {0, 0.1}, {0, 0.175, 1, 0.825}, 1},
        {85, "Q8", {0, 0.1}, {0, 0.175, 1, 0.825}, 1},
        {86, "Q8", {0.1, 0}, {0.175, 0, 0.825, 1}, 2},
        {87, "Q8", {0.1, 0}, {0.175, 0, 0.825, 1}, 2},
        {88, "C2 Q1", {0, 0.5}, {0.146447, 0.146447, 0.853553, 0.5}, 1},
        {89, "C2 Q1", {0.5, 0}, {0.5, 0.146447, 0.853553, 0.853553}, 2},
        {90, "C2 Q1", {1, 0.5}, {0.146447, 0.5, 0.853553, 0.853553}, 1},
        {91, "C2 Q1", {0.5, 1}, {0.146447, 0.146447, 0.5, 0.853553}, 2},
        {92, "C2 L3", {0, 0.5}, {0, 0.5, 1, 1}, 1},
        {93, "L1 C2 L2", {0, 0}, {0, 0, 0.5, 1}, 2},
        {94, "L2 C2 L1", {0, 0}, {0, 0, 1, 0.5}, 1},
        {95, "L3 C2", {0.5, 0}, {0.5, 0, 1, 1}, 2},
        {96, "Q1 L3", {0, 0.2}, {0, 0.2, 1, 1}, 1},
        {97, "L1 Q1 L2", {0, 0}, {0, 0, 0.8, 1}, 2},
        {98, "L2 Q1 L1", {0, 0}, {0, 0, 1, 0.8}, 1},
        {99, "L3 Q1", {0.2, 0}, {0.2, 0, 1, 1}, 2},
        {100, "C2 L3", {0, 0}, {0, 0.5, 1, 1}, 1},
        {101, "L1 C2 L2", {0, 0}, {0, 0, 0.5, 1}, 2},
        {102, "L2 C2 L1", {0, 0}, {0, 0, 1, 0.5}, 1},
        {103, "L3 C2", {0, 0}, {0.5, 0, 1, 1}, 2},
        {104, "Q1 L3", {0, 0}, {0, 0.15, 1, 1}, 1},
        {105, "L1 Q1 L2", {0, 0}, {0, 0, 0.85, 1}, 2},
        {106, "L2 Q1 L1", {0, 0}, {0, 0, 1, 0.85}, 1},
        {107, "L3 Q1", {0, 0}, {0.15, 0, 1, 1}, 2},
        {108, "Q12", {0.33, 0}, {0, 0.33, 1, 0.67}, 1},
        {109, "Q1 C1 Q1 C1 Q1 C1 Q1 C1", {0.33, 0}, {0, 0.33, 1, 0.67}, 2},
        {110, "C2 Q2 C2 Q2 C2 Q2 C2 Q2", {0.33, 0.165}, {0.165, 0.33, 0.835, 0.67}, 1},
        {111, "Q12", {0.4, 0.4}, {0, 0.4, 1, 0.6}, 0},
        {112, "Q16", {0.4, 0.4}, {0.2, 0.4, 0.8, 0.6}, 0},
        {113, "L6", {0.5, 0}, {0.358579, 0.358579, 0.641421, 0.641421}, 0},
        {114, "L8", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {115, "L10", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {116, "L12", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {117, "L14", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {118, "L16", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {119, "L20", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {120, "L24", {0.5, 0}, {0.323223, 0.323223, 0.676777, 0.676777}, 0},
        {121, "L40", {0.5, 0}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {122, "L60", {0.5, 0}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {123, "L80", {0.5, 0}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {124, "L100", {0.5, 0}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {125, "L120", {0.5, 0}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {127, "L14", {1, 0.609}, {0.21, 0.41, 0.59, 0.7}, 0},
        {128, "L14", {0, 0.609}, {0.4, 0.41, 0.79, 0.7}, 0},
        {129, "L32", {0.435386, 0.00419256}, {0.252513, 0.252513, 0.747487, 0.747487}, 0},
        {130, "L40", {0.448257, 0.00268459}, {0.252513, 0.252513, 0.747487, 0.747487}, 0},
        {131, "L48", {0.456857, 0.00186481}, {0.252513, 0.252513, 0.747487, 0.747487}, 0},
        {132, "L60", {0.46547, 0.00119375}, {0.234835, 0.234835, 0.765165, 0.765165}, 0},
        {133, "L80", {0.474093, 0.0006716}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {134, "L100", {0.479271, 0.000429858}, {0.19948, 0.19948, 0.80052, 0.80052}, 0},
        {135, "L120", {0.482725, 0.000298526}, {0.181802, 0.181802, 0.818198, 0.818198}, 0},
        {136, "L40", {0.448257, 0.00268459}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {137, "L60", {0.46547, 0.00119375}, {0.243674, 0.243674, 0.756326, 0.756326}, 0},
        {138, "L80", {0.474093, 0.0006716}, {0.234835, 0.234835, 0.765165, 0.765165}, 0},
        {139, "L100", {0.479271, 0.000429858}, {0.225996, 0.225996, 0.774004, 0.774004}, 0},
        {140, "L120", {0.482725, 0.000298526}, {0.217157, 0.217157, 0.782843, 0.782843}, 0},
        {141, "L140", {0.485192, 0.000219331}, {0.208318, 0.208318, 0.791682, 0.791682}, 0},
        {142, "L160", {0.487042, 0.000167928}, {0.19948, 0.19948, 0.80052, 0.80052}, 0},
    };
    for (const TTypeRow& R : Rows)
        ExpectTypeRow(R, false);
}

// Stars: tip k on the radius 0.5 at -90 + k * 360 / n degrees, inner point k
// on the radius q halfway to the next tip. Cogwheels and saw blades: four
// parts per tooth (top, falling flank, gap floor, rising flank), the top on
// the radius 0.5 and 0.33 of a step wide, the floor on the radius q and
// centred half a step (cogwheel) or a whole step (saw blade) after its
// tooth. The star factor s stays stored with the outline.
TEST(Types021To142, StarsAndCogwheelsHaveTheirTipAndGapRadii)
{
    enum TKind { kStar, kCog, kSaw };
    struct TRow
    {
        int Type;
        TKind Kind;
        int N;
        float S;
        double Q;
    };
    const TRow Rows[] = {
        {113, kStar, 3, 0.8f, 0.2},     {114, kStar, 4, 0.7f, 0.25},    {115, kStar, 5, 0.7f, 0.25},
        {116, kStar, 6, 0.7f, 0.25},    {117, kStar, 7, 0.7f, 0.25},    {118, kStar, 8, 0.7f, 0.25},
        {119, kStar, 10, 0.7f, 0.25},   {120, kStar, 12, 0.7f, 0.25},   {121, kStar, 20, 0.4f, 0.4},
        {122, kStar, 30, 0.4f, 0.4},    {123, kStar, 40, 0.4f, 0.4},    {124, kStar, 50, 0.4f, 0.4},
        {125, kStar, 60, 0.4f, 0.4},    {129, kCog, 8, 0.5f, 0.35},     {130, kCog, 10, 0.5f, 0.35},
        {131, kCog, 12, 0.5f, 0.35},    {132, kCog, 15, 0.45f, 0.375},  {133, kCog, 20, 0.4f, 0.4},
        {134, kCog, 25, 0.35f, 0.425},  {135, kCog, 30, 0.3f, 0.45},    {136, kSaw, 10, 0.4f, 0.4},
        {137, kSaw, 15, 0.475f, 0.3625}, {138, kSaw, 20, 0.45f, 0.375}, {139, kSaw, 25, 0.425f, 0.3875},
        {140, kSaw, 30, 0.4f, 0.4},     {141, kSaw, 35, 0.375f, 0.4125}, {142, kSaw, 40, 0.35f, 0.425},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE("type " + std::to_string(R.Type));
        auto S = Shape(R.Type);
        const TGPExtPolygon& O = First(*S);
        EXPECT_EQ(O.StarFactor, R.S);
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty());
        const double Step = 360.0 / R.N;
        if (R.Kind == kStar) {
            ASSERT_EQ(O.Parts.Count(), 2 * R.N);
            for (int k = 0; k < R.N; ++k) {
                const TGPPointF Tip = O.Parts.Items(2 * k)->StartPoint;
                const TGPPointF Inner = O.Parts.Items(2 * k + 1)->StartPoint;
                EXPECT_NEAR(Radius(Tip), 0.5, 1e-5) << "tip " << k;
                EXPECT_NEAR(Radius(Inner), R.Q, 1e-5) << "inner point " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Tip), -90 + k * Step), 0, 1e-3) << "tip " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Inner), -90 + (k + 0.5) * Step), 0, 1e-3) << "inner point " << k;
            }
        } else {
            ASSERT_EQ(O.Parts.Count(), 4 * R.N);
            const double W = 0.33 * Step;
            const double Floor = R.Kind == kCog ? 0.5 : 1;
            for (int k = 0; k < R.N; ++k) {
                const TGPPolyBasisPart* Top = O.Parts.Items(4 * k);
                const TGPPolyBasisPart* Gap = O.Parts.Items(4 * k + 2);
                EXPECT_NEAR(Radius(Top->StartPoint), 0.5, 1e-5) << "tooth " << k;
                EXPECT_NEAR(Radius(Top->EndPoint), 0.5, 1e-5) << "tooth " << k;
                EXPECT_NEAR(Radius(Gap->StartPoint), R.Q, 1e-5) << "gap " << k;
                EXPECT_NEAR(Radius(Gap->EndPoint), R.Q, 1e-5) << "gap " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Top->StartPoint), -90 + k * Step - W / 2), 0, 1e-3) << "tooth " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Top->EndPoint), -90 + k * Step + W / 2), 0, 1e-3) << "tooth " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Gap->StartPoint), -90 + (k + Floor) * Step - W / 2), 0, 1e-3)
                    << "gap " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Gap->EndPoint), -90 + (k + Floor) * Step + W / 2), 0, 1e-3)
                    << "gap " << k;
            }
        }
        // The last point meets the first.
        EXPECT_POINT_NEAR(O.Parts.Items(O.Parts.Count() - 1)->EndPoint, O.Parts.Items(0)->StartPoint.X,
                          O.Parts.Items(0)->StartPoint.Y, 1e-5);
    }
}

// The points the rows state for the three-pointed star and the beginnings
// of the first cogwheel and the first saw blade, whose rising flank runs
// back to above the start of its gap floor.
TEST(Types021To142, GeneratedOutlinesPassTheirStatedPoints)
{
    ExpectOutline(First(*Shape(113)),
                  "start 0.5,0; L 0.673205,0.4; L 0.933013,0.75; L 0.5,0.7; L 0.066987,0.75; L 0.326795,0.4; L 0.5,0",
                  2e-6f, "type 113");
    struct TRow
    {
        int Type;
        std::vector<TGPPointF> Points;
    };
    const TRow Rows[] = {
        {129, {{0.435386f, 0.004193f}, {0.564614f, 0.004193f}, {0.591029f, 0.162045f}, {0.674603f, 0.196662f},
               {0.8049f, 0.103722f}, {0.896278f, 0.1951f}}},
        {136, {{0.448257f, 0.002685f}, {0.551743f, 0.002685f}, {0.700363f, 0.153799f}, {0.767341f, 0.202462f},
               {0.750453f, 0.067249f}, {0.834176f, 0.128077f}}},
    };
    for (const TRow& R : Rows) {
        auto S = Shape(R.Type);
        const TGPExtPolygon& O = First(*S);
        for (size_t i = 0; i + 1 < R.Points.size(); ++i) {
            SCOPED_TRACE("type " + std::to_string(R.Type) + " part " + std::to_string(i));
            EXPECT_EQ(O.Parts.Items(int(i))->Kind(), 0);
            EXPECT_POINT_NEAR(O.Parts.Items(int(i))->StartPoint, R.Points[i].X, R.Points[i].Y, 2e-6);
            EXPECT_POINT_NEAR(O.Parts.Items(int(i))->EndPoint, R.Points[i + 1].X, R.Points[i + 1].Y, 2e-6);
        }
    }
}

// The waves of 22 to 25 reach the edges of the unit square although their
// controls lie outside it; those of 26 and 27 stay inside. Type 24's right
// wave and type 26's bottom wave are not copies of the opposite wave.
TEST(Types021To142, WavesReachTheEdgesAndKeepTheirOwnControls)
{
    for (int Type : {22, 23, 24, 25})
        ExpectRect(First(*Shape(Type)).Bounds(), 0, 0, 1, 1, 1e-5f, "type " + std::to_string(Type));
    for (int Type : {26, 27}) {
        const TGPRectF B = First(*Shape(Type)).Bounds();
        EXPECT_GE(B.X, 0.021f);
        EXPECT_GE(B.Y, 0.021f);
        EXPECT_LE(B.GetRight(), 0.979f);
        EXPECT_LE(B.GetBottom(), 0.979f);
    }
    auto Controls = [](int Type, int Part) {
        auto S = Shape(Type);
        const auto* C = dynamic_cast<const TGPPolyBezier4Part*>(First(*S).Parts.Items(Part));
        EXPECT_NE(C, nullptr);
        return C ? std::pair(C->ControlPoint1, C->ControlPoint2) : std::pair(TGPPointF(), TGPPointF());
    };
    EXPECT_EQ(Controls(24, 1).second, TGPPointF(0.6f, 0.75f));
    EXPECT_EQ(Controls(24, 3).second, TGPPointF(0.3f, 0.25f));
    EXPECT_EQ(Controls(25, 1).first, TGPPointF(0.6f, 0.25f));
    EXPECT_EQ(Controls(26, 2).first, TGPPointF(0.7f, 0.75f));
    EXPECT_EQ(Controls(26, 0).second, TGPPointF(0.7f, -0.05f));
    EXPECT_EQ(Controls(27, 2).second, TGPPointF(0.3f, 0.75f));
}

// Crosses: the straight one-control sides keep their midpoint control; the
// corner arcs of 109 and the caps of 110 have their controls k = 0.33 and
// 0.165 times 0.552284 from their ends; 111's sides bend inward.
TEST(Types021To142, CrossesKeepTheirControls)
{
    auto Greek = Shape(108), Corners = Shape(109), Capped = Shape(110), Concave = Shape(111);
    const auto* Q = dynamic_cast<const TGPPolyBezier3Part*>(First(*Greek).Parts.Items(0));
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Q->StartPoint, TGPPointF(0.33f, 0));
    EXPECT_EQ(Q->ControlPoint, TGPPointF(0.5f, 0));
    EXPECT_EQ(Q->EndPoint, TGPPointF(0.67f, 0));

    const float K109 = 0.33f * 0.552284f, K110 = 0.165f * 0.552284f;
    const auto* A = dynamic_cast<const TGPPolyBezier4Part*>(First(*Corners).Parts.Items(1));
    ASSERT_NE(A, nullptr);
    EXPECT_POINT_NEAR(A->ControlPoint1, 0.67f, K109, 1e-7);
    EXPECT_POINT_NEAR(A->ControlPoint2, 1 - K109, 0.33f, 1e-7);
    const auto* Cap = dynamic_cast<const TGPPolyBezier4Part*>(First(*Capped).Parts.Items(0));
    ASSERT_NE(Cap, nullptr);
    EXPECT_POINT_NEAR(Cap->ControlPoint1, 0.33f, 0.165f - K110, 1e-7);
    EXPECT_POINT_NEAR(Cap->ControlPoint2, 0.5f - K110, 0, 1e-7);

    const auto* Side = dynamic_cast<const TGPPolyBezier3Part*>(First(*Concave).Parts.Items(0));
    ASSERT_NE(Side, nullptr);
    EXPECT_EQ(Side->ControlPoint, TGPPointF(0.4f, 0.2f));
    for (int Type : {108, 109, 110, 111, 112})
        ExpectRect(First(*Shape(Type)).Bounds(), 0, 0, 1, 1, 1e-5f, "type " + std::to_string(Type));
}

// Type 128 is 127 mirrored about x = 0.5: its part k is the mirror of 127's
// part 13 - k run backwards, so it runs clockwise too.
TEST(Types021To142, MirroredBurstRunsTheSameWayRound)
{
    auto Burst = Shape(127), Mirror = Shape(128);
    const TGPExtPolygon& A = First(*Burst);
    const TGPExtPolygon& B = First(*Mirror);
    ASSERT_EQ(A.Parts.Count(), 14);
    ASSERT_EQ(B.Parts.Count(), 14);
    for (int k = 0; k < 14; ++k) {
        SCOPED_TRACE("part " + std::to_string(k));
        const TGPPolyBasisPart* P = A.Parts.Items(13 - k);
        EXPECT_POINT_NEAR(B.Parts.Items(k)->StartPoint, 1 - P->EndPoint.X, P->EndPoint.Y, 1e-6);
        EXPECT_POINT_NEAR(B.Parts.Items(k)->EndPoint, 1 - P->StartPoint.X, P->StartPoint.Y, 1e-6);
    }
}

// The half discs fill only their half of the unit square, and the stars
// whose tip count is no multiple of four keep their margin.
TEST(Types021To142, OutlinesKeepTheirExtent)
{
    struct TRow
    {
        int Type;
        float X0, Y0, X1, Y1;
    };
    const TRow Rows[] = {
        {88, 0, 0, 1, 0.5f},
        {89, 0.5f, 0, 1, 1},
        {90, 0, 0.5f, 1, 1},
        {91, 0, 0, 0.5f, 1},
        {113, 0.066987f, 0, 0.933013f, 0.75f},
        {115, 0.024472f, 0, 0.975528f, 0.904508f},
        {117, 0.012536f, 0, 0.987464f, 0.950484f},
        {132, 0.000317f, 0.001194f, 0.999683f, 0.995085f},
        {141, 0.000058f, 0.000219f, 0.999942f, 0.999096f},
    };
    for (const TRow& R : Rows)
        ExpectRect(First(*Shape(R.Type)).Bounds(), R.X0, R.Y0, R.X1, R.Y1, 2e-6f, "type " + std::to_string(R.Type));
}
