// Picture files from outside through the program's own codecs: any bytes
// read as a PNG and as a VGF picture either load or fail with the codec's
// error, never crash or allocate without bound; a PNG that loads is written
// again and read back.
#include "pictures/PngStuff.h"
#include "pictures/VgfStuff.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pictureformats";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TPNGImage png;
        png.LoadFromData(bytes);
        const QByteArray again = png.SaveToData();
        TPNGImage back;
        back.LoadFromData(again);
    } catch (const Exception&) {
    }
    try {
        TVGFImage vgf;
        vgf.LoadFromData(bytes);
    } catch (const Exception&) {
    }
    return 0;
}
