// One character of a symbol font as an outline: the glyph of the named font
// when it is installed and has the character, otherwise the same sign from
// an installed font that has it (the signs of the Windows symbol fonts by
// their Unicode characters, other characters as they are).
#pragma once
#include <QString>
#include <cstdint>

class TGPGraphicsPath;

// Adds the outline of the Windows-1252 character Byte of font Family at em
// size EmSize, as AddString lays out one character at (0, 0) in the
// typographic format. Returns the family whose glyph was used; empty when
// no installed font has the sign (the path is left as it was).
QString AddSymbolCharacter(TGPGraphicsPath& Path, const QString& Family, uint8_t Byte, float EmSize);
