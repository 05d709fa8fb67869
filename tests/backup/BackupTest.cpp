// Backup and restore of the user's data: a round trip of many files, the
// checks of a backup's description, the settings entry, hostile archives,
// the generations of the automatic backup (also when a backup is killed),
// the reminder and the progress form.
#include "BackupSupport.h"
#include "HostileArchives.h"

#include "backup/AutoBackup.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupFrm.h"
#include "backup/Win7Animate.h"
#include "controls/Labels.h"
#include "controls/TExtProgressBar.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>
#include <thread>

namespace {

QByteArray Info(int Program, int Major, int Minor)
{
    return QStringLiteral("Programm=%1\r\nMajor=%2\r\nMinor=%3\r\n").arg(Program).arg(Major).arg(Minor).toLatin1();
}

struct BackupTest : TBackupFolders
{
    void SetUp() override
    {
        TBackupFolders::SetUp();
        SettingsStore()->WriteString(QStringLiteral("Status"), QStringLiteral("Probe"), QStringLiteral("gesichert"));
        SettingsStore()->UpdateFile();
    }
};

TEST_F(BackupTest, TwoHundredFilesComeBackIdentical)
{
    const char* Folders[][2] = {{"Daten", "pvd"}, {"Layouts", "mvk"}, {"Bilder", "png"}, {"Grafik", "emf"}};
    for (int I = 0; I < 200; ++I) {
        const auto& F = Folders[I % 4];
        const QString Name = QStringLiteral("%1/Größe Nr %2 – äöü ß.%3").arg(QLatin1String(F[0])).arg(I).arg(QLatin1String(F[1]));
        WriteFile(Data(Name), I % 3 ? Noise(100 + I * 37, quint32(I)) : QByteArray(5000 + I, char('a' + I % 26)));
    }
    WriteFile(CommonFilesFolder + QStringLiteral("MVL-Blätter.mvl"), "Blattarten");
    const auto Before = Snapshot(Root + QStringLiteral("/root"));
    ASSERT_EQ(Before.size(), 200);

    TDlgDatensicherung D;
    TMessageLog Log;
    const QString Target = Root + QStringLiteral("/ziel mit Leerzeichen/Sicherung Ä.MVL");
    ASSERT_TRUE(D.CreateBackup(Target, Target, TCompressionLevel::colMax));
    // One archive and nothing else beside it.
    EXPECT_EQ(QDir(QFileInfo(Target).absolutePath()).entryList(QDir::Files), QStringList{"Sicherung Ä.MVL"});

    // Change, delete and damage what was saved, then restore everything.
    const QStringList Names = Before.keys();
    for (int I = 0; I < Names.size(); I += 3)
        WriteFile(Data(Names[I]), "verändert");
    for (int I = 1; I < Names.size(); I += 7)
        QFile::remove(Data(Names[I]));
    WriteFile(CommonFilesFolder + QStringLiteral("MVL-Blätter.mvl"), "kaputt");
    SettingsStore()->WriteString(QStringLiteral("Status"), QStringLiteral("Probe"), QStringLiteral("geändert"));

    D.RestoreFromArchive(Target, true, true);
    EXPECT_FALSE(D.ErrorFlag());
    EXPECT_EQ(Log.Messages, QStringList());
    EXPECT_EQ(Snapshot(Root + QStringLiteral("/root")), Before);
    EXPECT_EQ(ReadFile(CommonFilesFolder + QStringLiteral("MVL-Blätter.mvl")), "Blattarten");
    EXPECT_EQ(SettingsStore()->ReadString(QStringLiteral("Status"), QStringLiteral("Probe"), QString()), "gesichert");
}

TEST_F(BackupTest, TheDescriptionCarriesTheOneProductNumber)
{
    TDlgDatensicherung D;
    const QString Target = Root + QStringLiteral("/s.MVL");
    ASSERT_TRUE(D.CreateBackup(Target, Target, TCompressionLevel::colDefault));
    TKvepCompress C;
    C.SetCompressedFile(Target);
    TlzhFileStats S;
    C.GetFileStats(0, S);
    EXPECT_EQ(S.FileName, "Backup.txt");
    C.GetFileStats(1, S);
    EXPECT_EQ(S.FileName, "MVL.opt");
    C.ExtractDirectory = Root + QStringLiteral("/out");
    C.Extract(0, 1);
    EXPECT_EQ(ReadFile(Root + QStringLiteral("/out/Backup.txt")), Info(ProductCode, VersionMajor, VersionMinor));
}

TEST_F(BackupTest, ChecksWhichProgramAndVersionMadeTheBackup)
{
    WriteFile(Data("Daten/k.pvd"), "alt");
    const TRawEntry Options = GoodEntry("MVL.opt", "[Status]\r\nProbe=aus der Sicherung\r\n");
    const TRawEntry File = GoodEntry("Daten\\k.pvd", "neu");
    const struct
    {
        const char* Name;
        std::vector<TRawEntry> Entries;
        QString Answer;
        bool Restored;
        const char* Message; // part of the one message shown, or empty
    } Cases[] = {
        {"same version", {GoodEntry("Backup.txt", Info(29, 2, 2)), Options, File}, {}, true, ""},
        {"older version", {GoodEntry("Backup.txt", Info(29, 1, 5)), Options, File}, {}, true, ""},
        {"no product number", {GoodEntry("Backup.txt", "Major=9\r\n"), Options, File}, {}, true, ""},
        {"no description", {Options, File}, {}, true, ""},
        {"another program", {GoodEntry("Backup.txt", Info(21, 2, 2)), Options, File}, {}, false, "anderen"},
        {"higher major version", {GoodEntry("Backup.txt", Info(29, 3, 0)), Options, File}, {}, false, "(3.00)"},
        {"higher minor version refused", {GoodEntry("Backup.txt", Info(29, 2, 5)), Options, File}, "Nein", false, "(2.05)"},
        {"higher minor version taken", {GoodEntry("Backup.txt", Info(29, 2, 5)), Options, File}, "Ja", true, "(2.05)"},
    };
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Name);
        WriteFile(Data("Daten/k.pvd"), "alt");
        const QString Archive = Root + QStringLiteral("/v.MVL");
        WriteFile(Archive, BuildArchive(K.Entries));
        TDlgDatensicherung D;
        TMessageLog Log(K.Answer);
        D.RestoreFromArchive(Archive, true, false);
        EXPECT_EQ(D.ErrorFlag(), !K.Restored);
        EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), K.Restored ? "neu" : "alt");
        if (*K.Message) {
            ASSERT_EQ(Log.Messages.size(), 1);
            EXPECT_TRUE(Log.Messages[0].startsWith("Problem beim Wiederherstellen!")) << qPrintable(Log.Messages[0]);
            EXPECT_TRUE(Log.Messages[0].contains(QLatin1String(K.Message))) << qPrintable(Log.Messages[0]);
        } else {
            EXPECT_EQ(Log.Messages, QStringList());
        }
    }
}

