// Fetches the thumbnails of gallery pictures in the background, a few at a
// time through the gallery client's shared connections, in the order they
// were asked for. The owner asks for the thumbnails of the cells it shows;
// a picture whose cell went out of view before its turn is skipped. Each
// thumbnail is decoded off the interface thread at the size the cells show
// it (TThumbnailDecoder) and then kept with its picture (an empty picture
// when it cannot be had) in its theme's store, which then drops the
// thumbnails shown longest ago beyond its bound (never those still wanted);
// it is reported through OnArrived. A few downloads wait for their decode
// at most: no more are started meanwhile.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSize>

#include <functional>

class THttpTransfer;
class TThumbnailDecoder;
struct TDecodedThumbnail;
namespace Gallery {
class TBildInfo;
}

class TThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit TThumbnailLoader(QObject* Parent = nullptr);

    // Transfers at once.
    int MaxRunning = 4;
    // The size the cells show thumbnails at, in device pixels (invalid: as
    // decoded).
    QSize ShownSize;
    // Whether a waiting picture is still wanted when its turn comes, and a
    // held thumbnail too valuable to drop.
    std::function<bool(Gallery::TBildInfo* Picture)> StillWanted;
    std::function<void(Gallery::TBildInfo* Picture)> OnArrived;

    // Asks for the thumbnail of Picture unless it is there, waiting or on
    // its way. Transfers start once the event loop runs, never inside the
    // call (which may come from a paint event).
    void Request(Gallery::TBildInfo* Picture);
    // Forgets the waiting pictures; those on their way still arrive.
    void ClearWaiting();
    // Transfers running and thumbnails being decoded.
    int Running() const { return int(FRunning.size()) + Decoding(); }
    int Decoding() const;

private:
    void Pump();
    void Arrived(Gallery::TBildInfo* Picture, const TDecodedThumbnail& Thumbnail);

    QList<Gallery::TBildInfo*> FWaiting;
    QSet<Gallery::TBildInfo*> FAsked;
    QMap<THttpTransfer*, Gallery::TBildInfo*> FRunning;
    TThumbnailDecoder* FDecoder;
    bool FPumpDue = false;
};
