#include "platform/gdiplus/TGPBrush.h"

TGPBrush::~TGPBrush() = default;

void TGPSolidBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform&) const
{
    if (GetAlpha(FColor) == 0 && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        return;
    Painter.fillPath(DeviceArea, QBrush(ARGBToQColor(FColor)));
}

void TGPTransformedBrush::MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order)
{
    FTransform.Multiply(Matrix, Order);
}

void TGPTransformedBrush::TranslateTransform(float Dx, float Dy, TGPMatrixOrder Order)
{
    FTransform.Translate(Dx, Dy, Order);
}

void TGPTransformedBrush::ScaleTransform(float Sx, float Sy, TGPMatrixOrder Order)
{
    FTransform.Scale(Sx, Sy, Order);
}

void TGPTransformedBrush::RotateTransform(float AngleDegrees, TGPMatrixOrder Order)
{
    FTransform.Rotate(AngleDegrees, Order);
}