// A restore's files are written on a worker: while a file is being written
// (held here as a slow disk holds it) the progress window answers at once,
// and Escape or its close stop the restore there, leaving the old data whole
// and nothing of the restore behind. Held but not stopped, the restore puts
// every file in place.
TEST_F(BackupTest, AStopWhileARestoreWritesAFileIsAnsweredThereAndKeepsTheOldData)
{
    std::vector<TRawEntry> Entries{GoodEntry("MVL.opt", "[Status]\r\nProbe=aus der Sicherung\r\n")};
    QMap<QString, QByteArray> Old, New;
    for (int I = 0; I < 4; ++I) {
        const QString Name = QStringLiteral("Daten/%1.pvd").arg(I);
        New[Name] = Noise(1 << 20, quint32(I));
        Old[Name] = "alt";
        Entries.push_back(GoodEntry(QStringLiteral("Daten\\%1.pvd").arg(I).toLatin1(), New[Name]));
    }
    const QString Archive = Root + QStringLiteral("/gross.MVL");
    ASSERT_TRUE(WriteFile(Archive, BuildArchive(Entries)));
    const struct
    {
        const char* Name;
        std::function<void(QDialog&)> Stop; // none: the restore is only held
    } Cases[] = {
        {"Escape", [](QDialog& W) { QTest::keyClick(&W, Qt::Key_Escape); }},
        {"close", [](QDialog& W) { W.close(); }},
        {"held only", nullptr},
    };
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Name);
        for (auto It = Old.cbegin(); It != Old.cend(); ++It)
            ASSERT_TRUE(WriteFile(Data(It.key()), It.value()));
        TDlgDatensicherung D;
        TMessageLog Log;
        // The third file's write waits until the interface has served the
        // stop (or a moment without one) or, where the events wait for it,
        // gives up after a while.
        std::atomic<int> Entered{0};
        std::atomic<bool> Held{false}, Released{false};
        bool AnsweredWhileHeld = false;
        RestoreUnpackHook = [&] {
            if (++Entered != 3)
                return;
            Held = true;
            QElapsedTimer Waited;
            Waited.start();
            while (!Released && Waited.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Held = false;
        };
        QTimer Driver;
        QObject::connect(&Driver, &QTimer::timeout, [&] {
            if (!Held || Released)
                return;
            AnsweredWhileHeld = true;
            if (K.Stop)
                K.Stop(*D.FrmBackupCopy);
            Released = true;
        });
        Driver.start(1);
        D.FrmBackupCopy->ShowForRestore(Archive);
        D.RestoreFromArchive(Archive, true, false);
        D.FrmBackupCopy->hide();
        RestoreUnpackHook = nullptr;
        EXPECT_TRUE(AnsweredWhileHeld) << "the interface waited for the file being written";
        EXPECT_EQ(Log.Messages, QStringList());
        EXPECT_EQ(D.ErrorFlag(), bool(K.Stop));
        const auto After = Snapshot(Root + QStringLiteral("/root"));
        EXPECT_TRUE(After == (K.Stop ? Old : New))
            << (K.Stop ? "the old data were changed: " : "the data were not restored: ")
            << After.keys().join(u' ').toStdString();
    }
}

