// What a restore may write and when: never through a link out of the data
// folder, all folders and files at once or not at all (also when it is
// killed or the disk is full), and a backup that leaves out the files whose
// names an archive cannot hold instead of failing.
#include "BackupSupport.h"
#include "HostileArchives.h"

#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"
#include "backup/RestoreStage.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "foundation/startup/ProductConstants.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>
#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/mount.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Description()
{
    return QStringLiteral("Programm=%1\r\nMajor=%2\r\nMinor=%3\r\n")
        .arg(ProductCode)
        .arg(VersionMajor)
        .arg(VersionMinor)
        .toLatin1();
}

QString Probe()
{
    try {
        return TMyMemIniFile(SettingsFileName).ReadString(QStringLiteral("Status"), QStringLiteral("Probe"), QString());
    } catch (const Exception&) {
        return QStringLiteral("<beschädigt>");
    }
}

struct RestoreSafety : TBackupFolders
{
    QString Archive(const std::vector<TRawEntry>& Entries) const
    {
        const QString Path = Root + QStringLiteral("/quelle.MVL");
        WriteFile(Path, BuildArchive(Entries));
        return Path;
    }
};

} // namespace

// A data file replaced by a link to a file elsewhere: the restore replaces
// the link by the archive's file and leaves the file it pointed to alone.
TEST_F(RestoreSafety, ALinkedDataFileIsReplacedNotWrittenThrough)
{
    const QString Secret = Root + QStringLiteral("/draußen/geheim.txt");
    WriteFile(Secret, "geheim");
    WriteFile(Data("Daten/b.pvd"), "alt");
    ASSERT_TRUE(QFile::link(Secret, Data("Daten/k.pvd")));
    const QString Path = Archive({GoodEntry("Backup.txt", Description()), GoodEntry("MVL.opt", "[Status]\r\n"),
                                  GoodEntry("Daten\\k.pvd", "neu"), GoodEntry("Daten\\b.pvd", "auch neu")});
    TDlgDatensicherung D;
    TMessageLog Log;
    D.RestoreFromArchive(Path, true, false);
    EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Log.Messages.join("; "));
    EXPECT_EQ(ReadFile(Secret), "geheim");
    EXPECT_FALSE(QFileInfo(Data("Daten/k.pvd")).isSymLink());
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "neu");
    EXPECT_EQ(ReadFile(Data("Daten/b.pvd")), "auch neu");
}

// A data folder that is a link to a folder elsewhere, on this file system
// or on another one: the restore puts the archive's files into the folder
// the link leads to, staged beside it on its own file system and swapped
// there at once. The link stays, the folder keeps its mode and the files
// the archive does not hold, and nothing is left beside it. Stopped at any
// step, the folder is wholly old or wholly new once the next start has
// finished what the restore left.
TEST_F(RestoreSafety, ALinkedDataFolderIsRestoredWhereItLeads)
{
    QTemporaryDir Shm(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/mvl-XXXXXX")
                                                                         : QString());
    const std::pair<const char*, QString> Places[] = {
        {"this file system", Root + QStringLiteral("/draußen")},
        {"another file system", Shm.path()},
    };
    const QString Path = Archive({GoodEntry("Backup.txt", Description()), GoodEntry("MVL.opt", "[Status]\r\n"),
                                  GoodEntry("Daten\\k.pvd", "neu"), GoodEntry("Bilder\\x.png", "neu"),
                                  GoodEntry("Bilder\\y.png", "neu")});
    for (const auto& [Name, Place] : Places) {
        SCOPED_TRACE(Name);
        const QString Outside = Place + QStringLiteral("/Fotos");
        const auto Reset = [&] {
            QDir(Outside).removeRecursively();
            WriteFile(Outside + QStringLiteral("/x.png"), "alt");
            WriteFile(Outside + QStringLiteral("/bleibt.png"), "bleibt");
            ::chmod(QFile::encodeName(Outside).constData(), 0750);
            WriteFile(Data("Daten/k.pvd"), "alt");
        };
        Reset();
        QDir(Data("Bilder")).removeRecursively();
        QFile::remove(Data("Bilder"));
        ASSERT_TRUE(QFile::link(Outside, Data("Bilder")));
        const auto Old = Snapshot(Place);
        auto New = Old;
        New[QStringLiteral("Fotos/x.png")] = "neu";
        New[QStringLiteral("Fotos/y.png")] = "neu";
        const auto Check = [&](bool MayBeOld) {
            EXPECT_TRUE(QFileInfo(Data("Bilder")).isSymLink());
            EXPECT_EQ(QFileInfo(Data("Bilder")).symLinkTarget(), Outside);
            const auto After = Snapshot(Place);
            const bool WhollyNew = After == New && ReadFile(Data("Daten/k.pvd")) == "neu";
            const bool WhollyOld = After == Old && ReadFile(Data("Daten/k.pvd")) == "alt";
            EXPECT_TRUE(WhollyNew || (MayBeOld && WhollyOld)) << After.keys().join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(QDir(Place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("Fotos")});
            struct stat St;
            EXPECT_EQ(::stat(QFile::encodeName(Outside).constData(), &St), 0);
            EXPECT_EQ(St.st_mode & 07777, 0750u);
        };
        {
            TDlgDatensicherung D;
            TMessageLog Log;
            int Steps = 0;
            RestoreStepHook = [&] { ++Steps; };
            D.RestoreFromArchive(Path, true, false);
            RestoreStepHook = nullptr;
            EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Log.Messages.join("; "));
            EXPECT_EQ(Log.Messages, QStringList());
            Check(false);
            // Stopped after each of its steps in turn.
            for (int Stop = 1; Stop <= Steps; ++Stop) {
                SCOPED_TRACE(Stop);
                Reset();
                int Step = 0;
                RestoreStepHook = [&] {
                    if (++Step == Stop)
                        throw EBackupError(QStringLiteral("angehalten"));
                };
                TDlgDatensicherung S;
                TMessageLog Stopped;
                S.RestoreFromArchive(Path, true, false);
                RestoreStepHook = nullptr;
                FinishInterruptedRestore(Data(QString()));
                Check(true);
            }
        }
        QFile::remove(Data("Bilder"));
        QDir().mkpath(Data("Bilder"));
    }
}

