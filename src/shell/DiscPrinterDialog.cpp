/*
 * Lets the user pick one printer for printable discs with its media type, paper size and source,
 * and stores the choice. The constructor remembers which printer the shared printer object has
 * selected, switches that object to the disc printer and fills the boxes from what it reports.
 * Changes in the boxes go to a working copy, and a new printer or paper size also goes to the
 * shared printer, so that dependent lists are read again. Finish has to follow every run, accepted
 * or not, because it puts the remembered printer back. FFilling keeps the box handlers quiet while
 * code refills the lists.
 */
#include "shell/DiscPrinterDialog.h"

#include "shell/PrinterCheck.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/HelpContexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Fills a box with names and their numbers (sorted when asked) and selects
// the entry of Number, or none.
void FillBox(QComboBox* Box, QList<QPair<QString, int>> Entries, bool Sorted, int Number)
{
    // Equal names keep the order in which they came in, as the sort is stable and compares names
    // only.
    if (Sorted)
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const auto& A, const auto& B) { return A.first.localeAwareCompare(B.first) < 0; });
    Box->clear();
    for (const auto& E : Entries)
        Box->addItem(E.first, E.second);
    // Adding the first entry to an empty box selects it, so the selection is set explicitly here.
    // An unknown number gives index -1, which leaves nothing selected. Both steps can emit
    // currentIndexChanged, so callers set FFilling first.
    Box->setCurrentIndex(Box->findData(Number));
}

// The shared printer takes a stored number; one it does not offer is left alone.
template <typename F> void TrySet(F Set)
{
    // Only EPrinter is swallowed; other exceptions still reach the caller.
    try {
        Set();
    } catch (const EPrinter&) {
    }
}

} // namespace

TDlgVerwCDDruck::TDlgVerwCDDruck(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Druckeinstellungen für bedruckbare CD/DVD/BluRay:"));
    SetHelpContext(this, 112);
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(new QLabel(QStringLiteral("Wählen Sie bitte den Drucker aus, der immer für das Bedrucken von\n"
                                              "bedruckbaren CDs, DVDs bzw. BluRays verwendet werden soll,\n"
                                              "egal welcher Drucker aktuell ausgewählt ist."),
                               this));
    auto* PrinterForm = new QFormLayout;
    CBDrucker = new QComboBox(this);
    PrinterForm->addRow(QStringLiteral("Drucker:"), CBDrucker);
    Main->addLayout(PrinterForm);
    Main->addWidget(new QLabel(QStringLiteral("In der Regel benötigt der Drucker zum Bedrucken von CDs, DVDs\n"
                                              "bzw. BluRays spezielle Einstellungen. Bitte wählen Sie die not-\n"
                                              "wendigen Angaben aus:"),
                               this));
    auto* Form = new QFormLayout;
    CBMedienTypen = new QComboBox(this);
    CBFormate = new QComboBox(this);
    CBQuellen = new QComboBox(this);
    Form->addRow(QStringLiteral("Medientyp:"), CBMedienTypen);
    Form->addRow(QStringLiteral("Medienformat:"), CBFormate);
    Form->addRow(QStringLiteral("Medienquelle:"), CBQuellen);
    Main->addLayout(Form);
    auto* Buttons = new QDialogButtonBox(this);
    BtnUebernehmen = Buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    BtnVerwerfen = Buttons->addButton(QStringLiteral("Verwerfen"), QDialogButtonBox::RejectRole);
    // The accept button leads to TakeOver instead of accept(), so the dialog can stay open when
    // the printer is not ready.
    connect(Buttons, &QDialogButtonBox::accepted, this, &TDlgVerwCDDruck::TakeOver);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Main->addWidget(Buttons);
    QPushButton* Help = Buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    Help->setObjectName(QStringLiteral("BtnHilfe"));
    ConnectHelpButton(Help);

    const TProgramSettings& S = ProgramSettings;
    Drucker = S.DiscPrinter;
    Medium = S.DiscMedium;
    Format = S.DiscFormat;
    Quelle = S.DiscSource;
    TPrinter& Printer = SharedPrinter();
    // Must be read before SetPrinterName below, otherwise Finish would bring back the disc printer
    // instead of the user's selection.
    FRememberedIndex = Printer.GetPrinterIndex();
    QStringList Names = Printer.GetPrinters();
    if (!Drucker.isEmpty()) {
        if (Names.contains(Drucker)) {
            Printer.SetPrinterName(Drucker);
            // Zero means that nothing is stored, so the printer keeps its own value. The same goes
            // for medium and source.
            if (Format)
                TrySet([&] { Printer.SetPaperSize(Format); });
            if (Medium)
                TrySet([&] { Printer.SetMediaType(Medium); });
            if (Quelle)
                TrySet([&] { Printer.SetPaperBin(Quelle); });
        } else {
            // The stored printer is no longer installed: it has to be chosen again.
            Drucker.clear();
        }
    }
    FFilling = true;
    // Sorts a local copy, so a row in the box is not a printer index. That is why the handlers and
    // Finish work with the printer's name.
    Names.sort(Qt::CaseInsensitive);
    CBDrucker->addItems(Names);
    CBDrucker->setCurrentIndex(CBDrucker->findText(Drucker));
    FFilling = false;
    Refresh();

    connect(CBDrucker, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FFilling || Index < 0)
            return;
        // Medium, Format and Quelle keep their numbers across a printer change; Refresh selects
        // them again where the new printer offers them.
        Drucker = CBDrucker->currentText();
        SharedPrinter().SetPrinterName(Drucker);
        Refresh();
    });
    connect(CBMedienTypen, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (!FFilling && Index >= 0)
            Medium = CBMedienTypen->currentData().toInt();
    });
    connect(CBQuellen, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (!FFilling && Index >= 0)
            Quelle = CBQuellen->currentData().toInt();
    });
    connect(CBFormate, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FFilling || Index < 0)
            return;
        Format = CBFormate->currentData().toInt();
        // The paper size has to be set before FillSources, which asks the shared printer for its
        // bins again.
        SharedPrinter().SetPaperSize(Format);
        FillSources();
    });
}

