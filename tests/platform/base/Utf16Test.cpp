/*
 * Checks that text becomes 16-bit units, low byte first, and comes back unchanged.
 */
#include "platform/base/Utf16.h"

#include <gtest/gtest.h>

TEST(Utf16, PairsLowByteFirst)
{
    const QString text = QString::fromUtf8("Aä€\U0001F600");
    const QByteArray bytes = EncodeUtf16LE(text);
    // U+1F600 takes the surrogates D83D DE00; the explicit 10 keeps the zero bytes.
    EXPECT_EQ(bytes, QByteArray("A\0\xe4\0\xac\x20\x3d\xd8\x00\xde", 10));
    EXPECT_EQ(DecodeUtf16LE(bytes), text);
    EXPECT_EQ(DecodeUtf16LE(bytes + "x"), text); // an odd last byte is ignored
    EXPECT_EQ(DecodeUtf16LE(QByteArray()), QString());
}
