#include "text/TETKernings.h"

#include <algorithm>

namespace {
// Keys compare as signed 32-bit numbers (without the overflow a difference of
// two keys could have).
bool KeyLess(const TKerningRecord& a, const TKerningRecord& b)
{
    return qint32(a.Key) < qint32(b.Key);
}
} // namespace

void TETKernings::Load(std::span<const gdi::TKerningPair> Pairs)
{
    FRecords.clear();
    FRecords.reserve(Pairs.size());
    for (const gdi::TKerningPair& p : Pairs)
        FRecords.push_back({MakeKey(p.First, p.Second), p.Amount});
    std::stable_sort(FRecords.begin(), FRecords.end(), KeyLess);
}

qint32 TETKernings::GetKerning(quint16 First, quint16 Second) const
{
    if (First == 0 || Second == 0 || FRecords.empty())
        return 0;
    const TKerningRecord probe{MakeKey(First, Second), 0};
    const auto it = std::lower_bound(FRecords.begin(), FRecords.end(), probe, KeyLess);
    return it != FRecords.end() && it->Key == probe.Key ? it->Amount : 0;
}
