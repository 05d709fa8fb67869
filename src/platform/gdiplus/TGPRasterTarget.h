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

    // A premultiplied (or, when Opaque, RGB32) image of Rect's size for the brush to render into; its
    // pixels are undefined. Images up to CacheLimit bytes reuse one buffer per thread, so that large
    // fills do not pay for fresh memory each time; the image is valid until the next call.
    static QImage MakeImage(const QRect& Rect, bool Opaque);
    static constexpr qsizetype CacheLimit = 48 * 1024 * 1024;

    // Runs Work(FirstRow, EndRow) over bands of Rows rows, on several threads when there are many
    // pixels; Work must touch only its own rows.
    static void ForBands(int Rows, qsizetype Pixels, const std::function<void(int, int)>& Work);

    // Fills Area with Image, whose pixel (0, 0) lies on the device pixel Rect.topLeft().
    static void Paint(QPainter& Painter, const QPainterPath& Area, const QImage& Image, const QRect& Rect);
};
