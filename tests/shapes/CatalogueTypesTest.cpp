// The single-outline catalogue types 21 to 411, beyond the catalogue check
// that every row passes (CatalogueTest): one table of what the catalogue
// states of every type (part kinds, start point, text rectangle, warp kind)
// compared by one rule; one table of the mirrored and turned members
// compared with their models by one rule; and the figures the rows state
// for single types (star and cogwheel radii, waves, crosses, card suits,
// eggs, brace frames, lenses, drawn figures).
#include "ShapeTestSupport.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {
// Distance of a point from the centre (0.5, 0.5) of the unit square. The float coordinates are
// widened before the subtraction, so the distance itself adds no single-precision rounding to
// values that are later held to 1e-5. The top middle point (0.5, 0) gives 0.5, the corner (0, 0)
// gives 0.7071.
double Radius(const TGPPointF& P)
{
    return std::hypot(double(P.X) - 0.5, double(P.Y) - 0.5);
}

// Angle of P about the centre in degrees, clockwise on screen from +x, in
// (-180, 180].
double AngleOf(const TGPPointF& P)
{
    // Since y grows downwards on screen, atan2 counts clockwise here without a change of sign: (1,
    // 0.5) gives 0, (0.5, 1) gives 90 and (0.5, 0) gives -90, which is why the tips of stars are
    // counted from -90. At the centre itself the angle means nothing, so callers check the radius
    // as well.
    return std::atan2(double(P.Y) - 0.5, double(P.X) - 0.5) * 180 / M_PI;
}

// Difference of two angles in degrees, folded into [-180, 180).
double AngleDiff(double A, double B)
{
    // Expected angles such as -90 + k * Step run past 180, while AngleOf jumps from 180 to -180 on
    // the left side. For tip 3 of the four-pointed star the target is 180, but a rounded point may
    // give -179.9999. The plain difference is then -359.9999, and the remainder folds it to
    // 0.0001, which passes.
    return std::remainder(A - B, 360.0);
}


using TPointMap = TGPPointF (*)(TGPPointF);
// Quarter turn clockwise on screen about the centre: the top middle (0.5, 0) goes to the right
// middle (1, 0.5). The three turns keep the sense in which an outline runs, so a turned member can
// be compared forwards.
TGPPointF Turn1(TGPPointF P) { return {1 - P.Y, P.X}; }
// Half turn, the same as Turn1 applied twice: (0.5, 0) goes to (0.5, 1).
TGPPointF Turn2(TGPPointF P) { return {1 - P.X, 1 - P.Y}; }
// Three quarter turns clockwise, the inverse of Turn1: (0.5, 0) goes to (0, 0.5). Confusing the
// two shows at once in any outline that is not symmetric under a half turn.
TGPPointF Turn3(TGPPointF P) { return {P.Y, 1 - P.X}; }
// Mirror image about the vertical line x = 0.5. This and the other three mirror maps reverse the
// sense of rotation, so a member that matches its model forwards under one of them runs round the
// opposite way, and one that keeps the model's sense has to be compared backwards.
TGPPointF MirrorPointX(TGPPointF P) { return {1 - P.X, P.Y}; }
TGPPointF MirrorPointY(TGPPointF P) { return {P.X, 1 - P.Y}; }
// Mirror image about the line from (0, 0) to (1, 1), which exchanges the two axes: the top middle
// (0.5, 0) becomes the left middle (0, 0.5).
TGPPointF Diagonal(TGPPointF P) { return {P.Y, P.X}; }
// Mirror image about the line from (0, 1) to (1, 0). Those two corners stay where they are, while
// (0, 0) and (1, 1) change places; (0.5, 0) becomes (1, 0.5).
TGPPointF AntiDiagonal(TGPPointF P) { return {1 - P.Y, 1 - P.X}; }

// Type's parts are Model's parts mapped point for point by Map, kinds
// included. Forwards, part k is Model's part k + s (cyclically), where s
// is found from Type's start point; backwards, part k is Model's part
// Pivot - k run the other way.
void ExpectImageOf(int Model, int Type, TPointMap Map, float Tol, bool Backwards = false, int Pivot = 0)
{
    // Callers run this in a loop over many pairs, so both type numbers are attached to each
    // failure reported below; the messages themselves name just the part and the point.
    SCOPED_TRACE("type " + std::to_string(Type) + " from " + std::to_string(Model));
    // Both shapes stay in locals so that they outlive M and T, which are used down to the last
    // line of the function.
    auto A = Shape(Model), B = Shape(Type);
    const TGPExtPolygon& M = First(*A);
    const TGPExtPolygon& T = First(*B);
    const int N = M.Parts.Count();
    // Fatal, because the loops below index both outlines with numbers taken modulo N. With unequal
    // counts they would read beyond the shorter outline. Two empty outlines pass this line, but
    // then the check on Shift fails with 0 < 0, so the modulo by zero is not reached.
    ASSERT_EQ(T.Parts.Count(), N);
    // The tolerance holds for each coordinate by itself and includes its limit, so a point may be
    // off by Tol in x and by Tol in y at once.
    auto Near = [&](TGPPointF P, TGPPointF Q) { return std::fabs(P.X - Q.X) <= Tol && std::fabs(P.Y - Q.Y) <= Tol; };
    // Shift ends as the index of the first model part whose mapped start point falls on the start
    // of Type's part 0. For 177 and 178 the kinds are C C L L and L C C L, which fit with a shift
    // of 3 alone: model parts 3, 0, 1, 2. Backwards the search is skipped and Shift stays 0,
    // because Pivot gives the correspondence.
    int Shift = 0;
    while (!Backwards && Shift < N && !Near(Map(M.Parts.Items(Shift)->StartPoint), T.Parts.Items(0)->StartPoint))
        ++Shift;
    // Without a match Shift is N, and the modulo below would turn it into a shift of 0, so the
    // parts would be compared in a wrong pairing with a flood of misleading messages. Stopping
    // here names the real cause.
    ASSERT_LT(Shift, N) << "the start point is no image of a start point of the model";
    for (int k = 0; k < N; ++k) {
        // In C++ the remainder of a negative number is negative or zero, hence the added N and the
        // second modulo. For 185 and 186, with Pivot 7 and 14 parts, k = 0 gives model part 7, k =
        // 7 gives part 0, and k = 8 gives -1, which becomes part 13.
        const int j = Backwards ? ((Pivot - k) % N + N) % N : (k + Shift) % N;
        EXPECT_EQ(T.Parts.Items(k)->Kind(), M.Parts.Items(j)->Kind()) << "part " << k;
        std::vector<TGPPointF> Want = PointsOf(*M.Parts.Items(j));
        // A part run the other way has its points in reverse order: start and end change places,
        // and the two controls of a cubic part do too. Reversing the list before the comparison
        // covers both at once.
        if (Backwards)
            std::reverse(Want.begin(), Want.end());
        const std::vector<TGPPointF> Got = PointsOf(*T.Parts.Items(k));
        // The check of the kinds above does not stop the function, so a pair of different kinds
        // gets this far with lists of different length. This assertion keeps Want[i] within its
        // list.
        ASSERT_EQ(Got.size(), Want.size()) << "part " << k;
        for (size_t i = 0; i < Got.size(); ++i)
            EXPECT_TRUE(Near(Got[i], Map(Want[i])))
                << "part " << k << " point " << i << ": " << Got[i].X << "," << Got[i].Y << " instead of "
                << Map(Want[i]).X << "," << Map(Want[i]).Y;
    }
}

