/*
 * Checks how a count of seconds becomes display text under format codes 0 to 11, and how a code
 * with frames maps to its counterpart without them.
 */
#include "foundation/runtime/TimeCodeStuff.h"

#include <gtest/gtest.h>

TEST(TimeCodeStuff, FormatsEveryCode)
{
    struct Case { int value, code, digits; bool fixed; const char* text; };
    // 6330 seconds are 1:45:30. Code 2 rounds to the nearest minute, so 105.5 gives 106 and 29
    // seconds give 0, while codes 6 and 7 cut the seconds off: 6359 is 1:45:59 and stays 1:45. A
    // negative value shows as zero, an unknown code as empty text.
    const Case cases[] = {
        {1234, 0, 0, false, "1234"}, {6330, 1, 0, false, "6330"}, {6330, 2, 0, false, "106"},
        {6330, 3, 0, false, "105:30"}, {6330, 4, 0, false, "1:45:30"}, {6330, 5, 0, false, "01:45:30"},
        {6330, 6, 0, false, "1:45"}, {6330, 7, 0, false, "01:45"}, {120, 8, 0, false, "120.??"},
        {6330, 9, 0, false, "105:30.??"}, {6330, 10, 0, false, "1:45:30.??"}, {6330, 11, 0, false, "01:45:30.??"},
        {42330, 7, 0, false, "11:45"}, {6359, 6, 0, false, "1:45"},
        {29, 2, 0, false, "0"}, {30, 2, 0, false, "1"}, {5, 1, 4, false, "0005"}, {5, 0, 4, false, "0005"},
        {5, 8, 4, false, "0005.??"}, {-7, 5, 0, false, "00:00:00"}, {65, 3, 0, true, "001:05"},
        {65, 3, 0, false, "01:05"}, {6330, 4, 0, true, "01:45:30"}, {6330, 12, 0, false, ""}, {6330, -1, 0, false, ""},
        {2147483647, 5, 0, false, "596523:14:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeCode(c.value, c.code, c.digits, c.fixed), QString::fromLatin1(c.text))
            << c.value << " code " << c.code;
}

TEST(TimeCodeStuff, DropsFrames)
{
    const int map[][2] = {{8, 1}, {9, 3}, {10, 4}, {11, 5}, {0, 0}, {3, 3}, {7, 7}, {12, 12}};
    for (const auto& m : map)
        EXPECT_EQ(FormatWithoutFrames(m[0]), m[1]);
}
