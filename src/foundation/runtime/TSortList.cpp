/*
 * Keeps a list of record pointers in order and releases the records it owns. The flag FSorted
 * steers Add and the lookups: Add asks FindIndex for the slot while it is set and appends
 * otherwise. FreeItem is the one place that disposes of a record, and Delete, Clear and the
 * destructor all go through it. FSorted is never set without a comparison.
 */
#include "foundation/runtime/TSortList.h"

TSortList::TSortList(TCompareFunc Compare, bool OwnsItems, TFinalizeFunc Finalize, TGetTextFunc GetText,
                     TReleaser Release)
    : FOwnsItems(OwnsItems),
      FSorted(static_cast<bool>(Compare)),
      FCompare(std::move(Compare)),
      FFinalize(std::move(Finalize)),
      FGetText(std::move(GetText)),
      FRelease(Release)
{
}

TSortList::~TSortList()
{
    // Must run here, while the callbacks are still alive; they are destroyed right after this
    // body.
    FreeItems();
}

void TSortList::FreeItem(void* Item) const
{
    if (!Item)
        return;
    if (FFinalize)
        FFinalize(Item);
    if (FRelease)
        FRelease(Item);
}

void TSortList::FreeItems()
{
    if (!FOwnsItems)
        return;
    // A failure on one record must not keep the others from being released.
    for (size_t i = 0; i < FItems.size(); ++i) {
        void* Item = FItems[i];
        // Emptied before the release, so that a callback looking at the list does not meet a dying
        // record.
        FItems[i] = nullptr;
        try {
            FreeItem(Item);
        } catch (...) {
        }
    }
}

void TSortList::SetSorted(bool Value)
{
    if (Value && !FSorted)
        Sort();
    // Overrules the request when there is no comparison, so true can still leave the list
    // unsorted.
    FSorted = Value && static_cast<bool>(FCompare);
}

int TSortList::Add(void* Item)
{
    if (FSorted) {
        int Index = Count();
        FindIndex(Item, Index);
        InsertSlot(Index, Item);
        return Index;
    }
    return TList::Add(Item);
}

void TSortList::Delete(int Index)
{
    CheckIndex(Index);
    void* Item = FItems[static_cast<size_t>(Index)];
    if (FOwnsItems && Item) {
        FItems[static_cast<size_t>(Index)] = nullptr;
        try {
            FreeItem(Item);
        } catch (...) {
        }
    }
    RemoveSlot(Index);
}

void TSortList::Clear()
{
    // Does nothing for a list that does not own its records, so Clear then only drops the
    // pointers; the rebuild of the data-field catalogue depends on that.
    FreeItems();
    ResetSlots();
}

bool TSortList::FindIndex(const void* Key, int& Index) const
{
    if (!FCompare)
        return false;
    // Stops at the first equal item met.
    return SearchSorted([&](const void* Item) { return FCompare(Item, Key, 0); }, true, Index);
}

int TSortList::IndexOfKey(const void* Key) const
{
    if (!FCompare)
        return -1;
    // A comparison may exist while the list is unsorted, for example after SetSorted(false), hence
    // the current flag goes along.
    return IndexOfEqual([&](const void* Item) { return FCompare(Item, Key, 0); }, FSorted, true);
}

void* TSortList::Find(const void* Key) const
{
    const int Index = IndexOfKey(Key);
    return Index >= 0 ? FItems[static_cast<size_t>(Index)] : nullptr;
}

void TSortList::Sort()
{
    FSorted = SortPointerListByMethod(this, FCompare, 0);
}

void TSortList::FillStrings(TStringObjects& Strings, void* FirstItem, bool ClearFirst) const
{
    if (!FGetText)
        return;
    if (ClearFirst)
        Strings.clear();
    auto AddLine = [&](void* Item) {
        QString Text = FGetText(Item);
        if (Text.isEmpty())
            Text = QStringLiteral(" ");
        Strings.append(TStringObject{Text, Item});
    };
    if (FirstItem)
        AddLine(FirstItem);
    for (void* Item : FItems)
        if (Item)
            AddLine(Item);
}
