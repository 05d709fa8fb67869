#include "platform/gdiplus/RowBands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace RowBands {

namespace {

// The spans Qt fills on the calling thread at once, and the least rows of a
// band worth a fill of its own.
constexpr double SpansPerFill = 3.0 * RowsPerBand;
constexpr double MinRows = 4;
// Edges flatter than this (pixels across per row) count their spans once.
constexpr double FlatEdge = 4;

// The part of a closed polygon between the rows Top and Bottom: clipped at
// both lines in turn (a slab is convex, so every figure keeps its turn and
// the fill rule sees the same windings inside it).
void ClipAt(const QPolygonF& In, QPolygonF& Out, double Y, bool KeepBelow)
{
    Out.clear();
    const qsizetype n = In.size();
    if (n == 0)
        return;
    auto inside = [&](const QPointF& p) { return KeepBelow ? p.y() >= Y : p.y() <= Y; };
    QPointF prev = In[n - 1];
    bool prevIn = inside(prev);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF cur = In[i];
        const bool curIn = inside(cur);
        if (curIn != prevIn) {
            const double t = (Y - prev.y()) / (cur.y() - prev.y());
            Out << QPointF(prev.x() + t * (cur.x() - prev.x()), Y);
        }
        if (curIn)
            Out << cur;
        prev = cur;
        prevIn = curIn;
    }
}

} // namespace

bool Fill(QPainter& Painter, const QPainterPath& Area, const QBrush& Brush)
{
    const QPaintEngine* engine = Painter.paintEngine();
    const QPaintDevice* device = Painter.device();
    // (Smoothed only: without smoothing a pixel whose centre lies within a
    // rounding error of an edge could turn over where a band cuts the edge.)
    if (!engine || engine->type() != QPaintEngine::Raster || !device || !Painter.worldTransform().isIdentity()
        || !Painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const int n = Area.elementCount();
    if (n < 3)
        return false;
    // Figures of straight lines only. A smoothed row of a figure gives a
    // span for its inside and one for each pixel an edge crosses in it; an
    // edge flatter than a few pixels a row crosses few rows, and its spans
    // are counted once.
    double perRow = 0, once = 0;
    for (int i = 0; i < n;) {
        int end = i + 1;
        while (end < n && !Area.elementAt(end).isMoveTo())
            ++end;
        double steepest[2] = {0, 0};
        for (int k = i; k < end; ++k) {
            const QPainterPath::Element a = Area.elementAt(k), b = Area.elementAt(k + 1 < end ? k + 1 : i);
            if (a.isCurveTo() || !std::isfinite(a.x) || !std::isfinite(a.y))
                return false;
            const double dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
            if (dy == 0)
                continue;
            if (dx > FlatEdge * dy) {
                once += std::ceil(dx) + 2;
                continue;
            }
            const double cost = std::ceil(dx / dy) + 1;
            if (cost > steepest[0]) {
                steepest[1] = steepest[0];
                steepest[0] = cost;
            } else {
                steepest[1] = std::max(steepest[1], cost);
            }
        }
        perRow += 1 + steepest[0] + steepest[1];
        i = end;
    }
    const double fit = std::floor((SpansPerFill - once) / std::max(perRow, 1.0));
    if (!(fit >= MinRows))
        return false;
    const int rows = int(fit);
    // The rows that can show: on the device, within the clip.
    QRectF visible = Area.controlPointRect() & QRectF(0, 0, device->width(), device->height());
    if (Painter.hasClipping())
        visible &= Painter.clipBoundingRect();
    if (visible.isEmpty())
        return true;
    const int top = int(std::floor(visible.top())), bottom = int(std::ceil(visible.bottom()));
    if (bottom - top <= rows)
        return false;
    const QList<QPolygonF> polygons = Area.toSubpathPolygons();
    QPolygonF below, band;
    for (int y = top; y < bottom; y += rows) {
        QPainterPath part;
        part.setFillRule(Area.fillRule());
        for (const QPolygonF& polygon : polygons) {
            ClipAt(polygon, below, y, true);
            ClipAt(below, band, std::min(y + rows, bottom), false);
            if (band.size() >= 3)
                part.addPolygon(band);
        }
        if (!part.isEmpty())
            Painter.fillPath(part, Brush);
    }
    return true;
}

} // namespace RowBands
