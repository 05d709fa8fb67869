// Small services of the picture units that the foundation offers to the
// whole program; gathered here so that each has one place in this folder and
// can follow the foundation's version when that is built in.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace PictureSupport {

// A platform colour value (0x00BBGGRR) as opaque ARGB; the markers for no
// colour (0x1FFFFFFF) and transparent (0x10FFFFFF) give 0. System colours
// (high bit set) resolve through the application's palette.
ARGB ColorToARGB(quint32 color);

// Places a rectangle of Size's extent in Container: horizontal 0 left,
// 1 centred, 2 right; vertical 0 top, 1 centred, 2 bottom.
TGPRectF AlignRectFIn(const TGPRectF& container, const TGPSizeF& size, int hAlign, int vAlign);

// Available and total physical memory in MB.
qint64 AvailPhysMemMB();
bool IsLowMemoryMachine();

// The standard picture folder (the "Bilder" folder of the user's data root)
// with a trailing separator, or empty. Set by the shell when the data folders
// are known.
QString StandardPictureFolder();
void SetStandardPictureFolder(const QString& folder);

// Shows the hourglass cursor while it lives (only with a window system).
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FActive = false;
};

} // namespace PictureSupport
