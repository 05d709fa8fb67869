// Feeds arbitrary bytes to the metafile pictures of the GDI+ layer, as an
// EMF or WMF in a document, a dropped file or a stored object would come:
// the header is read and the records are played into a small bitmap and
// into a picture field as large as an A4 page, at 96 dpi as the page view
// shows it and at 300 dpi as a printer page gets it; the bytes also go to
// the bitmap reader that metafiles and objects share.
#include "FuzzGuiApp.h"

#include "platform/gdiplus/DibImage.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_metafile");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TGPMetafile meta(bytes);
    if (meta.GetLastStatus() == TGPStatus::Ok) {
        if (meta.GetWidth() < 1 || meta.GetHeight() < 1)
            __builtin_trap();
        (void)meta.Render(61, 47);
        // The pages are made once for the whole run and cleared for each
        // input: fresh memory of an A4 page at 300 dpi (35 MB) for every
        // input costs many times what playing the records does.
        static QImage pages[] = {FuzzPage(96), FuzzPage(300)};
        for (QImage& page : pages) {
            page.fill(Qt::white);
            QPainter painter(&page);
            meta.Play(painter, QRectF(page.rect()));
        }
    }
    (void)DibImage::DecodePacked(bytes);
    return 0;
}
