// The readers of the two sibling databases on generated databases: table
// access and lookup lists, keyword and person catalogues, locating,
// connecting and loading media of Kestrova 5 and Ondrila 2, and what the
// readers must never do: change the sibling's files, lock them, read a
// damaged table as if it were sound, or open a picture outside the
// database's folder.
#include "common/SiblingDatabases.h"
#include "datasources/DatabaseKSV.h"
#include "datasources/DatabaseODR.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/PersonenKatalog.h"
#include "datasources/TLookupClass.h"
#include "foundation/runtime/Basics.h"
#include "foundation/services/TDataID.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QChar Nbsp(0x00A0);

struct TFileState
{
    QByteArray Hash;
    QDateTime Modified;
};

// Every file below Root with its content hash and modification time.
std::map<QString, TFileState> Snapshot(const QString& Root)
{
    std::map<QString, TFileState> files;
    QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files[f] = {QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
                    QFileInfo(f).lastModified()};
    }
    return files;
}

// The texts a sibling gives a feature film, in UTF-8, in the order of
// FilmTextNames.
using TFilmTexts = std::array<const char*, 14>;
const char* const FilmTextNames[] = {"Titel",   "Kategorie", "Klasse", "Thema",  "Land",      "Jahr",  "FilmLaenge",
                                     "FSK",     "Uhrzeit",   "Sender", "Inhalt", "BildInfos", "Regie", "StwText[0]"};

void ExpectFilmTexts(const TAufnInfo& Film, const TFilmTexts& Expected)
{
    SCOPED_TRACE(Expected[0]);
    const QString Got[] = {Film.Titel,  Film.Kategorie,  Film.Klasse, Film.Thema,   Film.Land,
                           Film.Jahr,   Film.FilmLaenge, Film.FSK,    Film.Uhrzeit, Film.Sender,
                           Film.Inhalt, Film.BildInfos,  Film.Regie,  Film.StwText[0]};
    static_assert(std::size(Got) == std::tuple_size_v<TFilmTexts> && std::size(FilmTextNames) == std::size(Got));
    for (size_t I = 0; I < Expected.size(); ++I)
        EXPECT_EQ(Got[I], QString::fromUtf8(Expected[I])) << FilmTextNames[I];
}

bool ConnectKSV(int& Kind)
{
    Kind = -1;
    QString text;
    if (!LocateKSV5Database() || CheckKSV5() != 0 || !OpenKSV5Tables(Kind, text))
        return false;
    LoadKSV5Caches();
    return true;
}

bool ConnectODR(int& Kind)
{
    Kind = -1;
    QString text;
    if (!LocateODR2Database() || CheckODR2() != 0 || !OpenODR2Tables(Kind, text))
        return false;
    LoadODR2Caches();
    return true;
}

bool ConnectKSV4()
{
    int kind = -1;
    QString text;
    if (!LocateKSV4() || CheckKSV4() != 0 || !OpenKSV4Tables(kind, text))
        return false;
    LoadKSV4Caches();
    return true;
}

bool ConnectODR1()
{
    int kind = -1;
    QString text;
    if (!LocateODR1() || CheckODR1() != 0 || !OpenODR1Tables(kind, text))
        return false;
    LoadODR1Caches();
    return true;
}

TDBKassInfo* MediumKSV(int N)
{
    return FindKassInfoKSVRecord(1000 + N);
}

class SiblingDatabases : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallPlatformCodecs();
        Root = new QTemporaryDir;
        ASSERT_TRUE(SiblingDb::WriteKestrova5(Root->filePath("ksv"), 300));
        ASSERT_TRUE(SiblingDb::WriteOndrila2(Root->filePath("odr"), 300));
        ASSERT_TRUE(SiblingDb::WriteKestrova4(Root->filePath("ksv4"), 300));
        ASSERT_TRUE(SiblingDb::WriteOndrila1(Root->filePath("odr1"), 300));
    }
    static void TearDownTestSuite()
    {
        CloseKSV();
        CloseODR();
        CloseStichwortKatalog();
        ClosePersonenKatalog();
        FreeAllTables();
        delete Root;
    }
    static QTemporaryDir* Root;
};
QTemporaryDir* SiblingDatabases::Root = nullptr;

} // namespace

