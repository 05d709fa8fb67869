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

#include <QDir>
#include <QFileInfo>

#include <limits>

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
    lkCount
};

struct TKsvState
{
    TDbCaches Caches;
    std::array<std::unique_ptr<TLookupClass>, lkCount> Lookups;
    TMyTable *Titel = nullptr, *Aufnahmen = nullptr, *Bilder = nullptr, *Medien = nullptr;
    std::map<int, TMyTable*> Zusatz; // 1, 12, 2, 13, 9, 11
    std::array<bool, 28> OptionInUse{};
    std::array<QString, 28> OptionText;
    bool IndexBuilt = false;
};

TKsvState& State()
{
    static TKsvState state;
    return state;
}

const char* const ZusatzTables[][2] = {{"1", "KSV5-TitelZus01"}, {"12", "KSV5-TitelZus12"}, {"2", "KSV5-TitelZus02"},
                                       {"13", "KSV5-TitelZus13"}, {"9", "KSV5-TitelZus09"}, {"11", "KSV5-TitelZus11"}};

QString LookupName(int Which, int Number)
{
    TLookupClass* l = State().Lookups[size_t(Which)].get();
    return l ? l->GetName(Number) : QString();
}

const TLookupInfo* PersFunction(int N)
{
    TLookupClass* l = State().Lookups[lkPersFkts].get();
    if (!l)
        return nullptr;
    const TLookupInfo& f = l->Find(N);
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
    s.IndexBuilt = true;
    BuildRecordingIndex(*s.Titel, &FindKassInfoKSVRecord);
}

