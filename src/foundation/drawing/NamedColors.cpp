/*
 * Looks up and computes colours from one constant table, keeping no changeable state of its own.
 * ColorToName and ColorToRGBBytes pass a colour through PlatformColorRGB first; ColorBrightness
 * and ColorHSVValue get their channels from ColorToRGBBytes, while BlendColors works on the raw
 * bytes. MakeColor joins channels again for RandomColor and HSVToColor. RandomColor draws until a
 * colour falls in the range given by BrightnessClassRange, whose class numbers
 * FillBrightnessFilterList pairs with display texts. Hue, saturation and value are held as bytes,
 * so a conversion there and back can shift a channel slightly.
 */
#include "foundation/drawing/NamedColors.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/base/SystemColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The names are also the search keys of NameToColor, so changing a spelling makes the old text
// unknown. Red sits in the low byte: "Rot" is 0x0000FF and "Blau" 0xFF0000. Where two rows share a
// colour, ColorToName reports the earlier one.
const TNamedColor Table[] = {
    {"Schwarz", 0x000000u},
    {"Dunkles Schiefergrau", 0x4F4F2Fu},
    {"Mattes Grau", 0x696969u},
    {"Grau", 0x808080u},
    {"Schiefergrau", 0x908070u},
    {"Helles Schiefergrau", 0x998877u},
    {"Dunkelgrau", 0x555555u},
    {"Silbern", 0xC0C0C0u},
    {"Gainsboro", 0xDCDCDCu},
    {"Hellgrau", 0xD3D3D3u},
    {"Weißer Rauch", 0xF5F5F5u},
    {"Weiß", 0xFFFFFFu},
    {"Blütenweiß", 0xF0FAFFu},
    {"Elfenbein", 0xF0FFFFu},
    {"Schneeweiß", 0xFAFAFFu},
    {"Gespenter-Weiß", 0xFFF8F8u},
    {"Mittleres Grau", 0xA9A9A9u},
    {"Dreckiges Weiss", 0xEEEEEEu},
    {"Kastanienbraun", 0x000080u},
    {"Dunkelrot", 0x00008Bu},
    {"Rot", 0x0000FFu},
    {"Orangerot", 0x0045FFu},
    {"Schamotte", 0x2222B2u},
    {"Karmesinrot", 0x3C14DCu},
    {"Tomatenrot", 0x4763FFu},
    {"Korallenrot", 0x507FFFu},
    {"Indian-Red", 0x5C5CCDu},
    {"Salmrot", 0x7280FAu},
    {"Dunkeles Salmrot", 0x7A96E9u},
    {"Helles Salmrot", 0x7AA0FFu},
    {"Helles Korallenrot", 0x8080F0u},
    {"Rostbraun", 0x8F8FBCu},
    {"Leichtrosa", 0xE1E4FFu},
    {"Blassrosa", 0xF5F0FFu},
    {"Sattelbraun", 0x13458Bu},
    {"Sienna", 0x2D52A0u},
    {"Braun", 0x2A2AA5u},
    {"Schokoladenbraun", 0x1E69D2u},
    {"Dunkles Goldgelb", 0x0B86B8u},
    {"Peru", 0x3F85CDu},
    {"Goldgelb", 0x20A5DAu},
    {"Gelbbraun", 0x8CB4D2u},
    {"Navajo-Weiß", 0xADDEFFu},
    {"Weizen-Gelb", 0xB3DEF5u},
    {"Mokasin-Braun", 0xB5E4FFu},
    {"Bisque", 0xC4E4FFu},
    {"Mandelfarben", 0xCDEBFFu},
    {"Altweiß", 0xD7EBFAu},
    {"Beige", 0xDCF5F5u},
    {"Leinen", 0xE6F0FAu},
    {"Orange", 0x0080FFu},
    {"Dunkelorange", 0x008CFFu},
    {"Hellorange", 0x00A5FFu},
    {"Sandbraun", 0x60A4F4u},
    {"Gold", 0x00D7FFu},
    {"Khaki", 0x8CE6F0u},
    {"Gelb", 0x00FFFFu},
    {"Blasses Goldgelb", 0xAAE8EEu},
    {"Zitronen-Chiffon", 0xCDFAFFu},
    {"Helles Goldgelb", 0xD2FAFAu},
    {"Papaya", 0xD5EFFFu},
    {"Zartpfirsich", 0xB9DAFFu},
    {"Maisgelb", 0xDCF8FFu},
    {"Hellgelb", 0xE0FFFFu},
    {"Altrosa", 0xEEF5FFu},
    {"Hellbeige", 0xE6F5FDu},
    {"Burlywood", 0x87D8DEu},
    {"Dunkelkhaki", 0x6BB7BDu},
    {"Dunkelgelb", 0x00BFBFu},
    {"Olive", 0x008080u},
    {"Dunkelgrün", 0x006400u},
    {"Olivgrün", 0x238E6Bu},
    {"Dunkles Olivgrün", 0x2F6B55u},
    {"Grün", 0x008000u},
    {"Waldgrün", 0x228B22u},
    {"Meeresgrün", 0x578B2Eu},
    {"Mittleres Meeresgrün", 0x71B33Cu},
    {"Dunkeles Lindgrün", 0x32CD32u},
    {"Gelbgrün", 0x32CD9Au},
    {"Hellgrün", 0x90EE90u},
    {"Mittleres Frühlingsgrün", 0x9AFA00u},
    {"Blassgrün", 0x98FB98u},
    {"Rasengrün", 0x00FC7Cu},
    {"Lindgrün", 0x00FF00u},
    {"Grüngelb", 0x2FFFADu},
    {"Chartreuse", 0x00FF7Fu},
    {"Frühlingsgrün", 0x7FFF00u},
    {"Helles Lindgrün", 0x7FFF7Fu},
    {"Dunkles Meeresgrün", 0x8BBC8Fu},
    {"Honigtau", 0xF0FFF0u},
    {"Blasslila", 0xFAE6E6u},
    {"Helles Minzgrün", 0xFAFFF5u},
    {"Blassblau", 0xFFF8F0u},
    {"Blaugrün", 0x808000u},
    {"Dunkles Cyan", 0x8B8B00u},
    {"Kadetten Blau", 0xA09E5Fu},
    {"Helles Meeresgrün", 0xAAB220u},
    {"Mittleres Aquamarin", 0xAACD66u},
    {"Mittleres Türkis", 0xCCD148u},
    {"Türkis", 0xD0E040u},
    {"Dunkles Türkis", 0xD1CE00u},
    {"Helles Himmelblau", 0xFACE87u},
    {"Himmelblau", 0xEBCE87u},
    {"Aquamarin", 0xD4FF7Fu},
    {"Cyan", 0xFFFF00u},
    {"Mittleres Cyan", 0xF0F000u},
    {"Blasstürkis", 0xEEEEAFu},
    {"Helles Cyan", 0xFFFFE0u},
    {"Azurblau", 0xFFFFF0u},
    {"Mitternachtsblau", 0x701919u},
    {"Marineblau", 0x800000u},
    {"Dunkelblau", 0x8B0000u},
    {"Dunkles Schieferblau", 0x8B3D48u},
    {"Mittleres Blau", 0xCD0000u},
    {"Schieferblau", 0xCD5A6Au},
    {"Stahlblau", 0xB48246u},
    {"Blau", 0xFF0000u},
    {"Königsblau", 0xE16941u},
    {"Mittleres Schieferblau", 0xEE687Bu},
    {"Kornblumenblau", 0xED9564u},
    {"Hellblau", 0xE6D8ADu},
    {"Dodger Blau", 0xFF901Eu},
    {"Dunkles Himmelblau", 0xFFBF00u},
    {"Helles Stahlblau", 0xDEC4B0u},
    {"Puderblau", 0xE6E0B0u},
    {"Mittleres Purpurrot", 0xDB7093u},
    {"Blauviolett", 0xE22B8Au},
    {"Inidigo", 0x82004Bu},
    {"Purpurrot", 0x800080u},
    {"Dunkles Magenta", 0x8B008Bu},
    {"Orchidee (dunkel)", 0xCC3299u},
    {"Dunkles Violett", 0xD30094u},
    {"Orchidee (mittel)", 0xD355BAu},
    {"Fuchsie", 0xFF00FFu},
    {"Orchidee", 0xD670DAu},
    {"Violett", 0xEE82EEu},
    {"Pflaume", 0xDDA0DDu},
    {"Hellviolett", 0xD8BFD8u},
    {"Hellrosa", 0xC1B6FFu},
    {"Rosa", 0xCBC0FFu},
    {"Intensivrosa", 0xB469FFu},
    {"Blasses Violettrot", 0x9370DBu},
    {"Dunkelrosa", 0x9314FFu},
    {"Mittleres Violettrot", 0x8515C7u},
};

