// Texture brush: a picture repeated over the plane in world units, one
// picture pixel per world unit, placed by the brush transform.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPImage.h"

#include <QImage>

class TGPTextureBrush : public TGPTransformedBrush
{
public:
    explicit TGPTextureBrush(const QImage& Image, TGPWrapMode Wrap = TGPWrapMode::Tile);
    // Uses only the part SourceRect (in picture pixels) of the picture; the part is cut to the picture.
    TGPTextureBrush(const QImage& Image, TGPWrapMode Wrap, const TGPRectF& SourceRect);
    explicit TGPTextureBrush(const TGPImage& Image, TGPWrapMode Wrap = TGPWrapMode::Tile)
        : TGPTextureBrush(Image.GetQImage(), Wrap) {}
    TGPTextureBrush(const TGPImage& Image, TGPWrapMode Wrap, const TGPRectF& SourceRect)
        : TGPTextureBrush(Image.GetQImage(), Wrap, SourceRect) {}

    TGPBrushType GetType() const override { return TGPBrushType::TextureFill; }
    std::unique_ptr<TGPBrush> Clone() const override;
    // Tile repeats the picture from the origin of the brush's coordinates; the flip modes mirror every
    // other column (X), row (Y) or both; Clamp draws the picture once and nothing around it.
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

    const QImage& GetImage() const { return FImage; }
    void SetWrapMode(TGPWrapMode Mode) { FWrap = Mode; }
    TGPWrapMode GetWrapMode() const { return FWrap; }
    // The brush transform maps picture pixels to world units.

private:
    QImage FImage;
    TGPWrapMode FWrap;
};
