#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/TGPMatrix.h"
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

// Width and height of the largest rectangle of the source's aspect ratio
// (SourceWidth / SourceHeight) that fits a container.
void ProportionalSize(double SourceWidth, double SourceHeight, double ContainerWidth, double ContainerHeight,
                      double& W, double& H)
{
    const double r = SourceWidth / SourceHeight;
    if (ContainerWidth / ContainerHeight >= r) {
        H = ContainerHeight;
        W = r * ContainerHeight;
    } else {
        W = ContainerWidth;
        H = ContainerWidth / r;
    }
}

} // namespace

TGPRectF DeflateRectF(const TGPRectF& R, float DX, float DY)
{
    return TGPRectF(R.X + DX, R.Y + DY, R.Width - 2 * DX, R.Height - 2 * DY);
}

TGPRectF DeflateRectFInt(const TGPRectF& R, int DX, int DY)
{
    return DeflateRectF(R, float(DX), float(DY));
}

TGPRectF& InflateRectF(TGPRectF& R, float DX, float DY)
{
    R = TGPRectF(R.X - DX, R.Y - DY, R.Width + 2 * DX, R.Height + 2 * DY);
    return R;
}

TGPRectF& InflateRectFInt(TGPRectF& R, int DX, int DY)
{
    return InflateRectF(R, float(DX), float(DY));
}

TGPRectF CopyInflateRectF(const TGPRectF& R, float DX, float DY)
{
    TGPRectF c = R;
    return InflateRectF(c, DX, DY);
}

TGPRectF CopyInflateRectFInt(const TGPRectF& R, int DX, int DY)
{
    return CopyInflateRectF(R, float(DX), float(DY));
}

TGPRectF& OffsetRectF(TGPRectF& R, float DX, float DY)
{
    R.X += DX;
    R.Y += DY;
    return R;
}

TGPRectF& SetRectFLeft(TGPRectF& R, float X)
{
    R.Width -= X - R.X;
    R.X = X;
    return R;
}

TGPRectF& SetRectFTop(TGPRectF& R, float Y)
{
    R.Height -= Y - R.Y;
    R.Y = Y;
    return R;
}

TGPRectF& SetRectFRight(TGPRectF& R, float X)
{
    R.Width = X - R.X;
    return R;
}

TGPRectF& SetRectFBottom(TGPRectF& R, float Y)
{
    R.Height = Y - R.Y;
    return R;
}

TGPRectF& CenterRectFOn(TGPRectF& R, const TGPPointF& P)
{
    R.X = P.X - R.Width / 2;
    R.Y = P.Y - R.Height / 2;
    return R;
}

TGPRectF RectFToLTRB(const TGPRectF& R)
{
    return TGPRectF(R.X, R.Y, R.X + R.Width, R.Y + R.Height);
}

TGPPointF RectFCenter(const TGPRectF& R)
{
    return TGPPointF(R.X + R.Width / 2, R.Y + R.Height / 2);
}

void SetPointF(TGPPointF& P, float X, float Y)
{
    P.X = X;
    P.Y = Y;
}

TGPPointF AddPointsF(const TGPPointF& A, const TGPPointF& B)
{
    return TGPPointF(A.X + B.X, A.Y + B.Y);
}

TGPRectF AlignRectFIn(const TGPRectF& Container, const TGPRectF& R, int HCode, int VCode)
{
    TGPRectF r(Container.X, Container.Y, R.Width, R.Height);
    if (HCode == 1)
        r.X = Container.X + (Container.Width - R.Width) / 2;
    else if (HCode == 2)
        r.X = Container.X + Container.Width - R.Width;
    if (VCode == 1)
        r.Y = Container.Y + (Container.Height - R.Height) / 2;
    else if (VCode == 2)
        r.Y = Container.Y + Container.Height - R.Height;
    return r;
}

TGPRectF FitRectFProportional(const TGPRectF& Source, const TGPRectF& Container)
{
    if (Source.Height == 0 || Container.Height == 0)
        return Container;
    double w, h;
    ProportionalSize(Source.Width, Source.Height, Container.Width, Container.Height, w, h);
    return TGPRectF(float(Container.X + (Container.Width - w) / 2), float(Container.Y + (Container.Height - h) / 2),
        float(w), float(h));
}

TGPRectF FitPictureProportional(const TGPRectF& Source, const TGPRectF& Container)
{
    if (Source.Width <= 0 || Source.Height <= 0 || Container.Height <= 0)
        return Container;
    return FitRectFProportional(Source, Container);
}

