// Compound catalogue types, beyond the catalogue check that every row
// passes (CatalogueTest): every number has a builder of its own; per type
// the outlines' part counts, the first outline's start point, the shape's
// text rectangle, and what the even-odd fill leaves filled and empty (holes
// stay background).
#include "ShapeTestSupport.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/catalogue/ShapeCatalogueCheck.h"

#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Cuts the text at each '|' and keeps the spaces around it: "2 L, 14 C|8 C" gives "2 L, 14 C" and
// "8 C". An empty text gives no items, and a bar at the very end adds no empty item.
std::vector<std::string> SplitAtBar(const std::string& Text)
{
    std::vector<std::string> Out;
    std::stringstream S(Text);
    std::string Item;
    while (std::getline(S, Item, '|'))
        Out.push_back(Item);
    return Out;
}

} // namespace

// No number from 1 to 411 falls back to the unit square: each has a
// single-outline builder or a compound one.
TEST(CompoundTypes, EveryNumberHasABuilderOfItsOwn)
{
    EnsureCatalogue();
    // Both ends of the range are included. The checks inside are EXPECT, so one run names every
    // number that lacks a builder instead of stopping at the first.
    for (int Type = 1; Type <= 411; ++Type) {
        // Compound and single-outline builders are looked up by different calls, so the type
        // decides which lookup has to succeed.
        if (IsCompoundShapeType(Type))
            EXPECT_NE(FindCompoundBuilder(Type), nullptr) << Type;
        else
            EXPECT_TRUE(HasShapeBuilder(Type)) << Type;
    }
}

