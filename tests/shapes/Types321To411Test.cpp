// Catalogue types 321 to 411, beyond the catalogue check that every row
// passes (CatalogueTest): what their rows state point for point.
#include "ShapeTestSupport.h"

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

} // namespace

// Each part of type 324 is the part at the same index of type 323 with x
// replaced by 1 - x; its text rectangle is its own.
TEST(Types321To411, MirrorImagesKeepThePartOrder)
{
    auto Model = Shape(323);
    auto Mirror = Shape(324);
    const TGPExtPolygon& M = First(*Model);
    const TGPExtPolygon& R = First(*Mirror);
    ASSERT_EQ(R.Parts.Count(), 15);
    ASSERT_EQ(M.Parts.Count(), 15);
    auto Mirrored = [](const TGPPointF& P) { return TGPPointF(1 - P.X, P.Y); };
    for (int i = 0; i < 15; ++i) {
        const TGPPolyBasisPart* A = M.Parts.Items(i);
        const TGPPolyBasisPart* B = R.Parts.Items(i);
        EXPECT_EQ(B->Kind(), A->Kind()) << i;
        EXPECT_EQ(B->StartPoint, Mirrored(A->StartPoint)) << i;
        EXPECT_EQ(B->EndPoint, Mirrored(A->EndPoint)) << i;
        if (auto* C = dynamic_cast<const TGPPolyBezier4Part*>(A)) {
            auto* D = dynamic_cast<const TGPPolyBezier4Part*>(B);
            ASSERT_NE(D, nullptr);
            EXPECT_EQ(D->ControlPoint1, Mirrored(C->ControlPoint1)) << i;
            EXPECT_EQ(D->ControlPoint2, Mirrored(C->ControlPoint2)) << i;
        }
    }
    EXPECT_EQ(Mirror->TextRect, TGPRectF(0.202f, 0.303f, 0.494f, 0.452f));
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
