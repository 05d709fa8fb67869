// Picture files from outside through the program's own codecs: any bytes
// read as a PNG and as a VGF picture either load or fail with the codec's
// error, never crash or allocate without bound; a PNG that loads is written
// again and read back.
#include "FuzzGuiApp.h"

#include "pictures/PngStuff.h"
#include "pictures/VgfStuff.h"


#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_pictureformats");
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