// A data folder that is a file system of its own (a mount point) cannot be
// swapped by a rename: the backup says so when it is made, and a restore
// refuses it and changes nothing, and the next restore is refused the same
// way, not stuck. A bind mount of a folder of the same file system shares
// its parent's device number and counts all the same. Mounting needs root,
// as the test runs in CI; elsewhere it is skipped.
TEST_F(RestoreSafety, AMountedDataFolderIsNamedAtTheBackupAndLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const QString Pictures = Data("Bilder");
    const QString Elsewhere = Root + QStringLiteral("/anderswo");
    QDir().mkpath(Elsewhere);
    struct TMount
    {
        const char* What;
        std::function<int()> Mount;
    };
    const TMount Mounts[] = {
        {"a file system of its own",
         [&] { return ::mount("tmpfs", QFile::encodeName(Pictures).constData(), "tmpfs", 0, "size=4m"); }},
        {"a folder of the same file system bound there",
         [&] {
             return ::mount(QFile::encodeName(Elsewhere).constData(), QFile::encodeName(Pictures).constData(), nullptr,
                            MS_BIND, nullptr);
         }},
    };
    for (const TMount& M : Mounts) {
        SCOPED_TRACE(M.What);
        ASSERT_EQ(M.Mount(), 0) << "mount: " << std::strerror(errno);
        struct TUnmount
        {
            QString Disk;
            ~TUnmount() { ::umount2(QFile::encodeName(Disk).constData(), MNT_DETACH); }
        } Unmount{Pictures};
        WriteFile(Pictures + QStringLiteral("/x.png"), "gesichert");
        WriteFile(Data("Daten/k.pvd"), "gesichert");
        const QString Target = Root + QStringLiteral("/s.MVL");
        QFile::remove(Target);
        TDlgDatensicherung D;
        TMessageLog Log(QStringLiteral("Ja"));
        BackupThroughForm(D, Target);
        ASSERT_EQ(Log.Messages.size(), 2) << qPrintable(Log.Messages.join(" | "));
        EXPECT_TRUE(Log.Messages[0].startsWith("Hinweis!")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains(Pictures + QStringLiteral("\" ist ein eigener Datenträger")))
            << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[1].contains("Die Sicherung der Datenbank")) << qPrintable(Log.Messages[1]);
        EXPECT_TRUE(QString::fromUtf8(ReadFile(Root + QLatin1Char('/') + AutoBackupLogName))
                        .contains("nicht an Ort und Stelle wiederherstellbar"));

        WriteFile(Pictures + QStringLiteral("/x.png"), "neuer");
        WriteFile(Data("Daten/k.pvd"), "neuer");
        for (int Restore = 1; Restore <= 2; ++Restore) {
            SCOPED_TRACE(Restore);
            Log.Messages.clear();
            TDlgDatensicherung R;
            RestoreThroughForm(R, Target, true, false);
            EXPECT_TRUE(R.ErrorFlag());
            ASSERT_EQ(Log.Messages.size(), 2) << qPrintable(Log.Messages.join(" | "));
            EXPECT_TRUE(Log.Messages[1].contains("ist ein eigener Datenträger")) << qPrintable(Log.Messages[1]);
            EXPECT_TRUE(Log.Messages[1].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[1]);
            EXPECT_EQ(ReadFile(Pictures + QStringLiteral("/x.png")), "neuer");
            EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "neuer");
            EXPECT_FALSE(QFileInfo::exists(Data(".Wiederherstellung")));
        }
    }
}