// Derived from the array, so the count follows when rows are added or removed.
constexpr int TableCount = int(sizeof(Table) / sizeof(Table[0]));

} // namespace

// Points at static data that the caller must not free. The table has no end marker, so a loop over
// it needs NamedColorCount.
const TNamedColor* NamedColorTable() { return Table; }
int NamedColorCount() { return TableCount; }

QString ColorToName(quint32 Color, bool HexWhenUnnamed)
{
    // Both markers are compared as raw values, before the colour is resolved to RGB for the table
    // search.
    if (Color == NamedNoColor)
        return QStringLiteral("(keine)");
    if (Color == NamedAutoColor)
        return QStringLiteral("Automatisch");
    const quint32 rgb = PlatformColorRGB(Color);
    for (const TNamedColor& row : Table)
        if (row.Color == rgb)
            return QString::fromUtf8(row.Name);
    if (!HexWhenUnnamed)
        return QStringLiteral("<Ohne Namen>");
    quint8 r, g, b;
    ColorToRGBBytes(rgb, r, g, b);
    // Each channel is padded to two digits, so red 255, green 10, blue 0 gives "#FF0A00", in
    // reading order rather than the byte order of the value.
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The comparison is exact, case included. "(keine)", "Automatisch" and "#RRGGBB" texts from
// ColorToName are not table names and give false; Color then keeps its previous value.
bool NameToColor(const QString& Name, quint32& Color)
{
    for (const TNamedColor& row : Table)
        if (QString::fromUtf8(row.Name) == Name) {
            Color = row.Color;
            return true;
        }
    return false;
}

int ColorBrightness(quint32 Color)
{
    quint8 r, g, b;
    ColorToRGBBytes(Color, r, g, b);
    // The weights add up to 256, so white gives exactly 255 and the result needs no clamp. The
    // division truncates: pure green gives 151 * 255 / 256 = 150.
    return (77 * r + 151 * g + 28 * b) / 256;
}

void BrightnessClassRange(int BrightnessClass, int& Low, int& High)
{
    // Bit 7 is masked off, so 0x81 selects the same range as 1. The ranges overlap: a brightness
    // of 200 belongs to classes 1 and 2.
    switch (BrightnessClass & 0x7F) {
    case 1: Low = 192; High = 255; break;
    case 2: Low = 128; High = 255; break;
    case 3: Low = 64; High = 192; break;
    case 4: Low = 0; High = 128; break;
    case 5: Low = 0; High = 64; break;
    default: Low = 0; High = 255; break;
    }
}

// Works by rejection, so the number of draws taken from the generator varies from call to call.
// The loop has no limit: each range must contain colours that also pass the grey test, or it would
// never end.
quint32 RandomColor(int BrightnessClass, bool AllowGrey)
{
    int low, high;
    BrightnessClassRange(BrightnessClass, low, high);
    for (;;) {
        const int r = Random(255), g = Random(255), b = Random(255);
        // One close pair is enough to reject: 100, 130, 200 fails on the 30 between red and green,
        // while 100, 140, 180 passes.
        if (!AllowGrey && (std::abs(r - g) <= 32 || std::abs(g - b) <= 32 || std::abs(r - b) <= 32))
            continue;
        const quint32 color = MakeColor(quint8(r), quint8(g), quint8(b));
        const int brightness = ColorBrightness(color);
        if (brightness < low || brightness > high)
            continue;
        return color;
    }
}

// Replaces the list's previous content. The numbers must match the cases of BrightnessClassRange;
// 0 has no case there and gets the full range by default.
void FillBrightnessFilterList(QList<QPair<QString, int>>& List)
{
    List.clear();
    List.append({QStringLiteral("Alle möglichen Farben"), 0});
    List.append({QStringLiteral("nur sehr helle Farben"), 1});
    List.append({QStringLiteral("nur helle Farben"), 2});
    List.append({QStringLiteral("nur Farben mit mittlerer Helligkeit"), 3});
    List.append({QStringLiteral("nur dunkle Farben"), 4});
    List.append({QStringLiteral("nur sehr dunkle Farben"), 5});
}

// The low three bytes are blended separately as they stand, without resolving system colours, and
// the top byte of the result is 0.
quint32 BlendColors(quint32 C1, quint32 C2, int Percent)
{
    quint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((C1 >> shift) & 0xFFu);
        const int b = int((C2 >> shift) & 0xFFu);
        const float step = float(b - a) / 100.0f;
        // A Percent outside 0 to 100 extrapolates, and the clamp keeps a channel from spilling
        // into the next byte. From 200 to 250 the step is 0.5, so 150 percent gives 275, held at
        // 255.
        const int v = std::clamp(Round(double(a) + double(Percent) * double(step)), 0, 255);
        result |= quint32(v) << shift;
    }
    return result;
}

