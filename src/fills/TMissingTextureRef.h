// The reference of a texture the catalogue lacks, as a document stored it. The
// fill draws NoTexture() but writes this reference back, so a document opened
// where the texture is missing loses nothing when it is saved again, and finds
// the texture once the catalogue has it.
#pragma once
#include <QtGlobal>

struct TMissingTextureRef
{
    qint64 Checksum = 0;
    qint64 Size = 0;
    bool Kept = false;
};
