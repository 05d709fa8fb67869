// Polygon regions as the program's hit tests expect them: a region made from
// integer points with the alternate or winding fill mode, a point test that
// counts the pixel right and below a point (left and top edges inside, right
// and bottom edges outside) and a rectangle test that asks whether any pixel
// of a rectangle lies in the region.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QVector>

namespace gdi {

enum TPolyFillMode { Alternate = 1, Winding = 2 };

class TGdiRegion
{
public:
    TGdiRegion(const QVector<QPoint>& Points, TPolyFillMode FillMode);

    bool ContainsPoint(int X, int Y) const;
    // Right and bottom lie outside the rectangle.
    bool IntersectsRect(int Left, int Top, int Right, int Bottom) const;
    QRect Bounds() const { return FRegion.boundingRect(); }

private:
    QRegion FRegion;
};

} // namespace gdi
