// Which files a backup takes, through the backup form and the automatic
// backup: every name a Linux file may have is either backed up and restored
// byte for byte or left out and named with its reason; files that cannot be
// read or that vanish while the backup runs are left out and named; data
// that no archive can hold is said before anything is packed; and a restore
// leaves out and names the entries of an older backup that belong to no
// folder, instead of refusing the archive.
#include "BackupSupport.h"
#include "HostileArchives.h"

#include "backup/AutoBackup.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupErrors.h"
#include "backup/BackupFrm.h"
#include "backup/BackupNames.h"
#include "controls/Labels.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct BackupNames : TBackupFolders
{
    QString Target() const { return Root + QStringLiteral("/Sicherung.MVL"); }
};

// Writes Bytes to the file named by the file system's bytes Name in Folder.
bool WriteRaw(const QString& Folder, const QByteArray& Name, const QByteArray& Bytes)
{
    const QByteArray Path = QFile::encodeName(Folder) + '/' + Name;
    const int Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        return false;
    const bool Ok = ::write(Fd, Bytes.constData(), size_t(Bytes.size())) == Bytes.size();
    ::close(Fd);
    return Ok;
}

// Removes the files WriteRaw made, by their bytes, when the test ends: a
// name that is no valid text has no QString that reaches it, so the test's
// temporary folder could not remove it.
struct TRawFiles
{
    QByteArray Folder;
    QList<QByteArray> Names;
    ~TRawFiles()
    {
        for (const QByteArray& Name : Names)
            ::unlink((Folder + '/' + Name).constData());
    }
};

} // namespace

