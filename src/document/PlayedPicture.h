// A field's vector picture (a metafile) played once into a picture of the
// device pixels it covers, with what it was played for: the same content
// drawn the same way into the same rectangle at the same zoom shows that
// picture again, moved by whole pixels when the view has scrolled, instead
// of playing the records anew on every paint. Only raster devices get the
// picture; printers and documents get the vectors. The pictures of all
// fields together stay within a memory budget: those shown longest ago are
// given up first.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class TGPGraphics;

class TPlayedPicture
{
public:
    TPlayedPicture();
    ~TPlayedPicture();
    TPlayedPicture(const TPlayedPicture&) = delete;
    TPlayedPicture& operator=(const TPlayedPicture&) = delete;

    // Draws into Rect on Graphics what Play draws, from the picture played
    // before for Content (the bytes the drawing comes from) and Way (how it
    // is laid into Rect), or from a picture Play draws now. Play draws into
    // Rect on the graphics it is given and returns false when what it drew
    // depends on the pixels under it; that drawing is then played on the
    // device every time. False when nothing was drawn here (a printer, a
    // document, a picture beyond the budget, a drawing on the pixels under
    // it): the caller plays on the device itself.
    // Play holds copies of all it reads (OnWorker): on the page view
    // (TDeferLargePictures), large content is played on a worker, its place
    // drawn lightly meanwhile, and the view is told when it can be drawn.
    bool Draw(TGPGraphics& graphics, const TGPRectF& rect, const QByteArray& content, int way,
              const std::function<bool(TGPGraphics&)>& play, bool onWorker = false);
    // The same for a drawing made from a text that depends on the page unit,
    // page scale and resolution of the surface (text laid out for the zoom):
    // Play draws on a graphics in the state of Graphics (page, world,
    // resolution, hints), moved on the device onto the picture. Way holds
    // whatever else the drawing depends on; Rect must hold all it draws.
    bool DrawText(TGPGraphics& graphics, const TGPRectF& rect, const QString& content, const QByteArray& way,
                  const std::function<bool(TGPGraphics&)>& play);
    // Whether the last Draw showed the picture played before.
    bool Reused() const { return FReused; }
    // Whether the last Draw left the picture to a worker.
    bool Waiting() const { return FWaiting; }

    struct TState;
    struct TContent;

private:
    bool DrawKeyed(TGPGraphics& graphics, const TGPRectF& rect, const TContent& content, bool inSurfaceState,
                   const std::function<bool(TGPGraphics&)>& play, bool onWorker = false);
    // Has a worker play the picture for the page view (see Draw).
    void PlayOnWorker(TGPGraphics& graphics, const TGPRectF& rect, const TContent& content, const QTransform& toDevice,
                      const QRect& device, bool cut, const std::function<bool(TGPGraphics&)>& play);
    std::unique_ptr<TState> FState;
    bool FReused = false;
    bool FWaiting = false;
};

// One vector picture (a frame's metafile symbol) played at several sizes
// of device pixels, each once, into a picture drawn again wherever a
// symbol of that size goes: a frame of hundreds of symbols plays its
// metafile once a size instead of once a symbol. The pictures count
// towards the budget of the played pictures of TPlayedPicture, and the
// sizes a frame keeps are bounded.
class TPlayedSizes
{
public:
    TPlayedSizes();
    ~TPlayedSizes();
    TPlayedSizes(const TPlayedSizes&) = delete;
    TPlayedSizes& operator=(const TPlayedSizes&) = delete;

    // The picture of Content at Size device pixels: kept from before, or
    // played now by Play, which draws into the rectangle it is given on the
    // graphics it is given (the picture's pixels) and returns false when
    // what it drew depends on the pixels under it. Null when no picture
    // will do (a picture beyond the budget's share, a drawing on the pixels
    // under it): the caller draws the vectors.
    QImage Picture(const QByteArray& content, QSize size, const TGPGraphics& like,
                   const std::function<bool(TGPGraphics&, const TGPRectF&)>& play);
    // How often a picture was played.
    quint64 Plays() const { return FPlays; }

private:
    std::vector<std::unique_ptr<TPlayedPicture::TState>> FStates;
    quint64 FPlays = 0;
};
