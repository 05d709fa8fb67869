/*
 * Reads a media database of one of two table layouts into one shared state and fills the current
 * medium from it. The calls build on each other: locating sets ODRLocation and ODROptions,
 * checking and opening use that folder, loading the caches needs the open tables, and loading a
 * medium needs the caches. Both versions share the opening, the mapping of common fields and the
 * loading of a medium, and differ in table names, in the lookup lists and in how picture and sound
 * texts are put together. CloseODR takes the state back to unconnected and also runs at the start
 * of each opening.
 */
#include "datasources/DatabaseODR.h"
#include "controls/PackedDates.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/TLookupClass.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TimeCodeStuff.h"
#include "foundation/services/TDataID.h"

// Written by the locate functions and left alone by CloseODR. OpenODRTables depends on that: it
// closes first and then still takes the table folder from here.
TDatabaseLocation ODRLocation;
TNumberOptions ODROptions;

namespace {

// Lookup lists; version 1 has no "BildInfos" list.
enum TOdrLookup
{
    // The values index TOdrState::Lookups, and their order is also that of the table names in
    // LoadODR2Caches. A value inserted here needs its name at the same place there, or the lists
    // after it get swapped.
    lkVideonormen,
    lkOdrKlassen,
    lkBildInfos,
    lkTonInfos,
    lkQualitaetTon,
    lkQualitaetBild,
    lkOdrPersFkts,
    // Has to stay last, because it gives the size of the lookup array and of the name list.
    lkOdrCount
};

struct TOdrState
{
    // Set only after the tables have opened, so after a failed opening it is still 0 and
    // LoadMediumFromODR refuses to load.
    int Version = 0; // 1 or 2 while tables are open
    TDbCaches Caches;
    std::array<std::unique_ptr<TLookupClass>, lkOdrCount> Lookups;
    // Aufnahmen: the recordings ("ODR2-Aufnahmen", version 1 "ODR_Aufnahme");
    // Medien: "ODR2-Medien" or "ODR_Kassetten"; Kassetten: version 2 only.
    TMyTable *Aufnahmen = nullptr, *Medien = nullptr, *Kassetten = nullptr;
    // Names of picture options 1 to 5 and sound options 1 to 6.
    std::array<QString, 5> BildOpt;
    // The names are filled by LoadODR2Caches alone; the version 1 mapping does not use them.
    std::array<QString, 6> TonOpt;
    // Stays empty under version 1, since CloseODR clears it and only LoadODR2Caches fills it.
    std::vector<TOptionRow> Options; // the rows of the option table (version 2)
    bool IndexBuilt = false;
};

TOdrState& OdrState()
{
    static TOdrState state;
    return state;
}

// Gives an empty text while the list is not loaded, as for lkBildInfos under version 1. Which is
// not range-checked and must lie below lkOdrCount.
QString OdrLookupName(int Which, int Number)
{
    TLookupClass* l = OdrState().Lookups[size_t(Which)].get();
    return l ? l->GetName(Number) : QString();
}

// Runs at the end of loading the caches and again before each medium, where it normally returns at
// once because of the flag. The media list must be filled first, since FindKassInfoODRRecord is
// the lookup handed to the build.
void BuildIndex()
{
    TOdrState& s = OdrState();
    if (s.IndexBuilt || !s.Aufnahmen)
        return;
    // Set before the build, so a build that throws is not started again by the next medium.
    s.IndexBuilt = true;
    BuildRecordingIndex(*s.Aufnahmen, s.Version == 1, &FindKassInfoODRRecord);
}

// The fields both versions read alike: the common ones and the date range.
// The recordings table on the record of Key, or nullptr when it is not taken.
TMyTable* MapOdrRecording(int Key, TAufnInfo& Info, int& EndSeconds)
{
    // The table pointer is used unchecked here; LoadMediumFromODR has tested it before it passes
    // on the mapping functions.
    TOdrState& s = OdrState();
    const TKategorie* category = nullptr;
    if (!MapCommonRecording(*s.Aufnahmen, Key, s.Caches, s.Lookups[lkOdrKlassen].get(), ODROptions, Info, EndSeconds,
                            category))
        return nullptr;
    TMyTable& t = *s.Aufnahmen;
    // The table still stands on the record found by MapCommonRecording, so both ends of the range
    // come from that recording without a second search.
    Info.Datum = PackedDateRangeToStr(TPackedDate(t.FieldByName(QStringLiteral("VonDatum")).AsInteger()),
                                      TPackedDate(t.FieldByName(QStringLiteral("BisDatum")).AsInteger()));
    return &t;
}

// Maps the "ODR_Aufnahme" record of Key into Info: besides the common
// fields long play and the picture and sound quality texts.
bool MapAufnahmeODR1(int Key, TAufnInfo& Info, int& EndSeconds)
{
    TMyTable* t = MapOdrRecording(Key, Info, EndSeconds);
    if (!t)
        return false;
    auto field = [t](const char* Name) -> TMyField& { return t->FieldByName(QString::fromLatin1(Name)); };
    Info.LongPlay = field("LongPlay").AsInteger() != 0;
    Info.BildInfos = OdrLookupName(lkQualitaetBild, field("BildQualitaet").AsInteger());
    QStringList ton{OdrLookupName(lkTonInfos, field("TonInfo").AsInteger()),
                    OdrLookupName(lkQualitaetTon, field("TonQualitaet").AsInteger())};
    // Drops whichever part has no name, so that no separator is left over: an info "A" without a
    // quality gives "A", not "A / ".
    ton.removeAll(QString());
    Info.TonInfos = ton.join(QStringLiteral(" / "));
    return true;
}

// Maps one version 2 recording: the common fields first, then the flags packed into AufnOpts, and
// from these the picture and sound texts. Bit b belongs to row b + 1 of the option table. For
// example, AufnOpts 1044 is 1024 + 16 + 4, so bits 10, 4 and 2 are set: stereo, wide screen and
// black and white, which gives the picture text "S/W Breitbild".
bool MapAufnahmeODR2(int Key, TAufnInfo& Info, int& EndSeconds)
{
    TOdrState& s = OdrState();
    TMyTable* t = MapOdrRecording(Key, Info, EndSeconds);
    if (!t)
        return false;
    auto field = [t](const char* Name) -> TMyField& { return t->FieldByName(QString::fromLatin1(Name)); };
    const quint32 opts = quint32(field("AufnOpts").AsInteger());
    // The shift binds tighter than the mask, so this tests (opts >> b) & 1.
    auto bit = [opts](int b) { return (opts >> b & 1u) != 0; };
    Info.LongPlay = bit(0);
    Info.SW = bit(2);
    Info.TeilwSW = bit(3);
    Info.Breitbild = bit(4);
    for (int i = 0; i < 5; ++i)
        Info.BildOpt[size_t(i)] = bit(5 + i);
    Info.Stereo = bit(10);
    Info.Zweikanal = bit(11);
    for (int i = 0; i < 4; ++i)
        Info.TonOpt[size_t(i)] = bit(12 + i);
    // Picture text: info and quality, or "S/W"; then the further flags.
    QString bild = OdrLookupName(lkBildInfos, field("BildInfo").AsInteger());
    const QString quality = OdrLookupName(lkQualitaetBild, field("BildQualitaet").AsInteger());
    if (!quality.isEmpty())
        bild = bild.isEmpty() ? quality : bild + QStringLiteral(" / ") + quality;
    // Replaces info and quality altogether. It has to come before the calls of add, as it would
    // otherwise wipe out the flags they append.
    if (Info.SW)
        bild = QStringLiteral("S/W");
    // Appends with one space between the parts and none in front of the first. Empty texts are
    // skipped, so a picture option without a name leaves no gap.
    auto add = [&bild](const QString& Text) {
        if (Text.isEmpty())
            return;
        if (!bild.isEmpty())
            bild += QLatin1Char(' ');
        bild += Text;
    };
    if (Info.TeilwSW)
        add(QStringLiteral("Teilw. S/W"));
    if (Info.Breitbild)
        add(QStringLiteral("Breitbild"));
    for (int i = 0; i < 5; ++i)
        if (Info.BildOpt[size_t(i)])
            add(s.BildOpt[size_t(i)]);
    Info.BildInfos = bild;
    QStringList ton;
    if (Info.Stereo)
        ton << QStringLiteral("Stereo");
    if (Info.Zweikanal)
        ton << QStringLiteral("Zweikanal");
    for (int i = 0; i < 6; ++i)
        if (Info.TonOpt[size_t(i)] && !s.TonOpt[size_t(i)].isEmpty())
            ton << s.TonOpt[size_t(i)];
    Info.TonInfos = ton.join(QLatin1Char(' '));
    return true;
}

} // namespace

