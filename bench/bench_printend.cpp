// The interface's waits while a large print runs, as the print command runs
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
// serves its events. Goal: LongestWaitMs within 100 ms on a quiet machine.
#include "BenchPrintDevice.h"
#include "InterfaceWait.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/OffThread.h"
#include "platform/printing/TPrintDevice.h"
#include "shell/PrintLoop.h"
#include "shell/ProgramStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAfterStartUp(argc, argv);
}
