/*
 * Reads media, recordings and their lists from the tables of database version 4 or 5, through one
 * shared state that holds a single version at a time. Locating a database fills the location and
 * options, opening fetches the tables, and loading the caches checks the fields, reads the lists
 * and media and indexes the recordings. After that a medium can be made current, which maps its
 * recordings one by one from the joined tables. Calls for one version give nothing while the other
 * is open, and closing empties the state but keeps the location.
 */
#include "datasources/DatabaseKSV.h"
#include "controls/PackedDates.h"
#include "datasources/DatabaseSupport.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/PersonenKatalog.h"
#include "datasources/TLookupClass.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TimeCodeStuff.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

// Filled by the Locate functions and used by the later steps; CloseKSV leaves both as they are, so
// the same database can be opened again.
TDatabaseLocation KSVLocation;
TNumberOptions KSVOptions;

namespace {

constexpr int MaxInt = std::numeric_limits<int>::max();

// Lookup lists of version 5, in the order the mapping names them.
enum TKsvLookup
{
    lkGenresB,
    lkGenresS,
    lkArtDoku,
    lkArtKinder,
    lkArtReport,
    lkArtSport,
    lkArtSonst,
    lkArtUnterhaltung,
    lkArtBuehne,
    lkFassung,
    lkKlassen,
    lkMusikStil,
    lkPersFkts,
    lkTVSender,
    lkVideonorm,
    // Has to stay last: it is the size of the array of lists, which the other values index.
    lkCount
};

// The lists are owned here, while the tables are plain pointers that CloseKSV gives to FreeTable.
// Version becomes 4 or 5 only after the tables have opened, so a half-opened database counts as
// closed.
struct TKsvState
{
    int Version = 0; // 4 or 5 while tables are open
    TDbCaches Caches;
    std::array<std::unique_ptr<TLookupClass>, lkCount> Lookups;
    // Titel: the recordings ("KSV5-Titel", version 4 "KSV_Aufnahmen");
    // Aufnahmen: the broadcast data of version 5 (version 4 keeps it in the
    // recording itself).
    TMyTable *Titel = nullptr, *Aufnahmen = nullptr, *Bilder = nullptr, *Medien = nullptr;
    std::map<int, TMyTable*> Zusatz; // by category type: 1, 12, 2, 13, 9, 11
    // Kept after reading because the option names and symbols are applied again each time a medium
    // is made current.
    std::vector<TOptionRow> Options;   // the rows of the option table
    // Set when the recordings have been indexed; both cache loaders clear it to force a new index.
    bool IndexBuilt = false;
    // The key field of the data tables of a recording.
    QString ZusatzKey() const { return Version == 4 ? QStringLiteral("AufnNr") : QStringLiteral("TitelNr"); }
};

TKsvState& State()
{
    // Built on first use, so it does not depend on the order in which other global objects are
    // constructed.
    static TKsvState state;
    return state;
}

// Pairs a category type with the table that holds its extra fields. The type is the category's
// Basis, by which the mapping finds the table.
struct TZusatzTable
{
    int Type;
    const char* Name;
};
const TZusatzTable ZusatzTablesV5[] = {{1, "KSV5-TitelZus01"}, {12, "KSV5-TitelZus12"}, {2, "KSV5-TitelZus02"},
                                       {13, "KSV5-TitelZus13"}, {9, "KSV5-TitelZus09"}, {11, "KSV5-TitelZus11"}};
// Types 12 and 13 have no table here, so the mapping treats them as other categories.
const TZusatzTable ZusatzTablesV4[] = {
    {1, "KSV_AufnZusatz1"}, {2, "KSV_AufnZusatz2"}, {9, "KSV_AufnZusatz9"}, {11, "KSV_AufnZusatzB"}};

QString LookupName(int Which, int Number)
{
    TLookupClass* l = State().Lookups[size_t(Which)].get();
    // Gives empty text before the lists are loaded. For a number the list does not know, the
    // list's own default entry decides.
    return l ? l->GetName(Number) : QString();
}

const TLookupInfo* PersFunction(int N)
{
    TLookupClass* l = State().Lookups[lkPersFkts].get();
    if (!l)
        return nullptr;
    const TLookupInfo& f = l->Find(N);
    // A negative LfdNr marks an entry that was not found. This list is created with the default
    // -1, so an unknown function is not replaced by another one.
    return f.LfdNr < 0 ? nullptr : &f;
}

// The persons of a standard function in a standard person category.
QString Persons(int Key, int Function, int Category, bool Roles)
{
    return PersText(FindPersKategorie(Category), Key, PersFunction(Function), MaxInt, Roles);
}

void BuildTitelIndex()
{
    TKsvState& s = State();
    if (s.IndexBuilt || !s.Titel)
        return;
    // Set before the work, so a build that fails or is entered again is not repeated until a load
    // or a close clears the flag.
    s.IndexBuilt = true;
    // The media list has to be loaded by now, because the callback finds each recording's medium
    // in it.
    BuildRecordingIndex(*s.Titel, s.Version == 4, &FindKassInfoKSVRecord);
}

// Maps the recording of Key ("KSV5-Titel", version 4 "KSV_Aufnahmen") into
// Info; false when there is none or its category is below 1.
bool MapAufnahmeKSV(int Key, TAufnInfo& Info, int& EndSeconds)
{
    // Titel has to be open, which LoadMediumFromKSV tests before it passes this function on. The
    // common part leaves the table on the recording, and the field reads below take their values
    // from that row.
    TKsvState& s = State();
    const TKategorie* category = nullptr;
    if (!MapCommonRecording(*s.Titel, Key, s.Caches, s.Lookups[lkKlassen].get(), KSVOptions, Info, EndSeconds, category))
        return false;
    TMyTable& t = *s.Titel;
    const TKategorie& cat = *category;
    auto field = [&t](const char* Name) -> TMyField& { return t.FieldByName(QString::fromLatin1(Name)); };
    Info.Zusatz = field("ZusText").AsString();
    const quint32 opts = quint32(field("AufnOpts").AsInteger());
    // Each flag is one bit of AufnOpts: 552 is 512 + 32 + 8, so bits 9, 5 and 3 are set and give
    // stereo, wide screen and black and white. Bit 1 is not read.
    auto bit = [opts](int b) { return (opts >> b & 1u) != 0; };
    Info.LongPlay = bit(0);
    Info.Werbung = bit(2);
    Info.SW = bit(3);
    Info.TeilwSW = bit(4);
    Info.Breitbild = bit(5);
    for (int i = 0; i < 3; ++i)
        Info.BildOpt[size_t(i)] = bit(6 + i);
    Info.Stereo = bit(9);
    Info.Surround = bit(10);
    Info.Zweikanal = bit(11);
    for (int i = 0; i < 3; ++i)
        Info.TonOpt[size_t(i)] = bit(12 + i);
    Info.Wertung = field("AWertung").AsInteger();
    const int genre = field("Genre").AsInteger();
    // The meaning depends on the category's type: types 3 and 8 take it as the year, type 6 as the
    // FSK.
    const QString zusInfo = GetPositiveFieldText(field("ZusInfo"));
    // Broadcast data: version 4 keeps it in the recording, version 5 in the
    // broadcast record of the same key.
    TMyTable* broadcast = s.Version == 4 ? &t : nullptr;
    if (s.Version != 4 && s.Aufnahmen) {
        // A range left from an earlier use could hide the record from the key search.
        s.Aufnahmen->CancelRange();
        if (s.Aufnahmen->FindKey(QStringLiteral("TitelNr"), Key))
            broadcast = s.Aufnahmen;
    }
    // Without a broadcast record, date, time and sender stay as they came in.
    if (broadcast) {
        Info.Datum = PackedDateToStr(TPackedDate(broadcast->FieldByName(QStringLiteral("Datum")).AsInteger()));
        Info.Uhrzeit = TimeText(broadcast->FieldByName(QStringLiteral("Uhrzeit")).AsInteger());
        Info.Sender = LookupName(lkTVSender, broadcast->FieldByName(QStringLiteral("Sender")).AsInteger());
    }
    // Picture and sound texts of the set flags (options 1 to 3 only).
    QStringList bild, ton;
    if (Info.SW)
        bild << QStringLiteral("S/W");
    if (Info.TeilwSW)
        bild << QStringLiteral("Teilw. S/W");
    if (Info.Breitbild)
        bild << QStringLiteral("Breitbild");
    // The names come from the current database's option table: index 0 to 2 for the picture
    // options and 7 to 9 for the sound options. A set option without a name adds nothing to the
    // text, and value() gives an empty one for an index out of range.
    for (int i = 0; i < 3; ++i)
        if (Info.BildOpt[size_t(i)] && !OptionNames.value(i).isEmpty())
            bild << OptionNames.value(i);
    if (Info.Stereo)
        ton << QStringLiteral("Stereo");
    if (Info.Surround)
        ton << QStringLiteral("Surround");
    if (Info.Zweikanal)
        ton << QStringLiteral("Zweikanal");
    for (int i = 0; i < 3; ++i)
        if (Info.TonOpt[size_t(i)] && !OptionNames.value(7 + i).isEmpty())
            ton << OptionNames.value(7 + i);
    Info.BildInfos = bild.join(QLatin1Char(' '));
    Info.TonInfos = ton.join(QLatin1Char(' '));

    // The fields of the category's type.
    auto zusatz = [&s, Key](int Type) -> TMyTable* {
        // Looked up with find, because the index operator would add an empty entry for a type
        // without a table. A null result means no table or no record, and the fields that depend
        // on it are then left alone.
        const auto it = s.Zusatz.find(Type);
        if (it == s.Zusatz.end() || !it->second)
            return nullptr;
        it->second->CancelRange();
        return it->second->FindKey(s.ZusatzKey(), Key) ? it->second : nullptr;
    };
    // Version 4 has no types 12 and 13: such a category is "other" there.
    const int type = s.Version == 4 && (cat.Basis == 12 || cat.Basis == 13) ? -1 : cat.Basis;
    switch (type) {
    case 1:
    case 12:
        Info.Thema = LookupName(lkGenresS, genre);
        if (TMyTable* z = zusatz(type)) {
            Info.Land = z->FieldByName(QStringLiteral("Land")).AsString();
            Info.Jahr = z->FieldByName(QStringLiteral("Jahr1")).AsString();
            // Years 1998 and 1999 become "1998/1999"; with a second year of 0 only "1998" remains.
            if (z->FieldByName(QStringLiteral("Jahr2")).AsInteger() > 0)
                Info.Jahr += QLatin1Char('/') + z->FieldByName(QStringLiteral("Jahr2")).AsString();
            Info.FilmLaenge = GetPositiveFieldText(z->FieldByName(QStringLiteral("Laenge")));
            // The stored length is divided by 60 and the remainder dropped: 5430 gives 90.
            if (z->FieldByName(QStringLiteral("Laenge")).AsInteger() > 0)
                Info.FilmLaenge = QString::number(z->FieldByName(QStringLiteral("Laenge")).AsInteger() / 60);
            Info.Fassung = LookupName(lkFassung, z->FieldByName(QStringLiteral("Fassung")).AsInteger());
            Info.FSK = GetPositiveFieldText(z->FieldByName(QStringLiteral("FSK")));
        }
        // The numbers are the function and then the person category. Persons do not hang on the
        // extra record, so they are filled even when it is missing. The cast is read twice,
        // without and with roles.
        Info.Regie = Persons(Key, 1, 1, false);
        Info.Darsteller = Persons(Key, 3, 1, false);
        Info.DarstellerRolle = Persons(Key, 3, 1, true);
        Info.Musik = Persons(Key, 2, 2, false);
        break;
    case 2:
    case 13:
        // Uses the same genre list as types 1 and 12, but the extra table has a single year and
        // keeps the FSK in AbJahre.
        Info.Thema = LookupName(lkGenresS, genre);
        if (TMyTable* z = zusatz(type)) {
            Info.Land = z->FieldByName(QStringLiteral("Land")).AsString();
            Info.Jahr = GetPositiveFieldText(z->FieldByName(QStringLiteral("Jahr")));
            if (z->FieldByName(QStringLiteral("Laenge")).AsInteger() > 0)
                Info.FilmLaenge = QString::number(z->FieldByName(QStringLiteral("Laenge")).AsInteger() / 60);
            Info.Fassung = LookupName(lkFassung, z->FieldByName(QStringLiteral("Fassung")).AsInteger());
            Info.Staffel = GetPositiveFieldText(z->FieldByName(QStringLiteral("Staffel")));
            Info.FolgeNr = GetPositiveFieldText(z->FieldByName(QStringLiteral("FolgeNr")));
            Info.FSK = GetPositiveFieldText(z->FieldByName(QStringLiteral("AbJahre")));
        }
        Info.Regie = Persons(Key, 1, 1, false);
        Info.Stamm = Persons(Key, 5, 1, false);
        Info.StammRolle = Persons(Key, 5, 1, true);
        Info.Gast = Persons(Key, 4, 1, false);
        Info.GastRolle = Persons(Key, 4, 1, true);
        break;
    // Types 3 to 6, 8 and 10 have no extra table; they differ in the list that names the genre and
    // in the use of ZusInfo.
    case 3:
        Info.Thema = LookupName(lkArtReport, genre);
        Info.Jahr = zusInfo;
        Info.Moderation = Persons(Key, 9, 3, false);
        break;
    case 4:
        Info.Thema = LookupName(lkArtSport, genre);
        Info.Moderation = Persons(Key, 9, 3, false);
        break;
    case 5:
        Info.Thema = LookupName(lkArtUnterhaltung, genre);
        Info.Moderation = Persons(Key, 9, 3, false);
        break;
    case 6:
        Info.Thema = LookupName(lkArtKinder, genre);
        Info.FSK = zusInfo;
        break;
    case 8:
        Info.Thema = LookupName(lkArtDoku, genre);
        Info.Jahr = zusInfo;
        Info.Moderation = Persons(Key, 9, 3, false);
        break;
    case 9:
        Info.Thema = LookupName(lkMusikStil, genre);
        if (TMyTable* z = zusatz(9)) {
            // The fields for country and year are reused here: Land takes the place and Jahr the
            // full date.
            Info.Land = z->FieldByName(QStringLiteral("Ort")).AsString();
            Info.Jahr = PackedDateToStr(TPackedDate(z->FieldByName(QStringLiteral("Datum")).AsInteger()));
        }
        break;
    case 10: Info.Thema = LookupName(lkMusikStil, genre); break;
    case 11:
        Info.Thema = LookupName(lkGenresB, genre);
        if (TMyTable* z = zusatz(11)) {
            // Fassung takes the kind from the lkArtBuehne list here, not an entry of lkFassung.
            Info.Fassung = LookupName(lkArtBuehne, z->FieldByName(QStringLiteral("Art")).AsInteger());
            Info.Land = z->FieldByName(QStringLiteral("Ort")).AsString();
            Info.Jahr = PackedDateToStr(TPackedDate(z->FieldByName(QStringLiteral("Datum")).AsInteger()));
        }
        Info.Regie = Persons(Key, 1, 1, false);
        Info.Darsteller = Persons(Key, 3, 1, false);
        Info.DarstellerRolle = Persons(Key, 3, 1, true);
        Info.Autor = Persons(Key, 8, 4, false);
        Info.Komponist = Persons(Key, 7, 2, false);
        break;
    default: Info.Thema = LookupName(lkArtSonst, genre); break;
    }
    return true;
}

} // namespace

