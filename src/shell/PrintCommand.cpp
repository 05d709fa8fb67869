#include "shell/PrintCommand.h"

#include "foundation/runtime/OutsideText.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintLoop.h"
#include "shell/PrinterCheck.h"
#include "shell/PrinterMenu.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"

#include "datasources/MediumData.h"
#include "document/BlattDrawing.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBasis.h"
#include "document/TFelder.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/messages/ButtonKinds.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TLongOperation.h"
#include "pictures/OffThread.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/PaperOfSize.h"
#include "foundation/printer/TPrinter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TPrintSettings& PrintSettings()
{
    static TPrintSettings Settings;
    return Settings;
}

std::function<void(int, QWidget*)> TDlgDrucken::ChoosePrinter = [](int Kind, QWidget* Parent) {
    if (Kind == skDisc)
        TDlgVerwCDDruck::Execute(Parent);
    else
        SetUpPrinter(Parent);
};

std::function<bool(int, QWidget*)> TDlgDrucken::ConfirmDiscs = [](int Items, QWidget* Parent) {
    TExtDialog D(Parent);
    D.Title = QStringLiteral("Druck auf CD/DVD/BluRay:");
    D.DialogType = mtConfirmation;
    D.Info = {QStringLiteral("Es werden nun %1 CDs (bzw. DVDs  / BluRays) bedruckt!").arg(Items), QString(),
              QStringLiteral("Soll nun mit dem Druck begonnen werden?")};
    D.Position = poAppCenter;
    D.SetBtnSystem(mbOK | mbCancel);
    return D.Execute() == mrOk;
};

std::function<bool(std::vector<TMediumChoice>&, QWidget*)> TDlgDrucken::PickMedia =
    [](std::vector<TMediumChoice>& Media, QWidget* Parent) { return TDlgKassetten::Execute(Media, Parent); };

