// Adjustable builders, generators and the rebuild after an adjust change,
// with the outlines the catalogue states for types 1 to 20.
#include "ShapeTestSupport.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "shapes/catalogue/OutlineNotation.h"

#include <cmath>

namespace {

std::unique_ptr<TGPExtPolygon> GeneratedOutline(int Type, std::array<float, 4> A)
{
    EnsureCatalogue();
    return TGPExtPolygon::CreateByType(nullptr, Type, A[0], A[1], A[2], A[3]);
}

} // namespace

// Outlines of the adjustable and basic types as the catalogue states them.
TEST(Generators, StatedOutlines)
{
    struct TCase
    {
        int Type;
        std::array<float, 4> A;
        const char* Outline;
    };
    const std::array<float, 4> D{0.2f, 0.2f, 0.2f, 0.2f};
    const std::array<float, 4> Mixed{0.1f, 0.2f, 0.3f, 0.4f};
    const TCase Cases[] = {
        {1, D, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0"},
        {2, D, "start 0.1,0; L 0.9,0; C 0.955228,0 1,0.044772 1,0.1; L 1,0.9; C 1,0.955228 0.955228,1 0.9,1; L 0.1,1; "
               "C 0.044772,1 0,0.955228 0,0.9; L 0,0.1; C 0,0.044772 0.044772,0 0.1,0"},
        {3, D, "start 0.1,0; L 1,0; L 1,0.9; C 1,0.955228 0.955228,1 0.9,1; L 0,1; L 0,0.1; C 0,0.044772 0.044772,0 0.1,0"},
        {4, D, "start 0,0; L 0.9,0; C 0.955228,0 1,0.044772 1,0.1; L 1,1; L 0.1,1; C 0.044772,1 0,0.955228 0,0.9; L 0,0"},
        {5, D, "start 0.1,0; L 0.9,0; C 0.9,0.055228 0.944772,0.1 1,0.1; L 1,0.9; C 0.944772,0.9 0.9,0.944772 0.9,1; "
               "L 0.1,1; C 0.1,0.944772 0.055228,0.9 0,0.9; L 0,0.1; C 0.055228,0.1 0.1,0.055228 0.1,0"},
        {6, Mixed, "start 0,0; L 1,0; Q 0.9,0.5 1,1; L 0,1; Q 0.2,0.5 0,0"},
        {8, D, "start 0,0; Q 0.5,0.1 1,0; Q 0.9,0.5 1,1; Q 0.5,0.9 0,1; Q 0.1,0.5 0,0"},
        {11, D, "start 0.1,0.1; Q 0.5,0 0.9,0.1; Q 1,0.5 0.9,0.9; Q 0.5,1 0.1,0.9; Q 0,0.5 0.1,0.1"},
        {11, Mixed, "start 0.2,0.05; Q 0.5,0 0.9,0.05; Q 1,0.5 0.9,0.85; Q 0.5,1 0.2,0.85; Q 0,0.5 0.2,0.05"},
        {12, D, "start 0.5,1; Q 0.25,0.75 0,0.5; Q 0.25,0.25 0.5,0; Q 0.75,0.25 1,0.5; Q 0.75,0.75 0.5,1"},
        {13, D, "start 0,0.5; Q 0.125,0.283494 0.25,0.066987; Q 0.5,0.066987 0.75,0.066987; Q 0.875,0.283494 1,0.5; "
                "Q 0.875,0.716506 0.75,0.933013; Q 0.5,0.933013 0.25,0.933013; Q 0.125,0.716506 0,0.5"},
        {15, D, "start 0.308658,0.96194; L 0.03806,0.691342; L 0.03806,0.308658; L 0.308658,0.03806; "
                "L 0.691342,0.03806; L 0.96194,0.308658; L 0.96194,0.691342; L 0.691342,0.96194; L 0.308658,0.96194"},
        {19, D, "start 0.5,0; C 0.776142,0 1,0.223858 1,0.5; C 1,0.776142 0.776142,1 0.5,1; "
                "C 0.223858,1 0,0.776142 0,0.5; C 0,0.223858 0.223858,0 0.5,0"},
    };
    for (const TCase& C : Cases) {
        auto O = GeneratedOutline(C.Type, C.A);
        if (C.Type == 15) {
            // Only the corners are stated; the sides are straight one-control parts.
            const TOutlineSpec S = ParseOutline(C.Outline);
            ASSERT_EQ(O->Parts.Count(), 8);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(O->Parts.Items(i)->Kind(), pkBezier3);
                EXPECT_POINT_NEAR(O->Parts.Items(i)->StartPoint, S[size_t(i)].Start.X.C, S[size_t(i)].Start.Y.C, 1e-6f);
            }
            continue;
        }
        ExpectOutline(*O, C.Outline, 1e-6f, "type " + std::to_string(C.Type));
    }
}