namespace {

// What the rows of the option table of version 2 stand for: 1 long play,
// 2 a flag without data field, 3 black and white, 4 partly black and white,
// 5 wide screen, 6 to 10 picture options 1 to 5, 11 stereo, 12
// two-channel, 13 to 18 sound options 1 to 6, 19 to 22 extra options 1 to
// 4. Later rows carry options without a data field.
std::vector<TOptionTarget> ODROptionTargets()
{
    // The position is the link to the table: entry n - 1 belongs to row n, so an entry inserted in
    // the middle shifts the meaning of all rows after it. The five entries here are followed by 5
    // + 2 + 6 + 4, 22 in all; row 13, the first sound option, is {7, 16} and row 19, the first
    // extra option, is {14, 23}.
    std::vector<TOptionTarget> t = {{-1, 6}, {-1, -1}, {-1, 1}, {-1, 2}, {-1, 0}};
    for (int i = 0; i < 5; ++i)
        t.push_back({i, 9 + i});
    t.push_back({-1, 4});
    t.push_back({-1, 3});
    for (int i = 0; i < 6; ++i)
        t.push_back({7 + i, 16 + i});
    for (int i = 0; i < 4; ++i)
        t.push_back({14 + i, 23 + i});
    return t;
}

} // namespace

bool LocateODR1()
{
    return LocateRegistryDatabase(5, ODRLocation, ODROptions);
}

