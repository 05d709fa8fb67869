// Feeds arbitrary bytes to the readers of picture records and of point and colour lists, as a
// damaged document would.
#include "foundation/drawing/PictureRecords.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int order = data[0] % 3;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    buffer.open(QIODevice::ReadOnly);
    try {
        TReader reader(buffer);
        for (int i = 0; i < 3; ++i) {
            switch ((order + i) % 3) {
            case 0:
                ReadGPImage(reader);
                break;
            case 1:
                ReadPointFArray(reader);
                break;
            default:
                ReadGPColorArray(reader);
                break;
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
