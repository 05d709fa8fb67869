// The kerning pairs of one font, sorted by key for binary search. A key holds
// the first character in its low 16 bits and the second in its high 16 bits;
// amounts are in the font's logical units.
#pragma once
#include "platform/gdi/GdiTypes.h"

#include <QtGlobal>
#include <span>
#include <vector>

struct TKerningRecord
{
    quint32 Key = 0;
    qint32 Amount = 0;
};

class TETKernings
{
public:
    static quint32 MakeKey(quint16 First, quint16 Second) { return quint32(First) | (quint32(Second) << 16); }

    // Replaces the list with copies of the pairs and sorts it once.
    void Load(std::span<const gdi::TKerningPair> Pairs);
    void Clear() { FRecords.clear(); }
    int Count() const { return int(FRecords.size()); }
    const TKerningRecord& Item(int Index) const { return FRecords.at(size_t(Index)); }

    // The amount of the pair, 0 when absent; a character 0 finds nothing.
    qint32 GetKerning(quint16 First, quint16 Second) const;

private:
    std::vector<TKerningRecord> FRecords;
};
