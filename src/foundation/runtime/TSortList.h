// TSortList: a list of plain records that it may own and may keep sorted,
// with a text callback for filling pick lists.
//
// The list holds untyped pointers (it extends TList). Releasing an owned
// record first calls the finalize callback (when set), then frees the
// record's memory through the releaser given at construction. Model code uses
// the typed wrapper
//
//     TSortListT<TPaperEntry> Papers(CompareByNumber, true, {}, PaperText);
//
// whose releaser is `delete static_cast<R*>(p)` (R's destructor releases its
// strings, so a finalize callback is rarely needed).
//
// Comparison: Compare(Item, Key, UserValue) as for TObjPool; the user value
// is always 0 here. Binary search stops at the first equal item it meets, so
// FindIndex gives that item's index and Add inserts before it (not
// necessarily before all equal items, unlike TObjPool).
#pragma once
#include "foundation/runtime/TList.h"

#include <memory>

class TSortList : public TList
{
public:
    using TCompareFunc = std::function<int(const void* Item, const void* Key, int UserValue)>;
    using TFinalizeFunc = std::function<void(void* Item)>;
    using TGetTextFunc = std::function<QString(const void* Item)>;
    using TReleaser = void (*)(void* Item);

    // Sorted exactly when Compare is given.
    TSortList(TCompareFunc Compare, bool OwnsItems, TFinalizeFunc Finalize, TGetTextFunc GetText,
              TReleaser Release);
    // Releases the owned records, then the list.
    ~TSortList() override;

    bool OwnsItems() const { return FOwnsItems; }
    void SetOwnsItems(bool Value) { FOwnsItems = Value; }
    bool Sorted() const { return FSorted; }
    // Switching on a list that is not sorted sorts it first; a list without
    // comparison stays unsorted. Callers switch it off while loading many
    // records in their own order and on again afterwards, which sorts once.
    void SetSorted(bool Value);
    const TCompareFunc& CompareFunc() const { return FCompare; }
    const TGetTextFunc& GetTextFunc() const { return FGetText; }

    // Sorted: inserts at FindIndex(Item); otherwise appends. Returns the index used.
    int Add(void* Item) override;
    // Index must lie in 0..Count-1. Releases the record when owned (a failure
    // while releasing is swallowed), then removes the slot.
    void Delete(int Index) override;
    // Releases the owned records, then empties the list and its capacity.
    void Clear() override;

    // Binary search; false without touching Index when there is no comparison.
    bool FindIndex(const void* Key, int& Index) const;
    int IndexOfKey(const void* Key) const;
    void* Find(const void* Key) const;
    int IndexOfItem(const void* Item) const { return IndexOf(Item); }
    void* GetFirst() const { return First(); }
    void* GetLast() const { return Last(); }
    // Sorts through SortPointerList; without a comparison the list becomes unsorted.
    void Sort();

    // Does nothing without a text callback. Otherwise clears Strings when
    // ClearFirst is set, adds FirstItem (when given) and then every record in
    // list order with its text and the record as object; an empty text
    // becomes a single blank " ". Empty slots are skipped.
    void FillStrings(TStringObjects& Strings, void* FirstItem, bool ClearFirst) const;

protected:
    void FreeItem(void* Item) const;
    void FreeItems();

private:
    bool FOwnsItems;
    bool FSorted;
    TCompareFunc FCompare;
    TFinalizeFunc FFinalize;
    TGetTextFunc FGetText;
    TReleaser FRelease;
};

// Typed face of TSortList for records of type R.
template <typename R>
class TSortListT : public TSortList
{
public:
    using TTypedCompare = std::function<int(const R* Item, const void* Key)>;
    using TTypedFinalize = std::function<void(R* Item)>;
    using TTypedText = std::function<QString(const R* Item)>;

    explicit TSortListT(TTypedCompare Compare = {}, bool OwnsItems = true, TTypedFinalize Finalize = {},
                        TTypedText GetText = {})
        : TSortList(Untyped(std::move(Compare)), OwnsItems, Untyped(std::move(Finalize)),
                    Untyped(std::move(GetText)), &ReleaseRecord)
    {
    }

    R* Items(int Index) const { return static_cast<R*>(TSortList::Items(Index)); }
    R* operator[](int Index) const { return Items(Index); }
    R* GetFirst() const { return static_cast<R*>(TSortList::GetFirst()); }
    R* GetLast() const { return static_cast<R*>(TSortList::GetLast()); }
    R* Find(const void* Key) const { return static_cast<R*>(TSortList::Find(Key)); }

    using TSortList::Add;
    int Add(std::unique_ptr<R> Item) { const int I = TSortList::Add(Item.get()); Item.release(); return I; }

    R* const* begin() const { return reinterpret_cast<R* const*>(List()); }
    R* const* end() const { return begin() + Count(); }

private:
    static void ReleaseRecord(void* Item) { delete static_cast<R*>(Item); }
    static TCompareFunc Untyped(TTypedCompare C)
    {
        if (!C)
            return {};
        return [C = std::move(C)](const void* Item, const void* Key, int) { return C(static_cast<const R*>(Item), Key); };
    }
    static TFinalizeFunc Untyped(TTypedFinalize F)
    {
        if (!F)
            return {};
        return [F = std::move(F)](void* Item) { F(static_cast<R*>(Item)); };
    }
    static TGetTextFunc Untyped(TTypedText G)
    {
        if (!G)
            return {};
        return [G = std::move(G)](const void* Item) { return G(static_cast<const R*>(Item)); };
    }
};
