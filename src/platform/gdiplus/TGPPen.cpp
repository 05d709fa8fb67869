#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/DashesShown.h"
#include <cmath>

TGPPen::TGPPen(ARGB Color, float Width) : FWidth(Width), FBrush(std::make_unique<TGPSolidBrush>(Color)) {}

TGPPen::TGPPen(const TGPBrush& Brush, float Width) : FWidth(Width), FBrush(Brush.Clone()) {}

TGPPen::TGPPen(const TGPPen& Other)
    : FWidth(Other.FWidth), FBrush(Other.FBrush->Clone()), FStartCap(Other.FStartCap), FEndCap(Other.FEndCap),
      FDashCap(Other.FDashCap), FLineJoin(Other.FLineJoin), FMiterLimit(Other.FMiterLimit),
      FAlignment(Other.FAlignment), FDashStyle(Other.FDashStyle), FDashOffset(Other.FDashOffset),
      FDashPattern(Other.FDashPattern), FCompound(Other.FCompound), FTransform(Other.FTransform)
{
}

TGPPen& TGPPen::operator=(const TGPPen& Other)
{
    if (this != &Other) {
        TGPPen copy(Other);
        std::swap(FBrush, copy.FBrush);
        FWidth = copy.FWidth;
        FStartCap = copy.FStartCap;
        FEndCap = copy.FEndCap;
        FDashCap = copy.FDashCap;
        FLineJoin = copy.FLineJoin;
        FMiterLimit = copy.FMiterLimit;
        FAlignment = copy.FAlignment;
        FDashStyle = copy.FDashStyle;
        FDashOffset = copy.FDashOffset;
        FDashPattern = std::move(copy.FDashPattern);
        FCompound = std::move(copy.FCompound);
        FTransform = copy.FTransform;
    }
    return *this;
}

TGPPen::~TGPPen() = default;

ARGB TGPPen::GetColor() const
{
    if (FBrush->GetType() == TGPBrushType::Solid)
        return static_cast<const TGPSolidBrush&>(*FBrush).GetColor();
    return aclBlack;
}

void TGPPen::SetColor(ARGB Color)
{
    FBrush = std::make_unique<TGPSolidBrush>(Color);
}

void TGPPen::SetLineCap(TGPLineCap StartCap, TGPLineCap EndCap, TGPDashCap DashCap)
{
    FStartCap = StartCap;
    FEndCap = EndCap;
    FDashCap = DashCap;
}

void TGPPen::SetDashStyle(TGPDashStyle Style)
{
    FDashStyle = Style;
    switch (Style) {
    case TGPDashStyle::Solid: FDashPattern.clear(); break;
    case TGPDashStyle::Dash: FDashPattern = {3, 1}; break;
    case TGPDashStyle::Dot: FDashPattern = {1, 1}; break;
    case TGPDashStyle::DashDot: FDashPattern = {3, 1, 1, 1}; break;
    case TGPDashStyle::DashDotDot: FDashPattern = {3, 1, 1, 1, 1, 1}; break;
    case TGPDashStyle::Custom:
        if (FDashPattern.empty())
            FDashPattern = {1, 1};
        break;
    }
}

TGPStatus TGPPen::SetDashPattern(const std::vector<float>& Pattern)
{
    if (Pattern.empty())
        return TGPStatus::InvalidParameter;
    for (float v : Pattern)
        if (!(v > 0) || !std::isfinite(v))
            return TGPStatus::InvalidParameter;
    FDashPattern = Pattern;
    FDashStyle = TGPDashStyle::Custom;
    return TGPStatus::Ok;
}

TGPStatus TGPPen::SetCompoundArray(const std::vector<float>& Fractions)
{
    if (Fractions.size() % 2 != 0)
        return TGPStatus::InvalidParameter;
    for (size_t i = 0; i < Fractions.size(); ++i) {
        if (!(Fractions[i] >= 0 && Fractions[i] <= 1))
            return TGPStatus::InvalidParameter;
        if (i > 0 && Fractions[i] < Fractions[i - 1])
            return TGPStatus::InvalidParameter;
    }
    FCompound = Fractions;
    return TGPStatus::Ok;
}

