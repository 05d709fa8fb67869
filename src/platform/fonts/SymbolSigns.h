// The signs of the Windows symbol fonts as Unicode characters. Documents name
// symbol fonts such as Wingdings and pick a sign by its byte; where such a
// font is not installed, or the installed one lacks the sign, the sign's
// Unicode character drawn from an installed font that has it stands in.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace gdi {

// The Unicode character of sign Byte of the Windows symbol font Family
// (Wingdings), 0 when the family is no such font or the byte has no sign.
uint32_t WindowsSymbolSign(const QString& Family, uint8_t Byte);

// The installed families searched, in this order, for a stand-in sign.
QStringList SymbolSignFamilies();

// A sign drawn from another font: the family and the character to draw.
struct TSymbolStandIn
{
    QString Family;
    char32_t Code = 0;
};

// Where sign Byte of font Family comes from when Family cannot draw it: the
// first of SymbolSignFamilies that is installed under its own name and has
// the sign's Unicode character (a sign of a Windows symbol font by its
// character, any other byte of another font as its Windows-1252
// character). An empty Family when no installed font has it, or the byte
// makes no visible character or is no sign of a Windows symbol font.
TSymbolStandIn SymbolSignStandIn(const QString& Family, uint8_t Byte);

} // namespace gdi