bool LocateKSV4()
{
    return LocateRegistryDatabase(3, KSVLocation, KSVOptions);
}

bool LocateKSV5Database()
{
    if (!LocateDatabase(4, QStringLiteral("KSV5_Main.inf"), QStringLiteral(".ks5db"), false, KSVLocation, KSVOptions))
        return false;
    // The folder is joined without a separator, so Folder has to end in one. Only version 5 needs
    // this, as version 4 keeps its pictures in the table itself.
    KSVLocation.PictureFolder = KSVLocation.Folder + QStringLiteral("Bilder/");
    return true;
}

// Looks in the located table folder, so LocateKSV4 has to succeed first.
int CheckKSV4()
{
    return CheckDatabase(KSVLocation.TableFolder, QStringLiteral("KSV_Kategorien"), 1);
}

int CheckKSV5()
{
    return CheckDatabase(KSVLocation.TableFolder, QStringLiteral("KSV5-Kategorien"), 3);
}

namespace {

// Opens the tables of a version (kept open) and checks that the lookup,
// category, location and option tables open.
bool OpenKSVTables(int Version, int& ErrorKind, QString& ErrorText)
{
    // Frees the tables of an earlier opening before their pointers are overwritten and sets
    // Version to 0, where it stays if opening fails.
    CloseKSV();
    SetDefaultDatabaseFolder(KSVLocation.TableFolder);
    TKsvState& s = State();
    // Opens a data table that stays open in the state. The list tables further down are opened
    // with other flags and their result is not kept, because ReadKSVLists reads them by name.
    auto keep = [](const char* Name, const char* Index = "") {
        return OpenTableIn(QString::fromLatin1(Name), QString::fromLatin1(Index), true, false, false);
    };
    try {
        if (Version == 4) {
            s.Titel = keep("KSV_Aufnahmen", "IdxKassNr");
            s.Bilder = keep("KSV_AufnBilder", "IdxAufnPos");
            for (const TZusatzTable& z : ZusatzTablesV4)
                s.Zusatz[z.Type] = keep(z.Name);
            s.Medien = keep("KSV_Kassetten");
            for (const char* name : {"KSV_GenresB", "KSV_GenresS", "KSV_ArtDoku", "KSV_ArtKinder", "KSV_ArtReport",
                                     "KSV_ArtSport", "KSV_ArtSonst", "KSV_ArtUnterhaltung", "KSV_ArtBuehne",
                                     "KSV_Fassung", "KSV_Klassen", "KSV_MusikStil", "KSV_Pers_Fkts", "KSV_TVSender",
                                     "KSV_Videonorm", "KSV_Kategorien", "KSV_Standorte", "KSV_AufnOpts"})
                OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
        } else {
            s.Titel = keep("KSV5-Titel");
            s.Aufnahmen = keep("KSV5-Aufnahmen");
            s.Bilder = keep("KSV5-TitelBilder", "IdxTitelPos");
            for (const TZusatzTable& z : ZusatzTablesV5)
                s.Zusatz[z.Type] = keep(z.Name);
            s.Medien = keep("KSV5-Medien");
            for (const char* name : {"KSV5-GenresB", "KSV5-GenresS", "KSV5-Arten", "KSV5-Fassungen", "KSV5-Klassen",
                                     "KSV5-MusikStil", "KSV5-Pers_Fkts", "KSV5-TVSender", "KSV5-Videonormen",
                                     "KSV5-Kategorien", "KSV5-Standorte", "KSV5-AufnOpts"})
                OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
        }
    } catch (const ETabError& e) {
        // Kind and message are passed out, and the tables opened before the failing one are freed
        // again.
        ErrorKind = e.Kind;
        ErrorText = e.Message();
        CloseKSV();
        return false;
    }
    // Set last, because the functions that read a medium or a picture take the version as the sign
    // that the tables are ready.
    s.Version = Version;
    return true;
}

// What the rows of the option table stand for: 1 long play, 2 a flag
// without data field, 3 advertising, 4 black and white, 5 partly black and
// white, 6 wide screen, 7 to 9 picture options 1 to 3, 10 stereo, 11
// two-channel, 12 surround, 13 to 15 sound options 1 to 3, 16 a flag
// without data field; version 5 goes on with 17 to 20 picture options 4 to
// 7, 21 to 24 sound options 4 to 7 and 25 to 28 extra options 1 to 4.
// Symbols: the program's flags first, the options from 9 on.
std::vector<TOptionTarget> KSVOptionTargets(int Version)
{
    // Each pair is the index of the option's name and that of its symbol, with -1 for none. Row 7,
    // picture option 1, gives name 0 and symbol 9; row 13, sound option 1, gives name 7 and symbol
    // 16. The order differs from the bits of AufnOpts, where surround comes before two-channel.
    std::vector<TOptionTarget> t = {{-1, 6}, {-1, -1}, {-1, 8}, {-1, 1}, {-1, 2}, {-1, 0}, {0, 9},  {1, 10},
                                    {2, 11}, {-1, 4},  {-1, 3}, {-1, 5}, {7, 16}, {8, 17}, {9, 18}, {-1, -1}};
    // The 12 further rows make 28. Names 3 to 6 carry on the picture options, 10 to 13 the sound
    // options, and 14 to 17 are the extra options.
    if (Version == 5) {
        for (int i = 0; i < 4; ++i)
            t.push_back({3 + i, 12 + i});
        for (int i = 0; i < 4; ++i)
            t.push_back({10 + i, 19 + i});
        for (int i = 0; i < 4; ++i)
            t.push_back({14 + i, 23 + i});
    }
    return t;
}

void ReadKSVOptions(const QString& Table, int Version)
{
    TKsvState& s = State();
    // The number of targets, 16 or 28, limits the rows read, so that rows and targets match by
    // position.
    s.Options = ReadOptionRows(Table, int(KSVOptionTargets(Version).size()));
    ApplyOptionRows(s.Options, KSVOptionTargets(Version));
}

// The lookup lists, each with its table of version 4 and of version 5
// (which keeps the kinds of recordings in one table, told apart by range)
// and the entry taken for an unknown value.
struct TKsvLookupSource
{
    TKsvLookup Which;
    int Default;
    const char* Table4;
    const char* Table5;
    int Range5;
};

// Which picks the slot, so the order of the rows does not matter, but each list needs its row: a
// slot left empty makes LookupName give empty text.
constexpr TKsvLookupSource KsvLookupSources[] = {
    {lkGenresB, 0, "KSV_GenresB", "KSV5-GenresB", -1},
    {lkGenresS, 0, "KSV_GenresS", "KSV5-GenresS", -1},
    {lkArtDoku, 8, "KSV_ArtDoku", "KSV5-Arten", 3},
    {lkArtKinder, 6, "KSV_ArtKinder", "KSV5-Arten", 4},
    {lkArtReport, 3, "KSV_ArtReport", "KSV5-Arten", 5},
    {lkArtSport, 4, "KSV_ArtSport", "KSV5-Arten", 6},
    {lkArtSonst, 7, "KSV_ArtSonst", "KSV5-Arten", 1},
    {lkArtUnterhaltung, 5, "KSV_ArtUnterhaltung", "KSV5-Arten", 8},
    {lkArtBuehne, 11, "KSV_ArtBuehne", "KSV5-Arten", 2},
    {lkFassung, 0, "KSV_Fassung", "KSV5-Fassungen", -1},
    {lkKlassen, 0, "KSV_Klassen", "KSV5-Klassen", -1},
    {lkMusikStil, 10, "KSV_MusikStil", "KSV5-MusikStil", -1},
    {lkPersFkts, -1, "KSV_Pers_Fkts", "KSV5-Pers_Fkts", -1},
    {lkTVSender, 0, "KSV_TVSender", "KSV5-TVSender", -1},
    {lkVideonorm, 0, "KSV_Videonorm", "KSV5-Videonormen", -1},
};

// The lookup lists, options, categories and locations of a version.
void ReadKSVLists(int Version)
{
    TKsvState& s = State();
    const bool v5 = Version == 5;
    // The lists come before the categories, which are read with the list of person functions.
    for (const TKsvLookupSource& l : KsvLookupSources)
        s.Lookups[l.Which] = std::make_unique<TLookupClass>(QString::fromLatin1(v5 ? l.Table5 : l.Table4), l.Default,
                                                            QString(), v5 ? l.Range5 : -1);
    const QString prefix = v5 ? QStringLiteral("KSV5-") : QStringLiteral("KSV_");
    ReadKSVOptions(prefix + QStringLiteral("AufnOpts"), Version);
    s.Caches.ReadKategorien(prefix + QStringLiteral("Kategorien"), v5, s.Lookups[lkPersFkts].get());
    s.Caches.ReadStandorte(prefix + QStringLiteral("Standorte"));
    // A global setting taken from this database's options, so it is set anew with each load and
    // before the media are read.
    NoPrefixNumbering = KSVOptions.SortWithoutPrefix();
}

} // namespace

