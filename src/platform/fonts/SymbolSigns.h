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

} // namespace gdi
