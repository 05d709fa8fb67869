// Scanning through SANE's test backend, a real device without hardware,
// with a private SANE configuration that enables only that backend.
#include "platform/scanner/TTwain32.h"
#include "common/SaneTestSupport.h"

#include <gtest/gtest.h>


TEST(Scanner, AcquiresAPictureWithItsResolutionFromTheTestBackend)
{
    TSaneConfig config("test\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    ASSERT_TRUE(twain.IsLoaded());
    const QStringList sources = twain.GetSources();
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(twain.GetSourceIndex(), 0);
    twain.SetSourceIndex(int(sources.size()) + 3); // outside: the source stays
    EXPECT_EQ(twain.GetSourceIndex(), 0);

    int done = 0;
    twain.OnTransferDone = [&] { ++done; };
    QImage picture;
    ASSERT_TRUE(twain.Acquire(picture));
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(picture.isNull());
    // 80 x 100 mm at 75 dpi
    EXPECT_NEAR(picture.width(), 80 / 25.4 * 75, 2);
    EXPECT_NEAR(picture.height(), 100 / 25.4 * 75, 2);
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 75, 0.5);
    // a colour pattern: more than grey
    bool colour = false;
    for (int x = 0; x < picture.width() && !colour; ++x) {
        const QRgb c = picture.pixel(x, picture.height() / 2);
        colour = qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
    }
    EXPECT_TRUE(colour);
    EXPECT_EQ(picture.dotsPerMeterX(), picture.dotsPerMeterY());
}

TEST(Scanner, WithoutAnySourceTheAcquisitionSaysSo)
{
    TSaneConfig config("# no backends\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    EXPECT_TRUE(twain.GetSources().isEmpty());
    EXPECT_EQ(twain.GetSourceIndex(), -1);
    QImage picture;
    try {
        twain.Acquire(picture);
        FAIL();
    } catch (const ETwainError& e) {
        EXPECT_EQ(e.Message(), TTwain32::MsgNoSource());
    }
    EXPECT_TRUE(picture.isNull());
}

TEST(Scanner, ConditionTexts)
{
    EXPECT_EQ(TTwain32::ConditionText(0), QStringLiteral("Operation worked."));
    EXPECT_EQ(TTwain32::ConditionText(21), QStringLiteral("Transfer failed because of a feeder error"));
    EXPECT_EQ(TTwain32::ConditionText(7), QStringLiteral("Unknown Condition 0007"));
    EXPECT_EQ(TTwain32::ConditionText(0x1A2), QStringLiteral("Unknown Condition 01A2"));
}
