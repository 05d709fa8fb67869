/*
 * Runs the backup dialog: manual and automatic backups, the list of known archives, and the
 * restore. A backup goes through CreateBackup into WriteBackup, which packs into a temporary file
 * and renames it over the target only when it is complete. A restore goes through
 * RestoreFromArchive, which checks the names, unpacks into a stage on a worker and commits the
 * stage in one go. FRunning points to the archive at work, so that reject can stop it; FError
 * tells the button handlers that a run did not succeed. FTargetChosen and FArchiveChosen mark a
 * choice that was not carried out yet.
 */
#include "backup/BackupFrm.h"

#include "backup/AutoBackup.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupErrors.h"
#include "backup/BackupNames.h"
#include "backup/RestoreStage.h"
#include "controls/TDirTreeView.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/runtime/WriterTemporaries.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/OffThread.h"
#include "platform/folders/ShellFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QMutex>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <sys/stat.h>

// Empty means that the data root of the program settings is used; a value here redirects the
// restore to another root.
QString TDlgDatensicherung::RestoreDataRoot;
int TDlgDatensicherung::RestoreFolderLevels = 1;
// Used twice in a backup: against the summed file sizes before packing without compression, and
// handed to the packer as its own limit.
qint64 TDlgDatensicherung::ArchiveLimit = TKvepCompress::MaxArchiveBytes;

namespace {

const QString BackupInfoName = QStringLiteral("Backup.txt");
const QString OptionsPartName = QStringLiteral("Programm-Einstellungen");
// The largest description of a backup that is read.
constexpr qint64 MaxBackupInfoBytes = 4096;

// Read anew at each call, so the checks, the stage and the folder lookup of one restore agree only
// as long as neither source changes meanwhile.
QString RestoreRoot()
{
    return TDlgDatensicherung::RestoreDataRoot.isEmpty() ? ProgramSettings.RootPath
                                                         : TDlgDatensicherung::RestoreDataRoot;
}

// The folders a backup holds, by their stored names: the four data folders
// below the data root, and the common files folder with the sheet-schema
// file.
QString RestoreFolderOf(const QString& StoredFolder)
{
    // Returns an empty string for a folder the backup does not know, and StageData refuses such an
    // entry. Names are compared without case, but the result carries the spelling of
    // BackupDataFolders: with root "/srv/m" and a data folder "Daten", a stored "DATEN" gives
    // "/srv/m/Daten/". Callers append the file name directly, so the result has to end with a
    // slash.
    const QString Root = RestoreRoot();
    for (const QString& Name : BackupDataFolders())
        if (!Root.isEmpty() && StoredFolder.compare(Name, Qt::CaseInsensitive) == 0)
            return IncludeTrailingStr(Root, QStringLiteral("/")) + Name + QLatin1Char('/');
    const QString Common = QDir(CommonFilesFolder).dirName();
    if (!CommonFilesFolder.isEmpty() && StoredFolder.compare(Common, Qt::CaseInsensitive) == 0)
        return CommonFilesFolder;
    return QString();
}

// The index follows the order in which RadioGroup created the buttons. With no button checked it
// is -1, which callers that store or cast the value must raise to 0 first.
int RadioIndex(const QGroupBox* Group)
{
    const QList<QRadioButton*> Buttons = Group->findChildren<QRadioButton*>();
    for (int I = 0; I < Buttons.size(); ++I)
        if (Buttons[I]->isChecked())
            return I;
    return -1;
}

// An index outside the group leaves the present choice as it is. Checking one button clears its
// neighbours, as radio buttons of one parent exclude each other.
void SetRadioIndex(QGroupBox* Group, int Index)
{
    const QList<QRadioButton*> Buttons = Group->findChildren<QRadioButton*>();
    if (Index >= 0 && Index < Buttons.size())
        Buttons[Index]->setChecked(true);
}

// The order of Items is part of the data: the index of a button is stored as the timing or the
// compression level, so items may not be reordered without changing what those numbers mean.
QGroupBox* RadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
{
    auto* Group = new QGroupBox(Caption, Parent);
    auto* Layout = new QVBoxLayout(Group);
    for (const QString& Item : Items)
        Layout->addWidget(new QRadioButton(Item, Group));
    return Group;
}

// A size as the messages give it: gigabytes with two decimals, rounded up
// so that a size above a limit never reads as the limit, and the bytes.
QString SizeText(qint64 Bytes)
{
    const qint64 Hundredths = (Bytes * 100 + (qint64(1) << 30) - 1) >> 30;
    QString Digits = QString::number(Bytes);
    // Works from the right so that the positions still to come stay valid. Ten digits get dots at
    // 7, 4 and 1; three digits get none, as the position starts at 0.
    for (qsizetype I = Digits.size() - 3; I > 0; I -= 3)
        Digits.insert(I, QLatin1Char('.'));
    return QStringLiteral("%1,%2 GB (%3 Bytes)")
        .arg(Hundredths / 100)
        .arg(Hundredths % 100, 2, 10, QLatin1Char('0'))
        .arg(Digits);
}

bool IsRemovableDrive(const QString& Path)
{
    // The drive with the longest matching path wins: for a file below "/media/x" that drive beats
    // "/", which matches as well. The path is made absolute first, since a relative one would
    // match no drive.
    const QString Full = QFileInfo(Path).absoluteFilePath();
    TShellDrive Best;
    for (const TShellDrive& D : ListDrives())
        if (Full.startsWith(D.Path) && D.Path.size() > Best.Path.size())
            Best = D;
    return Best.Type == dtFloppy;
}

} // namespace

QString BackupStoredName(const QString& Path)
{
    // A data file named like the description ("Daten/Backup.txt") is a
    // data file all the same: only the settings file goes by its name.
    const QString Name = ExtractFileName(Path);
    // Two kinds of names result: the settings file is stored bare, a data file with its last
    // folder and a backslash, so "/srv/m/Daten/a.dat" becomes "Daten\a.dat". RestoreFolderOf maps
    // that folder back on a restore. Folders further up are dropped.
    if (QFileInfo(Path).absoluteFilePath() == QFileInfo(SettingsFileName).absoluteFilePath())
        return Name;
    return QDir(QFileInfo(Path).absolutePath()).dirName() + QLatin1Char('\\') + Name;
}

// ---------------------------------------------------------------------------

TDlgDatensicherung::TDlgDatensicherung(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgDatensicherung"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    auto* Layout = new QVBoxLayout(this);
    PCAktion = new QTabWidget(this);
    PCAktion->setObjectName(QStringLiteral("PCAktion"));
    // The page shown names the topic, the page control its own for a page
    // without one; the dialog's controls outside the pages follow them.
    SetHelpContext(PCAktion, 315);
    SetHelpPages(this, PCAktion);
    Layout->addWidget(PCAktion);
    BuildAutoPage();
    BuildBackupPage();
    BuildRestorePage();
    BuildMessages();
    // The dialog is the owner on purpose: closing the progress window calls the owner's reject,
    // which stops the running archive.
    FrmBackupCopy = new TFrmBackupCopy(this);
    resize(600, 480);
    // Connected last, because adding the first tab already changes the current page. PageChanging
    // needs all pages and the messages to exist.
    connect(PCAktion, &QTabWidget::currentChanged, this, [this](int Index) { PageChanging(Index); });
}

TDlgDatensicherung::~TDlgDatensicherung() = default;

void TDlgDatensicherung::BuildAutoPage()
{
    TSAutosicherung = new QWidget;
    TSAutosicherung->setObjectName(QStringLiteral("TSAutosicherung"));
    auto* Page = new QVBoxLayout(TSAutosicherung);
    auto* Group = new QGroupBox(QStringLiteral("Automatische Sicherung: "), TSAutosicherung);
    auto* G = new QGridLayout(Group);
    G->addWidget(new QLabel(QStringLiteral("Dateiverzeichnis für Datensicherung:"), Group), 0, 0, 1, 2);
    TxtDBPath = NewPlainLabel(QString(), Group);
    TxtDBPath->setObjectName(QStringLiteral("TxtDBPath"));
    G->addWidget(TxtDBPath, 1, 0, 1, 2);
    Verzeichnis = new TDirTreeView(Group);
    Verzeichnis->setObjectName(QStringLiteral("Verzeichnis"));
    // The drives are read when the page is first shown, in PageChanging, so opening the dialog
    // does not wait for them.
    Verzeichnis->LoadOnCreate = false;
    Verzeichnis->SetDriveTypes(TDirTreeView::DriveTypeBit(dtFloppy) | TDirTreeView::DriveTypeBit(dtFixed)
                               | TDirTreeView::DriveTypeBit(dtNetwork) | TDirTreeView::DriveTypeBit(dtCDROM)
                               | TDirTreeView::DriveTypeBit(dtRAM));
    Verzeichnis->setMinimumHeight(140);
    G->addWidget(Verzeichnis, 2, 0, 4, 1);
    connect(Verzeichnis, &TDirTreeView::Changed, this, [this] {
        // The label holds a shortened text and is for reading only; the chosen folder comes from
        // the tree through ChosenAutoFolder.
        TxtDBPath->setText(fontMetrics().elidedText(Verzeichnis->Directory(), Qt::ElideMiddle, TxtDBPath->width()));
    });
    RGZeitpunkt = RadioGroup(QStringLiteral("Sicherungszeitpunkt: "),
                             {QStringLiteral("&Deaktiviert"), QStringLiteral("beim Programm&start"),
                              QStringLiteral("beim Programm&ende")},
                             Group);
    RGZeitpunkt->setObjectName(QStringLiteral("RGZeitpunkt"));
    G->addWidget(RGZeitpunkt, 2, 1);
    for (QRadioButton* R : RGZeitpunkt->findChildren<QRadioButton*>())
        connect(R, &QRadioButton::toggled, this, [this] {
            // The members are read when a button toggles, so the handler may name the spin boxes
            // created further down. No button of this group may be checked before they exist. Both
            // the button that goes off and the one that goes on call it, and the last call settles
            // the state.
            const bool On = RadioIndex(RGZeitpunkt) == 1 || RadioIndex(RGZeitpunkt) == 2;
            for (QWidget* W : {static_cast<QWidget*>(NUDGenerationen), static_cast<QWidget*>(NUDIntervall),
                               static_cast<QWidget*>(TxtLetzteSicherung), static_cast<QWidget*>(Verzeichnis),
                               static_cast<QWidget*>(TxtDBPath)})
                W->setEnabled(On);
        });
    auto* Numbers = new QGridLayout;
    // The labels' underlined letters lead to their inputs.
    auto* LbGenerationen = new QLabel(QStringLiteral("Anzahl der &Generationen:"), Group);
    Numbers->addWidget(LbGenerationen, 0, 0);
    NUDGenerationen = new QSpinBox(Group);
    NUDGenerationen->setObjectName(QStringLiteral("NUDGenerationen"));
    // The same bound limits the stored value on loading and the rotation, so the three cannot
    // drift apart.
    NUDGenerationen->setRange(1, MaxGenerations);
    LbGenerationen->setBuddy(NUDGenerationen);
    Numbers->addWidget(NUDGenerationen, 0, 1);
    auto* LbIntervall = new QLabel(QStringLiteral("Sicherungsintervall (in &Tagen):"), Group);
    Numbers->addWidget(LbIntervall, 1, 0);
    NUDIntervall = new QSpinBox(Group);
    NUDIntervall->setObjectName(QStringLiteral("NUDIntervall"));
    NUDIntervall->setRange(0, 99);
    LbIntervall->setBuddy(NUDIntervall);
    Numbers->addWidget(NUDIntervall, 1, 1);
    Numbers->addWidget(new QLabel(QStringLiteral("Letzte Sicherung:"), Group), 2, 0);
    TxtLetzteSicherung = new QLabel(Group);
    TxtLetzteSicherung->setObjectName(QStringLiteral("TxtLetzteSicherung"));
    Numbers->addWidget(TxtLetzteSicherung, 2, 1);
    G->addLayout(Numbers, 3, 1);
    BtnAutoBackup = new QPushButton(QStringLiteral("&Jetzt sichern"), Group);
    BtnAutoBackup->setObjectName(QStringLiteral("BtnAutoBackup"));
    BtnAutoBackup->setToolTip(QStringLiteral("Führt sofort eine\n\"Automatische Sicherung\" durch."));
    connect(BtnAutoBackup, &QPushButton::clicked, this, [this] { BtnAutoBackupClick(); });
    G->addWidget(BtnAutoBackup, 4, 1);
    G->setRowStretch(5, 1);
    Page->addWidget(Group);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    BtnOK_A = new QPushButton(QStringLiteral("OK"), TSAutosicherung);
    BtnOK_A->setObjectName(QStringLiteral("BtnOK_A"));
    // The values are taken before the dialog closes; the cancel button beside it goes through
    // reject and does not take them.
    connect(BtnOK_A, &QPushButton::clicked, this, [this] {
        TakeAutoSettings();
        accept();
    });
    auto* Cancel = new QPushButton(QStringLiteral("Abbruch"), TSAutosicherung);
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* Help = new QPushButton(QStringLiteral("&Hilfe"), TSAutosicherung);
    ConnectHelpButton(Help);
    Buttons->addWidget(BtnOK_A);
    Buttons->addWidget(Cancel);
    Buttons->addWidget(Help);
    Page->addLayout(Buttons);
    PCAktion->addTab(TSAutosicherung, QStringLiteral("Autosicherung"));
}

