// Start-up to a shown main window against a bare Qt window.
//
// BM_ProcessBareWindow and BM_ProcessMainWindow time a fresh process of this
// benchmark from its start until it reports its window shown: a plain
// QApplication with an empty QMainWindow of the main window's size, against
// the program's start-up (the same steps as the program's main block) with
// its hidden main window finished by the two start-up steps (the start
// window answers "new document" at once). Goal: at most 1.3 times the bare
// window.
//
// BM_BareWindow and BM_MainWindow time the window alone inside one process,
// from creation to shown and back, after the program-wide start-up.
#include "controls/ControlsStartup.h"
#include "document/TPreviewImage.h"
#include "fills/FillsStartup.h"
#include "foundation/runtime/Basics.h"
#include "foundation/drawing/PictureEffects.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/services/TDataID.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/messages/TTextPool.h"
#include "platform/scanner/TTwain32.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogue.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TMervaloApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

QString BenchProgram;

// A start with a new document asks for its sheet kind first; the timed
// user leaves that dialog at once, as the bare window has none.
void RunUntilShown(QWidget& Window)
{
    QTimer Decline;
    QObject::connect(&Decline, &QTimer::timeout, [] {
        if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            D && D->isVisible() && D->objectName() == QLatin1String("DlgLayoutBlatt"))
            D->reject();
    });
    Decline.start(1);
    while (!Window.isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// The program's start-up before any window exists, as its main block runs it.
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
}

// Settings without the printer warning, so that no message waits.
void PrepareSettings()
{
    OpenSettings(SettingsFileName);
    ProgramSettings.WarnKeinDrucker = false;
    SaveSettings();
    SettingsStore()->UpdateFile();
}

std::unique_ptr<TFrmMain> MakeMainWindow()
{
    auto Window = std::make_unique<TFrmMain>();
    Window->Terminate = [] {};
    Window->StartWindow = [](const QString&, int& Choice) {
        Choice = scNewLayout;
        return true;
    };
    return Window;
}

// The child processes: report "shown" on the standard output once the
// window is visible, then end.
int RunChild(int argc, char** argv, bool Program)
{
    if (!Program) {
        QApplication App(argc, argv);
        QMainWindow Window;
        Window.resize(850, 587);
        Window.show();
        RunUntilShown(Window);
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        return 0;
    }
    TMervaloApplication App(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    StartProgram();
    PrepareSettings();
    {
        auto Window = MakeMainWindow();
        TFrmStatus Status;
        RunUntilShown(*Window);
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}

void TimeChild(benchmark::State& State, const char* Mode)
{
    for (auto _ : State) {
        QProcess Child;
        const auto Start = std::chrono::steady_clock::now();
        Child.start(BenchProgram, {QString::fromLatin1(Mode)});
        bool Shown = false;
        while (Child.waitForReadyRead(20000)) {
            if (Child.readAll().contains("shown")) {
                Shown = true;
                break;
            }
        }
        const auto End = std::chrono::steady_clock::now();
        Child.waitForFinished(20000);
        if (!Shown) {
            State.SkipWithError("the child process did not show its window");
            break;
        }
        State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
    }
}

void BM_ProcessBareWindow(benchmark::State& State)
{
    TimeChild(State, "--child-bare");
}
BENCHMARK(BM_ProcessBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessMainWindow(benchmark::State& State)
{
    TimeChild(State, "--child-program");
}
BENCHMARK(BM_ProcessMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareWindow(benchmark::State& State)
{
    for (auto _ : State) {
        QMainWindow Window;
        Window.resize(850, 587);
        QMetaObject::invokeMethod(&Window, [&Window] { Window.show(); }, Qt::QueuedConnection);
        RunUntilShown(Window);
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindow(benchmark::State& State)
{
    for (auto _ : State) {
        auto Window = MakeMainWindow();
        RunUntilShown(*Window);
    }
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A private home, so that the benchmark neither reads nor writes the
    // user's settings; the children inherit it.
    QTemporaryDir Home;
    if (!qEnvironmentVariableIsSet("MV_BENCH_HOME")) {
        qputenv("MV_BENCH_HOME", Home.path().toLocal8Bit());
        qputenv("HOME", Home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toLocal8Bit());
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--child-bare") == 0)
        return RunChild(argc, argv, false);
    if (argc == 2 && std::strcmp(argv[1], "--child-program") == 0)
        return RunChild(argc, argv, true);

    TMervaloApplication App(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    BenchProgram = QCoreApplication::applicationFilePath();
    StartProgram();
    PrepareSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseSettings();
    return 0;
}
