#include "platform/gdiplus/TGPTextureBrush.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPaintEngine>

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

// Whether every row of the picture is one colour. Such a picture (a run of
// stripes across a band) changes only from row to row.
bool RowsUniform(const QImage& Image)
{
    if (Image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 1; X < Image.width(); ++X)
            if (Row[X] != Row[0])
                return false;
    }
    return true;
}

// The repeating picture of rows as a gradient along its columns: each row's
// colour at the row's middle, and between two rows (also between the last
// and the first of the next period) the straight mix of their premultiplied
// colours, as smooth sampling of the picture gives. Qt's gradient table has
// 1024 steps per period, so only pictures of up to MaxGradientRows rows are
// taken this way: their steps lie well below a colour level per row.
constexpr int MaxGradientRows = 128;

QLinearGradient RowGradient(const QImage& Image)
{
    const int H = Image.height();
    const auto RowColour = [&](int Y) { return reinterpret_cast<const QRgb*>(Image.constScanLine(Y))[0]; };
    const QRgb First = RowColour(0), Last = RowColour(H - 1);
    // The mix of premultiplied colours half way between the last row and
    // the first.
    const auto Mid = [](int A, int B) { return (A + B + 1) / 2; };
    const QColor Seam = QColor::fromRgba(qUnpremultiply(qRgba(Mid(qRed(First), qRed(Last)), Mid(qGreen(First), qGreen(Last)),
                                                              Mid(qBlue(First), qBlue(Last)),
                                                              Mid(qAlpha(First), qAlpha(Last)))));
    QGradientStops Stops;
    Stops.reserve(H + 2);
    Stops.append({0.0, Seam});
    for (int Y = 0; Y < H; ++Y)
        Stops.append({(Y + 0.5) / H, QColor::fromRgba(qUnpremultiply(RowColour(Y)))});
    Stops.append({1.0, Seam});
    // The raster gradient repeats its table of 1024 colours at 1023 steps
    // per length of the gradient: a length of 1023/1024 of the rows makes
    // its period the picture's height, so that after a thousand periods
    // the rows still lie where the picture puts them.
    QLinearGradient Gradient(QPointF(0, 0), QPointF(0, H * 1023.0 / 1024.0));
    Gradient.setStops(Stops);
    Gradient.setSpread(QGradient::RepeatSpread);
    Gradient.setInterpolationMode(QGradient::ColorInterpolation);
    return Gradient;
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
    const QImage Period = TilePeriod(FImage, FWrap);
    // A picture of one-coloured rows, turned at an oblique angle and
    // smoothly sampled, is the gradient along its columns: the painter's
    // gradient fill computes that colour per pixel at a fraction of the
    // cost of sampling the picture. (Turned by right angles the picture's
    // pixels land on whole device pixels and are taken as they are.) Only
    // on a raster device: a printer or a PDF keeps the picture.
    const QPaintEngine* Engine = Painter.paintEngine();
    const bool Oblique = ToDevice.m11() != 0 && ToDevice.m12() != 0;
    const bool AsGradient = Engine && Engine->type() == QPaintEngine::Raster &&
        Painter.testRenderHint(QPainter::SmoothPixmapTransform) && Oblique && Period.height() <= MaxGradientRows &&
        RowsUniform(Period);
    if (AsGradient) {
        QBrush Brush(RowGradient(Period));
        Brush.setTransform(ToDevice);
        // The gradient steps along a row in fixed point, a 256th of a table
        // step per pixel at most off: over a long row that adds up to a
        // visible fraction of a pixel. Bands of GradientBand pixels start
        // each row anew.
        constexpr int GradientBand = 256;
        const QRect Bounds = DeviceArea.boundingRect().toAlignedRect();
        for (int X = Bounds.left(); X <= Bounds.right(); X += GradientBand) {
            Painter.save();
            Painter.setClipRect(QRect(X, Bounds.top(), GradientBand, Bounds.height()), Qt::IntersectClip);
            Painter.fillPath(DeviceArea, Brush);
            Painter.restore();
        }
        return;
    }
    QBrush Brush(Period);
    Brush.setTransform(ToDevice);
    Painter.fillPath(DeviceArea, Brush);
}
