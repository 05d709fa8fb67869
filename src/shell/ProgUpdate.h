// The program update check: how often to look, the version text on the
// update server, the change notes of the newer versions and the download of
// the installer. Every transfer is HTTPS with the server's certificate
// checked and has its deadline; one the user waits for shows in the
// status window with "Abbrechen" (the caller's transfer status). The search
// of the program's start runs in the background. A downloaded installer is
// never started by the program: the user is told where it lies.
#pragma once

#include "platform/base/Exception.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class THttpClient;
class TTransferStatus;

// A search or download that failed; the German message says why.
MV_DECLARE_EXCEPTION(EUpdateError, Exception)

// Section "Update" of the settings file.
struct TUpdateSettings
{
    QString DownloadPath;  // ends in "/"
    int Intervall = 0;     // 0 not chosen, 1 every start, 2 daily, 3 weekly, 4 never
    QDate LastSearch;      // invalid: never
    QString Server;        // the update server's base address (HTTPS), ends in "/"
};
extern TUpdateSettings UpdateSettings;
QString DefaultUpdateServer();
void LoadUpdateSettings();
void SaveUpdateSettings();

// Whether the check at start-up is due today; weekly compares the ISO year
// and week of the last search with today's.
bool IsUpdateSearchDue(QDate Today = QDate::currentDate());

// The server's base address followed by "MVL" and "/".
QString UpdateBaseUrl();

// A version text of the server: one digit, a point and two digits (at most
// 64 bytes, blanks and line breaks around it ignored). False for anything
// else.
bool ParseVersionText(const QString& Text, int& Major, int& Minor);
// The version text built from its numbers ("2.03").
QString MakeVersionText(int Major, int Minor);
// The installer's file name, built from the numbers.
QString SetupFileName(int Major, int Minor);

// The transfers: the program's client, replaceable for the tests' server.
THttpClient& UpdateHttpClient();

// The longest time each kind of transfer may take, in milliseconds; tests
// shorten them.
struct TUpdateDeadlines
{
    int Version = 30 * 1000;
    int Notes = 30 * 1000;
    int Installer = 30 * 60 * 1000;
};
extern TUpdateDeadlines UpdateDeadlines;

// Asks the server for its newest version. True and Version (rebuilt from
// the parsed numbers) when it is newer than Own; false when it is not. A
// failed or cancelled search throws EUpdateError; only a successful one
// updates LastSearch.
bool CheckForUpdate(int OwnMajor, int OwnMinor, QString& Version, TTransferStatus* Status = nullptr);
// The search of the program's start, in the background: the transfer
// belongs to Owner. Newer(version) follows when the server has a newer
// version. A failed search is silent; it counts as the search of its day
// (LastSearch), so that it runs at most once per interval.
void StartUpdateSearch(int OwnMajor, int OwnMinor, QObject* Owner, std::function<void(const QString&)> Newer);
// The change notes of the versions after Own up to Version, newest first,
// as rich text without external resources; the first missing or empty
// notes file, and the user's "Abbrechen", end the collection. A request
// that failed (its deadline, the connection, a missing file) leaves its
// German reason in Failure, which is empty otherwise.
QString CollectChangeNotes(int OwnMajor, int OwnMinor, int Major, int Minor, TTransferStatus* Status = nullptr,
                           QString* Failure = nullptr);
// The notes files asked for, in order (for the newer version seen from
// Own): the newest MaxChangeNotes of them.
QStringList ChangeNoteVersions(int OwnMajor, int OwnMinor, int Major, int Minor);
// Downloads the installer of Version into the download folder through a
// temporary file, so that a failed or cancelled download leaves no file.
// Returns the path.
QString DownloadUpdate(const QString& Version, TTransferStatus* Status = nullptr);

// Largest answers taken from the server.
inline constexpr qint64 MaxVersionBytes = 64;
inline constexpr qint64 MaxNotesBytes = 64 * 1024;
inline constexpr qint64 MaxAllNotesBytes = 256 * 1024;
inline constexpr qint64 MaxSetupBytes = 256LL * 1024 * 1024;
inline constexpr int MaxChangeNotes = 20;
