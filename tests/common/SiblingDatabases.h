// Writes test databases of the two sibling programs (Kestrova 5 and
// Ondrila 2) as Paradox tables with the layouts their readers expect:
// a few hundred media with recordings, umlauts, empty fields, memo texts,
// keyword and person catalogues, code tables and a picture folder, plus the
// descriptor and settings files and the product keys that locate them.
#pragma once

#include "foundation/settings/RegistryHelpers.h"
#include "platform/paradox/ParadoxTestTables.h"
#include "platform/registry/TRegistryStore.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

namespace SiblingDb {

using TRows = QList<QList<QVariant>>;

// Field shorthand: "Name:L" long, "Name:S" short, "Name:A40" text of 40,
// "Name:M" memo (text up to 230 bytes kept in the record), "Name:B"
// logical, "Name:G" picture blob (left empty).
inline bool Table(const QString& Folder, const QString& Name, const QStringList& Fields, const TRows& Rows)
{
    static QList<QByteArray> names; // the field names outlive the write
    QList<TTestField> fields;
    for (const QString& f : Fields) {
        const QStringList parts = f.split(QLatin1Char(':'));
        names << parts[0].toLatin1();
        const QString t = parts.value(1, QStringLiteral("L"));
        TTestField tf{names.last().constData(), pxfLong, 4};
        if (t == QLatin1String("S"))
            tf = {names.last().constData(), pxfShort, 2};
        else if (t.startsWith(QLatin1Char('A')))
            tf = {names.last().constData(), pxfAlpha, t.mid(1).toInt()};
        else if (t == QLatin1String("M"))
            tf = {names.last().constData(), pxfMemoBLOb, 240};
        else if (t == QLatin1String("B"))
            tf = {names.last().constData(), pxfLogical, 1};
        else if (t == QLatin1String("G"))
            tf = {names.last().constData(), pxfGraphic, 10};
        fields << tf;
    }
    if (!WriteParadoxTable(Folder + QLatin1Char('/') + Name + QStringLiteral(".DB"), fields, Rows))
        return false;
    // The sibling keeps a primary index beside each keyed table; the reader
    // only asks whether it is there.
    QFile index(Folder + QLatin1Char('/') + Name + QStringLiteral(".PX"));
    return index.open(QIODevice::WriteOnly) && index.write(QByteArray(2048, '\0')) == 2048;
}

inline QByteArray L1(const QString& Text)
{
    return Text.toLatin1();
}

// Code table "LfdNr", "Rang", "Name" (and "ID" / "Data" when asked).
inline bool Codes(const QString& Folder, const QString& Name, const QStringList& Names, bool WithId = false,
                  bool WithData = false)
{
    QStringList fields{QStringLiteral("LfdNr"), QStringLiteral("Rang"), QStringLiteral("Name:A40")};
    if (WithId)
        fields << QStringLiteral("ID");
    if (WithData)
        fields << QStringLiteral("Data");
    TRows rows;
    for (int i = 0; i < Names.size(); ++i) {
        QList<QVariant> r{i + 1, Names.size() - i, L1(Names[i])};
        if (WithId)
            r << 3; // every entry in range 3 (documentaries)
        if (WithData)
            r << 100 + i;
        rows << r;
    }
    return Table(Folder, Name, fields, rows);
}

inline int Packed(int Year, int Month, int Day)
{
    return Year << 16 | Month << 8 | Day;
}

// Categories: 1 film (keywords of category KeywordGroup, directors and
// actors), 2 series, 3 documentary, 4 music.
inline bool Kategorien(const QString& Folder, const QString& Name, int KeywordGroup)
{
    QStringList fields{"LfdNr", "Basis", "Rang", "Name:A20", "Kurz:A5", "LbTitel:A20", "LbKlasse:A20", "PicNr", "System"};
    for (int i = 1; i <= 4; ++i)
        fields << QStringLiteral("StwGrp%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        fields << QStringLiteral("PersGrp%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        fields << QStringLiteral("PersFkt%1").arg(i);
    auto row = [&](int nr, int basis, const char* name, int stw, int pers1, int fkt1, int pers2, int fkt2) {
        QList<QVariant> r{nr, basis, nr, L1(QString::fromUtf8(name)), QByteArray("K"), QByteArray("Titel"),
                          QByteArray("Klasse"), 0, 0, stw, 0, 0, 0, pers1, pers2, 0, 0, 0, 0, fkt1, fkt2, 0, 0, 0, 0};
        return r;
    };
    return Table(Folder, Name, fields,
                 {row(1, 1, "Spielfilm", KeywordGroup, 1, 1, 1, 3), row(2, 2, "Serie", 0, 0, 0, 0, 0),
                  row(3, 8, "Dokumentation", 0, 0, 0, 0, 0), row(4, 9, "Musik", 0, 0, 0, 0, 0)});
}

// Keyword category KeywordGroup and person category 1 of a database prefix.
inline bool Catalogues(const QString& Folder, const QString& P, int KeywordGroup, int Recordings)
{
    const QString n = QStringLiteral("%1").arg(KeywordGroup, 4, 10, QLatin1Char('0'));
    bool ok = Table(Folder, P + "Stw_Infos", {"LfdNr", "Bez:A20", "System"},
                    {{KeywordGroup, QByteArray("Schlagw\xf6rter"), 0}})
              && Table(Folder, P + "Stw_P" + n, {"Nr", "Text:A40"},
                       {{1, QByteArray("Abenteuer")}, {2, QByteArray("M\xe4rchen")}, {3, QByteArray("Kom\xf6" "die")}});
    // Recording 1 of every medium has the keywords 2, 1 and 3 in link order.
    TRows stw, pers;
    for (int key = 1; key <= Recordings; key += 1) {
        if (key % 4 != 1)
            continue;
        stw << QList<QVariant>{key, 1, 2} << QList<QVariant>{key, 2, 1} << QList<QVariant>{key, 3, 3};
        pers << QList<QVariant>{key, 1, 1, 1, QVariant()} << QList<QVariant>{key, 3, 1, 2, QByteArray("die kluge Eva")}
             << QList<QVariant>{key, 3, 2, 9, QVariant()};
    }
    ok = ok && Table(Folder, P + "Stw_L" + n, {"TitelNr", "Pos", "StwNr"}, stw)
         && Table(Folder, P + "Pers_Infos", {"LfdNr", "Bez:A20", "System"}, {{1, QByteArray("Filmleute"), 0}})
         && Table(Folder, P + "Pers_P0001", {"Nr", "Name:A30", "Vorname:A30"},
                  {{1, QByteArray("Meier"), QVariant()}, {2, QByteArray("M\xfcller"), QByteArray("Eva")}})
         && Table(Folder, P + "Pers_L0001", {"TitelNr", "Fkt", "Pos", "PersNr", "Rolle:A30"}, pers);
    return ok;
}

inline bool Options(const QString& Folder, const QString& Name, int Rows)
{
    TRows rows;
    for (int r = 1; r <= Rows; ++r)
        rows << QList<QVariant>{L1(QStringLiteral("Option %1").arg(r)), r % 2 == 1 ? 2 : 0, QVariant()};
    return Table(Folder, Name, {"Text:A20", "System", "Symbol:G"}, rows);
}

// The title of recording R (from 1) of medium N.
inline QString RecordingTitle(const QString& Db, int N, int R)
{
    return QStringLiteral("%1M%2A%3").arg(Db).arg(N).arg(R);
}
// Medium N has 1 + N % 3 recordings with a category; every fifth medium
// one more without a category, which readers skip.
inline int RecordingCount(int N)
{
    return 1 + N % 3;
}

inline void WriteText(const QString& File, const QByteArray& Text)
{
    QFile f(File);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Text);
}

// The product key with "Path" naming the folder that holds the descriptor.
inline void RegisterProduct(int Code, const QString& InstallFolder)
{
    TRegistryStore::Shared().FindKey(HKEY_LOCAL_MACHINE, GetProductRegistryKey(Code).mid(1), true);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(GetProductRegistryKey(Code), true)) {
        reg.WriteString(QStringLiteral("Path"), InstallFolder);
        reg.CloseKey();
    }
}

