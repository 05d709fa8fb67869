/*
 * Builds, composes, inverts and applies affine transforms, keeping the six coefficients in double
 * while elements and points go in and out as float. The composing methods hand an operand matrix
 * to Combine, the one place where the order argument picks the side of the product. Products run
 * through QTransform, which shares the row-vector layout, so coefficients cross over without
 * transposing.
 */
#include "platform/gdiplus/TGPMatrix.h"
#include <cmath>
#include <numbers>

TGPMatrix::TGPMatrix(float m11, float m12, float m21, float m22, float dx, float dy)
{
    SetElements(m11, m12, m21, m22, dx, dy);
}

// An empty rectangle would divide by zero, so the matrix then stays the identity of its member
// initialisers. Otherwise, Rect (10, 0, 20, 10) onto corners (0, 0), (40, 0), (0, 10) gives ax = 2
// and FDX = 0 - 10 * 2 = -20, so x = 10 lands on 0 and x = 30 on 40.
TGPMatrix::TGPMatrix(const TGPRectF& Rect, const TGPPointF DstPlg[3])
{
    // Unit square -> parallelogram, preceded by rect -> unit square.
    if (Rect.Width == 0 || Rect.Height == 0)
        return;
    const double ax = (double(DstPlg[1].X) - DstPlg[0].X) / Rect.Width;
    const double ay = (double(DstPlg[1].Y) - DstPlg[0].Y) / Rect.Width;
    const double bx = (double(DstPlg[2].X) - DstPlg[0].X) / Rect.Height;
    const double by = (double(DstPlg[2].Y) - DstPlg[0].Y) / Rect.Height;
    FM11 = ax;
    FM12 = ay;
    FM21 = bx;
    FM22 = by;
    FDX = DstPlg[0].X - Rect.X * ax - Rect.Y * bx;
    FDY = DstPlg[0].Y - Rect.X * ay - Rect.Y * by;
}

std::array<float, 6> TGPMatrix::GetElements() const
{
    return {float(FM11), float(FM12), float(FM21), float(FM22), float(FDX), float(FDY)};
}

void TGPMatrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy)
{
    FM11 = m11;
    FM12 = m12;
    FM21 = m21;
    FM22 = m22;
    FDX = dx;
    FDY = dy;
}

void TGPMatrix::Reset()
{
    *this = TGPMatrix();
}

// Row-vector product: (A*B) applies A first, then B.
static TGPMatrix Product(const QTransform& a, const QTransform& b)
{
    // Both factors are affine, so the six coefficients carry the whole product.
    return TGPMatrix::FromQTransform(a * b);
}

// After Translate(10, 0), a prepended Scale(2, 2) takes x = 1 to 2 and then 12; appended, it takes
// x = 1 to 11 and then 22.
void TGPMatrix::Combine(const TGPMatrix& Op, TGPMatrixOrder Order)
{
    // Both operands are copied out before the assignment, so Op may be this very matrix.
    const QTransform self = ToQTransform();
    const QTransform op = Op.ToQTransform();
    *this = Order == TGPMatrixOrder::Prepend ? Product(op, self) : Product(self, op);
}

void TGPMatrix::Multiply(const TGPMatrix& Other, TGPMatrixOrder Order)
{
    Combine(Other, Order);
}

void TGPMatrix::Translate(float OffsetX, float OffsetY, TGPMatrixOrder Order)
{
    Combine(TGPMatrix(1, 0, 0, 1, OffsetX, OffsetY), Order);
}

void TGPMatrix::Scale(float ScaleX, float ScaleY, TGPMatrixOrder Order)
{
    Combine(TGPMatrix(ScaleX, 0, 0, ScaleY, 0, 0), Order);
}

