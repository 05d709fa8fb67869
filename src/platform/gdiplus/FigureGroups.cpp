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
    // A sweep from left to right over the bounds; the figures still open
    // keep their extents at hand.
    struct TOpen { double Left, Right, Top, Bottom; int Index; };
    std::vector<TOpen> order;
    order.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QRectF& b = Bounds[size_t(i)];
        order.push_back({b.left(), b.right(), b.top(), b.bottom(), i});
    }
    std::sort(order.begin(), order.end(), [](const TOpen& a, const TOpen& b) { return a.Left < b.Left; });
    std::vector<TOpen> active;
    for (const TOpen& b : order) {
        std::erase_if(active, [&](const TOpen& o) { return o.Right < b.Left; });
        for (const TOpen& o : active)
            if (o.Top <= b.Bottom && b.Top <= o.Bottom) {
                // The first member stays the representative, whatever the
                // order of the sweep.
                const int r = root(b.Index), s = root(o.Index);
                parent[size_t(std::max(r, s))] = std::min(r, s);
            }
        active.push_back(b);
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