bool OpenKSV4Tables(int& ErrorKind, QString& ErrorText)
{
    return OpenKSVTables(4, ErrorKind, ErrorText);
}

bool OpenKSV5Tables(int& ErrorKind, QString& ErrorText)
{
    return OpenKSVTables(5, ErrorKind, ErrorText);
}

void LoadKSV4Caches()
{
    // Call this only after OpenKSV4Tables has returned true, because the table pointers are used
    // directly.
    TKsvState& s = State();
    // Set again because the lists are opened by name alone and another database may have changed
    // the folder since the tables were opened.
    SetDefaultDatabaseFolder(KSVLocation.TableFolder);
    // The fields are checked before anything is read, so a table of another layout is noticed
    // before the lists and media are replaced.
    RequireFields(*s.Titel, {"LfdNr", "KassNr", "Position", "TimeCode", "Laenge", "Sender", "Datum", "Uhrzeit",
                             "AufnOpts", "Titel", "Kategorie", "Klasse", "Genre", "AWertung", "SymbolNr", "ZusText",
                             "ZusInfo", "Inhalt", "Kommentar"});
    RequireFields(*s.Bilder, {"LfdNr", "AufnNr", "Pos", "Name", "Bitmap"});
    RequireFields(*s.Zusatz[1], {"AufnNr", "Land", "Jahr1", "Jahr2", "Laenge", "Fassung", "FSK"});
    RequireFields(*s.Zusatz[2], {"AufnNr", "Land", "Jahr", "Laenge", "Fassung", "Staffel", "FolgeNr", "AbJahre"});
    RequireFields(*s.Zusatz[9], {"AufnNr", "Ort", "Datum"});
    RequireFields(*s.Zusatz[11], {"AufnNr", "Art", "Ort", "Datum"});
    RequireFields(*s.Medien, {"LfdNr", "Art", "Praefix", "Nummer", "Titel", "Laenge", "Videonorm", "Standort",
                              "SymbolQuelle", "SymbolNr", "KlassenTitel"});

    ReadKSVLists(4);

    // Media of kind 1 (video).
    LoadMediaList(*s.Medien, KassInfosKSV(), [](TMyTable& m, TDBKassInfo& info) {
        if (m.FieldByName(QStringLiteral("Art")).AsInteger() != 1)
            return false;
        info.LengthSeconds = MinutesToSeconds(m.FieldByName(QStringLiteral("Laenge")).AsInteger());
        info.VideoNorm = m.FieldByName(QStringLiteral("Videonorm")).AsInteger();
        info.ClassTitle = m.FieldByName(QStringLiteral("KlassenTitel")).AsInteger() != 0;
        return true;
    });
    // The index is built after the media list, since it ties the recordings to those media; the
    // flag is cleared first, or BuildTitelIndex would return at once.
    s.IndexBuilt = false;
    BuildTitelIndex();
}

