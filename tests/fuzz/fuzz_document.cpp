// libFuzzer target of the layout document reader: arbitrary bytes must give
// a document with fields of every kind or one of the reader's exceptions,
// never a crash, a hang or an allocation the data does not justify. What was
// read is written again and every sheet kind's fields are drawn on an A4
// page at 96 dpi, as the page view shows them at 100 %: the pictures of the
// pool and the objects' compound files of the appendix reach their fields'
// drawing only through a whole document.
#include "FuzzGuiApp.h"
#include "FuzzLayout.h"

#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/TFelder.h"
#include "document/TLayoutDocument.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"
#include "platform/fonts/TFontCatalog.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

namespace {

struct TSetup
{
    TSetup()
    {
        FeldLayout = &Layout;
        InitFills();
        BuildDataFieldCatalogue();
        RegisterShapeCatalogue();
        RegisterStandardFeldKinds();
        CurrentMedium.AufnAnzahl = 3;
    }
    // The layout sheet's fonts look families up; what fontconfig allocates
    // for itself on the first look-up is no leak of ours. Made first.
    bool AppReady = [] {
        EnsureFuzzGuiApp("fuzz_document", [] { gdi::TFontCatalog::OutlineFamilies(); });
        return true;
    }();
    TFuzzLayout Layout;
    TLayoutDocument Doc; // with the program's texture, structure and picture pools
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSetup setup;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        setup.Doc.ReadDocument(buffer);
        // What was read must be writable again.
        QByteArray out;
        QBuffer outBuffer(&out);
        outBuffer.open(QIODevice::WriteOnly);
        setup.Doc.WriteDocument(outBuffer);
        // An A4 page in tenths of a millimetre at 96 dpi, cleared for each
        // sheet kind that has fields.
        static QImage page = FuzzPage(96);
        for (int sheetKind = 0; sheetKind < SheetKindCount; ++sheetKind) {
            const TFelder& felder = setup.Doc.Felder(sheetKind);
            if (felder.Count() == 0)
                continue;
            page.fill(Qt::white);
            TMyGraphics g(&page, false, false);
            g.SetDeviceResolution(96, 96);
            g.Scale = 0.1f;
            g.SetPageScale(0.1f);
            for (int index = 0; index < 3; ++index)
                felder.DrawFelder(g, setup.Layout.GetBereich(sheetKind, index));
        }
    } catch (const Exception&) {
    }
    return 0;
}
