// Exact text measuring on a GDI+ surface: the bounds of the characters
// themselves (character-range measurement) rather than GDI+'s layout boxes,
// upright also on a rotated surface, and the character-by-character line
// breaking of arc text with these measurements.
#pragma once
#include "foundation/textpaths/TTextLine.h"
#include "platform/gdiplus/GPTypes.h"

#include <QString>
#include <vector>

class TGPGraphics;
class TGPFont;
class TGPFontInfo;
class TGPStringFormat;
class TMyGraphics;

// Turns the world transform back by its rotation (keeping its scale and
// translation), so that measuring is done upright.
void RemoveWorldRotation(TGPGraphics& Graphics);

// The bounds of the characters of Text laid out in LayoutRect; a blank or
// empty text counts its trailing blanks.
TGPRectF MeasureTextRegionBounds(TGPGraphics& Graphics, const QString& Text, const TGPFont& Font, const TGPRectF& LayoutRect);
// MeasureTextRegionBounds without limits.
TGPRectF MeasureTextBounds(TGPGraphics& Graphics, const QString& Text, const TGPFont& Font);
// Right edge of the character bounds (the advance of single characters),
// measured without touching the world transform.
float MeasureTextRight(const TGPGraphics& Graphics, const TGPFont& Font, const QString& Text);
// The layout box of the text drawn at the origin, with the generic
// typographic or the generic default format.
TGPRectF MeasureTextAtOrigin(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font, bool Typographic);
// The size of the text laid out to Width (unbounded height).
TGPSizeF MeasureTextForWidth(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font,
                             const TGPStringFormat* Format, float Width);
// The height MeasureTextForWidth gives, or Limit when that is at least
// Limit: the lines below Limit are not laid out. A Limit that is no
// positive number sets no limit.
float MeasureTextHeightUpTo(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font,
                            const TGPStringFormat* Format, float Width, float Limit);

// BreakTextLine with each character measured by MeasureTextRight.
void BreakTextLine(const TGPGraphics& Graphics, const TGPFont& Font, bool WordWrap, float MaxWidth, int& Position,
                   const QString& Text, std::vector<TTextLine>& Lines);
// LayoutArcTextLines with the line height of "Xy" (typographic measure) and
// the characters measured by MeasureTextRight.
void LayoutArcTextLines(const TGPGraphics& Graphics, const TGPFont& Font, bool WordWrap, float StartAngle, float EndAngle,
                        float Radius, const QString& Text, std::vector<TTextLine>& Lines);

// The text centred on Point: moved down by half the difference between the
// font's line height and the height of the characters' own bounds, so that
// the characters themselves sit centred; on a background when BackColor is
// not 0. Returns the bounds drawn.
TGPRectF DrawTextCenteredAt(TMyGraphics& Surface, const QString& Text, const TGPFont& Font, ARGB BackColor,
                            const TGPPointF& Point, ARGB TextColor);
// DrawTextCenteredAt at the centre of Rect.
TGPRectF DrawTextCenteredIn(TMyGraphics& Surface, const QString& Text, const TGPFont& Font, ARGB BackColor,
                            const TGPRectF& Rect, ARGB TextColor);
// The text centred in Rect in the description's font and colour.
TGPRectF DrawFontInfoText(TMyGraphics& Surface, const QString& Text, const TGPFontInfo& FontInfo, const TGPRectF& Rect);
