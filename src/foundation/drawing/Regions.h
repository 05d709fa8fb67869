// Polygon regions used as the hit areas of fields turned by an angle. Every
// region alive is kept in one program-wide list; the regions still in it
// when the program ends are freed then.
#pragma once

#include "platform/gdi/TGdiRegion.h"

#include <QPoint>
#include <QRect>
#include <QVector>

class TRegion
{
public:
    TRegion(const QVector<QPoint>& Points, gdi::TPolyFillMode FillMode);
    ~TRegion();
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;

    // False for a missing region.
    static bool ContainsPoint(const TRegion* Region, const QPoint& Point);
    static bool ContainsXY(const TRegion* Region, int X, int Y);
    // Left, top, right and bottom; right and bottom lie outside.
    static bool IntersectsRect(const TRegion* Region, int Left, int Top, int Right, int Bottom);

    // How many regions are alive, and freeing all of them (program end).
    static int LiveCount();
    static void FreeAll();

private:
    gdi::TGdiRegion FRegion;
};
