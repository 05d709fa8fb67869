// The printer drop-down of the started main window on a made-up printer
// system: one item per printer except the selected one, in list order, above
// the fixed items; the print action's hint names the selected printer.
#include "MainWindowFixture.h"
#include "common/ShownAsText.h"
#include "shell/PrinterMenu.h"

#include "common/ModalWindow.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/printer/TPrinter.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Starts the main window on a fake print device and compares the drop-down's actions, flattened to
// strings, with the expected list. Then it selects another printer and rebuilds the menu to see
// the list follow. The shared printer and the print device outlive a single window, so both are
// set up before the window is made and put back after it is gone.
TEST(PrinterMenu, ListsEveryOtherPrinterAboveTheSetUpItem)
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetShellSettings(Dir.path());

    // Handed out by address below, so it has to outlive the window in the inner block.
    TFakePrintDevice Device;
    Device.Names = {QStringLiteral("Laser"), QStringLiteral("Tinte"), QStringLiteral("Foto")};
    Device.Default = QStringLiteral("Tinte");
    for (const QString& Name : Device.Names)
        Device.Caps[Name] = TestCaps();
    FreeSharedPrinter();
    SetPrintDevice(&Device);
    {
        auto Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        // Answers the start window in code, so startup goes on with a new layout and no dialog
        // waits for input.
        Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
            Choice = scNewLayout;
            return true;
        };
        TFrmMain* M = Main.get();
        RunStartup(M);
        ASSERT_NE(PrinterMenu(), nullptr);
        // Each action becomes "text/data". The data is the index in the full printer list, not the
        // menu row: Tinte (1) is left out, so Foto keeps 2. The set-up item carries no data and
        // ends in a bare slash.
        QStringList Items;
        for (QAction* A : PrinterMenu()->actions())
            Items << (A->isSeparator() ? QStringLiteral("-") : A->text() + QLatin1Char('/') + A->data().toString());
        EXPECT_EQ(Items, (QStringList{QStringLiteral("Drucken auf Laser/0"), QStringLiteral("Drucken auf Foto/2"),
                                      QStringLiteral("-"), QStringLiteral("Drucker &einrichten .../")}));
        EXPECT_EQ(ShownTipText(M->Action(QStringLiteral("AcDateiDrucken"))->toolTip()), QStringLiteral("Tinte"));
        SharedPrinter().SetPrinterName(QStringLiteral("Foto"));
        // With Foto selected, Laser and Tinte remain, again in list order.
        RebuildPrinterMenu();
        EXPECT_EQ(PrinterMenu()->actions().first()->text(), QStringLiteral("Drucken auf Laser"));
        EXPECT_EQ(PrinterMenu()->actions().at(1)->text(), QStringLiteral("Drucken auf Tinte"));
        Main->close();
    }
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
}
