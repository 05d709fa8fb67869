/*
 * Checks the sort order of media records, their lookup by key in separate lists, and the
 * comparison with and without prefixes.
 */
#include "foundation/services/DataSourceServices.h"

#include <gtest/gtest.h>

TEST(DataSourceServices, MediaSortByPrefixNumberAndSubNumber)
{
    auto info = [](int key, const char* prefix, int number, int sub) {
        auto i = std::make_unique<TKassInfo>();
        i->Key = key;
        i->Prefix = QString::fromUtf8(prefix);
        i->Number = number;
        i->SubNumber = sub;
        return i;
    };
    TSortListT<TKassInfo>& list = KassInfosKSV();
    list.Clear();
    list.Add(info(1, "B", 1, 0));
    list.Add(info(2, "A", 10, 0));
    list.Add(info(3, "A", 2, 1));
    list.Add(info(4, "A", 2, 0));
    QList<int> keys;
    for (const TKassInfo* i : list)
        keys << i->Key;
    // Prefix first, then number as a number, then sub-number: A 2/0, A 2/1, A 10/0, B 1/0.
    EXPECT_EQ(keys, (QList<int>{4, 3, 2, 1}));
    EXPECT_EQ(FindKassInfoKSV(3)->Number, 2);
    EXPECT_EQ(FindKassInfoKSV(9), nullptr);
    EXPECT_EQ(FindKassInfoODR(3), nullptr);

    // Without prefixes Z 1 comes before A 2. The switch is global, so it is set back below.
    NoPrefixNumbering = true;
    const auto a = info(0, "Z", 1, 0);
    const auto b = info(0, "A", 2, 0);
    EXPECT_LT(CompareMediumNumbers(a.get(), b.get()), 0);
    NoPrefixNumbering = false;
    EXPECT_GT(CompareMediumNumbers(a.get(), b.get()), 0);
    EXPECT_LT(CompareIntKeys(b.get(), info(5, "", 0, 0).get()), 0);
    EXPECT_EQ(OptionNames.size(), OptionCount);
    list.Clear();
}