TEST_F(BackupTest, SettingsGoToTheSettingsFileAndTakeEffect)
{
    SettingsStore()->WriteString(ManualBackupSection(1), QStringLiteral("Datei"), QStringLiteral("/x/Manuell.MVL"));
    AutoBackupSettings.LastDate = 45000.25;
    WriteFile(Data("Daten/k.pvd"), "alt");
    const QByteArray Saved = "[Status]\r\nProbe=aus der Sicherung\r\n[Datensicherung\\Manuell1]\r\nDatei=/alt.MVL\r\n";
    // The settings entry's stored folder leads nowhere (an older archive's
    // full path): it goes to the settings file, whose name it carries.
    const QString Archive = Root + QStringLiteral("/o.MVL");
    WriteFile(Archive, BuildArchive({GoodEntry("Backup.txt", Info(29, 2, 2)), GoodEntry("C:\\Irgendwo\\mvl.OPT", Saved),
                                     GoodEntry("Daten\\k.pvd", "neu")}));
    TDlgDatensicherung D;
    TMessageLog Log;
    D.RestoreFromArchive(Archive, false, true);
    EXPECT_FALSE(D.ErrorFlag());
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "alt"); // options alone leave the data
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/root/Irgendwo")));
    // The store holds the restored values now, so that it writes them at exit...
    EXPECT_EQ(SettingsStore()->ReadString(QStringLiteral("Status"), QStringLiteral("Probe"), QString()), "aus der Sicherung");
    // ...except the list of backups and the automatic backup's date.
    EXPECT_EQ(SettingsStore()->ReadString(ManualBackupSection(1), QStringLiteral("Datei"), QString()), "/x/Manuell.MVL");
    EXPECT_EQ(AutoBackupSettings.LastDate, 45000.25);
    ReleaseBackupFolders();
    EXPECT_TRUE(ReadFile(SettingsFileName).contains("Probe=aus der Sicherung"));
    OpenSettings(SettingsFileName);

    // A damaged settings entry is refused and the file stays as it was.
    const QByteArray Before = ReadFile(SettingsFileName);
    WriteFile(Archive, BuildArchive({GoodEntry("MVL.opt", QByteArray("\0\1\2kaputt", 9)), GoodEntry("Daten\\k.pvd", "neu")}));
    D.RestoreFromArchive(Archive, true, true);
    EXPECT_TRUE(D.ErrorFlag());
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].startsWith("Fehler: Bei der Wiederherstellung der Datenbank gab es einen Fehler!"));
    EXPECT_EQ(ReadFile(SettingsFileName), Before);
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "alt");
}

