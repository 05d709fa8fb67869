// Decoding the pictures the gallery shows: at the size they are shown (a
// JPEG decodes at a fraction of its size, anything else whole and then
// reduced), never more pixels than a cap, and for the thumbnails of the
// gallery's cells on a thread of its own, so that the interface serves the
// user's input while a screenful of them is decoded.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

namespace Gallery {
class TBildInfo;
}

struct TDecodedThumbnail
{
    // Fitted into the bound it was asked for (never enlarged) and turned
    // upright as a camera's orientation tag says; null when the bytes are
    // no picture or beyond the cap.
    QImage Image;
    // The picture's own size (its header's, upright), for fitting it
    // proportionally.
    QSize PictureSize;
};

// Decodes picture bytes to be shown within Bound (device pixels; an invalid
// bound: at their own size), taking at most MaxPixels pixels while
// decoding. Bytes whose header gives no size are not decoded. Safe to call
// from any thread: this is the one place the gallery decodes what it shows.
TDecodedThumbnail DecodeGalleryThumbnail(const QByteArray& Bytes, QSize Bound, qint64 MaxPixels);

// Decodes thumbnails one at a time on a worker thread, in the order they
// were handed over; each result comes back on the interface thread through
// Decoded. A decoder that goes while a decode runs drops its results: the
// decode ends on its own on the worker thread and nothing reaches the
// decoder any more.
class TThumbnailDecoder : public QObject
{
    Q_OBJECT

public:
    explicit TThumbnailDecoder(QObject* Parent = nullptr);
    ~TThumbnailDecoder() override;

    // Decodes Bytes for Picture within Bound (as DecodeGalleryThumbnail,
    // with the thumbnails' cap).
    void Decode(Gallery::TBildInfo* Picture, const QByteArray& Bytes, QSize Bound);
    // Handed over and not yet reported.
    int Pending() const { return FPending; }

signals:
    void Decoded(Gallery::TBildInfo* Picture, const TDecodedThumbnail& Thumbnail);

private:
    struct TChannel;
    std::shared_ptr<TChannel> FChannel;
    int FPending = 0;
};
