/*
 * Turns polygon points into a QRegion and answers point and rectangle hit tests from it.
 */
#include "platform/gdi/TGdiRegion.h"

#include <QPolygon>

namespace gdi {

TGdiRegion::TGdiRegion(const QVector<QPoint>& Points, TPolyFillMode FillMode)
{
    // Fewer than three points leave the region empty, so neither test ever hits.
    if (Points.size() >= 3)
        FRegion = QRegion(QPolygon(Points), FillMode == Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

bool TGdiRegion::ContainsPoint(int X, int Y) const
{
    return FRegion.contains(QPoint(X, Y));
}

bool TGdiRegion::IntersectsRect(int Left, int Top, int Right, int Bottom) const
{
    if (Right <= Left || Bottom <= Top)
        return false;
    return FRegion.intersects(QRect(Left, Top, Right - Left, Bottom - Top));
}

} // namespace gdi
