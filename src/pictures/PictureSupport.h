// Small services of the picture units that the foundation offers to the
// whole program; gathered here so that each has one place in this folder and
// can follow the foundation's version when that is built in.
#pragma once
#include "foundation/drawing/GdiPStuff.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace PictureSupport {

// True when the machine has at most 512 MB of physical memory.
bool IsLowMemoryMachine();

// The standard picture folder (the "Bilder" folder of the user's data root)
// with a trailing separator, or empty. Set by the shell when the data folders
// are known.
QString StandardPictureFolder();
void SetStandardPictureFolder(const QString& folder);

} // namespace PictureSupport