void TDlgDatensicherung::BuildBackupPage()
{
    TSSicherung = new QWidget;
    TSSicherung->setObjectName(QStringLiteral("TSSicherung"));
    SetHelpContext(TSSicherung, 329);
    auto* Page = new QVBoxLayout(TSSicherung);
    auto* Group = new QGroupBox(QStringLiteral("Manuelle Sicherung: "), TSSicherung);
    auto* G = new QVBoxLayout(Group);
    G->addWidget(new QLabel(QStringLiteral("Sicherung erfolgt nach: "), Group));
    LbZiel = NewPlainLabel(QString(), Group);
    LbZiel->setObjectName(QStringLiteral("LbZiel"));
    LbZiel->setFrameShape(QFrame::StyledPanel);
    LbZiel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    LbZiel->setMinimumHeight(fontMetrics().height() + 8);
    G->addWidget(LbZiel);
    BtnZiel = new QPushButton(QStringLiteral("&Festlegen der Zieldatei "), Group);
    BtnZiel->setObjectName(QStringLiteral("BtnZiel"));
    connect(BtnZiel, &QPushButton::clicked, this, [this] { BtnZielClick(); });
    G->addWidget(BtnZiel);
    // These four entries stand for the compression levels 0 to 3: BtnBackupStartClick casts the
    // index straight to TCompressionLevel, and Execute stores it.
    RGKompression = RadioGroup(QStringLiteral("Komprimierungsgrad: "),
                               {QStringLiteral("Keine Komprimierung (sehr schnell)"), QStringLiteral("Gering (schnell)"),
                                QStringLiteral("Mittel"), QStringLiteral("Maximal (langsam)")},
                               Group);
    RGKompression->setObjectName(QStringLiteral("RGKompression"));
    G->addWidget(RGKompression);
    G->addStretch();
    Page->addWidget(Group);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    BtnBackupStart = new QPushButton(QStringLiteral("&Sicherung starten "), TSSicherung);
    BtnBackupStart->setObjectName(QStringLiteral("BtnBackupStart"));
    connect(BtnBackupStart, &QPushButton::clicked, this, [this] { BtnBackupStartClick(); });
    BtnClose_S = new QPushButton(QStringLiteral("Abbruch"), TSSicherung);
    BtnClose_S->setObjectName(QStringLiteral("BtnClose_S"));
    connect(BtnClose_S, &QPushButton::clicked, this, [this] { reject(); });
    auto* Help = new QPushButton(QStringLiteral("&Hilfe"), TSSicherung);
    ConnectHelpButton(Help);
    Buttons->addWidget(BtnBackupStart);
    Buttons->addWidget(BtnClose_S);
    Buttons->addWidget(Help);
    Page->addLayout(Buttons);
    PCAktion->addTab(TSSicherung, QStringLiteral("Sicherung"));
}

void TDlgDatensicherung::BuildRestorePage()
{
    TSWiederherstellen = new QWidget;
    TSWiederherstellen->setObjectName(QStringLiteral("TSWiederherstellen"));
    SetHelpContext(TSWiederherstellen, 330);
    auto* Page = new QVBoxLayout(TSWiederherstellen);
    auto* Group = new QGroupBox(QStringLiteral("Wiederherstellung der gesicherten Daten: "), TSWiederherstellen);
    auto* G = new QGridLayout(Group);
    RB_Komplett = new QRadioButton(QStringLiteral("&Komplett"), Group);
    RB_Komplett->setObjectName(QStringLiteral("RB_Komplett"));
    RB_Teilweise = new QRadioButton(QStringLiteral("&Teilweise:"), Group);
    RB_Teilweise->setObjectName(QStringLiteral("RB_Teilweise"));
    G->addWidget(RB_Komplett, 0, 0);
    G->addWidget(RB_Teilweise, 1, 0);
    RG_Teilweise = RadioGroup(QString(), {QStringLiteral("nur &Daten"), QStringLiteral("nur die Ein&stellungen")}, Group);
    RG_Teilweise->setObjectName(QStringLiteral("RG_Teilweise"));
    SetRadioIndex(RG_Teilweise, 0);
    G->addWidget(RG_Teilweise, 1, 1);
    connect(RB_Teilweise, &QRadioButton::toggled, RG_Teilweise, &QWidget::setEnabled);
    CB_Backups = new QComboBox(Group);
    CB_Backups->setObjectName(QStringLiteral("CB_Backups"));
    CB_Backups->setMinimumWidth(380);
    // The signal activated comes only from the user's own choice, not from setCurrentIndex.
    // Filling the list in SortList therefore does not count as choosing an archive, and closing
    // the dialog asks nothing.
    connect(CB_Backups, &QComboBox::activated, this, [this] { FArchiveChosen = true; });
    G->addWidget(CB_Backups, 2, 0, 1, 2);
    BtnQuelle = new QPushButton(QStringLiteral("&Andere Sicherungs-Datei auswählen"), Group);
    BtnQuelle->setObjectName(QStringLiteral("BtnQuelle"));
    connect(BtnQuelle, &QPushButton::clicked, this, [this] { BtnQuelleClick(); });
    G->addWidget(BtnQuelle, 3, 0, 1, 2);
    G->setRowStretch(4, 1);
    Page->addWidget(Group);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    BtnRestoreStart = new QPushButton(QStringLiteral("&Einlesen der gesicherten Daten"), TSWiederherstellen);
    BtnRestoreStart->setObjectName(QStringLiteral("BtnRestoreStart"));
    connect(BtnRestoreStart, &QPushButton::clicked, this, [this] { BtnRestoreStartClick(); });
    BtnClose_W = new QPushButton(QStringLiteral("Abbruch"), TSWiederherstellen);
    BtnClose_W->setObjectName(QStringLiteral("BtnClose_W"));
    connect(BtnClose_W, &QPushButton::clicked, this, [this] { reject(); });
    auto* Help = new QPushButton(QStringLiteral("&Hilfe"), TSWiederherstellen);
    ConnectHelpButton(Help);
    Buttons->addWidget(BtnRestoreStart);
    Buttons->addWidget(BtnClose_W);
    Buttons->addWidget(Help);
    Page->addLayout(Buttons);
    PCAktion->addTab(TSWiederherstellen, QStringLiteral("Wiederherstellen"));
}

