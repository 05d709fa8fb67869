#include "shapes/TextWarp.h"

#include "platform/gdiplus/TGPGraphicsPathIterator.h"

#include <algorithm>
#include <cmath>

namespace {

// A segment longer than this many units is cut into this many steps, so
// that absurd coordinates cannot make the text path grow without bound.
constexpr double MaxSteps = 65536;

quint8 Kind(quint8 Type)
{
    return Type & PathPointTypePathTypeMask;
}

// A guide prepared for many look-ups: its points, and for each point the
// largest fraction of the extent reached up to it, so that the first
// point at or beyond a fraction is found by binary search (guides need not
// run monotonically).
class TGuide
{
public:
    TGuide(std::span<const TGPPointF> G, bool AlongY) : FG(G), FAlongY(AlongY)
    {
        if (G.size() < 2)
            return;
        FW = Along(G[G.size() - 1]) - Along(G[0]);
        if (G.size() < 3 || FW == 0)
            return;
        const double A0 = Along(G[0]);
        FReach.resize(G.size());
        double Reach = -INFINITY;
        for (size_t i = 1; i < G.size(); ++i)
            FReach[i] = Reach = std::max(Reach, (Along(G[i]) - A0) / FW);
    }

    // The extent along the guide: last minus first point.
    double Extent() const { return FW; }

    // The guide's coordinate across (y for top and bottom guides, x for left
    // and right ones) at the fraction U of its extent along the other axis:
    // on the first segment whose end reaches U. Before the first segment and
    // after the last one the value follows the end segments.
    double ValueAt(double U) const
    {
        const auto& G = FG;
        if (G.empty())
            return 0;
        if (G.size() == 1)
            return Across(G[0]);
        if (FReach.empty())
            return Across(G[0]) + (Across(G[G.size() - 1]) - Across(G[0])) * U;
        const double A0 = Along(G[0]);
        // The first I in 1 .. n-2 whose reach is at least U, else n-1.
        const auto End = FReach.begin() + std::ptrdiff_t(G.size() - 1);
        const size_t I = size_t(std::lower_bound(FReach.begin() + 1, End, U) - FReach.begin());
        const double Seg = (Along(G[I]) - Along(G[I - 1])) / FW;
        if (Seg == 0)
            return Across(G[I]);
        const double T = (U - (Along(G[I - 1]) - A0) / FW) / Seg;
        return Across(G[I - 1]) + (Across(G[I]) - Across(G[I - 1])) * T;
    }

private:
    double Along(const TGPPointF& P) const { return double(FAlongY ? P.Y : P.X); }
    double Across(const TGPPointF& P) const { return double(FAlongY ? P.X : P.Y); }

