#include "platform/gdiplus/ClosedStroke.h"
#include "platform/gdiplus/CoverageFill.h"
#include "platform/gdiplus/FigureGroups.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Batches of figure groups for one fill: at most this many points and this
// wide in device pixels (Qt's rasteriser walks a pixel row's cells for each
// new cell, so a batch as wide as a text line costs with its square).
constexpr int BatchPoints = 2000;
constexpr double StrokeBatchWidth = 64;
// Arcs of round joins stay within this distance of the circle (device pixels).
constexpr double ArcTolerance = 0.05;

class TSideMaker
{
public:
    double Half = 0;
    TGPLineJoin Join = TGPLineJoin::Bevel;
    double MiterLimit = 10;
    double ArcStep = 0; // largest angle of an arc segment
    QTransform ToDevice;

    // One side of the closed figure P (consecutive points distinct, at least
    // two): each segment moved by Half along (dy, -dx), joined at the
    // figure's points. Where two moved segments meet in a point (the tip of
    // a mitre, the crossing on the inner side of a turn) the side runs
    // through that point alone: the same area with fewer edges to fill.
    // The backward side follows the forward one of the same figure and
    // takes its segments' directions over.
    void Side(const std::vector<QPointF>& P, bool Backward, QPolygonF& Out)
    {
        const size_t n = P.size();
        // (i runs up to n, which is the first point again)
        auto at = [&](size_t i) -> const QPointF& { return P[i == 0 || i == n ? 0 : (Backward ? n - i : i)]; };
        if (!Backward) {
            FDir.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const QPointF& a = P[i];
                const QPointF& b = P[i + 1 < n ? i + 1 : 0];
                const double dx = b.x() - a.x(), dy = b.y() - a.y();
                const double len = std::sqrt(dx * dx + dy * dy);
                FDir[i] = {dx / len, dy / len, len};
            }
        }
        // Backward, segment i runs along forward segment n - 1 - i.
        auto dir = [&](size_t i) -> TDir {
            if (!Backward)
                return FDir[i];
            const TDir& d = FDir[n - 1 - i];
            return {-d.X, -d.Y, d.Length};
        };
        // The join at the first point closes the side: when it is a single
        // point the side starts there, otherwise at the first segment's start.
        FJoin.clear();
        AppendJoin(at(0), dir(n - 1), dir(0), FJoin);
        if (FJoin.size() == 1)
            Out.append(FJoin[0]);
        else
            Out.append(FJoin.back());
        TDir previous = dir(0);
        for (size_t i = 1; i < n; ++i) {
            const TDir next = dir(i);
            AppendJoin(at(i), previous, next, Out);
            previous = next;
        }
        for (qsizetype k = 0; k + 1 < FJoin.size(); ++k)
            Out.append(FJoin[k]);
    }

private:
    struct TDir { double X, Y, Length; };

    // ToDevice (at most a shear) applied to P, as QTransform::map does.
    QPointF Map(const QPointF& P) const
    {
        return {ToDevice.m11() * P.x() + ToDevice.m21() * P.y() + ToDevice.dx(),
                ToDevice.m12() * P.x() + ToDevice.m22() * P.y() + ToDevice.dy()};
    }
    std::vector<TDir> FDir;
    QPolygonF FJoin;

    // The points of the side around figure point P from segment A (ending at
    // P) to segment B (starting there), in device units.
    void AppendJoin(const QPointF& P, const TDir& A, const TDir& B, QPolygonF& Out) const
    {
        const double cross = A.X * B.Y - A.Y * B.X;
        const double dot = A.X * B.X + A.Y * B.Y;
        const bool straight = std::abs(cross) < 1e-12 && dot > 0;
        // Where the two moved segments (their lines) meet: along the
        // bisector of the normals (A.Y, -A.X) and (B.Y, -B.X).
        double mx = A.Y + B.Y, my = -A.X - B.X;
        const double ml = std::sqrt(mx * mx + my * my);
        double cosHalf = 0;
        if (ml > 1e-12) {
            mx /= ml;
            my /= ml;
            cosHalf = mx * A.Y - my * A.X;
        }
        const double reach = cosHalf > 1e-12 ? Half / cosHalf : 0;
        const QPointF meet(P.x() + mx * reach, P.y() + my * reach);
        if (straight) {
            Out.append(Map(meet));
            return;
        }
        const QPointF end(P.x() + A.Y * Half, P.y() - A.X * Half);   // of segment A
        const QPointF start(P.x() + B.Y * Half, P.y() - B.X * Half); // of segment B
        if (cross < 0) {
            // The inner side of the turn: the segments cross short of their
            // ends unless they are short; each may give up at most half of
            // itself, so that no segment turns back on itself.
            const double back = -reach * (mx * A.X + my * A.Y), on = reach * (mx * B.X + my * B.Y);
            if (cosHalf > 1e-12 && back >= 0 && on >= 0 && back <= A.Length / 2 && on <= B.Length / 2) {
                Out.append(Map(meet));
            } else {
                // through the figure's point, as the stroker does
                Out.append(Map(end));
                Out.append(Map(P));
                Out.append(Map(start));
            }
            return;
        }
        if (Join == TGPLineJoin::MiterClipped && cosHalf > 1e-12 && 1 / cosHalf <= MiterLimit) {
            Out.append(Map(meet));
            return;
        }
        Out.append(Map(end));
        if (Join == TGPLineJoin::Round) {
            // The arc around the point from the one normal to the other.
            const double sweep = std::atan2(cross, dot);
            const int steps = std::clamp(int(std::ceil(std::abs(sweep) / ArcStep)), 1, 256);
            const double c = std::cos(sweep / steps), s = std::sin(sweep / steps);
            double nx = A.Y, ny = -A.X;
            for (int k = 1; k < steps; ++k) {
                const double rx = nx * c - ny * s, ry = nx * s + ny * c;
                nx = rx;
                ny = ry;
                Out.append(Map(QPointF(P.x() + nx * Half, P.y() + ny * Half)));
            }
        }
        Out.append(Map(start));
    }
};

} // namespace