// An archive whose place of the settings holds another file (a data file)
// is refused whole, whatever part is restored: that file would replace the
// settings and be missing among the data.
TEST_F(BackupTest, SettingsComeOnlyFromTheEntryNamedAsTheSettingsFile)
{
    const TRawEntry Description = GoodEntry("Backup.txt", Info(29, 2, 2));
    const TRawEntry DataFile = GoodEntry("Daten\\erste.pvd", "[Status]\r\nProbe=aus einer Datendatei\r\n");
    const TRawEntry Other = GoodEntry("Daten\\k.pvd", "neu");
    const struct
    {
        const char* Name;
        std::vector<TRawEntry> Entries;
    } Layouts[] = {
        {"second entry a data file", {Description, DataFile, Other}},
        {"no description, first entry a data file", {DataFile, Other}},
        {"settings named like a folder", {Description, GoodEntry("MVL.opt\\k.pvd", "x"), Other}},
    };
    const std::pair<bool, bool> Parts[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& L : Layouts)
        for (const auto& [WithData, WithOptions] : Parts) {
            SCOPED_TRACE(std::string(L.Name) + (WithData ? " data" : "") + (WithOptions ? " options" : ""));
            WriteFile(Data("Daten/k.pvd"), "alt");
            const QByteArray Settings = ReadFile(SettingsFileName);
            const auto Before = Snapshot(Root + QStringLiteral("/root"));
            const QString Archive = Root + QStringLiteral("/fremd.MVL");
            WriteFile(Archive, BuildArchive(L.Entries));
            TDlgDatensicherung D;
            TMessageLog Log(QStringLiteral("Ja"));
            RestoreThroughForm(D, Archive, WithData, WithOptions);
            EXPECT_TRUE(D.ErrorFlag());
            ASSERT_EQ(Log.Messages.size(), 2); // the question, then the refusal
            EXPECT_TRUE(Log.Messages[1].startsWith("Fehler: Bei der Wiederherstellung der Datenbank gab es einen Fehler!"))
                << qPrintable(Log.Messages[1]);
            EXPECT_TRUE(Log.Messages[1].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[1]);
            EXPECT_EQ(ReadFile(SettingsFileName), Settings);
            EXPECT_EQ(SettingsStore()->ReadString(QStringLiteral("Status"), QStringLiteral("Probe"), QString()), "gesichert");
            EXPECT_EQ(Snapshot(Root + QStringLiteral("/root")), Before);
        }
}

// Archives that try to leave the data folder or do not fit their own sizes
// are refused whole and change nothing.
TEST_F(BackupTest, HostileArchivesAreRefusedAndChangeNothing)
{
    const std::vector<TRawEntry> Prefix = {GoodEntry("Backup.txt", Info(29, 2, 2)),
                                           GoodEntry("MVL.opt", "[Status]\r\nProbe=feindlich\r\n")};
    for (const THostileArchive& H : HostileArchives(Prefix)) {
        SCOPED_TRACE(H.Name);
        WriteFile(Data("Daten/keep.txt"), "alter Inhalt");
        const QByteArray Settings = ReadFile(SettingsFileName);
        const auto Before = Snapshot(Root);
        const QString Archive = Root + QStringLiteral("/hostile.MVL");
        WriteFile(Archive, H.Bytes);
        const auto WithArchive = Snapshot(Root);
        TDlgDatensicherung D;
        TMessageLog Log;
        D.RestoreFromArchive(Archive, true, true);
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/evil.txt")));
        if (!H.RefusedByReader) {
            // A name that leads nowhere outside but into no folder of the
            // backup, as older backups wrote them: that entry is left out
            // and named, the rest is restored.
            EXPECT_FALSE(D.ErrorFlag());
            ASSERT_EQ(Log.Messages.size(), 1);
            EXPECT_TRUE(Log.Messages[0].startsWith("Warnung!")) << qPrintable(Log.Messages[0]);
            EXPECT_TRUE(Log.Messages[0].contains("gehört zu keinem Ordner der Datensicherung"))
                << qPrintable(Log.Messages[0]);
            EXPECT_EQ(ReadFile(Data("Daten/keep.txt")), GoodContent);
            for (const QByteArray& Bytes : Snapshot(Root))
                EXPECT_FALSE(Bytes.contains("b\xC3\xB6ser"));
            QFile::remove(Archive);
            continue;
        }
        EXPECT_TRUE(D.ErrorFlag());
        ASSERT_EQ(Log.Messages.size(), 1);
        EXPECT_TRUE(Log.Messages[0].startsWith("Fehler: Bei der Wiederherstellung der Datenbank gab es einen Fehler!"))
            << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[0]);
        // Nothing written anywhere, nothing changed, no file left over.
        EXPECT_EQ(Snapshot(Root), WithArchive);
        EXPECT_EQ(ReadFile(SettingsFileName), Settings);
        QFile::remove(Archive);
        EXPECT_EQ(Snapshot(Root), Before);
    }
}

// ---------------------------------------------------------------------------
// Generations

struct GenerationTest : BackupTest
{
    QString Gen(int N) const { return AutoBackupFileName(AutoBackupSettings.Folder, N); }
};

