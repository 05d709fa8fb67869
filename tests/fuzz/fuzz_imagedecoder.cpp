// Feeds arbitrary bytes to the program's one picture decoder, as a damaged
// picture file or document would: through the platform decoder and its
// header look, the thumbnail from a camera's embedded preview, and through
// the picture units' decoder with its registered formats.
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/JpegHead.h"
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
    const JpegHead::THead head = JpegHead::Read(bytes);
    if (head.HasPreview() && (head.PreviewOffset < 0 || head.PreviewLength > bytes.size() - head.PreviewOffset))
        __builtin_trap();
    const TGPDecodeResult preview = TGPImageDecoder::DecodeEmbeddedThumbnail(bytes, QSize(100, 100));
    if (preview.Ok() && (preview.Image.width() > 100 || preview.Image.height() > 100))
        __builtin_trap();
    QString error;
    const QImage picture = DecodePicture(bytes, &error);
    if (picture.isNull() == error.isEmpty())
        __builtin_trap();
    (void)peeked;
    return 0;
}
