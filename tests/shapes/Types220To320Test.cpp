// Catalogue types 220 to 320, beyond the catalogue check that every row
// passes (CatalogueTest): part kinds, start point, text rectangle and warp
// kind of every type; the mirrored and turned members against their
// models; the two-run brace frames; smooth joins of the drawn figures.
#include "ShapeTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Per type: the part kinds in order ("C3 L1": three cubic parts, then one
// line part), the start point, the text rectangle's corners and the warp
// kind. A type without warp has no edge lists.
TEST(Types220To320, EveryTypeHasItsPartsStartTextRectangleAndWarp)
{
    // The rectangles are given as left, top, right and bottom, unlike the x, y, width and height
    // of the table for types 143 to 219. Type 221 thus has a rectangle 0.902 - 0.099 = 0.803 wide
    // and 0.913 - 0.434 = 0.479 high.
    const TTypeRow Rows[] = {
        {220, "C48", {0.832, 0.832}, {0, 0, 1, 1}, 0},
        {221, "C8", {1, 0.706}, {0.099, 0.434, 0.902, 0.913}, 0},
        {222, "C3 L3 C8 L1 C4 L1 C8 L3 C8 L1 C4 L1 C5", {0.948, 0.655}, {0.287, 0.552, 0.714, 0.757}, 0},
        {223, "C2 L1 C2 L3 C2 L1 C2 L2", {1, 0.308}, {0.099, 0, 0.901, 0.512}, 0},
        {224, "C30 L1 C14 L1 C3", {1, 0.311}, {0.33, 0.483, 0.803, 0.917}, 0},
        {225, "L2 C8 L1", {1, 1}, {0.299, 0.018, 0.701, 1}, 0},
        {226, "L11", {1, 0.017}, {0, 0, 1, 1}, 0},
        {227, "L11", {0, 0.017}, {0, 0, 1, 1}, 0},
        {228, "L12", {1, 0.035}, {0.099, 0, 0.901, 0.2}, 0},
        {229, "L23", {0.58, 0.831}, {0.33, 0.232, 0.67, 0.84}, 0},
        {230, "C1 L4 C1 L5 C1 L4 C1 L1 C1 L20 C1 L1", {1, 0.624}, {0.161, 0.236, 0.839, 0.809}, 0},
        {231, "L8 C1 L1 C2 L1 C1 L8", {0.067, 0.5}, {0, 0, 1, 1}, 0},
        {232, "L8 C1 L1 C2 L1 C1 L8", {0.933, 0.5}, {0, 0, 1, 1}, 0},
        {233, "L66", {0.472, 1}, {0, 0, 1, 1}, 0},
        {234, "L48", {1, 0.597}, {0, 0, 1, 1}, 0},
        {235, "L48", {0.403, 1}, {0, 0, 1, 1}, 0},
        {236, "L1 C2 L3 C2 L3 C2 L3 C2 L2", {0.854, 0}, {0, 0, 1, 1}, 0},
        {237, "L9", {0.5, 0}, {0, 0, 1, 1}, 0},
        {238, "L9", {1, 0.841}, {0, 0, 1, 1}, 0},
        {239, "L9", {0.554, 1}, {0, 0, 1, 1}, 0},
        {240, "L9", {0.158, 1}, {0, 0, 1, 1}, 0},
        {241, "L9", {0.5, 1}, {0, 0, 1, 1}, 0},
        {242, "L9", {0, 1}, {0, 0, 1, 1}, 0},
        {243, "L9", {0, 0.5}, {0, 0, 1, 1}, 0},
        {244, "L9", {0, 0}, {0, 0, 1, 1}, 0},
        {245, "L9", {0.5, 0}, {0, 0, 1, 1}, 0},
        {246, "L9", {0.274, 1}, {0, 0, 1, 1}, 0},
        {247, "L9", {0.598, 1}, {0, 0, 1, 1}, 0},
        {248, "L9", {1, 0.726}, {0, 0, 1, 1}, 0},
        {249, "L9", {0.5, 1}, {0, 0, 1, 1}, 0},
        {250, "L9", {0, 1}, {0, 0, 1, 1}, 0},
        {251, "L9", {0, 0.5}, {0, 0, 1, 1}, 0},
        {252, "L9", {0, 0}, {0, 0, 1, 1}, 0},
        {253, "L1 C4 L2 C3 L2 C5 L2 C3 L1", {0.495, 0.724}, {0, 0, 1, 1}, 0},
        {254, "L1 C2 L1 C2 L1 C4 L1 C2", {0.975, 0}, {0, 0, 1, 1}, 0},
        {255, "L12", {0.5, 0.25}, {0.25, 0.25, 0.75, 0.75}, 0},
        {256, "L1 C2 L1 C2 L1 C2 L1 C2", {0.508, 1}, {0.3, 0.3, 0.7, 0.7}, 3},
        {257, "L1 C2 L1 C2 L1 C2 L1 C2", {0.016, 1}, {0.195, 0.195, 0.805, 0.805}, 3},
        {258, "L11", {0.285, 1}, {0, 0, 1, 1}, 0},
        {259, "L11", {0.715, 1}, {0, 0, 1, 1}, 0},
        {260, "L1 C3 L1 C3 L2 C3 L1 C2 L2 C3 L1 C3 L2 C3 L1 C3 L1", {1, 1}, {0.049, 0.04, 0.95, 0.96}, 0},
        {261, "L1 C13", {1, 1}, {0.17, 0.359, 0.81, 1}, 0},
        {262, "L1 C6", {0.022, 0}, {0.18, 0, 0.82, 0.688}, 0},
        {263, "C6", {0.502, 1}, {0.18, 0.074, 0.82, 0.687}, 0},
        {264, "C12", {0.999, 0}, {0.18, 0.12, 0.82, 0.79}, 0},
        {265, "C10 L1 C4 L1 C10", {0.5, 1}, {0.18, 0.102, 0.82, 0.841}, 0},
        {266, "C10 L1 C4 L1 C10", {0.497, 1}, {0.132, 0.14, 0.868, 0.861}, 0},
        {267, "L1 C4 L1", {0.502, 0}, {0.18, 0.087, 0.82, 0.806}, 0},
        {268, "C4 L1 C4 L1 C6", {0.336, 0.959}, {0.204, 0.102, 0.796, 0.808}, 0},
        {269, "L1 C4 L1 C12 L1 C4", {0.53, 0.679}, {0, 0.26, 1, 0.654}, 0},
        {270, "C20 L1", {0.46, 0.701}, {0, 0.26, 1, 0.654}, 0},
        {271, "L14", {0.86, 0.395}, {0.089, 0.182, 0.912, 0.817}, 0},
        {272, "C4 L1 C4 L1 C4 L1", {0.138, 0.468}, {0.089, 0.47, 0.912, 0.926}, 0},
        {273, "C4 L1 C4 L1 C4 L1 C4 L1", {0.107, 0.307}, {0.089, 0.325, 0.912, 0.641}, 0},
        {274, "L2 C2 L3 C2 L1", {0.086, 0}, {0.08, 0, 0.926, 1}, 0},
        {275, "C6 L1 C6 L1", {0.2, 1}, {0.095, 0.056, 0.905, 0.945}, 0},
        {276, "C16", {0.874, 0.201}, {0.047, 0.213, 0.953, 0.791}, 0},
        {277, "L1 C2 L1 C2 L1 C2 L1 C2", {0.775, 0}, {0, 0.096, 1, 0.859}, 0},
        {278, "L1 C2 L1 C2 L1 C2 L1 C2", {0.292, 0}, {0, 0.194, 1, 0.826}, 0},
        {279, "C4 L1 C2 L1 C2 L1 C4 L1", {0.792, 0}, {0, 0.106, 1, 0.884}, 0},
        {280, "L1 C2 L1 C2 L1 C2 L1 C2", {1, 0.864}, {0, 0.155, 1, 0.838}, 0},
        {281, "C2 L1 C2 L3 C2 L1 C2 L3", {0.936, 0.72}, {0, 0.258, 1, 0.721}, 0},
        {282, "L12", {0.126, 0}, {0, 0, 1, 1}, 0},
        {283, "L20", {0.506, 0}, {0.188, 0.178, 0.828, 0.816}, 0},
        {284, "L16", {0.537, 0.112}, {0.049, 0.1, 0.954, 0.9}, 0},
        {285, "L21", {0.1, 0}, {0.126, 0.155, 0.883, 0.834}, 0},
        {286, "L20", {0.108, 0}, {0.043, 0.088, 0.958, 0.911}, 0},
        {287, "L20", {0.998, 0.498}, {0.168, 0.157, 0.832, 0.842}, 0},
        {288, "C28", {1, 0.5}, {0.028, 0.101, 0.973, 0.899}, 0},
        {289, "C48", {1, 0.5}, {0.075, 0.068, 0.925, 0.932}, 0},
        {290, "C4 L1 C8 L1 C8 L1 C8 L1 C4", {1, 0.5}, {0.06, 0.068, 0.94, 0.932}, 0},
        {291, "C48", {0.994, 0.499}, {0.124, 0.12, 0.877, 0.879}, 0},
        {292, "C48", {0.934, 0.499}, {0.155, 0.152, 0.845, 0.847}, 0},
        {293, "C24", {1, 0.498}, {0.078, 0.231, 0.922, 0.768}, 0},
        {294, "L1 C8 L3 C8 L2", {1, 0.987}, {0, 0.095, 1, 0.906}, 0},
        {295, "L2 C2 L1 C2 L1 C2 L3 C2 L1 C2 L1 C2 L1", {1, 1}, {0, 0.059, 1, 0.944}, 0},
        {296, "C4", {0, 0.2}, {0.016, 0.059, 0.979, 0.944}, 1},
        {297, "C8", {0.1, 0.2}, {0.12, 0.058, 0.881, 0.943}, 3},
        {298, "C3 L1 C4 L1 C1", {0.1, 0.2}, {0.024, 0.22, 0.976, 0.78}, 3},
        {299, "C3 L1 C2 L1 C4 L1 C2 L1 C1", {0.2, 0.2}, {0.115, 0.22, 0.886, 0.78}, 3},
        {300, "C8", {0.1, 0.1}, {0.042, 0.106, 0.959, 0.894}, 3},
        {301, "C4", {0.8, 0}, {0.055, 0, 0.944, 1}, 2},
        {302, "C8", {0.2, 0.1}, {0.055, 0.124, 0.944, 0.875}, 3},
        {303, "C12", {0.066, 0}, {0.11, 0, 0.889, 0.688}, 0},
        {304,
         "L1 C4 L3 C4 L3 C3 L2 C2 L2 C2 L1 C2 L3 C2 "
         "L1 C2 L2 C4 L2 C2 L1 C2 L3 C2 L1 C2 L2 C2 L1",
         {0.451, 0.683},
         {0, 0, 1, 1},
         0},
        {305,
         "L1 C4 L3 C4 L3 C3 L2 C2 L2 C2 L1 C2 L3 C2 "
         "L1 C2 L2 C4 L2 C2 L1 C2 L3 C2 L1 C2 L2 C2 L1",
         {0.549, 0.683},
         {0, 0, 1, 1},
         0},
        {306, "L1 C2 L1 C2 L1 C2 L1 C2", {0.485, 0}, {0.193, 0.377, 0.806, 0.622}, 0},
        {307, "L1 C2 L1 C2 L3 C2 L1 C4 L1 C2 L2 C4 L1 C2", {0.001, 0.509}, {0.257, 0, 0.565, 1}, 0},
        {308, "C2 L1 C4 L2 C4 L1 C4 L1 C4 L2 C2 L2 C2 L1", {1, 0.509}, {0.458, 0, 0.742, 1}, 0},
        {309, "L2 C4 L3 C6 L2 C6 L1", {0.362, 0.364}, {0.363, 0.08, 0.638, 0.924}, 0},
        {310, "L2 C4 L3 C6 L2 C6 L1", {0.636, 0.638}, {0.057, 0.356, 0.917, 0.645}, 0},
        {311, "L2 C4 L3 C6 L2 C6 L1", {0.362, 0.636}, {0.359, 0.058, 0.638, 0.929}, 0},
        {312, "L2 C4 L3 C6 L2 C6 L1", {0.364, 0.362}, {0.073, 0.356, 0.942, 0.645}, 0},
        {313, "C2 L7 C2 L1", {0.492, 0}, {0.184, 0.408, 0.816, 1}, 0},
        {314, "C2 L7 C2 L1", {1, 0.508}, {0, 0.18, 0.6, 0.819}, 0},
        {315, "C2 L7 C2 L1", {0.492, 1}, {0.183, 0, 0.819, 0.617}, 0},
        {316, "C2 L7 C2 L1", {0, 0.492}, {0.395, 0.18, 1, 0.821}, 0},
        {317, "C12", {0.499, 0.193}, {0.061, 0.172, 0.939, 0.613}, 0},
        {318, "C2 L2 C4 L2 C4 L2 C4 L2 C4 L2 C4 L2 C4 L2 C4 L2 C2", {0.499, 0}, {0.282, 0.282, 0.721, 0.721}, 0},
        {319, "C48", {0.475, 0.524}, {0, 0, 1, 1}, 0},
        {320, "C14 L1 C58", {0.461, 0.688}, {0.327, 0.385, 0.677, 0.614}, 0},
    };
    for (const TTypeRow& R : Rows)
        ExpectTypeRow(R, true);
}

