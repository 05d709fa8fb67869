// Text warp: densifying the text, the mappings between the guides, and
// the interpolation that needs no division by the guides' height
// difference (finite for shapes whose text edges share their end points).
#include "ShapeTestSupport.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/TextWarp.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <cmath>

namespace {

// A text-like path: a closed box and a closed triangle with a Bézier side,
// inside Rect.
TGPGraphicsPath TextPath(const TGPRectF& R)
{
    TGPGraphicsPath P;
    P.AddRectangle(TGPRectF(R.X + R.Width * 0.1f, R.Y + R.Height * 0.2f, R.Width * 0.3f, R.Height * 0.5f));
    P.StartFigure();
    P.AddLine(R.X + R.Width * 0.5f, R.Y + R.Height * 0.8f, R.X + R.Width * 0.9f, R.Y + R.Height * 0.8f);
    P.AddBezier({R.X + R.Width * 0.9f, R.Y + R.Height * 0.8f}, {R.X + R.Width, R.Y + R.Height * 0.3f},
                {R.X + R.Width * 0.8f, R.Y + R.Height * 0.1f}, {R.X + R.Width * 0.7f, R.Y + R.Height * 0.1f});
    P.CloseFigure();
    return P;
}

bool AllFinite(const TGPGraphicsPath& P)
{
    for (const TGPPointF& Q : P.GetPathPoints())
        if (!std::isfinite(Q.X) || !std::isfinite(Q.Y))
            return false;
    return true;
}

} // namespace