// Per type: the part counts of each outline in build order ("2 L, 6 C",
// outlines separated by "|"), the start of the first outline, the text
// rectangle (X, Y, W, H; empty for none), points that the even-odd fill
// covers and points it leaves empty (inside holes and gaps).
TEST(CompoundTypes, EveryTypeHasItsOutlinesStartTextRectangleAndHoles)
{
    EnsureCatalogue();
    struct TRow
    {
        int Type;
        // The number of sections between bars is also the number of outlines the shape must have.
        const char* Kinds;
        double Start[2];
        // A vector rather than a fixed array, so that an empty one can stand for "no text
        // rectangle".
        std::vector<double> Rect;
        // Coordinates are fractions of the shape's unit square. They must stay below 1, because 1
        // would map to pixel 400, just outside a 400 pixel image.
        std::vector<TGPPointF> Filled, Empty;
    };
    // Row 126 reads: two outlines, the first of ten L parts and the second of sixteen C parts; the
    // first starts at (0.499, 0.01); no text rectangle; the point (0.5, 0.95) is filled and the
    // middle is empty.
    const TRow Rows[] = {
        {126, "10 L|16 C", {0.499, 0.01}, {}, {{0.5f, 0.95f}}, {{0.5f, 0.5f}}},
        {163, "12 C|8 C|8 C|2 L, 6 C", {0.5, 0}, {}, {{0.5f, 0.2f}}, {{0.308f, 0.397f}, {0.691f, 0.397f}, {0.5f, 0.78f}}},
        {164, "2 L, 14 C|8 C", {0.5, 0.568}, {0.16, 0.01, 0.68, 0.36}, {{0.5f, 0.2f}, {0.5f, 0.8f}}, {{0.5f, 0.59f}}},
        {165, "4 L, 15 C|8 C", {0.5, 0.109}, {0.16, 0.11, 0.68, 0.27}, {{0.5f, 0.3f}, {0.5f, 0.8f}}, {{0.5f, 0.587f}}},
        {169, "12 L, 33 C|2 L, 5 C|3 L, 22 C", {0.42, 0.099}, {0.17, 0.49, 0.62, 0.22}, {{0.5f, 0.6f}}, {{0.54f, 0.12f}, {0.525f, 0.468f}}},
        {175, "10 C|6 C|5 C", {1, 0.356}, {}, {{0.5f, 0.3f}}, {{0.72f, 0.57f}, {0.28f, 0.57f}}},
        {187, "8 C|61 C", {1, 0.937}, {0.1, 0.13, 0.8, 0.57}, {{0.924f, 0.937f}, {0.5f, 0.4f}}, {{0.96f, 0.84f}}},
        {188, "61 C|8 C", {1, 0.411}, {0.1, 0.13, 0.8, 0.57}, {{0.076f, 0.937f}, {0.5f, 0.4f}}, {{0.04f, 0.84f}}},
        {195, "7 L, 2 C|8 L, 2 C|15 L, 68 C", {0.456, 0.562}, {0.18, 0.26, 0.69, 0.21}, {{0.5f, 0.3f}, {0.52f, 0.9f}}, {{0.4f, 0.62f}, {0.64f, 0.56f}}},
        {196, "3 L, 4 C|2 L, 4 C|8 C|2 L, 8 C", {0, 0.545}, {0.37, 0.02, 0.26, 0.24}, {{0.5f, 0.54f}, {0.5f, 0.15f}}, {{0.5f, 0.41f}}},
        {338, "22 C|8 C", {1, 0.435}, {}, {{0.5f, 0.2f}}, {{0.5f, 0.5f}}},
        {339, "7 L, 16 C|2 L, 8 C", {1, 0.376}, {0.089, 0.14, 0.688, 0.474}, {{0.4f, 0.4f}, {0.45f, 0.97f}}, {{0.44f, 0.77f}}},
        {340, "6 L, 8 C|8 C", {1, 0.346}, {}, {{0.383f, 0.3f}}, {{0.383f, 0.617f}}},
        {341, "11 L, 8 C|8 C", {1, 0.334}, {}, {{0.5f, 0.9f}, {0.5f, 0.07f}}, {{0.5f, 0.334f}}},
        {342, "4 L, 12 C|3 L, 4 C", {1, 0.957}, {0, 0.479, 1, 0.521}, {{0.5f, 0.7f}}, {{0.5f, 0.3f}}},
        {343, "4 L, 19 C|8 C", {1, 0.909}, {0.191, 0.377, 0.616, 0.539}, {{0.5f, 0.6f}}, {{0.5f, 0.142f}}},
        {344, "5 C|14 C", {0.859, 0.024}, {0.232, 0.363, 0.538, 0.637}, {{0.5f, 0.7f}}, {{0.1f, 0.1f}}},
        {345, "12 L, 19 C|8 C", {1, 0.816}, {0.011, 0.338, 0.989, 0.134}, {{0.6f, 0.4f}}, {{0.615f, 0.668f}}},
        {346, "8 C|2 L, 1 C|3 L, 1 C|3 L, 1 C|3 L, 1 C|3 L, 1 C|3 L, 1 C|3 L, 1 C|2 L, 1 C|3 L, 1 C|3 L, 1 C|2 L, 1 C|3 L, 1 C|3 L, 1 C|2 L, 1 C|3 L, 1 C|3 L, 1 C|8 C", {1, 0.5}, {}, {{0.5f, 0.02f}}, {{0.5f, 0.5f}, {0.757f, 0.328f}}},
        {347, "12 C|14 C", {1, 0.5}, {0.213, 0.131, 0.58, 0.483}, {{0.5f, 0.3f}}, {{0.5f, 0.72f}}},
        {348, "5 C|18 C", {0.733, 0.03}, {0.202, 0.316, 0.596, 0.684}, {{0.5f, 0.7f}}, {{0.1f, 0.1f}}},
        {349, "8 C|8 C|8 C", {1, 0.501}, {0.257, 0.272, 0.484, 0.461}, {{0.5f, 0.5f}, {0.5f, 0.05f}}, {{0.8f, 0.5f}, {0.2f, 0.5f}}},
        {350, "22 C|3 L, 3 C|2 L, 2 C|2 L, 2 C|2 L, 2 C|3 L, 3 C|2 L, 2 C|2 L, 2 C|2 L, 2 C", {1, 0.46}, {}, {{0.96f, 0.46f}, {0.5f, 0.9f}}, {{0.905f, 0.46f}, {0.095f, 0.46f}, {0.5f, 0.5f}, {0.5f, 0.05f}}},
        {351, "13 L|3 L|3 L", {1, 1}, {}, {{0.5f, 0.5f}, {0.1f, 0.5f}}, {{0.3f, 0.5f}, {0.7f, 0.5f}, {0.03f, 0.5f}}},
        {352, "5 C|1 L, 33 C", {0.903, 0.41}, {}, {{0.8f, 0.25f}}, {{0.3f, 0.45f}, {0.7f, 0.5f}}},
        {353, "7 L, 16 C|8 C", {1, 0.138}, {}, {{0.6f, 0.138f}}, {{0.763f, 0.138f}, {0.2f, 0.72f}}},
        {354, "18 L, 10 C|8 C", {1, 0.663}, {}, {{0.695f, 0.38f}}, {{0.5f, 0.134f}, {0.305f, 0.38f}}},
        {355, "5 L, 20 C|4 L|4 L|4 L|4 L|4 L|4 L|4 L", {0.347, 0.25}, {0.075, 0.403, 0.359, 0.514}, {{0.634f, 0.076f}, {0.25f, 0.65f}}, {{0.7f, 0.45f}}},
        {356, "6 L, 11 C|6 L, 9 C|41 C|5 C|5 C|9 C", {0.623, 0.458}, {}, {{0.5f, 0.2f}, {0.5f, 0.58f}, {0.5f, 0.775f}}, {{0.35f, 0.3f}, {0.65f, 0.3f}, {0.5f, 0.41f}, {0.5f, 0.52f}, {0.5f, 0.9f}}},
        {357, "18 L|8 C", {0.5, 0.852}, {}, {{0.5f, 0.1f}, {0.5f, 0.83f}}, {{0.5f, 0.516f}}},
        {358, "35 L|8 C", {1, 0.51}, {}, {{0.95f, 0.51f}}, {{0.5f, 0.5f}}},
        {359, "4 L, 2 C|12 L, 4 C|4 L, 2 C|4 L, 2 C|5 L, 2 C", {0.565, 0.561}, {}, {{0.5f, 0.384f}, {0.5f, 0.9f}, {0.5f, 0.05f}}, {{0.65f, 0.5f}, {0.35f, 0.5f}, {0.35f, 0.27f}, {0.65f, 0.27f}, {0.2f, 0.2f}}},
        {360, "44 C|1 L, 10 C|1 L, 10 C|1 L, 10 C|1 L, 10 C|8 C|1 L, 10 C|1 L, 10 C|1 L, 10 C|1 L, 10 C", {0.481, 0.903}, {}, {{0.5f, 0.4f}, {0.5f, 0.05f}, {0.18f, 0.82f}, {0.15f, 0.5f}}, {{0.5f, 0.5f}, {0.5f, 0.45f}, {0.3f, 0.4f}}},
        {361, "12 L, 24 C|2 L, 6 C|2 L, 6 C|2 L, 6 C|2 L, 6 C|5 L", {0.7, 0.599}, {}, {{0.35f, 0.5f}, {0.5f, 0.35f}, {0.95f, 0.8f}}, {{0.5f, 0.5f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.5f, 0.1f}}},
        {362, "8 L, 37 C|2 L, 4 C", {1, 0}, {}, {{0.95f, 0.05f}, {0.05f, 0.5f}}, {{0.75f, 0.3f}}},
        {363, "8 L, 37 C|2 L, 4 C", {0.078, 0}, {}, {{0.05f, 0.05f}, {0.95f, 0.5f}}, {{0.25f, 0.3f}}},
        {364, "8 L, 36 C|2 L, 4 C", {0, 1}, {}, {{0.05f, 0.95f}, {0.95f, 0.5f}}, {{0.25f, 0.7f}}},
        {365, "8 L, 36 C|2 L, 4 C", {0.922, 1}, {}, {{0.95f, 0.95f}, {0.05f, 0.5f}}, {{0.75f, 0.7f}}},
        {366, "4 L, 36 C|6 C", {0.764, 0.686}, {}, {{0.75f, 0.6f}, {0.05f, 0.7f}}, {{0.88f, 0.58f}}},
        {367, "4 L, 36 C|6 C", {0.236, 0.686}, {}, {{0.25f, 0.6f}, {0.95f, 0.7f}}, {{0.12f, 0.58f}}},
        {368, "4 L, 36 C|6 C", {0.236, 0.314}, {}, {{0.25f, 0.4f}, {0.95f, 0.3f}}, {{0.12f, 0.42f}}},
        {369, "4 L, 36 C|6 C", {0.764, 0.314}, {}, {{0.75f, 0.4f}, {0.05f, 0.3f}}, {{0.88f, 0.42f}}},
        {370, "8 L, 37 C|1 L, 3 C", {1, 0}, {}, {{0.95f, 0.05f}, {0.05f, 0.5f}}, {{0.72f, 0.3f}}},
        {371, "8 L, 37 C|1 L, 3 C", {0.104, 0}, {}, {{0.05f, 0.05f}, {0.95f, 0.5f}}, {{0.28f, 0.3f}}},
        {372, "8 L, 37 C|1 L, 3 C", {0, 1}, {}, {{0.05f, 0.95f}, {0.95f, 0.5f}}, {{0.28f, 0.7f}}},
        {373, "8 L, 37 C|1 L, 3 C", {0.896, 1}, {}, {{0.95f, 0.95f}, {0.05f, 0.5f}}, {{0.72f, 0.7f}}},
        {374, "4 L, 38 C|6 C", {0.763, 0.659}, {}, {{0.9f, 0.45f}, {0.05f, 0.7f}}, {{0.88f, 0.58f}}},
        {375, "4 L, 38 C|6 C", {0.237, 0.659}, {}, {{0.1f, 0.45f}, {0.95f, 0.7f}}, {{0.12f, 0.58f}}},
        {376, "4 L, 38 C|6 C", {0.237, 0.341}, {}, {{0.1f, 0.55f}, {0.95f, 0.3f}}, {{0.12f, 0.42f}}},
        {377, "4 L, 38 C|6 C", {0.763, 0.341}, {}, {{0.9f, 0.55f}, {0.05f, 0.3f}}, {{0.88f, 0.42f}}},
        {378, "6 L, 13 C|8 C", {1, 0.222}, {}, {{0.5f, 0.889f}, {0.5f, 0.05f}, {0.1f, 0.25f}, {0.5f, 0.62f}}, {{0.5f, 0.2f}, {0.5f, 0.7f}}},
        {379, "1 L, 13 C|15 L|15 L|15 L|15 L", {1, 0.516}, {0.17, 0.18, 0.64, 0.334}, {{0.5f, 0.5f}, {0.59f, 0.72f}}, {{0.5f, 0.58f}, {0.5f, 0.52f}}},
        {380, "1 L, 13 C|4 C|5 C|4 C|5 C", {1, 0.525}, {0.17, 0.18, 0.64, 0.334}, {{0.5f, 0.5f}, {0.5f, 0.52f}, {0.59f, 0.75f}}, {}},
        {381, "1 L, 13 C|7 L", {1, 0.488}, {0.17, 0.18, 0.64, 0.334}, {{0.45f, 0.65f}}, {{0.5f, 0.5f}}},

    };
    // At 400 pixels one pixel covers 0.0025 of the unit square, which is fine enough for sample
    // points given to three decimals.
    const int Size = 400;
    for (const TRow& R : Rows) {
        const std::string Label = "type " + std::to_string(R.Type);
        // Adds the type number to each failure reported in this pass, including those whose own
        // message names only an outline or a point.
        SCOPED_TRACE(Label);
        auto S = TGPExtPolygons::CreateWithType(R.Type);
        const std::vector<std::string> Kinds = SplitAtBar(R.Kinds);
        // Has to be an ASSERT: the loop below indexes Kinds by outline number and would read past
        // its end if the shape had more outlines than the row states.
        ASSERT_EQ(S->Outlines.Count(), int(Kinds.size()));
        for (int i = 0; i < S->Outlines.Count(); ++i) {
            const TGPExtPolygon& O = *S->Outlines.Items(i);
            const TKindsStated K = ParseKindsStated(Kinds[size_t(i)]);
            // Indexed by the value of Kind(), so the three slots must follow the same order as the
            // counts ParseKindsStated returns. Only totals per kind are compared; the sequence of
            // the parts within an outline is not.
            std::array<int, 3> Counts{0, 0, 0};
            for (int p = 0; p < O.Parts.Count(); ++p)
                ++Counts[O.Parts.Items(p)->Kind()];
            EXPECT_EQ(Counts, K.Counts) << "outline " << i + 1;
            EXPECT_EQ(int(O.WarpKind), 0);
            // Only the first outline may carry a text rectangle of its own; the later ones must
            // keep the default rectangle.
            if (i > 0) {
                EXPECT_EQ(O.TextRect, TGPRectF()) << "outline " << i + 1;
            }
        }
        EXPECT_POINT_NEAR(S->Outlines.Items(0)->Parts.Items(0)->StartPoint, R.Start[0], R.Start[1], 1e-5);
        if (R.Rect.empty()) {
            EXPECT_EQ(S->TextRect, TGPRectF());
        } else {
            // The row holds width and height while ExpectRect takes right and bottom edges. Type
            // 164 with 0.16, 0.01, 0.68, 0.36 is therefore checked against right 0.84 and bottom
            // 0.37.
            ExpectRect(S->TextRect, float(R.Rect[0]), float(R.Rect[1]), float(R.Rect[0] + R.Rect[2]),
                       float(R.Rect[1] + R.Rect[3]), 1e-5f, Label);
        }
        // A newly created compound shape has its last outline active: for type 126, with two
        // outlines, that is index 1.
        EXPECT_EQ(S->ActiveOutline(), S->Outlines.Items(S->Outlines.Count() - 1));
        EXPECT_FALSE(S->CanWarpText());
        // Fills in opaque black, so covered points read as 0 and the background as 0xFFFFFF once
        // alpha is masked off.
        const QImage Image = S->CreatePreviewBitmap(Size, Size, 0xFF000000u);
        // The cast truncates, so the point (0.308, 0.397) reads pixel (123, 158). The mask drops
        // alpha and leaves only the colour to compare.
        auto Pixel = [&](const TGPPointF& F) { return Image.pixel(int(F.X * Size), int(F.Y * Size)) & 0xFFFFFFu; };
        // Colours are compared exactly, so sample points should lie clear of edges: a pixel
        // blended there would match neither black nor white.
        for (const TGPPointF& F : R.Filled)
            EXPECT_EQ(Pixel(F), 0u) << "filled at " << F.X << "," << F.Y;
        for (const TGPPointF& F : R.Empty)
            EXPECT_EQ(Pixel(F), 0xFFFFFFu) << "empty at " << F.X << "," << F.Y;
    }
}

