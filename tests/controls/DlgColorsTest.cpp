/*
 * Checks the colour dialog, which offers a preset grid on its first page and a colour space with
 * number fields on its second. A dialog is loaded by a Prepare call, changed through clicks, keys
 * or fields, and read by the matching Result call, mostly without running it modally. The last
 * test also goes through the blocking entry point. Dialog colours have red in the low byte, so red
 * is 0x0000FF.
 */
#include "controls/ButtonControls.h"
#include "controls/DlgColors.h"
#include "controls/TImgButton.h"
#include "controls/TZoomTrackBar.h"
#include "controls/UpDowns.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The cell of preset row and column in the grid's 15/5-pixel layout.
QPoint PresetCellCentre(int Row, int Column)
{
    // Each step is 20 pixels, a cell of 15 and a gap of 5, and 7 is the middle of a cell. The
    // first step is skipped in both directions, so row 0, column 2 lies at (67, 27).
    return QPoint((Column + 1) * 20 + 7, (Row + 1) * 20 + 7);
}

// Runs one way of choosing on a fresh dialog and returns ARGB. It starts from opaque green, so a
// way without effect would return 0xFF00FF00 and not pass for red.
quint32 ChooseWithAlpha(const std::function<void(TDlgColors&)>& Choose)
{
    TDlgColors dialog;
    dialog.PrepareAlpha(0x00FF00, 255);
    dialog.show();
    Choose(dialog);
    quint32 colour;
    quint8 alpha;
    dialog.ResultAlpha(colour, alpha);
    // Swaps the red and blue bytes: colour 0x0000FF with alpha 255 becomes 0xFFFF0000.
    return (quint32(alpha) << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

} // namespace

TEST(DlgColors, EveryWayOfChoosingGivesTheSameColour)
{
    // Pure red (preset row 0, column C) through each way of the dialog.
    const std::vector<std::function<void(TDlgColors&)>> ways = {
        [](TDlgColors& D) {
            D.Pages()->setCurrentIndex(0);
            QTest::mouseClick(D.Grid(), Qt::LeftButton, Qt::NoModifier, PresetCellCentre(0, 2));
        },
        [](TDlgColors& D) {
            D.Pages()->setCurrentIndex(0);
            QTest::keyClicks(D.Grid(), "c0");
        },
        [](TDlgColors& D) {
            D.Pages()->setCurrentIndex(1);
            // In the colour space x is the hue and y 128 is the row of full colour, so the left
            // edge there is pure red.
            QTest::mouseClick(D.ColorSpace(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 128));
        },
        [](TDlgColors& D) {
            D.Pages()->setCurrentIndex(1);
            D.InputR()->SetValue(255);
            D.InputG()->SetValue(0);
            D.InputB()->SetValue(0);
            // Setting the fields alone is not relied on to change the colour; this call takes over
            // all three together.
            D.RGBInput();
        },
        [](TDlgColors& D) {
            D.Pages()->setCurrentIndex(1);
            D.InputH()->SetValue(0);
            D.HueInput();
            D.InputS()->SetValue(255);
            D.SaturationInput();
            D.InputV()->SetValue(255);
            D.ValueInput();
        },
    };
    for (size_t i = 0; i < ways.size(); ++i)
        EXPECT_EQ(ChooseWithAlpha(ways[i]), 0xFFFF0000u) << "way " << i;
}

TEST(DlgColors, PagesPresetsKeysAndInputs)
{
    TDlgColors dialog;
    dialog.PrepareTransparent(TDlgColors::TransparentColor, true);
    EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
    EXPECT_TRUE(dialog.TransparentBox()->isChecked());
    // While "transparent" is ticked the second page is hidden. Unticking brings it back and the
    // colour becomes white.
    EXPECT_FALSE(dialog.Pages()->isTabVisible(1));
    EXPECT_EQ(dialog.ColorNameText(), "Transparent");
    EXPECT_EQ(dialog.ResultTransparent(), TDlgColors::TransparentColor);
    dialog.TransparentBox()->click();
    EXPECT_EQ(dialog.ResultTransparent(), 0xFFFFFFu);
    EXPECT_TRUE(dialog.Pages()->isTabVisible(1));

    TDlgColors white;
    // With false as second argument the transparent colour is shown as white, which sits in the
    // presets at row 10, column 12.
    white.PrepareTransparent(TDlgColors::TransparentColor, false);
    EXPECT_EQ(white.PresetRow(), 10);
    EXPECT_EQ(white.PresetColumn(), 12);
    EXPECT_EQ(white.ColorNameText(), "Weiß");

    TDlgColors unnamed;
    unnamed.PrepareTransparent(0x010203, false);
    // A colour that is not among the presets opens the second page, since the grid has no cell to
    // mark.
    EXPECT_EQ(unnamed.Pages()->currentIndex(), 1);
    EXPECT_EQ(unnamed.ColorNameText(), "<Ohne Namen>");

    // Keys on the first page: "c" then "4"; "-" goes to row 10 in the column.
    TDlgColors keys;
    keys.PrepareTransparent(0x000080, false);
    keys.show();
    // The keys go to the check box, not the grid, and must still choose a preset.
    QTest::keyClicks(keys.TransparentBox(), "c4");
    EXPECT_EQ(keys.PresetColumn(), 2);
    EXPECT_EQ(keys.PresetRow(), 4);
    EXPECT_EQ(keys.NewColor(), TDlgColors::PresetColor(4, 2));
    QTest::keyClick(keys.Grid(), Qt::Key_Minus);
    EXPECT_EQ(keys.PresetRow(), 10);
    QTest::keyClick(keys.Grid(), Qt::Key_Down); // cannot move, still consumed
    EXPECT_EQ(keys.PresetRow(), 10);
    QTest::keyClick(keys.Grid(), Qt::Key_Left);
    EXPECT_EQ(keys.PresetColumn(), 1);

    // Saturation below 255 forces value 255 and the other way round.
    keys.Pages()->setCurrentIndex(1);
    // At least one of saturation and value is kept at 255: lowering one resets the other, in both
    // the dialog's state and its field.
    keys.InputS()->SetValue(100);
    keys.SaturationInput();
    EXPECT_EQ(keys.Value(), 255);
    EXPECT_EQ(keys.InputV()->Value(), 255);
    keys.InputV()->SetValue(100);
    keys.ValueInput();
    EXPECT_EQ(keys.Saturation(), 255);
    EXPECT_EQ(keys.InputS()->Value(), 255);

    // A click beyond the colour space clamps the hue.
    keys.SetFromPoint(300, 200);
    EXPECT_EQ(keys.Hue(), 255);
    EXPECT_EQ(keys.Saturation(), 255);
    // Row 200 lies 72 below the middle row 128, and the value drops by 2 per row: 255 - 144 = 111.
    EXPECT_EQ(keys.Value(), 111);

    // Colour space: upper half white to full colour, lower half to black.
    const QImage& space = TDlgColors::ColorSpaceBitmap();
    EXPECT_EQ(space.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(space.pixelColor(0, 128), QColor(Qt::red));
    // The last row need not be fully black: by the same slope row 255 still has 255 - 254 = 1.
    EXPECT_LE(space.pixelColor(0, 255).red(), 2);
}

TEST(DlgColors, EntryPointsKeepOrReturnColourAndAlpha)
{
    struct Case { quint8 AlphaIn; int Shown; int SetTo; quint8 AlphaOut; };
    // Alpha is shown in percent: 128 of 255 appears as 50. A SetTo of -1 leaves the bar alone, and
    // 33 % gives 84.15, stored as 84.
    const Case cases[] = {{128, 50, -1, 128}, {255, 100, -1, 255}, {255, 100, 33, 84}};
    for (const Case& c : cases) {
        TDlgColors dialog;
        dialog.PrepareAlpha(0x0000FF, c.AlphaIn);
        EXPECT_EQ(dialog.OpacityBar()->Position(), c.Shown);
        if (c.SetTo >= 0)
            dialog.OpacityBar()->SetPosition(c.SetTo);
        quint32 colour;
        quint8 alpha;
        dialog.ResultAlpha(colour, alpha);
        EXPECT_EQ(alpha, c.AlphaOut);
        EXPECT_EQ(colour, 0x0000FFu);
    }

    // Through the modal entry points: Cancel keeps, OK returns.
    for (const bool ok : {false, true}) {
        // ExecuteWithAlpha blocks until the dialog closes, so the timer is set beforehand and
        // fires inside the dialog's own event loop.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TDlgColors*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The arguments are column, then row. Gaps count as grid cells of their own, so a
            // preset sits at twice its number plus two: column 2 at 6, row 0 at 2.
            dialog->GridCellPressed(2 * 3, 2 * 1); // preset row 0, column C: red
            (ok ? dialog->OKButton() : dialog->CancelButton())->click();
        });
        // Both are passed by reference and hold the starting values. Cancel must leave them
        // untouched, including the alpha that the percent scale cannot hold exactly.
        quint32 colour = 0x00FF00;
        quint8 alpha = 77;
        EXPECT_EQ(TDlgColors::ExecuteWithAlpha(colour, alpha), ok);
        EXPECT_EQ(colour, ok ? 0x0000FFu : 0x00FF00u);
        EXPECT_EQ(alpha, ok ? 76 : 77); // 77 shows as 30 %, which gives back 76.5, to even 76
    }
}
