/*
 * Keeps the settings file in memory as Store and moves values between it, ProgramSettings,
 * RecentFiles and the globals for the current data source. OpenSettings comes first; before it and
 * after CloseSettings there is no store, and loading or saving does nothing.
 * MigrateRegistrySettings and ImportRegistryExport bring in values from the registry and from an
 * export file. The table KnownKeys decides what an import accepts and which defaults
 * CompleteSettings adds. Saving only fills the store; UpdateFile writes it out, at the end of an
 * import and in CloseSettings.
 */
#include "foundation/settings/SettingsStore.h"

#include "foundation/runtime/Basics.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/services/ShellServices.h"
#include "platform/base/Utf16.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

TProgramSettings ProgramSettings;
QStringList RecentFiles;

namespace {

// Owns the open settings; null before OpenSettings and again once CloseSettings has taken it.
std::unique_ptr<TMyMemIniFile> Store;

const QString Main = QStringLiteral("Main");
const QString Status = QStringLiteral("Status");
const QString DruckCD = QStringLiteral("DruckCD");
const QString AutoBackup = QStringLiteral("Datensicherung\\Automatisch");

// The type of a known key, which decides what an import accepts.
enum class TKeyType { Integer, Boolean, String, Date, DateTime, Folder, File, FileList };

// One row of KnownKeys. ImportValue takes the type and range from it, WriteDefault the default, so
// a key without a row is neither imported nor completed.
struct TKnownKey
{
    const char* Section;
    const char* Key;
    TKeyType Type;
    const char* Default; // text of the default; null: computed (see DefaultOf)
    // The values an import takes for an integer key.
    qint64 Min = INT_MIN;
    // Both limits are inclusive. An import compares the number as a signed 32-bit value, so
    // dword:ffffffff counts as -1 and fits a row whose Min is -1.
    qint64 Max = INT_MAX;
};

// Every section and key of the settings file with its default.
const TKnownKey KnownKeys[] = {
    {"Main", "RootPath", TKeyType::Folder, nullptr},
    {"Main", "NewFunc", TKeyType::Integer, "0"},
    {"Status", "History", TKeyType::FileList, ""},
    {"Status", "WarnKeinDrucker", TKeyType::Boolean, "1"},
    {"Status", "BackupFile", TKeyType::Boolean, "1"},
    {"Status", "InternetConfirm", TKeyType::Boolean, "1"},
    {"Status", "GalerieConfirm", TKeyType::Boolean, "1"},
    {"Status", "Entwurf", TKeyType::Boolean, "0"},
    {"Status", "Mark-Innere", TKeyType::Boolean, "1"},
    {"Status", "Lineal", TKeyType::Boolean, "1"},
    {"Status", "Programm-Start", TKeyType::Integer, "0", 0, 2},
    {"Status", "GSPath", TKeyType::Folder, ""},
    {"Status", "DlgAutoUpdate", TKeyType::Boolean, "1"},
    {"Status", "Daten-Quelle", TKeyType::Integer, "0", 0, 2},
    {"Status", "Dat-Kass-Nr", TKeyType::String, ""},
    {"Status", "KSV-Kass-Nr", TKeyType::Integer, "-1", -1, INT_MAX},
    {"Status", "ODR-Kass-Nr", TKeyType::Integer, "-1", -1, INT_MAX},
    {"Status", "AltDataPath", TKeyType::Boolean, "0"},
    {"Status", "Mark-KnickL", TKeyType::Boolean, "1"},
    {"Status", "Mark-DruBereich", TKeyType::Boolean, "1"},
    {"Status", "DQVariabel", TKeyType::Boolean, "0"},
    {"DruckCD", "Drucker", TKeyType::String, ""},
    {"DruckCD", "Medium", TKeyType::Integer, "0", 0, INT_MAX},
    {"DruckCD", "Format", TKeyType::Integer, "0", 0, INT_MAX},
    {"DruckCD", "Quelle", TKeyType::Integer, "0", 0, INT_MAX},
    {"Update", "DownloadPath", TKeyType::Folder, nullptr},
    {"Update", "Intervall", TKeyType::Integer, "0", 0, 255},
    {"Update", "LastSearch", TKeyType::Date, nullptr},
    {"Datensicherung", "Kompression", TKeyType::Integer, "2", 0, 3},
    {"Datensicherung\\Manuell1", "Datei", TKeyType::File, "-"},
    {"Datensicherung\\Manuell1", "Datum", TKeyType::DateTime, nullptr},
    {"Datensicherung\\Manuell2", "Datei", TKeyType::File, "-"},
    {"Datensicherung\\Manuell2", "Datum", TKeyType::DateTime, nullptr},
    {"Datensicherung\\Manuell3", "Datei", TKeyType::File, "-"},
    {"Datensicherung\\Manuell3", "Datum", TKeyType::DateTime, nullptr},
    {"Datensicherung\\Manuell4", "Datei", TKeyType::File, "-"},
    {"Datensicherung\\Manuell4", "Datum", TKeyType::DateTime, nullptr},
    {"Datensicherung\\Automatisch", "Aktiviert", TKeyType::Integer, "0", 0, 2},
    {"Datensicherung\\Automatisch", "Pfad", TKeyType::Folder, nullptr},
    {"Datensicherung\\Automatisch", "Generationen", TKeyType::Integer, "3", 1, 9},
    {"Datensicherung\\Automatisch", "Intervall", TKeyType::Integer, "1", 0, 99},
    {"Datensicherung\\Automatisch", "Datum", TKeyType::DateTime, nullptr},
};

// Compares without regard to case and gives the row itself, so that callers can write with the
// table's spelling. Null means the key is unknown.
const TKnownKey* FindKnownKey(const QString& Section, const QString& Key)
{
    for (const TKnownKey& K : KnownKeys)
        if (Section.compare(QLatin1String(K.Section), Qt::CaseInsensitive) == 0
            && Key.compare(QLatin1String(K.Key), Qt::CaseInsensitive) == 0)
            return &K;
    return nullptr;
}

QString DefaultBackupPath()
{
    // The parts are joined without a separator, so LocalAppDataFolder has to end in one.
    return LocalAppDataFolder + QStringLiteral("Sicherungen/");
}

// Writes the default of a known key into the store.
void WriteDefault(TMyMemIniFile& Ini, const TKnownKey& K)
{
    const QString Section = QString::fromUtf8(K.Section);
    const QString Key = QString::fromUtf8(K.Key);
    // Dates are tested first because their rows have a null Default as well; they start at 0. The
    // computed defaults are told apart by key name alone, so a new row with a null Default needs a
    // branch of its own, or nothing is written for it.
    if (K.Type == TKeyType::Date)
        Ini.WriteDate(Section, Key, 0);
    else if (K.Type == TKeyType::DateTime)
        Ini.WriteDateTime(Section, Key, 0);
    else if (K.Default)
        Ini.WriteString(Section, Key, QString::fromUtf8(K.Default));
    else if (Key == QLatin1String("RootPath"))
        Ini.WriteString(Section, Key, DefaultRootPath());
    else if (Key == QLatin1String("DownloadPath"))
        Ini.WriteString(Section, Key, DefaultDownloadPath());
    else if (Key == QLatin1String("Pfad"))
        Ini.WriteString(Section, Key, DefaultBackupPath());
}

int KeyOf(const TKassInfo* Info)
{
    // No medium becomes -1, the default of both medium keys in KnownKeys.
    return Info ? Info->Key : -1;
}

// ---- import helpers

// Whether the existing Path lies in Base or below it, links resolved.
bool IsBelow(const QString& Path, const QString& Base)
{
    // The canonical path is empty for something that does not exist, which counts as not below.
    // Resolving both sides keeps a link inside Base from passing when it points elsewhere.
    const QString Real = QFileInfo(Path).canonicalFilePath();
    const QString Root = QFileInfo(Base).canonicalFilePath();
    if (Real.isEmpty() || Root.isEmpty())
        return false;
    // The "/" after Root matters: without it "/home/ab" would count as lying below "/home/a".
    return Real == Root || Real.startsWith(IncludeTrailingStr(Root, QStringLiteral("/")));
}

// A folder the user may use: an absolute path without "..", an existing
// folder that the user can read, write and enter, in the user's home or the
// data root (whoever runs the program, a restored backup never points the
// program at a system folder).
bool IsUsableFolder(const QString& Path)
{
    if (Path.isEmpty() || !QDir::isAbsolutePath(Path))
        return false;
    // Only a whole path part ".." is refused; a folder named "a..b" passes.
    if (Path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    const QFileInfo Info(Path);
    if (!Info.isDir() || !Info.isReadable() || !Info.isWritable() || !Info.isExecutable())
        return false;
    // ProgramSettings.RootPath is the root in use now. ImportValue never takes "RootPath", so an
    // import cannot widen this test for its own later values.
    return IsBelow(Path, QDir::homePath())
        || (!ProgramSettings.RootPath.isEmpty() && IsBelow(Path, ProgramSettings.RootPath));
}

// Tests only the folder of the file; the file itself may be missing, as with a document deleted
// since. A bare name such as "x.dat" has the folder "." and fails as not absolute.
bool IsUsableFile(const QString& Path)
{
    // Otherwise a path that names a folder would pass as a file with an empty name.
    if (Path.endsWith(QLatin1Char('/')))
        return false;
    return IsUsableFolder(QFileInfo(Path).path());
}

// The bytes of a "hex:" or "hex(n):" value.
bool ParseHexBytes(const QString& Value, QByteArray& Bytes)
{
    // Cutting at the colon serves "hex:" and "hex(7):" alike.
    const qsizetype Colon = Value.indexOf(QLatin1Char(':'));
    if (Colon < 0)
        return false;
    Bytes.clear();
    const QString Digits = Value.mid(Colon + 1);
    // An empty value is valid and has no bytes. Without this test the split would give one empty
    // part, which fails as a number.
    if (Digits.trimmed().isEmpty())
        return true;
    // "0a, ff" gives the bytes 0x0A and 0xFF; "0a," fails because of the empty part after the
    // comma. After a failure Bytes may hold the parts read so far, so callers must not use it.
    for (const QString& Part : Digits.split(QLatin1Char(','))) {
        bool Ok = false;
        const uint Byte = Part.trimmed().toUInt(&Ok, 16);
        if (!Ok || Byte > 0xFF)
            return false;
        Bytes.append(char(Byte));
    }
    return true;
}

// A quoted export string with its escapes undone ("\\" and "\"").
QString UnquoteString(const QString& Raw)
{
    // Drops the first and last character unseen; callers check beforehand that both are quotes and
    // that there are at least two characters.
    QString S = Raw.mid(1, Raw.size() - 2);
    QString Result;
    Result.reserve(S.size());
    for (qsizetype I = 0; I < S.size(); ++I) {
        // The escaped character is added at once and not looked at again, so four backslashes give
        // two. A backslash before any other character stays, as in "\n", which remains two
        // characters.
        if (S.at(I) == QLatin1Char('\\') && I + 1 < S.size()
            && (S.at(I + 1) == QLatin1Char('\\') || S.at(I + 1) == QLatin1Char('"')))
            ++I;
        Result += S.at(I);
    }
    return Result;
}

// Takes one value of the export into the store when the key is known and the
// value has the key's type. RawValue is the text right of the first "=".
void ImportValue(TMyMemIniFile& Ini, const QString& Section, const QString& Name, const QString& RawValue)
{
    const TKnownKey* K = FindKnownKey(Section, Name);
    // The data root is left out on purpose of the table's row: an import does not move the place
    // where the program keeps its data.
    if (!K || Name.compare(QLatin1String("RootPath"), Qt::CaseInsensitive) == 0)
        return;
    // Written with the table's spelling, so a name in other letter case in the export still goes
    // to the known key.
    const QString TargetSection = QString::fromUtf8(K->Section);
    const QString Key = QString::fromUtf8(K->Key);
    const QString Value = RawValue.trimmed();
    const bool Quoted = Value.size() >= 2 && Value.startsWith(QLatin1Char('"')) && Value.endsWith(QLatin1Char('"'));

    switch (K->Type) {
    case TKeyType::Integer:
    case TKeyType::Boolean: {
        if (!Value.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive))
            return;
        bool Ok = false;
        // The digits are hexadecimal: "dword:0000001f" gives 31. A number beyond 32 bits clears Ok
        // and the value is skipped.
        const quint32 Number = Value.mid(6).trimmed().toUInt(&Ok, 16);
        if (!Ok)
            return;
        if (K->Type == TKeyType::Boolean) {
            Ini.WriteBool(TargetSection, Key, Number != 0);
        } else if (qint64(qint32(Number)) >= K->Min && qint64(qint32(Number)) <= K->Max) {
            // A number outside the range is dropped, not clamped, and the stored value stays. For
            // "Generationen" with 1 to 9, dword:0000000a is 10 and is ignored.
            Ini.WriteInteger(TargetSection, Key, qint32(Number));
        }
        return;
    }
    case TKeyType::Date:
    case TKeyType::DateTime: {
        // A date is held as the 8 bytes of its floating-point number.
        QByteArray Bytes;
        if (!Value.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive) || !ParseHexBytes(Value, Bytes)
            || Bytes.size() != 8)
            return;
        double Number = 0;
        // The export lists the lowest byte first. The bits are copied, not converted, since a cast
        // would turn the bit pattern into a different number: 00,00,00,00,00,00,f0,3f has to give
        // 1.0.
        const quint64 Bits = qFromLittleEndian<quint64>(Bytes.constData());
        std::memcpy(&Number, &Bits, sizeof Number);
        // Not-a-number would pass both comparisons, so isfinite has to be asked as well. The two
        // limits themselves are accepted.
        if (!std::isfinite(Number) || Number < -693593.0 || Number > 2958466.0)
            return;
        if (K->Type == TKeyType::Date)
            Ini.WriteDate(TargetSection, Key, Number);
        else
            Ini.WriteDateTime(TargetSection, Key, Number);
        return;
    }
    case TKeyType::String:
        // A quoted empty string is a value too and empties the key.
        if (Quoted)
            Ini.WriteString(TargetSection, Key, UnquoteString(Value));
        return;
    case TKeyType::Folder: {
        if (!Quoted)
            return;
        const QString Path = UnquoteString(Value);
        // A folder that fails the test leaves the stored one as it is.
        if (IsUsableFolder(Path))
            Ini.WriteString(TargetSection, Key, Path);
        return;
    }
    case TKeyType::File: {
        if (!Quoted)
            return;
        const QString Path = UnquoteString(Value);
        // "-" marks a backup slot without a file. It is no path and would fail the file test, so
        // it is let through first.
        if (Path == QLatin1String("-") || IsUsableFile(Path))
            Ini.WriteString(TargetSection, Key, Path);
        return;
    }
    case TKeyType::FileList: {
        // A list of documents: one string with "|" after each entry, or a
        // multi-string value. Entries outside usable folders are dropped.
        QStringList Entries;
        if (Quoted) {
            Entries = UnquoteString(Value).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        } else if (Value.startsWith(QLatin1String("hex(7):"), Qt::CaseInsensitive)) {
            // A multi-string value is UTF-16 text, so an odd number of bytes cannot be whole
            // characters and the value is skipped.
            QByteArray Bytes;
            if (!ParseHexBytes(Value, Bytes) || Bytes.size() % 2 != 0)
                return;
            const QString Text = DecodeUtf16LE(Bytes);
            // A null character ends each string and one more ends the list; skipping empty parts
            // removes what these leave over.
            Entries = Text.split(QChar(0), Qt::SkipEmptyParts);
        } else {
            return;
        }
        QString Joined;
        for (const QString& E : Entries)
            if (IsUsableFile(E))
                Joined += E + QLatin1Char('|');
        // When no entry passes, the empty text still replaces the stored list. The text never
        // begins with "|", so DecodeHistory reads it in the plain form and leaves any "%" alone.
        Ini.WriteString(TargetSection, Key, Joined);
        return;
    }
    }
}

} // namespace

