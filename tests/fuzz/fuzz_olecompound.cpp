// Feeds arbitrary bytes to the reader of stored OLE objects, as the object
// storage of a document would come: the compound file is opened read-only,
// its type and cached picture are read, and the picture is drawn small.
#include "FuzzGuiApp.h"

#include "platform/gdiplus/TGPMetafile.h"
#include "platform/ole/TOleObject.h"

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_olecompound");
    const TOleObject object(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (const auto* meta = dynamic_cast<const TGPMetafile*>(object.Presentation()))
        (void)meta->Render(41, 29);
    (void)object.TypeName();
    return 0;
}
