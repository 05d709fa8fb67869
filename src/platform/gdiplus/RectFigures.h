// Areas made of rectangles along the axes, as tables and cell grids make
// them: the rectangles of a path whose figures are all such rectangles, set
// operations on lists of rectangles that give rectangles again (cut into
// bands at every top and bottom, so a grid of cells costs a sort per band,
// not a path merge per cell), and the whole pixels such an area clips to.
#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <vector>

namespace RectFigures {

// An area made of rectangles: inside where the rectangles, each counted
// with its turn (+1 or -1), make the fill rule hold.
struct TArea
{
    std::vector<QRectF> Rects;
    std::vector<int> Turns;
    Qt::FillRule Rule = Qt::WindingFill;
};

// When every figure of Path is a rectangle along the axes (four corners,
// closed or not), its rectangles (normalised) with their turns and the
// path's fill rule; false otherwise, or for a path of no figure.
bool FromPath(const QPainterPath& Path, TArea& Area);

// The union of rectangles as an area.
TArea Union(std::vector<QRectF> Rects);

enum class TOp { Union, Intersect, Exclude };

// The area of A op B as rectangles that neither overlap nor touch side by
// side: row bands from top to bottom, each from left to right; equal bands
// one above the other are one. Rectangles of no size or with coordinates
// that are no finite numbers cover nothing.
std::vector<QRectF> Combine(const TArea& A, const TArea& B, TOp Op);

// A path of the rectangles.
QPainterPath ToPath(const std::vector<QRectF>& Rects);

// The whole pixels of the area, each rectangle's edges rounded to whole
// pixels as the painter places a clip rectangle.
QRegion PixelRegion(const TArea& Area);

} // namespace RectFigures
