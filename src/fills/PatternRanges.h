// The numeric values of the stored records of the generated patterns, each
// with the range the pattern dialog gives it (in the record's own units:
// lengths in tenths of a millimetre, radii as stored, angles in degrees,
// shares of the field as fractions). Readers bring a value that is no
// finite number to its default; drawing bounds finite values where the
// stored value has to stay as it is.
#pragma once
#include "foundation/stream/StoredRanges.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPatternBasic;

struct TPatternValue
{
    // The pattern kind (ptFlower, ...) and the value's name.
    int Kind;
    const char* Name;
    TStoredRange Range;
    // Whether the value is a size or a count, which the generated tests
    // also set two at once.
    bool SizeOrCount;
    // Sets the value of a pattern of Kind.
    std::function<void(TPatternBasic&, double)> Set;
};

// Every numeric value of the records of the flower, star, circle, ray and
// stripe patterns.
const std::vector<TPatternValue>& PatternValues();
// A new pattern of Kind with its defaults.
std::unique_ptr<TPatternBasic> NewPatternOfKind(int Kind);

// The values a damaged or hand-made record may hold where a dialog gives
// a range: no number, the infinities, huge, none, negative, the smallest
// positive float and the integer limits.
const std::vector<double>& ExtremeValues();

// A pattern with some of its values at extremes, as its record is read
// back: every value alone at every extreme, and every size or count with
// each other size or count of its kind, two at once at a few extremes.
struct TPatternValueRow
{
    std::string Label;
    std::function<std::unique_ptr<TPatternBasic>()> Make;
};
std::vector<TPatternValueRow> PatternValueRows();

// Ranges shared by the readers.
namespace RepeatRanges {
inline constexpr TStoredRange Offset{-1000, 1000, 0};
inline constexpr TStoredRange Spacing{-1000, 1000, 0};
} // namespace RepeatRanges

namespace RingRanges {
inline constexpr TStoredRange CentreRadius{0.5, 1000, 20};
inline constexpr TStoredRange Distance{-500, 1000, 2};
inline constexpr TStoredRange CircleDistance{-500, 1000, 5};
inline constexpr TStoredRange PetalLength{1, 2000, 40};
inline constexpr TStoredRange PetalWidth{1, 2000, 20};
inline constexpr TStoredRange SatelliteRadius{0.5, 1000, 10};
inline constexpr TStoredRange Count{3, 40, 8};
inline constexpr TStoredRange StartAngle{0, 359, 0};
} // namespace RingRanges