// End point of one part, counted from 0. The shape is built for this call and destroyed when the
// return statement ends, so the point has to be returned by value. Part is not checked here; the
// caller must name one the outline has.
TGPPointF EndOf(int Type, int Part)
{
    return First(*Shape(Type)).Parts.Items(Part)->EndPoint;
}
} // namespace

// Per type: the part kinds (in order, "C2 Q1": two cubic parts, then one
// one-control part, or as counts, "3 Q"), the start point, the text
// rectangle's corners and the warp kind. Where the lists bound the text
// with curves, the rectangle follows the flattened curve: its innermost
// point lies near the curve's.
TEST(CatalogueTypes, EveryTypeHasItsStatedPartsStartTextRectangleAndWarp)
{
    // Kinds of the 46 parts with indices 0 to 45, given as single indices and ranges that leave no
    // gap. The string is shared by 171 to 174 because a turn changes coordinates but not kinds, so
    // a change to the model's parts must be made here once and holds for all four.
    const char* const Kinds171 = "46: C 0, L 1, C 2-3, L 4, C 5-8, L 9, C 10-14, L 15, C 16-19, L 20, C 21-30, L 31, "
                                 "C 32-33, L 34, C 35-37, L 38-39, C 40, L 41-43, C 44-45";
    // Each row gives type, kinds, start point, rectangle and warp kind. The rectangle is left,
    // top, right, bottom, not width and height: row 324 ends at 0.696 and 0.755, while the stored
    // rectangle has the size 0.494 by 0.452 from (0.202, 0.303). Kinds come as runs ("C2 L2" is C
    // C L L), as one count ("7 Q") or as indices after the total. Numbers such as 126 and 338 to
    // 381 have no row, and nothing here reports a type that lacks one.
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
        // Triangles, block arrows and card suits.
        {143, "3 Q", {0.5, 0}, {0.283494, 0.375, 0.716506, 0.75}, 0},
        {144, "3 Q", {1, 0.5}, {0.25, 0.283494, 0.625, 0.716506}, 0},
        {145, "3 Q", {0.5, 1}, {0.283494, 0.25, 0.716506, 0.625}, 0},
        {146, "3 Q", {0, 0.5}, {0.375, 0.283494, 0.75, 0.716506}, 0},
        {147, "3 Q", {0.5, 0}, {0.25, 0.5, 0.75, 1}, 1},
        {148, "3 Q", {0, 0}, {0, 0.25, 0.5, 0.75}, 2},
        {149, "3 Q", {0, 0}, {0.25, 0, 0.75, 0.5}, 1},
        {150, "3 Q", {1, 0}, {0.5, 0.25, 1, 0.75}, 2},
        {151, "3 Q", {0, 0}, {0, 0, 0.5, 0.5}, 1},
        {152, "3 Q", {0, 0}, {0.5, 0, 1, 0.5}, 1},
        {153, "3 Q", {0, 0}, {0, 0.5, 0.5, 1}, 1},
        {154, "3 Q", {1, 0}, {0.5, 0.5, 1, 1}, 1},
        {155, "7 Q", {0, 0.5}, {0.25, 0.25, 0.75, 1}, 0},
        {156, "7 Q", {0.5, 0}, {0, 0.25, 0.75, 0.75}, 0},
        {157, "7 Q", {0.25, 0.5}, {0.25, 0, 0.75, 0.75}, 0},
        {158, "7 Q", {0.5, 0.25}, {0.25, 0.25, 1, 0.75}, 0},
        {159, "38: L 0-1, C 2-15, L 16, C 17-22, L 23, C 24, L 25, C 26-36, L 37", {0.843, 1}, {0.08, 0.37, 0.92, 0.59}, 0},
        {160, "29: C 0-18, L 19-21, C 22-28", {0, 0.597}, {0.08, 0.43, 0.92, 0.67}, 1},
        {161, "21: C 0-13, L 14, C 15-17, L 18, C 19-20", {0, 0.205}, {0.24, 0.2, 0.76, 0.6}, 1},
        {162, "4 Q", {0.5, 1}, {0.25, 0.25, 0.75, 0.75}, 0},
        // Hearts, flower and arrow-headed labels.
        {166, "21: C 0-12, L 13, C 14-20", {0, 0.34}, {0.08, 0.27, 0.92, 0.6}, 1},
        {167, "13: C 0-12", {0, 0.273}, {0.08, 0.15, 0.92, 0.51}, 1},
        {168, "13: C 0-12", {1, 0.273}, {0.08, 0.15, 0.92, 0.51}, 1},
        {170, "53: C 0-4, L 5, C 6-13, L 14-16, C 17-23, L 24, C 25-26, L 27, C 28-52", {0.499, 0}, {0.07, 0.35, 0.93, 0.58}, 0},
        {171, Kinds171, {0.032, 0.976}, {0.03, 0.55, 0.97, 0.95}, 0},
        {172, Kinds171, {0.024, 0.032}, {0.05, 0.03, 0.45, 0.97}, 0},
        {173, Kinds171, {0.968, 0.024}, {0.03, 0.05, 0.97, 0.45}, 0},
        {174, Kinds171, {0.976, 0.968}, {0.55, 0.03, 0.95, 0.97}, 0},
        // Drops, cones, pointed pentagons and speech bubbles.
        {176, "C1 L1 C4 L1 C5", {0, 0.67}, {0.14, 0.44, 0.86, 0.91}, 1},
        {177, "C2 L2", {0.25, 0.25}, {0.375, 0.04, 0.625, 0.625}, 0},
        {178, "L1 C2 L1", {0, 0.5}, {0.375, 0.375, 0.96, 0.625}, 0},
        {179, "L2 C2", {0.25, 0.75}, {0.375, 0.375, 0.625, 0.96}, 0},
        {180, "L2 C2", {0.25, 0.25}, {0.04, 0.375, 0.625, 0.625}, 0},
        {181, "L5", {0.5, 0}, {0.25, 0.375, 0.75, 1}, 1},
        {182, "L5", {0, 0.2}, {0, 0.25, 0.625, 0.75}, 1},
        {183, "L5", {0, 0.25}, {0.25, 0, 0.75, 0.625}, 1},
        {184, "L5", {0, 0.5}, {0.375, 0.25, 1, 0.75}, 1},
        {185, "C14", {0, 0.41}, {0.11, 0.13, 0.86, 0.68}, 1},
        {186, "C14", {0, 0.926}, {0.14, 0.13, 0.89, 0.68}, 1},
        // Explosions, crests, leaf, tree, acorn, butterflies and card suits.
        {189, "L30", {1, 0.44}, {0.13, 0.26, 0.85, 0.8}, 0},
        {190, "L30", {1, 0.713}, {0.13, 0.26, 0.85, 0.8}, 0},
        {191, "C12", {0, 0.305}, {0.12, 0.07, 0.88, 0.74}, 1},
        {192, "20: L 0, C 1-4, L 5, C 6-10, L 11, C 12-13, L 14, C 15-19", {0, 0.206}, {0.12, 0.09, 0.88, 0.92}, 1},
        {193, "61: L 0-1, C 2-19, L 20, C 21-39, L 40-42, C 43-51, L 52, C 53-59, L 60", {0.517, 1}, {0.24, 0.46, 0.76, 0.69}, 0},
        {194, "L11", {0.176, 1}, {0.24, 0.4, 0.76, 0.77}, 0},
        {197, "19: C 0-6, L 7, C 8-15, L 16, C 17-18", {1, 0.407}, {0.161, 0.245, 0.839, 0.815}, 0},
        {198, "40: C 0-19, L 20, C 21-34, L 35, C 36-39", {1, 0.075}, {0.161, 0.448, 0.839, 0.737}, 0},
        {199, "40: C 0-19, L 20, C 21-34, L 35, C 36-39", {0.925, 1}, {0.263, 0.156, 0.558, 0.844}, 0},
        {200, "29: C 0-3, L 4, C 5, L 6, C 7, L 8, C 9-15, L 16, C 17-24, L 25, C 26-28", {1, 0.63}, {0.054, 0.462, 0.945, 0.662}, 0},
        {201, "23: C 0-3, L 4, C 5-6, L 7, C 8-9, L 10, C 11-22", {1, 0.672}, {0.054, 0.462, 0.945, 0.662}, 0},
        {202, "C14", {1, 0.26}, {0.056, 0.25, 0.944, 0.479}, 0},
        {203, "C8", {1, 0.5}, {0.159, 0.342, 0.841, 0.658}, 0},
        // Egg shapes, crescents, shell and cactus.
        {204, "C4", {0.5, 0}, {0.116, 0.186, 0.883, 0.901}, 3},
        {205, "C4", {0.4, 0}, {0.122, 0.13, 0.801, 0.871}, 3},
        {206, "C4", {0.5, 0}, {0.14, 0.121, 0.861, 0.828}, 3},
        {207, "C4", {0.6, 0}, {0.178, 0.146, 0.89, 0.853}, 3},
        {208, "C4", {0, 0.6}, {0.256, 0.118, 0.744, 0.949}, 3},
        {209, "C4", {0, 0.5}, {0.086, 0.177, 0.802, 0.822}, 3},
        {210, "C4", {0, 0.4}, {0.176, 0.09, 0.824, 0.794}, 3},
        {211, "C4", {0, 0.5}, {0.224, 0.159, 0.898, 0.841}, 3},
        {212, "C10", {1, 0.591}, {0.136, 0.203, 0.864, 0.868}, 0},
        {213, "C10", {0.409, 1}, {0.114, 0.154, 0.819, 0.847}, 0},
        {214, "C10", {0, 0.409}, {0.147, 0.121, 0.852, 0.8}, 0},
        {215, "C10", {0.591, 0}, {0.181, 0.158, 0.884, 0.843}, 0},
        {216, "C10", {1, 0.696}, {0, 0, 1, 1}, 0},
        {217, "C10", {0, 0.696}, {0, 0, 1, 1}, 0},
        {218, "C1 L8 C6 L1 C2 L1 C30 L1 C2 L1 C5", {1, 0.466}, {0.162, 0.156, 0.838, 0.65}, 0},
        {219, "C2 L5 C2 L1 C6 L2 C4 L3 C4 L1", {1, 0.545}, {0.37, 0.034, 0.631, 1}, 0},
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
    // One call for each row, so a row that fails does not keep the following rows from being
    // checked.
    for (const TTypeRow& R : Rows)
        ExpectTypeRow(R);
}

