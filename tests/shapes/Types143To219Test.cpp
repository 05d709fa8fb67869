// Catalogue types 143 to 219, beyond the catalogue check that every row
// passes (CatalogueTest): what their rows state point for point.
#include "ShapeTestSupport.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TGPExtPolygons> Shape(int Type)
{
    EnsureCatalogue();
    return TGPExtPolygons::CreateWithType(Type);
}

const TGPExtPolygon& First(const TGPExtPolygons& S)
{
    return *S.Outlines.Items(0);
}

// What the catalogue states of a type: its part kinds (in one of the forms
// the rows use), its start point, its text rectangle (x, y, width, height)
// and its warp kind.
struct TStated
{
    int Type;
    const char* Kinds;
    float StartX, StartY;
    float X, Y, W, H;
    int Warp;
};

void ExpectStated(const TStated& S)
{
    SCOPED_TRACE("type " + std::to_string(S.Type));
    auto Made = Shape(S.Type);
    ASSERT_EQ(Made->Outlines.Count(), 1);
    const TGPExtPolygon& O = First(*Made);
    const TKindsStated K = ParseKindsStated(S.Kinds);
    std::vector<quint8> Kinds;
    std::array<int, 3> Counts{0, 0, 0};
    for (const TGPPolyBasisPart* P : O.Parts) {
        Kinds.push_back(P->Kind());
        ++Counts[std::min<size_t>(P->Kind(), 2)];
    }
    if (K.Ordered)
        EXPECT_EQ(Kinds, K.Kinds);
    else
        EXPECT_EQ(Counts, K.Counts);
    ASSERT_GT(O.Parts.Count(), 0);
    EXPECT_POINT_NEAR(O.Parts.Items(0)->StartPoint, S.StartX, S.StartY, 1e-5f);
    EXPECT_NEAR(O.TextRect.X, S.X, 1e-5f);
    EXPECT_NEAR(O.TextRect.Y, S.Y, 1e-5f);
    EXPECT_NEAR(O.TextRect.Width, S.W, 1e-5f);
    EXPECT_NEAR(O.TextRect.Height, S.H, 1e-5f);
    EXPECT_EQ(int(O.WarpKind), S.Warp);
}

} // namespace

// The club and the heart pass through their stated end points; the spade
// is stated in full.
TEST(Types143To219, CardSuitsFollowTheirStatedPoints)
{
    struct TCase
    {
        int Type;
        const char* Outline;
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
    for (const TCase& C : Cases)
        ExpectOutline(First(*Shape(C.Type)), C.Outline, 1e-6f, "type " + std::to_string(C.Type), C.Controls);

    // The spade's bottom list jumps over the stem; its text rectangle is
    // stored, not computed from the lists.
    auto Spade = Shape(160);
    EXPECT_EQ(First(*Spade).TopEdgeParts, (std::vector<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(First(*Spade).BottomEdgeParts, (std::vector<qint32>{11, 12, 13, 26, 27, 28}));
    EXPECT_EQ(Spade->TextRect, TGPRectF(0.08f, 0.43f, 0.84f, 0.24f));
    EXPECT_EQ(First(*Shape(161)).BottomEdgeParts.size(), 13u);
}

// The diamond has the parts of type 12 and keeps its star factor 0.2,
// which type 12 does not; it sets no warp kind and no lists.
TEST(Types143To219, DiamondKeepsItsStarFactor)
{
    auto Diamond = Shape(162);
    auto Polygon = Shape(12);
    const TGPExtPolygon& D = First(*Diamond);
    const TGPExtPolygon& P = First(*Polygon);
    ASSERT_EQ(D.Parts.Count(), P.Parts.Count());
    for (int i = 0; i < D.Parts.Count(); ++i) {
        EXPECT_EQ(D.Parts.Items(i)->StartPoint, P.Parts.Items(i)->StartPoint);
        EXPECT_EQ(D.Parts.Items(i)->Kind(), P.Parts.Items(i)->Kind());
    }
    EXPECT_EQ(D.StarFactor, 0.2f);
    EXPECT_EQ(P.StarFactor, 0.0f);
    EXPECT_EQ(D.WarpKind, wkNone);
    EXPECT_TRUE(D.TopEdgeParts.empty() && D.BottomEdgeParts.empty());
    EXPECT_EQ(Diamond->TextRect, TGPRectF(0.25f, 0.25f, 0.5f, 0.5f));
    // The factor travels with the outline through a record.
    const QByteArray Bytes = WriteRecord([&](TWriter& W) { D.WriteTo(W); });
    std::unique_ptr<TGPExtPolygon> Back;
    ReadRecord(Bytes, [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); });
    EXPECT_EQ(Back->StarFactor, 0.2f);
}

TEST(Types143To219, EveryTypeHasItsStatedKindsStartTextRectangleAndWarp)
{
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
    };
    for (const TStated& S : Table)
        ExpectStated(S);
}

// The lists keep the order the catalogue gives, which is the order in
// which the outline passes the parts, not the order of the numbers.
TEST(Types143To219, EdgeListsKeepTheirStatedOrder)
{
    EXPECT_EQ(First(*Shape(147)).TopEdgeParts, (std::vector<qint32>{2, 0}));
    EXPECT_EQ(First(*Shape(149)).BottomEdgeParts, (std::vector<qint32>{1, 2}));
    EXPECT_EQ(First(*Shape(150)).LeftEdgeParts, (std::vector<qint32>{1, 2}));
    // The block arrows and the equilateral triangles set a text rectangle but
    // no lists.
    for (int Type : {143, 155}) {
        const TGPExtPolygon& O = First(*Shape(Type));
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty())
            << Type;
    }
}
