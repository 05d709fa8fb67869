#include "platform/gdiplus/FigureGroups.h"
#include <gtest/gtest.h>

// Figures whose bounds overlap or touch, directly or through others, form a
// group listed at its first member; the others' entries stay empty.
TEST(FigureGroups, OverlappingBoundsGroupAtTheirFirstMember)
{
    struct Case { const char* Name; std::vector<QRectF> Bounds; std::vector<std::vector<int>> Groups; };
    const Case cases[] = {
        {"apart", {QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10), QRectF(0, 20, 10, 10)}, {{0}, {1}, {2}}},
        {"touching edges", {QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)}, {{0, 1}, {}}},
        // the first member lies right of the others: the sweep meets it last
        {"chain through another", {QRectF(40, 0, 10, 10), QRectF(0, 0, 10, 10), QRectF(5, 5, 40, 2)},
         {{0, 1, 2}, {}, {}}},
        {"overlap in x only", {QRectF(0, 0, 10, 10), QRectF(5, 11, 10, 10)}, {{0}, {1}}},
        {"nested, beside a loner", {QRectF(30, 0, 5, 5), QRectF(0, 0, 20, 20), QRectF(5, 5, 2, 2)},
         {{0}, {1, 2}, {}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(OverlapGroups(c.Bounds), c.Groups);
    }
}