void LoadKSV5Caches()
{
    // Call this only after OpenKSV5Tables has returned true, because the table pointers are used
    // directly.
    TKsvState& s = State();
    SetDefaultDatabaseFolder(KSVLocation.TableFolder);
    // Field positions (all required).
    RequireFields(*s.Titel, {"LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "AufnOpts", "Titel", "Kategorie",
                             "Klasse", "Genre", "AWertung", "SymbolNr", "ZusText", "ZusInfo", "ExtraText1",
                             "ExtraText2", "ExtraText3", "ExtraText4", "Wertung1", "Wertung2", "TonKanalA",
                             "TonKanalB", "HDSNummer", "EWertung", "Inhalt", "Kommentar"});
    RequireFields(*s.Aufnahmen, {"TitelNr", "Sender", "Datum", "Uhrzeit", "AufnGeraet", "BildQualitaet", "TonQualitaet"});
    RequireFields(*s.Bilder, {"LfdNr", "TitelNr", "Pos", "Name", "Datei"});
    RequireFields(*s.Medien, {"LfdNr", "Art", "Praefix", "Nummer", "Titel", "Laenge", "Videonorm", "Standort",
                              "SymbolQuelle", "SymbolNr", "KlassenTitel", "ErsterTitel", "Bild", "Infos"});
    for (int type : {1, 12, 2, 13})
        RequireFields(*s.Zusatz[type], {"TitelNr", "Land", "Laenge", "Fassung"});
    for (int type : {9, 11})
        RequireFields(*s.Zusatz[type], {"TitelNr", "Ort", "Datum"});

    ReadKSVLists(5);

    // Media of kind 1, 5 or 7 (7: with a sub-number).
    LoadMediaList(*s.Medien, KassInfosKSV(), [](TMyTable& m, TDBKassInfo& info) {
        const int art = m.FieldByName(QStringLiteral("Art")).AsInteger();
        if (art != 1 && art != 5 && art != 7)
            return false;
        info.LengthSeconds = MinutesToSeconds(m.FieldByName(QStringLiteral("Laenge")).AsInteger());
        info.VideoNorm = m.FieldByName(QStringLiteral("Videonorm")).AsInteger();
        info.ClassTitle = m.FieldByName(QStringLiteral("KlassenTitel")).AsInteger() != 0;
        // For kind 7 the SymbolQuelle field carries the sub-number, which later becomes part of
        // the formatted medium number.
        if (art == 7)
            info.SubNumber = m.FieldByName(QStringLiteral("SymbolQuelle")).AsInteger();
        return true;
    });
    s.IndexBuilt = false;
    BuildTitelIndex();
}

