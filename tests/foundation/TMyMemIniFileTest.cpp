/*
 * Checks the in-memory ini file and the registry helpers that read settings with defaults. A
 * TMyMemIniFile takes its text from a file or from SetText, answers typed reads and keeps changes
 * in memory until UpdateFile writes them, so most tests go through write, UpdateFile and a byte
 * comparison on disk. Names are found without regard to case, and a value that is missing or does
 * not parse gives the caller's default. Files live in a QTemporaryDir of their own; the registry
 * test works through one shared TRegistry whose root key it changes and puts back at the end.
 */
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/TMyMemIniFile.h"

#include "FormatTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one;
// comparisons with expected text fail in both cases.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, as WriteOnly truncates. The function returns void because
// ASSERT_TRUE needs that; a failure leaves this helper but not the test that called it. The file
// is closed on return, before anyone reads it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TMyMemIniFile, KeepsUnknownSectionsAndKeysInTheirOrder)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/MVL.opt";
    // Mixes what a reader can meet: a key ahead of any section, blanks around names and values, a
    // comment, an empty line, a line without an equals sign, line ends of all three kinds, and the
    // Windows-1252 bytes for ä and €.
    WriteAll(file, "vorher=weg\r\n"
                   "[Fremd]\r\n"
                   "  Zeta = 1 \r\n"
                   "; Kommentar\r\n"
                   "\r\n"
                   "Alpha=\xe4\x80\r\n"
                   "ohne Gleichheitszeichen\n"
                   "[Status]\r"
                   "Lineal=0\r\n"
                   "Unbekannt=x=y\r\n");
    TMyMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Fremd", "Status"}));
    EXPECT_EQ(ini.ReadString("fremd", "ZETA", "-"), "1");
    EXPECT_EQ(ini.ReadString("Fremd", "Alpha", "-"), QString::fromUtf8("ä€"));
    // Only the first equals sign separates key and value.
    EXPECT_EQ(ini.ReadString("Status", "unbekannt", "-"), "x=y");
    EXPECT_EQ(ini.ReadString("Status", "Fehlt", "-"), "-");
    EXPECT_EQ(ini.ReadString("Fehlt", "Lineal", "-"), "-");
    EXPECT_FALSE(ini.ReadBool("STATUS", "lineal", true));
    ini.WriteBool("status", "LINEAL", true);        // replaced in place
    ini.WriteString("Status", "Neu", "n");           // appended to its section
    ini.WriteInteger("Main", "NewFunc", -1);         // new section at the end
    ini.UpdateFile();
    // The key before the first section, the comment and the empty line are gone, the blanks are
    // trimmed, and the line without an equals sign is kept. LINEAL has the spelling of the write
    // but the place of the old key. Each section ends with an empty line, and all line ends are CR
    // LF.
    EXPECT_EQ(ReadAll(file), QByteArray("[Fremd]\r\n"
                                        "Zeta=1\r\n"
                                        "Alpha=\xe4\x80\r\n"
                                        "ohne Gleichheitszeichen\r\n"
                                        "\r\n"
                                        "[Status]\r\n"
                                        "LINEAL=1\r\n"
                                        "Unbekannt=x=y\r\n"
                                        "Neu=n\r\n"
                                        "\r\n"
                                        "[Main]\r\n"
                                        "NewFunc=-1\r\n"
                                        "\r\n"));
    // Read and written again without change, the file stays the same.
    const QByteArray first = ReadAll(file);
    // A second object reads the file anew, so this checks that reading and writing are stable and
    // does not lean on the state of ini.
    TMyMemIniFile(file).UpdateFile();
    EXPECT_EQ(ReadAll(file), first);

    ini.DeleteKey("Status", "neu");
    ini.EraseSection("fremd");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Status", "Main"}));
    EXPECT_EQ(ini.ReadSection("Status"), (QStringList{"LINEAL", "Unbekannt"}));
    EXPECT_TRUE(ini.ValueExists("main", "newfunc"));
    EXPECT_FALSE(ini.SectionExists("Fremd"));
}

