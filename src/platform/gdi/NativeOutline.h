// Glyph outlines as GDI+ paths: the native outline buffer of a glyph turned
// into lines and cubic Béziers.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <span>

namespace gdi {

// Converts a native outline buffer into Path: each polygon becomes a closed
// figure of lines and cubic Béziers (a quadratic piece A, B, C becomes the
// cubic with control points A + 2/3 (B - A) and B + 1/3 (C - B); between two
// quadratic control points the end point is their midpoint); a marker ends
// the outline. Stops at a polygon of an unknown kind or at damaged data; what
// was converted before stays.
void NativeOutlineToPath(std::span<const quint8> Buffer, TGPGraphicsPath& Path);

} // namespace gdi
