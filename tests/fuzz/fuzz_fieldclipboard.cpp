// Feeds arbitrary bytes to the paste of fields from the system clipboard, as
// the sibling program or a damaged clipboard could offer them. Any input
// pastes fields or stops with one of the reader's exceptions, never a crash
// or a hang.
#include "FuzzGuiApp.h"

#include "datasources/MediumData.h"
#include "document/EditCommands.h"
#include "document/FeldFactory.h"
#include "document/FieldClipboard.h"
#include "document/TFelder.h"
#include "fills/FillsStartup.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (EnsureFuzzGuiApp("fuzz_fieldclipboard")) {
        InitFills();
        BuildDataFieldCatalogue();
        RegisterShapeCatalogue();
        RegisterStandardFeldKinds();
        CurrentMedium.AufnAnzahl = 3;
    }

    TFelder felder;
    TEditCommands selection;
    try {
        ReadFieldClipboardData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), felder, nullptr,
                               selection);
    } catch (const Exception&) {
    }
    selection.ForgetSelection();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(buffer);
    felder.WriteTo(writer);
    return 0;
}