    std::span<const TGPPointF> FG;
    bool FAlongY;
    double FW = 0;
    std::vector<double> FReach;
};

// A pair of guides ready for mapping points between them.
struct TGuidePair
{
    TGuidePair(std::span<const TGPPointF> A, std::span<const TGPPointF> B, bool AlongY)
        : First(A, AlongY), Second(B, AlongY), A0(A.front()), Am(A.back()), B0(B.front()), Bn(B.back())
    {
    }
    TGuide First, Second;
    TGPPointF A0, Am, B0, Bn;
};

// The fractions of P across and down Frame.
std::pair<double, double> Fractions(const TGPRectF& Frame, const TGPPointF& P)
{
    return {Frame.Width != 0 ? (double(P.X) - Frame.X) / Frame.Width : 0,
            Frame.Height != 0 ? (double(P.Y) - Frame.Y) / Frame.Height : 0};
}

// The fraction along the guides at which a point takes their values: held
// to 0 .. 1 with Clamp, so that past their ends the guides keep their end
// values instead of following their end segments out of the shape.
double AlongGuides(double F, bool Clamp)
{
    return Clamp ? std::clamp(F, 0.0, 1.0) : F;
}

TGPPointF MapTopBottom(const TGPRectF& Frame, const TGPPointF& P, const TGuidePair& G, bool Clamp)
{
    const auto [U, V] = Fractions(Frame, P);
    // The points at height fraction V on the lines joining the guides' first
    // and last points, interpolated directly: the same point as the slope
    // form, also where both ends lie at one height.
    const double Xl = G.A0.X + V * (double(G.B0.X) - G.A0.X);
    const double Xr = G.Am.X + V * (double(G.Bn.X) - G.Am.X);
    const double X = Xl + (Xr - Xl) * U;
    const double Yt = G.First.ValueAt(AlongGuides(U, Clamp));
    const double Yb = G.Second.ValueAt(AlongGuides(U, Clamp));
    return {float(X), float(Yt + (Yb - Yt) * V)};
}

// The span down that the area bounded by the side guides covers in each
// column: the highest and lowest points where a vertical line meets the
// closed polygon of the left guide and the right guide run backwards. The
// edges are kept in the order of their left ends, in blocks that know how
// far right their edges reach, so that a column visits only the blocks
// that can meet it: long guides (a large record's outline) cost the text
// little more than short ones.
class TColumnSpans
{
public:
    TColumnSpans(std::span<const TGPPointF> L, std::span<const TGPPointF> R)
    {
        std::vector<TGPPointF> Poly(L.begin(), L.end());
        Poly.insert(Poly.end(), R.rbegin(), R.rend());
        const size_t N = Poly.size();
        for (size_t i = 0; i < N; ++i) {
            const TGPPointF& A = Poly[i];
            const TGPPointF& B = Poly[(i + 1) % N];
            const TEdge E{A, B, std::min(A.X, B.X), std::max(A.X, B.X)};
            // An edge with no finite extent across is tried by every column.
            (std::isfinite(E.X0) && std::isfinite(E.X1) ? FEdges : FOddEdges).push_back(E);
        }
        std::stable_sort(FEdges.begin(), FEdges.end(), [](const TEdge& A, const TEdge& B) { return A.X0 < B.X0; });
        for (size_t b = 0; b < FEdges.size(); b += BlockSize) {
            float Reach = FEdges[b].X1;
            for (size_t i = b; i < std::min(b + BlockSize, FEdges.size()); ++i)
                Reach = std::max(Reach, FEdges[i].X1);
            FBlockReach.push_back(Reach);
        }
    }
    // False where the column meets no edge.
    bool At(double X, double& Top, double& Bottom) const
    {
        bool Any = false;
        const auto Meet = [&](const TEdge& E) {
            const TGPPointF &A = E.A, &B = E.B;
            const double X0 = E.X0, X1 = E.X1;
            if (X < X0 || X > X1)
                return;
            const double Y = X1 > X0 ? A.Y + (double(B.Y) - A.Y) * ((X - A.X) / (double(B.X) - A.X))
                                     : std::min(A.Y, B.Y);
            const double Y2 = X1 > X0 ? Y : std::max(A.Y, B.Y);
            Top = Any ? std::min(Top, Y) : Y;
            Bottom = Any ? std::max(Bottom, Y2) : Y2;
            Any = true;
        };
        // The edges whose left end lies at or left of the column.
        const size_t End = size_t(std::upper_bound(FEdges.begin(), FEdges.end(), X,
                                                   [](double V, const TEdge& E) { return V < double(E.X0); })
                                  - FEdges.begin());
        for (size_t b = 0; b < End; b += BlockSize) {
            if (X > double(FBlockReach[b / BlockSize]))
                continue;
            for (size_t i = b; i < std::min(b + BlockSize, End); ++i)
                Meet(FEdges[i]);
        }
        for (const TEdge& E : FOddEdges)
            Meet(E);
        return Any;
    }

private:
    struct TEdge
    {
        TGPPointF A, B;
        float X0, X1;
    };
    static constexpr size_t BlockSize = 32;
    std::vector<TEdge> FEdges, FOddEdges;
    std::vector<float> FBlockReach;
};

TGPPointF MapLeftRight(const TGPRectF& Frame, const TGPPointF& P, const TGuidePair& G, bool Clamp)
{
    const auto [U, V] = Fractions(Frame, P);
    const double Yl = G.A0.Y + U * (double(G.B0.Y) - G.A0.Y);
    const double Yr = G.Am.Y + U * (double(G.Bn.Y) - G.Am.Y);
    const double Y = Yl + (Yr - Yl) * V;
    const double Xl = G.First.ValueAt(AlongGuides(V, Clamp));
    const double Xr = G.Second.ValueAt(AlongGuides(V, Clamp));
    return {float(Xl + (Xr - Xl) * U), float(Y)};
}

// Maps every point of the flattened marker sections of Source and adds them
// to Dest as lines, keeping figures, closings and markers.
template <typename TMap>
void WarpPath(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest, TMap Map)
{
    Dest.Reset();
    TGPGraphicsPathIterator Sections(Source);
    TGPGraphicsPath Flat;
    while (Sections.NextMarker(Flat)) {
        const bool Marked = !Flat.GetPathTypes().empty() && (Flat.GetPathTypes().back() & PathPointTypePathMarker);
        Flat.Flatten(nullptr, WarpFlatness);
        const auto& Pts = Flat.GetPathPoints();
        const auto& Tps = Flat.GetPathTypes();
        std::vector<TGPPointF> Run;
        auto Flush = [&]() {
            if (Run.size() >= 2)
                Dest.AddLines(Run);
            else if (Run.size() == 1)
                Dest.AddLine(Run[0], Run[0]);
            Run.clear();
        };
        for (size_t i = 0; i < Pts.size(); ++i) {
            if (Kind(Tps[i]) == PathPointTypeStart) {
                Flush();
                Dest.StartFigure();
            }
            Run.push_back(Map(Pts[i]));
            if (Tps[i] & PathPointTypeCloseSubpath) {
                Flush();
                Dest.CloseFigure();
            }
        }
        Flush();
        if (Marked)
            Dest.SetMarker();
    }
}

} // namespace