namespace {

// How many damaged settings files are kept aside.
constexpr int MaxDamagedSettingsCopies = 5;

QString DamagedSettingsCopy(const QString& FileName, int N)
{
    // Number 1 has no suffix of its own: 1 gives ".defekt", 3 gives ".defekt.3".
    return FileName + QStringLiteral(".defekt") + (N > 1 ? QStringLiteral(".%1").arg(N) : QString());
}

void KeepDamagedFile(const QString& FileName)
{
    // The newest copy is ".defekt", the older ones ".defekt.2" and so on;
    // the oldest beyond MaxDamagedSettingsCopies goes.
    const QString Oldest = DamagedSettingsCopy(FileName, MaxDamagedSettingsCopies);
    // QFile::remove does not take folders, so a folder of that name is cleared with its contents;
    // it would block the rename below.
    if (!QFile::remove(Oldest) && QFileInfo(Oldest).isDir())
        QDir(Oldest).removeRecursively();
    // Runs from the oldest to the newest so that each target name is free: 4 becomes 5, then 3
    // becomes 4, 2 becomes 3 and 1 becomes 2. The other way round, each copy would land on one not
    // yet moved.
    for (int N = MaxDamagedSettingsCopies - 1; N >= 1; --N)
        if (QFileInfo::exists(DamagedSettingsCopy(FileName, N)))
            std::rename(QFile::encodeName(DamagedSettingsCopy(FileName, N)).constData(),
                        QFile::encodeName(DamagedSettingsCopy(FileName, N + 1)).constData());
    // The loop has freed the first name, so the damaged file becomes the newest copy and FileName
    // is free for a new store.
    std::rename(QFile::encodeName(FileName).constData(), QFile::encodeName(DamagedSettingsCopy(FileName, 1)).constData());
}

} // namespace

