#include "platform/gdiplus/TGPTextureBrush.h"

#include <QBrush>

#include <cmath>

namespace {

// One period of the tiling: the picture, and for the flip modes its mirror images beside or below it.
QImage TilePeriod(const QImage& Image, TGPWrapMode Wrap)
{
    const bool FlipX = Wrap == TGPWrapMode::TileFlipX || Wrap == TGPWrapMode::TileFlipXY;
    const bool FlipY = Wrap == TGPWrapMode::TileFlipY || Wrap == TGPWrapMode::TileFlipXY;
    if (!FlipX && !FlipY)
        return Image;
    const int W = Image.width(), H = Image.height();
    QImage Period(W * (FlipX ? 2 : 1), H * (FlipY ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
    Period.fill(Qt::transparent);
    QPainter P(&Period);
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(0, 0, Image);
    if (FlipX)
        P.drawImage(W, 0, Image.mirrored(true, false));
    if (FlipY)
        P.drawImage(0, H, Image.mirrored(false, true));
    if (FlipX && FlipY)
        P.drawImage(W, H, Image.mirrored(true, true));
    P.end();
    return Period;
}

} // namespace

TGPTextureBrush::TGPTextureBrush(const QImage& Image, TGPWrapMode Wrap)
    : FImage(Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), FWrap(Wrap)
{
}

TGPTextureBrush::TGPTextureBrush(const QImage& Image, TGPWrapMode Wrap, const TGPRectF& SourceRect) : FWrap(Wrap)
{
    const QRect Part = QRectF(SourceRect.X, SourceRect.Y, SourceRect.Width, SourceRect.Height).toAlignedRect()
        & Image.rect();
    FImage = Image.copy(Part).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::unique_ptr<TGPBrush> TGPTextureBrush::Clone() const
{
    return std::make_unique<TGPTextureBrush>(*this);
}

void TGPTextureBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea,
                                     const QTransform& WorldToDevice) const
{
    if (FImage.isNull())
        return;
    const QTransform ToDevice = FTransform.ToQTransform() * WorldToDevice;
    if (!ToDevice.isInvertible())
        return;
    if (FWrap == TGPWrapMode::Clamp) {
        Painter.save();
        Painter.setClipPath(DeviceArea, Qt::IntersectClip);
        Painter.setTransform(ToDevice);
        Painter.drawImage(QPointF(0, 0), FImage);
        Painter.restore();
        return;
    }
    QBrush Brush(TilePeriod(FImage, FWrap));
    Brush.setTransform(ToDevice);
    Painter.fillPath(DeviceArea, Brush);
}
