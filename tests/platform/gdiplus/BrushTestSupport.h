// Helpers of the brush tests: fill a path of device pixels into an image and read pixels back
// as straight ARGB.
#pragma once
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

// Straight ARGB of a pixel.
inline ARGB PixelAt(const QImage& Image, int X, int Y)
{
    return qUnpremultiply(Image.pixel(X, Y));
}

// Largest difference of the four channels.
inline int ColorDistance(ARGB A, ARGB B)
{
    int D = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        D = std::max(D, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
    return D;
}
