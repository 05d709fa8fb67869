/*
 * Holds the cached media of two databases and the rules that order them. Each list is created on
 * first use and sorted by medium number, while the Find functions look for the record key.
 */
#include "foundation/services/DataSourceServices.h"

#include <QCollator>

bool NoPrefixNumbering = false;
QStringList OptionNames = QStringList(QList<QString>(OptionCount));

int CompareMediumNumbers(const TKassInfo* A, const TKassInfo* B)
{
    if (!NoPrefixNumbering) {
        // Built once, since a sort calls this function many times.
        static const QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseSensitive);
            return c;
        }();
        const int r = collator.compare(A->Prefix, B->Prefix);
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    if (A->Number != B->Number)
        return A->Number < B->Number ? -1 : 1;
    if (A->SubNumber != B->SubNumber)
        return A->SubNumber < B->SubNumber ? -1 : 1;
    return 0;
}

int CompareIntKeys(const TKassInfo* A, const TKassInfo* B)
{
    return A->Key < B->Key ? -1 : (A->Key > B->Key ? 1 : 0);
}

namespace {

TSortListT<TKassInfo>* MakeMediaList()
{
    return new TSortListT<TKassInfo>(
        [](const TKassInfo* item, const void* key) { return CompareMediumNumbers(item, static_cast<const TKassInfo*>(key)); },
        true);
}

TKassInfo* FindByKey(const TSortListT<TKassInfo>& list, int key)
{
    // The list is ordered by medium number, not by Key, so binary search is no use here and every
    // record is looked at.
    for (TKassInfo* info : list)
        if (info && info->Key == key)
            return info;
    return nullptr;
}

} // namespace

TSortListT<TKassInfo>& KassInfosKSV()
{
    // Never deleted, so references and records stay valid even while other static objects are
    // destroyed at program end.
    static TSortListT<TKassInfo>* list = MakeMediaList();
    return *list;
}

TSortListT<TKassInfo>& KassInfosODR()
{
    static TSortListT<TKassInfo>* list = MakeMediaList();
    return *list;
}

TKassInfo* FindKassInfoKSV(int Key)
{
    return FindByKey(KassInfosKSV(), Key);
}

TKassInfo* FindKassInfoODR(int Key)
{
    return FindByKey(KassInfosODR(), Key);
}
