#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/GPErrors.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/FigureGroups.h"
#include <QLineF>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr quint8 kMask = PathPointTypePathTypeMask;

bool IsClosing(quint8 t) { return (t & PathPointTypeCloseSubpath) != 0; }

} // namespace

TGPGraphicsPath::TGPGraphicsPath(TGPFillMode FillMode) : FFillMode(FillMode) {}

TGPGraphicsPath::TGPGraphicsPath(std::span<const TGPPointF> Points, std::span<const quint8> Types, TGPFillMode FillMode)
    : FFillMode(FillMode)
{
    if (Points.size() != Types.size())
        throw EGPInvalidPath(QStringLiteral("Ungültige Pfaddaten"));
    size_t i = 0;
    while (i < Points.size()) {
        if ((Types[i] & kMask) != PathPointTypeStart)
            throw EGPInvalidPath(QStringLiteral("Ungültige Pfaddaten"));
        ++i;
        while (i < Points.size() && (Types[i] & kMask) != PathPointTypeStart) {
            const quint8 kind = Types[i] & kMask;
            if (kind == PathPointTypeLine) {
                ++i;
            } else if (kind == PathPointTypeBezier) {
                if (i + 2 >= Points.size() || (Types[i + 1] & kMask) != PathPointTypeBezier
                    || (Types[i + 2] & kMask) != PathPointTypeBezier)
                    throw EGPInvalidPath(QStringLiteral("Ungültige Pfaddaten"));
                i += 3;
            } else {
                throw EGPInvalidPath(QStringLiteral("Ungültige Pfaddaten"));
            }
            if (IsClosing(Types[i - 1]))
                break;
        }
    }
    for (const TGPPointF& p : Points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            throw EGPInvalidPath(QStringLiteral("Ungültige Pfaddaten"));
    FPoints.assign(Points.begin(), Points.end());
    FTypes.assign(Types.begin(), Types.end());
    FStartNew = FTypes.empty() || IsClosing(FTypes.back());
}

void TGPGraphicsPath::Reset()
{
    FPoints.clear();
    FTypes.clear();
    FGlyphs.clear();
    FFillMode = TGPFillMode::Alternate;
    FStartNew = true;
}

TGPPointF TGPGraphicsPath::GetLastPoint() const
{
    return FPoints.empty() ? TGPPointF() : FPoints.back();
}

void TGPGraphicsPath::StartFigure()
{
    FStartNew = true;
}

void TGPGraphicsPath::CloseFigure()
{
    if (!FTypes.empty())
        FTypes.back() |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < FTypes.size(); ++i)
        if (i + 1 == FTypes.size() || (FTypes[i + 1] & kMask) == PathPointTypeStart)
            FTypes[i] |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::SetMarker()
{
    if (!FTypes.empty())
        FTypes.back() |= PathPointTypePathMarker;
}

void TGPGraphicsPath::ClearMarkers()
{
    for (quint8& t : FTypes)
        t &= quint8(~PathPointTypePathMarker);
}

bool TGPGraphicsPath::CurrentFigureOpen() const
{
    return !FStartNew && !FTypes.empty() && !IsClosing(FTypes.back());
}

void TGPGraphicsPath::BeginRun(const TGPPointF& P)
{
    if (!CurrentFigureOpen()) {
        Append(P, PathPointTypeStart);
        FStartNew = false;
    } else if (!(FPoints.back() == P)) {
        Append(P, PathPointTypeLine);
    }
}

void TGPGraphicsPath::AddLine(const TGPPointF& P1, const TGPPointF& P2)
{
    BeginRun(P1);
    Append(P2, PathPointTypeLine);
}

void TGPGraphicsPath::AddLines(std::span<const TGPPointF> Points)
{
    if (Points.empty())
        return;
    BeginRun(Points[0]);
    for (size_t i = 1; i < Points.size(); ++i)
        Append(Points[i], PathPointTypeLine);
}

void TGPGraphicsPath::AddBezier(const TGPPointF& P1, const TGPPointF& P2, const TGPPointF& P3, const TGPPointF& P4)
{
    BeginRun(P1);
    Append(P2, PathPointTypeBezier);
    Append(P3, PathPointTypeBezier);
    Append(P4, PathPointTypeBezier);
}

void TGPGraphicsPath::AddBeziers(std::span<const TGPPointF> Points)
{
    if (Points.size() < 4)
        return;
    BeginRun(Points[0]);
    const size_t n = (Points.size() - 1) / 3 * 3;
    for (size_t i = 1; i <= n; ++i)
        Append(Points[i], PathPointTypeBezier);
}

// Parametric angle (radians) of the point of the ellipse with radii rx, ry
// that lies at the true angle theta (radians) from its centre, continuous
// with theta.
static double ParametricAngle(double theta, double rx, double ry)
{
    if (rx == ry)
        return theta;
    double t = std::atan2(rx * std::sin(theta), ry * std::cos(theta));
    t += 2 * std::numbers::pi * std::round((theta - t) / (2 * std::numbers::pi));
    return t;
}

void TGPGraphicsPath::AppendArcBeziers(const TGPRectF& Rect, float StartAngle, float SweepAngle, bool ConnectFirst)
{
    const double rx = Rect.Width / 2.0, ry = Rect.Height / 2.0;
    const double cx = Rect.X + rx, cy = Rect.Y + ry;
    double sweep = std::clamp(double(SweepAngle), -360.0, 360.0);
    const int segments = std::max(1, int(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
    const double a0 = double(StartAngle) * std::numbers::pi / 180.0;
    const double step = sweep * std::numbers::pi / 180.0 / segments;
    auto pointAt = [&](double t) { return TGPPointF(float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t))); };

    double t1 = ParametricAngle(a0, rx, ry);
    if (ConnectFirst)
        BeginRun(pointAt(t1));
    else
        Append(pointAt(t1), PathPointTypeStart);
    for (int i = 1; i <= segments; ++i) {
        const double t2 = ParametricAngle(a0 + step * i, rx, ry);
        const double k = 4.0 / 3.0 * std::tan((t2 - t1) / 4.0);
        const double s1 = std::sin(t1), c1 = std::cos(t1), s2 = std::sin(t2), c2 = std::cos(t2);
        Append(TGPPointF(float(cx + rx * (c1 - k * s1)), float(cy + ry * (s1 + k * c1))), PathPointTypeBezier);
        Append(TGPPointF(float(cx + rx * (c2 + k * s2)), float(cy + ry * (s2 - k * c2))), PathPointTypeBezier);
        Append(pointAt(t2), PathPointTypeBezier);
        t1 = t2;
    }
}

void TGPGraphicsPath::AddArc(const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    AppendArcBeziers(Rect, StartAngle, SweepAngle, true);
    FStartNew = false;
}

void TGPGraphicsPath::AddEllipse(const TGPRectF& Rect)
{
    AppendArcBeziers(Rect, 0, 360, false);
    FTypes.back() |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::AddPie(const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    Append(Rect.GetCenter(), PathPointTypeStart);
    FStartNew = false;
    AppendArcBeziers(Rect, StartAngle, SweepAngle, true);
    FTypes.back() |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::AddPolygon(std::span<const TGPPointF> Points)
{
    if (Points.size() < 2)
        return;
    Append(Points[0], PathPointTypeStart);
    for (size_t i = 1; i < Points.size(); ++i)
        Append(Points[i], PathPointTypeLine);
    FTypes.back() |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::AddRectangle(const TGPRectF& Rect)
{
    const TGPPointF pts[4] = {{Rect.X, Rect.Y}, {Rect.GetRight(), Rect.Y}, {Rect.GetRight(), Rect.GetBottom()},
        {Rect.X, Rect.GetBottom()}};
    AddPolygon(pts);
}

void TGPGraphicsPath::AddRectangles(std::span<const TGPRectF> Rects)
{
    for (const TGPRectF& r : Rects)
        AddRectangle(r);
}

// Cardinal spline segments as Béziers: the tangent at point i is
// Tension * (P[i+1] - P[i-1]), and each control point lies a third of the
// tangent away from its end point. Open curves repeat their end points.
void TGPGraphicsPath::AppendCurveBeziers(std::span<const TGPPointF> Points, int Offset, int Segments, float Tension, bool Closed)
{
    const int n = int(Points.size());
    auto at = [&](int i) -> TGPPointF {
        if (Closed)
            return Points[size_t(((i % n) + n) % n)];
        return Points[size_t(std::clamp(i, 0, n - 1))];
    };
    const double k = Tension / 3.0;
    for (int s = Offset; s < Offset + Segments; ++s) {
        const TGPPointF p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        Append(TGPPointF(float(p1.X + k * (p2.X - p0.X)), float(p1.Y + k * (p2.Y - p0.Y))), PathPointTypeBezier);
        Append(TGPPointF(float(p2.X - k * (p3.X - p1.X)), float(p2.Y - k * (p3.Y - p1.Y))), PathPointTypeBezier);
        Append(p2, PathPointTypeBezier);
    }
}

void TGPGraphicsPath::AddCurve(std::span<const TGPPointF> Points, float Tension)
{
    AddCurve(Points, 0, int(Points.size()) - 1, Tension);
}

void TGPGraphicsPath::AddCurve(std::span<const TGPPointF> Points, int Offset, int NumberOfSegments, float Tension)
{
    const int n = int(Points.size());
    if (n < 2 || Offset < 0 || NumberOfSegments < 1 || Offset + NumberOfSegments > n - 1)
        return;
    BeginRun(Points[size_t(Offset)]);
    AppendCurveBeziers(Points, Offset, NumberOfSegments, Tension, false);
}

void TGPGraphicsPath::AddClosedCurve(std::span<const TGPPointF> Points, float Tension)
{
    const int n = int(Points.size());
    if (n < 3)
        return;
    Append(Points[0], PathPointTypeStart);
    AppendCurveBeziers(Points, 0, n, Tension, true);
    FTypes.back() |= PathPointTypeCloseSubpath;
    FStartNew = true;
}

void TGPGraphicsPath::AddPath(const TGPGraphicsPath& Path, bool Connect)
{
    if (Path.FPoints.empty())
        return;
    const size_t base = FPoints.size();
    const bool join = Connect && CurrentFigureOpen();
    const bool wasText = !join && (base == 0 || GlyphsCurrent());
    FPoints.insert(FPoints.end(), Path.FPoints.begin(), Path.FPoints.end());
    FTypes.insert(FTypes.end(), Path.FTypes.begin(), Path.FTypes.end());
    if (join) {
        // The added first point becomes a line from our last point; a point
        // equal to it is dropped.
        if (FPoints[base - 1] == FPoints[base] && Path.FPoints.size() > 1
            && (Path.FTypes[1] & kMask) != PathPointTypeStart) {
            FPoints.erase(FPoints.begin() + qsizetype(base));
            FTypes.erase(FTypes.begin() + qsizetype(base));
        } else {
            FTypes[base] = quint8((FTypes[base] & ~kMask) | PathPointTypeLine);
        }
    }
    FStartNew = IsClosing(FTypes.back()) || Path.FStartNew;
    ContinueGlyphs(wasText, Path, base, QTransform());
}

void TGPGraphicsPath::AddPathTranslated(const TGPGraphicsPath& Path, float DX, float DY)
{
    if (Path.FPoints.empty())
        return;
    const size_t base = FPoints.size();
    const bool wasText = base == 0 || GlyphsCurrent();
    for (const TGPPointF& p : Path.FPoints)
        FPoints.emplace_back(p.X + DX, p.Y + DY);
    FTypes.insert(FTypes.end(), Path.FTypes.begin(), Path.FTypes.end());
    FStartNew = IsClosing(FTypes.back()) || Path.FStartNew;
    ContinueGlyphs(wasText, Path, base, QTransform::fromTranslate(DX, DY));
}

// ---------------------------------------------------------------- glyphs of text paths

void TGPGraphicsPath::SetGlyphs(std::vector<TGPPathGlyph> Glyphs)
{
    FGlyphs = std::move(Glyphs);
    FGlyphPoints = FPoints.size();
}

bool TGPGraphicsPath::GlyphsCurrent() const
{
    // Points are only ever changed in place by Transform (which keeps the
    // glyphs), Reverse, Flatten and Warp (which drop them); any other change
    // adds or removes points and so changes the count.
    return !FGlyphs.empty() && FGlyphPoints == FPoints.size();
}

const std::vector<TGPPathGlyph>* TGPGraphicsPath::GetGlyphs() const
{
    return GlyphsCurrent() ? &FGlyphs : nullptr;
}

void TGPGraphicsPath::ContinueGlyphs(bool WasText, const TGPGraphicsPath& Other, size_t Base, const QTransform& Shift)
{
    if (!WasText || !Other.GlyphsCurrent()) {
        FGlyphs.clear();
        return;
    }
    if (Base == 0)
        FGlyphs.clear();
    for (const TGPPathGlyph& g : Other.FGlyphs) {
        FGlyphs.push_back(g);
        TGPPathGlyph& added = FGlyphs.back();
        if (!Shift.isIdentity())
            added.ToPath *= Shift;
        if (added.Count > 0)
            added.First += int(Base);
    }
    FGlyphPoints = FPoints.size();
}

void TGPGraphicsPath::Reverse()
{
    // Per figure: the kind of the segment that ends at new point j is the
    // kind of the old segment that ended at the point after it.
    const size_t n = FPoints.size();
    if (n < 2)
        return;
    FGlyphs.clear();
    std::vector<TGPPointF> pts(FPoints.rbegin(), FPoints.rend());
    std::vector<quint8> types(n);
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        while (end < n && (FTypes[end] & kMask) != PathPointTypeStart)
            ++end;
        // Old figure [start, end) maps to new indices [n-end, n-start).
        const size_t nb = n - end;
        const bool closed = IsClosing(FTypes[end - 1]);
        types[nb] = PathPointTypeStart;
        for (size_t j = 1; j < end - start; ++j) {
            const size_t oldEndOfSeg = end - j; // old index of the segment end
            types[nb + j] = quint8(FTypes[oldEndOfSeg] & (kMask | PathPointTypePathMarker));
        }
        if (closed)
            types[n - start - 1] |= PathPointTypeCloseSubpath;
        start = end;
    }
    FPoints = std::move(pts);
    FTypes = std::move(types);
}

void TGPGraphicsPath::Transform(const TGPMatrix& Matrix)
{
    const bool text = GlyphsCurrent();
    Matrix.TransformPoints(FPoints);
    if (text) {
        const QTransform m = Matrix.ToQTransform();
        for (TGPPathGlyph& g : FGlyphs)
            g.ToPath *= m;
    } else {
        FGlyphs.clear();
    }
}

// Recursive subdivision of a cubic until its control points lie within
// flatness of the chord.
static void FlattenCubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double flatness,
    int depth, std::vector<TGPPointF>& out)
{
    // Whether p lies within flatness of the chord a-b (compared squared).
    auto near = [flatness](const QPointF& p, const QPointF& a, const QPointF& b) {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double len2 = dx * dx + dy * dy;
        if (len2 < 1e-24)
            return (p.x() - a.x()) * (p.x() - a.x()) + (p.y() - a.y()) * (p.y() - a.y()) <= flatness * flatness;
        const double cross = (p.x() - a.x()) * dy - (p.y() - a.y()) * dx;
        return cross * cross <= flatness * flatness * len2;
    };
    if (depth >= 16 || (near(p1, p0, p3) && near(p2, p0, p3))) {
        out.emplace_back(float(p3.x()), float(p3.y()));
        return;
    }
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    FlattenCubic(p0, p01, p012, mid, flatness, depth + 1, out);
    FlattenCubic(mid, p123, p23, p3, flatness, depth + 1, out);
}

void TGPGraphicsPath::Flatten(const TGPMatrix* Matrix, float Flatness)
{
    if (Matrix)
        Transform(*Matrix);
    FGlyphs.clear();
    const double flatness = Flatness > 0 ? double(Flatness) : 0.25;
    std::vector<TGPPointF> pts;
    std::vector<quint8> types;
    pts.reserve(FPoints.size());
    types.reserve(FTypes.size());
    std::vector<TGPPointF> run;
    size_t i = 0;
    while (i < FPoints.size()) {
        const quint8 kind = FTypes[i] & kMask;
        if (kind == PathPointTypeBezier && i >= 1 && i + 2 < FPoints.size()) {
            run.clear();
            // A curve is flattened to at least a hundred-thousandth of its
            // length, so that a vast one (far beyond any page) costs no more
            // points than one of a page's size does.
            const QPointF p0 = FPoints[i - 1].ToQPointF(), p1 = FPoints[i].ToQPointF();
            const QPointF p2 = FPoints[i + 1].ToQPointF(), p3 = FPoints[i + 2].ToQPointF();
            const double length = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
            // A curve with a point that is no finite number (a size beyond
            // float's range in a damaged record) is no nearer its chord at
            // any depth: it becomes the line to its end, as the painter
            // leaves out what is not a number, instead of 65,536 points.
            if (std::isfinite(length))
                FlattenCubic(p0, p1, p2, p3, std::max(flatness, length * 1e-5), 0, run);
            else
                run.emplace_back();
            run.back() = FPoints[i + 2];
            for (const TGPPointF& p : run) {
                pts.push_back(p);
                types.push_back(PathPointTypeLine);
            }
            types.back() |= quint8(FTypes[i + 2] & ~kMask);
            i += 3;
        } else {
            pts.push_back(FPoints[i]);
            types.push_back(FTypes[i]);
            ++i;
        }
    }
    FPoints = std::move(pts);
    FTypes = std::move(types);
}

// Whether every point has finite coordinates.
static bool AllFinite(const std::vector<TGPPointF>& Points)
{
    return std::all_of(Points.begin(), Points.end(),
                       [](const TGPPointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
}

TGPRectF TGPGraphicsPath::GetBounds(const TGPMatrix* Matrix, const TGPPen* Pen) const
{
    if (FPoints.empty())
        return TGPRectF();
    // From the points directly; a curve adds the points where it turns in x
    // or y. A figure of a lone start point followed by another figure
    // counts for nothing, as in a painter path. (Points that are not finite
    // numbers go the painter path's way, which leaves them out.)
    const QTransform t = Matrix ? Matrix->ToQTransform() : QTransform();
    // Each point is checked as it is taken (every one is taken once).
    bool finite = true;
    auto at = [&](size_t i) {
        const TGPPointF& p = FPoints[i];
        finite = finite && std::isfinite(p.X) && std::isfinite(p.Y);
        return Matrix ? t.map(p.ToQPointF()) : p.ToQPointF();
    };
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    auto add = [&](double X, double Y) {
        x0 = std::min(x0, X);
        x1 = std::max(x1, X);
        y0 = std::min(y0, Y);
        y1 = std::max(y1, Y);
    };
    // The turning points of one coordinate of a cubic.
    auto extremes = [](double A, double B, double C, double D, auto&& Use) {
        if (std::min(A, D) <= std::min(B, C) && std::max(B, C) <= std::max(A, D))
            return;
        const double a = -A + 3 * B - 3 * C + D, b = 2 * (A - 2 * B + C), c = B - A;
        auto value = [&](double u) {
            const double v = 1 - u;
            return v * v * v * A + 3 * v * v * u * B + 3 * v * u * u * C + u * u * u * D;
        };
        if (std::abs(a) < 1e-12) {
            if (std::abs(b) > 1e-12 && -c / b > 0 && -c / b < 1)
                Use(value(-c / b));
            return;
        }
        const double disc = b * b - 4 * a * c;
        if (disc < 0)
            return;
        const double root = std::sqrt(disc);
        for (const double u : {(-b + root) / (2 * a), (-b - root) / (2 * a)})
            if (u > 0 && u < 1)
                Use(value(u));
    };
    const size_t n = FPoints.size();
    for (size_t i = 0; i < n && finite;) {
        const quint8 kind = FTypes[i] & kMask;
        if (kind == PathPointTypeStart) {
            const QPointF p = at(i);
            if (n == 1 || i + 1 == n || (FTypes[i + 1] & kMask) != PathPointTypeStart)
                add(p.x(), p.y());
            ++i;
        } else if (kind == PathPointTypeBezier && i + 2 < n && i > 0) {
            const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
            add(p3.x(), p3.y());
            extremes(p0.x(), p1.x(), p2.x(), p3.x(), [&](double X) { add(X, p0.y()); add(X, p3.y()); });
            extremes(p0.y(), p1.y(), p2.y(), p3.y(), [&](double Y) { add(p0.x(), Y); add(p3.x(), Y); });
            i += 3;
        } else {
            const QPointF p = at(i);
            add(p.x(), p.y());
            ++i;
        }
    }
    QRectF r(QPointF(x0, y0), QPointF(x1, y1));
    if (!finite) {
        r = (Matrix ? t.map(ToQPainterPath()) : ToQPainterPath()).boundingRect();
        if (n == 1)
            r = QRectF(at(0), QSizeF(0, 0));
    }
    if (Pen) {
        double half = Pen->GetWidth() / 2.0;
        if (Matrix) {
            const QTransform t = Matrix->ToQTransform();
            half *= std::sqrt(std::abs(t.determinant()));
        }
        r.adjust(-half, -half, half, half);
    }
    return TGPRectF(r);
}

bool TGPGraphicsPath::IsVisible(const TGPPointF& Point) const
{
    return ToQPainterPath().contains(Point.ToQPointF());
}

QPainterPath TGPGraphicsPath::ToQPainterPath() const
{
    QPainterPath qp;
    qp.setFillRule(FFillMode == TGPFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t i = 0;
    while (i < FPoints.size()) {
        const quint8 kind = FTypes[i] & kMask;
        if (kind == PathPointTypeStart) {
            qp.moveTo(FPoints[i].ToQPointF());
            ++i;
        } else if (kind == PathPointTypeBezier && i + 2 < FPoints.size()) {
            qp.cubicTo(FPoints[i].ToQPointF(), FPoints[i + 1].ToQPointF(), FPoints[i + 2].ToQPointF());
            i += 3;
        } else {
            qp.lineTo(FPoints[i].ToQPointF());
            ++i;
        }
        if (IsClosing(FTypes[i - 1]))
            qp.closeSubpath();
    }
    return qp;
}

TGPGraphicsPath TGPGraphicsPath::FromQPainterPath(const QPainterPath& Path)
{
    TGPGraphicsPath result(Path.fillRule() == Qt::WindingFill ? TGPFillMode::Winding : TGPFillMode::Alternate);
    const int n = Path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = Path.elementAt(i);
        const TGPPointF p(float(e.x), float(e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            result.Append(p, PathPointTypeStart);
            break;
        case QPainterPath::LineToElement:
            result.Append(p, PathPointTypeLine);
            break;
        case QPainterPath::CurveToElement:
        case QPainterPath::CurveToDataElement:
            result.Append(p, PathPointTypeBezier);
            break;
        }
    }
    // Qt closes a subpath by a line back to its start: a figure that ends
    // on its start point is taken as closed, and an explicit closing line is
    // dropped because the close flag draws it.
    std::vector<TGPPointF> pts;
    std::vector<quint8> types;
    const size_t count = result.FPoints.size();
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if ((result.FTypes[i] & kMask) == PathPointTypeStart)
            start = pts.size();
        const bool last = i + 1 == count || (result.FTypes[i + 1] & kMask) == PathPointTypeStart;
        if (last && pts.size() > start + 1 && result.FPoints[i] == pts[start]) {
            if ((result.FTypes[i] & kMask) == PathPointTypeLine) {
                types.back() |= PathPointTypeCloseSubpath;
                continue;
            }
            pts.push_back(result.FPoints[i]);
            types.push_back(quint8(result.FTypes[i] | PathPointTypeCloseSubpath));
            continue;
        }
        pts.push_back(result.FPoints[i]);
        types.push_back(result.FTypes[i]);
    }
    result.FPoints = std::move(pts);
    result.FTypes = std::move(types);
    result.FStartNew = true;
    return result;
}

int TGPGraphicsPath::GetFigureCount() const
{
    int n = 0;
    for (quint8 t : FTypes)
        if ((t & kMask) == PathPointTypeStart)
            ++n;
    return n;
}

// ---------------------------------------------------------------- widen, outline, warp, text

#include "platform/gdiplus/TGPStringFormat.h"
#include "platform/gdiplus/TGPTextLayout.h"
#include <QPolygonF>

double SignedPolygonArea(const QPolygonF& Polygon)
{
    double a = 0;
    for (qsizetype i = 0, n = Polygon.size(); i < n; ++i) {
        const QPointF& u = Polygon[i];
        const QPointF& v = Polygon[(i + 1) % n];
        a += u.x() * v.y() - v.x() * u.y();
    }
    return a / 2;
}

namespace {

// Whether two segments share a point (touching counts), by the signs of the
// turns; exact on the coordinates given.
bool SegmentsMeet(const QPointF& A, const QPointF& B, const QPointF& C, const QPointF& D)
{
    auto turn = [](const QPointF& P, const QPointF& Q, const QPointF& R) {
        const double t = (Q.x() - P.x()) * (R.y() - P.y()) - (Q.y() - P.y()) * (R.x() - P.x());
        return t > 0 ? 1 : (t < 0 ? -1 : 0);
    };
    auto within = [](const QPointF& P, const QPointF& Q, const QPointF& R) { // R on the line PQ
        return std::min(P.x(), Q.x()) <= R.x() && R.x() <= std::max(P.x(), Q.x()) && std::min(P.y(), Q.y()) <= R.y()
            && R.y() <= std::max(P.y(), Q.y());
    };
    const int t1 = turn(A, B, C), t2 = turn(A, B, D), t3 = turn(C, D, A), t4 = turn(C, D, B);
    if (t1 * t2 < 0 && t3 * t4 < 0)
        return true;
    return (t1 == 0 && within(A, B, C)) || (t2 == 0 && within(A, B, D)) || (t3 == 0 && within(C, D, A))
        || (t4 == 0 && within(C, D, B));
}

// When closed polygons (no repeated points, at least three each) already
// are the outlines of their filled area under Rule, so that simplifying them
// would give them back, turns them as OrientedOutlines does, sets Areas to
// their signed areas and returns true; otherwise returns false. They are
// when no two edges meet other than neighbours at their shared point and,
// with the winding rule, each outline turns against the one it lies in, so
// that every outline parts filled from empty. Glyph outlines are;
// overlapping or self-crossing ones (or ones with points that are not
// finite numbers) are not.
bool OrientSimpleOutlines(QList<QPolygonF>& Polys, Qt::FillRule Rule, std::vector<double>& Areas)
{
    // Each edge with its extent, its polygon and place in it, its ends.
    struct TEdge { double X0, X1, Y0, Y1; int Poly; int Index; int Count; const QPointF* A; const QPointF* B; };
    std::vector<TEdge> edges;
    qsizetype total = 0;
    for (const QPolygonF& poly : Polys)
        total += poly.size();
    edges.reserve(size_t(total));
    for (qsizetype p = 0; p < Polys.size(); ++p) {
        const QPolygonF& poly = Polys[p];
        const qsizetype n = poly.size();
        if (n < 3)
            return false;
        for (qsizetype k = 0; k < n; ++k) {
            const QPointF& a = poly[k];
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()))
                return false;
            const QPointF& b = poly[k + 1 < n ? k + 1 : k + 1 - n];
            const QPointF& c = poly[k + 2 < n ? k + 2 : k + 2 - n];
            // A neighbour that runs back along the edge overlaps it.
            const double cross = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
            const double dot = (b.x() - a.x()) * (c.x() - b.x()) + (b.y() - a.y()) * (c.y() - b.y());
            if (cross == 0 && dot <= 0)
                return false;
            edges.push_back({std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()),
                             std::max(a.y(), b.y()), int(p), int(k), int(n), &a, &b});
        }
    }
    // A sweep from left to right over the edges' extents.
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.X0 < b.X0; });
    std::vector<const TEdge*> active;
    for (const TEdge& e : edges) {
        std::erase_if(active, [&](const TEdge* o) { return o->X1 < e.X0; });
        for (const TEdge* o : active) {
            if (o->Y1 < e.Y0 || e.Y1 < o->Y0)
                continue;
            const int apart = std::abs(o->Index - e.Index);
            if (o->Poly == e.Poly && (apart == 1 || apart == e.Count - 1))
                continue; // neighbours, checked above
            if (SegmentsMeet(*e.A, *e.B, *o->A, *o->B))
                return false;
        }
        active.push_back(&e);
    }
    // Each outline's parent: the smallest one around it.
    const size_t count = size_t(Polys.size());
    Areas.resize(count);
    std::vector<QRectF> bounds(count);
    for (size_t i = 0; i < count; ++i) {
        Areas[i] = SignedPolygonArea(Polys[qsizetype(i)]);
        bounds[i] = Polys[qsizetype(i)].boundingRect();
    }
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const QPointF probe = Polys[qsizetype(i)].front();
        for (size_t j = 0; j < count; ++j) {
            const QRectF& b = bounds[j];
            if (j != i && probe.x() >= b.left() && probe.x() <= b.right() && probe.y() >= b.top()
                && probe.y() <= b.bottom() && std::abs(Areas[j]) > std::abs(Areas[i])
                && (parent[i] < 0 || std::abs(Areas[j]) < std::abs(Areas[size_t(parent[i])]))
                && Polys[qsizetype(j)].containsPoint(probe, Qt::OddEvenFill))
                parent[i] = int(j);
        }
        if (Rule == Qt::WindingFill && parent[i] >= 0 && (Areas[i] > 0) == (Areas[size_t(parent[i])] > 0))
            return false;
    }
    // Outer outlines (an even count around them) turn positively.
    for (size_t i = 0; i < count; ++i) {
        int depth = 0;
        for (int j = parent[i]; j >= 0 && depth <= int(count); j = parent[size_t(j)])
            ++depth;
        if ((Areas[i] > 0) != (depth % 2 == 0)) {
            QPolygonF& poly = Polys[qsizetype(i)];
            std::reverse(poly.begin(), poly.end());
            Areas[i] = -Areas[i];
        }
    }
    return true;
}