// Derived outlines: a member mirrored and run backwards holds its source's
// parts in reverse order, each mirrored and run from end to start, beginning
// with the part the row names (counted from 1); a turned member keeps the
// order.
TEST(CompoundTypes, MirroredAndTurnedMembersMapTheirSource)
{
    EnsureCatalogue();
    struct TRow
    {
        // Outline is the 0-based index in the source shape; the member uses the same index except
        // for type 188.
        int Type, Source, Outline;
        // True for a half turn about the centre, (x, y) to (1 - x, 1 - y); false for a left-right
        // mirror, (x, y) to (1 - x, y), with the direction reversed.
        bool Turn;
        int First; // index of the source part the member begins with (0-based, backwards members)
    };
    // In the first row the source outline has 8 + 37 = 45 parts. Part 0 of type 363 is then the
    // image of source part 43, part 43 that of source part 0, and part 44 wraps round to source
    // part 44.
    const TRow Rows[] = {{363, 362, 0, false, 43}, {365, 364, 1, false, 4}, {367, 366, 0, false, 39}, {368, 366, 0, true, 0},
                         {371, 370, 0, false, 43}, {372, 370, 0, true, 0},  {373, 372, 1, false, 3},  {377, 376, 0, false, 41},
                         {188, 187, 1, false, -1}};
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Type);
        auto Member = TGPExtPolygons::CreateWithType(R.Type);
        auto Source = TGPExtPolygons::CreateWithType(R.Source);
        // Type 188 lists its two outlines in the opposite order to 187, so source outline 1 is
        // matched with member outline 0.
        const TGPExtPolygon& M = *Member->Outlines.Items(R.Type == 188 ? 0 : R.Outline);
        const TGPExtPolygon& S = *Source->Outlines.Items(R.Outline);
        const int N = S.Parts.Count();
        ASSERT_EQ(M.Parts.Count(), N);
        int First = R.First;
        // The end point is searched, not the start, because a backwards part starts where its
        // source ends: (0, 0.411) mirrors to (1, 0.411), the start stated for type 188 above. The
        // comparison is exact, so this literal must change together with the catalogue's
        // coordinate.
        if (First < 0) // the cloud begins at the image of the source's leftmost point
            for (int i = 0; i < N; ++i)
                if (S.Parts.Items(i)->EndPoint == TGPPointF(0, 0.411f))
                    First = i;
        for (int k = 0; k < N; ++k) {
            const TGPPolyBasisPart* A = M.Parts.Items(k);
            if (R.Turn) {
                const TGPPolyBasisPart* B = S.Parts.Items(k);
                EXPECT_POINT_NEAR(A->StartPoint, 1 - B->StartPoint.X, 1 - B->StartPoint.Y, 1e-6);
                EXPECT_POINT_NEAR(A->EndPoint, 1 - B->EndPoint.X, 1 - B->EndPoint.Y, 1e-6);
            } else {
                // In C++ the remainder of a negative number is not positive, so N is added before
                // the second remainder. With First 43, N 45 and k 44, -1 becomes 44.
                const TGPPolyBasisPart* B = S.Parts.Items(((First - k) % N + N) % N);
                EXPECT_EQ(A->Kind(), B->Kind()) << k;
                // Start and end swap because the part runs backwards; only X is mirrored, Y stays.
                EXPECT_POINT_NEAR(A->StartPoint, 1 - B->EndPoint.X, B->EndPoint.Y, 1e-6);
                EXPECT_POINT_NEAR(A->EndPoint, 1 - B->StartPoint.X, B->StartPoint.Y, 1e-6);
            }
        }
    }
}

