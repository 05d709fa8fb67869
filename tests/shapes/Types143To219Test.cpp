// Catalogue types 143 to 219, beyond the catalogue check that every row
// passes (CatalogueTest): what their rows state point for point.
#include "ShapeTestSupport.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <vector>

namespace {

// What the catalogue states of a type: its part kinds (in one of the forms
// the rows use), its start point, its text rectangle (x, y, width, height)
// and its warp kind.
struct TStated
{
    // Table rows fill these fields by position, so the order of the members must stay as it is
    // when a row or a field is added.
    int Type;
    // Two notations occur. "38: L 0-1, C 2-15" gives the number of parts and then inclusive index
    // ranges. "C1 L1 C4 L1 C5" gives run lengths in drawing order, here 1+1+4+1+5 = 12 parts. The
    // space matters: "L 5" is the line part with index 5, "L5" is five line parts.
    const char* Kinds;
    float StartX, StartY;
    // Origin and size, not two corners. Type 160 states 0.08, 0.43, 0.84, 0.24, so its rectangle
    // ends at 0.92 on the right and at 0.67 at the bottom.
    float X, Y, W, H;
    // The numeric value of the outline's warp kind. 0 is wkNone: type 162 has 0 in the table, and
    // the diamond test expects wkNone for the same type.
    int Warp;
};

// Builds the type afresh and compares its only outline with one table row. The ASSERT lines leave
// this function alone, not the calling test, so after a failed row the caller's loop still goes on
// to the next one.
void ExpectStated(const TStated& S)
{
    // The failure messages below name only expressions and values. The trace adds the type number,
    // without which a failure in a long table could not be traced to its row.
    SCOPED_TRACE("type " + std::to_string(S.Type));
    // The shape stays in a local for the whole function, because O and the part pointers taken
    // from it refer to data inside it.
    auto Made = Shape(S.Type);
    // The checks below look at the first outline only. Demanding exactly one makes sure that this
    // outline is the whole shape and that there is a first one to take.
    ASSERT_EQ(Made->Outlines.Count(), 1);
    const TGPExtPolygon& O = First(*Made);
    const TKindsStated K = ParseKindsStated(S.Kinds);
    std::vector<quint8> Kinds;
    // Number of parts by kind value: 0, 1, and 2 or higher together. Parts of the kinds 1, 1 and 3
    // would give {0, 2, 1}.
    std::array<int, 3> Counts{0, 0, 0};
    for (const TGPPolyBasisPart* P : O.Parts) {
        Kinds.push_back(P->Kind());
        // Clamping to 2 puts larger kind values into the last slot. Without it such a kind would
        // index past the end of the three-element array.
        ++Counts[std::min<size_t>(P->Kind(), 2)];
    }
    // An ordered statement is compared part by part, which covers the number of parts as well. An
    // unordered one fixes only how many parts fall into each slot, so parts that swap places go
    // unnoticed in those rows.
    if (K.Ordered)
        EXPECT_EQ(Kinds, K.Kinds);
    else
        EXPECT_EQ(Counts, K.Counts);
    // Items(0) on the next line needs at least one part, so an empty outline has to end the
    // function here.
    ASSERT_GT(O.Parts.Count(), 0);
    EXPECT_POINT_NEAR(O.Parts.Items(0)->StartPoint, S.StartX, S.StartY, 1e-5f);
    EXPECT_NEAR(O.TextRect.X, S.X, 1e-5f);
    EXPECT_NEAR(O.TextRect.Y, S.Y, 1e-5f);
    EXPECT_NEAR(O.TextRect.Width, S.W, 1e-5f);
    EXPECT_NEAR(O.TextRect.Height, S.H, 1e-5f);
    // The cast turns the enumeration into the plain number that the table holds, so both sides
    // compare as int and a failure prints two numbers.
    EXPECT_EQ(int(O.WarpKind), S.Warp);
}

} // namespace

