/*
 * Drives a line style control from both sides: a TLineStyle goes in through LoadLineStyle, the
 * parts of the box are then worked by hand, and StoreLineStyle reads the result back. One box
 * carries its state through the whole test, so the order of the steps matters.
 */
#include "controls/ImageButtons.h"
#include "controls/LineStyleBox.h"
#include "controls/SpinControls.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(LineStyleBox, LoadsStoresAndReportsChanges)
{
    TLineStyleBox box;
    box.resize(200, 25);
    box.show();
    int changes = 0;
    box.OnChanged = [&](TLineStyleBox*) { ++changes; };

    // The style holds the width in tenths of the spin part's unit, so 15 is shown as 1.5. Loading
    // must not count as a change.
    box.LoadLineStyle(TLineStyle(0xFF0000FF, 15.0f, 4, true));
    EXPECT_DOUBLE_EQ(box.UpDown()->Position(), 1.5);
    EXPECT_EQ(box.List()->GetSelectedObject(), 4);
    EXPECT_TRUE(box.UpDown()->isEnabled());
    EXPECT_EQ(changes, 0);

    box.LoadLineStyle(TLineStyle(0xFF000000, 10.0f, 2, false));
    EXPECT_EQ(box.List()->currentIndex(), 0);
    EXPECT_FALSE(box.UpDown()->isEnabled());
    EXPECT_FALSE(box.Button()->isEnabled());

    box.StyleSelect(3); // data 2
    EXPECT_TRUE(box.UpDown()->isEnabled());
    EXPECT_TRUE(box.Button()->isEnabled());
    EXPECT_EQ(changes, 1);
    TLineStyle stored;
    box.StoreLineStyle(stored);
    EXPECT_TRUE(stored.Visible);
    EXPECT_EQ(stored.LineStyle, 2);

    box.UpDown()->SetPosition(2.5);
    box.WidthChange();
    box.StoreLineStyle(stored);
    EXPECT_FLOAT_EQ(stored.Width, 25.0f);

    // Without a handler the colour button does nothing; with one it takes
    // the returned colour and alpha.
    box.ColorButtonClick();
    box.StoreLineStyle(stored);
    EXPECT_EQ(stored.Color, 0xFF000000u);
    box.OnBtnClick = [](QObject*, quint32& Color, bool& Accepted, quint8& Alpha) {
        EXPECT_EQ(Alpha, 255);
        // The handler's colour has red in the low byte, the stored one has alpha on top and then
        // red: 0x00FFFF with alpha 0x80 becomes 0x80FFFF00.
        Color = 0x00FFFF; // yellow
        Alpha = 0x80;
        Accepted = true;
    };
    box.ColorButtonClick();
    box.StoreLineStyle(stored);
    EXPECT_EQ(stored.Color, 0x80FFFF00u);

    // A light line colour is shown on a black background in the closed box.
    box.LoadLineStyle(TLineStyle(0xFFFFFFE0, 10.0f, 0, true));
    const QImage image = box.List()->grab().toImage();
    int black = 0;
    for (int x = 0; x < image.width(); ++x)
        black += qGray(image.pixel(x, image.height() / 2 - 6)) < 30;
    EXPECT_GT(black, image.width() / 3);
}
