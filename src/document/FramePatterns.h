// The pattern frame of the frame field: nested bands, each one closed line
// whose course along every edge follows a periodic pattern of flat parts,
// rises and returns, drawn in one colour or coloured by a colour sequence
// running around the frame. Model units on GDI+ paths, y down.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QRect>

struct TRMusterInfo;
class QPainter;
class TGPGraphics;
class TGPGraphicsPath;

// Most pattern periods on one edge and colour steps on one edge; the rest
// of a longer edge runs flat or in the last colour.
inline constexpr int MaxPatternPeriods = 2000;
inline constexpr int MaxColourSteps = 4000;
// Most bands drawn of one frame.
inline constexpr int MaxPatternBands = 64;

// Appends the course of the top edge (or the bottom one, running right to
// left) of a band on the band rectangle to a path that has a current point.
void AddPatternEdgeH(TGPGraphicsPath& path, const TGPRectF& band, bool bottom, const TRMusterInfo& rec);
// The same for the right edge (top to bottom) or the left one (bottom to
// top).
void AddPatternEdgeV(TGPGraphicsPath& path, const TGPRectF& band, bool left, const TRMusterInfo& rec);

// One band on the band rectangle Q; false when a colour sequence does not
// fit around it once (nothing drawn).
bool DrawPatternBand(TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec);

// The preview of one band's top edge in a rectangle of device pixels, at
// pixelsPerUnit device pixels per model unit.
void DrawMusterRahmen(QPainter& canvas, const QRect& rect, const TRMusterInfo& rec, double pixelsPerUnit);
