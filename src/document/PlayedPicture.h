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
#include <QString>

#include <functional>
#include <memory>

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
    bool Draw(TGPGraphics& graphics, const TGPRectF& rect, const QByteArray& content, int way,
              const std::function<bool(TGPGraphics&)>& play);
    // The same for a drawing made from a text that depends on the page unit,
    // page scale and resolution of the surface (text laid out for the zoom):
    // Play draws on a graphics in the state of Graphics (page, world,
    // resolution, hints), moved on the device onto the picture. Way holds
    // whatever else the drawing depends on; Rect must hold all it draws.
    bool DrawText(TGPGraphics& graphics, const TGPRectF& rect, const QString& content, const QByteArray& way,
                  const std::function<bool(TGPGraphics&)>& play);
    // Whether the last Draw showed the picture played before.
    bool Reused() const { return FReused; }

    struct TState;

private:
    struct TContent;
    bool DrawKeyed(TGPGraphics& graphics, const TGPRectF& rect, const TContent& content, bool inSurfaceState,
                   const std::function<bool(TGPGraphics&)>& play);
    std::unique_ptr<TState> FState;
    bool FReused = false;
};
