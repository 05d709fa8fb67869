#include "shell/TFrmMain.h"

#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldBild.h"
#include "foundation/runtime/OutsideText.h"
#include "pictures/TBild.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"
#include "backup/RestoreStage.h"
#include "shell/HelpRequests.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintCommand.h"
#include "shell/PrinterInfo.h"
#include "shell/PrinterCheck.h"
#include "shell/PrinterMenu.h"
#include "shell/WrapRowLayout.h"

#include "dialogs/fields/FeldDialogList.h"
#include "dialogs/graphicfonts/TDlgGraphicFont.h"
#include "dialogs/framework/FeldDialogs.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBasis.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldGrafik.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/OffThread.h"
#include "pictures/TExtClipboard.h"
#include "platform/paradox/TMyTable.h"
#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "shell/DatabaseConnection.h"
#include "shell/ShellIcons.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TFrmEditTextRect.h"
#include "shell/TFrmStatus.h"
#include "shell/TMervaloApplication.h"
#include "controls/Accelerators.h"
#include "controls/TZoomTrackBar.h"
#include "document/BlattDrawing.h"
#include "document/EditCommands.h"
#include "document/TFeldTextBasis.h"
#include "document/TUndoList.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureEffects.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/TWaitCursor.h"
#include "platform/gdiplus/TGPImage.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"
#include "shell/TScrollBar95.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <algorithm>

#include <QAction>
#include <QScreen>
#include <utility>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QCursor>
#include <QPainter>
#include <QStackedWidget>
#include <QWheelEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmMain* FrmMain = nullptr;

namespace {

const int MaxHistory = 4;

void SetDocumentModifiedHook()
{
    if (FrmMain)
        FrmMain->SetDocumentModified(true);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

TFrmMain::TFrmMain(QWidget* Parent, TInterfaceBuild Build)
    : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    if (!FrmMain)
        FrmMain = this;
    // The program's main form: forms and messages centre on it.
    if (!MainForm)
        MainForm = this;
    InitHelpRequests();
    setWindowTitle(ProductName);
    SetHelpContext(this, 130);
    resize(850, 587);
    setMinimumSize(760, 570);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Terminate = [] { QCoreApplication::quit(); };
    StartWindow = [](const QString&, int&, const std::function<void()>&) { return true; };
    GraphicFontCount = [] { return GraphicFontPool().Count(); };

    RegisterFeldDialogs();
    CreateMessages();

    // The creation handler proper. The tab controls draw in the plain style
    // of the program (their own widgets, no platform theme).
    // Exceptions that no command catches reach this window.
    SetApplicationExceptionHandler([this](QObject* Sender, const std::exception& E) { HandleException(Sender, E); });

    // A restore stopped after its commit is completed before the settings
    // are read, so that the program runs with the settings it restored; a
    // failure leaves it for the start check, which reports it.
    try {
        FinishInterruptedRestoreOf(SettingsFileName);
    } catch (const Exception&) {
    }
    // The settings: from "MVL.opt", or once from the registry values of an
    // older version, written at once so that the file exists.
    ReadBackupSettingsHook = LoadAutoBackupSettings;
    if (OpenSettings(SettingsFileName)) {
        FPlaced = SettingsStore()->ReadFormPlacement(this);
    } else {
        MigrateRegistrySettings();
        SaveSettings();
        try {
            SettingsStore()->UpdateFile();
        } catch (const Exception&) {
            // Written again at the end of the run; a read-only folder is
            // reported then.
        }
        FPlaced = RegReadFormPlacement(this);
    }
    LoadDiscPrinterSettings();

    // The printer works in tenths of a millimetre and landscape. Without a
    // usable printer the program runs on; printing reports the failure.
    try {
        TPrinter& Printer = SharedPrinter();
        if (!Printer.GetPrinters().isEmpty()) {
            Printer.SetUnits(puTenthMM);
            Printer.SetOrientation(TPrinterOrientation::Landscape);
        }
    } catch (const std::exception&) {
    }

    // View options of this run, whatever the file held.
    ProgramSettings.Entwurf = false;
    ProgramSettings.MarkInnere = true;
    ProgramSettings.MarkKnickL = true;
    FeldDraftMode = false;
    FCatalogsOpened = false;

    if (Build == TInterfaceBuild::Now)
        BuildInterface();

    // The first start-up step runs once the event loop is going.
    FIdle.setSingleShot(true);
    FIdle.setInterval(0);
    connect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle1);
    FIdle.start();
}

void TFrmMain::BuildInterface()
{
    if (FInterfaceBuilt)
        return;
    FInterfaceBuilt = true;
    CreateActions();
    // The data-source panel brings the commands of the menu "&Datenquelle".
    FDataSources = new TDataSourcePanel(this);
    FDataSources->setObjectName(QStringLiteral("PnDatenQuelle"));
    const std::pair<const char*, QAction*> SourceActions[] = {
        {"MIDQ_Datei", FDataSources->MIDQ_Datei},
        {"MIDQ_DateiNeu", FDataSources->MIDQ_DateiNeu},
        {"MIDQ_DateiOeffnen", FDataSources->MIDQ_DateiOeffnen},
        {"MIDQ_DateiBearbeiten", FDataSources->MIDQ_DateiBearbeiten},
        {"MIDQ_DateiLoeschen", FDataSources->MIDQ_DateiLoeschen},
        {"MIDQ_KSV", FDataSources->MIDQ_KSV},
        {"MIDQ_ODR", FDataSources->MIDQ_ODR},
    };
    for (const auto& [Name, A] : SourceActions) {
        A->setObjectName(QString::fromLatin1(Name));
        FActions.insert(A->objectName(), A);
        FBuilt.insert(A, true);
    }
    FDataSources->MediumChanged = [this] {
        if (LWPreview)
            LWPreview->InvalidatePage();
    };
    FDataSources->DocumentLayout = [this]() -> TLayoutBlatt* { return FDocument ? &FDocument->Layout() : nullptr; };
    CreateMenus();
    CreateToolBars();
    CreateCentralArea();

    // Joining the clipboard viewers: the paste commands follow the clipboard.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TFrmMain::ClipboardChanged);

    // The document: one layout sheet and seven empty field lists.
    FDocument = std::make_unique<TLayoutDocument>(LWPreview->Preview());
    FeldHooks.DocumentModified = &SetDocumentModifiedHook;
    FeldHooks.InvalidateFeld = [](TFeldBasis*) {
        if (FrmMain && FrmMain->PageView())
            FrmMain->PageView()->InvalidatePage();
    };
    FeldHooks.SelectionCount = [] { return FrmMain ? int(FrmMain->SelectedFelder().size()) : 0; };
    FUndo = std::make_unique<TUndoList>(*FDocument);
    UndoList = FUndo.get();
    CreatePopups();
    // The editing on the page view, the field inspector and the document and
    // edit commands are wired each in its own file.
    ConnectSurface();
    ConnectInspector();
    ConnectEditCommands();
    ConnectDrops();
    ConnectStartCommands();
    ConnectTextTools();
    FDataSources->TxtKassette->clear();
    // One item per underlined letter in the menu bar and in every menu.
    KeepMenuAcceleratorsUnique(this);
    // The design size suits a narrow dialog font; with the fonts here the
    // controls need more room, so the window neither starts nor shrinks below
    // what its layout needs (clipped buttons otherwise).
    // It starts wide enough for the panels below the page view to lie side
    // by side; a narrow screen makes it narrower (FitFormOnScreen), and they
    // then lie one below the other.
    QSize Needed = minimumSizeHint();
    setMinimumSize(minimumSize().expandedTo(Needed));
    if (const auto* Bottom = dynamic_cast<const TWrapRowLayout*>(findChild<QLayout*>(QStringLiteral("PanelsRow")))) {
        const QMargins Around = centralWidget()->layout()->contentsMargins();
        const int OneRow = Bottom->OneRowMinimumWidth() + Around.left() + Around.right();
        Needed.setWidth(std::max(Needed.width(), OneRow));
        // Where the screen has room for them side by side (with a frame), the
        // window keeps them so and is never narrower.
        if (OneRow + 16 <= screen()->availableGeometry().width())
            setMinimumWidth(std::max(minimumWidth(), OneRow));
    }
    // A window placed where the user left it keeps its size (its minimum
    // aside).
    resize(size().expandedTo(FPlaced ? minimumSize() : Needed));
    // A window that grew must still lie on its screen; one that lies there
    // keeps the place it was given (a move would place its frame where the
    // stored bounds place its inner rectangle).
    FitFormOnScreen(this);

    // The first start-up step ran before: what it set shows now.
    if (FStartStateDue)
        ShowStartState();
}

