/*
 * Answers whether a printer can take a print now and, before a print, brings the user to one that
 * can or refuses. The state queries test in a fixed order, first the installed list, then the
 * device settings, then the queue, and the first failure becomes the reason. The check before a
 * print words its message from that state and asks for the readiness again after a dialog, as the
 * choice may have changed meanwhile.
 */
#include "shell/PrinterCheck.h"

#include "shell/DiscPrinterDialog.h"

#include "document/TBlattInfo.h"
#include "foundation/messages/ButtonKinds.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <algorithm>

namespace {

// Last step of both state queries; it never yields NoSettings, so the callers test the settings
// before. The first matching case wins: a queue that is both refusing and stopped is reported as
// Refusing, and an unknown one as Missing whatever its other flags say.
TPrinterState StateOfQueue(TPrinter& P, const QString& Name)
{
    TPrinterState State;
    State.Queue = P.Device().QueueState(Name);
    State.Why = !State.Queue.Known       ? TPrinterReadiness::Missing
              : !State.Queue.Accepting   ? TPrinterReadiness::Refusing
              : State.Queue.Stopped      ? TPrinterReadiness::Stopped
                                         : TPrinterReadiness::Ready;
    return State;
}

// Whether the printer system has the printer Name now: its list is read
// again, as a queue may have gone (or come) since the program started.
bool InstalledNow(TPrinter& P, const QString& Name)
{
    // A failure to read the list counts as not installed, so the checks give an answer instead of
    // throwing.
    try {
        return !Name.isEmpty() && P.Device().PrinterNames().contains(Name);
    } catch (...) {
        return false;
    }
}

} // namespace

TPrinterState PrinterState(const QString& Name)
{
    TPrinter& P = SharedPrinter();
    // On the early returns Queue keeps its defaults; the message reads it for Refusing and Stopped
    // alone, which come from StateOfQueue.
    TPrinterState State;
    if (!InstalledNow(P, Name)) {
        State.Why = TPrinterReadiness::Missing;
        return State;
    }
    TDeviceCaps Caps;
    if (!P.Device().ReadCaps(Name, Caps)) {
        State.Why = TPrinterReadiness::NoSettings;
        return State;
    }
    return StateOfQueue(P, Name);
}

TPrinterReadiness PrinterReadiness(const QString& Name)
{
    return PrinterState(Name).Why;
}

TPrinterState SelectedPrinterState()
{
    TPrinter& P = SharedPrinter();
    TPrinterState State;
    // Tested first, so that no printer name is asked for while the list is empty.
    if (P.GetPrinters().isEmpty()) {
        State.Why = TPrinterReadiness::Missing;
        return State;
    }
    const QString Name = P.GetPrinterName();
    if (!InstalledNow(P, Name)) {
        State.Why = TPrinterReadiness::Missing;
        return State;
    }
    if (!P.HasDevMode()) {
        State.Why = TPrinterReadiness::NoSettings;
        return State;
    }
    return StateOfQueue(P, Name);
}

TPrinterReadiness SelectedPrinterReadiness()
{
    return SelectedPrinterState().Why;
}

std::unique_ptr<TExtDialog> PrinterErrorMessage(QWidget* Owner, const TPrinterState& State)
{
    auto D = std::make_unique<TExtDialog>(Owner);
    D->Title = QStringLiteral("Hinweis!");
    D->DialogType = mtWarning;
    D->Info = {QStringLiteral("Der ausgewählte Drucker "), QStringLiteral("\"%s\""),
               State.Why == TPrinterReadiness::NoSettings ? QStringLiteral("meldet keine Papierformate und Einstellungen.")
                                                          : QStringLiteral("ist derzeit nicht verfügbar.")};
    // Why the queue takes no print, in its administrator's or driver's words.
    if (State.Why == TPrinterReadiness::Refusing || State.Why == TPrinterReadiness::Stopped) {
        QString Line = QueueStateText(State.Queue);
        // The line becomes part of a format text: "50% done" has to be "50%% done", or its percent
        // sign would be taken for a placeholder.
        Line.replace(QLatin1Char('%'), QStringLiteral("%%"));
        D->Info.append(Line);
    }
    D->Info.append(QString());
    D->Info.append(QStringLiteral("%s"));
    D->Position = poAppCenter;
    return D;
}

bool CheckPrintPrinter(int Kind, QWidget* Parent)
{
    if (Kind == skDisc) {
        const TPrinterState Disc = PrinterState(ProgramSettings.DiscPrinter);
        if (Disc.Why == TPrinterReadiness::Ready)
            return true;
        // A disc printer that is there but cannot print is named with the
        // reason before its settings open; one that is gone or not chosen
        // is simply chosen anew.
        if (Disc.Why != TPrinterReadiness::Missing)
            PrinterErrorMessage(Parent, Disc)
                ->ExecuteFmtArgs(ProgramSettings.DiscPrinter,
                                 QStringLiteral("Wählen Sie bitte einen Drucker für den CD-Druck, der jetzt drucken kann."));
        // The dialog may leave another disc printer in the settings, so the name is read afresh
        // and tested, not the state from above.
        return TDlgVerwCDDruck::Execute(Parent) && PrinterReadiness(ProgramSettings.DiscPrinter) == TPrinterReadiness::Ready;
    }
    const TPrinterState State = SelectedPrinterState();
    if (State.Why == TPrinterReadiness::Ready)
        return true;
    auto Message = PrinterErrorMessage(Parent, State);
    TPrinter& Printer = SharedPrinter();
    const QStringList Names = Printer.GetPrinters();
    // Another printer that can print, as the automatic choice finds one
    // (no fax); without one the set-up's reason would not fit a print.
    const bool Other = std::any_of(Names.begin(), Names.end(), [](const QString& Name) {
        return !Name.toLower().contains(QStringLiteral("fax")) && PrinterReadiness(Name) == TPrinterReadiness::Ready;
    });
    if (Other) {
        ReportUnusablePrinter(*Message, true);
        // The message's outcome is judged by the printer selected afterwards, not by the one that
        // failed.
        return SelectedPrinterReadiness() == TPrinterReadiness::Ready;
    }
    QString Name;
    // Without printers the name stays empty and the message shows empty quotes.
    if (!Names.isEmpty())
        Name = Printer.GetPrinterName();
    Message->ExecuteFmtArgs(Name, QStringLiteral("Es gibt keinen Drucker, auf dem jetzt gedruckt werden kann."));
    return false;
}

void SelectPreferredPrinter(const QString& Name)
{
    // An empty name counts as Missing and changes nothing; a printer already selected is not set
    // again.
    TPrinter& Printer = SharedPrinter();
    if (PrinterReadiness(Name) == TPrinterReadiness::Ready && Printer.GetPrinterName() != Name)
        Printer.SetPrinterName(Name);
}
