// The painters that show a picture in the paint boxes of the picture dialog:
// the picture fitted proportionally and centred on a chequer that shows its
// transparency, or "Kein Bild verfügbar!" without a picture. Called from the
// paint box's paint event.
#pragma once
#include <QImage>
#include <QRect>

class QWidget;
class TGPImageAttributes;

// True when a bitmap was given.
bool PaintPreview(QWidget& box, const QImage* bitmap, const TGPImageAttributes* attributes);
// Also gives client width / picture width and client height / picture
// height (1.0 each without a picture).
bool PaintPreviewScaled(QWidget& box, const QImage* bitmap, const TGPImageAttributes* attributes, double& xRatio,
                        double& yRatio);
// Also gives the fitted rectangle (the client rectangle without a picture).
bool PaintPreviewRect(QWidget& box, const QImage* bitmap, QRect& rect, const TGPImageAttributes* attributes);

// The fitted rectangle of a picture in a client area: the largest rectangle
// of the picture's aspect ratio, centred, sizes rounded.
QRect FitPreviewRect(const QSize& picture, const QSize& client);

// The picture scaled down, smoothly and keeping its proportions, to fit
// Bound: the picture the previews of a large picture are drawn from. The
// bottom-left pixel stays the picture's own (the automatic transparent
// colour). A picture within Bound is returned as it is.
QImage PreviewSizedPicture(const QImage& picture, const QSize& bound);
