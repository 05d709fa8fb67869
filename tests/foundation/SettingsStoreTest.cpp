#include "foundation/settings/SettingsStore.h"

#include "foundation/runtime/Basics.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/services/ShellServices.h"

#include "FormatTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

// A registry export text as the system writes it: UTF-16LE with its mark.
void WriteExport(const QString& Path, const QString& Text)
{
    QByteArray Bytes("\xff\xfe", 2);
    const QString Crlf = QString(Text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    Bytes.append(reinterpret_cast<const char*>(Crlf.utf16()), Crlf.size() * 2);
    WriteBytes(Path, Bytes);
}

// Each test starts without a store and with the program's defaults.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBasics();
        InitRegistryHelpers();
        SelectProductRegistryKey(29);
        ProgramSettings = TProgramSettings();
        RecentFiles.clear();
        CurrentDataSource = 0;
        File = Dir.path() + QStringLiteral("/MVL.opt");
        Root = SharedRegistry().RootKey();
    }
    void TearDown() override
    {
        if (SettingsStore())
            CloseSettings();
        SharedRegistry().SetRootKey(Root);
    }

    HKEY Root = HKEY_LOCAL_MACHINE;

    GermanSettings German;
    QTemporaryDir Dir;
    QString File;
};

} // namespace

TEST_F(SettingsStoreTest, AFreshStartWritesEveryDefault)
{
    EXPECT_FALSE(OpenSettings(File));
    MigrateRegistrySettings();
    SaveSettings();
    EXPECT_EQ(ProgramSettings.RootPath, QDir::homePath() + "/MVL-Daten/");
    RecentFiles = {QStringLiteral("/daten/a.mvk"), QStringLiteral("/daten/b.mvk")};
    SaveSettings();
    CloseSettings();

    const QString Text = ReadText(File);
    for (const char* Expected :
         {"[Main]", "NewFunc=0", "[Status]", "History=/daten/a.mvk|/daten/b.mvk|", "WarnKeinDrucker=1",
          "BackupFile=1", "InternetConfirm=1", "GalerieConfirm=1", "Entwurf=0", "Mark-Innere=1", "Lineal=1",
          "Programm-Start=0", "GSPath=", "DlgAutoUpdate=1", "Daten-Quelle=0", "Dat-Kass-Nr=", "KSV-Kass-Nr=-1",
          "ODR-Kass-Nr=-1", "AltDataPath=0", "Mark-KnickL=1", "Mark-DruBereich=1", "DQVariabel=0", "[DruckCD]",
          "Drucker=", "Medium=0", "Format=0", "Quelle=0", "[Update]", "DownloadPath=", "Intervall=0", "LastSearch=",
          "[Datensicherung]", "Kompression=2", "[Datensicherung\\Manuell1]", "[Datensicherung\\Manuell4]", "Datei=-",
          "[Datensicherung\\Automatisch]", "Aktiviert=0", "Pfad=", "Generationen=3", "Intervall=1", "Datum="})
        EXPECT_TRUE(Text.contains(QString::fromUtf8(Expected))) << Expected;

    EXPECT_TRUE(OpenSettings(File));
    EXPECT_EQ(RecentFiles, QStringList({"/daten/a.mvk", "/daten/b.mvk"}));
    EXPECT_TRUE(ProgramSettings.WarnKeinDrucker);
    EXPECT_EQ(ProgramSettings.RootPath, QDir::homePath() + "/MVL-Daten/");
}

// Every character a file name may hold survives the history through the
// settings file: "|", "%", a line break, a tab, other control characters and
// characters outside Windows-1252; the stored form of older versions is read
// as it stands.
TEST_F(SettingsStoreTest, EveryFileNameCharacterSurvivesTheHistory)
{
    const QStringList Entries = {
        QStringLiteral("Fest|Neu"), QStringLiteral("/x/Zeile 1\nZeile 2"), QStringLiteral("/x/50% %7C\t\x01\x7f"),
        QStringLiteral(" Grüße Ω ✓ "),
    };
    OpenSettings(File);
    RecentFiles = Entries;
    SaveSettings();
    ASSERT_NO_THROW(CloseSettings());
    const QString Text = ReadText(File);
    EXPECT_EQ(Text.count(QStringLiteral("History=")), 1);
    RecentFiles.clear();
    EXPECT_TRUE(OpenSettings(File));
    EXPECT_EQ(RecentFiles, Entries);

    // What older versions wrote, "%" and all.
    const struct
    {
        const char* Stored;
        QStringList Read;
    } Older[] = {
        {"/d/a|b|", {"/d/a", "b"}},
        {"50%|a%7Cb|", {"50%", "a%7Cb"}},
        {"", {}},
    };
    for (const auto& O : Older)
        EXPECT_EQ(DecodeHistory(QString::fromUtf8(O.Stored)), O.Read) << O.Stored;
    // Plain names keep the older form.
    EXPECT_EQ(EncodeHistory({QStringLiteral("/d/a.mvk"), QStringLiteral("b")}), QStringLiteral("/d/a.mvk|b|"));
}