// Mirrored and turned members equal their model point for point, part for
// part in the same order, every point (start, controls, end) mapped.
TEST(Types220To320, MirroredAndTurnedMembersMapTheirModelPointForPoint)
{
    // mDiagonal swaps x and y, which mirrors at the line from 0,0 to 1,1. mAntiDiagonal mirrors at
    // the line from 1,0 to 0,1. Of the five maps only mTurn90 keeps the sense in which an outline
    // runs.
    enum TMap { mMirrorX, mTurn90, mMirrorY, mDiagonal, mAntiDiagonal };
    struct TRow
    {
        // Type is the member under test and comes first, its model second. Swapping them would go
        // unnoticed for the four mirror maps, which undo themselves, but not for the quarter turn.
        int Type, Model;
        TMap Map;
    };
    // The start points in the table above show the maps at work. Type 309 starts at 0.362,0.364.
    // The anti-diagonal gives 0.636,0.638 for 310, the mirror in y 0.362,0.636 for 311, and the
    // diagonal 0.364,0.362 for 312.
    const TRow Rows[] = {{227, 226, mMirrorX}, {232, 231, mMirrorX},     {235, 234, mTurn90},
                         {305, 304, mMirrorX}, {310, 309, mAntiDiagonal}, {311, 309, mMirrorY},
                         {312, 309, mDiagonal}, {314, 313, mAntiDiagonal}, {315, 313, mMirrorY},
                         {316, 313, mDiagonal}};
    // Maps one point of the model to the place where the member must have it. All maps stay within
    // the unit square.
    auto Mapped = [](TMap M, const TGPPointF& P) {
        switch (M) {
        case mMirrorX:
            return TGPPointF(1 - P.X, P.Y);
        case mTurn90:
            return TGPPointF(1 - P.Y, P.X);
        case mMirrorY:
            return TGPPointF(P.X, 1 - P.Y);
        case mDiagonal:
            return TGPPointF(P.Y, P.X);
        // Leaves the switch for the return behind it. With that return at the end, each path
        // through the lambda yields a value, which a switch over an enumeration alone does not
        // guarantee.
        case mAntiDiagonal:
            break;
        }
        return TGPPointF(1 - P.Y, 1 - P.X);
    };
    for (const TRow& R : Rows) {
        // Both shapes are held here because O and Model refer into them throughout the loop body.
        auto S = Shape(R.Type), M = Shape(R.Model);
        const TGPExtPolygon &O = First(*S), &Model = First(*M);
        // This ASSERT stands in the test body itself, so a wrong count ends the whole test and the
        // rows after it are not checked.
        ASSERT_EQ(O.Parts.Count(), Model.Parts.Count()) << R.Type;
        // Part i is compared with part i, without searching for a shift. A member that began with
        // another part would fail even if it drew the same figure.
        for (int i = 0; i < O.Parts.Count(); ++i) {
            SCOPED_TRACE("type " + std::to_string(R.Type) + " part " + std::to_string(i));
            EXPECT_EQ(O.Parts.Items(i)->Kind(), Model.Parts.Items(i)->Kind());
            const std::vector<TGPPointF> A = PointsOf(*O.Parts.Items(i)), B = PointsOf(*Model.Parts.Items(i));
            // Both vectors are indexed by the size of A below, so their sizes must agree first.
            ASSERT_EQ(A.size(), B.size());
            for (size_t k = 0; k < A.size(); ++k) {
                // The points are mapped but not reversed: start goes with start and the first
                // control with the first control, even for the mirror images.
                const TGPPointF Q = Mapped(R.Map, B[k]);
                EXPECT_POINT_NEAR(A[k], Q.X, Q.Y, 1e-6);
            }
        }
    }
}

