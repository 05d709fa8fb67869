// The archive component: the stored layout byte for byte, round trips with
// ranges, folder levels, embedded archives and appending, overwrite modes,
// stopping, names that do not fit, short writes, spanned sets, and the
// hostile archives of the generator.
#include "BackupSupport.h"
#include "HostileArchives.h"

#include "backup/ZipCompress.h"
#include "foundation/runtime/RtlFunctions.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The offsets in this format are not aligned (the date sits at byte 4 of a header that itself
// starts at byte 5), so the value is read through Qt's byte-wise helper instead of a pointer cast.
// Nothing checks the bounds, so the caller must know that Offset plus the size of T lies inside B.
template <typename T> T At(const QByteArray& B, qint64 Offset)
{
    return qFromLittleEndian<T>(B.constData() + Offset);
}

// Size is the room given to zlib, not a promise. A longer stream makes uncompress fail, and a
// shorter one comes back cut to its real length, so comparing the result with the original proves
// content and length together. A failure yields a marker text instead of an empty array, so it
// cannot pass for an empty file.
QByteArray Inflate(const QByteArray& Data, qint64 Size)
{
    QByteArray Out(qsizetype(Size), Qt::Uninitialized);
    uLongf Len = uLongf(Size);
    if (uncompress(reinterpret_cast<Bytef*>(Out.data()), &Len, reinterpret_cast<const Bytef*>(Data.constData()),
                   uLong(Data.size())) != Z_OK)
        return QByteArrayLiteral("<no zlib stream>");
    Out.resize(qsizetype(Len));
    return Out;
}

// Every file below Folder, relative, sorted.
QStringList FilesBelow(const QString& Folder)
{
    QStringList Files;
    // Hidden and system entries are listed too, so that a leftover temporary file with a dot name
    // cannot escape the comparisons. The iterator promises no order, hence the sort before
    // returning.
    QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext())
        Files.append(QDir(Folder).relativeFilePath(It.next()));
    Files.sort();
    return Files;
}

struct ArchiveTest : ::testing::Test
{
    // Each test gets its own fixture and so its own empty folder, which goes away with everything
    // in it when the test ends.
    QTemporaryDir Dir;
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Packs the named contents (stored name -> bytes) into Archive.
    void Pack(const QString& Archive, const QList<QPair<QString, QByteArray>>& Files, bool Append = false,
              TCompressionLevel Level = TCompressionLevel::colMax)
    {
        TKvepCompress C;
        C.SetCompressedFile(Archive);
        C.CompressionLevel = Level;
        for (const auto& [Name, Bytes] : Files) {
            // The stored name keeps its backslashes, while the source on disk needs real folders:
            // "Daten\a" is written to src/Daten/a and stored as "Daten\a". The replacement works
            // on a copy because QString::replace changes its object.
            const QString Source = Path(QStringLiteral("src/") + QString(Name).replace(QLatin1Char('\\'), QLatin1Char('/')));
            WriteFile(Source, Bytes);
            C.AddFileToProcess(Source, Name);
        }
        C.Compress(Append);
    }
};

