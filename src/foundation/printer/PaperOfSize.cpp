/*
 * Compares short side with short and long with long, each within 5 tenths of a millimetre, so 2970
 * x 2100 finds an entry of 2100 x 2970.
 */
#include "foundation/printer/PaperOfSize.h"

#include "foundation/printer/TPrinter.h"

#include <algorithm>
#include <cmath>

int FindPaperOfSize(const TPrinter& Printer, float Width, float Height)
{
    const float Short = std::min(Width, Height), Long = std::max(Width, Height);
    for (const TPaperEntry* P : Printer.Papers()) {
        const float W = float(P->Width), H = float(P->Height);
        if (std::abs(std::min(W, H) - Short) <= 5 && std::abs(std::max(W, H) - Long) <= 5)
            return P->Number;
    }
    return 0;
}