void ColorToRGBBytes(quint32 Color, quint8& Red, quint8& Green, quint8& Blue)
{
    const quint32 rgb = PlatformColorRGB(Color);
    Red = quint8(rgb & 0xFF);
    Green = quint8((rgb >> 8) & 0xFF);
    Blue = quint8((rgb >> 16) & 0xFF);
}

// The inverse of ColorToRGBBytes for plain RGB values: 255, 128, 0 gives 0x0080FF. The top byte
// stays 0.
quint32 MakeColor(quint8 Red, quint8 Green, quint8 Blue)
{
    return quint32(Red) + quint32(Green) * 256u + quint32(Blue) * 65536u;
}

void RGBToHSV(quint8 Red, quint8 Green, quint8 Blue, quint8& Hue, quint8& Sat, quint8& Val)
{
    const double r = Red / 255.0, g = Green / 255.0, b = Blue / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Val = quint8(Round(mx * 255.0));
    Sat = mx == 0.0 ? 0 : quint8(Round((mx - mn) / mx * 255.0));
    // Grey and black leave here with hue 0, before the division by d, which would be 0 for them.
    if (Sat == 0) {
        Hue = 0;
        return;
    }
    const double d = mx - mn;
    double t;
    if (mx == r)
        t = (g - b) / d;
    else if (mx == g)
        t = (b - r) / d + 2.0;
    else
        t = (r - g) / d + 4.0;
    // Each unit of t is 60 degrees, and a negative angle wraps round. For 255, 0, 128, t is about
    // -0.5, which gives 329.9 degrees and hue 234.
    double angle = t * 60.0;
    if (angle < 0)
        angle += 360.0;
    Hue = quint8(std::clamp(Round(angle / 360.0 * 255.0), 0, 255));
}

