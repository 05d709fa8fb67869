#include "platform/gdiplus/FigureGroups.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct TOpen { double Left, Right, Top, Bottom; int Index; };

// Groups kept as trees of figures; a group's first member is its root,
// whatever the order in which its members are joined.
class TUnion
{
public:
    explicit TUnion(int Count) : FParent(static_cast<size_t>(Count)) { std::iota(FParent.begin(), FParent.end(), 0); }

    int Root(int I)
    {
        while (FParent[size_t(I)] != I)
            I = FParent[size_t(I)] = FParent[size_t(FParent[size_t(I)])];
        return I;
    }

    void Join(int A, int B)
    {
        const int r = Root(A), s = Root(B);
        FParent[size_t(std::max(r, s))] = std::min(r, s);
    }

private:
    std::vector<int> FParent;
};

// Joins those of Items whose bounds overlap or touch: a sweep from left to
// right, the figures still open at hand in Active.
void Sweep(std::vector<TOpen>& Items, std::vector<TOpen>& Active, TUnion& Groups)
{
    std::sort(Items.begin(), Items.end(), [](const TOpen& a, const TOpen& b) { return a.Left < b.Left; });
    Active.clear();
    for (const TOpen& b : Items) {
        std::erase_if(Active, [&](const TOpen& o) { return o.Right < b.Left; });
        for (const TOpen& o : Active)
            if (o.Top <= b.Bottom && b.Top <= o.Bottom)
                Groups.Join(b.Index, o.Index);
        Active.push_back(b);
    }
}

// Bands across the figures (device pixels): a sweep over all of them keeps
// every figure as far left as the one at hand open, all lines of a text at
// once; in bands only those of a line or two.
constexpr double BandHeight = 16;
constexpr int MaxBands = 4096;

} // namespace

std::vector<std::vector<int>> OverlapGroups(const std::vector<QRectF>& Bounds)
{
    const int n = int(Bounds.size());
    TUnion groups(n);
    std::vector<TOpen> items;
    items.reserve(static_cast<size_t>(n));
    bool plain = true; // finite bounds, none turned inside out
    double y0 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
        const QRectF& b = Bounds[size_t(i)];
        items.push_back({b.left(), b.right(), b.top(), b.bottom(), i});
        const TOpen& e = items.back();
        plain = plain && std::isfinite(e.Left) && std::isfinite(e.Right) && std::isfinite(e.Top)
            && std::isfinite(e.Bottom) && e.Left <= e.Right && e.Top <= e.Bottom;
        y0 = i == 0 ? e.Top : std::min(y0, e.Top);
        y1 = i == 0 ? e.Bottom : std::max(y1, e.Bottom);
    }
    std::vector<TOpen> active;
    // Figures that overlap share a band (any in which both reach the same
    // height), so sweeping band after band joins the same groups; a figure
    // lies in each band it reaches. Only while that keeps the bands few.
    bool banded = false;
    if (plain && n > 64 && std::isfinite(y1 - y0)) {
        const double height = std::max(BandHeight, (y1 - y0) / MaxBands);
        auto band = [&](double Y) { return std::min(int((Y - y0) / height), MaxBands); };
        size_t entries = 0;
        for (const TOpen& e : items)
            entries += size_t(band(e.Bottom) - band(e.Top) + 1);
        if (entries <= size_t(8) * size_t(n)) {
            // the figures sorted into their bands (by counting)
            std::vector<size_t> start(static_cast<size_t>(MaxBands) + 2, 0);
            for (const TOpen& e : items)
                for (int k = band(e.Top); k <= band(e.Bottom); ++k)
                    ++start[size_t(k) + 1];
            for (size_t k = 1; k < start.size(); ++k)
                start[k] += start[k - 1];
            std::vector<TOpen> sorted(entries);
            std::vector<size_t> fill(start.begin(), start.end() - 1);
            for (const TOpen& e : items)
                for (int k = band(e.Top); k <= band(e.Bottom); ++k)
                    sorted[fill[size_t(k)]++] = e;
            std::vector<TOpen> members;
            for (size_t k = 0; k + 1 < start.size(); ++k) {
                if (start[k + 1] - start[k] < 2)
                    continue;
                members.assign(sorted.begin() + std::ptrdiff_t(start[k]), sorted.begin() + std::ptrdiff_t(start[k + 1]));
                Sweep(members, active, groups);
            }
            banded = true;
        }
    }
    if (!banded)
        Sweep(items, active, groups);
    std::vector<std::vector<int>> result(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        result[size_t(groups.Root(i))].push_back(i);
    return result;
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
