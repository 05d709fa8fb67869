// Filling tall areas on a raster image in bands of a few pixel rows.
// Qt's raster engine hands every fill of more than about a hundred spans
// (some thirty rows of a rectangle) to its thread pool in pieces and waits
// for them: on a machine whose cores are busy, or on one core, each fill
// then costs a round of thread switches that outweighs the drawing. Filled
// band by band, every piece stays on the calling thread; the pixels are the
// same to within a level or two of coverage where a band cuts an edge (the
// bands meet on whole pixel rows; the painter puts the cut on its grid of
// 1/64 pixel).
#pragma once
#include <QBrush>
#include <QPainterPath>

class QPainter;

namespace RowBands {

// The most rows of one upright rectangle filled at once (fewer for more
// figures and slanted edges, whose rows hold more spans).
constexpr int RowsPerBand = 30;

// Fills Area (device pixels, lines only) with Brush on a smoothing raster
// painter without a transform, band by band over the rows that can show. False,
// drawing nothing, where that does not apply or would gain nothing (a
// path with curves or of many figures, another device, no smoothing,
// few rows).
bool Fill(QPainter& Painter, const QPainterPath& Area, const QBrush& Brush);

} // namespace RowBands
