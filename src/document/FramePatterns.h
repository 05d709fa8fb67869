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

// Most pattern periods and colour steps on one edge (an A4 edge of the
// shortest period and colour spacing the dialogs allow holds 297); the rest
// of a longer edge runs flat or in the last colour.
inline constexpr int MaxPatternPeriods = 300;
// Most pattern periods of all bands of one frame together: the bands after
// them run flat.
inline constexpr int MaxFramePeriods = 1500;
inline constexpr int MaxColourSteps = 1000;

// Appends the course of the top edge (or the bottom one, running right to
// left) of a band on the band rectangle to a path that has a current point.
void AddPatternEdgeH(TGPGraphicsPath& path, const TGPRectF& band, bool bottom, const TRMusterInfo& rec);
// The same for the right edge (top to bottom) or the left one (bottom to
// top).
void AddPatternEdgeV(TGPGraphicsPath& path, const TGPRectF& band, bool left, const TRMusterInfo& rec);

// One band on the band rectangle Q with at most `periods` pattern periods
// (lessened by those drawn); false when a colour sequence does not fit
// around it once (nothing drawn).
bool DrawPatternBand(TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec, int& periods);

// The preview of one band's top edge in a rectangle of device pixels, at
// pixelsPerUnit device pixels per model unit.
void DrawMusterRahmen(QPainter& canvas, const QRect& rect, const TRMusterInfo& rec, double pixelsPerUnit);
