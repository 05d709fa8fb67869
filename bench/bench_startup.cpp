// Start-up to a shown main window against a bare Qt window.
//
// BM_ProcessBareWindow and BM_ProcessMainWindow time a fresh process of this
// benchmark from its start until it reports its window shown: a plain
// QApplication with an empty QMainWindow of the main window's size, against
// the program's start-up (the same steps as the program's main block, with
// everything it reads and parses, on settings the parent wrote before) with
// its hidden main window finished by the two start-up steps (the start
// window answers "new document" at once). Goal: at most 1.3 times the bare
// window. Compare them from one run, e.g. with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true, so that the machine's load
// falls on both alike.
//
// BM_ProcessFirstWindow times the same start until the program's first
// window shows: the start window, as the program shows it at every start
// without a document named on the command line (the main window shows
// after the user's answer). Goal: at most 1.3 times BM_ProcessBareWindow,
// compared from one run as above.
//
// BM_ProcessMainWindowSilentUpdateServer times the same start with the
// update search due at every start and an update server that accepts the
// connection and never answers (a listening socket of this process). Goal:
// as fast as BM_ProcessMainWindow, whose search is switched off; compare
// them from one run.
//
// BM_ProcessMainWindowDamagedSettings/<kind> times the same start-up of a
// program that finds a damaged settings file of one kind (random bytes, NUL
// bytes, a 10 MB line, 32 MB of sections, duplicate sections), which it
// keeps aside and replaces by the defaults. Goal: under 1 s each.
//
// BM_BareWindow and BM_MainWindow time the window alone inside one process,
// from creation to shown and back, after the program-wide start-up.
#include "BenchProgram.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "shell/ProgramStartup.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TFrmWillkommen.h"
#include "shell/TMervaloApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

QString BenchProgram;

// A start with a new document asks for its sheet kind first; the timed
// user leaves that dialog at once, as the bare window has none. A start with
// damaged settings begins with the defaults and so asks the first start's
// questions; the user takes the offered answers at once.
void RunUntilShown(QWidget& Window)
{
    QTimer Decline;
    QObject::connect(&Decline, &QTimer::timeout, [] {
        auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!D || !D->isVisible())
            return;
        if (D->objectName() == QLatin1String("DlgLayoutBlatt"))
            D->reject();
        else
            D->accept();
    });
    Decline.start(1);
    while (!Window.isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// The damaged settings files of the benchmark, by kind.
const char* const DamageKinds[] = {"random", "nul", "line", "sections", "duplicates"};

QByteArray DamagedSettings(int Kind)
{
    QByteArray Bytes("[Status]\r\nLineal=0\r\n");
    switch (Kind) {
    case 0: {
        Bytes = QByteArray(64 * 1024, Qt::Uninitialized);
        quint32 Seed = 12345;
        for (char& C : Bytes) {
            Seed = Seed * 1664525u + 1013904223u;
            C = char(Seed >> 24);
        }
        break;
    }
    case 1: Bytes += QByteArray(4096, '\0'); break;
    case 2: Bytes += "GSPath=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n"; break;
    case 3:
        for (int I = 0; Bytes.size() < 32 * 1024 * 1024; ++I)
            Bytes += "[Abschnitt" + QByteArray::number(I) + "]\r\nSchluessel=Wert\r\n";
        break;
    default: Bytes += "[Main]\r\nNewFunc=0\r\n[status]\r\nLineal=0\r\n"; break;
    }
    return Bytes;
}

// Settings of a user who has started the program before, in the
// benchmark's home, with the start window's picture the earlier start kept.
void PrepareSettings()
{
    PrepareReturningUserSettings(qEnvironmentVariable("MV_BENCH_HOME"));
    StoreProgramPicture(ProgramPicture().toImage());
}

// The update search of the children's start: Intervall 1 searches at every
// start, 4 never.
void SetUpdateSearch(int Intervall, const QString& Server)
{
    SettingsStore()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), Intervall);
    SettingsStore()->WriteString(QStringLiteral("Update"), QStringLiteral("Server"), Server);
    SettingsStore()->UpdateFile();
}

