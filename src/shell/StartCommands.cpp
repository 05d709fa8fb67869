// The main window's data folders (the start check and moving the data root),
// the information box and the update check.
#include "shell/TFrmMain.h"
#include "datasources/MediumFiles.h"

#include "backup/BackupFrm.h"
#include "backup/RestoreStage.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontVerw.h"
#include "document/TLayoutDocument.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TransferStatus.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/PictureSupport.h"
#include "shell/DataFolders.h"
#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"
#include "shell/TLayoutWindow.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmInfobox.h"
#include "shell/TFrmStatus.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

// Where the build writes the sample layouts (made by CMake).
QString BuildSampleFolder();

namespace {

QString RootWithSlash(const QString& Root)
{
    QString Result = Root.isEmpty() ? DefaultRootPath() : Root;
    if (!Result.endsWith(QLatin1Char('/')))
        Result += QLatin1Char('/');
    return Result;
}

void SetDataFolders(const QString& Root)
{
    MediumDataFolder = Root + QStringLiteral("Daten/");
    // Medium files are read and written there from the start on, never in
    // the folder the program was started from.
    MediumFolder = MediumDataFolder;
    PicturesFolder = Root + QStringLiteral("Bilder/");
    // Pictures taken from this folder keep no folder of their own.
    PictureSupport::SetStandardPictureFolder(PicturesFolder);
    GraphicsFolder = Root + QStringLiteral("Grafik/");
    LayoutsFolder = Root + QStringLiteral("Layouts/");
}

// The folders the samples are copied from: the shared folder, where an
// installed program has them; a program run from its build tree reads the
// shared files from the sources and the samples from where the build made
// them.
QStringList SampleFolders()
{
    QStringList Folders;
    if (SharedFilesFolder.isEmpty())
        return Folders;
    Folders << SharedFilesFolder;
    if (QDir(SharedFilesFolder) == QDir(QStringLiteral(MV_BUILD_DATA_DIR)))
        Folders << BuildSampleFolder();
    return Folders;
}

// Copies the shipped files of the masks into Folder; files already there
// stay as they are.
void CopySamples(const QStringList& Masks, const QString& Folder)
{
    for (const QString& From : SampleFolders()) {
        const QDir Shared(From);
        for (const QString& Name : Shared.entryList(Masks, QDir::Files))
            if (!QFileInfo::exists(Folder + Name))
                QFile::copy(Shared.filePath(Name), Folder + Name);
    }
}

// The time between the window's showing and the search of the start.
constexpr int StartupSearchDelayMs = 500;

// The update dialog of the search at start; it waits while the user is in
// another dialog or a tool of the main window or a long operation runs (a
// print), and is dropped once an update dialog has shown meanwhile (the
// user searched through the menu).
void OfferUpdate(TFrmMain* Main, const QString& Version)
{
    if (Main->UpdateOffered())
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || Main->MainWindowLocked() ||
        TLongOperation::Running()) {
        QTimer::singleShot(500, Main, [Main, Version] { OfferUpdate(Main, Version); });
        return;
    }
    Main->OfferUpdateDialog(Version);
}

} // namespace