// Closed polygons without repeated points (nor the closing one).
void DropRepeatedPoints(QList<QPolygonF>& Polys)
{
    for (QPolygonF& poly : Polys) {
        poly.erase(std::unique(poly.begin(), poly.end()), poly.end());
        if (poly.size() > 1 && poly.front() == poly.back())
            poly.removeLast();
    }
}

// OrientedOutlines of an area that is simplified in any case.
QList<QPolygonF> OrientedSimplifiedOutlines(const QPainterPath& Area, bool DropClosingPoint)
{
    const QList<QPolygonF> polys = Area.simplified().toSubpathPolygons();
    // A polygon can only hold a point inside its bounds: the bounds are
    // tested first, so that many small outlines (a text) stay fast.
    std::vector<QRectF> bounds;
    bounds.reserve(size_t(polys.size()));
    for (const QPolygonF& poly : polys)
        bounds.push_back(poly.boundingRect());
    QList<QPolygonF> result;
    for (qsizetype i = 0; i < polys.size(); ++i) {
        QPolygonF poly = polys[i];
        if (DropClosingPoint && poly.size() > 1 && poly.front() == poly.back())
            poly.removeLast();
        if (poly.size() < 3)
            continue;
        int depth = 0;
        const QPointF probe = poly.front();
        for (qsizetype j = 0; j < polys.size(); ++j) {
            const QRectF& b = bounds[size_t(j)];
            if (j != i && probe.x() >= b.left() && probe.x() <= b.right() && probe.y() >= b.top()
                && probe.y() <= b.bottom() && polys[j].containsPoint(probe, Qt::OddEvenFill))
                ++depth;
        }
        const bool outer = depth % 2 == 0;
        if ((SignedPolygonArea(poly) > 0) != outer)
            std::reverse(poly.begin(), poly.end());
        result.append(poly);
    }
    return result;
}

} // namespace

