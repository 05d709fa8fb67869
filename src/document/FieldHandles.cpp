#include "document/FieldHandles.h"

#include "document/TFeldBasis.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include <array>

namespace {

// The handle points 1-8 of the rectangle, moved outwards by Out.
std::array<QPointF, 8> HandlePoints(const QRectF& r, double out)
{
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    return {QPointF(x - out, y - out),         QPointF(x + w / 2, y - out),
            QPointF(x + w + out, y - out),     QPointF(x + w + out, y + h / 2),
            QPointF(x + w + out, y + h + out), QPointF(x + w / 2, y + h + out),
            QPointF(x - out, y + h + out),     QPointF(x - out, y + h / 2)};
}

TRect Centred(QPoint p, int size)
{
    const int left = p.x() - size / 2, top = p.y() - size / 2;
    return {left, top, left + size, top + size};
}

} // namespace

void PlaceHandles(TFeldBasis& feld, double unitsPerPixel)
{
    feld.HotHandle = 0;
    feld.HandleRects.fill(NoHandleRect);
    const QRectF r = feld.FeldRect;
    if (feld.RotateMode) {
        const int t = Round(28 * unitsPerPixel);
        const std::array<QPointF, 8> points = HandlePoints(r, t / 2.0);
        for (int i = 0; i < 8; i += 2)
            feld.HandleRects[size_t(i)] = Centred(feld.RotatePoint(points[size_t(i)]), t);
        return;
    }
    if (feld.AngleRad == 0) {
        const int g = Round(14 * unitsPerPixel);
        const int x = Round(r.left()), y = Round(r.top());
        const int xr = Round(r.left() + r.width()), yb = Round(r.top() + r.height());
        const int e = Round(r.left() + (r.width() - g) / 2), f = Round(r.top() + (r.height() - g) / 2);
        feld.HandleRects = {TRect{x - g, y - g, x, y},       TRect{e, y - g, e + g, y},
                            TRect{xr, y - g, xr + g, y},     TRect{xr, f, xr + g, f + g},
                            TRect{xr, yb, xr + g, yb + g},   TRect{e, yb, e + g, yb + g},
                            TRect{x - g, yb, x, yb + g},     TRect{x - g, f, x, f + g}};
        return;
    }
    const int size = Round((feld.Fixiert ? 14 : 28) * unitsPerPixel);
    const std::array<QPointF, 8> points = HandlePoints(r, feld.Fixiert ? size / 2.0 : 0.0);
    for (int i = 0; i < 8; ++i)
        feld.HandleRects[size_t(i)] = Centred(feld.RotatePoint(points[size_t(i)]), size);
}

int ResizeCodeOfHit(int hit)
{
    static constexpr int codes[10] = {0, 1 | 2, 2, 2 | 4, 1, 0, 4, 1 | 8, 8, 4 | 8};
    return hit >= 0 && hit <= 9 ? codes[hit] : 0;
}

int HandleOfHit(int hit)
{
    static constexpr int handles[10] = {0, 1, 2, 3, 8, 0, 4, 7, 6, 5};
    return hit >= 0 && hit <= 9 ? handles[hit] : 0;
}

std::vector<QLineF> HoverArrowLines(const TFeldBasis& feld, int handle)
{
    if (handle < 1 || handle > 8 || feld.HandleRects[size_t(handle - 1)] == NoHandleRect)
        return {};
    // The field's own axes, turned as its corners are.
    const auto unit = [](QPointF v) {
        const double l = std::hypot(v.x(), v.y());
        return l > 0 ? v / l : QPointF();
    };
    const QPointF u = unit(QPointF(feld.Corners[1] - feld.Corners[0]));
    const QPointF v = unit(QPointF(feld.Corners[3] - feld.Corners[0]));
    QPointF dir;
    switch (handle) {
    case 1:
    case 5:
        dir = unit(u + v);
        break;
    case 3:
    case 7:
        dir = unit(u - v);
        break;
    case 2:
    case 6:
        dir = v;
        break;
    default:
        dir = u;
        break;
    }
    if (dir.isNull())
        return {};
    const QRectF square = feld.HandleRects[size_t(handle - 1)].ToQRect();
    const QPointF c = square.center();
    const double half = 0.4 * std::min(square.width(), square.height());
    const QPointF a = c - dir * half;
    const QPointF b = c + dir * half;
    // Heads of a third of the half length, 35 degrees off the shaft.
    const double head = half / 1.5;
    const double cs = std::cos(35.0 * M_PI / 180.0), sn = std::sin(35.0 * M_PI / 180.0);
    const QPointF back(-dir.x() * cs, -dir.y() * cs);
    const QPointF side(-dir.y() * sn, dir.x() * sn);
    return {QLineF(a, b),
            QLineF(b, b + (back + side) * head),
            QLineF(b, b + (back - side) * head),
            QLineF(a, a - (back + side) * head),
            QLineF(a, a - (back - side) * head)};
}