void TFrmMain::ConnectStartCommands()
{
    connect(Action(QStringLiteral("MIHilfeInfo")), &QAction::triggered, this, [] { ShowInfoBox(); });
    MarkBuilt(QStringLiteral("MIHilfeInfo"));
    connect(Action(QStringLiteral("MIStdVerzVerschieben")), &QAction::triggered, this,
            [this] { RunCommand([this] { MIStdVerzVerschiebenClick(); }); });
    MarkBuilt(QStringLiteral("MIStdVerzVerschieben"));
    connect(Action(QStringLiteral("MIDatensicherung")), &QAction::triggered, this, [this] {
        RunCommand([this] {
            TDlgDatensicherung::RestoreDataRoot = RootWithSlash(ProgramSettings.RootPath);
            TDlgDatensicherung::RestoreFolderLevels = 1;
            TDlgDatensicherung::Execute(0, SettingsStore(), this);
            WriteSettingsFile();
        });
    });
    MarkBuilt(QStringLiteral("MIDatensicherung"));
    connect(Action(QStringLiteral("MIUpdSearch")), &QAction::triggered, this, [this] {
        RunCommand([this] {
            if (QuerySave())
                SearchUpdate();
        });
    });
    MarkBuilt(QStringLiteral("MIUpdSearch"));
    connect(Action(QStringLiteral("MIUpdEinstellungen")), &QAction::triggered, this, [this] {
        ShowUpdateSettings();
        WriteSettingsFile();
    });
    MarkBuilt(QStringLiteral("MIUpdEinstellungen"));
    connect(Action(QStringLiteral("AcVerwGraphicFonts")), &QAction::triggered, this, [this] {
        RunCommand([this] {
            TDlgGraphicsFontVerw Dialog(this);
            Dialog.Execute();
            // Fields show edited fonts at once.
            LWPreview->InvalidatePage();
        });
    });
    MarkBuilt(QStringLiteral("AcVerwGraphicFonts"));
}

void TFrmMain::StartupUpdateCheck()
{
    LoadUpdateSettings();
    if (UpdateSettings.Intervall == 0) {
        AskUpdateInterval();
        WriteSettingsFile();
    }
}

void TFrmMain::StartupUpdateSearch()
{
    if (!IsUpdateSearchDue())
        return;
    // Work of the background: it starts once the window's first frames are
    // drawn, so that loading the TLS library (some 20 ms) never delays them.
    QTimer::singleShot(StartupSearchDelayMs, this, [this] {
        StartUpdateSearch(VersionMajor, VersionMinor, this,
                          [this](const QString& Version) { OfferUpdate(this, Version); });
    });
}

void TFrmMain::SearchUpdate()
{
    QString Version;
    try {
        TTransferStatus Status(QStringLiteral("Suche nach einem Programm-Update ..."));
        try {
            if (!CheckForUpdate(VersionMajor, VersionMinor, Version, &Status))
                return;
        } catch (const EUpdateError&) {
            if (Status.Cancel.Cancelled())
                return;
            throw;
        }
    } catch (const EUpdateError& E) {
        // A failed search is no "no update": the user learns why.
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Programm-Update");
        Message.DialogType = mtWarning;
        Message.Position = poAppCenter;
        Message.Info = {QStringLiteral("Die Suche nach einem Programm-Update ist gescheitert:"), QString(),
                        QStringLiteral("%s")};
        Message.ExecuteFmtArgs(E.Message());
        return;
    }
    OfferUpdateDialog(Version);
}

void TFrmMain::OfferUpdateDialog(const QString& Version)
{
    FUpdateOffered = true;
    ShowUpdateDialog(Version);
}

