/*
 * Holds the versions of the data being read, starting as the current ones.
 */
#include "foundation/runtime/ContentVersion.h"

int LoadedFormatVersion = LayoutFormatVersion;
int LoadedContentVersion = ContentVersion;

void SetLoadedVersions(int formatVersion, int contentVersion)
{
    LoadedFormatVersion = formatVersion;
    LoadedContentVersion = contentVersion;
}
