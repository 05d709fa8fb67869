// Catalogue types 321 to 411, beyond the catalogue check that every row
// passes (CatalogueTest): part kinds, start point, text rectangle and warp
// kind of every type; mirrored members against their models; the gap of
// the upright cross; the lens types' edge lists and warped text.
#include "ShapeTestSupport.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <string>
#include <vector>

// Per type: the part kinds in order, the start point, the text
// rectangle's corners and the warp kind. A type without warp has no edge
// lists.
TEST(Types321To411, EveryTypeHasItsPartsStartTextRectangleAndWarp)
{
    const TTypeRow Rows[] = {
        {321, "C20 L1 C36", {0.487, 0.52}, {0, 0, 1, 1}, 0},
        {322, "L30", {0.5, 0}, {0.38, 0.417, 0.624, 0.622}, 0},
        {323, "L1 C2 L1 C2 L1 C2 L1 C2 L1 C2", {0.793, 0.581}, {0.3, 0.307, 0.796, 0.759}, 0},
        {324, "L1 C2 L1 C2 L1 C2 L1 C2 L1 C2", {0.207, 0.581}, {0.202, 0.303, 0.696, 0.755}, 0},
        {325, "L24", {0.566, 0.2}, {0.237, 0.225, 0.761, 0.762}, 0},
        {326, "L24", {0.3, 0.3}, {0.3, 0.3, 0.7, 0.7}, 0},
        {327, "L16", {0.33, 0.33}, {0.33, 0.33, 0.67, 0.67}, 0},
        {328, "C8", {1, 0.5}, {0.373, 0.343, 0.625, 0.644}, 0},
        {329, "L16", {1, 0.5}, {0.397, 0.316, 0.603, 0.684}, 0},
        {330, "L16", {1, 0.5}, {0.296, 0.359, 0.696, 0.644}, 0},
        {331, "L32", {0.5, 0}, {0.258, 0.26, 0.741, 0.745}, 0},
        {332, "L2 C2 L2 C2 L2 C2 L2 C2 L2 C2 L2 C2 L2 C2 L2 C2", {0.826, 0.123}, {0.181, 0.183, 0.815, 0.818}, 0},
        {333, "L10", {0.485, 0}, {0.432, 0.377, 0.664, 0.713}, 0},
        {334, "L10", {0.515, 0}, {0.338, 0.377, 0.567, 0.713}, 0},
        {335, "L1 C8 L1 C8 L1 C8 L1 C8 L1 C8", {0.311, 0.61}, {0.307, 0.372, 0.693, 0.746}, 0},
        {336, "C64", {0.51, 0.481}, {0, 0, 1, 1}, 0},
        {337, "C24", {0.615, 0.069}, {0.099, 0.194, 0.902, 0.806}, 0},
        {382, "L7", {0, 0}, {0, 0, 1, 0.681}, 0},
        {383, "L7", {1, 0}, {0, 0, 1, 0.681}, 0},
        {384, "L3 C2 L1 C2 L1 C2 L1 C2", {0.786, 0.709}, {0, 0, 1, 0.709}, 0},
        {385, "L3 C2 L1 C2 L1 C2 L1 C2", {0.214, 0.709}, {0, 0, 1, 0.709}, 0},
        {386, "L1 C2 L1 C2 L1 C2 L1 C6", {0.618, 0.738}, {0, 0, 1, 0.738}, 0},
        {387, "L1 C2 L1 C2 L1 C2 L1 C6", {0.382, 0.738}, {0, 0, 1, 0.738}, 0},
        {388, "L2 C4 L1 C4 L1", {0.408, 0.635}, {0, 0, 1, 0.635}, 0},
        {389, "L2 C4 L1 C4 L1", {0.592, 0.635}, {0, 0, 1, 0.635}, 0},
        {390, "L11", {1, 0.177}, {0, 0, 1, 0.637}, 0},
        {391, "L11", {0, 0.187}, {0, 0, 1, 0.637}, 0},
        {392, "L16", {0, 0}, {0.3, 0.3, 0.7, 0.7}, 0},
        {393, "C2 L2 C2 L2 C2 L2 C2 L2", {0.05, 0.25}, {0.3, 0.3, 0.7, 0.7}, 0},
        {394, "L12", {0.2, 0}, {0, 0, 1, 1}, 0},
        {395, "L11", {0.4, 0}, {0.2, 0, 0.8, 1}, 0},
        {396, "L1 C2 L2 C2 L2 C2 L2 C2 L1", {0.4, 0.2}, {0.2, 0, 0.8, 1}, 0},
        {397, "C8 L1 C4 L1 C4", {0.45, 0.25}, {0.2, 0, 0.8, 1}, 0},
        {398, "L1 C6 L2 C6 L2 C6 L2 C6 L1", {0.45, 0.25}, {0.2, 0, 0.8, 1}, 0},
        {399, "L44", {0.45, 0.35}, {0.1, 0, 0.9, 1}, 0},
        {400, "C4", {0.5, 0}, {0, 0, 1, 1}, 0},
        {401, "C4", {0.5, 0}, {0, 0, 1, 1}, 0},
        {402, "C4", {0, 0.5}, {0, 0, 1, 1}, 0},
        {403, "C4", {0, 0.5}, {0, 0, 1, 1}, 0},
        {404, "C19 L1 C16", {0.339, 0.955}, {0.179, 0.058, 0.821, 0.613}, 0},
        {405, "C2", {0, 0.5}, {0.163, 0.249, 0.837, 0.751}, 1},
        {406, "C1 L1", {0, 0.5}, {0.163, 0.249, 0.837, 0.502}, 1},
        {407, "L1 C1", {0, 0.5}, {0.163, 0.5, 0.837, 0.753}, 1},
        {408, "C1 L1 C1", {0, 0.5}, {0.163, 0.262, 0.499, 0.739}, 2},
        {409, "L1 C2", {0.5, 0.87}, {0.5, 0.262, 0.836, 0.739}, 2},
        {410, "C4", {0, 0.5}, {0.132, 0.31, 0.346, 0.682}, 2},
        {411, "C4", {0.5, 0.87}, {0.65, 0.31, 0.864, 0.682}, 2},
    };
    for (const TTypeRow& R : Rows)
        ExpectTypeRow(R, true);
}

