// The archive component: packs a list of files into one archive file and
// unpacks them again, each file a complete zlib stream behind a fixed
// 168-byte entry header, with a 5-byte header block (entry count, spanned
// flag) at the start. A finished archive can be copied as a spanned set onto
// several disk files. All numbers are little-endian.
//
// Archives come from outside, so everything read is checked before it is
// used: the entry count and every offset and size against the file size,
// stored names against steps that leave the target folder, and every
// inflated entry against its stored size (it never grows past it, and the
// zlib stream must end exactly there). Extracted files are written through a
// temporary file and renamed over the target only when complete. Archives
// store relative names; names and offsets that do not fit the format are
// refused, never cut.
#pragma once

#include "platform/base/Exception.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QFile;

MV_DECLARE_EXCEPTION(EYC, Exception)
MV_DECLARE_EXCEPTION(EYCFH, EYC)

// Failures that name a file keep its path and, when a system call failed,
// its error number (errno; 0 when unknown).
class EYCWithPath : public EYC
{
public:
    EYCWithPath(const QString& Message, const QString& Path, int SystemError = 0)
        : EYC(Message), Path(Path), SystemError(SystemError) {}
    QString Path;
    int SystemError;
};

class EYCCannotCreateTemp : public EYC
{
public:
    EYCCannotCreateTemp() : EYC(QStringLiteral("Cannot open a temporary file into which to compress a file")) {}
};
class EYCCouldNotOpenFile : public EYCWithPath
{
public:
    explicit EYCCouldNotOpenFile(const QString& Path, int SystemError = 0)
        : EYCWithPath(QStringLiteral("Could not open the following file: ") + Path, Path, SystemError) {}

protected:
    EYCCouldNotOpenFile(const QString& Message, const QString& Path, int SystemError)
        : EYCWithPath(Message, Path, SystemError) {}
};
class EYCCouldNotOpenCompressedFile : public EYCCouldNotOpenFile
{
public:
    explicit EYCCouldNotOpenCompressedFile(const QString& Path, int SystemError = 0)
        : EYCCouldNotOpenFile(QStringLiteral("Could not open the compressed file. The following value is the "
                                             "current value of the CompressedFile property: ") + Path, Path,
                              SystemError) {}
};
class EYCCouldNotCreateFile : public EYCWithPath
{
public:
    explicit EYCCouldNotCreateFile(const QString& Path, int SystemError = 0)
        : EYCWithPath(QStringLiteral("Could not create the file ") + Path, Path, SystemError) {}
};
class EYCDiskFull : public EYC
{
public:
    EYCDiskFull() : EYC(QStringLiteral("Disk is full")) {}
};
class EYCStop : public EYC
{
public:
    EYCStop() : EYC(QStringLiteral("Operation aborted by user")) {}
};
// The archive would grow past ArchiveLimit (the format's limit).
class EYCArchiveFull : public EYC
{
public:
    EYCArchiveFull() : EYC(QStringLiteral("The archive would be larger than the format allows")) {}
};
class EYCNewDiskEventNotAssigned : public EYC
{
public:
    EYCNewDiskEventNotAssigned()
        : EYC(QStringLiteral("There was no event handler for the OnNewDisk event, therefore no new disk "
                             "could be inserted")) {}
};
class EYCNotEnoughSpace : public EYC
{
public:
    EYCNotEnoughSpace() : EYC(QStringLiteral("There is too little space on this disk to operate")) {}
};
class EYCWrongDecompressedSize : public EYCWithPath
{
public:
    explicit EYCWrongDecompressedSize(const QString& Path)
        : EYCWithPath(QStringLiteral("The decompressed file's size does not match with the actual size the "
                                     "file.  The file is ") + Path, Path) {}
};
class EYCFHInvalidNewFileHeader : public EYCFH
{
public:
    EYCFHInvalidNewFileHeader() : EYCFH(QStringLiteral("Tried to add an invalid file header")) {}
};
class EYCFHCannotReadHeaders : public EYCFH
{
public:
    EYCFHCannotReadHeaders()
        : EYCFH(QStringLiteral("Could not read the file headers for the compressed file. The Archive file "
                               "could possible be corrupt.")) {}

protected:
    explicit EYCFHCannotReadHeaders(const QString& Message) : EYCFH(Message) {}
};
class EYCFHCannotWriteHeaders : public EYCFH
{
public:
    EYCFHCannotWriteHeaders() : EYCFH(QStringLiteral("Could not write the file headers for the compressed file")) {}
};
class EYCFHCannotReadHeaderCount : public EYCFH
{
public:
    EYCFHCannotReadHeaderCount()
        : EYCFH(QStringLiteral("Could not read the file header count for the compressed file")) {}
};
// A disk file of a spanned set that cannot be found.
class EYCMissingDisk : public Exception
{
public:
    explicit EYCMissingDisk(int DiskNumber)
        : Exception(QStringLiteral("Could not open the correct disk file %1").arg(DiskNumber)), DiskNumber(DiskNumber) {}
    int DiskNumber;
};
// The date of an extracted file cannot be set.
class EYCFileDate : public Exception
{
public:
    EYCFileDate() : Exception(QStringLiteral("Cannot set the date of the file just extracted.")) {}
};
// A damaged archive: a count, offset, size or stream that does not fit the
// file (German text for the user).
class EYCDamagedArchive : public EYCFHCannotReadHeaders
{
public:
    explicit EYCDamagedArchive(const QString& Detail)
        : EYCFHCannotReadHeaders(QStringLiteral("Die Sicherungs-Datei ist beschädigt: ") + Detail) {}
};
// A stored name that would leave the target folder, or a name or size that
// does not fit the archive format (German text for the user).
class EYCInvalidName : public EYCWithPath
{
public:
    EYCInvalidName(const QString& Reason, const QString& Name)
        : EYCWithPath(Reason + QStringLiteral(": \"") + Name + QStringLiteral("\""), Name) {}
};

