/*
 * Packs files into an archive of zlib streams, each behind a header of fixed size, and lists,
 * checks, unpacks or spreads such an archive over several disks. Writing takes the sources through
 * AddFileHeaders and CompressEntry, and the count at the front of the archive is raised last, so
 * that new entries count only once they are complete. Reading goes through ReadHeadersFrom, which
 * checks the positions and sizes that ExtractEntry later relies on. Compress, Extract, Check and
 * CopyToDisks run their work in RunGuarded, where a stop ends as the Abort flag and not as an
 * exception. They share FHeaders and FStats, so one object can run only one of them at a time.
 */
#include "backup/ZipCompress.h"

#include "backup/BackupErrors.h"

#include "foundation/runtime/Basics.h"
#include "foundation/runtime/Compression.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/base/Cp1252.h"
#include "platform/base/WorkControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 InputBufferSize = 65536;
// Also sets how often an extraction reports and can be stopped: Step runs at the latest after each
// full buffer of this size.
constexpr qint64 OutputBufferSize = 4096;
constexpr qint64 DiskChunkSize = 8192;
// Deflate cannot shrink data by more than about 1032 to 1; an entry that
// claims more is not a deflate stream of its file.
constexpr qint64 MaxDeflateRatio = 1032;
// Leaves room for very small entries: 10 packed bytes may claim up to 10 * 1032 + 64 = 10384
// bytes.
constexpr qint64 RatioSlack = 64;
// Bounds how many disk files an entry can make ExtractEntry ask for.
constexpr qint32 MaxDiskNumber = 9999;
// The dates the run-time functions can show (years 1 to 9999).
constexpr double MinFileDate = -693593.0;
// This bound is exclusive; the check on reading refuses a date equal to it.
constexpr double MaxFileDate = 2958466.0;

// Fixes the byte order of the archive whatever the machine uses. At need not be aligned, which the
// header's fields rely on.
template <typename T> void Put(char* At, T Value)
{
    qToLittleEndian(Value, At);
}
template <typename T> T Get(const char* At)
{
    return qFromLittleEndian<T>(At);
}

// Nothing to do counts as done, so a Total of 0 gives 100. Packed data larger than its source also
// ends at 100: 300 of 200 bytes would be 150.
quint8 Percent(qint64 Done, qint64 Total)
{
    if (Total <= 0)
        return 100;
    return static_cast<quint8>(std::clamp(Round(double(Done) / double(Total) * 100.0), 0, 100));
}

// The statistics hold 32 bits; a larger sum stays at 2147483647 and does not turn negative.
qint32 Clamp32(qint64 Value)
{
    return static_cast<qint32>(std::clamp<qint64>(Value, 0, 0x7FFFFFFF));
}

// Writes all bytes; false when the device took fewer.
bool WriteAll(QFile& File, const char* Data, qint64 Count)
{
    return File.write(Data, Count) == Count;
}

// A short read counts as a failure, so a header cut off by the end of the file is not decoded from
// leftover bytes.
bool ReadAll(QFile& File, char* Data, qint64 Count)
{
    return File.read(Data, Count) == Count;
}

// A file written under a name of its own beside its target and then renamed
// over the target: the target is replaced whole, and a link in its place is
// replaced, never followed. Removed again unless it replaced the target.
struct TNewFile
{
    QFile File;
    // While this is not empty, the destructor removes the file of that name. Replace clears it
    // once the rename has worked.
    QByteArray Path;

    bool Create(const QString& Target)
    {
        // The new file has to lie in the target's folder, because a rename works only within one
        // file system.
        const QString Folder = QFileInfo(Target).absolutePath();
        for (int Attempt = 0; Attempt < 100; ++Attempt) {
            Path = QFile::encodeName(
                Folder + QStringLiteral("/.~neu%1").arg(QRandomGenerator::global()->generate() % 1000000));
            // O_EXCL makes the call fail on a name that is taken, so no present file is
            // overwritten; the loop then tries another number. Other errors would come again and
            // end the loop at once.
            const int Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (Fd >= 0) {
                // The file takes the mode of the plain file it replaces.
                struct stat St;
                // lstat looks at a link itself, so a link in the target's place does not pass on
                // the mode of the file it leads to.
                if (::lstat(QFile::encodeName(Target).constData(), &St) == 0 && S_ISREG(St.st_mode))
                    ::fchmod(Fd, St.st_mode & 07777);
                return File.open(Fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
            }
            if (errno != EEXIST)
                break;
        }
        Path.clear();
        return false;
    }
    bool Replace(const QString& Target)
    {
        // The caller must have flushed and synced the data before this. Otherwise the rename could
        // reach the disk ahead of the contents and leave a broken target after a crash.
        File.close();
        if (::rename(Path.constData(), QFile::encodeName(Target).constData()) != 0)
            return false;
        Path.clear();
        return true;
    }
    ~TNewFile()
    {
        // This also runs when an extraction throws: the half-written file goes and the target
        // keeps its old contents.
        File.close();
        if (!Path.isEmpty())
            ::unlink(Path.constData());
    }
};

// A source file opened for packing: a plain file only (a pipe or a device
// could block or never end), opened without waiting for one. On failure
// Reason tells the user why (German) and Error holds errno.
struct TSourceFile
{
    int Fd = -1;
    qint64 Size = 0;
    double Date = 0;
    QString Reason;
    int Error = 0;