// A data folder mounted in its place after the restore staged it, before
// the restore is put in place: the restore finds it before it counts as
// made, and nothing changes.
TEST_F(RestoreSafety, AFolderMountedWhileTheRestoreIsStagedIsFoundBeforeTheCommit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const QString Pictures = Data("Bilder");
    const QString Elsewhere = Root + QStringLiteral("/anderswo");
    WriteFile(Elsewhere + QStringLiteral("/x.png"), "eingehängt");
    WriteFile(Pictures + QStringLiteral("/x.png"), "alt");
    WriteFile(Data("Daten/k.pvd"), "alt");
    const QString Path = Archive({GoodEntry("Backup.txt", Description()), GoodEntry("MVL.opt", "[Status]\r\n"),
                                  GoodEntry("Bilder\\x.png", "neu"), GoodEntry("Daten\\k.pvd", "neu")});
    bool Mounted = false;
    struct TUnmount
    {
        QString Disk;
        bool& Mounted;
        ~TUnmount()
        {
            if (Mounted)
                ::umount2(QFile::encodeName(Disk).constData(), MNT_DETACH);
        }
    } Unmount{Pictures, Mounted};
    // Once both folders are staged (their two lines, then their contents).
    int Step = 0;
    RestoreStepHook = [&] {
        if (++Step == 4 && !Mounted)
            Mounted = ::mount(QFile::encodeName(Elsewhere).constData(), QFile::encodeName(Pictures).constData(),
                              nullptr, MS_BIND, nullptr) == 0;
    };
    TDlgDatensicherung D;
    TMessageLog Log;
    D.RestoreFromArchive(Path, true, false);
    RestoreStepHook = nullptr;
    ASSERT_TRUE(Mounted) << "the restore took " << Step << " steps";
    EXPECT_TRUE(D.ErrorFlag());
    ASSERT_EQ(Log.Messages.size(), 1) << qPrintable(Log.Messages.join(" | "));
    EXPECT_TRUE(Log.Messages[0].contains("ist ein eigener Datenträger")) << qPrintable(Log.Messages[0]);
    EXPECT_TRUE(Log.Messages[0].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[0]);
    EXPECT_EQ(ReadFile(Pictures + QStringLiteral("/x.png")), "eingehängt");
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "alt");
    EXPECT_FALSE(QFileInfo::exists(Data(".Wiederherstellung")));
    ::umount2(QFile::encodeName(Pictures).constData(), MNT_DETACH);
    Mounted = false;
    EXPECT_EQ(ReadFile(Pictures + QStringLiteral("/x.png")), "alt");
}