// The club and the heart pass through their stated end points; the spade
// is stated in full.
TEST(Types143To219, CardSuitsFollowTheirStatedPoints)
{
    // One outline written as text, and how much of each curve the text gives.
    struct TCase
    {
        int Type;
        // The text begins with the start point, then names one part after another in drawing
        // order, each beginning where the one before it ends. "L 0.157,1" is a line to that point.
        // "C 0.303,0.93" states only the end of a curve, while "C 0,0.537 0.038,0.473 0.113,0.406"
        // states both control points and then the end.
        const char* Outline;
        // Must be true only if every C of the text carries three points. The texts of 159 and 161
        // give end points alone, so their control points are not compared.
        bool Controls;
    };
    const TCase Cases[] = {
        {159, "start 0.843,1; L 0.157,1; L 0.157,0.972; C 0.303,0.93; C 0.398,0.857; C 0.462,0.749; C 0.48,0.584; "
              "C 0.454,0.63; C 0.425,0.671; C 0.331,0.747; C 0.221,0.776; C 0.066,0.711; C 0,0.55; C 0.057,0.39; "
              "C 0.201,0.325; C 0.248,0.332; C 0.303,0.353; L 0.331,0.367; C 0.276,0.217; C 0.34,0.064; C 0.5,0; "
              "C 0.659,0.062; C 0.724,0.217; C 0.669,0.367; L 0.697,0.353; C 0.752,0.33; L 0.799,0.325; "
              "C 0.943,0.388; C 1,0.55; C 0.936,0.709; C 0.779,0.776; C 0.669,0.748; C 0.575,0.671; C 0.52,0.584; "
              "C 0.536,0.748; C 0.599,0.851; C 0.695,0.93; C 0.843,0.972; L 0.843,1",
         false},
        {161, "start 0,0.205; C 0.067,0.059; C 0.236,0; C 0.395,0.049; C 0.502,0.201; C 0.602,0.049; C 0.763,0; "
              "C 0.93,0.058; C 1,0.201; C 0.958,0.354; C 0.804,0.554; C 0.718,0.648; C 0.663,0.713; C 0.588,0.82; "
              "C 0.522,0.94; L 0.502,1; C 0.415,0.816; C 0.349,0.726; C 0.269,0.627; L 0.163,0.507; C 0.034,0.334; "
              "C 0,0.205",
         false},
        {160, "start 0,0.597; C 0,0.537 0.038,0.473 0.113,0.406; C 0.127,0.394 0.142,0.383 0.158,0.37; "
              "C 0.183,0.351 0.205,0.336 0.224,0.323; C 0.309,0.262 0.371,0.21 0.408,0.167; "
              "C 0.445,0.124 0.476,0.068 0.501,0; C 0.522,0.069 0.552,0.125 0.589,0.166; "
              "C 0.608,0.188 0.632,0.211 0.662,0.236; C 0.691,0.261 0.729,0.29 0.776,0.323; "
              "C 0.801,0.342 0.825,0.36 0.849,0.379; C 0.879,0.402 0.904,0.422 0.925,0.441; "
              "C 0.975,0.492 1,0.543 1,0.593; C 1,0.644 0.979,0.687 0.936,0.723; "
              "C 0.894,0.758 0.839,0.776 0.772,0.776; C 0.67,0.776 0.59,0.738 0.53,0.663; "
              "C 0.532,0.682 0.535,0.702 0.539,0.721; C 0.542,0.74 0.549,0.758 0.56,0.775; "
              "C 0.576,0.802 0.6,0.83 0.634,0.86; C 0.672,0.893 0.709,0.916 0.744,0.929; "
              "C 0.779,0.942 0.842,0.957 0.932,0.972; L 0.932,1; L 0.068,1; L 0.068,0.972; "
              "C 0.152,0.959 0.213,0.946 0.25,0.932; C 0.288,0.918 0.324,0.897 0.359,0.868; "
              "C 0.394,0.84 0.42,0.809 0.438,0.775; C 0.452,0.746 0.463,0.709 0.47,0.663; "
              "C 0.412,0.738 0.331,0.776 0.228,0.776; C 0.166,0.776 0.112,0.759 0.067,0.726; "
              "C 0.022,0.692 0,0.649 0,0.597",
         true},
    };
    // The temporary shape lives until the end of the whole call, so the outline reference passed
    // to ExpectOutline stays valid during it. The tolerance 1e-6 leaves room for float rounding,
    // yet shows a change of one in the third decimal, the last one the texts state.
    for (const TCase& C : Cases)
        ExpectOutline(First(*Shape(C.Type)), C.Outline, 1e-6f, "type " + std::to_string(C.Type), C.Controls);

    // The spade's bottom list jumps over the stem; its text rectangle is
    // stored, not computed from the lists.
    auto Spade = Shape(160);
    // Parts 0 to 10 lead from the start 0,0.597 over the tip at 0.501,0 to 1,0.593, the right end
    // of the blade.
    EXPECT_EQ(First(*Spade).TopEdgeParts, (std::vector<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Parts 11 to 13 run from 1,0.593 back to 0.53,0.663, where the stem begins. Parts 14 to 25
    // draw the stem and end at 0.47,0.663, and parts 26 to 28 go on from there to the start.
    // Leaving out 14 to 25 is therefore intended.
    EXPECT_EQ(First(*Spade).BottomEdgeParts, (std::vector<qint32>{11, 12, 13, 26, 27, 28}));
    // This looks at the rectangle of the shape, while the table test further down looks at the one
    // of the outline. The comparison is exact, so the shape must hold these very float values.
    EXPECT_EQ(Spade->TextRect, TGPRectF(0.08f, 0.43f, 0.84f, 0.24f));
    // Parts 0 to 7 lead from 0,0.205 to 1,0.201 along the top. Of the 21 parts that leaves 13, the
    // parts 8 to 20. Only the length of the list is checked here, not its entries.
    EXPECT_EQ(First(*Shape(161)).BottomEdgeParts.size(), 13u);
}

// The diamond has the parts of type 12 and keeps its star factor 0.2,
// which type 12 does not; it sets no warp kind and no lists.
TEST(Types143To219, DiamondKeepsItsStarFactor)
{
    // Both shapes stay in locals, since the two outline references below are used until the end of
    // the test.
    auto Diamond = Shape(162);
    auto Polygon = Shape(12);
    const TGPExtPolygon& D = First(*Diamond);
    const TGPExtPolygon& P = First(*Polygon);
    // The loop uses one index for both outlines, so unequal counts must stop the test before it.
    ASSERT_EQ(D.Parts.Count(), P.Parts.Count());
    for (int i = 0; i < D.Parts.Count(); ++i) {
        // Start points are compared exactly, not within a tolerance, so both types must hold the
        // same float values. End points are not compared on their own.
        EXPECT_EQ(D.Parts.Items(i)->StartPoint, P.Parts.Items(i)->StartPoint);
        EXPECT_EQ(D.Parts.Items(i)->Kind(), P.Parts.Items(i)->Kind());
    }
    // The f suffix matters: 0.2f and the double 0.2 are different values, and an exact comparison
    // of the two would fail.
    EXPECT_EQ(D.StarFactor, 0.2f);
    EXPECT_EQ(P.StarFactor, 0.0f);
    EXPECT_EQ(D.WarpKind, wkNone);
    EXPECT_TRUE(D.TopEdgeParts.empty() && D.BottomEdgeParts.empty());
    // A quarter is left free on each side, so the rectangle reaches from 0.25 to 0.75 in both
    // directions.
    EXPECT_EQ(Diamond->TextRect, TGPRectF(0.25f, 0.25f, 0.5f, 0.5f));
    // The factor travels with the outline through a record.
    const QByteArray Bytes = WriteRecord([&](TWriter& W) { D.WriteTo(W); });
    // Declared outside the lambda, which fills it by reference, so that the outline read back is
    // still there once ReadRecord has returned.
    std::unique_ptr<TGPExtPolygon> Back;
    ReadRecord(Bytes, [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); });
    EXPECT_EQ(Back->StarFactor, 0.2f);
}

// Runs each table row through ExpectStated. The type numbers in the table have gaps, for example
// 163 to 165 and 169, and a type without a row is not covered here.
TEST(Types143To219, EveryTypeHasItsStatedKindsStartTextRectangleAndWarp)
{
    // Shared by types 171 to 174, which are turns of one model with the same part order. The
    // highest index is 45, which fits the leading count of 46. A change here affects all four
    // rows.
    const char* const Kinds171 = "46: C 0, L 1, C 2-3, L 4, C 5-8, L 9, C 10-14, L 15, C 16-19, L 20, C 21-30, L 31, "
                                 "C 32-33, L 34, C 35-37, L 38-39, C 40, L 41-43, C 44-45";
    // In a row the numbers after the kinds are the start point (two), the text rectangle as x, y,
    // width and height (four) and the warp kind. A rectangle copied from corner notation would
    // compile just as well and only fail when the test runs.
    const TStated Table[] = {
        // Triangles, block arrows and card suits.
        {143, "3 Q", 0.5f, 0, 0.283494f, 0.375f, 0.433012f, 0.375f, 0},
        {144, "3 Q", 1, 0.5f, 0.25f, 0.283494f, 0.375f, 0.433012f, 0},
        {145, "3 Q", 0.5f, 1, 0.283494f, 0.25f, 0.433012f, 0.375f, 0},
        {146, "3 Q", 0, 0.5f, 0.375f, 0.283494f, 0.375f, 0.433012f, 0},
        {147, "3 Q", 0.5f, 0, 0.25f, 0.5f, 0.5f, 0.5f, 1},
        {148, "3 Q", 0, 0, 0, 0.25f, 0.5f, 0.5f, 2},
        {149, "3 Q", 0, 0, 0.25f, 0, 0.5f, 0.5f, 1},
        {150, "3 Q", 1, 0, 0.5f, 0.25f, 0.5f, 0.5f, 2},
        {151, "3 Q", 0, 0, 0, 0, 0.5f, 0.5f, 1},
        {152, "3 Q", 0, 0, 0.5f, 0, 0.5f, 0.5f, 1},
        {153, "3 Q", 0, 0, 0, 0.5f, 0.5f, 0.5f, 1},
        {154, "3 Q", 1, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1},
        {155, "7 Q", 0, 0.5f, 0.25f, 0.25f, 0.5f, 0.75f, 0},
        {156, "7 Q", 0.5f, 0, 0, 0.25f, 0.75f, 0.5f, 0},
        {157, "7 Q", 0.25f, 0.5f, 0.25f, 0, 0.5f, 0.75f, 0},
        {158, "7 Q", 0.5f, 0.25f, 0.25f, 0.25f, 0.75f, 0.5f, 0},
        {159, "38: L 0-1, C 2-15, L 16, C 17-22, L 23, C 24, L 25, C 26-36, L 37", 0.843f, 1, 0.08f, 0.37f, 0.84f,
         0.22f, 0},
        {160, "29: C 0-18, L 19-21, C 22-28", 0, 0.597f, 0.08f, 0.43f, 0.84f, 0.24f, 1},
        {161, "21: C 0-13, L 14, C 15-17, L 18, C 19-20", 0, 0.205f, 0.24f, 0.2f, 0.52f, 0.4f, 1},
        {162, "4 Q", 0.5f, 1, 0.25f, 0.25f, 0.5f, 0.5f, 0},
        // Hearts, flower and arrow-headed labels.
        {166, "21: C 0-12, L 13, C 14-20", 0, 0.34f, 0.08f, 0.27f, 0.84f, 0.33f, 1},
        {167, "13: C 0-12", 0, 0.273f, 0.08f, 0.15f, 0.84f, 0.36f, 1},
        {168, "13: C 0-12", 1, 0.273f, 0.08f, 0.15f, 0.84f, 0.36f, 1},
        {170, "53: C 0-4, L 5, C 6-13, L 14-16, C 17-23, L 24, C 25-26, L 27, C 28-52", 0.499f, 0, 0.07f, 0.35f,
         0.86f, 0.23f, 0},
        {171, Kinds171, 0.032f, 0.976f, 0.03f, 0.55f, 0.94f, 0.4f, 0},
        {172, Kinds171, 0.024f, 0.032f, 0.05f, 0.03f, 0.4f, 0.94f, 0},
        {173, Kinds171, 0.968f, 0.024f, 0.03f, 0.05f, 0.94f, 0.4f, 0},
        {174, Kinds171, 0.976f, 0.968f, 0.55f, 0.03f, 0.4f, 0.94f, 0},
        // Drops, cones, pointed pentagons and speech bubbles.
        {176, "C1 L1 C4 L1 C5", 0, 0.67f, 0.14f, 0.44f, 0.72f, 0.47f, 1},
        {177, "C2 L2", 0.25f, 0.25f, 0.375f, 0.04f, 0.25f, 0.585f, 0},
        {178, "L1 C2 L1", 0, 0.5f, 0.375f, 0.375f, 0.585f, 0.25f, 0},
        {179, "L2 C2", 0.25f, 0.75f, 0.375f, 0.375f, 0.25f, 0.585f, 0},
        {180, "L2 C2", 0.25f, 0.25f, 0.04f, 0.375f, 0.585f, 0.25f, 0},
        {181, "L5", 0.5f, 0, 0.25f, 0.375f, 0.5f, 0.625f, 1},
        {182, "L5", 0, 0.2f, 0, 0.25f, 0.625f, 0.5f, 1},
        {183, "L5", 0, 0.25f, 0.25f, 0, 0.5f, 0.625f, 1},
        {184, "L5", 0, 0.5f, 0.375f, 0.25f, 0.625f, 0.5f, 1},
        {185, "C14", 0, 0.41f, 0.11f, 0.13f, 0.75f, 0.55f, 1},
        {186, "C14", 0, 0.926f, 0.14f, 0.13f, 0.75f, 0.55f, 1},
        // Explosions, crests, leaf, tree, acorn, butterflies and card suits.
        {189, "L30", 1, 0.44f, 0.13f, 0.26f, 0.72f, 0.54f, 0},
        {190, "L30", 1, 0.713f, 0.13f, 0.26f, 0.72f, 0.54f, 0},
        {191, "C12", 0, 0.305f, 0.12f, 0.07f, 0.76f, 0.67f, 1},
        {192, "20: L 0, C 1-4, L 5, C 6-10, L 11, C 12-13, L 14, C 15-19", 0, 0.206f, 0.12f, 0.09f, 0.76f, 0.83f, 1},
        {193, "61: L 0-1, C 2-19, L 20, C 21-39, L 40-42, C 43-51, L 52, C 53-59, L 60", 0.517f, 1, 0.24f, 0.46f,
         0.52f, 0.23f, 0},
        {194, "L11", 0.176f, 1, 0.24f, 0.4f, 0.52f, 0.37f, 0},
        {197, "19: C 0-6, L 7, C 8-15, L 16, C 17-18", 1, 0.407f, 0.161f, 0.245f, 0.678f, 0.57f, 0},
        {198, "40: C 0-19, L 20, C 21-34, L 35, C 36-39", 1, 0.075f, 0.161f, 0.448f, 0.678f, 0.289f, 0},
        {199, "40: C 0-19, L 20, C 21-34, L 35, C 36-39", 0.925f, 1, 0.263f, 0.156f, 0.295f, 0.688f, 0},
        {200, "29: C 0-3, L 4, C 5, L 6, C 7, L 8, C 9-15, L 16, C 17-24, L 25, C 26-28", 1, 0.63f, 0.054f, 0.462f,
         0.891f, 0.2f, 0},
        {201, "23: C 0-3, L 4, C 5-6, L 7, C 8-9, L 10, C 11-22", 1, 0.672f, 0.054f, 0.462f, 0.891f, 0.2f, 0},
        {202, "C14", 1, 0.26f, 0.056f, 0.25f, 0.888f, 0.229f, 0},
        {203, "C8", 1, 0.5f, 0.159f, 0.342f, 0.682f, 0.316f, 0},
        // Egg shapes, crescents, shell and cactus.
        {204, "C4", 0.5f, 0, 0.116f, 0.186f, 0.767f, 0.715f, 3},
        {205, "C4", 0.4f, 0, 0.122f, 0.13f, 0.679f, 0.741f, 3},
        {206, "C4", 0.5f, 0, 0.14f, 0.121f, 0.721f, 0.707f, 3},
        {207, "C4", 0.6f, 0, 0.178f, 0.146f, 0.712f, 0.707f, 3},
        {208, "C4", 0, 0.6f, 0.256f, 0.118f, 0.488f, 0.831f, 3},
        {209, "C4", 0, 0.5f, 0.086f, 0.177f, 0.716f, 0.645f, 3},
        {210, "C4", 0, 0.4f, 0.176f, 0.09f, 0.648f, 0.704f, 3},
        {211, "C4", 0, 0.5f, 0.224f, 0.159f, 0.674f, 0.682f, 3},
        {212, "C10", 1, 0.591f, 0.136f, 0.203f, 0.728f, 0.665f, 0},
        {213, "C10", 0.409f, 1, 0.114f, 0.154f, 0.705f, 0.693f, 0},
        {214, "C10", 0, 0.409f, 0.147f, 0.121f, 0.705f, 0.679f, 0},
        {215, "C10", 0.591f, 0, 0.181f, 0.158f, 0.703f, 0.685f, 0},
        {216, "C10", 1, 0.696f, 0, 0, 1, 1, 0},
        {217, "C10", 0, 0.696f, 0, 0, 1, 1, 0},
        {218, "C1 L8 C6 L1 C2 L1 C30 L1 C2 L1 C5", 1, 0.466f, 0.162f, 0.156f, 0.676f, 0.494f, 0},
        {219, "C2 L5 C2 L1 C6 L2 C4 L3 C4 L1", 1, 0.545f, 0.37f, 0.034f, 0.261f, 0.966f, 0},
    };
    // A failed row does not end this loop, so one run reports the failures of all rows.
    for (const TStated& S : Table)
        ExpectStated(S);
}

// The lists keep the order the catalogue gives, which is the order in
// which the outline passes the parts, not the order of the numbers.
TEST(Types143To219, EdgeListsKeepTheirStatedOrder)
{
    // The four edge lists expected for one type.
    struct TCase
    {
        int Type;
        // "0 to 10" is an inclusive range, commas separate single indices, and a dash states an
        // empty list.
        const char *Top, *Right, *Bottom, *Left;
    };
    // Type 181 shows why the order counts: it starts at 0.5,0, so its last part 4 leads up to that
    // point and part 0 leaves it, which makes the top edge "4, 0" and not "0, 4". A part may also
    // stand in two lists, as each of the four parts of type 204 does.
    const TCase Cases[] = {
        {147, "2, 0", "-", "1", "-"},
        {148, "-", "0, 1", "-", "2"},
        {149, "0", "-", "1, 2", "-"},
        {150, "-", "0", "-", "1, 2"},
        {152, "0", "-", "2", "-"},
        {154, "2", "-", "1", "-"},
        {166, "0 to 10", "-", "11 to 20", "-"},
        {167, "0 to 6", "-", "7 to 12", "-"},
        {168, "6 to 12", "-", "0 to 5", "-"},
        {176, "0 to 7", "-", "8 to 11", "-"},
        {181, "4, 0", "-", "1, 2, 3", "-"},
        {182, "0, 1", "-", "2, 3", "-"},
        {183, "0, 1, 2", "-", "3, 4", "-"},
        {184, "0, 1", "-", "3, 4", "-"},
        {185, "0 to 3", "-", "4, 11, 12, 13", "-"},
        {186, "4 to 7", "-", "8, 9, 10, 3", "-"},
        {191, "0 to 7", "-", "8 to 11", "-"},
        {192, "0 to 5", "-", "9 to 16", "-"},
        {204, "3, 0", "0, 1", "1, 2", "2, 3"},
        {207, "3, 0", "0, 1", "1, 2", "2, 3"},
        {208, "0, 1", "1, 2", "2, 3", "3, 0"},
        {210, "0, 1", "1, 2", "2, 3", "3, 0"},
    };
    // The outlines hold their lists as std::vector<qint32>, the parser returns a vector of int.
    // Copying the elements gives both sides of the comparison the same type.
    auto List = [](const char* Text) {
        const std::vector<int> L = ParseIndexList(Text);
        return std::vector<qint32>(L.begin(), L.end());
    };
    // All four lists are compared in each row, so a list that ought to be empty but is filled
    // fails too. The streamed type number tells which row a failure belongs to.
    for (const TCase& C : Cases) {
        auto Made = Shape(C.Type);
        const TGPExtPolygon& O = First(*Made);
        EXPECT_EQ(O.TopEdgeParts, List(C.Top)) << C.Type;
        EXPECT_EQ(O.RightEdgeParts, List(C.Right)) << C.Type;
        EXPECT_EQ(O.BottomEdgeParts, List(C.Bottom)) << C.Type;
        EXPECT_EQ(O.LeftEdgeParts, List(C.Left)) << C.Type;
    }
    // The block arrows, the triangles 143 to 146, the cones and the figures
    // set a text rectangle but no lists.
    for (int Type : {143, 155, 177, 189, 200, 212, 216, 219}) {
        auto Made = Shape(Type);
        const TGPExtPolygon& O = First(*Made);
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty())
            << Type;
    }
}