// Reads the raw bytes without the component's own reader, so that a mistake made alike in writing
// and reading cannot hide. A change to any checked offset here means that existing archives no
// longer read.
TEST_F(ArchiveTest, StoresTheLayoutByteForByte)
{
    const QByteArray A = QByteArrayLiteral("Inhalt der ersten Datei, Inhalt der ersten Datei");
    const QByteArray B = Noise(70000, 7);
    Pack(Path("a.MVL"), {{QStringLiteral("Daten\\Käse.pvd"), A}, {QStringLiteral("Layouts\\b.mvk"), B}});
    const QByteArray F = ReadFile(Path("a.MVL"));
    // 5 bytes of archive block and two 168-byte headers make 341 bytes, the least that two entries
    // can take. The assertion ends the test before the reads below could run past a shorter file.
    ASSERT_GE(F.size(), 5 + 2 * 168);
    EXPECT_EQ(At<qint32>(F, 0), 2);
    EXPECT_EQ(F.at(4), 0);

    // H is the offset of the current header. The first follows the 5-byte block directly, so the
    // first packed data begins at 5 + 168 = 173.
    qint64 H = 5;
    // Names are stored with one byte per character: the umlaut is the single byte E4, which makes
    // the first name 14 bytes long where UTF-8 would need 15.
    const QList<QPair<QByteArray, QByteArray>> Expected = {{QByteArray("Daten\\K\xE4se.pvd"), A},
                                                          {QByteArray("Layouts\\b.mvk"), B}};
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(I);
        const qint32 DataOffset = At<qint32>(F, H + 132);
        const quint32 Compressed = At<quint32>(F, H + 136);
        EXPECT_EQ(At<qint32>(F, H + 0), I + 1); // FileNumber
        const QString Source = Path(I == 0 ? "src/Daten/Käse.pvd" : "src/Layouts/b.mvk");
        EXPECT_NEAR(At<double>(F, H + 4), QDateTimeToDateTime(QFileInfo(Source).lastModified()), 1e-5);
        EXPECT_EQ(At<qint32>(F, H + 12), 0); // LastDisk
        // This field names the last byte of the data, inclusive, while the one at 124 names the
        // byte after it. With data at 173 and 40 packed bytes they would hold 212 and 213.
        EXPECT_EQ(At<qint32>(F, H + 16), DataOffset + qint32(Compressed) - 1);
        EXPECT_EQ(quint8(F.at(H + 20)), Expected[I].first.size());
        EXPECT_EQ(F.mid(H + 21, Expected[I].first.size()), Expected[I].first);
        // The name field spans bytes 21 to 123, 103 in all, and its unused rest must be zero: 89
        // zero bytes after the 14-byte name. The length byte at 20 tells where the name ends.
        EXPECT_EQ(F.mid(H + 21 + Expected[I].first.size(), 103 - Expected[I].first.size()),
                  QByteArray(103 - Expected[I].first.size(), '\0'));
        EXPECT_EQ(At<quint32>(F, H + 124), quint32(DataOffset) + Compressed);
        EXPECT_EQ(At<qint32>(F, H + 128), Expected[I].second.size());
        EXPECT_EQ(DataOffset, H + 168);
        EXPECT_EQ(At<quint32>(F, H + 140), 0u); // FirstDisk
        EXPECT_EQ(F.mid(H + 144, 24), QByteArray(24, '\0'));
        EXPECT_EQ(Inflate(F.mid(DataOffset, Compressed), Expected[I].second.size()), Expected[I].second);
        // Goes on by the stored link, as a reader would, instead of by a computed position. After
        // the last entry the link must equal the file size, which also rules out stray bytes at
        // the end.
        H = At<quint32>(F, H + 124);
    }
    EXPECT_EQ(H, F.size());
}

TEST_F(ArchiveTest, CompressionLevelsReachZlib)
{
    // The second byte of a zlib stream names the level class.
    const struct
    {
        TCompressionLevel Level;
        quint8 Flags;
    } Cases[] = {{TCompressionLevel::colNone, 0x01}, {TCompressionLevel::colFastest, 0x01},
                 {TCompressionLevel::colDefault, 0x9C}, {TCompressionLevel::colMax, 0xDA}};
    for (const auto& C : Cases) {
        Pack(Path("l.MVL"), {{QStringLiteral("x.txt"), QByteArray(5000, 'x')}}, false, C.Level);
        const QByteArray F = ReadFile(Path("l.MVL"));
        // The data starts at 5 + 168 = 173, so its second byte is at 174.
        EXPECT_EQ(quint8(F.at(5 + 168 + 1)), C.Flags) << int(C.Level);
        // Levels none and fastest share the flag byte 01, so only the size tells them apart:
        // stored blocks add framing, and 5000 bytes must grow instead of shrinking.
        if (C.Level == TCompressionLevel::colNone) {
            EXPECT_GT(At<quint32>(F, 5 + 136), 5000u);
        }
    }
}

