// Envelope text: a text flowed into a closed shape. The shape is cut into
// horizontal line strips of the font's line height, each strip reaching only
// over the parts of the shape that hold the line over its whole height (from
// its top, or the top of the text's highest letter, down to its baseline, or
// the bottom of the text's lowest descender), so that no letter leaves the
// shape and no line runs across a gap of it. The justified block line layout
// fills the strips one after another (left to right within a line, lines
// from the top); a word wider than every strip still to come is broken.
#pragma once
#include "text/TGPBlockText.h"

#include <vector>

class TGPEnvelopeText : public TGPBlockText
{
public:
    // A flattened copy of Shape, no further from its curves than Flatness
    // and a hundredth of a millimetre.
    TGPEnvelopeText(const TGPGraphicsPath& Shape, float Flatness);

    // Alignment 4 with Justify4, else 3; builds the strips for the ink of
    // Text's letters and lays the text into them. LineHeight = ascent +
    // descent + internal + external leading.
    int Layout(TGPGraphicsPath& Path, const QString& Text, bool Justify4, bool ScaleJustify, bool RepeatText,
               const QString& Separator, float& LineHeight);
    // The strips of the current font for letters whose ink reaches InkAbove
    // above and InkBelow below the baseline; with both 0 a strip holds the
    // line from its top to its baseline.
    TBTStrips MakeStrips(float& LineHeight, float InkAbove = 0, float InkBelow = 0) const;

    const TGPGraphicsPath& Shape() const { return FShape; }

private:
    // The stretches of x whose vertical segment from Y0 to Y1 lies wholly
    // inside the shape, from the left.
    std::vector<std::pair<float, float>> InsideSpans(float Y0, float Y1) const;
    // Whether the point lies inside the shape (by its fill mode).
    bool Inside(float X, float Y) const;
    // Calls Edge(A, B) for every edge of the flattened shape: the edges of
    // its figures and the closing edge of each closed figure.
    template <typename TEdge>
    void ForEachEdge(TEdge&& Edge) const;

    TGPGraphicsPath FShape;
};
