// Breaking text into lines character by character, as the arc text and the
// glyph-path text lay it out: each character measured on its own (its cell
// width, not its ink), lines broken at the last break character, or cut with an
// ellipsis without word wrap.
#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// One laid-out line: its text, its width (the sum of the character widths)
// and the width of each UTF-16 unit (a character outside the basic plane
// has its width on its first half and 0 on its second).
struct TTextLine
{
    QString Text;
    float Width = 0;
    std::vector<float> CharWidths;
};

// Gives the width of one character: one UTF-16 unit, or both halves of a
// character outside the basic plane, which a line never splits.
using TCharMeasure = std::function<float(QStringView)>;

// The ellipsis that ends a cut line ("…", byte 0x85 of Windows-1252).
constexpr char16_t EllipsisChar = u'\u2026';

// Where a line may be broken (1-based; the line keeps its first p
// characters), 0 when it cannot: at the last of " -!%)?}]>°$({[<€"; before a
// blank, "$", "(", "<", "[", "{" or "€", after the others.
int FindLastBreakPos(QStringView Line);

// Takes one line from Text starting at Position (1-based) and appends it to
// Lines; Position is left at the start of the next line. Line feeds are
// skipped, a carriage return ends the line. With WordWrap a line that
// overflows is broken at its last break position; without, its last
// character becomes the ellipsis and the rest of the paragraph is dropped.
// A line always takes at least one character, so callers always advance.
void BreakTextLine(const TCharMeasure& Measure, bool WordWrap, float MaxWidth, int& Position, QStringView Text,
                   std::vector<TTextLine>& Lines);

// Lines for text set on concentric arcs between two angles (degrees): each
// line may be as long as the arc at its radius; the radius shrinks by the line
// height after each line while it stays at least the line height.
void LayoutArcTextLines(const TCharMeasure& Measure, float LineHeight, bool WordWrap, float StartAngle,
                        float EndAngle, float Radius, QStringView Text, std::vector<TTextLine>& Lines);