TEST_F(ArchiveTest, ExtractsRangesFolderLevelsAndDates)
{
    QList<QPair<QString, QByteArray>> Files;
    // The sizes run from 3 to 6003 bytes in steps of 1000, so every entry differs in length and
    // mixed-up entries show.
    for (int I = 0; I < 7; ++I)
        Files.append({QStringLiteral("Ordner %1\\Datei %1.txt").arg(I), Noise(1000 * I + 3, quint32(I))});
    Pack(Path("r.MVL"), Files);

    TKvepCompress C;
    C.SetCompressedFile(Path("r.MVL"));
    EXPECT_EQ(C.FileCount(), 7);
    C.ExtractDirectory = Path("out1");
    // The upper end lies past the last index and is cut to it, leaving entries 5 and 6. With
    // FolderLevels untouched, the files land directly in the target without their stored folder.
    C.Extract(5, 10);
    EXPECT_EQ(FilesBelow(Path("out1")), (QStringList{"Datei 5.txt", "Datei 6.txt"}));

    C.ExtractDirectory = Path("out2");
    C.FolderLevels = 1;
    // A negative start counts as the first entry and an end of -1 as the last, so this extracts
    // all seven.
    C.Extract(-3, -1);
    ASSERT_EQ(FilesBelow(Path("out2")).size(), 7);
    for (int I = 0; I < 7; ++I) {
        const QString Out = Path(QStringLiteral("out2/Ordner %1/Datei %1.txt").arg(I));
        EXPECT_EQ(ReadFile(Out), Files[I].second);
        const QString Src = Path(QStringLiteral("src/Ordner %1/Datei %1.txt").arg(I));
        // Compared in whole seconds, because the date passes through a floating-point value in the
        // header and need not keep its finer fractions.
        EXPECT_EQ(QFileInfo(Out).lastModified().toSecsSinceEpoch(), QFileInfo(Src).lastModified().toSecsSinceEpoch());
    }
}

// FolderLevels counts folders from the file name backwards. With one level,
// "C:\Daten\Layouts\Cover.mvk" keeps only Layouts, and the drive and outer folder are dropped.
TEST_F(ArchiveTest, OlderFullPathsKeepTheirLastFolders)
{
    const QByteArray Cover = QByteArrayLiteral("Hülle");
    WriteFile(Path("old.MVL"), BuildArchive({GoodEntry("C:\\Daten\\Layouts\\Cover.mvk", Cover)}));
    TKvepCompress C;
    C.SetCompressedFile(Path("old.MVL"));
    C.ExtractDirectory = Path("out");
    C.FolderLevels = 1;
    C.Extract(0, -1);
    EXPECT_EQ(ReadFile(Path("out/Layouts/Cover.mvk")), Cover);
}

TEST_F(ArchiveTest, ReadsAnArchiveEmbeddedAtAnOffset)
{
    const QByteArray Text = QByteArrayLiteral("eingebettet");
    // BuildArchive is not told of the 1000 bytes in front, so the positions inside count from the
    // start of the archive. The reader has to add Offset to each of them, or it would land in the
    // noise.
    WriteFile(Path("e.bin"), Noise(1000, 3) + BuildArchive({GoodEntry("Daten\\e.txt", Text)}));
    TKvepCompress C;
    C.SetCompressedFile(Path("e.bin"));
    C.Offset = 1000;
    C.ExtractDirectory = Path("out");
    EXPECT_EQ(C.FileCount(), 1);
    C.Extract(0, -1);
    EXPECT_EQ(ReadFile(Path("out/e.txt")), Text);
}

TEST_F(ArchiveTest, AppendingKeepsTheOldEntries)
{
    Pack(Path("p.MVL"), {{QStringLiteral("a.txt"), "eins"}, {QStringLiteral("b.txt"), "zwei"}});
    const QByteArray Before = ReadFile(Path("p.MVL"));
    Pack(Path("p.MVL"), {{QStringLiteral("c.txt"), "drei"}}, true);
    const QByteArray After = ReadFile(Path("p.MVL"));
    EXPECT_EQ(At<qint32>(After, 0), 3);
    // Only the four count bytes may change; the flag byte and all old entries stay as they were,
    // with the new header starting exactly at the old end of file.
    EXPECT_EQ(After.mid(4, Before.size() - 4), Before.mid(4));
    // The file number is therefore not unique within an archive that was appended to, and cannot
    // serve as an index.
    EXPECT_EQ(At<qint32>(After, Before.size()), 1); // numbering restarts

    TKvepCompress C;
    C.SetCompressedFile(Path("p.MVL"));
    C.ExtractDirectory = Path("out");
    C.Extract(0, -1);
    EXPECT_EQ(ReadFile(Path("out/c.txt")), "drei");
    EXPECT_EQ(ReadFile(Path("out/a.txt")), "eins");
}

TEST_F(ArchiveTest, EmptyArchiveIsTheHeaderBlockAlone)
{
    Pack(Path("z.MVL"), {});
    // The length is given explicitly because the literal consists of zero bytes and would
    // otherwise be taken as empty.
    EXPECT_EQ(ReadFile(Path("z.MVL")), QByteArray("\0\0\0\0\0", 5));
    TKvepCompress C;
    C.SetCompressedFile(Path("z.MVL"));
    EXPECT_EQ(C.FileCount(), 0);
}

