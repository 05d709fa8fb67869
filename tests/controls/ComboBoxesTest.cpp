/*
 * Checks the combo boxes that attach a number to each item and translate between that number and
 * the selection. The plain box is tested with and without an edit part, the data box with its
 * direct comparison and then with handlers that replace it. The hatch and pen style boxes fill
 * their own lists, so what matters there is that the selection survives a refill and that an empty
 * selection still yields a style.
 */
#include "controls/ComboBoxes.h"
#include "foundation/runtime/TList.h"

#include <QImage>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(ComboBoxes, TextFollowsSelectionAndEditPart)
{
    TMyComboBox box;
    box.AddItem("eins", 1);
    box.AddItem("zwei", -1);
    box.SetStyle(csDropDown);
    box.setCurrentIndex(-1);
    box.lineEdit()->setText("getippt");
    EXPECT_EQ(box.Text(), "getippt");
    // Text that matches no item stays in the edit part with nothing selected; text that matches,
    // as "zwei" does below, selects its item.
    box.SetText("frei");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.lineEdit()->text(), "frei");
    box.SetText("zwei");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.Text(), "zwei");
    // Replaces only the caption: the selection and the attached number -1 stay.
    box.PutItem(1, "drei");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.Text(), "drei");
    EXPECT_EQ(box.Object(1), -1);

    box.SetStyle(csDropDownList);
    // Without an edit part there is nowhere to keep unknown text, so the selection and the text
    // both become empty.
    box.SetText("gibt es nicht");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.Text(), "");
    // Item gives an empty string beyond the end, whereas Object throws below for index 2 in a list
    // of two.
    EXPECT_EQ(box.Item(7), "");
    try {
        box.Object(2);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Listenindex überschreitet das Maximum (2)");
    }
}

TEST(ComboBoxes, DataComboBoxMapsValues)
{
    TDataComboBox box;
    EXPECT_EQ(box.lineEdit(), nullptr);
    box.AddItem("a", 5);
    box.AddItem("b", 3);
    box.AddItem("c", 0);
    EXPECT_EQ(box.GetValue(), 0);
    box.SetValue(3);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.GetValue(), 3);
    // Without handlers an unknown value clears the selection. Once OnSetValue is set, an unknown
    // value keeps it instead.
    box.SetValue(42);
    EXPECT_EQ(box.currentIndex(), -1);

    // Through the events: both 5 and 3 stand for "odd"; the first one wins,
    // items without data are skipped, and no match keeps the selection.
    int calls = 0;
    box.OnSetValue = [&](QWidget*, qintptr Data, int Value, bool& Match) {
        ++calls;
        EXPECT_NE(Data, 0);
        // For value 1, item 0 already matches because 5 % 2 is 1. Value 7 can match nothing, since
        // the remainder is 0 or 1 here.
        Match = (Data % 2) == Value;
    };
    box.OnGetValue = [](QWidget*, qintptr Data, int& Value) { Value = int(Data) * 10; };
    box.SetValue(1);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.GetValue(), 50);
    box.SetValue(7);
    EXPECT_EQ(box.currentIndex(), 0);
    box.setCurrentIndex(2);
    EXPECT_EQ(box.GetValue(), 0); // nil data
}

TEST(ComboBoxes, HatchAndPenStyleBoxes)
{
    TGPHatchStyleBox hatch;
    EXPECT_EQ(hatch.lineEdit(), nullptr);
    ASSERT_EQ(hatch.count(), 54);
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(hatch.Object(i), i);
    hatch.setCurrentIndex(-1);
    // With nothing selected the last style, 53, is returned rather than -1.
    EXPECT_EQ(hatch.GetHatchStyle(), 53);
    hatch.SetHatchStyle(7);
    EXPECT_EQ(hatch.GetHatchStyle(), 7);
    hatch.FillItems();
    EXPECT_EQ(hatch.GetHatchStyle(), 7);
    hatch.SetForeARGB(0xFF123456);
    // Replaces the top byte only: 0xFF123456 becomes 0x80123456. ForeColor gives the same colour
    // with red in the low byte, 0x563412.
    hatch.SetForeAlpha(128);
    EXPECT_EQ(hatch.ForeARGB(), 0x80123456u);
    EXPECT_EQ(hatch.ForeColor(), 0x563412u);
    hatch.SetBackColorAlpha(0x40, 0x0000FF);
    EXPECT_EQ(hatch.BackARGB(), 0x40FF0000u);
    hatch.SetBackColor(0xFF0000);
    EXPECT_EQ(hatch.BackARGB(), 0x400000FFu);

    TCBPenStyles pens;
    EXPECT_EQ(pens.lineEdit(), nullptr);
    EXPECT_EQ(pens.count(), 5);
    pens.SetPenStyle(psDot);
    // One bit per style decides which are listed. The list is rebuilt, and psDot has to stay
    // selected although its row changes.
    pens.SetShowStyles(PenStyleBit(psDot) | PenStyleBit(psClear));
    ASSERT_EQ(pens.count(), 2);
    EXPECT_EQ(pens.GetPenStyle(), psDot);
    pens.setCurrentIndex(-1);
    EXPECT_EQ(pens.GetPenStyle(), psClear);
    EXPECT_EQ(PenStyleName(psDashDotDot), "Strich-Punkt-Punkt");

    // The closed box shows the sample line of the selected style.
    pens.SetShowStyles(PenStyleBit(psSolid));
    pens.setCurrentIndex(0);
    pens.resize(200, 24);
    const QImage image = pens.grab().toImage();
    int dark = 0;
    // Looks only at a strip near the left, 30 by 8 pixels around the middle of the height, where
    // the sample line runs.
    for (int x = 10; x < 40; ++x)
        for (int y = 8; y < 16; ++y)
            dark += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(dark, 10);
}