void TDlgDatensicherung::BuildMessages()
{
    // The placeholders in Lines are filled later by ExecuteFmtArgs in the order in which they
    // stand, so lines and calls have to be changed together. Default is the number of the default
    // button: the questions before replacing a file and before a restore pass 2, so that Return
    // alone does not confirm the loss of data.
    const auto Make = [this](const QString& Title, TMsgDlgType Type, TMsgDlgButtons Buttons, const QStringList& Lines,
                             int Default = 1) {
        auto D = std::make_unique<TExtDialog>(this);
        D->Title = Title;
        D->DialogType = Type;
        D->Info = Lines;
        D->SetBtnSystem(Buttons);
        D->SetBtnDefault(Default);
        return D;
    };
    const QString Problem = QStringLiteral("Problem beim Wiederherstellen!");
    MsgErfolg = Make(QStringLiteral("Information"), mtInformation, mbOK,
                     {QStringLiteral("Die %s der Datenbank "), QStringLiteral("wurde erfolgreich beendet!")});
    DlgErsetzen = Make(QStringLiteral("Warnung!"), mtWarning, mbYes | mbNo,
                       {QStringLiteral("Sie haben für die aktuelle Datensicherung"),
                        QStringLiteral("eine bereits bestehende Datensicherung-Datei"), QStringLiteral("\"%s\""),
                        QStringLiteral("ausgewählt."), QString(),
                        QStringLiteral("Der alte Inhalt dieser Datei wird dabei durch"),
                        QStringLiteral("die aktuellen Daten ersetzt. Die alten Daten"),
                        QStringLiteral("sind damit endgültig verloren."), QString(),
                        QStringLiteral("Soll die alte Datei trotzdem überschrieben werden?")},
                       2);
    DlgNoBackup = Make(QStringLiteral("Bestätigung"), mtConfirmation, mbYes | mbNo,
                       {QStringLiteral("Sie haben eine Zieldatei für die Datensicherung ausgewählt"),
                        QStringLiteral("es wurde aber keine Datensicherung durchgeführt."), QString(),
                        QStringLiteral("Soll die Datensicherung nun durchgeführt werden?")});
    DlgNoRestore = Make(QStringLiteral("Bestätigung"), mtConfirmation, mbYes | mbNo,
                        {QStringLiteral("Sie haben eine Sicherung-Datei ausgewählt,"),
                         QStringLiteral("es wurde aber keine Wiederherstellung durchgeführt."), QString(),
                         QStringLiteral("Soll die Wiederherstellung nun durchgeführt werden?")});
    DlgRestore = Make(QStringLiteral("Wiederherstellen"), mtConfirmation, mbYes | mbNo,
                      {QStringLiteral("Sind Sie sicher, daß Sie die"), QStringLiteral("%s"),
                       QStringLiteral("mit dem Stand vom %s"), QStringLiteral("wiederherstellen möchten."),
                       QStringLiteral("Alle Änderungen, die nach der Erzeugung"),
                       QStringLiteral("der Sicherung erfolgten, werden damit verworfen!"), QString(),
                       QStringLiteral("Mit dem Wiederherstellen fortfahren?")},
                      2);
    // The last line tells what the failure left: nothing changed, or a
    // restore that the next start completes.
    MsgRestoreError = Make(QStringLiteral("Fehler"), mtWarning, mbOK,
                           {QStringLiteral("Bei der Wiederherstellung der Datenbank gab es einen Fehler!"),
                            QStringLiteral("Datei: %s "), QStringLiteral("Grund: %s"), QString(), QStringLiteral("%s"),
                            QString()});
    MsgBackupError = Make(QStringLiteral("Fehler"), mtWarning, mbOK,
                          {QStringLiteral("Bei der Datensicherung gab es einen Fehler!"), QStringLiteral("Datei: %s "),
                           QStringLiteral("Grund: %s"), QString(), QStringLiteral("%s"), QString()});
    MsgZuGross = Make(QStringLiteral("Datensicherung nicht möglich!"), mtWarning, mbOK,
                      {QStringLiteral("Die zu sichernden Daten sind zusammen"), QStringLiteral("%s groß."),
                       QStringLiteral("Eine Sicherungs-Datei fasst höchstens 2 GB,"),
                       QStringLiteral("die Sicherung wurde daher nicht erstellt."), QString(),
                       QStringLiteral("Bitte verschieben Sie nicht mehr benötigte Dateien"),
                       QStringLiteral("(etwa große Bilder) aus den Datenordnern und"),
                       QStringLiteral("starten Sie die Sicherung dann erneut.")});
    MsgProgIdentError = Make(Problem, mtInformation, mbOK,
                             {QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einem anderen"),
                              QStringLiteral("Programm erstellt und kann nicht verwendet werden."), QString(),
                              QStringLiteral("Bitte wählen Sie eine andere Sicherungs-Datei aus.")});
    MsgMajorError = Make(Problem, mtInformation, mbOK,
                         {QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einer"),
                          QStringLiteral("höheren Programm-Version (%d.%s) erstellt."), QString(),
                          QStringLiteral("Diese Sicherungs-Datei kann nicht verarbeitet werden."), QString(),
                          QStringLiteral("Bitte wählen Sie eine andere Sicherungs-Datei aus.")});
    DlgMinorError = Make(Problem, mtWarning, mbYes | mbNo,
                         {QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einer"),
                          QStringLiteral("höheren Programm-Version (%d.%s) erstellt."), QString(),
                          QStringLiteral("Diese Sicherungs-Datei kann von diesem Programm zwar"),
                          QStringLiteral("gelesen und verarbeit werden, allerdings ist die Verwendung"),
                          QStringLiteral("dieser Sicherungs-Datei nicht zu empfehlen."), QString(),
                          QStringLiteral("Die ausgewählte Sicherungs-Datei trotzdem verwenden?")});
    // No blank stands behind the first placeholder because its text brings its own: AskForDisk
    // passes "NOCH EINMAL " or an empty string.
    DlgNeueDiskette = Make(QStringLiteral("Diskettenwechsel!"), mtInformation, mbOK | mbCancel,
                           {QStringLiteral("Bitte legen Sie %sdie Diskette #%d"), QStringLiteral("in das Laufwerk %s ein!")});
    DlgNeueDiskette->Position = poParentCenter;
    // Dialogs with such buttons answer with the button's position, so their callers compare with 1
    // for the first one. The system buttons answer with their own numbers instead, 6 for yes and 2
    // for cancel.
    const auto Custom = [](const QString& Caption, bool Cancel = false) {
        TExtDlgButton B;
        B.Caption = Caption;
        B.Cancel = Cancel;
        return B;
    };
    DlgSaveOptions = Make(QStringLiteral("Automatische Sicherung"), mtConfirmation, 0,
                          {QStringLiteral("Sie haben Einstellungen bei der"),
                           QStringLiteral("\"Automatischen Sicherung\" geändert!"),
                           QStringLiteral("Sollen die Änderungen übernommen werden?")});
    // Escape and the close button keep the old settings, as "Verwerfen" does.
    DlgSaveOptions->DlgButtons = {Custom(QStringLiteral("&Übernehmen")), Custom(QStringLiteral("&Verwerfen"), true)};
    DlgAutoSave = Make(QStringLiteral("Automatische Datensicherung"), mtInformation, 0, {QStringLiteral("%s")});
    // Starts without text; ShowSkippedFiles sets the lines before each showing.
    MsgUebersprungen = Make(QStringLiteral("Warnung!"), mtWarning, mbOK, {});
    // Escape and the close button put the backup off, as "Verschieben" does.
    DlgAutoSave->DlgButtons = {Custom(QStringLiteral("&Datensicherung")), Custom(QStringLiteral("&Verschieben"), true)};
}

// ---------------------------------------------------------------------------

bool TDlgDatensicherung::Execute(int Mode, TMyMemIniFile* Settings, QWidget* Parent)
{
    // Mode 1 offers the backup page alone, 2 and 3 the restore page alone, any other value all
    // three. Settings may be null: the compression level then starts at 2 and is not stored.
    // MainForm stands in for a missing parent.
    TDlgDatensicherung Dialog(Parent ? Parent : MainForm);
    Dialog.FMode = Mode;
    Dialog.FSettings = Settings;
    Dialog.FTargetChosen = false;
    Dialog.FArchiveChosen = false;
    const int Level = Settings ? Settings->ReadInteger(QStringLiteral("Datensicherung"), QStringLiteral("Kompression"), 2) : 2;
    // A stored level outside 0 to 3 is moved to the nearest one, since SetRadioIndex would ignore
    // it and leave no button checked.
    SetRadioIndex(Dialog.RGKompression, std::clamp(Level, 0, 3));
    const bool Ok = Dialog.exec() == QDialog::Accepted;
    // The level is kept after a cancelled dialog too. Without a checked button RadioIndex gives
    // -1, which is stored as 0.
    if (Settings)
        Settings->WriteInteger(QStringLiteral("Datensicherung"), QStringLiteral("Kompression"),
                               std::max(RadioIndex(Dialog.RGKompression), 0));
    return Ok;
}

void TDlgDatensicherung::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The set-up below runs at the first showing only. The event comes again when the window is
    // hidden and shown, and repeating it would clear the chosen target and try to remove pages a
    // second time.
    if (property("Opened").toBool())
        return;
    setProperty("Opened", true);
    CenterFormOnMainForm(this);
    TxtLetzteSicherung->setText(AutoBackupSettings.LastDate == 0 ? QString() : DateTimeToStr(AutoBackupSettings.LastDate));
    LbZiel->clear();
    BtnBackupStart->setEnabled(false);
    RB_Komplett->setChecked(true);
    RG_Teilweise->setEnabled(false);
    // Mode 1 has no restore page, so its list is not needed.
    if (FMode != 1)
        FillBackupList();
    // Removing tabs changes the current page. Without the blocker PageChanging would run while
    // FPage does not yet hold a valid page.
    const QSignalBlocker Block(PCAktion);
    switch (FMode) {
    case 1:
        PCAktion->removeTab(PCAktion->indexOf(TSWiederherstellen));
        PCAktion->removeTab(PCAktion->indexOf(TSAutosicherung));
        SetHelpContext(TSSicherung, 341);
        break;
    case 2:
    case 3:
        PCAktion->removeTab(PCAktion->indexOf(TSSicherung));
        PCAktion->removeTab(PCAktion->indexOf(TSAutosicherung));
        // Both modes start on a partial restore: mode 2 preselects the data, mode 3 the settings.
        // The user can still switch to the complete one.
        SetHelpContext(TSWiederherstellen, FMode == 2 ? 414 : 330);
        RB_Teilweise->setChecked(true);
        SetRadioIndex(RG_Teilweise, FMode == 2 ? 0 : 1);
        break;
    default:
        ShowAutoSettings();
        break;
    }
    PCAktion->setCurrentWidget(FMode >= 2 ? TSWiederherstellen : TSSicherung);
    // PageChanging takes FPage for the page being left, so it has to be right before the signals
    // are let through again.
    FPage = PCAktion->currentIndex();
}

void TDlgDatensicherung::reject()
{
    // While an archive is at work the dialog stays open and only the wish to stop is noted. The
    // packer sees Abort; FStop exists only while RunArchiveWork has a worker running and tells
    // that worker. The local variables of the running method are still in use, so the dialog must
    // not close here.
    if (FRunning) {
        // Closing while an archive is written or read stops it.
        FRunning->Abort = true;
        if (FStop)
            *FStop = true;
        return;
    }
    // False means that the user started the pending work from the question. A success there has
    // already closed the dialog, and after a failure it should stay open.
    if (!AskPending())
        return;
    QDialog::reject();
}

bool TDlgDatensicherung::AskPending()
{
    // Returns true when the caller may leave the page or close the dialog. Yes (6) runs the work
    // at once and returns false; no clears the flag, so the same choice is not asked about twice.
    // The target is asked about before the archive.
    if (FTargetChosen) {
        if (DlgNoBackup->Execute() == 6) {
            BtnBackupStartClick();
            return false;
        }
        FTargetChosen = false;
    }
    if (FArchiveChosen) {
        if (DlgNoRestore->Execute() == 6) {
            BtnRestoreStartClick();
            return false;
        }
        FArchiveChosen = false;
    }
    return true;
}

