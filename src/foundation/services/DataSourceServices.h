// What the foundation uses of the data sources: the cached medium records of
// the two sibling databases, the flag for numbering without prefixes, and
// the names of the databases' user-defined options. The database readers
// fill them; the settings and the data-field catalogue read them.
#pragma once

#include "foundation/runtime/TSortList.h"

#include <QString>
#include <QStringList>

// One cached medium of a sibling database.
struct TKassInfo
{
    int Key = 0;         // the record's key ("KSV-Kass-Nr", "ODR-Kass-Nr")
    QString Prefix;      // number prefix
    int Number = 0;
    int SubNumber = 0;
    virtual ~TKassInfo() = default; // the readers keep more in derived records
};

// Order of two media: unless NoPrefixNumbering, the prefixes in the locale's
// case-sensitive order; then the numbers; then the sub-numbers.
int CompareMediumNumbers(const TKassInfo* A, const TKassInfo* B);
// Difference of the keys (the order of the readers' caches).
int CompareIntKeys(const TKassInfo* A, const TKassInfo* B);

// True when the connected database numbers its media without a prefix.
extern bool NoPrefixNumbering;

// The media lists of the two databases, sorted by CompareMediumNumbers and
// owning their records.
TSortListT<TKassInfo>& KassInfosKSV();
TSortListT<TKassInfo>& KassInfosODR();

// The cached record with this key, or nullptr.
TKassInfo* FindKassInfoKSV(int Key);
TKassInfo* FindKassInfoODR(int Key);

// Names of the eighteen user-defined options (seven picture infos, seven
// sound infos, four extra infos); an empty name: the option is not defined.
inline constexpr int OptionCount = 18;
extern QStringList OptionNames;
