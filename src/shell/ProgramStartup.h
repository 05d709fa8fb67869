// The program-wide start-up before any window exists, and its shutdown: the
// one sequence that main() runs and that benchmarks of whole program paths
// run as well.
#pragma once

// Folders and the debug protocol, the registry store and the platform
// codecs, the central start-up with the shared data folders and their
// first-run copies, the product constants with the data-field catalogue,
// hint texts, the fill and shape models, the graphic fonts, the field kinds
// and the shared scanner. The program's own fonts are not among them: no
// window before the main window draws with them, so the main window's
// start-up registers them (RegisterProgramFonts) while the start window
// shows, at the latest before a document is made or read.
void StartProgram();
// The fill and shape models' part of StartProgram: the shared "nothing"
// fills, and the texture and structure catalogues, the shape catalogue and
// the picker previews, each made at its first use (dialogs and fill drawing
// need them, the main window's first showing does not). Needs the central
// start-up's folders.
void StartFillsAndShapes();
// Frees what StartProgram made, in the opposite order.
void EndProgram();
