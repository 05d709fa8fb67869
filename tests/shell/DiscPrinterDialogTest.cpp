// The disc-printer settings on a made-up printer system: a printer must be
// chosen before the settings can be taken over, "Verwerfen" changes nothing,
// another paper size refills the sources and keeps the chosen one, and the
// selected printer is the same afterwards.
#include "shell/DiscPrinterDialog.h"

#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/printer/TPrinter.h"

#include "shell/PrintCommand.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class DiscPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeSharedPrinter();
        Saved = ProgramSettings;
        Device.Names = {QStringLiteral("Laser"), QStringLiteral("Tinte")};
        Device.Default = QStringLiteral("Laser");
        Device.Caps[QStringLiteral("Laser")] = TestCaps();
        TDeviceCaps Disc = TestCaps();
        Disc.Bins.append({5, QStringLiteral("Rear"), QStringLiteral("Hinten")});
        Device.Caps[QStringLiteral("Tinte")] = Disc;
        SetPrintDevice(&Device);
        ProgramSettings.DiscPrinter.clear();
        ProgramSettings.DiscMedium = ProgramSettings.DiscFormat = ProgramSettings.DiscSource = 0;
    }
    void TearDown() override
    {
        ProgramSettings = Saved;
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
    TFakePrintDevice Device;
    TProgramSettings Saved;
};

void Choose(QComboBox* Box, const QString& Text)
{
    const int Index = Box->findText(Text);
    ASSERT_GE(Index, 0) << Text.toStdString();
    Box->setCurrentIndex(Index);
}

} // namespace

TEST_F(DiscPrinterTest, ChosenPrinterAndMediaAreStoredAndSelectionComesBack)
{
    {
        TDlgVerwCDDruck Dialog;
        EXPECT_FALSE(Dialog.BtnUebernehmen->isEnabled());
        EXPECT_EQ(Dialog.CBDrucker->currentIndex(), -1);
        Choose(Dialog.CBDrucker, QStringLiteral("Tinte"));
        EXPECT_TRUE(Dialog.BtnUebernehmen->isEnabled());
        EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Tinte"));
        Choose(Dialog.CBMedienTypen, QStringLiteral("Hochglanz"));
        Choose(Dialog.CBQuellen, QStringLiteral("Hinten"));
        // another paper refills the sources and keeps the chosen one
        Choose(Dialog.CBFormate, QStringLiteral("DIN A5"));
        EXPECT_EQ(Dialog.CBQuellen->currentText(), QStringLiteral("Hinten"));
        Dialog.Finish(true);
    }
    EXPECT_EQ(ProgramSettings.DiscPrinter, QStringLiteral("Tinte"));
    EXPECT_EQ(ProgramSettings.DiscMedium, 3);
    EXPECT_EQ(ProgramSettings.DiscFormat, 11);
    EXPECT_EQ(ProgramSettings.DiscSource, 5);
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Laser"));

    // Opening again shows the stored values; "Verwerfen" keeps them.
    TDlgVerwCDDruck Again;
    EXPECT_EQ(Again.CBDrucker->currentText(), QStringLiteral("Tinte"));
    EXPECT_EQ(Again.CBFormate->currentText(), QStringLiteral("DIN A5"));
    EXPECT_EQ(Again.CBQuellen->currentText(), QStringLiteral("Hinten"));
    Choose(Again.CBDrucker, QStringLiteral("Laser"));
    Again.Finish(false);
    EXPECT_EQ(ProgramSettings.DiscPrinter, QStringLiteral("Tinte"));
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Laser"));
}

TEST_F(DiscPrinterTest, AStoredPrinterThatIsGoneHasToBeChosenAgain)
{
    ProgramSettings.DiscPrinter = QStringLiteral("Weg");
    TDlgVerwCDDruck Dialog;
    EXPECT_FALSE(Dialog.BtnUebernehmen->isEnabled());
    EXPECT_EQ(Dialog.CBDrucker->currentIndex(), -1);
}

namespace {

// The started main window on the made-up printer system with one printer.
struct DiscPrinterGone : TMainWindowFixture
{
    TFakePrintDevice Device;
    TProgramSettings Saved;
    void SetUp() override
    {
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Laser")};
        Device.Default = QStringLiteral("Laser");
        Device.Caps[QStringLiteral("Laser")] = TestCaps();
        SetPrintDevice(&Device);
        TMainWindowFixture::SetUp();
        Saved = ProgramSettings;
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        ProgramSettings = Saved;
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
};

} // namespace

// A remembered disc printer that was removed is asked for again, as when
// none is set: printing discs never falls back to the default printer.
TEST_F(DiscPrinterGone, PrintingDiscsAsksForThePrinterAgain)
{
    UseKinds({skDisc});
    ASSERT_EQ(Main->CurrentBlattArt(), skDisc);
    ProgramSettings.DiscPrinter = QStringLiteral("Entfernt");
    QString Shown;
    WhenShown([&Shown](QDialog* D) {
        Shown = QString::fromLatin1(D->metaObject()->className());
        D->reject();
    });
    PrintLayout(*Main);
    EXPECT_EQ(Shown, QStringLiteral("TDlgVerwCDDruck"));
    EXPECT_TRUE(Device.Jobs.isEmpty());
    EXPECT_EQ(ProgramSettings.DiscPrinter, QStringLiteral("Entfernt"));
}
