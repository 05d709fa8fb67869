// One step of the program's random generator (the old linear congruential
// generator: seed := seed * 0x08088405 + 1) on a seed the caller holds.
// Random in RtlFunctions steps the program-wide seed with it; a loop that
// draws many numbers keeps the seed in a local and stores it back, so the
// numbers are the same as from Random.
#pragma once

#include <QtGlobal>

// The next integer in [0, Range) (0 when Range is 0 or less); the seed
// steps either way.
inline int RandomStep(quint32& Seed, int Range)
{
    Seed = Seed * 0x08088405u + 1u;
    if (Range <= 0)
        return 0;
    return static_cast<int>((static_cast<quint64>(Seed) * static_cast<quint32>(Range)) >> 32);
}