TEST_F(SettingsStoreTest, ValuesAndUnknownKeysSurviveARoundTrip)
{
    WriteBytes(File, "[Fremd]\r\nEigen=1\r\n[Status]\r\nLineal=0\r\nSpaeter=x\r\nProgramm-Start=2\r\n"
                     "Daten-Quelle=kaputt\r\nEntwurf=1\r\n[Main]\r\nRootPath=/srv/mvl/\r\n");
    EXPECT_TRUE(OpenSettings(File));
    EXPECT_FALSE(ProgramSettings.Lineal);
    EXPECT_EQ(ProgramSettings.ProgrammStart, 2);
    EXPECT_EQ(CurrentDataSource, 0); // a value that is no number gives the default
    EXPECT_TRUE(ProgramSettings.Entwurf);
    EXPECT_EQ(ProgramSettings.RootPath, "/srv/mvl/");
    ProgramSettings.GSPath = QStringLiteral("/home/x/Grafik/");
    SaveSettings();
    CloseSettings();

    const QString Text = ReadText(File);
    EXPECT_TRUE(Text.contains("[Fremd]\r\nEigen=1"));
    EXPECT_TRUE(Text.contains("Spaeter=x"));
    EXPECT_TRUE(Text.contains("Lineal=0"));
    EXPECT_TRUE(Text.contains("GSPath=/home/x/Grafik/"));
    EXPECT_TRUE(Text.contains("RootPath=/srv/mvl/"));
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideAndDefaultsApply)
{
    ASSERT_TRUE(QDir().mkpath(File)); // a folder where the file should be
    EXPECT_FALSE(OpenSettings(File));
    EXPECT_TRUE(QFileInfo(File + ".defekt").isDir());
    EXPECT_TRUE(ProgramSettings.WarnKeinDrucker);
    SaveSettings();
    CloseSettings();
    EXPECT_TRUE(ReadText(File).contains("[Status]"));
}

// Each damaged file that arrives is kept: the newest as ".defekt", the
// ones before it as ".defekt.2" to ".defekt.5"; older ones go.
TEST_F(SettingsStoreTest, DamagedFilesAreKeptAsNumberedCopies)
{
    for (int I = 1; I <= 7; ++I) {
        WriteBytes(File, "kaputt " + QByteArray::number(I) + QByteArray(1, '\0'));
        EXPECT_FALSE(OpenSettings(File));
        CloseSettings();
        QFile::remove(File);
    }
    const struct
    {
        const char* Suffix;
        const char* Bytes; // "" = none
    } Cases[] = {
        {".defekt", "kaputt 7"}, {".defekt.2", "kaputt 6"}, {".defekt.3", "kaputt 5"},
        {".defekt.4", "kaputt 4"}, {".defekt.5", "kaputt 3"}, {".defekt.6", ""},
    };
    for (const auto& C : Cases) {
        QFile F(File + QLatin1String(C.Suffix));
        if (*C.Bytes == 0) {
            EXPECT_FALSE(F.exists()) << C.Suffix;
            continue;
        }
        ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << C.Suffix;
        EXPECT_EQ(F.readAll(), QByteArray(C.Bytes) + QByteArray(1, '\0')) << C.Suffix;
    }
}

