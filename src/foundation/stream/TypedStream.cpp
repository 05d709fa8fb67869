/*
 * Writes and reads a tagged binary format: a value is one type byte followed by a little-endian
 * payload whose size or length prefix depends on that type. The writer collects bytes in its
 * buffer and passes them to the device when the buffer fills, on a flush or on destruction. The
 * reader fetches blocks ahead, so the device's own position runs in front of the logical one until
 * SyncPosition moves it back. Lengths and counts are checked against the bytes remaining before
 * memory is allocated, and bad or short data ends in EReadError. Code that uses the device
 * directly must flush the writer or sync the reader first.
 */
#include "foundation/stream/TypedStream.h"

#include "platform/base/Cp1252.h"

#include <QBuffer>
#include <QIODevice>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

QString ReadErrorText()
{
    return QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)");
}

EReadError::EReadError() : Exception(ReadErrorText()) {}

EWriteError::EWriteError() : Exception(QStringLiteral("Fehler beim Schreiben der Datei!")) {}

// ---------------------------------------------------------------------------
// Extended floats

void ExtendedToBytes(long double value, unsigned char out[10])
{
    // Needs a platform whose long double starts with the ten bytes of the x87 extended format in
    // little-endian order; the padding after them is left out.
    std::memcpy(out, &value, 10);
}

long double ExtendedFromBytes(const unsigned char in[10])
{
    // Starting from zero gives the padding bytes beyond the ten copied ones a defined value.
    long double value = 0;
    std::memcpy(&value, in, 10);
    return value;
}

// Builds the extended format by integer arithmetic, so it does not depend on the platform's long
// double. The exponent is rebased from 1023 to 16383 and the leading 1, implicit in a double,
// becomes the explicit top bit of the mantissa. For 1.0 the mantissa is 0x8000000000000000 and the
// exponent 0x3FFF, stored as seven bytes 00, then 80 FF 3F.
void DoubleToExtended(double value, unsigned char out[10])
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const bool negative = (bits >> 63) != 0;
    const int exp11 = int((bits >> 52) & 0x7FF);
    const quint64 frac = bits & ((quint64(1) << 52) - 1);

    quint64 mantissa = 0;
    int exponent = 0;
    if (exp11 == 0x7FF) {
        exponent = 0x7FFF;
        mantissa = (quint64(1) << 63) | (frac << 11);
        if (frac != 0)
            mantissa |= quint64(1) << 62; // quiet NaN
    } else if (exp11 == 0) {
        if (frac != 0) {
            // Subnormal double: normalise, the extended range holds it.
            const int shift = std::countl_zero(frac);
            mantissa = frac << shift;
            // The smallest subnormal has frac 1 and shift 63, which gives mantissa 2^63 and
            // exponent 15309, that is 2^(63 + 15309 - 16383 - 63) = 2^-1074. A zero skips this and
            // keeps mantissa and exponent 0.
            exponent = -1074 + 63 - shift + 16383;
        }
    } else {
        mantissa = (quint64(1) << 63) | (frac << 11);
        exponent = exp11 - 1023 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    // The sign shares the last two bytes with the 15-bit exponent and is set for zeros too, so
    // -0.0 survives the round trip.
    const unsigned se = unsigned(exponent) | (negative ? 0x8000u : 0u);
    out[8] = static_cast<unsigned char>(se & 0xFF);
    out[9] = static_cast<unsigned char>(se >> 8);
}

double ExtendedToDouble(const unsigned char in[10])
{
    quint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= quint64(in[i]) << (8 * i);
    const unsigned se = unsigned(in[8]) | (unsigned(in[9]) << 8);
    const bool negative = (se & 0x8000u) != 0;
    const int exponent = int(se & 0x7FFF);

    double result;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit; only the fraction bits below it tell infinity
        // from NaN.
        if ((mantissa << 1) == 0)
            result = std::numeric_limits<double>::infinity();
        else
            result = std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa == 0) {
        result = 0.0;
    } else {
        // value = mantissa * 2^(exponent - 16383 - 63); the integer to double
        // conversion rounds to nearest even, ldexp scales exactly (or to
        // infinity / towards zero outside the double range).
        int e = exponent - 16383 - 63;
        if (exponent == 0)
            e = 1 - 16383 - 63; // extended denormal
        result = std::ldexp(static_cast<double>(mantissa), e);
    }
    return negative ? -result : result;
}