// Also runs before anything was opened and after a failed opening, so it has to cope with null
// tables and missing lists.
void CloseKSV()
{
    TKsvState& s = State();
    for (auto& l : s.Lookups)
        l.reset();
    FreeTable(s.Titel);
    FreeTable(s.Aufnahmen);
    FreeTable(s.Bilder);
    FreeTable(s.Medien);
    for (auto& [type, table] : s.Zusatz)
        FreeTable(table);
    s.Zusatz.clear();
    s.Caches.Clear();
    s.Options.clear();
    s.IndexBuilt = false;
    s.Version = 0;
    // The media hold record numbers of the closed tables, so they are cleared together with them.
    KassInfosKSV().Clear();
}

TDBKassInfo* FindKassInfoKSVRecord(int Key)
{
    // Gives null both for an unknown key and for an entry that is not a database medium.
    return dynamic_cast<TDBKassInfo*>(FindKassInfoKSV(Key));
}

QString FormatKassNrKSV(const QString& Prefix, int Number, int SubNumber)
{
    return FormatDatabaseNumber(KSVOptions, Prefix, Number, SubNumber);
}

QString KassNrTextKSV(const TKassInfo* Info)
{
    return Info ? FormatKassNrKSV(Info->Prefix, Info->Number, Info->SubNumber) : QString();
}

