// The current medium: values and captions by data-field code, lists, the
// multi-line rule and symbols; the medium data files.
#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The functions under test read global state, so SetUp refills the medium and the option names for
// each test. The values are those the code table below expects.
class MediumDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentMedium = TMediumData();
        TMediumData& m = CurrentMedium;
        m.KassPraefix = QStringLiteral("AB");
        m.KassTrenner = QStringLiteral("-");
        m.KassZiffern = QStringLiteral("0042");
        // A bar marks a line break within one string: multi-line reading turns it into "\n\r",
        // single-line reading into a blank.
        m.KassTitel = QStringLiteral("Teil 1|Teil 2");
        m.KassLaenge = QStringLiteral("240");
        m.KassVideonorm = QStringLiteral("PAL");
        m.KassStandort = QStringLiteral("Regal 3");
        // The count decides which recordings exist: with 3, index 2 is the last and index 3 reads
        // as absent.
        m.AufnAnzahl = 3;
        for (int i = 0; i < 3; ++i)
            m.AufnInfos[size_t(i)].Titel = QStringLiteral("Film %1").arg(i + 1);
        TAufnInfo& a = m.AufnInfos[0];
        a.Regie = QStringLiteral("A");
        a.Darsteller = QStringLiteral("B");
        a.Wertung = 2;
        a.Stereo = true;
        a.ExtraOpt[1] = true;
        a.PersBez[0] = QStringLiteral("Kamera");
        a.PersText[0] = QStringLiteral("C");
        a.StwBez[2] = QStringLiteral("Ort");
        a.StwText[2] = QStringLiteral("Berlin");
        a.Zusatz = QStringLiteral("Original|Titel");
        // ExtraOpt[1] is the second extra option and its name stands in OptionNames[15], so the
        // list is first filled to OptionCount entries.
        OptionNames = QStringList(OptionCount, QString());
        OptionNames[15] = QStringLiteral("Untertitel");
    }
};

} // namespace

