#include "platform/gdiplus/TGPRasterTarget.h"

#include <QBrush>
#include <QPaintDevice>

QRect TGPRasterTarget::DeviceRect(const QPainter& Painter, const QPainterPath& Area)
{
    QRect Rect = Area.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (Painter.hasClipping())
        Rect &= Painter.clipBoundingRect().toAlignedRect();
    if (const QPaintDevice* Device = Painter.device())
        if (Device->width() > 0 && Device->height() > 0)
            Rect &= QRect(0, 0, Device->width(), Device->height());
    return Rect.isValid() ? Rect : QRect();
}

QImage TGPRasterTarget::MakeImage(const QRect& Rect, bool Opaque)
{
    return QImage(Rect.size(), Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

void TGPRasterTarget::Paint(QPainter& Painter, const QPainterPath& Area, const QImage& Image, const QRect& Rect)
{
    if (Image.isNull())
        return;
    QBrush Brush(Image);
    Brush.setTransform(QTransform::fromTranslate(Rect.x(), Rect.y()));
    Painter.fillPath(Area, Brush);
}