TGPRect FitGPRectProportional(const TGPRect& Source, const TGPRect& Container)
{
    if (Source.Height == 0 || Container.Height == 0)
        return Container;
    double w, h;
    ProportionalSize(Source.Width, Source.Height, Container.Width, Container.Height, w, h);
    const int iw = Round(w), ih = Round(h);
    return TGPRect(Container.X + Round((Container.Width - iw) / 2.0), Container.Y + Round((Container.Height - ih) / 2.0),
        iw, ih);
}

bool PtInRectF(const TGPRectF& R, const TGPPointF& P)
{
    return P.X >= R.X && P.Y >= R.Y && P.X <= R.X + R.Width && P.Y <= R.Y + R.Height;
}

bool IntPtInRectF(const TGPRectF& R, const TGPPoint& P)
{
    return PtInRectF(R, P.ToPointF());
}

bool RectFInRectF(const TGPRectF& Inner, const TGPRectF& Outer)
{
    return Inner.X >= Outer.X && Inner.Y >= Outer.Y && Outer.X + Outer.Width >= Inner.X + Inner.Width
        && Outer.Y + Outer.Height >= Inner.Y + Inner.Height;
}

bool PointsNear(const TGPPointF& A, const TGPPointF& B, float D)
{
    return PointDistance(A, B) <= D;
}

float PointDistance(const TGPPointF& A, const TGPPointF& B)
{
    const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
    return float(std::sqrt(dx * dx + dy * dy));
}

