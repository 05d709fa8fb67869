/*
 * Tests points and rectangles against polygon regions and tracks the live ones in one list. The
 * constructor enters a region and the destructor takes it out. FreeAll deletes whatever is left,
 * so regions must be created with new.
 */
#include "foundation/drawing/Regions.h"

#include <algorithm>
#include <vector>

namespace {

struct TRegionList
{
    std::vector<TRegion*> Items;
    ~TRegionList() { TRegion::FreeAll(); }
};

TRegionList& Regions()
{
    static TRegionList list;
    return list;
}

} // namespace

TRegion::TRegion(const QVector<QPoint>& Points, gdi::TPolyFillMode FillMode)
    : FRegion(Points, FillMode)
{
    Regions().Items.push_back(this);
}

TRegion::~TRegion()
{
    auto& items = Regions().Items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

bool TRegion::ContainsPoint(const TRegion* Region, const QPoint& Point)
{
    return Region && Region->FRegion.ContainsPoint(Point.x(), Point.y());
}

bool TRegion::ContainsXY(const TRegion* Region, int X, int Y)
{
    return Region && Region->FRegion.ContainsPoint(X, Y);
}

bool TRegion::IntersectsRect(const TRegion* Region, int Left, int Top, int Right, int Bottom)
{
    return Region && Region->FRegion.IntersectsRect(Left, Top, Right, Bottom);
}

int TRegion::LiveCount() { return int(Regions().Items.size()); }

void TRegion::FreeAll()
{
    auto& items = Regions().Items;
    // The last entry is fetched anew each round, because each delete shortens the list and would
    // invalidate an iterator held across it.
    while (!items.empty())
        delete items.back(); // the destructor removes it from the list
}
