// Feeds arbitrary bytes to the paste of fields from the system clipboard, as
// the sibling program or a damaged clipboard could offer them. Any input
// pastes fields or stops with one of the reader's exceptions, never a crash
// or a hang.
#include "datasources/MediumData.h"
#include "document/EditCommands.h"
#include "document/FeldFactory.h"
#include "document/FieldClipboard.h"
#include "document/TFelder.h"
#include "fills/FillsStartup.h"
#include "foundation/TDataID.h"
#include "foundation/TypedStream.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <sanitizer/lsan_interface.h>

#include <QBuffer>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_fieldclipboard";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        __lsan_disable();
        auto* a = new QGuiApplication(argc, argv);
        __lsan_enable();
        InitFills();
        BuildDataFieldCatalogue();
        RegisterShapeCatalogue();
        RegisterStandardFeldKinds();
        CurrentMedium.AufnAnzahl = 3;
        return a;
    }();
    (void)app;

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