// A data folder that is a link into another data folder ("Grafik" to
// "Bilder/Cliparts", "Bilder" to "Daten/Fotos"): one swap would carry the
// other's stage away. The restore is refused before anything changes, and
// never reported as made.
TEST_F(RestoreSafety, ADataFolderLinkedIntoAnotherIsRefusedBeforeAnythingChanges)
{
    const struct
    {
        const char* Link;
        const char* Into;
        const char* Outer;
    } Cases[] = {{"Grafik", "Bilder/Cliparts", "Bilder"}, {"Bilder", "Daten/Fotos", "Daten"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Link);
        const QString Link = Data(QString::fromLatin1(C.Link));
        const QString Into = Data(QString::fromLatin1(C.Into));
        const QString Outer = QString::fromLatin1(C.Outer);
        QDir(Link).removeRecursively();
        QFile::remove(Link);
        WriteFile(Into + QStringLiteral("/x.png"), "alt");
        WriteFile(Data(Outer + QStringLiteral("/y.png")), "alt");
        ASSERT_TRUE(QFile::link(Into, Link));
        const QString Path =
            Archive({GoodEntry("Backup.txt", Description()), GoodEntry("MVL.opt", "[Status]\r\n"),
                     GoodEntry(QStringLiteral("%1\\y.png").arg(Outer).toLatin1().constData(), "neu"),
                     GoodEntry(QStringLiteral("%1\\x.png").arg(QLatin1String(C.Link)).toLatin1().constData(), "neu")});
        const auto Before = Snapshot(Data(QString()));
        TDlgDatensicherung D;
        TMessageLog Log;
        D.RestoreFromArchive(Path, true, false);
        EXPECT_TRUE(D.ErrorFlag());
        ASSERT_EQ(Log.Messages.size(), 1) << qPrintable(Log.Messages.join(" | "));
        EXPECT_FALSE(Log.Messages[0].contains("erfolgreich")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains(QStringLiteral("\"%1\"").arg(Link)) ||
                    Log.Messages[0].contains(QStringLiteral("\"%1\"").arg(Data(Outer))))
            << qPrintable(Log.Messages[0]);
        EXPECT_EQ(Snapshot(Data(QString())), Before);
        EXPECT_TRUE(QFileInfo(Link).isSymLink());
        QFile::remove(Link);
        QDir().mkpath(Link);
    }
}

// The description's stored size is checked before it is unpacked.
TEST_F(RestoreSafety, AnOversizedDescriptionIsRefusedBeforeItIsUnpacked)
{
    WriteFile(Data("Daten/k.pvd"), "alt");
    QByteArray Huge = Description();
    Huge += QByteArray(20 * 1024 * 1024, ' ');
    const QString Path = Archive({GoodEntry("Backup.txt", Huge), GoodEntry("MVL.opt", "[Status]\r\n"),
                                  GoodEntry("Daten\\k.pvd", "neu")});
    TDlgDatensicherung D;
    TMessageLog Log;
    D.RestoreFromArchive(Path, true, true);
    EXPECT_TRUE(D.ErrorFlag());
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].contains("zu groß")) << qPrintable(Log.Messages[0]);
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "alt");
}

// A restore replaces each data folder as a whole, yet what the folders
// hold and who may read them stays: every folder keeps the mode of the
// folder it replaces (a new folder gets the usual mode), a file written by
// the restore keeps the mode of the file it replaces, and pipes, links and
// sub-folders, which no backup holds, are still there.
TEST_F(RestoreSafety, ARestoreKeepsModesSpecialFilesAndSubFolders)
{
    const auto ModeOf = [](const QString& Path) {
        struct stat St;
        return ::lstat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_mode : mode_t(0);
    };
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    WriteFile(Data("Bilder/geheim.jpg"), "geheim");
    WriteFile(Data("Bilder/privat/tief.jpg"), "tief");
    WriteFile(Data("Layouts/a.mvk"), "Layout");
    WriteFile(Data("Grafik/g.emf"), "Grafik");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Data("Bilder/Rohr")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("geheim.jpg"), Data("Bilder/Verweis")));
    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    const QString Archive = Root + QStringLiteral("/s.MVL");
    BackupThroughForm(D, Archive);
    ASSERT_TRUE(QFileInfo::exists(Archive)) << qPrintable(Log.Messages.join(" | "));

    ::chmod(QFile::encodeName(Data("Bilder/geheim.jpg")).constData(), 0600);
    ::chmod(QFile::encodeName(Data("Bilder/privat")).constData(), 0750);
    ::chmod(QFile::encodeName(Data("Bilder")).constData(), 0700);
    ::chmod(QFile::encodeName(Data("Layouts")).constData(), 0751);
    // A read-only folder is replaced too, and stays read-only.
    ::chmod(QFile::encodeName(Data("Daten")).constData(), 0500);
    QDir(Data("Grafik")).removeRecursively();
    Log.Messages.clear();
    TDlgDatensicherung R;
    RestoreThroughForm(R, Archive, true, false);
    EXPECT_FALSE(R.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    EXPECT_EQ(ModeOf(Data("Bilder")) & 07777, 0700u);
    EXPECT_EQ(ModeOf(Data("Bilder/privat")) & 07777, 0750u);
    EXPECT_EQ(ModeOf(Data("Layouts")) & 07777, 0751u);
    EXPECT_EQ(ModeOf(Data("Daten")) & 07777, 0500u);
    EXPECT_EQ(ModeOf(Data("Grafik")) & 07777, 0777u & ~Mask);
    EXPECT_EQ(ModeOf(Data("Bilder/geheim.jpg")) & 07777, 0600u);
    EXPECT_EQ(ModeOf(Data("Layouts/a.mvk")) & 07777, 0666u & ~Mask);
    EXPECT_EQ(ModeOf(Data("Grafik/g.emf")) & 07777, 0666u & ~Mask);
    EXPECT_TRUE(S_ISFIFO(ModeOf(Data("Bilder/Rohr"))));
    EXPECT_EQ(ModeOf(Data("Bilder/Rohr")) & 07777, 0640u);
    EXPECT_TRUE(S_ISLNK(ModeOf(Data("Bilder/Verweis"))));
    EXPECT_EQ(QFile::symLinkTarget(Data("Bilder/Verweis")), Data("Bilder/geheim.jpg"));
    EXPECT_EQ(ReadFile(Data("Bilder/privat/tief.jpg")), "tief");
    EXPECT_EQ(ReadFile(Data("Grafik/g.emf")), "Grafik");
    EXPECT_FALSE(QFileInfo::exists(Data(".Wiederherstellung")));
    ::chmod(QFile::encodeName(Data("Daten")).constData(), 0755);
}