TEST(MyTables, OpenErrorsByKindAndLookupLists)
{
    InstallPlatformCodecs();
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_TRUE(SiblingDb::Table(d, "Codes", {"LfdNr", "Rang", "Name:A20"},
                                 {{3, 1, QByteArray("beta")}, {1, 3, QByteArray("Alpha")}, {2, 2, QByteArray("Beta")},
                                  {4, 0, QByteArray("\xc4rger")}}));
    ASSERT_TRUE(SiblingDb::Table(d, "Leer", {"LfdNr", "Rang", "Name:A20"}, {}));
    ASSERT_TRUE(SiblingDb::Table(d, "OhneRang", {"LfdNr", "Name:A20"}, {{1, QByteArray("x")}}));
    ASSERT_TRUE(SiblingDb::Table(d, "OhneIndex", {"LfdNr"}, {{1}}));
    QFile::remove(d + "/OhneIndex.PX");
    SetDefaultDatabaseFolder(d);

    struct Case { const char* Table; const char* Index; int Kind; const char* Message; };
    const Case cases[] = {
        {"Fehlt", "", 0, "Tabelle \"Fehlt.DB\" nicht gefunden!"},
        {"OhneIndex", "", 2, "Primary-Index nicht gefunden!"},
    };
    for (const Case& c : cases) {
        try {
            OpenTableIn(c.Table, c.Index, true, false, false);
            ADD_FAILURE() << c.Table;
        } catch (const ETabError& e) {
            EXPECT_EQ(e.Kind, c.Kind) << c.Table;
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message)) << c.Table;
        }
    }
    // With an index name the primary index is not asked for; a check only
    // keeps nothing open.
    const int before = OpenTableCount();
    EXPECT_EQ(OpenTableIn("OhneIndex", "IdxNr", true, true, true), nullptr);
    EXPECT_EQ(OpenTableCount(), before);
    try {
        TLookupClass missing("OhneRang", 0, "");
        ADD_FAILURE();
    } catch (const ETabError& e) {
        EXPECT_EQ(e.Kind, 3);
        EXPECT_EQ(e.Message(), "Feld \"Rang\" in Tabelle \"OhneRang\" nicht gefunden!");
    }

    TLookupClass empty("Leer", 5, "");
    EXPECT_EQ(empty.Find(-1).Name, " ");
    EXPECT_EQ(empty.Find(-1).Data, 5);
    TLookupClass codes("Codes", 0, "unbekannt");
    EXPECT_EQ(codes.GetName(4), QString::fromUtf8("Ärger"));
    EXPECT_EQ(codes.GetName(9), "");
    EXPECT_EQ(codes.Find(9).Name, "unbekannt");
    codes.Find(2, true);
    codes.Find(2, true);
    EXPECT_EQ(codes.Find(2).UseCount, 2);
    QStringList byName;
    for (const TLookupInfo* e : codes.ByName())
        byName << e->Name;
    EXPECT_EQ(byName, (QStringList{"Alpha", "beta", "Beta", QString::fromUtf8("Ärger")}));
    EXPECT_EQ(codes.ByRang().front()->LfdNr, 4);
    EXPECT_EQ(codes.ByUse().front()->LfdNr, 2);
}

