/*
 * Finds a sibling database through a descriptor file or the registry, reads its tables into caches
 * and fills the program's current medium from them. Locating comes first and yields the folders
 * and number options; LoadMediaList then creates the media and BuildRecordingIndex attaches the
 * recording keys to them. FillCurrentMedium walks that index and lets a mapping function read the
 * recordings, with MapCommonRecording doing the shared part from TDbCaches and the person and
 * keyword catalogues. The caches hand out references into themselves and hold pointers into a
 * lookup class, so the order of loading and clearing matters.
 */
#include "datasources/DatabaseSupport.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/PersonenKatalog.h"
#include "datasources/TLookupClass.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TimeCodeStuff.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "foundation/drawing/PictureEffects.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <limits>

// With three digits, leading zeros and the separator "-", prefix "A", number 7 and sub-number 2
// give "A-007.2". Without a prefix the separator is left out too.
QString FormatDatabaseNumber(const TNumberOptions& Options, const QString& Prefix, int Number, int SubNumber)
{
    QString text;
    if (Options.UsePrefixes && !Prefix.isEmpty())
        text = Prefix + Options.Separator;
    text += Options.LeadingZeros ? IntToStrZeroPad(Number, Options.Digits) : QString::number(Number);
    if (SubNumber > 0)
        text += QStringLiteral(".%1").arg(SubNumber);
    return text;
}

QString TimeText(int Seconds)
{
    if (Seconds < 0)
        return QString();
    // The remainder drops whole days and the text drops odd seconds: 90061 becomes 3661 and then
    // "01:01".
    const int s = Seconds % 86400;
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s % 3600 / 60, 2, 10, QLatin1Char('0'));
}

