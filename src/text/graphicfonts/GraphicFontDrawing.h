// Small drawings of a graphic font for lists and previews.
#pragma once
#include <QRect>
#include <QRectF>

class QPainter;
class TGFCharInfo;
class TMyGraphics;
class TGraphicFont;

// The font's first present glyph in slot order, or none.
TGFCharInfo* FirstGlyphOf(const TGraphicFont* Font);
// All present glyphs in cells of 40 x 40 pixels, row by row, as far as the
// rectangle holds them (graphics in pixel units).
void DrawGraphicFontGrid(TGraphicFont* Font, TMyGraphics& Graphics, const QRect& Rect);
// One item of a list of fonts: the first glyph stretched into a square and
// the name beside it.
void DrawGraphicFontItem(TGraphicFont* Font, QPainter& Canvas, const QRect& Rect, bool Selected);
// A glyph's picture proportionally fitted and centred into the rectangle.
void DrawGlyphFitted(TGFCharInfo& Glyph, TMyGraphics& Graphics, const QRectF& Rect);