// The pointer stays owned here and is null without open settings. Callers must not keep it beyond
// CloseSettings, which destroys the object.
TMyMemIniFile* SettingsStore()
{
    return Store.get();
}

QString DefaultRootPath()
{
    return IncludeTrailingStr(QDir::homePath(), QStringLiteral("/")) + QStringLiteral("MVL-Daten/");
}

QString DefaultDownloadPath()
{
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Used when the platform names no download folder.
    if (Folder.isEmpty())
        Folder = QDir::homePath() + QStringLiteral("/Downloads");
    return IncludeTrailingStr(Folder, QStringLiteral("/"));
}

// Writes each entry followed by "|": a and b give "a|b|". If an entry needs escaping, the whole
// value takes the written form, marked by a leading "|", with four hex digits for each escaped
// character: the single entry "a%" gives "|a%0025|". DecodeHistory is the counterpart, and the two
// must change together.
QString EncodeHistory(const QStringList& Entries)
{
    // A character that would end an entry or the line, the escape itself and
    // what the settings file cannot hold.
    const auto Escaped = [](QChar C) {
        const char16_t U = C.unicode();
        return U == u'|' || U == u'%' || U < 0x20 || (U >= 0x7F && U <= 0x9F);
    };
    // The settings file trims a value: a blank that would begin it needs the
    // written form too.
    bool Plain = true;
    // The test for an empty entry has to come before front(), which needs a character. An empty
    // entry forces the written form although it is skipped below; a list with nothing else gives
    // "|", which decodes to no entries.
    for (const QString& Entry : Entries)
        Plain = Plain && !Entry.isEmpty() && !Entry.front().isSpace() &&
                std::none_of(Entry.cbegin(), Entry.cend(), Escaped);
    QString Value;
    if (!Plain)
        Value += QLatin1Char('|');
    for (const QString& Entry : Entries) {
        if (Entry.isEmpty())
            continue;
        for (const QChar C : Entry) {
            // DecodeHistory accepts only capital hex letters, hence toUpper: "|" is written as
            // "%007C". A leading blank needs no escape here, since the mark in front already keeps
            // it from being trimmed.
            if (!Plain && Escaped(C))
                Value += QStringLiteral("%%1").arg(int(C.unicode()), 4, 16, QLatin1Char('0')).toUpper();
            else
                Value += C;
        }
        Value += QLatin1Char('|');
    }
    return Value;
}

