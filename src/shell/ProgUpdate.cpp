/*
 * Asks a server for its newest version number, gathers the notes of newer versions and fetches the
 * installer, and keeps the settings that say when and where to do so. UpdateSettings must be
 * filled, as LoadUpdateSettings does, before a request is built, since the base address comes from
 * it. The digits parsed from an answer are turned back into text, and that text forms the names of
 * the notes files and of the installer. HTTP errors reach callers as EUpdateError, except in
 * CollectChangeNotes, which returns what it has and reports the reason.
 */
#include "shell/ProgUpdate.h"

#include "foundation/runtime/RtlFunctions.h"
#include "foundation/services/TransferStatus.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/http/THttpClient.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

TUpdateSettings UpdateSettings;
// Read each time a request is built, so a changed deadline counts from the next request on.
TUpdateDeadlines UpdateDeadlines;

namespace {

const QString Section = QStringLiteral("Update");

// Name is simply appended to the base address, which works because that address ends in "/".
THttpRequest RequestOf(const QString& Name, qint64 MaxBytes, int DeadlineMs)
{
    return {QUrl(UpdateBaseUrl() + Name), MaxBytes, DeadlineMs, {}};
}

// The product abbreviation appears twice in the address: as the folder added by UpdateBaseUrl and
// as the name of the text file.
THttpRequest VersionRequest()
{
    return RequestOf(ProductAbbreviation + QStringLiteral(".txt"), MaxVersionBytes, UpdateDeadlines.Version);
}

// The server's version answer: true and Version when it is newer than Own.
// The search counts as done today.
bool TakeVersionAnswer(const QByteArray& Answer, int OwnMajor, int OwnMinor, QString& Version)
{
    int Major = 0, Minor = 0;
    if (!ParseVersionText(QString::fromLatin1(Answer), Major, Minor))
        throw EUpdateError(QStringLiteral("Der Update-Server liefert keine gültige Versionsangabe."));
    // Reached only with a readable answer: the throw above leaves LastSearch as it was. The date
    // is saved even when no newer version exists.
    UpdateSettings.LastSearch = QDate::currentDate();
    SaveUpdateSettings();
    // Compared as numbers, major first: 3.00 is newer than 2.99, and 2.10 is newer than 2.09. An
    // equal version is not newer, and Version then stays untouched.
    if (Major > OwnMajor || (Major == OwnMajor && Minor > OwnMinor)) {
        Version = MakeVersionText(Major, Minor);
        return true;
    }
    return false;
}

// A failed transfer as a failure of the update check.
template <typename F>
auto Transfer(F Work)
{
    try {
        return Work();
    } catch (const EHttpError& E) {
        // Callers of the update functions need to catch only EUpdateError; the message text is
        // carried over unchanged.
        throw EUpdateError(E.Message());
    }
}

} // namespace

QString DefaultUpdateServer()
{
    return QStringLiteral("https://update.varno.de/");
}

void LoadUpdateSettings()
{
    // Collected in a local copy and assigned in one step at the end. Without a settings store the
    // defaults apply, and Intervall stays 0.
    TUpdateSettings S;
    if (TMyMemIniFile* Ini = SettingsStore()) {
        S.DownloadPath = Ini->ReadString(Section, QStringLiteral("DownloadPath"), DefaultDownloadPath());
        S.Intervall = Ini->ReadInteger(Section, QStringLiteral("Intervall"), 0);
        // The stored date 0 stands for "never searched": it leaves LastSearch invalid, and
        // SaveUpdateSettings writes 0 for an invalid date.
        const TDateTime Last = Ini->ReadDate(Section, QStringLiteral("LastSearch"), 0);
        if (Last > 0)
            S.LastSearch = DateTimeToQDateTime(Last).date();
        S.Server = Ini->ReadString(Section, QStringLiteral("Server"), DefaultUpdateServer());
    } else {
        S.DownloadPath = DefaultDownloadPath();
        S.Server = DefaultUpdateServer();
    }
    // A path or server entry may lack its final slash. UpdateBaseUrl appends to Server directly,
    // so the slash has to be there.
    if (!S.DownloadPath.endsWith(QLatin1Char('/')))
        S.DownloadPath += QLatin1Char('/');
    if (!S.Server.endsWith(QLatin1Char('/')))
        S.Server += QLatin1Char('/');
    UpdateSettings = S;
}

