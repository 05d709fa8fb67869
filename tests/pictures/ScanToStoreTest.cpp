// A scanned picture lands in the picture store with its resolution.
#include "pictures/TMemBilder.h"
#include "platform/scanner/TTwain32.h"
#include "common/SaneTestSupport.h"

#include <gtest/gtest.h>

TEST(ScanToStore, AScanKeepsItsResolutionInThePictureStore)
{
    TSaneConfig config("test\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    QImage scan;
    ASSERT_TRUE(twain.Acquire(scan));
    const TMemBildPtr bild = MemBilder().AddBitmap(scan);
    ASSERT_TRUE(bild);
    const QImage stored = QImage::fromData(bild->GetData());
    ASSERT_EQ(stored.size(), scan.size());
    // Dots per metre times 0.0254 gives dots per inch. The tolerance absorbs rounding to whole
    // dots per metre: 75 dpi becomes 2953, which reads back as 75.006.
    EXPECT_NEAR(stored.dotsPerMeterX() * 0.0254, 75, 0.5);
    EXPECT_NEAR(stored.dotsPerMeterY() * 0.0254, 75, 0.5);
    EXPECT_EQ(stored.pixel(scan.width() / 2, scan.height() / 2), scan.pixel(scan.width() / 2, scan.height() / 2));
    // The entry is held by hand here, so the test gives its use back itself.
    bild->Release();
}
