// The data backup dialog: the settings of the automatic backup, a manual
// backup of the user's data into one archive, and the restore from such an
// archive, each on a page of its own; and the reminder of a due automatic
// backup at program start or end.
//
// A restore trusts nothing in the archive: every entry is checked (names,
// sizes, streams) while it is unpacked into a stage, entries go only into
// the folders a backup holds and never through a link, the data folders and
// files are replaced all at once or not at all (see RestoreStage), and the
// settings entry goes to the settings file alone, after which the program's
// settings are reloaded from it.
#pragma once

#include "backup/ZipCompress.h"

#include <QDialog>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TDirTreeView;
class TExtDialog;
class TFrmBackupCopy;
class TMyMemIniFile;
class TRestoreStage;

class TDlgDatensicherung : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgDatensicherung(QWidget* Parent = nullptr);
    ~TDlgDatensicherung() override;

    // Mode 0 all pages, 1 backup only, 2 restore of the data only, 3 restore
    // of the options only. True when the dialog closed with OK.
    static bool Execute(int Mode, TMyMemIniFile* Settings, QWidget* Parent = nullptr);
    // The data root a restore writes the data folders into (ending in "/"),
    // and how many folder names of a stored path it recreates there.
    static QString RestoreDataRoot;
    static int RestoreFolderLevels;
    // The largest archive a backup writes: the format's limit (a test sets
    // a lower one).
    static qint64 ArchiveLimit;

    // Writes the backup archive Target (through a temporary file renamed
    // over it when complete). True when it was made. With a LogName the
    // outcome and every file left out are noted under that name in the log
    // of Target's folder (AutoBackupLogName). A failure (a full disk, a file
    // that cannot be written) is shown with the file's name and its reason.
    bool CreateBackup(const QString& Target, const QString& ShownTarget, TCompressionLevel Level,
                      const QString& LogName = QString());
    // Restores the data files, the settings or both from the archive Path.
    // Failures are shown; the error flag tells whether it went wrong.
    void RestoreFromArchive(const QString& Path, bool WithData, bool WithOptions);
    // A backup as generation 0, rotated in as generation 1.
    void RunAutoBackup();
    void FillBackupList();
    bool ErrorFlag() const { return FError; }
    // The files the last backup left out (a name its restore could not put
    // back, a file that is gone or cannot be read), or the entries the last
    // restore left out (a name that belongs to no folder of the backup), and
    // why (German).
    const QStringList& SkippedFiles() const { return FSkipped; }
    const QStringList& SkipReasons() const { return FSkipReasons; }

    QTabWidget* PCAktion;
    QWidget* TSAutosicherung;
    QWidget* TSSicherung;
    QWidget* TSWiederherstellen;
    // "Sicherung"
    QLabel* LbZiel;
    QPushButton* BtnZiel;
    QPushButton* BtnBackupStart;
    QPushButton* BtnClose_S;
    QGroupBox* RGKompression;
    // "Wiederherstellen"
    QRadioButton* RB_Komplett;
    QRadioButton* RB_Teilweise;
    QGroupBox* RG_Teilweise;
    QComboBox* CB_Backups;
    QPushButton* BtnQuelle;
    QPushButton* BtnRestoreStart;
    QPushButton* BtnClose_W;
    // "Autosicherung"
    QLabel* TxtDBPath;
    TDirTreeView* Verzeichnis;
    QGroupBox* RGZeitpunkt;
    QSpinBox* NUDGenerationen;
    QSpinBox* NUDIntervall;
    QLabel* TxtLetzteSicherung;
    QPushButton* BtnAutoBackup;
    QPushButton* BtnOK_A;

    TFrmBackupCopy* FrmBackupCopy;

    std::unique_ptr<TExtDialog> MsgErfolg, DlgErsetzen, DlgNoBackup, DlgNoRestore, DlgRestore, MsgRestoreError,
        MsgBackupError, MsgProgIdentError, MsgMajorError, DlgMinorError, DlgNeueDiskette, DlgSaveOptions, DlgAutoSave,
        MsgUebersprungen, MsgZuGross;

    // The paths the two file dialogs return; tests and the program's own
    // callers can set them in place of the dialogs.
    std::function<QString(const QString& Proposal)> ChooseTarget;
    std::function<QString(const QString& Proposal)> ChooseSource;

    void BtnZielClick();
    void BtnBackupStartClick();
    void BtnQuelleClick();
    void BtnRestoreStartClick();
    void BtnAutoBackupClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void reject() override;