enum class TCompressionLevel { colNone, colFastest, colDefault, colMax };
enum class TOverwriteType { owAlways, owNever, owDate };

inline constexpr int FileHeaderSize = 168;
inline constexpr int HeaderBlockSize = 5;
// Longest stored name in bytes (Windows-1252).
inline constexpr int MaxStoredNameLength = 103;

// One entry header, as stored.
struct TFileHeader
{
    qint32 FileNumber = 0;
    double FileDate = 0;
    qint32 LastDisk = 0;
    qint32 DataEnd = 0;
    QString FileName;
    quint32 NextHeader = 0;
    qint32 UncompressedSize = 0;
    qint32 DataOffset = 0;
    quint32 CompressedSize = 0;
    quint32 FirstDisk = 0;
    // Read from an existing archive: its data is stored already.
    bool FromArchive = false;
    // The file to pack (not stored).
    QString SourcePath;

    // The 168 stored bytes; EYCInvalidName when the name does not fit.
    std::array<char, FileHeaderSize> Encode() const;
    static TFileHeader Decode(const char* Bytes);
};

struct TFileHeaders
{
    std::vector<TFileHeader> Items;
    bool Spanned = false;
};

// The progress record handed to every event.
struct TlzhFileStats
{
    quint8 FilePercent = 0;
    qint32 FileDone = 0;
    QString FileName;
    qint32 CompressedSize = 0;
    quint8 Ratio = 0;
    qint32 UncompressedSize = 0;
    TFileHeader Header;
    quint8 Finished = 0;
    quint8 TotalPercent = 0;
    qint32 TotalDone = 0;
    qint32 TotalCompressed = 0;
    quint8 TotalRatio = 0;
    qint32 TotalUncompressed = 0;
};

class TKvepCompress;
using TlzhFileStatsEvent = std::function<void(TKvepCompress&, const TlzhFileStats&)>;
using TKvepNotifyEvent = std::function<void(TKvepCompress&)>;
using TlzhNewDiskEvent = std::function<void(TKvepCompress&, int DiskNumber, QString& Path, bool Again)>;

// Splits a stored name into its steps at "/" and "\". Throws EYCInvalidName
// for an empty name, an empty, "." or ".." step, a leading separator, or a
// drive ("X:") anywhere but at the start; the drive of an older archive's
// full path is dropped.
QStringList SplitStoredName(const QString& Name);
// Why Name cannot be stored in an archive (German), empty when it can: a
// character outside Windows-1252, or longer than MaxStoredNameLength bytes.
QString StoredNameProblem(const QString& Name);

class TKvepCompress
{
public:
    TKvepCompress();
    virtual ~TKvepCompress();
    TKvepCompress(const TKvepCompress&) = delete;
    TKvepCompress& operator=(const TKvepCompress&) = delete;

