#include "shell/PrinterCheck.h"

#include "shell/DiscPrinterDialog.h"

#include "document/TBlattInfo.h"
#include "foundation/messages/ButtonKinds.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <algorithm>

TPrinterReadiness PrinterReadiness(const QString& Name)
{
    TPrinter& P = SharedPrinter();
    if (Name.isEmpty() || !P.GetPrinters().contains(Name))
        return TPrinterReadiness::Missing;
    TDeviceCaps Caps;
    if (!P.Device().ReadCaps(Name, Caps))
        return TPrinterReadiness::NoSettings;
    return P.Device().AcceptsJobs(Name) ? TPrinterReadiness::Ready : TPrinterReadiness::Refusing;
}

TPrinterReadiness SelectedPrinterReadiness()
{
    TPrinter& P = SharedPrinter();
    if (P.GetPrinters().isEmpty())
        return TPrinterReadiness::Missing;
    const QString Name = P.GetPrinterName();
    if (!P.HasDevMode())
        return TPrinterReadiness::NoSettings;
    return P.Device().AcceptsJobs(Name) ? TPrinterReadiness::Ready : TPrinterReadiness::Refusing;
}

std::unique_ptr<TExtDialog> PrinterErrorMessage(QWidget* Owner, TPrinterReadiness Why)
{
    auto D = std::make_unique<TExtDialog>(Owner);
    D->Title = QStringLiteral("Hinweis!");
    D->DialogType = mtWarning;
    D->Info = {QStringLiteral("Der ausgewählte Drucker "), QStringLiteral("\"%s\""),
               Why == TPrinterReadiness::NoSettings ? QStringLiteral("meldet keine Papierformate und Einstellungen.")
                                                    : QStringLiteral("ist derzeit nicht verfügbar."),
               QString(), QStringLiteral("%s")};
    D->Position = poAppCenter;
    return D;
}

bool CheckPrintPrinter(int Kind, QWidget* Parent)
{
    if (Kind == skDisc)
        return PrinterReadiness(ProgramSettings.DiscPrinter) == TPrinterReadiness::Ready ||
               TDlgVerwCDDruck::Execute(Parent);
    const TPrinterReadiness Why = SelectedPrinterReadiness();
    if (Why == TPrinterReadiness::Ready)
        return true;
    auto Message = PrinterErrorMessage(Parent, Why);
    TPrinter& Printer = SharedPrinter();
    const QStringList Names = Printer.GetPrinters();
    // Another printer that can print, as the automatic choice finds one
    // (no fax); without one the set-up's reason would not fit a print.
    const bool Other = std::any_of(Names.begin(), Names.end(), [](const QString& Name) {
        return !Name.toLower().contains(QStringLiteral("fax")) && PrinterReadiness(Name) == TPrinterReadiness::Ready;
    });
    if (Other) {
        ReportUnusablePrinter(*Message, true);
        return SelectedPrinterReadiness() == TPrinterReadiness::Ready;
    }
    QString Name;
    if (!Names.isEmpty())
        Name = Printer.GetPrinterName();
    Message->ExecuteFmtArgs(Name, QStringLiteral("Es gibt keinen Drucker, auf dem jetzt gedruckt werden kann."));
    return false;
}

void SelectPreferredPrinter(const QString& Name)
{
    TPrinter& Printer = SharedPrinter();
    if (PrinterReadiness(Name) == TPrinterReadiness::Ready && Printer.GetPrinterName() != Name)
        Printer.SetPrinterName(Name);
}
