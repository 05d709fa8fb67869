// Typed value stream: golden files written by an independent writer (Free
// Pascal's component stream writer, tests/data/typedstream/gen_golden.pas)
// must read back to their values and be reproduced byte for byte; the cases
// in which our encoding differs from it are built by hand.
#include "foundation/stream/TypedStream.h"

#include "common/StreamTestSupport.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <variant>

namespace {

// A type of its own, so that the variant can tell a text meant for WriteWideString from a plain
// QString. Both kinds are read back with ReadString.
struct Wide
{
    QString text;
};
// Carries no data: the type alone selects the list call in writeValue and expectValue.
struct ListBegin
{
};
struct ListEnd
{
};
using Value = std::variant<qint32, qint64, double, bool, QString, Wide, QByteArray, ListBegin, ListEnd>;

// Because 7 is odd, the bytes run through all 256 values before they repeat; index 37 gives 259 &
// 0xFF = 3. The formula must stay in step with the contents of binary.bin.
QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7) & 0xFF);
    return b;
}

// The count starts at 1, so letters(255, 'A', 26) begins with "B" and its 26th character is "A".
// Starting at 0 would shift the text against the golden files.
QString letters(int n, char first, int mod)
{
    QString s;
    for (int i = 1; i <= n; ++i)
        s += QChar(first + i % mod);
    return s;
}

// The values stand in stream order; the stream holds nothing that names them, so order and type
// must both match the file.
struct GoldenFile
{
    const char* name;
    std::vector<Value> values;
};

// The C++ type of each entry decides which write and read method is used, hence the explicit
// casts: qint64(5) goes through WriteInt64 although it would fit an Integer. The strings of 255
// and 256 characters sit on both sides of what a one-byte length can count.
const std::vector<GoldenFile>& goldenFiles()
{
    static const std::vector<GoldenFile> files = {
        {"integers.bin",
         {qint32(-2147483647 - 1), qint32(-32769), qint32(-32768), qint32(-129), qint32(-128), qint32(-1),
          qint32(0), qint32(127), qint32(128), qint32(200), qint32(32767), qint32(32768), qint32(40000),
          qint32(2147483647)}},
        {"int64.bin",
         {qint64(5), qint64(-70000), qint64(2147483648LL), qint64(-2147483649LL), qint64(0xFF0000FFLL),
          std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}},
        {"extended.bin",
         {0.0, 1.0, -1.5, 0.1, M_PI, -123456.789, 1e300, -2.5e-300, 4.9406564584124654e-324,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), double(297.5f),
          double(0.3f)}},
        {"booleans.bin", {true, false, false, true}},
        {"short_strings.bin",
         {QString(), QStringLiteral("a"), QStringLiteral("@@MVL-MVK@@"), letters(255, 'A', 26)}},
        {"long_strings.bin", {letters(256, 'a', 26), letters(300, '0', 10)}},
        {"wide_strings.bin",
         {Wide{QString()}, Wide{QStringLiteral("Ab")}, Wide{QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xE4\xB8\xAD")}}},
        {"binary.bin", {QByteArray(), QByteArray("\x01\x02\xFF", 3), pattern(5000)}},
    };
    return files;
}

// Gives an empty array when the file cannot be opened. Callers assert that it is not empty, so
// that a missing fixture shows up as such and not as a decoding error.
QByteArray readFixture(const char* name)
{
    QFile f(testDataPath(QStringLiteral("typedstream/") + QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Picks the writer method from the type held in the variant, at compile time for each alternative.
void writeValue(TWriter& w, const Value& v)
{
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The types are compared exactly, without conversions. The last branch has no test of
            // its own, so a type newly added to Value would end up in WriteListEnd unless it gets
            // a branch here, and likewise in expectValue.
            if constexpr (std::is_same_v<T, qint32>)
                w.WriteInteger(x);
            else if constexpr (std::is_same_v<T, qint64>)
                w.WriteInt64(x);
            else if constexpr (std::is_same_v<T, double>)
                w.WriteFloat(x);
            else if constexpr (std::is_same_v<T, bool>)
                w.WriteBoolean(x);
            else if constexpr (std::is_same_v<T, QString>)
                w.WriteString(x);
            else if constexpr (std::is_same_v<T, Wide>)
                w.WriteWideString(x.text);
            else if constexpr (std::is_same_v<T, QByteArray>)
                w.WriteBinary(x);
            else if constexpr (std::is_same_v<T, ListBegin>)
                w.WriteListBegin();
            else
                w.WriteListEnd();
        },
        v);
}

// The counterpart of writeValue: reads one value with the method that fits the expected type and
// leaves the reader at the next one. A mismatch is recorded without stopping, so later values may
// fail as a consequence.
void expectValue(TReader& r, const Value& v)
{
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, qint32>)
                EXPECT_EQ(r.ReadInteger(), x);
            else if constexpr (std::is_same_v<T, qint64>)
                EXPECT_EQ(r.ReadInt64(), x);
            else if constexpr (std::is_same_v<T, double>) {
                const double got = r.ReadFloat();
                // Compares the bits, since == would take -0.0 for 0.0 and would never accept a
                // NaN.
                EXPECT_EQ(std::bit_cast<quint64>(got), std::bit_cast<quint64>(x)) << got << " vs " << x;
            } else if constexpr (std::is_same_v<T, bool>)
                EXPECT_EQ(r.ReadBoolean(), x);
            else if constexpr (std::is_same_v<T, QString>)
                EXPECT_EQ(r.ReadString(), x);
            else if constexpr (std::is_same_v<T, Wide>)
                EXPECT_EQ(r.ReadString(), x.text);
            else if constexpr (std::is_same_v<T, QByteArray>)
                EXPECT_EQ(r.ReadBinary(), x);
            else if constexpr (std::is_same_v<T, ListBegin>)
                r.ReadListBegin();
            else
                r.ReadListEnd();
        },
        v);
}

