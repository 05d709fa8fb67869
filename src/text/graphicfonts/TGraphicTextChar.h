// TGraphicTextChar: one glyph of a graphic font placed by the layout: its
// centre relative to the layout rectangle's top-left corner, its angle and
// its rectangle around the centre. Also the per-glyph extra rotations and
// offsets of dancing letters.
#pragma once
#include "text/graphicfonts/TGraphicFont.h"

#include <QPointF>
#include <QRectF>

class TGFCharInfo;
class TGPGraphics;
class TGPGraphicsPath;

class TGraphicTextChar
{
public:
    explicit TGraphicTextChar(TGFCharInfo* Glyph) : Glyph(Glyph) {}

    // The glyph's picture stretched into its rectangle, at (RectLeft + X,
    // RectTop + Y), turned by minus Angle.
    void Draw(TGPGraphics& Graphics, float RectLeft, float RectTop) const;
    // The glyph's rectangle, turned and placed like Draw, added to Path.
    void AddOutline(TGPGraphicsPath& Path, float RectLeft, float RectTop) const;
    float HalfWidth() const { return float(Rect.width()) / 2; }
    float LeftEdge() const { return X - HalfWidth(); }
    float RightEdge() const { return X + HalfWidth(); }
    // Position := Point minus the rectangle's origin; angle := Angle.
    void PlaceAt(QPointF Point, float RectLeft, float RectTop, float NewAngle);

    TGFCharInfo* Glyph;
    float X = 0;
    float Y = 0;
    float Angle = 0;
    QRectF Rect;
};

// Adds Angles (Offsets) to the glyphs in turn, starting again at the first
// entry when the list runs out; an empty list changes nothing.
void RotateGraphicChars(TGraphicTextChars& List, const std::vector<float>& Angles);
void OffsetGraphicChars(TGraphicTextChars& List, const std::vector<QPointF>& Offsets);