TDlgDrucken::TDlgDrucken(const TPrintDialogInput& Input, QWidget* Parent) : QDialog(Parent), FInput(Input)
{
    const QString KindName = BlattKindName(Input.Kind);
    setWindowTitle(QStringLiteral("Drucken von ") + KindName + QStringLiteral("-Blättern ..."));
    SetHelpContext(this, 4);
    auto* Main = new QVBoxLayout(this);

    auto* PrinterRow = new QHBoxLayout;
    PrinterRow->addWidget(new QLabel(QStringLiteral("Drucker:"), this));
    TxtDrucker = NewPlainLabel(Input.PrinterName, this);
    TxtDrucker->setObjectName(QStringLiteral("TxtDrucker"));
    PrinterRow->addWidget(TxtDrucker, 1);
    BtnDrucker = new QPushButton(QStringLiteral("Drucker ..."), this);
    PrinterRow->addWidget(BtnDrucker);
    Main->addLayout(PrinterRow);

    RBGleich = new QRadioButton(QStringLiteral("Gleicher Inhalt:"), this);
    Main->addWidget(RBGleich);
    PnGleich = new QWidget(this);
    auto* Copies = new QHBoxLayout(PnGleich);
    Copies->addWidget(new QLabel(QStringLiteral("Anzahl der gewünschten %1:").arg(KindName), PnGleich));
    IIKopien = new QSpinBox(PnGleich);
    IIKopien->setRange(1, 9999);
    IIKopien->setValue(std::max(1, PrintSettings().PrintCopiesCount));
    Copies->addWidget(IIKopien);
    BtnAddBlatt = new QPushButton(QStringLiteral("+"), PnGleich);
    BtnAddBlatt->setToolTip(QStringLiteral("Erhöht den Wert auf bzw. um\ndie Anzahl der Etiketten pro Blatt "));
    Copies->addWidget(BtnAddBlatt);
    Main->addWidget(PnGleich);

    RBVideo = new QRadioButton(QStringLiteral("Inhalte aus Datenquelle:"), this);
    Main->addWidget(RBVideo);
    PnVideo = new QWidget(this);
    auto* Series = new QVBoxLayout(PnVideo);
    Series->addWidget(new QLabel(QStringLiteral("Die Daten der folgende Medien werden ausgedruckt:"), PnVideo));
    LVVEKassetten = new QListWidget(PnVideo);
    Series->addWidget(LVVEKassetten);
    BtnVEAuswaehlen = new QPushButton(QStringLiteral("Medien auswählen  ..."), PnVideo);
    Series->addWidget(BtnVEAuswaehlen);
    Main->addWidget(PnVideo);

    auto* CountRow = new QHBoxLayout;
    CountRow->addWidget(new QLabel(QStringLiteral("Es werden "), this));
    TxtAnzObjekte = new QLabel(this);
    CountRow->addWidget(TxtAnzObjekte);
    CountRow->addWidget(new QLabel(QStringLiteral("Objekte bedruckt, diese entspricht (ca.) "), this));
    TxtAnzBlaetter = new QLabel(this);
    CountRow->addWidget(TxtAnzBlaetter);
    CountRow->addWidget(new QLabel(QStringLiteral("Blättern."), this));
    CountRow->addStretch();
    Main->addLayout(CountRow);

    GBRueckseiten = new QGroupBox(QStringLiteral("Druck der Blatt-Rückseiten:"), this);
    auto* Backs = new QVBoxLayout(GBRueckseiten);
    RBJedesBlatt = new QRadioButton(
        QStringLiteral("Nach dem Druck jeder Vorderseite direkt die jeweilige Rückseite drucken."), GBRueckseiten);
    RBAlleBlaetter = new QRadioButton(
        QStringLiteral("Zunächst alle Vorderseiten und dann alle Rückseiten drucken."), GBRueckseiten);
    Backs->addWidget(RBJedesBlatt);
    Backs->addWidget(RBAlleBlaetter);
    Main->addWidget(GBRueckseiten);

    auto* Buttons = new QDialogButtonBox(this);
    BtnOK = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    Main->addWidget(Buttons);
    QPushButton* Help = Buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    Help->setObjectName(QStringLiteral("BtnHilfe"));
    ConnectHelpButton(Help);
    // Printable discs: more than one disc is confirmed first; anything but
    // OK keeps the dialog open.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
        const int Items = PrintSettings().PrintItemCount;
        if (FInput.Kind == skDisc && Items > 1 && ConfirmDiscs && !ConfirmDiscs(Items, this))
            return;
        accept();
    });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Mode: series printing needs a sibling database found at start.
    RBVideo->setEnabled(Input.DataSourceFound);
    // Fields with variable contents on the sheet ask for series printing,
    // unless the sheet view already fills them from the data source.
    if (Input.DataSourceFound && Input.HasVariable && !VariableContentsOption)
        RBVideo->setChecked(true);
    else
        RBGleich->setChecked(true);
    // Back sides: a printer that prints both sides itself always prints
    // each back with its front.
    if (!Input.PrinterDuplex) {
        RBJedesBlatt->setChecked(PrintSettings().PrintEachSheet);
        RBAlleBlaetter->setChecked(PrintSettings().PrintAllFronts);
        GBRueckseiten->setEnabled(Input.TwoSided);
    } else {
        RBJedesBlatt->setChecked(true);
        GBRueckseiten->setEnabled(false);
    }

    connect(RBGleich, &QRadioButton::toggled, this, [this] { ModeChanged(); });
    connect(RBVideo, &QRadioButton::toggled, this, [this] { ModeChanged(); });
    connect(IIKopien, &QSpinBox::valueChanged, this, [this] { UpdateCounts(); });
    connect(BtnAddBlatt, &QPushButton::clicked, this, [this] {
        const int N = std::max(1, FInput.Positions);
        IIKopien->setValue((IIKopien->value() / N + 1) * N);
    });
    connect(BtnVEAuswaehlen, &QPushButton::clicked, this, [this] {
        if (FInput.SeriesMedia && PickMedia && PickMedia(*FInput.SeriesMedia, this)) {
            FillMedia();
            UpdateCounts();
        }
    });
    connect(BtnDrucker, &QPushButton::clicked, this, [this] {
        if (ChoosePrinter)
            ChoosePrinter(FInput.Kind, this);
        PrinterChosen();
    });
    FillMedia();
    ModeChanged();
}