    bool Open(const QString& Path)
    {
        // Pipes, sockets and device files are never opened: opening one may
        // block or act on a device.
        struct stat Before;
        // A failing stat is not reported here, because the open below fails as well and supplies
        // the errno.
        if (::stat(QFile::encodeName(Path).constData(), &Before) == 0 && !S_ISREG(Before.st_mode)) {
            SetNotPlain();
            return false;
        }
        // The path can become a pipe between the stat and this call; O_NONBLOCK keeps the open
        // from waiting for a writer in that case.
        Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (Fd < 0) {
            Error = errno;
            Reason = Error == ENOENT ? QStringLiteral("Die Datei ist nicht mehr vorhanden.")
                                     : QStringLiteral("Die Datei kann nicht gelesen werden (%1).")
                                           .arg(SystemErrorText(Error));
            return false;
        }
        struct stat St;
        // Asks the open descriptor and not the path, so the answer is about the very file that
        // will be read.
        if (::fstat(Fd, &St) != 0) {
            Error = errno;
            Reason = QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(SystemErrorText(Error));
            return false;
        }
        if (!S_ISREG(St.st_mode)) {
            SetNotPlain();
            return false;
        }
        ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
        Size = St.st_size;
        Date = QDateTimeToDateTime(
            QDateTime::fromMSecsSinceEpoch(qint64(St.st_mtim.tv_sec) * 1000 + St.st_mtim.tv_nsec / 1000000));
        // Has to be checked here, as AddFileHeaders stores the size in 32 bits.
        if (Size > TKvepCompress::MaxArchiveBytes) {
            SetTooLarge();
            return false;
        }
        return true;
    }
    void SetNotPlain()
    {
        Error = EINVAL;
        Reason = QStringLiteral("Die Datei ist keine gewöhnliche Datei.");
    }
    void SetTooLarge()
    {
        Error = EFBIG;
        Reason = QStringLiteral("Die Datei ist größer als 2 GB und passt nicht in eine Sicherungs-Datei.");
    }
    // Up to Count bytes; 0 at the end, -1 on a read error (Reason set).
    qint64 Read(char* Data, qint64 Count)
    {
        for (;;) {
            const ssize_t N = ::read(Fd, Data, size_t(Count));
            // A short read is passed on as it is; callers go on until they get 0.
            if (N >= 0)
                return N;
            if (errno == EINTR)
                continue;
            Error = errno;
            Reason = QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(SystemErrorText(Error));
            return -1;
        }
    }
    ~TSourceFile()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

// ---------------------------------------------------------------------------

QStringList SplitStoredName(const QString& Name)
{
    const QString Invalid = QStringLiteral("Unzulässiger Dateiname in der Sicherungs-Datei");
    // Both kinds of slash separate steps, so "C:\Data\a.txt" becomes "C:", "Data" and "a.txt", and
    // the drive is dropped below. The last step is the file name.
    QStringList Steps = Name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // The full path of an older archive starts with its drive.
    if (Steps.size() > 1 && Steps.first().size() == 2 && Steps.first().at(1) == QLatin1Char(':')
        && Steps.first().at(0).isLetter())
        Steps.removeFirst();
    if (Steps.isEmpty())
        throw EYCInvalidName(Invalid, Name);
    for (const QString& Step : Steps) {
        // An empty step covers a leading slash, a doubled one and an empty name. A step of ".."
        // would lead out of the folder that is extracted into.
        if (Step.isEmpty() || Step == QLatin1String(".") || Step == QLatin1String("..")
            || Step.contains(QLatin1Char(':')))
            throw EYCInvalidName(Invalid, Name);
        for (const QChar C : Step)
            if (C.unicode() < 0x20 || C.unicode() == 0x7F)
                throw EYCInvalidName(Invalid, Name);
    }
    return Steps;
}

// Returns the reason as text, empty when the name fits, so that a caller can ask without catching
// an exception. The length counts encoded bytes.
QString StoredNameProblem(const QString& Name)
{
    bool Lossless = true;
    const QByteArray Bytes = EncodeCp1252(Name, &Lossless);
    if (!Lossless)
        return QStringLiteral("Der Dateiname enthält Zeichen, die die Sicherungs-Datei nicht speichern kann");
    if (Bytes.size() > MaxStoredNameLength)
        return QStringLiteral("Der Dateiname ist für die Sicherungs-Datei zu lang");
    return QString();
}

std::array<char, FileHeaderSize> TFileHeader::Encode() const
{
    // Zeroed, so the bytes behind a short name are the same on each run. The name lies between
    // byte 21 and the next field at 124, so MaxStoredNameLength must not exceed 103.
    std::array<char, FileHeaderSize> B{};
    if (const QString Problem = StoredNameProblem(FileName); !Problem.isEmpty())
        throw EYCInvalidName(Problem, FileName);
    const QByteArray Name = EncodeCp1252(FileName);
    char* P = B.data();
    Put<qint32>(P + 0, FileNumber);
    Put<double>(P + 4, FileDate);
    Put<qint32>(P + 12, LastDisk);
    Put<qint32>(P + 16, DataEnd);
    // The length takes one byte; Decode reads it back without a sign.
    P[20] = static_cast<char>(Name.size());
    std::memcpy(P + 21, Name.constData(), size_t(Name.size()));
    Put<quint32>(P + 124, NextHeader);
    Put<qint32>(P + 128, UncompressedSize);
    Put<qint32>(P + 132, DataOffset);
    Put<quint32>(P + 136, CompressedSize);
    Put<quint32>(P + 140, FirstDisk);
    return B;
}

// P must point to a whole header. Only the name's length is checked here; positions, sizes and the
// date are left to ReadHeadersFrom.
TFileHeader TFileHeader::Decode(const char* P)
{
    TFileHeader H;
    H.FileNumber = Get<qint32>(P + 0);
    H.FileDate = Get<double>(P + 4);
    H.LastDisk = Get<qint32>(P + 12);
    H.DataEnd = Get<qint32>(P + 16);
    // The length comes from the file and is checked before the name is read: 255 would run from
    // byte 21 past the name field.
    const int Length = static_cast<quint8>(P[20]);
    if (Length > MaxStoredNameLength)
        throw EYCDamagedArchive(QStringLiteral("Ein Dateiname ist länger als erlaubt."));
    H.FileName = DecodeCp1252(QByteArrayView(P + 21, Length));
    H.NextHeader = Get<quint32>(P + 124);
    H.UncompressedSize = Get<qint32>(P + 128);
    H.DataOffset = Get<qint32>(P + 132);
    H.CompressedSize = Get<quint32>(P + 136);
    H.FirstDisk = Get<quint32>(P + 140);
    return H;
}

int ZlibLevel(TCompressionLevel Level)
{
    // zlib takes -1 as its own default level. A value outside the enum ends at 9 like colMax.
    switch (Level) {
    case TCompressionLevel::colNone:
        return 0;
    case TCompressionLevel::colFastest:
        return 1;
    case TCompressionLevel::colDefault:
        return -1;
    case TCompressionLevel::colMax:
        break;
    }
    return 9;
}

// ---------------------------------------------------------------------------

TKvepCompress::TKvepCompress() = default;
TKvepCompress::~TKvepCompress() = default;

void TKvepCompress::SetCompressedFile(const QString& Name)
{
    if (Name.compare(FCompressedFile, Qt::CaseInsensitive) == 0)
        return;
    // Names that differ only in their extension are disks of one spanned set, such as "a.2" and
    // "a.3". The loaded headers stay valid then, as one table on disk 1 serves the whole set.
    const bool SameSet = FHeaders.Spanned
        && ReplaceFileExt(Name, QString()).compare(ReplaceFileExt(FCompressedFile, QString()), Qt::CaseInsensitive) == 0;
    if (!SameSet)
        FHeadersLoaded = false;
    FCompressedFile = Name;
}

QStringList TKvepCompress::FilesToProcess() const
{
    QStringList Lines;
    for (const TSource& S : FSources)
        Lines.append(S.Path);
    return Lines;
}

void TKvepCompress::SetFilesToProcess(const QStringList& Lines)
{
    FSources.clear();
    for (const QString& Line : Lines) {
        if (Line.trimmed().isEmpty())
            continue;
        // Whatever follows the first semicolon is dropped. A path that itself holds a semicolon
        // has to come through AddFileToProcess.
        const QString Path = Line.section(QLatin1Char(';'), 0, 0);
        FSources.push_back({Path, ExtractFileName(Path)});
    }
}

void TKvepCompress::AddFileToProcess(const QString& Path, const QString& StoredName)
{
    FSources.push_back({Path, StoredName});
}

// Does not return, and callers go on without a check of their own. The handler is only told; it
// cannot make the write go on.
void TKvepCompress::DiskFull()
{
    if (OnFullDisk)
        OnFullDisk(*this);
    // A short write never goes on: the archive would lack the bytes.
    throw EYCDiskFull();
}

void TKvepCompress::Step()
{
    // A worker's job is also stopped by its owner (TWorkScope); the
    // interface thread serves its events here.
    if (Abort || TWorkScope::StopAsked())
        throw EYCStop();
    // Event handlers of the program can thus run in the middle of an operation. An Abort set by
    // one of them takes effect at the next Step.
    if (const QCoreApplication* App = QCoreApplication::instance(); App && QThread::currentThread() == App->thread())
        QCoreApplication::processEvents();
}

void TKvepCompress::Status()
{
    FStats.FilePercent = Percent(FStats.FileDone, FStats.UncompressedSize);
    FStats.TotalPercent = Percent(FStats.TotalDone, FStats.TotalUncompressed);
    if (OnStatus)
        OnStatus(*this, FStats);
}

// A stop is swallowed here, so the operation returns to its caller normally and Abort is the only
// sign that it was not completed. Other errors set Abort too but are passed on.
void TKvepCompress::RunGuarded(const std::function<void()>& Work)
{
    try {
        Work();
    } catch (const EYCStop&) {
        Abort = true;
        if (OnAborted)
            OnAborted(*this);
    } catch (...) {
        Abort = true;
        throw;
    }
}

// Starts FStats over from the headers, so fields for a single entry must be set after this call.
// The sums are made in 64 bits and cut to 32 only at the end.
void TKvepCompress::InitTotals()
{
    qint64 Total = 0;
    qint64 Compressed = 0;
    for (const TFileHeader& H : FHeaders.Items) {
        Total += H.UncompressedSize;
        Compressed += H.CompressedSize;
    }
    FStats = TlzhFileStats();
    FStats.TotalUncompressed = Clamp32(Total);
    FStats.TotalCompressed = Clamp32(Compressed);
    FStats.TotalRatio = Percent(Compressed, Total);
}

// ---------------------------------------------------------------------------
// Reading

void TKvepCompress::ReadHeaders()
{
    QFile File(FCompressedFile);
    if (!File.exists() || !File.open(QIODevice::ReadOnly))
        throw EYCCouldNotOpenCompressedFile(FCompressedFile, errno);
    // Failures on reading reach the caller as EYCFHCannotReadHeaders or a class derived from it.
    // Compress calls ReadHeadersFrom directly and gets the detailed error.
    try {
        ReadHeadersFrom(File);
    } catch (const EYCFHCannotReadHeaders&) {
        throw;
    } catch (const Exception&) {
        throw EYCFHCannotReadHeaders();
    }
}

void TKvepCompress::ReadHeadersFrom(QFile& File)
{
    // The flag is set again only after the last entry passed, so a list broken off halfway is read
    // anew on the next use.
    FHeaders.Items.clear();
    FHeadersLoaded = false;
    // The archive can begin at Offset within the file; the positions stored in it count from
    // there.
    const qint64 Size = File.size() - Offset;
    char Block[HeaderBlockSize];
    if (Offset < 0 || !File.seek(Offset) || !ReadAll(File, Block, HeaderBlockSize))
        throw EYCFHCannotReadHeaderCount();
    const qint32 Count = Get<qint32>(Block);
    const quint8 Spanned = static_cast<quint8>(Block[4]);
    // Checked against the file size before the reserve below, so that a damaged count cannot ask
    // for a huge amount of memory.
    if (Count < 0 || Spanned > 1 || HeaderBlockSize + qint64(Count) * FileHeaderSize > Size)
        throw EYCDamagedArchive(QStringLiteral("Die Anzahl der Einträge (%1) passt nicht zur Dateigröße.").arg(Count));
    FHeaders.Spanned = Spanned == 1;
    FHeaders.Items.reserve(size_t(Count));
    qint64 Pos = HeaderBlockSize;
    char Bytes[FileHeaderSize];
    for (qint32 I = 0; I < Count; ++I) {
        if (Pos + FileHeaderSize > Size || !File.seek(Offset + Pos) || !ReadAll(File, Bytes, FileHeaderSize))
            throw EYCDamagedArchive(QStringLiteral("Eintrag %1 liegt außerhalb der Datei.").arg(I + 1));
        TFileHeader H = TFileHeader::Decode(Bytes);
        const auto Bad = [I](const QString& What) {
            return EYCDamagedArchive(QStringLiteral("Eintrag %1: %2").arg(I + 1).arg(What));
        };
        // A zlib stream starts with a header of two bytes, so fewer cannot be one.
        if (H.UncompressedSize < 0 || H.CompressedSize < 2 || H.CompressedSize > MaxArchiveBytes)
            throw Bad(QStringLiteral("ungültige Größe."));
        if (qint64(H.UncompressedSize) > qint64(H.CompressedSize) * MaxDeflateRatio + RatioSlack)
            throw Bad(QStringLiteral("die angegebene Größe passt nicht zu den gepackten Daten."));
        // NaN fails both comparisons and would pass without the isfinite check.
        if (!std::isfinite(H.FileDate) || H.FileDate < MinFileDate || H.FileDate >= MaxFileDate)
            throw Bad(QStringLiteral("ungültiges Datum."));
        if (!FHeaders.Spanned) {
            // In a single file each header is followed by its data and then by the next header, so
            // the stored positions must equal the computed ones. Data of 100 bytes at 200 needs a
            // DataEnd of 299 and a NextHeader of 300. Entries that overlap or point elsewhere fail
            // here.
            const qint64 DataOffset = Pos + FileHeaderSize;
            const qint64 Behind = DataOffset + H.CompressedSize;
            if (H.FirstDisk != 0 || H.LastDisk != 0 || H.DataOffset != DataOffset || Behind > Size
                || H.DataEnd != Behind - 1 || H.NextHeader != Behind)
                throw Bad(QStringLiteral("die Daten liegen nicht in der Datei."));
            Pos = Behind;
        } else {
            // In a spanned set the headers lie back to back on disk 1. Start and end are compared
            // only for an entry on one disk; otherwise they are positions in different files.
            if (H.NextHeader != Pos + FileHeaderSize || H.DataOffset < 0 || H.DataEnd < -1
                || (qint64(H.FirstDisk) == H.LastDisk && H.DataEnd < H.DataOffset - 1) || H.FirstDisk < 1 || H.LastDisk < qint32(H.FirstDisk) || H.LastDisk > MaxDiskNumber)
                throw Bad(QStringLiteral("ungültige Lage der Daten."));
            Pos += FileHeaderSize;
        }
        // Tells Compress that this entry's data is in the archive and must not be packed again.
        H.FromArchive = true;
        FHeaders.Items.push_back(std::move(H));
    }
    FHeadersLoaded = true;
}

int TKvepCompress::FileCount()
{
    // During packing the list in memory counts, as the block in the file still holds the old
    // number.
    if (!FHeadersLoaded && FMode != TMode::Compressing)
        ReadHeaders();
    return int(FHeaders.Items.size());
}

void TKvepCompress::GetFileStats(int Index, TlzhFileStats& Stats)
{
    if (!FHeadersLoaded)
        ReadHeaders();
    if (Index < 0 || Index >= int(FHeaders.Items.size()))
        throw Exception(QStringLiteral("Tried to access the %1th file. This file is not defined").arg(Index));
    // This resets FStats, so the call belongs between operations and not in one of their handlers.
    InitTotals();
    const TFileHeader& H = FHeaders.Items[size_t(Index)];
    Stats = FStats;
    Stats.Header = H;
    Stats.FileName = H.FileName;
    Stats.CompressedSize = Clamp32(H.CompressedSize);
    Stats.UncompressedSize = H.UncompressedSize;
    Stats.Ratio = Percent(H.CompressedSize, H.UncompressedSize);
}

// ---------------------------------------------------------------------------
// Writing

void TKvepCompress::WriteHeaderBlock(QFile& File, qint32 Count)
{
    char Block[HeaderBlockSize];
    Put<qint32>(Block, Count);
    Block[4] = FHeaders.Spanned ? 1 : 0;
    if (!File.seek(0) || !WriteAll(File, Block, HeaderBlockSize))
        throw EYCFHCannotWriteHeaders();
    // In a single file CompressEntry writes each header in front of its data; only a spanned set
    // has a table here.
    if (!FHeaders.Spanned)
        return;
    for (TFileHeader& H : FHeaders.Items) {
        // The position is still that of this header, so adding its size gives the start of the
        // next one, which is what ReadHeadersFrom demands.
        H.NextHeader = quint32(File.pos() + FileHeaderSize);
        const auto Bytes = H.Encode();
        if (!WriteAll(File, Bytes.data(), FileHeaderSize))
            throw EYCFHCannotWriteHeaders();
    }
}

void TKvepCompress::AddFileHeaders(std::vector<TFileHeader>& Into)
{
    int Number = 0;
    for (const TSource& S : FSources) {
        // Skipped sources are counted too: if the second of three cannot be read, the others get 1
        // and 3.
        ++Number;
        TFileHeader H;
        H.FileName = S.StoredName;
        H.SourcePath = S.Path;
        H.FileNumber = Number;
        if (H.FileName.trimmed().isEmpty())
            throw EYCFHInvalidNewFileHeader();
        // The result is not needed. The call refuses a name that TargetPath would refuse later,
        // when the archive is extracted.
        SplitStoredName(H.FileName);
        H.Encode(); // refuses a name that does not fit before anything is packed
        // Opened only for the checks, the date and the size, and closed at the end of this round.
        // CompressEntry opens the file again, so a long list does not use up descriptors.
        TSourceFile Source;
        if (!Source.Open(S.Path)) {
            Skip(S.Path, Source.Reason, Source.Error);
            continue;
        }
        H.FileDate = Source.Date;
        H.UncompressedSize = qint32(Source.Size);
        Into.push_back(std::move(H));
    }
}

void TKvepCompress::Skip(const QString& Path, const QString& Reason, int Error)
{
    // Without a handler one unreadable file ends the whole operation. With one the file is left
    // out, and the caller has to drop its entry.
    if (!OnSkip)
        throw EYCCouldNotOpenFile(Path, Error);
    OnSkip(*this, Path, Reason);
}

bool TKvepCompress::CompressEntry(QFile& Archive, TFileHeader& H)
{
    // Packing goes into a temporary file first: the header in front of the data needs sizes that
    // are known only afterwards, and a source that fails halfway leaves nothing in the archive.
    QTemporaryFile Temp(QDir::tempPath() + QStringLiteral("/lzhXXXXXX"));
    if (!Temp.open())
        throw EYCCannotCreateTemp();
    // The file may have gone or changed since it was listed.
    TSourceFile Source;
    if (!Source.Open(H.SourcePath)) {
        // Taken out of the expected input, as the forecast in CheckRoom would otherwise still
        // count data that does not come.
        FInputTotal -= H.UncompressedSize;
        Skip(H.SourcePath, Source.Reason, Source.Error);
        return false;
    }

    FStats.Header = H;
    FStats.FileName = H.FileName;
    FStats.UncompressedSize = H.UncompressedSize;
    FStats.CompressedSize = 0;
    FStats.FileDone = 0;
    FStats.Finished = 0;
    if (OnBeforeAdding)
        OnBeforeAdding(*this, FStats);

    qint64 Consumed = 0;
    qint64 Reported = 0;
    const qint64 HeaderPos = Archive.size();
    // The entry's header and its packed data so far must still fit: the
    // packing stops as soon as they would not. It stops sooner when the
    // archive so far shows that the rest cannot fit: once a share of the
    // data is packed (a 64th of the limit, a 32nd of the data), the rest
    // packed as well as that would take the archive past the limit. Data
    // that does not compress is thus refused after a few per cent of it,
    // not after all of it.
    const qint64 Limit = std::min(ArchiveLimit, MaxArchiveBytes);
    // In a new archive with a limit of 2000 MB and 4000 MB to pack, the forecast starts once 125
    // MB are read, the larger of 31.25 and 125. If those made 100 MB, the other 3875 MB would add
    // about 3100 MB, and the packing ends there.
    const auto CheckRoom = [&](qint64 DataSize) {
        const qint64 SoFar = HeaderPos + FileHeaderSize + DataSize;
        if (SoFar > Limit)
            throw EYCArchiveFull();
        const qint64 Done = FInputDone + Consumed;
        const qint64 Rest = FInputTotal - Done;
        if (Done > 0 && Rest > 0 && Done >= std::max(Limit / 64, FInputTotal / 32)
            && double(SoFar) + double(Rest) * double(SoFar) / double(Done) > double(Limit))
            throw EYCArchiveFull();
    };
    const auto Report = [&] {
        CheckRoom(Temp.size());
        Step();
        // Only the bytes since the last report are added; Reported remembers how far that was. A
        // skipped file uses the same value to take its share back.
        FStats.TotalDone = Clamp32(FStats.TotalDone + (Consumed - Reported));
        Reported = Consumed;
        FStats.FileDone = Clamp32(Consumed);
        FStats.CompressedSize = Clamp32(Temp.size());
        Status();
    };
    {
        // The stream lives in a block of its own so that it is gone before the temporary file is
        // flushed and read back.
        TCompressionStream Z(int(CompressionLevel), &Temp);
        Z.OnProgress = Report;
        QByteArray Buffer(InputBufferSize, Qt::Uninitialized);
        for (;;) {
            const qint64 N = Source.Read(Buffer.data(), Buffer.size());
            if (N == 0)
                break;
            // Counts the bytes really read, because the file can grow after its size was checked.
            if (N < 0 || Consumed + N > MaxArchiveBytes) {
                // Nothing of the file is in the archive yet: it is left out
                // as a whole.
                if (N > 0)
                    Source.SetTooLarge();
                FStats.TotalDone = Clamp32(FStats.TotalDone - Reported);
                FInputTotal -= H.UncompressedSize;
                Skip(H.SourcePath, Source.Reason, Source.Error);
                return false;
            }
            Consumed += N;
            Z.Write(Buffer.constData(), N);
        }
        Z.Finish();
    }
    if (!Temp.flush())
        throw EYCDiskFull();
    // The header carries what was packed.
    H.UncompressedSize = qint32(Consumed);
    FStats.UncompressedSize = H.UncompressedSize;
    FStats.Finished = 1;
    // Once more after the end of the stream, so that the last bytes read and packed are in the
    // totals before OnAfterAdding sees them.
    Report();
    FStats.Ratio = Percent(FStats.CompressedSize, FStats.UncompressedSize);
    FInputDone += Consumed;

    const qint64 DataSize = Temp.size();
    CheckRoom(DataSize);
    // The casts to 32 bits hold because CheckRoom has kept the end of the data within the limit.
    // ReadHeadersFrom computes the same positions again and refuses an archive where they differ.
    H.DataOffset = qint32(HeaderPos + FileHeaderSize);
    H.CompressedSize = quint32(DataSize);
    H.DataEnd = qint32(HeaderPos + FileHeaderSize + DataSize - 1);
    H.NextHeader = quint32(HeaderPos + FileHeaderSize + DataSize);
    H.FirstDisk = 0;
    H.LastDisk = 0;
    // Written once with its final values in place of the placeholder and the
    // second write the sizes would need: the temporary file holds them.
    const auto Bytes = H.Encode();
    if (!Archive.seek(HeaderPos) || !WriteAll(Archive, Bytes.data(), FileHeaderSize))
        DiskFull();
    // The temporary file stands at its end after packing and has to be rewound for the copy.
    if (!Temp.seek(0))
        throw EYCCannotCreateTemp();
    QByteArray Buffer(InputBufferSize, Qt::Uninitialized);
    for (qint64 Left = DataSize; Left > 0;) {
        const qint64 N = Temp.read(Buffer.data(), std::min<qint64>(Left, Buffer.size()));
        if (N <= 0)
            throw EYCCannotCreateTemp();
        if (!WriteAll(Archive, Buffer.constData(), N))
            DiskFull();
        Left -= N;
    }
    FStats.TotalCompressed = Clamp32(FStats.TotalCompressed + DataSize);
    FStats.Header = H;
    if (OnAfterAdding)
        OnAfterAdding(*this, FStats);
    return true;
}

void TKvepCompress::Compress(bool Append)
{
    Abort = false;
    FMode = TMode::Compressing;
    FHeaders.Spanned = false;
    // Writing puts the archive at the start of its file, whatever offset an earlier reading used.
    Offset = 0;
    QFile Archive(FCompressedFile);
    // Runs after success, a stop and an error alike. The size is taken before the file is closed,
    // the sources are used up, and the headers are read from the file at their next use.
    const auto Cleanup = [&] {
        FArchiveSize = Archive.isOpen() ? Archive.size() : QFileInfo(FCompressedFile).size();
        Archive.close();
        FSources.clear();
        FHeadersLoaded = false;
        FMode = TMode::None;
    };
    try {
        RunGuarded([&] {
            QDir().mkpath(QFileInfo(FCompressedFile).absolutePath());
            const bool Appending = Append && Archive.exists();
            const QIODevice::OpenMode Mode = Appending ? QIODevice::ReadWrite
                                                       : (QIODevice::ReadWrite | QIODevice::Truncate);
            if (!Archive.open(Mode | QIODevice::Unbuffered))
                throw EYCCouldNotCreateFile(FCompressedFile, errno);
            std::vector<TFileHeader> List;
            if (Appending) {
                // Comes before the first change to the file, so a damaged archive is refused and
                // stays as it is.
                ReadHeadersFrom(Archive);
                List = std::move(FHeaders.Items);
                // Data behind the last entry is no part of the archive.
                const qint64 End = List.empty() ? HeaderBlockSize : qint64(List.back().NextHeader);
                // Cuts off what an interrupted run left behind: entries that were written but not
                // yet counted. New entries start at the end of the file, which must therefore be
                // the end of the last counted entry.
                if (!Archive.resize(End))
                    throw EYCCouldNotCreateFile(FCompressedFile, errno);
            }
            const qint32 OldCount = qint32(List.size());
            AddFileHeaders(List);
            FHeaders.Items = std::move(List);
            FHeaders.Spanned = false;
            // The block keeps the old count while the entries are written, so
            // an interrupted archive still reads as what it was before.
            WriteHeaderBlock(Archive, OldCount);
            InitTotals();
            // InitTotals has summed up the old entries; from here on this field counts only the
            // data added in this run.
            FStats.TotalCompressed = 0;
            FInputTotal = 0;
            FInputDone = 0;
            for (const TFileHeader& H : FHeaders.Items)
                if (!H.FromArchive)
                    FInputTotal += H.UncompressedSize;
            // An entry whose file was skipped is erased, so the list and the final count name only
            // what is in the archive.
            for (auto It = FHeaders.Items.begin(); It != FHeaders.Items.end();) {
                if (It->FromArchive || CompressEntry(Archive, *It))
                    ++It;
                else
                    It = FHeaders.Items.erase(It);
            }
            // This write makes the new entries part of the archive. A stop or an error before it
            // leaves the old count in place.
            WriteHeaderBlock(Archive, qint32(FHeaders.Items.size()));
            if (::fsync(Archive.handle()) != 0)
                DiskFull();
        });
    } catch (...) {
        Cleanup();
        throw;
    }
    Cleanup();
}

// ---------------------------------------------------------------------------
// Extracting

QString TKvepCompress::DiskFileName(const QString& Base, int N) const
{
    // Disk 1 carries the usual suffix and later disks their number, so the second disk of "set" is
    // "set.2".
    return ReplaceFileExt(Base, N >= 2 ? QStringLiteral(".%1").arg(N) : QStringLiteral(".") + FileSuffix);
}

std::unique_ptr<QFile> TKvepCompress::OpenDisk(int N, bool ReadWrite)
{
    // An entry of a single-file archive has disk number 0 and is read like disk 1.
    const int Number = N == 0 ? 1 : N;
    QString Path = FHeaders.Spanned ? DiskFileName(FCompressedFile, Number) : FCompressedFile;
    // Asks up to three times while the file is missing. The handler may change the folder but not
    // the file name, and it gives up by setting Abort.
    for (int Attempt = 0; Attempt < 3 && !QFileInfo::exists(Path) && OnNewDisk; ++Attempt) {
        QString Folder = QFileInfo(Path).absolutePath();
        OnNewDisk(*this, Number, Folder, N == 0);
        if (Abort)
            throw EYCStop();
        Path = IncludeTrailingStr(Folder, QStringLiteral("/")) + QFileInfo(Path).fileName();
    }
    if (!QFileInfo::exists(Path))
        throw EYCMissingDisk(Number);
    auto File = std::make_unique<QFile>(Path);
    if (!File->open(ReadWrite ? (QIODevice::ReadWrite | QIODevice::Unbuffered) : QIODevice::ReadOnly))
        throw EYCCouldNotOpenCompressedFile(Path, errno);
    return File;
}

QString TKvepCompress::TargetPath(const TFileHeader& H) const
{
    const QStringList Steps = SplitStoredName(H.FileName);
    const QString Root = QDir::cleanPath(QDir(ExtractDirectory).absolutePath());
    QString Path = Root;
    // Counts the folders to keep from the file name backwards. With "a\b\c.txt" and one level the
    // target is "b/c.txt" below the root, with 0 it is "c.txt", and a larger number keeps the
    // whole path.
    const int Folders = std::min<int>(std::max(FolderLevels, 0), int(Steps.size()) - 1);
    for (int I = int(Steps.size()) - 1 - Folders; I < Steps.size(); ++I)
        Path += QLatin1Char('/') + Steps.at(I);
    // Compares names only; ExtractEntry checks where the folder really lies before it writes.
    if (!QDir::cleanPath(Path).startsWith(Root + QLatin1Char('/')))
        throw EYCInvalidName(QStringLiteral("Unzulässiger Dateiname in der Sicherungs-Datei"), H.FileName);
    return Path;
}

void TKvepCompress::ExtractEntry(const TFileHeader& H, const QString& Target, bool Write)
{
    std::unique_ptr<QFile> Disk = OpenDisk(int(H.FirstDisk));
    FCurrentDisk = H.FirstDisk == 0 ? 1 : int(H.FirstDisk);
    const int LastDisk = H.LastDisk == 0 ? 1 : H.LastDisk;
    TNewFile Out;
    // Without Write the data is still unpacked and compared in full, but Out stays closed, and the
    // steps below test for that.
    if (Write) {
        const QString Folder = QFileInfo(Target).absolutePath();
        if (!QDir().mkpath(Folder))
            throw EYCCouldNotCreateFile(Target, errno);
        // The folder must lie below the extract directory in fact, not only
        // by its name: a link among its folders could lead anywhere.
        const QString RealRoot = QFileInfo(ExtractDirectory).canonicalFilePath();
        // Must come after mkpath, because canonicalFilePath gives an empty string for a folder
        // that does not exist.
        const QString RealFolder = QFileInfo(Folder).canonicalFilePath();
        // The added slash matters: without it "/data/out2" would count as lying within
        // "/data/out".
        if (RealRoot.isEmpty() || (RealFolder != RealRoot && !RealFolder.startsWith(RealRoot + QLatin1Char('/'))))
            throw EYCInvalidName(QStringLiteral("Der Zielordner liegt außerhalb des Ordners der Wiederherstellung"),
                                 H.FileName);
        if (!Out.Create(Target))
            throw EYCCouldNotCreateFile(Target, errno);
    }
    if (!Disk->seek(Offset + H.DataOffset))
        throw EYCDamagedArchive(QStringLiteral("Die Daten von \"%1\" fehlen.").arg(H.FileName));

    z_stream Z{};
    CheckDecompressResult(inflateInit(&Z));
    // Frees zlib's state on each way out, including the exceptions thrown in the loop.
    struct TEnd
    {
        z_stream* Z;
        ~TEnd() { inflateEnd(Z); }
    } End{&Z};
    QByteArray In(InputBufferSize, Qt::Uninitialized);
    QByteArray OutBuf(OutputBufferSize, Qt::Uninitialized);
    qint64 Read = 0;
    qint64 Produced = 0;
    bool Finished = false;
    const QString Truncated = QStringLiteral("Die Daten von \"%1\" sind unvollständig.").arg(H.FileName);
    while (!Finished) {
        if (Z.avail_in == 0) {
            qint64 Want = InputBufferSize;
            // On the entry's last disk the read stops at DataEnd, since the next entry may follow:
            // at position 200 with a DataEnd of 299 it takes 100 bytes. On earlier disks the data
            // runs to the end of the file.
            if (FCurrentDisk >= LastDisk)
                Want = std::min<qint64>(Want, Offset + H.DataEnd + 1 - Disk->pos());
            const qint64 N = Want > 0 ? Disk->read(In.data(), Want) : 0;
            if (N <= 0) {
                // The end of an earlier disk only means that the next one continues at its first
                // byte. On the last disk it means that the stream has no proper end.
                if (FCurrentDisk >= LastDisk)
                    throw EYCDamagedArchive(Truncated);
                Disk = OpenDisk(++FCurrentDisk);
                continue;
            }
            Read += N;
            Z.next_in = reinterpret_cast<Bytef*>(In.data());
            Z.avail_in = uInt(N);
        }
        Z.next_out = reinterpret_cast<Bytef*>(OutBuf.data());
        Z.avail_out = uInt(OutBuf.size());
        const int Result = inflate(&Z, Z_NO_FLUSH);
        // No dictionary is ever given to zlib here, so a stream that asks for one counts as
        // damaged.
        if (Result == Z_NEED_DICT)
            CheckDecompressResult(Z_DATA_ERROR);
        // Z_BUF_ERROR means only that this round could not get further with the buffers it had;
        // the next round supplies new ones.
        if (Result != Z_BUF_ERROR)
            CheckDecompressResult(Result);
        Finished = Result == Z_STREAM_END;
        const qint64 Count = OutBuf.size() - qint64(Z.avail_out);
        // Checked before the bytes are written, so an entry cannot put more on the disk than its
        // header states.
        if (Produced + Count > H.UncompressedSize)
            throw EYCDamagedArchive(QStringLiteral("\"%1\" ist größer als angegeben.").arg(H.FileName));
        if (Count > 0 || Z.avail_in == 0 || Finished) {
            Step();
            if (Out.File.isOpen() && Count > 0 && Out.File.write(OutBuf.constData(), Count) != Count)
                DiskFull();
            Produced += Count;
            FStats.FileDone = Clamp32(Produced);
            FStats.TotalDone = Clamp32(FStats.TotalDone + Count);
            Status();
        }
    }
    // The stream must end exactly at the stored end of its data.
    if (Read - qint64(Z.avail_in) != qint64(H.CompressedSize) && !FHeaders.Spanned)
        throw EYCDamagedArchive(Truncated);
    // This also covers a spanned set, which the comparison above leaves out: bytes left behind the
    // end of the stream do not belong to it.
    if (Z.avail_in != 0)
        throw EYCDamagedArchive(Truncated);
    FStats.Finished = 1;
    Status();
    if (Produced != H.UncompressedSize)
        throw EYCWrongDecompressedSize(H.FileName);
    if (!Out.File.isOpen())
        return;
    // The contents must be on the disk and the date set before the rename, so that the target is
    // replaced only by a complete file. A failure up to there leaves the old file in place.
    if (!Out.File.flush() || ::fsync(Out.File.handle()) != 0)
        DiskFull();
    if (!Out.File.setFileTime(DateTimeToQDateTime(H.FileDate), QFileDevice::FileModificationTime))
        throw EYCFileDate();
    if (!Out.Replace(Target))
        throw EYCCouldNotCreateFile(Target, errno);
}

void TKvepCompress::ExtractRange(int First, int Count, bool Write)
{
    if (!FHeadersLoaded)
        ReadHeaders();
    FCurrentDisk = 0;
    InitTotals();
    const int Total = int(FHeaders.Items.size());
    First = std::max(First, 0);
    // A negative Count means up to the last entry. The sum is made in 64 bits, as First plus a
    // very large Count would overflow an int.
    const int Last = Count < 0 ? Total : int(std::min<qint64>(qint64(First) + Count, Total));
    for (int I = First; I < Last; ++I) {
        const TFileHeader& H = FHeaders.Items[size_t(I)];
        FStats.Header = H;
        FStats.FileName = H.FileName;
        FStats.UncompressedSize = H.UncompressedSize;
        FStats.CompressedSize = Clamp32(H.CompressedSize);
        FStats.Ratio = Percent(H.CompressedSize, H.UncompressedSize);
        FStats.FileDone = 0;
        FStats.Finished = 0;
        // Worked out for a check as well, so that an archive with an unusable name fails there and
        // not first on extraction.
        const QString Target = TargetPath(H);
        if (!Write) {
            ExtractEntry(H, Target, false);
            continue;
        }
        if (OnBeforeExtracting)
            OnBeforeExtracting(*this, FStats);
        const QFileInfo Existing(Target);
        if (Existing.exists()) {
            if (Overwrite == TOverwriteType::owNever)
                continue;
            // Replaces only a file that is older than the entry; one with the same date is kept.
            if (Overwrite == TOverwriteType::owDate
                && !(QDateTimeToDateTime(Existing.lastModified()) < H.FileDate))
                continue;
            if (OnReplace)
                OnReplace(*this, FStats);
        }
        ExtractEntry(H, Target, true);
    }
}

void TKvepCompress::Extract(int First, int Count)
{
    Abort = false;
    FMode = TMode::Extracting;
    try {
        // A stop returns normally from here, with entries finished before it left in place; the
        // caller has to look at Abort.
        RunGuarded([&] { ExtractRange(First, Count, true); });
    } catch (...) {
        FSources.clear();
        FMode = TMode::None;
        throw;
    }
    FSources.clear();
    FMode = TMode::None;
}

void TKvepCompress::Check(int First, int Count)
{
    Abort = false;
    FMode = TMode::Extracting;
    try {
        // Takes the same way as Extract but writes no file, and it leaves the list of sources as
        // it is.
        RunGuarded([&] { ExtractRange(First, Count, false); });
    } catch (...) {
        FMode = TMode::None;
        throw;
    }
    FMode = TMode::None;
}

// ---------------------------------------------------------------------------
// Spanned sets

void TKvepCompress::CopyToDisks(const QString& DestFolder, const QString& DestFile)
{
    Abort = false;
    RunGuarded([&] {
        if (!FHeadersLoaded)
            ReadHeaders();
        QFile Source(FCompressedFile);
        if (!Source.open(QIODevice::ReadOnly))
            throw EYCCouldNotOpenCompressedFile(FCompressedFile, errno);
        FCurrentDisk = 1;
        // Set before the first WriteHeaderBlock, which writes the table of headers only for a
        // spanned set.
        FHeaders.Spanned = true;
        InitTotals();
        QString Folder = DestFolder;
        if (OnNewDisk)
            OnNewDisk(*this, 1, Folder, false);
        Step();
        const QString FileName = ExtractFileName(DestFile);
        const QString Disk1 = IncludeTrailingStr(Folder, QStringLiteral("/")) + FileName;
        auto Disk = std::make_unique<QFile>(Disk1);
        if (!Disk->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw EYCCouldNotCreateFile(Disk1, errno);
        // Reserves the room for the table at the front of disk 1. The positions in it are not
        // final yet; the last step writes the table again with the same length.
        WriteHeaderBlock(*Disk, qint32(FHeaders.Items.size()));
        QByteArray Chunk(DiskChunkSize, Qt::Uninitialized);
        for (TFileHeader& H : FHeaders.Items) {
            FStats.Header = H;
            FStats.FileName = H.FileName;
            FStats.FileDone = 0;
            // Uses the position in the source, so it must come before DataOffset is replaced by
            // the one on the disk.
            if (!Source.seek(Offset + H.DataOffset))
                throw EYCFHCannotReadHeaders();
            H.DataOffset = qint32(Disk->pos());
            H.FirstDisk = quint32(FCurrentDisk);
            for (qint64 Left = H.CompressedSize; Left > 0;) {
                Step();
                const qint64 N = Source.read(Chunk.data(), std::min<qint64>(Left, DiskChunkSize));
                if (N <= 0)
                    throw EYCFHCannotReadHeaders();
                // A failed write returns -1 and counts as nothing written.
                qint64 Written = std::max<qint64>(Disk->write(Chunk.constData(), N), 0);
                // A short write is how a full disk shows. If 5000 bytes of a chunk of 8192 fit,
                // the other 3192 go to the start of the next disk.
                if (Written < N) {
                    Disk->close();
                    ++FCurrentDisk;
                    if (!OnNewDisk)
                        throw EYCNewDiskEventNotAssigned();
                    // The first folder is offered again for each new disk; the handler can put
                    // another in its place.
                    QString Next = Folder;
                    OnNewDisk(*this, FCurrentDisk, Next, false);
                    if (Abort)
                        throw EYCStop();
                    const QString Path = IncludeTrailingStr(Next, QStringLiteral("/"))
                        + ReplaceFileExt(FileName, QStringLiteral(".%1").arg(FCurrentDisk));
                    Disk = std::make_unique<QFile>(Path);
                    if (!Disk->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                        throw EYCCouldNotCreateFile(Path, errno);
                    if (Written == 0)
                        H.DataOffset = 0, H.FirstDisk = quint32(FCurrentDisk);
                    const qint64 Rest = N - Written;
                    // A new disk that cannot take even the rest of one chunk ends the copy.
                    if (Disk->write(Chunk.constData() + Written, Rest) != Rest)
                        throw EYCNotEnoughSpace();
                }
                Left -= N;
                // Progress here counts packed bytes, so it is set against the packed sizes; Status
                // would compare it with the unpacked ones.
                FStats.FileDone = Clamp32(FStats.FileDone + N);
                FStats.TotalDone = Clamp32(FStats.TotalDone + N);
                FStats.FilePercent = Percent(FStats.FileDone, H.CompressedSize);
                FStats.TotalPercent = Percent(FStats.TotalDone, FStats.TotalCompressed);
                if (OnStatus)
                    OnStatus(*this, FStats);
            }
            // Counts from the start of the disk on which the entry ends, which is why LastDisk is
            // stored with it.
            H.DataEnd = qint32(Disk->pos() - 1);
            H.LastDisk = FCurrentDisk;
        }
        Disk->close();
        // Disk 1 again for the final header table.
        QString Path = Disk1;
        // The medium with disk 1 may have been taken out for the later ones, so it is asked for
        // again, up to three times.
        for (int Attempt = 0; Attempt < 3 && !QFileInfo::exists(Path) && OnNewDisk; ++Attempt) {
            QString Again = QFileInfo(Path).absolutePath();
            OnNewDisk(*this, 1, Again, true);
            if (Abort)
                throw EYCStop();
            Path = IncludeTrailingStr(Again, QStringLiteral("/")) + FileName;
        }
        QFile First(Path);
        // Opened without truncating, since the packed data behind the table has to stay.
        if (!First.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw EYCMissingDisk(1);
        WriteHeaderBlock(First, qint32(FHeaders.Items.size()));
    });
    // FHeaders describes the new set by now, while FCompressedFile still names the source, so the
    // next use must read the headers from the file.
    FHeadersLoaded = false;
}