namespace {

using TPointMap = TGPPointF (*)(TGPPointF);
// A quarter turn clockwise within the unit square, with y growing downwards: the middle of the
// top, 0.5,0, goes to the middle of the right side, 1,0.5.
TGPPointF Turn1(TGPPointF P) { return {1 - P.Y, P.X}; }
// A half turn, the same as Turn1 applied twice. The point 0.25,0.25 goes to 0.75,0.75.
TGPPointF Turn2(TGPPointF P) { return {1 - P.X, 1 - P.Y}; }
// Three quarter turns clockwise, or one the other way: 0.5,0 goes to 0,0.5.
TGPPointF Turn3(TGPPointF P) { return {P.Y, 1 - P.X}; }
// Swaps left and right. Unlike the turns it also reverses the sense in which an outline runs, so
// an image that is to keep the model's sense has to be drawn backwards.
TGPPointF MirrorX(TGPPointF P) { return {1 - P.X, P.Y}; }

// Type's parts are Model's parts mapped point for point by Map, kinds
// included. Forwards, part k is Model's part k + s (cyclically), where s
// is found from Type's start point; backwards, part k is Model's part
// Pivot - k run the other way.
void ExpectImageOf(int Model, int Type, TPointMap Map, float Tol, bool Backwards = false, int Pivot = 0)
{
    SCOPED_TRACE("type " + std::to_string(Type) + " from " + std::to_string(Model));
    // Both shapes must outlive M and T, which refer into them.
    auto A = Shape(Model), B = Shape(Type);
    const TGPExtPolygon& M = First(*A);
    const TGPExtPolygon& T = First(*B);
    const int N = M.Parts.Count();
    // Equal counts let the one value N bound the indices of both outlines and serve as the modulus
    // for both.
    ASSERT_EQ(T.Parts.Count(), N);
    // Tol applies to each coordinate separately, not to the distance. The same tolerance serves
    // the search for the start and the comparison of the points.
    auto Near = [&](TGPPointF P, TGPPointF Q) { return std::fabs(P.X - Q.X) <= Tol && std::fabs(P.Y - Q.Y) <= Tol; };
    int Shift = 0;
    // Takes the first model part whose mapped start lies at the start of Type. For 204 and 205
    // under Turn1 this is part 3: type 205 starts at 0.4,0, the image of 0,0.6, where the last of
    // the model's four parts begins. When going backwards the loop does not run and Shift stays 0.
    while (!Backwards && Shift < N && !Near(Map(M.Parts.Items(Shift)->StartPoint), T.Parts.Items(0)->StartPoint))
        ++Shift;
    // Shift reaches N only if no start point matched. An outline without parts is caught here as
    // well, because 0 is not less than 0, so the modulo below never divides by zero.
    ASSERT_LT(Shift, N) << "the start point is no image of a start point of the model";
    for (int k = 0; k < N; ++k) {
        // In C++ the remainder of a negative number is negative or zero, hence the extra + N and
        // second modulo. With Pivot 7, N 14 and k 11, (7 - 11) % 14 is -4, and adding 14 gives
        // model part 10.
        const int j = Backwards ? ((Pivot - k) % N + N) % N : (k + Shift) % N;
        EXPECT_EQ(T.Parts.Items(k)->Kind(), M.Parts.Items(j)->Kind()) << "part " << k;
        std::vector<TGPPointF> Want = PointsOf(*M.Parts.Items(j));
        // A part run the other way has its points in reverse: start, control 1, control 2, end
        // become end, control 2, control 1, start. Without this a start would be compared with an
        // end.
        if (Backwards)
            std::reverse(Want.begin(), Want.end());
        const std::vector<TGPPointF> Got = PointsOf(*T.Parts.Items(k));
        // The loop indexes both vectors by the size of Got, so a different number of points must
        // stop the function first.
        ASSERT_EQ(Got.size(), Want.size()) << "part " << k;
        for (size_t i = 0; i < Got.size(); ++i)
            EXPECT_TRUE(Near(Got[i], Map(Want[i])))
                << "part " << k << " point " << i << ": " << Got[i].X << "," << Got[i].Y << " instead of "
                << Map(Want[i]).X << "," << Map(Want[i]).Y;
    }
}

// Gives the end of one part, counted from 0. Part must be a valid index of the type's first
// outline, since it is not checked here.
TGPPointF EndOf(int Type, int Part)
{
    // The shape is a temporary that is gone after this statement. Returning the point by value
    // keeps the result valid.
    return First(*Shape(Type)).Parts.Items(Part)->EndPoint;
}

} // namespace

