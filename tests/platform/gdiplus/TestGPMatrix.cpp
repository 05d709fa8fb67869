/*
 * Checks the affine matrix by mapping points through it and comparing the results with values
 * worked out by hand. A table of build steps covers the order of combined operations, and each
 * case is checked again through the Qt transform. Separate tests cover inversion, vectors and the
 * mapping of a rectangle onto a parallelogram.
 */
#include "platform/gdiplus/TGPMatrix.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

// Compares with a tolerance, since rotations in floating point rarely land exactly on whole
// numbers.
void ExpectPoint(const TGPPointF& p, float x, float y)
{
    EXPECT_NEAR(p.X, x, 1e-4f);
    EXPECT_NEAR(p.Y, y, 1e-4f);
}

struct OrderCase
{
    const char* Name;
    std::function<void(TGPMatrix&)> Build;
    TGPPointF In;
    TGPPointF Out;
};

TEST(TGPMatrix, OperationsAndOrder)
{
    // Order decides the result: with prepend (1, 1) is scaled to (2, 2), then moved to (12, 2);
    // with append it is moved to (11, 1), then scaled to (22, 2).
    const OrderCase cases[] = {
        // Prepend: the new operation acts first.
        {"translate then scale(prepend)", [](TGPMatrix& m) { m.Translate(10, 0); m.Scale(2, 2); }, {1, 1}, {12, 2}},
        {"translate then scale(append)",
            [](TGPMatrix& m) { m.Translate(10, 0); m.Scale(2, 2, TGPMatrixOrder::Append); }, {1, 1}, {22, 2}},
        // Positive angles turn x towards y (clockwise with y down).
        {"rotate 90", [](TGPMatrix& m) { m.Rotate(90); }, {1, 0}, {0, 1}},
        {"rotate -90", [](TGPMatrix& m) { m.Rotate(-90); }, {1, 0}, {0, -1}},
        {"rotate at", [](TGPMatrix& m) { m.RotateAt(180, TGPPointF(5, 5)); }, {6, 5}, {4, 5}},
        {"rotate at after translate(append)",
            [](TGPMatrix& m) { m.Translate(1, 0); m.RotateAt(90, TGPPointF(5, 5), TGPMatrixOrder::Append); },
            {5, 5}, {5, 6}},
        {"shear", [](TGPMatrix& m) { m.Shear(2, 0); }, {1, 3}, {7, 3}},
        {"shear y", [](TGPMatrix& m) { m.Shear(0, 0.5f); }, {2, 0}, {2, 1}},
        {"multiply prepend",
            [](TGPMatrix& m) { m.Scale(3, 3); m.Multiply(TGPMatrix(1, 0, 0, 1, 1, 2)); }, {0, 0}, {3, 6}},
        {"multiply append",
            [](TGPMatrix& m) { m.Scale(3, 3); m.Multiply(TGPMatrix(1, 0, 0, 1, 1, 2), TGPMatrixOrder::Append); },
            {0, 0}, {1, 2}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh matrix for each case, so no operation carries over; the expected points assume
        // it starts as the identity.
        TGPMatrix m;
        c.Build(m);
        ExpectPoint(m.TransformPoint(c.In), c.Out.X, c.Out.Y);
        // The Qt form maps points the same way.
        const QPointF q = m.ToQTransform().map(c.In.ToQPointF());
        ExpectPoint(TGPPointF(q), c.Out.X, c.Out.Y);
    }
}

TEST(TGPMatrix, InvertAndVectors)
{
    TGPMatrix m(2, 1, -1, 3, 5, 7);
    // Inverts a copy, because m is still needed for the forward mapping.
    TGPMatrix inv = m;
    ASSERT_EQ(inv.Invert(), TGPStatus::Ok);
    ExpectPoint(inv.TransformPoint(m.TransformPoint(TGPPointF(3, -4))), 3, -4);
    TGPPointF v[1] = {{1, 0}};
    // Vectors ignore the translation (5, 7): (1, 0) becomes the first row, (2, 1).
    m.TransformVectors(v);
    ExpectPoint(v[0], 2, 1);

    // The determinant is 1 * 4 - 2 * 2 = 0.
    TGPMatrix singular(1, 2, 2, 4, 0, 0);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_EQ(singular.Invert(), TGPStatus::InvalidParameter);
    // A failed inversion must leave the elements as they were.
    EXPECT_EQ(singular.GetElements()[3], 4.0f);
    EXPECT_TRUE(TGPMatrix().IsIdentity());
    EXPECT_FALSE(m.IsIdentity());
}

TEST(TGPMatrix, RectToParallelogram)
{
    const TGPPointF plg[3] = {{10, 10}, {30, 10}, {10, 50}};
    TGPMatrix m(TGPRectF(0, 0, 2, 4), plg);
    // The three points are the images of the top left, top right and bottom left corners; the
    // fourth follows as (30 + 10 - 10, 10 + 50 - 10).
    ExpectPoint(m.TransformPoint(TGPPointF(2, 4)), 30, 50);
    ExpectPoint(m.TransformPoint(TGPPointF(1, 0)), 20, 10);
}

} // namespace
