/*
 * Keeps the standard picture folder in one program-wide string and remembers the machine's memory
 * check.
 */
#include "pictures/PictureSupport.h"

#include "foundation/runtime/Basics.h"



namespace PictureSupport {

namespace {
QString& FolderStore()
{
    static QString folder;
    return folder;
}
} // namespace

bool IsLowMemoryMachine()
{
    static const bool low = GetTotalPhysMemMB() <= 512;
    return low;
}

QString StandardPictureFolder()
{
    return FolderStore();
}

void SetStandardPictureFolder(const QString& folder)
{
    QString f = folder;
    // An empty folder stays empty; a slash alone would name the root.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    FolderStore() = f;
}

} // namespace PictureSupport