// The families stated as turns or mirror images of one model are exactly
// that, control points included; only the part that comes first differs
// where the catalogue says so.
TEST(Types143To219, TurnedAndMirroredTypesAreImagesOfTheirModels)
{
    // Type is expected to be the image of Model under Map. Rows of this table are matched
    // forwards, with the shift found by the search.
    struct TCase
    {
        int Model, Type;
        TPointMap Map;
    };
    // Type 217 is a mirror image but is matched forwards like the turns: its parts come in the
    // model's order, so it runs round in the opposite sense.
    const TCase Cases[] = {
        {171, 172, Turn1}, {171, 173, Turn2}, {171, 174, Turn3}, {177, 178, Turn1}, {177, 179, Turn2},
        {177, 180, Turn3}, {181, 182, Turn1}, {181, 183, Turn2}, {181, 184, Turn3}, {198, 199, Turn1},
        {204, 205, Turn1}, {204, 206, Turn2}, {204, 207, Turn3}, {208, 209, Turn1}, {208, 210, Turn2},
        {208, 211, Turn3}, {212, 213, Turn1}, {212, 214, Turn2}, {212, 215, Turn3}, {216, 217, MirrorX},
    };
    for (const TCase& C : Cases)
        ExpectImageOf(C.Model, C.Type, C.Map, 1e-5f);
    // Turns keep the part order: the labels and the rounded triangles begin
    // with the image of their model's start.
    auto Label = Shape(172);
    // ExpectImageOf accepts any cyclic shift and so says nothing about which part comes first.
    // This line pins it: the start 0.032,0.976 of type 171 turned by Turn1 is 0.024,0.032.
    EXPECT_POINT_NEAR(First(*Label).Parts.Items(0)->StartPoint, 0.024f, 0.032f, 1e-6f);
    // For the same reason a part is pinned by its index: 1,0.5 is the image of 0.5,0 under Turn1,
    // and it has to be the end of part 6.
    EXPECT_POINT_NEAR(EndOf(213, 6), 1, 0.5f, 1e-6f);
    EXPECT_POINT_NEAR(EndOf(217, 5), 0.696f, 0, 1e-6f);

    // Mirror images drawn the other way round, so that they stay clockwise.
    ExpectImageOf(167, 168, MirrorX, 1e-5f, true, 12);
    // The bubble and the explosion keep a few coordinates of their own, each
    // 0.001 away from the mirror image.
    ExpectImageOf(185, 186, MirrorX, 0.0011f, true, 7);
    // Pivot 13 pairs part 0 of type 190 with part 13 of type 189. From part 14 on the index wraps:
    // 13 - 14 = -1 becomes 29, the last of the 30 parts.
    ExpectImageOf(189, 190, MirrorX, 0.0011f, true, 13);
    auto BubbleShape = Shape(186);
    const TGPExtPolygon& Bubble = First(*BubbleShape);
    // The tolerance of 0.0011 above accepts the mirrored value as well as the one that differs by
    // 0.001. These checks at 1e-6 decide which of them the type really holds.
    EXPECT_POINT_NEAR(Bubble.Parts.Items(5)->EndPoint, 0.51f, 0, 1e-6f);
    EXPECT_POINT_NEAR(Bubble.Parts.Items(9)->EndPoint, 0.51f, 0.821f, 1e-6f);
    // A cast to a reference throws std::bad_cast if the part is no cubic one, so no separate null
    // check is needed.
    EXPECT_POINT_NEAR(dynamic_cast<const TGPPolyBezier4Part&>(*Bubble.Parts.Items(5)).ControlPoint2, 0.375f, 0, 1e-6f);
    EXPECT_POINT_NEAR(dynamic_cast<const TGPPolyBezier4Part&>(*Bubble.Parts.Items(11)).ControlPoint2, 0.296f, 0.9f,
                      1e-6f);
    auto BurstShape = Shape(190);
    const TGPExtPolygon& Burst = First(*BurstShape);
    // Selected corners of the explosion, pinned for the same reason as the points of the bubble.
    EXPECT_POINT_NEAR(Burst.Parts.Items(3)->StartPoint, 0.726f, 0.789f, 1e-6f);
    EXPECT_POINT_NEAR(Burst.Parts.Items(10)->StartPoint, 0.019f, 1, 1e-6f);
    EXPECT_POINT_NEAR(Burst.Parts.Items(19)->StartPoint, 0.316f, 0.139f, 1e-6f);
}

