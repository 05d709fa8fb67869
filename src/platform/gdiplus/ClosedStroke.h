// The area a solid pen covers along closed figures of straight segments (a
// text's merged outline), built directly as polygons instead of through a
// path stroker and a large area path: per figure one side offset to the left
// and one to the right, each a closed polygon; the two filled together with
// the winding rule give the band of the pen. The joins are those of the path
// stroker: on the inner side of a turn the side runs through the figure's
// point, on the outer side a bevel, a mitre up to its limit (then a bevel)
// or an arc.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QBrush>
#include <QPolygonF>
#include <QTransform>
#include <vector>

class QPainter;
class TGPGraphicsPath;

class TClosedStroke
{
public:
    // Builds the stroke of Path (flattened with Flatness when it holds
    // curves) for a pen Width wide with Join (Bevel, MiterClipped or Round)
    // and MiterLimit, mapped by ToDevice. Returns false, building nothing,
    // when a figure is open (its caps are not drawn here), a point is not a
    // finite number or the join is another one.
    bool Build(const TGPGraphicsPath& Path, double Flatness, double Width, TGPLineJoin Join, double MiterLimit,
               const QTransform& ToDevice);
    // Fills the stroke as FillPolygonGroups does.
    void Fill(QPainter& Painter, const QBrush& Brush) const;
    // The rectangle around the stroke's sides (device units).
    QRectF Bounds() const;

private:
    std::vector<QPolygonF> FSides;
};

// Fills closed polygons (device units) with Rule: each figure is PerFigure
// polygons in a row; figures whose bounds overlap or come within a pixel
// go in one fill, so the rule sees all of them, in batches narrow enough
// for Qt's rasteriser to stay fast (it walks a pixel row's cells for every
// new cell, so a batch as wide as a text line costs with its square). On
// an image the painter would fill the same way, the batches are filled
// straight into it (TCoverageFill).
void FillPolygonGroups(QPainter& Painter, const QBrush& Brush, const std::vector<QPolygonF>& Polygons, int PerFigure,
                       Qt::FillRule Rule);