// Encodes the values one after another and returns the bytes. The buffer size affects only how the
// writer works, not what must come out.
QByteArray writeAll(const std::vector<Value>& values, int bufferSize = 1024)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope because FlushBuffer is not called here: what it still
        // holds must reach the array when it is destroyed, before the bytes are returned.
        TWriter w(buf, bufferSize);
        for (const Value& v : values)
            writeValue(w, v);
    }
    return bytes;
}

// Takes int so that character literals and values above 0x7F can be mixed without narrowing
// errors; each is cut to its low eight bits.
QByteArray hex(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int x : bytes)
        b.append(char(x));
    return b;
}

} // namespace

TEST(TypedStreamTest, GoldenFilesReadBackToTheirValues)
{
    for (const GoldenFile& g : goldenFiles()) {
        SCOPED_TRACE(g.name);
        QByteArray bytes = readFixture(g.name);
        ASSERT_FALSE(bytes.isEmpty());
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TReader r(buf);
        for (const Value& v : g.values)
            expectValue(r, v);
        // Reading the right values is not enough: a rest would mean that the file holds more than
        // the list above describes.
        EXPECT_EQ(r.Remaining(), 0);
    }
}

TEST(TypedStreamTest, WriterReproducesGoldenFilesByteForByte)
{
    for (const GoldenFile& g : goldenFiles()) {
        SCOPED_TRACE(g.name);
        const QByteArray expected = readFixture(g.name);
        ASSERT_FALSE(expected.isEmpty());
        // The hex form makes a mismatch readable in the test output. The comparison with the small
        // buffer is on the raw bytes.
        EXPECT_EQ(writeAll(g.values).toHex(' '), expected.toHex(' '));
        // A tiny buffer takes another path through the writer.
        EXPECT_EQ(writeAll(g.values, 16), expected);
    }
}

TEST(TypedStreamTest, ExtendedThatNoDoubleHoldsRoundsToNearest)
{
    QByteArray bytes = readFixture("extended_third.bin");
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TReader r(buf);
    // One third has no end in binary, so the ten-byte form holds more mantissa bits than a double.
    // Cutting them off instead of rounding could miss the nearest double, which is what the
    // division yields.
    EXPECT_EQ(r.ReadFloat(), 1.0 / 3.0);
}

TEST(TypedStreamTest, SkippingEveryKindOfValueLandsOnTheNextValue)
{
    QByteArray bytes = readFixture("mixed.bin");
    ASSERT_FALSE(bytes.isEmpty());
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TReader r(buf, 16);
    // The fixture alternates a value to be skipped with an Integer marker, 1001 to 1012. If
    // SkipValue takes a byte too many or too few, the marker after it no longer reads correctly,
    // which points to the value at fault. The 16-byte buffer makes refills happen along the way.
    for (int marker = 1001; marker <= 1012; ++marker) {
        r.SkipValue();
        EXPECT_EQ(r.ReadInteger(), marker);
    }
    EXPECT_EQ(r.Remaining(), 0);
}

