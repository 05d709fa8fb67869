/*
 * Wraps zlib for whole buffers and streams, and adds byte streams over a file handle and over
 * memory. The buffer routines run a loop that offers zlib a piece, counts what it consumed and
 * produced, and enlarges the output until the stream ends. The deflate stream instead collects
 * output in a fixed buffer and passes it to its device when full; Finish must follow the last
 * Write, and the destructor calls it if nobody did. The memory stream packs and unpacks its own
 * contents through the buffer routines.
 */
#include "foundation/runtime/Compression.h"

#include "foundation/runtime/RtlFunctions.h"

#include <QIODevice>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <zlib.h>

#include <limits>

namespace {

// zlib's counters are 32-bit; larger inputs are handed over in pieces.
constexpr qint64 kMaxChunk = 1 << 30;

uInt ChunkOf(qint64 n)
{
    // An input of 2.5 GiB goes over as pieces of 1, 1 and 0.5 GiB.
    return static_cast<uInt>(qMin<qint64>(n, kMaxChunk));
}

// The pieces handed to zlib for one call of deflate or inflate.
struct TChunks
{
    uInt In;
    uInt Out;
};

// Offers zlib the next piece of the input (InLeft bytes are left) and of the
// free space of Out behind Produced bytes.
TChunks OfferChunks(z_stream& z, qint64 InLeft, QByteArray& Out, qint64 Produced)
{
    const TChunks c{ChunkOf(InLeft), ChunkOf(Out.size() - Produced)};
    // next_in is left alone because zlib advances it through the contiguous input. next_out is set
    // anew each time, since enlarging Out may move its memory.
    z.avail_in = c.In;
    z.next_out = reinterpret_cast<Bytef*>(Out.data() + Produced);
    z.avail_out = c.Out;
    return c;
}

} // namespace

int CheckCompressResult(int Code)
{
    if (Code < 0)
        throw ECompressionError(Format("Fehler beim Packen [Error-Code: %d]", Code));
    return Code;
}

int CheckDecompressResult(int Code)
{
    // zlib's errors are negative. Z_STREAM_END and Z_NEED_DICT are positive and pass through, so
    // callers must test for them.
    if (Code < 0)
        throw EDecompressionError(Format("Fehler beim Entpacken [Error-Code: %d]", Code));
    return Code;
}

qint64 CompressBufInitialSize(qint64 InBytes)
{
    // Input plus a tenth plus 12, rounded up to a multiple of 256: 1000 bytes give 1112, hence
    // 1280.
    return (InBytes + InBytes / 10 + 12 + 255) & ~qint64(255);
}

qint64 DecompressBufStepSize(qint64 InBytes)
{
    // 1000 bytes give 1024; empty input still gives 256, so the output can always grow.
    return qMax<qint64>(256, (InBytes + 255) & ~qint64(255));
}