// ---------------------------------------------------------------------------
// TWriter

TWriter::TWriter(QIODevice& stream, int bufferSize)
    : FStream(stream), FBuffer(size_t(qMax(bufferSize, 16)))
{
}

// Hands the remaining bytes to the device, which must therefore still exist and be open. A write
// failure here stays unseen, so call FlushBuffer beforehand where it matters.
TWriter::~TWriter()
{
    try {
        FlushBuffer();
    } catch (const Exception&) {
        // A destructor must not throw; callers that care flush themselves.
    }
}

void TWriter::FlushBuffer()
{
    if (FBufPos == 0)
        return;
    const qint64 n = FBufPos;
    // Emptied before the write: after a failure the destructor finds nothing left and does not
    // send the same bytes a second time.
    FBufPos = 0;
    if (FStream.write(FBuffer.data(), n) != n)
        throw EWriteError();
}

qint64 TWriter::Position() const
{
    // Bytes still in the buffer count as written, so the result is the logical position, ahead of
    // the device's own.
    return FStream.pos() + FBufPos;
}

void TWriter::Write(const void* data, qint64 count)
{
    if (count <= 0)
        return;
    const auto* p = static_cast<const char*>(data);
    const qsizetype cap = qsizetype(FBuffer.size());
    // The buffer goes out first so that the order of the bytes is kept. A block of at least the
    // buffer's size then bypasses the buffer; a smaller one always fits into the emptied buffer.
    if (FBufPos + count > cap) {
        FlushBuffer();
        if (count >= cap) {
            if (FStream.write(p, count) != count)
                throw EWriteError();
            return;
        }
    }
    std::memcpy(FBuffer.data() + FBufPos, p, size_t(count));
    FBufPos += count;
}

void TWriter::WriteValue(TValueType type)
{
    const quint8 b = type;
    Write(&b, 1);
}

namespace {

template <typename T>
void PutLE(unsigned char* out, T value)
{
    PutLittleEndian<T>(out, value);
}

template <typename T>
T GetLE(const unsigned char* in)
{
    return GetLittleEndian<T>(in);
}

} // namespace

// Picks the shortest form that holds the value: 127 takes two bytes with its tag, 128 takes three
// as vaInt16, 40000 takes five as vaInt32.
void TWriter::WriteInteger(qint32 value)
{
    unsigned char buf[5];
    if (value >= -128 && value <= 127) {
        buf[0] = vaInt8;
        buf[1] = static_cast<unsigned char>(static_cast<qint8>(value));
        Write(buf, 2);
    } else if (value >= -32768 && value <= 32767) {
        buf[0] = vaInt16;
        PutLE<qint16>(buf + 1, qint16(value));
        Write(buf, 3);
    } else {
        buf[0] = vaInt32;
        PutLE<qint32>(buf + 1, value);
        Write(buf, 5);
    }
}

void TWriter::WriteInt64(qint64 value)
{
    // Values in the 32-bit range use the short forms, which ReadInteger accepts as well; only
    // larger ones get vaInt64, which ReadInteger refuses.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteInteger(qint32(value));
        return;
    }
    unsigned char buf[9];
    buf[0] = vaInt64;
    PutLE<qint64>(buf + 1, value);
    Write(buf, 9);
}

void TWriter::WriteFloat(double value)
{
    unsigned char buf[11];
    buf[0] = vaExtended;
    DoubleToExtended(value, buf + 1);
    Write(buf, 11);
}

void TWriter::WriteExtended(long double value)
{
    unsigned char buf[11];
    buf[0] = vaExtended;
    ExtendedToBytes(value, buf + 1);
    Write(buf, 11);
}

void TWriter::WriteBoolean(bool value)
{
    WriteValue(value ? vaTrue : vaFalse);
}

