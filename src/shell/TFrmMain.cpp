#include "shell/TFrmMain.h"

#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBasis.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/Basics.h"
#include "foundation/ProductConstants.h"
#include "foundation/RegistryHelpers.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellServices.h"
#include "foundation/TExtDialog.h"
#include "foundation/TPrinter.h"
#include "foundation/TTextPool.h"
#include "pictures/TExtClipboard.h"
#include "platform/paradox/TMyTable.h"
#include "datasources/MediumData.h"
#include "shell/ShellIcons.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmStatus.h"
#include "shell/TMervaloApplication.h"

#include <QAction>
#include <utility>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmMain* FrmMain = nullptr;

namespace {

// Names of the sheet kinds 0 to 6 and the order of their tabs.
const char* const SheetKindNames[SheetKindCount] = {
    "CD/DVD-Etiketten", "Inlaycards", "Covercards", "Kombi (Inlay- + Covercard)", "Booklets", "CD/DVD-Papphülle",
    "Bedruckare CD/DVD/BluRay",
};
const int SheetTabOrder[SheetKindCount] = {1, 2, 3, 4, 5, 0, 6};
const int MaxHistory = 4;

void SetDocumentModifiedHook()
{
    if (FrmMain)
        FrmMain->SetDocumentModified(true);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

TFrmMain::TFrmMain(QWidget* Parent)
    : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    if (!FrmMain)
        FrmMain = this;
    setWindowTitle(ProductName);
    resize(850, 587);
    setMinimumSize(760, 570);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Terminate = [] { QCoreApplication::quit(); };
    StartWindow = [](const QString&, int&) { return true; };

    CreateMessages();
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
            LWPreview->update();
    };
    CreateMenus();
    CreateToolBars();
    CreateCentralArea();

    // The creation handler proper. The tab controls draw in the plain style
    // of the program (their own widgets, no platform theme).
    // Exceptions that no command catches reach this window.
    SetApplicationExceptionHandler([this](QObject* Sender, const std::exception& E) { HandleException(Sender, E); });

    // The settings: from "MVL.opt", or once from the registry values of an
    // older version, written at once so that the file exists.
    if (OpenSettings(SettingsFileName)) {
        SettingsStore()->ReadFormPlacement(this);
    } else {
        MigrateRegistrySettings();
        SaveSettings();
        try {
            SettingsStore()->UpdateFile();
        } catch (const Exception&) {
            // Written again at the end of the run; a read-only folder is
            // reported then.
        }
        RegReadFormPlacement(this);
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

    // Joining the clipboard viewers: the paste commands follow the clipboard.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TFrmMain::ClipboardChanged);

    // The document: one layout sheet and seven empty field lists.
    FDocument = std::make_unique<TLayoutDocument>();
    FeldHooks.DocumentModified = &SetDocumentModifiedHook;
    FDataSources->TxtKassette->clear();

    // View options of this run, whatever the file held.
    ProgramSettings.Entwurf = false;
    ProgramSettings.MarkInnere = true;
    ProgramSettings.MarkKnickL = true;
    FeldDraftMode = false;
    FCatalogsOpened = false;

    // Hints: "#key" texts come from the hint-text table, "~" breaks lines.
    for (QAction* A : FActions) {
        QString Hint = A->toolTip();
        if (Hint.startsWith(QLatin1Char('#')) || Hint.contains(QLatin1Char('~'))) {
            HintTexts().Resolve(Hint);
            Hint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            A->setToolTip(Hint);
        }
    }

    // The first start-up step runs once the event loop is going.
    FIdle.setSingleShot(true);
    FIdle.setInterval(0);
    connect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle1);
    FIdle.start();
}

TFrmMain::~TFrmMain()
{
    FIdle.stop();
    FIdle.disconnect();
    // The current data source and medium file, then the settings (also when
    // the window never showed).
    if (FDataSourcesConnected) {
        CurrentDataSource = DatenQuelle;
        ProgramSettings.DatKassNr = DatKassNr;
    }
    SaveSettings();
    // The clipboard is followed no more.
    QApplication::clipboard()->disconnect(this);
    // Document and catalogues.
    FeldHooks.DocumentModified = nullptr;
    FCurrentFeld = nullptr;
    FCurrentBereich = nullptr;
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
    if (QAction* A = Action(Name))
        A->setEnabled(Value && FBuilt.value(A, false));
}