TEST_F(GenerationTest, RotationKeepsTheChosenNumberOfGenerations)
{
    const struct
    {
        int Generations;
        QStringList Before; // contents of Backup_0 .. Backup_n ("" = missing)
        QStringList After;
    } Cases[] = {
        {3, {"neu", "g1", "g2", "g3"}, {"", "neu", "g1", "g2"}},
        {1, {"neu", "g1", "g2"}, {"", "neu", "g2"}},
        {3, {"neu", "", "g2", "g3"}, {"", "neu", "", "g2"}},
        {9, {"neu", "g1"}, {"", "neu", "g1"}},
    };
    for (const auto& K : Cases) {
        QDir(AutoBackupSettings.Folder).removeRecursively();
        QDir().mkpath(AutoBackupSettings.Folder);
        for (int I = 0; I < K.Before.size(); ++I)
            if (!K.Before[I].isEmpty())
                WriteFile(Gen(I), K.Before[I].toUtf8());
        RotateAutoBackups(AutoBackupSettings.Folder, K.Generations);
        for (int I = 0; I < K.After.size(); ++I)
            EXPECT_EQ(ReadFile(Gen(I)), K.After[I].toUtf8()) << K.Generations << " generation " << I;
    }
    // A generation that cannot be replaced stops the rotation with a message.
    QDir(AutoBackupSettings.Folder).removeRecursively();
    WriteFile(Gen(0), "neu");
    WriteFile(Gen(1), "g1");
    WriteFile(Gen(2), "g2");
    QDir().mkpath(Gen(3) + QStringLiteral("/belegt"));
    EXPECT_THROW(RotateAutoBackups(AutoBackupSettings.Folder, 3), EBackupError);
    EXPECT_EQ(ReadFile(Gen(0)), "neu");
    EXPECT_EQ(ReadFile(Gen(1)), "g1");
}

TEST_F(GenerationTest, AutomaticBackupBecomesGenerationOne)
{
    WriteFile(Data("Daten/a.pvd"), "Inhalt");
    AutoBackupSettings.Generations = 2;
    TDlgDatensicherung D;
    TMessageLog Log;
    for (int Run = 0; Run < 3; ++Run)
        D.RunAutoBackup();
    EXPECT_TRUE(QFileInfo::exists(Gen(1)));
    EXPECT_TRUE(QFileInfo::exists(Gen(2)));
    EXPECT_FALSE(QFileInfo::exists(Gen(0)));
    EXPECT_FALSE(QFileInfo::exists(Gen(3)));
    // The two generations and the log of the automatic backups.
    EXPECT_EQ(QDir(AutoBackupSettings.Folder).entryList(QDir::Files),
              QStringList({"Backup_1.MVL", "Backup_2.MVL", AutoBackupLogName}));
    EXPECT_GT(AutoBackupSettings.LastDate, Now() - 0.01);
    EXPECT_EQ(Log.Messages.size(), 3);
    EXPECT_TRUE(Log.Messages[0].contains("Automatische Sicherung")) << qPrintable(Log.Messages[0]);
}

const QByteArray StartMark = QByteArrayLiteral("BACKUP-START");

// Runs one automatic backup in a child process (see KilledBackupChild) and
// waits until the child begins the backup.
QProcess* StartChild(const QString& Root)
{
    return StartChildTest(QStringLiteral("KilledBackupChild.*"), {{QStringLiteral("MV_BACKUP_CHILD_ROOT"), Root}},
                          StartMark, Root + QStringLiteral("/tmp"));
}

bool IsWholeArchive(const QString& Path)
{
    try {
        TKvepCompress C;
        C.SetCompressedFile(Path);
        C.ExtractDirectory = QDir::tempPath();
        C.Check(0, -1);
        return C.FileCount() > 2;
    } catch (const Exception&) {
        return false;
    }
}