void TWriter::WriteString(QStringView value)
{
    // The reader decodes vaString and vaLString as code page 1252, so these forms are used only
    // for pure ASCII, where both encodings agree. A single character above 127 sends the whole
    // text as UTF-8.
    bool ascii = true;
    for (QChar c : value) {
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    }
    unsigned char head[5];
    if (!ascii) {
        const QByteArray utf8 = value.toUtf8();
        head[0] = vaUTF8String;
        // The length counts encoded bytes, not characters: "Füße" has four characters but is
        // stored with length 6.
        PutLE<qint32>(head + 1, qint32(utf8.size()));
        Write(head, 5);
        Write(utf8);
        return;
    }
    const QByteArray bytes = value.toLatin1();
    // The short form has a one-byte length, so 255 characters still fit and 256 need the four-byte
    // length of vaLString.
    if (bytes.size() < 256) {
        head[0] = vaString;
        head[1] = static_cast<unsigned char>(bytes.size());
        Write(head, 2);
    } else {
        head[0] = vaLString;
        PutLE<qint32>(head + 1, qint32(bytes.size()));
        Write(head, 5);
    }
    Write(bytes);
}

void TWriter::WriteWideString(QStringView value)
{
    unsigned char head[5];
    head[0] = vaWString;
    // The count is in UTF-16 units, not bytes; a character outside the basic plane counts as two.
    PutLE<qint32>(head + 1, qint32(value.size()));
    Write(head, 5);
    QByteArray bytes(value.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < value.size(); ++i)
        PutLE<quint16>(out + 2 * i, value[i].unicode());
    Write(bytes);
}

void TWriter::WriteBinary(QByteArrayView data)
{
    unsigned char head[5];
    head[0] = vaBinary;
    PutLE<qint32>(head + 1, qint32(data.size()));
    Write(head, 5);
    Write(data.data(), data.size());
}

// The length stands before the data, so save first writes into memory, where the final size
// becomes known. An exception from save leaves this writer untouched.
void TWriter::WriteBinaryValue(const std::function<void(QIODevice&)>& save)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    save(buffer);
    buffer.close();
    WriteBinary(bytes);
}

// ---------------------------------------------------------------------------
// TReader

TReader::TReader(QIODevice& stream, int bufferSize)
    : FStream(stream), FBuffer(size_t(qMax(bufferSize, 16)))
{
}

// Leaves a seekable device just behind the last byte consumed, so that other code can go on
// reading there.
TReader::~TReader()
{
    SyncPosition();
}

qint64 TReader::Position() const
{
    // After a block of 4096 bytes has been fetched from the start and 10 of them consumed, the
    // device stands at 4096 and 4086 are unread, which gives 10.
    return FStream.pos() - (FBufEnd - FBufPos);
}

qint64 TReader::Remaining() const
{
    const qint64 buffered = FBufEnd - FBufPos;
    // A sequential device has no total size, so only the bytes it has available at this moment
    // count.
    if (FStream.isSequential())
        return buffered + FStream.bytesAvailable();
    return buffered + qMax<qint64>(0, FStream.size() - FStream.pos());
}

void TReader::SyncPosition()
{
    // The seek must come before the buffer is emptied, because Position is computed from the
    // unread bytes. A sequential device cannot go back, so its unread bytes are dropped.
    if (FBufEnd - FBufPos > 0 && !FStream.isSequential())
        FStream.seek(Position());
    FBufPos = FBufEnd = 0;
}

// Replaces the buffer's content, so call it only when everything in it has been consumed. Fewer
// bytes than asked for are accepted; none at all, or an error, throws and leaves the buffer empty.
void TReader::FillBuffer()
{
    FBufPos = 0;
    FBufEnd = 0;
    const qint64 n = FStream.read(FBuffer.data(), qint64(FBuffer.size()));
    if (n <= 0)
        throw EReadError();
    FBufEnd = n;
}

void TReader::Read(void* data, qint64 count)
{
    if (count < 0)
        throw EReadError();
    auto* p = static_cast<char*>(data);
    // A value may straddle two blocks: each pass copies what the buffer still holds and the next
    // one refills it. If the data ends midway, the bytes copied so far stay in the target and
    // EReadError is thrown.
    while (count > 0) {
        qint64 avail = FBufEnd - FBufPos;
        if (avail == 0) {
            if (count >= qint64(FBuffer.size())) {
                // Large blocks go straight from the device.
                const qint64 n = FStream.read(p, count);
                if (n != count)
                    throw EReadError();
                return;
            }
            FillBuffer();
            avail = FBufEnd;
        }
        const qint64 n = qMin(avail, count);
        std::memcpy(p, FBuffer.data() + FBufPos, size_t(n));
        FBufPos += n;
        p += n;
        count -= n;
    }
}

