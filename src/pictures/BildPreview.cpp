/*
 * Paints a picture, or a red notice when there is none, into a widget, and makes the reduced
 * copies such previews can be drawn from. The three public painters share one routine and differ
 * only in what they report back: nothing more, two scale ratios, or the rectangle used. That
 * rectangle comes from FitPreviewRect, so a caller can compute the same placement without
 * painting.
 */
#include "pictures/BildPreview.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "pictures/PictureFormats.h"

#include <QWidget>


namespace {

bool Paint(QWidget& box, const QImage* bitmap, const TGPImageAttributes* attributes, QRect* fitted)
{
    const QSize client = box.size();
    if (!bitmap || bitmap->isNull()) {
        TMyGraphics g(static_cast<QPaintDevice*>(&box), false, true);
        const TGPFont font(SharedArialFamily(), 8);
        g.DrawString(QStringLiteral("Kein Bild verfügbar!"), font,
                     TGPRectF(0, 0, float(client.width()), float(client.height())), &SharedCenterFormat(),
                     TGPSolidBrush(0xFFFF0000));
        if (fitted)
            *fitted = QRect(QPoint(0, 0), client);
        return false;
    }
    // At least 1 x 1, so that a box without width or height still gives a bitmap to draw on. The
    // finished canvas goes to the box in a single draw.
    TGPBitmap canvas(std::max(client.width(), 1), std::max(client.height(), 1));
    const QRect r = FitPreviewRect(bitmap->size(), client);
    {
        TMyGraphics g(&canvas);
        g.Clear(0xFFFFFFFF);
        const TGPRectF dest(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        // Laid under the picture, so it shows through transparent pixels; the margins outside dest
        // stay white.
        g.FillRectangle(SharedCheckerBrush(), dest);
        g.DrawImage(TGPImage(*bitmap), dest, TGPRectF(0, 0, float(bitmap->width()), float(bitmap->height())),
                    attributes);
    }
    TMyGraphics out(static_cast<QPaintDevice*>(&box), false, true);
    out.DrawImage(canvas, TGPRectF(0, 0, float(canvas.GetWidth()), float(canvas.GetHeight())),
                  TGPRectF(0, 0, float(canvas.GetWidth()), float(canvas.GetHeight())));
    if (fitted)
        *fitted = r;
    return true;
}

} // namespace

QRect FitPreviewRect(const QSize& picture, const QSize& client)
{
    // An empty picture has no proportions to keep and takes the whole client area. Otherwise 400 x
    // 200 in a client of 100 x 100 gives 100 x 50 at (0, 25).
    if (picture.width() <= 0 || picture.height() <= 0)
        return QRect(QPoint(0, 0), client);
    const TGPRect r = FitGPRectProportional(TGPRect(0, 0, picture.width(), picture.height()),
                                            TGPRect(0, 0, client.width(), client.height()));
    return QRect(r.X, r.Y, r.Width, r.Height);
}

bool PaintPreview(QWidget& box, const QImage* bitmap, const TGPImageAttributes* attributes)
{
    return Paint(box, bitmap, attributes, nullptr);
}

bool PaintPreviewScaled(QWidget& box, const QImage* bitmap, const TGPImageAttributes* attributes, double& xRatio,
                        double& yRatio)
{
    const bool result = Paint(box, bitmap, attributes, nullptr);
    if (result) {
        // True from Paint means bitmap is neither null nor empty, so the divisions hold. The
        // ratios refer to the whole box, not the fitted rectangle: 400 x 400 in a box of 200 x 100
        // gives 0.5 and 0.25.
        xRatio = double(box.width()) / bitmap->width();
        yRatio = double(box.height()) / bitmap->height();
    } else {
        xRatio = yRatio = 1.0;
    }
    return result;
}

bool PaintPreviewRect(QWidget& box, const QImage* bitmap, QRect& rect, const TGPImageAttributes* attributes)
{
    return Paint(box, bitmap, attributes, &rect);
}

QImage PreviewSizedPicture(const QImage& picture, const QSize& bound)
{
    if (picture.isNull() || (picture.width() <= bound.width() && picture.height() <= bound.height()))
        return picture;
    // A very flat picture would round to no height: 10000 x 10 within 100 x 100 gives 100 x 0,
    // raised to 100 x 1.
    const QSize size = picture.size().scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // An opaque 32-bit picture is scaled as RGB32 on its own pixels: no
    // premultiplied copy of the whole picture is made first.
    QImage source = picture;
    // This QImage borrows the pixels of picture without owning them, so it must not outlive it.
    if (picture.format() == QImage::Format_ARGB32 && IsOpaquePicture(picture))
        source = QImage(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                        QImage::Format_RGB32);
    QImage result =
        source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    // Smoothing blends this corner with its neighbours, so its exact value is put back last, once
    // the format holds alpha.
    result.setPixel(0, result.height() - 1, picture.pixel(0, picture.height() - 1));
    return result;
}
