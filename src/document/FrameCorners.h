// The outlines of the frame field's line frames: one closed outline per
// line with one of 17 corner figures at its four corners, the outline that
// clips the fill, and the corner marks of the marked kinds. All geometry
// in model units (0.1 mm), y growing downward.
#pragma once
#include "platform/gdiplus/GPTypes.h"

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;

// Corner kinds of a frame line.
inline constexpr int CornerKindCount = 17;

// Resets the path and adds the closed outline of one line on the
// rectangle with that corner kind and corner size. Other kinds give an
// empty path.
void AddFramePath(TGPGraphicsPath& path, const TGPRectF& rect, int kind, float size);
// The outline that clips the fill of a line of that thickness.
void AddFrameClipPath(TGPGraphicsPath& path, const TGPRectF& rect, int kind, float size, float thickness);
// Four filled marks of 0.66 x size in the rectangle's corners: squares, or
// quarter discs centred on the corners.
void FillCornerMarks(TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush& brush, bool discs, float size);
