// Writes test databases of the two sibling programs (Kestrova 4 and 5,
// Ondrila 1 and 2) as Paradox tables with the layouts their readers expect:
// a few hundred media with recordings, umlauts, empty fields, memo texts,
// keyword and person catalogues, code tables and a picture folder, plus the
// descriptor and settings files and the product keys that locate them.
#pragma once

#include "common/PngBytes.h"
#include "foundation/settings/RegistryHelpers.h"
#include "platform/paradox/ParadoxTestTables.h"
#include "platform/registry/TRegistryStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <malloc.h>

namespace SiblingDb {

using TRows = QList<QList<QVariant>>;

// Field shorthand: "Name:L" long, "Name:S" short, "Name:A40" text of 40,
// "Name:M" memo (up to 230 bytes kept in the record, longer texts in the
// blob file), "Name:B" logical, "Name:G" picture (in the blob file).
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

// A memo text longer than a record holds, with umlauts: Length bytes
// (above 2048 the blob file gives it a block of its own).
inline QByteArray LongMemo(int Length)
{
    QByteArray text = "Anfang: ";
    while (text.size() < Length - 6)
        text += "Gr\xfc\xdf" "e \xfc" "ber \xc4pfel und \xd6l; ";
    return text.left(Length - 6) + " Ende.";
}

// An 8 x 6 picture of one colour, PNG-encoded.
inline QByteArray PicturePng(Qt::GlobalColor Colour)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Colour);
    return PngBytes(picture);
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
// actors), 2 series, 3 documentary, 4 music. The older layout (Older) has
// no "Basis": the category's number is its type, so there the categories
// are numbered 1, 2, 8 and 9, and the group fields are "StwArt" and
// "PersInfo".
inline bool Kategorien(const QString& Folder, const QString& Name, int KeywordGroup, bool Older = false)
{
    QStringList fields{"LfdNr", "Basis", "Rang", "Name:A20", "Kurz:A5", "LbTitel:A20", "LbKlasse:A20", "PicNr", "System"};
    for (int i = 1; i <= 4; ++i)
        fields << (Older ? QStringLiteral("StwArt%1") : QStringLiteral("StwGrp%1")).arg(i);
    for (int i = 1; i <= 6; ++i)
        fields << (Older ? QStringLiteral("PersInfo%1") : QStringLiteral("PersGrp%1")).arg(i);
    for (int i = 1; i <= 6; ++i)
        fields << QStringLiteral("PersFkt%1").arg(i);
    if (Older)
        fields.removeAt(1);
    auto row = [&](int nr, int basis, const char* name, int stw, int pers1, int fkt1, int pers2, int fkt2) {
        QList<QVariant> r{Older ? basis : nr, basis, nr, L1(QString::fromUtf8(name)), QByteArray("K"), QByteArray("Titel"),
                          QByteArray("Klasse"), 0, 0, stw, 0, 0, 0, pers1, pers2, 0, 0, 0, 0, fkt1, fkt2, 0, 0, 0, 0};
        if (Older)
            r.removeAt(1);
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

// The symbol of option row Row, a bitmap: 8 x 6, a fuchsia first column
// (drawn transparent), the rest grey with the row number as its blue part.
inline QByteArray OptionSymbolPng(int Row)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, Row));
    for (int y = 0; y < 6; ++y)
        picture.setPixel(0, y, qRgb(255, 0, 255));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bmp;
}

// The option table: odd rows in use, named "Option <row>"; every row has a
// symbol.
inline bool Options(const QString& Folder, const QString& Name, int Rows)
{
    TRows rows;
    for (int r = 1; r <= Rows; ++r)
        rows << QList<QVariant>{L1(QStringLiteral("Option %1").arg(r)), r % 2 == 1 ? 2 : 0, OptionSymbolPng(r)};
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
                                    r == 1 ? QVariant(n == 3 ? LongMemo(600)
                                                             : QByteArray("Inhalt mit \xc4rger und S\xfc\xdf" "em"))
                                           : QVariant(),
                                    r == 1 && n == 2 ? QVariant(LongMemo(5000)) : QVariant()};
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