TEST(Generators, TextRectanglesAndExtents)
{
    struct TCase
    {
        int Type;
        float A;
        float X0, Y0, X1, Y1;
    };
    const TCase Cases[] = {
        {2, 0.2f, 0.029289f, 0.029289f, 0.970711f, 0.970711f}, {2, 0, 0, 0, 1, 1},
        {5, 0.2f, 0.070711f, 0.070711f, 0.929289f, 0.929289f}, {12, 0.2f, 0.25f, 0.25f, 0.75f, 0.75f},
        {16, 0.2f, 0.1f, 0.1f, 0.9f, 0.9f},                      {19, 0.2f, 0.146447f, 0.146447f, 0.853553f, 0.853553f},
        {20, 0.2f, 0.25f, 0, 0.75f, 1},                           {1, 0.2f, 0, 0, 1, 1},
        // Sides bowed in by A / 2 at the control: deepest point at 0.375 A.
        {6, 0.2f, 0.075f, 0, 0.925f, 1},                          {8, 0.4f, 0.15f, 0.15f, 0.85f, 0.85f},
    };
    for (const TCase& C : Cases)
        ExpectRect(GeneratedOutline(C.Type, {C.A, C.A, C.A, C.A})->TextRect, C.X0, C.Y0, C.X1, C.Y1, 2e-3f,
                   "type " + std::to_string(C.Type));
    // Type 9: straight top from 0.1 to 0.9, sides reaching 0.025 and 0.975 at mid-height.
    auto Barrel = GeneratedOutline(9, {0.2f, 0.2f, 0.2f, 0.2f});
    EXPECT_POINT_NEAR(Barrel->Parts.Items(0)->StartPoint, 0.1f, 0, 1e-7f);
    EXPECT_POINT_NEAR(Barrel->Parts.Items(0)->EndPoint, 0.9f, 0, 1e-7f);
    EXPECT_NEAR(Barrel->Bounds().X, 0.025f, 1e-5f);
    EXPECT_NEAR(Barrel->Bounds().GetRight(), 0.975f, 1e-5f);
}

TEST(Generators, CornerBuilderEdgeCases)
{
    // All values 0: four zero-length arcs, the unit square.
    auto Zero = GeneratedOutline(2, {0, 0, 0, 0});
    EXPECT_EQ(Zero->Parts.Count(), 8);
    EXPECT_EQ(Zero->Bounds(), TGPRectF(0, 0, 1, 1));
    // Adjust1 = 100 percent: the top edge starts at (0.5, 0), the left edge ends at (0, 0.5).
    auto Big = GeneratedOutline(2, {1, 0, 0, 0});
    EXPECT_EQ(Big->Parts.Items(0)->StartPoint, TGPPointF(0.5f, 0));
    EXPECT_EQ(Big->Parts.Items(6)->EndPoint, TGPPointF(0, 0.5f));
}