int MinutesToSeconds(int Minutes)
{
    // The product is formed in 64 bits before it is bounded, as an int product would overflow from
    // 35791395 minutes on.
    return int(std::clamp<qint64>(qint64(Minutes) * 60, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {

// A folder named in a sibling's file: Windows separators become "/", and
// the result ends in "/".
QString FolderFromText(QString Text)
{
    // " D:\Video " becomes "D:/Video/". A blank text stays empty instead of turning into "/", so
    // the callers can take empty as "no folder given".
    Text = Text.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!Text.isEmpty() && !Text.endsWith(QLatin1Char('/')))
        Text += QLatin1Char('/');
    return Text;
}

} // namespace

bool ReadDescriptorFile(const QString& File, TDatabaseLocation& Location)
{
    try {
        if (!QFileInfo(File).isFile())
            return false;
        const TMyMemIniFile ini(File);
        const QStringList lines = ini.ReadSectionValues(QStringLiteral("Datenbanken"));
        if (lines.isEmpty())
            return false;
        const qsizetype eq = lines.first().indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        // Location is written before the last checks, so after a false return it can hold half a
        // result. LocateDatabase therefore passes a local and copies it on success.
        Location.Name = lines.first().left(eq).trimmed();
        // The folder is what follows the first "=" and may contain "=" itself. The final slash is
        // lost again in cleanPath, so a relative folder gets it a second time below.
        Location.Folder = FolderFromText(lines.first().mid(eq + 1));
        // A relative folder is taken from the descriptor's own folder, not
        // from wherever the program was started.
        if (!Location.Folder.isEmpty() && QDir::isRelativePath(Location.Folder))
            Location.Folder = QDir::cleanPath(QFileInfo(File).absoluteDir().filePath(Location.Folder))
                + QLatin1Char('/');
        // A database is found only with its folder.
        if (Location.Name.isEmpty() || Location.Folder.isEmpty() || !QFileInfo(Location.Folder).isDir())
            return false;
        Location.TableFolder = Location.Folder + QStringLiteral("DB");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString FindDescriptorFile(int ProductCode, const QString& DescriptorName)
{
    // ProductCode takes effect through this call alone, so it has to come before the uses of
    // ProductRegistryKey.
    SelectProductRegistryKey(ProductCode);
    TRegistry& reg = SharedRegistry();
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // This test stands ahead of both places searched: without the product key even a descriptor in
    // the data folder is not used.
    if (!reg.KeyExists(ProductRegistryKey))
        return QString();
    const QString own = GetAppDataFolder() + DescriptorName;
    if (QFileInfo(own).isFile())
        return own;
    // The sibling's own descriptor is read where it lies: it is neither
    // moved nor copied.
    QString path;
    if (reg.OpenKeyReadOnly(ProductRegistryKey)) {
        path = reg.ReadString(QStringLiteral("Path"));
        reg.CloseKey();
    }
    path = FolderFromText(path);
    if (path.isEmpty() || !QFileInfo(path + DescriptorName).isFile())
        return QString();
    return path + DescriptorName;
}

bool LocateDatabase(int ProductCode, const QString& DescriptorName, const QString& SettingsExtension,
                    bool MapFrameFormats, TDatabaseLocation& Location, TNumberOptions& Options)
{
    Location = TDatabaseLocation();
    Options = TNumberOptions();
    const QString descriptor = FindDescriptorFile(ProductCode, DescriptorName);
    TDatabaseLocation found;
    // The order of the conditions matters: the settings path is put together from the name and
    // folder that ReadDescriptorFile has just filled in. Folder "D:/Video/", name "Archiv" and
    // extension ".ini" give "D:/Video/Archiv.ini", so the extension has to bring its own dot.
    if (descriptor.isEmpty() || !ReadDescriptorFile(descriptor, found)
        || !ReadDatabaseSettings(found.Folder + found.Name + SettingsExtension, MapFrameFormats, Options))
        return false;
    Location = found;
    return true;
}

bool LocateRegistryDatabase(int ProductCode, TDatabaseLocation& Location, TNumberOptions& Options)
{
    Location = TDatabaseLocation();
    Options = TNumberOptions();
    // Set before anything is read, so numbers stay unique when the subkey "Kassetten-Nummern" is
    // missing.
    Options.Unique = true;
    SelectProductRegistryKey(ProductCode);
    // An access object of our own that only reads: the sibling's keys are
    // neither created nor changed.
    TRegistry reg(KEY_READ);
    TDatabaseLocation found;
    try {
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.KeyExists(ProductRegistryKey) || !reg.OpenKeyReadOnly(ProductRegistryKey))
            return false;
        found.Folder = FolderFromText(reg.ValueExists(QStringLiteral("Datenbank"))
                                          ? reg.ReadString(QStringLiteral("Datenbank"))
                                          : QString());
        // Closed before the root changes, because ProductRegistryKey is looked up next below a
        // different root.
        reg.CloseKey();
        if (found.Folder.isEmpty() || !QFileInfo(found.Folder).isDir())
            return false;
        found.TableFolder = found.Folder;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.KeyExists(ProductRegistryKey))
            return false;
        // The values are gathered in a copy, so an exception between two reads leaves no mixture
        // of read and default values in Options.
        TNumberOptions o = Options;
        auto integer = [&reg](const QString& Name, int Default) {
            return reg.ValueExists(Name) ? reg.ReadInteger(Name) : Default;
        };
        auto boolean = [&reg](const QString& Name, bool Default) {
            return reg.ValueExists(Name) ? reg.ReadBool(Name) : Default;
        };
        // A subkey that cannot be opened is no failure: the formats keep 4 and 3, the same values
        // that serve as defaults for single entries.
        if (reg.OpenKeyReadOnly(ProductRegistryKey + QStringLiteral("\\Anzeige"))) {
            o.TimeCodeFormat = integer(QStringLiteral("Aufnahme-TimeCode"), 4);
            o.LengthFormat = integer(QStringLiteral("Aufnahme-Länge"), 3);
            reg.CloseKey();
        }
        if (reg.OpenKeyReadOnly(ProductRegistryKey + QStringLiteral("\\Kassetten-Nummern"))) {
            o.Digits = qBound(1, integer(QStringLiteral("Ziffern"), 3), 9);
            o.LeadingZeros = boolean(QStringLiteral("Vornullen"), true);
            o.UsePrefixes = boolean(QStringLiteral("Präfix"), true);
            if (reg.ValueExists(QStringLiteral("Trenner")))
                o.Separator = reg.ReadString(QStringLiteral("Trenner"));
            o.Length = integer(QStringLiteral("Länge"), 2);
            o.Unique = boolean(QStringLiteral("Eindeutig"), true);
            reg.CloseKey();
        }
        Options = o;
    } catch (const std::exception&) {
        reg.CloseKey();
        Options = TNumberOptions();
        return false;
    }
    Location = found;
    return true;
}

int CheckDatabase(const QString& TableFolder, const QString& CategoryTable, int Group)
{
    try {
        int group = 0;
        return CheckKeywordGroupTable(TableFolder, CategoryTable, Group, group);
    } catch (const std::exception&) {
        return 1;
    }
}

bool ReadDatabaseSettings(const QString& File, bool MapFrameFormats, TNumberOptions& Options)
{
    try {
        // A missing file is a failure, while a missing entry in a file that exists just takes the
        // default passed with its read.
        if (!QFileInfo(File).isFile())
            return false;
        const TMyMemIniFile ini(File);
        const QString n = QStringLiteral("Medien-Nummern"), a = QStringLiteral("Anzeige");
        Options.Digits = ini.ReadInteger(n, QStringLiteral("Ziffern"), 3);
        Options.LeadingZeros = ini.ReadBool(n, QStringLiteral("Vornullen"), true);
        Options.UsePrefixes = ini.ReadBool(n, QStringLiteral("Präfix"), true);
        Options.Separator = ini.ReadString(n, QStringLiteral("Trenner"), QStringLiteral("-"));
        Options.Length = ini.ReadInteger(n, QStringLiteral("Länge"), 2);
        Options.Unique = ini.ReadBool(n, QStringLiteral("Eindeutig"), false);
        Options.TimeCodeFormat = ini.ReadInteger(a, QStringLiteral("Aufnahme-TimeCode"), 4);
        Options.LengthFormat = ini.ReadInteger(a, QStringLiteral("Aufnahme-Länge"), 3);
        if (MapFrameFormats) {
            Options.TimeCodeFormat = FormatWithoutFrames(Options.TimeCodeFormat);
            Options.LengthFormat = FormatWithoutFrames(Options.LengthFormat);
        }
        // Digits of a medium number stay within what a number holds.
        Options.Digits = qBound(1, Options.Digits, 9);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the rows in table order and keeps a place for rows not in use, because ApplyOptionRows
// pairs rows and targets by position.
std::vector<TOptionRow> ReadOptionRows(const QString& Table, int Count)
{
    std::vector<TOptionRow> rows;
    TTableHolder holder{OpenTableIn(Table, QString(), true, false, false)};
    TMyTable* t = holder.Table;
    const int text = FieldIndex(*t, QStringLiteral("Text"), true);
    const int system = FieldIndex(*t, QStringLiteral("System"), true);
    const int symbol = FieldIndex(*t, QStringLiteral("Symbol"), true);
    for (t->First(); !t->Eof() && int(rows.size()) < Count; t->Next()) {
        TOptionRow row;
        // The value 2 is tested as a bit: 3 and 6 count as in use, 5 does not.
        if ((t->Fields(system).AsInteger() & 2) != 0) {
            row.Name = t->Fields(text).AsString();
            const QByteArray bytes = t->Fields(symbol).AsBytes();
            if (!bytes.isEmpty()) {
                const TGPDecodeResult picture = TGPImageDecoder::Decode(bytes);
                if (picture.Ok()) {
                    row.Symbol = picture.Image;
                    MakeColorRangeTransparent(row.Symbol, 0xFFFF00FFu, 0xFFFF00FFu);
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

void ApplyOptionRows(const std::vector<TOptionRow>& Rows, const std::vector<TOptionTarget>& Targets)
{
    QList<QImage>& symbols = OptionSymbols();
    // Emptying comes before LoadOptionSymbols so that no symbol of an earlier database is left
    // where it loads none.
    for (QImage& s : symbols)
        s = QImage();
    LoadOptionSymbols();
    OptionNames = QStringList(QList<QString>(OptionCount));
    for (size_t r = 0; r < Rows.size() && r < Targets.size(); ++r) {
        const TOptionTarget& t = Targets[r];
        // The range test also catches -1, the mark for "no name". A row not in use still writes
        // its empty name, whereas an empty symbol is skipped.
        if (t.Name >= 0 && t.Name < OptionNames.size())
            OptionNames[t.Name] = Rows[r].Name;
        if (t.Symbol >= 0 && t.Symbol < symbols.size() && !Rows[r].Symbol.isNull())
            symbols[t.Symbol] = Rows[r].Symbol;
    }
}

void TDbCaches::ReadKategorien(const QString& Table, bool WithBasis, TLookupClass* Functions)
{
    // Clearing ends the life of the entries, so references from Find and the Category pointer of
    // MapCommonRecording must not be used past this point.
    FKategorien.clear();
    TTableHolder holder{OpenTableIn(Table, QString(), true, false, false)};
    TMyTable* t = holder.Table;
    const QString stw = WithBasis ? QStringLiteral("StwGrp") : QStringLiteral("StwArt");
    const QString pers = WithBasis ? QStringLiteral("PersGrp") : QStringLiteral("PersInfo");
    for (const QString& f : {QStringLiteral("LfdNr"), QStringLiteral("Rang"), QStringLiteral("Name"), QStringLiteral("Kurz"),
                             QStringLiteral("LbTitel"), QStringLiteral("LbKlasse"), QStringLiteral("PicNr"),
                             QStringLiteral("System")})
        FieldIndex(*t, f, true);
    if (WithBasis)
        FieldIndex(*t, QStringLiteral("Basis"), true);
    for (t->First(); !t->Eof(); t->Next()) {
        TKategorie k;
        auto i = [t](const QString& Name) { return t->FieldByName(Name).AsInteger(); };
        k.LfdNr = i(QStringLiteral("LfdNr"));
        k.Basis = WithBasis ? i(QStringLiteral("Basis")) : k.LfdNr;
        k.Rang = i(QStringLiteral("Rang"));
        k.Name = t->FieldByName(QStringLiteral("Name")).AsString();
        k.Kurz = t->FieldByName(QStringLiteral("Kurz")).AsString();
        k.LbTitel = t->FieldByName(QStringLiteral("LbTitel")).AsString();
        k.LbKlasse = t->FieldByName(QStringLiteral("LbKlasse")).AsString();
        k.PicNr = i(QStringLiteral("PicNr"));
        // One number packs several switches: 10 is 8 + 2 and sets Flag3 and Flag1, leaving Flag0
        // and Flag4 off.
        const int system = i(QStringLiteral("System"));
        k.Flag3 = system & 8;
        k.Flag1 = system & 2;
        k.Flag0 = system & 1;
        k.Flag4 = system & 16;
        for (int n = 0; n < 4; ++n)
            k.StwKat[size_t(n)] = t->FieldByName(stw + QString::number(n + 1)).AsInteger();
        for (int n = 0; n < 6; ++n) {
            k.PersKat[size_t(n)] = t->FieldByName(pers + QString::number(n + 1)).AsInteger();
            const int f = t->FieldByName(QStringLiteral("PersFkt") + QString::number(n + 1)).AsInteger();
            // The address of an entry of Functions is stored, not its text, so Functions has to
            // keep its entries for as long as the cache is used. A negative LfdNr means "not
            // found" and becomes null, which FillCategoryTexts skips.
            const TLookupInfo* info = Functions ? &Functions->Find(f) : nullptr;
            k.PersFkt[size_t(n)] = info && info->LfdNr >= 0 ? info : nullptr;
        }
        FKategorien[k.LfdNr] = k;
    }
}

void TDbCaches::ReadStandorte(const QString& Table)
{
    FStandorte.clear();
    TTableHolder holder{OpenTableIn(Table, QString(), true, false, false)};
    TMyTable* t = holder.Table;
    const int lfdNr = FieldIndex(*t, QStringLiteral("LfdNr"), true);
    const int name = FieldIndex(*t, QStringLiteral("Name"), true);
    for (t->First(); !t->Eof(); t->Next())
        FStandorte[t->Fields(lfdNr).AsInteger()] = t->Fields(name).AsString();
}

// Returns a reference into the map, or to FDefault for an unknown number, so a caller gets a
// usable category either way and can tell the default by LfdNr -1. The reference holds until
// ReadKategorien or Clear.
const TKategorie& TDbCaches::Find(int Number) const
{
    const auto it = FKategorien.find(Number);
    return it == FKategorien.end() ? FDefault : it->second;
}

QString TDbCaches::Standort(int Key) const
{
    const auto it = FStandorte.find(Key);
    return it == FStandorte.end() ? QString() : it->second;
}

void TDbCaches::Clear()
{
    FKategorien.clear();
    FStandorte.clear();
}

// Slots without a usable category or function are passed over and keep what Info held, so Info has
// to be cleared first, as MapCommonRecording does.
void FillCategoryTexts(const TKategorie& Category, int Key, TAufnInfo& Info)
{
    constexpr int all = std::numeric_limits<int>::max();
    for (size_t k = 0; k < 6; ++k) {
        const TLookupInfo* function = Category.PersFkt[k];
        // The result is used without a null test: an unknown category is expected as an entry
        // whose LfdNr is 0 or less.
        TKatalogKategorie* cat = FindPersKategorie(Category.PersKat[k]);
        if (!function || cat->LfdNr <= 0)
            continue;
        Info.PersBez[k] = function->Name;
        Info.PersText[k] = PersText(cat, Key, function, all, false);
    }
    for (size_t k = 0; k < 4; ++k) {
        TKatalogKategorie* cat = FindStwKategorie(Category.StwKat[k]);
        if (cat->LfdNr <= 0)
            continue;
        Info.StwBez[k] = cat->Name;
        Info.StwText[k] = StwText(cat, Key, all);
    }
}

void EnsureCatalogues(const QString& Prefix, const QString& Folder)
{
    static QString openFor;
    // The "|" keeps the parts apart: without it, "A" with "BC" and "AB" with "C" would give the
    // same key.
    const QString key = Prefix + QLatin1Char('|') + Folder;
    if (openFor == key && StichwortKatalog().IsOpen() && PersonenKatalog().IsOpen())
        return;
    // Emptied before opening and set again only after both calls, so an exception halfway makes
    // the next call open everything anew.
    openFor.clear();
    SetDefaultDatabaseFolder(Folder);
    OpenStichwortKatalog(true, Prefix);
    OpenPersonenKatalog(true, Prefix);
    openFor = key;
}

QString ConfinedPicturePath(const QString& Folder, const QString& Name)
{
    const QString name = QString(Name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refuses "/x", "//server/x", "C:/x" and also "C:x". Backslashes were turned into slashes
    // above, so the Windows spellings meet the same tests.
    if (Folder.isEmpty() || name.isEmpty() || name.startsWith(QLatin1Char('/'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    // Compares whole path parts: "a..b.jpg" passes, "Bilder/../x.jpg" is refused even though it
    // would stay inside the folder.
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QString();
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    const QString file = QFileInfo(QDir(Folder).filePath(name)).canonicalFilePath();
    // The added "/" matters: for the folder "/db/Bilder" the file "/db/Bilder2/x.jpg" would
    // otherwise pass as lying inside.
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QString();
    // Regular files only: no FIFO, device or socket is ever opened.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(QFile::encodeName(file).toStdString()), error))
        return QString();
    return file;
}

bool LoadConfinedPicture(const QString& Folder, const QString& Name, QImage& Picture)
{
    const QString file = ConfinedPicturePath(Folder, Name);
    if (file.isEmpty())
        return false;
    const TGPDecodeResult result = TGPImageDecoder::DecodeFile(file);
    if (!result.Ok())
        return false;
    Picture = result.Image;
    return true;
}

void RequireFields(TMyTable& Table, std::initializer_list<const char*> Fields)
{
    for (const char* f : Fields)
        FieldIndex(Table, QString::fromLatin1(f), true);
}

// Adds to the media that Find returns, so they have to be loaded beforehand. RecordingIndex is not
// emptied here.
void BuildRecordingIndex(TMyTable& Recordings, bool OlderLayout, TDBKassInfo* (*Find)(int Key))
{
    const QString MediumField = OlderLayout ? QStringLiteral("KassNr") : QStringLiteral("MediumNr");
    const QString OrderField = OlderLayout ? QStringLiteral("Position") : QStringLiteral("Index");
    TMyTable& t = Recordings;
    t.CancelRange();
    int row = 0;
    // row advances in the loop header, so skipped records count too and the number stands for the
    // place in the table.
    for (t.First(); !t.Eof(); t.Next(), ++row) {
        if (t.FieldByName(QStringLiteral("Kategorie")).AsInteger() <= 0)
            continue;
        TDBKassInfo* medium = Find(t.FieldByName(MediumField).AsInteger());
        if (!medium)
            continue;
        // The map sorts its keys as text, so the padding is what gives numeric order: "000009"
        // comes before "000010", while a plain "10" would come before "9".
        QString key = IntToStrZeroPad(t.FieldByName(OrderField).AsInteger() - 1, 6);
        // Position 3 in row 41 gives "000002.000000041". In the newer layout a second recording
        // with the same index replaces the first.
        if (OlderLayout)
            key += QLatin1Char('.') + IntToStrZeroPad(row, 9);
        medium->RecordingIndex[key] = t.FieldByName(QStringLiteral("LfdNr")).AsInteger();
    }
}

void LoadMediaList(TMyTable& Media, TSortListT<TKassInfo>& List, const TFillMedium& Fill)
{
    List.Clear();
    Media.CancelRange();
    for (Media.First(); !Media.Eof(); Media.Next()) {
        auto info = std::make_unique<TDBKassInfo>();
        info->Key = Media.FieldByName(QStringLiteral("LfdNr")).AsInteger();
        info->Number = Media.FieldByName(QStringLiteral("Nummer")).AsInteger();
        info->Prefix = Media.FieldByName(QStringLiteral("Praefix")).AsString();
        info->Title = Media.FieldByName(QStringLiteral("Titel")).AsString();
        info->Location = Media.FieldByName(QStringLiteral("Standort")).AsInteger();
        if (Fill(Media, *info))
            List.Add(std::move(info));
    }
    List.Sort();
}

void FillCurrentMedium(const TDBKassInfo& Medium, const TNumberOptions& Options, const QString& VideoNorm,
                       const QString& Location, TMapRecording Map, int Limit)
{
    TMediumData& d = CurrentMedium;
    for (TAufnInfo& a : d.AufnInfos)
        ClearAufnInfo(a);
    d.KassPraefix = Medium.Prefix;
    d.KassTrenner = Options.Separator;
    d.KassZiffern = Options.LeadingZeros ? IntToStrZeroPad(Medium.Number, Options.Digits) : QString::number(Medium.Number);
    if (Medium.SubNumber > 0)
        d.KassZiffern += QStringLiteral(".%1").arg(Medium.SubNumber);
    d.KassTitel = Medium.Title;
    d.KassVideonorm = VideoNorm;
    d.KassStandort = Location;
    int count = 0;
    // -1 stands for "no recording read", so an end of 0 still counts and gives the length "0".
    int lastEnd = -1;
    for (const auto& [index, key] : Medium.RecordingIndex) {
        if (count >= qMin(Limit, MaxAufnahmen))
            break;
        int end = 0;
        // count moves on only after true, so the slot of a refused recording is offered to the
        // next one. This relies on Map leaving the slot untouched when it returns false.
        if (Map(key, d.AufnInfos[size_t(count)], end)) {
            ++count;
            lastEnd = end;
        }
    }
    d.AufnAnzahl = count;
    // The medium's length, else up to the end of the last recording read.
    if (Medium.LengthSeconds > 0)
        d.KassLaenge = QString::number(Medium.LengthSeconds / 60);
    else if (lastEnd >= 0)
        d.KassLaenge = QString::number(lastEnd / 60);
    else
        d.KassLaenge.clear();
    // Has to follow the loop, which fills in the class; without a recording the medium keeps its
    // own title.
    if (Medium.ClassTitle && count > 0)
        d.KassTitel = d.AufnInfos[0].Klasse;
}

bool MapCommonRecording(TMyTable& Recordings, int Key, const TDbCaches& Caches, TLookupClass* Classes,
                        const TNumberOptions& Options, TAufnInfo& Info, int& End, const TKategorie*& Category)
{
    TMyTable& t = Recordings;
    t.CancelRange();
    if (!t.FindKey(QStringLiteral("LfdNr"), Key) || t.FieldByName(QStringLiteral("Kategorie")).AsInteger() < 1)
        return false;
    // Cleared only after the record has been accepted, so FillCurrentMedium can reuse the slot
    // after false.
    ClearAufnInfo(Info);
    auto field = [&t](const char* Name) -> TMyField& { return t.FieldByName(QString::fromLatin1(Name)); };
    const TKategorie& cat = Caches.Find(field("Kategorie").AsInteger());
    // Points into the caches or to their default category and is valid until these are read again
    // or cleared.
    Category = &cat;
    Info.Titel = field("Titel").AsString();
    Info.Kategorie = cat.Name;
    Info.Klasse = Classes ? Classes->GetName(field("Klasse").AsInteger()) : QString();
    const int length = field("Laenge").AsInteger(), timeCode = field("TimeCode").AsInteger();
    Info.Laenge = FormatTimeCode(length, Options.LengthFormat, 0, false);
    Info.TimeCode = FormatTimeCode(timeCode, Options.TimeCodeFormat, 4, false);
    // A start at 3600 with a length of 5400 ends at 9000, which FillCurrentMedium can turn into
    // "150" minutes.
    End = timeCode + length;
    Info.Inhalt = field("Inhalt").AsString();
    Info.Kommentar = field("Kommentar").AsString();
    FillCategoryTexts(cat, Key, Info);
    return true;
}
