// The gallery's readers of server data: any catalogue and any downloaded
// picture file is read or refused with a result code, never more.
#include "pictures/gallery/GalleryCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray In(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Gallery::TBilderInfos Catalogue(In);
    for (const auto& Theme : Catalogue.Themes())
        for (const auto& Picture : Theme->Pictures())
            (void)Picture->GetDisplayText();
    QByteArray File = In;
    QByteArray Target;
    (void)UnpackGalleryPicture(File, Target);
    return 0;
}