TFrmMain::~TFrmMain()
{
    FIdle.stop();
    FIdle.disconnect();
    // The tool windows go with the window; their hiding then ends nothing.
    if (FFrmEditTextPath)
        FFrmEditTextPath->OnHide = nullptr;
    if (FFrmEditTextRect)
        FFrmEditTextRect->OnHide = nullptr;
    // The current data source and medium file, then the settings (also when
    // the window never showed).
    if (FDataSourcesConnected) {
        CurrentDataSource = DatenQuelle;
        ProgramSettings.DatKassNr = DatKassNr;
    }
    SaveSettings();
    if (FDataSourcesConnected) {
        InstallSerialMediaHooks(nullptr);
        DisconnectSiblingDatabases();
    }
    // The clipboard is followed no more.
    QApplication::clipboard()->disconnect(this);
    // Document and catalogues.
    FeldHooks.DocumentModified = nullptr;
    FeldHooks.InvalidateFeld = nullptr;
    FeldHooks.SelectionCount = nullptr;
    FCurrentFeld = nullptr;
    FCurrentBereich = nullptr;
    EditCommands().ForgetSelection();
    // The copy buffer's fields refer to the document's areas: they go with it,
    // not after the application at program end.
    EditCommands().ClearFeldClipboard();
    FFadedPage.reset();
    if (UndoList == FUndo.get())
        UndoList = nullptr;
    FUndo.reset();
    if (LWPreview)
        LWPreview->OnPaint = nullptr;
    FDocument.reset();
    // The placement only when the window was shown.
    if (FShown && SettingsStore())
        SettingsStore()->WriteFormPlacement(this);
    // The screen cursor back to the default.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    SetApplicationExceptionHandler(nullptr);
    if (FrmMain == this)
        FrmMain = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TFrmMain::CreateMessages()
{
    auto Make = [this](const QString& Title, TMsgDlgType Type, const QStringList& Lines) {
        auto D = std::make_unique<TExtDialog>(this);
        D->Title = Title;
        D->DialogType = Type;
        D->Info = Lines;
        D->Position = poAppCenter;
        return D;
    };
    const QStringList ErrorLines = {QStringLiteral("Im Programm trat folgender Fehler auf:"), QStringLiteral("%s"),
                                    QString(), QStringLiteral("%s")};
    FMsgError = Make(QStringLiteral("Im Programm ist ein Fehler aufgetreten!"), mtError, ErrorLines);
    FMsgException = Make(QStringLiteral("Schwerer Programm-Fehler"), mtError, ErrorLines);
    FMsgPrinterException = Make(QStringLiteral("Fehler bei Zugriff auf Drucker!"), mtError,
                                {QStringLiteral("Beim Zugriff auf den Drucker"), QStringLiteral("\"%s\""),
                                 QStringLiteral("trat folgender Fehler auf:"), QStringLiteral("%s%s")});
    FDlgAenderungen = Make(QStringLiteral("Änderungen speichern?"), mtConfirmation,
                           {QStringLiteral("Möchten Sie die Änderungen in \"%s\" speichern?")});
    FDlgAenderungen->SetBtnSystem(mbYes | mbNo | mbCancel);
    FMsgKeinDrucker = Make(QStringLiteral("Kein Drucker gefunden!"), mtWarning,
                           {QStringLiteral("Das Programm konnte keinen installierten Drucker"),
                            QStringLiteral("bzw. Drucker-Treiber finden!"), QString(),
                            QStringLiteral("Alle Funktionen des Programms, für die ein Drucker(-Treiber)"),
                            QStringLiteral("vorhanden sein muss, wurden daktiviert."), QString(),
                            QStringLiteral("Wird das Programm erneut mit mind. einem verfügbaren"),
                            QStringLiteral("Drucker bzw. Drucker-Treiber gestartet, so stehen diese"),
                            QStringLiteral("Funktionen wieder zur Verfügung.")});
    FMsgKeinDrucker->CheckBoxCaption = QStringLiteral("Diese Warnung nicht mehr anzeigen.");
    FMsgBIFileError = Make(QStringLiteral("Fehler!"), mtError,
                           {QStringLiteral("Fehler beim Lesen der Datei mit den Blatt-Aufteilungen!"), QString(),
                            QStringLiteral("Grund:"), QStringLiteral("%s")});
    FDlgNewFunc = Make(QStringLiteral("Wichtiger Hinweis!"), mtInformation,
                       {QStringLiteral("Hinweis an Anwender die bereits die Version 2 verwendet haben:"), QString(),
                        QStringLiteral("Da alle Grafikfunktionen und viele Effekte überarbeitet wurden,"),
                        QStringLiteral("kann es sein, dass die Ausgabe alter Layouts, die noch mit der "),
                        QStringLiteral("Version 2 erstellt wurden, nicht mehr Ihren Erwartungen entspricht."), QString(),
                        QStringLiteral("Daher empfiehlt es sich, diese Layouts am Bildschirm und mit Hilfe"),
                        QStringLiteral("eines Probedrucks kritisch zu überprüfen."), QString()});
    FDlgNewFunc->CheckBoxCaption = QStringLiteral("Diese Meldung nicht mehr anzeigen.");
    FDlgNewFunc->SetBtnSystem(0);
    TExtDlgButton Ok;
    Ok.Caption = QStringLiteral("OK");
    Ok.Cancel = true;
    TExtDlgButton HelpTopic;
    HelpTopic.Caption = QStringLiteral("Hilfe-Thema anzeigen");
    FDlgNewFunc->DlgButtons = {Ok, HelpTopic};
}

// ---------------------------------------------------------------------------
// Actions, menus and tool bars

QAction* TFrmMain::AddAction(const QString& Name, const QString& Caption, bool Built, const QString& Icon)
{
    auto* A = new QAction(Caption, this);
    A->setObjectName(Name);
    if (!Icon.isEmpty())
        A->setIcon(ShellIcon(Icon));
    QString Tip = Caption;
    Tip.remove(QLatin1Char('&'));
    if (Tip.endsWith(QLatin1String(" ...")))
        Tip.chop(4);
    A->setToolTip(Tip);
    A->setEnabled(Built);
    FActions.insert(Name, A);
    FBuilt.insert(A, Built);
    return A;
}

QAction* TFrmMain::Action(const QString& Name) const
{
    return FActions.value(Name, nullptr);
}

void TFrmMain::SetEnabled(const QString& Name, bool Value)
{
    QAction* A = Action(Name);
    if (!A)
        return;
    const bool On = Value && FBuilt.value(A, false);
    // A locked window keeps its commands off until the unlock.
    if (FLocked) {
        if (On)
            FLockedActions.insert(A);
        else
            FLockedActions.remove(A);
        return;
    }
    A->setEnabled(On);
}

void TFrmMain::MarkBuilt(const QString& Name)
{
    if (QAction* A = Action(Name)) {
        FBuilt.insert(A, true);
        A->setEnabled(true);
    }
}

void TFrmMain::SetChecked(const QString& Name, bool Value)
{
    if (QAction* A = Action(Name))
        A->setChecked(Value);
}

void TFrmMain::CreateActions()
{
    // A command whose failure is reported, not passed on.
    const auto Guarded = [this](const QString& Name, std::function<void()> Run) {
        connect(Action(Name), &QAction::triggered, this, [this, Run = std::move(Run)] {
            try {
                Run();
            } catch (const std::exception& E) {
                HandleException(this, E);
            }
        });
    };
    // Documents.
    connect(AddAction(QStringLiteral("AcDateiNeu"), QStringLiteral("&Neu ..."), true, QStringLiteral("new")),
            &QAction::triggered, this, [this] {
                if (QuerySave())
                    NewDocumentWithSheet();
            });
    connect(AddAction(QStringLiteral("AcDateiOeffnen"), QStringLiteral("&Öffnen ..."), true, QStringLiteral("open")),
            &QAction::triggered, this, [this] {
                if (QuerySave())
                    LoadLayout();
            });
    connect(AddAction(QStringLiteral("AcDateiSpeichern"), QStringLiteral("&Speichern"), true, QStringLiteral("save")),
            &QAction::triggered, this, [this] { SaveLayout(0); });
    connect(AddAction(QStringLiteral("AcDateiSpeichernUnter"), QStringLiteral("Speichern &unter ..."), true),
            &QAction::triggered, this, [this] { SaveLayout(1); });
    AddAction(QStringLiteral("AcDateiExport"), QStringLiteral("&Exportieren ..."), false);
    AddAction(QStringLiteral("AcDateiDrucken"), QStringLiteral("&Drucken"), true, QStringLiteral("print"));
    Guarded(QStringLiteral("AcDateiDrucken"), [this] { PrintLayout(*this); });
    // The preview shows the printed state, also after a failed print.
    connect(Action(QStringLiteral("AcDateiDrucken")), &QAction::triggered, this, [this] {
        if (LWPreview)
            LWPreview->update();
    });
    AddAction(QStringLiteral("AcDruckerEinrichten"), QStringLiteral("Drucker &einrichten ..."), true);
    Guarded(QStringLiteral("AcDruckerEinrichten"), [this] { SetUpPrinter(this); });
    for (int Tag = 1; Tag <= MaxHistory; ++Tag) {
        QAction* A = AddAction(QStringLiteral("MIHistory%1").arg(Tag), QString(), true);
        A->setVisible(false);
        connect(A, &QAction::triggered, this, [this, Tag] { HistoryClick(Tag); });
    }
    connect(AddAction(QStringLiteral("AcDateiBeenden"), QStringLiteral("&Beenden"), true), &QAction::triggered, this,
            &QWidget::close);

    // Editing.
    AddAction(QStringLiteral("AcEditUndo"), QStringLiteral("&Rückgängig"), false, QStringLiteral("undo"));
    AddAction(QStringLiteral("AcEditCut"), QStringLiteral("&Ausschneiden"), false, QStringLiteral("cut"));
    AddAction(QStringLiteral("AcEditCopy"), QStringLiteral("&Kopieren"), false, QStringLiteral("copy"));
    AddAction(QStringLiteral("AcEditPaste"), QStringLiteral("&Einfügen"), false, QStringLiteral("paste"));
    AddAction(QStringLiteral("AcEditDelete"), QStringLiteral("&Löschen"), false, QStringLiteral("delete"));
    AddAction(QStringLiteral("AcEditDuplicate"), QStringLiteral("&Duplizieren"), false);
    AddAction(QStringLiteral("AcEditClone"), QStringLiteral("&Klonen"), false);
    AddAction(QStringLiteral("AcEditClipCopy"), QStringLiteral("In Zwischenablage kopieren"), false);
    AddAction(QStringLiteral("AcEditClipPaste"), QStringLiteral("Aus Zwischenablage einfügen"), false);
    AddAction(QStringLiteral("AcEditPasteBild"), QStringLiteral("Bild aus Zwischenablage einfügen"), false,
              QStringLiteral("pastepicture"))
        ->setToolTip(QStringLiteral("Erzeugt ein neues Bildfeld"));
    AddAction(QStringLiteral("AcEditTextPath"), QStringLiteral("Textpfad bearbeiten"), false)
        ->setToolTip(QStringLiteral("Pfad des gebogenen Textes~bearbeiten"));
    AddAction(QStringLiteral("AcEditTextRect"), QStringLiteral("Text-Rechteck bearbeiten"), false)
        ->setToolTip(QStringLiteral("Ausgabe-Rechteck für die~Text-Ausgabe und -Ausrichtung~bearbeiten"));

    // Fields: the selection mode and the fourteen new-field modes.
    auto* Modes = new QActionGroup(this);
    Modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    QAction* Pfeil = AddAction(QStringLiteral("AcFelderPfeil"), QStringLiteral("Auswahl-&Modus"), false,
                               QStringLiteral("arrow"));
    Pfeil->setCheckable(true);
    Pfeil->setChecked(true);
    Modes->addAction(Pfeil);
    const struct
    {
        const char* Name;
        const char* Caption;
        const char* Icon;
    } NewFields[] = {
        {"AcFelderText", "Neues &Textfeld", "text"},
        {"AcFelderSammel", "Neues &Sammelfeld", "collection"},
        {"AcFelderBild", "Neues &Bildfeld", "picture"},
        {"AcFelderFlaeche", "Neues &Flächenfeld", "area"},
        {"AcFelderForm", "Neues &Formenfeld", "form"},
        {"AcFelderLinie", "Neues &Linienfeld", "line"},
        {"AcFelderGrafik", "Neues &Grafikfeld", "graphic"},
        {"AcFelderObjekt", "Neues &Objektfeld", "object"},
        {"AcFelderRahmen", "Neues &Rahmenfeld", "frame"},
        {"AcFelderTabelle", "Neues T&abellenfeld", "table"},
        {"AcFelderStrichcode", "Neues Strich&code-Feld", "barcode"},
        {"AcFelderMengenText", "Neues &Mengentextfeld", "quantitytext"},
        {"AcFelderShape", "Neues Shape", "shape"},
        {"AcFelderGrafikText", "Neuer Grafiktext", "graphictext"},
    };
    for (const auto& F : NewFields) {
        QAction* A = AddAction(QString::fromLatin1(F.Name), QString::fromUtf8(F.Caption), false,
                               QString::fromLatin1(F.Icon));
        A->setCheckable(true);
        Modes->addAction(A);
    }
    connect(AddAction(QStringLiteral("AcFelderEigenschaft"), QStringLiteral("&Eigenschaften ..."), true,
                      QStringLiteral("properties")),
            &QAction::triggered, this, [this] {
                if (QAction* Pfeil = Action(QStringLiteral("AcFelderPfeil")))
                    Pfeil->setChecked(true);
                EditFieldProperties(-1);
            });
    AddAction(QStringLiteral("AcAnordnenVorne"), QStringLiteral("Nach &vorne"), false, QStringLiteral("front"))
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_PageUp));
    AddAction(QStringLiteral("ACAnordnenHinten"), QStringLiteral("Nach &hinten"), false, QStringLiteral("back"))
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_PageDown));
    AddAction(QStringLiteral("AcAnordnen1Vorne"), QStringLiteral("&Eins nach vorn"), false)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    AddAction(QStringLiteral("AcAnordnen1Hinten"), QStringLiteral("E&ins nach hinten"), false)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));

    // Placements in the area.
    const struct
    {
        const char* Name;
        const char* Caption;
    } Placements[] = {
        {"AcPosBereichLeft", "Am &linken Rand"},          {"AcPosBereichHCenter", "&Horizontal zentriert"},
        {"AcPosBereichRight", "Am &rechten Rand"},        {"AcPosBereichTop", "Am &oberen Rand"},
        {"AcPosBereichVCenter", "&Vertikal zentriert"},   {"AcPosBereichBottom", "Am &unteren Rand"},
        {"AcPosBereichHAuto", "Automatische &Breite"},    {"AcPosBereichVAuto", "Automatische &Höhe"},
    };
    for (const auto& P : Placements)
        AddAction(QString::fromLatin1(P.Name), QString::fromUtf8(P.Caption), false);

    // Groups.
    AddAction(QStringLiteral("AcGruppeGruppiert"), QStringLiteral("&Gruppiert"), false, QStringLiteral("group"))
        ->setCheckable(true);
    const struct
    {
        const char* Name;
        const char* Caption;
    } Groups[] = {
        {"AcGruppeHLeft", "&Linksbündig"},
        {"AcGruppeHCenter", "&Zentriert, horizontal"},
        {"AcGruppeHCentered", "&Horizontal im Bereich zentriert"},
        {"AcGruppeHSame", "&Gleicher horizontaler Abstand"},
        {"AcGruppeHRight", "&Rechtsbündig"},
        {"AcGruppeVTop", "Nach &oben"},
        {"AcGruppeVCenter", "&Zentriert, vertikal"},
        {"AcGruppeVCentered", "&Vertikal im Bereich zentriert"},
        {"AcGruppeVSame", "&Gleicher vertikaler Abstand"},
        {"AcGruppeVBottom", "Nach &unten"},
        {"ACGruppeBreite", "Gleiche &Breite"},
        {"AcGruppeHoehe", "Gleiche H&öhe"},
    };
    for (const auto& G : Groups)
        AddAction(QString::fromLatin1(G.Name), QString::fromUtf8(G.Caption), false);

    // Sheet kinds and layout.
    connect(AddAction(QStringLiteral("AcBlattNeu"), QStringLiteral("&Neue Blattart hinzufügen ..."), true,
                      QStringLiteral("addsheet")),
            &QAction::triggered, this, [this] { RunCommand([this] { AddSheetKind(); }); });
    connect(AddAction(QStringLiteral("AcBlattLoeschen"), QStringLiteral("Angezeigte Blattart &entfernen"), true),
            &QAction::triggered, this, &TFrmMain::RemoveSheetKind);
    connect(AddAction(QStringLiteral("AcLayoutBlatt"), QStringLiteral("&Komplettes Blatt"), true),
            &QAction::triggered, this, [this] { RunCommand([this] { EditSheetLayout(); }); });
    AddAction(QStringLiteral("AcLayoutObjekt"), QString(), false);
    AddAction(QStringLiteral("AcLayoutSSeiteL"), QStringLiteral("Schalseite &links"), false);
    AddAction(QStringLiteral("AcLayoutSeiteM"), QStringLiteral("&Rückseite"), false);
    AddAction(QStringLiteral("AcLayoutSSeiteR"), QStringLiteral("Schmalseite &rechts"), false);
    AddAction(QStringLiteral("AcLayoutSeiteL"), QStringLiteral("Seite 2"), false);
    AddAction(QStringLiteral("AcLayoutSeiteR"), QStringLiteral("Seite 3"), false);

    // View options: they change the settings of the page view.
    auto* ViewMode = new QActionGroup(this);
    QAction* Vorschau = AddAction(QStringLiteral("AcAnzeigeVorschau"), QStringLiteral("&Vorschau"), true,
                                  QStringLiteral("preview"));
    QAction* Entwurf = AddAction(QStringLiteral("AcAnzeigeEntwurf"), QStringLiteral("&Entwurf"), true,
                                 QStringLiteral("draft"));
    for (QAction* A : {Vorschau, Entwurf}) {
        A->setCheckable(true);
        ViewMode->addAction(A);
    }
    connect(Vorschau, &QAction::triggered, this, [this] {
        ProgramSettings.Entwurf = false;
        ApplyViewOptions();
        WriteSettingsFile();
    });
    connect(Entwurf, &QAction::triggered, this, [this] {
        ProgramSettings.Entwurf = true;
        ApplyViewOptions();
        WriteSettingsFile();
    });
    const struct
    {
        const char* Name;
        const char* Caption;
        bool TProgramSettings::*Setting;
    } Toggles[] = {
        {"AcAnzeigeKnick", "&Knicklinien", &TProgramSettings::MarkKnickL},
        {"AcAnzeigeMarkI", "&Innere Markierungen", &TProgramSettings::MarkInnere},
        {"AcAnzeigeMarkB", "Unbedruckbare Bereiche", &TProgramSettings::MarkDruBereich},
        {"AcAnzeigeLineal", "Lineal", &TProgramSettings::Lineal},
        {"AcAnzeigeKassVariabel", "Datenquelle: variable Inhalte", &TProgramSettings::DQVariabel},
    };
    for (const auto& T : Toggles) {
        QAction* A = AddAction(QString::fromLatin1(T.Name), QString::fromUtf8(T.Caption), true);
        A->setCheckable(true);
        auto Setting = T.Setting;
        connect(A, &QAction::toggled, this, [this, Setting](bool On) {
            ProgramSettings.*Setting = On;
            ApplyViewOptions();
        });
        // Only the user's choice is written at once, not the marks the
        // start-up sets.
        connect(A, &QAction::triggered, this, [this] { WriteSettingsFile(); });
    }
    AddAction(QStringLiteral("AcAnzeigeAktualisieren"), QStringLiteral("&Aktualisieren"), true,
              QStringLiteral("refresh"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(Action(QStringLiteral("AcAnzeigeAktualisieren")), &QAction::triggered, this, [this] {
        if (LWPreview)
            LWPreview->InvalidatePage();
    });
    QAction* AutoUpdate = AddAction(QStringLiteral("MIDlgAutoUpdate"), QStringLiteral("Automatisch aktualisieren"), true);
    AutoUpdate->setCheckable(true);
    connect(AutoUpdate, &QAction::toggled, this, [](bool On) { ProgramSettings.DlgAutoUpdate = On; });
    connect(AutoUpdate, &QAction::triggered, this, [this] { WriteSettingsFile(); });
    const struct
    {
        const char* Name;
        const char* Caption;
        int Tag;
    } Zooms[] = {
        {"MIZoom100", "&Normal (100% Zoom)", 100}, {"MIZoom150", "Zoom: 1&50%", 150}, {"MIZoom200", "Zoom: &200%", 200},
        {"MIZoom300", "Zoom: &300%", 300},        {"MIZoom400", "Zoom: &400%", 400},
    };
    for (const auto& Z : Zooms) {
        const int Tag = Z.Tag;
        connect(AddAction(QString::fromLatin1(Z.Name), QString::fromUtf8(Z.Caption), true), &QAction::triggered, this,
                [this, Tag] { SetZoomBar(Tag); });
    }
    connect(AddAction(QStringLiteral("AcAnzeigeZoomOpt"), QStringLiteral("Zoom: Optimal"), true,
                      QStringLiteral("zoomfit")),
            &QAction::triggered, this, &TFrmMain::ZoomOptimal);
    connect(AddAction(QStringLiteral("AcAnzeigeFeld"), QStringLiteral("zum &aktuellen Feld verschieben"), true),
            &QAction::triggered, this, &TFrmMain::ScrollToField);

    // Management, extras and help.
    AddAction(QStringLiteral("AcVerwGraphicFonts"), QStringLiteral("Grafik-Schriften ..."), false);
    AddAction(QStringLiteral("MIBlattTypen"), QStringLiteral("&Blatt-Typen ..."), false);
    AddAction(QStringLiteral("MIDatensicherung"), QStringLiteral("&Datensicherung"), false);
    AddAction(QStringLiteral("MIStdVerzVerschieben"), QStringLiteral("&Standard-Verzeichnis verschieben ..."), false);
    AddAction(QStringLiteral("MIDruckCD"), QStringLiteral("&CD/DVD-Drucker ..."), true);
    Guarded(QStringLiteral("MIDruckCD"), [this] {
        TDlgVerwCDDruck::Execute(this);
        WriteSettingsFile();
    });
    AddAction(QStringLiteral("MIUpdSearch"), QStringLiteral("Nach Updates suchen ..."), false);
    AddAction(QStringLiteral("MIUpdEinstellungen"), QStringLiteral("Update-Einstellungen ..."), false);
    connect(AddAction(QStringLiteral("MIDirekteHilfe"), QStringLiteral("Direkte &Hilfe"), true, QStringLiteral("help")),
            &QAction::triggered, this, [this] { ShowHelpOf(this); });
    connect(AddAction(QStringLiteral("MIHilfeInhalt"), QStringLiteral("&Inhalt der Hilfe"), true),
            &QAction::triggered, this, [] { ShowHelpContext(92); });
    AddAction(QStringLiteral("MIHilfeDruckerInfo"), QStringLiteral("&Drucker-Info"), true);
    Guarded(QStringLiteral("MIHilfeDruckerInfo"), [this] { TDlgPrinterInfo::Execute(this); });
    AddAction(QStringLiteral("MIHilfeInfo"), QStringLiteral("Inf&o"), false);

    // Keyboard shortcuts of the commands.
    const struct
    {
        const char* Name;
        QKeySequence Keys;
    } Keys[] = {
        {"AcDateiNeu", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"AcDateiOeffnen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"AcDateiSpeichern", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"AcDateiDrucken", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"AcEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"AcEditCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"AcEditCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"AcEditPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"AcEditDelete", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"AcEditDuplicate", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"AcEditClone", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"AcEditClipCopy", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {"AcEditClipPaste", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
    };
    for (const auto& K : Keys)
        Action(QString::fromLatin1(K.Name))->setShortcut(K.Keys);
}

void TFrmMain::CreateMenus()
{
    auto Add = [this](QMenu* Menu, std::initializer_list<const char*> Names) {
        for (const char* Name : Names) {
            if (!*Name)
                Menu->addSeparator();
            else
                Menu->addAction(Action(QString::fromLatin1(Name)));
        }
    };
    QMenuBar* Bar = menuBar();
    QMenu* Datei = Bar->addMenu(QStringLiteral("&Datei"));
    Add(Datei, {"AcDateiNeu", "AcDateiOeffnen", "AcDateiSpeichern", "AcDateiSpeichernUnter", "", "AcDateiExport", "",
                "AcDateiDrucken", "AcDruckerEinrichten", "", "MIHistory1", "MIHistory2", "MIHistory3", "MIHistory4", "",
                "AcDateiBeenden"});
    QMenu* Bearbeiten = Bar->addMenu(QStringLiteral("&Bearbeiten"));
    Add(Bearbeiten, {"AcEditUndo", "", "AcEditCut", "AcEditCopy", "AcEditPaste", "AcEditDelete", "", "AcEditDuplicate",
                     "AcEditClone", "", "AcEditClipCopy", "AcEditClipPaste", "AcEditPasteBild", "", "AcEditTextPath",
                     "AcEditTextRect"});
    QMenu* Felder = Bar->addMenu(QStringLiteral("&Felder"));
    Add(Felder, {"AcFelderPfeil", "", "AcFelderText", "AcFelderSammel", "AcFelderMengenText", "AcFelderTabelle",
                 "AcFelderBild", "AcFelderGrafik", "AcFelderObjekt", "AcFelderFlaeche", "AcFelderForm", "AcFelderShape",
                 "AcFelderLinie", "AcFelderRahmen", "AcFelderStrichcode", "AcFelderGrafikText", "", "AcFelderEigenschaft",
                 "", "AcAnordnenVorne", "ACAnordnenHinten", "AcAnordnen1Vorne", "AcAnordnen1Hinten"});
    QMenu* Position = Bar->addMenu(QStringLiteral("&Position"));
    Add(Position, {"AcPosBereichLeft", "AcPosBereichHCenter", "AcPosBereichRight", "", "AcPosBereichTop",
                   "AcPosBereichVCenter", "AcPosBereichBottom", "", "AcPosBereichHAuto", "AcPosBereichVAuto"});
    QMenu* Gruppe = Bar->addMenu(QStringLiteral("&Gruppe"));
    Add(Gruppe, {"AcGruppeGruppiert", "", "AcGruppeHLeft", "AcGruppeHCenter", "AcGruppeHCentered", "AcGruppeHSame",
                 "AcGruppeHRight", "", "AcGruppeVTop", "AcGruppeVCenter", "AcGruppeVCentered", "AcGruppeVSame",
                 "AcGruppeVBottom", "", "ACGruppeBreite", "AcGruppeHoehe"});
    QMenu* Blaetter = Bar->addMenu(QStringLiteral("B&lätter"));
    Add(Blaetter, {"AcBlattNeu", "AcBlattLoeschen"});
    QMenu* Eigenschaften = Bar->addMenu(QStringLiteral("&Eigenschaften"));
    Add(Eigenschaften, {"AcLayoutBlatt", "", "AcLayoutObjekt", "AcLayoutSSeiteL", "AcLayoutSeiteM", "AcLayoutSSeiteR",
                        "AcLayoutSeiteL", "AcLayoutSeiteR"});
    QMenu* Anzeige = Bar->addMenu(QStringLiteral("&Anzeige"));
    Add(Anzeige, {"AcAnzeigeVorschau", "AcAnzeigeEntwurf", "", "AcAnzeigeKnick", "AcAnzeigeMarkI", "AcAnzeigeMarkB",
                  "AcAnzeigeLineal", "AcAnzeigeKassVariabel", "", "MIZoom100", "MIZoom150", "MIZoom200", "MIZoom300",
                  "MIZoom400", "AcAnzeigeZoomOpt", "AcAnzeigeFeld", "", "AcAnzeigeAktualisieren", "MIDlgAutoUpdate"});
    QMenu* Datenquelle = Bar->addMenu(QStringLiteral("&Datenquelle"));
    Add(Datenquelle, {"MIDQ_Datei", "MIDQ_DateiNeu", "MIDQ_DateiOeffnen", "MIDQ_DateiBearbeiten", "MIDQ_DateiLoeschen",
                      "", "MIDQ_KSV", "MIDQ_ODR"});
    QMenu* Verwaltung = Bar->addMenu(QStringLiteral("Verwaltung"));
    Add(Verwaltung, {"MIBlattTypen", "AcVerwGraphicFonts", "", "MIDatensicherung", "MIStdVerzVerschieben"});
    QMenu* Extras = Bar->addMenu(QStringLiteral("E&xtras"));
    Add(Extras, {"MIDruckCD", "", "MIUpdSearch", "MIUpdEinstellungen"});
    QMenu* Hilfe = Bar->addMenu(QStringLiteral("&?"));
    Add(Hilfe, {"MIDirekteHilfe", "MIHilfeInhalt", "", "MIHilfeDruckerInfo", "", "MIHilfeInfo"});

    // The history menu of the open button.
    PMHistory = new QMenu(this);
    PMHistory->setObjectName(QStringLiteral("PMHistory"));
    Add(PMHistory, {"MIHistory1", "MIHistory2", "MIHistory3", "MIHistory4"});
}

void TFrmMain::CreateToolBars()
{
    auto Make = [this](const QString& Name, const QString& Title) {
        QToolBar* Bar = addToolBar(Title);
        Bar->setObjectName(Name);
        Bar->setIconSize(QSize(20, 20));
        Bar->setMovable(false);
        return Bar;
    };
    QToolBar* Main = Make(QStringLiteral("TBMain"), QStringLiteral("Datei und Bearbeiten"));
    Main->addAction(Action(QStringLiteral("AcDateiNeu")));
    // The open button: a drop-down of the history once it has entries.
    BtnOpen = new QToolButton(Main);
    BtnOpen->setObjectName(QStringLiteral("BtnOpen"));
    BtnOpen->setDefaultAction(Action(QStringLiteral("AcDateiOeffnen")));
    Main->addWidget(BtnOpen);
    for (const char* Name : {"AcDateiSpeichern", "", "AcDateiDrucken", "", "AcEditUndo", "", "AcEditCut", "AcEditCopy",
                             "AcEditPaste", "AcEditDelete", "AcEditPasteBild", "", "AcAnordnenVorne",
                             "ACAnordnenHinten", "AcGruppeGruppiert", "", "AcFelderEigenschaft"}) {
        if (!*Name)
            Main->addSeparator();
        else
            Main->addAction(Action(QString::fromLatin1(Name)));
    }
    InstallPrinterMenu(*this, Main);
    QToolBar* View = Make(QStringLiteral("TBAnzeige"), QStringLiteral("Anzeige"));
    for (const char* Name : {"AcAnzeigeVorschau", "AcAnzeigeEntwurf", "", "AcAnzeigeZoomOpt", "AcAnzeigeAktualisieren",
                             "", "AcBlattNeu", "", "MIDirekteHilfe"}) {
        if (!*Name)
            View->addSeparator();
        else
            View->addAction(Action(QString::fromLatin1(Name)));
    }
    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* Fields = Make(QStringLiteral("TBFelder"), QStringLiteral("Felder"));
    for (const char* Name : {"AcFelderPfeil", "", "AcFelderText", "AcFelderSammel", "AcFelderMengenText",
                             "AcFelderTabelle", "AcFelderBild", "AcFelderGrafik", "AcFelderObjekt", "AcFelderFlaeche",
                             "AcFelderForm", "AcFelderShape", "AcFelderLinie", "AcFelderRahmen", "AcFelderStrichcode",
                             "AcFelderGrafikText"}) {
        if (!*Name)
            Fields->addSeparator();
        else
            Fields->addAction(Action(QString::fromLatin1(Name)));
    }
}

void TFrmMain::CreateCentralArea()
{
    auto* Central = new QWidget(this);
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->setSpacing(0);
    TCBlaetter = new QTabBar(Central);
    TCBlaetter->setObjectName(QStringLiteral("TCBlaetter"));
    TCBlaetter->setExpanding(false);
    TCBlaetter->setDrawBase(true);
    TCBereiche = new QTabBar(Central);
    TCBereiche->setObjectName(QStringLiteral("TCBereiche"));
    TCBereiche->setExpanding(false);
    TCBereiche->setShape(QTabBar::RoundedSouth);
    CreatePageView(Central);
    // Below the area tabs: the zoom bar, the data-source panel and the
    // selection panel.
    // They lie side by side where the window is wide enough; on a narrow
    // screen the data-source panel goes below the others, so that the window
    // is not wider than the screen.
    FDataSources->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* Bottom = new TWrapRowLayout;
    Bottom->setObjectName(QStringLiteral("PanelsRow"));
    Bottom->setContentsMargins(0, 2, 0, 0);
    Bottom->setSpacing(0);
    auto* LeftPart = new QWidget(Central);
    LeftPart->setObjectName(QStringLiteral("PnZoomAuswahl"));
    auto* Left = new QVBoxLayout(LeftPart);
    Left->setContentsMargins(0, 0, 0, 0);
    Left->setSpacing(0);
    auto* ZoomRow = new QHBoxLayout;
    ZoomRow->addWidget(ZTBZoom);
    ZoomRow->addWidget(TxtZoom);
    ZoomRow->addLayout(CreatePositionLabels(Central));
    ZoomRow->addStretch(1);
    Left->addLayout(ZoomRow);
    Left->addWidget(NBAuswahl);
    Left->addStretch(1);
    Bottom->addWidget(LeftPart);
    Bottom->addWidget(FDataSources);
    // The tabs and the page view sit in the panel that docks the field
    // inspector on their left.
    Layout->addWidget(CreateInspectorPanel(Central), 1);
    Layout->addLayout(Bottom);
    setCentralWidget(Central);

    connect(TCBlaetter, &QTabBar::currentChanged, this, &TFrmMain::SheetTabChanged);
    connect(TCBereiche, &QTabBar::currentChanged, this, &TFrmMain::AreaTabChanged);
}

// ---------------------------------------------------------------------------
// Start-up steps

namespace {

// The window manager frames a window once it shows: only then is the size of
// its frame known, and a window placed where it was on a larger screen,
// which reaches past this one with its frame, moves and shrinks onto it.
void FitOnceFramed(QWidget* Form)
{
    auto* Poll = new QTimer(Form);
    Poll->setObjectName(QStringLiteral("FitWhenFramed"));
    Poll->setInterval(20);
    auto Tries = std::make_shared<int>(0);
    QObject::connect(Poll, &QTimer::timeout, Form, [Form, Poll, Tries] {
        const QWindow* Window = Form->windowHandle();
        const bool Framed = Window && !Window->frameMargins().isNull();
        // Two seconds without a frame: there is no window manager.
        if (!Framed && ++*Tries < 100)
            return;
        Poll->stop();
        Poll->setObjectName(QString());
        Poll->deleteLater();
        if (Framed && Form->isVisible() && !(Form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            FitFormOnScreen(Form);
    });
    Poll->start();
}

} // namespace

void TFrmMain::StartupIdle1()
{
    disconnect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle1);
    StartupUpdateCheck();

    // Printers.
    try {
        FPrinterPresent = !SharedPrinter().GetPrinters().isEmpty();
    } catch (const std::exception&) {
        FPrinterPresent = false;
    }

    // The warning without a printer, until the user switches it off.
    if (FPrinterPresent) {
        ProgramSettings.WarnKeinDrucker = true;
    } else if (ProgramSettings.WarnKeinDrucker) {
        FMsgKeinDrucker->CheckBoxChecked = true;
        FMsgKeinDrucker->Execute();
        if (FMsgKeinDrucker->CheckBoxChecked)
            ProgramSettings.WarnKeinDrucker = false;
    }

    CheckDataFolders();
    // The answers so far are kept even when this run ends abnormally.
    WriteSettingsFile();

    // Tabs, history and the empty document show on the interface, at once
    // or once it is built.
    FStartStateDue = true;
    if (FInterfaceBuilt)
        ShowStartState();

    FIdle.disconnect();
    connect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle2);
    FIdle.start();
}

void TFrmMain::ShowStartState()
{
    FStartStateDue = false;
    try {
        RebuildPrinterMenu();
    } catch (const std::exception&) {
    }
    BuildSheetTabs();
    BuildAreaTabs();
    UpdateLayoutActions();
    SetChecked(QStringLiteral("MIDlgAutoUpdate"), ProgramSettings.DlgAutoUpdate);
    UpdateHistoryMenu();

    // An empty, unnamed document.
    FDocument->DocumentName.clear();
    FDocument->BasePath.clear();
    FCurrentFeld = nullptr;
    for (int Kind = 0; Kind < SheetKindCount; ++Kind)
        FDocument->Felder(Kind).Clear();

    ApplyViewOptions();
    UpdateCaption();
}

void TFrmMain::StartupIdle2()
{
    disconnect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle2);

    // The sheet types: the shipped schema file is copied for the user when
    // missing; a failure is reported and the start-up goes on.
    const QString SchemaError = LoadSheetSchemas(GetSharedDataFolder(), GetCommonDataFolder());
    if (!SchemaError.isEmpty())
        FMsgBIFileError->ExecuteFmtArgs(SchemaError);
    // Graphic-font files that could not be read were skipped; each is named.
    if (!GraphicFontPool().LoadErrors.isEmpty()) {
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Grafik-Schriften");
        Message.DialogType = mtWarning;
        Message.Info = GraphicFontPool().LoadErrors;
        // File names from outside: "&" is shown as it is.
        Message.ShowAccelChar = false;
        GraphicFontPool().LoadErrors.clear();
        Message.Execute();
    }

    // The program's own fonts and the interface are made while the start
    // window waits for the answer, else right after it or before a document
    // named on the command line is read.
    const auto WhileShown = [this] {
        RegisterProgramFonts();
        BuildInterface();
    };
    // Whether the new document's sheet step has asked already.
    bool SheetAsked = false;
    if (Params.isEmpty()) {
        QString Proposal = RecentFiles.isEmpty() ? QString() : RecentFiles.first();
        FStartChoice = ProgramSettings.ProgrammStart;
        if (Proposal.isEmpty())
            FStartChoice = scNewLayout;
        if (!StartWindow(Proposal, FStartChoice, WhileShown)) {
            TerminateProgram();
            return;
        }
        // The answer is kept at once: a start-up that ends early (a
        // document that takes long to load, a closed program) still
        // remembers it.
        ProgramSettings.ProgrammStart = FStartChoice;
        WriteSettingsFile();
        WhileShown();
        ConnectDataSources();
        switch (FStartChoice) {
        case scLastLayout:
            LoadLayout(HistoryEntryPath(Proposal));
            break;
        case scChooseLayout:
            LoadLayout();
            break;
        default:
            if (QAction* A = Action(QStringLiteral("AcDateiNeu")))
                A->trigger();
            SheetAsked = true;
            break;
        }
    } else {
        WhileShown();
        ConnectDataSources();
        // A name on the command line is taken from the folder the program
        // was started in when that folder holds it.
        const QFileInfo Param(Params.first());
        LoadLayout(Param.isRelative() && Param.isFile() ? Param.absoluteFilePath() : Params.first());
    }

    // A document without any sheet kind gets one, unless the user left the
    // new document's sheet step already: the page then shows its invitation.
    if (!SheetAsked && CurrentBlattInfo == FDocument->Layout().Pool().EmptyDefault())
        if (QAction* A = Action(QStringLiteral("AcBlattNeu")); A && A->isEnabled())
            A->trigger();

    UpdateActions();
    RemindAutoBackup(this, AtProgramStart);

    // The one-time note on the changed drawing of older layouts.
    if (ReadNewFunc() < 0) {
        FDlgNewFunc->CheckBoxChecked = false;
        if (FDlgNewFunc->Execute() == 2)
            ShowHelpContext(111);
        if (FDlgNewFunc->CheckBoxChecked)
            WriteNewFunc(0);
    }

    WriteSettingsFile();
    FShown = true;
    show();
    FitOnceFramed(this);
    StartupUpdateSearch();
}

void TFrmMain::ConnectDataSources()
{
    FDataSourcesConnected = true;
    FDataSources->DataFolder = MediumDataFolder;
    // The sibling databases, then the catalogue's entries for the sources
    // connected now, before the stored medium and source are shown.
    ConnectSiblingDatabases(this, *FDataSources, [this] { TerminateProgram(); });
    DatabaseMediumText = [](const TKassInfo& Info, int Source) { return DatabaseNumberText(Source, Info); };
    InstallSerialMediaHooks(FDataSources);
    BuildDataFieldCatalogue();
    FDataSources->ConnectDataSources(CurrentDataSource, ProgramSettings.DatKassNr);
}

void TFrmMain::TerminateProgram()
{
    FTerminated = true;
    if (Terminate)
        Terminate();
}

// ---------------------------------------------------------------------------
// Exceptions, closing

void TFrmMain::HandleException(QObject* /*Sender*/, const std::exception& E)
{
    TExtDialog* Dialog = FMsgException.get();
    if (dynamic_cast<const ETabError*>(&E))
        Dialog = FMsgError.get();
    else if (dynamic_cast<const EPrinter*>(&E))
        Dialog = FMsgPrinterException.get();
    ShowExceptionMessage(*Dialog, E);
}

bool TFrmMain::QuerySave()
{
    if (!DocumentModified())
        return true;
    const QString Name = DocumentName().isEmpty() ? QStringLiteral("<ohne Namen>") : DocumentName();
    bool Result = false;
    switch (FDlgAenderungen->ExecuteFmtArgs(Name)) {
    case 6:
        Result = SaveLayout(0);
        break;
    case 7:
        Result = true;
        break;
    default:
        Result = false;
        break;
    }
    if (Result)
        SetDocumentModified(false);
    return Result;
}

void TFrmMain::closeEvent(QCloseEvent* Event)
{
    // A running tool is the only way out of the locked window.
    if (FLocked || !QuerySave()) {
        Event->ignore();
        return;
    }
    RemindAutoBackup(this, AtProgramEnd);
    Event->accept();
    if (StatusWindow())
        StatusWindow()->HideStatus(true);
    emit Closed();
}

// ---------------------------------------------------------------------------
// Document, history, caption

bool TFrmMain::DocumentModified() const
{
    return FDocument && FDocument->Modified;
}

void TFrmMain::SetDocumentModified(bool Value)
{
    if (FDocument)
        FDocument->Modified = Value;
}

QString TFrmMain::DocumentName() const
{
    return FDocument ? FDocument->DocumentName : QString();
}

QString TFrmMain::DocumentPath() const
{
    if (!FDocument || FDocument->BasePath.isEmpty())
        return QString();
    return FDocument->BasePath + LayoutExtension;
}

const QStringList& TFrmMain::History() const
{
    return RecentFiles;
}

QString TFrmMain::HistoryEntry(const QString& Path)
{
    // A layout document is listed without its extension, as the document's
    // base path; any other file keeps its full name. HistoryEntryPath looks
    // for the layout document first, so "Fest.2026" finds "Fest.2026.mvk".
    if (Path.endsWith(LayoutExtension) && QFileInfo(Path).fileName().size() > LayoutExtension.size())
        return Path.left(Path.size() - LayoutExtension.size());
    return Path;
}

void TFrmMain::AddToHistory(const QString& Name)
{
    QString Entry = Name;
    // Only a document right in the layouts folder is found by its name
    // alone; one in another folder keeps its path, also in a folder whose
    // name differs from the layouts folder's in case only.
    if (!LayoutsFolder.isEmpty() && QFileInfo(Entry).isAbsolute() &&
        QDir::cleanPath(QFileInfo(Entry).absolutePath()) == QDir::cleanPath(QDir(LayoutsFolder).absolutePath()))
        Entry = QFileInfo(Entry).fileName();
    const qsizetype Index = RecentFiles.indexOf(Entry);
    if (Index >= 0) {
        RecentFiles.removeAt(Index);
    } else {
        while (RecentFiles.size() >= MaxHistory)
            RecentFiles.removeLast();
    }
    RecentFiles.prepend(Entry);
    UpdateHistoryMenu();
    WriteSettingsFile();
}

void TFrmMain::UpdateHistoryMenu()
{
    if (RecentFiles.isEmpty()) {
        BtnOpen->setMenu(nullptr);
        BtnOpen->setPopupMode(QToolButton::DelayedPopup);
    }
    for (int Tag = 1; Tag <= MaxHistory; ++Tag) {
        QAction* Item = Action(QStringLiteral("MIHistory%1").arg(Tag));
        const bool Visible = RecentFiles.size() >= Tag;
        Item->setVisible(Visible);
        Item->setText(Visible ? QStringLiteral("&%1 %2").arg(Tag).arg(CaptionText(RecentFiles.at(Tag - 1))) : QString());
    }
    if (!RecentFiles.isEmpty()) {
        BtnOpen->setMenu(PMHistory);
        BtnOpen->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TFrmMain::HistoryClick(int Tag)
{
    QAction* Item = Action(QStringLiteral("MIHistory%1").arg(Tag));
    if (RecentFiles.size() < Tag) {
        Item->setVisible(false);
        return;
    }
    const QString Entry = RecentFiles.at(Tag - 1);
    if (QuerySave())
        LoadLayout(HistoryEntryPath(Entry));
}

void TFrmMain::UpdateCaption()
{
    try {
        const QString Name = DocumentName();
        setWindowTitle(ProductName
                       + (Name.isEmpty() ? QStringLiteral(": <Ohne Namen>") : QStringLiteral(": ") + TitleText(Name)));
    } catch (const std::exception&) {
        setWindowTitle(ProductName);
    }
}

namespace {

// While a document is read or written under the status window, each field
// is a step of it: the window answers, and a cancel ends the read or write
// there (TFrmStatus::Step).
struct TStatusSteps
{
    TStatusSteps()
    {
        FeldHooks.ProgressStep = [] {
            if (TFrmStatus* Status = StatusWindow())
                Status->Step();
        };
    }
    ~TStatusSteps() { FeldHooks.ProgressStep = Before; }
    TStatusSteps(const TStatusSteps&) = delete;
    TStatusSteps& operator=(const TStatusSteps&) = delete;

    void (*Before)() = FeldHooks.ProgressStep;
};

} // namespace

bool TFrmMain::LoadLayout(const QString& Name)
{
    QString Path;
    if (Name.isEmpty()) {
        Path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Datei / Layout öffnen ..."), LayoutsFolder,
            QStringLiteral("Layout-Dateien (*%1 *.pvl);;Backup-Dateien (*.mvbak *.pvbak)").arg(LayoutExtension));
        if (Path.isEmpty())
            return false;
    } else {
        // History entries hold the name without its extension.
        Path = QFileInfo(Name).isAbsolute() && QFileInfo(Name).isFile() ? Name : MakeLayoutPath(Name);
    }
    if (!QFileInfo(Path).isFile()) {
        // A document that is gone is reported as missing; the open document
        // stays as it was.
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Datei nicht gefunden!");
        Message.DialogType = mtError;
        Message.Info = {QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
                        QStringLiteral("wurde nicht gefunden!")};
        Message.ExecuteFmtArgs(Path);
        return false;
    }

    TFrmStatus* Status = StatusWindow();
    // "Abbrechen" also stops the making of a picture the open waits for.
    const auto Stop = std::make_shared<std::atomic<bool>>(false);
    if (Status) {
        Status->ShowStatus(QLatin1Char('"') + Path + QStringLiteral("\" wird geladen ..."), true);
        Status->ShowCancel([Stop] { *Stop = true; });
    }
    TStatusHideGuard Hide{Status, false};
    EndSurfaceGesture();
    TakeRefusedGrafikFiles();
    // A document that cannot be read: the status window goes at once, then
    // the error message.
    const auto Refuse = [&](const QString& Title, const QString& Text) {
        Hide.HideNow();
        TExtDialog Message(this);
        Message.Title = Title;
        Message.DialogType = mtError;
        Message.Info = Text.split(QLatin1Char('\n'));
        Message.ShowAccelChar = false;
        Message.Execute();
        return false;
    };
    try {
        const TStatusSteps Steps;
        // The pictures the open makes are made on workers while the status
        // window serves its events.
        const TPicturesOffInterfaceThread OffThread(true, nullptr, Stop);
        FDocument->Load(Path);
    } catch (const EOperationCancelled&) {
        // The user ended the open: the document shown stays as it was.
        return false;
    } catch (const ELayoutError&) {
        return Refuse(MsgLayoutErrorTitle(), MsgLayoutErrorText());
    } catch (const EReadError&) {
        return Refuse(MsgReadErrorTitle(), MsgReadErrorText());
    }
    // Graphic fonts the document names but this computer lacks: one
    // question per font, now that the document has been read.
    ResolveMissingGraphicFonts(*FDocument, [this](const QString& Missing, const QString& Text) {
        return ChooseReplacementFont(Missing, Text, this);
    });
    // Metafiles the document named but that were not read.
    const QStringList RefusedGrafik = TakeRefusedGrafikFiles();
    if (!RefusedGrafik.isEmpty()) {
        Hide.HideNow();
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Grafik nicht geladen");
        Message.DialogType = mtWarning;
        Message.Info = RefusedGrafik;
        Message.ShowAccelChar = false;
        Message.Execute();
    }
    // The document's data source and medium become current again.
    if (FDataSourcesConnected) {
        const TLayoutBlatt& Layout = FDocument->Layout();
        FDataSources->RestoreSource(Layout.DataSourceKind, Layout.DataFileName, Layout.MediumKey);
    }
    // The document's preferred printer where it can print.
    try {
        SelectPreferredPrinter(FDocument->Layout().PreferredPrinter);
        RebuildPrinterMenu();
    } catch (const Exception&) {
        // Without a usable printer the next print asks for one.
    }
    // The undo steps belonged to the previous document.
    FUndo->ClearUndo();
    ResetDocumentView();
    FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
    SetDocumentModified(false);
    AddToHistory(HistoryEntry(Path));
    UpdateCaption();
    UpdateActions();
    return true;
}

QString TFrmMain::AskSavePath()
{
    QString Start = FDocument->DocumentName.isEmpty()
                        ? LayoutsFolder
                        : QDir(LayoutsFolder).filePath(FDocument->DocumentName + LayoutExtension);
    for (;;) {
        // The dialog's own overwrite question would name the file typed, not
        // the one written: the question below asks about that one.
        const QString Path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Speichern unter ..."), Start,
            QStringLiteral("Layout-Dateien (*%1 *.pvl)").arg(LayoutExtension), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (Path.isEmpty())
            return QString();
        // A folder other than the layouts folder is confirmed; "No" offers
        // the same name in the layouts folder.
        const QFileInfo Info(Path);
        const QString Folder = Info.absolutePath() + QLatin1Char('/');
        const QString Layouts = QDir(LayoutsFolder).absolutePath() + QLatin1Char('/');
        if (Folder != Layouts && DlgNotLayoutPath().ExecuteFmtArgs(Folder, Layouts) != 6) {
            Start = QDir(Layouts).filePath(Info.fileName());
            continue;
        }
        // The name stays whole ("Fest.2026" is saved as "Fest.2026.mvk");
        // only a layout extension typed with it is not doubled.
        const QString Base = LayoutBasePath(Info.absoluteFilePath());
        const QString Target = Base + LayoutExtension;
        if (QFileInfo(Target).exists() || QFileInfo(Target).isSymLink()) {
            if (DlgLayoutErsetzen().ExecuteFmtArgs(Target) != 6) {
                Start = Target;
                continue;
            }
        }
        return Base;
    }
}

bool TFrmMain::SaveLayout(int Mode)
{
    QString Base = FDocument->BasePath;
    if (Mode == 0 && !Base.isEmpty()) {
        // A document read from a file of another name ("Fest.pvl", a
        // backup, "Fest.MVK") would replace the document of its base name:
        // only with the user's consent, else a name is asked for.
        const QFileInfo Target(Base + LayoutExtension);
        const QFileInfo Own(FDocument->FileName);
        const bool Same = !FDocument->FileName.isEmpty() &&
                          (Target.absoluteFilePath() == Own.absoluteFilePath() ||
                           (!Own.canonicalFilePath().isEmpty() && Own.canonicalFilePath() == Target.canonicalFilePath()));
        if ((Target.exists() || Target.isSymLink()) && !Same &&
            DlgLayoutErsetzen().ExecuteFmtArgs(Target.absoluteFilePath()) != 6)
            Base.clear();
    }
    if (Mode == 1 || Base.isEmpty()) {
        Base = AskSavePath();
        if (Base.isEmpty())
            return false;
    }
    const QString Name = QFileInfo(Base).fileName();
    TFrmStatus* Status = StatusWindow();
    TStatusHideGuard Hide{Status, false};
    if (Status) {
        int Steps = 3;
        for (int Kind = 0; Kind < SheetKindCount; ++Kind)
            Steps += FDocument->Felder(Kind).Count();
        Status->ShowProgress(QLatin1Char('"') + Name + QStringLiteral("\" wird gespeichert ..."), Steps);
        Status->ShowCancel([] {});
    }
    try {
        const TStatusSteps Steps;
        FDocument->Save(Base, ProgramSettings.BackupFile);
    } catch (const EOperationCancelled&) {
        // The user ended the save: the file keeps what it held before, and
        // the document stays modified.
        return false;
    } catch (const Exception& E) {
        Hide.HideNow();
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Fehler beim Speichern!");
        Message.DialogType = mtError;
        Message.Info = {QStringLiteral("Das Layout konnte nicht gespeichert werden:"), QStringLiteral("%s")};
        Message.ExecuteFmtArgs(E.Message());
        return false;
    }
    SetDocumentModified(false);
    AddToHistory(Base);
    UpdateCaption();
    return true;
}

void TFrmMain::NewDocument(TLayoutBlatt* Chosen)
{
    EndSurfaceGesture();
    FCurrentFeld = nullptr;
    FCurrentBereich = nullptr;
    TCBlaetter->blockSignals(true);
    TCBereiche->blockSignals(true);
    while (TCBlaetter->count() > 0)
        TCBlaetter->removeTab(0);
    while (TCBereiche->count() > 0)
        TCBereiche->removeTab(0);
    TCBlaetter->blockSignals(false);
    TCBereiche->blockSignals(false);
    FUndo.reset();
    // The old document goes first, so that the new one becomes the
    // program's layout sheet.
    EditCommands().ForgetSelection();
    FDocument.reset();
    FDocument = std::make_unique<TLayoutDocument>(LWPreview->Preview());
    FUndo = std::make_unique<TUndoList>(*FDocument);
    UndoList = FUndo.get();
    if (Chosen) {
        // The new document holds no fields yet, so the pages chosen apart
        // can simply be exchanged with its own.
        FDocument->Layout().Swap(*Chosen);
        if (CurrentBlattInfo && FDocument->Layout().GetBlattInfo(CurrentBlattInfo->Kind) == CurrentBlattInfo)
            FCurrentBlattArt = CurrentBlattInfo->Kind;
    }
    // A new document takes the data source shown.
    if (FDataSourcesConnected)
        FDataSources->StoreSource();
    ResetDocumentView();
    UpdateCaption();
    UpdateActions();
    SetDocumentModified(false);
}

bool TFrmMain::NewDocumentWithSheet()
{
    // The first sheet kind is chosen on pages of their own; the open
    // document stays as it is until the choice is confirmed.
    TLayoutBlatt Chosen(&FDocument->Layout().Pool());
    if (!TDlgLayoutBlatt::Execute(Chosen, Chosen.Pool().EmptyDefault(), false, this))
        return false;
    NewDocument(&Chosen);
    return true;
}

// ---------------------------------------------------------------------------
// Tabs and actions

void TFrmMain::BuildSheetTabs()
{
    TCBlaetter->blockSignals(true);
    while (TCBlaetter->count() > 0)
        TCBlaetter->removeTab(0);
    TBlattInfo* None = FDocument->Layout().Pool().EmptyDefault();
    for (int Kind : BlattKindDisplayOrder()) {
        TBlattInfo* Info = FDocument->Layout().GetBlattInfo(Kind);
        if (!Info || Info == None)
            continue;
        const int Index = TCBlaetter->addTab(BlattKindName(Kind));
        TCBlaetter->setTabData(Index, Kind);
    }
    const int Tabs = TCBlaetter->count();
    if (Tabs == 0) {
        CurrentBlattInfo = None;
    } else {
        if (Tabs < SheetKindCount)
            TCBlaetter->addTab(QStringLiteral("Neue Blattart hinzufügen ..."));
        // The tab of the current sheet type, or the first.
        int Current = 0;
        for (int I = 0; I < Tabs; ++I)
            if (FDocument->Layout().GetBlattInfo(TCBlaetter->tabData(I).toInt()) == CurrentBlattInfo)
                Current = I;
        TCBlaetter->setCurrentIndex(Current);
        FCurrentBlattArt = TCBlaetter->tabData(Current).toInt();
        CurrentBlattInfo = FDocument->Layout().GetBlattInfo(FCurrentBlattArt);
        // The sheet drawing and printing follow the kind shown.
        CurrentBlattKind = FCurrentBlattArt;
    }
    TCBlaetter->setVisible(Tabs > 0);
    TCBlaetter->blockSignals(false);
}

void TFrmMain::BuildAreaTabs()
{
    TCBereiche->blockSignals(true);
    while (TCBereiche->count() > 0)
        TCBereiche->removeTab(0);
    FCurrentBereich = nullptr;
    if (TCBlaetter->count() > 0) {
        if (TLayoutSeite* Seite = FDocument->Layout().Seite(FCurrentBlattArt)) {
            for (int Number = 0; Number <= 6; ++Number) {
                TLayoutBereich* Bereich = Seite->GetBereich(Number);
                if (!Bereich || !Bereich->HasTab)
                    continue;
                const int Index = TCBereiche->addTab(CaptionText(Bereich->Name));
                TCBereiche->setTabData(Index, QVariant::fromValue(static_cast<void*>(Bereich)));
            }
        }
        if (FCurrentBlattArt != 4)
            TCBereiche->addTab(QStringLiteral("Komplettes Blatt"));
        if (TCBereiche->count() > 0) {
            TCBereiche->setCurrentIndex(0);
            FCurrentBereich = static_cast<TLayoutBereich*>(TCBereiche->tabData(0).value<void*>());
        }
    }
    TCBereiche->setVisible(TCBereiche->count() > 0);
    TCBereiche->blockSignals(false);
}

void TFrmMain::UpdateLayoutActions()
{
    const bool HasKind = CurrentBlattInfo && CurrentBlattInfo != FDocument->Layout().Pool().EmptyDefault();
    SetEnabled(QStringLiteral("AcDateiDrucken"), HasKind && FPrinterPresent);
    SetEnabled(QStringLiteral("AcDateiSpeichern"), HasKind);
    SetEnabled(QStringLiteral("AcDateiSpeichernUnter"), HasKind);
    SetEnabled(QStringLiteral("AcBlattLoeschen"), HasKind);
    SetEnabled(QStringLiteral("AcLayoutBlatt"), HasKind);
    SetEnabled(QStringLiteral("AcBlattNeu"), !HasKind || FDocument->Layout().GetEmptyKinds() != 0);
    QAction* Objekt = Action(QStringLiteral("AcLayoutObjekt"));
    Objekt->setVisible(HasKind && FCurrentBereich);
    if (FCurrentBereich) {
        Objekt->setText(CaptionText(FCurrentBereich->Name));
        Objekt->setToolTip(ToolTipHtml(QStringLiteral("Eigenschaften der ") + FCurrentBereich->Name));
    }
    const int Number = FCurrentBereich ? FCurrentBereich->Index : -1;
    const bool Sides = HasKind && FCurrentBereich && (FCurrentBlattArt == 1 || FCurrentBlattArt == 3) && Number == 3;
    const bool Booklet = HasKind && FCurrentBereich && !Sides && FCurrentBlattArt == 4;
    for (const char* Name : {"AcLayoutSSeiteL", "AcLayoutSeiteM", "AcLayoutSSeiteR"})
        Action(QString::fromLatin1(Name))->setVisible(Sides);
    QAction* Left = Action(QStringLiteral("AcLayoutSeiteL"));
    QAction* Right = Action(QStringLiteral("AcLayoutSeiteR"));
    Left->setVisible(Booklet);
    Right->setVisible(Booklet);
    const bool Outer = Number == 4;
    Left->setText(Outer ? QStringLiteral("Seite 4") : QStringLiteral("Seite 2"));
    Right->setText(Outer ? QStringLiteral("Seite 1") : QStringLiteral("Seite 3"));
    Left->setToolTip(QStringLiteral("Eigenschaften der ") + Left->text());
    Right->setToolTip(QStringLiteral("Eigenschaften der ") + Right->text());
}

void TFrmMain::UpdateActions()
{
    // Only the commands whose work the program has follow the document's
    // state; the others stay disabled (SetEnabled).
    UpdateLayoutActions();
    SetEnabled(QStringLiteral("AcDruckerEinrichten"), FPrinterPresent);
    SetEnabled(QStringLiteral("MIHilfeDruckerInfo"), FPrinterPresent);
    ClipboardChanged();

    // The edit commands work on the field list of the sheet kind shown.
    EditCommands().Felder = &FDocument->Felder(FCurrentBlattArt);
    // The rules by area, selection and current field.
    const bool Area = FCurrentBereich != nullptr;
    const int N = int(SelectedFelder().size());
    const bool Group = FCurrentFeld && FCurrentFeld->Typ == ftGruppe;
    SetEnabled(QStringLiteral("AcEditUndo"), FUndo && !FUndo->IsEmpty());
    for (const char* Name : {"AcEditCut", "AcEditCopy", "AcEditDelete", "AcEditDuplicate", "AcEditClone",
                             "AcEditClipCopy"})
        SetEnabled(QString::fromLatin1(Name), Area && N > 0);
    SetEnabled(QStringLiteral("AcEditTextPath"),
               Area && N == 1 && !Group && FCurrentFeld && FCurrentFeld->CanEditTextPath());
    SetEnabled(QStringLiteral("AcEditTextRect"),
               Area && N == 1 && !Group && FCurrentFeld && FCurrentFeld->CanEditTextRect());
    // Kinds whose dialog the program does not have keep the command off.
    SetEnabled(QStringLiteral("AcFelderEigenschaft"),
               Area && N > 0 && !Group && FCurrentFeld && HasFieldDialog(FCurrentFeld->Typ));
    for (const char* Name : {"AcGruppeHLeft", "AcGruppeHCenter", "AcGruppeHCentered", "AcGruppeHSame",
                             "AcGruppeHRight", "AcGruppeVTop", "AcGruppeVCenter", "AcGruppeVCentered", "AcGruppeVSame",
                             "AcGruppeVBottom", "ACGruppeBreite", "AcGruppeHoehe"})
        SetEnabled(QString::fromLatin1(Name), Area && N > 1);
    SetEnabled(QStringLiteral("AcGruppeGruppiert"), Area && (N > 1 || Group));
    SetChecked(QStringLiteral("AcGruppeGruppiert"), Group && N <= 1);
    for (const char* Name : {"AcPosBereichLeft", "AcPosBereichHCenter", "AcPosBereichRight", "AcPosBereichTop",
                             "AcPosBereichVCenter", "AcPosBereichBottom", "AcPosBereichHAuto", "AcPosBereichVAuto"})
        SetEnabled(QString::fromLatin1(Name), Area && N > 0);
    SetEnabled(QStringLiteral("AcAnzeigeFeld"), Area && N > 0 && ZTBZoom && ZTBZoom->Position() >= 140);
    const bool HasKind = CurrentBlattInfo && CurrentBlattInfo != FDocument->Layout().Pool().EmptyDefault();
    for (const char* Name : {"AcFelderText", "AcFelderSammel", "AcFelderBild", "AcFelderFlaeche", "AcFelderForm",
                             "AcFelderLinie", "AcFelderGrafik", "AcFelderObjekt", "AcFelderRahmen", "AcFelderTabelle",
                             "AcFelderStrichcode", "AcFelderGrafikText", "AcFelderMengenText", "AcFelderShape"})
        SetEnabled(QString::fromLatin1(Name), Area && HasKind);
    SetEnabled(QStringLiteral("AcAnzeigeZoomOpt"), Area);
    UpdateEditCommandStates();
    UpdateSelectionInfo();
}

void TFrmMain::WriteSettingsFile()
{
    TMyMemIniFile* Store = SettingsStore();
    if (!Store)
        return;
    SaveSettings();
    try {
        // Written whole in place of the old file, never half.
        Store->UpdateFile();
    } catch (const Exception&) {
        // The end of the run writes the file again and reports a failure.
    }
}

void TFrmMain::ApplyViewOptions()
{
    SetChecked(QStringLiteral("AcAnzeigeVorschau"), !ProgramSettings.Entwurf);
    SetChecked(QStringLiteral("AcAnzeigeEntwurf"), ProgramSettings.Entwurf);
    SetChecked(QStringLiteral("AcAnzeigeKnick"), ProgramSettings.MarkKnickL);
    SetChecked(QStringLiteral("AcAnzeigeMarkI"), ProgramSettings.MarkInnere);
    SetChecked(QStringLiteral("AcAnzeigeMarkB"), ProgramSettings.MarkDruBereich);
    SetChecked(QStringLiteral("AcAnzeigeLineal"), ProgramSettings.Lineal);
    SetChecked(QStringLiteral("AcAnzeigeKassVariabel"), ProgramSettings.DQVariabel);
    FeldDraftMode = ProgramSettings.Entwurf;
    DraftViewOption = ProgramSettings.Entwurf;
    VariableContentsOption = ProgramSettings.DQVariabel;
    if (LWPreview) {
        LWPreview->SetShowRuler(ProgramSettings.Lineal);
        LWPreview->InvalidatePage();
    }
}

void TFrmMain::ClipboardChanged()
{
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    bool Fields = false;
    if (Data) {
        for (const QString& Format : {ClipboardFormatMVLField(), ClipboardFormatWQSField()})
            if (Data->hasFormat(Format))
                Fields = true;
    }
    SetEnabled(QStringLiteral("AcEditPasteBild"), ExtClipboard().HasPicture());
    SetEnabled(QStringLiteral("AcEditClipPaste"), Fields);
}

// ---------------------------------------------------------------------------
// Page view: painting and zoom

namespace {

// Field dialogs registered with the main window in place of the ones the
// dialogs register (the program's tests stand in their own).
QHash<int, TFrmMain::TFieldDialog>& FieldDialogs()
{
    static QHash<int, TFrmMain::TFieldDialog> Dialogs;
    return Dialogs;
}

// The page view as the field dialogs see it.
class TPageViewLink : public TFeldDialogView
{
public:
    explicit TPageViewLink(TLayoutWindow* View) : FView(View) {}
    void RepaintPage() override
    {
        if (FView)
            FView->InvalidatePage();
    }
    QWidget* ViewWindow() const override { return FView; }

private:
    TLayoutWindow* FView;
};

// The dialog of a field kind: one registered with the main window, else the
// one the dialogs registered; empty without either.
TFrmMain::TFieldDialog FieldDialogOf(int Kind)
{
    if (FieldDialogs().contains(Kind))
        return FieldDialogs().value(Kind);
    const TFeldDialogEntry* Found = FindFeldDialog(Kind);
    if (!Found)
        return {};
    const TFeldDialogEntry Entry = *Found;
    TFrmMain::TFieldDialog Dialog;
    Dialog.Execute = [Entry](TFeldBasis* Feld, TLayoutWindow* View, int Page) {
        TPageViewLink Link(View);
        return Entry.Execute(Feld, &Link, Page);
    };
    if (Entry.PageNames)
        Dialog.PageNames = [Entry] { return Entry.PageNames(FrmMain); };
    return Dialog;
}

// The slot of the zoom memory: the area's number, 7 for the complete sheet.
int ZoomSlot(const TLayoutBereich* Bereich)
{
    return Bereich && Bereich->Index >= 0 && Bereich->Index < 7 ? Bereich->Index : 7;
}

} // namespace

void TFrmMain::CreatePageView(QWidget* Parent)
{
    LWPreview = new TLayoutWindow(Parent);
    LWPreview->setObjectName(QStringLiteral("LWPreview"));
    LWPreview->SetBevelOuter(bvLowered);
    LWPreview->SetPrinterPage(false);
    LWPreview->SetLogicalUnitsPerMM(10);
    LWPreview->SetUserPage(140, 220, 0, 0);
    LWPreview->SetShowRuler(ProgramSettings.Lineal);
    LWPreview->OnPaint = [this](TLayoutWindow*, QPainter& Canvas) { LWPreviewPaint(Canvas); };
    LWPreview->OnResize = [this](TLayoutWindow*) {
        // The zoom is applied again for the new size.
        FreeFadedPage();
        if (ZTBZoom) {
            const int Zoom = ZTBZoom->Position();
            LWPreview->SetZoom(100);
            LWPreview->SetZoom(Zoom);
        }
    };
    LWPreview->OnHorzScroll = [this](QObject*, TScrollCode, int&) { FreeFadedPage(); };
    LWPreview->OnVertScroll = [this](QObject*, TScrollCode, int&) { FreeFadedPage(); };
    LWPreview->OnClick = [this](TLayoutWindow*) {
        // The empty document invites to choose a sheet kind.
        if (CurrentBlattInfo == FDocument->Layout().Pool().EmptyDefault())
            if (QAction* A = Action(QStringLiteral("AcBlattNeu")); A && A->isEnabled())
                A->trigger();
    };
    // The mouse on the page view: the editing of the design surface
    // (ConnectSurface).

    ZTBZoom = new TZoomTrackBar(Parent);
    ZTBZoom->setObjectName(QStringLiteral("ZTBZoom"));
    ZTBZoom->SetMin(50);
    ZTBZoom->SetMax(400);
    ZTBZoom->SetFrequency(50);
    ZTBZoom->SetLineSize(5);
    ZTBZoom->SetPageSize(25);
    ZTBZoom->SetLabelsVisible(false);
    ZTBZoom->setFixedSize(180, 34);
    ZTBZoom->SetPosition(100);
    ZTBZoom->OnScroll = [this](QObject*, TScrollCode Code, int& Pos) { ZTBZoomScroll(Code, Pos); };
    TxtZoom = new QLabel(QStringLiteral("100%"), Parent);
    TxtZoom->setObjectName(QStringLiteral("TxtZoom"));
    TxtZoom->setMinimumWidth(40);

    // The selection panel: one field (page 0) or several (page 1).
    NBAuswahl = new QStackedWidget(Parent);
    NBAuswahl->setObjectName(QStringLiteral("NBAuswahl"));
    auto* One = new QWidget(NBAuswahl);
    auto* Grid = new QGridLayout(One);
    Grid->setContentsMargins(4, 0, 4, 0);
    Grid->setVerticalSpacing(0);
    const char* Captions[] = {"Art: ", "im Bereich: ", "Position: ", "Größe: "};
    QLabel** Texts[] = {&TxtFeldArt, &TxtFeldBereich, &TxtFeldPosition, &TxtFeldGroesse};
    const char* TextNames[] = {"TxtFeldArt", "TxtFeldBereich", "TxtFeldPosition", "TxtFeldGroesse"};
    for (int I = 0; I < 4; ++I) {
        auto* Caption = new QLabel(QString::fromUtf8(Captions[I]), One);
        FSelectionCaptions.append(Caption);
        *Texts[I] = NewPlainLabel(QString(), One);
        (*Texts[I])->setObjectName(QString::fromLatin1(TextNames[I]));
        Grid->addWidget(Caption, I / 2, (I % 2) * 2);
        Grid->addWidget(*Texts[I], I / 2, (I % 2) * 2 + 1);
    }
    NBAuswahl->addWidget(One);
    GBAktAuswahl = new QGroupBox(NBAuswahl);
    GBAktAuswahl->setObjectName(QStringLiteral("GBAktAuswahl"));
    auto* GroupLayout = new QVBoxLayout(GBAktAuswahl);
    GroupLayout->setContentsMargins(2, 2, 2, 2);
    LBAktAuswahl = new QListWidget(GBAktAuswahl);
    LBAktAuswahl->setObjectName(QStringLiteral("LBAktAuswahl"));
    GroupLayout->addWidget(LBAktAuswahl);
    NBAuswahl->addWidget(GBAktAuswahl);
    NBAuswahl->setFixedSize(340, 44);
}

void TFrmMain::CreatePopups()
{
    PMTxtFeld = new QMenu(this);
    PMTxtFeld->setObjectName(QStringLiteral("PMTxtFeld"));
    const char* Alignments[] = {"Text linksbündig", "Text zentriert", "Text rechtbündig"};
    for (int I = 0; I < 3; ++I) {
        QAction* A = PMTxtFeld->addAction(QString::fromUtf8(Alignments[I]));
        A->setObjectName(QStringLiteral("MITextAlign%1").arg(I));
        A->setCheckable(true);
        connect(A, &QAction::triggered, this, [this, I] { SetTextAlignment(I); });
    }
    PMTxtFeld->addSeparator()->setObjectName(QStringLiteral("MITextAlignSep"));
    QAction* Bild = PMTxtFeld->addAction(QStringLiteral("&Bild-Eigenschaften"));
    Bild->setObjectName(QStringLiteral("MIBildEigenschaften"));
    connect(Bild, &QAction::triggered, this, [this] {
        auto* Picture = FCurrentFeld && FCurrentFeld->Typ == ftBild ? dynamic_cast<TFeldBild*>(FCurrentFeld) : nullptr;
        if (!Picture)
            return;
        // A confirmed picture is a change of the document that must be saved.
        if (TDlgBilder::Execute(Picture->Bild.get(), true)) {
            Picture->UpdateBildRect(Picture->EditRect);
            SetDocumentModified(true);
        }
        LWPreview->InvalidatePage();
    });
    MIFeldEigenschaften = PMTxtFeld->addMenu(QStringLiteral("&Eigenschaften"));
    MIFeldEigenschaften->setObjectName(QStringLiteral("MIFeldEigenschaften"));
    QAction* Default = MIFeldEigenschaften->addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    Default->setObjectName(QStringLiteral("MIEigenDefault"));
    connect(Default, &QAction::triggered, this, [this] { EditFieldProperties(-1); });

    PMBlatt = new QMenu(this);
    PMBlatt->setObjectName(QStringLiteral("PMBlatt"));
    QAction* Bereich = PMBlatt->addAction(QString());
    Bereich->setObjectName(QStringLiteral("MIEigenBereich"));
    Bereich->setVisible(false);
    PMBlatt->addAction(Action(QStringLiteral("AcLayoutObjekt")));
    PMBlatt->addAction(Action(QStringLiteral("AcLayoutBlatt")));
    PMBlatt->addSeparator();
    PMBlatt->addAction(Action(QStringLiteral("AcEditPasteBild")));

    FDlgBlattLoeschen = std::make_unique<TExtDialog>(this);
    FDlgBlattLoeschen->Title = QStringLiteral("Löschen?");
    FDlgBlattLoeschen->DialogType = mtConfirmation;
    FDlgBlattLoeschen->Info = {QStringLiteral("Soll die Blattart"), QStringLiteral("\"%s\""),
                               QStringLiteral("mit allen"),
                               QStringLiteral("darauf befindlichen Feldern aus dem Layout entfernt werden?")};
    FDlgBlattLoeschen->SetBtnSystem(mbYes | mbNo);
    FDlgBlattLoeschen->SetBtnDefault(2);
    FDlgBlattLoeschen->Position = poAppCenter;
}

void TFrmMain::LWPreviewPaint(QPainter& Canvas)
{
    TPreview* View = LWPreview->Preview();
    // An empty document: the invitation to choose a sheet kind.
    if (CurrentBlattInfo == FDocument->Layout().Pool().EmptyDefault()) {
        // Drawn in screen pixels at 24 points whatever the page's scale; a
        // view too narrow for the line gets the size that fits it.
        const QString Text = QStringLiteral("Klicken Sie auf diese Fläche, um eine Blattart auszuwählen.");
        const QRect Box = View->PageRect();
        Canvas.setTransform(QTransform());
        QFont F = Canvas.font();
        F.setBold(true);
        F.setItalic(true);
        int Pixels = Round(24.0 * ScreenPixelsPerInch() / 72.0);
        F.setPixelSize(Pixels);
        const int Needed = QFontMetrics(F, Canvas.device()).horizontalAdvance(Text);
        if (Needed > Box.width() - 16 && Needed > 0) {
            Pixels = std::max(12, Pixels * (Box.width() - 16) / Needed);
            F.setPixelSize(Pixels);
        }
        Canvas.setFont(F);
        Canvas.setPen(QColor(0x80, 0x80, 0x80));
        Canvas.drawText(Box, Qt::AlignCenter | Qt::TextSingleLine, Text);
        return;
    }
    if (DrawingForOutput || TCBereiche->count() == 0 || TCBereiche->currentIndex() < 0)
        return;

    // Afterwards, also when drawing fails: the whole-sheet view may have
    // loaded other media, so the current one is loaded again; the cursor
    // returns.
    struct TAfter
    {
        TFrmMain* Main;
        ~TAfter()
        {
            if (ProgramSettings.DQVariabel && Main->FDataSources && Main->FDataSources->CurrentKass() &&
                (DatenQuelle == 1 || DatenQuelle == 2) && SerialMediaHooks.LoadMedium) {
                try {
                    SerialMediaHooks.LoadMedium(DatenQuelle, Main->FDataSources->CurrentKass());
                } catch (const std::exception&) {
                    // The next paint tries again; a database fault is
                    // reported by the data-source panel's own commands.
                }
            }
            QApplication::restoreOverrideCursor();
        }
    } After{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (FEditingTextPath || FEditingTextRect) {
        const QRect R = View->GetPageLogicalRect();
        if (!FFadedPage && R.width() > 0 && R.height() > 0) {
            // The page rendered once, one picture pixel per 0.1 mm, then
            // made grey and half transparent.
            FFadedPage = std::make_unique<TGPBitmap>(R.width(), R.height(), TGPPixelFormat::Format32bppARGB);
            {
                TMyGraphics G(FFadedPage.get());
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(25.4f / ScreenPixelsPerInch());
                G.SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
                G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
                G.Clear(aclWhite);
                G.TranslateTransform(float(-R.left()), float(-R.top()));
                DrawPageContent(G);
            }
            ImageGrayscale(FFadedPage->GetQImageRef(), 128);
        }
        TMyGraphics G(&Canvas, false, true);
        if (FFadedPage)
            G.DrawImage(*FFadedPage, float(R.left()), float(R.top()));
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(25.4f / ScreenPixelsPerInch());
        if (FCurrentFeld) {
            if (FEditingTextPath)
                FCurrentFeld->DrawTextPathHandles(G, true, float(View->Scale()));
            else
                FCurrentFeld->DrawTextRectHandles(G);
        }
        return;
    }
    {
        TMyGraphics G(&Canvas, false, false);
        DrawPageContent(G);
        if (ProgramSettings.MarkInnere && FCurrentBereich)
            FCurrentBereich->DrawMarginLines(G, false, false);
    }
    // The handles of the selection are marks over the picture (SelectionMarks).
    if (!FCurrentBereich && ProgramSettings.MarkDruBereich && CurrentBlattInfo && FPrinterPresent) {
        try {
            TMyGraphics G(&Canvas, false, false);
            DrawUnprintableMargins(*CurrentBlattInfo, G, SharedPrinter());
        } catch (const EPrinter&) {
            // Without a usable printer there is nothing to hatch.
        }
    }
}

void TFrmMain::DrawPageContent(TMyGraphics& Graphics)
{
    if (FCurrentBereich) {
        Graphics.Clear(0xFFE0FFFFu);
        FCurrentBereich->DrawSheetShape(Graphics, true);
        if (!ProgramSettings.Entwurf)
            FCurrentBereich->DrawBackground(Graphics, 0);
        FDocument->Felder(FCurrentBlattArt).DrawFelder(Graphics, FCurrentBereich);
        if (ProgramSettings.MarkKnickL)
            DrawFoldMarks(*FCurrentBereich, Graphics);
    } else if (CurrentBlattInfo) {
        // With varying contents the items start at the current medium of a
        // database source and go on through the selection list.
        TKassInfo* Medium = nullptr;
        int Index = -1;
        if (ProgramSettings.DQVariabel && FDocument->Layout().DataSourceKind != 0 && FDataSources &&
            FDataSources->CurrentKass()) {
            Medium = FDataSources->CurrentKass();
            const int Count = SerialMediaHooks.SelectionCount ? SerialMediaHooks.SelectionCount() : 0;
            for (int I = 0; I < Count && SerialMediaHooks.SelectionItem; ++I)
                if (SerialMediaHooks.SelectionItem(I) == Medium)
                    Index = I;
        }
        TBlattLinien* Lines = FDocument->Layout().GetBlattLinien(FCurrentBlattArt);
        if (Lines)
            DrawSheetView(*CurrentBlattInfo, Graphics, *FDocument, *Lines, Medium, Index);
    }
    Graphics.ResetClip();
}

void TFrmMain::DrawPreviewPicture(TMyGraphics& Graphics, TLayoutBereich* Bereich)
{
    if (!Bereich)
        return;
    const bool Old = DrawingForOutput;
    DrawingForOutput = true;
    struct TRestore
    {
        bool Old;
        ~TRestore() { DrawingForOutput = Old; }
    } Restore{Old};
    Bereich->DrawBackground(Graphics, 0);
    FDocument->Felder(Bereich->SheetKind).DrawFelder(Graphics, Bereich);
}

void TFrmMain::FreeFadedPage()
{
    FFadedPage.reset();
}

void TFrmMain::SetToolMode(bool TextPath, bool TextRect)
{
    FEditingTextPath = TextPath;
    FEditingTextRect = TextRect;
    FreeFadedPage();
    LWPreview->InvalidatePage();
}

void TFrmMain::SetZoomBar(int Position)
{
    ZTBZoom->SetPosition(Position);
}

void TFrmMain::ZTBZoomScroll(int Code, int Position)
{
    if (Code == scEndScroll) {
        bool Follow = false;
        if (Position > 100 && FCurrentFeld)
            Follow = QRect(FCurrentFeld->GetBoundsRect()).intersects(LWPreview->Preview()->GetPrintLogicalRect());
        LWPreview->SetZoom(Position);
        FreeFadedPage();
        if (Follow)
            ScrollToField();
        SetEnabled(QStringLiteral("AcAnzeigeFeld"), FCurrentBereich && !SelectedFelder().empty() && Position >= 140);
    }
    TxtZoom->setText(QString::number(Position) + QLatin1Char('%'));
}

void TFrmMain::ZoomOptimal()
{
    if (FCurrentBereich)
        SetZoomBar(LWPreview->FitZoom(FCurrentBereich->Width / 10.0, FCurrentBereich->Height / 10.0));
}

void TFrmMain::MouseWheel(bool Down, Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (Down)
            LWPreview->ScrollForward(Modifiers);
        else
            LWPreview->ScrollBackward(Modifiers);
    } else {
        SetZoomBar(ZTBZoom->Position() + (Down ? -ZTBZoom->PageSize() : ZTBZoom->PageSize()));
    }
}

void TFrmMain::wheelEvent(QWheelEvent* Event)
{
    const int Delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    if (Delta != 0)
        MouseWheel(Delta < 0, Event->modifiers());
    Event->accept();
}

void TFrmMain::ScrollToField()
{
    if (!FCurrentFeld)
        return;
    TPreview* View = LWPreview->Preview();
    const QRect R = View->LogicalRectToPixels(FCurrentFeld->GetBoundsRect());
    TScrollBar95* H = LWPreview->HorzBar();
    TScrollBar95* V = LWPreview->VertBar();
    H->SetPosition((R.left() + R.left() + R.width() - H->PageSize()) / 2);
    V->SetPosition((R.top() + R.top() + R.height() - V->PageSize()) / 2);
    View->SetScrollX(H->Position());
    View->SetScrollY(V->Position());
    FreeFadedPage();
    LWPreview->update();
}

// ---------------------------------------------------------------------------
// Tabs and the zoom memory

void TFrmMain::ResetDocumentView()
{
    FCurrentFeld = nullptr;
    EditCommands().ForgetSelection();
    // The copy buffer's fields refer to the areas of the document shown.
    EditCommands().RebindClipboard(&FDocument->Layout());
    FreeFadedPage();
    for (int Kind = 0; Kind < SheetKindCount; ++Kind)
        ResetZoomMemory(Kind, true);
    BuildSheetTabs();
    BuildAreaTabs();
    SelectAreaTab();
    FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
    UpdateLayoutActions();
    UpdateActions();
    if (LWPreview)
        LWPreview->InvalidatePage();
}

void TFrmMain::ResetZoomMemory(int Kind, bool ResetAreaTab)
{
    if (Kind < 0 || Kind >= SheetKindCount)
        return;
    TZoomMemory& M = FZoomMemory[Kind];
    if (ResetAreaTab)
        M.AreaTab = 0;
    if (TLayoutSeite* Seite = FDocument->Layout().Seite(Kind)) {
        for (int Number = 0; Number < 7; ++Number) {
            if (TLayoutBereich* B = Seite->GetBereich(Number)) {
                M.Width[Number] = B->Width / 10;
                M.Height[Number] = B->Height / 10;
                M.Zoom[Number] = 100;
            }
        }
        M.Width[7] = Seite->GetWidth() / 10;
        M.Height[7] = Seite->GetHeight() / 10;
        M.Zoom[7] = 100;
    }
}

void TFrmMain::ApplyZoomMemory()
{
    const TZoomMemory& M = FZoomMemory[FCurrentBlattArt];
    const int Slot = ZoomSlot(FCurrentBereich);
    FreeFadedPage();
    LWPreview->SetUserPage(Round(M.Height[Slot]), Round(M.Width[Slot]), 0, 0);
    SetZoomBar(M.Zoom[Slot]);
    LWPreview->InvalidatePage();
}

void TFrmMain::StoreZoomMemory()
{
    TZoomMemory& M = FZoomMemory[FCurrentBlattArt];
    const int Slot = ZoomSlot(FCurrentBereich);
    M.Width[Slot] = float(LWPreview->UserWidth());
    M.Height[Slot] = float(LWPreview->UserHeight());
    M.Zoom[Slot] = LWPreview->Zoom();
}

void TFrmMain::StoreAreaTab()
{
    FZoomMemory[FCurrentBlattArt].AreaTab = TCBereiche->currentIndex();
    StoreZoomMemory();
}

void TFrmMain::SelectAreaTab()
{
    const int Tab = FZoomMemory[FCurrentBlattArt].AreaTab;
    if (Tab >= 0 && Tab < TCBereiche->count()) {
        TCBereiche->blockSignals(true);
        TCBereiche->setCurrentIndex(Tab);
        TCBereiche->blockSignals(false);
        FCurrentBereich = static_cast<TLayoutBereich*>(TCBereiche->tabData(Tab).value<void*>());
    }
    ApplyZoomMemory();
}

void TFrmMain::SheetTabChanged(int Index)
{
    if (Index < 0 || FTabsChanging)
        return;
    const QVariant Kind = TCBlaetter->tabData(Index);
    if (!Kind.isValid()) {
        // The tab that adds a sheet kind: its command, then back to the tab
        // of the current sheet type.
        if (QAction* A = Action(QStringLiteral("AcBlattNeu")); A && A->isEnabled())
            A->trigger();
        FTabsChanging = true;
        for (int I = 0; I < TCBlaetter->count(); ++I)
            if (TCBlaetter->tabData(I).isValid() && TCBlaetter->tabData(I).toInt() == FCurrentBlattArt)
                TCBlaetter->setCurrentIndex(I);
        FTabsChanging = false;
        return;
    }
    // What the old tab showed is remembered first.
    StoreAreaTab();
    ClearSelection();
    FCurrentBlattArt = Kind.toInt();
    CurrentBlattInfo = FDocument->Layout().GetBlattInfo(FCurrentBlattArt);
    CurrentBlattKind = FCurrentBlattArt;
    FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
    BuildAreaTabs();
    SelectAreaTab();
    UpdateLayoutActions();
    UpdateActions();
}

void TFrmMain::AreaTabChanged(int Index)
{
    if (Index < 0 || FTabsChanging)
        return;
    StoreZoomMemory();
    FCurrentBereich = static_cast<TLayoutBereich*>(TCBereiche->tabData(Index).value<void*>());
    ApplyZoomMemory();
    UpdateLayoutActions();
    UpdateActions();
}

void TFrmMain::SelectArea(TLayoutBereich* Bereich)
{
    if (!Bereich)
        return;
    TLayoutBereich* Tab = Bereich->Parent ? Bereich->Parent : Bereich;
    for (int I = 0; I < TCBereiche->count(); ++I) {
        if (TCBereiche->tabData(I).value<void*>() != Tab)
            continue;
        if (TCBereiche->currentIndex() != I)
            TCBereiche->setCurrentIndex(I);
        else
            AreaTabChanged(I);
        FCurrentBereich = Bereich;
        LWPreview->InvalidatePage();
        return;
    }
}

void TFrmMain::RemoveSheetKind()
{
    if (!CurrentBlattInfo || CurrentBlattInfo == FDocument->Layout().Pool().EmptyDefault())
        return;
    const int Kind = FCurrentBlattArt;
        if (FDlgBlattLoeschen->ExecuteFmtArgs(BlattKindName(Kind)) != 6)
        return;
    FinishSurfaceGesture();
    PushUndo(BlattKindName(Kind) + QStringLiteral(" entfernen"));
    ClearSelection();
    const bool WasFirst = TCBlaetter->currentIndex() == 0;
    int Left = -1;
    if (!WasFirst)
        Left = TCBlaetter->tabData(TCBlaetter->currentIndex() - 1).toInt();
    FDocument->Felder(Kind).Clear();
    FDocument->Layout().SetBlattInfo(Kind, FDocument->Layout().Pool().EmptyDefault());
    if (TBlattLinien* Lines = FDocument->Layout().GetBlattLinien(Kind))
        Lines->SetDefaults();
    SetDocumentModified(true);
    if (WasFirst) {
        // The inspector shows the emptied list until another tab is chosen.
        CurrentBlattInfo = FDocument->Layout().Pool().EmptyDefault();
        FDocument->Felder(Kind).BuildInspectorTree();
    } else {
        FCurrentBlattArt = Left;
        CurrentBlattInfo = FDocument->Layout().GetBlattInfo(Left);
        FDocument->Felder(Left).BuildInspectorTree();
    }
    BuildSheetTabs();
    BuildAreaTabs();
    SelectAreaTab();
    UpdateLayoutActions();
    UpdateActions();
}

bool TFrmMain::AddSheetKind()
{
    EndSurfaceGesture();
    // The step is recorded before the dialog changes the layout; its
    // caption names the kind once it is known.
    PushUndo(QStringLiteral("Blattart hinzufügen"));
    if (!TDlgLayoutBlatt::Execute(FDocument->Layout(), CurrentBlattInfo, true, this)) {
        DropLastUndo();
        UpdateActions();
        return false;
    }
    FCurrentBlattArt = CurrentBlattInfo->Kind;
    if (FUndo && !FUndo->IsEmpty())
        FUndo->SetLastCaption(BlattKindName(FCurrentBlattArt) + QStringLiteral(" hinzufügen"));
    SetDocumentModified(true);
    ClearSelection();
    FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
    BuildSheetTabs();
    BuildAreaTabs();
    UpdateLayoutActions();
    ResetZoomMemory(FCurrentBlattArt, true);
    SelectAreaTab();
    LWPreview->InvalidatePage();
    UpdateActions();
    return true;
}

void TFrmMain::EditSheetLayout()
{
    if (!CurrentBlattInfo || CurrentBlattInfo == FDocument->Layout().Pool().EmptyDefault())
        return;
    EndSurfaceGesture();
    PushUndo(QStringLiteral("Änderungen Blatt"));
    if (!TDlgLayoutBlatt::Execute(FDocument->Layout(), CurrentBlattInfo, false, this)) {
        DropLastUndo();
        UpdateActions();
        return;
    }
    SetDocumentModified(true);
    FCurrentBlattArt = CurrentBlattInfo->Kind;
    // The printer follows the layout's preferred printer and orientation.
    try {
        TPrinter& Printer = SharedPrinter();
        SelectPreferredPrinter(FDocument->Layout().PreferredPrinter);
        if (!Printer.GetPrinters().isEmpty())
            Printer.SetOrientation(CurrentBlattInfo->IsLandscape() ? TPrinterOrientation::Landscape
                                                                   : TPrinterOrientation::Portrait);
    } catch (const EPrinter&) {
        // Without a usable printer the next print asks for one.
    }
    RebuildPrinterMenu();
    FreeFadedPage();
    BuildSheetTabs();
    BuildAreaTabs();
    ResetZoomMemory(FCurrentBlattArt, false);
    SelectAreaTab();
    UpdateLayoutActions();
    LWPreview->InvalidatePage();
    UpdateActions();
}

// ---------------------------------------------------------------------------
// Selection and field dialogs

const std::vector<TFeldBasis*>& TFrmMain::SelectedFelder() const
{
    return EditCommands().Selection();
}

void TFrmMain::SetCurrentFeld(TFeldBasis* Feld, bool Add)
{
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.SelectFeld(Feld, !Add);
    // The current field is the reference of the alignment commands.
    FCurrentFeld = Feld;
    Edit.SetFocused(Feld ? Feld : (Edit.Selection().empty() ? nullptr : Edit.Selection().front()));
    // The handles are marks over the page picture: the picture stays.
    LWPreview->Preview()->update();
    UpdateActions();
}

void TFrmMain::ClearSelection()
{
    EditCommands().ClearSelection();
    FCurrentFeld = nullptr;
}

QStringList TFrmMain::SelectionTexts() const
{
    return {TxtFeldArt->text(), TxtFeldBereich->text(), TxtFeldPosition->text(), TxtFeldGroesse->text()};
}

void TFrmMain::UpdateSelectionInfo()
{
    if (!NBAuswahl)
        return;
    const std::vector<TFeldBasis*>& Selected = SelectedFelder();
    const int N = int(Selected.size());
    if (N >= 2) {
        GBAktAuswahl->setTitle(QString::number(N) + QStringLiteral(" Felder ausgewählt:"));
        LBAktAuswahl->clear();
        QStringList Kinds;
        EditCommands().ListSelectionKinds(Kinds);
        LBAktAuswahl->addItems(Kinds);
        NBAuswahl->setCurrentIndex(1);
    }
    else {
        NBAuswahl->setCurrentIndex(0);
    }
    const bool One = N == 1 && Selected.front() == FCurrentFeld;
    if (One) {
        const TFeldBasis* F = FCurrentFeld;
        const auto* B = dynamic_cast<const TLayoutBereich*>(F->Bereich);
        TxtFeldArt->setText(F->GetTypName());
        TxtFeldBereich->setText(B ? B->Name : QString());
        TxtFeldPosition->setText(Format("%.1f / %.1f", double(F->PosX) / 10, double(F->PosY) / 10));
        TxtFeldGroesse->setText(Format("%.1f × %.1f", double(F->Width) / 10, double(F->Height) / 10));
    } else {
        for (QLabel* L : {TxtFeldArt, TxtFeldBereich, TxtFeldPosition, TxtFeldGroesse})
            L->clear();
    }
    for (QLabel* Caption : FSelectionCaptions)
        Caption->setEnabled(One);
    ShowCurrentFeldInInspector();
}

void TFrmMain::RegisterFieldDialog(int Kind, const TFieldDialog& Dialog)
{
    if (Dialog.Execute)
        FieldDialogs().insert(Kind, Dialog);
    else
        FieldDialogs().remove(Kind);
}

bool TFrmMain::HasFieldDialog(int Kind)
{
    return FieldDialogOf(Kind).Execute && !FieldDialogUndoCaption(Kind).isEmpty();
}

QString TFrmMain::FieldDialogUndoCaption(int Kind)
{
    switch (Kind) {
    case ftText:
        return QStringLiteral("Änderung Textfeld");
    case ftSammel:
        return QStringLiteral("Änderung Sammelfeld");
    case ftBild:
        return QStringLiteral("Änderung Bildfeld");
    case ftFlaeche:
        return QStringLiteral("Änderung Fläche");
    case ftForm:
        return QStringLiteral("Änderung Form");
    case ftLinie:
        return QStringLiteral("Änderung Linie");
    case ftGrafik:
        return QStringLiteral("Änderung Grafikfeld");
    case ftObjekt:
        return QStringLiteral("Änderung Objektfeld");
    case ftRahmen:
        return QStringLiteral("Änderung Rahmenfeld");
    case ftTabelle:
        return QStringLiteral("Änderung Tabellenfeld");
    case ftStrichcode:
        return QStringLiteral("Änderung Strichcode-Feld");
    case ftMengenText:
        return QStringLiteral("Änderung Mengentextfeld");
    case ftShape:
        return QStringLiteral("Änderung Shapefeld");
    case ftGrafikText:
        return QStringLiteral("Änderung Grafiktext");
    default:
        return QString();
    }
}

void TFrmMain::EditFieldProperties(int Page)
{
    if (FCurrentFeld)
        EditFieldKind(FCurrentFeld->Typ, Page);
}

void TFrmMain::EditFieldKind(int Kind, int Page)
{
    if (!FCurrentFeld || FCurrentFeld->Typ != Kind || !HasFieldDialog(Kind))
        return;
    TFeldBasis* Feld = FCurrentFeld;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!Feld->IsNew)
        PushUndo(FieldDialogUndoCaption(Kind));
    const bool Confirmed = FieldDialogOf(Kind).Execute(Feld, LWPreview, Page);
    if (Confirmed) {
        // The undo list holds the dialog's step now: "Rückgängig" follows.
        UpdateActions();
    } else {
        // The dialog restored the field itself; the undo step goes, and a
        // field that was just drawn goes with it.
        if (Feld == FDrawnFeld) {
            DiscardDrawnFeld();
            LWPreview->InvalidatePage();
            return;
        }
        if (!Feld->IsNew)
            DropLastUndo();
        if (Feld->IsNew)
            DeleteFelder();
    }
    LWPreview->InvalidatePage();
}

void TFrmMain::PrepareFieldPopup()
{
    const auto* Text = FCurrentFeld && FCurrentFeld->Typ == ftText ? dynamic_cast<TFeldTextBasis*>(FCurrentFeld)
                                                                   : nullptr;
    int Current = -1;
    if (Text && Text->TextInfo)
        Current = Text->TextInfo->NewScheme ? Text->TextInfo->Alignment : Text->TextInfo->OldHorzAlign;
    for (int I = 0; I < 3; ++I) {
        QAction* A = PMTxtFeld->findChild<QAction*>(QStringLiteral("MITextAlign%1").arg(I));
        if (!A)
            continue;
        A->setVisible(Text != nullptr);
        A->setChecked(Current == I);
    }
    for (QAction* A : PMTxtFeld->actions()) {
        if (A->isSeparator() && A->objectName() == QLatin1String("MITextAlignSep"))
            A->setVisible(Text != nullptr);
        if (A->objectName() == QLatin1String("MIBildEigenschaften"))
            A->setVisible(FCurrentFeld && FCurrentFeld->Typ == ftBild);
    }
    // The properties submenu: the first item stays, the pages of the
    // kind's dialog follow in page order.
    const int Kind = FCurrentFeld ? FCurrentFeld->Typ : -1;
    FPopupKind = Kind;
    MIFeldEigenschaften->menuAction()->setEnabled(HasFieldDialog(Kind));
    const TFieldDialog Dialog = FieldDialogOf(Kind);
    const QStringList Pages = HasFieldDialog(Kind) && Dialog.PageNames ? Dialog.PageNames() : QStringList();
    TFeldDialog::BuildPropertiesMenu(MIFeldEigenschaften, Pages, [this](int Page) { EditFieldProperties(Page); });
}

void TFrmMain::PrepareSheetPopup(QPoint Logical)
{
    QAction* Item = PMBlatt->findChild<QAction*>(QStringLiteral("MIEigenBereich"));
    if (!Item)
        return;
    Item->setVisible(false);
    if (!FCurrentBereich)
        return;
    const TLayoutBereich* Sub = FCurrentBereich->SubBereichAt(float(Logical.x()), float(Logical.y()));
    const int Number = Sub ? Sub->Index : -1;
    const char* Name = nullptr;
    if (FCurrentBlattArt == 1 || FCurrentBlattArt == 3) {
        if (Number == 0)
            Name = "AcLayoutSSeiteL";
        else if (Number == 1)
            Name = "AcLayoutSeiteM";
        else if (Number == 2)
            Name = "AcLayoutSSeiteR";
    } else if (FCurrentBlattArt == 4) {
        if (Number == 1 || Number == 3)
            Name = "AcLayoutSeiteL";
        else if (Number == 0 || Number == 2)
            Name = "AcLayoutSeiteR";
    }
    if (Name) {
        QAction* A = Action(QString::fromLatin1(Name));
        Item->setText(A->text());
        Item->setEnabled(A->isEnabled());
        Item->setVisible(true);
        Item->disconnect();
        connect(Item, &QAction::triggered, A, &QAction::trigger);
    }
}

void TFrmMain::SetTextAlignment(int Alignment)
{
    auto* Text = FCurrentFeld ? dynamic_cast<TFeldTextBasis*>(FCurrentFeld) : nullptr;
    if (!Text || !Text->TextInfo)
        return;
    PushUndo(Text->GetTypName() + QStringLiteral(" - Text-Ausrichtung"));
    Text->TextInfo->SetHorzAlignment(Alignment);
    Text->TextChanged();
    SetDocumentModified(true);
    LWPreview->InvalidatePage();
}