// Maps the "KSV5-Titel" record of Key into Info; false when there is none
// or its category is below 1.
bool MapAufnahmeKSV5(int Key, TAufnInfo& Info, int& EndSeconds)
{
    TKsvState& s = State();
    const TKategorie* category = nullptr;
    if (!MapCommonRecording(*s.Titel, Key, s.Caches, s.Lookups[lkKlassen].get(), KSVOptions, Info, EndSeconds, category))
        return false;
    TMyTable& t = *s.Titel;
    const TKategorie& cat = *category;
    auto field = [&t](const char* Name) -> TMyField& { return t.FieldByName(QString::fromLatin1(Name)); };
    Info.Zusatz = field("ZusText").AsString();
    const quint32 opts = quint32(field("AufnOpts").AsInteger());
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
    const QString zusInfo = GetPositiveFieldText(field("ZusInfo"));
    // Broadcast data of the same key.
    if (s.Aufnahmen) {
        s.Aufnahmen->CancelRange();
        if (s.Aufnahmen->FindKey(QStringLiteral("TitelNr"), Key)) {
            Info.Datum = PackedDateToStr(TPackedDate(s.Aufnahmen->FieldByName(QStringLiteral("Datum")).AsInteger()));
            Info.Uhrzeit = TimeText(s.Aufnahmen->FieldByName(QStringLiteral("Uhrzeit")).AsInteger());
            Info.Sender = LookupName(lkTVSender, s.Aufnahmen->FieldByName(QStringLiteral("Sender")).AsInteger());
        }
    }
    // Picture and sound texts of the set flags (options 1 to 3 only).
    QStringList bild, ton;
    if (Info.SW)
        bild << QStringLiteral("S/W");
    if (Info.TeilwSW)
        bild << QStringLiteral("Teilw. S/W");
    if (Info.Breitbild)
        bild << QStringLiteral("Breitbild");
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
        const auto it = s.Zusatz.find(Type);
        if (it == s.Zusatz.end() || !it->second)
            return nullptr;
        it->second->CancelRange();
        return it->second->FindKey(QStringLiteral("TitelNr"), Key) ? it->second : nullptr;
    };
    const int type = cat.Basis;
    switch (type) {
    case 1:
    case 12:
        Info.Thema = LookupName(lkGenresS, genre);
        if (TMyTable* z = zusatz(type)) {
            Info.Land = z->FieldByName(QStringLiteral("Land")).AsString();
            Info.Jahr = z->FieldByName(QStringLiteral("Jahr1")).AsString();
            if (z->FieldByName(QStringLiteral("Jahr2")).AsInteger() > 0)
                Info.Jahr += QLatin1Char('/') + z->FieldByName(QStringLiteral("Jahr2")).AsString();
            Info.FilmLaenge = GetPositiveFieldText(z->FieldByName(QStringLiteral("Laenge")));
            if (z->FieldByName(QStringLiteral("Laenge")).AsInteger() > 0)
                Info.FilmLaenge = QString::number(z->FieldByName(QStringLiteral("Laenge")).AsInteger() / 60);
            Info.Fassung = LookupName(lkFassung, z->FieldByName(QStringLiteral("Fassung")).AsInteger());
            Info.FSK = GetPositiveFieldText(z->FieldByName(QStringLiteral("FSK")));
        }
        Info.Regie = Persons(Key, 1, 1, false);
        Info.Darsteller = Persons(Key, 3, 1, false);
        Info.DarstellerRolle = Persons(Key, 3, 1, true);
        Info.Musik = Persons(Key, 2, 2, false);
        break;
    case 2:
    case 13:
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
            Info.Land = z->FieldByName(QStringLiteral("Ort")).AsString();
            Info.Jahr = PackedDateToStr(TPackedDate(z->FieldByName(QStringLiteral("Datum")).AsInteger()));
        }
        break;
    case 10: Info.Thema = LookupName(lkMusikStil, genre); break;
    case 11:
        Info.Thema = LookupName(lkGenresB, genre);
        if (TMyTable* z = zusatz(11)) {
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

bool LocateKSV5Database()
{
    if (!LocateDatabase(4, QStringLiteral("KSV5_Main.inf"), QStringLiteral(".ks5db"), false, KSVLocation, KSVOptions))
        return false;
    KSVLocation.PictureFolder = KSVLocation.Folder + QStringLiteral("Bilder/");
    return true;
}

int CheckKSV5()
{
    return CheckDatabase(KSVLocation.TableFolder, QStringLiteral("KSV5-Kategorien"), 3);
}

bool OpenKSV5Tables(int& ErrorKind, QString& ErrorText)
{
    CloseKSV();
    SetDefaultDatabaseFolder(KSVLocation.TableFolder);
    TKsvState& s = State();
    try {
        s.Titel = OpenTableIn(QStringLiteral("KSV5-Titel"), QString(), true, false, false);
        s.Aufnahmen = OpenTableIn(QStringLiteral("KSV5-Aufnahmen"), QString(), true, false, false);
        s.Bilder = OpenTableIn(QStringLiteral("KSV5-TitelBilder"), QStringLiteral("IdxTitelPos"), true, false, false);
        for (const auto& z : ZusatzTables)
            s.Zusatz[QByteArray(z[0]).toInt()] = OpenTableIn(QString::fromLatin1(z[1]), QString(), true, false, false);
        s.Medien = OpenTableIn(QStringLiteral("KSV5-Medien"), QString(), true, false, false);
        for (const char* name : {"KSV5-GenresB", "KSV5-GenresS", "KSV5-Arten", "KSV5-Fassungen", "KSV5-Klassen",
                                 "KSV5-MusikStil", "KSV5-Pers_Fkts", "KSV5-TVSender", "KSV5-Videonormen",
                                 "KSV5-Kategorien", "KSV5-Standorte", "KSV5-AufnOpts"})
            OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
    } catch (const ETabError& e) {
        ErrorKind = e.Kind;
        ErrorText = e.Message();
        CloseKSV();
        return false;
    }
    return true;
}

void LoadKSV5Caches()
{
    TKsvState& s = State();
    SetDefaultDatabaseFolder(KSVLocation.TableFolder);
    // Field positions (all required).
    static const char* const titelFields[] = {
        "LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "AufnOpts", "Titel", "Kategorie", "Klasse", "Genre",
        "AWertung", "SymbolNr", "ZusText", "ZusInfo", "ExtraText1", "ExtraText2", "ExtraText3", "ExtraText4",
        "Wertung1", "Wertung2", "TonKanalA", "TonKanalB", "HDSNummer", "EWertung", "Inhalt", "Kommentar"};
    for (const char* f : titelFields)
        FieldIndex(*s.Titel, QString::fromLatin1(f), true);
    for (const char* f : {"TitelNr", "Sender", "Datum", "Uhrzeit", "AufnGeraet", "BildQualitaet", "TonQualitaet"})
        FieldIndex(*s.Aufnahmen, QString::fromLatin1(f), true);
    for (const char* f : {"LfdNr", "TitelNr", "Pos", "Name", "Datei"})
        FieldIndex(*s.Bilder, QString::fromLatin1(f), true);
    for (const char* f : {"LfdNr", "Art", "Praefix", "Nummer", "Titel", "Laenge", "Videonorm", "Standort", "SymbolQuelle",
                          "SymbolNr", "KlassenTitel", "ErsterTitel", "Bild", "Infos"})
        FieldIndex(*s.Medien, QString::fromLatin1(f), true);
    for (int type : {1, 12, 2, 13})
        for (const char* f : {"TitelNr", "Land", "Laenge", "Fassung"})
            FieldIndex(*s.Zusatz[type], QString::fromLatin1(f), true);
    for (int type : {9, 11})
        for (const char* f : {"TitelNr", "Ort", "Datum"})
            FieldIndex(*s.Zusatz[type], QString::fromLatin1(f), true);

    // Lookup lists.
    auto make = [](const char* Name, int Default, int Range = -1) {
        return std::make_unique<TLookupClass>(QString::fromLatin1(Name), Default, QString(), Range);
    };
    s.Lookups[lkGenresB] = make("KSV5-GenresB", 0);
    s.Lookups[lkGenresS] = make("KSV5-GenresS", 0);
    s.Lookups[lkArtDoku] = make("KSV5-Arten", 8, 3);
    s.Lookups[lkArtKinder] = make("KSV5-Arten", 6, 4);
    s.Lookups[lkArtReport] = make("KSV5-Arten", 3, 5);
    s.Lookups[lkArtSport] = make("KSV5-Arten", 4, 6);
    s.Lookups[lkArtSonst] = make("KSV5-Arten", 7, 1);
    s.Lookups[lkArtUnterhaltung] = make("KSV5-Arten", 5, 8);
    s.Lookups[lkArtBuehne] = make("KSV5-Arten", 11, 2);
    s.Lookups[lkFassung] = make("KSV5-Fassungen", 0);
    s.Lookups[lkKlassen] = make("KSV5-Klassen", 0);
    s.Lookups[lkMusikStil] = make("KSV5-MusikStil", 10);
    s.Lookups[lkPersFkts] = make("KSV5-Pers_Fkts", -1);
    s.Lookups[lkTVSender] = make("KSV5-TVSender", 0);
    s.Lookups[lkVideonorm] = make("KSV5-Videonormen", 0);

    // Options: rows 7 to 9 picture options 1 to 3, 13 to 15 sound options
    // 1 to 3, 17 to 20 picture options 4 to 7, 21 to 24 sound options 4 to
    // 7, 25 to 28 extra options 1 to 4.
    const std::vector<QString> rows = ReadOptionRows(QStringLiteral("KSV5-AufnOpts"), 28);
    OptionNames = QStringList(QList<QString>(OptionCount));
    auto row = [&rows](int r) { return r - 1 < int(rows.size()) ? rows[size_t(r - 1)] : QString(); };
    for (int i = 0; i < 3; ++i) {
        OptionNames[i] = row(7 + i);
        OptionNames[7 + i] = row(13 + i);
    }
    for (int i = 0; i < 4; ++i) {
        OptionNames[3 + i] = row(17 + i);
        OptionNames[10 + i] = row(21 + i);
        OptionNames[14 + i] = row(25 + i);
    }

    s.Caches.ReadKategorien(QStringLiteral("KSV5-Kategorien"), true, s.Lookups[lkPersFkts].get());
    s.Caches.ReadStandorte(QStringLiteral("KSV5-Standorte"));

    // Media of kind 1, 5 or 7 (7: with a sub-number).
    NoPrefixNumbering = KSVOptions.SortWithoutPrefix();
    KassInfosKSV().Clear();
    TMyTable& m = *s.Medien;
    m.CancelRange();
    for (m.First(); !m.Eof(); m.Next()) {
        const int art = m.FieldByName(QStringLiteral("Art")).AsInteger();
        if (art != 1 && art != 5 && art != 7)
            continue;
        auto info = std::make_unique<TDBKassInfo>();
        info->Key = m.FieldByName(QStringLiteral("LfdNr")).AsInteger();
        info->Number = m.FieldByName(QStringLiteral("Nummer")).AsInteger();
        info->Prefix = m.FieldByName(QStringLiteral("Praefix")).AsString();
        info->Title = m.FieldByName(QStringLiteral("Titel")).AsString();
        info->LengthSeconds = m.FieldByName(QStringLiteral("Laenge")).AsInteger() * 60;
        info->VideoNorm = m.FieldByName(QStringLiteral("Videonorm")).AsInteger();
        info->Location = m.FieldByName(QStringLiteral("Standort")).AsInteger();
        info->ClassTitle = m.FieldByName(QStringLiteral("KlassenTitel")).AsInteger() != 0;
        if (art == 7)
            info->SubNumber = m.FieldByName(QStringLiteral("SymbolQuelle")).AsInteger();
        KassInfosKSV().Add(std::move(info));
    }
    KassInfosKSV().Sort();
    s.IndexBuilt = false;
    BuildTitelIndex();
}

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
    s.IndexBuilt = false;
    KassInfosKSV().Clear();
}

