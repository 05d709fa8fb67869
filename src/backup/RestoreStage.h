// A restore that replaces the data folders and files all at once.
//
// The new contents are first put together in a stage: each data folder that
// the restore changes is built anew in the folder ".Wiederherstellung" of the
// data root (its present files hard-linked, the restored ones written over
// them; a data folder that is a link is built beside the folder the link
// leads to, on that folder's file system), and each single file outside the
// data folders (the settings file, the sheet-schema file) is written beside
// its target under a name of its own. Nothing the user has is touched until the stage is complete and on
// the disk. Then the list of the stage's moves is committed with one
// rename, and the moves follow: every data folder and file is swapped by
// renames on its own file system.
//
// A restore that is stopped (killed, a full disk) before the commit leaves
// the old data whole, and the stage is removed; one that is stopped after
// it is completed from the committed list. FinishInterruptedRestore does
// either for what a stopped restore left, at the next start before the
// settings are read, or before the next restore.
//
// What the folders hold stays as it is: every entry of a replaced folder is
// taken over by a hard link (pipes, sockets and device files too), links as
// links, and every folder keeps the mode of the folder it replaces; a file
// written by the restore takes the mode of the file it replaces.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

class TRestoreStage
{
public:
    // Root: the data root; a stage left by an earlier restore is finished
    // or removed first.
    explicit TRestoreStage(const QString& Root);
    // Removes the stage unless it was committed.
    ~TRestoreStage();
    TRestoreStage(const TRestoreStage&) = delete;
    TRestoreStage& operator=(const TRestoreStage&) = delete;

    // Throws EBackupError (German) when the data root's file system has
    // less than Bytes free beside room for the stage's own bookkeeping.
    void CheckFreeSpace(qint64 Bytes, int Files) const;
    // The staged copy of Target, a data folder right below the root: made
    // on first use, holding hard links of Target's present entries. Where
    // Target is a link to a folder, that folder is staged beside itself, on
    // its own file system, and swapped there (the link stays). Throws
    // EBackupError when Target lies elsewhere than right below the root in
    // fact, is no folder, a broken link, the root of a file system of its
    // own (a mount point, also a bind mount) or holds one, which no rename
    // can swap, or when it lies within a folder staged before or that one
    // within it (through a link).
    QString StageFolder(const QString& Target);
    // Writes Bytes as the staged file that replaces Target (a single file,
    // anywhere), in Target's folder, and returns its path.
    QString StageFile(const QString& Target, const QByteArray& Bytes);
    // Puts the stage in place: checks that every staged folder and file is
    // there and every folder can be swapped (else throws EBackupError and
    // nothing changed), commits the list of moves, makes them and removes
    // the stage. Throws EBackupError when a move fails after the commit
    // (the next start completes it). A job asked to stop (TWorkScope) before
    // the list is committed returns uncommitted: nothing changed.
    void Commit();
    // Whether the restore counts as made (the committed list is written).
    bool Committed() const { return FCommitted; }

private:
    void WriteList(const QString& Name) const;
    // Stages Real, the folder the link Folder leads to, beside itself.
    QString StageBeside(const QString& Folder, const QString& Real, const struct stat& RealSt);
    // Throws EBackupError when the folder Real, which the data folder Folder
    // swaps, lies within a folder staged before, or one of those within it.
    void CheckApart(const QString& Folder, const QString& Real) const;
    // Throws EBackupError when a staged folder or file is missing or a
    // folder to swap has become a mount point.
    void CheckBeforeCommit() const;

    QString FRoot;
    QString FStage;
    QStringList FList;
    // Each data folder staged, with its staged copy.
    QHash<QString, QString> FStaged;
    // Each data folder staged, with the real path of the folder it swaps.
    QHash<QString, QString> FSwapped;
    bool FCommitted = false;
};

// Why a restore cannot replace the data folder Folder in place (German):
// it, or the folder its link leads to, is the root of a file system of its
// own (a mount point, told by the system's list of mounts, so that a bind
// mount of a folder of the same file system counts too), which no rename
// can swap, or a file system is mounted within it. Empty when it can.
QString MountedFolderProblem(const QString& Folder);

// The stage of a restore into Root, finished when it was committed, else
// removed; nothing when there is none. Throws EBackupError when a committed
// move fails.
void FinishInterruptedRestore(const QString& Root);

// What a restore stopped before it was complete left in the data root that
// the settings file SettingsFile names, finished or removed as above. The
// start calls it before it reads the settings, so that a restore that was
// committed runs with the settings it restored. A settings file that cannot
// be read names no root: nothing is done then.
void FinishInterruptedRestoreOf(const QString& SettingsFile);

// Called after each step of a restore that is on the disk (the stage's list
// written, each move after the commit, the stage removed); a test stops a
// restore there.
extern std::function<void()> RestoreStepHook;