QByteArray CompressBuf(QByteArrayView In)
{
    z_stream z{};
    CheckCompressResult(deflateInit(&z, 9));
    QByteArray out;
    try {
        out.resize(CompressBufInitialSize(In.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
        qint64 inLeft = In.size();
        qint64 produced = 0;
        for (;;) {
            const auto [inChunk, outChunk] = OfferChunks(z, inLeft, out, produced);
            // Z_FINISH goes with the last piece. inLeft never increases, so once it is given,
            // every later call repeats it, as zlib requires.
            const int flush = inLeft > inChunk ? Z_NO_FLUSH : Z_FINISH;
            const int rc = deflate(&z, flush);
            // Z_BUF_ERROR means that no progress was possible in this call, which more output room
            // cures, so it does not end the loop.
            if (rc != Z_BUF_ERROR)
                CheckCompressResult(rc);
            inLeft -= inChunk - z.avail_in;
            produced += outChunk - z.avail_out;
            if (rc == Z_STREAM_END)
                break;
            // Not finished: enlarge by 256 bytes and go on.
            if (z.avail_out == 0)
                out.resize(out.size() + 256);
        }
        out.resize(produced);
    } catch (...) {
        deflateEnd(&z);
        throw;
    }
    // Outside the try block, so that a failure here does not lead to a second deflateEnd.
    CheckCompressResult(deflateEnd(&z));
    return out;
}

QByteArray DecompressBuf(QByteArrayView In, qint64 OutEstimate, qint64 MaxOut)
{
    const qint64 step = DecompressBufStepSize(In.size());
    z_stream z{};
    CheckDecompressResult(inflateInit(&z));
    QByteArray out;
    try {
        // With 100 bytes of input, an estimate of 1,000,000 is cut to 104,224. MaxOut then caps
        // the result, and a negative MaxOut counts as 0.
        qint64 size = OutEstimate > 0 ? OutEstimate : step;
        // An estimate from outside never allocates more than deflate can
        // produce from this input (at most about 1032 bytes per input byte).
        size = qMin(size, In.size() * qint64(1032) + 1024);
        if (size > MaxOut)
            size = qMax<qint64>(0, MaxOut);
        out.resize(size);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
        qint64 inLeft = In.size();
        qint64 produced = 0;
        for (;;) {
            const auto [inChunk, outChunk] = OfferChunks(z, inLeft, out, produced);
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Both counts are taken per call, because a call that moves nothing is how a truncated
            // stream is recognised below.
            const qint64 consumed = inChunk - z.avail_in;
            const qint64 made = outChunk - z.avail_out;
            inLeft -= consumed;
            produced += made;
            if (rc == Z_STREAM_END)
                break;
            // Z_NEED_DICT is positive and would pass the check, so it is turned into a data error;
            // no preset dictionary is supplied.
            if (rc == Z_NEED_DICT)
                CheckDecompressResult(Z_DATA_ERROR);
            if (rc != Z_BUF_ERROR)
                CheckDecompressResult(rc);
            // Free output room, no input left and no movement: another call could not change
            // anything, so the loop would never end without this.
            if (z.avail_out > 0 && inLeft == 0 && consumed == 0 && made == 0)
                CheckDecompressResult(Z_BUF_ERROR); // the data end before the stream does
            if (z.avail_out == 0) {
                if (out.size() >= MaxOut)
                    CheckDecompressResult(Z_MEM_ERROR); // larger than allowed
                // The last step is shortened to land on MaxOut. A buffer that is full at that size
                // fails on the check above.
                out.resize(qMin(out.size() + step, MaxOut));
            }
        }
        out.resize(produced);
    } catch (const std::bad_alloc&) {
        // The state is freed before the check throws. The handler below does not catch that
        // exception, so inflateEnd runs once.
        inflateEnd(&z);
        CheckDecompressResult(Z_MEM_ERROR);
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
    return out;
}

QByteArray DecompressPrefix(QByteArrayView In, qint64 Count)
{
    // The bytes stay uninitialised until inflate fills them; the final resize cuts off the part it
    // did not reach.
    QByteArray out(qMax<qint64>(0, Count), Qt::Uninitialized);
    if (out.isEmpty())
        return out;
    z_stream z{};
    CheckDecompressResult(inflateInit(&z));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
    z.avail_in = uInt(qMin<qint64>(In.size(), std::numeric_limits<uInt>::max()));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = Z_OK;
    // Stops as soon as the output is full, so the rest of the stream is neither inflated nor
    // checked.
    while (rc == Z_OK && z.avail_out > 0 && z.avail_in > 0)
        rc = inflate(&z, Z_NO_FLUSH);
    const qint64 produced = out.size() - z.avail_out;
    inflateEnd(&z);
    // Input that ends early is no error here: if Count is 16 and the data yield 10 bytes, those 10
    // are returned. The zlib state is already freed when this throws.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        CheckDecompressResult(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
    out.resize(produced);
    return out;
}

// ---------------------------------------------------------------------------
// Deflate stream

struct TCompressionStream::TState
{
    QIODevice* Dest = nullptr;
    // Where the next piece belongs in Dest, kept apart from the device's own position, which
    // others may move.
    qint64 DestPos = 0;
    z_stream Z{};
    QByteArray Buffer;
    // Uncompressed bytes accepted, the value Seek(0, 1) reports.
    qint64 Written = 0;
    // Set when Finish begins, whereas Ended is set once all output is written. Between the two, a
    // failure leaves the zlib state for the destructor to free.
    bool Finished = false;
    bool Ended = false;
};

TCompressionStream::TCompressionStream(int LevelIndex, QIODevice* Dest) : F(std::make_unique<TState>())
{
    static const int levels[] = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION};
    F->Dest = Dest;
    F->DestPos = Dest ? Dest->pos() : 0;
    F->Buffer.resize(BufferSize);
    // An index outside 0 to 3 is clamped: -1 gives no compression, 7 the best.
    CheckCompressResult(deflateInit(&F->Z, levels[qBound(0, LevelIndex, 3)]));
    F->Z.next_out = reinterpret_cast<Bytef*>(F->Buffer.data());
    F->Z.avail_out = BufferSize;
}

TCompressionStream::~TCompressionStream()
{
    try {
        Finish();
    } catch (const Exception&) {
        // A failing final flush cannot be reported from here.
    }
    if (!F->Ended)
        deflateEnd(&F->Z);
}

void TCompressionStream::WriteOut(qint64 Count)
{
    // A null Dest is accepted at construction and fails here, at the first output.
    if (!F->Dest)
        throw EStreamError(QStringLiteral("Stream-Schreibfehler"));
    // Returns a random-access device to the stream's own place if its position was changed between
    // two pieces.
    if (!F->Dest->isSequential() && F->Dest->pos() != F->DestPos)
        F->Dest->seek(F->DestPos);
    if (F->Dest->write(F->Buffer.constData(), Count) != Count)
        throw EStreamError(QStringLiteral("Stream-Schreibfehler"));
    F->DestPos = F->Dest->isSequential() ? F->DestPos + Count : F->Dest->pos();
    // Makes the whole buffer free again; Write and Finish rely on this to give deflate room on
    // every call.
    F->Z.next_out = reinterpret_cast<Bytef*>(F->Buffer.data());
    F->Z.avail_out = BufferSize;
}

void TCompressionStream::Progress()
{
    if (OnProgress)
        OnProgress();
}

qint64 TCompressionStream::Write(const char* Buffer, qint64 Count)
{
    if (F->Finished)
        throw ECompressionError(QStringLiteral("Invalid stream operation"));
    qint64 left = Count;
    const char* p = Buffer;
    while (left > 0) {
        const uInt chunk = ChunkOf(left);
        F->Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        F->Z.avail_in = chunk;
        // The input may be consumed while zlib still holds output back; that comes out in later
        // calls or in Finish.
        while (F->Z.avail_in > 0) {
            CheckCompressResult(deflate(&F->Z, Z_NO_FLUSH));
            if (F->Z.avail_out == 0) {
                WriteOut(BufferSize);
                Progress();
            }
        }
        p += chunk;
        left -= chunk;
    }
    F->Written += Count;
    return Count;
}

qint64 TCompressionStream::Read(char*, qint64)
{
    throw ECompressionError(QStringLiteral("Invalid stream operation"));
}

qint64 TCompressionStream::Seek(qint64 Offset, int Origin)
{
    if (Offset == 0 && Origin == 1)
        return F->Written;
    throw ECompressionError(QStringLiteral("Invalid stream operation"));
}

void TCompressionStream::Finish()
{
    if (F->Finished)
        return;
    // Set before any work, so a Finish that failed is not repeated by the destructor and later
    // writes are refused.
    F->Finished = true;
    F->Z.next_in = nullptr;
    F->Z.avail_in = 0;
    for (;;) {
        const int rc = CheckCompressResult(deflate(&F->Z, Z_FINISH));
        if (rc == Z_STREAM_END)
            break;
        if (F->Z.avail_out == 0)
            WriteOut(BufferSize);
    }
    // The used part of the buffer: with 65,000 bytes still free, 536 are written.
    const qint64 rest = BufferSize - F->Z.avail_out;
    if (rest > 0)
        WriteOut(rest);
    F->Ended = true;
    deflateEnd(&F->Z);
}

// ---------------------------------------------------------------------------
// Handle stream

qint64 TKvepNormalHandleStream::Read(char* Buffer, qint64 Count)
{
    // A negative Count is treated as 0. End of file and a failed call both return 0.
    const ssize_t n = ::read(FHandle, Buffer, static_cast<size_t>(qMax<qint64>(0, Count)));
    return n < 0 ? 0 : n;
}

qint64 TKvepNormalHandleStream::Write(const char* Buffer, qint64 Count)
{
    const ssize_t n = ::write(FHandle, Buffer, static_cast<size_t>(qMax<qint64>(0, Count)));
    return n < 0 ? 0 : n;
}

qint64 TKvepNormalHandleStream::Seek(qint64 Offset, int Origin)
{
    // Any Origin other than 1 or 2 counts from the start.
    const int whence = Origin == 1 ? SEEK_CUR : (Origin == 2 ? SEEK_END : SEEK_SET);
    return ::lseek(FHandle, static_cast<off_t>(Offset), whence);
}

qint64 TKvepNormalHandleStream::Size()
{
    // The position is saved first, because finding the end moves it.
    const qint64 pos = Seek(0, 1);
    const qint64 size = Seek(0, 2);
    Seek(pos, 0);
    return size;
}

void TKvepNormalHandleStream::SetSize(qint64 N)
{
    // The seek comes first, so the handle is left positioned at the new end.
    if (Seek(N, 0) != N || ::ftruncate(FHandle, static_cast<off_t>(N)) != 0)
        throw EStreamError(QStringLiteral("Could not set file Size: routines_Compression::TKvepHandleStream.SetSize"));
}

// ---------------------------------------------------------------------------
// Memory stream

void TMemoryZipStream::SetCapacity(qint64 NewCapacity)
{
    // Checked before rounding up, which could overflow near the top of the range.
    if (NewCapacity < 0 || NewCapacity > std::numeric_limits<qsizetype>::max() / 2)
        throw EStreamError(QString::fromUtf8("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    // The mask needs MemoryDelta to be a power of two. 8193 becomes 16,384, and 0 stays 0.
    const qint64 rounded = (NewCapacity + MemoryDelta - 1) & ~(MemoryDelta - 1);
    if (rounded == FMemory.size())
        return;
    try {
        FMemory.resize(rounded);
    } catch (const std::bad_alloc&) {
        throw EStreamError(QString::fromUtf8("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    }
}

qint64 TMemoryZipStream::Read(char* Buffer, qint64 Count)
{
    // Seek may leave the position beyond the end, where there is nothing to read.
    if (Count <= 0 || FPosition >= FSize)
        return 0;
    const qint64 n = qMin(Count, FSize - FPosition);
    std::memcpy(Buffer, FMemory.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

qint64 TMemoryZipStream::Write(const char* Buffer, qint64 Count)
{
    if (Count <= 0)
        return 0;
    // The end is checked before it is added (a position near the top of the
    // range would wrap round).
    if (Count > std::numeric_limits<qint64>::max() - FPosition)
        throw EStreamError(QString::fromUtf8("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    const qint64 end = FPosition + Count;
    if (end > FMemory.size())
        SetCapacity(end);
    // Fills the gap left by a seek past the end, as old bytes may remain in the spare capacity.
    // With size 10 and position 20, bytes 10 to 19 become zero.
    if (FPosition > FSize)
        std::memset(FMemory.data() + FSize, 0, static_cast<size_t>(FPosition - FSize));
    std::memcpy(FMemory.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    if (end > FSize)
        FSize = end;
    return Count;
}

qint64 TMemoryZipStream::Seek(qint64 Offset, int Origin)
{
    qint64 base = 0;
    if (Origin == 1)
        base = FPosition;
    else if (Origin == 2)
        base = FSize;
    // Saturating: the sum is checked before it is formed.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    if (Offset > 0 && base > top - Offset)
        FPosition = top;
    else
        FPosition = qMax<qint64>(0, base + Offset);
    // A position past the end is kept; memory is not enlarged until something is written there.
    return FPosition;
}

void TMemoryZipStream::SetSize(qint64 NewSize)
{
    if (NewSize < 0)
        throw EStreamError(QString::fromUtf8("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    const qint64 old = FSize;
    // Capacity is settled before FSize changes, so a failed allocation leaves size and position as
    // they were.
    SetCapacity(NewSize);
    if (NewSize > old)
        std::memset(FMemory.data() + old, 0, static_cast<size_t>(NewSize - old));
    FSize = NewSize;
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryZipStream::Clear()
{
    FMemory = QByteArray();
    FSize = 0;
    FPosition = 0;
}

void TMemoryZipStream::Compress()
{
    if (FCompressed)
        return;
    FUncompressedSize = FSize;
    // Packed into a separate buffer, so the contents are still whole if compression throws.
    const QByteArray packed = CompressBuf(QByteArrayView(FMemory.constData(), FSize));
    const qint64 pos = FPosition;
    SetSize(packed.size());
    std::memcpy(FMemory.data(), packed.constData(), static_cast<size_t>(packed.size()));
    // Position 5000 becomes 800 when the contents pack to 800 bytes.
    FPosition = qMin(pos, FSize);
    FCompressedSize = packed.size();
    FCompressed = true;
}

void TMemoryZipStream::Decompress(qint64 MaxOut)
{
    if (!FCompressed)
        return;
    // Damaged or oversized data throw here, before the contents are touched, and the stream stays
    // marked as compressed.
    const QByteArray plain = DecompressBuf(QByteArrayView(FMemory.constData(), FSize), 0, MaxOut);
    const qint64 pos = FPosition;
    SetSize(plain.size());
    std::memcpy(FMemory.data(), plain.constData(), static_cast<size_t>(plain.size()));
    FPosition = qMin(pos, FSize);
    FUncompressedSize = plain.size();
    FCompressed = false;
}
