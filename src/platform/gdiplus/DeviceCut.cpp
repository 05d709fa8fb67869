#include "platform/gdiplus/DeviceCut.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace DeviceCut {

bool Meets(const QRectF& Bounds, const QRectF& Shows)
{
    return Bounds.left() <= Shows.right() && Bounds.right() >= Shows.left() && Bounds.top() <= Shows.bottom()
        && Bounds.bottom() >= Shows.top();
}

std::vector<QPainterPath> Figures(const QPainterPath& Path)
{
    std::vector<QPainterPath> Out;
    const int Count = Path.elementCount();
    for (int I = 0; I < Count; ++I) {
        const QPainterPath::Element E = Path.elementAt(I);
        if (E.isMoveTo() || Out.empty()) {
            Out.emplace_back(QPointF(E));
            Out.back().setFillRule(Path.fillRule());
            if (E.isMoveTo())
                continue;
        }
        if (E.isLineTo()) {
            Out.back().lineTo(E);
        } else if (E.isCurveTo() && I + 2 < Count) {
            Out.back().cubicTo(E, Path.elementAt(I + 1), Path.elementAt(I + 2));
            I += 2;
        }
    }
    return Out;
}

namespace {

// One pass of the polygon cut: the part of Polygon on the inner side of
// one edge, where Inside tells the side and Cross where a line crosses it.
template <typename TInside, typename TCross>
QPolygonF CutAlong(const QPolygonF& Polygon, TInside Inside, TCross Cross)
{
    QPolygonF Out;
    const qsizetype N = Polygon.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QPointF& A = Polygon[(I + N - 1) % N];
        const QPointF& B = Polygon[I];
        const bool In = Inside(B);
        if (In != Inside(A))
            Out.append(Cross(A, B));
        if (In)
            Out.append(B);
    }
    return Out;
}

// The polygon cut to the rectangle, edge by edge; where it leaves the
// rectangle it runs along the edges, so that inside the rectangle every
// point keeps its winding number.
QPolygonF CutPolygon(QPolygonF Polygon, const QRectF& R)
{
    const auto AtX = [](double X) {
        return [X](const QPointF& A, const QPointF& B) {
            return QPointF(X, A.y() + (B.y() - A.y()) * ((X - A.x()) / (B.x() - A.x())));
        };
    };
    const auto AtY = [](double Y) {
        return [Y](const QPointF& A, const QPointF& B) {
            return QPointF(A.x() + (B.x() - A.x()) * ((Y - A.y()) / (B.y() - A.y())), Y);
        };
    };
    const double L = R.left(), T = R.top(), Ri = R.right(), Bo = R.bottom();
    Polygon = CutAlong(Polygon, [L](const QPointF& P) { return P.x() >= L; }, AtX(L));
    Polygon = CutAlong(Polygon, [Ri](const QPointF& P) { return P.x() <= Ri; }, AtX(Ri));
    Polygon = CutAlong(Polygon, [T](const QPointF& P) { return P.y() >= T; }, AtY(T));
    Polygon = CutAlong(Polygon, [Bo](const QPointF& P) { return P.y() <= Bo; }, AtY(Bo));
    return Polygon;
}

// The part of the line from A to B within R, as the line's parameters
// (0 at A, 1 at B); false when none of it lies within.
bool CutLine(const QPointF& A, const QPointF& B, const QRectF& R, double& T0, double& T1)
{
    T0 = 0;
    T1 = 1;
    const double D[2] = {B.x() - A.x(), B.y() - A.y()};
    const double Lo[2] = {R.left() - A.x(), R.top() - A.y()};
    const double Hi[2] = {R.right() - A.x(), R.bottom() - A.y()};
    for (int K = 0; K < 2; ++K) {
        if (D[K] == 0) {
            if (Lo[K] > 0 || Hi[K] < 0)
                return false;
            continue;
        }
        double Ta = Lo[K] / D[K], Tb = Hi[K] / D[K];
        if (Ta > Tb)
            std::swap(Ta, Tb);
        T0 = std::max(T0, Ta);
        T1 = std::min(T1, Tb);
        if (!(T0 <= T1))
            return false;
    }
    return true;
}

// Whether Inner lies within Outer; bounds of no width or height count.
bool Within(const QRectF& Inner, const QRectF& Outer)
{
    return Inner.left() >= Outer.left() && Inner.right() <= Outer.right() && Inner.top() >= Outer.top()
        && Inner.bottom() <= Outer.bottom();
}

// The figures of Path for a cut to Shows: Whole gets each that lies within
// Shows as it is, Cut the polygon on the device of each that reaches beyond
// Shows and meets it, with the transform back from the device; nothing when
// ToDevice cannot be turned back.
template <typename TWhole, typename TCut>
void ForFigures(const QPainterPath& Path, const QTransform& ToDevice, const QRectF& Shows, TWhole Whole, TCut Cut)
{
    bool Invertible = false;
    const QTransform Back = ToDevice.inverted(&Invertible);
    if (!Invertible)
        return;
    for (const QPainterPath& Figure : Figures(Path)) {
        const QRectF Bounds = ToDevice.mapRect(Figure.controlPointRect());
        if (Within(Bounds, Shows)) {
            Whole(Figure);
            continue;
        }
        if (!Meets(Bounds, Shows))
            continue;
        for (const QPolygonF& Device : Figure.toSubpathPolygons(ToDevice))
            Cut(Device, Back);
    }
}

} // namespace

bool ReachesFar(const QRectF& Bounds, const QRectF& Shows)
{
    if (!std::isfinite(Bounds.width()) || !std::isfinite(Bounds.height()))
        return true;
    return !Within(Bounds, Shows)
        && (Bounds.width() > 2 * Shows.width() + 256 || Bounds.height() > 2 * Shows.height() + 256);
}

QPainterPath Area(const QPainterPath& Path, const QTransform& ToDevice, const QRectF& Shows)
{
    QPainterPath Out;
    Out.setFillRule(Path.fillRule());
    ForFigures(
        Path, ToDevice, Shows, [&](const QPainterPath& Figure) { Out.addPath(Figure); },
        [&](const QPolygonF& Device, const QTransform& Back) {
            const QPolygonF Cut = CutPolygon(Device, Shows);
            if (Cut.size() < 3)
                return;
            Out.addPolygon(Back.map(Cut));
            Out.closeSubpath();
        });
    return Out;
}

TLines Lines(const QPainterPath& Path, const QTransform& ToDevice, const QRectF& Shows)
{
    TLines Out;
    ForFigures(
        Path, ToDevice, Shows, [&](const QPainterPath& Figure) { Out.Whole.addPath(Figure); },
        [&](const QPolygonF& Device, const QTransform& Back) {
            double Along = 0;
            bool Open = false; // the last piece goes on
            for (qsizetype I = 0; I + 1 < Device.size(); ++I) {
                const QPointF A = Device[I], B = Device[I + 1];
                const double Length = QLineF(Back.map(A), Back.map(B)).length();
                double T0 = 0, T1 = 0;
                if (CutLine(A, B, Shows, T0, T1)) {
                    const QPointF From = A + (B - A) * T0, To = A + (B - A) * T1;
                    if (!Open || T0 > 0)
                        Out.Pieces.push_back({QPolygonF{Back.map(From)}, Along + Length * T0});
                    Out.Pieces.back().Points.append(Back.map(To));
                    Open = T1 >= 1;
                } else {
                    Open = false;
                }
                Along += Length;
            }
        });
    return Out;
}

} // namespace DeviceCut