QStringList DecodeHistory(const QString& Value)
{
    QStringList Entries = Value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Without the mark the value is in the plain form, where "%" is an ordinary character of a
    // file name.
    if (!Value.startsWith(QLatin1Char('|')))
        return Entries;
    for (QString& Entry : Entries) {
        QString Decoded;
        for (qsizetype I = 0; I < Entry.size(); ++I) {
            // Fewer than four hex digits after "%" make no escape, and the "%" is kept as it
            // stands. isDigit also accepts digits of other scripts, so toUShort has the last word
            // through Ok.
            const QString Hex = Entry.at(I) == QLatin1Char('%') ? Entry.mid(I + 1, 4) : QString();
            bool Ok = Hex.size() == 4 && std::all_of(Hex.cbegin(), Hex.cend(), [](QChar C) {
                          return C.isDigit() || (C >= QLatin1Char('A') && C <= QLatin1Char('F'));
                      });
            const ushort Code = Ok ? Hex.toUShort(&Ok, 16) : 0;
            if (Ok) {
                Decoded += QChar(Code);
                // Passes the four digits; the loop's own step passes the "%". What was decoded is
                // not read again, so "%0025007C" gives "%007C" and not "|".
                I += 4;
            } else {
                Decoded += Entry.at(I);
            }
        }
        Entry = Decoded;
    }
    Entries.removeAll(QString());
    return Entries;
}