// ---------------------------------------------------------------- widening
//
// The stroke is built figure by figure in the order of the path. A solid,
// centred pen without stripes whose two line caps are the same plain cap
// (flat, square, round) is stroked in one pass, caps and joins included.
// Otherwise each figure is flattened to a polyline and cut into dashes by
// the dash pattern (in pen widths, shifted by the dash offset); every dash,
// or the whole figure when the pen is solid, contributes its body first and
// then its start cap and its end cap, each as figures of its own. The
// figures are meant to be filled with the winding rule, which unites them.
//
// Rules that GDI+ leaves implicit and this layer fixes:
// - Line caps sit at the ends of open figures; the ends of dashes get the
//   dash cap. Round and triangle dash caps lie inside the dash (the dash
//   body is shortened by half the width at a capped end), so dash lengths
//   stay as the pattern says; a dot with round caps is a circle.
// - Inset alignment applies to closed figures: the stroke lies inside the
//   figure, from its edge inwards by the width. Open figures are centred.
// - Compound stripes are measured across the width from the left side of
//   the direction of travel (centred pens) or from the edge inwards (inset
//   pens); joins of stripes are mitred, bevelled beyond the miter limit.
// - Anchor caps are centred on the end point: round and square anchors
//   have the size of twice the width, the diamond a diagonal of twice the
//   width, the arrow its tip on the end point and a base of twice the width.

#include "platform/gdiplus/TGPGraphicsPath.h"
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <map>
#include <numbers>

namespace {

struct TFigure
{
    QPolygonF Points;
    bool Closed = false;
};

std::vector<TFigure> FlattenFigures(const TGPGraphicsPath& Path, double Flatness)
{
    TGPGraphicsPath flat = Path;
    flat.Flatten(nullptr, float(Flatness));
    std::vector<TFigure> figures;
    const auto& pts = flat.GetPathPoints();
    const auto& types = flat.GetPathTypes();
    for (size_t i = 0; i < pts.size(); ++i) {
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty())
            figures.emplace_back();
        TFigure& f = figures.back();
        const QPointF p = pts[i].ToQPointF();
        if (f.Points.isEmpty() || f.Points.back() != p)
            f.Points.append(p);
        if (types[i] & PathPointTypeCloseSubpath)
            f.Closed = true;
    }
    for (TFigure& f : figures)
        if (f.Closed && f.Points.size() > 2 && f.Points.front() == f.Points.back())
            f.Points.removeLast();
    return figures;
}

// A closed figure that passes through one point twice is the loops between
// its visits; each loop has an inside of its own, which an inset stroke
// keeps to. (Stroked as one figure, a loop that turns the other way would
// be filled.) Other figures stay as they are.
std::vector<TFigure> SplitTouchingLoops(std::vector<TFigure> figures)
{
    std::vector<TFigure> out;
    for (TFigure& fig : figures) {
        if (!fig.Closed || fig.Points.size() < 4) {
            out.push_back(std::move(fig));
            continue;
        }
        QPolygonF stack;
        std::map<std::pair<double, double>, qsizetype> where; // point -> its place in the stack
        auto cut = [&](qsizetype at) {
            for (qsizetype i = at; i < stack.size(); ++i)
                where.erase({stack[i].x(), stack[i].y()});
            stack.resize(at);
        };
        for (const QPointF& p : fig.Points) {
            const auto found = where.find({p.x(), p.y()});
            if (found != where.end()) {
                const qsizetype at = found->second;
                if (stack.size() - at > 2) {
                    TFigure loop;
                    loop.Closed = true;
                    loop.Points = stack.mid(at);
                    out.push_back(std::move(loop));
                }
                cut(at);
            }
            where[{p.x(), p.y()}] = stack.size();
            stack.append(p);
        }
        // What is left closes back to the first point.
        if (stack.size() > 2) {
            TFigure rest;
            rest.Closed = true;
            rest.Points = stack;
            out.push_back(std::move(rest));
        }
    }
    return out;
}

