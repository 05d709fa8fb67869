// The program-wide start-up before any window exists, and its shutdown: the
// one sequence that main() runs and that benchmarks of whole program paths
// run as well.
#pragma once

// Folders and the debug protocol, the registry store and the platform
// codecs, the central start-up with the shared data folders and their
// first-run copies, the product constants with the data-field catalogue,
// hint texts, the fill and shape models, the graphic fonts and the field
// kinds; the shared scanner starts at its first use. The program's own
// fonts are not among them: no window before the main window draws with
// them, so the main window's start-up registers them (RegisterProgramFonts)
// while the start window shows, at the latest before a document is made or
// read.
void StartProgram();
// StartProgram's first step: the system's font database (fontconfig's
// configuration, its font list and Qt's families from it) is filled on a
// thread of its own while the start-up goes on, where a second processor
// can run it; on a single processor the thread would only take turns with
// the start-up. The first window's first text waits for it under Qt's own
// lock (QFontDatabase's functions are thread-safe) and finds it filled.
// True when the thread was started; it ends before the application does
// (EndFontDatabaseFill, run by EndProgram and at the application's end).
bool StartFontDatabaseFill();
void EndFontDatabaseFill();
// The fill and shape models' part of StartProgram: the shared "nothing"
// fills, and the texture and structure catalogues, the shape catalogue and
// the picker previews, each made at its first use (dialogs and fill drawing
// need them, the main window's first showing does not). Needs the central
// start-up's folders.
void StartFillsAndShapes();
// Frees what StartProgram made, in the opposite order.
void EndProgram();
