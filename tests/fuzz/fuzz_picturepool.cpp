// Feeds arbitrary bytes to the picture pool section of a document and to
// picture records of every content version, as a damaged document would.
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "pictures/TMemBilder.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int version = 1 + data[0] % 27;
    const bool full = data[1] & 1;
    const bool withEffects = data[1] & 2;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    buffer.open(QIODevice::ReadOnly);
    try {
        TReader reader(buffer);
        ReadBilderPool(reader);
        SetLoadedVersions(13, version);
        ReadFullPictures = full;
        for (int i = 0; i < 4; ++i) {
            TBildInfo bild;
            bild.ReadFrom(reader, version, withEffects);
            bild.UpdateDisplayBitmap(true);
        }
        CommitBilderPool();
    } catch (const Exception&) {
        DiscardBilderPool();
    }
    ReadFullPictures = false;
    return 0;
}