void TDlgDatensicherung::PageChanging(int NewIndex)
{
    // The tab widget has already switched when this runs, so the page being left is known only
    // from FPage.
    QWidget* Old = PCAktion->widget(FPage);
    if (Old == TSAutosicherung && AutoSettingsChanged()) {
        if (DlgSaveOptions->Execute() == 1) {
            TakeAutoSettings();
            FillBackupList();
        } else {
            // Discarding puts the held values back into the inputs, so the page shows no leftovers
            // the next time.
            ShowAutoSettings();
        }
    } else if (Old == TSSicherung || Old == TSWiederherstellen) {
        // Goes back to the old page first, so that the question appears over the page it concerns,
        // and moves on only when AskPending allows it. The blocker keeps these two switches from
        // calling this method again.
        const QSignalBlocker Block(PCAktion);
        PCAktion->setCurrentIndex(FPage);
        const bool Go = AskPending();
        if (Go)
            PCAktion->setCurrentIndex(NewIndex);
    }
    // Taken from the widget, not from NewIndex, as the switch may have been refused.
    FPage = PCAktion->currentIndex();
    if (PCAktion->currentWidget() == TSAutosicherung) {
        ShowAutoSettings();
        // An empty tree means that the drives were not read yet. ShowAutoSettings ran just before,
        // so the folder shown then is the base for ChosenAutoFolder.
        if (Verzeichnis->topLevelItemCount() == 0)
            Verzeichnis->LoadDrives();
        if (Verzeichnis->isEnabled())
            Verzeichnis->setFocus();
    }
}

// ---------------------------------------------------------------------------
// Automatic backup page

void TDlgDatensicherung::ShowAutoSettings()
{
    const TAutoBackupSettings& S = AutoBackupSettings;
    try {
        // A folder the tree cannot go to is no reason to refuse the page: the tree stays where it
        // is, and the label still shows the held folder.
        Verzeichnis->SetDirectory(S.Folder);
    } catch (const Exception&) {
    }
    // Remembers what the tree shows without any action of the user. ChosenAutoFolder compares with
    // it to tell a real choice from a fallback.
    FShownTreeFolder = Verzeichnis->Directory();
    NUDGenerationen->setValue(S.Generations);
    NUDIntervall->setValue(S.Interval);
    TxtDBPath->setText(fontMetrics().elidedText(S.Folder, Qt::ElideMiddle, std::max(TxtDBPath->width(), 200)));
    // Checking a button also enables or disables the other inputs through the toggled handler.
    SetRadioIndex(RGZeitpunkt, S.Timing);
}

// Example: the held folder is "/b/Sicherungen/" and does not exist, so the tree shows "/b". That
// equals FShownTreeFolder, and the held folder is returned; after a click on "/c" the result is
// "/c".
QString TDlgDatensicherung::ChosenAutoFolder() const
{
    // The tree shows the nearest existing folder of one not made yet; the
    // held folder stays chosen until the user picks another.
    const QString Shown = Verzeichnis->Directory();
    return Shown.isEmpty() || Shown == FShownTreeFolder ? AutoBackupSettings.Folder : Shown;
}

bool TDlgDatensicherung::AutoSettingsChanged() const
{
    const TAutoBackupSettings& S = AutoBackupSettings;
    // With no timing button checked the index is -1, which differs from every loaded timing and
    // counts as a change. The folder is compared without case.
    return RadioIndex(RGZeitpunkt) != S.Timing || NUDGenerationen->value() != S.Generations
        || NUDIntervall->value() != S.Interval
        || ChosenAutoFolder().compare(S.Folder, Qt::CaseInsensitive) != 0;
}

// Changes the global first and then the store, so the values hold for this run even when there is
// no store. A store given to Execute goes before the program's own.
void TDlgDatensicherung::TakeAutoSettings()
{
    TAutoBackupSettings& S = AutoBackupSettings;
    S.Timing = std::max(RadioIndex(RGZeitpunkt), 0);
    S.Generations = NUDGenerationen->value();
    S.Interval = NUDIntervall->value();
    S.Folder = IncludeTrailingStr(ChosenAutoFolder(), QStringLiteral("/"));
    if (TMyMemIniFile* Store = FSettings ? FSettings : SettingsStore())
        SaveAutoBackupSettings(*Store);
}

void TDlgDatensicherung::BtnAutoBackupClick()
{
    // The backup runs with what the page shows, so the inputs are taken over first. They stay
    // taken when the user leaves with the cancel button afterwards.
    TakeAutoSettings();
    RunAutoBackup();
    TxtLetzteSicherung->setText(AutoBackupSettings.LastDate == 0 ? QString() : DateTimeToStr(AutoBackupSettings.LastDate));
}

// Writes the new archive as generation 0 and then lets the rotation move it to generation 1. A
// failed or stopped backup returns before the rotation, so the earlier generations keep their
// numbers. RemindAutoBackup calls this too, on a dialog that was never shown.
void TDlgDatensicherung::RunAutoBackup()
{
    const QString Folder = AutoBackupSettings.Folder;
    if (!QDir().mkpath(Folder)) {
        ShowBackupError(Folder, QStringLiteral("Der Ordner für die automatische Sicherung kann nicht angelegt werden."),
                        QStringLiteral("Die Sicherung wurde nicht erstellt."));
        return;
    }
    // The messages name generation 1, because that is where the user finds the file once the
    // rotation is done.
    if (!CreateBackup(AutoBackupFileName(Folder, 0), AutoBackupFileName(Folder, 1), TCompressionLevel::colDefault,
                      QStringLiteral("Automatische Sicherung")))
        return;
    try {
        RotateAutoBackups(Folder, AutoBackupSettings.Generations);
    } catch (const Exception& E) {
        // The archive exists here, but LastDate stays unchanged, so the backup still counts as
        // due. The list is filled again because some generations may have moved before the
        // failure.
        ShowBackupError(Folder, E.Message(),
                        QStringLiteral("Die Sicherung wurde erstellt, die früheren Sicherungen konnten aber nicht "
                                       "umbenannt werden."));
        FillBackupList();
        return;
    }
    FillBackupList();
    MsgErfolg->ExecuteFmtArgs(QStringLiteral("Automatische Sicherung"));
    AutoBackupSettings.LastDate = Now();
    if (TMyMemIniFile* Store = FSettings ? FSettings : SettingsStore())
        SaveAutoBackupDate(*Store);
}

// ---------------------------------------------------------------------------
// Manual backup

void TDlgDatensicherung::BtnZielClick()
{
    const QString Proposal = SettingsStore() ? SettingsStore()->ReadString(ManualBackupSection(1), QStringLiteral("Datei"), QString())
                                             : QString();
    QString Chosen;
    // A chooser set by the caller replaces the file dialog; an empty answer means cancelled in
    // both cases.
    if (ChooseTarget) {
        Chosen = ChooseTarget(Proposal);
    } else {
        QFileDialog Dialog(this, QStringLiteral("Zieldatei der Datensicherung festlegen"),
                           Proposal == QLatin1String("-") ? QString() : Proposal,
                           BackupExtension + QStringLiteral("-Backup-Datei (*.") + BackupExtension + QLatin1Char(')'));
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setDefaultSuffix(BackupExtension);
        // The question before replacing a file is the dialog's own below.
        Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
            Chosen = Dialog.selectedFiles().first();
    }
    if (Chosen.isEmpty())
        return;
    // Only a name without a suffix gets one: "Daten" is completed, "Daten.alt" stays as it is.
    if (QFileInfo(Chosen).suffix().isEmpty())
        Chosen += QLatin1Char('.') + BackupExtension;
    // From here on, closing the dialog or leaving the page asks whether the backup should still be
    // made.
    FTargetChosen = true;
    LbZiel->setText(Chosen);
    BtnBackupStart->setEnabled(true);
    BtnBackupStart->setFocus();
}

void TDlgDatensicherung::BtnBackupStartClick()
{
    const QString Target = LbZiel->text();
    if (Target.isEmpty())
        return;
    // A file that does not exist yet needs no question. Any answer but yes (6) leaves it untouched
    // and keeps the target chosen.
    if (QFileInfo::exists(Target) && DlgErsetzen->ExecuteFmtArgs(Target) != 6)
        return;
    // With no button checked the index is -1, which the clamp turns into level 0 before the cast.
    const auto Level = static_cast<TCompressionLevel>(std::clamp(RadioIndex(RGKompression), 0, 3));
    if (!CreateBackup(Target, Target, Level,
                      QStringLiteral("Manuelle Sicherung \"%1\"").arg(ShownFileName(ExtractFileName(Target)))))
        return;
    // Cleared only after a success: when the backup failed or was stopped, the target still counts
    // as chosen and closing asks about it again.
    FTargetChosen = false;
    // Recorded before the list is filled, so that the new archive already appears in it.
    AddManualBackup(Target, Now());
    FillBackupList();
    MsgErfolg->ExecuteFmtArgs(QStringLiteral("Sicherung"));
    accept();
}

// Target is the file written, ShownTarget the name the user reads; they differ for the automatic
// backup. An Exception becomes a message and the result false. False also comes back without a
// message from here when the user stopped the work or WriteBackup has told the reason itself.
bool TDlgDatensicherung::CreateBackup(const QString& Target, const QString& ShownTarget, TCompressionLevel Level,
                                      const QString& LogName)
{
    // A failure of a file is the user's to mend (room on the disk, rights),
    // not a fault of the program: it is told here, with the file's name.
    try {
        return WriteBackup(Target, ShownTarget, Level, LogName);
    } catch (const Exception& E) {
        ShowBackupError(ShownTarget, BackupErrorText(E),
                        QStringLiteral("Die Sicherung wurde nicht erstellt; eine frühere Sicherung in dieser Datei "
                                       "ist erhalten."));
        return false;
    }
}

void TDlgDatensicherung::ShowBackupError(const QString& Path, const QString& Reason, const QString& Left)
{
    // The progress window goes first: hiding it ends its long operation, which limits the user's
    // input to that window. Left says what state the files are in after the failure.
    FError = true;
    FrmBackupCopy->hide();
    MsgBackupError->ExecuteFmtArgs(Path, Reason, Left);
}

