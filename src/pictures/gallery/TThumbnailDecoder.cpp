#include "pictures/gallery/TThumbnailDecoder.h"

#include "foundation/runtime/Basics.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

bool IsJpegBytes(const QByteArray& Bytes)
{
    return Bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

// The size Size takes fitted into Bound, as the gallery's cells fit it.
QSize FittedThumbnailSize(QSize Size, QSize Bound)
{
    const TRect Fit = FitRectProportional({0, 0, Size.width(), Size.height()}, {0, 0, Bound.width(), Bound.height()});
    return Fit.ToQRect().size().expandedTo(QSize(1, 1));
}

// The most pixels a JPEG of Size takes when decoded for Bound: libjpeg
// scales it down while decoding by 1/2, 1/4 or 1/8 (or a finer step
// between them), as far as the result stays at least the fitted size.
qint64 JpegDecodedPixels(QSize Size, QSize Bound)
{
    const QSize Fit = Size.scaled(Bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const double Factor =
        std::min(double(Size.width()) / Fit.width(), double(Size.height()) / Fit.height());
    qint64 Divisor = 1;
    while (Divisor < 8 && Divisor * 2 <= Factor)
        Divisor *= 2;
    return ((Size.width() + Divisor - 1) / Divisor) * ((Size.height() + Divisor - 1) / Divisor);
}

// The one thread the thumbnails are decoded on, one at a time, so that a
// screenful of them takes the memory of one. It goes before the
// application object does, after the decode that runs then.
QThreadPool* ThumbnailThread = nullptr;

QThreadPool& ThumbnailDecodingThread()
{
    if (!ThumbnailThread) {
        ThumbnailThread = new QThreadPool;
        ThumbnailThread->setMaxThreadCount(1);
        qAddPostRoutine([] { delete std::exchange(ThumbnailThread, nullptr); });
    }
    return *ThumbnailThread;
}

} // namespace

TDecodedThumbnail DecodeGalleryThumbnail(const QByteArray& Bytes, QSize Bound, qint64 MaxPixels)
{
    TDecodedThumbnail Result;
    // The header decides before anything is decoded; bytes that give no size
    // there (no picture, or a format that tells its size only by decoding)
    // are not decoded at all.
    const QSize Size =
        Bytes.size() >= GalleryProtocol::MinDownloadBytes ? TGPImageDecoder::PeekSize(Bytes) : QSize();
    if (Size.isEmpty())
        return Result;
    // A camera photo stands as its orientation tag says, as the picture
    // does once taken in: it is decoded as it lies, fitted into the bound
    // turned with it, and then turned.
    const QImageIOHandler::Transformations Turn = TGPImageDecoder::Orientation(Bytes);
    const bool Across = Turn.testFlag(QImageIOHandler::TransformationRotate90);
    if (Across)
        Bound.transpose();
    const bool Fitted = Bound.isValid() && !Bound.isEmpty();
    const bool Larger = Fitted && (Size.width() > Bound.width() || Size.height() > Bound.height());
    QImage Image;
    if (Larger && IsJpegBytes(Bytes)) {
        if (JpegDecodedPixels(Size, Bound) > MaxPixels)
            return Result;
        TPictureFile File;
        File.FileName = QStringLiteral("thumbnail") + GalleryProtocol::ThumbnailSuffix;
        File.Bytes = Bytes;
        File.Upright = false;
        Image = DecodeFilePreview(File, Bound);
    }
    if (Image.isNull()) {
        if (qint64(Size.width()) * Size.height() > MaxPixels)
            return Result;
        Image = DecodePicture(Bytes);
        if (Image.isNull())
            return Result;
    }
    if (Larger) {
        const QSize Fit = FittedThumbnailSize(Size, Bound);
        if (Fit.width() < Image.width() || Fit.height() < Image.height())
            Image = Image.scaled(Fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    Result.Image = TGPImageDecoder::Turned(std::move(Image), Turn);
    Result.PictureSize = Across ? Size.transposed() : Size;
    return Result;
}

// What a decoder and the decodes it handed over share: the decoder while it
// lives, so that a decode that ends after it went reports to nobody.
struct TThumbnailDecoder::TChannel
{
    QMutex Lock;
    TThumbnailDecoder* Receiver = nullptr;
};

TThumbnailDecoder::TThumbnailDecoder(QObject* Parent) : QObject(Parent), FChannel(std::make_shared<TChannel>())
{
    FChannel->Receiver = this;
    // The program's own codecs take their places on the first use of the
    // registry, which happens here on the interface thread, never first on
    // the worker.
    FindPictureFormat(QString());
}

TThumbnailDecoder::~TThumbnailDecoder()
{
    // Results that are posted already go with this object's events.
    QMutexLocker Locked(&FChannel->Lock);
    FChannel->Receiver = nullptr;
}

void TThumbnailDecoder::Decode(Gallery::TBildInfo* Picture, const QByteArray& Bytes, QSize Bound)
{
    ++FPending;
    ThumbnailDecodingThread().start([Channel = FChannel, Picture, Bytes, Bound] {
        {
            QMutexLocker Locked(&Channel->Lock);
            if (!Channel->Receiver)
                return;
        }
        TDecodedThumbnail Thumbnail = DecodeGalleryThumbnail(Bytes, Bound, GalleryProtocol::MaxThumbnailPixels);
        QMutexLocker Locked(&Channel->Lock);
        if (TThumbnailDecoder* Receiver = Channel->Receiver)
            QMetaObject::invokeMethod(
                Receiver,
                [Receiver, Picture, Thumbnail = std::move(Thumbnail)] {
                    --Receiver->FPending;
                    emit Receiver->Decoded(Picture, Thumbnail);
                },
                Qt::QueuedConnection);
    });
}