// The data root's own path may hold any character a folder name may: a
// tab, a line break, "%", a backslash. The restore's list of moves keeps
// each path whole, and the restore puts the data in place.
TEST_F(RestoreSafety, ADataRootWithAnyCharactersIsRestored)
{
    ReleaseBackupFolders();
    const QString Odd = Root + QStringLiteral("/Ordner\tmit\nZeichen %20 \\ und ä");
    UseBackupFolders(Odd);
    SettingsStore()->UpdateFile();
    const auto Path = [&](const char* Rel) { return Odd + QStringLiteral("/root/") + QString::fromUtf8(Rel); };
    WriteFile(Path("Daten/k.pvd"), "neu");
    WriteFile(Path("Layouts/a.mvk"), "Layout");
    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    const QString Target = Root + QStringLiteral("/s.MVL");
    BackupThroughForm(D, Target);
    WriteFile(Path("Daten/k.pvd"), "alt");
    QFile::remove(Path("Layouts/a.mvk"));
    Log.Messages.clear();
    TDlgDatensicherung R;
    RestoreThroughForm(R, Target);
    EXPECT_FALSE(R.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    EXPECT_EQ(ReadFile(Path("Daten/k.pvd")), "neu");
    EXPECT_EQ(ReadFile(Path("Layouts/a.mvk")), "Layout");
    EXPECT_FALSE(QFileInfo::exists(Path(".Wiederherstellung")));
}

// A restore of the settings keeps the data root in use: the archive's root
// may name a folder of another time or machine, and the data were just
// restored into the present one.
TEST_F(RestoreSafety, ASettingsRestoreKeepsTheDataRootInUse)
{
    const QString InUse = Root + QStringLiteral("/root/");
    ProgramSettings.RootPath = InUse;
    SaveRootPath();
    SettingsStore()->UpdateFile();
    const QString Path = Archive({GoodEntry("Backup.txt", Description()),
                                  GoodEntry("MVL.opt", "[Main]\r\nRootPath=/home/frueher/MVL-Daten/\r\n"
                                                       "[Status]\r\nProbe=neu\r\n"),
                                  GoodEntry("Daten\\k.pvd", "neu")});
    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    RestoreThroughForm(D, Path);
    EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    EXPECT_EQ(ProgramSettings.RootPath, InUse);
    EXPECT_EQ(SettingsStore()->ReadString(QStringLiteral("Main"), QStringLiteral("RootPath"), QString()), InUse);
    EXPECT_EQ(Probe(), "neu");
    // The file on the disk holds it too: a program stopped now starts with it.
    EXPECT_EQ(TMyMemIniFile(SettingsFileName).ReadString(QStringLiteral("Main"), QStringLiteral("RootPath"), QString()),
              InUse);
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "neu");
}

