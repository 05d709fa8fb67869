// Decompression of outside data: any input either inflates within the limit
// or fails with the program's exception.
#include "foundation/runtime/Compression.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        DecompressBuf(in, 0, 1 << 24);
    } catch (const Exception&) {
    }
    TMemoryZipStream m;
    m.Write(in.data(), in.size());
    try {
        m.Compress();
        m.Decompress(1 << 24);
    } catch (const Exception&) {
    }
    return 0;
}