bool LocateODR2Database()
{
    return LocateDatabase(6, QStringLiteral("ODR2_Main.inf"), QStringLiteral(".od2db"), true, ODRLocation, ODROptions);
}

int CheckODR1()
{
    // Needs the folder set by LocateODR1; the category table is the one the check is made on.
    return CheckDatabase(ODRLocation.TableFolder, QStringLiteral("ODR_Kategorien"), 1);
}

int CheckODR2()
{
    return CheckDatabase(ODRLocation.TableFolder, QStringLiteral("ODR2-Kategorien"), 2);
}

namespace {

// Opens all tables of one version or none: an ETabError is turned into ErrorKind and ErrorText,
// and what was opened until then is closed again. On success both outputs keep the values they
// came with.
bool OpenODRTables(int Version, int& ErrorKind, QString& ErrorText)
{
    // Drops the previous connection, of either version, before the table pointers are overwritten.
    CloseODR();
    SetDefaultDatabaseFolder(ODRLocation.TableFolder);
    TOdrState& s = OdrState();
    try {
        if (Version == 1) {
            s.Aufnahmen = OpenTableIn(QStringLiteral("ODR_Aufnahme"), QStringLiteral("IdxKassNr"), true, false, false);
            s.Medien = OpenTableIn(QStringLiteral("ODR_Kassetten"), QString(), true, false, false);
            for (const char* name : {"ODR_Kategorien", "ODR_Klassifizierung", "ODR_Standorte", "ODR_Videonorm",
                                     "ODR_TonInfo", "ODR_QualitaetBild", "ODR_QualitaetTon", "ODR_Pers_Fkts"})
                OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
        } else {
            s.Aufnahmen = OpenTableIn(QStringLiteral("ODR2-Aufnahmen"), QString(), true, false, false);
            s.Medien = OpenTableIn(QStringLiteral("ODR2-Medien"), QString(), true, false, false);
            s.Kassetten = OpenTableIn(QStringLiteral("ODR2-Kassetten"), QString(), true, false, false);
            for (const char* name : {"ODR2-Kategorien", "ODR2-Klassen", "ODR2-Standorte", "ODR2-Videonormen",
                                     "ODR2-BildInfos", "ODR2-TonInfos", "ODR2-QualitaetBild", "ODR2-QualitaetTon",
                                     "ODR2-Pers_Fkts", "ODR2-AufnOpts"})
                OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
        }
    } catch (const ETabError& e) {
        ErrorKind = e.Kind;
        ErrorText = e.Message();
        // Frees the tables opened before the failing one, so no half-open connection remains.
        CloseODR();
        return false;
    }
    s.Version = Version;
    return true;
}

} // namespace

bool OpenODR1Tables(int& ErrorKind, QString& ErrorText)
{
    return OpenODRTables(1, ErrorKind, ErrorText);
}

bool OpenODR2Tables(int& ErrorKind, QString& ErrorText)
{
    return OpenODRTables(2, ErrorKind, ErrorText);
}