// The main window as the program makes it: its interface is built while the
// start window waits for the answer, or right after the answer.
std::unique_ptr<TFrmMain> MakeMainWindow()
{
    auto Window = std::make_unique<TFrmMain>(nullptr, TFrmMain::TInterfaceBuild::WhileStartWindowShows);
    Window->Terminate = [] {};
    Window->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
        Choice = scNewLayout;
        return true;
    };
    return Window;
}

// The names main() gives the application before anything else.
void NameApplication()
{
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));
}

// The child processes: report "shown" on the standard output once the
// window is visible, then end. The program's child runs main()'s steps on
// the settings the parent prepared; one that finds them damaged prepares
// them again, as the user answers the first start's questions.
enum class TChild { Bare, Program, ProgramDamaged, ProgramFirstWindow };

int RunChild(int argc, char** argv, TChild Kind)
{
    if (Kind == TChild::Bare) {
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
    NameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    StartProgram();
    if (Kind == TChild::ProgramDamaged)
        PrepareSettings();
    if (Kind == TChild::ProgramFirstWindow) {
        // The real start window; once it shows (and has had its events, as
        // the bare window has), the user leaves it and the program ends.
        auto Window = MakeMainWindow();
        TFrmStatus Status;
        bool Ended = false;
        Window->Terminate = [&Ended] { Ended = true; };
        Window->StartWindow = ShowStartWindow;
        QTimer Watch;
        QObject::connect(&Watch, &QTimer::timeout, [&Watch] {
            auto* Start = qobject_cast<TFrmWillkommen*>(QApplication::activeModalWidget());
            if (!Start || !Start->isVisible())
                return;
            Watch.stop();
            QCoreApplication::processEvents();
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            Start->reject();
        });
        Watch.start(1);
        while (!Ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return 0;
    }
    {
        auto Window = MakeMainWindow();
        TFrmStatus Status;
        RunUntilShown(*Window);
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}

// Damage >= 0: the child finds a damaged settings file of that kind, written
// before the clock starts.
void TimeChild(benchmark::State& State, const char* Mode, int Damage = -1)
{
    const QByteArray Damaged = Damage >= 0 ? DamagedSettings(Damage) : QByteArray();
    for (auto _ : State) {
        if (Damage >= 0) {
            QFile::remove(SettingsFileName + QStringLiteral(".defekt"));
            QFile File(SettingsFileName);
            if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Damaged) != Damaged.size()) {
                State.SkipWithError("the damaged settings file could not be written");
                break;
            }
        }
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
        if (Damage >= 0 && QFileInfo(SettingsFileName + QStringLiteral(".defekt")).size() != Damaged.size()) {
            State.SkipWithError("the damaged settings file was not kept aside");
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
    SetUpdateSearch(4, QString());
    TimeChild(State, "--child-program");
}
BENCHMARK(BM_ProcessMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessFirstWindow(benchmark::State& State)
{
    SetUpdateSearch(4, QString());
    TimeChild(State, "--child-program-first");
}
BENCHMARK(BM_ProcessFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessMainWindowSilentUpdateServer(benchmark::State& State)
{
    // The system completes the connections; nobody reads or answers them.
    QTcpServer Silent;
    if (!Silent.listen(QHostAddress::LocalHost)) {
        State.SkipWithError("no listening socket on 127.0.0.1");
        return;
    }
    SetUpdateSearch(1, QStringLiteral("https://127.0.0.1:%1/").arg(Silent.serverPort()));
    TimeChild(State, "--child-program");
    SetUpdateSearch(4, QString());
}
BENCHMARK(BM_ProcessMainWindowSilentUpdateServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProcessMainWindowDamagedSettings(benchmark::State& State)
{
    State.SetLabel(DamageKinds[State.range(0)]);
    TimeChild(State, "--child-program-damaged", int(State.range(0)));
}
BENCHMARK(BM_ProcessMainWindowDamagedSettings)
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
        return RunChild(argc, argv, TChild::Bare);
    if (argc == 2 && std::strcmp(argv[1], "--child-program") == 0)
        return RunChild(argc, argv, TChild::Program);
    if (argc == 2 && std::strcmp(argv[1], "--child-program-damaged") == 0)
        return RunChild(argc, argv, TChild::ProgramDamaged);
    if (argc == 2 && std::strcmp(argv[1], "--child-program-first") == 0)
        return RunChild(argc, argv, TChild::ProgramFirstWindow);

    TMervaloApplication App(argc, argv);
    NameApplication();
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
