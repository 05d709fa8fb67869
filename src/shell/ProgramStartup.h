// The program-wide start-up before any window exists, and its shutdown: the
// one sequence that main() runs and that benchmarks of whole program paths
// run as well.
#pragma once

// Folders and the debug protocol, the registry store and the platform
// codecs, fonts, the central start-up with the shared data folders and their
// first-run copies, the product constants with the data-field catalogue,
// hint texts, the texture and structure catalogues, the graphic fonts, the shape catalogue with
// its picker previews, the field kinds and the shared scanner.
void StartProgram();
// Frees what StartProgram made, in the opposite order.
void EndProgram();