// Kestrova 5 in Root: "Install/KSV5_Main.inf" names the database "Filme" in
// "Daten/", its tables in "Daten/DB", pictures in "Daten/Bilder". Keys of
// media are 1000 + N, of recordings counted from 1 in table order.
inline bool WriteKestrova5(const QString& Root, int Media)
{
    const QString data = Root + "/Daten/", db = data + "DB", install = Root + "/Install/";
    QDir().mkpath(db);
    QDir().mkpath(data + "Bilder");
    QDir().mkpath(install);
    WriteText(install + "KSV5_Main.inf", "[Datenbanken]\r\nFilme=" + QFile::encodeName(data) + "\r\n");
    WriteText(data + "Filme.ks5db", "[Medien-Nummern]\r\nZiffern=4\r\nVornullen=1\r\nTrenner=-\r\n[Anzeige]\r\n"
                                    "Aufnahme-TimeCode=4\r\nAufnahme-L\xe4nge=3\r\n");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(data + "Bilder/film1.png");

    TRows media, titel, aufnahmen, zus01, bilder;
    int key = 0;
    for (int n = 1; n <= Media; ++n) {
        // Every 50th medium is of another kind (no video) and is skipped.
        const int art = n % 50 == 0 ? 3 : 1;
        media << QList<QVariant>{1000 + n, art, QByteArray("DVD"), n,
                                 L1(QStringLiteral("K5-Medium-%1 Gr\u00f6\u00dfe").arg(n)), n % 4 == 0 ? 0 : 90, 1,
                                 n % 7 == 0 ? QVariant() : QVariant(1), 0, 0, false, 0, QVariant(),
                                 QByteArray("Memo \xfc" "ber das Medium")};
        const int count = RecordingCount(n) + (n % 5 == 0 ? 1 : 0);
        QList<QList<QVariant>> mine;
        for (int r = 1; r <= count; ++r) {
            ++key;
            const bool skipped = n % 5 == 0 && r == 2;
            const int shown = skipped ? 0 : (n % 5 == 0 && r > 2 ? r - 1 : r);
            const QString title = skipped ? QStringLiteral("K5M%1ohne").arg(n) : RecordingTitle("K5", n, shown);
            mine << QList<QVariant>{key, 1000 + n, r, 600 * (r - 1), 600, r == 1 ? 1 | 8 | 32 | 64 : 512, L1(title),
                                    skipped ? 0 : (r == 2 ? 2 : 1), 1, 1, 2, 0, QByteArray("Zusatz"), 2001,
                                    QVariant(), QVariant(), QVariant(), QVariant(), 0, 0, 0, 0, 0, 0,
                                    r == 1 ? QVariant(QByteArray("Inhalt mit \xc4rger und S\xfc\xdf" "em"))
                                           : QVariant(),
                                    QVariant()};
            if (r == 1) {
                aufnahmen << QList<QVariant>{key, 1, Packed(2003, 5, 17), 20 * 3600 + 15 * 60, 0, 0, 0};
                zus01 << QList<QVariant>{key,          L1(QStringLiteral("\u00d6sterreich")), 1999, n % 2 ? 2001 : 0,
                                         5400, 1, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0};
            }
        }
        // Recordings stand in the table against their order on the medium.
        for (qsizetype i = mine.size() - 1; i >= 0; --i)
            titel << mine[i];
    }
    bilder << QList<QVariant>{1, 1, 1, QByteArray("Szene"), QByteArray("film1.png")};

    bool ok = Table(db, "KSV5-Medien",
                    {"LfdNr", "Art", "Praefix:A5", "Nummer", "Titel:A60", "Laenge", "Videonorm", "Standort",
                     "SymbolQuelle", "SymbolNr", "KlassenTitel:B", "ErsterTitel", "Bild:A40", "Infos:M"},
                    media);
    ok = ok
         && Table(db, "KSV5-Titel",
                  {"LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "AufnOpts", "Titel:A60", "Kategorie", "Klasse",
                   "Genre", "AWertung:S", "SymbolNr", "ZusText:A40", "ZusInfo", "ExtraText1:A20", "ExtraText2:A20",
                   "ExtraText3:A20", "ExtraText4:A20", "Wertung1:S", "Wertung2:S", "TonKanalA", "TonKanalB",
                   "HDSNummer", "EWertung:S", "Inhalt:M", "Kommentar:M"},
                  titel);
    ok = ok
         && Table(db, "KSV5-Aufnahmen",
                  {"TitelNr", "Sender", "Datum", "Uhrzeit", "AufnGeraet", "BildQualitaet", "TonQualitaet"}, aufnahmen);
    ok = ok && Table(db, "KSV5-TitelBilder", {"LfdNr", "TitelNr", "Pos", "Name:A40", "Datei:A120"}, bilder);
    const QStringList film{"TitelNr", "Land:A30", "Jahr1", "Jahr2", "Laenge", "Fassung", "NeueFassung", "DirectorsCut",
                           "Humor", "Anspruch", "Action", "Spannung", "Erotik", "Musik", "FSK", "Oscars"};
    const QStringList series{"TitelNr", "Land:A30", "Jahr", "Laenge", "Fassung", "Humor", "Anspruch", "Action",
                             "Spannung", "Erotik", "Musik", "Staffel", "FolgeNr", "AbJahre"};
    ok = ok && Table(db, "KSV5-TitelZus01", film, zus01) && Table(db, "KSV5-TitelZus12", film + QStringList{"Art"}, {})
         && Table(db, "KSV5-TitelZus02", series, {}) && Table(db, "KSV5-TitelZus13", series + QStringList{"Art"}, {})
         && Table(db, "KSV5-TitelZus09", {"TitelNr", "Ort:A30", "Datum"}, {})
         && Table(db, "KSV5-TitelZus11", {"TitelNr", "Art", "Ort:A30", "Datum"}, {});
    ok = ok && Kategorien(db, "KSV5-Kategorien", 3)
         && Table(db, "KSV5-Standorte", {"LfdNr", "Name:A30"}, {{1, QByteArray("Regal K\xfc" "che")}})
         && Options(db, "KSV5-AufnOpts", 28) && Catalogues(db, "KSV5-", 3, key);
    ok = ok && Codes(db, "KSV5-GenresB", {"Oper"}) && Codes(db, "KSV5-GenresS", {"Drama", "Kom\u00f6die"})
         && Codes(db, "KSV5-Arten", {"Natur"}, true) && Codes(db, "KSV5-Fassungen", {"Kinofassung"})
         && Codes(db, "KSV5-Klassen", {"Spielfilm (DE)"}) && Codes(db, "KSV5-MusikStil", {"Jazz"})
         && Codes(db, "KSV5-Pers_Fkts",
                  {"Regie", "Musik", "Darsteller", "Gast", "Stamm", "Sonst", "Komponist", "Autor", "Moderation"}, false,
                  true)
         && Codes(db, "KSV5-TVSender", {"Das Erste"}) && Codes(db, "KSV5-Videonormen", {"PAL"});
    RegisterProduct(4, install);
    return ok;
}

