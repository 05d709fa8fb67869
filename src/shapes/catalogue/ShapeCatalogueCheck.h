// The catalogue check: what every catalogue type with a builder must keep,
// tested on the outlines the builder makes at the default adjust values:
// finite coordinates, closed outlines, bounds inside the unit square (or the
// box the type's entry allows), clockwise outlines, edge lists that name
// existing parts in outline order, run the way the warp expects them and
// match the warp kind, the text rectangle the catalogue states, and a
// preview that is not empty. The rules for each type come from its
// catalogue entry, so new catalogue tables are checked as they are added.
#pragma once
#include <QStringList>

class TGPExtPolygons;

// The faults of one type; empty when it passes or has no builder.
QStringList CheckShapeType(int ShapeType);

// Places where two outlines of the type cross each other (a hole reaching
// out of its piece, overlapping pieces: the even-odd fill then paints or
// cuts where it should not); empty when none do.
QStringList CheckOutlineCrossings(int ShapeType);
QStringList CheckOutlineCrossings(const TGPExtPolygons& Shape);