TEST(TMyMemIniFile, TypedValues)
{
    GermanSettings german;
    // Braces are needed, since with parentheses this line would declare a function. The object has
    // no file name and lives on SetText alone.
    TMyMemIniFile ini{QString()};
    ini.SetText("[S]\nI1=42\nI2=$1F\nI3=0x10\nI4=zwölf\nI5=\nB1=7\nB2=0\nB3=ja\n"
                "F1=2,5\nF2=2.5\nD1=07.03.2026\nD2=07.03.2026 09:05:03\nD3=kein Datum\n");
    struct IntCase { const char* key; int value; };
    // $1F is hexadecimal, 16 + 15 = 31, and 0x10 is 16. A word, an empty value and a missing key
    // all give the default -9, which does not occur in the text.
    const IntCase ints[] = {{"I1", 42}, {"I2", 31}, {"I3", 16}, {"I4", -9}, {"I5", -9}, {"fehlt", -9}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("S", c.key, -9), c.value) << c.key;
    EXPECT_TRUE(ini.ReadBool("S", "B1", false));
    EXPECT_FALSE(ini.ReadBool("S", "B2", true));
    EXPECT_TRUE(ini.ReadBool("S", "B3", true)); // not a number: default
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F1", 0), 2.5);
    // With the comma as decimal separator, 2.5 is not a number and gives the default.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F2", -1), -1);
    const double day = EncodeDate(2026, 3, 7);
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "D1", 0), day);
    // A date is a number of days with the time as its fraction; the tolerance of 1e-9 days is
    // under a tenth of a millisecond.
    EXPECT_NEAR(ini.ReadDateTime("S", "D2", 0), day + EncodeTime(9, 5, 3, 0), 1e-9);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "D3", 12), 12);
    ini.WriteDateTime("S", "D4", day + 0.5);
    // Dates are written year first whatever the German settings say, and the reader takes both
    // forms. Half a day is noon.
    EXPECT_EQ(ini.ReadString("S", "D4", ""), "2026-03-07 12:00:00");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "D4", 0), day + 0.5);
    ini.WriteDate("S", "D5", day);
    EXPECT_EQ(ini.ReadString("S", "D5", ""), "2026-03-07");
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "D5", 0), day);
    ini.WriteFloat("S", "F3", 0.1);
    // Floats, unlike dates, are written with the separator of the current settings.
    EXPECT_EQ(ini.ReadString("S", "F3", ""), "0,1");
}

TEST(TMyMemIniFile, TextOutsideWindows1252IsKeptAsUtf8)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/u.ini";
    TMyMemIniFile ini(file);
    ini.WriteString("Main", "RootPath", QString::fromUtf8("/home/ω/Daten/"));
    ini.UpdateFile();
    // The omega has no place in Windows-1252, so the file is written as UTF-8 and starts with the
    // byte order mark, by which the next read can tell the encoding.
    EXPECT_TRUE(ReadAll(file).startsWith("\xef\xbb\xbf[Main]"));
    EXPECT_EQ(TMyMemIniFile(file).ReadString("main", "rootpath", ""), QString::fromUtf8("/home/ω/Daten/"));

    // The folder is missing. That is no error when the object is made, only when UpdateFile tries
    // to create the file.
    TMyMemIniFile failing(tmp.path() + "/fehlt/x.ini");
    failing.WriteString("a", "b", "c");
    EXPECT_THROW(failing.UpdateFile(), EFCreateError);

    QFile big(tmp.path() + "/big.ini");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is enough, and it is the constructor that refuses the file.
    ASSERT_TRUE(big.resize(TMyMemIniFile::MaxFileBytes + 1));
    big.close();
    EXPECT_THROW(TMyMemIniFile(tmp.path() + "/big.ini"), EIniFileError);
}