void TFrmMain::CheckDataFolders()
{
    QString Root = RootWithSlash(ProgramSettings.RootPath);
    // A restore that was stopped is completed or undone before the folders
    // are looked at (the settings' part of it before they were read); a
    // failure leaves its stage for the next start and is told.
    try {
        FinishInterruptedRestore(Root);
    } catch (const Exception& E) {
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Wiederherstellung");
        Message.DialogType = mtWarning;
        Message.Position = poAppCenter;
        Message.Info = {QStringLiteral("Eine unterbrochene Wiederherstellung der Daten kann nicht abgeschlossen "
                                       "werden:"),
                        QString(), QStringLiteral("%s"), QString(),
                        QStringLiteral("Sie wird beim nächsten Start des Programms erneut versucht.")};
        Message.ExecuteFmtArgs(E.Message());
    }
    bool NewRoot = false;
    if (!QFileInfo::exists(Root) || !QFileInfo::exists(Root + QStringLiteral("Daten")) ||
        !QFileInfo::exists(Root + QStringLiteral("Layouts"))) {
        ChooseDataRoot(Root);
        Root = RootWithSlash(Root);
        ProgramSettings.RootPath = Root;
        SaveRootPath();
        NewRoot = true;
    }
    SetDataFolders(Root);
    // Failures to create a folder are not reported here: the commands that
    // write into them report their own failures.
    for (const QString& Folder : {MediumDataFolder, PicturesFolder, GraphicsFolder, LayoutsFolder})
        QDir().mkpath(Folder);
    if (NewRoot) {
        CopySamples({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, PicturesFolder);
        CopySamples({QStringLiteral("*.pvd")}, MediumDataFolder);
        CopySamples({QStringLiteral("*") + LayoutExtension}, LayoutsFolder);
    }
}

void TFrmMain::MIStdVerzVerschiebenClick()
{
    const QString OldRoot = RootWithSlash(ProgramSettings.RootPath);
    QString Chosen;
    if (!SelectFolder(this,
                      QStringLiteral("Standard-Verzeichnis verschieben...\nWählen Sie das neue Standard-Verzeichnis aus:"),
                      OldRoot, Chosen, true))
        return;
    const QString NewRoot = RootWithSlash(Chosen);
    TExtDialog Message(this);
    Message.Position = poAppCenter;
    if (QDir::cleanPath(NewRoot).compare(QDir::cleanPath(OldRoot), Qt::CaseInsensitive) == 0) {
        Message.Title = QStringLiteral("Hinweis!");
        Message.DialogType = mtInformation;
        Message.Info = {QStringLiteral("Das gewählte Verzeichnis"), QStringLiteral("\"%s\""),
                        QStringLiteral("entspricht dem aktuellen Standard-Verzeichnis!"), QString(),
                        QStringLiteral("Es werden keinen Dateien verschoben!")};
        Message.ExecuteFmtArgs(NewRoot);
        return;
    }
    // A new root inside the old one would move the folders into themselves.
    if (QDir::cleanPath(NewRoot).startsWith(QDir::cleanPath(OldRoot) + QLatin1Char('/'))) {
        Message.Title = QStringLiteral("Hinweis!");
        Message.DialogType = mtWarning;
        Message.Info = {QStringLiteral("Das neue Standard-Verzeichnis darf nicht im aktuellen"),
                        QStringLiteral("Standard-Verzeichnis liegen!"), QString(),
                        QStringLiteral("Es werden keinen Dateien verschoben!")};
        Message.Execute();
        return;
    }

    TFrmStatus* Status = StatusWindow();
    TStatusHideGuard Hide{Status, true};
    const QString OldLayouts = OldRoot + QStringLiteral("Layouts/");
    const QString NewLayouts = NewRoot + QStringLiteral("Layouts/");
    // The program takes the new root only once every file arrived there.
    auto Switch = [&] {
        ProgramSettings.RootPath = NewRoot;
        SaveRootPath();
        SetDataFolders(NewRoot);
        if (FDataSources)
            FDataSources->DataFolder = MediumDataFolder;
        for (QString* Path : {&FDocument->BasePath, &FDocument->FileName})
            if (Path->startsWith(OldLayouts))
                *Path = NewLayouts + Path->mid(OldLayouts.size());
        for (QString& Name : RecentFiles)
            if (Name.startsWith(OldLayouts))
                Name = NewLayouts + Name.mid(OldLayouts.size());
        UpdateHistoryMenu();
        WriteSettingsFile();
    };
    MoveDataRoot(
        OldRoot, NewRoot, Switch,
        [Status](const QString& Text) {
            if (Status)
                Status->ShowStatus(Text, true);
        },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    Hide.HideNow();
    Message.Title = QStringLiteral("Hinweis!");
    Message.DialogType = mtInformation;
    Message.Info = {QStringLiteral("Das Verschieben der Dateien in das neue"),
                    QStringLiteral("Standard-Verzeichnis \"%s\" ist beendet.")};
    Message.ExecuteFmtArgs(NewRoot);
}
