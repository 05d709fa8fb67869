#include "platform/gdiplus/FigureGroups.h"
#include <gtest/gtest.h>
#include <limits>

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

// Many figures in lines, as the letters of a text (which the grouping takes
// band by band), and the same with a few outliers far off, with a figure
// across everything, and with one whose bounds are not finite: the groups
// are those of comparing every pair.
TEST(FigureGroups, ManyFiguresGroupAsEveryPairCompared)
{
    auto byPairs = [](const std::vector<QRectF>& Bounds) {
        const int n = int(Bounds.size());
        std::vector<int> group(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            group[size_t(i)] = i;
        // joined until nothing changes: each takes the least first member
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const QRectF &a = Bounds[size_t(i)], &b = Bounds[size_t(j)];
                    if (a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom()
                        && group[size_t(j)] < group[size_t(i)]) {
                        group[size_t(i)] = group[size_t(j)];
                        changed = true;
                    }
                }
        }
        std::vector<std::vector<int>> groups(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            groups[size_t(group[size_t(i)])].push_back(i);
        return groups;
    };
    std::vector<QRectF> text;
    for (int line = 0; line < 12; ++line)
        for (int letter = 0; letter < 30; ++letter) {
            const double x = letter * 9.5 + (letter % 7 == 0 ? 4 : 0), y = line * 23.0 + (letter % 3) * 2.5;
            text.emplace_back(x, y, 8 + letter % 4, 14 + letter % 5); // some touch, some overlap
            if (letter % 4 == 1)
                text.emplace_back(x + 2, y + 3, 3, 4); // a hole inside
        }
    std::vector<QRectF> outliers = text;
    outliers.emplace_back(1e6, 1e6, 10, 10);
    outliers.emplace_back(-5e5, 40, 10, 10);
    std::vector<QRectF> across = text;
    across.insert(across.begin() + 100, QRectF(150, -10, 2, 400));
    std::vector<QRectF> damaged = text;
    damaged.emplace_back(0, 0, std::numeric_limits<double>::infinity(), 5);
    for (const auto* bounds : {&text, &outliers, &across, &damaged})
        EXPECT_EQ(OverlapGroups(*bounds), byPairs(*bounds));
}
