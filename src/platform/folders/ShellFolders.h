// What the folder tree asks of the desktop shell, answered on Linux: the
// "drives" (the home folder, the root file system and the mounted volumes
// below /media, /run/media and /mnt, network file systems anywhere) with
// their kinds and display names, and the sub-folders of a folder.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// Drive kinds, numbered as the system's drive-type codes.
enum TDriveType
{
    dtUnknown = 0,
    dtNoDrive = 1,
    dtFloppy = 2,  // removable media
    dtFixed = 3,
    dtNetwork = 4,
    dtCDROM = 5,
    dtRAM = 6,
};

struct TShellDrive
{
    QString Path;  // ends with "/"
    QString DisplayName;
    TDriveType Type = dtUnknown;
};

// The display name of the computer node.
QString ComputerDisplayName();
// The drives in the order the tree lists them: the home folder, the root
// file system, then the mounted volumes by path.
QList<TShellDrive> ListDrives();

// The names of the folders in Folder (hidden ones included, "." and ".."
// not), in no particular order; links to folders count as folders. A folder
// that cannot be read gives none. Stops early, with what it has, when
// Cancel becomes true.
QStringList ListSubFolders(const QString& Folder, const std::atomic<bool>* Cancel = nullptr);
// The order of folder names in the tree: locale-aware and without regard
// to case (in the C locale by code points of the case-folded names). Safe
// on any thread.
int CompareFolderNames(const QString& A, const QString& B);
void SortFolderNames(QStringList& Names);
// The name the shell shows for a folder entry.
QString FolderDisplayName(const QString& Name);