TEST_F(ArchiveTest, OverwriteModes)
{
    Pack(Path("o.MVL"), {{QStringLiteral("f.txt"), "neu"}});
    const QDateTime Stored = QFileInfo(Path("src/f.txt")).lastModified();
    const struct
    {
        TOverwriteType Mode;
        int ExistingAgeSecs; // existing file's time relative to the stored one
        // In date mode only a strictly older file gives way: at -100 seconds it is replaced, at 0
        // and +100 it stays.
        bool Replaced;
    } Cases[] = {{TOverwriteType::owAlways, 100, true}, {TOverwriteType::owNever, -100, false},
                 {TOverwriteType::owDate, 0, false},   {TOverwriteType::owDate, -100, true},
                 {TOverwriteType::owDate, 100, false}};
    for (const auto& K : Cases) {
        WriteFile(Path("out/f.txt"), "alt");
        QFile F(Path("out/f.txt"));
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        // The time is set after the content, since writing would move it to the present. QFile can
        // change it only while the file is open.
        F.setFileTime(Stored.addSecs(K.ExistingAgeSecs), QFileDevice::FileModificationTime);
        F.close();
        TKvepCompress C;
        C.SetCompressedFile(Path("o.MVL"));
        C.ExtractDirectory = Path("out");
        C.Overwrite = K.Mode;
        int Replaces = 0;
        C.OnReplace = [&](TKvepCompress&, const TlzhFileStats&) { ++Replaces; };
        C.Extract(0, -1);
        EXPECT_EQ(ReadFile(Path("out/f.txt")), K.Replaced ? "neu" : "alt") << int(K.Mode) << " " << K.ExistingAgeSecs;
        // The callback must fire exactly when a file is really replaced, not when one is merely
        // found and kept.
        EXPECT_EQ(Replaces, K.Replaced ? 1 : 0);
    }
}

TEST_F(ArchiveTest, StoppingEndsQuietlyAndAnInterruptedArchiveKeepsItsOldCount)
{
    Pack(Path("s.MVL"), {{QStringLiteral("alt.txt"), "alt"}});
    const QByteArray Before = ReadFile(Path("s.MVL"));
    // Appending and creating are both interrupted: the first must leave the old entry usable, the
    // second an archive that counts none.
    for (const bool Append : {true, false}) {
        TKvepCompress C;
        C.SetCompressedFile(Path(Append ? "s.MVL" : "t.MVL"));
        for (int I = 0; I < 3; ++I) {
            WriteFile(Path(QStringLiteral("big%1").arg(I)), Noise(300000, quint32(I)));
            C.AddFileToProcess(Path(QStringLiteral("big%1").arg(I)), QStringLiteral("big%1").arg(I));
        }
        int Aborted = 0;
        // Stops after the first of three files has been added. That file is not counted afterwards
        // either: the count stays at 1 or 0, so it is raised only when the whole run has finished.
        C.OnAfterAdding = [](TKvepCompress& Self, const TlzhFileStats&) { Self.Abort = true; };
        C.OnAborted = [&](TKvepCompress&) { ++Aborted; };
        EXPECT_NO_THROW(C.Compress(Append));
        EXPECT_EQ(Aborted, 1);
        EXPECT_TRUE(C.Abort);
        // The count still tells the entries that were complete before.
        TKvepCompress R;
        R.SetCompressedFile(C.CompressedFile());
        EXPECT_EQ(R.FileCount(), Append ? 1 : 0);
    }
    TKvepCompress R;
    R.SetCompressedFile(Path("s.MVL"));
    R.ExtractDirectory = Path("out");
    R.Extract(0, -1);
    EXPECT_EQ(ReadFile(Path("out/alt.txt")), "alt");
    // The old bytes, count included, must be an unchanged prefix; whatever the stopped run left
    // behind them is not compared.
    EXPECT_EQ(ReadFile(Path("s.MVL")).left(Before.size()), Before);
}

TEST_F(ArchiveTest, RefusesNamesThatDoNotFit)
{
    WriteFile(Path("f"), "x");
    // In order: 104 characters, one more than the name field holds; characters without a one-byte
    // form; an absolute path; a step to the parent folder; and an empty name.
    const QString Cases[] = {QString(104, QLatin1Char('n')), QStringLiteral("Daten\\日本.txt"),
                             QStringLiteral("/etc/passwd"), QStringLiteral("..\\x"), QString()};
    for (const QString& Name : Cases) {
        TKvepCompress C;
        C.SetCompressedFile(Path("n.MVL"));
        C.AddFileToProcess(Path("f"), Name);
        EXPECT_THROW(C.Compress(false), EYC) << qPrintable(Name);
        EXPECT_TRUE(C.Abort);
    }
}

