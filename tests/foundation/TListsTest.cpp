/*
 * Checks how the pointer lists TObjPoolT and TSortListT place, find, own and release their items,
 * and how the free sorting functions treat their range. Tracked objects enter themselves in a set
 * called Alive and leave it when destroyed, so the set shows what a pool has freed; Rec is the
 * plain record for the sort list. Refused indexes are compared by text: MessageOf turns an
 * EListError into its message, ListError builds the expected one. Alive is declared before the
 * pools and objects that use it, because their destructors still write to it at the end of the
 * scope.
 */
#include "foundation/runtime/TObjPool.h"
#include "foundation/runtime/TSortList.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// An object that records whether it is alive, so ownership can be checked.
struct Tracked
{
    Tracked(int Key, std::set<const Tracked*>* Alive) : Key(Key), Alive(Alive) { Alive->insert(this); }
    virtual ~Tracked() { Alive->erase(this); }
    int Key;
    std::set<const Tracked*>* Alive;
};

// Keys are items (Add passes the new item); lookups pass a probe item.
int CompareTracked(const Tracked* Item, const void* Key)
{
    // The cast is unchecked, so a lookup has to pass a pointer to a whole Tracked and not to a
    // bare int key.
    const int K = static_cast<const Tracked*>(Key)->Key;
    // Negative means the item sorts before the key. Comparing instead of subtracting keeps the
    // sign right for keys far apart, where a difference could overflow.
    return Item->Key < K ? -1 : (Item->Key > K ? 1 : 0);
}

struct Rec
{
    int Key;
    QString Name;
};

int CompareRec(const Rec* Item, const void* Key)
{
    const int K = static_cast<const Rec*>(Key)->Key;
    return Item->Key < K ? -1 : (Item->Key > K ? 1 : 0);
}

QString RecText(const Rec* Item) { return Item->Name; }

QString ListError(int Index)
{
    // The list error has to match this text to the letter, with the refused index in place of %1.
    return QString::fromUtf8("Der Index %1 liegt außerhalb der Grenzen").arg(Index);
}

