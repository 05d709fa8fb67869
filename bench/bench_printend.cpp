// The interface's waits from the command to the end of the two largest
// operations of the program, every input made here.
//
// BM_PrintOf400LabelsInterfaceWaits: a large print as the print command runs
// it: 400 labels of the sample CD label (its photo over the whole disc),
// two per A4 sheet, the interface serving its events once per sheet. The
// finished job goes to a PDF queue: the private CUPS queue of
// scripts/cups-test-queue when MV_CUPS_QUEUE names it, otherwise a spooler
// of the benchmark's own that takes the file in blocks as a scheduler does.
// Reported: LongestWaitMs, the longest time the interface thread did not
// serve its events from the command to the end (a timer of 5 ms notes its
// turns); EndWaitMs, the wait from the last sheet to the end (finishing the
// job and handing it to the queue); the job's size. Arg 0 hands the job
// over on the interface thread, arg 1 on a worker while the interface
// serves its events.
//
// BM_RestoreOf300MBInterfaceWaits: the restore of a backup of 300 MB (data
// files that do not compress, packed by the program's own backup here), as
// "Einlesen der gesicherten Daten" runs it with its progress window, from
// the progress window's start to its end. Reported: LongestWaitMs as above;
// archive_MB.
//
// Goal of both: LongestWaitMs within 100 ms on a quiet machine.
#include "BenchPrintDevice.h"
#include "InterfaceWait.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupFrm.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/OffThread.h"
#include "platform/printing/TPrintDevice.h"
#include "shell/PrintLoop.h"
#include "shell/ProgramStartup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// An A4 printer whose scheduler takes each job's file in blocks of 64 KB
// into its spool, as the CUPS scheduler does, and lets it go.
class TSpoolingPrintDevice : public TPrintDevice
{
public:
    qint64 Bytes = 0;
    QTemporaryDir Spool;
    QStringList PrinterNames() override { return {QStringLiteral("Bench")}; }
    QString DefaultPrinterName() override { return QStringLiteral("Bench"); }
    bool ReadCaps(const QString&, TDeviceCaps& Caps) override
    {
        Caps.Papers = {{9, QStringLiteral("A4"), QStringLiteral("DIN A4"), 595.28, 841.89, 12, 12, 12, 12}};
        Caps.DefaultPaper = 9;
        return true;
    }
    int SubmitJob(const QString& Printer, const QString& PdfFile, const QString& Title, const TDeviceCaps& Caps,
                  const TJobSettings& Settings) override
    {
        const std::atomic<bool> Never{false};
        return SubmitJobUnlessStopped(Printer, PdfFile, Title, Caps, Settings, Never);
    }
    int SubmitJobUnlessStopped(const QString&, const QString& PdfFile, const QString&, const TDeviceCaps&,
                               const TJobSettings&, const std::atomic<bool>& Stop) override
    {
        QFile In(PdfFile), Out(Spool.filePath(QStringLiteral("job")));
        if (!In.open(QIODevice::ReadOnly) || !Out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        QByteArray Block(1 << 16, Qt::Uninitialized);
        qint64 Read = 0;
        while (!Stop && (Read = In.read(Block.data(), Block.size())) > 0)
            Out.write(Block.constData(), Read);
        Bytes += In.size();
        Out.close();
        Out.remove();
        return Stop ? 0 : 1;
    }
};

void BM_PrintOf400LabelsInterfaceWaits(benchmark::State& State)
{
    const bool OnWorker = State.range(0) != 0;
    const QString Sample = QStringLiteral(MV_SAMPLES) + QStringLiteral("/Beispiel CD-Etikett.mvk");
    if (!QFileInfo::exists(Sample)) {
        State.SkipWithError("the sample CD label is missing (the build makes it)");
        return;
    }
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    TSpoolingPrintDevice Own;
    const bool Cups = !Queue.isEmpty() && PrintDevice().PrinterNames().contains(Queue);
    if (!Cups)
        SetPrintDevice(&Own);
    FreeSharedPrinter();
    TLayoutDocument Doc;
    Doc.Load(Sample);
    const int Kind = skLabel;
    const TBlattInfo* Info = Doc.Layout().GetBlattInfo(Kind);
    const TBlattLinien* Lines = Doc.Layout().GetBlattLinien(Kind);
    if (!Info || !Lines) {
        State.SkipWithError("the sample has no label sheet");
        return;
    }
    TPrinter& Printer = SharedPrinter();
    if (Cups)
        Printer.SetPrinterName(Queue);
    Printer.SetUnits(puTenthMM);
    Printer.Title = QStringLiteral("CD/DVD-Etiketten");
    if (OnWorker)
        Printer.HandOff = [](const std::function<void()>& Work) {
            RunOffInterfaceThread<bool>([&Work] {
                Work();
                return true;
            });
        };
    double LongestOfRun = 0, EndWait = 0;
    qint64 JobBytes = 0;
    for (auto _ : State) {
        double Longest = 0;
        TWaitMeter Meter(Longest);
        QElapsedTimer SinceSheet;
        TPrintLoop Loop(Printer, *Info, Doc, *Lines);
        Loop.ItemExists = [](int Index) { return Index < 400; };
        // The status line of each sheet lets events run once, as the
        // status window does.
        Loop.Status = [&SinceSheet](const QString&) {
            QCoreApplication::processEvents();
            SinceSheet.start();
        };
        Meter.Start();
        Loop.PrintSheets(true);
        EndWait = SinceSheet.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        Meter.Stop();
        LongestOfRun = Longest;
        JobBytes = Own.Bytes;
        Own.Bytes = 0;
    }
    State.counters["LongestWaitMs"] = LongestOfRun;
    State.counters["EndWaitMs"] = EndWait;
    if (!Cups)
        State.counters["job_MB"] = double(JobBytes) / (1024.0 * 1024.0);
    Printer.HandOff = nullptr;
    FreeSharedPrinter();
    if (!Cups)
        SetPrintDevice(nullptr);
}
BENCHMARK(BM_PrintOf400LabelsInterfaceWaits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RestoreOf300MBInterfaceWaits(benchmark::State& State)
{
    // The program's folders in a data root of the row's own.
    QTemporaryDir Work;
    const QString Root = Work.filePath(QStringLiteral("Daten-Root/"));
    struct TFolders
    {
        QString Root = ProgramSettings.RootPath, Media = MediumDataFolder, Layouts = LayoutsFolder,
                Pictures = PicturesFolder, Graphics = GraphicsFolder, Common = CommonFilesFolder;
        ~TFolders()
        {
            ProgramSettings.RootPath = Root;
            MediumDataFolder = Media;
            LayoutsFolder = Layouts;
            PicturesFolder = Pictures;
            GraphicsFolder = Graphics;
            CommonFilesFolder = Common;
        }
    } Folders;
    ProgramSettings.RootPath = Root;
    MediumDataFolder = Root + QStringLiteral("Daten/");
    LayoutsFolder = Root + QStringLiteral("Layouts/");
    PicturesFolder = Root + QStringLiteral("Bilder/");
    GraphicsFolder = Root + QStringLiteral("Grafik/");
    CommonFilesFolder = Work.filePath(QStringLiteral("Gemeinsame Dateien/"));
    for (const QString* F : {&MediumDataFolder, &LayoutsFolder, &PicturesFolder, &GraphicsFolder, &CommonFilesFolder})
        QDir().mkpath(*F);
    // 30 data files of 10 MB that do not compress, in the data and layouts
    // folders, backed up into one archive.
    const QStringList Targets = {MediumDataFolder, LayoutsFolder};
    QStringList Files;
    {
        std::mt19937 Random(300);
        QByteArray Block(10 << 20, Qt::Uninitialized);
        for (int I = 0; I < 30; ++I) {
            auto* Words = reinterpret_cast<quint32*>(Block.data());
            for (qsizetype W = 0; W < Block.size() / 4; ++W)
                Words[W] = Random();
            Files << Targets[I % 2] + QStringLiteral("Sicherungsprobe%1").arg(I) +
                         (I % 2 ? QStringLiteral(".mvk") : QStringLiteral(".pvd"));
            QFile F(Files.last());
            if (!F.open(QIODevice::WriteOnly) || F.write(Block) != Block.size()) {
                State.SkipWithError("the data files cannot be written");
                return;
            }
        }
    }
    struct TRemove
    {
        const QStringList& Files;
        ~TRemove()
        {
            for (const QString& F : Files)
                QFile::remove(F);
        }
    } Remove{Files};
    // A message of the backup or the restore (a failure) is noted and
    // closed, so that the row ends with it instead of waiting.
    QStringList Messages;
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&Messages] {
        if (auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget()); W && W->isVisible()) {
            const QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
            Messages << W->windowTitle() + QStringLiteral(": ") + (Text ? Text->property("text").toString() : QString());
            W->done(QDialog::Rejected);
        }
    });
    Answer.start(50);
    // The settings file, which every backup holds.
    if (!SettingsStore())
        OpenSettings(SettingsFileName);
    SaveSettings();
    SettingsStore()->UpdateFile();
    const QString Archive = Work.filePath(QStringLiteral("Sicherung.MVL"));
    TDlgDatensicherung Dialog;
    if (!Dialog.CreateBackup(Archive, Archive, TCompressionLevel::colDefault)) {
        State.SkipWithError(qPrintable("the backup was not made: " + Messages.join(u' ')));
        return;
    }
    double LongestOfRun = 0;
    bool Failed = false;
    for (auto _ : State) {
        // The data files are gone, as after a lost disk: the restore writes
        // them all again.
        State.PauseTiming();
        for (const QString& F : Files)
            QFile::remove(F);
        State.ResumeTiming();
        // As the command does after its question: the progress window, the
        // restore, the window hidden again.
        LongestOfRun = LongestInterfaceWaitMs([&] {
            Dialog.FrmBackupCopy->ShowForRestore(Archive);
            Dialog.RestoreFromArchive(Archive, true, false);
            Dialog.FrmBackupCopy->StopAnimation();
            Dialog.FrmBackupCopy->hide();
        });
        Failed = Failed || Dialog.ErrorFlag() ||
                 !std::all_of(Files.begin(), Files.end(), [](const QString& F) { return QFileInfo(F).size() == 10 << 20; });
    }
    if (Failed || !Messages.isEmpty())
        State.SkipWithError(qPrintable("the restore failed: " + Messages.join(u' ')));
    State.counters["LongestWaitMs"] = LongestOfRun;
    State.counters["archive_MB"] = double(QFileInfo(Archive).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RestoreOf300MBInterfaceWaits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAfterStartUp(argc, argv);
}
