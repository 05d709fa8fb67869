// The Qt application the fuzz targets that draw, lay out text or load
// pictures need, started once on the offscreen platform, and the leak
// suppressions those targets share. Include from the one source file of a
// fuzz target.
#pragma once

#include <sanitizer/lsan_interface.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

// Libraries that keep state to the end of the process and never free it;
// what they keep is no leak of ours.
#define MV_FUZZ_LEAK_SUPPRESSIONS "leak:libfontconfig.so\n"

// Defines the leak checker's suppression list for this fuzz target. Use once
// per target binary, at namespace scope.
#define MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()                                                                           \
    extern "C" const char* __lsan_default_suppressions()                                                               \
    {                                                                                                                  \
        return MV_FUZZ_LEAK_SUPPRESSIONS;                                                                              \
    }

// Starts the application named Name on the offscreen platform unless it runs
// already (with Widgets, one that can make the program's controls); answers
// whether it was started now, so the caller can do its own
// one-time set-up after it. The application lives for the whole run: what
// the platform keeps from its start-up, and what WhileStarting keeps, is not
// counted as a leak.
inline bool EnsureFuzzGuiApp(const char* Name, void (*WhileStarting)() = nullptr, bool Widgets = false)
{
    if (QCoreApplication::instance())
        return false;
    // the application keeps referring to its arguments to the end of the
    // process, past the destruction of static objects
    static int Argc = 1;
    static char ProgramName[64];
    qstrncpy(ProgramName, Name, sizeof ProgramName);
    static char* Argv[] = {ProgramName, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    __lsan_disable();
    if (Widgets)
        new QApplication(Argc, Argv);
    else
        new QGuiApplication(Argc, Argv);
    if (WhileStarting)
        WhileStarting();
    __lsan_enable();
    return true;
}

// An A4 page at Dpi dots per inch, as a page view or a printer page gets
// it. A target keeps its pages for the whole run (cleared for each input):
// fresh memory for a page at 300 dpi costs more than most drawings on it.
inline QImage FuzzPage(int Dpi)
{
    return QImage(qRound(210 / 25.4 * Dpi), qRound(297 / 25.4 * Dpi), QImage::Format_ARGB32_Premultiplied);
}