// Requires a successful OpenODR1Tables, as the table pointers are used without a test.
void LoadODR1Caches()
{
    TOdrState& s = OdrState();
    SetDefaultDatabaseFolder(ODRLocation.TableFolder);
    // Covers the fields that MapAufnahmeODR1 and the shared mapping later ask for by name; a field
    // newly read there belongs in this list too.
    RequireFields(*s.Aufnahmen, {"LfdNr", "KassNr", "Position", "Loeschen", "TimeCode", "VonDatum", "BisDatum",
                                 "Laenge", "LongPlay", "TonInfo", "AufnGeraet", "Titel", "Kategorie", "Klasse",
                                 "BildQualitaet", "TonQualitaet", "Generation", "Inhalt", "Kommentar"});
    RequireFields(*s.Medien, {"LfdNr", "Praefix", "Nummer", "Titel", "Laenge", "Videonorm", "Standort"});
    const std::pair<TOdrLookup, const char*> lookups[] = {
        {lkVideonormen, "ODR_Videonorm"},       {lkOdrKlassen, "ODR_Klassifizierung"},
        {lkTonInfos, "ODR_TonInfo"},            {lkQualitaetTon, "ODR_QualitaetTon"},
        {lkQualitaetBild, "ODR_QualitaetBild"}, {lkOdrPersFkts, "ODR_Pers_Fkts"}};
    for (const auto& [which, name] : lookups)
        s.Lookups[size_t(which)] = std::make_unique<TLookupClass>(QString::fromLatin1(name), 0, QString());
    // Takes the lkOdrPersFkts list as input, so the lookup lists must be created before this.
    s.Caches.ReadKategorien(QStringLiteral("ODR_Kategorien"), false, s.Lookups[lkOdrPersFkts].get());
    s.Caches.ReadStandorte(QStringLiteral("ODR_Standorte"));

    // Every medium of the table, each with its length and video norm.
    LoadMediaList(*s.Medien, KassInfosODR(), [](TMyTable& m, TDBKassInfo& info) {
        info.LengthSeconds = MinutesToSeconds(m.FieldByName(QStringLiteral("Laenge")).AsInteger());
        info.VideoNorm = m.FieldByName(QStringLiteral("Videonorm")).AsInteger();
        return true;
    });
    // The media list is new, so the index has to be built anew; with the flag still set,
    // BuildIndex would return without doing anything.
    s.IndexBuilt = false;
    BuildIndex();
}

// Like LoadODR1Caches it needs the tables open, here those of version 2 including Kassetten, which
// is searched for each cassette while the media list is read.
void LoadODR2Caches()
{
    TOdrState& s = OdrState();
    SetDefaultDatabaseFolder(ODRLocation.TableFolder);
    RequireFields(*s.Aufnahmen, {"LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "VonDatum", "BisDatum", "Titel",
                                 "Kategorie", "Klasse", "AufnGeraet", "AufnOpts", "BildInfo", "TonInfo", "BildQualitaet",
                                 "TonQualitaet", "TonKanalA", "TonKanalB", "ExtraTextA", "ExtraTextB", "ExtraTextC",
                                 "ExtraTextD", "TechInfos", "Inhalt", "Kommentar"});
    RequireFields(*s.Medien, {"LfdNr", "MedienArt", "Praefix", "Nummer", "Titel", "Standort", "SymbolQu", "SymbolNr",
                              "KlassenTitel", "ErsterTitel", "Infos"});
    RequireFields(*s.Kassetten, {"MediumNr", "Laenge", "Videonorm"});

    const char* const lookups[lkOdrCount] = {"ODR2-Videonormen", "ODR2-Klassen", "ODR2-BildInfos", "ODR2-TonInfos",
                                          "ODR2-QualitaetTon", "ODR2-QualitaetBild", "ODR2-Pers_Fkts"};
    for (int i = 0; i < lkOdrCount; ++i)
        s.Lookups[size_t(i)] = std::make_unique<TLookupClass>(QString::fromLatin1(lookups[i]), i == lkOdrPersFkts ? -1 : 0,
                                                              QString());

    s.Options = ReadOptionRows(QStringLiteral("ODR2-AufnOpts"), int(ODROptionTargets().size()));
    // Takes row numbers from 1 and gives an empty name for rows the table lacks: with 8 rows,
    // row(8) is the last one and row(9) is empty. The mapping then leaves such an option out of
    // the text.
    auto row = [&s](int r) { return r - 1 < int(s.Options.size()) ? s.Options[size_t(r - 1)].Name : QString(); };
    for (int i = 0; i < 5; ++i)
        s.BildOpt[size_t(i)] = row(6 + i);
    for (int i = 0; i < 6; ++i)
        s.TonOpt[size_t(i)] = row(13 + i);

    s.Caches.ReadKategorien(QStringLiteral("ODR2-Kategorien"), true, s.Lookups[lkOdrPersFkts].get());
    s.Caches.ReadStandorte(QStringLiteral("ODR2-Standorte"));

    // Media of kind 2 (cassettes, with length and video norm), 3 and 4.
    LoadMediaList(*s.Medien, KassInfosODR(), [&s](TMyTable& m, TDBKassInfo& info) {
        const int art = m.FieldByName(QStringLiteral("MedienArt")).AsInteger();
        // Returning false leaves the medium out of the list.
        if (art < 2 || art > 4)
            return false;
        info.ClassTitle = m.FieldByName(QStringLiteral("KlassenTitel")).AsInteger() != 0;
        if (art == 2) {
            // Lifts any range still set on the table, so the search is not confined to part of it.
            s.Kassetten->CancelRange();
            // A cassette without a row here stays in the list, with length and video norm as they
            // were, just like media of kinds 3 and 4.
            if (s.Kassetten->FindKey(QStringLiteral("MediumNr"), info.Key)) {
                info.VideoNorm = s.Kassetten->FieldByName(QStringLiteral("Videonorm")).AsInteger();
                info.LengthSeconds = MinutesToSeconds(s.Kassetten->FieldByName(QStringLiteral("Laenge")).AsInteger());
            }
        }
        return true;
    });
    s.IndexBuilt = false;
    BuildIndex();
}