void TFrmMain::SetChecked(const QString& Name, bool Value)
{
    if (QAction* A = Action(Name))
        A->setChecked(Value);
}

void TFrmMain::CreateActions()
{
    // Documents.
    connect(AddAction(QStringLiteral("AcDateiNeu"), QStringLiteral("&Neu ..."), true, QStringLiteral("new")),
            &QAction::triggered, this, [this] {
                if (QuerySave())
                    NewDocument();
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
    AddAction(QStringLiteral("AcDateiDrucken"), QStringLiteral("&Drucken"), false, QStringLiteral("print"));
    AddAction(QStringLiteral("AcDruckerEinrichten"), QStringLiteral("Drucker &einrichten ..."), false);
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
    AddAction(QStringLiteral("AcFelderEigenschaft"), QStringLiteral("&Eigenschaften ..."), false,
              QStringLiteral("properties"));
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
    AddAction(QStringLiteral("AcBlattNeu"), QStringLiteral("&Neue Blattart hinzufügen ..."), false,
              QStringLiteral("addsheet"));
    AddAction(QStringLiteral("AcBlattLoeschen"), QStringLiteral("Angezeigte Blattart &entfernen"), false);
    AddAction(QStringLiteral("AcLayoutBlatt"), QStringLiteral("&Komplettes Blatt"), false);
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
    });
    connect(Entwurf, &QAction::triggered, this, [this] {
        ProgramSettings.Entwurf = true;
        ApplyViewOptions();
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
    }
    AddAction(QStringLiteral("AcAnzeigeAktualisieren"), QStringLiteral("&Aktualisieren"), true,
              QStringLiteral("refresh"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(Action(QStringLiteral("AcAnzeigeAktualisieren")), &QAction::triggered, this, [this] {
        if (LWPreview)
            LWPreview->update();
    });
    QAction* AutoUpdate = AddAction(QStringLiteral("MIDlgAutoUpdate"), QStringLiteral("Automatisch aktualisieren"), true);
    AutoUpdate->setCheckable(true);
    connect(AutoUpdate, &QAction::toggled, this, [](bool On) { ProgramSettings.DlgAutoUpdate = On; });
    const struct
    {
        const char* Name;
        const char* Caption;
    } Zooms[] = {
        {"MIZoom100", "&Normal (100% Zoom)"}, {"MIZoom150", "Zoom: 1&50%"}, {"MIZoom200", "Zoom: &200%"},
        {"MIZoom300", "Zoom: &300%"},        {"MIZoom400", "Zoom: &400%"},
    };
    for (const auto& Z : Zooms)
        AddAction(QString::fromLatin1(Z.Name), QString::fromUtf8(Z.Caption), false);
    AddAction(QStringLiteral("AcAnzeigeZoomOpt"), QStringLiteral("Zoom: Optimal"), false, QStringLiteral("zoomfit"));
    AddAction(QStringLiteral("AcAnzeigeFeld"), QStringLiteral("zum &aktuellen Feld verschieben"), false);

    // Management, extras and help.
    AddAction(QStringLiteral("AcVerwGraphicFonts"), QStringLiteral("Grafik-Schriften ..."), false);
    AddAction(QStringLiteral("MIBlattTypen"), QStringLiteral("&Blatt-Typen ..."), false);
    AddAction(QStringLiteral("MIDatensicherung"), QStringLiteral("&Datensicherung"), false);
    AddAction(QStringLiteral("MIStdVerzVerschieben"), QStringLiteral("&Standard-Verzeichnis verschieben ..."), false);
    AddAction(QStringLiteral("MIDruckCD"), QStringLiteral("&CD/DVD-Drucker ..."), false);
    AddAction(QStringLiteral("MIUpdSearch"), QStringLiteral("Nach Updates suchen ..."), false);
    AddAction(QStringLiteral("MIUpdEinstellungen"), QStringLiteral("Update-Einstellungen ..."), false);
    connect(AddAction(QStringLiteral("MIDirekteHilfe"), QStringLiteral("Direkte &Hilfe"), true, QStringLiteral("help")),
            &QAction::triggered, this, [] { ShowHelpContext(130); });
    connect(AddAction(QStringLiteral("MIHilfeInhalt"), QStringLiteral("&Inhalt der Hilfe"), true),
            &QAction::triggered, this, [] { ShowHelpContext(92); });
    AddAction(QStringLiteral("MIHilfeDruckerInfo"), QStringLiteral("&Drucker-Info"), false);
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
    // The page view: the current area shown as paper.
    auto* View = new QScrollArea(Central);
    View->setObjectName(QStringLiteral("LWPreviewScroll"));
    View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->setFrameShape(QFrame::StyledPanel);
    View->setFrameShadow(QFrame::Sunken);
    LWPreview = new QWidget;
    LWPreview->setObjectName(QStringLiteral("LWPreview"));
    LWPreview->setAutoFillBackground(true);
    QPalette P = LWPreview->palette();
    P.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    LWPreview->setPalette(P);
    View->setWidget(LWPreview);
    View->setWidgetResizable(true);
    // Page view with its tabs, and below it the data-source panel.
    FDataSources->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* Bottom = new QHBoxLayout;
    Bottom->setContentsMargins(0, 4, 0, 0);
    Bottom->addWidget(FDataSources);
    Bottom->addStretch(1);
    Layout->addWidget(TCBlaetter);
    Layout->addWidget(View, 1);
    Layout->addWidget(TCBereiche);
    Layout->addLayout(Bottom);
    setCentralWidget(Central);

    connect(TCBlaetter, &QTabBar::currentChanged, this, [this](int Index) {
        if (Index < 0)
            return;
        const QVariant Kind = TCBlaetter->tabData(Index);
        if (!Kind.isValid())
            return; // the tab that adds a sheet kind
        FCurrentBlattArt = Kind.toInt();
        CurrentBlattInfo = FDocument->Layout().GetBlattInfo(FCurrentBlattArt);
        BuildAreaTabs();
        UpdateLayoutActions();
        UpdateActions();
    });
    connect(TCBereiche, &QTabBar::currentChanged, this, [this](int Index) {
        if (Index < 0)
            return;
        FCurrentBereich = static_cast<TLayoutBereich*>(TCBereiche->tabData(Index).value<void*>());
        UpdateLayoutActions();
    });
}

// ---------------------------------------------------------------------------
// Start-up steps

void TFrmMain::StartupIdle1()
{
    disconnect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle1);

    // Printers.
    try {
        FPrinterPresent = !SharedPrinter().GetPrinters().isEmpty();
    } catch (const std::exception&) {
        FPrinterPresent = false;
    }

    BuildSheetTabs();
    BuildAreaTabs();
    UpdateLayoutActions();
    SetChecked(QStringLiteral("MIDlgAutoUpdate"), ProgramSettings.DlgAutoUpdate);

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
    UpdateHistoryMenu();

    // An empty, unnamed document.
    FDocument->DocumentName.clear();
    FDocument->BasePath.clear();
    FCurrentFeld = nullptr;
    for (int Kind = 0; Kind < SheetKindCount; ++Kind)
        FDocument->Felder(Kind).Clear();

    ApplyViewOptions();
    UpdateCaption();

    FIdle.disconnect();
    connect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle2);
    FIdle.start();
}

void TFrmMain::StartupIdle2()
{
    disconnect(&FIdle, &QTimer::timeout, this, &TFrmMain::StartupIdle2);

    // The sheet types: the shipped schema file is copied for the user when
    // missing; a failure is reported and the start-up goes on.
    const QString SchemaError = LoadSheetSchemas(GetSharedDataFolder(), GetCommonDataFolder());
    if (!SchemaError.isEmpty())
        FMsgBIFileError->ExecuteFmtArgs(SchemaError);

    if (Params.isEmpty()) {
        QString Proposal = RecentFiles.isEmpty() ? QString() : RecentFiles.first();
        FStartChoice = ProgramSettings.ProgrammStart;
        if (Proposal.isEmpty())
            FStartChoice = scNewLayout;
        if (!StartWindow(Proposal, FStartChoice)) {
            TerminateProgram();
            return;
        }
        ProgramSettings.ProgrammStart = FStartChoice;
        ConnectDataSources();
        switch (FStartChoice) {
        case scLastLayout:
            LoadLayout(Proposal);
            break;
        case scChooseLayout:
            LoadLayout();
            break;
        default:
            NewDocument();
            break;
        }
    } else {
        ConnectDataSources();
        LoadLayout(Params.first());
    }

    UpdateActions();

    // The one-time note on the changed drawing of older layouts.
    if (ReadNewFunc() < 0) {
        FDlgNewFunc->CheckBoxChecked = false;
        if (FDlgNewFunc->Execute() == 2)
            ShowHelpContext(111);
        if (FDlgNewFunc->CheckBoxChecked)
            WriteNewFunc(0);
    }

    FShown = true;
    show();
}

void TFrmMain::ConnectDataSources()
{
    FDataSourcesConnected = true;
    FDataSources->DataFolder = MediumDataFolder;
    FDataSources->ConnectDataSources(CurrentDataSource, ProgramSettings.DatKassNr);
}

void TFrmMain::TerminateProgram()
{
    FTerminated = true;
    if (Terminate)
        Terminate();
}

void TFrmMain::CheckDataFolders()
{
    QString Root = ProgramSettings.RootPath.isEmpty() ? DefaultRootPath() : ProgramSettings.RootPath;
    if (!Root.endsWith(QLatin1Char('/')))
        Root += QLatin1Char('/');
    MediumDataFolder = Root + QStringLiteral("Daten/");
    PicturesFolder = Root + QStringLiteral("Bilder/");
    GraphicsFolder = Root + QStringLiteral("Grafik/");
    LayoutsFolder = Root + QStringLiteral("Layouts/");
    // Failures to create a folder are not reported here: the commands that
    // write into them report their own failures.
    for (const QString& Folder : {MediumDataFolder, PicturesFolder, GraphicsFolder, LayoutsFolder})
        QDir().mkpath(Folder);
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
    if (!QuerySave()) {
        Event->ignore();
        return;
    }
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

void TFrmMain::AddToHistory(const QString& Name)
{
    QString Entry = Name;
    if (!LayoutsFolder.isEmpty() && Entry.startsWith(LayoutsFolder, Qt::CaseInsensitive))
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
        Item->setText(Visible ? QStringLiteral("&%1 %2").arg(Tag).arg(RecentFiles.at(Tag - 1)) : QString());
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
        LoadLayout(Entry);
}

void TFrmMain::UpdateCaption()
{
    try {
        const QString Name = DocumentName();
        setWindowTitle(ProductName + (Name.isEmpty() ? QStringLiteral(": <Ohne Namen>") : QStringLiteral(": ") + Name));
    } catch (const std::exception&) {
        setWindowTitle(ProductName);
    }
}

bool TFrmMain::LoadLayout(const QString& Name)
{
    QString Path;
    if (Name.isEmpty()) {
        Path = QFileDialog::getOpenFileName(this, QStringLiteral("Layout öffnen"), LayoutsFolder,
                                            QStringLiteral("Layout-Dateien (*%1 *.pvl)").arg(LayoutExtension));
        if (Path.isEmpty())
            return false;
    } else {
        Path = QFileInfo(Name).isAbsolute() ? Name : MakeLayoutPath(Name);
    }

    TFrmStatus* Status = StatusWindow();
    if (Status)
        Status->ShowStatus(QStringLiteral("Layout wird geladen ..."), true);
    struct THide
    {
        TFrmStatus* S;
        ~THide()
        {
            if (S)
                S->HideStatus(false);
        }
    } Hide{Status};
    try {
        FDocument->Load(Path);
    } catch (const ELayoutError&) {
        Hide.S = nullptr;
        if (Status)
            Status->HideStatus(true);
        TExtDialog Message(this);
        Message.Title = MsgLayoutErrorTitle();
        Message.DialogType = mtError;
        Message.Info = MsgLayoutErrorText().split(QLatin1Char('\n'));
        Message.Execute();
        return false;
    } catch (const EReadError&) {
        Hide.S = nullptr;
        if (Status)
            Status->HideStatus(true);
        TExtDialog Message(this);
        Message.Title = MsgReadErrorTitle();
        Message.DialogType = mtError;
        Message.Info = MsgReadErrorText().split(QLatin1Char('\n'));
        Message.Execute();
        return false;
    }
    FCurrentFeld = nullptr;
    SetDocumentModified(false);
    BuildSheetTabs();
    BuildAreaTabs();
    UpdateLayoutActions();
    AddToHistory(Path);
    UpdateCaption();
    UpdateActions();
    return true;
}

bool TFrmMain::SaveLayout(int Mode)
{
    QString Base = FDocument->BasePath;
    if (Mode == 1 || Base.isEmpty()) {
        QString Start = Base.isEmpty() ? LayoutsFolder : Base + LayoutExtension;
        const QString Path = QFileDialog::getSaveFileName(this, QStringLiteral("Layout speichern unter"), Start,
                                                          QStringLiteral("Layout-Dateien (*%1)").arg(LayoutExtension));
        if (Path.isEmpty())
            return false;
        const QFileInfo Info(Path);
        Base = Info.absolutePath() + QLatin1Char('/') + Info.completeBaseName();
    }
    try {
        FDocument->Save(Base, ProgramSettings.BackupFile);
    } catch (const Exception& E) {
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Fehler beim Speichern!");
        Message.DialogType = mtError;
        Message.Info = {QStringLiteral("Das Layout konnte nicht gespeichert werden:"), QStringLiteral("%s")};
        Message.ExecuteFmtArgs(E.Message());
        return false;
    }
    SetDocumentModified(false);
    AddToHistory(Base + LayoutExtension);
    UpdateCaption();
    return true;
}

void TFrmMain::NewDocument()
{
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
    FDocument = std::make_unique<TLayoutDocument>();
    BuildSheetTabs();
    BuildAreaTabs();
    UpdateLayoutActions();
    UpdateCaption();
    UpdateActions();
    SetDocumentModified(false);
}

// ---------------------------------------------------------------------------
// Tabs and actions

void TFrmMain::BuildSheetTabs()
{
    TCBlaetter->blockSignals(true);
    while (TCBlaetter->count() > 0)
        TCBlaetter->removeTab(0);
    TBlattInfo* None = FDocument->Layout().Pool().EmptyDefault();
    for (int Kind : SheetTabOrder) {
        TBlattInfo* Info = FDocument->Layout().GetBlattInfo(Kind);
        if (!Info || Info == None)
            continue;
        const int Index = TCBlaetter->addTab(QString::fromUtf8(SheetKindNames[Kind]));
        TCBlaetter->setTabData(Index, Kind);
    }
    const int Tabs = TCBlaetter->count();
    if (Tabs == 0) {
        CurrentBlattInfo = None;
    } else {
        if (Tabs < SheetKindCount)
            TCBlaetter->addTab(QStringLiteral("Neue Blattart hinzufügen ..."));
        TCBlaetter->setCurrentIndex(0);
        FCurrentBlattArt = TCBlaetter->tabData(0).toInt();
        CurrentBlattInfo = FDocument->Layout().GetBlattInfo(FCurrentBlattArt);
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
                const int Index = TCBereiche->addTab(Bereich->Name);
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
        Objekt->setText(FCurrentBereich->Name);
        Objekt->setToolTip(QStringLiteral("Eigenschaften der ") + FCurrentBereich->Name);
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
    if (LWPreview)
        LWPreview->update();
}

void TFrmMain::ClipboardChanged()
{
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    bool Fields = false;
    if (Data) {
        for (const QString& Format : {FieldClipboardFormat, SiblingFieldClipboardFormat})
            if (!Format.isEmpty() && Data->hasFormat(Format))
                Fields = true;
    }
    SetEnabled(QStringLiteral("AcEditPasteBild"), ExtClipboard().HasPicture());
    SetEnabled(QStringLiteral("AcEditClipPaste"), Fields);
}