float PointAngle(const TGPPointF& Centre, const TGPPointF& P)
{
    const double dx = double(P.X) - Centre.X, dy = double(P.Y) - Centre.Y;
    if (dx == 0)
        return float(dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    return float(std::atan2(dy, dx));
}

TGPPointF RotatePointF(const TGPPointF& Centre, const TGPPointF& P, float Angle)
{
    const double s = std::sin(double(Angle)), c = std::cos(double(Angle));
    const double dx = double(P.X) - Centre.X, dy = double(P.Y) - Centre.Y;
    return TGPPointF(float(Centre.X + c * dx - s * dy), float(Centre.Y + s * dx + c * dy));
}

TGPRectF RotateRectFAbout(const TGPPointF& Centre, const TGPRectF& R, float Angle)
{
    const TGPPointF corners[4] = {RotatePointF(Centre, TGPPointF(R.X, R.Y), Angle),
        RotatePointF(Centre, TGPPointF(R.X + R.Width, R.Y), Angle),
        RotatePointF(Centre, TGPPointF(R.X + R.Width, R.Y + R.Height), Angle),
        RotatePointF(Centre, TGPPointF(R.X, R.Y + R.Height), Angle)};
    float l = corners[0].X, t = corners[0].Y, r = l, b = t;
    for (const TGPPointF& p : corners) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    return TGPRectF(l, t, r - l, b - t);
}

TGPRectF RotateRectF(const TGPRectF& R, float Angle)
{
    return RotateRectFAbout(RectFCenter(R), R, Angle);
}

TGPRectF GetPathBounds(const TGPGraphicsPath& Path)
{
    TGPGraphicsPath copy = Path;
    copy.SetFillMode(TGPFillMode::Winding);
    copy.Outline(nullptr, 0.25f);
    return copy.GetBounds();
}

void GrowPathBy(TGPGraphicsPath& Path, float D)
{
    const TGPRectF b = Path.GetBounds();
    if (b.Width == 0 || b.Height == 0)
        return;
    TGPMatrix scale;
    scale.Scale(1 + 2 * D / b.Width, 1 + 2 * D / b.Height);
    Path.Transform(scale);
    const TGPRectF nb = Path.GetBounds();
    const TGPPointF oc = RectFCenter(b), nc = RectFCenter(nb);
    TGPMatrix move;
    move.Translate(oc.X - nc.X, oc.Y - nc.Y);
    Path.Transform(move);
}

namespace {

// The side of the closed polygon P offset by Half along the normal on side
// Side (1 or -1), as a solid pen of width 2 Half with mitred joins (cut off
// at MiterLimit widths, as the pen does) draws it: at a corner that turns
// away from this side the offset lines meet in the miter, at one that turns
// towards it in the point where they cross. Where that point lies beyond
// either offset segment (segments shorter than the pen is wide) the side
// runs through the corner itself, as a stroke of the two segments would.
// Corners that reach less than Tolerance beyond their bevel get none.
QPolygonF OffsetSide(const QPolygonF& P, double Half, int Side, double MiterLimit, double Tolerance)
{
    const int N = int(P.size());
    std::vector<QPointF> D(static_cast<size_t>(N)), Nrm(static_cast<size_t>(N));
    std::vector<double> Len(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        const QPointF V = P[(i + 1) % N] - P[i];
        Len[size_t(i)] = std::hypot(V.x(), V.y());
        D[size_t(i)] = V / Len[size_t(i)];
        Nrm[size_t(i)] = QPointF(-D[size_t(i)].y(), D[size_t(i)].x()) * double(Side);
    }
    QPolygonF Out;
    Out.reserve(2 * N);
    for (int i = 0; i < N; ++i) {
        const size_t A = size_t((i + N - 1) % N), B = size_t(i);
        const QPointF V = P[i];
        const QPointF Pa = V + Nrm[A] * Half, Pb = V + Nrm[B] * Half;
        const double Cross = D[A].x() * D[B].y() - D[A].y() * D[B].x();
        if (std::abs(Cross) < 1e-12) {
            Out << Pa;
            if (D[A].x() * D[B].x() + D[A].y() * D[B].y() < 0)
                Out << Pb; // a full turn back
            continue;
        }
        if (Cross * Side < 0) {
            // The outer side of the corner: the miter.
            QPointF M = Nrm[A] + Nrm[B];
            const double Ml = std::hypot(M.x(), M.y());
            const double CosHalf = Ml > 1e-12 ? (M.x() * Nrm[A].x() + M.y() * Nrm[A].y()) / Ml : 0;
            Out << Pa;
            if (CosHalf > 1e-9) {
                M /= Ml;
                const double Bevel = Half * CosHalf, Tip = Half / CosHalf;
                if (Tip - Bevel > Tolerance) {
                    const QPointF T1 = V + M * Tip;
                    if (Tip <= MiterLimit * Half)
                        Out << T1;
                    else {
                        const double Cut = MiterLimit * 2 * Half - Tip;
                        if (Cut > Bevel) {
                            const double T = (Cut - Bevel) / (Tip - Bevel);
                            Out << Pa + (T1 - Pa) * T << Pb + (T1 - Pb) * T;
                        }
                    }
                }
            }
            Out << Pb;
            continue;
        }
        // The inner side: where the offset lines cross, Pa - s D[A] = Pb + t D[B].
        const QPointF W = Pb - Pa;
        const double S = -(W.x() * D[B].y() - W.y() * D[B].x()) / Cross;
        const double T = (W.x() * D[A].y() - W.y() * D[A].x()) / Cross;
        if (S >= 0 && S <= Len[A] && T >= 0 && T <= Len[B])
            Out << Pa - D[A] * S;
        else
            Out << Pa << V << Pb;
    }
    return Out;
}

// The area a solid, centred pen of width Width with mitred joins covers
// along the closed figures of Path, flattened with Flatness, as the two
// sides of each figure (the right one reversed, so that the winding rule
// leaves the inside of the figure out); false when Path holds an open
// figure or one of fewer than three points, which the pen strokes instead.
bool ClosedStrokeArea(const TGPGraphicsPath& Path, float Width, float Flatness, TGPGraphicsPath& Area)
{
    TGPGraphicsPath Flat = Path;
    Flat.Flatten(nullptr, Flatness);
    // Coordinates that are not finite or lie far beyond any page (a damaged
    // record) are left to the pen, which copes with them.
    constexpr double Sane = 1e6;
    for (const TGPPointF& Q : Flat.GetPathPoints())
        if (!(std::abs(double(Q.X)) < Sane) || !(std::abs(double(Q.Y)) < Sane))
            return false;
    TGPGraphicsPathIterator It(Flat);
    TGPGraphicsPath Figure;
    bool Closed = false;
    const double Half = double(Width) / 2;
    const double MiterLimit = TGPPen(0xFF000000u, Width).GetMiterLimit();
    Area.Reset();
    Area.SetFillMode(TGPFillMode::Winding);
    while (It.NextSubpath(Figure, Closed)) {
        QPolygonF Poly;
        for (const TGPPointF& Q : Figure.GetPathPoints())
            if (Poly.isEmpty() || Poly.back() != Q.ToQPointF())
                Poly << Q.ToQPointF();
        while (Poly.size() > 1 && Poly.front() == Poly.back())
            Poly.removeLast();
        // (A pen wider than its figure leaves the inner side nothing to
        // offset: the pen strokes it.)
        const QRectF Extent = Poly.boundingRect();
        if (!Closed || Poly.size() < 3 || !(Half > 0) || !(Half < Sane)
            || !(Half < std::max(Extent.width(), Extent.height())))
            return false;
        for (int Side : {1, -1}) {
            QPolygonF Edge = OffsetSide(Poly, Half, Side, MiterLimit, double(Flatness) / 4);
            if (Side < 0)
                std::reverse(Edge.begin(), Edge.end());
            std::vector<TGPPointF> Pts;
            Pts.reserve(size_t(Edge.size()));
            for (const QPointF& Q : Edge) {
                Pts.emplace_back(float(Q.x()), float(Q.y()));
                if (!std::isfinite(Pts.back().X) || !std::isfinite(Pts.back().Y))
                    return false;
            }
            Area.AddPolygon(Pts);
        }
    }
    return Area.GetPointCount() > 0;
}

} // namespace

void GetWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, bool First, float Width)
{
    // Closed figures (every shape outline) are widened by offsetting their
    // sides, which leaves the merging of the areas only the real crossings
    // to resolve; anything else goes through a solid, centred pen of its own
    // (the shared pen keeps whatever dash style or alignment its last user
    // set).
    // A figure or a pen far beyond any page (a damaged record's) is
    // outlined shrunk to a page's size and grown back: merging the stroke
    // of a vast pen at full size would take minutes, while the contour is
    // the same to the float's precision.
    const TGPRectF Bounds = Path.GetBounds();
    const double Size = std::max({double(Bounds.Width), double(Bounds.Height), double(Width)});
    constexpr double PageSize = 1e4;
    const double Shrink = std::isfinite(Size) && Size > 100 * PageSize ? PageSize / Size : 1;
    TGPGraphicsPath Source = Path;
    if (Shrink != 1) {
        TGPMatrix Down;
        Down.Scale(float(Shrink), float(Shrink));
        Source.Transform(Down);
    }
    const float ShrunkWidth = float(Width * Shrink);
    // A pen that dwarfs its figure strokes it as it strokes the figure grown
    // about its middle to a ten-thousandth of the pen's width (the contours
    // differ by less than that); a figure much smaller is lost to the
    // stroke's precision.
    const double Extent = std::max(double(Bounds.Width), double(Bounds.Height)) * Shrink;
    if (Extent > 0 && ShrunkWidth > 1e4 * Extent) {
        const double Grow = ShrunkWidth / (1e4 * Extent);
        const float MidX = float((Bounds.X + Bounds.Width / 2.0) * Shrink);
        const float MidY = float((Bounds.Y + Bounds.Height / 2.0) * Shrink);
        TGPMatrix Around;
        Around.Translate(MidX, MidY);
        Around.Scale(float(Grow), float(Grow));
        Around.Translate(-MidX, -MidY);
        Source.Transform(Around);
    }
    TGPGraphicsPath copy;
    if (!ClosedStrokeArea(Source, ShrunkWidth, 0.25f, copy)) {
        copy = Source;
        const TGPPen pen(0xFF000000u, ShrunkWidth);
        copy.Widen(pen, nullptr, 0.25f);
    }
    copy.SetFillMode(TGPFillMode::Winding);
    copy.Outline(nullptr, 0.25f);
    if (Shrink != 1) {
        TGPMatrix Up;
        Up.Scale(float(1 / Shrink), float(1 / Shrink));
        copy.Transform(Up);
    }
    Dest.Reset();
    TGPGraphicsPathIterator it(copy);
    TGPGraphicsPath figure;
    bool closed = false;
    const int wanted = First ? 1 : 2;
    for (int i = 1; it.NextSubpath(figure, closed); ++i) {
        if (i == wanted) {
            Dest.AddPath(figure, false);
            return;
        }
    }
}