// The settings entry's stored size is checked before it is unpacked: a
// refused restore says what it refused, and that nothing was changed.
TEST_F(RestoreSafety, AnOversizedSettingsEntryIsRefusedBeforeItIsUnpacked)
{
    WriteFile(Data("Daten/k.pvd"), "alt");
    QByteArray Lines;
    for (int I = 0; Lines.size() < 2 * 1024 * 1024; ++I)
        Lines += QStringLiteral("Wert%1=eine Zeile der Einstellungen\r\n").arg(I).toLatin1();
    // Its stream breaks off in the middle: unpacked, it would fail there.
    TRawEntry Options = GoodEntry("MVL.opt", "[Status]\r\n" + Lines);
    Options.Data.chop(Options.Data.size() / 2);
    const QString Path = Archive({GoodEntry("Backup.txt", Description()), Options, GoodEntry("Daten\\k.pvd", "neu")});
    const QByteArray Settings = ReadFile(SettingsFileName);
    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    RestoreThroughForm(D, Path);
    EXPECT_TRUE(D.ErrorFlag());
    ASSERT_EQ(Log.Messages.size(), 2) << qPrintable(Log.Messages.join(" | "));
    EXPECT_TRUE(Log.Messages[1].contains("größer als 1 MB")) << qPrintable(Log.Messages[1]);
    EXPECT_TRUE(Log.Messages[1].contains("Es wurde nichts verändert")) << qPrintable(Log.Messages[1]);
    EXPECT_FALSE(Log.Messages[1].contains("vermutlich nicht vollständig")) << qPrintable(Log.Messages[1]);
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "alt");
    EXPECT_EQ(ReadFile(SettingsFileName), Settings);
}

// Files whose names an archive cannot hold (outside Windows-1252, too long)
// are left out of a manual and an automatic backup, which still succeed and
// name them in a warning and in the automatic backup's log.
TEST_F(RestoreSafety, OddFileNamesAreSkippedAndNamed)
{
    const QStringList Odd = {Data(QStringLiteral("Bilder/Łódź.jpg")), Data(QStringLiteral("Bilder/Urlaub 😀.png")),
                             Data(QStringLiteral("Layouts/") + QString(110, QChar(u'L')) + QStringLiteral(".mvk"))};
    for (const QString& F : Odd)
        WriteFile(F, "seltsam");
    WriteFile(Data("Bilder/Köln.jpg"), "gut");
    WriteFile(Data("Daten/k.pvd"), "gut");

    TDlgDatensicherung D;
    TMessageLog Log;
    const QString Target = Root + QStringLiteral("/s.MVL");
    ASSERT_TRUE(D.CreateBackup(Target, Target, TCompressionLevel::colDefault));
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].startsWith("Warnung!")) << qPrintable(Log.Messages[0]);
    for (const QString& F : Odd)
        EXPECT_TRUE(Log.Messages[0].contains(F)) << qPrintable(F);
    EXPECT_EQ(QSet<QString>(D.SkippedFiles().cbegin(), D.SkippedFiles().cend()), QSet<QString>(Odd.cbegin(), Odd.cend()));
    const QStringList Stored = StoredNames(Target);
    EXPECT_TRUE(Stored.contains(QStringLiteral("Bilder\\Köln.jpg"))) << qPrintable(Stored.join(", "));
    EXPECT_TRUE(Stored.contains(QStringLiteral("Daten\\k.pvd")));
    EXPECT_EQ(Stored.size(), 4); // description, settings and the two good files

    Log.Messages.clear();
    D.RunAutoBackup();
    EXPECT_TRUE(QFileInfo::exists(AutoBackupFileName(AutoBackupSettings.Folder, 1)));
    const QString Written = QString::fromUtf8(ReadFile(AutoBackupSettings.Folder + AutoBackupLogName));
    for (const QString& F : Odd)
        EXPECT_TRUE(Written.contains(F)) << qPrintable(Written);
    EXPECT_TRUE(Log.Messages.last().contains("Automatische Sicherung")) << qPrintable(Log.Messages.join("; "));
}

// ---------------------------------------------------------------------------
// All or nothing