QByteArray TReader::ReadBytes(qint64 count)
{
    // Checked before the allocation, so a damaged length cannot request memory far beyond the data
    // that is there.
    if (count < 0 || count > Remaining())
        throw EReadError();
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    Read(bytes.data(), count);
    return bytes;
}

TValueType TReader::ReadValue()
{
    quint8 b;
    Read(&b, 1);
    return static_cast<TValueType>(b);
}

// Looks at the next tag without consuming it, filling the buffer if necessary; throws at the end
// of the data.
TValueType TReader::NextValue()
{
    if (FBufEnd - FBufPos == 0)
        FillBuffer();
    return static_cast<TValueType>(static_cast<quint8>(FBuffer[size_t(FBufPos)]));
}

qint32 TReader::ReadInt32Raw()
{
    unsigned char buf[4];
    Read(buf, 4);
    return GetLE<qint32>(buf);
}

// Reads an Int32 count of units of UnitSize bytes and checks that so many
// bytes are left.
qint32 TReader::ReadCount(qint64 unitSize)
{
    const qint32 n = ReadInt32Raw();
    // The product is formed in 64 bits: the largest count, 2147483647, times 2 would overflow 32
    // bits and could slip past the comparison.
    if (n < 0 || qint64(n) * unitSize > Remaining())
        throw EReadError();
    return n;
}

// Reads a count stored as a tagged integer, for a caller about to read that many entries. With
// minEntryBytes 3, a count of 1000 needs at least 3000 remaining bytes; a minimum below 1 is taken
// as 1.
qint32 TReader::ReadListCount(qint64 minEntryBytes)
{
    const qint32 n = ReadInteger();
    if (n < 0 || qint64(n) * (minEntryBytes > 1 ? minEntryBytes : 1) > Remaining())
        throw EReadError();
    return n;
}

// Expects the tag to be consumed already and passed in. Narrow values are sign-extended, so the
// byte FF after vaInt8 gives -1; a tag that is no integer throws.
qint64 TReader::ReadIntegerPayload(TValueType type)
{
    unsigned char buf[8];
    switch (type) {
    case vaInt8:
        Read(buf, 1);
        return static_cast<qint8>(buf[0]);
    case vaInt16:
        Read(buf, 2);
        return GetLE<qint16>(buf);
    case vaInt32:
        Read(buf, 4);
        return GetLE<qint32>(buf);
    case vaInt64:
        Read(buf, 8);
        return GetLE<qint64>(buf);
    default:
        throw EReadError();
    }
}

qint32 TReader::ReadInteger()
{
    const TValueType t = ReadValue();
    // A 64-bit value is refused rather than cut down to 32 bits.
    if (t != vaInt8 && t != vaInt16 && t != vaInt32)
        throw EReadError();
    return qint32(ReadIntegerPayload(t));
}

qint64 TReader::ReadInt64()
{
    return ReadIntegerPayload(ReadValue());
}

double TReader::ReadFloat()
{
    const TValueType t = ReadValue();
    if (t == vaExtended) {
        unsigned char buf[10];
        Read(buf, 10);
        return ExtendedToDouble(buf);
    }
    // Integer forms are accepted where a float is expected; beyond 2^53 a 64-bit integer may be
    // rounded.
    return double(ReadIntegerPayload(t));
}

long double TReader::ReadExtended()
{
    const TValueType t = ReadValue();
    if (t == vaExtended) {
        unsigned char buf[10];
        Read(buf, 10);
        return ExtendedFromBytes(buf);
    }
    // Every 64-bit integer fits the 64-bit mantissa exactly.
    return static_cast<long double>(ReadIntegerPayload(t));
}

bool TReader::ReadBoolean()
{
    return ReadValue() == vaTrue;
}