void GetWidenedContourFlipped(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, bool Second, float Width)
{
    GetWidenedContour(Path, Dest, !Second, Width);
}

bool RegionsOverlap(const TGPRegion& A, const TGPRegion& B)
{
    TGPRegion r = A;
    r.Intersect(B);
    return !r.GetRegionScans().empty();
}

bool RegionsOverlapOn(const TGPGraphics&, const TGPRegion& A, const TGPRegion& B)
{
    TGPRegion r = A;
    r.Intersect(B);
    return !r.IsEmpty();
}

QPainterPath GPPathToDCPath(const TGPGraphicsPath& Path)
{
    QPainterPath dc;
    const auto& pts = Path.GetPathPoints();
    const auto& types = Path.GetPathTypes();
    auto at = [&](size_t i) { return QPointF(Round(pts[i].X), Round(pts[i].Y)); };
    size_t i = 0;
    while (i < pts.size()) {
        const quint8 kind = types[i] & PathPointTypePathTypeMask;
        size_t last = i;
        if (kind == PathPointTypeStart) {
            dc.moveTo(at(i));
        } else if (kind == PathPointTypeBezier && i + 2 < pts.size()) {
            dc.cubicTo(at(i), at(i + 1), at(i + 2));
            last = i + 2;
        } else {
            dc.lineTo(at(i));
        }
        if (types[last] & PathPointTypeCloseSubpath)
            dc.closeSubpath();
        i = last + 1;
    }
    return dc;
}
