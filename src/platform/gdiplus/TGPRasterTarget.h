// The device pixels a brush renders itself into: the bounds of the filled
// area, cut to the painter's clip and device, and the step that lays the
// rendered pixels into the area.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <functional>

class TGPRasterTarget
{
public:
    // The pixel rectangle that covers Area on Painter (identity transform), cut to the clip and the
    // device; empty when nothing is visible.
    static QRect DeviceRect(const QPainter& Painter, const QPainterPath& Area);
    // Whether Painter draws onto pixels that can be rendered into: a raster surface, a printer or a
    // PDF page (not a recorded picture).
    static bool HasDevicePixels(const QPainter* Painter);

    // A premultiplied (or, when Opaque, RGB32) image of Rect's size for the brush to render into; its
    // pixels are undefined. Images up to CacheLimit bytes reuse one buffer per thread, so that large
    // fills do not pay for fresh memory each time; the image is valid until the next call.
    static QImage MakeImage(const QRect& Rect, bool Opaque);
    static constexpr qsizetype CacheLimit = 48 * 1024 * 1024;

    // Runs Work(FirstRow, EndRow) over bands of Rows rows, on several threads when there are many
    // pixels; Work must touch only its own rows.
    static void ForBands(int Rows, qsizetype Pixels, const std::function<void(int, int)>& Work);

    // Fills Area with Image, whose pixel (0, 0) lies on the device pixel Rect.topLeft(); an image
    // rendered at a reduced Scale (image pixels per device pixel) is stretched over Rect.
    static void Paint(QPainter& Painter, const QPainterPath& Area, const QImage& Image, const QRect& Rect,
                      double Scale = 1.0);

    // The image under Painter when the painter lays a rendered image onto Area exactly as
    // LayRow does: a plain premultiplied image, composed source over, fully opaque, without clip
    // or transform, and Area a rectangle of whole pixels (given in AreaPixels). Otherwise null.
    static QImage* DirectImage(QPainter& Painter, const QPainterPath& Area, QRect* AreaPixels);
    // A premultiplied pixel times Alpha / 255, rounded as the painter's compositions do.
    static QRgb Scaled(QRgb Pixel, uint Alpha)
    {
        quint32 RB = (Pixel & 0x00FF00FFu) * Alpha;
        RB = ((RB + ((RB >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
        quint32 AG = ((Pixel >> 8) & 0x00FF00FFu) * Alpha;
        AG = (AG + ((AG >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
        return RB | AG;
    }
    // Lays N rendered premultiplied pixels (opaque ones when FromOpaque) onto Target as the
    // painter's source-over composition does.
    static void LayRow(const QRgb* Source, QRgb* Target, int N, bool FromOpaque);

    // Image pixels per device pixel for rendering Rect: 1, or less for areas above MaxPixels (a
    // printer page at a high resolution), which are rendered coarser and stretched.
    static double RenderScale(const QRect& Rect);
    static constexpr qsizetype MaxPixels = 12 * 1024 * 1024;
    // The image rectangle (at the origin) and the map from device pixels to image pixels for Rect
    // rendered at Scale.
    static QRect ScaledRect(const QRect& Rect, double Scale);
    static QTransform DeviceToImage(const QRect& Rect, double Scale);
};
