#include "platform/gdiplus/TGPRegion.h"
#include <QRegion>

namespace {

// The stand-in for "everything" in set operations with an infinite region.
QPainterPath HugeArea()
{
    QPainterPath p;
    p.addRect(QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0));
    return p;
}

} // namespace

TGPRegion::TGPRegion() = default;

TGPRegion::TGPRegion(const TGPRectF& Rect) : FInfinite(false)
{
    if (!Rect.IsEmptyArea())
        FArea.addRect(Rect.ToQRectF());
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
    FInfinite = true;
    FArea = QPainterPath();
}

void TGPRegion::MakeEmpty()
{
    FInfinite = false;
    FArea = QPainterPath();
}

void TGPRegion::Intersect(const TGPRegion& R)
{
    if (R.FInfinite)
        return;
    if (FInfinite) {
        *this = R;
        return;
    }
    FArea = FArea.intersected(R.FArea);
}

void TGPRegion::Union(const TGPRegion& R)
{
    if (FInfinite)
        return;
    if (R.FInfinite) {
        MakeInfinite();
        return;
    }
    FArea = FArea.united(R.FArea);
}

void TGPRegion::Xor(const TGPRegion& R)
{
    const QPainterPath a = FInfinite ? HugeArea() : FArea;
    const QPainterPath b = R.FInfinite ? HugeArea() : R.FArea;
    FInfinite = false;
    FArea = a.subtracted(b).united(b.subtracted(a));
}

void TGPRegion::Exclude(const TGPRegion& R)
{
    if (R.FInfinite) {
        MakeEmpty();
        return;
    }
    const QPainterPath a = FInfinite ? HugeArea() : FArea;
    FInfinite = false;
    FArea = a.subtracted(R.FArea);
}

void TGPRegion::Complement(const TGPRegion& R)
{
    if (FInfinite) {
        MakeEmpty();
        return;
    }
    const QPainterPath b = R.FInfinite ? HugeArea() : R.FArea;
    FArea = b.subtracted(FArea);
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
    if (!FInfinite)
        FArea = Matrix.ToQTransform().map(FArea);
}

void TGPRegion::Translate(float DX, float DY)
{
    if (!FInfinite)
        FArea.translate(DX, DY);
}

bool TGPRegion::IsEmpty() const
{
    if (FInfinite)
        return false;
    const QRectF b = FArea.boundingRect();
    if (FArea.isEmpty() || b.width() <= 0 || b.height() <= 0)
        return true;
    return FArea.simplified().isEmpty();
}

bool TGPRegion::IsVisible(const TGPPointF& P) const
{
    return FInfinite || FArea.contains(P.ToQPointF());
}

bool TGPRegion::IsVisible(const TGPRectF& R) const
{
    if (FInfinite)
        return true;
    return FArea.intersects(R.ToQRectF());
}

TGPRectF TGPRegion::GetBounds() const
{
    if (FInfinite)
        return TGPRectF(-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f);
    return TGPRectF(FArea.boundingRect());
}

std::vector<TGPRect> TGPRegion::GetRegionScans(const TGPMatrix& Matrix) const
{
    std::vector<TGPRect> result;
    const QPainterPath area = FInfinite ? HugeArea() : Matrix.ToQTransform().map(FArea);
    QRegion region;
    const QList<QPolygonF> polys = area.toFillPolygons();
    for (const QPolygonF& poly : polys) {
        // Pixels whose centre lies inside: shift by half a pixel and round.
        QPolygon ip;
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
    const QPainterPath x = FArea.subtracted(Other.FArea).united(Other.FArea.subtracted(FArea));
    return x.simplified().isEmpty();
}