// The families stated as turns or mirror images of one model are exactly
// that, control points included. Forwards, part k is the model's part
// k + s, s found from the start point (0 where the member keeps the
// model's part order); backwards (mirror images drawn the other way round,
// so that they stay clockwise), part k is the model's part Pivot - k run
// the other way. A few members keep coordinates of their own, 0.001 away
// from the image.
TEST(CatalogueTypes, MirroredAndTurnedMembersAreImagesOfTheirModels)
{
    // The last three members have defaults, so a row may stop after its map and is then compared
    // forwards with the narrow tolerance. A row that runs backwards has to spell out the tolerance
    // too, because the values are given by position.
    struct TCase
    {
        // The map leads from Model to Type. Exchanging the two numbers would call for the inverse
        // map, which differs for quarter turns (Turn1 and Turn3) but not for half turns and mirror
        // images.
        int Model, Type;
        TPointMap Map;
        // Largest difference allowed in each coordinate. The pairs 185/186 and 189/190 use 0.0011
        // because some of their coordinates are 0.001 away from the exact image; the extra 0.0001
        // leaves room for float rounding.
        float Tol = 1e-6f;
        bool Backwards = false;
        // Index of the model part that Type's part 0 shows, used when Backwards is set and ignored
        // otherwise. For 168 it is 12: part 12 of 167 closes that outline at its start (0, 0.273),
        // and run backwards and mirrored it begins at (1, 0.273), the start of 168.
        int Pivot = 0;
    };
    // A group can use one model for several members, as 177 does for 178 to 180, but a member can
    // also be the model of another: 403 is compared with 402, which is itself compared with 400. A
    // failure in 402 can therefore bring a second one in 403 with it.
    const TCase Cases[] = {
        {171, 172, Turn1, 1e-5f}, {171, 173, Turn2, 1e-5f}, {171, 174, Turn3, 1e-5f}, {177, 178, Turn1, 1e-5f},
        {177, 179, Turn2, 1e-5f}, {177, 180, Turn3, 1e-5f}, {181, 182, Turn1, 1e-5f}, {181, 183, Turn2, 1e-5f},
        {181, 184, Turn3, 1e-5f}, {198, 199, Turn1, 1e-5f}, {204, 205, Turn1, 1e-5f}, {204, 206, Turn2, 1e-5f},
        {204, 207, Turn3, 1e-5f}, {208, 209, Turn1, 1e-5f}, {208, 210, Turn2, 1e-5f}, {208, 211, Turn3, 1e-5f},
        {212, 213, Turn1, 1e-5f}, {212, 214, Turn2, 1e-5f}, {212, 215, Turn3, 1e-5f}, {216, 217, MirrorPointX, 1e-5f},
        {167, 168, MirrorPointX, 1e-5f, true, 12}, {185, 186, MirrorPointX, 0.0011f, true, 7},
        {189, 190, MirrorPointX, 0.0011f, true, 13},
        {226, 227, MirrorPointX}, {231, 232, MirrorPointX}, {234, 235, Turn1}, {304, 305, MirrorPointX},
        {309, 310, AntiDiagonal}, {309, 311, MirrorPointY}, {309, 312, Diagonal}, {313, 314, AntiDiagonal},
        {313, 315, MirrorPointY}, {313, 316, Diagonal},
        {323, 324, MirrorPointX}, {333, 334, MirrorPointX}, {382, 383, MirrorPointX}, {384, 385, MirrorPointX}, {386, 387, MirrorPointX},
        {388, 389, MirrorPointX}, {400, 401, MirrorPointX}, {400, 402, Diagonal}, {402, 403, MirrorPointY},
    };
    // The assertions in ExpectImageOf are fatal for that call alone. The loop then goes on with
    // the next pair, so one run shows all the pairs that differ.
    for (const TCase& C : Cases)
        ExpectImageOf(C.Model, C.Type, C.Map, C.Tol, C.Backwards, C.Pivot);
    // Turns keep the part order: the labels and the rounded triangles begin
    // with the image of their model's start.
    auto Label = Shape(172);
    // The comparison above is relative and would still pass if model and member were wrong in the
    // same way. These absolute points rule that out. The start follows from 171's start (0.032,
    // 0.976) under Turn1: 1 - 0.976 = 0.024 and 0.032.
    EXPECT_POINT_NEAR(First(*Label).Parts.Items(0)->StartPoint, 0.024f, 0.032f, 1e-6f);
    // Type 212 starts at (1, 0.591), which Turn1 takes to 213's start (0.409, 1), so the part
    // numbers agree. This end point is the image of (0.5, 0), the end of part 6 in the model.
    EXPECT_POINT_NEAR(EndOf(213, 6), 1, 0.5f, 1e-6f);
    // 217 has the part numbers of 216 as well, since the start (1, 0.696) mirrors to (0, 0.696).
    // The point belongs to (0.304, 0) in the model.
    EXPECT_POINT_NEAR(EndOf(217, 5), 0.696f, 0, 1e-6f);

    // The coordinates of their own of the bubble and the explosion.
    auto BubbleShape = Shape(186);
    const TGPExtPolygon& Bubble = First(*BubbleShape);
    // The wide tolerance of the pair 185/186 would accept a coordinate on either side of the exact
    // image, so the values of 186 itself are checked here at 1e-6. With Pivot 7, its parts 5, 9
    // and 11 show the model's parts 2, 12 and 10.
    EXPECT_POINT_NEAR(Bubble.Parts.Items(5)->EndPoint, 0.51f, 0, 1e-6f);
    EXPECT_POINT_NEAR(Bubble.Parts.Items(9)->EndPoint, 0.51f, 0.821f, 1e-6f);
    // A cast to a reference throws if the part is not cubic, which ends the test with a failure
    // and not with a null pointer. The catalogue row for 186 states fourteen cubic parts, so the
    // cast is expected to succeed.
    EXPECT_POINT_NEAR(dynamic_cast<const TGPPolyBezier4Part&>(*Bubble.Parts.Items(5)).ControlPoint2, 0.375f, 0, 1e-6f);
    EXPECT_POINT_NEAR(dynamic_cast<const TGPPolyBezier4Part&>(*Bubble.Parts.Items(11)).ControlPoint2, 0.296f, 0.9f,
                      1e-6f);
    auto BurstShape = Shape(190);
    const TGPExtPolygon& Burst = First(*BurstShape);
    // The same for the explosion: with Pivot 13 and 30 parts, its parts 3, 10 and 19 show the
    // model's parts 10, 3 and 24, and a start point here belongs to an end point there.
    EXPECT_POINT_NEAR(Burst.Parts.Items(3)->StartPoint, 0.726f, 0.789f, 1e-6f);
    EXPECT_POINT_NEAR(Burst.Parts.Items(10)->StartPoint, 0.019f, 1, 1e-6f);
    EXPECT_POINT_NEAR(Burst.Parts.Items(19)->StartPoint, 0.316f, 0.139f, 1e-6f);
    // Mirrored members keep text rectangles of their own.
    EXPECT_EQ(Shape(324)->TextRect, TGPRectF(0.202f, 0.303f, 0.494f, 0.452f));
    // ExpectImageOf compares outlines alone, so the rectangles need this check. They are not exact
    // images: 333 has its text from 0.432 to 0.664, whose mirror image would run from 0.336 to
    // 0.568, while 334 states 0.338 to 0.567. Deriving one from the other would break these lines.
    EXPECT_EQ(Shape(334)->TextRect, TGPRectF(0.338f, 0.377f, 0.229f, 0.336f));
}

