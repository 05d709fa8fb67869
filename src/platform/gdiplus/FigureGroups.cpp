#include "platform/gdiplus/FigureGroups.h"

#include <algorithm>
#include <numeric>

std::vector<std::vector<int>> OverlapGroups(const std::vector<QRectF>& Bounds)
{
    const int n = int(Bounds.size());
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    // A sweep from left to right over the bounds.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return Bounds[size_t(a)].left() < Bounds[size_t(b)].left(); });
    std::vector<int> active;
    for (const int i : order) {
        const QRectF& b = Bounds[size_t(i)];
        std::erase_if(active, [&](int j) { return Bounds[size_t(j)].right() < b.left(); });
        for (const int j : active) {
            const QRectF& o = Bounds[size_t(j)];
            if (o.top() <= b.bottom() && b.top() <= o.bottom())
                parent[size_t(root(i))] = root(j);
        }
        active.push_back(i);
    }
    std::vector<std::vector<int>> groups(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        groups[size_t(root(i))].push_back(i);
    return groups;
}

std::vector<std::vector<int>> FigureBatches(const std::vector<QRectF>& Bounds, const std::vector<int>& Weights,
                                            int MaxWeight, double MaxWidth)
{
    const std::vector<std::vector<int>> groups = OverlapGroups(Bounds);
    std::vector<int> roots;
    std::vector<QRectF> extent(groups.size());
    for (size_t r = 0; r < groups.size(); ++r) {
        if (groups[r].empty())
            continue;
        roots.push_back(int(r));
        extent[r] = Bounds[size_t(groups[r].front())];
        for (const int i : groups[r])
            extent[r] = extent[r].united(Bounds[size_t(i)]);
    }
    std::sort(roots.begin(), roots.end(), [&](int a, int b) {
        const QRectF &p = extent[size_t(a)], &q = extent[size_t(b)];
        return p.top() != q.top() ? p.top() < q.top() : p.left() < q.left();
    });
    std::vector<std::vector<int>> batches;
    int weight = 0;
    double left = 0, right = 0;
    for (const int r : roots) {
        const QRectF& e = extent[size_t(r)];
        if (batches.empty() || weight >= MaxWeight
            || std::max(right, e.right()) - std::min(left, e.left()) > MaxWidth) {
            batches.emplace_back();
            weight = 0;
            left = e.left();
            right = e.right();
        }
        left = std::min(left, e.left());
        right = std::max(right, e.right());
        for (const int i : groups[size_t(r)]) {
            batches.back().push_back(i);
            weight += Weights[size_t(i)];
        }
    }
    return batches;
}