// Where our encoding differs from the independent writer, or the reader is
// lenient, the expected bytes are spelt out.
TEST(TypedStreamTest, StringEncodings)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // Code 6 has a one-byte length, codes 12 and 20 a four-byte one, lowest byte first: 300 is
    // 0x012C, written 2C 01 00 00. Code 20 holds UTF-8 and its length counts bytes, not
    // characters, so "x€" has length 1 + 3 = 4.
    const std::vector<Case> cases = {
        {QString(), hex({6, 0})},
        {QStringLiteral("ab"), hex({6, 2, 'a', 'b'})},
        {QString::fromUtf8("\xC3\xA4"), hex({20, 2, 0, 0, 0, 0xC3, 0xA4})},
        {QString::fromUtf8("x\xE2\x82\xAC"), hex({20, 4, 0, 0, 0, 'x', 0xE2, 0x82, 0xAC})},
        {QString(300, QLatin1Char('q')), hex({12, 0x2C, 1, 0, 0}) + QByteArray(300, 'q')},
    };
    // Each case is checked in both directions, since a writer and a reader with the same mistake
    // would agree with each other.
    for (const Case& c : cases) {
        EXPECT_EQ(writeAll({c.text}).toHex(' '), c.bytes.toHex(' '));
        QByteArray b = c.bytes;
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        TReader r(buf);
        EXPECT_EQ(r.ReadString(), c.text);
    }
    // Windows-1252 bytes in the 8-bit forms decode through the shared codec.
    QByteArray b = hex({6, 3, 0xE4, 0x80, 0x9F}) + hex({12, 1, 0, 0, 0, 0xDF});
    QBuffer buf(&b);
    buf.open(QIODevice::ReadOnly);
    TReader r(buf);
    // 0xE4 is "ä" in Latin-1 too, but 0x80 and 0x9F are control characters there; only
    // Windows-1252 makes them "€" and "Ÿ".
    EXPECT_EQ(r.ReadString(), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xC5\xB8"));
    EXPECT_EQ(r.ReadString(), QString::fromUtf8("\xC3\x9F"));

    // A field text of an older document marks soft hyphens with "¦" (0xA6);
    // the program's own Unicode texts keep a real "¦" and the soft hyphen.
    QByteArray legacy = hex({6, 4, 'a', 0xA6, 'b', 0xDE}) + hex({12, 1, 0, 0, 0, 0xA6});
    QBuffer legacyBuf(&legacy);
    legacyBuf.open(QIODevice::ReadOnly);
    TReader lr(legacyBuf);
    // Only 0xA6 is replaced. The neighbouring 0xDE must come through as "Þ", and the rule holds
    // for the short form (6) and the long form (12) alike.
    EXPECT_EQ(lr.ReadFieldText(), QString::fromUtf8("a\u00ADb\u00DE"));
    EXPECT_EQ(lr.ReadFieldText(), QString(QChar(0x00AD)));
    const QString own = QString::fromUtf8("\u00A6\u00DE\u00AD\u00A0");
    QByteArray mine = writeAll({own});
    QBuffer mineBuf(&mine);
    mineBuf.open(QIODevice::ReadOnly);
    TReader mr(mineBuf);
    // Not pure ASCII, so this text is written as UTF-8, and ReadFieldText must leave its "¦"
    // alone. Replacing it there would alter the user's own characters on each load.
    EXPECT_EQ(mr.ReadFieldText(), own);
}

TEST(TypedStreamTest, LenientReads)
{
    // Boolean: only code 9 is True; any other type byte is False and only
    // that byte is consumed.
    QByteArray b = hex({9, 8, 4, 7, 2, 5});
    QBuffer buf(&b);
    buf.open(QIODevice::ReadOnly);
    {
        TReader r(buf);
        // The bytes are used up one by one: 9 is True, then 8, 4 and 7 are each False, and 2, 5
        // remains as the Integer 5. Had the 4 taken a four-byte payload with it, the last read
        // would fail.
        EXPECT_TRUE(r.ReadBoolean());
        EXPECT_FALSE(r.ReadBoolean());
        EXPECT_FALSE(r.ReadBoolean()); // the 4 ...
        EXPECT_FALSE(r.ReadBoolean()); // ... and a stray 7
        EXPECT_EQ(r.ReadInteger(), 5);
    }
    // Floats accept integers of every width; 64-bit integers accept the
    // smaller forms.
    QByteArray f = hex({2, 0xFE, 3, 0x10, 0x27, 4, 0xA0, 0x86, 1, 0, 19, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0x80, 0xFF});
    QBuffer fb(&f);
    fb.open(QIODevice::ReadOnly);
    TReader r(fb);
    // The codes 2, 3, 4 and 19 are followed by one, two, four and eight bytes, lowest first: 0xFE
    // is -2, 0x2710 is 10000, 0x186A0 is 100000, and a 1 in the fifth byte is 2 to the power of
    // 32.
    EXPECT_EQ(r.ReadFloat(), -2.0);
    EXPECT_EQ(r.ReadFloat(), 10000.0);
    EXPECT_EQ(r.ReadFloat(), 100000.0);
    EXPECT_EQ(r.ReadFloat(), 4294967296.0);
    // 0xFF80 in the two-byte form: the sign must be extended to 64 bits, otherwise 65408 would
    // come out.
    EXPECT_EQ(r.ReadInt64(), -128);
}