const TKategorie& FindKategorieKSV(int Number)
{
    return State().Caches.Find(Number);
}

QString StandortNameKSV(int Key)
{
    return State().Caches.Standort(Key);
}

namespace {

void LoadMediumFromKSV(int Version, const TKassInfo* Info)
{
    // Info may be null or belong to another source; then, as with closed tables or the other
    // version, the current medium stays as it was.
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    TKsvState& s = State();
    if (!medium || !s.Titel || s.Version != Version)
        return;
    // The catalogues have to be there before the recordings are mapped, because the mapping looks
    // up persons in them.
    EnsureCatalogues(Version == 4 ? QStringLiteral("KSV_") : QStringLiteral("KSV5-"), KSVLocation.TableFolder);
    // Returns at once when the cache loader has already built the index.
    BuildTitelIndex();
    // The option names and symbols are this database's while its medium is current.
    ApplyOptionRows(s.Options, KSVOptionTargets(Version));
    // Version 4 takes at most 14 recordings of a medium.
    FillCurrentMedium(*medium, KSVOptions, LookupName(lkVideonorm, medium->VideoNorm), StandortNameKSV(medium->Location),
                      MapAufnahmeKSV, Version == 4 ? 14 : MaxAufnahmen);
}

// N counts from 1 in the order of the medium's index, so N = 1 gives the first entry. A number
// outside the index, or a medium of another source, gives -1.
int GetAufnahmeLfdNrKSV(const TKassInfo* Info, int N)
{
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    if (!medium || N < 1 || N > int(medium->RecordingIndex.size()))
        return -1;
    auto it = medium->RecordingIndex.begin();
    std::advance(it, N - 1);
    return it->second;
}

} // namespace