TEST(TextWarp, SteppedSegments)
{
    struct TCase
    {
        TGPPointF From, To;
        std::vector<TGPPointF> Points;
    };
    const TCase Cases[] = {
        {{10, 5}, {13.5f, 5}, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
        {{13, 0}, {10, 3}, {{13, 0}, {12, 1}, {11, 2}, {10, 3}}},
        {{4, 9}, {4, 6.5f}, {{4, 9}, {4, 8}, {4, 7}}},
        {{2, 2}, {2, 2}, {{2, 2}}},
        // A steep stroke is stepped along y, so that it bends when warped.
        {{0, 0}, {0.5f, 3}, {{0, 0}, {1.0f / 6, 1}, {1.0f / 3, 2}, {0.5f, 3}}},
        {{5, 4}, {4, 1.5f}, {{5, 4}, {4.6f, 3}, {4.2f, 2}}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(SteppedSegment(C.From, C.To), C.Points);
    // Absurd lengths are cut into a bounded number of steps.
    EXPECT_LE(SteppedSegment({0, 0}, {1e12f, 0}).size(), 65537u);
    EXPECT_EQ(SteppedSegment({0, 0}, {INFINITY, 0}).size(), 1u);
    EXPECT_EQ(SteppedSegment({NAN, 0}, {3, 0}).size(), 1u);
}

TEST(TextWarp, PrepareKeepsCurvesAndEndsTheLineRunAtItsLastStep)
{
    TGPGraphicsPath P;
    P.AddLine(10, 0, 13.5f, 0);
    P.AddBezier({13.5f, 0}, {14, 1}, {15, 1}, {16, 0});
    TGPGraphicsPath D;
    PrepareWarpPath(P, D);
    const auto& Pts = D.GetPathPoints();
    ASSERT_GE(Pts.size(), 8u);
    EXPECT_EQ(std::vector<TGPPointF>(Pts.begin(), Pts.begin() + 4),
              (std::vector<TGPPointF>{{10, 0}, {11, 0}, {12, 0}, {13, 0}}));
    // The Bézier starts with 13.5 and stays a Bézier.
    EXPECT_EQ(Pts[4], TGPPointF(13.5f, 0));
    EXPECT_EQ(D.GetPathTypes().back() & PathPointTypePathTypeMask, PathPointTypeBezier);
    EXPECT_EQ(Pts.back(), TGPPointF(16, 0));
}

TEST(TextWarp, KindZeroCopiesAndCompoundLeavesDestAlone)
{
    EnsureCatalogue();
    const TGPRectF R(0, 0, 200, 100);
    const TGPGraphicsPath Text = TextPath(R);
    auto Square = TGPExtPolygons::CreateWithType(1);
    TGPGraphicsPath Dest;
    Dest.AddLine(1, 1, 2, 2);
    EXPECT_FALSE(Square->WarpTextPath(R, Text, Dest));
    EXPECT_EQ(Dest.GetPathPoints(), Text.GetPathPoints());
    EXPECT_EQ(Dest.GetPathTypes(), Text.GetPathTypes());

    auto Compound = TGPExtPolygons::CreateWithType(338);
    TGPGraphicsPath Untouched;
    Untouched.AddLine(1, 1, 2, 2);
    EXPECT_FALSE(Compound->WarpTextPath(R, Text, Untouched));
    EXPECT_EQ(Untouched.GetPointCount(), 2);
}

// The unit square with each warp kind forced is the identity: the warped
// text equals the flattened, densified text.
TEST(TextWarp, UnitSquareIsTheIdentity)
{
    EnsureCatalogue();
    const TGPRectF R(50, 20, 300, 120);
    const TGPGraphicsPath Text = TextPath(R);
    TGPGraphicsPath Flat(Text);
    Flat.Flatten(nullptr, WarpFlatness);
    TGPGraphicsPath Prepared;
    PrepareWarpPath(Flat, Prepared);
    for (quint8 Kind : {wkTopBottom, wkLeftRight, wkBoth}) {
        auto S = TGPExtPolygons::CreateWithType(1);
        S->Outlines.Items(0)->WarpKind = Kind;
        TGPGraphicsPath Dest;
        ASSERT_TRUE(S->WarpTextPath(R, Text, Dest));
        ASSERT_EQ(Dest.GetPointCount(), Prepared.GetPointCount()) << int(Kind);
        for (int i = 0; i < Dest.GetPointCount(); ++i)
            EXPECT_POINT_NEAR(Dest.GetPathPoints()[size_t(i)], Prepared.GetPathPoints()[size_t(i)].X,
                              Prepared.GetPathPoints()[size_t(i)].Y, 1e-3f);
        EXPECT_EQ(Dest.GetFigureCount(), 2);
    }
}

// A top guide rising in the middle (an arch) lifts a baseline in the middle
// of the field by half the arch's height.
TEST(TextWarp, ArchLiftsTheMiddle)
{
    const TGPRectF R(0, 0, 100, 100);
    const std::vector<TGPPointF> Top = {{0, 0}, {50, -20}, {100, 0}};
    const std::vector<TGPPointF> Bottom = {{0, 100}, {100, 100}};
    const TGPPointF Mid = WarpPointTopBottom(R, {50, 50}, Top, Bottom);
    EXPECT_NEAR(Mid.X, 50, 1e-4f);
    EXPECT_NEAR(Mid.Y, 40, 1e-4f);
    // Left and right guides exchange the axes.
    const std::vector<TGPPointF> Left = {{0, 0}, {-20, 50}, {0, 100}};
    const std::vector<TGPPointF> Right = {{100, 0}, {100, 100}};
    const TGPPointF Side = WarpPointLeftRight(R, {50, 50}, Left, Right);
    EXPECT_NEAR(Side.X, 40, 1e-4f);
    EXPECT_NEAR(Side.Y, 50, 1e-4f);
}

// Where the slope form of the joining lines is defined, the division-free
// form gives the same points; where the guides share their first points it
// stays finite.
TEST(TextWarp, DivisionFreeJoiningLines)
{
    const TGPRectF R(0, 0, 10, 10);
    const std::vector<TGPPointF> Top = {{1, 2}, {9, 1}};
    const std::vector<TGPPointF> Bottom = {{-1, 9}, {12, 8}};
    for (const TGPPointF P : {TGPPointF(0, 0), TGPPointF(3, 7), TGPPointF(10, 10), TGPPointF(5, 2.5f)}) {
        const double U = P.X / 10.0, V = P.Y / 10.0;
        const double SL = (Bottom[0].X - Top[0].X) / double(Bottom[0].Y - Top[0].Y);
        const double SR = (Bottom[1].X - Top[1].X) / double(Bottom[1].Y - Top[1].Y);
        const double Xl = Top[0].X + (Bottom[0].Y - Top[0].Y) * V * SL;
        const double Xr = Top[1].X + (Bottom[1].Y - Top[1].Y) * V * SR;
        const TGPPointF W = WarpPointTopBottom(R, P, Top, Bottom);
        EXPECT_NEAR(W.X, Xl + (Xr - Xl) * U, 1e-5);
    }
    // Shared end points (the ellipse's top and bottom meet left and right).
    const std::vector<TGPPointF> Upper = {{0, 5}, {5, 0}, {10, 5}};
    const std::vector<TGPPointF> Lower = {{0, 5}, {5, 10}, {10, 5}};
    const TGPPointF W = WarpPointTopBottom(R, {5, 5}, Upper, Lower);
    EXPECT_NEAR(W.X, 5, 1e-5f);
    EXPECT_NEAR(W.Y, 5, 1e-5f);
    const TGPPointF Corner = WarpPointTopBottom(R, {0, 0}, Upper, Lower);
    EXPECT_EQ(Corner, TGPPointF(0, 5));
}

// Every catalogue type that offers text warp warps text to finite points
// inside (or near) its field.
TEST(TextWarp, FiniteForEveryTypeWithAWarpKind)
{
    EnsureCatalogue();
    const TGPRectF R(10, 10, 400, 200);
    // The ellipse and the diamond are such shapes: their top and bottom guides
    // begin at one point, where a slope between them would divide by zero.
    for (int Type : {12, 19}) {
        auto S = TGPExtPolygons::CreateWithType(Type);
        const TGPExtPolygon& O = *S->Outlines.Items(0);
        EXPECT_EQ(O.GetTopGuide(R).front(), O.GetBottomGuide(R).front()) << Type;
    }
    int Warped = 0;
    for (int Type = 1; Type <= ShapeTypeCount; ++Type) {
        if (!HasShapeBuilder(Type))
            continue;
        auto S = TGPExtPolygons::CreateWithType(Type);
        if (!S->CanWarpText())
            continue;
        // Text as the shape field lays it out: in the text rectangle.
        const TGPGraphicsPath Text = TextPath(S->GetTextRectInField(R));
        TGPGraphicsPath Dest;
        ASSERT_TRUE(S->WarpTextPath(R, Text, Dest)) << Type;
        EXPECT_GT(Dest.GetPointCount(), Text.GetPointCount()) << Type;
        EXPECT_TRUE(AllFinite(Dest)) << Type;
        const TGPRectF B = Dest.GetBounds();
        EXPECT_GE(B.X, R.X - 1) << Type;
        EXPECT_LE(B.GetRight(), R.GetRight() + 1) << Type;
        ++Warped;
    }
    EXPECT_GT(Warped, 0);
}

// Text laid out in the text rectangle fills the shape between its side
// guides: a box over the whole text rectangle, warped and filled, reaches
// the round ends of the capsule (20), the points of the hexagon (13) and the
// bulges of the cushion (11), and stays inside the outline.
TEST(TextWarp, TextFillsTheShapeBetweenItsGuides)
{
    EnsureCatalogue();
    const TGPRectF R(0, 0, 400, 200);
    const TWarpProbe Probes[] = {
        {20, {{0.03f, 0.5f}, {0.97f, 0.5f}, {0.5f, 0.03f}, {0.5f, 0.97f}, {0.1f, 0.2f}},
         {{0.02f, 0.04f}, {0.98f, 0.96f}}},
        {13, {{0.04f, 0.5f}, {0.96f, 0.5f}, {0.5f, 0.09f}, {0.5f, 0.91f}}, {{0.05f, 0.1f}, {0.95f, 0.9f}}},
        {11, {{0.04f, 0.5f}, {0.96f, 0.5f}, {0.5f, 0.04f}, {0.5f, 0.96f}}, {{0.01f, 0.01f}, {0.99f, 0.99f}}},
    };
    for (const TWarpProbe& P : Probes)
        ExpectWarpedTextCovers(R, P);
}

// Guides are searched by halving, with the same result as walking them from
// the start, also where a guide turns back.
TEST(TextWarp, GuideSearchMatchesTheWalk)
{
    const TGPRectF R(0, 0, 100, 100);
    const std::vector<TGPPointF> Top = {{0, 0}, {30, -10}, {20, -20}, {60, 5}, {100, 0}};
    const std::vector<TGPPointF> Bottom = {{0, 100}, {100, 100}};
    for (float X : {-10.0f, 0.0f, 10.0f, 25.0f, 30.0f, 45.0f, 60.0f, 80.0f, 100.0f, 120.0f}) {
        // The walk of the guide from its start: the first point at or beyond X.
        const double U = X / 100.0;
        size_t I = 1;
        while (I < Top.size() - 1 && U > Top[I].X / 100.0)
            ++I;
        const double T = (U - Top[I - 1].X / 100.0) / ((Top[I].X - Top[I - 1].X) / 100.0);
        const double Y = Top[I - 1].Y + (Top[I].Y - Top[I - 1].Y) * T;
        EXPECT_NEAR(WarpPointTopBottom(R, {X, 0}, Top, Bottom).Y, Y, 1e-4) << X;
    }
}

TEST(TextWarp, BrokenEdgeListsFromADocumentLeaveTheTextAlone)
{
    EnsureCatalogue();
    auto S = TGPExtPolygons::CreateWithType(19);
    S->Outlines.Items(0)->SetBottomEdgeParts({17, -2});
    const TGPRectF R(0, 0, 100, 100);
    const TGPGraphicsPath Text = TextPath(R);
    TGPGraphicsPath Dest;
    EXPECT_FALSE(S->WarpTextPath(R, Text, Dest));
    EXPECT_EQ(Dest.GetPathPoints(), Text.GetPathPoints());
    S->Outlines.Items(0)->WarpKind = 9;
    EXPECT_FALSE(S->WarpTextPath(R, Text, Dest));
}

namespace {

// Pixels of Path filled black on white in a W x H image (no smoothing).
QImage Filled(const TGPGraphicsPath& Path, int W, int H)
{
    QImage Image(W, H, QImage::Format_RGB32);
    TGPGraphics G(&Image);
    G.Clear(aclWhite);
    G.FillPath(TGPSolidBrush(0xFF000000u), Path);
    return Image;
}

// Pixels black in both images.
int Common(const QImage& A, const QImage& B)
{
    int N = 0;
    for (int y = 0; y < A.height(); ++y) {
        const auto* Pa = reinterpret_cast<const quint32*>(A.constScanLine(y));
        const auto* Pb = reinterpret_cast<const quint32*>(B.constScanLine(y));
        for (int x = 0; x < A.width(); ++x)
            N += (Pa[x] & 0xFFFFFFu) == 0 && (Pb[x] & 0xFFFFFFu) == 0;
    }
    return N;
}

} // namespace

// Over the whole catalogue, for every type with a warp kind: text laid out
// in the text rectangle (a box over all of it, and letter-like figures)
// warps to points inside the bounds of the shape's outline, across and
// down; and the warped box covers at least as much of the shape as the box
// itself.
TEST(TextWarp, WarpedTextStaysInsideTheShapeAndCoversAtLeastTheTextRectangle)
{
    EnsureCatalogue();
    const TGPRectF R(0, 0, 400, 200);
    int Kinds[4] = {};
    for (int Type = 1; Type <= ShapeTypeCount; ++Type) {
        auto S = TGPExtPolygons::CreateWithType(Type);
        if (!S->CanWarpText())
            continue;
        SCOPED_TRACE("type " + std::to_string(Type) + " warp kind "
                     + std::to_string(S->Outlines.Items(0)->WarpKind));
        ++Kinds[S->Outlines.Items(0)->WarpKind];
        const TGPRectF TextBox = S->GetTextRectInField(R);
        TGPGraphicsPath Box;
        Box.AddRectangle(TextBox);
        TGPGraphicsPath Outline;
        S->BuildOutlinePath(Outline, R);
        const TGPRectF Bounds = Outline.GetBounds();
        for (const TGPGraphicsPath& Text : {Box, TextPath(TextBox)}) {
            TGPGraphicsPath Dest;
            ASSERT_TRUE(S->WarpTextPath(R, Text, Dest));
            const TGPRectF B = Dest.GetBounds();
            EXPECT_GE(B.X, Bounds.X - 0.5f);
            EXPECT_LE(B.GetRight(), Bounds.GetRight() + 0.5f);
            EXPECT_GE(B.Y, Bounds.Y - 0.5f);
            EXPECT_LE(B.GetBottom(), Bounds.GetBottom() + 0.5f);
        }
        TGPGraphicsPath Warped;
        S->WarpTextPath(R, Box, Warped);
        const QImage Shape = Filled(Outline, int(R.Width), int(R.Height));
        const int Plain = Common(Filled(Box, int(R.Width), int(R.Height)), Shape);
        const int Bent = Common(Filled(Warped, int(R.Width), int(R.Height)), Shape);
        EXPECT_GE(Bent, Plain) << "warped " << Bent << " px of the shape, unwarped " << Plain;
    }
    // Each warp kind occurs in the catalogue.
    EXPECT_GT(Kinds[wkTopBottom], 0);
    EXPECT_GT(Kinds[wkLeftRight], 0);
    EXPECT_GT(Kinds[wkBoth], 0);
}

// The second pass of the two-way warp finds each column's span between the
// side guides: a side guide cut into many short pieces along the same
// slanted line spans the same columns as the line in one piece.
TEST(TextWarp, ColumnsOfALongSideGuideMatchTheSameSideInOnePiece)
{
    const TGPRectF R(0, 0, 100, 100);
    const std::vector<TGPPointF> Top = {{0, 0}, {100, 0}};
    const std::vector<TGPPointF> Bottom = {{0, 100}, {100, 100}};
    const std::vector<TGPPointF> Right = {{100, 0}, {100, 100}};
    // The left side runs from (40, 0) down to (0, 100).
    const std::vector<TGPPointF> Whole = {{40, 0}, {0, 100}};
    std::vector<TGPPointF> Pieces;
    for (int i = 0; i <= 300; ++i)
        Pieces.emplace_back(40 - 40 * float(i) / 300, 100 * float(i) / 300);
    const TGPGraphicsPath Text = TextPath(R);
    TGPGraphicsPath FromWhole, FromPieces;
    WarpTopBottomInColumns(R, Text, FromWhole, Top, Bottom, Whole, Right);
    WarpTopBottomInColumns(R, Text, FromPieces, Top, Bottom, Pieces, Right);
    const std::vector<TGPPointF> A = FromWhole.GetPathPoints(), B = FromPieces.GetPathPoints();
    ASSERT_EQ(A.size(), B.size());
    bool Moved = false;
    const std::vector<TGPPointF> Source = Text.GetPathPoints();
    for (size_t i = 0; i < A.size(); ++i) {
        EXPECT_NEAR(A[i].X, B[i].X, 1e-3) << i;
        EXPECT_NEAR(A[i].Y, B[i].Y, 1e-3) << i;
        Moved = Moved || (i < Source.size() && std::fabs(A[i].Y - Source[i].Y) > 1);
    }
    // The slanted side changes the spans: the comparison is not between
    // two copies of the text.
    EXPECT_TRUE(Moved);
}

// Text that overflows its text rectangle (long words, more lines than fit,
// set centred, at the top or wider than the rectangle) is fitted to the
// bounds between the guides before it is warped: over the whole catalogue
// no point of it lands outside the shape's outline, and its lines are kept
// (none is squeezed onto a guide's end).
TEST(TextWarp, OverflowingTextIsFittedBetweenTheGuidesAndStaysInsideTheShape)
{
    EnsureCatalogue();
    const TGPRectF R(0, 0, 400, 200);
    const struct
    {
        float X, Y, W, H; // the text block in fractions of the text rectangle
    } Blocks[] = {{0.1f, -0.4f, 0.8f, 1.8f}, {-0.3f, 0.2f, 1.6f, 0.5f}, {-0.2f, -0.3f, 1.4f, 1.6f},
                  {0.0f, 0.0f, 1.0f, 2.5f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    int Checked = 0;
    for (int Type = 1; Type <= ShapeTypeCount; ++Type) {
        auto S = TGPExtPolygons::CreateWithType(Type);
        if (!S->CanWarpText())
            continue;
        TGPGraphicsPath Outline;
        S->BuildOutlinePath(Outline, R);
        // a point on the outline (within a unit of it) is no fault
        TGPGraphicsPath Edge(Outline);
        Edge.Widen(TGPPen(0xFF000000u, 2.0f));
        const TGPRectF T = S->GetTextRectInField(R);
        for (const auto& B : Blocks) {
            SCOPED_TRACE("type " + std::to_string(Type) + " block " + std::to_string(&B - Blocks));
            const TGPRectF Block(T.X + B.X * T.Width, T.Y + B.Y * T.Height, B.W * T.Width, B.H * T.Height);
            TGPGraphicsPath Dest;
            ASSERT_TRUE(S->WarpTextPath(R, TextPath(Block), Dest));
            Dest.Flatten(nullptr, 0.25f);
            int Outside = 0;
            for (const TGPPointF& P : Dest.GetPathPoints())
                Outside += !Outline.IsVisible(P) && !Edge.IsVisible(P);
            EXPECT_EQ(Outside, 0);
            // the block keeps a height: its figures are not flattened onto
            // one end of the guides
            EXPECT_GT(Dest.GetBounds().Height, 0.2f * T.Height);
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 100);
}
