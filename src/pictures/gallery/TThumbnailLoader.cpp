#include "pictures/gallery/TThumbnailLoader.h"

#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryProtocol.h"

#include <QTimer>

using namespace Gallery;

TThumbnailLoader::TThumbnailLoader(QObject* Parent) : QObject(Parent) {}

void TThumbnailLoader::Request(TBildInfo* Picture)
{
    if (!Picture || Picture->HasThumbnail() || FAsked.contains(Picture))
        return;
    FAsked.insert(Picture);
    FWaiting.append(Picture);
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
    for (TBildInfo* Picture : FWaiting)
        FAsked.remove(Picture);
    FWaiting.clear();
}

void TThumbnailLoader::Pump()
{
    THTTPClient& Client = GalleryClient();
    while (FRunning.size() < MaxRunning && !FWaiting.isEmpty()) {
        TBildInfo* Picture = FWaiting.takeFirst();
        if (StillWanted && !StillWanted(Picture)) {
            FAsked.remove(Picture);
            continue;
        }
        const THttpRequest Request{GalleryUrl(Picture->ThumbnailUrl()), GalleryProtocol::MaxThumbnailBytes,
                                   Client.Deadlines.Thumbnail, {}};
        THttpTransfer* Transfer = Client.Http.Start(Request, this);
        FRunning.insert(Transfer, Picture);
        connect(Transfer, &THttpTransfer::Finished, this, [this, Transfer, Picture] {
            FRunning.remove(Transfer);
            FAsked.remove(Picture);
            Picture->TakeThumbnail(Transfer->Failure().isEmpty() ? Transfer->Data() : QByteArray(), ShownSize);
            if (TThumbnailStore* Store = Picture->Theme()->Thumbnails())
                Store->Trim(StillWanted);
            Transfer->deleteLater();
            if (OnArrived)
                OnArrived(Picture);
            Pump();
        });
    }
}