// The product keys of an older version: "Datenbank" below
// HKEY_LOCAL_MACHINE, the number and display options below
// HKEY_CURRENT_USER.
inline void RegisterOlderProduct(int Code, const QString& Folder, int Digits, const QString& Separator, int TimeCodeFormat)
{
    const QString key = GetProductRegistryKey(Code);
    TRegistryStore::Shared().FindKey(HKEY_LOCAL_MACHINE, key.mid(1), true);
    TRegistryStore::Shared().FindKey(HKEY_CURRENT_USER, key.mid(1) + "\\Kassetten-Nummern", true);
    TRegistryStore::Shared().FindKey(HKEY_CURRENT_USER, key.mid(1) + "\\Anzeige", true);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(key, true)) {
        reg.WriteString(QStringLiteral("Datenbank"), QDir::toNativeSeparators(Folder));
        reg.CloseKey();
    }
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(key + "\\Kassetten-Nummern", true)) {
        reg.WriteInteger(QStringLiteral("Ziffern"), Digits);
        reg.WriteString(QStringLiteral("Trenner"), Separator);
        reg.CloseKey();
    }
    if (reg.OpenKey(key + "\\Anzeige", true)) {
        reg.WriteInteger(QStringLiteral("Aufnahme-TimeCode"), TimeCodeFormat);
        reg.CloseKey();
    }
}

// Medium N of an older database has RecordingCount(N) recordings with a
// category; every fifth one more without a category at position 2; medium
// LongMedium has 20 recordings of which 3 have no category.
inline constexpr int LongMedium = 299;
struct TOlderRecording
{
    int Position;
    bool WithCategory;
    QString Title;
};
inline QList<TOlderRecording> OlderRecordings(const QString& Db, int N)
{
    QList<TOlderRecording> list;
    if (N == LongMedium) {
        int shown = 0;
        for (int p = 1; p <= 20; ++p) {
            const bool with = p != 2 && p != 5 && p != 9;
            list << TOlderRecording{p, with, with ? RecordingTitle(Db, N, ++shown) : QStringLiteral("%1M%2ohne").arg(Db).arg(N)};
        }
        return list;
    }
    int shown = 0;
    const int count = RecordingCount(N) + (N % 5 == 0 ? 1 : 0);
    for (int p = 1; p <= count; ++p) {
        const bool with = !(N % 5 == 0 && p == 2);
        list << TOlderRecording{p, with, with ? RecordingTitle(Db, N, ++shown) : QStringLiteral("%1M%2ohne").arg(Db).arg(N)};
    }
    return list;
}