// One value too long for a line (four recent files with very long paths)
// is left out; every other setting of the session is written.
TEST_F(SettingsStoreTest, AnOverlongValueIsLeftOutAndTheRestIsWritten)
{
    OpenSettings(File);
    for (int I = 0; I < 4; ++I)
        RecentFiles << QStringLiteral("/home/ü/") + QString(2100, QChar(u'a' + I)) + QStringLiteral(".mvk");
    ProgramSettings.Lineal = false;
    ProgramSettings.GSPath = QStringLiteral("/opt/gs/");
    SaveSettings();
    ASSERT_NO_THROW(CloseSettings());
    const QString Text = ReadText(File);
    EXPECT_TRUE(Text.contains("Lineal=0"));
    EXPECT_TRUE(Text.contains("GSPath=/opt/gs/"));
    EXPECT_FALSE(Text.contains("History="));
    EXPECT_NO_THROW(TMyMemIniFile Again(File));
    // The next start reads the file and has no recent files.
    EXPECT_TRUE(OpenSettings(File));
    EXPECT_FALSE(ProgramSettings.Lineal);
    EXPECT_TRUE(RecentFiles.isEmpty());
}

// A readable but damaged file of each kind is kept aside whole, the
// defaults apply, and the file written at the end reads back.
TEST_F(SettingsStoreTest, ADamagedFileIsKeptAsideAndDefaultsApply)
{
    QByteArray Random(64 * 1024, Qt::Uninitialized);
    quint32 Seed = 12345;
    for (char& C : Random) {
        Seed = Seed * 1664525u + 1013904223u;
        C = char(Seed >> 24);
    }
    QByteArray Sections;
    for (int I = 0; Sections.size() < 32 * 1024 * 1024; ++I)
        Sections += "[Abschnitt" + QByteArray::number(I) + "]\r\nSchluessel=Wert\r\n";
    QByteArray ManySections;
    for (int I = 0; I <= TMyMemIniFile::MaxSections; ++I)
        ManySections += "[A" + QByteArray::number(I) + "]\r\n";
    QByteArray ManyLines("[Status]\r\n");
    for (int I = 0; I <= TMyMemIniFile::MaxSectionLines; ++I)
        ManyLines += "K" + QByteArray::number(I) + "=1\r\n";
    const struct
    {
        const char* Kind;
        QByteArray Bytes;
    } Cases[] = {
        {"random bytes", Random},
        {"NUL bytes", QByteArray("[Status]\r\nLineal=0\r\n") + QByteArray(4096, '\0')},
        {"huge line", "[Status]\r\nLineal=0\r\nGSPath=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n"},
        {"long line", "[Status]\r\nLineal=0\r\nGSPath=" + QByteArray(TMyMemIniFile::MaxLineLength, 'x') + "\r\n"},
        {"32 MB of sections", "[Status]\r\nLineal=0\r\n" + Sections},
        {"too many sections", "[Status]\r\nLineal=0\r\n" + ManySections},
        {"too many lines", ManyLines + "Lineal=0\r\n"},
        {"duplicate sections", "[Status]\r\nLineal=0\r\n[Main]\r\nNewFunc=0\r\n[status]\r\nLineal=0\r\n"},
        {"invalid UTF-8", "\xef\xbb\xbf[Status]\r\nLineal=0\r\nGSPath=\xc3\x28\r\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Kind);
        QFile::remove(File);
        QFile::remove(File + ".defekt");
        ProgramSettings = TProgramSettings();
        WriteBytes(File, C.Bytes);
        EXPECT_FALSE(OpenSettings(File));
        ASSERT_NE(SettingsStore(), nullptr);
        EXPECT_TRUE(ProgramSettings.Lineal); // the default, not the damaged file's 0
        EXPECT_EQ(QFileInfo(File + ".defekt").size(), C.Bytes.size());
        EXPECT_FALSE(QFileInfo::exists(File));
        SaveSettings();
        CloseSettings();
        EXPECT_NO_THROW(TMyMemIniFile Again(File));
        EXPECT_TRUE(ReadText(File).contains("[Status]"));
    }
}

TEST_F(SettingsStoreTest, MigratesTheOlderRegistryValues)
{
    TRegistry& Reg = SharedRegistry();
    Reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.OpenKey(ProductRegistryKey + "\\Status", true));
    Reg.WriteMultiString("History", {"/d/eins.mvk", "/d/zwei.mvk"});
    Reg.WriteBool("Lineal", false);
    Reg.WriteInteger("Programm-Start", 1);
    Reg.CloseKey();
    ASSERT_TRUE(Reg.OpenKey(ProductRegistryKey + "\\Datensicherung\\Automatisch", true));
    Reg.WriteInteger("Generationen", 7);
    Reg.WriteFloat("Datum", 45000.5);
    Reg.CloseKey();
    ASSERT_TRUE(Reg.OpenKey(ProductRegistryKey, true));
    Reg.WriteInteger("NewFunc", -1);
    Reg.WriteString("RootPath", "/srv/alt/");
    Reg.CloseKey();

    EXPECT_FALSE(OpenSettings(File));
    MigrateRegistrySettings();
    SaveSettings();
    EXPECT_EQ(RecentFiles, QStringList({"/d/eins.mvk", "/d/zwei.mvk"}));
    EXPECT_FALSE(ProgramSettings.Lineal);
    EXPECT_EQ(ProgramSettings.ProgrammStart, 1);
    EXPECT_EQ(ProgramSettings.RootPath, "/srv/alt/");
    EXPECT_EQ(ReadNewFunc(), -1);
    EXPECT_EQ(SettingsStore()->ReadInteger("Datensicherung\\Automatisch", "Generationen", 0), 7);
    EXPECT_DOUBLE_EQ(SettingsStore()->ReadDateTime("Datensicherung\\Automatisch", "Datum", 0), 45000.5);

    TRegistryStore::Shared().DeleteKey(HKEY_CURRENT_USER, ProductRegistryKey.mid(1));
}