bool TDlgDatensicherung::WriteBackup(const QString& Target, const QString& ShownTarget, TCompressionLevel Level,
                                     const QString& LogName)
{
    // Results of an earlier run are cleared, because the dialog can start several and the skipped
    // files and the log path are shown at the end.
    FError = false;
    FTooLargeBytes = 0;
    FSkipped.clear();
    FSkipReasons.clear();
    FLogPath.clear();
    // The destructor runs on every way out, exceptions included. FRunning points to the local
    // archive object C and must not outlive this call, or reject would write to an object that is
    // gone.
    struct THide
    {
        TDlgDatensicherung* D;
        ~THide()
        {
            D->FrmBackupCopy->StopAnimation();
            D->FrmBackupCopy->hide();
            D->FRunning = nullptr;
        }
    } Hide{this};

    // The backup's description, in a folder of its own.
    QTemporaryDir InfoDir;
    const QString Info = InfoDir.filePath(BackupInfoName);
    // CheckBackupInfo reads these keys back on a restore and judges by them whether the archive
    // fits this program.
    const QByteArray Text = QStringLiteral("Programm=%1\r\nMajor=%2\r\nMinor=%3\r\n")
                                .arg(ProductCode).arg(VersionMajor).arg(VersionMinor).toLatin1();
    {
        QSaveFile F(Info);
        // commit is part of the test because a full disk may show only when the file is finished.
        if (!InfoDir.isValid() || !F.open(QIODevice::WriteOnly) || F.write(Text) != Text.size() || !F.commit())
            throw EBackupError(QStringLiteral("Die Beschreibung der Sicherung kann nicht geschrieben werden."));
    }
    QStringList Files;
    if (BackupFileListProvider)
        BackupFileListProvider(Files);

    // Every data file is checked with the rule its restore applies: a file
    // that the restore could not put back is left out and named, so that
    // one odd name never makes a whole backup unrestorable.
    const QString Settings = QFileInfo(SettingsFileName).absoluteFilePath();
    struct TTaken
    {
        QString Path;
        QString Stored;
    };
    QList<TTaken> Taken;
    // Starts with the header block and the description with its own header; each file then adds a
    // header and its size. The sum is the size of an archive packed without compression.
    qint64 Total = HeaderBlockSize + FileHeaderSize + Text.size();
    for (const QString& F : Files) {
        const bool IsSettings = QFileInfo(F).absoluteFilePath() == Settings;
        const QString Stored = BackupStoredName(F);
        // The settings file is stored without a folder and would fail the rule for data files, so
        // it is tested as a plain stored name.
        const QString Problem = IsSettings ? StoredNameProblem(Stored) : BackupNameProblem(Stored);
        if (!Problem.isEmpty()) {
            SkipFile(F, Problem);
            continue;
        }
        struct stat St;
        // A file whose size cannot be read adds nothing but stays in the list. The packer meets it
        // again and reports it through OnSkip.
        if (::stat(QFile::encodeName(F).constData(), &St) == 0 && S_ISREG(St.st_mode)
            && St.st_size <= TKvepCompress::MaxArchiveBytes)
            Total += FileHeaderSize + St.st_size;
        Taken << TTaken{F, Stored};
    }
    // Data that cannot fit is said before anything is packed: without
    // compression every byte goes into the archive. Compressed data may
    // shrink to any size: it is packed, and the packing stops at the limit.
    const auto TooLarge = [this, Total, &Target, &LogName] {
        // Shared by the check before packing and by the packer's own limit. Returning false
        // without an exception keeps CreateBackup from showing a second message.
        FError = true;
        FTooLargeBytes = Total;
        LogBackup(Target, LogName, false);
        FrmBackupCopy->hide();
        MsgZuGross->ExecuteFmtArgs(SizeText(Total));
        return false;
    };
    if (Level == TCompressionLevel::colNone && Total > ArchiveLimit)
        return TooLarge();

    FrmBackupCopy->ShowForBackup(ShownTarget);
    const bool Removable = IsRemovableDrive(Target);
    QTemporaryDir RemovableDir;
    QString Temp;
    std::unique_ptr<QTemporaryFile> Reserve;
    // For a removable drive the archive is built whole in a temporary folder and then handed to
    // CopyToDisks, which can ask for further disks. There is no rename at the end in this case.
    if (Removable) {
        Temp = RemovableDir.filePath(QStringLiteral("Sicherung.~ks"));
    } else {
        // A name of its own beside the target, so that the finished archive
        // replaces the target in one rename on the same file system.
        QDir().mkpath(QFileInfo(Target).absolutePath());
        // What backups into this folder left when they were ended before
        // they finished goes; a backup another instance still writes holds
        // its file.
        static const QRegularExpression LeftByBackups(QStringLiteral("^.+\\.[A-Za-z0-9]{6}\\.~ks$"));
        RemoveLeftTemporaries(QFileInfo(Target).absolutePath(), LeftByBackups);
        // For "Backup_0" with the backup extension this gives a name such as
        // "Backup_0.aB3dE9.~ks". It has to match the pattern above, or a leftover would never be
        // cleared away.
        Reserve = std::make_unique<QTemporaryFile>(ReplaceFileExt(Target, QString()) + QStringLiteral(".XXXXXX.~ks"));
        // The automatic removal is off because RemoveTemp below takes care of the file, and has to
        // stop doing so once the file has become the target.
        Reserve->setAutoRemove(false);
        if (!Reserve->open())
            throw EBackupError(BackupErrorText(EYCCouldNotCreateFile(Target, errno)));
        // Held as this backup's own while the archive is written under it
        // and until it replaced the target.
        HoldAsWriter(Reserve->handle());
        Temp = Reserve->fileName();
    }
    // Deletes the partial archive on every way out, a stop and an exception included, as long as
    // Path is set.
    struct TRemove
    {
        QString Path;
        ~TRemove()
        {
            if (!Path.isEmpty())
                QFile::remove(Path);
        }
    } RemoveTemp{Temp};

    TKvepCompress C;
    FRunning = &C;
    C.FileSuffix = BackupExtension;
    C.ArchiveLimit = ArchiveLimit;
    C.SetCompressedFile(Temp);
    // The order of the entries is what the restore relies on: the description at entry 0, the
    // settings file directly behind it, then the data. The list provider therefore has to name the
    // settings file first.
    C.AddFileToProcess(Info, BackupInfoName);
    for (const TTaken& T : Taken)
        C.AddFileToProcess(T.Path, T.Stored);
    // A data file that is gone or cannot be read when it is packed is left
    // out and named too; the settings file never is, as a restore takes the
    // entry in its place for the settings.
    C.OnSkip = [this, &Settings](TKvepCompress&, const QString& Path, const QString& Reason) {
        if (QFileInfo(Path).absoluteFilePath() == Settings)
            throw EBackupError(QStringLiteral("Die Einstellungen \"%1\" können nicht gesichert werden: %2")
                                   .arg(Path, Reason));
        SkipFile(Path, Reason);
    };
    // Packing runs on the interface thread, so this callback is also where waiting events are
    // served and a stop can arrive.
    C.OnStatus = [this](TKvepCompress&, const TlzhFileStats& S) { ShowBackupStatus(S); };
    C.OnNewDisk = [this](TKvepCompress& Sender, int N, QString& Path, bool Again) { AskForDisk(Sender, N, Path, Again); };
    C.CompressionLevel = Level;
    try {
        // A stop does not throw: Compress returns with Abort set, which is why the flag is tested
        // before copying and again below.
        C.Compress(false);
        if (Removable && !C.Abort)
            C.CopyToDisks(QFileInfo(Target).absolutePath(), Target);
    } catch (const EYCArchiveFull&) {
        // The same message as before packing; the partial archive goes.
        return TooLarge();
    } catch (const Exception& E) {
        FError = true;
        // The text is made here and travels in an EBackupError; CreateBackup translates once more,
        // which leaves such a message unchanged.
        throw EBackupError(BackupErrorText(E));
    } catch (...) {
        FError = true;
        throw;
    }
    if (C.Abort) {
        // The user stopped the work and knows it, so no message follows. RemoveTemp deletes what
        // was written.
        FError = true;
        return false;
    }
    if (!Removable) {
        // The size on disk has to equal what the packer counted. If it does not, the old target is
        // kept and the new file removed.
        if (QFileInfo(Temp).size() != C.ArchiveSize()) {
            FError = true;
            return false;
        }
        // Up to this line an earlier archive under the target's name is untouched. Afterwards the
        // temporary name is cleared, since its file is now the target.
        RenameOver(Temp, Target);
        RemoveTemp.Path.clear();
    }
    // Comes before the two notices because it sets FLogPath, which ShowSkippedFiles names as the
    // place of the full list.
    LogBackup(Target, LogName, true);
    TellFoldersNotRestorableInPlace(Target, LogName);
    if (!FSkipped.isEmpty())
        ShowSkippedFiles(QStringLiteral("Die Sicherung wurde erstellt, folgende Dateien fehlen darin aber:"),
                         QStringLiteral("Bitte benennen Sie diese Dateien um oder machen Sie sie lesbar."));
    return !FError;
}

void TDlgDatensicherung::LogBackup(const QString& Target, const QString& Name, bool Made)
{
    // An empty name means that this run is not to be logged; FLogPath then stays empty too.
    if (Name.isEmpty())
        return;
    QStringList Details;
    for (int I = 0; I < FSkipped.size(); ++I)
        Details << ShownFileName(FSkipped[I]) + QStringLiteral(" (") + FSkipReasons[I] + QLatin1Char(')');
    QString Outcome;
    if (!Made)
        Outcome = QStringLiteral("%1 nicht erstellt: die Daten sind mit %2 größer als 2 GB.")
                      .arg(Name, SizeText(FTooLargeBytes));
    else if (FSkipped.isEmpty())
        Outcome = QStringLiteral("%1 erstellt.").arg(Name);
    else
        Outcome = QStringLiteral("%1 erstellt, %2 Dateien nicht gesichert:").arg(Name).arg(FSkipped.size());
    const QString Folder = QFileInfo(Target).absolutePath();
    // The skipped files are written only for a backup that was made. For one that was too large
    // the outcome line with its size says enough.
    WriteAutoBackupLog(Folder, Now(), Outcome, Made ? Details : QStringList());
    FLogPath = IncludeTrailingStr(Folder, QStringLiteral("/")) + AutoBackupLogName;
}

void TDlgDatensicherung::TellFoldersNotRestorableInPlace(const QString& Target, const QString& LogName)
{
    // A data folder that is a file system of its own is backed up whole,
    // but no restore can replace it in place: that is said now, not first
    // when a restore is refused.
    const QString Root = RestoreRoot();
    // Collects one text for each data folder that MountedFolderProblem objects to. Without a data
    // root there is nothing to test and no message.
    QStringList Problems;
    if (!Root.isEmpty())
        for (const QString& Name : BackupDataFolders())
            if (const QString Problem = MountedFolderProblem(IncludeTrailingStr(Root, QStringLiteral("/")) + Name);
                !Problem.isEmpty())
                Problems << ShownFileName(Problem);
    if (Problems.isEmpty())
        return;
    if (!LogName.isEmpty())
        WriteAutoBackupLog(QFileInfo(Target).absolutePath(), Now(),
                           QStringLiteral("%1: nicht an Ort und Stelle wiederherstellbar:").arg(LogName), Problems);
    TExtDialog Message(this);
    Message.Title = QStringLiteral("Hinweis!");
    Message.DialogType = mtWarning;
    // The lines contain folder names, and an "&" in one of them would otherwise be taken for a
    // shortcut mark.
    Message.ShowAccelChar = false;
    Message.Info = QStringList{QStringLiteral("Die Sicherung wurde erstellt, eine Wiederherstellung kann"),
                               QStringLiteral("diese Datenordner aber nicht an Ort und Stelle ersetzen:"), QString()}
                   + Problems;
    FrmBackupCopy->hide();
    Message.Execute();
}

