// The automatic backup's settings and generations: the values of
// "Datensicherung\Automatisch" held for the program run, the names of the
// generations, their rotation, and when a backup is due.
#pragma once

#include "foundation/runtime/RtlFunctions.h"

#include <QString>
#include <QStringList>

class TMyMemIniFile;

// A failure of the backup's own file handling (German text).
MV_DECLARE_EXCEPTION(EBackupError, Exception)

struct TAutoBackupSettings
{
    QString Folder;        // ends with "/"
    int Timing = 0;        // 0 disabled, 1 at program start, 2 at program end
    int Generations = 3;   // 1 .. 9
    int Interval = 1;      // days, 0 .. 99
    TDateTime LastDate = 0; // 0: none yet
    bool FolderFromCommandLine = false; // "/SAVE=" names the folder
};
extern TAutoBackupSettings AutoBackupSettings;

inline constexpr int MaxGenerations = 9;
inline const QString AutoBackupSection = QStringLiteral("Datensicherung\\Automatisch");

// Reads the held values from the store; "/SAVE=" on the command line gives
// the folder instead of "Pfad". Values out of range take their defaults.
void LoadAutoBackupSettings(TMyMemIniFile& Store);
// Writes timing, generations, interval and folder (not while "/SAVE=" names
// the folder) into the store.
void SaveAutoBackupSettings(TMyMemIniFile& Store);
// Writes the date of the last automatic backup into the store.
void SaveAutoBackupDate(TMyMemIniFile& Store);

// Folder + "Backup_" + N + "." + the backup extension.
QString AutoBackupFileName(const QString& Folder, int Generation);

// Moves generation 0 in as generation 1: each generation a - 1 is renamed
// over generation a, from Generations down to 1, each in one atomic step, so
// that at every moment each generation file is whole. Missing generations are
// skipped; a generation above Generations is left alone. Throws
// EBackupError with the file's name when a rename fails.
void RotateAutoBackups(const QString& Folder, int Generations);

// Renames From to To, replacing To in one step; EBackupError (German, with
// both names and the system's reason) when that fails.
void RenameOver(const QString& From, const QString& To);

// Whole days since the last automatic backup, rounded with halves to even.
int DaysSinceAutoBackup(TDateTime Now);
// The timings of RemindAutoBackup, as a set.
inline constexpr unsigned AtProgramStart = 1u << 1;
inline constexpr unsigned AtProgramEnd = 1u << 2;
// Whether the backup is due for a timing in When (AtProgramStart,
// AtProgramEnd).
bool AutoBackupDue(unsigned When, TDateTime Now);
// The reminder text with "\n" line breaks.
QString AutoBackupReminderText(TDateTime Now);

// The log of the automatic backups in their folder: one line a backup (made,
// or why not), and the files it left out, each with the reason.
inline const QString AutoBackupLogName = QStringLiteral("Sicherungsprotokoll.txt");
// Adds the outcome of an automatic backup at When (a sentence) and its
// detail lines to the log in Folder (the last 500 lines are kept); failures
// to write it are ignored.
void WriteAutoBackupLog(const QString& Folder, TDateTime When, const QString& Outcome, const QStringList& Details);