// Eggs: quarter ellipses from the held constants, and tips whose controls
// lie 0.176142 from the tip.
TEST(Types143To219, EggsFollowTheirRules)
{
    // A quarter ellipse has its controls at about 0.552285 of the radius from its end points. The
    // first part spans 0.6 across and 0.5 down, so its controls are at 0.4 + 0.6 * 0.552285 =
    // 0.73137 and 0.5 - 0.5 * 0.552285 = 0.223858. To the left the radius is 0.4, which gives 0.4
    // - 0.220914 = 0.179086.
    ExpectOutline(First(*Shape(205)),
                  "start 0.4,0; C 0.73137,0 1,0.223858 1,0.5; C 1,0.776142 0.73137,1 0.4,1; "
                  "C 0.179086,1 0,0.776142 0,0.5; C 0,0.223858 0.179086,0 0.4,0",
                  1e-5f, "type 205");
    // The pointed end is at 0.5,1: the controls beside it lie at 0.5 + 0.176142 = 0.676142 and 0.5
    // - 0.176142 = 0.323858. The controls at the sides lie 0.276142 below 0.4, at 0.676142 too, so
    // the same number comes from two rules.
    ExpectOutline(First(*Shape(210)),
                  "start 0,0.4; C 0,0.179086 0.223858,0 0.5,0; C 0.776142,0 1,0.179086 1,0.4; "
                  "C 1,0.676142 0.676142,1 0.5,1; C 0.323858,1 0,0.676142 0,0.4",
                  1e-5f, "type 210");
    auto Pointed = Shape(209);
    // Tip refers to a part inside Pointed, so the shape needs a name that keeps it alive up to the
    // last check.
    const auto& Tip = dynamic_cast<const TGPPolyBezier4Part&>(*First(*Pointed).Parts.Items(1));
    EXPECT_POINT_NEAR(Tip.StartPoint, 0.4f, 0, 1e-6f);
    EXPECT_POINT_NEAR(Tip.ControlPoint1, 0.676142f, 0, 1e-6f);
    // The tip is the end of this part, at 1,0.5, and its control lies 0.176142 before it: 0.5 -
    // 0.176142 = 0.323858.
    EXPECT_POINT_NEAR(Tip.ControlPoint2, 1, 0.323858f, 1e-6f);
    EXPECT_POINT_NEAR(Tip.EndPoint, 1, 0.5f, 1e-6f);
}