void SaveUpdateSettings()
{
    TMyMemIniFile* Ini = SettingsStore();
    if (!Ini)
        return;
    const TUpdateSettings& S = UpdateSettings;
    Ini->WriteString(Section, QStringLiteral("DownloadPath"), S.DownloadPath);
    Ini->WriteInteger(Section, QStringLiteral("Intervall"), S.Intervall);
    Ini->WriteDate(Section, QStringLiteral("LastSearch"), S.LastSearch.isValid() ? QDateToDateTime(S.LastSearch) : 0);
    Ini->WriteString(Section, QStringLiteral("Server"), S.Server);
}

bool IsUpdateSearchDue(QDate Today)
{
    const QDate Last = UpdateSettings.LastSearch;
    // As long as nothing is chosen (0), the search is due as with "every start". Values outside
    // 0..3 end in the default branch and are never due.
    switch (UpdateSettings.Intervall) {
    case 0:
    case 1:
        return true;
    case 2:
        // An invalid date differs from today too, so the first search is due.
        return Last != Today;
    case 3: {
        if (!Last.isValid())
            return true;
        int LastYear = 0, TodayYear = 0;
        // weekNumber also gives the year the ISO week belongs to, which can differ from the
        // calendar year. 30 December 2024 and 2 January 2025 both lie in week 1 of 2025, so no
        // second search is due. Comparing the week alone would take the same week of another year
        // for the current one.
        const int LastWeek = Last.weekNumber(&LastYear);
        const int TodayWeek = Today.weekNumber(&TodayYear);
        return LastYear != TodayYear || LastWeek != TodayWeek;
    }
    default:
        return false;
    }
}

QString UpdateBaseUrl()
{
    return UpdateSettings.Server + ProductAbbreviation + QLatin1Char('/');
}

bool ParseVersionText(const QString& Text, int& Major, int& Minor)
{
    // Measured before trimming, so surrounding blanks count towards the limit. Major and Minor are
    // written only on success.
    if (Text.toUtf8().size() > MaxVersionBytes)
        return false;
    // One digit, a point and two: what the server's version text is. A
    // longer major ("9999.99") is no version of this program.
    static const QRegularExpression Form(QStringLiteral("^(\\d)\\.(\\d{2})$"));
    const QRegularExpressionMatch Match = Form.match(Text.trimmed());
    if (!Match.hasMatch())
        return false;
    Major = Match.captured(1).toInt();
    Minor = Match.captured(2).toInt();
    return true;
}

QString MakeVersionText(int Major, int Minor)
{
    // The minor number is padded to two digits, as ParseVersionText demands: 2 and 3 give "2.03",
    // not "2.3".
    return QStringLiteral("%1.%2").arg(Major).arg(Minor, 2, 10, QLatin1Char('0'));
}

// Serves both as the name on the server and as the local file name in DownloadUpdate.
QString SetupFileName(int Major, int Minor)
{
    return ProductInternalName + QLatin1Char('_') + MakeVersionText(Major, Minor) + QStringLiteral("_Setup.exe");
}

THttpClient& UpdateHttpClient()
{
    // Created at the first call and shared by all transfers here; a change made through the
    // reference also affects later requests.
    static THttpClient Client;
    return Client;
}

bool CheckForUpdate(int OwnMajor, int OwnMinor, QString& Version, TTransferStatus* Status)
{
    // Waits for the answer. Without a Status the plain request is used; with one, its watched
    // form.
    const QByteArray Answer = Transfer([Status] {
        const THttpRequest Request = VersionRequest();
        return UpdateHttpClient().Get(Status ? Status->Watched(Request) : Request, CancelOf(Status));
    });
    return TakeVersionAnswer(Answer, OwnMajor, OwnMinor, Version);
}

