// The print dialog: counts of items and sheets, the button that fills the
// last sheet, the modes, and the back-side choice that a printer printing
// both sides itself takes away.
#include "shell/PrintCommand.h"

#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Describes a sheet with two positions; the data source counts as found when a media list is
// passed. The input keeps only a pointer to that list, so the caller's vector has to outlive the
// dialog.
TPrintDialogInput Input(bool TwoSided, bool Duplex, std::vector<TMediumChoice>* Media = nullptr)
{
    TPrintDialogInput I;
    I.Kind = 1;
    I.Positions = 2;
    I.PrinterName = QStringLiteral("Laser");
    I.TwoSided = TwoSided;
    I.PrinterDuplex = Duplex;
    I.DataSourceFound = Media != nullptr;
    I.SeriesMedia = Media;
    return I;
}

} // namespace

TEST(PrintDialog, CountsFollowCopiesAndFillingTheSheet)
{
    // The print settings are global and the dialog starts from them, so every test begins by
    // resetting them.
    PrintSettings() = TPrintSettings();
    // The sheet count is written with the program's number settings.
    const TFormatSettings Saved = FormatSettings();
    // The expected counts use a decimal comma, which depends on these global settings; they are
    // put back after the steps so that other tests find them unchanged.
    SetFormatSettings(TFormatSettings::German());
    TDlgDrucken Dialog(Input(true, false));
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Drucken von Inlaycards-Blättern ..."));
    EXPECT_FALSE(Dialog.RBVideo->isEnabled());
    EXPECT_TRUE(Dialog.RBGleich->isChecked());
    struct Step
    {
        int Copies;       // set, or 0: press the fill button
        int Value, Sheets;
        const char* Shown;
    };
    // Each step builds on the one before. With two positions, 5 copies are 2,5 sheets, counted as
    // 3. The fill button goes to 6; pressed on a full sheet it adds a whole one and goes to 8.
    // From 1 copy it goes to 2.
    const Step Steps[] = {{5, 5, 3, "2,5"}, {0, 6, 3, "3,0"}, {0, 8, 4, "4,0"}, {1, 1, 1, "0,5"}, {0, 2, 1, "1,0"}};
    for (const Step& S : Steps) {
        if (S.Copies)
            Dialog.IIKopien->setValue(S.Copies);
        else
            Dialog.BtnAddBlatt->click();
        EXPECT_EQ(Dialog.IIKopien->value(), S.Value);
        EXPECT_EQ(Dialog.TxtAnzObjekte->text(), QString::number(S.Value));
        EXPECT_EQ(Dialog.TxtAnzBlaetter->text(), QString::fromLatin1(S.Shown));
        EXPECT_EQ(PrintSettings().PrintSheetCount, S.Sheets);
    }
    SetFormatSettings(Saved);
    Dialog.RBAlleBlaetter->setChecked(true);
    // Starts as the opposite of the expected result, so the check passes only if StoreChoices
    // really writes to it.
    bool EachSheet = true;
    Dialog.StoreChoices(EachSheet);
    EXPECT_FALSE(EachSheet);
    EXPECT_EQ(PrintSettings().PrintCopiesCount, 2);
    EXPECT_TRUE(PrintSettings().PrintAllFronts);
    // the next dialog starts with the last choices
    TDlgDrucken Next(Input(true, false));
    EXPECT_EQ(Next.IIKopien->value(), 2);
    EXPECT_TRUE(Next.RBAlleBlaetter->isChecked());
}