// Outlines whose curves the catalogue leaves to be drawn pass through every
// point it states, with the stated kinds.
TEST(Types143To219, DrawnOutlinesPassTheirStatedPoints)
{
    struct TCase
    {
        int Type;
        // Same text form as the card suits use, with one point for each C, namely its end.
        const char* Anchors;
    };
    const TCase Cases[] = {
        {166,
         "start 0,0.34; C 0.067,0.096; C 0.243,0; C 0.364,0.043; C 0.458,0.164; C 0.5,0.288; C 0.514,0.237; "
         "C 0.542,0.164; C 0.632,0.045; C 0.757,0; C 0.932,0.093; C 1,0.34; C 0.97,0.524; C 0.829,0.671; "
         "L 0.737,0.728; C 0.585,0.845; C 0.5,1; C 0.415,0.845; C 0.263,0.728; C 0.145,0.653; C 0.036,0.524; "
         "C 0,0.34"},
        {192,
         "start 0,0.206; L 0.205,0; C 0.35,0.057; C 0.497,0; C 0.647,0.057; C 0.795,0; L 1,0.206; "
         "C 0.942,0.384; C 0.971,0.529; C 1,0.674; C 0.928,0.869; C 0.737,0.963; L 0.591,0.963; C 0.497,1; "
         "C 0.409,0.963; L 0.263,0.963; C 0.072,0.869; C 0,0.674; C 0.029,0.529; C 0.058,0.384; C 0,0.206"},
        {197,
         "start 1,0.407; C 0.898,0.52; C 0.912,0.598; C 0.712,0.865; C 0.657,0.881; C 0.6,0.894; C 0.535,0.937; "
         "C 0.51,1; L 0.489,1; C 0.464,0.937; C 0.398,0.894; C 0.287,0.865; C 0.088,0.598; C 0.101,0.52; "
         "C 0,0.407; C 0.426,0.237; C 0.532,0; L 0.633,0.036; C 0.541,0.236; C 1,0.407"},
        {198,
         "start 1,0.075; C 0.958,0.23; C 0.9,0.383; C 0.834,0.553; C 0.879,0.738; C 0.831,0.916; C 0.706,1; "
         "C 0.53,0.731; C 0.5,0.884; C 0.471,0.731; C 0.295,1; C 0.169,0.916; C 0.122,0.738; C 0.166,0.553; "
         "C 0.1,0.383; C 0.043,0.231; C 0,0.08; C 0.014,0.023; C 0.053,0; C 0.088,0.009; C 0.475,0.443; "
         "L 0.478,0.427; C 0.469,0.399; C 0.478,0.37; C 0.397,0.192; C 0.392,0.177; C 0.406,0.158; "
         "C 0.461,0.235; C 0.5,0.337; C 0.54,0.235; C 0.594,0.158; C 0.609,0.177; C 0.603,0.192; C 0.522,0.37; "
         "C 0.532,0.399; C 0.523,0.427; L 0.525,0.444; C 0.913,0.009; C 0.948,0; C 0.986,0.022; C 1,0.075"},
        {200,
         "start 1,0.63; C 0.935,0.784; C 0.78,0.848; C 0.636,0.794; C 0.563,0.658; L 0.533,0.658; C 0.622,1; "
         "L 0.378,1; C 0.466,0.658; L 0.436,0.658; C 0.363,0.794; C 0.219,0.848; C 0.064,0.784; C 0,0.63; "
         "C 0.064,0.474; C 0.219,0.41; C 0.368,0.468; L 0.389,0.432; C 0.302,0.347; C 0.27,0.23; C 0.337,0.067; "
         "C 0.5,0; C 0.663,0.067; C 0.73,0.23; C 0.698,0.347; C 0.61,0.432; L 0.631,0.468; C 0.78,0.41; "
         "C 0.935,0.474; C 1,0.63"},
        {201,
         "start 1,0.672; C 0.943,0.805; C 0.785,0.867; C 0.63,0.806; C 0.573,0.673; L 0.539,0.674; "
         "C 0.566,0.843; C 0.647,1; L 0.353,1; C 0.433,0.843; C 0.461,0.674; L 0.426,0.673; C 0.37,0.806; "
         "C 0.215,0.867; C 0.057,0.805; C 0,0.672; C 0.031,0.516; C 0.133,0.38; C 0.336,0.184; C 0.5,0; "
         "C 0.664,0.184; C 0.865,0.38; C 0.969,0.516; C 1,0.672"},
    };
    // The last argument is false, so control points may be redrawn without breaking this test, as
    // long as kinds and end points stay.
    for (const TCase& C : Cases)
        ExpectOutline(First(*Shape(C.Type)), C.Anchors, 1e-6f, "type " + std::to_string(C.Type), false);

    // The flower, the maple leaf and the shell: the points they name.
    struct TNamed
    {
        // Part counts from 0, and X, Y is the point where that part ends, not where it begins.
        int Type, Part;
        float X, Y;
    };
    // Only chosen parts are listed, so the ends of the others may move unnoticed. The last part of
    // each type is among them and closes the outline: part 57 of type 218 ends at 1,0.466, its
    // start point in the table above.
    const TNamed Named[] = {
        {170, 1, 0.689f, 0.192f},  {170, 4, 0.619f, 0.352f},  {170, 5, 0.626f, 0.36f},   {170, 8, 0.813f, 0.235f},
        {170, 10, 1, 0.429f},      {170, 12, 0.818f, 0.624f}, {170, 13, 0.711f, 0.593f}, {170, 14, 0.706f, 0.591f},
        {170, 15, 0.7f, 0.595f},   {170, 16, 0.696f, 0.599f}, {170, 19, 0.88f, 0.809f},  {170, 21, 0.694f, 1},
        {170, 23, 0.506f, 0.793f}, {170, 24, 0.506f, 0.765f}, {170, 25, 0.499f, 0.747f}, {170, 26, 0.493f, 0.763f},
        {170, 27, 0.493f, 0.795f}, {170, 30, 0.308f, 1},      {170, 32, 0.121f, 0.802f}, {170, 35, 0.304f, 0.595f},
        {170, 36, 0.293f, 0.586f}, {170, 37, 0.269f, 0.595f}, {170, 40, 0, 0.419f},      {170, 42, 0.19f, 0.226f},
        {170, 44, 0.354f, 0.336f}, {170, 45, 0.373f, 0.359f}, {170, 46, 0.379f, 0.353f}, {170, 47, 0.381f, 0.349f},
        {170, 48, 0.367f, 0.326f}, {170, 50, 0.313f, 0.187f}, {170, 51, 0.367f, 0.056f}, {170, 52, 0.499f, 0},
        {193, 0, 0.483f, 1},       {193, 1, 0.483f, 0.797f},  {193, 3, 0.452f, 0.746f},  {193, 5, 0.25f, 0.793f},
        {193, 7, 0.262f, 0.725f},  {193, 9, 0, 0.507f},       {193, 11, 0.101f, 0.464f}, {193, 13, 0.053f, 0.328f},
        {193, 15, 0.205f, 0.368f}, {193, 20, 0.221f, 0.267f}, {193, 22, 0.377f, 0.456f}, {193, 26, 0.322f, 0.11f},
        {193, 28, 0.41f, 0.165f},  {193, 30, 0.499f, 0},      {193, 32, 0.59f, 0.165f},  {193, 34, 0.678f, 0.11f},
        {193, 38, 0.623f, 0.456f}, {193, 40, 0.779f, 0.267f}, {193, 45, 0.792f, 0.369f}, {193, 47, 0.948f, 0.328f},
        {193, 49, 0.898f, 0.464f}, {193, 51, 1, 0.507f},      {193, 52, 0.939f, 0.553f}, {193, 53, 0.737f, 0.725f},
        {193, 55, 0.75f, 0.793f},  {193, 57, 0.548f, 0.746f}, {193, 59, 0.517f, 0.797f}, {193, 60, 0.517f, 1},
        {218, 0, 0.996f, 0.492f},  {218, 1, 0.536f, 0.896f},  {218, 4, 0.491f, 0.935f},  {218, 7, 0.445f, 0.895f},
        {218, 8, 0.005f, 0.508f},  {218, 9, 0, 0.477f},       {218, 15, 0.091f, 0.292f}, {218, 18, 0.129f, 0.241f},
        {218, 31, 0.45f, 0.004f},  {218, 33, 0.503f, 0},      {218, 34, 0.53f, 0.027f},  {218, 49, 0.876f, 0.235f},
        {218, 52, 0.909f, 0.293f}, {218, 56, 0.969f, 0.423f}, {218, 57, 1, 0.466f},
    };
    // EndOf yields a bare point, so the trace has to supply both the type and the part for a
    // failure to be located.
    for (const TNamed& N : Named) {
        SCOPED_TRACE("type " + std::to_string(N.Type) + " part " + std::to_string(N.Part));
        EXPECT_POINT_NEAR(EndOf(N.Type, N.Part), N.X, N.Y, 1e-6f);
    }
}