void TDlgDatensicherung::SkipFile(const QString& Path, const QString& Reason)
{
    FSkipped << Path;
    FSkipReasons << Reason;
}

void TDlgDatensicherung::ShowSkippedFiles(const QString& Heading, const QString& Advice)
{
    // Keeps the message on the screen: with 13 skipped files, ten are named with their reasons and
    // a line "... und 3 weitere" follows. A restore clears FLogPath and does not set it, so its
    // message has no reference to a log.
    constexpr int Shown = 10;
    QStringList Lines = Heading.split(QLatin1Char('\n'));
    Lines << QString();
    for (int I = 0; I < FSkipped.size() && I < Shown; ++I)
        Lines << ShownFileName(FSkipped[I]) << QStringLiteral("    ") + FSkipReasons[I];
    if (FSkipped.size() > Shown)
        Lines << QStringLiteral("... und %1 weitere").arg(FSkipped.size() - Shown);
    // The log names them all.
    if (!FLogPath.isEmpty())
        Lines << QString() << QStringLiteral("Alle ausgelassenen Dateien nennt das Protokoll")
              << QStringLiteral("\"%1\".").arg(ShownFileName(FLogPath));
    Lines << QString() << Advice.split(QLatin1Char('\n'));
    FrmBackupCopy->hide();
    MsgUebersprungen->Info = Lines;
    // File names from outside: "&" is shown as it is.
    MsgUebersprungen->ShowAccelChar = false;
    MsgUebersprungen->Execute();
}

void TDlgDatensicherung::ShowBackupStatus(const TlzhFileStats& Stats)
{
    // Serving events here is what lets Escape or the close button reach reject during a backup.
    // Other handlers may therefore run in the middle of packing, and FRunning keeps the dialog
    // from closing under it.
    FrmBackupCopy->ShowStatus(Stats.FileName, Stats.TotalPercent);
    QCoreApplication::processEvents();
}

void TDlgDatensicherung::AskForDisk(TKvepCompress& Sender, int DiskNumber, const QString& Path, bool Again)
{
    FrmBackupCopy->StopAnimation();
    // Answer 2 is the cancel button and stops the archive; any other answer lets it try the disk.
    // Again marks a repeated request for the same disk.
    if (DlgNeueDiskette->ExecuteFmtArgs(Again ? QStringLiteral("NOCH EINMAL ") : QString(), DiskNumber, Path) == 2)
        Sender.Abort = true;
    FrmBackupCopy->StartAnimation();
}

// ---------------------------------------------------------------------------
// List of backups

void TDlgDatensicherung::AddListItem(const QString& Path, double Date)
{
    FItems.append({Path, Date});
}

void TDlgDatensicherung::SortList(const QString& Select)
{
    // Newest first; the same file with the same date only once.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& A, const TItem& B) {
        // The dates are compared as text down to the minute, where the order of the characters is
        // the order in time. 14:05:10 and 14:05:50 give the same key, and then the path decides,
        // in descending order.
        const QString KA = FormatDateTime(QStringLiteral("YYYYMMDDHHNN"), A.Date);
        const QString KB = FormatDateTime(QStringLiteral("YYYYMMDDHHNN"), B.Date);
        return KA != KB ? KA > KB : A.Path > B.Path;
    });
    // Comparing with the last kept item is enough, because the sorting puts entries with the same
    // minute and path next to each other.
    QList<TItem> Unique;
    for (const TItem& I : FItems)
        if (Unique.isEmpty() || Unique.last().Path != I.Path
            || FormatDateTime(QStringLiteral("YYYYMMDDHHNN"), Unique.last().Date)
                != FormatDateTime(QStringLiteral("YYYYMMDDHHNN"), I.Date))
            Unique.append(I);
    FItems = Unique;
    CB_Backups->clear();
    // The newest archive is selected unless Select names one that is in the list; an empty list
    // gives -1.
    int Selected = FItems.isEmpty() ? -1 : 0;
    for (int I = 0; I < FItems.size(); ++I) {
        // The path is the item's data, never cut from its text.
        CB_Backups->addItem(DateTimeToStr(FItems[I].Date) + QLatin1Char(' ') + FItems[I].Path, FItems[I].Path);
        // BtnRestoreStartClick reads the date from this role for its question, so both places have
        // to use the same one.
        CB_Backups->setItemData(I, FItems[I].Date, Qt::UserRole + 1);
        if (!Select.isEmpty() && FItems[I].Path == Select)
            Selected = I;
    }
    CB_Backups->setCurrentIndex(Selected);
    UpdateRestoreButton();
}

void TDlgDatensicherung::FillBackupList()
{
    // Collects the four remembered manual backups and then the archives found in the automatic
    // folder. It also drops archives the user had added by hand with BtnQuelleClick.
    FItems.clear();
    const QString AutoFolder = QDir::cleanPath(AutoBackupSettings.Folder);
    if (TMyMemIniFile* Store = FSettings ? FSettings : SettingsStore()) {
        for (int N = 1; N <= 4; ++N) {
            const QString File = Store->ReadString(ManualBackupSection(N), QStringLiteral("Datei"), QString());
            // "-" marks an empty place in the list of manual backups. A file that has been moved
            // or deleted is left out without a word.
            if (File.isEmpty() || File == QLatin1String("-") || !QFileInfo::exists(File))
                continue;
            // A manual backup inside the automatic folder is found by the folder listing below.
            // Taken here as well, it could appear twice, with the stored date and with the file's
            // own.
            if (QDir::cleanPath(QFileInfo(File).absolutePath()).compare(AutoFolder, Qt::CaseInsensitive) == 0)
                continue;
            AddListItem(File, Store->ReadDateTime(ManualBackupSection(N), QStringLiteral("Datum"), 0));
        }
    }
    const QDir Auto(AutoBackupSettings.Folder);
    // The generations have no stored date of their own, so the time of the last change stands for
    // it.
    for (const QFileInfo& F : Auto.entryInfoList({QStringLiteral("*.") + BackupExtension}, QDir::Files))
        AddListItem(F.absoluteFilePath(), QDateTimeToDateTime(F.lastModified()));
    SortList(QString());
}

void TDlgDatensicherung::UpdateRestoreButton()
{
    BtnRestoreStart->setEnabled(CB_Backups->count() > 0);
}

void TDlgDatensicherung::BtnQuelleClick()
{
    const QString Proposal = CB_Backups->currentData().toString();
    QString Chosen;
    if (ChooseSource) {
        Chosen = ChooseSource(Proposal);
    } else {
        QFileDialog Dialog(this, QStringLiteral("Sicherungsdatei auswählen"), Proposal,
                           BackupExtension + QStringLiteral("-Backup-Datei (*.") + BackupExtension + QLatin1Char(')'));
        Dialog.setFileMode(QFileDialog::ExistingFile);
        Dialog.setDefaultSuffix(BackupExtension);
        if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
            Chosen = Dialog.selectedFiles().first();
    }
    if (Chosen.isEmpty())
        return;
    QFile F(Chosen);
    // Opened only to see whether it can be read; whether it is a backup shows when it is restored.
    if (!F.open(QIODevice::ReadOnly))
        return;
    // The absolute path is used for the item and for the selection, as SortList compares the two
    // as plain text.
    AddListItem(QFileInfo(Chosen).absoluteFilePath(), QDateTimeToDateTime(QFileInfo(Chosen).lastModified()));
    SortList(QFileInfo(Chosen).absoluteFilePath());
    FArchiveChosen = true;
}

// ---------------------------------------------------------------------------
// Restore

void TDlgDatensicherung::BtnRestoreStartClick()
{
    const int Index = CB_Backups->currentIndex();
    if (Index < 0)
        return;
    // The complete restore sets both flags; otherwise the choice beside the partial restore sets
    // one of them, 0 for the data and 1 for the settings.
    const bool WithData = RB_Komplett->isChecked() || RadioIndex(RG_Teilweise) == 0;
    const bool WithOptions = RB_Komplett->isChecked() || RadioIndex(RG_Teilweise) == 1;
    QStringList Parts;
    if (WithData)
        Parts << QStringLiteral("Daten");
    if (WithOptions)
        Parts << OptionsPartName;
    const QString Path = CB_Backups->itemData(Index).toString();
    const QString DateText = DateTimeToStr(CB_Backups->itemData(Index, Qt::UserRole + 1).toDouble());
    if (DlgRestore->ExecuteFmtArgs(Parts.join(QStringLiteral(", ")), DateText) != 6)
        return;
    // The choice is being carried out, so closing later must not ask about it again.
    FArchiveChosen = false;
    FrmBackupCopy->ShowForRestore(Path);
    FError = false;
    try {
        RestoreFromArchive(Path, WithData, WithOptions);
    } catch (...) {
        // RestoreFromArchive tells failures derived from Exception itself. What arrives here is of
        // another kind: the progress window must not stay in front, and the exception goes on.
        FrmBackupCopy->hide();
        throw;
    }
    FrmBackupCopy->StopAnimation();
    FrmBackupCopy->hide();
    // FError is also set after a stop by the user, so the dialog then stays open without a success
    // message.
    if (!FError) {
        MsgErfolg->ExecuteFmtArgs(QStringLiteral("Wiederherstellung"));
        accept();
    }
}

// Changed says whether the stage had been committed. The last line of the message depends on it:
// nothing was changed, or the next start completes the restore.
void TDlgDatensicherung::ShowRestoreError(const QString& Path, const QString& Reason, bool Changed)
{
    FError = true;
    FrmBackupCopy->hide();
    MsgRestoreError->ExecuteFmtArgs(
        Path, Reason,
        Changed ? QStringLiteral("Die Wiederherstellung wird beim nächsten Start des Programms abgeschlossen.")
                : QStringLiteral("Es wurde nichts verändert: Ihre bisherigen Daten und Einstellungen sind erhalten."));
}