double SegLength(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QPointF Unit(const QPointF& v)
{
    const double l = std::hypot(v.x(), v.y());
    return l > 0 ? v / l : QPointF(1, 0);
}

// A piece of a figure to stroke, with the kind of cap at each end.
struct TPiece
{
    QPolygonF Points;
    bool Closed = false;
    int StartCap = -1; // TGPLineCap value, or -1 for none
    int EndCap = -1;
    bool DashCapStart = false;
    bool DashCapEnd = false;
};

// The part [From, To] (shares of its length, narrowed from what they are)
// of the segment from P to Q that lies within R; false when none does.
bool SegmentWithin(const QPointF& P, const QPointF& Q, const QRectF& R, double& From, double& To)
{
    const double D[2] = {Q.x() - P.x(), Q.y() - P.y()};
    const double Start[2] = {P.x(), P.y()};
    const double Low[2] = {R.left(), R.top()}, High[2] = {R.right(), R.bottom()};
    for (int Axis = 0; Axis < 2; ++Axis) {
        if (D[Axis] == 0) {
            if (Start[Axis] < Low[Axis] || Start[Axis] > High[Axis])
                return false;
            continue;
        }
        double T0 = (Low[Axis] - Start[Axis]) / D[Axis], T1 = (High[Axis] - Start[Axis]) / D[Axis];
        if (T0 > T1)
            std::swap(T0, T1);
        From = std::max(From, T0);
        To = std::min(To, T1);
    }
    return From <= To;
}

// Cuts an open polyline at the arc-length positions [from, to].
QPolygonF SubPolyline(const QPolygonF& p, const std::vector<double>& cum, double from, double to)
{
    QPolygonF out;
    // The corners strictly between the two positions.
    const auto first = std::upper_bound(cum.begin(), cum.end(), from);
    const auto last = std::max(first, std::lower_bound(cum.begin(), cum.end(), to));
    out.reserve(qsizetype(last - first) + 2);
    auto pointAt = [&](double s) {
        size_t i = size_t(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin());
        if (i == 0)
            return p.front();
        if (i >= cum.size())
            return p.back();
        const double seg = cum[i] - cum[i - 1];
        const double t = seg > 0 ? (s - cum[i - 1]) / seg : 0;
        return p[qsizetype(i - 1)] + (p[qsizetype(i)] - p[qsizetype(i - 1)]) * t;
    };
    out.append(pointAt(from));
    for (auto i = first; i < last; ++i)
        out.append(p[qsizetype(i - cum.begin())]);
    out.append(pointAt(to));
    return out;
}

// The point at arc length s along the straight line from p0 to p1 of
// length total, as SubPolyline places the ends of a piece.
QPointF PointOnLine(const QPointF& p0, const QPointF& p1, double total, double s)
{
    if (s < 0)
        return p0;
    if (s >= total)
        return p1;
    const double t = total > 0 ? s / total : 0;
    return p0 + (p1 - p0) * t;
}

// A straight piece's body: its rectangle, positively turning.
void AddStraightBody(QPainterPath& out, const QPointF& a, const QPointF& b, double half)
{
    const QPointF d = Unit(b - a);
    const QPointF n(-d.y() * half, d.x() * half);
    QPolygonF quad {a - n, b - n, b + n, a + n};
    if (SignedPolygonArea(quad) < 0)
        std::reverse(quad.begin(), quad.end());
    out.addPolygon(quad);
    out.closeSubpath();
}

void AddCapShape(QPainterPath& out, int cap, const QPointF& end, const QPointF& outward, double half)
{
    const QPointF d = Unit(outward);
    const QPointF n(-d.y(), d.x());
    QPolygonF poly;
    switch (TGPLineCap(cap)) {
    case TGPLineCap::Square:
        poly << end + n * half << end + n * half + d * half << end - n * half + d * half << end - n * half;
        break;
    case TGPLineCap::Round:
        out.addEllipse(end, half, half);
        return;
    case TGPLineCap::Triangle:
        poly << end + n * half << end + d * half << end - n * half;
        break;
    case TGPLineCap::RoundAnchor:
        out.addEllipse(end, 2 * half, 2 * half);
        return;
    case TGPLineCap::SquareAnchor:
        poly << end + (n + d) * (2 * half) << end + (d - n) * (2 * half) << end - (n + d) * (2 * half)
             << end + (n - d) * (2 * half);
        break;
    case TGPLineCap::DiamondAnchor:
        poly << end + d * 2 * half << end + n * 2 * half << end - d * 2 * half << end - n * 2 * half;
        break;
    case TGPLineCap::ArrowAnchor:
        poly << end << end - d * 4 * half + n * 2 * half << end - d * 4 * half - n * 2 * half;
        break;
    default:
        return;
    }
    poly << poly.front();
    out.addPolygon(poly);
    out.closeSubpath();
}

// Polyline offset by s along the left normal (-dy, dx), mitred joins.
QPolygonF OffsetPolyline(const QPolygonF& p, bool closed, double s, double miterLimit, double width)
{
    QPolygonF out;
    const int n = int(p.size());
    for (int i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i < n - 1;
        QPointF dPrev, dNext;
        if (hasPrev)
            dPrev = Unit(p[i] - p[(i - 1 + n) % n]);
        if (hasNext)
            dNext = Unit(p[(i + 1) % n] - p[i]);
        if (!hasPrev)
            dPrev = dNext;
        if (!hasNext)
            dNext = dPrev;
        const QPointF n1(-dPrev.y(), dPrev.x()), n2(-dNext.y(), dNext.x());
        QPointF m = n1 + n2;
        const double ml = std::hypot(m.x(), m.y());
        if (ml < 1e-9) {
            out.append(p[i] + n1 * s);
            out.append(p[i] + n2 * s);
            continue;
        }
        m /= ml;
        const double cosHalf = m.x() * n1.x() + m.y() * n1.y();
        const double len = std::abs(s) / std::max(cosHalf, 1e-9);
        if (len * 2 > miterLimit * std::max(width, 1e-9) && std::abs(s) > 0) {
            out.append(p[i] + n1 * s);
            out.append(p[i] + n2 * s);
        } else {
            out.append(p[i] + m * (s < 0 ? -len : len));
        }
    }
    return out;
}

void AddRegion(QPainterPath& out, const QPainterPath& region);

void AddCap(QPainterPath& out, int cap, const QPointF& end, const QPointF& outward, double half)
{
    QPainterPath shape;
    AddCapShape(shape, cap, end, outward, half);
    if (!shape.isEmpty())
        AddRegion(out, shape);
}

// Adds a region to Out so that Out can be filled with the winding rule:
// the region is simplified (non-overlapping outlines), outer outlines run
// with positive orientation and holes with negative orientation, so
// overlapping regions add up and never cancel.
void AddRegion(QPainterPath& out, const QPainterPath& region)
{
    for (const QPolygonF& poly : OrientedOutlines(region, false)) {
        out.addPolygon(poly);
        out.closeSubpath();
    }
}

// The outer corner of each join of a polyline beyond its bevel, for the
// mitred join of GDI+: the miter up to its tip when the miter length (from
// the inner to the outer corner) is at most Limit pen widths, otherwise cut
// off square to the bisector at Limit pen widths from the inner corner.
// Each corner is added with the orientation Sign (+1 positive, -1 negative).
void AddClippedMiters(QPainterPath& out, const QPolygonF& p, bool closed, double half, double limit, double sign)
{
    const int n = int(p.size());
    if (n < 3)
        return;
    const double w = 2 * half;
    for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const QPointF d1 = Unit(p[i] - p[(i - 1 + n) % n]);
        const QPointF d2 = Unit(p[(i + 1) % n] - p[i]);
        const double cross = d1.x() * d2.y() - d1.y() * d2.x();
        if (std::abs(cross) < 1e-9)
            continue;
        // The outer side lies against the turn.
        const double side = cross > 0 ? -1 : 1;
        const QPointF n1(-d1.y() * side, d1.x() * side), n2(-d2.y() * side, d2.x() * side);
        QPointF m = n1 + n2;
        const double ml = std::hypot(m.x(), m.y());
        if (ml < 1e-9)
            continue; // a full turn back: no miter direction
        m /= ml;
        const double cosHalf = m.x() * n1.x() + m.y() * n1.y();
        if (cosHalf < 1e-9)
            continue;
        const QPointF a = p[i] + n1 * half, b = p[i] + n2 * half;
        const double bevel = half * cosHalf; // distance of the bevel from the vertex
        const double tip = half / cosHalf;   // distance of the miter tip
        QPolygonF corner;
        if (2 * tip <= limit * w) {
            corner << a << p[i] + m * tip << b;
        } else {
            const double cut = limit * w - tip; // from the vertex: limit widths from the inner corner
            if (cut <= bevel)
                continue;
            const double t = (cut - bevel) / (tip - bevel);
            const QPointF t1 = p[i] + m * tip;
            corner << a << a + (t1 - a) * t << b + (t1 - b) * t << b;
        }
        if ((SignedPolygonArea(corner) < 0) != (sign < 0))
            std::reverse(corner.begin(), corner.end());
        out.addPolygon(corner);
        out.closeSubpath();
    }
}

} // namespace

