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

// The shortest pattern period the pattern dialog allows (1 mm): an edge
// shows as many periods as periods of that length fit on it, so every band
// the dialogs make is drawn whole; of a damaged record's shorter periods
// the rest of the edge runs flat.
inline constexpr int MinPatternLength = 10;
// Most periods and colour steps on one edge whatever its length (the
// shortest period or colour spacing on an edge of 10 m); the rest runs flat
// or in the last colour.
inline constexpr int MaxPatternPeriods = 10000;
inline constexpr int MaxColourSteps = 10000;

// Appends the course of the top edge (or the bottom one, running right to
// left) of a band on the band rectangle to a path that has a current point.
void AddPatternEdgeH(TGPGraphicsPath& path, const TGPRectF& band, bool bottom, const TRMusterInfo& rec);
// The same for the right edge (top to bottom) or the left one (bottom to
// top).
void AddPatternEdgeV(TGPGraphicsPath& path, const TGPRectF& band, bool left, const TRMusterInfo& rec);

// The closed course of one band of one colour on the band rectangle Q as
// Graphics draws it: on a surface with device pixels the periods that
// cannot show run flat along the base, each that shows where the walk
// round the band puts it.
TGPGraphicsPath PatternBandCourse(const TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec);

// One band on the band rectangle Q; false when a colour sequence does not
// fit around it once (nothing drawn).
bool DrawPatternBand(TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec);

// The preview of one band's top edge in a rectangle of device pixels, at
// pixelsPerUnit device pixels per model unit.
void DrawMusterRahmen(QPainter& canvas, const QRect& rect, const TRMusterInfo& rec, double pixelsPerUnit);