// The writer refuses what the reader would refuse, and the file on disk
// stays as it was; sections are found by name among many.
TEST(TMyMemIniFile, NeverWritesAFileTheReaderRefuses)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/w.ini";
    WriteAll(file, "[Main]\r\nA=1\r\n");
    const struct
    {
        const char* Kind;
        std::function<void(TMyMemIniFile&)> Change;
    } Cases[] = {
        {"control character", [](TMyMemIniFile& Ini) { Ini.WriteString("Main", "B", QString("x") + QChar(0) + "y"); }},
        {"too many sections",
         [](TMyMemIniFile& Ini) {
             // Together with Main, which is already in the file, this makes one section more than
             // allowed.
             for (int i = 0; i < TMyMemIniFile::MaxSections; ++i)
                 Ini.WriteString(QString("S%1").arg(i), "K", "1");
         }},
        {"too many lines",
         [](TMyMemIniFile& Ini) {
             // The loop runs one step past the limit, and A=1 is there besides.
             for (int i = 0; i <= TMyMemIniFile::MaxSectionLines; ++i)
                 Ini.WriteString("Main", QString("K%1").arg(i), "1");
         }},
    };
    for (const auto& C : Cases) {
        TMyMemIniFile ini(file);
        C.Change(ini);
        // The changes themselves are accepted in memory; the refusal comes with UpdateFile and has
        // to come before the file is touched.
        EXPECT_THROW(ini.UpdateFile(), EFCreateError) << C.Kind;
        EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nA=1\r\n")) << C.Kind;
    }

    // A line too long for the reader is left out; the rest is written.
    {
        TMyMemIniFile ini(file);
        // The value alone fills the limit, so with B= in front the line is two characters too
        // long.
        ini.WriteString("Main", "B", QString(TMyMemIniFile::MaxLineLength, 'x'));
        ini.WriteString("Main", "C", "2");
        // Here the section header is too long. D goes with it, since without its header the key
        // would end up in another section.
        ini.WriteString(QString(TMyMemIniFile::MaxLineLength, 'S'), "D", "3");
        ini.WriteString("Neu", "E", "4");
        EXPECT_NO_THROW(ini.UpdateFile());
        EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nA=1\r\nC=2\r\n\r\n[Neu]\r\nE=4\r\n\r\n"));
        // Puts the file back to a single section, which the count below relies on.
        WriteAll(file, "[Main]\r\nA=1\r\n");
    }

    TMyMemIniFile many(file);
    // Main plus MaxSections - 1 new sections is exactly the limit, so this file may still be
    // written.
    for (int i = 0; i < TMyMemIniFile::MaxSections - 1; ++i)
        many.WriteInteger(QString("Abschnitt%1").arg(i), "Wert", i);
    EXPECT_EQ(many.ReadInteger("ABSCHNITT700", "wert", -1), 700);
    many.EraseSection("Abschnitt3");
    EXPECT_FALSE(many.SectionExists("abschnitt3"));
    // The neighbour of the erased section is read to see that lookup by name still finds the right
    // one after the removal.
    EXPECT_EQ(many.ReadInteger("Abschnitt4", "Wert", -1), 4);
    EXPECT_EQ(many.ReadSections().size(), TMyMemIniFile::MaxSections - 1);
    many.UpdateFile();
    // Needs a MaxSections of at least 1024: the loop above ends at MaxSections - 2.
    EXPECT_EQ(TMyMemIniFile(file).ReadInteger("Abschnitt1022", "Wert", -1), 1022);
}

