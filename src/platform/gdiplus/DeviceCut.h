// Paths cut to the part of a device that can show them, before the painter
// fills or strokes them: the painter's work grows with the rows and cells a
// path reaches, also those far beyond the device (a figure of a damaged
// record with one point near the limits of its coordinates takes seconds).
// Figures that lie within the rectangle are kept as they are; the others are
// flattened on the device, cut along the rectangle's edges and given back in
// the path's own coordinates, so that the painter draws them with the pen,
// brush and transform it would have used for the whole.
#pragma once
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace DeviceCut {

// Whether Bounds and Shows share a point; bounds of no width or height (a
// straight line) count.
bool Meets(const QRectF& Bounds, const QRectF& Shows);

// The figures of a path, each a path of its own (with Path's fill rule) from
// its move on; the painter takes a figure whose last point is its first as
// closed.
std::vector<QPainterPath> Figures(const QPainterPath& Path);

// Whether a path whose bounds on the device are Bounds reaches so far
// beyond Shows (the device's rectangle that can show) that cutting it
// first saves the painter more than the cut costs.
bool ReachesFar(const QRectF& Bounds, const QRectF& Shows);

// The area of Path (its fill rule kept) within Shows, where ToDevice maps
// Path onto the device: the same pixels within Shows as Path fills.
QPainterPath Area(const QPainterPath& Path, const QTransform& ToDevice, const QRectF& Shows);

// The lines of Path within Shows, to be stroked: whole figures that lie
// within Shows (closed ones stay closed), and pieces of the others, each
// with how far along its figure it starts (in Path's own units, for the
// offset of a dash pattern). Shows must reach beyond the device's visible
// part by what the pen's stroke adds around its line, so that the ends of
// the pieces do not show.
struct TLines
{
    QPainterPath Whole;
    struct TPiece
    {
        QPolygonF Points;
        double Start = 0;
    };
    std::vector<TPiece> Pieces;
};
TLines Lines(const QPainterPath& Path, const QTransform& ToDevice, const QRectF& Shows);

} // namespace DeviceCut
