/*
 * Turns bytes into text and back, checking that all 256 byte values survive and that a character
 * without a byte becomes a question mark.
 */
#include "platform/base/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeCp1252(all);
    bool lossless = false;
    EXPECT_EQ(EncodeCp1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, MapsTheHighRangeAndReplacesWhatItCannotHold)
{
    EXPECT_EQ(DecodeCp1252("\x80\x84\x9f\xe4\xdf"), QString::fromUtf8("€„Ÿäß"));
    // Starts true, so the check below proves that the call clears it for the omega.
    bool lossless = true;
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("Blätter – €ω"), &lossless), QByteArray("Bl\xe4tter \x96 \x80?"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(IsCp1252(QString::fromUtf8("ω")));
    EXPECT_TRUE(IsCp1252(QString::fromUtf8("Füllmuster")));
}
