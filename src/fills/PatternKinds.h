// The pattern kinds the program knows, under their codes.
#pragma once
#include "fills/TPatternBasic.h"

// The reading and copy constructors of the kind with Code; false (and
// nothing set) for a code without a kind.
bool StandardPatternKind(quint8 Code, TPatternReader& Reader, TPatternCopier& Copier);
// Registers every kind of the program under its code, replacing whatever
// was registered there before.
void RegisterStandardPatternKinds();