TEST(TypedStreamTest, ColoursAboveTheSignedRangeUseSixtyFourBits)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    {
        TWriter w(buf);
        w.WriteColor(0xFF0000FFu);
        w.WriteColor(0x00123456u);
    }
    // 0xFF0000FF is above 2147483647 and would turn negative in a signed 32-bit Integer, so it
    // takes code 19 with eight bytes. 0x00123456 fits and keeps code 4 with four bytes.
    EXPECT_EQ(bytes.toHex(' '), hex({19, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 4, 0x56, 0x34, 0x12, 0}).toHex(' '));
    buf.seek(0);
    TReader r(buf);
    EXPECT_EQ(r.ReadColor(), 0xFF0000FFu);
    EXPECT_EQ(r.ReadColor(), 0x00123456u);
}

// Wrong type codes, data that ends early and impossible lengths must all end in the same
// EReadError, for reading as well as for skipping.
TEST(TypedStreamTest, DamagedDataRaisesTheReadError)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::function<void(TReader&)> read;
    };
    // The lengths are chosen for their limits: FF FF FF FF is -1 as a signed number, and
    // 0x40000000 wide characters need 0x80000000 bytes, which overflows a signed 32-bit count. In
    // the unclosed list three lists are opened by 1, and the single 0 closes just the innermost.
    const std::vector<Case> cases = {
        {"integer of wrong type", hex({5}), [](TReader& r) { r.ReadInteger(); }},
        {"64-bit value for Integer", hex({19, 0, 0, 0, 0, 0, 0, 0, 0}), [](TReader& r) { r.ReadInteger(); }},
        {"truncated integer", hex({4, 1, 2}), [](TReader& r) { r.ReadInteger(); }},
        {"empty stream", QByteArray(), [](TReader& r) { r.ReadBoolean(); }},
        {"truncated extended", hex({5, 0, 0, 0}), [](TReader& r) { r.ReadFloat(); }},
        {"string as float", hex({6, 0}), [](TReader& r) { r.ReadFloat(); }},
        {"integer as string", hex({2, 1}), [](TReader& r) { r.ReadString(); }},
        {"short string too long", hex({6, 5, 'a'}), [](TReader& r) { r.ReadString(); }},
        {"huge long string", hex({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), [](TReader& r) { r.ReadString(); }},
        {"negative length", hex({20, 0xFF, 0xFF, 0xFF, 0xFF}), [](TReader& r) { r.ReadString(); }},
        {"huge wide string", hex({18, 0, 0, 0, 0x40, 'a', 0}), [](TReader& r) { r.ReadString(); }},
        {"huge binary", hex({10, 0, 0, 0, 1}), [](TReader& r) { r.ReadBinary(); }},
        {"binary of wrong type", hex({6, 0}), [](TReader& r) { r.ReadBinary(); }},
        {"unknown type skipped", hex({7, 1, 'a'}), [](TReader& r) { r.SkipValue(); }},
        {"unclosed list skipped", hex({1, 1, 1, 2, 5, 0}), [](TReader& r) { r.SkipValue(); }},
        {"huge skip", hex({10, 0, 0, 0, 0x10}), [](TReader& r) { r.SkipValue(); }},
        {"list end expected", hex({2, 0}), [](TReader& r) { r.ReadListEnd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = c.bytes;
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        // Stands outside the try block: creating a reader on an empty stream must not raise the
        // error yet, only the read may.
        TReader r(buf);
        try {
            c.read(r);
            // Reached only when the read returned normally, that is, when damaged data was taken
            // for a value.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)"));
        }
    }
}

TEST(TypedStreamTest, ReaderLeavesTheStreamRightAfterTheLastValue)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    {
        TWriter w(buf);
        w.WriteString(QStringLiteral("kopf"));
        w.WriteInteger(70000);
        // Without this, the raw bytes written straight to the device would land ahead of the
        // values still waiting in the writer's buffer.
        w.FlushBuffer();
        buf.write("RAW!");
    }
    buf.seek(0);
    {
        TReader r(buf); // reads ahead into its buffer
        EXPECT_EQ(r.ReadString(), QStringLiteral("kopf"));
        EXPECT_EQ(r.ReadInteger(), 70000);
        // "kopf" takes 1 + 1 + 4 = 6 bytes and 70000, too large for two bytes, 1 + 4 = 5. Position
        // and Remaining count from what has been consumed, not from what was read ahead.
        EXPECT_EQ(r.Position(), 11);
        EXPECT_EQ(r.Remaining(), 4);
    }
    // Checked after the reader is gone: it must have set the device back from the end of its
    // read-ahead to byte 11, so that others can go on reading there.
    EXPECT_EQ(buf.pos(), 11);
    EXPECT_EQ(buf.read(4), QByteArray("RAW!"));
}

TEST(TypedStreamTest, BinaryValueCarriesWhatTheSaveRoutineWrote)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    {
        TWriter w(buf);
        // The size is not passed in; it follows from what the callback writes. Here it is 8, which
        // ends up in the four bytes after code 10.
        w.WriteBinaryValue([](QIODevice& d) { d.write("metafile"); });
        w.WriteInteger(3);
        w.WriteInteger(9);
    }
    EXPECT_EQ(bytes.left(5), hex({10, 8, 0, 0, 0}));
    buf.seek(0);
    TReader r(buf);
    QByteArray loaded;
    // The callback calls readAll, so the device it gets must end with the block; otherwise the two
    // Integers after it would be taken in as well.
    EXPECT_TRUE(r.ReadBinaryValue([&](QIODevice& d) { loaded = d.readAll(); }));
    EXPECT_EQ(loaded, QByteArray("metafile"));
    // Not a binary block: only the type byte goes, the payload stays.
    bool called = false;
    // The Integer 3 is stored as 2, 3. The 2 is consumed as a type that does not fit, and the 3 is
    // then what ReadValue finds as the next type code.
    EXPECT_FALSE(r.ReadBinaryValue([&](QIODevice&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(int(r.ReadValue()), 3); // the payload of the Integer 3
    EXPECT_EQ(r.ReadInteger(), 9);
}

TEST(TypedStreamTest, ExtendedConversionRoundTripsDoubles)
{
    // Includes both zeros and values below the smallest normal double, such as 1e-310. Those have
    // to be renormalised for the extended form, whose exponent reaches further, and brought back
    // without losing a bit.
    const double values[] = {0.0, -0.0, 1e-310, -3.0e-320, 2.2250738585072014e-308, 1.7976931348623157e308,
                             123.456, -7.0 / 3.0};
    for (double d : values) {
        unsigned char ext[10];
        DoubleToExtended(d, ext);
        EXPECT_EQ(std::bit_cast<quint64>(ExtendedToDouble(ext)), std::bit_cast<quint64>(d)) << d;
    }
    unsigned char nan[10];
    DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
    // Only the class is checked, as a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
    // Beyond the double range: infinity, and zero below it.
    unsigned char big[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F - 1};
    // The exponent field is 0x7EFF, so this is a finite number, 2 to the power of 16128, and not
    // the extended infinity, whose field is 0x7FFF. A double ends just below 2 to the power of
    // 1024.
    EXPECT_EQ(ExtendedToDouble(big), std::numeric_limits<double>::infinity());
    unsigned char tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
    EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}

// Values held as extended keep all ten bytes from reading to writing: a
// table of patterns of every class, and a file of the independent writer.
TEST(TypedStreamTest, ExtendedValuesWriteBackTheirTenBytes)
{
    // The mantissa has its leading 1 stored explicitly in bit 63. The upper bit of signExponent is
    // the sign, the other 15 are the exponent plus 16383. For one third, 0x3FFD means 2 to the
    // power of -2, times a mantissa of about 1.3333.
    struct Pattern
    {
        const char* what;
        quint64 mantissa;
        quint16 signExponent;
    };
    const Pattern patterns[] = {
        {"one third, all 64 bits", 0xAAAAAAAAAAAAAAABull, 0x3FFD},
        {"lowest mantissa bit set", 0x8000000000000001ull, 0x3FFF},
        {"two lowest bits set, negative", 0xC90FDAA22168C237ull, 0xC000},
        {"zero", 0, 0},
        {"negative zero", 0, 0x8000},
        {"smallest denormal", 1, 0},
        {"largest denormal, negative", 0x7FFFFFFFFFFFFFFFull, 0x8000},
        {"pseudo-denormal", 0x8000000000000001ull, 0},
        {"smallest normal", 0x8000000000000000ull, 1},
        {"largest finite", 0xFFFFFFFFFFFFFFFFull, 0x7FFE},
        {"beyond the double range", 0x9BA0000000000000ull, 0x5000},
        {"below the double range", 0x8000000000000000ull, 0x2000},
        {"unnormal", 0x4000000000000000ull, 0x3FFF},
        {"infinity", 0x8000000000000000ull, 0x7FFF},
        {"negative infinity", 0x8000000000000000ull, 0xFFFF},
        {"pseudo-infinity", 0, 0x7FFF},
        {"quiet NaN", 0xC000000000000000ull, 0x7FFF},
        {"quiet NaN with payload, negative", 0xC000000000ABCDEFull, 0xFFFF},
        {"signalling NaN", 0x8000000000000001ull, 0x7FFF},
        {"pseudo-NaN", 0x4000000000000001ull, 0x7FFF},
    };
    QByteArray expected;
    for (const Pattern& p : patterns) {
        // One record is 11 bytes: the type code, eight bytes of mantissa and two of sign and
        // exponent.
        unsigned char bytes[11] = {vaExtended};
        PutLittleEndian<quint64>(bytes + 1, p.mantissa);
        PutLittleEndian<quint16>(bytes + 9, p.signExponent);
        expected.append(reinterpret_cast<const char*>(bytes), 11);
    }
    // Read into a list of held values, then written from it.
    std::vector<long double> held;
    // The values are kept as long double, which holds all 64 mantissa bits only where that type is
    // the 80-bit extended format. Passing them through a double would already round the first
    // pattern.
    ReadTyped(expected, [&](TReader& r) {
        for (size_t i = 0; i < std::size(patterns); ++i)
            held.push_back(r.ReadExtended());
    });
    const QByteArray written = WriteTyped([&](TWriter& w) {
        for (long double v : held)
            w.WriteExtended(v);
    });
    // Must stop the test on a difference, because the loop below cuts both arrays into records at
    // the same offsets.
    ASSERT_EQ(written.size(), expected.size());
    // Bytes are compared, not values: NaNs never compare equal, and negative zero equals zero.
    for (size_t i = 0; i < std::size(patterns); ++i)
        EXPECT_EQ(written.mid(qsizetype(i) * 11, 11).toHex(' '), expected.mid(qsizetype(i) * 11, 11).toHex(' '))
            << patterns[i].what;

    // Integers where an extended value is expected read exactly, 64 bits too.
    ReadTyped(WriteTyped([](TWriter& w) {
                  w.WriteInteger(-7);
                  w.WriteInt64(std::numeric_limits<qint64>::max());
              }),
              [](TReader& r) {
                  EXPECT_EQ(r.ReadExtended(), -7.0L);
                  // The largest qint64 needs 63 bits, which fits the 64-bit mantissa; by way of a
                  // double it would become 2 to the power of 63.
                  EXPECT_EQ(r.ReadExtended(), static_cast<long double>(std::numeric_limits<qint64>::max()));
              });

    // A file of the independent writer (computed values with all mantissa
    // bits, values beyond the double range, denormals, NaNs) comes back
    // byte for byte.
    const QByteArray file = readFixture("extended_full.bin");
    // The file consists solely of 11-byte extended records, so another size means a damaged
    // fixture.
    ASSERT_EQ(file.size() % 11, 0);
    ASSERT_FALSE(file.isEmpty());
    std::vector<long double> fromFile;
    ReadTyped(file, [&](TReader& r) {
        while (r.Remaining() > 0)
            fromFile.push_back(r.ReadExtended());
    });
    EXPECT_EQ(WriteTyped([&](TWriter& w) {
                  for (long double v : fromFile)
                      w.WriteExtended(v);
              }).toHex(' '),
              file.toHex(' '));
    // Ties the bytes to a number: a round trip alone would also succeed if reading and writing
    // swapped something in the same way.
    EXPECT_EQ(fromFile[0], 1.0L / 3.0L);
}
