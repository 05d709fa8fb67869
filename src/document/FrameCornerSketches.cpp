#include "document/FrameCornerSketches.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <initializer_list>

namespace {

// The angle of a point seen from the centre of the box, in degrees counter-
// clockwise from three o'clock, as a device with y growing downward shows it.
double AngleOf(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    return std::atan2(-(p.y() - c.y()) * box.width(), (p.x() - c.x()) * box.height()) * 180 / M_PI;
}

// The arc of the ellipse in the box from the point `from` counter-clockwise
// to the point `to` (both taken as rays from the centre).
void ArcTo(QPainter& canvas, int l, int t, int r, int b, QPoint from, QPoint to)
{
    const QRectF box(l, t, r - l, b - t);
    const double a0 = AngleOf(box, from), a1 = AngleOf(box, to);
    double span = std::fmod(a1 - a0 + 720, 360);
    if (span == 0)
        span = 360;
    canvas.drawArc(box, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
}

void Polyline(QPainter& canvas, std::initializer_list<QPoint> points)
{
    canvas.drawPolyline(QPolygon(points));
}

// Lines and Béziers continued from a start point, as a pen position moves.
class TPenPath
{
public:
    explicit TPenPath(QPoint start) { FPath.moveTo(start); }
    TPenPath& Line(QPoint to)
    {
        FPath.lineTo(to);
        return *this;
    }
    TPenPath& Bezier(QPoint c1, QPoint c2, QPoint to)
    {
        FPath.cubicTo(c1, c2, to);
        return *this;
    }
    void Stroke(QPainter& canvas) const { canvas.strokePath(FPath, canvas.pen()); }

private:
    QPainterPath FPath;
};

} // namespace

void DrawCornerSketch(QPainter& canvas, const QRect& cell, int kind)
{
    const int l = cell.left(), t = cell.top(), r = cell.left() + cell.width(), b = cell.top() + cell.height();
    const int cx = (l + r) / 2, cy = (t + b) / 2, w = r - l, q = w / 4;
    switch (kind) {
    case 0: Polyline(canvas, {{cx, b}, {cx, cy}, {r, cy}}); break;
    case 1: Polyline(canvas, {{cx, b}, {cx, b - 3}, {r - 3, cy}, {r, cy}}); break;
    case 2:
        canvas.drawLine(r, cy, r - 3, cy);
        ArcTo(canvas, cx, cy, cx + w - 6, cy + w - 6, {r - 3, cy}, {cx, b - 3});
        canvas.drawLine(cx, b - 3, cx, b);
        break;
    case 3:
    case 8:
        Polyline(canvas, {{cx, b}, {cx, b - 3}, {r - 3, b - 3}, {r - 3, cy}, {r, cy}});
        if (kind == 8) {
            canvas.setBrush(canvas.pen().color());
            const int e = w / 3 - 3;
            canvas.fillRect(QRect(cx, cy, e, e), canvas.pen().color());
        }
        break;
    case 4:
    case 9:
        TPenPath({cx, b}).Line({cx, b - 3}).Bezier({cx, b - 3}, {r - 3, b - 3}, {r - 3, cy}).Line({r, cy}).Stroke(canvas);
        if (kind == 9) {
            canvas.setBrush(canvas.pen().color());
            const int g = w / 8 + 3;
            const QRectF box(l + g, t + g, w - 2 * g, w - 2 * g);
            canvas.drawPie(box, 270 * 16, 90 * 16);
        }
        break;
    case 5:
        TPenPath({cx, b})
            .Line({cx, b - 1})
            .Bezier({cx, b - 1}, {cx, cy + q}, {cx + q, cy + q})
            .Bezier({cx + q, cy + q}, {cx + q, cy}, {r - 1, cy})
            .Line({r, cy})
            .Stroke(canvas);
        break;
    case 6: Polyline(canvas, {{cx, b}, {cx, b - 3}, {cx + q, b - 3}, {cx + q, cy + q}, {r - 3, cy + q}, {r - 3, cy}, {r, cy}}); break;
    case 7:
        TPenPath({cx, b})
            .Line({cx, b - 1})
            .Bezier({cx, b - 1}, {cx + q, b - 1}, {cx + q, cy + q})
            .Bezier({cx + q, cy + q}, {r - 1, cy + q}, {r - 1, cy})
            .Line({r, cy})
            .Stroke(canvas);
        break;
    case 10:
        canvas.drawLine(cx, b, cx, b - q);
        canvas.drawLine(r - q, cy, r, cy);
        ArcTo(canvas, cx, cy, r, b, {cx, b - q}, {r - q, cy});
        break;
    case 11: Polyline(canvas, {{cx, b}, {cx, t + 3}, {l + 3, t + 3}, {l + 3, cy}, {r, cy}}); break;
    case 12:
        canvas.drawLine(cx, b, cx, b - 3);
        canvas.drawEllipse(QRectF(l, t, r - 2 - l, b - 2 - t));
        canvas.drawLine(r - 3, cy, r, cy);
        break;
    case 13:
        canvas.drawLine(cx, b, cx, cy - q);
        ArcTo(canvas, l, t, cx + 1, cy + 1, {cx + 1, cy - q + 1}, {cx - q + 1, cy + 1});
        canvas.drawLine(cx - q, cy, r, cy);
        break;
    case 14:
        canvas.drawLine(cx, b, cx, b - 3);
        canvas.drawLine(r - 3, cy, r, cy);
        ArcTo(canvas, l, t, r - 2, b - 2, {r - 3, cy}, {cx, b - 3});
        break;
    case 15:
        TPenPath({cx, b})
            .Line({cx, b - 1})
            .Bezier({cx, b - 1}, {cx, cy + q}, {cx + q, cy + q})
            .Bezier({cx + q, cy + q}, {r - 1, cy + q}, {r - 1, cy})
            .Line({r, cy})
            .Stroke(canvas);
        break;
    case 16:
        TPenPath({cx, b})
            .Line({cx, b - 1})
            .Bezier({cx, b - 1}, {cx + q, b - 1}, {cx + q, cy + q})
            .Bezier({cx + q, cy + q}, {cx + q, cy}, {r - 1, cy})
            .Line({r, cy})
            .Stroke(canvas);
        break;
    default: break;
    }
}