bool TClosedStroke::Build(const TGPGraphicsPath& Path, double Flatness, double Width, TGPLineJoin Join,
                          double MiterLimit, const QTransform& ToDevice)
{
    FSides.clear();
    if (Join != TGPLineJoin::Bevel && Join != TGPLineJoin::MiterClipped && Join != TGPLineJoin::Round)
        return false;
    if (!(Width > 0) || ToDevice.type() > QTransform::TxShear)
        return false;
    // Curves are flattened first, as the stroker does.
    const auto& sourceTypes = Path.GetPathTypes();
    const bool curved = std::any_of(sourceTypes.begin(), sourceTypes.end(), [](quint8 t) {
        return (t & PathPointTypePathTypeMask) == PathPointTypeBezier;
    });
    TGPGraphicsPath flat;
    if (curved) {
        flat = Path;
        flat.Flatten(nullptr, float(Flatness));
    }
    const TGPGraphicsPath& src = curved ? flat : Path;
    const auto& pts = src.GetPathPoints();
    const auto& types = src.GetPathTypes();

    TSideMaker maker;
    maker.Half = Width / 2;
    maker.Join = Join;
    maker.MiterLimit = MiterLimit;
    maker.ToDevice = ToDevice;
    const double scale = std::sqrt(std::abs(ToDevice.determinant()));
    const double radius = maker.Half * (scale > 0 ? scale : 1);
    maker.ArcStep = radius > ArcTolerance ? 2 * std::acos(1 - ArcTolerance / radius) : M_PI;

    std::vector<QPointF> figure;
    const size_t n = pts.size();
    size_t i = 0;
    while (i < n) {
        size_t end = i + 1;
        while (end < n && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++end;
        figure.clear();
        bool closed = false;
        for (size_t k = i; k < end; ++k) {
            const QPointF p = pts[k].ToQPointF();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
                FSides.clear();
                return false; // damaged points: the stroker's route copes
            }
            if (figure.empty() || figure.back() != p)
                figure.push_back(p);
            closed = closed || (types[k] & PathPointTypeCloseSubpath) != 0;
        }
        if (figure.size() > 2 && figure.front() == figure.back())
            figure.pop_back();
        if (figure.size() >= 2) {
            if (!closed) {
                FSides.clear();
                return false;
            }
            FSides.emplace_back();
            FSides.back().reserve(qsizetype(figure.size()) * 3);
            maker.Side(figure, false, FSides.back());
            FSides.emplace_back();
            FSides.back().reserve(qsizetype(figure.size()) * 3);
            maker.Side(figure, true, FSides.back());
        }
        i = end;
    }
    return true;
}

void TClosedStroke::Fill(QPainter& Painter, const QBrush& Brush) const
{
    FillPolygonGroups(Painter, Brush, FSides, 2, Qt::WindingFill);
}

QRectF TClosedStroke::Bounds() const
{
    QRectF r;
    for (const QPolygonF& side : FSides)
        r |= side.boundingRect();
    return r;
}

