/*
 * Adds ownership, ordering and key lookup to the pointer list. The comparison drives sorting,
 * insertion and searching, while the deleter runs only when the pool owns its objects. While
 * FSorted is set, additions go to the place found by binary search, and lookups rely on that
 * order.
 */
#include "foundation/runtime/TObjPool.h"

TObjPool::TObjPool(bool OwnsObjects, TDeleter Deleter) : FOwnsObjects(OwnsObjects), FDeleter(Deleter) {}

// FSorted tests Compare before FCompare moves from it. Members initialise in declaration order, so
// FSorted must stay declared ahead of FCompare.
TObjPool::TObjPool(TCompareFunc Compare, bool OwnsObjects, TDeleter Deleter, TGetTextFunc GetText)
    : FOwnsObjects(OwnsObjects),
      FSorted(static_cast<bool>(Compare)),
      FDeleter(Deleter),
      FCompare(std::move(Compare)),
      FGetText(std::move(GetText))
{
}

TObjPool::~TObjPool()
{
    FreeObjects();
}

void TObjPool::FreeObject(void* Obj) const
{
    if (Obj && FDeleter)
        FDeleter(Obj);
}

void TObjPool::FreeObjects()
{
    if (!FOwnsObjects)
        return;
    // In index order; a failing destructor ends the loop, the list is emptied anyway.
    try {
        for (size_t i = 0; i < FItems.size(); ++i) {
            void* Obj = FItems[i];
            // The slot is cleared before the deleter runs, so the list no longer holds the pointer
            // while its object is being destroyed.
            FItems[i] = nullptr;
            FreeObject(Obj);
        }
    } catch (...) {
    }
}

QString TObjPool::GetText(int Index) const
{
    void* Item = Items(Index);
    return FGetText ? FGetText(Item) : QString();
}

void TObjPool::SetSorted(bool Value)
{
    // Only switching from unsorted to sorted sorts; without a comparison, Sort leaves the flag
    // off.
    if (Value && !FSorted)
        Sort();
    else
        FSorted = Value;
}

int TObjPool::Add(void* Obj)
{
    if (FSorted) {
        // Count is the fallback position, since FindIndex leaves Index untouched without a
        // comparison. Adding 3 to 1, 3, 3, 5 yields index 1, ahead of its equals.
        int Index = Count();
        FindIndex(Obj, Index);
        InsertSlot(Index, Obj);
        return Index;
    }
    return TList::Add(Obj);
}

void TObjPool::Insert(int Index, void* Obj)
{
    if (Index < 0 || Index > Count())
        Error(Index);
    // A sorted pool checks Index but then ignores it, as the order decides the place.
    if (FSorted)
        Add(Obj);
    else
        InsertSlot(Index, Obj);
}

void TObjPool::Delete(int Index)
{
    CheckIndex(Index);
    if (FOwnsObjects) {
        void* Obj = FItems[static_cast<size_t>(Index)];
        FItems[static_cast<size_t>(Index)] = nullptr;
        FreeObject(Obj);
    }
    RemoveSlot(Index);
}

void TObjPool::Remove(void* Obj)
{
    const int Index = IndexOf(Obj);
    if (Index >= 0)
        Delete(Index);
}

void TObjPool::Clear()
{
    FreeObjects();
    ResetSlots();
}

bool TObjPool::FindIndex(const void* Key, int& Index) const
{
    if (!FCompare)
        return false;
    // Keeps going left on equality: the leftmost equal item.
    return SearchSorted([&](const void* Item) { return FCompare(Item, Key); }, false, Index);
}

int TObjPool::IndexOfKey(const void* Key) const
{
    if (!FCompare)
        return -1;
    // An unsorted pool is scanned from the front instead.
    return IndexOfEqual([&](const void* Item) { return FCompare(Item, Key); }, FSorted, false);
}

void* TObjPool::Find(const void* Key) const
{
    const int Index = IndexOfKey(Key);
    return Index >= 0 ? FItems[static_cast<size_t>(Index)] : nullptr;
}

void TObjPool::Sort()
{
    if (!FCompare) {
        FSorted = false;
        return;
    }
    if (Count() > 1)
        QuickSortPointersByMethod(List(), 0, Count() - 1,
                                  [this](const void* Item, const void* Key, int) { return FCompare(Item, Key); }, 0);
    FSorted = true;
}