// Also runs when nothing is open, since OpenODRTables calls it first. Clearing the version and the
// media list as well keeps a later load from working with data of the old connection.
void CloseODR()
{
    TOdrState& s = OdrState();
    for (auto& l : s.Lookups)
        l.reset();
    FreeTable(s.Aufnahmen);
    FreeTable(s.Medien);
    FreeTable(s.Kassetten);
    s.Caches.Clear();
    s.Options.clear();
    s.IndexBuilt = false;
    s.Version = 0;
    KassInfosODR().Clear();
}

// Gives nullptr when there is no such medium or when the entry is not a TDBKassInfo.
TDBKassInfo* FindKassInfoODRRecord(int Key)
{
    return dynamic_cast<TDBKassInfo*>(FindKassInfoODR(Key));
}

QString FormatKassNrODR(const QString& Prefix, int Number)
{
    // The last argument is the sub-number, which is always 0 for this database.
    return FormatDatabaseNumber(ODROptions, Prefix, Number, 0);
}

QString KassNrTextODR(const TKassInfo* Info)
{
    return Info ? FormatKassNrODR(Info->Prefix, Info->Number) : QString();
}

// The reference comes from the caches and should not be kept across CloseODR, which clears them.
const TKategorie& FindKategorieODR(int Number)
{
    return OdrState().Caches.Find(Number);
}

QString StandortNameODR(int Key)
{
    return OdrState().Caches.Standort(Key);
}

namespace {

void LoadMediumFromODR(int Version, const TKassInfo* Info)
{
    // The cast yields nullptr both for no medium and for one that is not a TDBKassInfo, so the
    // test below covers both. While nothing is open the version is 0 and matches neither 1 nor 2.
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    TOdrState& s = OdrState();
    if (!medium || !s.Aufnahmen || s.Version != Version)
        return;
    // The prefix selects the tables of the connected version in its own folder.
    EnsureCatalogues(Version == 1 ? QStringLiteral("ODR_") : QStringLiteral("ODR2-"), ODRLocation.TableFolder);
    BuildIndex();
    // The option names and symbols are this database's while its medium is
    // current (version 1 has no options).
    ApplyOptionRows(s.Options, ODROptionTargets());
    // Version 1 takes at most 14 recordings of a medium.
    FillCurrentMedium(*medium, ODROptions, OdrLookupName(lkVideonormen, medium->VideoNorm), StandortNameODR(medium->Location),
                      Version == 1 ? MapAufnahmeODR1 : MapAufnahmeODR2, Version == 1 ? 14 : MaxAufnahmen);
}

} // namespace

void LoadMediumFromODR1(const TKassInfo* Info)
{
    LoadMediumFromODR(1, Info);
}

void LoadMediumFromODR2(const TKassInfo* Info)
{
    LoadMediumFromODR(2, Info);
}