// Stars: tip k on the radius 0.5 at -90 + k * 360 / n degrees, inner point k
// on the radius q halfway to the next tip. Cogwheels and saw blades: four
// parts per tooth (top, falling flank, gap floor, rising flank), the top on
// the radius 0.5 and 0.33 of a step wide, the floor on the radius q and
// centred half a step (cogwheel) or a whole step (saw blade) after its
// tooth. The star factor s stays stored with the outline.
TEST(CatalogueTypes, StarsAndCogwheelsHaveTheirTipAndGapRadii)
{
    // The kind chooses the layout to check: two parts per tip for a star, four parts per tooth for
    // the two wheels. Cogwheel and saw blade differ in nothing but the angle at which the gap
    // floor is centred.
    enum TKind { kStar, kCog, kSaw };
    struct TRow
    {
        int Type;
        TKind Kind;
        int N;
        // The stored star factor. In each row of the table q equals 0.6 - s / 2: 0.8 goes with
        // 0.2, 0.5 with 0.35 and 0.475 with 0.3625. A new or changed row needs both values to
        // agree with its outline, because the test checks them separately.
        float S;
        double Q;
    };
    // The radius q also ties this table to the rectangles stated in the first test: their corner
    // lies on the circle of radius q at 45 degrees. For q = 0.25 that is 0.5 - 0.25 * 0.707107 =
    // 0.323223, the corner stated for 114 to 120; for q = 0.4 it is 0.217157.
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
        // Compared exactly, since the row and the outline are both expected to hold the same float
        // constant and no arithmetic lies between them. The points below are computed with sines
        // and cosines and so need a tolerance.
        EXPECT_EQ(O.StarFactor, R.S);
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty());
        // The floating constant matters: 360 is not divisible by 7 or 25, and an integer division
        // would give 51 degrees per tip for type 117 where 51.43 is needed. The error would add up
        // from tip to tip.
        const double Step = 360.0 / R.N;
        if (R.Kind == kStar) {
            // Part 2k runs from tip k inwards and part 2k + 1 from there to the next tip, so the
            // start points of the parts cover all the corners. The count has to be right before
            // they are indexed.
            ASSERT_EQ(O.Parts.Count(), 2 * R.N);
            for (int k = 0; k < R.N; ++k) {
                const TGPPointF Tip = O.Parts.Items(2 * k)->StartPoint;
                const TGPPointF Inner = O.Parts.Items(2 * k + 1)->StartPoint;
                EXPECT_NEAR(Radius(Tip), 0.5, 1e-5) << "tip " << k;
                EXPECT_NEAR(Radius(Inner), R.Q, 1e-5) << "inner point " << k;
                // For type 114 with a step of 90 degrees, tip 1 is expected at 0 degrees, the
                // point (1, 0.5), and the inner point after it at 45 degrees on the radius 0.25,
                // about (0.677, 0.677).
                EXPECT_NEAR(AngleDiff(AngleOf(Tip), -90 + k * Step), 0, 1e-3) << "tip " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Inner), -90 + (k + 0.5) * Step), 0, 1e-3) << "inner point " << k;
            }
        } else {
            ASSERT_EQ(O.Parts.Count(), 4 * R.N);
            // Width of a tooth top and of a gap floor in degrees. For type 129 the step is 45, so
            // W is 14.85 and the first top reaches from -97.425 to -82.575, evenly on both sides
            // of -90.
            const double W = 0.33 * Step;
            // Offset of the gap floor from its tooth, in steps. For the cogwheel 129 the first
            // floor is centred at -67.5 degrees, between two teeth. For the saw blade 136 it is
            // centred at -54, exactly under the next tooth, so the rising flank leans back over
            // the floor and the teeth overhang.
            const double Floor = R.Kind == kCog ? 0.5 : 1;
            for (int k = 0; k < R.N; ++k) {
                const TGPPolyBasisPart* Top = O.Parts.Items(4 * k);
                // Parts 4k + 1 and 4k + 3 are the flanks. They are not looked at separately here;
                // what is checked are both ends of each top and each floor.
                const TGPPolyBasisPart* Gap = O.Parts.Items(4 * k + 2);
                EXPECT_NEAR(Radius(Top->StartPoint), 0.5, 1e-5) << "tooth " << k;
                EXPECT_NEAR(Radius(Top->EndPoint), 0.5, 1e-5) << "tooth " << k;
                EXPECT_NEAR(Radius(Gap->StartPoint), R.Q, 1e-5) << "gap " << k;
                EXPECT_NEAR(Radius(Gap->EndPoint), R.Q, 1e-5) << "gap " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Top->StartPoint), -90 + k * Step - W / 2), 0, 1e-3) << "tooth " << k;
                EXPECT_NEAR(AngleDiff(AngleOf(Top->EndPoint), -90 + k * Step + W / 2), 0, 1e-3) << "tooth " << k;
                // On a saw blade the floor of the last tooth is centred at -90 + N * Step, which
                // is 270 degrees, the place of tooth 0. AngleDiff folds the full turn away, so the
                // last gap needs no case of its own.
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
TEST(CatalogueTypes, GeneratedOutlinesPassTheirStatedPoints)
{
    // Written out as numbers, this star does not rely on the trigonometry the test above shares
    // with the formula. Its tip 1 lies at 30 degrees on the radius 0.5, hence (0.933013, 0.75),
    // and its first inner point at -30 degrees on the radius 0.2, hence (0.673205, 0.4).
    ExpectOutline(First(*Shape(113)),
                  "start 0.5,0; L 0.673205,0.4; L 0.933013,0.75; L 0.5,0.7; L 0.066987,0.75; L 0.326795,0.4; L 0.5,0",
                  2e-6f, "type 113");
    struct TRow
    {
        int Type;
        // Consecutive corners, beginning with the start of part 0. Six points describe five parts:
        // the first top, falling flank, gap floor and rising flank, and then the top of the second
        // tooth.
        std::vector<TGPPointF> Points;
    };
    // In the row for 136 the floor starts at (0.700363, 0.153799) and the second tooth at
    // (0.750453, 0.067249). Both lie at -59.94 degrees, on the radii 0.4 and 0.5, so the rising
    // flank ends straight above the start of its floor.
    const TRow Rows[] = {
        {129, {{0.435386f, 0.004193f}, {0.564614f, 0.004193f}, {0.591029f, 0.162045f}, {0.674603f, 0.196662f},
               {0.8049f, 0.103722f}, {0.896278f, 0.1951f}}},
        {136, {{0.448257f, 0.002685f}, {0.551743f, 0.002685f}, {0.700363f, 0.153799f}, {0.767341f, 0.202462f},
               {0.750453f, 0.067249f}, {0.834176f, 0.128077f}}},
    };
    for (const TRow& R : Rows) {
        auto S = Shape(R.Type);
        const TGPExtPolygon& O = First(*S);
        // Written as i + 1 < size because size is unsigned: size - 1 would wrap round to a huge
        // number for an empty list.
        for (size_t i = 0; i + 1 < R.Points.size(); ++i) {
            SCOPED_TRACE("type " + std::to_string(R.Type) + " part " + std::to_string(i));
            EXPECT_EQ(O.Parts.Items(int(i))->Kind(), 0);
            // Start and end of each part are checked against neighbouring points of the list, so
            // the end of one part and the start of the next are held to the same corner and a gap
            // between them would show.
            EXPECT_POINT_NEAR(O.Parts.Items(int(i))->StartPoint, R.Points[i].X, R.Points[i].Y, 2e-6);
            EXPECT_POINT_NEAR(O.Parts.Items(int(i))->EndPoint, R.Points[i + 1].X, R.Points[i + 1].Y, 2e-6);
        }
    }
}