void TDlgVerwCDDruck::FillSources()
{
    FFilling = true;
    QList<QPair<QString, int>> Bins;
    for (const TNamedNumber& B : SharedPrinter().Bins())
        Bins.append({B.Name, B.Number});
    // Sources stay in the order the printer reports them, unlike media types and formats.
    FillBox(CBQuellen, Bins, false, Quelle);
    FFilling = false;
}

void TDlgVerwCDDruck::Refresh()
{
    BtnUebernehmen->setEnabled(!Drucker.isEmpty());
    FFilling = true;
    if (Drucker.isEmpty()) {
        CBMedienTypen->clear();
        CBFormate->clear();
        CBQuellen->clear();
        FFilling = false;
        return;
    }
    TPrinter& Printer = SharedPrinter();
    QList<QPair<QString, int>> Types;
    for (const TNamedNumber& M : Printer.MediaTypes())
        Types.append({M.Name, M.Number});
    FillBox(CBMedienTypen, Types, true, Medium);
    TStringObjects Papers;
    Printer.GetPaperNames(Papers, true);
    QList<QPair<QString, int>> Formats;
    for (const TStringObject& P : Papers)
        Formats.append({P.Text, static_cast<const TPaperEntry*>(P.Object)->Number});
    FillBox(CBFormate, Formats, true, Format);
    FFilling = false;
    // Comes last because FillSources resets FFilling on its way out; called earlier, it would end
    // the protection for the boxes still to be filled.
    FillSources();
}

void TDlgVerwCDDruck::TakeOver()
{
    // A printer that cannot print now would only fail the disc print: the
    // user learns why and chooses again (or leaves with "Verwerfen").
    const QString Name = CBDrucker->currentText();
    const TPrinterState State = PrinterState(Name);
    if (State.Why != TPrinterReadiness::Ready) {
        PrinterErrorMessage(this, State)
            ->ExecuteFmtArgs(Name, QStringLiteral("Wählen Sie bitte einen anderen Drucker für den CD-Druck aus."));
        return;
    }
    accept();
}

void TDlgVerwCDDruck::Finish(bool Accepted)
{
    if (Accepted) {
        TProgramSettings& S = ProgramSettings;
        S.DiscPrinter = CBDrucker->currentText();
        // Reads the box, not Medium. If Medium is 5 but the printer offers only 1 and 2, the box
        // has no selection and 0 is stored, although Medium still holds 5.
        S.DiscMedium = CBMedienTypen->currentIndex() >= 0 ? CBMedienTypen->currentData().toInt() : 0;
        S.DiscFormat = CBFormate->currentIndex() >= 0 ? CBFormate->currentData().toInt() : 0;
        S.DiscSource = CBQuellen->currentIndex() >= 0 ? CBQuellen->currentData().toInt() : 0;
        SaveDiscPrinterSettings();
    }
    TPrinter& Printer = SharedPrinter();
    // The list may have shrunk while the dialog was open: a remembered index of 2 with two
    // printers left fails the check, and the selection stays as it is.
    if (FRememberedIndex >= 0 && FRememberedIndex < Printer.GetPrinters().size())
        Printer.SetPrinterIndex(FRememberedIndex);
}

bool TDlgVerwCDDruck::Execute(QWidget* Parent)
{
    TDlgVerwCDDruck Dialog(Parent);
    const bool Accepted = Dialog.exec() == QDialog::Accepted;
    Dialog.Finish(Accepted);
    return Accepted;
}
