// Entry point of Mervalo: the program-wide start-up in the order the parts
// depend on each other, the window, and the matching shutdown.
#include "controls/ControlsStartup.h"
#include "document/TBlaetterPool.h"
#include "document/TPreviewImage.h"
#include "fills/FillsStartup.h"
#include "foundation/Basics.h"
#include "foundation/GdiPStuff.h"
#include "foundation/ProductConstants.h"
#include "foundation/ProgramFonts.h"
#include "foundation/RegistryHelpers.h"
#include "foundation/SettingsStore.h"
#include "foundation/TDataID.h"
#include "foundation/TExtDialog.h"
#include "foundation/TGPTextCharPaths.h"
#include "foundation/TPrinter.h"
#include "foundation/TTextPool.h"
#include "foundation/PictureEffects.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "platform/scanner/TTwain32.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// Start-up before any window exists: folders and the debug protocol, the
// registry store and the platform codecs, fonts, the central start-up with
// the shared data folders and their first-run copies, the product constants,
// hint texts, the texture and structure catalogues, and the shape catalogue
// with its picker previews.
void StartProgram()
{
    InitBasics();
    ReadScreenResolution();
    InstallPlatformCodecs();
    InitRegistryHelpers();
    RegisterProgramFonts();
    CentralStartup();
    ProductStartup();
    InitControls();
    ApplyHintSettings();
    SetSoftBackgroundBlur(ImageGaussBlur);
    InitFills();
    LoadFillCatalogues(PatternFolder, StructureFolder);
    RegisterShapeCatalogue();
    InitShapeModel();
    RegisterPreviewImageFormat();
    CreateSharedTwain(ProductName);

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

// The settings: read from "MVL.opt", or once from the registry values of an
// older version when the file does not exist yet. Values of the page view
// that always start the same are reset.
void LoadProgramSettings()
{
    if (!OpenSettings(SettingsFileName)) {
        MigrateRegistrySettings();
        SaveSettings();
    }
    LoadDiscPrinterSettings();
    ProgramSettings.Entwurf = false;
    ProgramSettings.MarkInnere = true;
    ProgramSettings.MarkKnickL = true;
}

// Writes the settings; a failure is shown, the program still ends.
void SaveProgramSettings()
{
    try {
        SaveSettings();
        CloseSettings();
    } catch (const Exception& E) {
        TExtDialog Dialog;
        Dialog.DialogType = mtError;
        Dialog.Info = {QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:"), QStringLiteral("%s")};
        Dialog.ExecuteFmtArgs(E.Message());
    }
}

void EndProgram()
{
    FreeSharedTwain();
    FreeSharedPrinter();
    DoneShapeModel();
    ProductShutdown();
    CentralShutdown();
    DoneBasics();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));

    StartProgram();
    LoadProgramSettings();
    // The sheet types: the shipped schema file is copied for the user when
    // missing; what could not be read is reported once the window stands.
    const QString SchemaError = LoadSheetSchemas(GetSharedDataFolder(), GetCommonDataFolder());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Mervalo"));
    window.resize(1024, 700);
    window.show();
    if (!SchemaError.isEmpty()) {
        TExtDialog Message(&window);
        Message.DialogType = mtError;
        Message.Info = {QStringLiteral("%s")};
        Message.ExecuteFmtArgs(SchemaError);
    }
    const int Result = app.exec();

    SaveProgramSettings();
    EndProgram();
    return Result;
}