// The text rectangle of a corner type takes each side from its own two
// corners: with unequal corners it stays inside the outline, with equal ones
// it keeps the figures of turning the shared corner point.
TEST(Generators, CornerTextRectanglesStayInside)
{
    const std::array<float, 4> Unequal[] = {
        {0.2f, 0.4f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 0.6f}, {0, 0.6f, 0, 0.2f},
        {1, 0, 0.3f, 0.5f},       {0.1f, 0.9f, 0.4f, 0.7f}, {0.6f, 0.2f, 1, 0},
    };
    for (int Type = 2; Type <= 5; ++Type)
        for (const std::array<float, 4>& A : Unequal) {
            auto O = GeneratedOutline(Type, A);
            const TGPRectF& R = O->TextRect;
            const std::string Name = "type " + std::to_string(Type) + " at " + std::to_string(A[0]) + " "
                                     + std::to_string(A[1]) + " " + std::to_string(A[2]) + " " + std::to_string(A[3]);
            EXPECT_GT(R.Width, 0) << Name;
            EXPECT_GT(R.Height, 0) << Name;
            // Each corner, a hair towards the middle (corners of equal radii
            // lie on their arcs), is inside the outline.
            const float E = 1e-4f;
            for (const TGPPointF& P : {TGPPointF(R.X + E, R.Y + E), TGPPointF(R.GetRight() - E, R.Y + E),
                                       TGPPointF(R.GetRight() - E, R.GetBottom() - E),
                                       TGPPointF(R.X + E, R.GetBottom() - E)})
                EXPECT_TRUE(O->Path().IsVisible(P)) << Name << ": " << P.X << "," << P.Y;
        }
    // Equal corners: the corner point turned about its arc's centre.
    for (float A : {0.2f, 0.5f}) {
        const double Rr = A / 2.0;
        auto Turned = [](double Cx, double Cy, double Px, double Py, double Deg) {
            return RotatePointF(TGPPointF(float(Cx), float(Cy)), TGPPointF(float(Px), float(Py)),
                                float(Deg * RadPerDegree));
        };
        const TGPPointF ConvexTL = Turned(Rr, Rr, Rr, 0, -45), ConvexBR = Turned(1 - Rr, 1 - Rr, 1 - Rr, 1, -45);
        const TGPPointF ConcaveTL = Turned(0, 0, Rr, 0, 45), ConcaveBR = Turned(1, 1, 1 - Rr, 1, 45);
        for (int Type = 2; Type <= 5; ++Type) {
            const TGPRectF R = GeneratedOutline(Type, {A, A, A, A})->TextRect;
            const TGPPointF TL = Type == 5 ? ConcaveTL : ConvexTL, BR = Type == 5 ? ConcaveBR : ConvexBR;
            EXPECT_EQ(R, TGPRectF(TL.X, TL.Y, BR.X - TL.X, BR.Y - TL.Y)) << Type << " " << A;
        }
    }
}