bool OpenSettings(const QString& FileName)
{
    // Asked before the store is made, so the answer tells how the file was found. False means that
    // nothing was loaded, either because the file is new or because it could not be read, and
    // ProgramSettings is unchanged.
    const bool Existed = QFileInfo::exists(FileName);
    // An open store is kept, even when FileName is a different one; the call then only loads from
    // it again if that file exists.
    if (!Store) {
        try {
            Store = std::make_unique<TMyMemIniFile>(FileName);
        } catch (const Exception&) {
            // An unreadable file is kept aside, so writing the store at the
            // end cannot destroy what may still be rescued from it.
            KeepDamagedFile(FileName);
            // The new store starts empty and takes the name only after the damaged file has been
            // moved away, so the next UpdateFile writes to the usual place.
            Store = std::make_unique<TMyMemIniFile>(QString());
            Store->Rename(FileName, false);
            return false;
        }
    }
    if (Existed)
        LoadSettings();
    return Existed;
}

// The connection flags and the media lists of the databases must be set up before this call,
// because the stored medium numbers are looked up in them here.
void LoadSettings()
{
    if (!Store)
        return;
    TMyMemIniFile& Ini = *Store;
    TProgramSettings& S = ProgramSettings;

    RecentFiles = DecodeHistory(Ini.ReadString(Status, QStringLiteral("History"), QString()));

    // The defaults in these reads equal those in KnownKeys and in MigrateRegistrySettings. Change
    // them together, or a missing key reads differently once CompleteSettings has written it.
    S.WarnKeinDrucker = Ini.ReadBool(Status, QStringLiteral("WarnKeinDrucker"), true);
    S.BackupFile = Ini.ReadBool(Status, QStringLiteral("BackupFile"), true);
    S.InternetConfirm = Ini.ReadBool(Status, QStringLiteral("InternetConfirm"), true);
    S.GalerieConfirm = Ini.ReadBool(Status, QStringLiteral("GalerieConfirm"), true);
    S.Entwurf = Ini.ReadBool(Status, QStringLiteral("Entwurf"), false);
    S.MarkInnere = Ini.ReadBool(Status, QStringLiteral("Mark-Innere"), true);
    S.Lineal = Ini.ReadBool(Status, QStringLiteral("Lineal"), true);
    S.ProgrammStart = Ini.ReadInteger(Status, QStringLiteral("Programm-Start"), 0);
    S.GSPath = Ini.ReadString(Status, QStringLiteral("GSPath"), QString());

    S.RootPath = StoredRootPath(Ini);

    S.DlgAutoUpdate = Ini.ReadBool(Status, QStringLiteral("DlgAutoUpdate"), true);
    CurrentDataSource = Ini.ReadInteger(Status, QStringLiteral("Daten-Quelle"), 0);
    S.DatKassNr = Ini.ReadString(Status, QStringLiteral("Dat-Kass-Nr"), QString());

    // The numbers are kept even when the database is not connected, because SaveSettings writes
    // them back in that case.
    S.KSVKassNr = Ini.ReadInteger(Status, QStringLiteral("KSV-Kass-Nr"), -1);
    S.ODRKassNr = Ini.ReadInteger(Status, QStringLiteral("ODR-Kass-Nr"), -1);
    if (KestrovaV4Connected || KestrovaV5Connected) {
        // A stored medium that no longer exists is replaced by the first in the list; the next
        // save then stores that one's key.
        CurrentKassInfoKSV = FindKassInfoKSV(S.KSVKassNr);
        if (!CurrentKassInfoKSV)
            CurrentKassInfoKSV = KassInfosKSV().GetFirst();
    }
    if (OndrilaV1Connected || OndrilaV2Connected) {
        CurrentKassInfoODR = FindKassInfoODR(S.ODRKassNr);
        if (!CurrentKassInfoODR)
            CurrentKassInfoODR = KassInfosODR().GetFirst();
    }

    S.AltDataPath = Ini.ReadBool(Status, QStringLiteral("AltDataPath"), false);
    S.MarkKnickL = Ini.ReadBool(Status, QStringLiteral("Mark-KnickL"), true);
    S.MarkDruBereich = Ini.ReadBool(Status, QStringLiteral("Mark-DruBereich"), true);
    S.DQVariabel = Ini.ReadBool(Status, QStringLiteral("DQVariabel"), false);

    ReadBackupSettings(Ini);
}

// Takes the store's value, then the machine-wide registry value, then DefaultRootPath. The result
// is not written into the store; SaveRootPath does that from ProgramSettings.
QString StoredRootPath(const TMyMemIniFile& Ini)
{
    QString Root = Ini.ReadString(Main, QStringLiteral("RootPath"), QString());
    if (Root.isEmpty()) {
        TRegistry& Reg = SharedRegistry();
        Reg.SetRootKey(HKEY_LOCAL_MACHINE);
        Root = RegReadString(QString(), QStringLiteral("RootPath"), DefaultRootPath(), true);
        // The root is set to the user's key whatever it was before, so a caller that needs another
        // root must set it again.
        Reg.SetRootKey(HKEY_CURRENT_USER);
    }
    return Root;
}

