// The main of a benchmark that draws text: Qt on its offscreen platform and
// the program's own fonts registered before the benchmarks run.
#pragma once

#include "foundation/textpaths/ProgramFonts.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

inline int RunBenchmarksWithProgramFonts(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
