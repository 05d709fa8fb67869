/*
 * Holds the automatic backup's values in one global, AutoBackupSettings, and decides from them
 * when a backup is due. Loading fills the global from the store, and the two save functions write
 * it back, the date apart from the rest. The due check and the reminder text both count days from
 * its LastDate. A new backup is written as generation 0 and then moved up by the rotation, which
 * works on files alone. The log is a separate text file in the backup folder.
 */
#include "backup/AutoBackup.h"

#include "backup/BackupErrors.h"

#include "foundation/runtime/Basics.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

TAutoBackupSettings AutoBackupSettings;

namespace {

// A value outside the range takes Default, not the nearest bound: a stored "Generationen" of 12
// becomes 3, not 9.
int InRange(int Value, int Min, int Max, int Default)
{
    return Value < Min || Value > Max ? Default : Value;
}

} // namespace

void LoadAutoBackupSettings(TMyMemIniFile& Store)
{
    TAutoBackupSettings& S = AutoBackupSettings;
    const QString FromCommandLine = GetCmdLineParamValue(QStringLiteral("/SAVE="));
    S.FolderFromCommandLine = !FromCommandLine.isEmpty();
    QString Folder = FromCommandLine;
    if (Folder.isEmpty())
        Folder = Store.ReadString(AutoBackupSection, QStringLiteral("Pfad"),
                                  GetLocalAppDataFolder() + QStringLiteral("Sicherungen/"));
    // File names are built by appending to the folder, so the held value has to end with the
    // slash.
    S.Folder = IncludeTrailingStr(Folder, QStringLiteral("/"));
    S.Timing = InRange(Store.ReadInteger(AutoBackupSection, QStringLiteral("Aktiviert"), 0), 0, 2, 0);
    S.Generations = InRange(Store.ReadInteger(AutoBackupSection, QStringLiteral("Generationen"), 3), 1,
                            MaxGenerations, 3);
    S.Interval = InRange(Store.ReadInteger(AutoBackupSection, QStringLiteral("Intervall"), 1), 0, 99, 1);
    S.LastDate = Store.ReadDateTime(AutoBackupSection, QStringLiteral("Datum"), 0);
}

void SaveAutoBackupSettings(TMyMemIniFile& Store)
{
    const TAutoBackupSettings& S = AutoBackupSettings;
    Store.WriteInteger(AutoBackupSection, QStringLiteral("Aktiviert"), S.Timing);
    Store.WriteInteger(AutoBackupSection, QStringLiteral("Generationen"), S.Generations);
    Store.WriteInteger(AutoBackupSection, QStringLiteral("Intervall"), S.Interval);
    // A folder given on the command line is for this run only.
    if (!S.FolderFromCommandLine)
        Store.WriteString(AutoBackupSection, QStringLiteral("Pfad"), S.Folder);
}

void SaveAutoBackupDate(TMyMemIniFile& Store)
{
    Store.WriteDateTime(AutoBackupSection, QStringLiteral("Datum"), AutoBackupSettings.LastDate);
}

QString AutoBackupFileName(const QString& Folder, int Generation)
{
    return IncludeTrailingStr(Folder, QStringLiteral("/")) + QStringLiteral("Backup_%1.").arg(Generation)
        + BackupExtension;
}

// Goes from the oldest generation down: with 3 generations, 2 becomes 3, then 1 becomes 2, then 0
// becomes 1. Counting upwards would put 0 over 1 before 1 had moved on.
void RotateAutoBackups(const QString& Folder, int Generations)
{
    Generations = std::clamp(Generations, 1, MaxGenerations);
    for (int A = Generations; A >= 1; --A) {
        const QString From = AutoBackupFileName(Folder, A - 1);
        if (!QFileInfo::exists(From))
            continue;
        // The rename replaces the older generation in the same step.
        RenameOver(From, AutoBackupFileName(Folder, A));
    }
}

void RenameOver(const QString& From, const QString& To)
{
    // std::rename is used because QFile::rename refuses an existing target. It fails across file
    // systems, so both names have to lie on the same one.
    if (std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0)
        throw EBackupError(QStringLiteral("Die Datei \"%1\" kann nicht in \"%2\" umbenannt werden (%3).")
                               .arg(From, To, SystemErrorText(errno)));
}

int DaysSinceAutoBackup(TDateTime Now)
{
    // With LastDate 0 the difference is the whole date value, far above the largest interval, so a
    // backup that never ran counts as due.
    return Round(Now - AutoBackupSettings.LastDate);
}

bool AutoBackupDue(unsigned When, TDateTime Now)
{
    const int Timing = AutoBackupSettings.Timing;
    // Timing 2 tests bit 4, which is AtProgramEnd. Timing 0 leaves before the shift.
    if ((Timing != 1 && Timing != 2) || !(When & (1u << Timing)))
        return false;
    // The rounded days must exceed the interval: with interval 1, 1.4 days round to 1 and are not
    // due, 1.6 days round to 2 and are.
    return DaysSinceAutoBackup(Now) > AutoBackupSettings.Interval;
}

QString AutoBackupReminderText(TDateTime Now)
{
    const int Days = DaysSinceAutoBackup(Now);
    if (AutoBackupSettings.LastDate == 0 || Days > 365)
        return QStringLiteral("Bisher ist noch keine automatische\nDatensicherung durchgeführt worden.");
    return QStringLiteral("Seit der letzten automatischen Datensicherung\nam %1 sind %2 Tage vergangen.")
        .arg(FormatDateTime(QStringLiteral("DD.MM.YYYY \"um\" HH:NN \"Uhr\""), AutoBackupSettings.LastDate))
        .arg(Days);
}

void WriteAutoBackupLog(const QString& Folder, TDateTime When, const QString& Outcome, const QStringList& Details)
{
    constexpr int KeptLines = 500;
    const QString Path = IncludeTrailingStr(Folder, QStringLiteral("/")) + AutoBackupLogName;
    QStringList Lines;
    QFile In(Path);
    if (In.open(QIODevice::ReadOnly))
        Lines = QString::fromUtf8(In.read(1024 * 1024)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    In.close();
    Lines << FormatDateTime(QStringLiteral("DD.MM.YYYY HH:NN:SS"), When) + QLatin1Char(' ') + Outcome;
    for (const QString& Line : Details)
        Lines << QStringLiteral("    ") + Line;
    // Detail lines count too: 498 old lines with one outcome and three details make 502, and the
    // two oldest go.
    if (Lines.size() > KeptLines)
        Lines = Lines.mid(Lines.size() - KeptLines);
    // The log is a convenience: a failure to write it leaves the backup as it is.
    QSaveFile Out(Path);
    // QSaveFile replaces the old log only at commit, so a failed write keeps it.
    if (Out.open(QIODevice::WriteOnly)) {
        Out.write((Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        Out.commit();
    }
}
