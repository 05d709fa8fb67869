#include "platform/fonts/SimulatedStyle.h"

#include <QTransform>
#include <cmath>

namespace gdi {
namespace {

// Moves the points of closed control polygons outward so that every edge
// lies Strength / 2 further out, then shifts them by Strength / 2 in x and y.
// The turning sense of the outer contours is taken from the whole glyph.
void EmboldenPolygons(std::vector<std::vector<QPointF>>& Polygons, double Strength)
{
    double area = 0;
    for (const auto& poly : Polygons)
        for (size_t i = 0; i < poly.size(); ++i) {
            const QPointF& a = poly[i];
            const QPointF& b = poly[(i + 1) % poly.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
    const double sense = area > 0 ? 1 : -1;
    const double half = Strength / 2;
    auto outward = [&](const QPointF& from, const QPointF& to) {
        const double dx = to.x() - from.x(), dy = to.y() - from.y();
        const double len = std::hypot(dx, dy);
        return QPointF(sense * dy / len, -sense * dx / len);
    };
    for (auto& poly : Polygons) {
        const size_t n = poly.size();
        if (n < 3)
            continue;
        std::vector<QPointF> moved(poly);
        for (size_t i = 0; i < n; ++i) {
            // the nearest distinct neighbours on either side
            size_t p = (i + n - 1) % n, q = (i + 1) % n;
            for (size_t k = 0; k < n && poly[p] == poly[i]; ++k)
                p = (p + n - 1) % n;
            for (size_t k = 0; k < n && poly[q] == poly[i]; ++k)
                q = (q + 1) % n;
            if (poly[p] == poly[i] || poly[q] == poly[i])
                continue;
            const QPointF nIn = outward(poly[p], poly[i]);
            const QPointF nOut = outward(poly[i], poly[q]);
            // the bisector, long enough that both edges move by half; very
            // sharp corners are limited
            const double d = std::max(0.25, 1 + nIn.x() * nOut.x() + nIn.y() * nOut.y());
            moved[i] = poly[i] + (nIn + nOut) * (half / d);
        }
        for (QPointF& pt : moved)
            pt += QPointF(half, half);
        poly = std::move(moved);
    }
}

} // namespace

TSimulatedStyle SimulatedStyleOf(const TFontFace& Face, bool Bold, bool Italic)
{
    return {Bold && !Face.IsBoldFace(), Italic && !Face.IsItalicFace()};
}

void EmboldenContours(std::vector<TContour>& Contours, double Strength)
{
    std::vector<std::vector<QPointF>> polys;
    for (const TContour& c : Contours) {
        std::vector<QPointF>& poly = polys.emplace_back();
        for (const TContourPoint& p : c)
            poly.emplace_back(p.X, p.Y);
    }
    EmboldenPolygons(polys, Strength);
    for (size_t i = 0; i < Contours.size(); ++i)
        for (size_t k = 0; k < Contours[i].size(); ++k) {
            Contours[i][k].X = polys[i][k].x();
            Contours[i][k].Y = polys[i][k].y();
        }
}

void EmboldenPath(QPainterPath& Path, double Strength)
{
    // subpaths as closed control polygons; a closing point equal to the
    // start follows the start
    std::vector<std::vector<QPointF>> polys;
    std::vector<std::vector<int>> indices;
    std::vector<bool> closing;
    for (int i = 0; i < Path.elementCount(); ++i) {
        const QPainterPath::Element e = Path.elementAt(i);
        if (e.isMoveTo() || polys.empty()) {
            polys.emplace_back();
            indices.emplace_back();
        }
        polys.back().emplace_back(e.x, e.y);
        indices.back().push_back(i);
    }
    for (size_t k = 0; k < polys.size(); ++k) {
        const bool closed = polys[k].size() > 1 && polys[k].back() == polys[k].front();
        closing.push_back(closed);
        if (closed)
            polys[k].pop_back();
    }
    EmboldenPolygons(polys, Strength);
    for (size_t k = 0; k < polys.size(); ++k) {
        for (size_t j = 0; j < polys[k].size(); ++j)
            Path.setElementPositionAt(indices[k][j], polys[k][j].x(), polys[k][j].y());
        if (closing[k] && !polys[k].empty())
            Path.setElementPositionAt(indices[k].back(), polys[k][0].x(), polys[k][0].y());
    }
}

void SimulateStyle(QPainterPath& Glyph, const TSimulatedStyle& Style, double EmSize)
{
    if (!Style.Any() || Glyph.isEmpty())
        return;
    // Turned y up, as the outline text's glyphs are, emboldened and slanted
    // there, and turned back.
    const QTransform flip(1, 0, 0, -1, 0, 0);
    QPainterPath up = flip.map(Glyph);
    if (Style.Bold)
        EmboldenPath(up, BoldStrength(EmSize));
    if (Style.Italic)
        up = QTransform(1, 0, ItalicShear, 1, 0, 0).map(up);
    Glyph = flip.map(up);
    Glyph.setFillRule(Qt::WindingFill);
}

} // namespace gdi