bool TDlgDatensicherung::CheckBackupInfo(TKvepCompress& Archive, const QString& Path)
{
    // Returns true when the archive may be used. Before each false it sets FError, and unless the
    // user stopped the work it shows the reason itself, so the caller just returns.
    QTemporaryDir Dir;
    Archive.ExtractDirectory = Dir.path();
    Archive.FolderLevels = 0;
    QStringList Lines;
    try {
        // The stored size is checked before anything is unpacked.
        TlzhFileStats Stats;
        Archive.GetFileStats(0, Stats);
        if (Stats.UncompressedSize > MaxBackupInfoBytes)
            throw EBackupError(QStringLiteral("Die Beschreibung der Sicherung ist zu groß."));
        RunArchiveWork(Archive, [&Archive] { Archive.Extract(0, 1); });
        // Stopped by the user: nothing to say.
        if (Archive.Abort) {
            FError = true;
            return false;
        }
        QFile F(Dir.filePath(BackupInfoName));
        // The size is tested again on the unpacked file, before its whole content is read into
        // memory.
        if (F.size() > MaxBackupInfoBytes || !F.open(QIODevice::ReadOnly))
            throw EBackupError(QStringLiteral("Die Beschreibung der Sicherung kann nicht gelesen werden."));
        Lines = QString::fromLatin1(F.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    } catch (const Exception& E) {
        ShowRestoreError(Path, BackupErrorText(E));
        return false;
    }
    // Gives the number behind the first line with this key, compared without case and blanks:
    // "major = 7" yields 7. A missing key and a text that is no number both yield 0.
    const auto Value = [&Lines](const char* Key) {
        for (const QString& L : Lines)
            if (L.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String(Key), Qt::CaseInsensitive) == 0) {
                bool Ok = false;
                const int V = L.section(QLatin1Char('='), 1).trimmed().toInt(&Ok);
                return Ok ? V : 0;
            }
        return 0;
    };
    // Only the low byte counts, so 257 would be read as 1. ProductCode therefore has to lie
    // between 1 and 255 to be recognised.
    const int Program = Value("Programm") & 0xFF;
    // A description without a usable program number is accepted without any version check.
    if (Program == 0)
        return true;
    if (Program != ProductCode) {
        FrmBackupCopy->hide();
        MsgProgIdentError->Execute();
        FError = true;
        return false;
    }
    const int Major = Value("Major");
    const int Minor = Value("Minor");
    const QString MinorText = QStringLiteral("%1").arg(Minor, 2, 10, QLatin1Char('0'));
    // With a program version of 5.10, an archive of 6.0 is refused, one of 5.12 is used only after
    // a yes, and one of 4.90 passes without a question.
    if (Major > VersionMajor) {
        FrmBackupCopy->hide();
        MsgMajorError->ExecuteFmtArgs(Major, MinorText);
        FError = true;
        return false;
    }
    if (Major > 0 && Major == VersionMajor && Minor > VersionMinor) {
        FrmBackupCopy->hide();
        if (DlgMinorError->ExecuteFmtArgs(Major, MinorText) != 6) {
            FError = true;
            return false;
        }
        FrmBackupCopy->show();
    }
    return true;
}

// Called on the worker before each data entry is unpacked; when it is empty nothing happens.
// Whatever is set here must not touch widgets directly.
std::function<void()> RestoreUnpackHook;

// Works in a fixed order: read the directory, check the description, find the settings, check all
// names and sizes, stage everything, commit. The user's files are replaced at the commit, so a
// stop or failure before it leaves them as they were. Each stop sets FError and returns without a
// message.
void TDlgDatensicherung::RestoreFromArchive(const QString& Path, bool WithData, bool WithOptions)
{
    FError = false;
    FSkipped.clear();
    FSkipReasons.clear();
    FLogPath.clear();
    TKvepCompress C;
    FRunning = &C;
    // Clears FRunning on every way out, as it points to the local archive object and reject would
    // use it.
    struct TDone
    {
        TDlgDatensicherung* D;
        ~TDone() { D->FRunning = nullptr; }
    } Done{this};
    C.FileSuffix = BackupExtension;
    C.OnStatus = [this](TKvepCompress&, const TlzhFileStats& S) { ShowBackupStatus(S); };
    C.OnNewDisk = [this](TKvepCompress& Sender, int N, QString& P, bool Again) { AskForDisk(Sender, N, P, Again); };
    C.Overwrite = TOverwriteType::owAlways;
    C.SetCompressedFile(Path);
    std::optional<TRestoreStage> Stage;
    // What a restore stopped or failed before its commit staged is removed
    // on a worker (it may be as large as the data), the user's input held
    // meanwhile; a restore that ends in another exception removes it here.
    struct TDropStage
    {
        std::optional<TRestoreStage>& Stage;
        ~TDropStage()
        {
            // Declared after Stage, this object is destroyed first and still finds the stage
            // alive. During an exception no worker is started from the destructor, and Stage then
            // cleans up by itself.
            if (Stage && !Stage->Committed() && std::uncaught_exceptions() == 0)
                RunOffInterfaceThread<bool>([this] {
                    Stage.reset();
                    return true;
                }, false);
        }
    } DropStage{Stage};
    try {
        // The archive's directory is read on a worker while the progress
        // window serves its events: the entries of a large archive lie
        // across all of it. Closing the window meanwhile stops the restore.
        RunArchiveWork(C, [&C] { C.FileCount(); });
        if (C.Abort) {
            FError = true;
            return;
        }
        const int Count = C.FileCount();
        // The index of the settings entry: 1 behind a description, 0 in an archive that has none.
        // The data entries follow it.
        int Settings = 0;
        if (Count > 0) {
            TlzhFileStats First;
            C.GetFileStats(0, First);
            if (First.FileName.endsWith(BackupInfoName, Qt::CaseInsensitive)) {
                if (!CheckBackupInfo(C, Path))
                    return;
                Settings = 1;
            }
        }
        // Covers the empty archive as well, where both numbers are 0.
        if (Settings >= Count)
            throw EYCDamagedArchive(QStringLiteral("Die Einstellungen fehlen."));
        // The settings are taken only from an entry named as the settings
        // file: in an archive laid out otherwise that place may hold a data
        // file, which would replace the settings and be missing among the
        // data.
        {
            TlzhFileStats S;
            C.GetFileStats(Settings, S);
            if (SplitStoredName(S.FileName).last().compare(ExtractFileName(SettingsFileName), Qt::CaseInsensitive) != 0)
                throw EYCDamagedArchive(QStringLiteral("An der Stelle der Einstellungen steht die Datei \"%1\".")
                                            .arg(ShownFileName(S.FileName)));
        }
        // Sums the unpacked sizes of what will be staged, for the test of the free space below.
        qint64 Bytes = 0;
        // The settings entry's stored size is checked before it is unpacked.
        if (WithOptions) {
            TlzhFileStats S;
            C.GetFileStats(Settings, S);
            if (S.UncompressedSize > TMyMemIniFile::MaxFileBytes)
                throw EBackupError(QStringLiteral("Die gesicherten Einstellungen sind beschädigt: sie sind größer "
                                                  "als 1 MB."));
            Bytes += S.UncompressedSize;
        }
        // Every entry's name is checked before anything is unpacked: a name
        // that would leave its folder refuses the archive; a data file whose
        // name belongs to no folder of the backup (an older backup took such
        // names) is left out and named. Each stream must then unpack whole
        // to its stored size.
        QList<int> Entries;
        // Without the data the loop does not run at all, and Entries stays empty.
        for (int I = Settings + 1; I < Count && WithData; ++I) {
            TlzhFileStats S;
            C.GetFileStats(I, S);
            // Called for its check alone: it throws for a name that is not allowed, and this
            // refuses the whole archive. The milder test behind it only leaves out the single
            // file.
            SplitStoredName(S.FileName);
            if (const QString Problem = BackupNameProblem(S.FileName); !Problem.isEmpty()) {
                SkipFile(S.FileName, Problem);
                continue;
            }
            Entries << I;
            Bytes += S.UncompressedSize;
        }
        // Everything goes into a stage first and is put in place at once
        // when it is complete: a stop or a full disk leaves the old data.
        // The files are unpacked and the stage put in place on a worker.
        Stage.emplace(RestoreRoot());
        // The added 1 makes room in the file count for the settings file.
        Stage->CheckFreeSpace(Bytes, int(Entries.size()) + 1);
        QTemporaryDir Scratch;
        QByteArray Options;
        if (WithOptions) {
            QString Unpacked;
            // Unpacking goes to the worker, but MergeOptions runs here, since it reads the
            // settings store and the held backup values, which belong to the interface thread.
            RunArchiveWork(C, [&] { Unpacked = UnpackOptions(C, Settings, Scratch.path()); });
            if (!C.Abort)
                Options = MergeOptions(Unpacked);
        }
        if (!C.Abort && WithData)
            RunArchiveWork(C, [&] { StageData(C, Entries, *Stage, Scratch.path()); });
        // The last look at Abort on this thread before the commit is started.
        if (C.Abort) {
            FError = true;
            return;
        }
        // Staging the settings and the commit share one piece of work, so that data and settings
        // are put in place together.
        RunArchiveWork(C, [&] {
            if (WithOptions)
                Stage->StageFile(SettingsFileName, Options);
            Stage->Commit();
        });
        // Stopped before the commit: nothing changed.
        if (!Stage->Committed()) {
            FError = true;
            return;
        }
        // Runs only after a successful commit, so the running program never takes settings that
        // are not in place on the disk.
        if (WithOptions)
            TakeRestoredOptions();
    } catch (const Exception& E) {
        // Committed can already be true here, for instance when taking over the settings fails;
        // the message then must not claim that nothing was changed.
        ShowRestoreError(Path, BackupErrorText(E), Stage && Stage->Committed());
        return;
    }
    if (!FError && !FSkipped.isEmpty())
        ShowSkippedFiles(QStringLiteral("Die Wiederherstellung wurde ausgeführt, folgende Dateien\nder Sicherung "
                                        "wurden aber ausgelassen:"),
                         QStringLiteral("Ihre Namen lassen sich keinem Ordner\nder Datensicherung zuordnen."));
}

