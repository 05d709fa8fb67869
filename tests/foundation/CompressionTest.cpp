/*
 * Checks that compressed data survive the round trip through the buffer functions, the compressing
 * stream and the memory stream, that they are interchangeable with Python's zlib, and that damaged
 * or oversized input ends in the expected exception. A generated text and reproducible noise serve
 * as well and badly compressible input. TCompressionStream writes its last bytes when it is
 * finished or destroyed, so the tests enclose it in a block and look at the destination only
 * afterwards. The last test covers plain reading and writing through a file handle.
 */
#include "foundation/runtime/Compression.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The text that the Python fixture holds, in Windows-1252.
QByteArray FixtureText()
{
    // The result must equal the unpacked fixture byte for byte, so a change here needs a new
    // fixture file. The escape \xfc is the single Windows-1252 byte for ü.
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Zeile " + QByteArray::number(i) + ": F\xfcllmuster und Strukturen\n";
    return text;
}

// A linear congruential generator with a fixed seed gives the same bytes in every run. The top
// byte is taken because the low bits of such a generator repeat after short periods.
QByteArray Noise(int n)
{
    QByteArray b(n, '\0');
    quint32 s = 12345;
    for (int i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        b[i] = static_cast<char>(s >> 24);
    }
    return b;
}

// A file that cannot be opened gives an empty array, so callers have to check for that.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Compression, BuffersRoundTripAndMatchTheBufferSizes)
{
    struct SizeCase { qint64 in, compressStart, decompressStep; };
    // The start size fits the input plus a tenth, rounded up to a multiple of 256: 1000 becomes
    // 1100 and then 1280. The step size rounds the input alone, 1000 to 1024. Empty input still
    // gets 256 in both cases.
    const SizeCase sizes[] = {{0, 256, 256}, {1000, 1280, 1024}, {300, 512, 512}, {256, 512, 256}, {100000, 110080, 100096}};
    for (const SizeCase& c : sizes) {
        EXPECT_EQ(CompressBufInitialSize(c.in), c.compressStart) << c.in;
        EXPECT_EQ(DecompressBufStepSize(c.in), c.decompressStep) << c.in;
    }
    const QByteArray inputs[] = {QByteArray(), QByteArray("a"), FixtureText(), Noise(70000), QByteArray(300000, 'x')};
    for (const QByteArray& in : inputs) {
        const QByteArray packed = CompressBuf(in);
        // Even empty input gives a stream, since zlib writes a header and a checksum.
        EXPECT_FALSE(packed.isEmpty());
        EXPECT_EQ(static_cast<uchar>(packed[0]), 0x78); // zlib header
        EXPECT_EQ(DecompressBuf(packed), in);
        EXPECT_EQ(DecompressBuf(packed, in.size()), in);
        // The estimate is only a hint for the buffer: one that is far too small must still give
        // the whole text.
        EXPECT_EQ(DecompressBuf(packed, 7), in);
        // A huge estimate read from a damaged header allocates no more than the input can give.
        EXPECT_EQ(DecompressBuf(packed, qint64(1) << 40), in);
    }
}

TEST(Compression, ReadsWhatPythonWroteAndPythonReadsWhatWeWrite)
{
    const QByteArray python = ReadFile(testDataPath("compression/text-python-level6.zz"));
    ASSERT_FALSE(python.isEmpty());
    EXPECT_EQ(DecompressBuf(python), FixtureText());

    const QString py = QStandardPaths::findExecutable("python3");
    // The fixture has already been checked at this point, so only the direction from here to
    // Python is skipped.
    if (py.isEmpty())
        GTEST_SKIP() << "python3 not found";
    QTemporaryFile packed;
    ASSERT_TRUE(packed.open());
    packed.write(CompressBuf(FixtureText()));
    QBuffer streamed;
    streamed.open(QIODevice::WriteOnly);
    {
        // The destructor at the end of this block completes the stream; before that, the buffer
        // does not hold all of it.
        TCompressionStream z(2, &streamed);
        z.Write(FixtureText());
    }
    QTemporaryFile streamFile;
    ASSERT_TRUE(streamFile.open());
    streamFile.write(streamed.data());
    // Closing writes out buffered bytes before Python opens the files by name. The files
    // themselves stay until the QTemporaryFile objects are destroyed.
    packed.close();
    streamFile.close();
    for (const QString& file : {packed.fileName(), streamFile.fileName()}) {
        QProcess p;
        // Python prints a hash instead of the text, which keeps the Windows-1252 bytes away from
        // the encoding of its output.
        p.start(py, {"-c", "import sys,zlib,hashlib; print(hashlib.md5(zlib.decompress(open(sys.argv[1],'rb').read())).hexdigest())",
                     file});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardOutput().trimmed(),
                  QCryptographicHash::hash(FixtureText(), QCryptographicHash::Md5).toHex());
    }
}