TEST(Generators, PolygonsAndStars)
{
    TGPExtPolygon Diamond(nullptr);
    Diamond.AddRegularPolygon(4, 0);
    const std::vector<TGPPointF> Expected = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
    ASSERT_EQ(Diamond.Parts.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_POINT_NEAR(Diamond.Parts.Items(i)->StartPoint, Expected[size_t(i)].X, Expected[size_t(i)].Y, 1e-7f);

    struct TStar
    {
        int Variant, N;
        float Factor;
        int Parts;
    };
    for (const TStar& S : {TStar{0, 5, 0.7f, 10}, TStar{0, 3, 0.8f, 6}, TStar{1, 8, 0.4f, 32}, TStar{2, 12, 0.7f, 48}}) {
        TGPExtPolygon Star(nullptr);
        Star.StarFactor = S.Factor;
        if (S.Variant == 0)
            Star.AddStar(S.N, 0);
        else if (S.Variant == 1)
            Star.AddStarVariant1(S.N, 0);
        else
            Star.AddStarVariant2(S.N, 0);
        ASSERT_EQ(Star.Parts.Count(), S.Parts);
        const double Ri = (1.0 - S.Factor + 0.2) / 2;
        // Every point lies on the outer circle or on the inner one.
        for (const TGPPolyBasisPart* P : Star.Parts) {
            EXPECT_EQ(P->Kind(), pkLine);
            const double R = std::hypot(P->EndPoint.X - 0.5, P->EndPoint.Y - 0.5);
            EXPECT_TRUE(std::fabs(R - 0.5) < 1e-6 || std::fabs(R - Ri) < 1e-6) << R;
        }
        EXPECT_NEAR(Star.Parts.Items(S.Parts - 1)->EndPoint.X, Star.Parts.Items(0)->StartPoint.X, 1e-6f);
        ExpectRect(Star.TextRect, float(0.5 - 0.70710678 * Ri), float(0.5 - 0.70710678 * Ri),
                   float(0.5 + 0.70710678 * Ri), float(0.5 + 0.70710678 * Ri), 1e-6f, "star");
    }
    // The five-pointed star starts at the top middle; its inner points lie at radius 0.25.
    TGPExtPolygon Five(nullptr);
    Five.StarFactor = 0.7f;
    Five.AddStar(5, 0);
    EXPECT_POINT_NEAR(Five.Parts.Items(0)->StartPoint, 0.5f, 0, 1e-7f);
    EXPECT_NEAR(std::hypot(Five.Parts.Items(0)->EndPoint.X - 0.5, Five.Parts.Items(0)->EndPoint.Y - 0.5), 0.25, 1e-6);
    // Variant 2 puts each notch under the following tip.
    TGPExtPolygon Saw(nullptr);
    Saw.StarFactor = 0.7f;
    Saw.AddStarVariant2(4, 0);
    const TGPPointF Notch = MidPoint(Saw.Parts.Items(1)->EndPoint, Saw.Parts.Items(2)->EndPoint);
    EXPECT_NEAR(Notch.Y, 0.5f, 1e-6f);
    EXPECT_GT(Notch.X, 0.5f);
}

// The rebuild after an adjust change keeps the parts' number, kinds and
// order, and moves only what the type's values move.
TEST(Generators, RebuildAfterAdjustChange)
{
    struct TCase
    {
        int Type;
        int Value; // 1 to 4, or 0 for all
        float Percent;
        const char* After; // the outline after the change, default values elsewhere
    };
    const TCase Cases[] = {
        {8, 1, 60, "start 0,0; Q 0.5,0.3 1,0; Q 0.9,0.5 1,1; Q 0.5,0.9 0,1; Q 0.1,0.5 0,0"},
        {6, 2, 40, "start 0,0; L 1,0; Q 0.8,0.5 1,1; L 0,1; Q 0.1,0.5 0,0"},
        {7, 3, 0, "start 0,0; Q 0.5,0.1 1,0; L 1,1; Q 0.5,1 0,1; L 0,0"},
        {9, 4, 60, "start 0.3,0; L 0.9,0; Q 1,0.5 0.9,1; L 0.3,1; Q 0,0.5 0.3,0"},
        {10, 1, 40, "start 0,0.2; Q 0.5,0 1,0.2; L 1,0.9; Q 0.5,1 0,0.9; L 0,0.2"},
        {11, 0, 40, "start 0.2,0.2; Q 0.5,0 0.8,0.2; Q 1,0.5 0.8,0.8; Q 0.5,1 0.2,0.8; Q 0,0.5 0.2,0.2"},
        {3, 1, 40, "start 0.2,0; L 1,0; L 1,0.9; C 1,0.955228 0.955228,1 0.9,1; L 0,1; L 0,0.2; "
                   "C 0,0.0895432 0.0895432,0 0.2,0"},
        // Bulge: each control lies at (1 - A1) of the way from the centre to its side's midpoint.
        {12, 1, 50, "start 0.5,1; Q 0.375,0.625 0,0.5; Q 0.375,0.375 0.5,0; Q 0.625,0.375 1,0.5; Q 0.625,0.625 0.5,1"},
    };
    for (const TCase& C : Cases) {
        auto S = Shape(C.Type);
        const TGPExtPolygon* O = S->Outlines.Items(0);
        const std::vector<qint32> Top = O->TopEdgeParts;
        if (C.Value == 0)
            S->SetCommonAdjustValue(C.Percent);
        else {
            S->SetSameValues(false);
            switch (C.Value) {
            case 1: S->SetAdjustValue1(C.Percent); break;
            case 2: S->SetAdjustValue2(C.Percent); break;
            case 3: S->SetAdjustValue3(C.Percent); break;
            default: S->SetAdjustValue4(C.Percent); break;
            }
        }
        ExpectOutline(*S->Outlines.Items(0), C.After, 1e-6f, "type " + std::to_string(C.Type));
        EXPECT_EQ(S->Outlines.Items(0)->TopEdgeParts, Top);
    }
}

TEST(Generators, RebuildOfOneSideLeavesTheOtherPartsAlone)
{
    auto S = Shape(8);
    TGPExtPolygon* O = S->Outlines.Items(0);
    std::vector<std::vector<TGPPointF>> Before;
    for (const TGPPolyBasisPart* P : O->Parts)
        Before.push_back(P->Path().GetPathPoints());
    S->SetSameValues(false);
    S->SetAdjustValue1(50);
    EXPECT_NE(O->Parts.Items(0)->Path().GetPathPoints(), Before[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(O->Parts.Items(i)->Path().GetPathPoints(), Before[size_t(i)]) << i;
}

TEST(Generators, StarDepthMovesOnlyTheInnerPoints)
{
    EnsureCatalogue();
    TGPExtPolygons S;
    S.SetShapeType(113); // no catalogue builder yet: give the outline a star by hand
    TGPExtPolygon* O = S.Outlines.Items(0);
    O->Parts.Clear();
    O->StarFactor = 0.7f;
    O->AddStar(5, 0);
    O->UpdatePath();
    const TGPPointF Tip = O->Parts.Items(0)->StartPoint;
    O->SetAdjust1(60); // inner radius (1 - 0.6) / 2
    for (int i = 0; i < O->Parts.Count(); i += 2) {
        const TGPPointF P = O->Parts.Items(i)->EndPoint;
        EXPECT_NEAR(std::hypot(P.X - 0.5, P.Y - 0.5), 0.2, 1e-6);
        EXPECT_EQ(O->Parts.Items(i + 1)->StartPoint, P);
    }
    EXPECT_EQ(O->Parts.Items(0)->StartPoint, Tip);
}

// The sides of types 6 to 11 bow and move with their adjust values, and
// their text rectangle follows them: after a change it is the one the
// outline's text edges give, it stays inside the outline, and the shape's
// own text rectangle goes with it until the user sets one by hand.
TEST(Generators, TextRectangleFollowsTheSidesOfTypes6To11)
{
    const std::array<float, 4> Values[] = {{80, 10, 60, 30}, {0, 90, 0, 90}, {90, 0, 90, 0}, {35, 35, 35, 35}};
    for (int Type = 6; Type <= 11; ++Type)
        for (const std::array<float, 4>& V : Values) {
            const std::string Name = "type " + std::to_string(Type) + " at " + std::to_string(V[0]) + " "
                                     + std::to_string(V[1]) + " " + std::to_string(V[2]) + " " + std::to_string(V[3]);
            auto S = Shape(Type);
            S->SetSameValues(false);
            S->SetAdjustValue1(V[0]);
            S->SetAdjustValue2(V[1]);
            S->SetAdjustValue3(V[2]);
            S->SetAdjustValue4(V[3]);
            const TGPExtPolygon& O = First(*S);
            // The same outline built afresh at these values has this text rectangle.
            auto Fresh = GeneratedOutline(Type, {V[0] / 100, V[1] / 100, V[2] / 100, V[3] / 100});
            EXPECT_EQ(O.TextRect, Fresh->TextRect) << Name;
            EXPECT_EQ(S->TextRect, O.TextRect) << Name;
            const TGPRectF& R = O.TextRect;
            const float E = 1e-3f;
            for (const TGPPointF& P : {TGPPointF(R.X + E, R.Y + E), TGPPointF(R.GetRight() - E, R.Y + E),
                                       TGPPointF(R.GetRight() - E, R.GetBottom() - E),
                                       TGPPointF(R.X + E, R.GetBottom() - E)})
                EXPECT_TRUE(O.Path().IsVisible(P)) << Name << ": " << P.X << "," << P.Y;
        }
    // A text rectangle set by hand stays where the user put it.
    auto S = Shape(9);
    S->SetTextRectToField();
    S->SetCommonAdjustValue(80);
    EXPECT_EQ(S->TextRect, TGPRectF(0, 0, 1, 1));
    EXPECT_NE(First(*S).TextRect, TGPRectF(0, 0, 1, 1));
}
