/*
 * Runs the start-up steps in one fixed order on the calling thread, while the font database is
 * filled beside them on a second thread. One file-wide thread handle links the start of that fill,
 * its join and the application's post routine. The shutdown joins the thread before it releases
 * anything else.
 */
#include "shell/ProgramStartup.h"

#include "controls/ControlsStartup.h"
#include "controls/TRichEditLayout.h"
#include "document/FeldFactory.h"
#include "document/TPreviewImage.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/messages/TTextPool.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/scanner/TTwain32.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogue.h"
#include "text/RtfLayout.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>

#include <thread>

namespace {

// Joinable from the start of the fill until the join, so it doubles as the "already started" flag.
// Destroying it unjoined would terminate the process.
std::thread FontDatabaseFill;

} // namespace

bool StartFontDatabaseFill()
{
    // A start over an unjoined thread would terminate the process, so a repeated call returns
    // false. Without a QGuiApplication there is no font database to fill.
    if (FontDatabaseFill.joinable() || QThread::idealThreadCount() < 2 ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    FontDatabaseFill = std::thread([] { QFontDatabase::families(); });
    // Joins at the application's end even when EndProgram did not run; after EndProgram it finds
    // nothing joinable and returns.
    qAddPostRoutine(EndFontDatabaseFill);
    return true;
}

void EndFontDatabaseFill()
{
    if (FontDatabaseFill.joinable())
        FontDatabaseFill.join();
}

void StartFillsAndShapes()
{
    InitFills();
    LoadFillCataloguesOnFirstUse(PatternFolder, StructureFolder);
    RegisterShapeCatalogueOnFirstUse();
    InitShapeModel();
}

void StartProgram()
{
    StartFontDatabaseFill();
    InitBasics();
    ReadScreenResolution();
    TGPImageDecoder::SetReaderLimit();
    InstallPlatformCodecs();
    InitRegistryHelpers();
    CentralStartup();
    ProductStartup();
    InitControls();
    // the rich edit breaks its lines where the page breaks them
    TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    ApplyHintSettings();
    KeepLabelsPlain();
    StartFillsAndShapes();
    StartGraphicFonts(CommonFilesFolder, SharedFilesFolder);
    RegisterStandardFeldKinds();
    RegisterPreviewImageFormat();
    // The shared scanner starts at its first use (SharedTwain), in the
    // picture dialog: starting SANE here held up the first window.
}

void EndProgram()
{
    // Blocks until the fill is done, so no font lookup runs beside the shutdown below.
    EndFontDatabaseFill();
    FreeSharedTwain();
    FreeSharedPrinter();
    DoneShapeModel();
    StopGraphicFonts();
    ProductShutdown();
    CentralShutdown();
    DoneBasics();
}