TEST_F(SiblingDatabases, KeywordAndPersonTexts)
{
    int kind = 0;
    ASSERT_TRUE(ConnectKSV(kind));
    EnsureCatalogues("KSV5-", KSVLocation.TableFolder);
    TKatalogKategorie* stw = FindStwKategorie(3);
    ASSERT_EQ(stw->LfdNr, 3);
    EXPECT_EQ(stw->Name, QString::fromUtf8("Schlagwörter"));
    EXPECT_EQ(FindStwKategorie(-4)->Name, "<nicht verwendet>");
    EXPECT_EQ(StwText(stw, 1, 1000), QString::fromUtf8("Märchen, Abenteuer, Komödie"));
    EXPECT_EQ(StwText(stw, 1, 2), QString::fromUtf8("Märchen, Abenteuer, ..."));
    EXPECT_EQ(StwText(stw, 2, 1000), "");
    EXPECT_EQ(StwText(FindStwKategorie(0), 1, 1000), "");

    TKatalogKategorie* pers = FindPersKategorie(1);
    ASSERT_NE(pers->Pool, nullptr);
    EXPECT_EQ(PersName(pers->Pool, 1, false), "Meier");
    EXPECT_EQ(PersName(pers->Pool, 2, false), QString::fromUtf8("Eva") + Nbsp + QString::fromUtf8("Müller"));
    EXPECT_EQ(PersName(pers->Pool, 2, true), QString::fromUtf8("Müller,") + Nbsp + "Eva");
    EXPECT_EQ(PersName(pers->Pool, 9, true), "");
    TLookupInfo actors;
    actors.LfdNr = 3;
    // The unknown person 9 adds an empty name; the role's blanks do not break.
    EXPECT_EQ(PersText(pers, 1, &actors, 1000, true),
              QString::fromUtf8("Eva") + Nbsp + QString::fromUtf8("Müller (die") + Nbsp + "kluge" + Nbsp + "Eva), ");
    EXPECT_EQ(PersText(pers, 1, &actors, 1000, false), QString::fromUtf8("Eva") + Nbsp + QString::fromUtf8("Müller, "));
    EXPECT_EQ(PersText(pers, 1, nullptr, 1000, false), "");
}