// Fills only the store; the file is written later by UpdateFile. The data root, "NewFunc" and the
// disc printer values are not included and have their own functions. It must run before
// CloseSettings, which takes the store away and clears RecentFiles.
void SaveSettings()
{
    if (!Store)
        return;
    TMyMemIniFile& Ini = *Store;
    const TProgramSettings& S = ProgramSettings;
    Ini.WriteString(Status, QStringLiteral("History"), EncodeHistory(RecentFiles));
    Ini.WriteBool(Status, QStringLiteral("WarnKeinDrucker"), S.WarnKeinDrucker);
    Ini.WriteBool(Status, QStringLiteral("BackupFile"), S.BackupFile);
    Ini.WriteBool(Status, QStringLiteral("InternetConfirm"), S.InternetConfirm);
    Ini.WriteBool(Status, QStringLiteral("GalerieConfirm"), S.GalerieConfirm);
    Ini.WriteBool(Status, QStringLiteral("Entwurf"), S.Entwurf);
    Ini.WriteBool(Status, QStringLiteral("Mark-Innere"), S.MarkInnere);
    Ini.WriteBool(Status, QStringLiteral("Lineal"), S.Lineal);
    Ini.WriteInteger(Status, QStringLiteral("Programm-Start"), S.ProgrammStart);
    Ini.WriteString(Status, QStringLiteral("GSPath"), S.GSPath);
    Ini.WriteBool(Status, QStringLiteral("DlgAutoUpdate"), S.DlgAutoUpdate);
    Ini.WriteInteger(Status, QStringLiteral("Daten-Quelle"), CurrentDataSource);
    Ini.WriteString(Status, QStringLiteral("Dat-Kass-Nr"), S.DatKassNr);
    // A database that is not connected keeps the medium it had.
    const bool KSV = KestrovaV4Connected || KestrovaV5Connected;
    const bool ODR = OndrilaV1Connected || OndrilaV2Connected;
    // With a connected database the current medium counts, and none gives -1.
    Ini.WriteInteger(Status, QStringLiteral("KSV-Kass-Nr"), KSV ? KeyOf(CurrentKassInfoKSV) : S.KSVKassNr);
    Ini.WriteInteger(Status, QStringLiteral("ODR-Kass-Nr"), ODR ? KeyOf(CurrentKassInfoODR) : S.ODRKassNr);
    Ini.WriteBool(Status, QStringLiteral("AltDataPath"), S.AltDataPath);
    Ini.WriteBool(Status, QStringLiteral("Mark-KnickL"), S.MarkKnickL);
    Ini.WriteBool(Status, QStringLiteral("Mark-DruBereich"), S.MarkDruBereich);
    Ini.WriteBool(Status, QStringLiteral("DQVariabel"), S.DQVariabel);
}

void SaveRootPath()
{
    if (Store)
        Store->WriteString(Main, QStringLiteral("RootPath"), ProgramSettings.RootPath);
}

int ReadNewFunc()
{
    // Without a store this gives 0, the same as for a missing key.
    return Store ? Store->ReadInteger(Main, QStringLiteral("NewFunc"), 0) : 0;
}

void WriteNewFunc(int Value)
{
    if (Store)
        Store->WriteInteger(Main, QStringLiteral("NewFunc"), Value);
}

void LoadDiscPrinterSettings()
{
    if (!Store)
        return;
    // LoadSettings does not read these fields, so they hold stored values only after this call.
    // Saving them without it would write whatever they hold at that time.
    TProgramSettings& S = ProgramSettings;
    S.DiscPrinter = Store->ReadString(DruckCD, QStringLiteral("Drucker"), QString());
    S.DiscMedium = Store->ReadInteger(DruckCD, QStringLiteral("Medium"), 0);
    S.DiscFormat = Store->ReadInteger(DruckCD, QStringLiteral("Format"), 0);
    S.DiscSource = Store->ReadInteger(DruckCD, QStringLiteral("Quelle"), 0);
}

void SaveDiscPrinterSettings()
{
    if (!Store)
        return;
    const TProgramSettings& S = ProgramSettings;
    Store->WriteString(DruckCD, QStringLiteral("Drucker"), S.DiscPrinter);
    Store->WriteInteger(DruckCD, QStringLiteral("Medium"), S.DiscMedium);
    Store->WriteInteger(DruckCD, QStringLiteral("Format"), S.DiscFormat);
    Store->WriteInteger(DruckCD, QStringLiteral("Quelle"), S.DiscSource);
}