TEST_F(SettingsStoreTest, ImportsOnlyKnownKeysOfTheirTypeAndUsableFolders)
{
    QTemporaryDir Target(QDir::homePath() + "/import-XXXXXX");
    const QString Usable = Target.path() + "/Sicherungen";
    ASSERT_TRUE(QDir().mkpath(Usable));
    EXPECT_FALSE(OpenSettings(File));
    SaveSettings();
    SettingsStore()->WriteString("Datensicherung\\Automatisch", "Pfad", "/vorher/");

    const QString Product = QStringLiteral("HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx");
    WriteExport(Dir.path() + "/Mervalo.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[" + Product + "]\n"
                "\"RootPath\"=\"C:\\\\Boese\\\\\"\n"
                "\"NewFunc\"=dword:ffffffff\n\n"
                "[" + Product + "\\Status]\n"
                "\"Lineal\"=dword:00000000\n"
                "\"Programm-Start\"=\"2\"\n"            // wrong type: skipped
                "\"Dat-Kass-Nr\"=\"A\\\\B\"\n"          // doubled backslash becomes one
                "\"Status\\\\DQVariabel\"=dword:00000001\n"
                "\"Unbekannt\"=dword:00000001\n"         // unknown key: skipped
                "\"GSPath\"=\"../../etc\"\n\n"           // no usable folder: skipped
                "[" + Product + "\\Datensicherung\\Automatisch]\n"
                "\"Generationen\"=dword:00000007\n"
                "\"Pfad\"=\"" + Usable + "\"\n"
                "\"Datum\"=hex:00,00,00,00,00,f9,e5,40\n\n"
                "[" + Product + "\\Fremd]\n"
                "\"Wert\"=dword:00000001\n\n"
                "[HKEY_CURRENT_USER\\Software\\Varno\\Varno's Kestrova\\5.xx\\Status]\n"
                "\"Lineal\"=dword:00000001\n");
    ASSERT_TRUE(ImportRegistryExport(Dir.path() + "/Mervalo.reg"));

    TMyMemIniFile& Ini = *SettingsStore();
    EXPECT_EQ(Ini.ReadInteger("Datensicherung\\Automatisch", "Generationen", 0), 7);
    EXPECT_EQ(Ini.ReadString("Datensicherung\\Automatisch", "Pfad", ""), Usable);
    EXPECT_DOUBLE_EQ(Ini.ReadDateTime("Datensicherung\\Automatisch", "Datum", 0), 45000.0);
    EXPECT_EQ(Ini.ReadString("Status", "Dat-Kass-Nr", ""), "A\\B");
    EXPECT_EQ(Ini.ReadInteger("Main", "NewFunc", 0), -1);
    EXPECT_FALSE(Ini.ValueExists("Main", "RootPath"));
    EXPECT_FALSE(Ini.ValueExists("Status", "Unbekannt"));
    EXPECT_FALSE(Ini.SectionExists("Fremd"));
    EXPECT_EQ(Ini.ReadString("Status", "Programm-Start", ""), "0");
    EXPECT_EQ(Ini.ReadString("Status", "GSPath", "x"), "");
    // The settings were loaded again from the imported values.
    EXPECT_FALSE(ProgramSettings.Lineal);
    EXPECT_TRUE(ProgramSettings.DQVariabel);
    EXPECT_EQ(ProgramSettings.DatKassNr, "A\\B");
    EXPECT_TRUE(ReadText(File).contains("Generationen=7"));

    EXPECT_FALSE(ImportRegistryExport(Dir.path() + "/fehlt.reg"));
}

