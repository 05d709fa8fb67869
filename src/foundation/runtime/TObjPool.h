// TObjPool: a list of objects that it may own and may keep sorted.
//
// The pool holds untyped pointers (it extends TList) and frees owned objects
// through a deleter given at construction. Model code uses the typed wrapper
//
//     TObjPoolT<TFeldBasis> Felder(true);                  // owning, unsorted
//     TObjPoolT<TTexture> Pool(CompareByName, true);       // owning, sorted
//
// whose deleter is `delete static_cast<T*>(p)`, so a pool of a base class
// with a virtual destructor frees objects of every derived class correctly.
//
// Comparison: Compare(Item, Key) is negative when Item sorts before Key, 0
// when equal, positive after. For Add and Sort the key is another object of
// the pool; for Find, IndexOfKey and FindIndex it is whatever the compare
// function understands. The simple rule is to pass a probe object there
// (an object with only its key fields set), so Key is always a T.
//
// Binary search keeps going left on equality, so FindIndex gives the first
// item that is not less than the key (the leftmost equal one when found);
// Add in a sorted pool therefore inserts before all equal items.
#pragma once
#include "foundation/runtime/TList.h"

#include <memory>

class TObjPool : public TList
{
public:
    using TCompareFunc = std::function<int(const void* Item, const void* Key)>;
    using TGetTextFunc = std::function<QString(const void* Item)>;
    using TDeleter = void (*)(void* Object);

    // Unsorted pool without comparison.
    TObjPool(bool OwnsObjects, TDeleter Deleter);
    // Sorted exactly when Compare is given.
    TObjPool(TCompareFunc Compare, bool OwnsObjects, TDeleter Deleter, TGetTextFunc GetText = {});
    // Frees the owned objects, then the list.
    ~TObjPool() override;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
    bool Sorted() const { return FSorted; }
    // Switching on a pool that is not sorted sorts it (Sort decides the flag);
    // any other call stores the value.
    void SetSorted(bool Value);
    const TCompareFunc& CompareFunc() const { return FCompare; }
    const TGetTextFunc& GetTextFunc() const { return FGetText; }
    // The display text of the item at Index ("" without a text function).
    QString GetText(int Index) const;

    // Sorted: inserts at FindIndex(Obj); otherwise appends. Returns the index used.
    int Add(void* Obj) override;
    // Index must lie in 0..Count. A sorted pool ignores a valid index and adds.
    void Insert(int Index, void* Obj) override;
    // Index must lie in 0..Count-1. Frees the object when owned, then removes the slot.
    void Delete(int Index) override;
    // Deletes Obj (found by identity); nothing happens when it is absent.
    void Remove(void* Obj);
    // Frees the owned objects, then empties the list and its capacity.
    void Clear() override;

    // Binary search; false without touching Index when there is no comparison.
    bool FindIndex(const void* Key, int& Index) const;
    // Index of an item equal to Key, or -1.
    int IndexOfKey(const void* Key) const;
    // Item at IndexOfKey(Key), or nullptr.
    void* Find(const void* Key) const;
    // Sorts with the comparison and marks the pool sorted; without one the
    // pool becomes unsorted and the order stays.
    void Sort();

protected:
    void FreeObjects();
    void FreeObject(void* Obj) const;

private:
    bool FOwnsObjects;
    bool FSorted = false;
    TDeleter FDeleter;
    TCompareFunc FCompare;
    TGetTextFunc FGetText;
};

// Typed face of TObjPool for objects of class T (or classes derived from it).
template <typename T>
class TObjPoolT : public TObjPool
{
public:
    using TTypedCompare = std::function<int(const T* Item, const void* Key)>;
    using TTypedText = std::function<QString(const T* Item)>;

    explicit TObjPoolT(bool OwnsObjects = true) : TObjPool(OwnsObjects, &DeleteObject) {}
    TObjPoolT(TTypedCompare Compare, bool OwnsObjects, TTypedText GetText = {})
        : TObjPool(Untyped(std::move(Compare)), OwnsObjects, &DeleteObject, Untyped(std::move(GetText)))
    {
    }

    T* Items(int Index) const { return static_cast<T*>(TObjPool::Items(Index)); }
    T* operator[](int Index) const { return Items(Index); }
    T* First() const { return static_cast<T*>(TObjPool::First()); }
    T* Last() const { return static_cast<T*>(TObjPool::Last()); }

    using TObjPool::Add;
    using TObjPool::Insert;
    int Add(std::unique_ptr<T> Obj) { const int I = TObjPool::Add(Obj.get()); Obj.release(); return I; }
    void Insert(int Index, std::unique_ptr<T> Obj) { TObjPool::Insert(Index, Obj.get()); Obj.release(); }
    // Removes Obj's slot without freeing it and hands it over.
    std::unique_ptr<T> Take(T* Obj) { return std::unique_ptr<T>(static_cast<T*>(TObjPool::Extract(Obj))); }
    T* Find(const void* Key) const { return static_cast<T*>(TObjPool::Find(Key)); }

    T* const* begin() const { return reinterpret_cast<T* const*>(List()); }
    T* const* end() const { return begin() + Count(); }

private:
    static void DeleteObject(void* Obj) { delete static_cast<T*>(Obj); }
    static TCompareFunc Untyped(TTypedCompare C)
    {
        if (!C)
            return {};
        return [C = std::move(C)](const void* Item, const void* Key) { return C(static_cast<const T*>(Item), Key); };
    }
    static TGetTextFunc Untyped(TTypedText G)
    {
        if (!G)
            return {};
        return [G = std::move(G)](const void* Item) { return G(static_cast<const T*>(Item)); };
    }
};