// Runs Work in a child whose files may not grow past Limit bytes, so that
// writes come up short as on a full disk; the child's exit code is Work's.
int WithFileSizeLimit(rlim_t Limit, const std::function<int()>& Work)
{
    const pid_t Child = fork();
    if (Child == 0) {
        // By default this signal would kill the child at the limit. Ignored, it lets the write
        // fail with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit L{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &L);
        // Leaves without running destructors or exit handlers; otherwise the child would delete
        // the temporary folder that the parent still uses and could flush copied output a second
        // time. Checks made in the child do not reach the parent either, so Work reports through
        // its code, of which only 0 to 255 survive.
        _exit(Work());
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Data that does not compress and is larger than the archive may grow is
// refused once a few per cent of it are packed, not when the archive has
// reached its limit; data that compresses well into the limit is packed
// whole.
TEST_F(ArchiveTest, DataThatCannotFitIsRefusedSoonAfterThePackingStarts)
{
    constexpr qint64 MB = 1024 * 1024;
    struct TCase
    {
        const char* What;
        std::function<QByteArray(int)> File;
        bool Fits;
    };
    const TCase Cases[] = {
        {"photo-like noise", [](int I) { return Noise(int(MB), quint32(I)); }, false},
        {"text", [](int I) { return QByteArray(int(MB), char('a' + I % 26)); }, true},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        TKvepCompress C;
        C.SetCompressedFile(Path("grenze.MVL"));
        C.ArchiveLimit = 20 * MB;
        for (int I = 0; I < 24; ++I) {
            const QString Name = QStringLiteral("d%1").arg(I);
            WriteFile(Path(Name), K.File(I));
            C.AddFileToProcess(Path(Name), QStringLiteral("Bilder\\") + Name);
        }
        qint64 Packed = 0;
        // TotalDone counts bytes before packing, which is why the case that fits must end at the
        // full 24 MB although its archive stays below 20 MB.
        C.OnStatus = [&](TKvepCompress&, const TlzhFileStats& S) { Packed = std::max<qint64>(Packed, S.TotalDone); };
        if (K.Fits) {
            EXPECT_NO_THROW(C.Compress(false));
            EXPECT_EQ(Packed, 24 * MB);
        } else {
            EXPECT_THROW(C.Compress(false), EYCArchiveFull);
            std::printf("refused after %lld of %lld bytes\n", static_cast<long long>(Packed),
                        static_cast<long long>(24 * MB));
            // An archive that merely ran into its limit would have taken in about 20 MB of noise
            // first; staying below 4 MB shows that the refusal came from a forecast.
            EXPECT_LT(Packed, 4 * MB);
        }
    }
}

TEST_F(ArchiveTest, AShortWriteIsAnError)
{
    const QByteArray Big = Noise(200000, 9);
    WriteFile(Path("big"), Big);
    const QString Archive = Path("full.MVL");
    // The packed data fits the limit (its temporary file is written first),
    // the archive with its headers does not.
    uLongf Packed = compressBound(uLong(Big.size()));
    QByteArray Scratch(qsizetype(Packed), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(Scratch.data()), &Packed, reinterpret_cast<const Bytef*>(Big.constData()),
              uLong(Big.size()), 9);
    // The headers need 5 + 168 = 173 bytes beside the packed data, but only 100 are allowed. The
    // temporary file thus fits and the archive falls 73 bytes short.
    const int Code = WithFileSizeLimit(rlim_t(Packed + 100), [&] {
        TKvepCompress C;
        C.SetCompressedFile(Archive);
        C.AddFileToProcess(Path("big"), QStringLiteral("big"));
        bool Told = false;
        C.OnFullDisk = [&](TKvepCompress&) { Told = true; };
        try {
            C.Compress(false);
        } catch (const EYCDiskFull&) {
            // Code 0 needs both the exception and the earlier callback; 2 means the callback was
            // missing, 3 another exception, and 1 that the short write went unnoticed.
            return Told ? 0 : 2;
        } catch (...) {
            return 3;
        }
        return 1;
    });
    EXPECT_EQ(Code, 0);
    TKvepCompress R;
    R.SetCompressedFile(Archive);
    EXPECT_EQ(R.FileCount(), 0);
}

TEST_F(ArchiveTest, CopiesToDisksAndReadsTheSpannedSetBack)
{
    const QByteArray A = Noise(70000, 1);
    const QByteArray B = QByteArrayLiteral("klein");
    const QByteArray C2 = Noise(50000, 2);
    Pack(Path("whole.MVL"), {{QStringLiteral("Daten\\a"), A}, {QStringLiteral("Daten\\b"), B}, {QStringLiteral("Bilder\\c"), C2}});
    QDir().mkpath(Path("disks"));
    // Each disk file holds at most 40,000 bytes.
    const int Code = WithFileSizeLimit(40000, [&] {
        TKvepCompress C;
        C.SetCompressedFile(Path("whole.MVL"));
        C.FileSuffix = QStringLiteral("MVL");
        int Asked = 0;
        // Remembers the highest disk number asked for and hands it back as the exit code, since
        // variables changed in the child stay unseen by the parent.
        C.OnNewDisk = [&](TKvepCompress&, int Number, QString&, bool) { Asked = std::max(Asked, Number); };
        try {
            C.CopyToDisks(Path("disks"), QStringLiteral("Sicherung.MVL"));
        } catch (...) {
            return 10;
        }
        return Asked;
    });
    EXPECT_GE(Code, 3);
    EXPECT_TRUE(QFileInfo::exists(Path("disks/Sicherung.2")));
    // The flag byte is 1 for a spanned set, where the single archive of the layout test has 0.
    EXPECT_EQ(ReadFile(Path("disks/Sicherung.MVL")).at(4), 1);

    TKvepCompress R;
    // The reader is given the same suffix as the writer, because the set mixes names: the first
    // file keeps MVL, the next ends in its disk number.
    R.FileSuffix = QStringLiteral("MVL");
    R.SetCompressedFile(Path("disks/Sicherung.MVL"));
    R.ExtractDirectory = Path("out");
    R.FolderLevels = 1;
    ASSERT_EQ(R.FileCount(), 3);
    R.Extract(0, -1);
    EXPECT_EQ(ReadFile(Path("out/Daten/a")), A);
    EXPECT_EQ(ReadFile(Path("out/Daten/b")), B);
    EXPECT_EQ(ReadFile(Path("out/Bilder/c")), C2);
}

TEST_F(ArchiveTest, HostileArchivesStayInsideTheTarget)
{
    for (const THostileArchive& H : HostileArchives()) {
        SCOPED_TRACE(H.Name);
        QTemporaryDir Sandbox;
        // The target lies two folders deep, so that a name climbing one or two levels still lands
        // in the sandbox, where the listing below finds it.
        const QString Target = Sandbox.filePath("ziel/tief");
        const QString Archive = Sandbox.filePath("hostile.MVL");
        WriteFile(Target + "/Daten/keep.txt", "alter Inhalt");
        WriteFile(Archive, H.Bytes);
        TKvepCompress C;
        C.SetCompressedFile(Archive);
        C.ExtractDirectory = Target;
        C.FolderLevels = 1;
        if (H.RefusedByReader) {
            // Checking must refuse the archive by itself, before any extraction, and leave the
            // existing file alone.
            EXPECT_THROW(C.Check(0, -1), Exception);
            EXPECT_EQ(ReadFile(Target + "/Daten/keep.txt"), "alter Inhalt");
        }
        try {
            C.Extract(0, -1);
            // Reached only if nothing was thrown. Together with the handler it demands an
            // exception for exactly those archives marked as refused; the others must extract
            // without one.
            EXPECT_FALSE(H.RefusedByReader);
        } catch (const Exception& E) {
            EXPECT_TRUE(H.RefusedByReader) << qPrintable(E.Message());
        }
        // Nothing beside the target, and no half-written or temporary file in it.
        QStringList Outside = FilesBelow(Sandbox.path()).filter(QRegularExpression("^(?!ziel/tief/)"));
        Outside.removeAll(QStringLiteral("hostile.MVL"));
        EXPECT_EQ(Outside, QStringList());
        for (const QString& F : FilesBelow(Target)) {
            // A refused archive must leave the target as it was, even if some of its entries were
            // good: the existing file remains the only one.
            if (H.RefusedByReader) {
                EXPECT_EQ(F, "Daten/keep.txt");
                EXPECT_FALSE(ReadFile(Target + "/" + F).contains("b\xC3\xB6ser")) << qPrintable(F);
            }
        }
    }
}

} // namespace