TEST(Compression, DamagedTruncatedAndOversizedStreamsFailWithTheMessage)
{
    const QByteArray good = CompressBuf(FixtureText());
    QByteArray flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    QByteArray badChecksum = good;
    // The last byte belongs to the Adler-32 checksum, so the data unpack completely and only the
    // final comparison fails.
    badChecksum[good.size() - 1] = static_cast<char>(badChecksum[good.size() - 1] ^ 1);
    struct Case { QByteArray data; qint64 max; const char* message; };
    // The codes are those of zlib: -5 when the input ends too early, -3 for invalid data or a
    // wrong checksum. Going over the size limit is reported as -4, zlib's code for lack of memory.
    const Case cases[] = {
        {good.left(good.size() / 2), DefaultMaxDecompressedBytes, "Fehler beim Entpacken [Error-Code: -5]"},
        {QByteArray(), DefaultMaxDecompressedBytes, "Fehler beim Entpacken [Error-Code: -5]"},
        {QByteArray("not zlib at all"), DefaultMaxDecompressedBytes, "Fehler beim Entpacken [Error-Code: -3]"},
        {badChecksum, DefaultMaxDecompressedBytes, "Fehler beim Entpacken [Error-Code: -3]"},
        {good, 1000, "Fehler beim Entpacken [Error-Code: -4]"},
    };
    for (const Case& c : cases) {
        try {
            DecompressBuf(c.data, 0, c.max);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EDecompressionError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // A flipped byte somewhere in the middle is found one way or another.
    EXPECT_THROW(DecompressBuf(flipped), EDecompressionError);
    // A bomb (a gigabyte of zeros in a megabyte) stops at the limit.
    QByteArray bomb;
    {
        QBuffer buf(&bomb);
        buf.open(QIODevice::WriteOnly);
        TCompressionStream z(3, &buf);
        const QByteArray zeros(1 << 20, '\0');
        // 64 writes of 1 MiB make 64 MiB of zeros.
        for (int i = 0; i < 64; ++i)
            z.Write(zeros);
    }
    EXPECT_THROW(DecompressBuf(bomb, 0, 16 << 20), EDecompressionError);
    // The limit is inclusive: output of exactly 64 MiB passes.
    EXPECT_EQ(DecompressBuf(bomb, 0, 64 << 20).size(), 64 << 20);
    EXPECT_THROW(CheckCompressResult(Z_STREAM_ERROR), ECompressionError);
    // Codes that are no errors are handed back unchanged, so a caller can still recognise the end
    // of the stream.
    EXPECT_EQ(CheckCompressResult(Z_STREAM_END), Z_STREAM_END);
}

TEST(Compression, StreamWritesWholeBuffersAndReportsProgress)
{
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    // The four bytes in front show that the stream starts at the current position of the
    // destination and leaves earlier content alone.
    dest.write("HEAD");
    const QByteArray noise = Noise(200000);
    QList<qint64> sizes;
    {
        TCompressionStream z(0, &dest);
        z.OnProgress = [&] { sizes << dest.size(); };
        z.Write(noise.left(100000));
        dest.seek(0); // the stream puts the destination back where it was
        z.Write(noise.mid(100000));
        // The position counts uncompressed bytes written. Asking for it is allowed, while moving
        // back to the start throws.
        EXPECT_EQ(z.Seek(0, 1), 200000);
        EXPECT_THROW(z.Seek(0, 0), ECompressionError);
        char c;
        EXPECT_THROW(z.Read(&c, 1), ECompressionError);
        // After an explicit Finish no more data are accepted, and the destructor that follows must
        // not spoil the finished stream.
        z.Finish();
        EXPECT_THROW(z.Write("x", 1), ECompressionError);
    }
    // Stored blocks: 200,000 bytes become three full 64 KB pieces before the end.
    EXPECT_EQ(sizes, (QList<qint64>{4 + 65536, 4 + 2 * 65536, 4 + 3 * 65536}));
    EXPECT_EQ(dest.data().left(4), "HEAD");
    EXPECT_EQ(DecompressBuf(dest.data().mid(4)), noise);
}

TEST(Compression, MemoryZipStream)
{
    TMemoryZipStream m;
    m.Write(FixtureText());
    EXPECT_EQ(m.Capacity() % TMemoryZipStream::MemoryDelta, 0);
    EXPECT_GE(m.Capacity(), m.Size());
    // The position is set to 100 to show that compressing leaves it alone.
    m.Seek(100, 0);
    m.Compress();
    const qint64 packedSize = m.Size();
    EXPECT_TRUE(m.Compressed());
    EXPECT_EQ(m.UncompressedSize(), FixtureText().size());
    EXPECT_EQ(m.CompressedSize(), packedSize);
    EXPECT_EQ(m.Position(), 100);
    m.Compress(); // compressed once only
    EXPECT_EQ(m.Size(), packedSize);
    m.Decompress();
    EXPECT_FALSE(m.Compressed());
    EXPECT_EQ(m.Data(), FixtureText());
    m.Decompress(); // not compressed: nothing changes
    EXPECT_EQ(m.Data(), FixtureText());

    // Shortening pulls a position behind the new end back to that end.
    m.SetSize(10);
    EXPECT_EQ(m.Position(), 10);
    // Seeking behind the end is allowed. The write at 20 makes the size 21, and the gap from 10 to
    // 19 is filled with zeros.
    m.Seek(20, 0);
    m.Write("x", 1);
    EXPECT_EQ(m.Size(), 21);
    EXPECT_EQ(m.Data().mid(10, 10), QByteArray(10, '\0'));
    char buf[8];
    m.Seek(-1, 2);
    EXPECT_EQ(m.Read(buf, 8), 1);
    EXPECT_EQ(m.Read(buf, 8), 0);
    EXPECT_THROW(m.SetSize(std::numeric_limits<qint64>::max() / 2), EStreamError);
    EXPECT_EQ(m.Size(), 21);
    // Seeks near the top of the range saturate; writing there fails with the
    // message and leaves the contents as they were.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    // Each pair is an offset and an origin: 0 start, 1 current position, 2 end. With 21 bytes in
    // the stream, the first two would overflow when added to the end.
    const qint64 seeks[][2] = {{top, 2}, {top - 5, 2}, {top, 1}, {top - 1, 0}};
    for (const auto& s : seeks) {
        // Back to the start, so that the seek from the current position does not begin where the
        // previous row ended.
        m.Seek(0, 0);
        const qint64 pos = m.Seek(s[0], int(s[1]));
        EXPECT_GE(pos, top - 5);
        EXPECT_THROW(m.Write("abcdefgh", 8), EStreamError) << s[0] << " from " << s[1];
        EXPECT_EQ(m.Read(buf, 8), 0);
    }
    EXPECT_THROW(m.SetSize(top), EStreamError);
    EXPECT_EQ(m.Size(), 21);
    EXPECT_EQ(m.Data().mid(20), QByteArray("x"));

    TMemoryZipStream damaged;
    damaged.Write(QByteArray("\x78\x9c garbage"));
    damaged.Compress();
    damaged.Decompress(); // round trip of the damaged bytes themselves
    EXPECT_EQ(damaged.Data(), QByteArray("\x78\x9c garbage"));
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
}

TEST(Compression, HandleStream)
{
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    // The stream works on the handle of f, so f has to stay open as long as s is used.
    TKvepNormalHandleStream s(f.handle());
    EXPECT_EQ(s.Write("abcdef", 6), 6);
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(s.Seek(1, 0), 1);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 3), 3);
    EXPECT_EQ(QByteArray(buf, 3), "bcd");
    s.SetSize(2);
    EXPECT_EQ(s.Size(), 2);
    TKvepNormalHandleStream bad(-1);
    // With an invalid handle, reading and writing report 0 bytes without an exception, so callers
    // must compare the count. Only SetSize throws.
    EXPECT_EQ(bad.Read(buf, 1), 0);
    EXPECT_EQ(bad.Write("x", 1), 0);
    EXPECT_THROW(bad.SetSize(0), EStreamError);
}
