// Feeds arbitrary bytes to the program's one picture decoder, as a damaged
// picture file or document would: through the platform decoder and its
// header look, and through the picture units' decoder with its registered
// formats.
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QSize peeked = TGPImageDecoder::PeekSize(bytes);
    const TGPDecodeResult decoded = TGPImageDecoder::Decode(bytes);
    if (decoded.Ok() && !TGPImageDecoder::SizeAllowed(decoded.Image.width(), decoded.Image.height()))
        __builtin_trap();
    if (!decoded.Ok() && decoded.Message.isEmpty())
        __builtin_trap();
    QString error;
    const QImage picture = DecodePicture(bytes, &error);
    if (picture.isNull() == error.isEmpty())
        __builtin_trap();
    (void)peeked;
    return 0;
}
