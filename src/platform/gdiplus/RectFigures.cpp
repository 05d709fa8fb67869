#include "platform/gdiplus/RectFigures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace RectFigures {

namespace {

// A rectangle with what it counts for in each of two sets: its weights
// are added where it lies (a turn for the winding rule, 1 for a union).
struct TWeighted
{
    double X0, Y0, X1, Y1;
    int A, B;
};

bool Finite(const QRectF& R)
{
    return std::isfinite(R.x()) && std::isfinite(R.y()) && std::isfinite(R.width()) && std::isfinite(R.height());
}

// The bands of the plane between every top and bottom; in each band the
// spans where Inside(sum of A, sum of B) holds, spans that touch joined;
// equal bands one above the other joined. Emit(left, top, right, bottom)
// gets each rectangle, band by band from the top, left to right.
template <class TInside, class TEmit>
void Sweep(std::vector<TWeighted>& Rects, TInside Inside, TEmit Emit)
{
    std::vector<double> Edges;
    Edges.reserve(2 * Rects.size());
    for (const TWeighted& R : Rects) {
        Edges.push_back(R.Y0);
        Edges.push_back(R.Y1);
    }
    std::sort(Edges.begin(), Edges.end());
    Edges.erase(std::unique(Edges.begin(), Edges.end()), Edges.end());
    std::sort(Rects.begin(), Rects.end(), [](const TWeighted& P, const TWeighted& Q) { return P.Y0 < Q.Y0; });
    struct TEvent
    {
        double X;
        int A, B;
    };
    using TSpans = std::vector<std::pair<double, double>>;
    std::vector<const TWeighted*> Active;
    std::vector<TEvent> Events;
    TSpans Spans, Band;
    double BandTop = 0, BandBottom = 0;
    const auto Flush = [&] {
        for (const auto& S : Band)
            Emit(S.first, BandTop, S.second, BandBottom);
    };
    size_t Next = 0;
    for (size_t K = 0; K + 1 < Edges.size(); ++K) {
        const double Top = Edges[K], Below = Edges[K + 1];
        while (Next < Rects.size() && Rects[Next].Y0 <= Top)
            Active.push_back(&Rects[Next++]);
        // Every rectangle still active reaches over the whole band: its
        // bottom is an edge after Top.
        std::erase_if(Active, [&](const TWeighted* R) { return R->Y1 <= Top; });
        Events.clear();
        for (const TWeighted* R : Active) {
            Events.push_back({R->X0, R->A, R->B});
            Events.push_back({R->X1, -R->A, -R->B});
        }
        std::sort(Events.begin(), Events.end(), [](const TEvent& P, const TEvent& Q) { return P.X < Q.X; });
        Spans.clear();
        int SumA = 0, SumB = 0;
        for (size_t I = 0; I < Events.size();) {
            const double X = Events[I].X;
            for (; I < Events.size() && Events[I].X == X; ++I) {
                SumA += Events[I].A;
                SumB += Events[I].B;
            }
            const bool In = Inside(SumA, SumB);
            const bool Open = !Spans.empty() && std::isnan(Spans.back().second);
            if (In && !Open)
                Spans.emplace_back(X, std::nan(""));
            else if (!In && Open)
                Spans.back().second = X;
        }
        // touching spans are one
        size_t Merged = 0;
        for (size_t I = 0; I < Spans.size(); ++I) {
            if (Merged > 0 && Spans[I].first <= Spans[Merged - 1].second)
                Spans[Merged - 1].second = std::max(Spans[Merged - 1].second, Spans[I].second);
            else
                Spans[Merged++] = Spans[I];
        }
        Spans.resize(Merged);
        if (Spans == Band && BandBottom == Top) {
            BandBottom = Below;
            continue;
        }
        Flush();
        Band.swap(Spans);
        BandTop = Top;
        BandBottom = Below;
    }
    Flush();
}

void Collect(const TArea& Area, bool SetA, std::vector<TWeighted>& Out)
{
    for (size_t I = 0; I < Area.Rects.size(); ++I) {
        const QRectF& R = Area.Rects[I];
        const int Turn = I < Area.Turns.size() ? Area.Turns[I] : 1;
        if (Finite(R) && R.width() > 0 && R.height() > 0)
            Out.push_back({R.left(), R.top(), R.right(), R.bottom(), SetA ? Turn : 0, SetA ? 0 : Turn});
    }
}

// Whether a sum of turns lies inside under the rule (a sum of +1 and -1
// has the parity of their count).
bool Inside(int Sum, Qt::FillRule Rule)
{
    return Rule == Qt::OddEvenFill ? Sum % 2 != 0 : Sum != 0;
}

} // namespace

