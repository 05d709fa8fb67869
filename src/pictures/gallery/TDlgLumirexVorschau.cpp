/*
 * Shows one picture in a modal window sized to it. ShowPicture gets the bytes, has them decoded
 * off the interface thread, sizes and centres the window and runs it; painting then fits the
 * decoded image into the paint box. FPicture must be set before the window opens, and closing by
 * any route through done may fade it out first.
 */
#include "pictures/gallery/TDlgLumirexVorschau.h"

#include "foundation/runtime/Basics.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "foundation/runtime/HelpContexts.h"
#include "pictures/gallery/TThumbnailDecoder.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

namespace {

// The paint box: paints through its dialog.
class TPaintBox : public QWidget
{
public:
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Canvas(this);
        // The callback captures the dialog, which owns the box through its layout and so outlives
        // it.
        if (OnPaint)
            OnPaint(Canvas);
    }
};

} // namespace

TDlgLumirexVorschau::TDlgLumirexVorschau(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgLumirexVorschau"));
    setWindowTitle(QStringLiteral("Varno's Lumirex - Bildvorschau:"));
    SetHelpContext(this, 613);
    auto* Box = new TPaintBox;
    Box->OnPaint = [this](QPainter& Canvas) { PBVorschauPaint(Canvas); };
    PBVorschau = Box;
    PBVorschau->setObjectName(QStringLiteral("PBVorschau"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(PBVorschau);
}

void TDlgLumirexVorschau::PBVorschauPaint(QPainter& Canvas)
{
    if (FPicture.isNull())
        return;
    // Fitted anew on each paint, because the image is in device pixels and the box in logical
    // ones, and the window can change its size.
    const TRect Fit = FitRectProportional({0, 0, FPicture.width(), FPicture.height()},
                                          TRect::FromQRect(PBVorschau->rect()));
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.drawImage(Fit.ToQRect(), FPicture);
}

void TDlgLumirexVorschau::done(int Result)
{
    if (isVisible() && QApplication::isEffectEnabled(Qt::UI_AnimateTooltip)) {
        QPropertyAnimation Fade(this, "windowOpacity");
        Fade.setDuration(200);
        Fade.setStartValue(1.0);
        Fade.setEndValue(0.0);
        QEventLoop Loop;
        connect(&Fade, &QPropertyAnimation::finished, &Loop, &QEventLoop::quit);
        Fade.start();
        // Waits here until the fade has finished, which also keeps the local animation alive. User
        // input is held back meanwhile, so a second click or Escape cannot enter done again.
        Loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QDialog::done(Result);
}

TGalleryResult TDlgLumirexVorschau::ShowPicture(Gallery::TBildInfo& Picture, QWidget* Parent)
{
    const QByteArray* Bytes = nullptr;
    const TGalleryResult Result = Picture.GetDownload(Bytes);
    if (Result != grSuccess)
        return Result;
    TDlgLumirexVorschau Dialog(Parent);
    QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    const QRect Area = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Decoded at most at the size the window can show it (a JPEG at a
    // fraction of its size); a picture that gives no size before decoding
    // is decoded whole.
    const QSize Bound = QSize(Area.width() * 8 / 10, Area.height() * 8 / 10) * Dialog.devicePixelRatio();
    // Decoded on a worker: the gallery answers meanwhile.
    Dialog.FPicture = RunOffInterfaceThread<QImage>([Bytes = *Bytes, Bound] {
        // The largest qint64 as limit lifts the pixel cap that the cells' thumbnails have. The
        // lambda works on its own copy of the byte array, not on the picture's pointer.
        QImage Picture = DecodeGalleryThumbnail(Bytes, Bound, std::numeric_limits<qint64>::max()).Image;
        return Picture.isNull() ? DecodePicture(Bytes) : Picture;
    });
    if (Dialog.FPicture.isNull())
        return grReadFailed;
    // In logical pixels: a free area of 1920 by 1040 allows 1536 by 832, so a picture of 1600 by
    // 1200 gets a window of about 1109 by 832.
    const TRect Fit = FitRectProportional({0, 0, Dialog.FPicture.width(), Dialog.FPicture.height()},
                                          {0, 0, Area.width() * 8 / 10, Area.height() * 8 / 10});
    Dialog.resize(RectWidth(Fit), RectHeight(Fit));
    // Counted from the centre of the area, which also holds on a screen that does not begin at (0,
    // 0).
    Dialog.move(Area.center() - QPoint(RectWidth(Fit) / 2, RectHeight(Fit) / 2));
    Dialog.exec();
    return grSuccess;
}
