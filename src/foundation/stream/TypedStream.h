// The typed value stream: the binary value encoding in which every file and
// memory image of the program is written (layout documents, undo snapshots,
// the field clipboard, the sheet-schema file, medium data and graphic-font
// files). Each value is one type byte and its payload; numbers are
// little-endian. TWriter and TReader are buffered and work on any QIODevice
// (QFile, QBuffer); they never use QDataStream.
#pragma once
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

class QIODevice;

// Raised for a wrong value type, a premature end of data, an impossible
// length and similar damage. The default text is the program's read-error
// message; the field factory passes its own ("Unbekannter Feldtyp!").
class EReadError : public Exception
{
public:
    EReadError();
    explicit EReadError(const QString& message) : Exception(message) {}
};

// Raised when the device refuses to take written bytes (disk full, closed).
class EWriteError : public Exception
{
public:
    EWriteError();
    explicit EWriteError(const QString& message) : Exception(message) {}
};

// The German text of EReadError().
QString ReadErrorText();

// Type byte of a value.
enum TValueType : quint8
{
    vaNull = 0,        // end of list
    vaList = 1,        // begin of list
    vaInt8 = 2,        // 1 byte, signed
    vaInt16 = 3,       // 2 bytes, signed
    vaInt32 = 4,       // 4 bytes, signed
    vaExtended = 5,    // 10 bytes, x87 80-bit extended float
    vaString = 6,      // 1 length byte, Windows-1252 bytes
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,     // Int32 byte count, bytes
    vaSet = 11,
    vaLString = 12,    // Int32 length, Windows-1252 bytes
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,    // Int32 character count, UTF-16LE characters
    vaInt64 = 19,      // 8 bytes, signed
    vaUTF8String = 20, // Int32 byte count, UTF-8 bytes
};

// Values declared as extended floats are held as long double, which on
// x86-64 Linux is the x87 80-bit format of the stream itself: its first ten
// bytes are the stream's ten bytes, so every pattern (denormals, infinities,
// NaNs with their payloads, unnormals) is kept exactly.
static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10,
              "long double must be the x87 80-bit extended format");

// The ten bytes of an extended float and back, copied bit for bit.
void ExtendedToBytes(long double value, unsigned char out[10]);
long double ExtendedFromBytes(const unsigned char in[10]);

// Converts a double to the 10 bytes of an x87 extended float (exact) and back
// (rounded to nearest). Explicit bit work for values held as double or float.
void DoubleToExtended(double value, unsigned char out[10]);
double ExtendedToDouble(const unsigned char in[10]);

// Little-endian integers as the stream's payloads hold them; also for raw
// data beside the typed values (the object storages of a document).
template <typename T>
void PutLittleEndian(unsigned char* out, T value)
{
    using U = std::make_unsigned_t<T>;
    const U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <typename T>
T GetLittleEndian(const unsigned char* in)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= U(in[i]) << (8 * i);
    return static_cast<T>(u);
}

// Buffered writer of typed values. The buffer reaches the device in
// FlushBuffer() and, at the latest, when the writer is destroyed; callers that
// must know about write failures call FlushBuffer() themselves.
class TWriter
{
public:
    explicit TWriter(QIODevice& stream, int bufferSize = 1024);
    ~TWriter();
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    // Integer in the smallest form: code 2 for -128..127, 3 for
    // -32768..32767, else 4.
    void WriteInteger(qint32 value);
    // 64-bit integer: as WriteInteger inside the 32-bit range, else code 19.
    void WriteInt64(qint64 value);
    // A 32-bit ARGB colour, written through WriteInt64 as unsigned value.
    void WriteColor(quint32 argb) { WriteInt64(qint64(argb)); }
    // Always code 5 (extended), also for values held as single floats.
    void WriteFloat(double value);
    // Code 5 with the ten bytes of a value held as extended, unchanged.
    void WriteExtended(long double value);
    void WriteBoolean(bool value);
    // Pure ASCII text as code 6 (length below 256) or 12; text with any
    // character above 127 as code 20 with its UTF-8 bytes.
    void WriteString(QStringView value);
    // Code 18 with UTF-16LE characters. The program's own records use
    // WriteString; this exists for data shared with other writers.
    void WriteWideString(QStringView value);
    // Code 10, Int32 byte count, the bytes.
    void WriteBinary(QByteArrayView data);
    // Lets Save fill a memory stream and writes its content as one binary
    // block (code 10).
    void WriteBinaryValue(const std::function<void(QIODevice&)>& save);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    // Raw type byte.
    void WriteValue(TValueType type);
    // Raw bytes, no type byte.
    void Write(const void* data, qint64 count);
    void Write(QByteArrayView data) { Write(data.data(), data.size()); }