static TGPMatrix RotationMatrix(double degrees)
{
    // Exact values at multiples of 90 degrees keep axis-aligned shapes exact.
    double s, c;
    // fmod keeps the sign, so 450 becomes 90 and -450 becomes -90; hence each quarter turn is
    // tested in both signs.
    const double q = std::fmod(degrees, 360.0);
    if (q == 0) { s = 0; c = 1; }
    else if (q == 90 || q == -270) { s = 1; c = 0; }
    else if (q == 180 || q == -180) { s = 0; c = -1; }
    else if (q == 270 || q == -90) { s = -1; c = 0; }
    else {
        const double r = degrees * std::numbers::pi / 180.0;
        s = std::sin(r);
        c = std::cos(r);
    }
    TGPMatrix m;
    // At 90 degrees this sends (1, 0) to (0, 1), which is downwards on a y-down device.
    m.SetElements(float(c), float(s), float(-s), float(c), 0, 0);
    return m;
}

void TGPMatrix::Rotate(float Angle, TGPMatrixOrder Order)
{
    Combine(RotationMatrix(Angle), Order);
}

void TGPMatrix::RotateAt(float Angle, const TGPPointF& Center, TGPMatrixOrder Order)
{
    // Move the centre to the origin, turn, move back.
    QTransform op = QTransform::fromTranslate(-Center.X, -Center.Y) * RotationMatrix(Angle).ToQTransform()
        * QTransform::fromTranslate(Center.X, Center.Y);
    // The three steps are joined first, so Order places the complete turn before or after the
    // existing transform.
    Combine(FromQTransform(op), Order);
}

void TGPMatrix::Shear(float ShearX, float ShearY, TGPMatrixOrder Order)
{
    // ShearX sits in M21 and so multiplies y: Shear(2, 0) moves (1, 3) to (7, 3).
    Combine(TGPMatrix(1, ShearY, ShearX, 1, 0, 0), Order);
}

TGPStatus TGPMatrix::Invert()
{
    const double det = FM11 * FM22 - FM12 * FM21;
    if (det == 0 || !std::isfinite(det))
        return TGPStatus::InvalidParameter;
    // The results wait in locals because each formula still needs the old members. Scale 2 with
    // offset 10 gives m11 = 0.5 and dx = -5, which takes 12 back to 1.
    const double m11 = FM22 / det, m12 = -FM12 / det, m21 = -FM21 / det, m22 = FM11 / det;
    const double dx = -(FDX * m11 + FDY * m21);
    const double dy = -(FDX * m12 + FDY * m22);
    FM11 = m11;
    FM12 = m12;
    FM21 = m21;
    FM22 = m22;
    FDX = dx;
    FDY = dy;
    return TGPStatus::Ok;
}

bool TGPMatrix::IsIdentity() const
{
    return FM11 == 1 && FM12 == 0 && FM21 == 0 && FM22 == 1 && FDX == 0 && FDY == 0;
}

bool TGPMatrix::IsInvertible() const
{
    // The same test as in Invert, so true here means Invert will succeed.
    const double det = FM11 * FM22 - FM12 * FM21;
    return det != 0 && std::isfinite(det);
}

bool TGPMatrix::Equals(const TGPMatrix& Other) const
{
    // Compared after rounding to float, so differences too small for a float don't count.
    return GetElements() == Other.GetElements();
}

TGPPointF TGPMatrix::TransformPoint(const TGPPointF& P) const
{
    return TGPPointF(float(P.X * FM11 + P.Y * FM21 + FDX), float(P.X * FM12 + P.Y * FM22 + FDY));
}

void TGPMatrix::TransformPoints(std::span<TGPPointF> Points) const
{
    for (TGPPointF& p : Points)
        p = TransformPoint(p);
}

void TGPMatrix::TransformVectors(std::span<TGPPointF> Vectors) const
{
    for (TGPPointF& p : Vectors)
        p = TGPPointF(float(p.X * FM11 + p.Y * FM21), float(p.X * FM12 + p.Y * FM22));
}

QTransform TGPMatrix::ToQTransform() const
{
    return QTransform(FM11, FM12, FM21, FM22, FDX, FDY);
}

TGPMatrix TGPMatrix::FromQTransform(const QTransform& T)
{
    // Only the affine part is taken over; a perspective part of T would be dropped.
    TGPMatrix m;
    m.FM11 = T.m11();
    m.FM12 = T.m12();
    m.FM21 = T.m21();
    m.FM22 = T.m22();
    m.FDX = T.dx();
    m.FDY = T.dy();
    return m;
}
