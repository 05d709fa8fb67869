// Bold and italic made from the regular outlines of a face that lacks them,
// done once for every text path: the outline text grows and slants the glyph
// contours in font units, the GDI+ layer the glyph paths it draws, both with
// the same routine and the same strength, so bold or italic text looks the
// same whichever path draws it.
#pragma once
#include "platform/fonts/TFontFace.h"

#include <QPainterPath>
#include <vector>

namespace gdi {

struct TSimulatedStyle
{
    bool Bold = false;
    bool Italic = false;
    bool Any() const { return Bold || Italic; }
};

// What of a request for bold or italic the face does not have itself.
TSimulatedStyle SimulatedStyleOf(const TFontFace& Face, bool Bold, bool Italic);

// The slant of a simulated italic: x grows by this share of the height.
constexpr double ItalicShear = 0.2126; // tan(12°)

// Simulated bold grows the outline by a 24th of the em, as emboldened screen
// text of the same face does.
inline double BoldStrength(double EmSize) { return EmSize / 24.0; }

// Grows the glyph (y up, in any unit) by Strength: every edge moves
// Strength / 2 outward, then the glyph moves by Strength / 2 right and up, so
// it keeps its left and bottom edges.
void EmboldenContours(std::vector<TContour>& Contours, double Strength);
void EmboldenPath(QPainterPath& Path, double Strength);

// Applies a simulated style to a glyph path with y pointing down (as Qt's
// glyph paths are), the glyph's origin at (0, 0) and its em EmSize long.
void SimulateStyle(QPainterPath& Glyph, const TSimulatedStyle& Style, double EmSize);

} // namespace gdi