void FillPolygonGroups(QPainter& Painter, const QBrush& Brush, const std::vector<QPolygonF>& Polygons, int PerFigure,
                       Qt::FillRule Rule)
{
    // Figures far larger than what can show (the outline of a ray out to
    // the edge of a field of metres) are cut to the device and its clip
    // first: the fill's work follows the rows and cells a figure covers,
    // also those that cannot show.
    if (const QPaintDevice* Device = Painter.device()) {
        QRectF Shows(-2, -2, Device->width() + 4, Device->height() + 4);
        if (Painter.hasClipping())
            Shows &= Painter.transform().mapRect(Painter.clipBoundingRect()).adjusted(-2, -2, 2, 2);
        const auto FarBeyond = [&Shows](const QRectF& B) {
            return !Shows.contains(B)
                && (B.width() > 2 * Shows.width() + 256 || B.height() > 2 * Shows.height() + 256);
        };
        bool Far = false;
        for (const QPolygonF& P : Polygons)
            if (FarBeyond(P.boundingRect())) {
                Far = true;
                break;
            }
        const bool Finite = std::isfinite(Shows.left()) && std::isfinite(Shows.right())
            && std::isfinite(Shows.top()) && std::isfinite(Shows.bottom());
        if (Far && Finite && !Shows.isEmpty()) {
            std::vector<QPolygonF> Cut;
            Cut.reserve(Polygons.size());
            QPolygonF Scratch;
            for (const QPolygonF& P : Polygons) {
                if (FarBeyond(P.boundingRect()))
                    CutToBox(P, Shows, Cut.emplace_back(), Scratch);
                else
                    Cut.push_back(P);
            }
            // (the cut figures lie within the device now: no second cut)
            FillPolygonGroups(Painter, Brush, Cut, PerFigure, Rule);
            return;
        }
    }
    // Each figure's extent, and whether its points are all finite numbers;
    // its bounds grown by a pixel: figures whose smoothed edges can share a
    // pixel go together.
    const int count = int(Polygons.size()) / PerFigure;
    std::vector<QRectF> bounds(static_cast<size_t>(count));
    std::vector<TCoverageFill::TExtent> extents(static_cast<size_t>(count));
    std::vector<char> finite(static_cast<size_t>(count), 1);
    std::vector<int> points(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        bool allFinite = true;
        for (int k = 0; k < PerFigure; ++k) {
            const QPolygonF& poly = Polygons[size_t(PerFigure * i + k)];
            for (const QPointF& p : poly) {
                allFinite = allFinite && std::isfinite(p.x()) && std::isfinite(p.y());
                x0 = std::min(x0, p.x());
                y0 = std::min(y0, p.y());
                x1 = std::max(x1, p.x());
                y1 = std::max(y1, p.y());
            }
            points[size_t(i)] += int(poly.size());
        }
        finite[size_t(i)] = allFinite;
        extents[size_t(i)] = {x0, y0, x1, y1};
        bounds[size_t(i)] = x0 > x1 ? QRectF(-1, -1, 2, 2) : QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-1, -1, 1, 1);
    }
    // On an image of its own the batches are filled straight into it.
    QRect area;
    bool cut = false;
    QImage* image = Brush.style() == Qt::SolidPattern ? TCoverageFill::Target(Painter, area, cut) : nullptr;
    TCoverageFill coverage;
    std::vector<const QPolygonF*> polygons;
    for (const std::vector<int>& figures : FigureBatches(bounds, points, BatchPoints, StrokeBatchWidth)) {
        if (image) {
            polygons.clear();
            bool allFinite = true;
            TCoverageFill::TExtent extent{1e300, 1e300, -1e300, -1e300};
            for (const int i : figures) {
                for (int k = 0; k < PerFigure; ++k)
                    polygons.push_back(&Polygons[size_t(PerFigure * i + k)]);
                const TCoverageFill::TExtent& e = extents[size_t(i)];
                allFinite = allFinite && finite[size_t(i)];
                extent = {std::min(extent.X0, e.X0), std::min(extent.Y0, e.Y0), std::max(extent.X1, e.X1),
                          std::max(extent.Y1, e.Y1)};
            }
            if (coverage.Fill(*image, area, cut, polygons, Rule, Brush.color(), allFinite ? &extent : nullptr))
                continue;
        }
        QPainterPath batch;
        batch.setFillRule(Rule);
        for (const int i : figures)
            for (int k = 0; k < PerFigure; ++k) {
                batch.addPolygon(Polygons[size_t(PerFigure * i + k)]);
                batch.closeSubpath();
            }
        Painter.fillPath(batch, Brush);
    }
}