bool FromPath(const QPainterPath& Path, TArea& Area)
{
    std::vector<QRectF>& Rects = Area.Rects;
    std::vector<int>& Turns = Area.Turns;
    Area.Rule = Path.fillRule();
    const int N = Path.elementCount();
    if (N == 0)
        return false;
    int I = 0;
    while (I < N) {
        const QPainterPath::Element First = Path.elementAt(I);
        if (First.type != QPainterPath::MoveToElement)
            return false;
        // four corners, then either the next figure, the end of the path,
        // or a line back to the first corner
        if (I + 3 >= N)
            return false;
        QPointF P[4];
        for (int K = 0; K < 4; ++K) {
            const QPainterPath::Element E = Path.elementAt(I + K);
            if (K > 0 && E.type != QPainterPath::LineToElement)
                return false;
            P[K] = QPointF(E.x, E.y);
        }
        I += 4;
        if (I < N && Path.elementAt(I).type == QPainterPath::LineToElement) {
            const QPainterPath::Element E = Path.elementAt(I);
            if (QPointF(E.x, E.y) != P[0])
                return false;
            ++I;
        }
        // the sides run along the axes, in turn across each other
        const bool FirstFlat = P[0].y() == P[1].y();
        for (int K = 0; K < 4; ++K) {
            const QPointF& From = P[K];
            const QPointF& To = P[(K + 1) % 4];
            const bool Flat = (K % 2 == 0) == FirstFlat;
            if (Flat ? From.y() != To.y() : From.x() != To.x())
                return false;
        }
        const QRectF R = QRectF(P[0], P[2]).normalized();
        if (!Finite(R))
            return false;
        // twice the signed area of the corners: its sign is the turn
        double Area = 0;
        for (int K = 0; K < 4; ++K)
            Area += P[K].x() * P[(K + 1) % 4].y() - P[(K + 1) % 4].x() * P[K].y();
        Rects.push_back(R);
        Turns.push_back(Area < 0 ? -1 : 1);
    }
    return true;
}

TArea Union(std::vector<QRectF> Rects)
{
    TArea Area;
    Area.Rects = std::move(Rects);
    Area.Turns.assign(Area.Rects.size(), 1);
    return Area;
}

std::vector<QRectF> Combine(const TArea& A, const TArea& B, TOp Op)
{
    std::vector<TWeighted> Weighted;
    Weighted.reserve(A.Rects.size() + B.Rects.size());
    Collect(A, true, Weighted);
    Collect(B, false, Weighted);
    std::vector<QRectF> Out;
    const auto Emit = [&](double L, double T, double R, double Bt) { Out.emplace_back(QPointF(L, T), QPointF(R, Bt)); };
    const Qt::FillRule RA = A.Rule, RB = B.Rule;
    switch (Op) {
    case TOp::Union:
        Sweep(Weighted, [&](int SA, int SB) { return Inside(SA, RA) || Inside(SB, RB); }, Emit);
        break;
    case TOp::Intersect:
        Sweep(Weighted, [&](int SA, int SB) { return Inside(SA, RA) && Inside(SB, RB); }, Emit);
        break;
    case TOp::Exclude:
        Sweep(Weighted, [&](int SA, int SB) { return Inside(SA, RA) && !Inside(SB, RB); }, Emit);
        break;
    }
    return Out;
}

QPainterPath ToPath(const std::vector<QRectF>& Rects)
{
    QPainterPath Path;
    for (const QRectF& R : Rects)
        Path.addRect(R);
    return Path;
}

QRegion PixelRegion(const TArea& Area)
{
    std::vector<TWeighted> Weighted;
    Weighted.reserve(Area.Rects.size());
    for (size_t I = 0; I < Area.Rects.size(); ++I) {
        const QRectF& R = Area.Rects[I];
        if (!Finite(R))
            continue;
        // The painter's whole pixels of a clip rectangle: each edge rounded.
        const double L = std::round(R.left()), T = std::round(R.top());
        const double Rt = std::round(R.right()), Bt = std::round(R.bottom());
        if (Rt > L && Bt > T)
            Weighted.push_back({L, T, Rt, Bt, I < Area.Turns.size() ? Area.Turns[I] : 1, 0});
    }
    std::vector<QRect> Pixels;
    const auto Emit = [&](double L, double T, double R, double Bt) {
        // beyond what a device holds, nothing is drawn anyway
        const auto Clamped = [](double V) { return int(std::clamp(V, -1e8, 1e8)); };
        const QRect P(QPoint(Clamped(L), Clamped(T)), QPoint(Clamped(R) - 1, Clamped(Bt) - 1));
        if (!P.isEmpty())
            Pixels.push_back(P);
    };
    const Qt::FillRule Rule = Area.Rule;
    Sweep(Weighted, [&](int Sum, int) { return Inside(Sum, Rule); }, Emit);
    QRegion Region;
    Region.setRects(Pixels.data(), int(Pixels.size()));
    return Region;
}

} // namespace RectFigures
