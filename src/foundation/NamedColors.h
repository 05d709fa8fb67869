// Colour functions on the platform's colour values (red in the lowest byte,
// then green, then blue), shared by the controls and the dialogs.
#pragma once

#include <QtGlobal>

// Each channel moves Percent per cent of the way from C1 to C2 (0 gives C1,
// 100 gives C2): C1 + Percent * ((C2 - C1) / 100) with the quotient held as a
// single-precision float, rounded to the nearest integer, halves to even.
// The values are taken as they are; system colours are not resolved.
quint32 BlendColors(quint32 C1, quint32 C2, int Percent);