// The two brace frames of two runs: the second run starts anew, the lists
// name only the brace parts, and the connecting lines are no parts but
// bound the filled area. The stored text rectangles stand although edge
// lists exist.
TEST(Types220To320, BraceFramesOfTwoRunsAndStoredRectangles)
{
    auto Horizontal = Shape(296), Vertical = Shape(301);
    const TGPExtPolygon &H = First(*Horizontal), &V = First(*Vertical);
    // The checks below reach up to Items(3), so both counts are made sure of first.
    ASSERT_EQ(H.Parts.Count(), 4);
    ASSERT_EQ(V.Parts.Count(), 4);
    // Part 1 ends at 1,0.2 and part 2 starts at 1,0.8. Within a run a part would start where the
    // one before it ends, so this gap shows that a second run begins.
    EXPECT_POINT_NEAR(H.Parts.Items(1)->EndPoint, 1, 0.2, 1e-6);
    EXPECT_POINT_NEAR(H.Parts.Items(2)->StartPoint, 1, 0.8, 1e-6);
    EXPECT_POINT_NEAR(H.Parts.Items(3)->EndPoint, 0, 0.8, 1e-6);
    EXPECT_POINT_NEAR(V.Parts.Items(1)->EndPoint, 0.8, 1, 1e-6);
    EXPECT_POINT_NEAR(V.Parts.Items(2)->StartPoint, 0.2, 1, 1e-6);
    // The upper brace is the first run, the lower one the second. The frame's left and right sides
    // belong to no part, so their lists must be empty.
    EXPECT_EQ(H.TopEdgeParts, (std::vector<qint32>{0, 1}));
    EXPECT_EQ(H.BottomEdgeParts, (std::vector<qint32>{2, 3}));
    EXPECT_TRUE(H.LeftEdgeParts.empty() && H.RightEdgeParts.empty());
    // The vertical frame starts at 0.8,0 and draws its right brace first, down to 0.8,1. The left
    // brace follows from 0.2,1.
    EXPECT_EQ(V.RightEdgeParts, (std::vector<qint32>{0, 1}));
    EXPECT_EQ(V.LeftEdgeParts, (std::vector<qint32>{2, 3}));
    EXPECT_TRUE(V.TopEdgeParts.empty() && V.BottomEdgeParts.empty());
    EXPECT_TRUE(H.Path().IsVisible(0.5f, 0.5f));
    // This point lies just inside the left side, where no part is drawn. It is filled only if the
    // straight connection between 0,0.8 and 0,0.2 bounds the area.
    EXPECT_TRUE(H.Path().IsVisible(0.02f, 0.5f));
    // The counter-check: a point near the top, a quarter of the way across, lies outside the upper
    // brace and must not be filled.
    EXPECT_FALSE(H.Path().IsVisible(0.25f, 0.02f));
    // The same check for the vertical frame, just below its open top side.
    EXPECT_TRUE(V.Path().IsVisible(0.5f, 0.02f));
    // Rounded corners carry controls from the single-precision constant.
    auto Framed = Shape(298);
    // The third cubic part of type 298. The cast gives null for a part of another kind, and the
    // ASSERT below stops before such a pointer is used.
    const auto* Corner = dynamic_cast<const TGPPolyBezier4Part*>(First(*Framed).Parts.Items(2));
    ASSERT_NE(Corner, nullptr);
    // The values fit a quarter circle of radius 0.1 from 0.9,0.2 to 1,0.3 with the factor
    // 0.552285: 0.9 + 0.0552285 = 0.955228 and 0.3 - 0.0552285 = 0.244772.
    EXPECT_NEAR(Corner->ControlPoint1.X, 0.955228, 1e-6);
    EXPECT_NEAR(Corner->ControlPoint2.Y, 0.244772, 1e-6);
    // ExpectRect is given the two corners here, the same four numbers as in the table row of type
    // 298.
    ExpectRect(Framed->TextRect, 0.024f, 0.22f, 0.976f, 0.78f, 1e-6f, "type 298");
}