TDBKassInfo* FindKassInfoKSVRecord(int Key)
{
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

void LoadMediumFromKSV5(const TKassInfo* Info)
{
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    TKsvState& s = State();
    if (!medium || !s.Titel)
        return;
    EnsureCatalogues(QStringLiteral("KSV5-"), KSVLocation.TableFolder);
    BuildTitelIndex();
    FillCurrentMedium(*medium, KSVOptions, LookupName(lkVideonorm, medium->VideoNorm), StandortNameKSV(medium->Location), MapAufnahmeKSV5);
}

int GetAufnahmeLfdNrKSV5(const TKassInfo* Info, int N)
{
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    if (!medium || N < 1 || N > int(medium->RecordingIndex.size()))
        return -1;
    auto it = medium->RecordingIndex.begin();
    std::advance(it, N - 1);
    return it->second;
}

bool LoadAufnahmeBildKSV5(int RecordingKey, int N, QImage& Picture)
{
    TKsvState& s = State();
    Picture = QImage();
    if (!s.Bilder)
        return false;
    try {
        TMyTable& b = *s.Bilder;
        b.SetRange({QStringLiteral("TitelNr")}, {RecordingKey}, {QStringLiteral("Pos")});
        if (b.RecordCount() == 0 || N > b.RecordCount())
            return false;
        for (int i = 1; i < N; ++i)
            b.Next();
        return LoadConfinedPicture(KSVLocation.PictureFolder, b.FieldByName(QStringLiteral("Datei")).AsString(), Picture);
    } catch (const std::exception&) {
        return false;
    }
}