void StartUpdateSearch(int OwnMajor, int OwnMinor, QObject* Owner, std::function<void(const QString&)> Newer)
{
    THttpTransfer* Search = UpdateHttpClient().Start(VersionRequest(), Owner);
    QObject::connect(Search, &THttpTransfer::Finished, Search, [=] {
        // The transfer is the sender of the signal being handled, so it may not be deleted at
        // once. Its Failure and Data are still read below.
        Search->deleteLater();
        QString Version;
        try {
            if (!Search->Failure().isEmpty())
                throw EUpdateError(Search->Failure());
            if (!TakeVersionAnswer(Search->Data(), OwnMajor, OwnMinor, Version))
                return;
        } catch (const EUpdateError&) {
            // Silent, but the day's search is done: the next start of the
            // same interval does not try again.
            UpdateSettings.LastSearch = QDate::currentDate();
            // Unlike CheckForUpdate, a failure here also stores today's date.
            SaveUpdateSettings();
            return;
        }
        // Called outside the try block, so that an EUpdateError from Newer is not taken for a
        // failed search.
        if (Newer)
            Newer(Version);
    });
}

QStringList ChangeNoteVersions(int OwnMajor, int OwnMinor, int Major, int Minor)
{
    QStringList Versions;
    // Appends first and then tells whether there is room for more, so the list ends with exactly
    // MaxChangeNotes entries when the limit is reached.
    auto Add = [&Versions](int Ma, int M) {
        Versions.append(MakeVersionText(Ma, M));
        return Versions.size() < MaxChangeNotes;
    };
    if (Major == OwnMajor) {
        // Own 2.01 and new 2.03 give "2.03", "2.02"; the own version is left out.
        for (int M = Minor; M > OwnMinor; --M)
            if (!Add(Major, M))
                return Versions;
    } else {
        for (int Ma = Major; Ma > OwnMajor; --Ma)
            for (int M = Minor; M >= 0; --M)
                if (!Add(Ma, M))
                    return Versions;
    }
    return Versions;
}

QString CollectChangeNotes(int OwnMajor, int OwnMinor, int Major, int Minor, TTransferStatus* Status,
                           QString* Failure)
{
    if (Failure)
        Failure->clear();
    QString Notes;
    for (const QString& Version : ChangeNoteVersions(OwnMajor, OwnMinor, Major, Minor)) {
        const THttpRequest Request = RequestOf(ProductAbbreviation + QStringLiteral("-Updates_") + Version +
                                                   QStringLiteral(".txt"),
                                               MaxNotesBytes, UpdateDeadlines.Notes);
        QByteArray Bytes;
        try {
            Bytes = UpdateHttpClient().Get(Status ? Status->Watched(Request) : Request, CancelOf(Status));
        } catch (const EHttpCancelled&) {
            // Must come before the EHttpError branch: a cancellation ends the collection without a
            // Failure text.
            break;
        } catch (const EHttpError& E) {
            if (Failure)
                *Failure = E.Message();
            break;
        }
        // A file that would exceed the total is dropped whole, not cut. Four files of the full 64
        // KB just fit into 256 KB. Latin-1 gives one character per byte, so adding characters and
        // bytes is a fair sum.
        if (Bytes.trimmed().isEmpty() || Notes.size() + Bytes.size() > MaxAllNotesBytes)
            break;
        QStringDecoder Latin1(QStringDecoder::Latin1);
        Notes += QString(Latin1.decode(Bytes));
    }
    return Notes;
}

QString DownloadUpdate(const QString& Version, TTransferStatus* Status)
{
    // Checked again here because the numbers become part of a file path.
    int Major = 0, Minor = 0;
    if (!ParseVersionText(Version, Major, Minor))
        throw EUpdateError(QStringLiteral("Ungültige Versionsangabe."));
    const QString Folder = UpdateSettings.DownloadPath;
    if (!QDir().mkpath(Folder))
        throw EUpdateError(QStringLiteral("Das Download-Verzeichnis \"%1\" kann nicht angelegt werden.").arg(Folder));
    const QString Name = SetupFileName(Major, Minor);
    const QString Path = QDir(Folder).filePath(Name);
    // The data goes to a temporary file until commit(). If the transfer throws, the destructor
    // discards it, and an older installer of the same name stays as it was.
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        throw EUpdateError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(Path));
    Transfer([&] {
        const THttpRequest Request = RequestOf(Name, MaxSetupBytes, UpdateDeadlines.Installer);
        UpdateHttpClient().Get(Status ? Status->Watched(Request) : Request, File, CancelOf(Status));
        return 0;
    });
    if (!File.commit())
        throw EUpdateError(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.").arg(Path));
    return Path;
}