// Numbers outside their key's range are not imported, and folders only in
// the user's home or the data root, whatever the permissions allow.
TEST_F(SettingsStoreTest, ImportsNumbersInTheirRangeAndFoldersInHomeOrDataRoot)
{
    QTemporaryDir Outside; // writable, but neither home nor data root
    QTemporaryDir DataRoot;
    ASSERT_FALSE(Outside.path().startsWith(QDir::homePath()));
    EXPECT_FALSE(OpenSettings(File));
    ProgramSettings.RootPath = DataRoot.path() + "/";
    SaveRootPath();
    SaveSettings();
    TMyMemIniFile& Ini = *SettingsStore();
    Ini.WriteString("Datensicherung\\Automatisch", "Pfad", "/vorher/");

    const QString Product = QStringLiteral("HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx");
    WriteExport(Dir.path() + "/Mervalo.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[" + Product + "\\Status]\n"
                "\"Programm-Start\"=dword:00000003\n"
                "\"KSV-Kass-Nr\"=dword:fffffffe\n"
                "\"ODR-Kass-Nr\"=dword:ffffffff\n"
                "\"GSPath\"=\"" + DataRoot.path() + "\"\n\n"
                "[" + Product + "\\Update]\n"
                "\"DownloadPath\"=\"" + Outside.path() + "\"\n\n"
                "[" + Product + "\\Datensicherung]\n"
                "\"Kompression\"=dword:00000004\n\n"
                "[" + Product + "\\Datensicherung\\Automatisch]\n"
                "\"Generationen\"=dword:ffffffff\n"
                "\"Intervall\"=dword:00000063\n"
                "\"Pfad\"=\"/etc\"\n");
    ASSERT_TRUE(ImportRegistryExport(Dir.path() + "/Mervalo.reg"));

    EXPECT_EQ(Ini.ReadString("Status", "Programm-Start", ""), "0");
    EXPECT_EQ(Ini.ReadString("Status", "KSV-Kass-Nr", ""), "-1");
    EXPECT_EQ(Ini.ReadString("Status", "ODR-Kass-Nr", ""), "-1");
    EXPECT_FALSE(Ini.ValueExists("Datensicherung", "Kompression"));
    EXPECT_FALSE(Ini.ValueExists("Datensicherung\\Automatisch", "Generationen"));
    EXPECT_EQ(Ini.ReadInteger("Datensicherung\\Automatisch", "Intervall", 0), 99);
    EXPECT_EQ(Ini.ReadString("Datensicherung\\Automatisch", "Pfad", ""), "/vorher/");
    EXPECT_FALSE(Ini.ValueExists("Update", "DownloadPath"));
    EXPECT_EQ(Ini.ReadString("Status", "GSPath", ""), DataRoot.path());
}

TEST_F(SettingsStoreTest, ManualBackupsKeepTheNewestFour)
{
    EXPECT_FALSE(OpenSettings(File));
    for (const char* Name : {"/b/1.MVL", "/b/2.MVL", "/b/3.MVL", "/b/1.MVL", "/b/4.MVL", "/b/5.MVL"})
        AddManualBackup(QString::fromUtf8(Name), 45000);
    QStringList Files;
    for (int Slot = 1; Slot <= 4; ++Slot)
        Files << SettingsStore()->ReadString(ManualBackupSection(Slot), "Datei", "");
    EXPECT_EQ(Files, QStringList({"/b/5.MVL", "/b/4.MVL", "/b/1.MVL", "/b/3.MVL"}));
}