QList<QPolygonF> OrientedOutlines(const QPainterPath& Area, bool DropClosingPoint)
{
    // Outlines that do not meet and nest properly are their own area;
    // anything else is simplified first.
    QList<QPolygonF> polys = Area.toSubpathPolygons();
    DropRepeatedPoints(polys);
    std::vector<double> areas;
    if (OrientSimpleOutlines(polys, Area.fillRule(), areas)) {
        if (!DropClosingPoint)
            for (QPolygonF& poly : polys)
                poly.append(poly.front());
        return polys;
    }
    return OrientedSimplifiedOutlines(Area, DropClosingPoint);
}

void TGPGraphicsPath::Widen(const TGPPen& Pen, const TGPMatrix* Matrix, float Flatness)
{
    if (Matrix)
        Transform(*Matrix);
    const double flatness = Flatness > 0 ? Flatness : 0.25;
    const QPainterPath area = Pen.StrokeArea(*this, flatness);
    TGPGraphicsPath result = FromQPainterPath(area);
    result.Flatten(nullptr, float(flatness));
    result.FFillMode = TGPFillMode::Winding;
    *this = std::move(result);
}

void TGPGraphicsPath::Outline(const TGPMatrix* Matrix, float Flatness)
{
    // Merged with the winding rule, the outlines cover what their glyphs do.
    std::vector<TGPPathGlyph> glyphs;
    if (FFillMode == TGPFillMode::Winding && GlyphsCurrent()) {
        glyphs = FGlyphs;
        const QTransform m = Matrix ? Matrix->ToQTransform() : QTransform();
        for (TGPPathGlyph& g : glyphs) {
            g.ToPath *= m;
            g.First = g.Count = 0;
        }
    }
    Flatten(Matrix, Flatness);
    struct TItem { QPolygonF Poly; double Area; };
    std::vector<TItem> items;
    // The figures as polygons (closed ones end on their start, as a
    // painter path's polygons do; a lone point is none). Points that are not
    // finite numbers are left out as a painter path leaves them out.
    QList<QPolygonF> figures;
    const bool finite = AllFinite(FPoints);
    if (!finite)
        figures = ToQPainterPath().toSubpathPolygons();
    for (size_t i = 0; i < FPoints.size() && finite;) {
        size_t end = i + 1;
        while (end < FPoints.size() && (FTypes[end] & kMask) != PathPointTypeStart)
            ++end;
        if (end - i > 1) {
            QPolygonF poly;
            poly.reserve(qsizetype(end - i) + 1);
            for (size_t k = i; k < end; ++k)
                poly.append(FPoints[k].ToQPointF());
            if (IsClosing(FTypes[end - 1]) && poly.back() != poly.front())
                poly.append(poly.front());
            figures.append(std::move(poly));
        }
        i = end;
    }
    const int n = int(figures.size());
    std::vector<QRectF> bounds;
    bounds.reserve(size_t(n));
    for (const QPolygonF& f : figures)
        bounds.push_back(f.boundingRect());
    // Figures whose bounds neither overlap nor touch cannot change each
    // other's area or nesting: they are outlined in groups of overlapping
    // bounds, which keeps the area operations small for paths of many
    // separate figures (a text). The result is the same as outlining all.
    const std::vector<std::vector<int>> groups = OverlapGroups(bounds);
    const Qt::FillRule rule = FFillMode == TGPFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    QList<QPolygonF> polys;
    std::vector<double> areas;
    for (const std::vector<int>& group : groups) {
        if (group.empty())
            continue;
        polys.clear();
        for (const int i : group)
            polys.append(figures[i]);
        DropRepeatedPoints(polys);
        if (OrientSimpleOutlines(polys, rule, areas)) {
            for (qsizetype k = 0; k < polys.size(); ++k)
                items.push_back({polys[k], std::abs(areas[size_t(k)])});
            continue;
        }
        // (Found not to be simple outlines already: simplified straight away.)
        QPainterPath area;
        area.setFillRule(rule);
        for (const int i : group) {
            area.addPolygon(figures[i]);
            area.closeSubpath();
        }
        for (const QPolygonF& poly : OrientedSimplifiedOutlines(area, true))
            items.push_back({poly, std::abs(SignedPolygonArea(poly))});
    }
    std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Area > b.Area; });
    const TGPFillMode mode = FFillMode;
    Reset();
    FFillMode = mode;
    for (const TItem& item : items) {
        std::vector<TGPPointF> pts;
        for (const QPointF& q : item.Poly)
            pts.emplace_back(float(q.x()), float(q.y()));
        AddPolygon(pts);
    }
    if (!glyphs.empty() && !FPoints.empty())
        SetGlyphs(std::move(glyphs));
}

