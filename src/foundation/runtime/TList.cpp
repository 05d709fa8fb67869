/*
 * Stores untyped pointers in a vector and sorts them in place. The public sort functions check
 * their arguments and hand the raw array to one shared quicksort template, which serves plain
 * function pointers and bound comparisons alike. Changes by index are range-checked first and
 * raise EListError before anything is modified. The slot helpers touch only the vector, so a
 * derived list can add ownership or ordering around them.
 */
#include "foundation/runtime/TList.h"

#include <utility>

namespace {

// Partitions around a pivot, recurses into the left part and loops on the right part.
template <typename Compare>
void QuickSort(void** A, int L, int R, const Compare& Cmp, int UserValue)
{
    // The loops below run at least once, so an empty range must leave here before the pivot is
    // read.
    if (!A || L >= R)
        return;
    int I = 0;
    do {
        I = L;
        int J = R;
        // The pivot is held as a pointer, not an index, because the swaps may move its slot.
        void* P = A[(L + R) >> 1];
        do {
            // The bounds only matter for a comparison that contradicts itself;
            // a consistent one always stops at the pivot first.
            while (I < R && Cmp(A[I], P, UserValue) < 0)
                ++I;
            while (J > L && Cmp(A[J], P, UserValue) > 0)
                --J;
            // Equal items are swapped too, and both indexes then step on; otherwise two items
            // equal to the pivot would stop the scans forever.
            if (I <= J) {
                std::swap(A[I], A[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(A, L, J, Cmp, UserValue);
        L = I;
    } while (I < R);
}

} // namespace

void QuickSortPointers(void** Items, int First, int Last, TListSortCompareEx Compare, int UserValue)
{
    if (Compare)
        QuickSort(Items, First, Last, Compare, UserValue);
}

void QuickSortPointersByMethod(void** Items, int First, int Last, const TListSortCompareMethod& Compare,
                               int UserValue)
{
    if (Compare)
        QuickSort(Items, First, Last, Compare, UserValue);
}

bool SortPointerList(TList* List, TListSortCompareEx Compare, int UserValue)
{
    if (!List || !Compare)
        return false;
    // An empty list still counts as sorted and returns true.
    if (List->Count() > 0)
        QuickSortPointers(List->List(), 0, List->Count() - 1, Compare, UserValue);
    return true;
}

bool SortPointerListByMethod(TList* List, const TListSortCompareMethod& Compare, int UserValue)
{
    if (!List || !Compare)
        return false;
    if (List->Count() > 0)
        QuickSortPointersByMethod(List->List(), 0, List->Count() - 1, Compare, UserValue);
    return true;
}

void TList::Error(int Index)
{
    throw EListError(QString::fromUtf8("Der Index %1 liegt außerhalb der Grenzen").arg(Index));
}

void TList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        Error(Index);
}

void* TList::Items(int Index) const
{
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TList::SetItem(int Index, void* Item)
{
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)] = Item;
}

int TList::Add(void* Item)
{
    FItems.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item)
{
    InsertSlot(Index, Item);
}

void TList::Delete(int Index)
{
    RemoveSlot(Index);
}

void TList::Clear()
{
    ResetSlots();
}

void TList::InsertSlot(int Index, void* Item)
{
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count())
        Error(Index);
    FItems.insert(FItems.begin() + Index, Item);
}

void TList::RemoveSlot(int Index)
{
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TList::ResetSlots()
{
    // Swapping with a temporary releases the memory as well; clear() would keep the capacity.
    std::vector<void*>().swap(FItems);
}

int TList::IndexOf(const void* Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Item)
            return static_cast<int>(i);
    return -1;
}

void* TList::Extract(void* Item)
{
    const int Index = IndexOf(Item);
    if (Index < 0)
        return nullptr;
    RemoveSlot(Index);
    return Item;
}

void TList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex)
{
    // Equal indexes return before the range check, so even an invalid pair does nothing.
    if (CurIndex == NewIndex)
        return;
    CheckIndex(NewIndex);
    void* Item = Items(CurIndex);
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex is the final position after the removal: moving 0 to 2 in a, b, c, d gives b, c, a,
    // d.
    FItems.insert(FItems.begin() + NewIndex, Item);
}

void TList::SetCapacity(int NewCapacity)
{
    if (NewCapacity < Count())
        Error(NewCapacity);
    if (NewCapacity > Capacity())
        FItems.reserve(static_cast<size_t>(NewCapacity));
    else
        FItems.shrink_to_fit();
}