// Backups that were ended before they finished leave their temporary
// archive beside the target; the next backup into that folder removes what
// they left, but never one that another running backup still holds, one
// made a moment ago whose backup has yet to take hold of it, a link or a
// file of another name.
TEST_F(GenerationTest, ABackupRemovesWhatKilledBackupsLeftAndNothingElse)
{
    WriteFile(Data("Daten/a.pvd"), "Inhalt");
    QDir().mkpath(AutoBackupSettings.Folder);
    const QString Folder = AutoBackupSettings.Folder;
    const QDateTime HourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto Make = [&](const QString& Name, bool Old) {
        WriteFile(Folder + Name, Noise(100000, 5));
        if (Old) {
            QFile F(Folder + Name);
            ASSERT_TRUE(F.open(QIODevice::ReadWrite));
            ASSERT_TRUE(F.setFileTime(HourAgo, QFileDevice::FileModificationTime));
        }
    };
    Make(QStringLiteral("Backup_0.aB3xY9.~ks"), true);
    Make(QStringLiteral("Sicherung.Q1w2E3.~ks"), true);
    Make(QStringLiteral("Backup_0.Belegt.~ks"), true);
    Make(QStringLiteral("Backup_0.Neu123.~ks"), false);
    Make(QStringLiteral("Backup_0.~ks"), true);
    Make(QStringLiteral("Notiz.aB3xY9.~ks.txt"), true);
    WriteFile(Root + QStringLiteral("/fremd.txt"), "unberührt");
    ASSERT_TRUE(QFile::link(Root + QStringLiteral("/fremd.txt"), Folder + QStringLiteral("Verweis.zZ9zZ9.~ks")));
    const int Held = ::open(QFile::encodeName(Folder + QStringLiteral("Backup_0.Belegt.~ks")).constData(), O_RDWR);
    ASSERT_GE(Held, 0);
    ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);

    TDlgDatensicherung D;
    TMessageLog Log;
    D.RunAutoBackup();
    ::close(Held);
    EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    QStringList Left = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    Left.sort();
    QStringList Expected{QStringLiteral("Backup_0.Belegt.~ks"), QStringLiteral("Backup_0.Neu123.~ks"),
                         QStringLiteral("Backup_0.~ks"),        QStringLiteral("Backup_1.MVL"),
                         QStringLiteral("Notiz.aB3xY9.~ks.txt"), QStringLiteral("Verweis.zZ9zZ9.~ks"),
                         AutoBackupLogName};
    Expected.sort();
    EXPECT_EQ(Left, Expected);
    EXPECT_EQ(ReadFile(Root + QStringLiteral("/fremd.txt")), "unberührt");
    EXPECT_TRUE(IsWholeArchive(Gen(1)));
}

// A target disk that runs full while a backup is written, for a manual and
// an automatic backup: the backup's own message names the file and the
// reason, the program goes on, and nothing half-written is left on the
// disk. A small file system of its own needs root to mount; elsewhere the
// test is skipped.
TEST_F(GenerationTest, AFullTargetDiskIsToldWithTheFileAndItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString Disk = Root + QStringLiteral("/voll");
    QDir().mkpath(Disk);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(Disk).constData(), "tmpfs", 0, "size=256k"), 0)
        << "mount: " << std::strerror(errno);
    struct TUnmount
    {
        QString Disk;
        ~TUnmount() { ::umount2(QFile::encodeName(Disk).constData(), MNT_DETACH); }
    } Unmount{Disk};
    WriteFile(Data("Bilder/gross.png"), Noise(1000000, 3));

    const QString Target = Disk + QStringLiteral("/Sicherung.MVL");
    AutoBackupSettings.Folder = Disk + QStringLiteral("/auto/");
    const struct
    {
        const char* What;
        QString Shown;
        std::function<void(TDlgDatensicherung&)> Run;
    } Cases[] = {
        {"manual", Target, [&](TDlgDatensicherung& D) { BackupThroughForm(D, Target); }},
        {"automatic", Gen(1), [](TDlgDatensicherung& D) { D.RunAutoBackup(); }},
    };
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.What);
        TDlgDatensicherung D;
        TMessageLog Log;
        EXPECT_NO_THROW(K.Run(D));
        EXPECT_TRUE(D.ErrorFlag());
        ASSERT_EQ(Log.Messages.size(), 1) << qPrintable(Log.Messages.join(" | "));
        const QString& M = Log.Messages[0];
        EXPECT_TRUE(M.startsWith("Fehler: Bei der Datensicherung gab es einen Fehler!")) << qPrintable(M);
        EXPECT_TRUE(M.contains(QStringLiteral("Datei: ") + K.Shown)) << qPrintable(M);
        EXPECT_TRUE(M.contains("Der Datenträger ist voll.")) << qPrintable(M);
        EXPECT_FALSE(M.contains("beenden")) << qPrintable(M);
        EXPECT_FALSE(QFileInfo::exists(K.Shown));
    }
    // Nothing but the folder of the automatic backups stays on the disk.
    QStringList Left;
    QDirIterator It(Disk, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext())
        Left << It.next();
    EXPECT_EQ(Left, QStringList()) << qPrintable(Left.join(" | "));
}

