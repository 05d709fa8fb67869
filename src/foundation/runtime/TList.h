// The pointer list under the program's owning and sorted lists: an ordered
// array of untyped pointers with index checks, identity lookup, capacity
// handling and the in-place quicksort the lists sort with.
//
// TList itself never frees what its slots point to. TObjPool (objects) and
// TSortList (plain records) add ownership, an optional comparison and binary
// search; their typed wrappers TObjPoolT<T> and TSortListT<R> are what model
// code normally uses.
#pragma once
#include "platform/base/Exception.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// Raised for an index outside the allowed range ("Der Index %d liegt außerhalb
// der Grenzen" with the index filled in).
MV_DECLARE_EXCEPTION(EListError, Exception)

// One line of a pick list: its text and the item it stands for.
struct TStringObject
{
    QString Text;
    void* Object = nullptr;
};
using TStringObjects = QList<TStringObject>;

// Comparison of the free sort routines: negative when Item sorts before Key,
// 0 when equal, positive after. UserValue is handed through unchanged.
using TListSortCompareEx = int (*)(const void* Item, const void* Key, int UserValue);
// The same bound to an object (a lambda capturing what it needs).
using TListSortCompareMethod = std::function<int(const void* Item, const void* Key, int UserValue)>;

// Sorts Items[First..Last] (both inclusive) with the classic, not stable,
// in-place quicksort. A comparison that contradicts itself leaves the order
// unspecified but never reads outside First..Last.
void QuickSortPointers(void** Items, int First, int Last, TListSortCompareEx Compare, int UserValue);
void QuickSortPointersByMethod(void** Items, int First, int Last, const TListSortCompareMethod& Compare,
                               int UserValue);

class TList;
// Sorts the whole list; false when List or Compare is missing, else true.
bool SortPointerList(TList* List, TListSortCompareEx Compare, int UserValue);
bool SortPointerListByMethod(TList* List, const TListSortCompareMethod& Compare, int UserValue);

class TList
{
public:
    TList() = default;
    virtual ~TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    // Checked access: an index outside 0..Count-1 raises EListError.
    void* Items(int Index) const;
    // Replaces a slot without freeing what it held and without re-sorting.
    void SetItem(int Index, void* Item);

    // Appends (the owning lists override this with their own rules).
    virtual int Add(void* Item);
    // Index must lie in 0..Count.
    virtual void Insert(int Index, void* Item);
    // Index must lie in 0..Count-1. TList only removes the slot.
    virtual void Delete(int Index);
    // Empties the list and its capacity.
    virtual void Clear();

    // Index by identity, -1 when absent.
    int IndexOf(const void* Item) const;
    // Removes the slot of Item without freeing it and returns Item (nullptr when absent).
    void* Extract(void* Item);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void* First() const { return FItems.empty() ? nullptr : FItems.front(); }
    void* Last() const { return FItems.empty() ? nullptr : FItems.back(); }

    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int NewCapacity);

    // Raw access for the sort routines and for iteration.
    void** List() { return FItems.data(); }
    void* const* List() const { return FItems.data(); }

protected:
    [[noreturn]] static void Error(int Index);
    void CheckIndex(int Index) const;
    void InsertSlot(int Index, void* Item);
    void RemoveSlot(int Index);
    void ResetSlots();

    // Binary search of sorted slots; CompareToKey(Item) is negative when Item
    // sorts before the key, 0 when equal. Index is where the key belongs: the
    // leftmost equal item, or with StopAtEqual the first equal item the
    // search meets. True when an equal item was found.
    template <class F>
    bool SearchSorted(const F& CompareToKey, bool StopAtEqual, int& Index) const
    {
        int L = 0;
        int H = Count() - 1;
        bool Found = false;
        while (L <= H) {
            const int I = (L + H) >> 1;
            const int C = CompareToKey(FItems[static_cast<size_t>(I)]);
            if (C < 0) {
                L = I + 1;
            } else {
                H = I - 1;
                if (C == 0) {
                    Found = true;
                    if (StopAtEqual)
                        L = I;
                }
            }
        }
        Index = L;
        return Found;
    }
    // Index of an item equal to the key, -1 when none: SearchSorted when
    // Sorted, otherwise the first equal item in list order.
    template <class F>
    int IndexOfEqual(const F& CompareToKey, bool Sorted, bool StopAtEqual) const
    {
        if (Sorted) {
            int Index = -1;
            return SearchSorted(CompareToKey, StopAtEqual, Index) ? Index : -1;
        }
        for (int i = 0; i < Count(); ++i)
            if (CompareToKey(FItems[static_cast<size_t>(i)]) == 0)
                return i;
        return -1;
    }

    std::vector<void*> FItems;
};
