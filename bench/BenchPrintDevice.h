// What the benchmarks of printing share: a printer system of one A4
// printer that looks at each finished job and throws it away, and the main
// of a benchmark that runs after the program's own start-up.
#pragma once

#include "foundation/textpaths/ProgramFonts.h"
#include "platform/printing/TPrintDevice.h"
#include "shell/ProgramStartup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// One A4 printer; finished jobs are looked at and thrown away.
class TDiscardingPrintDevice : public TPrintDevice
{
public:
    qint64 Bytes = 0;
    QStringList PrinterNames() override { return {QStringLiteral("Bench")}; }
    QString DefaultPrinterName() override { return QStringLiteral("Bench"); }
    bool ReadCaps(const QString&, TDeviceCaps& Caps) override
    {
        Caps.Papers = {{9, QStringLiteral("A4"), QStringLiteral("DIN A4"), 595.28, 841.89, 12, 12, 12, 12}};
        Caps.DefaultPaper = 9;
        return true;
    }
    int SubmitJob(const QString&, const QString& PdfFile, const QString&, const TDeviceCaps&,
                  const TJobSettings&) override
    {
        Bytes += QFileInfo(PdfFile).size();
        return 1;
    }
};

// The main of a benchmark on Qt's offscreen platform after the program's
// start-up, which works in a home of its own.
inline int RunBenchmarksAfterStartUp(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir Home;
    for (const char* Name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(Name, QFile::encodeName(Home.path()));
    QApplication App(argc, argv);
    StartProgram();
    RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndProgram();
    return 0;
}
