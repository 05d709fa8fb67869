/*
 * Mixes two colours channel by channel, leaving the top byte zero.
 */
#include "foundation/NamedColors.h"

#include "foundation/RtlFunctions.h"

quint32 BlendColors(quint32 C1, quint32 C2, int Percent)
{
    quint32 Result = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const int A = static_cast<int>((C1 >> Shift) & 0xFF);
        const int B = static_cast<int>((C2 >> Shift) & 0xFF);
        const float Quotient = static_cast<float>(B - A) / 100.0f;
        // From 0 to 255 at 50 per cent, 127.4999976 gives 127, because the float quotient lies
        // just below 2.55.
        const int V = qBound(0, Round(A + Percent * static_cast<double>(Quotient)), 255);
        Result |= static_cast<quint32>(V) << Shift;
    }
    return Result;
}