namespace {

const QByteArray RestoreStartMark = QByteArrayLiteral("RESTORE-START");

// The data folder before (Old) and after (New) a restore of the archive
// Archive made from it, with the settings' probe value "alt" and "neu".
struct TTwoStates
{
    QMap<QString, QByteArray> Old, New;
    QString Archive;
};

void WriteOldState(const QString& Root, int Pictures)
{
    QDir(Root + QStringLiteral("/root")).removeRecursively();
    for (const char* F : {"Daten", "Layouts", "Bilder", "Grafik"})
        QDir().mkpath(Root + QStringLiteral("/root/") + QLatin1String(F));
    for (int I = 0; I < Pictures; ++I)
        WriteFile(Root + QStringLiteral("/root/Bilder/b%1.png").arg(I), Noise(1000000, quint32(I)));
    WriteFile(Root + QStringLiteral("/root/Daten/k.pvd"), "alt");
    WriteFile(Root + QStringLiteral("/root/Daten/nur-alt.pvd"), "bleibt");
    WriteFile(Root + QStringLiteral("/root/Layouts/a.mvk"), "altes Layout");
    WriteFile(SettingsFileName, "[Status]\r\nProbe=alt\r\n");
}

// Makes the archive (new contents of every data folder) and the old state.
TTwoStates MakeStates(const QString& Root, const QString& Archive, int OldPictures, int Pictures)
{
    TTwoStates S;
    S.Archive = Archive;
    std::vector<TRawEntry> Entries = {GoodEntry("Backup.txt", Description()),
                                      GoodEntry("MVL.opt", "[Status]\r\nProbe=neu\r\n"),
                                      GoodEntry("Daten\\k.pvd", "neu"), GoodEntry("Layouts\\a.mvk", "neues Layout"),
                                      GoodEntry("Layouts\\b.mvk", "noch ein Layout"),
                                      GoodEntry("Grafik\\g.emf", "Grafik")};
    for (int I = 0; I < Pictures; ++I)
        Entries.push_back(GoodEntry(QStringLiteral("Bilder\\b%1.png").arg(I).toLatin1(), Noise(1000000, quint32(100 + I))));
    WriteFile(S.Archive, BuildArchive(Entries));
    WriteOldState(Root, OldPictures);
    S.Old = Snapshot(Root + QStringLiteral("/root"));
    S.New = S.Old;
    for (const TRawEntry& E : Entries)
        if (E.Name.contains('\\'))
            S.New[QString::fromLatin1(E.Name).replace(QLatin1Char('\\'), QLatin1Char('/'))] = E.Plain;
    return S;
}

QProcess* StartRestoreChild(const QString& Root, const QString& Archive)
{
    return StartChildTest(QStringLiteral("KilledRestoreChild.*"),
                          {{QStringLiteral("MV_RESTORE_CHILD_ROOT"), Root},
                           {QStringLiteral("MV_RESTORE_CHILD_ARCHIVE"), Archive}},
                          RestoreStartMark, Root + QStringLiteral("/tmp"));
}

} // namespace

// A restore killed at any moment leaves, once the next start has finished
// or removed what it left, the data folders and the settings file wholly
// old or wholly new.
TEST_F(RestoreSafety, ARestoreKilledAtAnyMomentLeavesAllOldOrAllNew)
{
    ReleaseBackupFolders();
    const TTwoStates S = MakeStates(Root, Root + QStringLiteral("/quelle.MVL"), 6, 6);
    const QString DataRoot = Root + QStringLiteral("/root/");
    std::unique_ptr<QProcess> First(StartRestoreChild(Root, S.Archive));
    QElapsedTimer Clock;
    Clock.start();
    ASSERT_TRUE(First->waitForFinished(60000));
    ASSERT_EQ(First->exitCode(), 0) << First->readAllStandardOutput().toStdString();
    const qint64 RunMs = Clock.elapsed();
    ASSERT_EQ(Snapshot(DataRoot), S.New);
    ASSERT_EQ(Probe(), "neu");

    QMap<QString, int> Outcomes;
    QRandomGenerator Random(83);
    for (int Kill = 0; Kill < 50; ++Kill) {
        SCOPED_TRACE(Kill);
        WriteOldState(Root, 6);
        std::unique_ptr<QProcess> Child(StartRestoreChild(Root, S.Archive));
        std::this_thread::sleep_for(std::chrono::milliseconds(Random.bounded(int(RunMs * 11 / 10) + 1)));
        Child->kill();
        Child->waitForFinished(10000);
        const bool Staged = QFileInfo::exists(DataRoot + QStringLiteral(".Wiederherstellung"));
        const bool Committed = QFileInfo::exists(DataRoot + QStringLiteral(".Wiederherstellung/Fertig"));
        // What the next start does.
        FinishInterruptedRestore(DataRoot);
        const auto After = Snapshot(DataRoot);
        const QString Settings = Probe();
        const bool WhollyOld = After == S.Old && Settings == "alt";
        const bool WhollyNew = After == S.New && Settings == "neu";
        EXPECT_TRUE(WhollyOld || WhollyNew) << Settings.toStdString() << " " << After.size();
        EXPECT_FALSE(QFileInfo::exists(SettingsFileName + QStringLiteral(".~wh")));
        Outcomes[WhollyNew ? (Committed ? "new, completed at start" : "new") : (Staged ? "old, stage removed" : "old")]++;
    }
    std::cout << "kill moments:";
    for (auto It = Outcomes.cbegin(); It != Outcomes.cend(); ++It)
        std::cout << " " << It.key().toStdString() << " " << It.value() << ";";
    std::cout << std::endl;
    OpenSettings(SettingsFileName);
}