// Mirrored members equal their model point for point, part for part in
// the same order (so they run the other way round); text rectangles stay
// their own.
TEST(Types321To411, MirroredMembersMapTheirModelPointForPoint)
{
    enum TMap { mMirrorX, mMirrorY, mExchange };
    struct TRow
    {
        int Type, Model;
        TMap Map;
    };
    const TRow Rows[] = {{324, 323, mMirrorX}, {334, 333, mMirrorX}, {383, 382, mMirrorX}, {385, 384, mMirrorX},
                         {387, 386, mMirrorX}, {389, 388, mMirrorX}, {401, 400, mMirrorX}, {402, 400, mExchange},
                         {403, 402, mMirrorY}};
    auto Mapped = [](TMap M, const TGPPointF& P) {
        switch (M) {
        case mMirrorX:
            return TGPPointF(1 - P.X, P.Y);
        case mMirrorY:
            return TGPPointF(P.X, 1 - P.Y);
        case mExchange:
            break;
        }
        return TGPPointF(P.Y, P.X);
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Type);
        auto Model = Shape(R.Model);
        auto Mirror = Shape(R.Type);
        const TGPExtPolygon& M = First(*Model);
        const TGPExtPolygon& O = First(*Mirror);
        ASSERT_EQ(O.Parts.Count(), M.Parts.Count());
        for (int i = 0; i < O.Parts.Count(); ++i) {
            const std::vector<TGPPointF> A = PointsOf(*M.Parts.Items(i)), B = PointsOf(*O.Parts.Items(i));
            ASSERT_EQ(A.size(), B.size()) << i;
            for (size_t k = 0; k < A.size(); ++k) {
                SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(k));
                EXPECT_POINT_NEAR(B[k], Mapped(R.Map, A[k]).X, Mapped(R.Map, A[k]).Y, 1e-6);
            }
        }
    }
    EXPECT_EQ(Shape(324)->TextRect, TGPRectF(0.202f, 0.303f, 0.494f, 0.452f));
    EXPECT_EQ(Shape(334)->TextRect, TGPRectF(0.338f, 0.377f, 0.229f, 0.336f));
}

// The upright cross has no part for the right edge of its top arm: part 1
// starts at (0.6,0.2), not where part 0 ends; the drawn path bridges the
// gap, so a point in the top arm is filled.
TEST(Types321To411, UprightCrossBridgesItsGap)
{
    auto S = Shape(395);
    const TGPExtPolygon& O = First(*S);
    EXPECT_POINT_NEAR(O.Parts.Items(0)->EndPoint, 0.6, 0, 1e-6);
    EXPECT_POINT_NEAR(O.Parts.Items(1)->StartPoint, 0.6, 0.2, 1e-6);
    const QImage Preview = S->CreatePreviewBitmap(100, 100, 0xFF000000u);
    EXPECT_EQ(Preview.pixel(55, 5) & 0xFFFFFFu, 0u);
    EXPECT_EQ(Preview.pixel(65, 5) & 0xFFFFFFu, 0xFFFFFFu);
}

