// Smoothed filling of small groups of polygons straight into a 32-bit
// image, for the many small fills of a text and its outline: the area each
// pixel has inside the polygons is summed up exactly from the edges (signed
// by their direction) and the colour blended by it as the painter blends a
// solid colour at that coverage. Only where the painter would draw exactly
// so: a premultiplied or opaque 32-bit image of its own, no transform, full
// opacity, smoothing on, the colour blended over and no clip but a
// rectangle (on whole pixels, or clear of the polygons).
#pragma once
#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <vector>

class QImage;
class QPainter;

// Polygon cut to the rectangle Box (Sutherland and Hodgman, one side after
// the other) into Cut, with Scratch as room. Within the rectangle every
// point keeps the winding the whole polygon gives it; the cut adds edges
// along the rectangle's sides.
void CutToBox(const QPolygonF& Polygon, const QRectF& Box, QPolygonF& Cut, QPolygonF& Scratch);

class TCoverageFill
{
public:
    // The least and greatest coordinates of polygons' points.
    struct TExtent { double X0, Y0, X1, Y1; };

    // The image Painter draws on when it can be filled directly, else
    // nullptr; Bounds gets the pixels that may be filled (the image, or the
    // pixels a clip rectangle covers whole), CutAtBounds whether nothing
    // beyond them is drawn at all (no clip, or one on whole pixels).
    static QImage* Target(QPainter& Painter, QRect& Bounds, bool& CutAtBounds);

    // Fills the polygons (device pixels) with Color under Rule, cut at
    // Bounds with CutAtBounds; false, drawing nothing, when a point is not
    // a finite number, or without CutAtBounds they do not lie well inside
    // Bounds. Cut at Bounds, polygons lying wholly beyond them draw nothing
    // and need no more, and polygons reaching far beyond them are filled in
    // bands of rows. A caller that already knows the polygons' extent and
    // that all their points are finite numbers passes it as Extent, which
    // saves a walk over the points.
    bool Fill(QImage& Image, const QRect& Bounds, bool CutAtBounds, const std::vector<const QPolygonF*>& Polygons,
              Qt::FillRule Rule, const QColor& Color, const TExtent* Extent = nullptr);

private:
    // Per pixel, then summed along each row: the buffer this thread keeps
    // for its fills (all zeros between them).
    float* FArea = nullptr;
    std::vector<int> FFirst, FLast; // per row: the columns edges reached
    int FWidth = 0;
    int FHeight = 0;
    bool FInBands = false; // a fill in bands is under way

    // Fill in bands of rows, for polygons of a large extent.
    bool FillInBands(QImage& Image, const QRect& Bounds, const std::vector<const QPolygonF*>& Polygons,
                     Qt::FillRule Rule, const QColor& Color, const TExtent& Extent);
    void AddLine(QPointF A, QPointF B);
};
