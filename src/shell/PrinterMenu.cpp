#include "shell/PrinterMenu.h"

#include "foundation/runtime/OutsideText.h"
#include "shell/PrintCommand.h"
#include "shell/PrinterCheck.h"
#include "shell/TFrmMain.h"

#include "foundation/startup/ProductConstants.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

QPointer<QMenu> PMDrucken;
QPointer<TFrmMain> MenuOwner;
QAction* MIDruLine = nullptr;

// Runs the print command on the printer of list index Index and selects the
// printer selected before again in every case.
void PrintOn(TFrmMain& Main, int Index)
{
    TPrinter& Printer = SharedPrinter();
    const int Remembered = Printer.GetPrinterIndex();
    try {
        Printer.SetPrinterIndex(Index);
        PrintLayout(Main, false);
    } catch (const std::exception& E) {
        try {
            Printer.SetPrinterIndex(Remembered);
        } catch (...) {
        }
        Main.HandleException(&Main, E);
        return;
    }
    Printer.SetPrinterIndex(Remembered);
}

} // namespace

QMenu* PrinterMenu()
{
    return PMDrucken;
}

void RebuildPrinterMenu()
{
    if (!PMDrucken || !MenuOwner)
        return;
    // The printer items carry their list index; the fixed items have none.
    for (QAction* A : PMDrucken->actions())
        if (A->data().isValid()) {
            PMDrucken->removeAction(A);
            A->deleteLater();
        }
    TPrinter& Printer = SharedPrinter();
    const QStringList Names = Printer.GetPrinters();
    // Without any printer there is no current one to leave out (asking for
    // it would fail), and the menu keeps only its fixed items.
    const int Selected = Names.isEmpty() ? -1 : Printer.GetPrinterIndex();
    TFrmMain* Main = MenuOwner;
    for (int I = 0; I < Names.size(); ++I) {
        if (I == Selected)
            continue;
        auto* A = new QAction(QStringLiteral("Drucken auf ") + CaptionText(Names[I]), PMDrucken);
        A->setData(I);
        QObject::connect(A, &QAction::triggered, Main, [Main, I] { PrintOn(*Main, I); });
        PMDrucken->insertAction(MIDruLine, A);
    }
    if (QAction* Print = Main->Action(QStringLiteral("AcDateiDrucken")))
        Print->setToolTip(Names.isEmpty() ? QString() : ToolTipHtml(Printer.GetPrinterName()));
}

void SetUpPrinter(QWidget* Parent)
{
    ReportUnusablePrinter(*PrinterErrorMessage(Parent, SelectedPrinterState()), true);
    TVarnPrinterSetup(Parent).Execute();
    ReportUnusablePrinter(*PrinterErrorMessage(Parent, SelectedPrinterState()), false);
    RebuildPrinterMenu();
}

void InstallPrinterMenu(TFrmMain& Main, QToolBar* Bar)
{
    auto* Button = qobject_cast<QToolButton*>(Bar->widgetForAction(Main.Action(QStringLiteral("AcDateiDrucken"))));
    if (!Button)
        return;
    PMDrucken = new QMenu(Button);
    PMDrucken->setObjectName(QStringLiteral("PMDrucken"));
    MenuOwner = &Main;
    MIDruLine = PMDrucken->addSeparator();
    MIDruLine->setObjectName(QStringLiteral("MIDruLine"));
    if (QAction* SetUp = Main.Action(QStringLiteral("AcDruckerEinrichten")))
        PMDrucken->addAction(SetUp);
    Button->setMenu(PMDrucken);
    Button->setPopupMode(QToolButton::MenuButtonPopup);
}