TEST_F(SiblingDatabases, KestrovaMediaAndRecordings)
{
    int kind = 0;
    ASSERT_TRUE(ConnectKSV(kind));
    // The descriptor is read where the sibling keeps it.
    EXPECT_EQ(KSVLocation.Name, "Filme");
    EXPECT_FALSE(QFileInfo::exists(GetAppDataFolder() + "KSV5_Main.inf"));
    // 300 media less every 50th, which is no video medium; display order.
    ASSERT_EQ(KassInfosKSV().Count(), 294);
    EXPECT_EQ(KassInfosKSV()[0]->Number, 1);
    EXPECT_EQ(KassInfosKSV()[293]->Number, 299);
    EXPECT_EQ(KassNrTextKSV(MediumKSV(7)), "DVD-0007");

    LoadMediumFromKSV5(MediumKSV(1));
    const TMediumData& m = CurrentMedium;
    EXPECT_EQ(m.KassZiffern, "0001");
    EXPECT_EQ(m.KassTitel, QString::fromUtf8("K5-Medium-1 Größe"));
    EXPECT_EQ(m.KassVideonorm, "PAL");
    EXPECT_EQ(m.KassStandort, QString::fromUtf8("Regal Küche"));
    EXPECT_EQ(m.KassLaenge, "90");
    ASSERT_EQ(m.AufnAnzahl, 2);
    const TAufnInfo& film = m.AufnInfos[0];
    // Option row 7 (picture option 1) is in use and named.
    ExpectFilmTexts(film, {"K5M1A1", "Spielfilm", "Spielfilm (DE)", "Drama", "Österreich", "1999/2001", "90", "12",
                           "20:15", "Das Erste", "Inhalt mit Ärger und Süßem", "S/W Breitbild Option 7", "Meier",
                           "Märchen, Abenteuer, Komödie"});
    EXPECT_TRUE(film.LongPlay && film.SW && film.Breitbild && film.BildOpt[0]);
    EXPECT_EQ(film.StwBez[0], QString::fromUtf8("Schlagwörter"));
    EXPECT_EQ(film.PersBez[0], "Regie");
    EXPECT_EQ(film.PersText[0], "Meier");
    EXPECT_EQ(m.AufnInfos[1].Titel, "K5M1A2");
    EXPECT_EQ(m.AufnInfos[1].Kategorie, "Serie");
    EXPECT_EQ(m.AufnInfos[1].Inhalt, "");
    EXPECT_EQ(m.AufnInfos[1].TonInfos, "Stereo");

    // Medium 20: a recording without category is skipped, the medium has no
    // length of its own: it lasts until the end of its last recording.
    LoadMediumFromKSV5(MediumKSV(20));
    ASSERT_EQ(m.AufnAnzahl, 3);
    EXPECT_EQ(m.AufnInfos[0].Titel, "K5M20A1");
    EXPECT_EQ(m.AufnInfos[1].Titel, "K5M20A2");
    EXPECT_EQ(m.AufnInfos[2].Titel, "K5M20A3");
    EXPECT_EQ(m.AufnInfos[3].Titel, "");
    EXPECT_EQ(m.KassLaenge, "40"); // recording 4 of the table ends at 2400 s

    EXPECT_EQ(GetAufnahmeLfdNrKSV5(MediumKSV(1), 2), 2);
    EXPECT_EQ(GetAufnahmeLfdNrKSV5(MediumKSV(1), 3), -1);
    EXPECT_EQ(FindKategorieKSV(99).Name, "<unbekannt>");
    EXPECT_EQ(TimeText(86400 + 2 * 3600 + 3 * 60 + 4), "02:03");
    EXPECT_EQ(TimeText(-1), "");
    // Stored lengths in minutes at their extremes stay in range.
    EXPECT_EQ(MinutesToSeconds(95), 5700);
    EXPECT_EQ(MinutesToSeconds(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(MinutesToSeconds(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
}

TEST_F(SiblingDatabases, OndrilaMediaAndRecordings)
{
    int kind = 0;
    ASSERT_TRUE(ConnectODR(kind));
    ASSERT_EQ(KassInfosODR().Count(), 300);
    EXPECT_EQ(KassNrTextODR(FindKassInfoODRRecord(2005)), "VHS/005");
    // The display format 9 of the settings file reads as format 3.
    EXPECT_EQ(ODROptions.TimeCodeFormat, 3);

    LoadMediumFromODR2(FindKassInfoODRRecord(2001));
    const TMediumData& m = CurrentMedium;
    EXPECT_EQ(m.KassTitel, QString::fromUtf8("O2-Medium-1 Übersicht"));
    EXPECT_EQ(m.KassLaenge, "240");
    EXPECT_EQ(m.KassVideonorm, "PAL");
    ASSERT_EQ(m.AufnAnzahl, 2);
    EXPECT_EQ(m.AufnInfos[0].Titel, "O2M1A1");
    EXPECT_EQ(m.AufnInfos[0].BildInfos, "S/W Breitbild");
    EXPECT_EQ(m.AufnInfos[0].Inhalt, QString::fromUtf8("Schöne Bilder"));
    EXPECT_EQ(m.AufnInfos[1].BildInfos, "Farbe / sehr gut");
    EXPECT_EQ(m.AufnInfos[1].TonInfos, "Stereo");
    EXPECT_NE(m.AufnInfos[0].Datum, m.AufnInfos[1].Datum);
    EXPECT_TRUE(m.AufnInfos[0].Datum.contains(QLatin1Char('-')));
    EXPECT_FALSE(m.AufnInfos[1].Datum.contains(QLatin1Char('-')));
    // A disc (kind 3) has no video norm and lasts as long as its recordings.
    LoadMediumFromODR2(FindKassInfoODRRecord(2006));
    EXPECT_EQ(m.KassVideonorm, "");
    EXPECT_EQ(m.AufnAnzahl, 1);
    EXPECT_EQ(m.KassLaenge, "15");
    // The Kestrova medium loaded afterwards gets Kestrova's catalogues again.
    ASSERT_TRUE(ConnectKSV(kind));
    LoadMediumFromKSV5(MediumKSV(1));
    EXPECT_EQ(CurrentMedium.AufnInfos[0].StwText[0], QString::fromUtf8("Märchen, Abenteuer, Komödie"));
}

// Kestrova 4: tables in the database folder named by the product keys,
// the recordings of a medium in the order of their positions, at most 14.
TEST_F(SiblingDatabases, Kestrova4MediaAndRecordings)
{
    ASSERT_TRUE(ConnectKSV4());
    EXPECT_EQ(QDir(KSVLocation.TableFolder), QDir(Root->filePath("ksv4/Daten4")));
    EXPECT_TRUE(KSVOptions.Unique);
    ASSERT_EQ(KassInfosKSV().Count(), 294);
    EXPECT_EQ(KassNrTextKSV(MediumKSV(7)), "VHS-0007");

    LoadMediumFromKSV4(MediumKSV(1));
    const TMediumData& m = CurrentMedium;
    EXPECT_EQ(m.KassTitel, QString::fromUtf8("K4-Medium-1 Größe"));
    EXPECT_EQ(m.KassVideonorm, "SECAM");
    EXPECT_EQ(m.KassStandort, QString::fromUtf8("Dachböden"));
    EXPECT_EQ(m.KassLaenge, "180");
    ASSERT_EQ(m.AufnAnzahl, 2);
    ExpectFilmTexts(m.AufnInfos[0], {"K4M1A1", "Spielfilm", "Spielfilm (DK)", "Krimi", "Dänemark", "1987/1989", "100",
                                     "16", "19:30", "ZDF", "Inhalt über Größe", "S/W Breitbild Option 7", "Meier",
                                     "Märchen, Abenteuer, Komödie"});
    EXPECT_EQ(m.AufnInfos[1].Titel, "K4M1A2");
    EXPECT_EQ(m.AufnInfos[1].TonInfos, "Stereo");
    EXPECT_EQ(GetAufnahmeLfdNrKSV4(MediumKSV(1), 2), 2);
    EXPECT_EQ(GetAufnahmeLfdNrKSV4(MediumKSV(1), 3), -1);

    // 20 recordings, 3 without category: the first 14 with one.
    LoadMediumFromKSV4(MediumKSV(SiblingDb::LongMedium));
    ASSERT_EQ(m.AufnAnzahl, 14);
    EXPECT_EQ(m.AufnInfos[13].Titel, SiblingDb::RecordingTitle("K4", SiblingDb::LongMedium, 14));
    EXPECT_EQ(m.AufnInfos[14].Titel, "");
    // No length of its own: up to the end of the last recording read
    // (position 4 of medium 20 ends at 4800 s).
    LoadMediumFromKSV4(MediumKSV(20));
    ASSERT_EQ(m.AufnAnzahl, 3);
    EXPECT_EQ(m.AufnInfos[1].Titel, "K4M20A2");
    EXPECT_EQ(m.KassLaenge, "80");
    // The version 5 loader leaves a version 4 medium alone.
    LoadMediumFromKSV5(MediumKSV(1));
    EXPECT_EQ(m.KassZiffern, "0020");
}

// Ondrila 1: every medium of its table, at most 14 recordings, the quality
// texts of a recording.
TEST_F(SiblingDatabases, Ondrila1MediaAndRecordings)
{
    ASSERT_TRUE(ConnectODR1());
    ASSERT_EQ(KassInfosODR().Count(), 300);
    EXPECT_EQ(KassNrTextODR(FindKassInfoODRRecord(2005)), "BD.05");

    LoadMediumFromODR1(FindKassInfoODRRecord(2001));
    const TMediumData& m = CurrentMedium;
    EXPECT_EQ(m.KassTitel, QString::fromUtf8("O1-Medium-1 Ära"));
    EXPECT_EQ(m.KassVideonorm, "NTSC");
    EXPECT_EQ(m.KassStandort, "Archiv");
    EXPECT_EQ(m.KassLaenge, "120");
    ASSERT_EQ(m.AufnAnzahl, 2);
    const TAufnInfo& a = m.AufnInfos[0];
    EXPECT_EQ(a.Titel, "O1M1A1");
    EXPECT_EQ(a.Klasse, "Familie");
    EXPECT_TRUE(a.LongPlay);
    EXPECT_FALSE(m.AufnInfos[1].LongPlay);
    EXPECT_EQ(a.BildInfos, "scharf");
    EXPECT_EQ(a.TonInfos, "Stereo-Ton / klar");
    EXPECT_EQ(a.Inhalt, QString::fromUtf8("Schöne Äpfel"));
    EXPECT_EQ(a.StwText[0], QString::fromUtf8("Märchen, Abenteuer, Komödie"));
    EXPECT_TRUE(a.Datum.contains(QLatin1Char('-')));
    EXPECT_FALSE(m.AufnInfos[1].Datum.contains(QLatin1Char('-')));

    LoadMediumFromODR1(FindKassInfoODRRecord(2000 + SiblingDb::LongMedium));
    EXPECT_EQ(m.AufnAnzahl, 14);
    LoadMediumFromODR1(FindKassInfoODRRecord(2006));
    EXPECT_EQ(m.AufnAnzahl, 1);
    EXPECT_EQ(m.KassLaenge, "15");
}

// Memo texts longer than a record holds and the pictures of Kestrova 4
// come from the tables' blob files; the option rows give their names and
// symbols (fuchsia transparent) to the flags while a medium of their
// database is current, rows not in use leave the built-in pictures.
TEST_F(SiblingDatabases, BlobFileMemosPicturesAndOptionSymbols)
{
    ApplyOptionRows({}, {});
    const QImage builtInSW = OptionSymbols()[1];
    ASSERT_FALSE(builtInSW.isNull());
    const TMediumData& m = CurrentMedium;
    const QString memo600 = QString::fromLatin1(SiblingDb::LongMemo(600));
    const QString memo5000 = QString::fromLatin1(SiblingDb::LongMemo(5000));
    ASSERT_TRUE(memo600.contains(QString::fromUtf8("Grüße über Äpfel und Öl")));

    int kind = 0;
    ASSERT_TRUE(ConnectKSV(kind));
    LoadMediumFromKSV5(MediumKSV(3));
    EXPECT_EQ(m.AufnInfos[0].Inhalt, memo600);
    LoadMediumFromKSV5(MediumKSV(2));
    EXPECT_EQ(m.AufnInfos[0].Kommentar, memo5000);
    LoadMediumFromKSV5(MediumKSV(1));
    const QList<QImage>& symbols = OptionSymbols();
    auto rowOf = [](const QImage& Symbol) { return Symbol.isNull() ? -1 : Symbol.pixelColor(3, 2).blue(); };
    // Rows 1 (long play), 7 (picture option 1) and 25 (extra option 1) are in use.
    EXPECT_EQ(rowOf(symbols[6]), 1);
    EXPECT_EQ(rowOf(symbols[9]), 7);
    EXPECT_EQ(rowOf(symbols[23]), 25);
    EXPECT_EQ(OptionNames[14], "Option 25");
    EXPECT_EQ(symbols[9].pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(symbols[9].pixelColor(1, 0).alpha(), 255);
    EXPECT_EQ(symbols[1], builtInSW); // row 4 is not in use
    QImage symbol;
    EXPECT_TRUE(GetAufnahmeSymbol(0xF218, 0, &symbol));
    EXPECT_EQ(symbol, symbols[9]);

    ASSERT_TRUE(ConnectKSV4());
    LoadMediumFromKSV4(MediumKSV(3));
    EXPECT_EQ(m.AufnInfos[0].Inhalt, memo600);
    LoadMediumFromKSV4(MediumKSV(2));
    EXPECT_EQ(m.AufnInfos[0].Kommentar, memo5000);
    EXPECT_EQ(rowOf(symbols[18]), 15); // sound option 3
    EXPECT_TRUE(symbols[23].isNull());  // version 4 has no extra options
    EXPECT_EQ(OptionNames[14], "");
    QImage picture;
    EXPECT_TRUE(LoadAufnahmeBildKSV4(1, 1, picture));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_TRUE(LoadAufnahmeBildKSV4(1, 2, picture));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_FALSE(LoadAufnahmeBildKSV4(1, 3, picture));
    EXPECT_FALSE(LoadAufnahmeBildKSV4(2, 1, picture));

    ASSERT_TRUE(ConnectODR(kind));
    LoadMediumFromODR2(FindKassInfoODRRecord(2001));
    EXPECT_TRUE(symbols[9].isNull()); // row 6 (picture option 1) is not in use
    EXPECT_EQ(rowOf(symbols[10]), 7);
    EXPECT_EQ(OptionNames[1], "Option 7");
    ASSERT_TRUE(ConnectODR1());
    LoadMediumFromODR1(FindKassInfoODRRecord(2003));
    EXPECT_EQ(m.AufnInfos[0].Inhalt, memo600);
}

// Reading leaves every file of both databases as it was (bytes and times)
// and adds none; a table locked by the sibling program is read all the same.
TEST_F(SiblingDatabases, FilesStayUntouchedAndLockedTablesAreRead)
{
    const auto before = Snapshot(Root->path());
    ASSERT_GT(before.size(), 80u);
    for (const char* blobs : {"ksv/Daten/DB/KSV5-Titel.MB", "ksv4/Daten4/KSV_AufnBilder.MB", "odr1/Daten1/ODR_Aufnahme.MB"})
        EXPECT_TRUE(before.count(Root->filePath(blobs))) << blobs;
    const QString titel = Root->filePath("ksv/Daten/DB/KSV5-Titel.DB");
    const int fd = ::open(QFile::encodeName(titel).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    int kind = 0;
    EXPECT_TRUE(ConnectKSV(kind));
    EXPECT_TRUE(ConnectODR(kind));
    for (TKassInfo* k : KassInfosKSV())
        LoadMediumFromKSV5(k);
    for (TKassInfo* k : KassInfosODR())
        LoadMediumFromODR2(k);
    EXPECT_TRUE(ConnectKSV4());
    EXPECT_TRUE(ConnectODR1());
    for (TKassInfo* k : KassInfosKSV())
        LoadMediumFromKSV4(k);
    for (TKassInfo* k : KassInfosODR())
        LoadMediumFromODR1(k);
    ::close(fd);
    const auto after = Snapshot(Root->path());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [file, state] : before) {
        ASSERT_TRUE(after.count(file)) << file.toStdString();
        EXPECT_EQ(after.at(file).Hash, state.Hash) << file.toStdString();
        EXPECT_EQ(after.at(file).Modified, state.Modified) << file.toStdString();
    }
}

// A damaged table ends the connection with kind 2 and its German text; the
// database connects again once the table is sound.
TEST_F(SiblingDatabases, DamagedTablesAreReportedAndLeaveTheReaderUsable)
{
    struct Damage { const char* Table; int Offset; QByteArray Value; };
    const Damage damages[] = {
        {"KSV5-Titel", 0x25, QByteArray("\x01\xff\x00\xff", 4)}, // encryption
        {"KSV5-Medien", 0x79, QByteArray("\x0c", 1)},            // field longer than the record
        {"KSV5-Klassen", 0x04, QByteArray("\x01", 1)},           // an index in place of a table
        {"KSV5-Aufnahmen", 0x06, QByteArray("\xf5\x01", 2)},      // more records than blocks
    };
    for (const Damage& d : damages) {
        const QString file = Root->filePath("ksv/Daten/DB/") + d.Table + ".DB";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();
        QByteArray bad = good;
        bad.replace(d.Offset, d.Value.size(), d.Value);
        SiblingDb::WriteText(file, bad);
        QString text;
        int kind = -1;
        ASSERT_TRUE(LocateKSV5Database());
        EXPECT_FALSE(OpenKSV5Tables(kind, text)) << d.Table;
        EXPECT_EQ(kind, 2) << d.Table;
        EXPECT_EQ(text, QStringLiteral("Die Tabelle %1.DB ist beschädigt.").arg(d.Table)) << d.Table;
        EXPECT_EQ(KassInfosKSV().Count(), 0);
        SiblingDb::WriteText(file, good);
        EXPECT_TRUE(ConnectKSV(kind)) << d.Table;
        EXPECT_EQ(KassInfosKSV().Count(), 294);
    }
}

// Picture paths from the picture table stay in the picture folder and name
// regular files.
TEST_F(SiblingDatabases, PicturePathsAreConfinedToThePictureFolder)
{
    int kind = 0;
    ASSERT_TRUE(ConnectKSV(kind));
    const QString pictures = KSVLocation.PictureFolder;
    QImage picture;
    EXPECT_TRUE(LoadAufnahmeBildKSV5(1, 1, picture));
    EXPECT_EQ(picture.size(), QSize(8, 6));
    EXPECT_FALSE(LoadAufnahmeBildKSV5(1, 3, picture)); // only one picture
    EXPECT_TRUE(picture.isNull());

    ASSERT_EQ(::mkfifo(QFile::encodeName(pictures + "rohr.png").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/etc/hostname", pictures + "link.png"));
    QDir().mkpath(Root->filePath("ksv/Daten/geheim"));
    QFile::copy(pictures + "film1.png", Root->filePath("ksv/Daten/geheim/x.png"));
    const char* hostile[] = {"../../etc/passwd", "/etc/passwd", "rohr.png", "link.png", "..\\geheim\\x.png",
                             "../geheim/x.png", "C:\\Bilder\\film1.png", "", "fehlt.png"};
    for (const char* name : hostile) {
        EXPECT_EQ(ConfinedPicturePath(pictures, QString::fromLatin1(name)), "") << name;
        QImage refused;
        EXPECT_FALSE(LoadConfinedPicture(pictures, QString::fromLatin1(name), refused)) << name;
    }
    EXPECT_EQ(ConfinedPicturePath(pictures, "film1.png"), QFileInfo(pictures + "film1.png").canonicalFilePath());
    QFile::remove(pictures + "rohr.png");
    QFile::remove(pictures + "link.png");
}

// A database is found only with its descriptor, its folder and its
// settings file.
TEST_F(SiblingDatabases, LocatingNeedsTheFolder)
{
    const QString install = Root->filePath("ksv/Install/KSV5_Main.inf");
    QFile f(install);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    const QByteArray cases[] = {"[Datenbanken]\r\nFilme=\r\n", "[Datenbanken]\r\nFilme=/nirgends/\r\n",
                                "[Andere]\r\nFilme=x\r\n", "[Datenbanken]\r\nAndere=" + QFile::encodeName(Root->filePath("ksv/Daten/")) + "\r\n"};
    for (const QByteArray& c : cases) {
        SiblingDb::WriteText(install, c);
        EXPECT_FALSE(LocateKSV5Database()) << c.constData();
    }
    SiblingDb::WriteText(install, good);
    EXPECT_TRUE(LocateKSV5Database());

    // A relative folder is found beside the descriptor, wherever the
    // program was started.
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.path() + "/Start");
    QDir::setCurrent(elsewhere.path() + "/Start");
    for (const QByteArray& folder : {QByteArray("../Daten"), QByteArray("..\\Daten\\"), QByteArray("./../Daten/")}) {
        SiblingDb::WriteText(install, "[Datenbanken]\r\nFilme=" + folder + "\r\n");
        EXPECT_TRUE(LocateKSV5Database()) << folder.constData();
        EXPECT_EQ(KSVLocation.Folder, QDir::cleanPath(Root->filePath("ksv/Daten")) + "/") << folder.constData();
    }
    QDir::setCurrent(before);
    SiblingDb::WriteText(install, good);
}

// A Kestrova 4 database whose picture table holds 300 MB of photos (each
// in the blob file) connects, and the open tables hold little of it: a
// picture is read when it is shown.
TEST(KestrovaPictureTable, ThreeHundredMegabytesOfPhotosConnectAndStayOnDisk)
{
    InstallPlatformCodecs();
    QTemporaryDir root;
    ASSERT_TRUE(SiblingDb::WriteKestrova4(root.filePath("ksv4"), 3));
    ASSERT_GT(SiblingDb::PhotoJpeg().size(), 200 * 1024);
    const QString db = root.filePath("ksv4/Daten4");
    ASSERT_TRUE(SiblingDb::WriteKestrova4PhotoTable(db, 300ll * 1024 * 1024));

    const qint64 before = SiblingDb::HeapInUse();
    ASSERT_TRUE(ConnectKSV4());
    const qint64 held = SiblingDb::HeapInUse() - before;
    EXPECT_LT(held, 50ll * 1024 * 1024) << "bytes held by the open tables: " << held;

    QImage picture;
    ASSERT_TRUE(LoadAufnahmeBildKSV4(1, 1, picture));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::green));
    ASSERT_TRUE(LoadAufnahmeBildKSV4(1, 2, picture));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::red));
    ASSERT_TRUE(LoadAufnahmeBildKSV4(3, 1, picture));
    EXPECT_EQ(picture.size(), QSize(720, 540));
    // Showing pictures keeps none of them with the table.
    picture = QImage();
    EXPECT_LT(SiblingDb::HeapInUse() - before, 50ll * 1024 * 1024);
    CloseKSV();
    FreeAllTables();
}
