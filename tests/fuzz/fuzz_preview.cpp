// Layout documents from outside as open dialogs see them: the stored
// preview picture is shown or refused with its reason; never a crash.
#include "document/TPreviewImage.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_preview";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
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
