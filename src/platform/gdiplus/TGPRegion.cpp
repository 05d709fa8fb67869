/*
 * Keeps an area in one of three forms: infinite, a list of upright rectangles, or an outline path.
 * Joining, cutting and reducing one list by another gives a list again, while mixed operands, Xor
 * and Complement go over to paths. GetArea builds a list's outline on demand and caches it, even
 * from const queries, so a change to FRects must also clear FAreaMade or move FArea along.
 * FInfinite has to be tested before FArea is used, because an infinite region has no outline.
 */
#include "platform/gdiplus/TGPRegion.h"
#include "platform/gdiplus/RectFigures.h"
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The stand-in for "everything" in set operations with an infinite region.
QPainterPath HugeArea()
{
    // Reaches 4194304 (2 to the power 22) each way, as GetBounds reports. A set operation that
    // uses it yields a finite region: IsInfinite() is false afterwards.
    QPainterPath p;
    p.addRect(QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0));
    return p;
}

// A rectangle that covers something: finite, of positive width and height.
bool Covers(const TGPRectF& R)
{
    return std::isfinite(R.X) && std::isfinite(R.Y) && std::isfinite(R.Width) && std::isfinite(R.Height) &&
           R.Width > 0 && R.Height > 0;
}

std::vector<QRectF> ToQRects(const std::vector<TGPRectF>& Rects)
{
    std::vector<QRectF> Out;
    Out.reserve(Rects.size());
    for (const TGPRectF& R : Rects)
        Out.push_back(R.ToQRectF());
    return Out;
}

std::vector<TGPRectF> ToGPRects(const std::vector<QRectF>& Rects)
{
    std::vector<TGPRectF> Out;
    Out.reserve(Rects.size());
    for (const QRectF& R : Rects)
        Out.emplace_back(R);
    return Out;
}

// The rectangles of A op B (see RectFigures::Combine).
std::vector<TGPRectF> Combined(const std::vector<TGPRectF>& A, const std::vector<TGPRectF>& B, RectFigures::TOp Op)
{
    // A list kept by TGPRegion::Union may hold overlapping rectangles, so each side is merged
    // first.
    return ToGPRects(RectFigures::Combine(RectFigures::Union(ToQRects(A)), RectFigures::Union(ToQRects(B)), Op));
}

} // namespace

TGPRegion::TGPRegion() = default;

TGPRegion::TGPRegion(const TGPRectF& Rect) : FInfinite(false), FRectangles(true), FAreaMade(false)
{
    // A rectangle that covers nothing leaves the list empty, which means an empty region, not an
    // infinite one.
    if (Covers(Rect))
        FRects.push_back(Rect);
}

const QPainterPath& TGPRegion::GetArea() const
{
    if (!FAreaMade) {
        FArea = FRects.empty() ? QPainterPath()
                : FRects.size() == 1 ? RectFigures::ToPath({FRects.front().ToQRectF()})
                                     : RectFigures::ToPath(ToQRects(Combined(FRects, {}, RectFigures::TOp::Union)));
        FAreaMade = true;
    }
    return FArea;
}

void TGPRegion::MakePath()
{
    if (!FRectangles)
        return;
    // The outline has to be built before the list is dropped. FAreaMade then stays true, so
    // GetArea returns FArea as it is from here on.
    GetArea();
    FRectangles = false;
    FRects.clear();
    FRects.shrink_to_fit();
}

TGPRegion::TGPRegion(const TGPGraphicsPath& Path) : FInfinite(false), FArea(Path.ToQPainterPath()) {}

TGPRegion TGPRegion::FromQPainterPath(const QPainterPath& Area)
{
    TGPRegion r;
    r.FInfinite = false;
    r.FArea = Area;
    return r;
}

void TGPRegion::MakeInfinite()
{
    *this = TGPRegion();
}

void TGPRegion::MakeEmpty()
{
    *this = TGPRegion(TGPRectF());
}

void TGPRegion::Intersect(const TGPRegion& R)
{
    if (R.FInfinite)
        return;
    if (FInfinite) {
        *this = R;
        return;
    }
    if (FRectangles && R.FRectangles) {
        FRects = Combined(FRects, R.FRects, RectFigures::TOp::Intersect);
        FAreaMade = false;
        return;
    }
    MakePath();
    FArea = FArea.intersected(R.GetArea());
}

void TGPRegion::Union(const TGPRegion& R)
{
    if (FInfinite)
        return;
    if (R.FInfinite) {
        MakeInfinite();
        return;
    }
    if (FRectangles && R.FRectangles) {
        // Appending costs no merge, so the list and RectangleCount() may include overlaps and
        // duplicates until a later cut combines them.
        FRects.insert(FRects.end(), R.FRects.begin(), R.FRects.end());
        // An outline already made stays valid only if nothing was appended.
        FAreaMade = FAreaMade && R.FRects.empty();
        return;
    }
    MakePath();
    FArea = FArea.united(R.GetArea());
}

void TGPRegion::Xor(const TGPRegion& R)
{
    // Both outlines are taken before *this is replaced. The result is a path even when both sides
    // are lists.
    const QPainterPath a = FInfinite ? HugeArea() : GetArea();
    const QPainterPath b = R.FInfinite ? HugeArea() : R.GetArea();
    *this = FromQPainterPath(a.subtracted(b).united(b.subtracted(a)));
}