// Kestrova 4 in Root: the tables "KSV_..." in "Daten4/", named by the
// product keys. Media keys 1000 + N, recordings counted from 1; the
// recordings stand in the table against their order on the medium.
inline bool WriteKestrova4(const QString& Root, int Media)
{
    const QString db = Root + "/Daten4";
    QDir().mkpath(db);
    TRows media, aufnahmen, zus1, bilder;
    int key = 0;
    for (int n = 1; n <= Media; ++n) {
        const int art = n % 50 == 0 ? 3 : 1;
        media << QList<QVariant>{1000 + n, art, QByteArray("VHS"), n, L1(QStringLiteral("K4-Medium-%1 Gr\u00f6\u00dfe").arg(n)),
                                 n % 4 == 0 ? 0 : 180, 1, n % 7 == 0 ? QVariant() : QVariant(1), 0, 0, false};
        QList<QList<QVariant>> mine;
        for (const TOlderRecording& r : OlderRecordings("K4", n)) {
            ++key;
            const bool first = r.Position == 1;
            mine << QList<QVariant>{key, 1000 + n, r.Position, 1200 * (r.Position - 1), 1200, 1, Packed(1998, 12, 24),
                                    19 * 3600 + 30 * 60, first ? 1 | 8 | 32 | 64 : 512, L1(r.Title),
                                    r.WithCategory ? (r.Position == 3 ? 2 : 1) : 0, 1, 1, 2, 0, QByteArray("Zusatz"), 0,
                                    first ? QVariant(n == 3 ? LongMemo(600) : QByteArray("Inhalt \xfc" "ber Gr\xf6\xdf" "e"))
                                          : QVariant(),
                                    first && n == 2 ? QVariant(LongMemo(5000)) : QVariant()};
            if (first)
                zus1 << QList<QVariant>{key, L1(QStringLiteral("D\u00e4nemark")), 1987, n % 2 ? 1989 : 0, 6000, 1, 16};
        }
        for (qsizetype i = mine.size() - 1; i >= 0; --i)
            aufnahmen << mine[i];
    }
    // Recording 1 has two pictures (in the blob file), the table lists
    // them against their order.
    bilder << QList<QVariant>{1, 1, 2, QByteArray("Zweites"), PicturePng(Qt::blue)}
           << QList<QVariant>{2, 1, 1, QByteArray("Erstes"), PicturePng(Qt::green)};
    bool ok = Table(db, "KSV_Kassetten",
                    {"LfdNr", "Art", "Praefix:A5", "Nummer", "Titel:A60", "Laenge", "Videonorm", "Standort",
                     "SymbolQuelle", "SymbolNr", "KlassenTitel:B"},
                    media)
              && Table(db, "KSV_Aufnahmen",
                       {"LfdNr", "KassNr", "Position", "TimeCode", "Laenge", "Sender", "Datum", "Uhrzeit", "AufnOpts",
                        "Titel:A60", "Kategorie", "Klasse", "Genre", "AWertung:S", "SymbolNr", "ZusText:A40", "ZusInfo",
                        "Inhalt:M", "Kommentar:M"},
                       aufnahmen)
              && Table(db, "KSV_AufnBilder", {"LfdNr", "AufnNr", "Pos", "Name:A40", "Bitmap:G"}, bilder)
              && Table(db, "KSV_AufnZusatz1", {"AufnNr", "Land:A30", "Jahr1", "Jahr2", "Laenge", "Fassung", "FSK"}, zus1)
              && Table(db, "KSV_AufnZusatz2",
                       {"AufnNr", "Land:A30", "Jahr", "Laenge", "Fassung", "Staffel", "FolgeNr", "AbJahre"}, {})
              && Table(db, "KSV_AufnZusatz9", {"AufnNr", "Ort:A30", "Datum"}, {})
              && Table(db, "KSV_AufnZusatzB", {"AufnNr", "Art", "Ort:A30", "Datum"}, {});
    ok = ok && Kategorien(db, "KSV_Kategorien", 1, true)
         && Table(db, "KSV_Standorte", {"LfdNr", "Name:A30"}, {{1, QByteArray("Dachb\xf6" "den")}})
         && Options(db, "KSV_AufnOpts", 16) && Catalogues(db, "KSV_", 1, key);
    for (const char* name : {"KSV_GenresB", "KSV_ArtDoku", "KSV_ArtKinder", "KSV_ArtReport", "KSV_ArtSport",
                             "KSV_ArtSonst", "KSV_ArtUnterhaltung", "KSV_ArtBuehne", "KSV_MusikStil"})
        ok = ok && Codes(db, name, {"Allerlei"});
    ok = ok && Codes(db, "KSV_GenresS", {"Krimi", "Kom\u00f6die"}) && Codes(db, "KSV_Fassung", {"Langfassung"})
         && Codes(db, "KSV_Klassen", {"Spielfilm (DK)"})
         && Codes(db, "KSV_Pers_Fkts",
                  {"Regie", "Musik", "Darsteller", "Gast", "Stamm", "Sonst", "Komponist", "Autor", "Moderation"}, false,
                  true)
         && Codes(db, "KSV_TVSender", {"ZDF"}) && Codes(db, "KSV_Videonorm", {"SECAM"});
    RegisterOlderProduct(3, db, 4, QStringLiteral("-"), 4);
    return ok;
}