// A file that holds the text already is not written again (the program
// writes its settings at every start); a changed text is.
TEST(TMyMemIniFile, LeavesAFileThatHoldsItsTextAlready)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/MVL.opt";
    // An hour back, so that a rewrite shows even where the file system keeps coarse times.
    const QDateTime Earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Makes a new QFileInfo for each call, because an existing one may answer from its cache.
    const auto Modified = [&file] { return QFileInfo(file).fileTime(QFileDevice::FileModificationTime); };
    const auto SetModified = [&file](const QDateTime& When) {
        QFile f(file);
        // ReadWrite leaves the content alone, where WriteOnly would empty the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(When, QFileDevice::FileModificationTime));
    };
    TMyMemIniFile ini(file);
    ini.WriteString("Main", "A", "1");
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nA=1\r\n\r\n"));
    SetModified(Earlier);
    ini.WriteString("Main", "A", "1");
    ini.UpdateFile();
    EXPECT_EQ(Modified(), Earlier);
    // An object that has just read the file must not rewrite it either.
    TMyMemIniFile(file).UpdateFile();
    EXPECT_EQ(Modified(), Earlier);
    // Another text of the same length, and a longer one.
    for (const char* Value : {"2", "22"}) {
        ini.WriteString("Main", "A", Value);
        ini.UpdateFile();
        EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nA=") + Value + "\r\n\r\n");
        EXPECT_NE(Modified(), Earlier) << Value;
        // Sets the time back so that the next round can detect its own write.
        SetModified(Earlier);
    }
    // A file changed outside the program since it was read gets the text.
    WriteAll(file, "[Main]\r\nA=3\r\n");
    // Nothing has changed in memory since the last write, yet the file now says A=3. The
    // comparison therefore has to be with the content on disk and not with what was last written.
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nA=22\r\n\r\n"));
}

TEST(TMyMemIniFile, ReadsARegistryExportAsIniText)
{
    QTemporaryDir tmp;
    const QString text = QString::fromUtf8(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx\\Datensicherung\\Automatisch]\r\n"
        "\"Generationen\"=dword:0000000a\r\n"
        "\"Pfad\"=\"C:\\\\Sicherung für Ä\\\\\"\r\n");
    // Builds UTF-16 by hand: the mark FF FE, then each character with its low byte first, as the
    // loop below does.
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteAll(tmp.path() + "/export.reg", bytes);
    auto ini = TMyMemIniFile::CreateFromUnicodeFile(tmp.path() + "/export.reg");
    const QString section = "HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx\\Datensicherung\\Automatisch";
    // The title line stands before the first section and is dropped; the backslashes of the key
    // path stay in the section name.
    EXPECT_EQ(ini->ReadSections(), QStringList{section});
    // Values are kept as raw text: quotes, the dword prefix and doubled backslashes are not
    // decoded.
    EXPECT_EQ(ini->ReadSectionValues(section),
              (QStringList{"\"Generationen\"=dword:0000000a", QString::fromUtf8("\"Pfad\"=\"C:\\\\Sicherung für Ä\\\\\"")}));
    EXPECT_EQ(ini->FileName(), tmp.path() + "/export.reg");
    // A missing export throws, whereas the constructor accepts the name of a file that does not
    // exist yet.
    EXPECT_THROW(TMyMemIniFile::CreateFromUnicodeFile(tmp.path() + "/fehlt.reg"), Exception);
}

TEST(TMyMemIniFile, WindowPlacement)
{
    TMyMemIniFile ini{QString()};
    QWidget form;
    form.setObjectName("FrmMain");
    form.resize(300, 200);

    ini.SetText("[FrmMain]\nWinState=0\nWinLeft=-5\nWinTop=40\nWinHeight=222\nWinWidth=333\n");
    ini.ReadFormPlacement(&form);
    EXPECT_EQ(form.size(), QSize(300, 200)); // centred, bounds not taken
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);

    // State 1 does take the bounds. The section name differs in case from the object name and is
    // found all the same.
    ini.SetText("[frmmain]\nWinState=1\nWinLeft=10\nWinTop=20\nWinHeight=222\nWinWidth=333\n");
    ini.ReadFormPlacement(&form);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 333, 222));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);

    ini.SetText("[FrmMain]\nWinState=2\nWinLeft=15\nWinTop=25\nWinHeight=150\nWinWidth=250\n");
    ini.ReadFormPlacement(&form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);

    TMyMemIniFile out{QString()};
    QWidget other;
    other.setObjectName("FrmOther");
    other.setGeometry(12, 34, 123, 45);
    out.WriteFormPlacement(&other);
    // The file lists height before width, the reverse of setGeometry's arguments: 45 is the
    // height, 123 the width.
    EXPECT_EQ(out.ReadSectionValues("FrmOther"),
              (QStringList{"WinState=0", "WinLeft=12", "WinTop=34", "WinHeight=45", "WinWidth=123"}));
}