// The lens types keep their edge lists in the given order, unsorted.
TEST(Types321To411, LensEdgeListsKeepTheirOrder)
{
    struct TRow
    {
        int Type;
        std::vector<qint32> Top, Right, Bottom, Left;
    };
    const TRow Rows[] = {{405, {0}, {}, {1}, {}},       {406, {0}, {}, {1}, {}},       {407, {0}, {}, {1}, {}},
                         {408, {}, {1}, {}, {2, 0}},    {409, {}, {1, 2}, {}, {0}},    {410, {}, {1, 2}, {}, {3, 0}},
                         {411, {}, {2, 3}, {}, {0, 1}}};
    for (const TRow& R : Rows) {
        auto S = Shape(R.Type);
        const TGPExtPolygon& O = First(*S);
        EXPECT_EQ(O.TopEdgeParts, R.Top) << R.Type;
        EXPECT_EQ(O.RightEdgeParts, R.Right) << R.Type;
        EXPECT_EQ(O.BottomEdgeParts, R.Bottom) << R.Type;
        EXPECT_EQ(O.LeftEdgeParts, R.Left) << R.Type;
    }
}

// A box over the whole text rectangle, warped, bends between the lens's
// edges: filling the lens from arc to arc and into its points, reaching
// into the point of the half lenses and of the crescents and along their
// inner edges, and staying inside the outline.
TEST(Types321To411, LensTypesWarpTextBetweenTheirEdges)
{
    const TGPRectF R(0, 0, 400, 400);
    const TWarpProbe Probes[] = {
        {405, {{0.5f, 0.33f}, {0.5f, 0.67f}, {0.17f, 0.5f}, {0.83f, 0.5f}, {0.5f, 0.2f}, {0.06f, 0.5f}},
         {{0.5f, 0.1f}, {0.17f, 0.25f}, {0.83f, 0.75f}}},
        // The half lenses: text reaches from the arc to the straight side.
        {406, {{0.5f, 0.3f}, {0.5f, 0.48f}, {0.1f, 0.48f}, {0.9f, 0.48f}}, {{0.5f, 0.55f}, {0.1f, 0.3f}}},
        {407, {{0.5f, 0.7f}, {0.5f, 0.52f}, {0.1f, 0.52f}, {0.9f, 0.52f}}, {{0.5f, 0.45f}, {0.1f, 0.7f}}},
        {408, {{0.1f, 0.5f}, {0.45f, 0.17f}, {0.45f, 0.83f}}, {{0.55f, 0.5f}, {0.2f, 0.2f}}},
        {409, {{0.9f, 0.5f}, {0.55f, 0.17f}, {0.55f, 0.83f}}, {{0.45f, 0.5f}, {0.8f, 0.2f}}},
        {410, {{0.1f, 0.5f}, {0.3f, 0.5f}, {0.38f, 0.22f}}, {{0.4f, 0.5f}, {0.2f, 0.2f}}},
        {411, {{0.9f, 0.5f}, {0.7f, 0.5f}, {0.62f, 0.22f}}, {{0.6f, 0.5f}, {0.8f, 0.2f}}},
    };
    for (const TWarpProbe& P : Probes)
        ExpectWarpedTextCovers(R, P);
}

// The scalloped badge passes through its stated valleys and apexes; its
// curves between them are drawn as quadratic curves (the check verifies
// the form), and it reaches all four sides.
TEST(Types321To411, ScallopedBadgePassesItsPoints)
{
    ExpectOutline(First(*Shape(337)),
                  "start 0.615,0.069; C 0.75,0.068; C 0.819,0.185; C 0.935,0.25; C 0.933,0.384; C 1,0.5; "
                  "C 0.933,0.616; C 0.935,0.75; C 0.819,0.813; C 0.752,0.933; C 0.615,0.933; C 0.499,1; "
                  "C 0.384,0.933; C 0.25,0.934; C 0.187,0.817; C 0.068,0.75; C 0.069,0.616; C 0,0.5; "
                  "C 0.069,0.384; C 0.068,0.25; C 0.185,0.185; C 0.249,0.068; C 0.384,0.069; C 0.499,0; "
                  "C 0.615,0.069",
                  1e-6f, "type 337", false);
    EXPECT_EQ(First(*Shape(337)).Bounds(), TGPRectF(0, 0, 1, 1));
}