// The waves of 22 to 25 reach the edges of the unit square although their
// controls lie outside it; those of 26 and 27 stay inside. Type 24's right
// wave and type 26's bottom wave are not copies of the opposite wave.
TEST(CatalogueTypes, WavesReachTheEdgesAndKeepTheirOwnControls)
{
    // The bounds must come from the curve itself and not from its controls. With the controls
    // included, the rectangle would reach beyond the unit square and miss the expected 0 to 1.
    for (int Type : {22, 23, 24, 25})
        ExpectRect(First(*Shape(Type)).Bounds(), 0, 0, 1, 1, 1e-5f, "type " + std::to_string(Type));
    // These outlines are checked for staying within 0.021 to 0.979, not for exact bounds. Their
    // controls may lie much further out: the one of type 26 checked below has y = -0.05, yet the
    // curve stays below 0.021 on the downward axis.
    for (int Type : {26, 27}) {
        const TGPRectF B = First(*Shape(Type)).Bounds();
        EXPECT_GE(B.X, 0.021f);
        EXPECT_GE(B.Y, 0.021f);
        EXPECT_LE(B.GetRight(), 0.979f);
        EXPECT_LE(B.GetBottom(), 0.979f);
    }
    // A fatal assertion cannot be used in a lambda that returns a value, so a part of the wrong
    // kind is reported and two default points are returned in its place. S must live until the
    // pair is made, because C points into the shape; the pair holds copies and can leave the
    // lambda.
    auto Controls = [](int Type, int Part) {
        auto S = Shape(Type);
        const auto* C = dynamic_cast<const TGPPolyBezier4Part*>(First(*S).Parts.Items(Part));
        EXPECT_NE(C, nullptr);
        return C ? std::pair(C->ControlPoint1, C->ControlPoint2) : std::pair(TGPPointF(), TGPPointF());
    };
    // The waves of 24 and 25 are parts 1 and 3, those of 26 and 27 parts 0 and 2, counted after
    // the straight sides or the other cubic parts. The values are compared exactly, so replacing
    // one wave by a mirrored or shifted copy of the opposite one shows here even where the bounds
    // stay the same.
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
TEST(CatalogueTypes, CrossesKeepTheirControls)
{
    // The four shapes are kept for the whole test because the pointers taken from their parts
    // below have to stay valid.
    auto Greek = Shape(108), Corners = Shape(109), Capped = Shape(110), Concave = Shape(111);
    const auto* Q = dynamic_cast<const TGPPolyBezier3Part*>(First(*Greek).Parts.Items(0));
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Q->StartPoint, TGPPointF(0.33f, 0));
    // The control sits halfway between 0.33 and 0.67, so the side is straight although its kind is
    // a curve. Moving it along the side would leave the drawing straight but change how the points
    // are spread over the side.
    EXPECT_EQ(Q->ControlPoint, TGPPointF(0.5f, 0));
    EXPECT_EQ(Q->EndPoint, TGPPointF(0.67f, 0));

    // Distances of the controls from the ends of their arcs, computed in single precision:
    // 0.182254 for the radius 0.33 and 0.091127 for the radius 0.165.
    const float K109 = 0.33f * 0.552284f, K110 = 0.165f * 0.552284f;
    const auto* A = dynamic_cast<const TGPPolyBezier4Part*>(First(*Corners).Parts.Items(1));
    ASSERT_NE(A, nullptr);
    // The controls stand inside the arm corner, 0.182254 below the top edge at x = 0.67 and
    // equally far left of the right edge at y = 0.33. The arc therefore bulges towards the middle
    // of the cross and not towards the corner (1, 0).
    EXPECT_POINT_NEAR(A->ControlPoint1, 0.67f, K109, 1e-7);
    EXPECT_POINT_NEAR(A->ControlPoint2, 1 - K109, 0.33f, 1e-7);
    const auto* Cap = dynamic_cast<const TGPPolyBezier4Part*>(First(*Capped).Parts.Items(0));
    ASSERT_NE(Cap, nullptr);
    // The cap begins at (0.33, 0.165) and climbs to the top edge. Its first control lies straight
    // above the start at y = 0.073873 and its second on the edge at x = 0.408873, so the curve
    // leaves upright and arrives level.
    EXPECT_POINT_NEAR(Cap->ControlPoint1, 0.33f, 0.165f - K110, 1e-7);
    EXPECT_POINT_NEAR(Cap->ControlPoint2, 0.5f - K110, 0, 1e-7);

    const auto* Side = dynamic_cast<const TGPPolyBezier3Part*>(First(*Concave).Parts.Items(0));
    ASSERT_NE(Side, nullptr);
    // The side begins at (0.4, 0.4), and its control lies straight above that point. The curve
    // thus leaves along x = 0.4 and then swings outwards, which makes the arm wider towards its
    // end.
    EXPECT_EQ(Side->ControlPoint, TGPPointF(0.4f, 0.2f));
    for (int Type : {108, 109, 110, 111, 112})
        ExpectRect(First(*Shape(Type)).Bounds(), 0, 0, 1, 1, 1e-5f, "type " + std::to_string(Type));
}