// The child of the test above: one restore of MV_RESTORE_CHILD_ARCHIVE into
// the folders of MV_RESTORE_CHILD_ROOT. Without them it has nothing to do.
TEST(KilledRestoreChild, RestoresOneArchive)
{
    const QString Root = qEnvironmentVariable("MV_RESTORE_CHILD_ROOT");
    if (Root.isEmpty())
        return;
    UseBackupFolders(Root);
    TMessageLog Log;
    TDlgDatensicherung D;
    std::cout << RestoreStartMark.constData() << std::endl;
    D.RestoreFromArchive(qEnvironmentVariable("MV_RESTORE_CHILD_ARCHIVE"), true, true);
    EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Log.Messages.join("; "));
    ReleaseBackupFolders();
}

// A small file system of its own: too little space is found before
// anything is written, and a disk that fills up (here: no inodes left)
// while the stage is made leaves the old data whole. Mounting needs root,
// as the test runs in CI; elsewhere it is skipped.
TEST_F(RestoreSafety, AFullDiskLeavesTheOldDataWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    ReleaseBackupFolders();
    const QString Disk = Root + QStringLiteral("/klein");
    QDir().mkpath(Disk);
    const struct
    {
        const char* Name;
        const char* Options;
        int FreeInodes; // -1: as mounted
        const char* Message;
    } Cases[] = {
        {"too little space", "size=4m", -1, "zu wenig Platz"},
        {"no inodes left", "size=32m,nr_inodes=400", 6, "kann nicht"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(Disk).constData(), "tmpfs", 0, C.Options), 0)
            << "mount: " << std::strerror(errno);
        struct TUnmount
        {
            QString Disk;
            ~TUnmount() { ::umount2(QFile::encodeName(Disk).constData(), MNT_DETACH); }
        } Unmount{Disk};
        UseBackupFolders(Disk);
        // The archive lies outside the small disk.
        const QString Archive = Root + QStringLiteral("/quelle.MVL");
        const TTwoStates S = MakeStates(Disk, Archive, 1, C.FreeInodes < 0 ? 5 : 1);
        if (C.FreeInodes >= 0) {
            // Every inode but a few taken by empty files in a folder of their own.
            QDir().mkpath(Disk + QStringLiteral("/voll"));
            QList<QString> Fillers;
            for (int I = 0;; ++I) {
                QFile F(Disk + QStringLiteral("/voll/%1").arg(I));
                if (!F.open(QIODevice::WriteOnly))
                    break;
                Fillers << F.fileName();
            }
            for (int I = 0; I < C.FreeInodes && !Fillers.isEmpty(); ++I)
                QFile::remove(Fillers.takeLast());
        }
        SettingsStore()->WriteString(QStringLiteral("Status"), QStringLiteral("Probe"), QStringLiteral("alt"));
        TDlgDatensicherung D;
        TMessageLog Log;
        D.RestoreFromArchive(Archive, true, true);
        EXPECT_TRUE(D.ErrorFlag());
        ASSERT_EQ(Log.Messages.size(), 1);
        EXPECT_TRUE(Log.Messages[0].contains(QLatin1String(C.Message))) << qPrintable(Log.Messages[0]);
        EXPECT_EQ(Snapshot(Disk + QStringLiteral("/root")), S.Old);
        EXPECT_EQ(Probe(), "alt");
        EXPECT_FALSE(QFileInfo::exists(SettingsFileName + QStringLiteral(".~wh")));
        // The store cannot be written back to a disk without inodes.
        try {
            ReleaseBackupFolders();
        } catch (const Exception&) {
        }
        QFile::remove(Archive);
    }
}