// Fills ProgramSettings from the user's part of the registry. SelectProductRegistryKey must have
// chosen the key before; with an empty key the typed reads give their defaults. The settings are
// read even without a store, but the automatic backup values and "NewFunc" need one. The shared
// object is left on HKEY_CURRENT_USER.
void MigrateRegistrySettings()
{
    TRegistry& Reg = SharedRegistry();
    Reg.SetRootKey(HKEY_CURRENT_USER);
    TProgramSettings& S = ProgramSettings;

    // "History": one multi-line value of the sub-key "Status".
    RecentFiles.clear();
    try {
        if (Reg.OpenKeyReadOnly(ProductRegistryKey + QStringLiteral("\\Status"))
            && Reg.ValueExists(QStringLiteral("History"))) {
            // Read directly, as the typed helpers know no multi-string values. A plain string is
            // split at runs of line breaks, so "a", CR, LF, "b" gives two entries; a break at the
            // end leaves an empty one, removed below.
            if (Reg.GetDataType(QStringLiteral("History")) == TRegValueType::MultiString)
                RecentFiles = Reg.ReadMultiString(QStringLiteral("History"));
            else
                RecentFiles = Reg.ReadString(QStringLiteral("History")).split(QRegularExpression(QStringLiteral("[\r\n]+")));
            RecentFiles.removeAll(QString());
        }
    } catch (const Exception&) {
        RecentFiles.clear();
    }
    Reg.CloseKey();
    // The key was opened read-only, while the reads below open for writing, so full access is set
    // again first.
    Reg.SetAccess(KEY_ALL_ACCESS);

    const QString St = QStringLiteral("Status");
    S.WarnKeinDrucker = RegReadBool(St, QStringLiteral("WarnKeinDrucker"), true);
    S.BackupFile = RegReadBool(St, QStringLiteral("BackupFile"), true);
    S.InternetConfirm = RegReadBool(St, QStringLiteral("InternetConfirm"), true);
    S.GalerieConfirm = RegReadBool(St, QStringLiteral("GalerieConfirm"), true);
    S.Entwurf = RegReadBool(St, QStringLiteral("Entwurf"), false);
    S.MarkInnere = RegReadBool(St, QStringLiteral("Mark-Innere"), true);
    S.Lineal = RegReadBool(St, QStringLiteral("Lineal"), true);
    S.ProgrammStart = RegReadInteger(St, QStringLiteral("Programm-Start"), 0, false);
    S.GSPath = RegReadString(St, QStringLiteral("GSPath"), QString(), false);

    // The empty default shows whether the user has a value of their own. If not, the machine-wide
    // value is tried, and DefaultRootPath comes last.
    S.RootPath = RegReadString(QString(), QStringLiteral("RootPath"), QString(), true);
    if (S.RootPath.isEmpty()) {
        Reg.SetRootKey(HKEY_LOCAL_MACHINE);
        S.RootPath = RegReadString(QString(), QStringLiteral("RootPath"), DefaultRootPath(), true);
        // Without this the reads below would take their values from the machine's key.
        Reg.SetRootKey(HKEY_CURRENT_USER);
    }

    S.DlgAutoUpdate = RegReadBool(St, QStringLiteral("DlgAutoUpdate"), true);
    CurrentDataSource = RegReadInteger(St, QStringLiteral("Daten-Quelle"), 0, false);
    S.DatKassNr = RegReadString(St, QStringLiteral("Dat-Kass-Nr"), QString(), false);
    S.KSVKassNr = RegReadInteger(St, QStringLiteral("KSV-Kass-Nr"), -1, false);
    S.ODRKassNr = RegReadInteger(St, QStringLiteral("ODR-Kass-Nr"), -1, false);
    S.AltDataPath = RegReadBool(St, QStringLiteral("AltDataPath"), false);
    S.MarkKnickL = RegReadBool(St, QStringLiteral("Mark-KnickL"), true);
    S.MarkDruBereich = RegReadBool(St, QStringLiteral("Mark-DruBereich"), true);
    S.DQVariabel = RegReadBool(St, QStringLiteral("DQVariabel"), false);

    if (Store) {
        // The automatic-backup values go into their section, where the
        // backup reads them; "/SAVE=" takes the place of the stored folder.
        const QString Sub = QStringLiteral("Datensicherung\\Automatisch");
        const QString SaveParam = GetCmdLineParamValue(QStringLiteral("/SAVE="));
        Store->WriteInteger(AutoBackup, QStringLiteral("Aktiviert"), RegReadInteger(Sub, QStringLiteral("Aktiviert"), 0, false));
        // With "/SAVE=" the stored folder is not carried over, and the store keeps what it has for
        // "Pfad".
        if (SaveParam.isEmpty())
            Store->WriteString(AutoBackup, QStringLiteral("Pfad"), RegReadString(Sub, QStringLiteral("Pfad"), DefaultBackupPath(), false));
        Store->WriteInteger(AutoBackup, QStringLiteral("Generationen"), RegReadInteger(Sub, QStringLiteral("Generationen"), 3, false));
        Store->WriteInteger(AutoBackup, QStringLiteral("Intervall"), RegReadInteger(Sub, QStringLiteral("Intervall"), 1, false));
        Store->WriteDateTime(AutoBackup, QStringLiteral("Datum"), RegReadFloat(Sub, QStringLiteral("Datum"), 0));
        // Has to follow the writes above, since it reads from the store and would otherwise miss
        // the migrated values.
        ReadBackupSettings(*Store);
        WriteNewFunc(RegReadInteger(QString(), QStringLiteral("NewFunc"), 0, false));
    }
}

