// Values and records of our font layer: a logical font request, glyph
// metrics, kerning pairs and text metrics, with the numbers the program's
// font code expects (character sets, pitch and family bits, outline formats).
#pragma once
#include "platform/fonts/FontKinds.h"

#include <QString>
#include <array>
#include <cstdint>

namespace gdi {

// Character sets.
constexpr uint8_t AnsiCharset = 0;
constexpr uint8_t DefaultCharset = 1;
constexpr uint8_t SymbolCharset = 2;

// Output precision asking for outline fonts.
constexpr uint8_t OutTtPrecis = 4;

// Pitch (low two bits of a pitch-and-family byte).
constexpr uint8_t DefaultPitch = 0;
constexpr uint8_t FixedPitch = 1;
constexpr uint8_t VariablePitch = 2;

// Bits of the text metrics' pitch-and-family byte. Note the old convention:
// the "fixed pitch" bit is set for proportional fonts.
constexpr uint8_t TmpfFixedPitch = 0x01;
constexpr uint8_t TmpfVector = 0x02;
constexpr uint8_t TmpfTrueType = 0x04;

// Font weights.
constexpr int32_t WeightNormal = 400;
constexpr int32_t WeightBold = 700;

// Glyph outline formats.
constexpr uint32_t GgoMetrics = 0;
constexpr uint32_t GgoNative = 2;
constexpr uint32_t GgoUnhinted = 0x100;
constexpr uint32_t GdiError = 0xFFFFFFFFu;

// Records of a native outline buffer.
constexpr uint32_t TtPolygonType = 24;
constexpr uint16_t TtPrimLine = 1;
constexpr uint16_t TtPrimQSpline = 2;
constexpr uint16_t TtPrimCSpline = 3;

// A logical font: what the caller asks for.
struct TLogFont
{
    int32_t Height = 0;        // < 0: em height; > 0: cell height; 0: default
    int32_t Width = 0;
    int32_t Escapement = 0;    // tenths of a degree
    int32_t Orientation = 0;
    int32_t Weight = 0;        // 0 = normal
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = DefaultCharset;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    QString FaceName;          // at most 31 characters are used

    bool operator==(const TLogFont&) const = default;
};

// A 16.16 fixed-point value as the native outline buffer stores it.
struct TFixed
{
    uint16_t Fract = 0;
    int16_t Value = 0;
};

// Rounded to the nearest 1/65536; values beyond ±32768 saturate.
inline TFixed FixedFromDouble(double v)
{
    double scaled = v * 65536.0 + (v >= 0 ? 0.5 : -0.5);
    if (!(scaled == scaled))
        scaled = 0;
    scaled = scaled < -2147483648.0 ? -2147483648.0 : (scaled > 2147483647.0 ? 2147483647.0 : scaled);
    const int32_t raw = static_cast<int32_t>(scaled);
    TFixed f;
    f.Fract = static_cast<uint16_t>(raw & 0xFFFF);
    f.Value = static_cast<int16_t>(raw >> 16);
    return f;
}

// Integer part plus fraction / 65536.
inline double FixedToDouble(TFixed f)
{
    return f.Value + f.Fract / 65536.0;
}

struct TPointFx
{
    TFixed X;
    TFixed Y;
};

// Layout of the native outline buffer (all little-endian, packed):
//   polygon header: Cb (uint32, size of the polygon record with this header),
//                   Type (uint32, TtPolygonType), Start (TPointFx)
//   curve records:  Type (uint16), Count (uint16), Count x TPointFx
constexpr uint32_t PolygonHeaderSize = 16;
constexpr uint32_t CurveHeaderSize = 4;
constexpr uint32_t PointFxSize = 8;

// A 2 x 2 transformation applied to the outline: x' = M11 x + M21 y,
// y' = M12 x + M22 y.
struct TMat2
{
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1;
};

struct TGlyphMetrics
{
    uint32_t BlackBoxX = 0;
    uint32_t BlackBoxY = 0;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int16_t CellIncX = 0;
    int16_t CellIncY = 0;
};

// One kerning pair in logical units; the characters are Unicode code units.
struct TKerningPair
{
    uint16_t First = 0;
    uint16_t Second = 0;
    int32_t Amount = 0;
};

struct TTextMetric
{
    int32_t Height = 0;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = 0;
    uint8_t Italic = 0;
    uint8_t Underlined = 0;
    uint8_t StruckOut = 0;
    uint8_t PitchAndFamily = 0;
    uint8_t CharSet = 0;
    uint16_t FirstChar = 0;
    uint16_t LastChar = 0;
    uint16_t DefaultChar = 0;
    uint16_t BreakChar = 0;
};

struct TOutlineTextMetric
{
    TTextMetric TextMetric;
    std::array<uint8_t, 10> Panose{};
    int16_t FamilyClass = 0;   // OS/2 sFamilyClass (class in the high byte)
    uint16_t FsSelection = 0;
    uint32_t EmSquare = 0;     // font units per em
    int32_t Ascent = 0;        // typographic values, logical units
    int32_t Descent = 0;
    uint32_t LineGap = 0;
    int32_t CapEmHeight = 0;
    int32_t XHeight = 0;
    int32_t FontBoxLeft = 0, FontBoxTop = 0, FontBoxRight = 0, FontBoxBottom = 0;
    int32_t UnderscoreSize = 0;
    int32_t UnderscorePosition = 0;
    int32_t StrikeoutSize = 0;
    int32_t StrikeoutPosition = 0;
    int32_t ItalicAngle = 0;   // tenths of a degree
    QString FamilyName;
    QString FaceName;
    QString StyleName;
};

} // namespace gdi