TEST_F(GenerationTest, ABackupKilledAtAnyMomentLeavesThePreviousGeneration)
{
    for (int I = 0; I < 6; ++I)
        WriteFile(Data(QStringLiteral("Bilder/b%1.png").arg(I)), Noise(1000000, quint32(I)));
    ReleaseBackupFolders();
    // One whole run makes the previous generation and shows how long a
    // backup takes.
    std::unique_ptr<QProcess> First(StartChild(Root));
    QElapsedTimer Clock;
    Clock.start();
    ASSERT_TRUE(First->waitForFinished(60000));
    ASSERT_EQ(First->exitCode(), 0) << First->readAllStandardOutput().toStdString();
    const qint64 RunMs = Clock.elapsed();
    const QByteArray Previous = ReadFile(Gen(1));
    ASSERT_TRUE(IsWholeArchive(Gen(1)));

    QMap<QString, int> Outcomes;
    QRandomGenerator Random(69);
    for (int Kill = 0; Kill < 50; ++Kill) {
        SCOPED_TRACE(Kill);
        QDir Folder(AutoBackupSettings.Folder);
        for (const QString& F : Folder.entryList(QDir::Files))
            Folder.remove(F);
        WriteFile(Gen(1), Previous);
        std::unique_ptr<QProcess> Child(StartChild(Root));
        std::this_thread::sleep_for(std::chrono::milliseconds(Random.bounded(int(RunMs * 11 / 10) + 1)));
        Child->kill();
        Child->waitForFinished(10000);
        // The previous generation is whole as generation 1 or, once rotated,
        // as generation 2; every generation file there is a whole archive.
        EXPECT_TRUE(ReadFile(Gen(1)) == Previous || ReadFile(Gen(2)) == Previous);
        for (int N = 0; N <= 3; ++N)
            if (QFileInfo::exists(Gen(N))) {
                EXPECT_TRUE(IsWholeArchive(Gen(N))) << N;
            }
        const QStringList Left = Folder.entryList(QDir::Files);
        Outcomes[!Left.filter(QStringLiteral(".~ks")).isEmpty() ? "while writing"
                 : QFileInfo::exists(Gen(0))                    ? "between writing and rotating"
                 : QFileInfo::exists(Gen(2))                    ? "after rotating"
                                                                : "before writing"]++;
    }
    std::cout << "kill moments:";
    for (auto It = Outcomes.cbegin(); It != Outcomes.cend(); ++It)
        std::cout << " " << It.key().toStdString() << " " << It.value() << ";";
    std::cout << std::endl;
    OpenSettings(SettingsFileName);
}

// The child of the test above: one automatic backup into the folders of
// MV_BACKUP_CHILD_ROOT. Without that variable it has nothing to do.
TEST(KilledBackupChild, WritesOneAutomaticBackup)
{
    const QString Root = qEnvironmentVariable("MV_BACKUP_CHILD_ROOT");
    if (Root.isEmpty())
        return;
    UseBackupFolders(Root);
    AutoBackupSettings.Generations = 3;
    TMessageLog Log;
    TDlgDatensicherung D;
    std::cout << StartMark.constData() << std::endl;
    D.RunAutoBackup();
    EXPECT_TRUE(QFileInfo::exists(AutoBackupFileName(AutoBackupSettings.Folder, 1)));
    ReleaseBackupFolders();
}

// ---------------------------------------------------------------------------

TEST(AutoBackupReminder, DueAfterTheIntervalAtTheChosenTiming)
{
    const TDateTime Today = 46000.5;
    const struct
    {
        int Timing;
        unsigned When;
        int Interval;
        double DaysAgo; // -1: never
        bool Due;
        const char* Text;
    } Cases[] = {
        {1, AtProgramStart, 1, 1.4, false, ""},
        {1, AtProgramStart, 1, 2.6, true, "sind 3 Tage vergangen"},
        {1, AtProgramStart, 0, 0.6, true, "sind 1 Tage vergangen"},
        {1, AtProgramStart, 0, 0.4, false, ""},
        {2, AtProgramStart, 1, 30, false, ""},
        {2, AtProgramEnd, 1, 30, true, "am 09.11.2025 um 12:00 Uhr"},
        {0, AtProgramStart | AtProgramEnd, 1, 30, false, ""},
        {1, AtProgramStart, 5, 400, true, "Bisher ist noch keine automatische"},
        {1, AtProgramStart, 5, -1, true, "Bisher ist noch keine automatische"},
    };
    const TAutoBackupSettings Saved = AutoBackupSettings;
    for (const auto& K : Cases) {
        AutoBackupSettings.Timing = K.Timing;
        AutoBackupSettings.Interval = K.Interval;
        AutoBackupSettings.LastDate = K.DaysAgo < 0 ? 0 : Today - K.DaysAgo;
        EXPECT_EQ(AutoBackupDue(K.When, Today), K.Due) << K.Timing << " " << K.DaysAgo;
        if (K.Due) {
            EXPECT_TRUE(AutoBackupReminderText(Today).contains(QString::fromUtf8(K.Text)))
                << qPrintable(AutoBackupReminderText(Today));
        }
    }
    AutoBackupSettings = Saved;
}