namespace {
thread_local const TDashesShown* InnermostDashesShown = nullptr;
} // namespace

TDashesShown::TDashesShown(const std::optional<QRectF>& Shows) : FShows(Shows), FOuter(InnermostDashesShown)
{
    InnermostDashesShown = this;
}

TDashesShown::~TDashesShown()
{
    InnermostDashesShown = FOuter;
}

const QRectF* TDashesShown::Current()
{
    return InnermostDashesShown && InnermostDashesShown->FShows ? &*InnermostDashesShown->FShows : nullptr;
}

QPainterPath TGPPen::StrokeArea(const TGPGraphicsPath& Path, double Flatness, double MinWidth) const
{
    const QRectF* Shows = TDashesShown::Current();
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const double w = std::max(double(FWidth), MinWidth);
    if (!(w > 0))
        return out;
    const double half = w / 2;
    std::vector<TFigure> figures = FlattenFigures(Path, Flatness);
    if (FAlignment == TGPPenAlignment::Inset && FDashPattern.empty())
        figures = SplitTouchingLoops(std::move(figures));

    // GDI+ joins: a mitred join ends in a point, cut off at the miter limit
    // (built here: the stroker bevels and the corners are added); a
    // "clipped" mitred join turns into a bevel beyond the miter limit, as
    // the stroker's SVG miter does.
    const bool clippedMiter = FLineJoin == TGPLineJoin::Miter;
    Qt::PenJoinStyle join = Qt::BevelJoin;
    switch (FLineJoin) {
    case TGPLineJoin::Miter: join = Qt::BevelJoin; break;
    case TGPLineJoin::Bevel: join = Qt::BevelJoin; break;
    case TGPLineJoin::Round: join = Qt::RoundJoin; break;
    case TGPLineJoin::MiterClipped: join = Qt::SvgMiterJoin; break;
    }

    // Solid pens with the same plain cap at both ends: one stroke of all
    // figures, caps and joins drawn by the stroker (figures in order, each
    // with its caps).
    const bool plainCap = FStartCap == FEndCap
        && (FStartCap == TGPLineCap::Flat || FStartCap == TGPLineCap::Square || FStartCap == TGPLineCap::Round);
    bool anyInset = false;
    for (const TFigure& fig : figures)
        anyInset = anyInset || (FAlignment == TGPPenAlignment::Inset && fig.Closed && fig.Points.size() > 2);
    if (FDashPattern.empty() && FCompound.size() < 2 && !anyInset && plainCap) {
        QPainterPathStroker stroker;
        stroker.setWidth(w);
        stroker.setCapStyle(FStartCap == TGPLineCap::Round    ? Qt::RoundCap
                : FStartCap == TGPLineCap::Square             ? Qt::SquareCap
                                                              : Qt::FlatCap);
        stroker.setJoinStyle(join);
        stroker.setMiterLimit(FMiterLimit);
        if (!clippedMiter) {
            QPainterPath line;
            for (const TFigure& fig : figures) {
                if (fig.Points.size() < 2)
                    continue;
                line.addPolygon(fig.Points);
                if (fig.Closed)
                    line.closeSubpath();
            }
            QPainterPath stroke = stroker.createStroke(line);
            stroke.setFillRule(Qt::WindingFill);
            return stroke;
        }
        // Figure by figure, so that each corner takes the turning sense of
        // its figure's stroke (the stroke's largest outline).
        for (const TFigure& fig : figures) {
            if (fig.Points.size() < 2)
                continue;
            QPainterPath line;
            line.addPolygon(fig.Points);
            if (fig.Closed)
                line.closeSubpath();
            const QPainterPath stroke = stroker.createStroke(line);
            double largest = 0;
            for (const QPolygonF& poly : stroke.toSubpathPolygons()) {
                const double a = SignedPolygonArea(poly);
                if (std::abs(a) > std::abs(largest))
                    largest = a;
            }
            out.addPath(stroke);
            AddClippedMiters(out, fig.Points, fig.Closed, half, FMiterLimit, largest < 0 ? -1 : 1);
        }
        out.setFillRule(Qt::WindingFill);
        return out;
    }

    for (const TFigure& fig : figures) {
        if (fig.Points.size() < 2)
            continue;
        const bool inset = FAlignment == TGPPenAlignment::Inset && fig.Closed && fig.Points.size() > 2;
        // Pieces: the figure itself or its dashes.
        std::vector<TPiece> pieces;
        if (FDashPattern.empty()) {
            TPiece piece;
            piece.Points = fig.Points;
            piece.Closed = fig.Closed;
            if (!fig.Closed) {
                piece.StartCap = int(FStartCap);
                piece.EndCap = int(FEndCap);
            }
            pieces.push_back(piece);
        } else {
            QPolygonF line = fig.Points;
            if (fig.Closed)
                line.append(line.front());
            std::vector<double> cum(size_t(line.size()), 0.0);
            for (qsizetype i = 1; i < line.size(); ++i)
                cum[size_t(i)] = cum[size_t(i - 1)] + SegLength(line[i - 1], line[i]);
            const double total = cum.back();
            double period = 0;
            for (float v : FDashPattern)
                period += v * w;
            if (period <= 0 || total <= 0)
                continue;
            // A straight line with flat dash ends: each dash is its
            // rectangle, added here without a piece of its own.
            const bool straight = !fig.Closed && line.size() == 2 && FCompound.size() < 2 && FDashCap == TGPDashCap::Flat;
            if (!straight) {
                // One piece per dash of each period, and one more at each end.
                const double dashes = (total / period + 2) * double((FDashPattern.size() + 1) / 2);
                pieces.reserve(size_t(std::min(dashes, 65536.0)));
            }
            // With Shows: the stretches of the figure whose segments reach
            // into it (grown by all a dash and its ends and corners may
            // reach), in order along the figure.
            std::vector<std::pair<double, double>> shown;
            if (Shows) {
                const double reach = w * (std::max(double(FMiterLimit), 1.0) + 2) + 1;
                const QRectF grown = Shows->adjusted(-reach, -reach, reach, reach);
                for (qsizetype i = 1; i < line.size(); ++i) {
                    double from = 0, to = 1;
                    if (!SegmentWithin(line[i - 1], line[i], grown, from, to))
                        continue;
                    const double length = cum[size_t(i)] - cum[size_t(i - 1)];
                    const double a = cum[size_t(i - 1)] + from * length, b = cum[size_t(i - 1)] + to * length;
                    if (!shown.empty() && shown.back().second >= a)
                        shown.back().second = std::max(shown.back().second, b);
                    else
                        shown.emplace_back(a, b);
                }
                if (shown.empty())
                    continue;
            }
            size_t nextShown = 0;
            // Phase: where in the pattern the figure starts.
            double phase = std::fmod(double(FDashOffset) * w, period);
            if (phase < 0)
                phase += period;
            size_t k = 0;
            while (phase >= FDashPattern[k] * w) {
                phase -= FDashPattern[k] * w;
                k = (k + 1) % FDashPattern.size();
            }
            double pos = -phase;
            // Guard against degenerate patterns on long paths.
            const double maxPieces = 1e6;
            for (double count = 0; pos < total && count < maxPieces; ++count) {
                if (Shows) {
                    while (nextShown < shown.size() && shown[nextShown].second < pos)
                        ++nextShown;
                    if (nextShown == shown.size())
                        break; // nothing further shows
                    // Whole periods before the next stretch that shows are
                    // stepped over: the pattern stands where it stood.
                    const double before = std::floor((shown[nextShown].first - pos) / period) - 1;
                    if (before > 0)
                        pos += before * period;
                }
                const double len = FDashPattern[k] * w;
                // A dash that ends before the next stretch that shows is left out.
                const bool hidden = Shows && std::min(pos + len, total) < shown[nextShown].first;
                if (k % 2 == 0 && !hidden) {
                    const double a = std::max(pos, 0.0), b = std::min(pos + len, total);
                    if (straight && b > a) {
                        const QPointF from = PointOnLine(line[0], line[1], total, a);
                        const QPointF to = PointOnLine(line[0], line[1], total, b);
                        if (from != to && SegLength(from, to) > 0)
                            AddStraightBody(out, from, to, half);
                        if (a <= 0)
                            AddCap(out, int(FStartCap), from, Unit(from - to), half);
                        if (b >= total)
                            AddCap(out, int(FEndCap), to, Unit(to - from), half);
                    } else if (b > a || (b == a && FDashCap != TGPDashCap::Flat)) {
                        TPiece piece;
                        piece.Points = SubPolyline(line, cum, a, b);
                        const bool atStart = !fig.Closed && a <= 0;
                        const bool atEnd = !fig.Closed && b >= total;
                        piece.StartCap = atStart ? int(FStartCap) : -1;
                        piece.EndCap = atEnd ? int(FEndCap) : -1;
                        piece.DashCapStart = !atStart;
                        piece.DashCapEnd = !atEnd;
                        pieces.push_back(std::move(piece));
                    }
                }
                pos += len;
                k = (k + 1) % FDashPattern.size();
            }
        }

        QPainterPath figureArea;
        double sign = 1;
        if (inset) {
            figureArea.addPolygon(fig.Points);
            figureArea.closeSubpath();
            sign = SignedPolygonArea(fig.Points) >= 0 ? 1 : -1;
        }

        for (TPiece& piece : pieces) {
            // Dash caps inside the dash: shorten the body at capped ends.
            QPointF startDir, endDir, startPt, endPt;
            {
                const QPolygonF& p = piece.Points;
                startPt = p.front();
                endPt = p.back();
                startDir = p.size() > 1 ? Unit(p[0] - p[1]) : QPointF(-1, 0);
                endDir = p.size() > 1 ? Unit(p.back() - p[p.size() - 2]) : QPointF(1, 0);
            }
            const bool roundOrTri = FDashCap != TGPDashCap::Flat;
            double bodyLen = 0;
            for (qsizetype i = 1; i < piece.Points.size(); ++i)
                bodyLen += SegLength(piece.Points[i - 1], piece.Points[i]);
            if (roundOrTri && (piece.DashCapStart || piece.DashCapEnd)) {
                const double cut = std::min(half, bodyLen / ((piece.DashCapStart && piece.DashCapEnd) ? 2 : 1));
                std::vector<double> cum(size_t(piece.Points.size()), 0.0);
                for (qsizetype i = 1; i < piece.Points.size(); ++i)
                    cum[size_t(i)] = cum[size_t(i - 1)] + SegLength(piece.Points[i - 1], piece.Points[i]);
                const double a = piece.DashCapStart ? cut : 0;
                const double b = piece.DashCapEnd ? bodyLen - cut : bodyLen;
                QPolygonF body = SubPolyline(piece.Points, cum, a, std::max(a, b));
                startPt = body.front();
                endPt = body.back();
                piece.Points = body;
            }

            // The body (a straight dash goes to the area directly).
            QPainterPath body;
            const bool hasBody = piece.Points.size() >= 2 && SegLength(piece.Points.front(), piece.Points.back()) + bodyLen > 0
                && !(piece.Points.size() == 2 && piece.Points[0] == piece.Points[1]);
            if (hasBody) {
                if (FCompound.size() >= 2) {
                    for (size_t c = 0; c + 1 < FCompound.size(); c += 2) {
                        double s1, s2;
                        if (inset) {
                            s1 = sign * FCompound[c] * w;
                            s2 = sign * FCompound[c + 1] * w;
                        } else {
                            s1 = (FCompound[c] - 0.5) * w;
                            s2 = (FCompound[c + 1] - 0.5) * w;
                        }
                        if (s1 == s2)
                            continue;
                        const QPolygonF o1 = OffsetPolyline(piece.Points, piece.Closed, s1, FMiterLimit, w);
                        const QPolygonF o2 = OffsetPolyline(piece.Points, piece.Closed, s2, FMiterLimit, w);
                        if (piece.Closed) {
                            QPainterPath a, b;
                            a.addPolygon(o1);
                            a.closeSubpath();
                            b.addPolygon(o2);
                            b.closeSubpath();
                            AddRegion(body, a.united(b).subtracted(a.intersected(b)));
                        } else {
                            QPolygonF poly = o1;
                            for (qsizetype i = o2.size() - 1; i >= 0; --i)
                                poly.append(o2[i]);
                            poly.append(poly.front());
                            QPainterPath stripe;
                            stripe.addPolygon(poly);
                            stripe.closeSubpath();
                            AddRegion(body, stripe);
                        }
                    }
                } else if (!inset && !piece.Closed && piece.Points.size() == 2) {
                    // A straight dash or line.
                    AddStraightBody(out, piece.Points[0], piece.Points[1], half);
                } else {
                    QPainterPathStroker stroker;
                    stroker.setWidth(inset ? 2 * w : w);
                    stroker.setCapStyle(Qt::FlatCap);
                    stroker.setJoinStyle(join);
                    stroker.setMiterLimit(FMiterLimit);
                    QPainterPath line;
                    line.addPolygon(piece.Points);
                    if (piece.Closed)
                        line.closeSubpath();
                    QPainterPath stroke = stroker.createStroke(line);
                    if (clippedMiter) {
                        // The inset stroke is twice as wide and cut to the figure.
                        stroke.setFillRule(Qt::WindingFill);
                        QPainterPath corners;
                        AddClippedMiters(corners, piece.Points, piece.Closed, inset ? w : half, FMiterLimit, 1);
                        stroke = stroke.united(corners);
                    }
                    if (inset)
                        stroke = stroke.intersected(figureArea);
                    AddRegion(body, stroke);
                }
            }
            out.addPath(body);

            // The caps.
            if (piece.StartCap >= 0)
                AddCap(out, piece.StartCap, startPt, startDir, half);
            else if (piece.DashCapStart && roundOrTri)
                AddCap(out, FDashCap == TGPDashCap::Round ? int(TGPLineCap::Round) : int(TGPLineCap::Triangle), startPt,
                    startDir, half);
            if (piece.EndCap >= 0)
                AddCap(out, piece.EndCap, endPt, endDir, half);
            else if (piece.DashCapEnd && roundOrTri)
                AddCap(out, FDashCap == TGPDashCap::Round ? int(TGPLineCap::Round) : int(TGPLineCap::Triangle), endPt,
                    endDir, half);
        }
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}
