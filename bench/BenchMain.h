// The mains of the benchmarks: Qt on its offscreen platform, and for those
// that draw text the program's own fonts registered before they run.
#pragma once

#include "foundation/textpaths/ProgramFonts.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark that needs Qt's offscreen platform only.
inline int RunBenchmarksOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
