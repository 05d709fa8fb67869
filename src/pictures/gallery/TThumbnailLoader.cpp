/*
 * Fetches thumbnails in the background: Request queues a picture, Pump starts downloads, the
 * decoder turns the bytes into an image and Arrived stores it and reports it. FAsked holds a
 * picture from its request until it arrives or is dropped, which prevents double fetches. Each
 * finished step calls Pump again, so the queue keeps moving without a timer of its own.
 */
#include "pictures/gallery/TThumbnailLoader.h"

#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/TThumbnailDecoder.h"

#include <QTimer>

using namespace Gallery;

TThumbnailLoader::TThumbnailLoader(QObject* Parent) : QObject(Parent), FDecoder(new TThumbnailDecoder(this))
{
    connect(FDecoder, &TThumbnailDecoder::Decoded, this, &TThumbnailLoader::Arrived);
}

int TThumbnailLoader::Decoding() const
{
    return FDecoder->Pending();
}

void TThumbnailLoader::Request(TBildInfo* Picture)
{
    if (!Picture || Picture->HasThumbnail() || FAsked.contains(Picture))
        return;
    FAsked.insert(Picture);
    FWaiting.append(Picture);
    // The requests of one round of painting share a single Pump, which runs from the event loop
    // after the painting.
    if (!FPumpDue) {
        FPumpDue = true;
        QTimer::singleShot(0, this, [this] {
            FPumpDue = false;
            Pump();
        });
    }
}

void TThumbnailLoader::ClearWaiting()
{
    // Only waiting pictures are forgotten; those being loaded or decoded stay marked until they
    // arrive.
    for (TBildInfo* Picture : FWaiting)
        FAsked.remove(Picture);
    FWaiting.clear();
}

void TThumbnailLoader::Pump()
{
    THTTPClient& Client = GalleryClient();
    // Downloads that wait for their decode count as well: at most as many
    // as run at once, so that their bytes stay few.
    while (FRunning.size() < MaxRunning && Running() < 2 * MaxRunning && !FWaiting.isEmpty()) {
        TBildInfo* Picture = FWaiting.takeFirst();
        if (StillWanted && !StillWanted(Picture)) {
            // Unmarked, so that the picture can be requested again when its cell is next painted.
            FAsked.remove(Picture);
            continue;
        }
        const THttpRequest Request{GalleryUrl(Picture->ThumbnailUrl()), GalleryProtocol::MaxThumbnailBytes,
                                   Client.Deadlines.Thumbnail, {}};
        THttpTransfer* Transfer = Client.Http.Start(Request, this);
        FRunning.insert(Transfer, Picture);
        connect(Transfer, &THttpTransfer::Finished, this, [this, Transfer, Picture] {
            FRunning.remove(Transfer);
            const QByteArray Bytes = Transfer->Failure().isEmpty() ? Transfer->Data() : QByteArray();
            Transfer->deleteLater();
            // Nothing to decode: the empty picture at once.
            if (Bytes.size() < GalleryProtocol::MinDownloadBytes)
                Arrived(Picture, TDecodedThumbnail());
            else
                FDecoder->Decode(Picture, Bytes, ShownSize);
            Pump();
        });
    }
}

void TThumbnailLoader::Arrived(TBildInfo* Picture, const TDecodedThumbnail& Thumbnail)
{
    FAsked.remove(Picture);
    Picture->SetThumbnail(Thumbnail);
    if (TThumbnailStore* Store = Picture->Theme()->Thumbnails())
        Store->Trim(StillWanted);
    if (OnArrived)
        OnArrived(Picture);
    // The finished decode no longer counts, which may let the next download start.
    Pump();
}