// A photo-like JPEG of about 230 KB: smooth colour fields with grain.
inline QByteArray PhotoJpeg()
{
    QImage photo(720, 540, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 26) - 32;
            line[x] = qRgb(qBound(0, x * 255 / 720 + grain, 255), qBound(0, y * 255 / 540 + grain, 255),
                           qBound(0, 128 + (x - y) / 8 + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 94);
    return bytes;
}

// Replaces the Kestrova 4 picture table in Db (the "Daten4" folder) by an
// ordinary one of many photos whose blob file holds more than Bytes, each
// record with a copy of its own: recording 1 has two small pictures, green
// first (the first record) and red second (the last record); the photos
// (PhotoJpeg) belong to the recordings 2 to 6.
inline bool WriteKestrova4PhotoTable(const QString& Db, qint64 Bytes)
{
    const QByteArray photo = PhotoJpeg();
    const int count = int(Bytes / photo.size()) + 1;
    TRows rows;
    rows.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const bool first = n == 1, last = n == count;
        rows << QList<QVariant>{n, first || last ? 1 : 2 + n % 5, first ? 1 : last ? 2 : n, QByteArray("Foto"),
                                first || last ? PicturePng(first ? Qt::green : Qt::red) : photo};
    }
    return Table(Db, "KSV_AufnBilder", {"LfdNr", "AufnNr", "Pos", "Name:A40", "Bitmap:G"}, rows)
        && QFileInfo(Db + QStringLiteral("/KSV_AufnBilder.MB")).size() > Bytes;
}

// The process's heap in use (small blocks and mapped large ones), from the
// allocator's own counters.
inline qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Ondrila 1 in Root: the tables "ODR_..." in "Daten1/". Media keys 2000 + N.
inline bool WriteOndrila1(const QString& Root, int Media)
{
    const QString db = Root + "/Daten1";
    QDir().mkpath(db);
    TRows media, aufnahmen;
    int key = 0;
    for (int n = 1; n <= Media; ++n) {
        media << QList<QVariant>{2000 + n, QByteArray("BD"), n, L1(QStringLiteral("O1-Medium-%1 \u00c4ra").arg(n)),
                                 n % 6 == 0 ? 0 : 120, 1, 1};
        QList<QList<QVariant>> mine;
        for (const TOlderRecording& r : OlderRecordings("O1", n)) {
            ++key;
            const bool first = r.Position == 1;
            mine << QList<QVariant>{key, 2000 + n, r.Position, false, 900 * (r.Position - 1), Packed(2001, 7, 1),
                                    first ? Packed(2001, 7, 8) : Packed(2001, 7, 1), 900, first, 1, 0, L1(r.Title),
                                    r.WithCategory ? 1 : 0, 1, 1, 1, 0,
                                    first ? QVariant(n == 3 ? LongMemo(600) : QByteArray("Sch\xf6ne \xc4pfel")) : QVariant(),
                                    QVariant()};
        }
        for (qsizetype i = mine.size() - 1; i >= 0; --i)
            aufnahmen << mine[i];
    }
    bool ok = Table(db, "ODR_Kassetten", {"LfdNr", "Praefix:A5", "Nummer", "Titel:A60", "Laenge", "Videonorm", "Standort"},
                    media)
              && Table(db, "ODR_Aufnahme",
                       {"LfdNr", "KassNr", "Position", "Loeschen:B", "TimeCode", "VonDatum", "BisDatum", "Laenge",
                        "LongPlay:B", "TonInfo", "AufnGeraet", "Titel:A60", "Kategorie", "Klasse", "BildQualitaet",
                        "TonQualitaet", "Generation", "Inhalt:M", "Kommentar:M"},
                       aufnahmen);
    ok = ok && Kategorien(db, "ODR_Kategorien", 1, true)
         && Table(db, "ODR_Standorte", {"LfdNr", "Name:A30"}, {{1, QByteArray("Archiv")}})
         && Catalogues(db, "ODR_", 1, key);
    ok = ok && Codes(db, "ODR_Videonorm", {"NTSC"}) && Codes(db, "ODR_Klassifizierung", {"Familie"})
         && Codes(db, "ODR_TonInfo", {"Stereo-Ton"}) && Codes(db, "ODR_QualitaetTon", {"klar"})
         && Codes(db, "ODR_QualitaetBild", {"scharf"})
         && Codes(db, "ODR_Pers_Fkts", {"Regie", "Musik", "Darsteller"}, false, true);
    RegisterOlderProduct(5, db, 2, QStringLiteral("."), 4);
    return ok;
}

} // namespace SiblingDb
