// The catalogue check: what every catalogue type with a builder must keep,
// tested on the outlines the builder makes at the default adjust values:
// finite coordinates, closed outlines, bounds inside the unit square (or the
// box the type's entry allows), clockwise outlines, edge lists that name
// existing parts in outline order, run the way the warp expects them and
// match the warp kind, the text rectangle the catalogue states, and a
// preview that is not empty. The rules for each type come from its
// catalogue entry, so new catalogue tables are checked as they are added.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QStringList>
#include <vector>

class TGPExtPolygons;

// The faults of one type; empty when it passes or has no builder.
QStringList CheckShapeType(int ShapeType);

// Places where two outlines of the type cross each other (a hole reaching
// out of its piece, overlapping pieces: the even-odd fill then paints or
// cuts where it should not); empty when none do.
QStringList CheckOutlineCrossings(int ShapeType);
QStringList CheckOutlineCrossings(const TGPExtPolygons& Shape);

// Joins that kink: where the outlines of the type run from one part into
// the next within a run and change direction by more than a degree at an
// anchor between two parts whose controls the catalogue reader drew,
// unless the row marks the anchor as a corner or the reader's rules make it
// one (outside "smooth": the anchors turn back there by more than about
// 100 degrees, or quadratic parts zigzag through it); and a written corner
// angle missed by more than a degree. Empty when none.
QStringList CheckDrawnJoins(int ShapeType);

// A corner the catalogue states on an outline: its point and, where it
// states one, the angle in degrees by which the direction turns there
// (0: any).
struct TStatedCorner
{
    TGPPointF At;
    float Degrees = 0;
};

// Against what the catalogue states of outline Outline (from 0) of the
// type: every join at an anchor other than Corners runs on smoothly (turns
// by at most a degree), and every corner with an angle turns by that
// angle within a degree. Empty when it holds.
QStringList CheckStatedJoins(int ShapeType, int Outline, const std::vector<TStatedCorner>& Corners);
