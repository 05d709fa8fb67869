#include "datasources/DatabaseODR.h"
#include "controls/PackedDates.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/TLookupClass.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TimeCodeStuff.h"
#include "foundation/services/TDataID.h"

TDatabaseLocation ODRLocation;
TNumberOptions ODROptions;

namespace {

enum TOdrLookup
{
    lkVideonormen,
    lkKlassen,
    lkBildInfos,
    lkTonInfos,
    lkQualitaetTon,
    lkQualitaetBild,
    lkPersFkts,
    lkCount
};

struct TOdrState
{
    TDbCaches Caches;
    std::array<std::unique_ptr<TLookupClass>, lkCount> Lookups;
    TMyTable *Aufnahmen = nullptr, *Medien = nullptr, *Kassetten = nullptr;
    // Names of picture options 1 to 5 and sound options 1 to 6.
    std::array<QString, 5> BildOpt;
    std::array<QString, 6> TonOpt;
    bool IndexBuilt = false;
};

TOdrState& State()
{
    static TOdrState state;
    return state;
}

QString LookupName(int Which, int Number)
{
    TLookupClass* l = State().Lookups[size_t(Which)].get();
    return l ? l->GetName(Number) : QString();
}

void BuildIndex()
{
    TOdrState& s = State();
    if (s.IndexBuilt || !s.Aufnahmen)
        return;
    s.IndexBuilt = true;
    BuildRecordingIndex(*s.Aufnahmen, &FindKassInfoODRRecord);
}

bool MapAufnahmeODR2(int Key, TAufnInfo& Info, int& EndSeconds)
{
    TOdrState& s = State();
    const TKategorie* category = nullptr;
    if (!MapCommonRecording(*s.Aufnahmen, Key, s.Caches, s.Lookups[lkKlassen].get(), ODROptions, Info, EndSeconds,
                            category))
        return false;
    TMyTable& t = *s.Aufnahmen;
    auto field = [&t](const char* Name) -> TMyField& { return t.FieldByName(QString::fromLatin1(Name)); };
    Info.Datum = PackedDateRangeToStr(TPackedDate(field("VonDatum").AsInteger()), TPackedDate(field("BisDatum").AsInteger()));
    const quint32 opts = quint32(field("AufnOpts").AsInteger());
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
    QString bild = LookupName(lkBildInfos, field("BildInfo").AsInteger());
    const QString quality = LookupName(lkQualitaetBild, field("BildQualitaet").AsInteger());
    if (!quality.isEmpty())
        bild = bild.isEmpty() ? quality : bild + QStringLiteral(" / ") + quality;
    if (Info.SW)
        bild = QStringLiteral("S/W");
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

bool LocateODR2Database()
{
    return LocateDatabase(6, QStringLiteral("ODR2_Main.inf"), QStringLiteral(".od2db"), true, ODRLocation, ODROptions);
}

int CheckODR2()
{
    return CheckDatabase(ODRLocation.TableFolder, QStringLiteral("ODR2-Kategorien"), 2);
}

bool OpenODR2Tables(int& ErrorKind, QString& ErrorText)
{
    CloseODR();
    SetDefaultDatabaseFolder(ODRLocation.TableFolder);
    TOdrState& s = State();
    try {
        s.Aufnahmen = OpenTableIn(QStringLiteral("ODR2-Aufnahmen"), QString(), true, false, false);
        s.Medien = OpenTableIn(QStringLiteral("ODR2-Medien"), QString(), true, false, false);
        s.Kassetten = OpenTableIn(QStringLiteral("ODR2-Kassetten"), QString(), true, false, false);
        for (const char* name : {"ODR2-Kategorien", "ODR2-Klassen", "ODR2-Standorte", "ODR2-Videonormen",
                                 "ODR2-BildInfos", "ODR2-TonInfos", "ODR2-QualitaetBild", "ODR2-QualitaetTon",
                                 "ODR2-Pers_Fkts", "ODR2-AufnOpts"})
            OpenTableIn(QString::fromLatin1(name), QString(), true, true, true);
    } catch (const ETabError& e) {
        ErrorKind = e.Kind;
        ErrorText = e.Message();
        CloseODR();
        return false;
    }
    return true;
}

void LoadODR2Caches()
{
    TOdrState& s = State();
    SetDefaultDatabaseFolder(ODRLocation.TableFolder);
    for (const char* f : {"LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "VonDatum", "BisDatum", "Titel",
                          "Kategorie", "Klasse", "AufnGeraet", "AufnOpts", "BildInfo", "TonInfo", "BildQualitaet",
                          "TonQualitaet", "TonKanalA", "TonKanalB", "ExtraTextA", "ExtraTextB", "ExtraTextC",
                          "ExtraTextD", "TechInfos", "Inhalt", "Kommentar"})
        FieldIndex(*s.Aufnahmen, QString::fromLatin1(f), true);
    for (const char* f : {"LfdNr", "MedienArt", "Praefix", "Nummer", "Titel", "Standort", "SymbolQu", "SymbolNr",
                          "KlassenTitel", "ErsterTitel", "Infos"})
        FieldIndex(*s.Medien, QString::fromLatin1(f), true);
    for (const char* f : {"MediumNr", "Laenge", "Videonorm"})
        FieldIndex(*s.Kassetten, QString::fromLatin1(f), true);

    const char* const lookups[lkCount] = {"ODR2-Videonormen", "ODR2-Klassen", "ODR2-BildInfos", "ODR2-TonInfos",
                                          "ODR2-QualitaetTon", "ODR2-QualitaetBild", "ODR2-Pers_Fkts"};
    for (int i = 0; i < lkCount; ++i)
        s.Lookups[size_t(i)] = std::make_unique<TLookupClass>(QString::fromLatin1(lookups[i]), i == lkPersFkts ? -1 : 0,
                                                              QString());

    // Options: rows 6 to 10 picture options 1 to 5, 13 to 18 sound options
    // 1 to 6.
    const std::vector<QString> rows = ReadOptionRows(QStringLiteral("ODR2-AufnOpts"), 22);
    auto row = [&rows](int r) { return r - 1 < int(rows.size()) ? rows[size_t(r - 1)] : QString(); };
    for (int i = 0; i < 5; ++i)
        s.BildOpt[size_t(i)] = row(6 + i);
    for (int i = 0; i < 6; ++i)
        s.TonOpt[size_t(i)] = row(13 + i);

    s.Caches.ReadKategorien(QStringLiteral("ODR2-Kategorien"), true, s.Lookups[lkPersFkts].get());
    s.Caches.ReadStandorte(QStringLiteral("ODR2-Standorte"));

    // Media of kind 2 (cassettes, with length and video norm), 3 and 4.
    KassInfosODR().Clear();
    TMyTable& m = *s.Medien;
    m.CancelRange();
    for (m.First(); !m.Eof(); m.Next()) {
        const int art = m.FieldByName(QStringLiteral("MedienArt")).AsInteger();
        if (art < 2 || art > 4)
            continue;
        auto info = std::make_unique<TDBKassInfo>();
        info->Key = m.FieldByName(QStringLiteral("LfdNr")).AsInteger();
        info->Number = m.FieldByName(QStringLiteral("Nummer")).AsInteger();
        info->Prefix = m.FieldByName(QStringLiteral("Praefix")).AsString();
        info->Title = m.FieldByName(QStringLiteral("Titel")).AsString();
        info->Location = m.FieldByName(QStringLiteral("Standort")).AsInteger();
        info->ClassTitle = m.FieldByName(QStringLiteral("KlassenTitel")).AsInteger() != 0;
        if (art == 2) {
            s.Kassetten->CancelRange();
            if (s.Kassetten->FindKey(QStringLiteral("MediumNr"), info->Key)) {
                info->VideoNorm = s.Kassetten->FieldByName(QStringLiteral("Videonorm")).AsInteger();
                info->LengthSeconds = s.Kassetten->FieldByName(QStringLiteral("Laenge")).AsInteger() * 60;
            }
        }
        KassInfosODR().Add(std::move(info));
    }
    KassInfosODR().Sort();
    s.IndexBuilt = false;
    BuildIndex();
}

void CloseODR()
{
    TOdrState& s = State();
    for (auto& l : s.Lookups)
        l.reset();
    FreeTable(s.Aufnahmen);
    FreeTable(s.Medien);
    FreeTable(s.Kassetten);
    s.Caches.Clear();
    s.IndexBuilt = false;
    KassInfosODR().Clear();
}

TDBKassInfo* FindKassInfoODRRecord(int Key)
{
    return dynamic_cast<TDBKassInfo*>(FindKassInfoODR(Key));
}

QString FormatKassNrODR(const QString& Prefix, int Number)
{
    return FormatDatabaseNumber(ODROptions, Prefix, Number, 0);
}

QString KassNrTextODR(const TKassInfo* Info)
{
    return Info ? FormatKassNrODR(Info->Prefix, Info->Number) : QString();
}

const TKategorie& FindKategorieODR(int Number)
{
    return State().Caches.Find(Number);
}

QString StandortNameODR(int Key)
{
    return State().Caches.Standort(Key);
}

void LoadMediumFromODR2(const TKassInfo* Info)
{
    const auto* medium = dynamic_cast<const TDBKassInfo*>(Info);
    TOdrState& s = State();
    if (!medium || !s.Aufnahmen)
        return;
    EnsureCatalogues(QStringLiteral("ODR2-"), ODRLocation.TableFolder);
    BuildIndex();
    FillCurrentMedium(*medium, ODROptions, LookupName(lkVideonormen, medium->VideoNorm), StandortNameODR(medium->Location), MapAufnahmeODR2);
}
