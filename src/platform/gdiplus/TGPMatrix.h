// 3x2 affine matrix with GDI+'s conventions: a point is a row vector, so
// x' = x*M11 + y*M21 + DX and y' = x*M12 + y*M22 + DY. Operations take an
// order: Prepend (the default) applies the new operation before the
// existing transform, Append after it.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include <QTransform>
#include <array>
#include <memory>
#include <span>
#include <vector>

class TGPMatrix
{
public:
    TGPMatrix() = default;
    TGPMatrix(float m11, float m12, float m21, float m22, float dx, float dy);
    // Maps Rect onto the parallelogram whose upper-left, upper-right and
    // lower-left corners are DstPlg[0..2].
    TGPMatrix(const TGPRectF& Rect, const TGPPointF DstPlg[3]);

    // M11, M12, M21, M22, DX, DY.
    std::array<float, 6> GetElements() const;
    void SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    float OffsetX() const { return FDX; }
    float OffsetY() const { return FDY; }

    void Reset();
    void Multiply(const TGPMatrix& Other, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void Translate(float OffsetX, float OffsetY, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void Scale(float ScaleX, float ScaleY, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    // Angle in degrees; positive turns clockwise on a y-down device.
    void Rotate(float Angle, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void RotateAt(float Angle, const TGPPointF& Center, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void Shear(float ShearX, float ShearY, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    // Replaces the matrix by its inverse; InvalidParameter (and no change)
    // when it is singular.
    TGPStatus Invert();

    bool IsIdentity() const;
    bool IsInvertible() const;
    bool Equals(const TGPMatrix& Other) const;

    TGPPointF TransformPoint(const TGPPointF& P) const;
    void TransformPoints(std::span<TGPPointF> Points) const;
    void TransformPoints(TGPPointF* Points, int Count) const { TransformPoints(std::span(Points, size_t(std::max(Count, 0)))); }
    // Like TransformPoints without the translation.
    void TransformVectors(std::span<TGPPointF> Vectors) const;

    QTransform ToQTransform() const;
    static TGPMatrix FromQTransform(const QTransform& T);
    std::unique_ptr<TGPMatrix> Clone() const { return std::make_unique<TGPMatrix>(*this); }

private:
    double FM11 = 1, FM12 = 0, FM21 = 0, FM22 = 1, FDX = 0, FDY = 0;

    void Combine(const TGPMatrix& Op, TGPMatrixOrder Order);
};
