// Finding the selected printer's paper for a sheet of a given size.
#pragma once

class TPrinter;

// The number of the printer's paper of that size in 0.1 mm, either way
// round, within half a millimetre; 0 when the printer has none.
int FindPaperOfSize(const TPrinter& Printer, float Width, float Height);