void TGPGraphicsPath::Warp(const TGPPointF* Dest, int Count, const TGPRectF& Source, const TGPMatrix* Matrix,
    TGPWarpMode Mode, float Flatness)
{
    if (!Dest || (Count != 3 && Count != 4) || Source.Width == 0 || Source.Height == 0)
        return;
    Flatten(Matrix, Flatness);
    FGlyphs.clear();
    const QPointF p0 = Dest[0].ToQPointF(), p1 = Dest[1].ToQPointF(), p2 = Dest[2].ToQPointF();
    const QPointF p3 = Count == 4 ? Dest[3].ToQPointF() : p1 + p2 - p0;
    std::function<QPointF(double, double)> map;
    if (Mode == TGPWarpMode::Bilinear) {
        map = [=](double u, double v) { return p0 * (1 - u) * (1 - v) + p1 * u * (1 - v) + p2 * (1 - u) * v + p3 * u * v; };
    } else {
        QTransform t;
        QPolygonF unit;
        unit << QPointF(0, 0) << QPointF(1, 0) << QPointF(1, 1) << QPointF(0, 1);
        QPolygonF quad;
        quad << p0 << p1 << p3 << p2;
        if (!QTransform::quadToQuad(unit, quad, t))
            map = [=](double u, double v) { return p0 * (1 - u) * (1 - v) + p1 * u * (1 - v) + p2 * (1 - u) * v + p3 * u * v; };
        else
            map = [t](double u, double v) { return t.map(QPointF(u, v)); };
    }
    for (TGPPointF& p : FPoints) {
        const double u = (p.X - Source.X) / Source.Width;
        const double v = (p.Y - Source.Y) / Source.Height;
        const QPointF q = map(u, v);
        p = TGPPointF(float(q.x()), float(q.y()));
    }
}

void TGPGraphicsPath::AddString(const QString& Text, const TGPFontFamily& Family, int Style, float EmSize,
    const TGPRectF& Layout, const TGPStringFormat* Format)
{
    const TGPStringFormat def = TGPStringFormat::GenericDefault();
    const TGPTextLayout layout(Text, Family, Style, EmSize, Layout, Format ? *Format : def);
    const TGPFillMode mode = FFillMode;
    layout.AppendOutlines(*this, true);
    FFillMode = mode;
}

void TGPGraphicsPath::AddString(const QString& Text, const TGPFontFamily& Family, int Style, float EmSize,
    const TGPPointF& Origin, const TGPStringFormat* Format)
{
    AddString(Text, Family, Style, EmSize, TGPRectF(Origin.X, Origin.Y, 0, 0), Format);
}

bool TGPGraphicsPath::IsOutlineVisible(const TGPPointF& Point, const TGPPen& Pen) const
{
    return Pen.StrokeArea(*this, 0.25).contains(Point.ToQPointF());
}