QString TReader::ReadString()
{
    const TValueType t = ReadValue();
    switch (t) {
    case vaString: {
        quint8 len;
        Read(&len, 1);
        return DecodeCp1252(ReadBytes(len));
    }
    case vaLString:
        return DecodeCp1252(ReadBytes(ReadCount(1)));
    case vaUTF8String:
        return QString::fromUtf8(ReadBytes(ReadCount(1)));
    case vaWString: {
        const qint32 n = ReadCount(2);
        const QByteArray bytes = ReadBytes(qint64(n) * 2);
        QString s(n, Qt::Uninitialized);
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (qint32 i = 0; i < n; ++i)
            s[i] = QChar(GetLE<quint16>(in + 2 * i));
        return s;
    }
    default:
        throw EReadError();
    }
}

QString TReader::ReadFieldText()
{
    // The tag has to be peeked at first, because ReadString consumes it and returns only the text.
    // Only the two code page 1252 forms go through the soft hyphen conversion; Unicode forms are
    // returned unchanged.
    const TValueType t = NextValue();
    const QString text = ReadString();
    return t == vaString || t == vaLString ? SoftHyphensFromCp1252(text) : text;
}

QByteArray TReader::ReadBinary()
{
    if (ReadValue() != vaBinary)
        throw EReadError();
    return ReadBytes(ReadCount(1));
}

// With another tag it returns false without calling load, and the tag byte is already consumed.
// Otherwise load sees a buffer holding just this value, and this reader stands behind the value
// however much load reads.
bool TReader::ReadBinaryValue(const std::function<void(QIODevice&)>& load)
{
    if (ReadValue() != vaBinary)
        return false;
    QByteArray bytes = ReadBytes(ReadCount(1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    load(buffer);
    return true;
}

void TReader::ReadListBegin()
{
    if (ReadValue() != vaList)
        throw EReadError();
}

void TReader::ReadListEnd()
{
    if (ReadValue() != vaNull)
        throw EReadError();
}

// Only peeks, so the closing vaNull is still there for ReadListEnd once the loop over the entries
// stops.
bool TReader::EndOfList()
{
    return NextValue() == vaNull;
}

void TReader::SkipValue()
{
    // Lists nest; a depth counter instead of recursion keeps damaged data
    // with deep nesting from exhausting the stack.
    qint64 depth = 0;
    // Runs until one complete value is passed. For a list with one vaInt8 entry the depth goes to
    // 1 at vaList, stays 1 over the entry and returns to 0 at vaNull, which ends the loop; a
    // simple value ends it after one pass.
    do {
        const TValueType t = ReadValue();
        qint64 skip = 0;
        switch (t) {
        case vaNull:
            if (depth > 0)
                --depth;
            break;
        case vaList:
            ++depth;
            break;
        case vaInt8: skip = 1; break;
        case vaInt16: skip = 2; break;
        case vaInt32: skip = 4; break;
        case vaExtended: skip = 10; break;
        case vaInt64: skip = 8; break;
        case vaFalse:
        case vaTrue:
            break;
        case vaString: {
            quint8 len;
            Read(&len, 1);
            skip = len;
            break;
        }
        case vaBinary:
        case vaLString:
        case vaUTF8String:
            skip = ReadCount(1);
            break;
        case vaWString:
            skip = qint64(ReadCount(2)) * 2;
            break;
        default:
            throw EReadError();
        }
        if (skip > 0) {
            // Rejects a length beyond the end before any of the payload is consumed.
            if (skip > Remaining())
                throw EReadError();
            char scratch[256];
            while (skip > 0) {
                const qint64 n = qMin<qint64>(skip, sizeof scratch);
                Read(scratch, n);
                skip -= n;
            }
        }
    } while (depth > 0);
}

// Passes a record through memory: what Write stores is what Read gets, from the first byte on.
// Exceptions from either function reach the caller.
void ThroughRecord(const std::function<void(TWriter&)>& Write, const std::function<void(TReader&)>& Read)
{
    QByteArray Bytes;
    {
        // The inner block ends the writer's life before reading starts; its destructor flushes the
        // last bytes into Bytes. Out is declared first so that it is destroyed after Writer and is
        // still open for that flush.
        QBuffer Out(&Bytes);
        Out.open(QIODevice::WriteOnly);
        TWriter Writer(Out);
        Write(Writer);
    }
    QBuffer In(&Bytes);
    In.open(QIODevice::ReadOnly);
    TReader Reader(In);
    Read(Reader);
}