TEST_F(BackupNames, EveryNameIsBackedUpOrLeftOutAndNamed)
{
    const struct
    {
        QByteArray Name; // as the file system holds it
        const char* Reason; // part of the reason it is left out; empty: backed up
    } Cases[] = {
        {"Pipe|Zeichen.jpg", ""},
        {"Stern*Frage?.jpg", ""},
        {"\"Zitat\" und 'Zitat'.jpg", ""},
        {" führend und nachgestellt .jpg", ""},
        {".versteckt.jpg", ""},
        {"..zwei Punkte..jpg", ""},
        {"<spitz> & #1 100%; a=b.jpg", ""},
        {QByteArray(92, 'n') + ".jpg", ""}, // with "Bilder\" the longest name the archive holds
        {QByteArray(93, 'n') + ".jpg", "zu lang"},
        {"AC\\DC.jpg", "umgekehrten Schrägstrich"},
        {"Foto 12:30.jpg", "Doppelpunkt"},
        {"Tab\tName.jpg", "Steuerzeichen"},
        {"Zeile\nUmbruch.jpg", "Steuerzeichen"},
        {"Entf\x7F.jpg", "Steuerzeichen"},
        {"Łódź.jpg", "nicht speichern"},
        {"Urlaub 😀.jpg", "nicht speichern"},
        {"Gr\xF6\xDF" "e in Latin-1.jpg", "kein gültiger Text"},
    };
    const QString Pictures = Data(QStringLiteral("Bilder"));
    QSet<QString> Skipped;
    QStringList Kept;
    TRawFiles Raw{QFile::encodeName(Pictures), {}};
    for (int I = 0; I < int(std::size(Cases)); ++I) {
        Raw.Names << Cases[I].Name;
        ASSERT_TRUE(WriteRaw(Pictures, Cases[I].Name, Noise(200 + I * 31, quint32(I)))) << Cases[I].Name.constData();
        const QString Path = Pictures + QLatin1Char('/') + QFile::decodeName(Cases[I].Name);
        if (*Cases[I].Reason)
            Skipped << Path;
        else
            Kept << QStringLiteral("Bilder\\") + QFile::decodeName(Cases[I].Name);
    }
    // A pipe and a socket among the pictures are no files to back up: they
    // are named.
    const QString Pipe = Pictures + QStringLiteral("/Rohr.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
    const QString Socket = Pictures + QStringLiteral("/Dose.jpg");
    const int Listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray SocketPath = QFile::encodeName(Socket);
    ASSERT_LT(size_t(SocketPath.size()), sizeof(Address.sun_path));
    std::memcpy(Address.sun_path, SocketPath.constData(), size_t(SocketPath.size()));
    struct TClose
    {
        int Fd;
        ~TClose() { ::close(Fd); }
    } CloseSocket{Listening};
    ASSERT_EQ(::bind(Listening, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    Skipped << Pipe << Socket;
    // A data file named like the backup's description is a data file too.
    WriteFile(Data("Daten/Backup.txt"), "Medienliste");
    Kept << QStringLiteral("Daten\\Backup.txt");
    // A file in a sub-folder is no file of the backup and stays as it is.
    WriteFile(Data("Bilder/Unterordner/tief.jpg"), "tief");
    const auto Before = Snapshot(Root + QStringLiteral("/root"));

    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    BackupThroughForm(D, Target());
    ASSERT_EQ(Log.Messages.size(), 2) << qPrintable(Log.Messages.join(" | "));
    const QString& Warning = Log.Messages[0];
    EXPECT_TRUE(Warning.startsWith("Warnung!")) << qPrintable(Warning);
    EXPECT_TRUE(Log.Messages[1].contains("Die Sicherung der Datenbank")) << qPrintable(Log.Messages[1]);
    EXPECT_EQ(QSet<QString>(D.SkippedFiles().cbegin(), D.SkippedFiles().cend()), Skipped);
    for (const auto& K : Cases) {
        if (!*K.Reason)
            continue;
        const QString Path = Pictures + QLatin1Char('/') + QFile::decodeName(K.Name);
        const qsizetype At = D.SkippedFiles().indexOf(Path);
        ASSERT_GE(At, 0) << K.Name.constData();
        EXPECT_TRUE(D.SkipReasons()[At].contains(QString::fromUtf8(K.Reason))) << qPrintable(D.SkipReasons()[At]);
    }
    for (const QString& Special : {Pipe, Socket})
        EXPECT_EQ(D.SkipReasons().value(D.SkippedFiles().indexOf(Special)), "Die Datei ist keine gewöhnliche Datei.");
    // The warning names the first ten, a control character shown as "?",
    // and the log beside the archive, which names them all with their
    // reasons.
    int Named = 0;
    for (const QString& Path : Skipped)
        Named += Warning.contains(ShownFileName(Path)) ? 1 : 0;
    EXPECT_EQ(Named, 10) << qPrintable(Warning);
    EXPECT_TRUE(Warning.contains(QStringLiteral("... und %1 weitere").arg(Skipped.size() - 10))) << qPrintable(Warning);
    const QString ManualLog = Root + QLatin1Char('/') + AutoBackupLogName;
    EXPECT_TRUE(Warning.contains(ManualLog)) << qPrintable(Warning);
    const QString ManualWritten = QString::fromUtf8(ReadFile(ManualLog));
    EXPECT_TRUE(ManualWritten.contains(
        QStringLiteral("Manuelle Sicherung \"Sicherung.MVL\" erstellt, %1 Dateien nicht gesichert:").arg(Skipped.size())))
        << qPrintable(ManualWritten);
    for (int I = 0; I < D.SkippedFiles().size(); ++I)
        EXPECT_TRUE(ManualWritten.contains(ShownFileName(D.SkippedFiles()[I]) + QStringLiteral(" (") + D.SkipReasons()[I]))
            << qPrintable(D.SkippedFiles()[I]);
    QStringList Stored = StoredNames(Target());
    Stored.sort();
    Kept << QStringLiteral("Backup.txt") << QStringLiteral("MVL.opt");
    Kept.sort();
    EXPECT_EQ(Stored, Kept);

    // Restored, every file that was backed up comes back byte for byte; the
    // others and the sub-folder are as they were.
    for (const QString& Name : Kept)
        QFile::remove(Data(QString(Name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    Log.Messages.clear();
    TDlgDatensicherung R;
    RestoreThroughForm(R, Target(), true, false);
    EXPECT_FALSE(R.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    EXPECT_EQ(Snapshot(Root + QStringLiteral("/root")), Before);

    // The automatic backup at program start leaves out the same files and
    // names them, with their reasons, in its log.
    AutoBackupSettings.Timing = 1;
    AutoBackupSettings.LastDate = 0;
    Log.Messages.clear();
    Log.Answer = QStringLiteral("Datensicherung");
    RemindAutoBackup(nullptr, AtProgramStart);
    ASSERT_TRUE(QFileInfo::exists(AutoBackupFileName(AutoBackupSettings.Folder, 1)))
        << qPrintable(Log.Messages.join(" | "));
    Stored = StoredNames(AutoBackupFileName(AutoBackupSettings.Folder, 1));
    Stored.sort();
    EXPECT_EQ(Stored, Kept);
    const QString Written = QString::fromUtf8(ReadFile(AutoBackupSettings.Folder + AutoBackupLogName));
    EXPECT_TRUE(Written.contains(QStringLiteral("%1 Dateien nicht gesichert").arg(Skipped.size()))) << qPrintable(Written);
    for (const QString& F : Skipped)
        EXPECT_TRUE(Written.contains(ShownFileName(F))) << qPrintable(F);
    EXPECT_TRUE(Written.contains(QStringLiteral("Doppelpunkt"))) << qPrintable(Written);
}

// Files that cannot be read, that are gone when the backup opens them, or
// that vanish while the backup packs another file are left out and named;
// the backup succeeds and restores the rest byte for byte.
TEST_F(BackupNames, UnreadableAndVanishingFilesAreLeftOutAndNamed)
{
    const QString Big = Data("Bilder/aaa groß.bmp");
    WriteFile(Big, Noise(3 * 1024 * 1024, 7));
    WriteFile(Data("Bilder/gut.jpg"), "gut");
    WriteFile(Data("Daten/k.pvd"), "Medien");
    const QString GoneBefore = Data("Bilder/weg vorher.jpg");
    const QString GoneWhile = Data("Bilder/weg während.jpg");
    WriteFile(GoneBefore, "weg");
    WriteFile(GoneWhile, "weg");
    // A file whose reading fails (an input/output error) for everyone; and,
    // where the test does not run as root, one without the right to read.
    const QString Failing = Data("Bilder/Lesefehler.jpg");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), Failing));
    QStringList Unreadable = {Failing};
    const QString NoRight = Data("Bilder/ohne Recht.jpg");
    if (::geteuid() != 0) {
        WriteFile(NoRight, "geheim");
        QFile::setPermissions(NoRight, QFileDevice::Permissions());
        Unreadable << NoRight;
    }
    // The first vanishes right after the files are listed, the second while
    // the big file before it is packed.
    const auto List = BackupFileListProvider;
    BackupFileListProvider = [&](QStringList& Files) {
        List(Files);
        QFile::remove(GoneBefore);
    };
    TDlgDatensicherung D;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (D.FrmBackupCopy->LbQuelle->text() == QStringLiteral("Bilder\\aaa groß.bmp"))
            QFile::remove(GoneWhile);
    });
    Watch.start(0);
    TMessageLog Log(QStringLiteral("Ja"));
    BackupThroughForm(D, Target());
    Watch.stop();
    BackupFileListProvider = List;
    ASSERT_EQ(Log.Messages.size(), 2) << qPrintable(Log.Messages.join(" | "));
    EXPECT_TRUE(Log.Messages[0].startsWith("Warnung!")) << qPrintable(Log.Messages[0]);
    EXPECT_TRUE(Log.Messages[1].contains("Die Sicherung der Datenbank")) << qPrintable(Log.Messages[1]);
    const QStringList Expected = QStringList{GoneBefore, GoneWhile} + Unreadable;
    EXPECT_EQ(QSet<QString>(D.SkippedFiles().cbegin(), D.SkippedFiles().cend()),
              QSet<QString>(Expected.cbegin(), Expected.cend()));
    for (const QString& F : Expected)
        EXPECT_TRUE(Log.Messages[0].contains(F)) << qPrintable(F);
    for (int I = 0; I < D.SkippedFiles().size(); ++I) {
        const QString& F = D.SkippedFiles()[I];
        const QString& Why = D.SkipReasons()[I];
        if (F == GoneBefore || F == GoneWhile)
            EXPECT_EQ(Why, "Die Datei ist nicht mehr vorhanden.");
        else if (F == NoRight)
            EXPECT_EQ(Why, "Die Datei kann nicht gelesen werden (Keine Berechtigung).");
        else
            EXPECT_EQ(Why, "Die Datei kann nicht gelesen werden (Lese- oder Schreibfehler des Datenträgers).");
    }
    QStringList Stored = StoredNames(Target());
    Stored.sort();
    EXPECT_EQ(Stored, QStringList({"Backup.txt", "Bilder\\aaa groß.bmp", "Bilder\\gut.jpg", "Daten\\k.pvd", "MVL.opt"}));

    const QByteArray BigBytes = ReadFile(Big);
    for (const char* F : {"Bilder/aaa groß.bmp", "Bilder/gut.jpg", "Daten/k.pvd"})
        WriteFile(Data(QString::fromUtf8(F)), "verändert");
    Log.Messages.clear();
    TDlgDatensicherung R;
    RestoreThroughForm(R, Target(), true, false);
    EXPECT_FALSE(R.ErrorFlag()) << qPrintable(Log.Messages.join(" | "));
    EXPECT_EQ(ReadFile(Big), BigBytes);
    EXPECT_EQ(ReadFile(Data("Bilder/gut.jpg")), "gut");
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "Medien");
}

// Data over 2 GB. Without compression every byte goes into the archive:
// that is said, with the data's size, before anything is packed, and the
// backup writes nothing. Compressed, data of one colour makes a small
// archive: the automatic backup makes its generation from 2.15 GB. Where
// the archive would outgrow the limit, the packing stops there with the
// same message, leaves nothing behind, and the automatic backup keeps its
// generations and notes it in its log.
TEST_F(BackupNames, DataOverTwoGigabytesIsBackedUpWhereItsArchiveFits)
{
    // Two files of 1.1 GB of zeros that take no room on the disk.
    for (const char* Name : {"Bilder/a.bmp", "Bilder/b.bmp"}) {
        QFile F(Data(QString::fromLatin1(Name)));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        ASSERT_TRUE(F.resize(qint64(1100) * 1024 * 1024));
    }
    const auto Level = [](TDlgDatensicherung& D, int Index) {
        D.RGKompression->findChildren<QRadioButton*>().at(Index)->setChecked(true);
    };
    const auto NoArchive = [this] {
        return QDir(Root).entryList({QStringLiteral("*.MVL"), QStringLiteral("*.~ks")}, QDir::Files).isEmpty();
    };
    {
        SCOPED_TRACE("no compression");
        TDlgDatensicherung D;
        Level(D, 0);
        TMessageLog Log(QStringLiteral("Ja"));
        bool ProgressShown = false;
        QTimer Watch;
        QObject::connect(&Watch, &QTimer::timeout, [&] { ProgressShown = ProgressShown || D.FrmBackupCopy->isVisible(); });
        Watch.start(0);
        BackupThroughForm(D, Target());
        ASSERT_EQ(Log.Messages.size(), 1) << qPrintable(Log.Messages.join(" | "));
        EXPECT_TRUE(Log.Messages[0].startsWith("Datensicherung nicht möglich!")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains("2,15 GB (2.306.8")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains("höchstens 2 GB")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(D.ErrorFlag());
        EXPECT_FALSE(ProgressShown);
        EXPECT_TRUE(NoArchive());
    }
    const QString Auto = AutoBackupSettings.Folder;
    const auto RunAuto = [](const QString& Answer) {
        AutoBackupSettings.Timing = 2;
        AutoBackupSettings.LastDate = 45000;
        TMessageLog Log(Answer);
        RemindAutoBackup(nullptr, AtProgramEnd);
        return Log.Messages;
    };
    {
        SCOPED_TRACE("automatic backup, compressed");
        WriteFile(AutoBackupFileName(Auto, 1), "vorige Generation");
        const QStringList Messages = RunAuto(QStringLiteral("Datensicherung"));
        ASSERT_EQ(Messages.size(), 2) << qPrintable(Messages.join(" | "));
        EXPECT_TRUE(Messages[1].contains("Die Automatische Sicherung der Datenbank")) << qPrintable(Messages[1]);
        EXPECT_EQ(ReadFile(AutoBackupFileName(Auto, 2)), "vorige Generation");
        EXPECT_LT(QFileInfo(AutoBackupFileName(Auto, 1)).size(), 64 * 1024 * 1024);
        EXPECT_TRUE(StoredNames(AutoBackupFileName(Auto, 1)).contains("Bilder\\b.bmp"));
        EXPECT_GT(AutoBackupSettings.LastDate, 45000);
        EXPECT_TRUE(QString::fromUtf8(ReadFile(Auto + AutoBackupLogName)).contains("Automatische Sicherung erstellt."));
    }
    for (const char* Name : {"Bilder/a.bmp", "Bilder/b.bmp"})
        QFile::remove(Data(QString::fromLatin1(Name)));

    // Below a lower limit, with data that does not shrink: the packing
    // stops at the limit.
    struct TLimit
    {
        TLimit() { TDlgDatensicherung::ArchiveLimit = 4 * 1024 * 1024; }
        ~TLimit() { TDlgDatensicherung::ArchiveLimit = TKvepCompress::MaxArchiveBytes; }
    } Limit;
    for (int I = 0; I < 3; ++I)
        WriteFile(Data(QStringLiteral("Grafik/%1.emf").arg(I)), Noise(2 * 1024 * 1024, quint32(I)));
    {
        SCOPED_TRACE("manual backup stopped at the limit");
        TDlgDatensicherung D;
        Level(D, 2);
        TMessageLog Log(QStringLiteral("Ja"));
        bool ProgressShown = false;
        QTimer Watch;
        QObject::connect(&Watch, &QTimer::timeout, [&] { ProgressShown = ProgressShown || D.FrmBackupCopy->isVisible(); });
        Watch.start(0);
        BackupThroughForm(D, Target());
        ASSERT_EQ(Log.Messages.size(), 1) << qPrintable(Log.Messages.join(" | "));
        EXPECT_TRUE(Log.Messages[0].startsWith("Datensicherung nicht möglich!")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(Log.Messages[0].contains("höchstens 2 GB")) << qPrintable(Log.Messages[0]);
        EXPECT_TRUE(D.ErrorFlag());
        EXPECT_TRUE(ProgressShown);
        EXPECT_FALSE(D.FrmBackupCopy->isVisible());
        EXPECT_TRUE(NoArchive());
    }
    {
        SCOPED_TRACE("automatic backup stopped at the limit");
        const QByteArray Previous = ReadFile(AutoBackupFileName(Auto, 1));
        const QStringList Messages = RunAuto(QStringLiteral("Datensicherung"));
        ASSERT_EQ(Messages.size(), 2) << qPrintable(Messages.join(" | "));
        EXPECT_TRUE(Messages[1].startsWith("Datensicherung nicht möglich!")) << qPrintable(Messages[1]);
        EXPECT_EQ(ReadFile(AutoBackupFileName(Auto, 1)), Previous);
        EXPECT_EQ(ReadFile(AutoBackupFileName(Auto, 2)), "vorige Generation");
        EXPECT_FALSE(QFileInfo::exists(AutoBackupFileName(Auto, 0)));
        EXPECT_EQ(AutoBackupSettings.LastDate, 45000);
        const QString Written = QString::fromUtf8(ReadFile(Auto + AutoBackupLogName));
        EXPECT_TRUE(Written.contains("Automatische Sicherung nicht erstellt: die Daten sind mit")) << qPrintable(Written);
    }
}

// An archive of an older backup that holds "Bilder\AC\DC.jpg" restores:
// that entry is left out and named, every other entry comes back.
TEST_F(BackupNames, ARestoreLeavesOutAndNamesEntriesOfNoFolder)
{
    WriteFile(Data("Bilder/gut.jpg"), "alt");
    const QByteArray Info = QStringLiteral("Programm=%1\r\nMajor=%2\r\nMinor=%3\r\n")
                                .arg(ProductCode).arg(VersionMajor).arg(VersionMinor).toLatin1();
    const QString Archive = Root + QStringLiteral("/alt.MVL");
    WriteFile(Archive, BuildArchive({GoodEntry("Backup.txt", Info), GoodEntry("MVL.opt", "[Status]\r\n"),
                                     GoodEntry("Bilder\\AC\\DC.jpg", "Band"), GoodEntry("Bilder\\gut.jpg", "neu"),
                                     GoodEntry("Layouts\\Bilder\\x.jpg", "anderswo"),
                                     GoodEntry("Daten\\k.pvd", "Medien")}));
    TDlgDatensicherung D;
    TMessageLog Log(QStringLiteral("Ja"));
    RestoreThroughForm(D, Archive, true, false);
    EXPECT_FALSE(D.ErrorFlag());
    ASSERT_EQ(Log.Messages.size(), 3) << qPrintable(Log.Messages.join(" | "));
    EXPECT_TRUE(Log.Messages[0].startsWith("Wiederherstellen")) << qPrintable(Log.Messages[0]);
    EXPECT_TRUE(Log.Messages[1].startsWith("Warnung!")) << qPrintable(Log.Messages[1]);
    EXPECT_TRUE(Log.Messages[1].contains("Bilder\\AC\\DC.jpg")) << qPrintable(Log.Messages[1]);
    EXPECT_TRUE(Log.Messages[1].contains("Layouts\\Bilder\\x.jpg")) << qPrintable(Log.Messages[1]);
    EXPECT_TRUE(Log.Messages[2].contains("Die Wiederherstellung der Datenbank")) << qPrintable(Log.Messages[2]);
    EXPECT_EQ(D.SkippedFiles(), QStringList({"Bilder\\AC\\DC.jpg", "Layouts\\Bilder\\x.jpg"}));
    EXPECT_EQ(ReadFile(Data("Bilder/gut.jpg")), "neu");
    EXPECT_EQ(ReadFile(Data("Daten/k.pvd")), "Medien");
    EXPECT_FALSE(QFileInfo::exists(Data("Bilder/x.jpg")));
    EXPECT_FALSE(QFileInfo::exists(Data("Bilder/DC.jpg")));
}

// What the user reads when a backup or restore fails is German, the
// system's reason included.
TEST(BackupErrorTexts, AreGermanWithTheSystemsReason)
{
    const struct
    {
        std::function<void()> Throw;
        const char* Text;
    } Cases[] = {
        {[] { throw EYCCouldNotCreateFile(QStringLiteral("/z/s.MVL"), ENOSPC); },
         "Die Datei \"/z/s.MVL\" kann nicht angelegt werden (Kein Platz mehr auf dem Datenträger)."},
        {[] { throw EYCCouldNotOpenFile(QStringLiteral("/z/a.jpg"), EACCES); },
         "Die Datei \"/z/a.jpg\" kann nicht geöffnet werden (Keine Berechtigung)."},
        {[] { throw EYCCouldNotOpenCompressedFile(QStringLiteral("/z/s.MVL")); },
         "Die Sicherungs-Datei \"/z/s.MVL\" kann nicht geöffnet werden."},
        {[] { throw EYCDiskFull(); }, "Der Datenträger ist voll."},
        {[] { throw EYCNotEnoughSpace(); }, "Auf dem Datenträger ist zu wenig Platz frei."},
        {[] { throw EYCCannotCreateTemp(); }, "Eine temporäre Datei zum Packen kann nicht angelegt oder gelesen werden."},
        {[] { throw EYCFHCannotReadHeaders(); },
         "Die Sicherungs-Datei kann nicht gelesen werden; sie ist vermutlich beschädigt."},
        {[] { throw EYCFHCannotReadHeaderCount(); },
         "Die Sicherungs-Datei kann nicht gelesen werden; sie ist vermutlich beschädigt."},
        {[] { throw EYCFHCannotWriteHeaders(); }, "Die Sicherungs-Datei kann nicht geschrieben werden."},
        {[] { throw EYCWrongDecompressedSize(QStringLiteral("Bilder\\a.jpg")); },
         "Die entpackte Datei \"Bilder\\a.jpg\" hat nicht die gespeicherte Größe; die Sicherungs-Datei ist beschädigt."},
        {[] { throw EYCMissingDisk(3); }, "Die Datei des Datenträgers 3 der Sicherung ist nicht zu finden."},
        {[] { throw EYCFileDate(); }, "Das Datum der eben entpackten Datei kann nicht gesetzt werden."},
        {[] { throw EYCDamagedArchive(QStringLiteral("Eintrag 2: ungültiges Datum.")); },
         "Die Sicherungs-Datei ist beschädigt: Eintrag 2: ungültiges Datum."},
        {[] { throw EBackupError(QStringLiteral("Schon deutsch.")); }, "Schon deutsch."},
    };
    for (const auto& K : Cases) {
        try {
            K.Throw();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& E) {
            EXPECT_EQ(BackupErrorText(E), QString::fromUtf8(K.Text));
        }
    }
    // Every reason of the system that a file operation gives has its own
    // German text.
    for (const int Error : {ENOSPC, EDQUOT, EACCES, EPERM, ENOENT, EROFS, EIO, EEXIST, ENOTDIR, EISDIR, ENAMETOOLONG,
                            EMFILE, EXDEV, EBUSY, ENOTEMPTY, ELOOP, EFBIG, ENOMEM, ESTALE, ENOTCONN}) {
        const QString Text = SystemErrorText(Error);
        EXPECT_FALSE(Text.startsWith(QLatin1String("Systemfehler"))) << Error;
        EXPECT_NE(Text, QString::fromLocal8Bit(std::strerror(Error)));
    }
}
