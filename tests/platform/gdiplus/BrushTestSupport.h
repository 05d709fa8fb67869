// Helpers of the brush tests: fill a path of device pixels into an image and read pixels back
// as straight ARGB.
#pragma once
#include "common/PixelSupport.h"
#include "platform/gdiplus/TGPBrush.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

inline QImage FillWithBrush(const TGPBrush& Brush, int W, int H, const QPainterPath& DeviceArea,
                            const QTransform& WorldToDevice = QTransform(), QRgb Background = 0)
{
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(QColor::fromRgba(Background));
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Brush.FillDevicePath(Painter, DeviceArea, WorldToDevice);
    Painter.end();
    return Image;
}

inline QImage FillRectWithBrush(const TGPBrush& Brush, int W, int H, const QTransform& WorldToDevice = QTransform(),
                                QRgb Background = 0)
{
    QPainterPath Area;
    Area.addRect(0, 0, W, H);
    return FillWithBrush(Brush, W, H, Area, WorldToDevice, Background);
}
