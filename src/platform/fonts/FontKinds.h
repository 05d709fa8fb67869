// The family kinds of a font as the font files tell them and the font
// requests name them: the upper four bits of a pitch-and-family byte.
#pragma once
#include <cstdint>

namespace gdi {

// Family kinds (upper four bits of a pitch-and-family byte).
constexpr uint8_t FamilyDontCare = 0x00;
constexpr uint8_t FamilyRoman = 0x10;
constexpr uint8_t FamilySwiss = 0x20;
constexpr uint8_t FamilyModern = 0x30;
constexpr uint8_t FamilyScript = 0x40;
constexpr uint8_t FamilyDecorative = 0x50;

} // namespace gdi
