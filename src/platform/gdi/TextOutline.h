// Text as outline paths: the native outline buffer of a glyph turned into a
// GDI+ path, and a whole text set as outlines in a family, style and em size,
// each character's outline followed by a path marker (as GDI+ does when it
// adds a string to a path), so that the path can be split per character.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QString>
#include <QStringView>
#include <span>

namespace gdi {

// Converts a native outline buffer into Path: each polygon becomes a closed
// figure of lines and cubic Béziers (a quadratic piece A, B, C becomes the
// cubic with control points A + 2/3 (B - A) and B + 1/3 (C - B); between two
// quadratic control points the end point is their midpoint); a marker ends
// the outline. Stops at a polygon of an unknown kind or at damaged data; what
// was converted before stays.
void NativeOutlineToPath(std::span<const quint8> Buffer, TGPGraphicsPath& Path);

// Vertical placement of the text lines against the origin's y.
enum class TTextOutlineAnchor { Top, Centre };

// Appends the outlines of Text (family, GDI+ style bits 1 bold / 2 italic, em
// size in world units) with its first line starting at Origin.X; y grows
// downward. Characters advance by their design widths (no kerning); a line
// feed (or carriage return) starts a new line one line spacing lower. Each
// character that has an outline ends with a path marker. Returns false when
// no font could be found.
bool AddTextOutline(TGPGraphicsPath& Path, QStringView Text, const QString& Family, int Style, float EmSize,
                    const TGPPointF& Origin, TTextOutlineAnchor Anchor = TTextOutlineAnchor::Centre);

// Line spacing of a family at an em size (world units).
float TextLineSpacing(const QString& Family, int Style, float EmSize);

} // namespace gdi
