// The mains of the benchmarks: Qt on its offscreen platform, and for those
// that draw text the program's own fonts registered before they run.
#pragma once

#include "foundation/textpaths/ProgramFonts.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark on Qt's offscreen platform; with ProgramFonts the
// program's own fonts are registered first.
inline int RunBenchmarksOffscreen(int argc, char** argv, bool ProgramFonts = false)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (ProgramFonts)
        RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunBenchmarksWithProgramFonts(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv, true);
}