    // Hands the buffer to the device; throws EWriteError when it refuses.
    void FlushBuffer();
    // Position in the device of the next byte written.
    qint64 Position() const;

private:
    QIODevice& FStream;
    std::vector<char> FBuffer;
    qsizetype FBufPos = 0;
};

// Buffered reader of typed values. Every failure raises EReadError; lengths
// and counts are checked against the bytes left before anything is allocated.
// When the reader is destroyed (or SyncPosition() is called) the device is put
// back to the first byte the reader has not consumed, so raw data may follow
// the typed values.
class TReader
{
public:
    explicit TReader(QIODevice& stream, int bufferSize = 1024);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // Consumes and returns the next type byte.
    TValueType ReadValue();
    // Returns the next type byte without consuming it.
    TValueType NextValue();

    // Accepts codes 2, 3, 4.
    qint32 ReadInteger();
    // An Integer count of entries of a list that follows; a negative count,
    // or more entries than the bytes left can hold at MinEntryBytes each,
    // raises EReadError.
    qint32 ReadListCount(qint64 minEntryBytes);
    // Accepts code 19 and codes 2, 3, 4.
    qint64 ReadInt64();
    // A colour written with WriteColor (or any 32-bit value).
    quint32 ReadColor() { return quint32(ReadInt64()); }
    // Code 5; any other code is read as a 64-bit integer and converted.
    double ReadFloat();
    // As ReadFloat for values held as extended: code 5 keeps all ten bytes.
    long double ReadExtended();
    // True only for type byte 9; every other byte counts as False and is
    // consumed (its payload is not).
    bool ReadBoolean();
    // Codes 6 and 12 (Windows-1252), 18 (UTF-16LE) and 20 (UTF-8).
    QString ReadString();
    // A field text: as ReadString, but a text in the Windows-1252 codings
    // (6, 12) of older documents gets soft hyphens in place of its "¦"
    // marks; the Unicode codings keep every character as written.
    QString ReadFieldText();
    // Code 10.
    QByteArray ReadBinary();
    // When the next type byte is not 10, consumes only that byte and returns
    // false. Otherwise reads the block into a memory stream, hands it (open,
    // at position 0) to Load and returns true.
    bool ReadBinaryValue(const std::function<void(QIODevice&)>& load);
    void ReadListBegin();
    void ReadListEnd();
    // True when the next type byte is the end of a list (not consumed).
    bool EndOfList();
    // Consumes the next value with its whole payload; a list up to and
    // including its end marker.
    void SkipValue();

    // Raw bytes, no type byte.
    void Read(void* data, qint64 count);
    QByteArray ReadBytes(qint64 count);

    // Position in the device of the next byte to be consumed.
    qint64 Position() const;
    // Bytes left from Position() to the end of the device.
    qint64 Remaining() const;
    // Puts the device at Position() and drops the buffer.
    void SyncPosition();

private:
    void FillBuffer();
    qint32 ReadInt32Raw();
    qint32 ReadCount(qint64 unitSize);
    qint64 ReadIntegerPayload(TValueType type);

    QIODevice& FStream;
    std::vector<char> FBuffer;
    qsizetype FBufPos = 0;
    qsizetype FBufEnd = 0;
};

// Writes a record with Write and hands a reader of the bytes written to
// Read: what a reader makes of values as a file carries them.
void ThroughRecord(const std::function<void(TWriter&)>& Write, const std::function<void(TReader&)>& Read);