// Type 128 is 127 mirrored about x = 0.5: its part k is the mirror of 127's
// part 13 - k run backwards, so it runs clockwise too.
TEST(CatalogueTypes, MirroredBurstRunsTheSameWayRound)
{
    // This pair is not in the table of images above and is checked in the same manner as its
    // backward pairs, with 13 in the place of Pivot.
    auto Burst = Shape(127), Mirror = Shape(128);
    const TGPExtPolygon& A = First(*Burst);
    const TGPExtPolygon& B = First(*Mirror);
    ASSERT_EQ(A.Parts.Count(), 14);
    ASSERT_EQ(B.Parts.Count(), 14);
    for (int k = 0; k < 14; ++k) {
        SCOPED_TRACE("part " + std::to_string(k));
        const TGPPolyBasisPart* P = A.Parts.Items(13 - k);
        // Running a part backwards exchanges its ends, so the start here is compared with the
        // mirrored end there. For k = 0 that is the end of part 13, the closing point (1, 0.609),
        // whose image (0, 0.609) is the start stated for type 128.
        EXPECT_POINT_NEAR(B.Parts.Items(k)->StartPoint, 1 - P->EndPoint.X, P->EndPoint.Y, 1e-6);
        EXPECT_POINT_NEAR(B.Parts.Items(k)->EndPoint, 1 - P->StartPoint.X, P->StartPoint.Y, 1e-6);
    }
}

