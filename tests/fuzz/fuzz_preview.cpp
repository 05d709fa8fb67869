// Layout documents from outside as open dialogs see them: the stored
// preview picture is shown or refused with its reason; never a crash.
#include "FuzzGuiApp.h"

#include "document/TPreviewImage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_preview");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TPreviewImage preview;
    try {
        preview.LoadFromStream(buffer);
        (void)preview.Bitmap.pixel(0, 0);
    } catch (const Exception&) {
    }
    return 0;
}