std::vector<TGPPointF> SteppedSegment(const TGPPointF& From, const TGPPointF& To)
{
    std::vector<TGPPointF> Out;
    const double X1 = From.X, Y1 = From.Y, X2 = To.X, Y2 = To.Y;
    if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) {
        Out.push_back(From);
        return Out;
    }
    // Steps of one unit along the longer axis (x when both are equal), so
    // that a steep stroke is cut as finely as a flat one.
    const double Dx = X2 - X1, Dy = Y2 - Y1;
    const bool AlongX = std::fabs(Dx) >= std::fabs(Dy);
    const double Len = std::fabs(AlongX ? Dx : Dy);
    if (Len > 0) {
        const double Step = Len > MaxSteps ? Len / MaxSteps : 1.0;
        for (double K = 0; K <= Len; K += Step)
            Out.emplace_back(float(X1 + K * Dx / Len), float(Y1 + K * Dy / Len));
    }
    if (Out.empty())
        Out.push_back(From);
    return Out;
}

void PrepareWarpPath(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest)
{
    Dest.Reset();
    const auto& Pts = Source.GetPathPoints();
    const auto& Tps = Source.GetPathTypes();
    const size_t N = Pts.size();
    TGPPointF FigureStart;
    size_t i = 0;
    while (i < N) {
        // One run: points of one kind; a Start point begins a figure and the
        // run that follows it.
        if (i == 0 || Kind(Tps[i]) == PathPointTypeStart) {
            Dest.StartFigure();
            FigureStart = Pts[i];
            // A figure of one point still gives its point.
            if (i + 1 >= N || Kind(Tps[i + 1]) == PathPointTypeStart) {
                Dest.AddLine(Pts[i], Pts[i]);
                if (Tps[i] & PathPointTypeCloseSubpath)
                    Dest.CloseFigure();
                if (Tps[i] & PathPointTypePathMarker)
                    Dest.SetMarker();
                ++i;
                continue;
            }
            ++i;
        }
        const quint8 RunKind = Kind(Tps[i]);
        size_t j = i;
        while (j < N && Kind(Tps[j]) == RunKind && !(j > i && (Tps[j - 1] & (PathPointTypeCloseSubpath | PathPointTypePathMarker))))
            ++j;
        const TGPPointF Prev = Pts[i - 1];
        if (RunKind == PathPointTypeBezier && (j - i) % 3 == 0) {
            std::vector<TGPPointF> B;
            B.reserve(j - i + 1);
            B.push_back(Prev);
            B.insert(B.end(), Pts.begin() + std::ptrdiff_t(i), Pts.begin() + std::ptrdiff_t(j));
            Dest.AddBeziers(B);
        } else {
            std::vector<TGPPointF> L;
            for (size_t k = i; k < j; ++k) {
                const std::vector<TGPPointF> S = SteppedSegment(Pts[k - 1], Pts[k]);
                L.insert(L.end(), S.begin(), S.end());
            }
            if (L.size() == 1)
                Dest.AddLine(L[0], L[0]);
            else
                Dest.AddLines(L);
        }
        const quint8 Last = Tps[j - 1];
        if (Last & PathPointTypeCloseSubpath) {
            if (!(Pts[j - 1] == FigureStart)) {
                std::vector<TGPPointF> S = SteppedSegment(Pts[j - 1], FigureStart);
                if (S.size() == 1)
                    Dest.AddLine(S[0], S[0]);
                else
                    Dest.AddLines(S);
            }
            Dest.CloseFigure();
        }
        if (Last & PathPointTypePathMarker)
            Dest.SetMarker();
        i = j;
    }
}