// The half discs fill only their half of the unit square, and the stars
// whose tip count is no multiple of four keep their margin.
TEST(CatalogueTypes, OutlinesKeepTheirExtent)
{
    struct TRow
    {
        int Type;
        float X0, Y0, X1, Y1;
    };
    // A star has a tip at the top, so Y0 is 0, but it reaches the other sides only if tips fall on
    // them. Type 115 has its widest tips at 18 degrees above the horizontal, 0.5 + 0.5 * cos 18 =
    // 0.975528, and its lowest at 54 degrees below it, giving 0.904508. Wheel 132 misses even the
    // top by 0.001194, because its flat tooth top is a chord of the circle.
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

// The club and the heart pass through their stated end points; the spade
// is stated in full.
TEST(CatalogueTypes, CardSuitsFollowTheirStatedPoints)
{
    // Controls tells how the outline text is to be read. With false, each C gives just the end
    // point of its curve and the controls are left out of the comparison; with true, each C gives
    // two controls and the end point.
    struct TCase
    {
        int Type;
        const char* Outline;
        bool Controls;
    };
    // The spade's numbers give away its structure: part 13 ends at (0.53, 0.663) where the stem
    // begins, and part 25 ends at (0.47, 0.663) where the stem is left again.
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
    // The top list ends with part 10, which arrives at the rightmost point (1, 0.593); the lower
    // side begins with part 11.
    EXPECT_EQ(First(*Spade).TopEdgeParts, (std::vector<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Parts 14 to 25 are the stem and are left out, so the lower boundary passes from (0.53,
    // 0.663) straight on to part 26, which starts at (0.47, 0.663). With the stem in the list, the
    // lower boundary would run down to y = 1 and back.
    EXPECT_EQ(First(*Spade).BottomEdgeParts, (std::vector<qint32>{11, 12, 13, 26, 27, 28}));
    // Position and size of the corners given in the first table: 0.08 + 0.84 = 0.92 and 0.43 +
    // 0.24 = 0.67. The lists above would lead to another rectangle, so this value fails as soon as
    // someone has it computed from them.
    EXPECT_EQ(Spade->TextRect, TGPRectF(0.08f, 0.43f, 0.84f, 0.24f));
    EXPECT_EQ(First(*Shape(161)).BottomEdgeParts.size(), 13u);
}

// The diamond has the parts of type 12 and keeps its star factor 0.2,
// which type 12 does not; it sets no warp kind and no lists.
TEST(CatalogueTypes, DiamondKeepsItsStarFactor)
{
    // Type 12 serves as the reference for the points. Both shapes stay alive while their parts are
    // compared by reference.
    auto Diamond = Shape(162);
    auto Polygon = Shape(12);
    const TGPExtPolygon& D = First(*Diamond);
    const TGPExtPolygon& P = First(*Polygon);
    ASSERT_EQ(D.Parts.Count(), P.Parts.Count());
    for (int i = 0; i < D.Parts.Count(); ++i) {
        // Compared without tolerance, as both types are expected to hold the same constants.
        EXPECT_EQ(D.Parts.Items(i)->StartPoint, P.Parts.Items(i)->StartPoint);
        EXPECT_EQ(D.Parts.Items(i)->Kind(), P.Parts.Items(i)->Kind());
    }
    EXPECT_EQ(D.StarFactor, 0.2f);
    // The factor is the one thing that tells the two outlines apart here, as their starts and
    // kinds agree. Building the diamond by simply reusing type 12 would therefore lose it without
    // changing the drawing.
    EXPECT_EQ(P.StarFactor, 0.0f);
    EXPECT_EQ(D.WarpKind, wkNone);
    EXPECT_TRUE(D.TopEdgeParts.empty() && D.BottomEdgeParts.empty());
    EXPECT_EQ(Diamond->TextRect, TGPRectF(0.25f, 0.25f, 0.5f, 0.5f));
    // The factor travels with the outline through a record.
    const QByteArray Bytes = WriteRecord([&](TWriter& W) { D.WriteTo(W); });
    // Declared outside the lambda, which fills it by reference, because the outline read back is
    // needed after ReadRecord has returned.
    std::unique_ptr<TGPExtPolygon> Back;
    ReadRecord(Bytes, [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); });
    EXPECT_EQ(Back->StarFactor, 0.2f);
}

// The lists keep the order the catalogue gives, which is the order in
// which the outline passes the parts, not the order of the numbers.
TEST(CatalogueTypes, EdgeListsKeepTheirStatedOrder)
{
    // Lists are written as text so that ranges stay short: "0 to 10" stands for eleven indices and
    // "-" for an empty list.
    struct TCase
    {
        int Type;
        const char *Top, *Right, *Bottom, *Left;
    };
    // Order counts where a list runs over the start of the outline: for 204, which starts at the
    // top, the top edge is part 3 and then part 0. A part may serve two edges, as all four of 204
    // do. The backward pairs agree with their pivots: for 185 and 186, j = 7 - k turns the top
    // parts 0 to 3 into 7 to 4 and the bottom parts 4, 11, 12, 13 into 3, 10, 9, 8.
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
    // Converts the parsed numbers to the element type of the outline's lists, so that whole
    // vectors can be compared. That comparison covers length and order, so a sorted list "0, 3"
    // would not pass for "3, 0".
    auto List = [](const char* Text) {
        const std::vector<int> L = ParseIndexList(Text);
        return std::vector<qint32>(L.begin(), L.end());
    };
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
        // Single types stand for their groups here, so an unwanted list in a type that is not
        // named in the loop would not be noticed by this check.
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty())
            << Type;
    }
}

// Eggs: quarter ellipses from the held constants, and tips whose controls
// lie 0.176142 from the tip.
TEST(CatalogueTypes, EggsFollowTheirRules)
{
    // The egg is 0.4 wide on the left of its top and 0.6 on the right, and the controls follow
    // from 0.552284 times these widths: 0.4 + 0.6 * 0.552284 = 0.73137 and 0.4 - 0.4 * 0.552284 =
    // 0.179086. The half height 0.5 gives 0.223858 and 0.776142 in the same way.
    ExpectOutline(First(*Shape(205)),
                  "start 0.4,0; C 0.73137,0 1,0.223858 1,0.5; C 1,0.776142 0.73137,1 0.4,1; "
                  "C 0.179086,1 0,0.776142 0,0.5; C 0,0.223858 0.179086,0 0.4,0",
                  1e-5f, "type 205");
    // Here the tip lies at the bottom, (0.5, 1), with controls at 0.5 + 0.176142 and 0.5 -
    // 0.176142. They are nearer than the 0.276142 of a round end of the same width, which is what
    // makes this end narrower than the other.
    ExpectOutline(First(*Shape(210)),
                  "start 0,0.4; C 0,0.179086 0.223858,0 0.5,0; C 0.776142,0 1,0.179086 1,0.4; "
                  "C 1,0.676142 0.676142,1 0.5,1; C 0.323858,1 0,0.676142 0,0.4",
                  1e-5f, "type 210");
    // The quarter turn of the same egg, with its tip on the right at (1, 0.5). The control before
    // the tip lies 0.176142 above it at y = 0.323858, while the one after the start keeps the
    // elliptic distance: 0.4 + 0.276142 = 0.676142.
    auto Pointed = Shape(209);
    const auto& Tip = dynamic_cast<const TGPPolyBezier4Part&>(*First(*Pointed).Parts.Items(1));
    EXPECT_POINT_NEAR(Tip.StartPoint, 0.4f, 0, 1e-6f);
    EXPECT_POINT_NEAR(Tip.ControlPoint1, 0.676142f, 0, 1e-6f);
    EXPECT_POINT_NEAR(Tip.ControlPoint2, 1, 0.323858f, 1e-6f);
    EXPECT_POINT_NEAR(Tip.EndPoint, 1, 0.5f, 1e-6f);
}

// Outlines whose curves the catalogue leaves to be drawn pass through every
// point it states, with the stated kinds.
TEST(CatalogueTypes, DrawnOutlinesPassTheirStatedPoints)
{
    struct TCase
    {
        int Type;
        const char* Anchors;
    };
    // Each text ends with its start point, so the closing of the outline is checked together with
    // its anchors.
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
    // The false leaves the controls out of the comparison. The curves of these types may be
    // redrawn as long as kinds and anchors stay; a moved anchor fails at 1e-6.
    for (const TCase& C : Cases)
        ExpectOutline(First(*Shape(C.Type)), C.Anchors, 1e-6f, "type " + std::to_string(C.Type), false);

    // The flower, the maple leaf and the shell: the points they name.
    struct TNamed
    {
        // Index of the part, counted from 0, and the end point it must have. The entries depend on
        // the numbering, so inserting or removing a part shifts all the later ones of that type.
        int Type, Part;
        float X, Y;
    };
    // These outlines are too long to be stated point by point, so chosen anchors are checked. The
    // last entry of each type is its last part, 52, 60 and 57, and gives the start point stated in
    // the first table, which shows that the outline closes.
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
    for (const TNamed& N : Named) {
        SCOPED_TRACE("type " + std::to_string(N.Type) + " part " + std::to_string(N.Part));
        EXPECT_POINT_NEAR(EndOf(N.Type, N.Part), N.X, N.Y, 1e-6f);
    }
}

// The two brace frames of two runs: the second run starts anew, the lists
// name only the brace parts, and the connecting lines are no parts but
// bound the filled area. The stored text rectangles stand although edge
// lists exist.
TEST(CatalogueTypes, BraceFramesOfTwoRunsAndStoredRectangles)
{
    // Types 296 and 301 have the same build in the two directions, so what lies at the sides for H
    // lies at top and bottom for V.
    auto Horizontal = Shape(296), Vertical = Shape(301);
    const TGPExtPolygon &H = First(*Horizontal), &V = First(*Vertical);
    ASSERT_EQ(H.Parts.Count(), 4);
    ASSERT_EQ(V.Parts.Count(), 4);
    // Part 1 ends at (1, 0.2) and part 2 starts at (1, 0.8): nothing in the list of parts covers
    // the right side. The left side is open too, as part 3 ends at (0, 0.8) and part 0 starts at
    // (0, 0.2). Code that walks the parts must not take each start for the previous end.
    EXPECT_POINT_NEAR(H.Parts.Items(1)->EndPoint, 1, 0.2, 1e-6);
    EXPECT_POINT_NEAR(H.Parts.Items(2)->StartPoint, 1, 0.8, 1e-6);
    EXPECT_POINT_NEAR(H.Parts.Items(3)->EndPoint, 0, 0.8, 1e-6);
    EXPECT_POINT_NEAR(V.Parts.Items(1)->EndPoint, 0.8, 1, 1e-6);
    EXPECT_POINT_NEAR(V.Parts.Items(2)->StartPoint, 0.2, 1, 1e-6);
    // The open sides have no part and therefore no list either, which the check of the empty left
    // and right lists confirms.
    EXPECT_EQ(H.TopEdgeParts, (std::vector<qint32>{0, 1}));
    EXPECT_EQ(H.BottomEdgeParts, (std::vector<qint32>{2, 3}));
    EXPECT_TRUE(H.LeftEdgeParts.empty() && H.RightEdgeParts.empty());
    EXPECT_EQ(V.RightEdgeParts, (std::vector<qint32>{0, 1}));
    EXPECT_EQ(V.LeftEdgeParts, (std::vector<qint32>{2, 3}));
    EXPECT_TRUE(V.TopEdgeParts.empty() && V.BottomEdgeParts.empty());
    EXPECT_TRUE(H.Path().IsVisible(0.5f, 0.5f));
    // This point lies close to the open left side. It counts as inside because the path closes the
    // area there, although no part runs along that side.
    EXPECT_TRUE(H.Path().IsVisible(0.02f, 0.5f));
    // A point above the upper brace, which shows that the filled area follows the curve and is not
    // simply the bounding rectangle.
    EXPECT_FALSE(H.Path().IsVisible(0.25f, 0.02f));
    // The same test as on the left side of H, at the open top of V between (0.2, 0) and (0.8, 0).
    EXPECT_TRUE(V.Path().IsVisible(0.5f, 0.02f));
    // Rounded corners carry controls from the single-precision constant.
    auto Framed = Shape(298);
    const auto* Corner = dynamic_cast<const TGPPolyBezier4Part*>(First(*Framed).Parts.Items(2));
    ASSERT_NE(Corner, nullptr);
    // For a corner of radius 0.1 between (0.9, 0.2) and (1, 0.3), the controls lie 0.0552284 from
    // the ends: 0.9 + 0.0552284 = 0.955228 and 0.3 - 0.0552284 = 0.244772.
    EXPECT_NEAR(Corner->ControlPoint1.X, 0.955228, 1e-6);
    EXPECT_NEAR(Corner->ControlPoint2.Y, 0.244772, 1e-6);
    ExpectRect(Framed->TextRect, 0.024f, 0.22f, 0.976f, 0.78f, 1e-6f, "type 298");
}

// The figures whose controls are drawn through fixed end points join their
// cubic parts smoothly at every anchor but the stated corners: the controls
// on either side of such an anchor lie on one line through it.
TEST(CatalogueTypes, DrawnFiguresAreSmoothExceptAtTheirCorners)
{
    struct TRow
    {
        int Type;
        // Anchors at which the outline may change direction sharply. They are given as points, not
        // as part numbers, so each joint that lies on such a point is exempt. An entry that
        // matches no anchor is not reported.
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
            // The modulo pairs the last part with the first, so the joint at the start point is
            // examined like the others.
            const auto* B = dynamic_cast<const TGPPolyBezier4Part*>(O.Parts.Items((i + 1) % N));
            // The casts give null for a straight part. A joint with one on either side is skipped,
            // since it has no control there to give a direction.
            if (!A || !B)
                continue;
            const TGPPointF P = A->EndPoint;
            // The comparison allows less than 1e-6 in each coordinate, so a listed corner has to
            // follow the outline when an anchor is moved. Otherwise the joint is taken for a
            // smooth one and fails below.
            if (std::any_of(R.Corners.begin(), R.Corners.end(), [&](const TGPPointF& C) {
                    return std::fabs(C.X - P.X) < 1e-6f && std::fabs(C.Y - P.Y) < 1e-6f;
                }))
                continue;
            // U is the direction in which the first curve arrives at the anchor, V the one in
            // which the next curve leaves it. The subtraction is done in double, because short
            // handles would otherwise lose digits in the direction.
            const double Ux = double(P.X) - A->ControlPoint2.X, Uy = double(P.Y) - A->ControlPoint2.Y;
            const double Vx = double(B->ControlPoint1.X) - P.X, Vy = double(B->ControlPoint1.Y) - P.Y;
            const double Lu = std::hypot(Ux, Uy), Lv = std::hypot(Vx, Vy);
            // A control lying on its anchor has no direction and would lead to a division by zero
            // in the cosine below, so the test stops here.
            ASSERT_GT(Lu, 0) << R.Type << " part " << i;
            ASSERT_GT(Lv, 0) << R.Type << " part " << i + 1;
            // The quotient is the cosine of the angle between the two directions; above 0.9999 the
            // bend is less than about 0.81 degrees. The sign matters too: a curve that turns
            // straight back has its controls on one line with the anchor, but gives -1 and fails.
            EXPECT_GT((Ux * Vx + Uy * Vy) / (Lu * Lv), 0.9999)
                << "type " << R.Type << " anchor after part " << i << " (" << P.X << ", " << P.Y << ")";
        }
    }
}

