// A thin layer over zlib: whole-buffer compression and decompression with
// the program's own error texts, a write-only deflate stream with a 64 KB
// output buffer, a stream on an open file handle, and a memory stream whose
// contents can be compressed and decompressed in place. The data are zlib
// streams (RFC 1950), readable by any zlib.
//
// Decompression never grows without bound: it stops with
// EDecompressionError at a size limit, and a stream that ends early or is
// damaged fails with "Fehler beim Entpacken [Error-Code: %d]".
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

class QIODevice;

MV_DECLARE_EXCEPTION(EZlibError, Exception)
MV_DECLARE_EXCEPTION(ECompressionError, EZlibError)
MV_DECLARE_EXCEPTION(EDecompressionError, EZlibError)
MV_DECLARE_EXCEPTION(EStreamError, Exception)

// Code when it is 0 or more; else throws ECompressionError /
// EDecompressionError with "Fehler beim Packen [Error-Code: %d]" /
// "Fehler beim Entpacken [Error-Code: %d]".
int CheckCompressResult(int Code);
int CheckDecompressResult(int Code);

// Default largest output of a decompression (1 GiB).
inline constexpr qint64 DefaultMaxDecompressedBytes = qint64(1) << 30;

// Deflates the whole buffer at level 9.
QByteArray CompressBuf(QByteArrayView In);
// Inflates a whole zlib stream. The output starts at OutEstimate bytes (or
// the step size, In rounded up to 256, when 0) and grows by the step size.
// More than MaxOut bytes of output, damaged data or a stream that ends
// early throw EDecompressionError.
QByteArray DecompressBuf(QByteArrayView In, qint64 OutEstimate = 0,
                         qint64 MaxOut = DefaultMaxDecompressedBytes);

// The first Count bytes a zlib stream inflates to (fewer when it ends
// before), inflating no further: what a decoder reads of a header before it
// decides how much more may be inflated. Damaged data throw
// EDecompressionError.
QByteArray DecompressPrefix(QByteArrayView In, qint64 Count);

// The first output sizes the two routines start with.
qint64 CompressBufInitialSize(qint64 InBytes);
qint64 DecompressBufStepSize(qint64 InBytes);

// Write-only stream that deflates everything written to it into Dest,
// starting at Dest's position when it is created. The output goes to Dest in
// pieces of 65,536 bytes; OnProgress is called after each piece.
class TCompressionStream
{
public:
    // Levels by index: 0 none, 1 fastest, 2 zlib's default, 3 maximum.
    TCompressionStream(int LevelIndex, QIODevice* Dest);
    // Finishes the stream when Finish was not called (errors are dropped
    // there; call Finish to see them).
    ~TCompressionStream();
    TCompressionStream(const TCompressionStream&) = delete;
    TCompressionStream& operator=(const TCompressionStream&) = delete;

    // Returns Count. Throws ECompressionError on a zlib failure and
    // EStreamError when Dest does not take the bytes.
    qint64 Write(const char* Buffer, qint64 Count);
    qint64 Write(QByteArrayView Data) { return Write(Data.data(), Data.size()); }
    // Throws ECompressionError "Invalid stream operation".
    qint64 Read(char* Buffer, qint64 Count);
    // Origin 0 start, 1 current, 2 end. Only Seek(0, 1) is allowed: it gives
    // the number of bytes written so far (uncompressed).
    qint64 Seek(qint64 Offset, int Origin);
    // The final flush: ends the zlib stream and writes what remains.
    void Finish();

    std::function<void()> OnProgress;
    static constexpr int BufferSize = 65536;

private:
    void WriteOut(qint64 Count);
    void Progress();

    struct TState;
    std::unique_ptr<TState> F;
};

// A stream on an operating-system file handle that it does not own.
class TKvepNormalHandleStream
{
public:
    explicit TKvepNormalHandleStream(int Handle) : FHandle(Handle) {}

    // Bytes moved; 0 when the system call fails.
    qint64 Read(char* Buffer, qint64 Count);
    qint64 Write(const char* Buffer, qint64 Count);
    // Origin 0 start, 1 current, 2 end; the new position, -1 on failure.
    qint64 Seek(qint64 Offset, int Origin);
    // Size = seek to the end and back.
    qint64 Size();
    // Seeks to N and ends the file there; throws EStreamError when that fails.
    void SetSize(qint64 N);
    int Handle() const { return FHandle; }

private:
    int FHandle;
};

// Memory stream whose whole contents can be compressed and decompressed in
// place. Capacity grows in blocks of 8,192 bytes.
class TMemoryZipStream
{
public:
    qint64 Read(char* Buffer, qint64 Count);
    qint64 Write(const char* Buffer, qint64 Count);
    qint64 Write(QByteArrayView Data) { return Write(Data.data(), Data.size()); }
    // Origin 0 start, 1 current, 2 end; the new position (not below 0).
    qint64 Seek(qint64 Offset, int Origin);
    // Throws EStreamError "Expandieren des Speicher-Stream wegen
    // Speichermangel nicht möglich" when the memory cannot be had. Shrinking
    // below the position moves the position to the end.
    void SetSize(qint64 NewSize);
    void Clear();

    // Compresses the contents (level 9) unless they are compressed already.
    void Compress();
    // Decompresses unless not compressed; MaxOut limits the result.
    void Decompress(qint64 MaxOut = DefaultMaxDecompressedBytes);

    qint64 Size() const { return FSize; }
    qint64 Position() const { return FPosition; }
    qint64 Capacity() const { return FMemory.size(); }
    const char* Memory() const { return FMemory.constData(); }
    QByteArray Data() const { return FMemory.left(FSize); }
    bool Compressed() const { return FCompressed; }
    qint64 UncompressedSize() const { return FUncompressedSize; }
    qint64 CompressedSize() const { return FCompressedSize; }

    static constexpr qint64 MemoryDelta = 8192;

private:
    void SetCapacity(qint64 NewCapacity);

    QByteArray FMemory; // its size is the capacity
    qint64 FSize = 0;
    qint64 FPosition = 0;
    qint64 FUncompressedSize = 0;
    qint64 FCompressedSize = 0;
    bool FCompressed = false;
};