// The outline notation turns a closed outline to begin at a given part
// (counted from 1) and refuses a part number beyond the outline.
TEST(CompoundTypes, OutlinesTurnToBeginAtAGivenPart)
{
    // The third part runs from (1, 1) to (0, 1), so it becomes part 0. The part that led to (1, 1)
    // moves to the end, and the outline still closes.
    const TOutlineSpec Spec = ParseOutline("start 0,0; L 1,0; L 1,1; L 0,1; L 0,0; first 3");
    ASSERT_EQ(Spec.size(), 4u);
    // The coordinates here are plain numbers, so the adjust values handed to Eval do not matter.
    const std::array<float, 4> A{0, 0, 0, 0};
    EXPECT_EQ(Spec[0].Start.Eval(A), TGPPointF(1, 1));
    EXPECT_EQ(Spec[3].End.Eval(A), TGPPointF(1, 1));
    // The refused cases are a part number past a two-part outline, number 0 although counting
    // starts at 1, and an outline with a move (M) in its middle.
    for (const char* Bad : {"start 0,0; L 1,0; L 0,0; first 3", "start 0,0; L 1,0; L 0,0; first 0",
                            "start 0,0; L 1,0; M 0,1; L 0,0; first 2"})
        EXPECT_THROW(ParseOutline(Bad), EOutlineNotation) << Bad;
}

