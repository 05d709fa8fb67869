#include "shapes/TextWarp.h"

#include <cmath>

namespace {

// A segment longer than this many units is cut into this many steps, so
// that absurd coordinates cannot make the text path grow without bound.
constexpr double MaxSteps = 65536;

quint8 Kind(quint8 Type)
{
    return Type & PathPointTypePathTypeMask;
}

// The guide's coordinate across (y for top and bottom guides, x for left and
// right ones) at the fraction U of its extent along the other axis; W is
// the extent (last minus first). Before the first segment and after the last
// one the value follows the end segments.
double GuideValue(std::span<const TGPPointF> G, double W, double U, bool AlongY)
{
    auto Along = [AlongY](const TGPPointF& P) { return double(AlongY ? P.Y : P.X); };
    auto Across = [AlongY](const TGPPointF& P) { return double(AlongY ? P.X : P.Y); };
    if (G.empty())
        return 0;
    if (G.size() == 1)
        return Across(G[0]);
    if (G.size() < 3 || W == 0)
        return Across(G[0]) + (Across(G[G.size() - 1]) - Across(G[0])) * U;
    const double A0 = Along(G[0]);
    size_t I = 1;
    while (I < G.size() - 1 && U > (Along(G[I]) - A0) / W)
        ++I;
    const double Seg = (Along(G[I]) - Along(G[I - 1])) / W;
    if (Seg == 0)
        return Across(G[I]);
    const double T = (U - (Along(G[I - 1]) - A0) / W) / Seg;
    return Across(G[I - 1]) + (Across(G[I]) - Across(G[I - 1])) * T;
}

// Splits a path into its marker-delimited sections; each section's points
// and types (marker flags removed, the first point a figure start).
struct TSection
{
    std::vector<TGPPointF> Points;
    std::vector<quint8> Types;
    bool Marked = false;
};

std::vector<TSection> Sections(const TGPGraphicsPath& Source)
{
    std::vector<TSection> Out;
    const auto& Pts = Source.GetPathPoints();
    const auto& Tps = Source.GetPathTypes();
    TSection Cur;
    for (size_t i = 0; i < Pts.size(); ++i) {
        quint8 T = Tps[i];
        if (Cur.Points.empty())
            T = quint8((T & ~PathPointTypePathTypeMask) | PathPointTypeStart);
        Cur.Points.push_back(Pts[i]);
        Cur.Types.push_back(quint8(T & ~PathPointTypePathMarker));
        if (Tps[i] & PathPointTypePathMarker) {
            Cur.Marked = true;
            Out.push_back(std::move(Cur));
            Cur = TSection();
        }
    }
    if (!Cur.Points.empty())
        Out.push_back(std::move(Cur));
    return Out;
}

// The section replayed as a path: figures, lines, whole Bézier segments
// and closings; a Bézier run that does not hold whole segments ends in lines.
TGPGraphicsPath SectionPath(const TSection& S)
{
    TGPGraphicsPath P;
    const size_t N = S.Points.size();
    size_t i = 0;
    while (i < N) {
        const quint8 K = Kind(S.Types[i]);
        if (K == PathPointTypeStart || i == 0) {
            P.StartFigure();
            const bool Lone = i + 1 >= N || Kind(S.Types[i + 1]) == PathPointTypeStart;
            if (Lone)
                P.AddLine(S.Points[i], S.Points[i]);
            if (S.Types[i] & PathPointTypeCloseSubpath)
                P.CloseFigure();
            ++i;
            continue;
        }
        if (K == PathPointTypeBezier && i + 2 < N && Kind(S.Types[i + 1]) == PathPointTypeBezier
            && Kind(S.Types[i + 2]) == PathPointTypeBezier) {
            P.AddBezier(S.Points[i - 1], S.Points[i], S.Points[i + 1], S.Points[i + 2]);
            i += 3;
        } else {
            P.AddLine(S.Points[i - 1], S.Points[i]);
            ++i;
        }
        if (S.Types[i - 1] & PathPointTypeCloseSubpath)
            P.CloseFigure();
    }
    return P;
}

// Maps every point of the flattened sections of Source and adds them to Dest
// as lines, keeping figures, closings and markers.
template <typename TMap>
void WarpPath(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest, TMap Map)
{
    Dest.Reset();
    for (const TSection& S : Sections(Source)) {
        TGPGraphicsPath Flat = SectionPath(S);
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
        if (S.Marked)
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
    if (X2 != X1) {
        const double Len = std::fabs(X2 - X1);
        const double Step = Len > MaxSteps ? Len / MaxSteps : 1.0;
        const double Dir = X2 > X1 ? 1.0 : -1.0;
        for (double K = 0; K <= Len; K += Step)
            Out.emplace_back(float(X1 + Dir * K), float(Y1 + K * (Y2 - Y1) / Len));
    } else if (Y2 != Y1) {
        const double Len = std::fabs(Y2 - Y1);
        const double Step = Len > MaxSteps ? Len / MaxSteps : 1.0;
        const double Dir = Y2 > Y1 ? 1.0 : -1.0;
        for (double K = 0; K <= Len; K += Step)
            Out.emplace_back(float(X1), float(Y1 + Dir * K));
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

TGPPointF WarpPointTopBottom(const TGPRectF& Rect, const TGPPointF& P, std::span<const TGPPointF> T,
                             std::span<const TGPPointF> B)
{
    const double U = Rect.Width != 0 ? (double(P.X) - Rect.X) / Rect.Width : 0;
    const double V = Rect.Height != 0 ? (double(P.Y) - Rect.Y) / Rect.Height : 0;
    const TGPPointF& T0 = T.front();
    const TGPPointF& Tm = T.back();
    const TGPPointF& B0 = B.front();
    const TGPPointF& Bn = B.back();
    // The points at height fraction V on the lines joining the guides' first
    // and last points, interpolated directly: the same point as the slope
    // form, also where both ends lie at one height.
    const double Xl = T0.X + V * (double(B0.X) - T0.X);
    const double Xr = Tm.X + V * (double(Bn.X) - Tm.X);
    const double X = Xl + (Xr - Xl) * U;
    const double Yt = GuideValue(T, double(Tm.X) - T0.X, U, false);
    const double Yb = GuideValue(B, double(Bn.X) - B0.X, U, false);
    const double Y = Yt + (Yb - Yt) * V;
    return {float(X), float(Y)};
}

TGPPointF WarpPointLeftRight(const TGPRectF& Rect, const TGPPointF& P, std::span<const TGPPointF> L,
                             std::span<const TGPPointF> R)
{
    const double U = Rect.Width != 0 ? (double(P.X) - Rect.X) / Rect.Width : 0;
    const double V = Rect.Height != 0 ? (double(P.Y) - Rect.Y) / Rect.Height : 0;
    const TGPPointF& L0 = L.front();
    const TGPPointF& Lm = L.back();
    const TGPPointF& R0 = R.front();
    const TGPPointF& Rn = R.back();
    const double Yl = L0.Y + U * (double(R0.Y) - L0.Y);
    const double Yr = Lm.Y + U * (double(Rn.Y) - Lm.Y);
    const double Y = Yl + (Yr - Yl) * V;
    const double Xl = GuideValue(L, double(Lm.Y) - L0.Y, V, true);
    const double Xr = GuideValue(R, double(Rn.Y) - R0.Y, V, true);
    const double X = Xl + (Xr - Xl) * U;
    return {float(X), float(Y)};
}

void WarpTopBottom(const TGPRectF& Rect, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> T, std::span<const TGPPointF> B)
{
    if (T.empty() || B.empty()) {
        Dest = Source;
        return;
    }
    WarpPath(Source, Dest, [&](const TGPPointF& P) { return WarpPointTopBottom(Rect, P, T, B); });
}

void WarpLeftRight(const TGPRectF& Rect, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> L, std::span<const TGPPointF> R)
{
    if (L.empty() || R.empty()) {
        Dest = Source;
        return;
    }
    WarpPath(Source, Dest, [&](const TGPPointF& P) { return WarpPointLeftRight(Rect, P, L, R); });
}
