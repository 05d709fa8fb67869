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

// The stripes of a compound outline: place and width as shares of the
// line's width (the dialog gives 0 to 100 and 10 to 90 percent).
namespace StripeLineRanges {
inline constexpr TStoredRange Position{0, 1, 0.4};
inline constexpr TStoredRange Width{0.1, 0.9, 0.2};
} // namespace StripeLineRanges

// The turn of a field (degrees; stored in radians).
namespace TurnRanges {
inline constexpr TStoredRange Angle{-180, 180, 0};
} // namespace TurnRanges

// The text settings: the turn of turned text and the arc of arc text in
// degrees, the points of a guide path as shares of the field.
namespace TextRanges {
inline constexpr TStoredRange Rotation{-90, 90, 45};
inline constexpr TStoredRange ArcStart{0, 359, 225};
inline constexpr TStoredRange ArcEnd{0, 359, 45};
inline constexpr TStoredRange PathPoint{0, 1, 0.5};
} // namespace TextRanges

// The letter effects: strengths and widths in tenths of a millimetre (the
// dialog gives 0.1 to 6 mm), the turn of single letters in degrees and
// their offsets in millimetres, the sizes of the background as shares of
// the font size (1 or 5 to 100 percent).
namespace LetterEffectRanges {
inline constexpr TStoredRange ShadowStrength{1, 60, 2};
inline constexpr TStoredRange ReliefStrength{1, 60, 2};
inline constexpr TStoredRange ExtrusionDepth{1, 60, 4};
inline constexpr TStoredRange GlowWidth{1, 60, 10};
inline constexpr TStoredRange OutlineWidth{1, 60, 1};
inline constexpr TStoredRange InnerLineWidth{1, 60, 2};
inline constexpr TStoredRange GlowLineWidth{1, 60, 1};
inline constexpr TStoredRange GlowLineHaloWidth{1, 60, 3};
inline constexpr TStoredRange MaxRotation{0, 25, 10};
inline constexpr TStoredRange CharAngle{-25, 25, 0};
inline constexpr TStoredRange MaxOffset{0, 9.9, 9.9};
inline constexpr TStoredRange CharOffset{-9.9, 9.9, 0};
inline constexpr TStoredRange BackgroundGlowStrength{0.01, 1, 0.5};
inline constexpr TStoredRange OversizeStrength{0.01, 1, 0.25};
inline constexpr TStoredRange BackgroundOverhang{0, 1, 0.5};
inline constexpr TStoredRange BackgroundGradientWidth{0, 1, 0.7};
inline constexpr TStoredRange RoundSize{0.01, 1, 0.25};
inline constexpr TStoredRange CutSize{0.01, 1, 0.25};
inline constexpr TStoredRange HexaSize{0.01, 1, 0.5};
inline constexpr TStoredRange BulgeSize{0.05, 1, 0.2};
} // namespace LetterEffectRanges

// The recordings list of a text field: the distance of the lines in
// tenths of a millimetre (0 to 20 mm), the separator's thickness in tenths
// of a millimetre and its length as a share of the field's width.
namespace RecordingListRanges {
inline constexpr TStoredRange Distance{0, 200, 10};
inline constexpr TStoredRange SeparatorThickness{1, 20, 1};
inline constexpr TStoredRange SeparatorLength{0.3, 1, 0.8};
} // namespace RecordingListRanges

// The graphic-font text: its height in tenths of a millimetre (5 to 100 mm),
// the line gap in percent, the turn of single letters in degrees and their
// offsets in millimetres.
namespace GraphicTextRanges {
inline constexpr TStoredRange Height{50, 1000, 200};
inline constexpr TStoredRange LineGap{0, 100, 10};
inline constexpr TStoredRange MaxRotation{0, 25, 10};
inline constexpr TStoredRange Rotation{-25, 25, 0};
inline constexpr TStoredRange MaxOffset{0, 9.9, 9.9};
inline constexpr TStoredRange Offset{-9.9, 9.9, 0};
} // namespace GraphicTextRanges

// The inner margin of a quantity text in tenths of a millimetre (0 to 20 mm).
namespace QuantityTextRanges {
inline constexpr TStoredRange Inset{0, 200, 0};
} // namespace QuantityTextRanges