void HSVToRGB(quint8 Hue, quint8 Sat, quint8 Val, quint8& Red, quint8& Green, quint8& Blue)
{
    if (Sat == 0) {
        Red = Green = Blue = Val;
        return;
    }
    double degrees = Hue / 255.0 * 360.0;
    // Hue 255 is the full circle and means red, as hue 0 does. Without the wrap, sector 6 would
    // reach the default case and give magenta at full saturation.
    if (degrees >= 360.0)
        degrees = 0.0;
    // The sector picks which channel holds Val and which holds the minimum p; the third falls (q)
    // or rises (t) with f. Hue 21 at full saturation and value is sector 0 with f 0.494, giving
    // 255, 126, 0.
    const int sector = int(std::floor(degrees / 60.0));
    const double f = degrees / 60.0 - sector;
    const double v = Val / 255.0, s = Sat / 255.0;
    const quint8 p = quint8(Round(v * (1 - s) * 255.0));
    const quint8 q = quint8(Round(v * (1 - s * f) * 255.0));
    const quint8 t = quint8(Round(v * (1 - s * (1 - f)) * 255.0));
    switch (sector) {
    case 0: Red = Val; Green = t; Blue = p; break;
    case 1: Red = q; Green = Val; Blue = p; break;
    case 2: Red = p; Green = Val; Blue = t; break;
    case 3: Red = p; Green = q; Blue = Val; break;
    case 4: Red = t; Green = p; Blue = Val; break;
    default: Red = Val; Green = p; Blue = q; break;
    }
}

quint32 HSVToColor(quint8 Hue, quint8 Sat, quint8 Val)
{
    quint8 r, g, b;
    HSVToRGB(Hue, Sat, Val, r, g, b);
    return MakeColor(r, g, b);
}

// Equals the Val that RGBToHSV gives for the same channels, without computing hue and saturation.
int ColorHSVValue(quint32 Color)
{
    quint8 r, g, b;
    ColorToRGBBytes(Color, r, g, b);
    return std::max({r, g, b});
}
