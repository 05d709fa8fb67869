// Packed partial dates: every partial form packs and unpacks to its parts,
// and the text is the most precise one the value allows.
#include "controls/PackedDates.h"
#include "foundation/runtime/RtlFunctions.h"

#include <gtest/gtest.h>

namespace {

struct TGermanDates
{
    TFormatSettings Saved = FormatSettings();
    TGermanDates() { SetFormatSettings(TFormatSettings::German()); }
    ~TGermanDates() { SetFormatSettings(Saved); }
};

} // namespace

TEST(PackedDates, EveryPartialFormRoundTrips)
{
    const struct
    {
        int Year, Month, Day;
    } Cases[] = {
        {0, 0, 0}, {1998, 0, 0}, {1998, 3, 0}, {2000, 2, 29}, {1, 1, 1}, {65535, 12, 31}, {1999, 2, 29}, {2024, 13, 0},
    };
    for (const auto& C : Cases) {
        const TPackedDate Packed = EncodePackedDate(C.Year, C.Month, C.Day);
        EXPECT_EQ(Packed, quint32(C.Year) << 16 | quint32(C.Month) << 8 | quint32(C.Day));
        int Y = -1, M = -1, D = -1;
        DecodePackedDate(Packed, Y, M, D);
        EXPECT_EQ(Y, C.Year);
        EXPECT_EQ(M, C.Month);
        EXPECT_EQ(D, C.Day);
        EXPECT_EQ(EncodePackedDate(Y, M, D), Packed);
    }
}

TEST(PackedDates, TextsChooseTheMostPreciseForm)
{
    TGermanDates German;
    const struct
    {
        TPackedDate Value;
        bool ShortNames;
        const char* Text;
    } Cases[] = {
        {0, false, ""},
        {EncodePackedDate(1998), false, "1998"},
        {EncodePackedDate(1998, 3), false, "März 1998"},
        {EncodePackedDate(1998, 3), true, "Mär 1998"},
        {EncodePackedDate(2000, 2, 29), false, "29.02.2000"},
        {EncodePackedDate(1999, 2, 29), false, "Februar 1999"},
        {EncodePackedDate(1999, 4, 31), true, "Apr 1999"},
        // A month of 13 or more, or none, has no name: the year alone, also
        // with a day.
        {EncodePackedDate(1998, 13), false, "1998"},
        {EncodePackedDate(1998, 13, 5), false, "1998"},
        {EncodePackedDate(1998, 255, 31), true, "1998"},
        {EncodePackedDate(1998, 0, 12), false, "1998"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(PackedDateToStr(C.Value, C.ShortNames), QString::fromUtf8(C.Text)) << std::hex << C.Value;
}

TEST(PackedDates, RangesJoinTwoDifferentEnds)
{
    TGermanDates German;
    EXPECT_EQ(PackedDateRangeToStr(EncodePackedDate(1998), EncodePackedDate(1998)), QStringLiteral("1998"));
    EXPECT_EQ(PackedDateRangeToStr(EncodePackedDate(1998, 3), EncodePackedDate(2001, 5, 7), true),
              QString::fromUtf8("Mär 1998-07.05.2001"));
}