    // Set to stop the work at its next block; also set when it stopped.
    // Another thread may set it while the work runs.
    std::atomic<bool> Abort{false};
    TCompressionLevel CompressionLevel = TCompressionLevel::colMax;
    QString ExtractDirectory;
    QString FileSuffix = QStringLiteral("ZPT");
    qint64 Offset = 0;
    TOverwriteType Overwrite = TOverwriteType::owAlways;
    int FolderLevels = 0;

    TKvepNotifyEvent OnAborted;
    TlzhFileStatsEvent OnBeforeAdding;
    TlzhFileStatsEvent OnAfterAdding;
    TlzhFileStatsEvent OnBeforeExtracting;
    TlzhFileStatsEvent OnReplace;
    TlzhFileStatsEvent OnStatus;
    TKvepNotifyEvent OnFullDisk;
    TlzhNewDiskEvent OnNewDisk;
    // A source file that cannot be packed (it is gone, cannot be read, is
    // no plain file or larger than an archive holds) is left out and named
    // here with the reason (German) when this is set; otherwise Compress
    // fails with EYCCouldNotOpenFile.
    std::function<void(TKvepCompress&, const QString& Path, const QString& Reason)> OnSkip;

    const QString& CompressedFile() const { return FCompressedFile; }
    // A different name (compared without case) forgets the loaded headers;
    // for a spanned set they stay when only the extension differs.
    void SetCompressedFile(const QString& Name);

    // Source files of Compress, one per line; only the part before a line's
    // first ";" is the path; blank lines are dropped. Each is stored under its
    // file name.
    QStringList FilesToProcess() const;
    void SetFilesToProcess(const QStringList& Lines);
    // Adds one source file stored under StoredName, a relative name.
    void AddFileToProcess(const QString& Path, const QString& StoredName);

    // Size of the archive file when Compress finished.
    qint64 ArchiveSize() const { return FArchiveSize; }

    void Compress(bool Append);
    void Extract(int First, int Count);
    // Inflates the entries like Extract but writes nothing: every stored
    // name, size and stream is checked. Throws on the first fault.
    void Check(int First, int Count);
    void CopyToDisks(const QString& DestFolder, const QString& DestFile);
    int FileCount();
    void GetFileStats(int Index, TlzhFileStats& Stats);

    // Called when a write came up short; the operation then fails with
    // EYCDiskFull.
    virtual void DiskFull();

    // Largest archive and entry the format can address.
    static constexpr qint64 MaxArchiveBytes = 0x7FFFFFFF;
    // The largest archive Compress writes: the format's limit (a test sets
    // a lower one). Packing stops with EYCArchiveFull as soon as the
    // archive would grow past it.
    qint64 ArchiveLimit = MaxArchiveBytes;

private:
    enum class TMode { None, Compressing, Extracting };
    struct TSource
    {
        QString Path;
        QString StoredName;
    };

    void ReadHeaders();
    void ReadHeadersFrom(QFile& File);
    void WriteHeaderBlock(QFile& File, qint32 Count);
    void InitTotals();
    void AddFileHeaders(std::vector<TFileHeader>& Into);
    // Packs one source behind the archive's end; false when the source was
    // left out (see OnSkip).
    bool CompressEntry(QFile& Archive, TFileHeader& Header);
    // Reports a source that cannot be packed, or fails when OnSkip is unset.
    void Skip(const QString& Path, const QString& Reason, int Error);
    void ExtractRange(int First, int Count, bool Write);
    void ExtractEntry(const TFileHeader& Header, const QString& Target, bool Write);
    QString TargetPath(const TFileHeader& Header) const;
    std::unique_ptr<QFile> OpenDisk(int N, bool ReadWrite = false);
    QString DiskFileName(const QString& Base, int N) const;
    void Step();
    void RunGuarded(const std::function<void()>& Work);
    void Status();

    QString FCompressedFile;
    std::vector<TSource> FSources;
    TFileHeaders FHeaders;
    bool FHeadersLoaded = false;
    TMode FMode = TMode::None;
    int FCurrentDisk = 0;
    qint64 FArchiveSize = 0;
    TlzhFileStats FStats;
    // While packing: the bytes of all files to pack, and of the files
    // packed before the one being packed.
    qint64 FInputTotal = 0;
    qint64 FInputDone = 0;
};

// The zlib level of a compression level: 0, 1, -1 (zlib's default), 9.
int ZlibLevel(TCompressionLevel Level);
