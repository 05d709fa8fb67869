// Brushes of the GDI+ layer. A brush fills an area that has already been
// mapped to device pixels; TGPGraphics does that mapping, sets the clip and
// the render hints, and hands the brush a painter with an identity transform.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPMatrix.h"
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <memory>

enum class TGPBrushType { Solid = 0, HatchFill = 1, TextureFill = 2, PathGradient = 3, LinearGradient = 4 };

class TGPBrush
{
public:
    virtual ~TGPBrush();
    virtual TGPBrushType GetType() const = 0;
    virtual std::unique_ptr<TGPBrush> Clone() const = 0;
    // Fills DeviceArea (already mapped to device pixels) on Painter, whose
    // transform is identity and whose clip and render hints are already set.
    // WorldToDevice maps world units to device pixels (page unit, page scale
    // and world transform combined) so brushes defined in world units can
    // place themselves; hatch brushes pin their 8x8 pattern to device pixels.
    virtual void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const = 0;
};

// One colour everywhere.
class TGPSolidBrush : public TGPBrush
{
public:
    explicit TGPSolidBrush(ARGB Color = aclBlack) : FColor(Color) {}

    ARGB GetColor() const { return FColor; }
    void SetColor(ARGB Color) { FColor = Color; }

    TGPBrushType GetType() const override { return TGPBrushType::Solid; }
    std::unique_ptr<TGPBrush> Clone() const override { return std::make_unique<TGPSolidBrush>(FColor); }
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

private:
    ARGB FColor;
};

// A brush placed by a brush transform (gradients, textures): it maps the brush's own coordinates to
// world coordinates.
class TGPTransformedBrush : public TGPBrush
{
public:
    void SetTransform(const TGPMatrix& Matrix) { FTransform = Matrix; }
    TGPMatrix GetTransform() const { return FTransform; }
    void ResetTransform() { FTransform.Reset(); }
    void MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void TranslateTransform(float Dx, float Dy, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void ScaleTransform(float Sx, float Sy, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void RotateTransform(float AngleDegrees, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);

protected:
    TGPMatrix FTransform;
};

// QColor of an ARGB value (straight alpha).
inline QColor ARGBToQColor(ARGB c)
{
    return QColor(GetRed(c), GetGreen(c), GetBlue(c), GetAlpha(c));
}
inline ARGB QColorToARGB(const QColor& c)
{
    return MakeARGB(quint8(c.alpha()), quint8(c.red()), quint8(c.green()), quint8(c.blue()));
}