// The figures whose controls are drawn through fixed end points join their
// cubic parts smoothly at every anchor but the stated corners: the controls
// on either side of such an anchor lie on one line through it.
TEST(Types220To320, DrawnFiguresAreSmoothExceptAtTheirCorners)
{
    struct TRow
    {
        int Type;
        // Anchors at which a kink is allowed. Places where a line meets a curve need no entry for
        // the check, because only pairs of cubic parts are examined.
        std::vector<TGPPointF> Corners;
    };
    const TRow Rows[] = {
        {266,
         {{0.497f, 1}, {0, 0.227f}, {1, 0.227f}, {0.064f, 0.109f}, {0.932f, 0.109f}, {0.497f, 0}, {0.096f, 0.321f},
          {0.901f, 0.321f}}},
        {269, {{0.53f, 0.801f}, {0, 0.835f}, {0, 0.096f}, {0.522f, 0.106f}, {1, 0.169f}, {1, 0.892f}, {0.53f, 0.679f}}},
        {270,
         {{0.051f, 0.821f}, {0.033f, 0.11f}, {0.524f, 0.085f}, {0.513f, 0.149f}, {0.454f, 0.134f}, {0.958f, 0.145f},
          {0.966f, 0.821f}, {0.46f, 0.814f}, {0.46f, 0.701f}}},
        {307, {{0.001f, 0.509f}, {0, 0.49f}, {0.999f, 0}, {0.999f, 0.029f}, {0.999f, 0.97f}, {1, 1}, {0.504f, 0.5f}}},
        {308, {{1, 0.509f}, {1, 0.49f}, {0, 1}, {0, 0.97f}, {0, 0.029f}, {0, 0}, {0.496f, 0.5f}}},
    };
    for (const TRow& R : Rows) {
        auto S = Shape(R.Type);
        const TGPExtPolygon& O = First(*S);
        const int N = O.Parts.Count();
        for (int i = 0; i < N; ++i) {
            const auto* A = dynamic_cast<const TGPPolyBezier4Part*>(O.Parts.Items(i));
            // The modulo pairs the last part with the first, so the point where the outline closes
            // is examined like the others.
            const auto* B = dynamic_cast<const TGPPolyBezier4Part*>(O.Parts.Items((i + 1) % N));
            // Either cast gives null for a part that is not cubic. Such a pair has no two controls
            // around the anchor and is skipped.
            if (!A || !B)
                continue;
            const TGPPointF P = A->EndPoint;
            // Corners are matched by position, not by part index, so one entry exempts each anchor
            // that lies at that point. An entry more than 1e-6 off in one coordinate no longer
            // matches, and its kink is then reported.
            if (std::any_of(R.Corners.begin(), R.Corners.end(), [&](const TGPPointF& C) {
                    return std::fabs(C.X - P.X) < 1e-6f && std::fabs(C.Y - P.Y) < 1e-6f;
                }))
                continue;
            // U points from the last control into the anchor, V from the anchor to the next
            // control. The conversion to double comes before the subtraction, so the difference of
            // two close floats is not rounded to float again.
            const double Ux = double(P.X) - A->ControlPoint2.X, Uy = double(P.Y) - A->ControlPoint2.Y;
            const double Vx = double(B->ControlPoint1.X) - P.X, Vy = double(B->ControlPoint1.Y) - P.Y;
            const double Lu = std::hypot(Ux, Uy), Lv = std::hypot(Vx, Vy);
            // A control lying on its anchor gives no direction and would make the division below a
            // division by zero, so the test stops instead.
            ASSERT_GT(Lu, 0) << R.Type << " part " << i;
            ASSERT_GT(Lv, 0) << R.Type << " part " << i + 1;
            // The quotient is the cosine of the angle between U and V. Above 0.9999 the angle is
            // under about 0.81 degrees. U = 0.1,0 with V = 0.2,0.002 gives 0.99995 and passes, V =
            // 0.2,0.004 gives 0.9998 and fails. A curve that turns straight back gives -1 and
            // fails too. The lengths of U and V may differ, since only the direction counts.
            EXPECT_GT((Ux * Vx + Uy * Vy) / (Lu * Lv), 0.9999)
                << "type " << R.Type << " anchor after part " << i << " (" << P.X << ", " << P.Y << ")";
        }
    }
}
