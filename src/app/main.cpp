// Entry point of Mervalo: the program-wide start-up in the order the parts
// depend on each other, the window, and the matching shutdown.
#include "document/TBlaetterPool.h"
#include "fills/FillsStartup.h"
#include "foundation/Basics.h"
#include "foundation/GdiPStuff.h"
#include "foundation/ProgramFonts.h"
#include "foundation/RegistryHelpers.h"
#include "foundation/TDataID.h"
#include "foundation/TGPTextCharPaths.h"
#include "foundation/TPrinter.h"
#include "foundation/TTextPool.h"
#include "foundation/PictureEffects.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// Start-up before any window exists: folders and the debug protocol, the
// registry store and the platform codecs, fonts, hint texts, the texture and
// structure catalogues, and the shape catalogue with its picker previews.
void StartProgram()
{
    InitBasics();
    ReadScreenResolution();
    InstallPlatformCodecs();
    InitRegistryHelpers();
    RegisterProgramFonts();
    ApplyHintSettings();
    SetSoftBackgroundBlur(ImageGaussBlur);
    InitFills();
    LoadFillCatalogues();
    RegisterShapeCatalogue();
    InitShapeModel();

    // The shared printer works in tenths of a millimetre and landscape from
    // the start. Without a usable printer the program runs on; printing
    // reports the printer's failure when it is asked for.
    try {
        TPrinter& Printer = SharedPrinter();
        if (!Printer.GetPrinters().isEmpty()) {
            Printer.SetUnits(puTenthMM);
            Printer.SetOrientation(TPrinterOrientation::Landscape);
        }
    } catch (const Exception&) {
    }
}

void EndProgram()
{
    FreeSharedPrinter();
    DoneShapeModel();
    DoneBasics();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));

    StartProgram();
    // The sheet types: the shipped schema file is copied for the user when
    // missing; what could not be read is reported once the window stands.
    const QString SchemaError = LoadSheetSchemas(GetSharedDataFolder(), GetCommonDataFolder());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Mervalo"));
    window.resize(1024, 700);
    window.show();
    if (!SchemaError.isEmpty())
        QMessageBox::critical(&window, QStringLiteral("Fehler!"), SchemaError);
    const int Result = app.exec();

    EndProgram();
    return Result;
}