private:
    void BuildAutoPage();
    void BuildBackupPage();
    void BuildRestorePage();
    void BuildMessages();
    void ShowBackupStatus(const TlzhFileStats& Stats);
    void AskForDisk(TKvepCompress& Sender, int DiskNumber, const QString& Path, bool Again);
    void AddListItem(const QString& Path, double Date);
    void SortList(const QString& Select);
    void UpdateRestoreButton();
    void ShowAutoSettings();
    void TakeAutoSettings();
    bool AutoSettingsChanged() const;
    QString ChosenAutoFolder() const;
    void PageChanging(int NewIndex);
    // Asks about a chosen but unused target or archive; true when the
    // dialog may go on (the question may start the pending action).
    bool AskPending();
    // The settings entry unpacked into Scratch: the path of the file, empty
    // when the unpacking was stopped.
    static QString UnpackOptions(TKvepCompress& Archive, int Entry, const QString& Scratch);
    // The unpacked settings file Unpacked, checked, with what the restore
    // keeps of the present settings written into it, as bytes.
    QByteArray MergeOptions(const QString& Unpacked);
    // The data entries Entries into the stage.
    static void StageData(TKvepCompress& Archive, const QList<int>& Entries, TRestoreStage& Stage,
                          const QString& Scratch);
    // Runs Work, which unpacks from Archive or writes the stage, on a worker
    // while the progress window serves its events and shows the file and
    // share Archive tells; a close or Escape of the window stops Work at its
    // next block (Archive's Abort is set then). An exception of Work is
    // thrown here.
    void RunArchiveWork(TKvepCompress& Archive, const std::function<void()>& Work);
    // After a restore of the settings file: the store reloads it.
    void TakeRestoredOptions();
    bool CheckBackupInfo(TKvepCompress& Archive, const QString& Path);
    // Changed: whether the failure came after the restore was committed.
    void ShowRestoreError(const QString& Path, const QString& Reason, bool Changed = false);
    // The work of CreateBackup; throws on failures.
    bool WriteBackup(const QString& Target, const QString& ShownTarget, TCompressionLevel Level,
                     const QString& LogName);
    // A backup that failed: the file, the reason and what the failure left.
    void ShowBackupError(const QString& Path, const QString& Reason, const QString& Left);
    void SkipFile(const QString& Path, const QString& Reason);
    // Notes a backup into Target under Name in the log of its folder: made
    // with the files it left out, or refused as too large.
    void LogBackup(const QString& Target, const QString& Name, bool Made);
    // Says (and notes in the log, with a LogName) which data folders a
    // restore of the backup just made cannot replace in place.
    void TellFoldersNotRestorableInPlace(const QString& Target, const QString& LogName);
    void ShowSkippedFiles(const QString& Heading, const QString& Advice);

    int FMode = 0;
    TMyMemIniFile* FSettings = nullptr;
    bool FTargetChosen = false;
    bool FArchiveChosen = false;
    bool FError = false;
    QStringList FSkipped;
    QStringList FSkipReasons;
    // The size of the data when the last backup was refused as too large.
    qint64 FTooLargeBytes = 0;
    // The log the last backup was noted in (empty: none).
    QString FLogPath;
    int FPage = 1;
    QString FShownTreeFolder;
    TKvepCompress* FRunning = nullptr;
    // Set by a close or Escape while RunArchiveWork runs: its job stops.
    std::shared_ptr<std::atomic<bool>> FStop;
    struct TItem
    {
        QString Path;
        double Date;
    };
    QList<TItem> FItems;
};

// Called before each data entry a restore unpacks, on the thread that
// unpacks it; a test holds the unpacking there as a slow disk would.
extern std::function<void()> RestoreUnpackHook;

// Reminds of a due automatic backup (When: AtProgramStart or AtProgramEnd)
// and offers to make it at once.
void RemindAutoBackup(QWidget* MainWindow, unsigned When);

// The name a file is stored under in a backup: the settings file by its
// name, every data file behind the name of its folder (the backup's own
// description is stored as "Backup.txt" by the backup itself).
QString BackupStoredName(const QString& Path);
