// The ranges the program's dialogs let a user give the numeric values of
// stored records, one table per record kind. A record read from a file or
// the clipboard may hold any number (a damaged or hand-made file): the
// readers, or the drawing where a file relies on the stored value, bring
// each value into its range before anything is laid out or drawn from it,
// and a value that is no finite number becomes the record's default.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

struct TStoredRange
{
    double Min;
    double Max;
    double Default;

    // Value within Min..Max; NaN and the infinities give Default.
    constexpr double Bound(double Value) const
    {
        if (!(Value == Value) || Value == std::numeric_limits<double>::infinity() ||
            Value == -std::numeric_limits<double>::infinity())
            return Default;
        return std::clamp(Value, Min, Max);
    }
    float Bound(float Value) const { return float(Bound(double(Value))); }
    // Value as it is when finite (a finite value out of range is kept in the
    // record and bounded where it is drawn), else Default.
    constexpr double Finite(double Value) const { return std::isfinite(Value) ? Value : Default; }
    float Finite(float Value) const { return std::isfinite(Value) ? Value : float(Default); }
    int Bound(int Value) const { return int(std::clamp<double>(Value, Min, Max)); }
    bool Holds(double Value) const { return std::isfinite(Value) && Value >= Min && Value <= Max; }
};

// Places and sizes of fields, in tenths of a millimetre. The position
// dialog keeps a field within its area and no larger than the area (the
// largest a sheet holds); a sheet of ten metres is far beyond every stock
// the program prints on, and a place within it keeps device coordinates at
// printer resolution small enough for every gradient and path drawn there.
namespace FieldRanges {
inline constexpr TStoredRange Place{-100000, 100000, 0};
inline constexpr TStoredRange Size{0, 100000, 0};
} // namespace FieldRanges

// Stripes of the stripe pattern, in tenths of a millimetre.
namespace StripeRanges {
inline constexpr TStoredRange Width{10, 1000, 10};
inline constexpr TStoredRange Gap{0, 1000, 10};
inline constexpr TStoredRange Angle{-180, 180, 0};
} // namespace StripeRanges

// Shadows of fields: the kind (none, offset shadow, glow, fade), the
// direction of an offset shadow and its offset or the effect's width in
// tenths of a millimetre (the shadow dialog gives 0.2 to 50 mm).
namespace ShadowRanges {
inline constexpr TStoredRange Kind{0, 3, 0};
inline constexpr TStoredRange Direction{0, 3, 0};
inline constexpr TStoredRange Size{2, 500, 20};
} // namespace ShadowRanges