// The upright cross has no part for the right edge of its top arm: part 1
// starts at (0.6,0.2), not where part 0 ends; the drawn path bridges the
// gap, so a point in the top arm is filled.
TEST(CatalogueTypes, UprightCrossBridgesItsGap)
{
    auto S = Shape(395);
    const TGPExtPolygon& O = First(*S);
    // Drawn from (0.6, 0) to (0.6, 0.2), the bridging line is the missing edge. That is why the
    // outline has eleven parts where a cross has twelve sides.
    EXPECT_POINT_NEAR(O.Parts.Items(0)->EndPoint, 0.6, 0, 1e-6);
    EXPECT_POINT_NEAR(O.Parts.Items(1)->StartPoint, 0.6, 0.2, 1e-6);
    // Drawn in opaque black at 100 by 100 pixels, so that a pixel index is about a hundredth of
    // the unit square. The two samples lie on either side of the missing edge at x = 0.6.
    const QImage Preview = S->CreatePreviewBitmap(100, 100, 0xFF000000u);
    // The mask drops the alpha byte, so the colour is compared whatever the alpha of the preview.
    // The first sample must be black, filled, and the second, just right of the arm, must still be
    // white.
    EXPECT_EQ(Preview.pixel(55, 5) & 0xFFFFFFu, 0u);
    EXPECT_EQ(Preview.pixel(65, 5) & 0xFFFFFFu, 0xFFFFFFu);
}

// The lens types keep their edge lists in the given order, unsorted.
TEST(CatalogueTypes, LensEdgeListsKeepTheirOrder)
{
    struct TRow
    {
        int Type;
        std::vector<qint32> Top, Right, Bottom, Left;
    };
    // Types 408 and 410 start at the left point of the lens, so their left edge runs over the
    // start and its list begins with the last part: 2, 0 and 3, 0. Their counterparts 409 and 411
    // start at (0.5, 0.87) and have no such jump. Sorting a list would turn the edge into two
    // pieces in the wrong order.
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
TEST(CatalogueTypes, LensTypesWarpTextBetweenTheirEdges)
{
    const TGPRectF R(0, 0, 400, 400);
    // In each row the first list holds points that the warped text must cover and the second
    // points that it must leave free. For 405 the point (0.06, 0.5) must be covered although the
    // text rectangle begins at x = 0.163, so text that merely fills the rectangle does not pass.
    // The rows 406 and 407 are mirror images, as are 408 and 409, and 410 and 411.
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
    // The same box is used for all the types, so the results differ through the outlines and their
    // edge lists alone.
    for (const TWarpProbe& P : Probes)
        ExpectWarpedTextCovers(R, P);
}

// The scalloped badge passes through its stated valleys and apexes; its
// curves between them are drawn as quadratic curves (the check verifies
// the form), and it reaches all four sides.
TEST(CatalogueTypes, ScallopedBadgePassesItsPoints)
{
    // Valleys and apexes alternate, which gives 24 cubic parts, and the last one returns to the
    // start. The false at the end leaves the controls unchecked, so this call says nothing about
    // the shape of the curves between the points.
    ExpectOutline(First(*Shape(337)),
                  "start 0.615,0.069; C 0.75,0.068; C 0.819,0.185; C 0.935,0.25; C 0.933,0.384; C 1,0.5; "
                  "C 0.933,0.616; C 0.935,0.75; C 0.819,0.813; C 0.752,0.933; C 0.615,0.933; C 0.499,1; "
                  "C 0.384,0.933; C 0.25,0.934; C 0.187,0.817; C 0.068,0.75; C 0.069,0.616; C 0,0.5; "
                  "C 0.069,0.384; C 0.068,0.25; C 0.185,0.185; C 0.249,0.068; C 0.384,0.069; C 0.499,0; "
                  "C 0.615,0.069",
                  1e-6f, "type 337", false);
    // Compared without a tolerance. The apexes at (0.499, 0), (1, 0.5), (0.499, 1) and (0, 0.5)
    // touch the four sides, and a curve that swings past one of them even slightly would enlarge
    // the rectangle and fail.
    EXPECT_EQ(First(*Shape(337)).Bounds(), TGPRectF(0, 0, 1, 1));
}