// Runs Call and gives the text of the EListError it throws. An exception of another type passes
// through and fails the test; a call that throws nothing yields a text no ListError can equal, so
// a missing check shows up as well.
template <typename F>
QString MessageOf(F&& Call)
{
    try {
        Call();
    } catch (const EListError& E) {
        return E.Message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// With keys 1 2 2 2 3 and a new 2, the pool answers 1, the first of the equal run, while the sort
// list answers 2, the middle slot where halving 0..4 meets an equal key first. For an absent key
// both give the insertion point: 4 belongs at index 2 of 1 3 5.
TEST(TLists, EqualKeysPoolGoesLeftmostSortListStopsAtFirstMet)
{
    struct Case
    {
        std::vector<int> Keys;
        int NewKey;
        int PoolIndex;
        int SortListIndex;
        bool Found;
    };
    const Case Cases[] = {
        {{1, 2, 2, 2, 3}, 2, 1, 2, true},
        {{2, 2, 2}, 2, 0, 1, true},
        {{1, 2, 2, 2}, 2, 1, 1, true},
        {{2, 2, 2, 2, 2, 2, 2}, 2, 0, 3, true},
        {{1, 3, 5}, 4, 2, 2, false},
        {{1, 3, 5}, 9, 3, 3, false},
        {{}, 1, 0, 0, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.NewKey);
        std::set<const Tracked*> Alive;
        TObjPoolT<Tracked> Pool(&CompareTracked, true);
        TSortListT<Rec> List(&CompareRec);
        for (int K : C.Keys) {
            Pool.Add(std::make_unique<Tracked>(K, &Alive));
            List.Add(std::make_unique<Rec>(Rec{K, QString()}));
        }
        // No row expects -7, so FindIndex has to write the position even when it returns false.
        int PoolIndex = -7;
        int ListIndex = -7;
        const Tracked PoolProbe(C.NewKey, &Alive);
        const Rec ListProbe{C.NewKey, QString()};
        EXPECT_EQ(Pool.FindIndex(&PoolProbe, PoolIndex), C.Found);
        EXPECT_EQ(List.FindIndex(&ListProbe, ListIndex), C.Found);
        EXPECT_EQ(PoolIndex, C.PoolIndex);
        EXPECT_EQ(ListIndex, C.SortListIndex);

        // The raw pointers are kept so that the slot can be checked for this very object; an equal
        // key alone would not tell the new item from the older ones.
        auto* NewObj = new Tracked(C.NewKey, &Alive);
        auto* NewRec = new Rec{C.NewKey, QString()};
        EXPECT_EQ(Pool.Add(NewObj), C.PoolIndex);
        EXPECT_EQ(List.Add(NewRec), C.SortListIndex);
        EXPECT_EQ(Pool[C.PoolIndex], NewObj);
        EXPECT_EQ(List[C.SortListIndex], NewRec);
        // The key is present now in the rows that lacked it too: 1 3 5 has become 1 3 4 5, and 4
        // is found at index 2.
        EXPECT_EQ(Pool.IndexOfKey(&PoolProbe), C.PoolIndex);
    }
}

TEST(TLists, IndexChecksCarryTheGermanListError)
{
    std::set<const Tracked*> Alive;
    TObjPoolT<Tracked> Pool(true);
    for (int K : {5, 6, 7})
        Pool.Add(std::make_unique<Tracked>(K, &Alive));

    auto* Extra = new Tracked(8, &Alive);
    Pool.Insert(3, Extra); // Insert(Count) is accepted
    EXPECT_EQ(Pool.Last(), Extra);
    // Local lives on the stack, so a refused Insert must not keep it: this owning pool would later
    // delete an object that was never allocated with new.
    Tracked Local(9, &Alive);
    // The pool holds 4 items here, so 4 would be the last index Insert takes, while Delete and
    // Items end at 3.
    EXPECT_EQ(MessageOf([&] { Pool.Insert(5, &Local); }), ListError(5));
    EXPECT_EQ(MessageOf([&] { Pool.Insert(-1, &Local); }), ListError(-1));
    EXPECT_EQ(MessageOf([&] { Pool.Delete(4); }), ListError(4));
    EXPECT_EQ(MessageOf([&] { Pool.Delete(-1); }), ListError(-1));
    EXPECT_EQ(MessageOf([&] { Pool.Items(4); }), ListError(4));

    TSortListT<Rec> List(&CompareRec);
    EXPECT_EQ(MessageOf([&] { List.Delete(0); }), ListError(0));
    // Three items plus Extra: the refused calls changed nothing.
    EXPECT_EQ(Pool.Count(), 4);
}

TEST(TLists, SortedPoolIgnoresAValidInsertIndex)
{
    std::set<const Tracked*> Alive;
    TObjPoolT<Tracked> Pool(&CompareTracked, true);
    for (int K : {10, 20, 30})
        Pool.Add(std::make_unique<Tracked>(K, &Alive));
    // Index 0 passes the range check but does not decide the place; the comparison puts 25 between
    // 20 and 30, at index 2.
    Pool.Insert(0, std::make_unique<Tracked>(25, &Alive));
    std::vector<int> Keys;
    for (Tracked* T : Pool)
        Keys.push_back(T->Key);
    EXPECT_EQ(Keys, (std::vector<int>{10, 20, 25, 30}));
    // The index is still checked although it would not be used: 9 lies beyond the 4 items.
    EXPECT_EQ(MessageOf([&] { Pool.Insert(9, std::make_unique<Tracked>(1, &Alive)); }), ListError(9));
}

TEST(TLists, OwnershipDecidesWhetherDeleteFrees)
{
    std::set<const Tracked*> Alive;
    {
        TObjPoolT<Tracked> Borrowing(false);
        Tracked A(1, &Alive), B(2, &Alive);
        Borrowing.Add(&A);
        Borrowing.Add(&B);
        Borrowing.Delete(0);
        Borrowing.Remove(&B);
        Borrowing.Remove(&B); // absent: nothing happens
        EXPECT_EQ(Borrowing.Count(), 0);
        // Both objects have left the list, yet neither was destroyed; they end with their own
        // scope, after which the set is empty.
        EXPECT_EQ(Alive.size(), 2u);
    }
    EXPECT_TRUE(Alive.empty());

    // Held by pointer so that the pool can be destroyed in the middle of the test.
    auto Owning = std::make_unique<TObjPoolT<Tracked>>(true);
    Tracked* Objs[4];
    for (int i = 0; i < 4; ++i) {
        Objs[i] = new Tracked(i, &Alive);
        Owning->Add(Objs[i]);
    }
    Owning->Delete(1);
    EXPECT_FALSE(Alive.count(Objs[1]));
    Owning->Remove(Objs[2]);
    EXPECT_FALSE(Alive.count(Objs[2]));
    // Take removes the item without freeing it and hands ownership to the caller. Objs[0] alone
    // stays in the pool, so the reset below frees that one and Objs[3] survives in Taken.
    std::unique_ptr<Tracked> Taken = Owning->Take(Objs[3]);
    EXPECT_EQ(Taken.get(), Objs[3]);
    EXPECT_EQ(Owning->Count(), 1);
    Owning.reset();
    EXPECT_EQ(Alive, (std::set<const Tracked*>{Objs[3]}));
    Taken.reset();

    TObjPoolT<Tracked> Cleared(true);
    for (int i = 0; i < 3; ++i)
        Cleared.Add(std::make_unique<Tracked>(i, &Alive));
    Cleared.Clear();
    EXPECT_TRUE(Alive.empty());
    EXPECT_EQ(Cleared.Count(), 0);
    // Clear gives back the slot storage too, not just the items.
    EXPECT_EQ(Cleared.Capacity(), 0);
}

TEST(TLists, SortListFinalizesBeforeReleasingAndSurvivesAFailingRecord)
{
    // Declared outside the block because the list's callback refers to it for as long as the list
    // exists.
    std::vector<int> Finalized;
    {
        TSortListT<Rec> List({}, true, [&](Rec* R) {
            Finalized.push_back(R->Key);
            if (R->Key == 2)
                throw std::runtime_error("broken record");
        });
        for (int K : {1, 2, 3, 4})
            List.Add(std::make_unique<Rec>(Rec{K, QString()}));
        // Index 1 holds key 2, whose callback records the key and then throws. The item is gone
        // all the same, and the count falls from 4 to 3.
        List.Delete(1); // the failure while releasing is swallowed
        EXPECT_EQ(List.Count(), 3);
        List.Add(std::make_unique<Rec>(Rec{2, QString()}));
        List.Clear();
        EXPECT_EQ(List.Count(), 0);
    }
    // First the deleted 2, then Clear in list order: 1, 3, 4 and the 2 added again at the end,
    // since a list without a comparison appends.
    EXPECT_EQ(Finalized, (std::vector<int>{2, 1, 3, 4, 2}));

    Finalized.clear();
    {
        TSortListT<Rec> Borrowing({}, false, [&](Rec* R) { Finalized.push_back(R->Key); });
        Rec A{1, QString()};
        Borrowing.Add(&A);
        Borrowing.Delete(0);
        // Added again so that the destructor meets a filled list; a list that does not own its
        // records must not call back there either.
        Borrowing.Add(&A);
    }
    EXPECT_TRUE(Finalized.empty());
}

TEST(TLists, SetSortedSortsOnlyWithAComparison)
{
    std::set<const Tracked*> Alive;
    TObjPoolT<Tracked> Pool(&CompareTracked, true);
    Pool.SetSorted(false);
    for (int K : {3, 1, 2, 1})
        Pool.Add(std::make_unique<Tracked>(K, &Alive));
    EXPECT_EQ(Pool[0]->Key, 3);
    const Tracked Key2(2, &Alive);
    EXPECT_EQ(Pool.IndexOfKey(&Key2), 2); // linear scan while unsorted
    // Switching on sorts the items already present: 3 1 2 1 becomes 1 1 2 3.
    Pool.SetSorted(true);
    EXPECT_TRUE(Pool.Sorted());
    std::vector<int> Keys;
    for (Tracked* T : Pool)
        Keys.push_back(T->Key);
    EXPECT_EQ(Keys, (std::vector<int>{1, 1, 2, 3}));

    TObjPoolT<Tracked> Plain(true);
    Plain.Add(std::make_unique<Tracked>(2, &Alive));
    Plain.Add(std::make_unique<Tracked>(1, &Alive));
    // Without a comparison the request has no effect: the flag stays off and the order stays 2, 1.
    Plain.SetSorted(true);
    EXPECT_FALSE(Plain.Sorted());
    EXPECT_EQ(Plain[0]->Key, 2);
    // Without a comparison FindIndex also leaves the index alone, unlike the lookups of absent
    // keys in the first test.
    int Untouched = 42;
    EXPECT_FALSE(Plain.FindIndex(&Key2, Untouched));
    EXPECT_EQ(Untouched, 42);
    EXPECT_EQ(Plain.IndexOfKey(&Key2), -1);
    EXPECT_EQ(Plain.Find(&Key2), nullptr);

    TSortListT<Rec> List(&CompareRec);
    List.SetSorted(false);
    for (int K : {9, 4, 7})
        List.Add(std::make_unique<Rec>(Rec{K, QString()}));
    List.SetSorted(true);
    EXPECT_TRUE(List.Sorted());
    EXPECT_EQ(List.GetFirst()->Key, 4);
    EXPECT_EQ(List.GetLast()->Key, 9);
    const Rec Missing{5, QString()};
    EXPECT_EQ(List.Find(&Missing), nullptr);

    TSortListT<Rec> NoCompare;
    NoCompare.SetSorted(true);
    EXPECT_FALSE(NoCompare.Sorted());
    EXPECT_EQ(NoCompare.GetFirst(), nullptr);
}

TEST(TLists, FillStringsListsRecordsWithBlankForEmptyText)
{
    TSortListT<Rec> List(&CompareRec, true, {}, &RecText);
    List.Add(std::make_unique<Rec>(Rec{2, QStringLiteral("Zwei")}));
    List.Add(std::make_unique<Rec>(Rec{1, QString()}));
    // The base class Add bypasses the comparison, which would read Key through the null pointer.
    List.TList::Add(nullptr); // an empty slot is skipped
    Rec First{0, QStringLiteral("(alle)")};

    TStringObjects Lines{{QStringLiteral("alt"), nullptr}};
    // With true the old line "alt" is dropped first. The extra entry then comes ahead of the
    // records, which follow in key order.
    List.FillStrings(Lines, &First, true);
    ASSERT_EQ(Lines.size(), 3);
    EXPECT_EQ(Lines[0].Text, QStringLiteral("(alle)"));
    EXPECT_EQ(Lines[0].Object, &First);
    EXPECT_EQ(Lines[1].Text, QStringLiteral(" "));
    EXPECT_EQ(Lines[1].Object, List[0]);
    EXPECT_EQ(Lines[2].Text, QStringLiteral("Zwei"));

    List.FillStrings(Lines, nullptr, false);
    // With false the two records are appended to the three lines, and a null first entry adds
    // none.
    EXPECT_EQ(Lines.size(), 5);

    TSortListT<Rec> NoText(&CompareRec);
    NoText.Add(std::make_unique<Rec>(Rec{1, QStringLiteral("x")}));
    NoText.FillStrings(Lines, nullptr, true);
    // A list without a text function leaves the lines as they are and does not even clear them.
    EXPECT_EQ(Lines.size(), 5);
}

TEST(TLists, QuickSortSortsTheGivenRangeOnly)
{
    auto Cmp = [](const void* A, const void* B, int Sign) {
        const int X = *static_cast<const int*>(A), Y = *static_cast<const int*>(B);
        // The sort hands Sign through to the comparison, so the direction is decided here: for 5
        // and 3 with Sign -1 the result is -1, and 5 comes first.
        return Sign * ((X > Y) - (X < Y));
    };
    struct Case
    {
        std::vector<int> In;
        int First, Last, Sign;
        std::vector<int> Out;
    };
    // First and Last are both inclusive. In the third row, range 1..3 turns 3 9 1 into 1 3 9,
    // while 5 and 7 outside it stay put.
    const Case Cases[] = {
        {{5, 3, 9, 1, 7}, 0, 4, 1, {1, 3, 5, 7, 9}},
        {{5, 3, 9, 1, 7}, 0, 4, -1, {9, 7, 5, 3, 1}},
        {{5, 3, 9, 1, 7}, 1, 3, 1, {5, 1, 3, 9, 7}},
        {{2, 2, 1, 2, 1, 1}, 0, 5, 1, {1, 1, 1, 2, 2, 2}},
        {{4}, 0, 0, 1, {4}},
    };
    for (const Case& C : Cases) {
        std::vector<int> Values = C.In;
        std::vector<void*> Ptrs;
        // The loop variable has to be a reference, since the address of a copy would dangle.
        // Values must not grow afterwards either, as the pointers lead into its storage.
        for (int& V : Values)
            Ptrs.push_back(&V);
        QuickSortPointers(Ptrs.data(), C.First, C.Last, Cmp, C.Sign);
        std::vector<int> Out;
        for (void* P : Ptrs)
            Out.push_back(*static_cast<int*>(P));
        EXPECT_EQ(Out, C.Out);
    }

    // A comparison that contradicts itself must not run off the array.
    std::vector<int> Values(50, 0);
    std::vector<void*> Ptrs;
    for (int& V : Values)
        Ptrs.push_back(&V);
    // Claims that each item precedes every other, itself included, so a scan that waits for the
    // comparison to stop it would never end. There is no result to compare; the sort has to
    // return.
    QuickSortPointersByMethod(Ptrs.data(), 0, 49, [](const void*, const void*, int) { return -1; }, 0);
    QuickSortPointersByMethod(Ptrs.data(), 0, 49, [](const void*, const void*, int) { return 1; }, 0);

    TList Plain;
    // A missing list or comparison is reported as false; an empty list counts as sorted.
    EXPECT_FALSE(SortPointerList(nullptr, Cmp, 0));
    EXPECT_FALSE(SortPointerList(&Plain, nullptr, 0));
    EXPECT_TRUE(SortPointerList(&Plain, Cmp, 0));
}