TEST(RegistryHelpers, ProductKeysAndReadsWithDefaults)
{
    InitRegistryHelpers();
    struct Key { int code; const char* path; };
    const Key keys[] = {
        {29, "\\Software\\Varno\\Varno's Mervalo\\2.xx"}, {3, "\\Software\\Varno\\Varno's Kestrova\\4.xx"},
        {4, "\\Software\\Varno\\Varno's Kestrova\\5.xx"}, {5, "\\Software\\Varno\\Varno's Ondrila\\1.xx"},
        {6, "\\Software\\Varno\\Varno's Ondrila\\2.xx"}, {7, ""},
    };
    // A code without a product gives an empty path.
    for (const Key& k : keys)
        EXPECT_EQ(GetProductRegistryKey(k.code), k.path) << k.code;
    EXPECT_FALSE(ProgramFilesFolder.isEmpty());

    TRegistry& reg = SharedRegistry();
    EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
    // Moves the shared registry object to the user's branch for this test. The last line sets the
    // machine root again, as later users of the same object would otherwise read from the wrong
    // branch.
    reg.SetRootKey(HKEY_CURRENT_USER);
    SelectProductRegistryKey(29);
    // The second argument creates the key if it is missing. The writes below go to the key opened
    // here, hence the ASSERT.
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey + "\\Status", true));
    reg.WriteString("Leer", "");
    reg.WriteString("Text", "wert");
    reg.WriteInteger("Zahl", 5);
    reg.WriteFloat("Datum", 4.5);
    reg.CloseKey();

    // An empty string counts as no value and gives the default. The last argument chooses a
    // read-only read.
    EXPECT_EQ(RegReadString("Status", "Leer", "vorgabe", false), "vorgabe");
    EXPECT_EQ(RegReadString("Status", "Text", "vorgabe", true), "wert");
    EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS); // reset after the read-only read
    EXPECT_EQ(RegReadString("Status", "Zahl", "vorgabe", true), "vorgabe"); // wrong type
    EXPECT_EQ(RegReadInteger("Status", "Zahl", 1, true), 5);
    // A text is not converted to a number; the type mismatch gives the default.
    EXPECT_EQ(RegReadInteger("Status", "Text", 1, false), 1);
    EXPECT_TRUE(RegReadBool("Status", "Zahl", false));
    EXPECT_DOUBLE_EQ(RegReadFloat("Status", "Datum", 0), 4.5);
    // An integer is not accepted as a float either, while RegReadBool above takes the 5 as true.
    EXPECT_DOUBLE_EQ(RegReadFloat("Status", "Zahl", -1), -1);
    EXPECT_EQ(RegReadInteger("Fehlt", "Zahl", 3, true), 3);
    EXPECT_FALSE(reg.KeyExists(ProductRegistryKey + "\\Fehlt")); // read-only reads create nothing
    EXPECT_EQ(RegReadInteger("Neu", "Zahl", 3, false), 3);
    EXPECT_TRUE(reg.KeyExists(ProductRegistryKey + "\\Neu")); // writing reads create the key

    // The form's key is its object name below Status.
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey + "\\Status\\FrmMain", true));
    reg.WriteInteger("WinLeft", 30);
    reg.WriteInteger("WinTop", 40);
    reg.WriteInteger("WinWidth", 200);
    reg.WriteInteger("WinHeight", 100);
    reg.CloseKey();
    QWidget form;
    form.setObjectName("FrmMain");
    // No WinState is stored here, and the four bounds are applied as they stand.
    RegReadFormPlacement(&form);
    EXPECT_EQ(form.geometry(), QRect(30, 40, 200, 100));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
}