// Runs Work on a worker while this thread goes on serving its events. The archive's callbacks are
// exchanged for ones that may be called from the worker, and are put back before the method
// returns or throws. The caller has to test Abort afterwards, as a stop does not throw.
void TDlgDatensicherung::RunArchiveWork(TKvepCompress& Archive, const std::function<void()>& Work)
{
    // What the worker told last, shown by the interface thread.
    struct TTold
    {
        QMutex Lock;
        QString FileName;
        int Percent = 0;
        bool Fresh = false;
    };
    auto Told = std::make_shared<TTold>();
    // The usual status callback sets widgets and serves events, which only the interface thread
    // may do. This one just stores the latest report under the lock; reports that come faster than
    // they are shown overwrite each other.
    TlzhFileStatsEvent OnStatus = std::exchange(Archive.OnStatus, [Told](TKvepCompress&, const TlzhFileStats& S) {
        QMutexLocker Locked(&Told->Lock);
        Told->FileName = S.FileName;
        Told->Percent = S.TotalPercent;
        Told->Fresh = true;
    });
    // A disk is asked for on the interface thread, which serves its events
    // throughout; the worker waits for the answer.
    TlzhNewDiskEvent OnNewDisk = Archive.OnNewDisk;
    // The references in the inner call stay valid because the worker is blocked until the answer
    // is there. Work must not run on the interface thread with this callback set: it would wait
    // for itself.
    if (OnNewDisk)
        Archive.OnNewDisk = [this, OnNewDisk](TKvepCompress& Sender, int Number, QString& Folder, bool Again) {
            QMetaObject::invokeMethod(
                this, [&] { OnNewDisk(Sender, Number, Folder, Again); }, Qt::BlockingQueuedConnection);
        };
    const auto ShowTold = [this, Told] {
        QMutexLocker Locked(&Told->Lock);
        // Without a new report since the last tick the window is left alone.
        if (!std::exchange(Told->Fresh, false))
            return;
        const QString Name = Told->FileName;
        const int Percent = Told->Percent;
        // The values are copied and the lock is released before the window is updated, so the
        // worker does not wait for the painting.
        Locked.unlock();
        FrmBackupCopy->ShowStatus(Name, Percent);
    };
    QTimer Shown;
    connect(&Shown, &QTimer::timeout, this, ShowTold);
    Shown.start(50);
    // Starts with the present state of Abort, so a stop asked for between two pieces of work also
    // holds for the next one.
    FStop = std::make_shared<std::atomic<bool>>(Archive.Abort.load());
    // An exception must not leave the worker's function, so it is caught there, returned as a
    // pointer and thrown again on this thread at the end.
    const std::exception_ptr Failure = RunOffInterfaceThread<std::exception_ptr>(
        [&Work] {
            try {
                Work();
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        },
        true, FStop);
    Shown.stop();
    // Shows the last report, which may have come after the final tick of the timer.
    ShowTold();
    // The callers look at Abort alone, so a raised stop flag is carried over to it.
    if (*FStop)
        Archive.Abort = true;
    FStop.reset();
    Archive.OnStatus = std::move(OnStatus);
    Archive.OnNewDisk = std::move(OnNewDisk);
    if (Failure)
        std::rethrow_exception(Failure);
}

// Runs on the worker. Entries holds archive indexes whose names passed the checks in
// RestoreFromArchive. Files below the data root are unpacked straight into the stage; others take
// a detour through Scratch.
void TDlgDatensicherung::StageData(TKvepCompress& Archive, const QList<int>& Entries, TRestoreStage& Stage,
                                   const QString& Scratch)
{
    Archive.FolderLevels = 0;
    const QString Root = IncludeTrailingStr(QDir::cleanPath(RestoreRoot()), QStringLiteral("/"));
    for (const int I : Entries) {
        // StopAsked covers a stop that has not reached the archive yet; setting Abort makes it
        // visible to the caller.
        if (Archive.Abort || TWorkScope::StopAsked()) {
            Archive.Abort = true;
            return;
        }
        if (RestoreUnpackHook)
            RestoreUnpackHook();
        TlzhFileStats S;
        Archive.GetFileStats(I, S);
        const QStringList Steps = SplitStoredName(S.FileName);
        // The last step is the file and the one before it the folder: "Daten\a.dat" gives "Daten".
        // A name therefore needs at least two steps to be used here.
        const QString Folder = RestoreFolderOf(Steps.at(Steps.size() - 2));
        if (Folder.isEmpty())
            throw EYCInvalidName(QStringLiteral("Die Datei gehört zu keinem Ordner der Datensicherung"), S.FileName);
        // Root ends with a slash, so "/srv/m2/Daten" does not pass for a folder below "/srv/m".
        if (QDir::cleanPath(Folder).startsWith(Root)) {
            Archive.ExtractDirectory = Stage.StageFolder(Folder);
            Archive.Extract(I, 1);
            continue;
        }
        // A file outside the data folders (the sheet-schema file) is
        // unpacked aside and staged beside its target.
        const QString Aside = Scratch + QStringLiteral("/Daten%1").arg(I);
        // The entry's index is part of the folder name, so two files of the same name do not
        // overwrite each other.
        QDir().mkpath(Aside);
        Archive.ExtractDirectory = Aside;
        Archive.Extract(I, 1);
        // After a stop the unpacked file may be missing or incomplete and must not be staged.
        if (Archive.Abort)
            return;
        QFile In(Aside + QLatin1Char('/') + Steps.last());
        if (!In.open(QIODevice::ReadOnly))
            throw EYCCouldNotOpenFile(In.fileName(), errno);
        Stage.StageFile(Folder + Steps.last(), In.readAll());
    }
}

QString TDlgDatensicherung::UnpackOptions(TKvepCompress& Archive, int Entry, const QString& Scratch)
{
    // The entry (named as the settings file) goes to the settings file, and
    // only when it reads as a settings file.
    TlzhFileStats S;
    // The size limit is tested here as well, directly before unpacking, so the method does not
    // depend on its caller for it.
    Archive.GetFileStats(Entry, S);
    if (S.UncompressedSize > TMyMemIniFile::MaxFileBytes)
        throw EBackupError(QStringLiteral("Die gesicherten Einstellungen sind beschädigt: sie sind größer als 1 MB."));
    const QString Dir = Scratch + QStringLiteral("/Einstellungen");
    QDir().mkpath(Dir);
    Archive.ExtractDirectory = Dir;
    Archive.FolderLevels = 0;
    Archive.Extract(Entry, 1);
    if (Archive.Abort)
        return QString();
    // With FolderLevels 0 the file lies directly in Dir under the last step of its stored name. A
    // stopped extraction returns an empty path, and the caller tests Abort before using it.
    return Dir + QLatin1Char('/') + SplitStoredName(S.FileName).last();
}

// Returns the bytes of the settings file to be staged: the restored settings with the values this
// installation must keep written over them. The present settings file is not touched here.
QByteArray TDlgDatensicherung::MergeOptions(const QString& Extracted)
{
    std::unique_ptr<TMyMemIniFile> Restored;
    try {
        // Reading the file is the test of its content: an exception from the constructor is
        // reported as damaged settings, before anything is put in place.
        Restored = std::make_unique<TMyMemIniFile>(Extracted);
    } catch (const Exception& E) {
        throw EBackupError(QStringLiteral("Die gesicherten Einstellungen sind beschädigt: ") + E.Message());
    }
    // What the restored file must not take back is written into it before
    // it is staged, so that the file put in place is whole also when the
    // program stops right after: the list of manual backups, where and when
    // the automatic backup ran, and the data root in use (the restore wrote
    // the data there; an archive's root may be a folder of another time).
    if (const TMyMemIniFile* Store = FSettings ? FSettings : SettingsStore()) {
        // All four places are overwritten, also those empty at present, which get "-" and date 0.
        // Otherwise entries from the archive would survive among the current ones.
        for (int N = 1; N <= 4; ++N) {
            Restored->WriteString(ManualBackupSection(N), QStringLiteral("Datei"),
                                  Store->ReadString(ManualBackupSection(N), QStringLiteral("Datei"), QStringLiteral("-")));
            Restored->WriteDateTime(ManualBackupSection(N), QStringLiteral("Datum"),
                                    Store->ReadDateTime(ManualBackupSection(N), QStringLiteral("Datum"), 0));
        }
        const QString Main = QStringLiteral("Main");
        const QString Root = QStringLiteral("RootPath");
        // When the store has no root of its own, the archive's root is deleted as well, so that an
        // old folder does not become the root unnoticed.
        if (Store->ValueExists(Main, Root))
            Restored->WriteString(Main, Root, Store->ReadString(Main, Root, QString()));
        else
            Restored->DeleteKey(Main, Root);
        const QString Folder = QStringLiteral("Pfad");
        // Three cases: the held folder is written when it came from the settings. With a folder
        // from the command line the stored one is written, since the other is for this run only.
        // If none is stored either, the restored file keeps its own entry.
        if (!AutoBackupSettings.FolderFromCommandLine)
            Restored->WriteString(AutoBackupSection, Folder, AutoBackupSettings.Folder);
        else if (Store->ValueExists(AutoBackupSection, Folder))
            Restored->WriteString(AutoBackupSection, Folder, Store->ReadString(AutoBackupSection, Folder, QString()));
    }
    Restored->WriteDateTime(AutoBackupSection, QStringLiteral("Datum"), AutoBackupSettings.LastDate);
    const QString Merged = QFileInfo(Extracted).absolutePath() + QStringLiteral("/Zusammengeführt.opt");
    // The new name without reloading keeps the values in memory and makes UpdateFile write them to
    // a file of their own beside the extracted one.
    Restored->Rename(Merged, false);
    Restored->UpdateFile();
    QFile In(Merged);
    if (!In.open(QIODevice::ReadOnly))
        throw EYCCouldNotOpenFile(Merged, errno);
    return In.readAll();
}

void TDlgDatensicherung::TakeRestoredOptions()
{
    TMyMemIniFile* Store = FSettings ? FSettings : SettingsStore();
    if (!Store)
        return;
    // The running program takes the restored settings, so that they are what
    // it writes back at exit; the automatic backup's folder and date stay
    // what they were (the file holds them too).
    const TDateTime AutoDate = AutoBackupSettings.LastDate;
    // Loading below overwrites the global, so the date and the folder are set aside first. This
    // also keeps a folder that was given on the command line.
    const QString AutoFolder = AutoBackupSettings.Folder;
    // Here the second argument is true: the store reads its content anew from the settings file
    // that the commit has just put in place.
    Store->Rename(SettingsFileName, true);
    // The program's own store refreshes all settings; for a store handed to Execute only the
    // automatic backup's values are read again.
    if (Store == SettingsStore())
        LoadSettings();
    else
        LoadAutoBackupSettings(*Store);
    AutoBackupSettings.LastDate = AutoDate;
    AutoBackupSettings.Folder = AutoFolder;
}

// ---------------------------------------------------------------------------

void RemindAutoBackup(QWidget* MainWindow, unsigned When)
{
    // The time is taken once, so that the decision and the number of days in the text cannot
    // disagree around a change of the day.
    const TDateTime Current = Now();
    if (!AutoBackupDue(When, Current))
        return;
    TDlgDatensicherung Dialog(MainWindow);
    // The dialog itself is never shown. It carries the messages and the progress window, and is
    // moved over the main window because they are its children.
    if (MainWindow)
        Dialog.move(MainWindow->x() + (MainWindow->width() - Dialog.width()) / 2,
                    MainWindow->y() + (MainWindow->height() - Dialog.height()) / 2);
    const QString Text = AutoBackupReminderText(Current) + QStringLiteral("\n\nEs wird empfohlen, die Datensicherung")
        + QStringLiteral("\njetzt durchzuführen.");
    Dialog.DlgAutoSave->Info = Text.split(QLatin1Char('\n'));
    // Answer 1 is the first button, which starts the backup. Putting it off changes nothing, so
    // LastDate stays and the reminder comes again at the next chance.
    if (Dialog.DlgAutoSave->Execute() == 1)
        Dialog.RunAutoBackup();
}
