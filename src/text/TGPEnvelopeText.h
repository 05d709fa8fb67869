// Envelope text: a text flowed into a closed shape. The shape is cut into
// horizontal line strips of the font's line height, each strip reaching only
// over the parts of the shape that hold both the line's top and its
// baseline, and the justified block line layout fills the strips one after
// another (left to right within a line, lines from the top).
#pragma once
#include "text/TGPBlockText.h"

#include <vector>

// Crossings of the top edge (tag 1) and the baseline (tag 2) of a line with
// the shape's edges, sorted by X rounded to whole units; a new crossing goes
// before those with the same rounded X.
class TPointsX
{
public:
    struct TCrossing
    {
        float X = 0;
        quint8 Tag = 0;
    };
    void Add(quint8 Tag, float X);
    int Count() const { return int(FItems.size()); }
    const TCrossing& Get(int Index) const { return FItems.at(size_t(Index)); }

private:
    std::vector<TCrossing> FItems;
};

class TGPEnvelopeText : public TGPBlockText
{
public:
    // A flattened copy of Shape.
    TGPEnvelopeText(const TGPGraphicsPath& Shape, float Flatness);

    // Alignment 4 with Justify4, else 3; builds the strips and lays the text
    // into them. LineHeight = ascent + descent + internal + external leading.
    int Layout(TGPGraphicsPath& Path, const QString& Text, bool Justify4, bool ScaleJustify, bool RepeatText,
               const QString& Separator, float& LineHeight);
    // The strips of the current font (filled by Layout as well).
    TBTStrips MakeStrips(float& LineHeight) const;

    // Adds the crossings of the shape's edges with the line y = Y.
    void CollectCrossings(TPointsX& Points, float Y, quint8 Tag) const;

    const TGPGraphicsPath& Shape() const { return FShape; }

private:
    TGPGraphicsPath FShape;
};