TEST(AutoBackupSettingsTest, CommandLineFolderWinsAndIsNotStored)
{
    QTemporaryDir Dir;
    TMyMemIniFile Store(Dir.filePath("MVL.opt"));
    Store.WriteString(AutoBackupSection, QStringLiteral("Pfad"), QStringLiteral("/gespeichert/"));
    Store.WriteInteger(AutoBackupSection, QStringLiteral("Generationen"), 42);
    const QStringList Saved = CmdLineParams();
    SetCmdLineParams({QStringLiteral("/save= /media/Sicher ")});
    LoadAutoBackupSettings(Store);
    EXPECT_EQ(AutoBackupSettings.Folder, "/media/Sicher/");
    EXPECT_EQ(AutoBackupSettings.Generations, 3); // out of range: the default
    AutoBackupSettings.Folder = QStringLiteral("/anders/");
    SaveAutoBackupSettings(Store);
    EXPECT_EQ(Store.ReadString(AutoBackupSection, QStringLiteral("Pfad"), QString()), "/gespeichert/");
    SetCmdLineParams(Saved);
    LoadAutoBackupSettings(Store);
    EXPECT_EQ(AutoBackupSettings.Folder, "/gespeichert/");
}

// ---------------------------------------------------------------------------

TEST(BackupProgressForm, ShowsArchiveAndCurrentFileByMode)
{
    TFrmBackupCopy F;
    F.ShowForBackup(QStringLiteral("/ziel/Sicherung.MVL"));
    EXPECT_EQ(F.windowTitle(), "Sichern der Daten ...");
    EXPECT_EQ(F.LbZiel->text(), "/ziel/Sicherung.MVL");
    EXPECT_EQ(F.LbZiel->palette().color(QPalette::WindowText), QColor(Qt::gray));
    EXPECT_EQ(F.LbQuelle->palette().color(QPalette::WindowText), QColor(Qt::black));
    F.ShowStatus(QStringLiteral("Daten\\k.pvd"), 40);
    EXPECT_EQ(F.LbQuelle->text(), "Daten\\k.pvd");
    EXPECT_EQ(F.ProgressBar1->Position(), 40);
    EXPECT_TRUE(F.Animate1->Active());

    F.ShowForRestore(QStringLiteral("/quelle/Sicherung.MVL"));
    EXPECT_EQ(F.windowTitle(), "Wiederherstellen der Daten ...");
    EXPECT_EQ(F.LbQuelle->text(), "/quelle/Sicherung.MVL");
    EXPECT_EQ(F.LbQuelle->palette().color(QPalette::WindowText), QColor(Qt::gray));
    F.ShowStatus(QStringLiteral("Daten\\k.pvd"), 70);
    EXPECT_EQ(F.LbZiel->text(), "Daten\\k.pvd");
    EXPECT_EQ(F.size(), QSize(423, 136));
}

TEST(AnimationControl, PlaysTheCommonAnimationAndStopsOnce)
{
    TWin7Animate A;
    int Stops = 0;
    int Starts = 0;
    A.OnStop = [&](TWin7Animate&) { ++Stops; };
    A.OnStart = [&](TWin7Animate&) { ++Starts; };
    A.SetCommonAVI(TCommonAVI::aviCopyFiles);
    A.Open(true);
    EXPECT_EQ(A.StartFrame(), 1);
    EXPECT_EQ(A.StopFrame(), A.FrameCount());
    EXPECT_EQ(A.size(), A.FrameSize());
    A.SetActive(true);
    EXPECT_EQ(Starts, 1);
    QTest::qWait(TWin7Animate::FrameInterval * 4);
    EXPECT_GT(A.CurrentFrame(), 1);
    A.Stop();
    QTest::qWait(50); // the control's own report of the end comes after
    EXPECT_EQ(Stops, 1);
    EXPECT_FALSE(A.Active());
    EXPECT_EQ(A.CurrentFrame(), 1);

    // Played a set number of times, it ends by itself.
    A.Play(1, 3, 2);
    QTest::qWait(TWin7Animate::FrameInterval * 12);
    EXPECT_EQ(Stops, 2);
    EXPECT_FALSE(A.Active());

    // A file that is no animation keeps the previous one.
    QTemporaryDir Dir;
    WriteFile(Dir.filePath("x.avi"), "kein Film");
    try {
        A.SetFileName(Dir.filePath("x.avi"));
        ADD_FAILURE() << "opened";
    } catch (const EAnimateError& E) {
        EXPECT_EQ(E.Message(), "AVI kann nicht geöffnet werden");
    }
    EXPECT_EQ(A.CommonAVI(), TCommonAVI::aviCopyFiles);
    EXPECT_TRUE(A.FileName().isEmpty());
}

} // namespace