void TGPRegion::Exclude(const TGPRegion& R)
{
    if (R.FInfinite) {
        MakeEmpty();
        return;
    }
    if (!FInfinite && FRectangles && R.FRectangles) {
        if (R.FRects.empty())
            return;
        FRects = Combined(FRects, R.FRects, RectFigures::TOp::Exclude);
        FAreaMade = false;
        return;
    }
    const QPainterPath a = FInfinite ? HugeArea() : GetArea();
    *this = FromQPainterPath(a.subtracted(R.GetArea()));
}

void TGPRegion::Complement(const TGPRegion& R)
{
    if (FInfinite) {
        MakeEmpty();
        return;
    }
    // The operands stand the other way round from Exclude: R from 0 to 10 with this region from 0
    // to 4 leaves 4 to 10.
    const QPainterPath b = R.FInfinite ? HugeArea() : R.GetArea();
    *this = FromQPainterPath(b.subtracted(GetArea()));
}

void TGPRegion::Combine(const TGPRegion& R, TGPCombineMode Mode)
{
    switch (Mode) {
    case TGPCombineMode::Replace: *this = R; break;
    case TGPCombineMode::Intersect: Intersect(R); break;
    case TGPCombineMode::Union: Union(R); break;
    case TGPCombineMode::Xor: Xor(R); break;
    case TGPCombineMode::Exclude: Exclude(R); break;
    case TGPCombineMode::Complement: Complement(R); break;
    }
}

void TGPRegion::Transform(const TGPMatrix& Matrix)
{
    if (FInfinite)
        return;
    const QTransform T = Matrix.ToQTransform();
    // Scaling and moving keep rectangles rectangles.
    if (FRectangles && T.type() <= QTransform::TxScale) {
        std::vector<TGPRectF> Mapped;
        for (const TGPRectF& Part : FRects) {
            // Mirrored sizes must come out positive or Covers would drop them: X 10, width 5
            // scaled by -1 gives X -15, width 5.
            const TGPRectF M(T.mapRect(Part.ToQRectF()).normalized());
            if (Covers(M))
                Mapped.push_back(M);
        }
        FRects = std::move(Mapped);
        FAreaMade = false;
        return;
    }
    MakePath();
    FArea = T.map(FArea);
}

void TGPRegion::Translate(float DX, float DY)
{
    if (FInfinite)
        return;
    if (FRectangles) {
        for (TGPRectF& Part : FRects) {
            Part.X += DX;
            Part.Y += DY;
        }
        // An outline not yet made needs no move, since it will come from the moved list.
        if (FAreaMade)
            FArea.translate(DX, DY);
        return;
    }
    FArea.translate(DX, DY);
}

bool TGPRegion::IsEmpty() const
{
    if (FInfinite)
        return false;
    if (FRectangles)
        return FRects.empty();
    // The cheap tests come first; simplified() has to work through the whole outline and is left
    // for paths whose bounds have some size.
    const QRectF b = FArea.boundingRect();
    if (FArea.isEmpty() || b.width() <= 0 || b.height() <= 0)
        return true;
    return FArea.simplified().isEmpty();
}

bool TGPRegion::IsVisible(const TGPPointF& P) const
{
    return FInfinite || GetArea().contains(P.ToQPointF());
}

bool TGPRegion::IsVisible(const TGPRectF& R) const
{
    if (FInfinite)
        return true;
    return GetArea().intersects(R.ToQRectF());
}

TGPRectF TGPRegion::GetBounds() const
{
    if (FInfinite)
        return TGPRectF(-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f);
    if (FRectangles) {
        // Overlaps do not change the bounds, so the outline need not be made; an empty list gives
        // a zero rectangle.
        QRectF B;
        for (const TGPRectF& Part : FRects)
            B = B.isNull() ? Part.ToQRectF() : B.united(Part.ToQRectF());
        return TGPRectF(B);
    }
    return TGPRectF(FArea.boundingRect());
}

std::vector<TGPRect> TGPRegion::GetRegionScans(const TGPMatrix& Matrix) const
{
    std::vector<TGPRect> result;
    // An infinite region ignores Matrix and scans the fixed square.
    const QPainterPath area = FInfinite ? HugeArea() : Matrix.ToQTransform().map(GetArea());
    QRegion region;
    const QList<QPolygonF> polys = area.toFillPolygons();
    for (const QPolygonF& poly : polys) {
        // Pixels whose centre lies inside: shift by half a pixel and round.
        QPolygon ip;
        // Pixel 3 has its centre at 3.5: a left edge at 3.4 rounds to 3 and takes it in, one at
        // 3.6 rounds to 4 and leaves it out.
        for (const QPointF& p : poly)
            ip << QPoint(qRound(p.x()), qRound(p.y()));
        region += QRegion(ip, area.fillRule());
    }
    for (const QRect& r : region)
        result.emplace_back(r.x(), r.y(), r.width(), r.height());
    return result;
}

bool TGPRegion::Equals(const TGPRegion& Other) const
{
    if (FInfinite || Other.FInfinite)
        return FInfinite == Other.FInfinite;
    const QPainterPath& A = GetArea();
    const QPainterPath& B = Other.GetArea();
    // The areas are equal when nothing lies in just one of them, whatever form each region is kept
    // in.
    const QPainterPath x = A.subtracted(B).united(B.subtracted(A));
    return x.simplified().isEmpty();
}
