// The picture frame and the symbol frame of the frame field: a band of
// fixed width with a light effect, and one symbol (a character or a
// metafile) repeated along the four edges with even or stretched spacing,
// turned or mirrored, its size varying along the edges. Model units.
#pragma once
#include "platform/gdiplus/GPTypes.h"

class TFeldRahmen;
class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPImage;

// Most characters and metafiles one edge holds (an A4 edge of the smallest
// metafile symbol the dialog allows holds 148); a count beyond it (a tiny
// symbol with a negative distance) draws this many.
inline constexpr int MaxSymbolsPerEdge = 400;
inline constexpr int MaxMetafilesPerEdge = 150;

// The band of a picture frame on R: colour or texture, then the light
// effect.
void DrawFrameBand(TGPGraphics& graphics, const TGPRectF& R, const TFeldRahmen& frame);
// The character symbols along R's edges; returns the inner rectangle.
TGPRectF DrawCharSymbols(TGPGraphics& graphics, const TGPRectF& R, const TFeldRahmen& frame);
// The metafile symbols along R's edges; returns the inner rectangle.
TGPRectF DrawMetaSymbols(TGPGraphics& graphics, const TGPRectF& R, const TFeldRahmen& frame);

// Fills the glyph scaled by scale and turned by turn x 90 degrees, centred
// in its full-size box (which may extend left or up from its anchor).
void DrawCharSymbol(TGPGraphics& graphics, const TGPGraphicsPath& glyph, const TGPBrush& brush, int turn,
                    const TGPRectF& box, float scale);
// Draws the metafile into the box, mirrored along an axis where the box
// extends backwards; a flip turns that axis once more.
void DrawMetaSymbol(TGPGraphics& graphics, const TGPImage& metafile, TGPRectF box, bool flipV, bool flipH);