TGPPointF WarpPointTopBottom(const TGPRectF& Frame, const TGPPointF& P, std::span<const TGPPointF> T,
                             std::span<const TGPPointF> B, bool Clamp)
{
    return MapTopBottom(Frame, P, TGuidePair(T, B, false), Clamp);
}

TGPPointF WarpPointLeftRight(const TGPRectF& Frame, const TGPPointF& P, std::span<const TGPPointF> L,
                             std::span<const TGPPointF> R, bool Clamp)
{
    return MapLeftRight(Frame, P, TGuidePair(L, R, true), Clamp);
}

void WarpTopBottom(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> T, std::span<const TGPPointF> B, bool Clamp)
{
    if (T.empty() || B.empty()) {
        Dest = Source;
        return;
    }
    const TGuidePair G(T, B, false);
    WarpPath(Source, Dest, [&](const TGPPointF& P) { return MapTopBottom(Frame, P, G, Clamp); });
}

void WarpTopBottomInColumns(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                            std::span<const TGPPointF> T, std::span<const TGPPointF> B,
                            std::span<const TGPPointF> L, std::span<const TGPPointF> R)
{
    if (T.empty() || B.empty()) {
        Dest = Source;
        return;
    }
    const TGuidePair G(T, B, false);
    const TColumnSpans Spans(L, R);
    WarpPath(Source, Dest, [&](const TGPPointF& P) {
        const double U = Frame.Width != 0 ? (double(P.X) - Frame.X) / Frame.Width : 0;
        double Top = 0, Bottom = 0;
        if (U < 0 || U > 1 || !Spans.At(P.X, Top, Bottom) || !(Bottom - Top > 1e-6))
            return MapTopBottom(Frame, P, G, true);
        // The point's place within its column, as a point of a frame that
        // spans the column's height.
        const TGPRectF Column(Frame.X, float(Top), Frame.Width, float(Bottom - Top));
        return MapTopBottom(Column, P, G, true);
    });
}

void WarpLeftRight(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> L, std::span<const TGPPointF> R, bool Clamp)
{
    if (L.empty() || R.empty()) {
        Dest = Source;
        return;
    }
    const TGuidePair G(L, R, true);
    WarpPath(Source, Dest, [&](const TGPPointF& P) { return MapLeftRight(Frame, P, G, Clamp); });
}