TEST_F(MediumDataTest, TheCodeTable)
{
    // Index counts recordings from zero while the Pos text counts from one, so index 2 gives "3".
    // Unknown codes are not errors: the answer is a text with the code in decimal, 0xF208 as
    // 61960.
    struct Case { int Code; int Index; bool MultiLine; const char* Value; const char* Label; };
    const Case cases[] = {
        {0xF201, 0, false, "Film 1", "Titel"},
        {0xF204, 2, false, "3", "Pos"},
        {0xF207, 0, false, "", ""},
        {0xF221, 0, false, "Stereo", ""},
        {0xF232, 0, false, "K", "Wertung"},
        {0xF262, 0, false, "Untertitel", ""},
        {0xF264, 0, false, "", ""},
        {0xF301, 0, true, "Original\n\rTitel", "Zusatz"},
        {0xF302, 0, false, "Original Titel", "Orig.-Titel"},
        {0xF310, 0, false, "Regie: A\n\rDarsteller: B", ""},
        {0xF320, 0, false, "Kamera: C", ""},
        {0xF321, 0, false, "C", "Kamera"},
        {0xF330, 0, false, "Ort: Berlin", ""},
        {0xF333, 0, false, "Berlin", "Ort"},
        {0xF340, 0, false, "<? Daten-Quelle ?>", "<? Daten-Quelle ?>"},
        {0xF208, 0, false, "GetAufnInfoStr: ??? ID = 61960 ???", "GetAufnInfoLabel: ??? ID = 61960 ???"},
        {0x1234, 0, false, "GetAufnInfoStr: ??? ID = 4660 ???", "GetAufnInfoLabel: ??? ID = 4660 ???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetAufnInfoStr(c.Code, c.Index, c.MultiLine), QString::fromUtf8(c.Value)) << std::hex << c.Code;
        EXPECT_EQ(GetAufnInfoLabel(c.Code, c.Index), QString::fromUtf8(c.Label)) << std::hex << c.Code;
    }
    // recordings beyond the count: empty, or the default text
    EXPECT_EQ(GetAufnInfoStr(0xF204, 3, false), QString());
    EXPECT_EQ(GetAufnInfoStr(0xF204, 3, false, QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(GetAufnInfoLabel(0xF201, 3), QString());
    // an empty value gives the default text
    EXPECT_EQ(GetAufnInfoStr(0xF202, 0, false, QStringLiteral("ohne")), QStringLiteral("ohne"));
    // The rating 2 gave the letter K above; 0, 4 and -1 have no letter and give an empty text.
    for (int rating : {0, 4, -1}) {
        CurrentMedium.AufnInfos[0].Wertung = rating;
        EXPECT_EQ(GetAufnInfoStr(0xF232, 0, false), QString()) << rating;
    }
}

TEST_F(MediumDataTest, MediumValuesNumbersAndSymbols)
{
    EXPECT_EQ(GetKassInfoStr(0xF101, false), QStringLiteral("AB-0042"));
    EXPECT_EQ(GetKassInfoStr(0xF104, true), QStringLiteral("Teil 1\n\rTeil 2"));
    EXPECT_EQ(GetKassInfoStr(0xF104, false), QStringLiteral("Teil 1 Teil 2"));
    EXPECT_EQ(GetKassInfoStr(0xF107, false), QStringLiteral("Regal 3"));
    EXPECT_EQ(GetKassInfoStr(0xF110, false), QStringLiteral("<? Daten-Quelle ?>"));
    EXPECT_EQ(GetKassInfoStr(0xF199, false), QStringLiteral("GetKassInfoStr: ??? ID = 61849 ???"));
    // A prefix of blanks counts as none, and the separator goes with it.
    EXPECT_EQ(JoinKassNr(QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("0042")), QStringLiteral("0042"));
    EXPECT_EQ(JoinKassNr(QStringLiteral("AB"), QStringLiteral("-"), QStringLiteral("0042")), QStringLiteral("AB-0042"));
    CurrentMedium.KassStandort.clear();
    EXPECT_EQ(GetKassInfoStr(0xF107, false, QStringLiteral("?")), QStringLiteral("?"));

    QImage picture;
    // The result says whether the recording has the feature, so false covers an unset flag, a
    // missing recording and a code that stands for text.
    EXPECT_TRUE(GetAufnahmeSymbol(0xF222, 0, &picture)); // stereo
    EXPECT_TRUE(GetAufnahmeSymbol(0xF263, 0, &picture)); // extra option 2
    EXPECT_FALSE(GetAufnahmeSymbol(0xF226, 0, &picture)); // two-channel: not set
    EXPECT_FALSE(GetAufnahmeSymbol(0xF222, 5, &picture)); // no such recording
    EXPECT_TRUE(picture.isNull());
    EXPECT_FALSE(GetAufnahmeSymbol(0xF221, 0, &picture)); // a text code
}

TEST_F(MediumDataTest, MediumFilesRoundTripAndRefuseDamage)
{
    QTemporaryDir dir;
    MediumFolder = dir.path();
    // The separator is stored inside the file but left out of its name, so the file is still
    // K_AB0042.pvd.
    CurrentMedium.KassTrenner = QStringLiteral("/");
    TAufnInfo& a = CurrentMedium.AufnInfos[0];
    a.Kommentar = QStringLiteral("nicht gespeichert");
    a.PersBez[3] = QStringLiteral("nicht gespeichert");
    a.Inhalt = QStringLiteral("Ein Film über „Wüstenwind“");
    WriteMediumFile();
    const QString name = QStringLiteral("K_AB0042.pvd");
    ASSERT_TRUE(QFile::exists(dir.filePath(name)));
    // Kept as a copy because the current medium is overwritten below, and the deletion at the end
    // needs its number again.
    const TMediumData written = CurrentMedium;

    // Cleared so that the values checked below must come from the file.
    CurrentMedium = TMediumData();
    ASSERT_TRUE(ReadMediumFile(name));
    EXPECT_EQ(DatenQuelle, dqDateien);
    EXPECT_EQ(CurrentMedium.KassTrenner, QStringLiteral("/"));
    EXPECT_EQ(CurrentMedium.AufnAnzahl, 3);
    const TAufnInfo& r = CurrentMedium.AufnInfos[0];
    EXPECT_EQ(r.Inhalt, a.Inhalt);
    EXPECT_EQ(r.Regie, QStringLiteral("A"));
    EXPECT_EQ(r.Wertung, 2);
    EXPECT_TRUE(r.Stereo);
    EXPECT_EQ(r.PersText[0], QStringLiteral("C"));
    // fields the file does not hold come back empty
    EXPECT_TRUE(r.Kommentar.isEmpty());
    EXPECT_TRUE(r.PersBez[3].isEmpty());
    EXPECT_FALSE(r.ExtraOpt[1]);
    EXPECT_TRUE(r.StwText[2].isEmpty());

    // the older magic reads alike; a version 2 file and damaged files are
    // refused and leave the current medium as it was
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    auto put = [&](const QString& file, const QByteArray& content) {
        QFile out(dir.filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    // Both magics are 11 characters long, so swapping them shifts no later byte.
    QByteArray old = bytes;
    old.replace("@@PVS-PVD@@", "@@MVL-MVD@@");
    put(QStringLiteral("K_old.pvd"), old);
    EXPECT_TRUE(ReadMediumFile(QStringLiteral("K_old.pvd")));

    // A marker: the title changes if a refused reading touches the current medium.
    CurrentMedium.KassTitel = QStringLiteral("offen");
    // The version follows the 11 characters of the magic. Its first byte is the type code, so the
    // value is changed one byte further on.
    const int versionAt = int(bytes.indexOf("@@PVS-PVD@@")) + 11;
    QByteArray v2 = bytes;
    v2[versionAt + 1] = 2; // the integer value after its type code
    put(QStringLiteral("K_v2.pvd"), v2);
    QByteArray foreign = bytes;
    foreign.replace("@@PVS-PVD@@", "@@XYZ-PVD@@");
    put(QStringLiteral("K_foreign.pvd"), foreign);
    // a newer or foreign file is refused with the read error, not silently
    for (const char* Refused : {"K_v2.pvd", "K_foreign.pvd"}) {
        QString Why;
        EXPECT_FALSE(ReadMediumFile(QString::fromLatin1(Refused), &Why)) << Refused;
        EXPECT_EQ(Why, EReadError().Message()) << Refused;
    }
    EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("offen"));

    // a damaged wide string holding half of a surrogate pair reads as the
    // text the file holds once written back, and a whole pair stays
    {
        QByteArray halves;
        QBuffer buffer(&halves);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(buffer);
        // The order is the file's own: magic, version 1, prefix, separator, digits, title, two
        // further strings, location and the number of recordings.
        w.WriteString(QStringLiteral("@@PVS-PVD@@"));
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("AB"));
        w.WriteString(QStringLiteral("-"));
        w.WriteString(QStringLiteral("0043"));
        // 0xDF00 is the lower half of a pair without its upper half. It reads as "?", and writing
        // and reading again leaves "?x" unchanged.
        w.WriteWideString(QString(QChar(0xDF00)) + QStringLiteral("x"));
        w.WriteString(QString());
        w.WriteString(QString());
        w.WriteWideString(QStringLiteral("Regal \U0001F4C0"));
        w.WriteInteger(0);
        // The bytes are used while the writer still exists, so its buffer has to be emptied first.
        w.FlushBuffer();
        put(QStringLiteral("K_halves.pvd"), halves);
        ASSERT_TRUE(ReadMediumFile(QStringLiteral("K_halves.pvd")));
        const TMediumData Read = CurrentMedium;
        EXPECT_EQ(Read.KassStandort, QStringLiteral("Regal \U0001F4C0"));
        // The name comes from the prefix and digits just read, so this writes K_AB0043.pvd and not
        // the file read.
        WriteMediumFile();
        ASSERT_TRUE(ReadMediumFile(QStringLiteral("K_AB0043.pvd")));
        EXPECT_EQ(CurrentMedium.KassTitel, Read.KassTitel);
        EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("?x"));
        EXPECT_EQ(CurrentMedium.KassStandort, Read.KassStandort);
    }
    // The reading above replaced the marker, so it is set again for the refusals that follow.
    CurrentMedium.KassTitel = QStringLiteral("offen");

    // a file with more recordings than the table holds
    QByteArray full;
    {
        QBuffer buffer(&full);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(buffer);
        w.WriteString(QStringLiteral("@@PVS-PVD@@"));
        w.WriteInteger(1);
        // Seven strings complete the header, so reading gets as far as the count. 17 is refused
        // there as too many, with the read error.
        for (int i = 0; i < 7; ++i)
            w.WriteString(QStringLiteral("x"));
        w.WriteInteger(17);
    }
    put(QStringLiteral("K_full.pvd"), full);
    QString error;
    EXPECT_FALSE(ReadMediumFile(QStringLiteral("K_full.pvd"), &error));
    EXPECT_EQ(error, EReadError().Message());
    // Cut by one byte, by half and to 30 bytes, the file has to fail as a whole; the title checked
    // after the loop shows that nothing was half taken over.
    for (qsizetype cut : {bytes.size() - 1, bytes.size() / 2, qsizetype(30)}) {
        put(QStringLiteral("K_cut.pvd"), bytes.left(cut));
        EXPECT_FALSE(ReadMediumFile(QStringLiteral("K_cut.pvd"), &error)) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("offen"));
    EXPECT_FALSE(ReadMediumFile(QStringLiteral("K_missing.pvd")));

    // names that would leave the folder are refused
    EXPECT_TRUE(MediumFileName(QStringLiteral("../"), QStringLiteral("1")).isEmpty());
    // An empty name is the sign of refusal; otherwise the name is K_, prefix, digits and .pvd.
    EXPECT_TRUE(MediumFileName(QStringLiteral("A"), QStringLiteral("1/2")).isEmpty());
    EXPECT_TRUE(MediumFileName(QStringLiteral("A\\"), QStringLiteral("1")).isEmpty());
    EXPECT_EQ(MediumFileName(QStringLiteral("AB"), QStringLiteral("0042")), name);
    // With no valid name, writing throws, while reading a path that leads upwards just returns
    // false.
    CurrentMedium.KassPraefix = QStringLiteral("../../etc/");
    EXPECT_THROW(WriteMediumFile(), EWriteError);
    EXPECT_FALSE(ReadMediumFile(QStringLiteral("../K_AB0042.pvd")));

    // deleting removes the current medium's file
    CurrentMedium = written;
    DeleteMediumFile();
    EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    // The folder is global, and the temporary directory goes at the end of this test.
    MediumFolder.clear();
}