// The catalogue check finds a hole that runs the same way as the outline
// around it, and an outline standing apart that runs anticlockwise.
TEST(CompoundTypes, CheckFindsHolesThatRunTheWrongWay)
{
    EnsureCatalogue();
    struct TCase
    {
        const char* Outlines;
        // A piece of the expected message; empty when the check must report nothing at all.
        const char* Fault;
    };
    // Y grows downwards, so (0,0), (1,0), (1,1), (0,1) runs clockwise. The first case has its
    // inner square anticlockwise, the second runs the same square clockwise, and the third has two
    // strips side by side, the right one anticlockwise.
    const TCase Cases[] = {
        {"start 0,0; L 1,0; L 1,1; L 0,1; L 0,0 | start 0.25,0.25; L 0.25,0.75; L 0.75,0.75; L 0.75,0.25; L 0.25,0.25", ""},
        {"start 0,0; L 1,0; L 1,1; L 0,1; L 0,0 | start 0.25,0.25; L 0.75,0.25; L 0.75,0.75; L 0.25,0.75; L 0.25,0.25",
         "Kontur 2: Loch läuft falsch herum"},
        {"start 0,0; L 0.4,0; L 0.4,1; L 0,1; L 0,0 | start 0.6,0; L 0.6,1; L 1,1; L 1,0; L 0.6,0",
         "Kontur 2: Fläche läuft falsch herum"},
    };
    // A copy, not a pointer into the registry, because the loop replaces the entry for 126 and the
    // original is needed again at the end.
    const TCompoundBuilder Saved = *FindCompoundBuilder(126);
    for (const TCase& C : Cases) {
        const TCompoundEntry E{126, C.Outlines};
        TCompoundType T = ParseCompoundEntry(E);
        // The registered entry points at T, which lives only for this pass, so the check must run
        // before the pass ends. Keep the checks in this loop as EXPECT: an early return would skip
        // the restore and leave 126 pointing at a destroyed object.
        RegisterCompoundBuilder(126, {Saved.Build, &T});
        // Joining all messages lets the expected one be found even when the check reports others
        // beside it.
        const QString Faults = CheckShapeType(126).join(QLatin1Char('\n'));
        // Tests the first character: an empty string starts with its terminating zero and so
        // selects the branch that wants no faults.
        if (*C.Fault)
            EXPECT_TRUE(Faults.contains(QString::fromUtf8(C.Fault))) << Faults.toStdString();
        else
            EXPECT_TRUE(Faults.isEmpty()) << Faults.toStdString();
    }
    // The registry outlives this test, so without this step later tests in the same process would
    // build type 126 from the last case.
    RegisterCompoundBuilder(126, Saved);
}