TEST(PrintDialog, BackSideChoiceAndSeriesMode)
{
    PrintSettings() = TPrintSettings();
    // Presets the fronts-first choice, so the check on the duplex dialog shows that the printer's
    // ability overrides the stored setting.
    PrintSettings().PrintEachSheet = false;
    PrintSettings().PrintAllFronts = true;
    {
        TDlgDrucken OneSided(Input(false, false));
        EXPECT_FALSE(OneSided.GBRueckseiten->isEnabled());
        // a printer printing both sides itself prints each back with its front
        TDlgDrucken Duplex(Input(true, true));
        EXPECT_FALSE(Duplex.GBRueckseiten->isEnabled());
        EXPECT_TRUE(Duplex.RBJedesBlatt->isChecked());
    }
    // Declared before the dialog and therefore destroyed after it. The list is empty but its
    // address is not null, which is enough to enable the series mode; OK stays off until media are
    // chosen.
    std::vector<TMediumChoice> Media;
    TDlgDrucken Dialog(Input(true, false, &Media));
    ASSERT_TRUE(Dialog.RBVideo->isEnabled());
    Dialog.RBVideo->setChecked(true);
    EXPECT_FALSE(Dialog.PnGleich->isEnabled());
    EXPECT_FALSE(Dialog.BtnOK->isEnabled()); // no media chosen
    const auto Picker = TDlgDrucken::PickMedia;
    // PickMedia is a replaceable static function. The substitute fills the list without opening a
    // window, and the original is put back right after the click.
    TDlgDrucken::PickMedia = [](std::vector<TMediumChoice>& M, QWidget*) {
        M = {{QStringLiteral("0001"), nullptr}, {QStringLiteral("0002"), nullptr}, {QStringLiteral("0003"), nullptr}};
        return true;
    };
    Dialog.BtnVEAuswaehlen->click();
    TDlgDrucken::PickMedia = Picker;
    EXPECT_EQ(Dialog.LVVEKassetten->count(), 3);
    EXPECT_TRUE(Dialog.BtnOK->isEnabled());
    EXPECT_EQ(PrintSettings().PrintItemCount, 3);
    // Three media on sheets with two positions need 1.5 sheets, rounded up to 2.
    EXPECT_EQ(PrintSettings().PrintSheetCount, 2);
    bool EachSheet = true;
    Dialog.StoreChoices(EachSheet);
    EXPECT_TRUE(PrintSettings().PrintFromDataSource);
}

TEST(PrintDialog, MoreThanOneDiscIsConfirmedFirst)
{
    PrintSettings() = TPrintSettings();
    const auto Confirm = TDlgDrucken::ConfirmDiscs;
    QList<int> Asked;
    bool Answer = false;
    TDlgDrucken::ConfirmDiscs = [&](int Items, QWidget*) {
        Asked.append(Items);
        return Answer;
    };
    TPrintDialogInput I = Input(false, false);
    // With one position per sheet every copy is a disc of its own. The question therefore depends
    // on the number of items: none for 1, one for each attempt with 3.
    I.Kind = 6;
    I.Positions = 1;
    TDlgDrucken Dialog(I);
    Dialog.BtnOK->click(); // one disc: no question
    EXPECT_EQ(Dialog.result(), int(QDialog::Accepted));
    // Clears the accepted result of the first click; otherwise the check after the refused
    // question would still read the old value.
    Dialog.setResult(QDialog::Rejected);
    Dialog.IIKopien->setValue(3);
    Dialog.BtnOK->click();
    EXPECT_EQ(Dialog.result(), int(QDialog::Rejected)); // stays open
    Answer = true;
    Dialog.BtnOK->click();
    EXPECT_EQ(Dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(Asked, (QList<int>{3, 3}));
    TDlgDrucken::ConfirmDiscs = Confirm;
}

TEST(PrintDialog, PrinterButtonShowsTheChosenPrinterAndItsDuplex)
{
    TFakePrintDevice Device;
    Device.Names = {QStringLiteral("Laser"), QStringLiteral("Duplex")};
    Device.Default = QStringLiteral("Laser");
    Device.Caps[QStringLiteral("Laser")] = TestCaps();
    TDeviceCaps Both = TestCaps();
    Both.CanDuplex = true;
    Both.DefaultDuplex = 2;
    Device.Caps[QStringLiteral("Duplex")] = Both;
    // The shared printer is released before the device is exchanged, so that none set up on the
    // previous device stays in use. The same happens at the end, because Device is a local
    // variable.
    FreeSharedPrinter();
    SetPrintDevice(&Device);
    PrintSettings() = TPrintSettings();
    PrintSettings().PrintEachSheet = false;
    PrintSettings().PrintAllFronts = true;
    const auto Choose = TDlgDrucken::ChoosePrinter;
    // Replaces the printer selection by a function that switches the shared printer directly. The
    // dialog then has to read the new name and its duplex ability from there, which turns off the
    // back-side choice and selects sheet by sheet.
    TDlgDrucken::ChoosePrinter = [](int, QWidget*) { SharedPrinter().SetPrinterName(QStringLiteral("Duplex")); };
    {
        TDlgDrucken Dialog(Input(true, false));
        EXPECT_TRUE(Dialog.GBRueckseiten->isEnabled());
        Dialog.BtnDrucker->click();
        EXPECT_EQ(Dialog.TxtDrucker->text(), QStringLiteral("Duplex"));
        EXPECT_FALSE(Dialog.GBRueckseiten->isEnabled());
        EXPECT_TRUE(Dialog.RBJedesBlatt->isChecked());
    }
    TDlgDrucken::ChoosePrinter = Choose;
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
}