// After the printer button: the printer shown and, for the other kinds, the
// back-side choice by the same duplex test as at opening.
void TDlgDrucken::PrinterChosen()
{
    if (FInput.Kind == skDisc) {
        if (!ProgramSettings.DiscPrinter.isEmpty())
            TxtDrucker->setText(ProgramSettings.DiscPrinter);
        return;
    }
    TPrinter& Printer = SharedPrinter();
    Printer.SetOrientation(IsCurrentBlattLandscape() ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
    TxtDrucker->setText(Printer.GetPrinterName());
    FInput.PrinterDuplex = Printer.GetDuplex() > 1;
    if (!FInput.PrinterDuplex) {
        GBRueckseiten->setEnabled(FInput.TwoSided);
    } else {
        RBJedesBlatt->setChecked(true);
        GBRueckseiten->setEnabled(false);
    }
}

void TDlgDrucken::FillMedia()
{
    LVVEKassetten->clear();
    if (FInput.SeriesMedia)
        for (const TMediumChoice& M : *FInput.SeriesMedia)
            LVVEKassetten->addItem(M.Text);
}

void TDlgDrucken::ModeChanged()
{
    PnGleich->setEnabled(RBGleich->isChecked());
    PnVideo->setEnabled(RBVideo->isChecked());
    UpdateCounts();
}

void TDlgDrucken::UpdateCounts()
{
    TPrintSettings& S = PrintSettings();
    const int N = std::max(1, FInput.Positions);
    S.PrintItemCount = RBVideo->isChecked() ? LVVEKassetten->count() : IIKopien->value();
    BtnOK->setEnabled(S.PrintItemCount > 0);
    S.PrintSheetCount = PrintSheetCountFor(S.PrintItemCount, N);
    TxtAnzBlaetter->setText(S.PrintItemCount > 0 ? FloatToStrF(double(S.PrintItemCount) / N, TFloatFormat::Fixed, 15, 1)
                                                 : QStringLiteral("0"));
    TxtAnzObjekte->setText(QString::number(S.PrintItemCount));
}

void TDlgDrucken::StoreChoices(bool& EachSheet) const
{
    TPrintSettings& S = PrintSettings();
    S.PrintCopiesCount = IIKopien->value();
    S.PrintEachSheet = RBJedesBlatt->isChecked();
    S.PrintAllFronts = RBAlleBlaetter->isChecked();
    S.PrintFromDataSource = RBVideo->isChecked();
    EachSheet = RBJedesBlatt->isChecked();
}

bool TDlgDrucken::Execute(const TPrintDialogInput& Input, bool& EachSheet, QWidget* Parent)
{
    TDlgDrucken Dialog(Input, Parent);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Dialog.StoreChoices(EachSheet);
    return true;
}

namespace {

std::unique_ptr<TExtDialog> Question(QWidget* Owner, const QString& Title, const QStringList& Lines)
{
    auto D = std::make_unique<TExtDialog>(Owner);
    D->Title = Title;
    D->DialogType = mtConfirmation;
    D->Info = Lines;
    D->Position = poAppCenter;
    D->SetBtnSystem(mbYes | mbCancel);
    return D;
}

} // namespace

void PrintLayout(TFrmMain& Main, bool KeepPrinter)
{
    const int Kind = Main.CurrentBlattArt();
    TLayoutBlatt& Layout = Main.Document().Layout();
    const TBlattInfo* Info = Layout.GetBlattInfo(Kind);
    const TBlattLinien* Lines = Layout.GetBlattLinien(Kind);
    if (!Info || !Lines)
        return;
    // The loop lets events run once per sheet: until the print has ended, no
    // other command may touch the document, its sheet information and lines
    // (the window's input waits; a close is answered afterwards).
    const TLongOperation Operation;
    TPrinter& Printer = SharedPrinter();
    TDataSourcePanel* Sources = Main.DataSources();

    // The printer the print goes to must be able to print: printable discs
    // go to the disc printer, chosen first when it is not set up, gone or
    // refusing (choosing a missing one by name would print the discs on the
    // default printer's paper); other kinds move from a printer that cannot
    // print to one that can.
    if (!CheckPrintPrinter(Kind, &Main))
        return;

    TPrintDialogInput Input;
    Input.Kind = Kind;
    Input.Positions = std::max(1, Info->ItemCount());
    Input.PrinterName = Kind == skDisc && !ProgramSettings.DiscPrinter.isEmpty() ? ProgramSettings.DiscPrinter
                                                                                   : Printer.GetPrinterName();
    Input.TwoSided = Info->IsTwoSided();
    const TFelder& Felder = Main.Document().Felder(Kind);
    for (int I = 0; I < Felder.Count() && !Input.HasVariable; ++I)
        Input.HasVariable = Felder.Items(I)->IsVariable();
    Input.PrinterDuplex = Printer.GetDuplex() > 1;
    Input.DataSourceFound = Sources && (Sources->KSVConnected || Sources->ODRConnected);
    Input.SeriesMedia = Sources ? &Sources->SeriesMedia : nullptr;
    bool EachSheet = true;
    if (!TDlgDrucken::Execute(Input, EachSheet, &Main))
        return;
    // The queue may have stopped, begun to refuse jobs or gone while the
    // dialog was open: it is checked again before anything is sent.
    {
        const bool DiscPrinter = Kind == skDisc && !ProgramSettings.DiscPrinter.isEmpty();
        const QString Name = DiscPrinter ? ProgramSettings.DiscPrinter : Printer.GetPrinterName();
        const TPrinterState State = DiscPrinter ? PrinterState(Name) : SelectedPrinterState();
        if (State.Why != TPrinterReadiness::Ready) {
            PrinterErrorMessage(&Main, State)->ExecuteFmtArgs(Name, QStringLiteral("Es wurde nichts an den Drucker gesendet."));
            return;
        }
    }

    const int Remembered = Printer.GetPrinterIndex();
    TFrmStatus* Status = StatusWindow();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the printer, the cursor and the status window on every way out.
    struct TRestore
    {
        TPrinter& Printer;
        int Index;
        TFrmStatus* Status;
        ~TRestore()
        {
            Printer.Stop.reset();
            Printer.HandOff = nullptr;
            QApplication::restoreOverrideCursor();
            if (Status)
                Status->HideStatus(true);
            try {
                if (Index >= 0 && Printer.GetPrinterIndex() != Index)
                    Printer.SetPrinterIndex(Index);
            } catch (...) {
            }
        }
    } Restore{Printer, Remembered, Status};

    if (Kind == skDisc && !ProgramSettings.DiscPrinter.isEmpty()) {
        Printer.SetPrinterName(ProgramSettings.DiscPrinter);
        Printer.SetPaperBin(ProgramSettings.DiscSource);
        Printer.SetMediaType(ProgramSettings.DiscMedium);
        Printer.SetPaperSize(ProgramSettings.DiscFormat);
    }
    // Paper stock prints on the sheet type's paper when the printer has it,
    // whatever paper the printer was left on.
    if (Kind != skDisc)
        if (const int Paper = FindPaperOfSize(Printer, Info->Width, Info->Height))
            Printer.SetPaperSize(Paper);
    Printer.SetOrientation(IsCurrentBlattLandscape() ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
    Printer.SetUnits(puTenthMM);
    Printer.Title = BlattKindName(Kind);
    if (Status)
        Status->ShowStatus(QString(), false);
    // "Abbrechen", Escape and closing the status window stop the print: the
    // job is dropped at the next sheet, or cancelled on its way to the
    // printer system. The finished job goes there from a worker while the
    // interface serves its events.
    Printer.Stop = std::make_shared<std::atomic<bool>>(false);
    if (Status)
        Status->ShowCancel([Stop = Printer.Stop] { *Stop = true; });
    Printer.HandOff = [](const std::function<void()>& Work) {
        RunOffInterfaceThread<bool>([&Work] {
            Work();
            return true;
        });
    };
    const auto PrintSheets = [](TPrintLoop& Loop, bool EachSheet) {
        try {
            Loop.PrintSheets(EachSheet);
            return true;
        } catch (const EPrintStopped&) {
            return false;
        }
    };

    TPrintLoop Loop(Printer, *Info, Main.Document(), *Lines);
    Loop.Status = [Status](const QString& Text) {
        if (Status)
            Status->ShowStatus(Text, false);
    };
    Loop.AskTurnSheet = [&Main](int Sheet) {
        auto D = Question(&Main, QStringLiteral("Blatt drehen!"),
                          {QStringLiteral("Legen Sie das soeben gedruckte Blatt %1 so in den Drucker zurück,").arg(Sheet),
                           QStringLiteral("dass nun die Rückseite bedruckt werden kann."), QString(),
                           QStringLiteral("Weiter drucken?")});
        return D->Execute() == mrYes;
    };
    Loop.AskTurnSheets = [&Main] {
        auto D = Question(&Main, QStringLiteral("Blätter drehen!"),
                          {QStringLiteral("Die Ausgabe der Vorderseiten an den Drucker ist erfolgt."), QString(),
                           QStringLiteral("Warten Sie bis das letzte Blatt gedruckt wurde und legen Sie"),
                           QStringLiteral("die bedruckten Blätter wieder in den Drucker zurück."),
                           QStringLiteral("(Beachten Sie dabei, dass ggf. die Blätter umsortiert werden müssen.)"),
                           QString(), QStringLiteral("Soll nun der Druck der Rückseiten erfolgen?")});
        return D->Execute() == mrYes;
    };
    const TPrintSettings& S = PrintSettings();
    if (S.PrintFromDataSource && Sources) {
        // The data source's current medium is shown again afterwards, also
        // after an error.
        struct TShowCurrentAgain
        {
            TDataSourcePanel* Sources;
            TMediumData Medium = CurrentMedium;
            QString File = DatKassNr;
            TKassInfo* Kass = Sources->CurrentKass();
            ~TShowCurrentAgain()
            {
                try {
                    if (DatenQuelle == dqDateien && !File.isEmpty())
                        Sources->SelectDataFile(File);
                    else if (DatenQuelle != dqDateien && Kass)
                        Sources->ShowMedium(Kass, true);
                    else
                        CurrentMedium = Medium;
                } catch (...) {
                    CurrentMedium = Medium;
                }
            }
        } ShowAgain{Sources};
        Loop.ItemExists = [Sources](int Index) { return Sources->LoadSeriesMedium(Index); };
        if (!PrintSheets(Loop, EachSheet))
            return;
    } else {
        const int Count = S.PrintItemCount;
        Loop.ItemExists = [Count](int Index) { return Index < Count; };
        if (!PrintSheets(Loop, EachSheet))
            return;
    }
    // The document keeps the printer its sheets were printed on.
    if (KeepPrinter && Kind != skDisc) {
        const QString Name = Printer.GetPrinterName();
        if (Main.Document().Layout().PreferredPrinter != Name) {
            Main.Document().Layout().PreferredPrinter = Name;
            Main.SetDocumentModified(true);
        }
    }
}