void LoadMediumFromKSV4(const TKassInfo* Info)
{
    LoadMediumFromKSV(4, Info);
}

void LoadMediumFromKSV5(const TKassInfo* Info)
{
    LoadMediumFromKSV(5, Info);
}

int GetAufnahmeLfdNrKSV4(const TKassInfo* Info, int N)
{
    // The version is tested because record numbers of one version mean nothing in the tables of
    // the other.
    return State().Version == 4 ? GetAufnahmeLfdNrKSV(Info, N) : -1;
}

int GetAufnahmeLfdNrKSV5(const TKassInfo* Info, int N)
{
    return State().Version == 5 ? GetAufnahmeLfdNrKSV(Info, N) : -1;
}

bool LoadAufnahmeBildKSV4(int RecordingKey, int N, QImage& Picture)
{
    TKsvState& s = State();
    // Emptied first, so a failure leaves no earlier picture behind.
    Picture = QImage();
    if (!s.Bilder || s.Version != 4)
        return false;
    try {
        TMyTable& b = *s.Bilder;
        // Limits the table to this recording's pictures in the order of Pos; the count below is
        // then that of the recording.
        b.SetRange({QStringLiteral("AufnNr")}, {RecordingKey}, {QStringLiteral("Pos")});
        if (b.RecordCount() == 0 || N > b.RecordCount())
            return false;
        // N counts from 1 and the range starts on its first row, so N = 3 moves on twice.
        for (int i = 1; i < N; ++i)
            b.Next();
        // Version 4 stores the picture's bytes in the record itself.
        const TGPDecodeResult result = TGPImageDecoder::Decode(b.FieldByName(QStringLiteral("Bitmap")).AsBytes());
        if (!result.Ok())
            return false;
        Picture = result.Image;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadAufnahmeBildKSV5(int RecordingKey, int N, QImage& Picture)
{
    TKsvState& s = State();
    Picture = QImage();
    if (!s.Bilder || s.Version != 5)
        return false;
    try {
        TMyTable& b = *s.Bilder;
        // Works as in version 4, but the key field is TitelNr.
        b.SetRange({QStringLiteral("TitelNr")}, {RecordingKey}, {QStringLiteral("Pos")});
        if (b.RecordCount() == 0 || N > b.RecordCount())
            return false;
        for (int i = 1; i < N; ++i)
            b.Next();
        // The record holds only a file name; the picture is loaded from the folder that
        // LocateKSV5Database has set.
        return LoadConfinedPicture(KSVLocation.PictureFolder, b.FieldByName(QStringLiteral("Datei")).AsString(), Picture);
    } catch (const std::exception&) {
        return false;
    }
}