// False means that there is no store or that the export could not be read, and nothing has
// changed. True means only that the file was read, even if none of its values were taken.
bool ImportRegistryExport(const QString& FileName)
{
    if (!Store)
        return false;
    std::unique_ptr<TMyMemIniFile> Export;
    try {
        Export = TMyMemIniFile::CreateFromUnicodeFile(FileName);
    } catch (const Exception&) {
        return false;
    }
    // Only keys of the program's own product key are taken.
    const QString ProductKey = GetProductRegistryKey(29);
    // Cuts off the version part "2.xx" but keeps the backslash, so sections of other versions of
    // the same product match too, while a product whose name merely begins alike does not.
    const QString ProductBase = QStringLiteral("HKEY_CURRENT_USER") + ProductKey.left(ProductKey.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString Marker = QStringLiteral(".xx\\");

    for (const QString& Section : Export->ReadSections()) {
        if (!Section.startsWith(ProductBase, Qt::CaseInsensitive))
            continue;
        const QStringList Lines = Export->ReadSectionValues(Section);
        if (Lines.isEmpty())
            continue;
        const qsizetype Pos = Section.indexOf(Marker, 0, Qt::CaseInsensitive);
        // What follows ".xx\" is the section: a key ending in "2.xx\Status" gives "Status". The
        // product key itself has no backslash after ".xx", so its values go to "Main".
        const QString Target = Pos < 0 ? Main : Section.mid(Pos + Marker.size());

        // Values continued over several lines end in "\".
        QStringList Joined;
        for (const QString& Line : Lines) {
            // "hex:01,\" followed by "02" becomes "hex:01,02". A line that begins with a quote
            // starts a new value even if the one before ended in a backslash.
            if (!Joined.isEmpty() && Joined.last().endsWith(QLatin1Char('\\')) && !Line.startsWith(QLatin1Char('"'))) {
                Joined.last().chop(1);
                Joined.last() += Line.trimmed();
            } else {
                Joined << Line;
            }
        }
        for (const QString& Line : Joined) {
            // The first "=" separates name and value, so further ones stay part of the value. A
            // line without "=" or with nothing before it is skipped.
            const qsizetype Eq = Line.indexOf(QLatin1Char('='));
            if (Eq <= 0)
                continue;
            // Names are written like strings, with "\\" for a backslash.
            QString Name = Line.left(Eq).trimmed();
            Name = Name.size() >= 2 && Name.startsWith(QLatin1Char('"')) && Name.endsWith(QLatin1Char('"'))
                ? UnquoteString(Name)
                : Name;
            Name.remove(QLatin1Char('"'));
            Name = Name.trimmed();
            // Removes the seven characters of "Status\" from the name; the section remains Target.
            if (Name.startsWith(QLatin1String("Status\\")))
                Name.remove(0, 7);
            ImportValue(*Store, Target, Name, Line.mid(Eq + 1));
        }
    }
    Store->UpdateFile();
    // Brings ProgramSettings and RecentFiles in line with the imported store. Changes not yet put
    // there by SaveSettings are overwritten, and the disc printer fields need
    // LoadDiscPrinterSettings of their own.
    LoadSettings();
    return true;
}

void CompleteSettings()
{
    if (!Store)
        return;
    for (const TKnownKey& K : KnownKeys) {
        const QString Section = QString::fromUtf8(K.Section);
        const QString Key = QString::fromUtf8(K.Key);
        // Only missing keys are written; a key that is present but empty keeps its empty value.
        if (!Store->ValueExists(Section, Key))
            WriteDefault(*Store, K);
    }
}

void CloseSettings()
{
    if (!Store)
        return;
    // Must come before the move, because it works on Store. SaveSettings is not called here, so
    // the caller has to do that first if current values are to be kept.
    CompleteSettings();
    // Store is null from here on, so later saves do nothing even if UpdateFile raises an error.
    // The object is destroyed when the function ends.
    const std::unique_ptr<TMyMemIniFile> Closing = std::move(Store);
    RecentFiles.clear();
    Closing->UpdateFile();
}

QString ManualBackupSection(int Slot)
{
    // KnownKeys has rows for the slots 1 to 4 only.
    return QStringLiteral("Datensicherung\\Manuell%1").arg(Slot);
}

// Puts the newest backup into slot 1 and moves the others down. With A, B, C, D stored, adding E
// gives E, A, B, C, while adding C again gives C, A, B, D.
void AddManualBackup(const QString& FileName, double When)
{
    if (!Store)
        return;
    struct TEntry
    {
        QString File;
        double Date;
    };
    // The slots are all read into this list before one is written, since writing during the
    // reading would overwrite entries still needed. It can reach five entries, of which the last
    // is dropped.
    QList<TEntry> Entries{{FileName, When}};
    for (int Slot = 1; Slot <= 4; ++Slot) {
        const QString File = Store->ReadString(ManualBackupSection(Slot), QStringLiteral("Datei"), QStringLiteral("-"));
        if (File == QLatin1String("-") || File.isEmpty() || File.compare(FileName, Qt::CaseSensitive) == 0)
            continue;
        Entries.append({File, Store->ReadDateTime(ManualBackupSection(Slot), QStringLiteral("Datum"), 0)});
    }
    for (int Slot = 1; Slot <= 4; ++Slot) {
        // Slots beyond the list are reset to "-" and date 0, so no earlier entry remains in them.
        const bool Used = Slot <= Entries.size();
        Store->WriteString(ManualBackupSection(Slot), QStringLiteral("Datei"), Used ? Entries.at(Slot - 1).File : QStringLiteral("-"));
        Store->WriteDateTime(ManualBackupSection(Slot), QStringLiteral("Datum"), Used ? Entries.at(Slot - 1).Date : 0);
    }
}
