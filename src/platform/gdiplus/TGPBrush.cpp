#include "platform/gdiplus/TGPBrush.h"

TGPBrush::~TGPBrush() = default;

void TGPSolidBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform&) const
{
    if (GetAlpha(FColor) == 0 && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        return;
    Painter.fillPath(DeviceArea, QBrush(ARGBToQColor(FColor)));
}