// Ondrila 2 in Root, laid out like Kestrova 5 ("ODR2_Main.inf", "Videos",
// ".od2db"). Every medium is a cassette (kind 2) with its cassette record,
// except every sixth, a disc (kind 3) whose length comes from its recordings.
inline bool WriteOndrila2(const QString& Root, int Media)
{
    const QString data = Root + "/Daten/", db = data + "DB", install = Root + "/Install/";
    QDir().mkpath(db);
    QDir().mkpath(install);
    WriteText(install + "ODR2_Main.inf", "[Datenbanken]\r\nVideos=" + QFile::encodeName(data) + "\r\n");
    WriteText(data + "Videos.od2db", "[Medien-Nummern]\r\nZiffern=3\r\nVornullen=1\r\nTrenner=/\r\n[Anzeige]\r\n"
                                     "Aufnahme-TimeCode=9\r\n");
    TRows media, kassetten, aufnahmen;
    int key = 0;
    for (int n = 1; n <= Media; ++n) {
        const int art = n % 6 == 0 ? 3 : 2;
        media << QList<QVariant>{2000 + n, art, QByteArray("VHS"), n, L1(QStringLiteral("O2-Medium-%1 \u00dcbersicht").arg(n)),
                                 1, 0, 0, false, 0, QVariant()};
        if (art == 2)
            kassetten << QList<QVariant>{2000 + n, 240, 1};
        for (int r = 1; r <= RecordingCount(n); ++r) {
            ++key;
            aufnahmen << QList<QVariant>{key, 2000 + n, r, 900 * (r - 1), 900, Packed(2010, 3, 1),
                                         r == 1 ? Packed(2010, 3, 4) : Packed(2010, 3, 1), L1(RecordingTitle("O2", n, r)),
                                         1, 1, 0, r == 1 ? 4 | 16 : 1024, 1, 1, 1, 1, 0, 0, QVariant(), QVariant(),
                                         QVariant(), QVariant(), QVariant(), QByteArray("Sch\xf6ne Bilder"), QVariant()};
        }
    }
    bool ok = Table(db, "ODR2-Medien",
                    {"LfdNr", "MedienArt", "Praefix:A5", "Nummer", "Titel:A60", "Standort", "SymbolQu", "SymbolNr",
                     "KlassenTitel:B", "ErsterTitel", "Infos:M"},
                    media)
              && Table(db, "ODR2-Kassetten", {"MediumNr", "Laenge", "Videonorm"}, kassetten)
              && Table(db, "ODR2-Aufnahmen",
                       {"LfdNr", "MediumNr", "Index", "TimeCode", "Laenge", "VonDatum", "BisDatum", "Titel:A60",
                        "Kategorie", "Klasse", "AufnGeraet", "AufnOpts", "BildInfo", "TonInfo", "BildQualitaet",
                        "TonQualitaet", "TonKanalA", "TonKanalB", "ExtraTextA:A20", "ExtraTextB:A20", "ExtraTextC:A20",
                        "ExtraTextD:A20", "TechInfos:A40", "Inhalt:M", "Kommentar:M"},
                       aufnahmen);
    ok = ok && Kategorien(db, "ODR2-Kategorien", 2)
         && Table(db, "ODR2-Standorte", {"LfdNr", "Name:A30"}, {{1, QByteArray("Keller")}})
         && Options(db, "ODR2-AufnOpts", 22) && Catalogues(db, "ODR2-", 2, key);
    ok = ok && Codes(db, "ODR2-Videonormen", {"PAL"}) && Codes(db, "ODR2-Klassen", {"Heimvideo"})
         && Codes(db, "ODR2-BildInfos", {"Farbe"}) && Codes(db, "ODR2-TonInfos", {"Mono"})
         && Codes(db, "ODR2-QualitaetTon", {"gut"}) && Codes(db, "ODR2-QualitaetBild", {"sehr gut"})
         && Codes(db, "ODR2-Pers_Fkts", {"Regie", "Musik", "Darsteller"}, false, true);
    RegisterProduct(6, install);
    return ok;
}

} // namespace SiblingDb
