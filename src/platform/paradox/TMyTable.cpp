#include "platform/paradox/TMyTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

extern "C" {
#include <paradox.h>
}

namespace {

std::function<QString(const QByteArray&)>& Decoder()
{
    static std::function<QString(const QByteArray&)> decoder;
    return decoder;
}

void CollectError(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg)
        *static_cast<QString*>(data) = QString::fromLocal8Bit(msg);
}

quint32 LE(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uchar>(b[at + i]);
    return v;
}

// Width of a decimal (BCD) field in the record, whatever its decimals.
constexpr quint32 BcdFieldBytes = 17;

// Length a field of the given type must have (0: any length from Min to
// Max); false for a type the reader does not know.
bool FieldLengthFits(quint32 type, quint32 length)
{
    switch (type) {
    case pxfAlpha:
    case pxfBytes: return length >= 1 && length <= 255;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc: return length == 4;
    case pxfShort: return length == 2;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return length == 8;
    case pxfLogical: return length == 1;
    // A decimal field's size byte holds its number of decimals.
    case pxfBCD: return length <= 32;
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic: return length >= 10 && length <= 250;
    default: return false;
    }
}

// Checks a table file before pxlib reads it, so that a damaged, cut-off or
// encrypted file is refused instead of sending pxlib beyond its buffers or
// round a block chain without end: the header numbers against the file's
// size, no encryption, field types with their lengths adding up to the
// record size, and the chain of data blocks inside the file, without a
// loop, holding the records the header counts.
bool TableLooksSound(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    const QByteArray h = f.read(0x78);
    if (h.size() < 0x58)
        return false;
    const quint32 recordSize = LE(h, 0x00, 2);
    const quint32 headerSize = LE(h, 0x02, 2);
    const quint32 fileType = LE(h, 0x04, 1);
    const quint32 blockKb = LE(h, 0x05, 1);
    const quint32 records = LE(h, 0x06, 4);
    const quint32 fileBlocks = LE(h, 0x0C, 2);
    const quint32 firstBlock = LE(h, 0x0E, 2);
    const quint32 fields = LE(h, 0x21, 2);
    const quint32 encryption = LE(h, 0x25, 4);
    const quint32 version = LE(h, 0x39, 1);
    // Only tables (indexed or not), in the versions 3.0 to 7.
    if ((fileType != 0 && fileType != 2) || version < 3 || version > 12)
        return false;
    if (recordSize == 0 || headerSize < 0x58 || headerSize > size || blockKb < 1 || blockKb > 32 || fields == 0
        || fields > 255)
        return false;
    // Tables from version 4.0 on have a longer header with a second
    // encryption word; the first one then reads 0xFF00FF00.
    const bool longHeader = version >= 5;
    const int fieldInfo = longHeader ? 0x78 : 0x58;
    if (encryption != 0 && !(longHeader && encryption == 0xFF00FF00u))
        return false;
    if (longHeader && (h.size() < 0x78 || LE(h, 0x5C, 4) != 0))
        return false;
    if (quint32(fieldInfo) + 2 * fields > headerSize)
        return false;
    f.seek(fieldInfo);
    const QByteArray info = f.read(2 * fields);
    if (info.size() != int(2 * fields))
        return false;
    quint32 sum = 0;
    for (quint32 i = 0; i < fields; ++i) {
        const quint32 type = LE(info, int(2 * i), 1);
        const quint32 length = LE(info, int(2 * i + 1), 1);
        if (!FieldLengthFits(type, length))
            return false;
        sum += type == pxfBCD ? BcdFieldBytes : length;
    }
    if (sum != recordSize)
        return false;

    const qint64 blockBytes = qint64(blockKb) * 1024;
    if (headerSize + qint64(fileBlocks) * blockBytes > size)
        return false;
    // Every record lies in a block: a block holds (block size - 6) / record size.
    const qint64 perBlock = (blockBytes - 6) / recordSize;
    if (qint64(records) > perBlock * fileBlocks)
        return false;
    // Walk the chain of data blocks from the first one.
    QList<bool> seen(qsizetype(fileBlocks) + 1, false);
    qint64 counted = 0;
    quint32 block = firstBlock;
    while (block != 0) {
        if (block > fileBlocks || seen[block])
            return false;
        seen[block] = true;
        if (!f.seek(headerSize + qint64(block - 1) * blockBytes))
            return false;
        const QByteArray b = f.read(6);
        if (b.size() != 6)
            return false;
        // Offset of the block's last record; minus one record for an empty block.
        const qint32 lastOffset = qint16(LE(b, 4, 2));
        if (lastOffset < 0 && lastOffset != -qint32(recordSize))
            return false;
        if (lastOffset >= 0) {
            if (lastOffset % qint32(recordSize) != 0 || lastOffset / qint32(recordSize) + 1 > perBlock)
                return false;
            counted += lastOffset / qint32(recordSize) + 1;
        }
        block = LE(b, 0, 2);
    }
    return counted == qint64(records);
}

void BootOnce()
{
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
}

} // namespace

void TMyTable::SetAnsiDecoder(std::function<QString(const QByteArray&)> D)
{
    Decoder() = std::move(D);
}

QString TMyTable::DecodeAnsi(const QByteArray& Bytes)
{
    return Decoder() ? Decoder()(Bytes) : QString::fromLatin1(Bytes);
}

// ---------------------------------------------------------------------------
// Fields

bool TMyField::IsNull() const
{
    // A picture's or binary value's emptiness shows in its length; a text
    // ends at its first zero byte, which may be its first.
    if (FBlobs && (FBlobType == pxfMemoBLOb || FBlobType == pxfFmtMemoBLOb))
        ReadPending();
    return FNull;
}

QByteArray TMyField::AsBytes() const
{
    ReadPending();
    return FNull ? QByteArray() : FText;
}

int TMyField::AsInteger() const
{
    ReadPending();
    if (FNull)
        return 0;
    switch (FKind) {
    case TKind::Integer:
    case TKind::Logical:
        return static_cast<int>(qBound<qint64>(qint64(std::numeric_limits<int>::min()), FInt, qint64(std::numeric_limits<int>::max())));
    case TKind::Float:
        if (std::isnan(FFloat))
            return 0;
        return static_cast<int>(qBound<double>(std::numeric_limits<int>::min(), std::trunc(FFloat),
                                               std::numeric_limits<int>::max()));
    case TKind::Bytes: return 0;
    case TKind::Text: {
        bool ok = false;
        const int v = AsString().trimmed().toInt(&ok);
        if (!ok)
            throw ETabError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(AsString()));
        return v;
    }
    case TKind::Other:
        break;
    }
    return 0;
}

double TMyField::AsFloat() const
{
    ReadPending();
    if (FNull)
        return 0.0;
    switch (FKind) {
    case TKind::Integer:
    case TKind::Logical: return static_cast<double>(FInt);
    case TKind::Float: return FFloat;
    case TKind::Text: return AsString().trimmed().toDouble();
    case TKind::Bytes:
    case TKind::Other: break;
    }
    return 0.0;
}

QString TMyField::AsString() const
{
    ReadPending();
    if (FNull)
        return QString();
    switch (FKind) {
    case TKind::Text: return TMyTable::DecodeAnsi(FText);
    case TKind::Integer:
    case TKind::Logical: return QString::number(FInt);
    case TKind::Float: return QString::number(FFloat, 'g', 15);
    case TKind::Bytes:
    case TKind::Other: break;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Table

TMyTable::TMyTable() = default;

TMyTable::~TMyTable()
{
    Close();
}

QString TMyTable::FindTableFile(const QString& Folder, const QString& TableName)
{
    QString name = TableName;
    // The name stays inside its folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return QString();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".DB");
    const QDir dir(Folder);
    if (!dir.exists())
        return QString();
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (QString::compare(e, name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

namespace {

// Largest table file that is read: the tables of a media database are far
// smaller; anything above is refused before records are held in memory.
constexpr qint64 MaxTableBytes = 256ll * 1024 * 1024;
// Largest value of one memo or binary field (a text or a picture).
constexpr quint32 MaxBlobBytes = 32u * 1024 * 1024;
// Largest sum of the memo and binary values that records point to when an
// earlier record points to the same value. A sound table gives every record
// values of its own, which the blob file's size bounds; records pointing at
// one large value again and again would make the readers that take each
// record's value read far more than the file holds.
constexpr qint64 MaxSharedBlobBytes = 256ll * 1024 * 1024;

bool IsBlobType(char type)
{
    return type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfGraphic || type == pxfOLE;
}

bool IsMemoType(char type)
{
    return type == pxfMemoBLOb || type == pxfFmtMemoBLOb;
}

// Bytes a picture field keeps before the picture.
constexpr quint32 GraphicLeader = 8;

// The table's blob file (".MB"): memo texts and binary values longer than
// the part of a field kept in the record, opened read-only. Every place is
// checked against the file's blocks before anything is taken from it.
class TBlobFile
{
public:
    explicit TBlobFile(const QString& File) : FName(File) {}

    // Where the value that a field's last 10 bytes point to (Pointer: block
    // offset and index, Length: the value's length) begins in the file;
    // false when the file is missing or the place does not hold such a
    // value. Nothing of the value itself is read.
    bool Locate(quint32 Pointer, quint32 Length, qint64& At)
    {
        if (!FTried) {
            FTried = true;
            FFile.setFileName(FName);
            if (!FName.isEmpty() && FFile.open(QIODevice::ReadOnly))
                FSize = FFile.size();
        }
        constexpr qint64 Block = 4096;
        const qint64 offset = Pointer & 0xFFFFFF00u;
        const quint32 index = Pointer & 0xFFu;
        if (!FFile.isOpen() || Length == 0 || Length > MaxBlobBytes || offset == 0 || offset % Block != 0
            || offset + 3 > FSize || !FFile.seek(offset))
            return false;
        const QByteArray head = FFile.read(12);
        if (head.size() < 3)
            return false;
        const auto byte = [&head](int At) { return quint32(static_cast<uchar>(head[At])); };
        if (byte(0) == 2) {
            // A value of its own: type, 4K blocks (2 bytes), length (4), modification (2), then the bytes.
            if (index != 0xFF || head.size() < 9)
                return false;
            const qint64 blocks = LE(head, 1, 2);
            if (LE(head, 3, 4) != Length || 9 + qint64(Length) > blocks * Block || offset + 9 + qint64(Length) > FSize)
                return false;
            At = offset + 9;
            return true;
        }
        if (byte(0) == 3) {
            // A block shared by up to 64 small values, each with a 5-byte
            // entry: offset / 16, length / 16 rounded up, modification (2),
            // length mod 16 (16 for a multiple).
            if (index > 63 || !FFile.seek(offset + 12 + qint64(index) * 5))
                return false;
            const QByteArray entry = FFile.read(5);
            if (entry.size() != 5)
                return false;
            const qint64 start = qint64(static_cast<uchar>(entry[0])) * 16;
            const qint64 units = static_cast<uchar>(entry[1]);
            const qint64 rest = static_cast<uchar>(entry[4]);
            if (units < 1 || (units - 1) * 16 + rest != qint64(Length) || start < 12 + 64 * 5
                || start + qint64(Length) > Block || offset + start + qint64(Length) > FSize)
                return false;
            At = offset + start;
            return true;
        }
        return false;
    }

    // The value at Pointer of Length bytes; false as for Locate.
    bool Read(quint32 Pointer, quint32 Length, QByteArray& Value)
    {
        qint64 at = 0;
        if (!Locate(Pointer, Length, at) || !FFile.seek(at))
            return false;
        Value = FFile.read(qint64(Length));
        return Value.size() == qint64(Length);
    }

private:
    QString FName;
    QFile FFile;
    qint64 FSize = 0;
    bool FTried = false;
};

// A table whose values do not fit in memory (damaged or built to exhaust it).
ETabError TableTooLarge(const QString& Name)
{
    return ETabError(QStringLiteral("Die Tabelle %1 ist zu groß oder beschädigt: ihre Texte und Bilder passen "
                                    "nicht in den Speicher.")
                         .arg(Name),
                     2, Name);
}

// Thrown when the values that records share exceed MaxSharedBlobBytes.
struct ETableTooLarge
{
};

// A picture field keeps 8 bytes of its own before the picture; texts end
// at their first zero byte.
void TrimBlobValue(char Type, QByteArray& Value)
{
    if (Type == pxfGraphic)
        Value = Value.mid(GraphicLeader);
    if (IsMemoType(Type)) {
        if (const qsizetype z = Value.indexOf('\0'); z >= 0)
            Value.truncate(z);
    }
}

// The places in the blob file the records of a table point to while it
// opens: each is checked, and the bytes of places pointed to again are
// summed up.
struct TBlobPlaces
{
    explicit TBlobPlaces(const QString& File) : File(File) {}
    TBlobFile File;
    QSet<QByteArray> Seen;
    qint64 Shared = 0;
};

// A memo or binary field from the record's bytes: the part kept in the
// record (the field's length less 10 bytes) when the value fits there;
// otherwise only its place in the blob file, checked, is noted (Pointer,
// Length), and Pending is set. False when the value cannot be read.
bool ReadBlobField(const char* Data, int FieldLength, char Type, TBlobPlaces& Places, bool& IsNull, QByteArray& Value,
                   bool& Pending, quint32& Pointer, quint32& Length)
{
    const QByteArray tail(Data + FieldLength - 10, 10);
    Pointer = LE(tail, 0, 4);
    Length = LE(tail, 4, 4);
    const int leader = FieldLength - 10;
    Pending = false;
    IsNull = Length == 0;
    if (IsNull)
        return true;
    if (Length <= quint32(leader)) {
        Value = QByteArray(Data, int(Length));
        TrimBlobValue(Type, Value);
        IsNull = Value.isEmpty();
        return true;
    }
    qint64 at = 0;
    if (!Places.File.Locate(Pointer, Length, at))
        return false;
    QByteArray key(9, Qt::Uninitialized);
    std::memcpy(key.data(), &Pointer, 4);
    std::memcpy(key.data() + 4, &Length, 4);
    key[8] = Type;
    if (Places.Seen.contains(key)) {
        Places.Shared += Length;
        if (Places.Shared > MaxSharedBlobBytes)
            throw ETableTooLarge();
    } else {
        Places.Seen.insert(key);
    }
    Pending = true;
    // Whether a text is empty shows when it is read; a picture is empty
    // when it holds no more than its leader.
    IsNull = Type == pxfGraphic && Length <= GraphicLeader;
    return true;
}

} // namespace

// The blob file of an open table, shared by the fields whose values wait in
// it: each value is read when its field is read, from the file opened for
// that read alone (read-only, shared) and checked again, so an open table
// holds no more than its records.
class TBlobSource
{
public:
    TBlobSource(const QString& File, const QString& TableName) : FFile(File), FTableName(TableName) {}
    void Read(quint32 Pointer, quint32 Length, char Type, QByteArray& Value) const
    {
        TBlobFile file(FFile);
        QByteArray bytes;
        if (!file.Read(Pointer, Length, bytes))
            throw ETabError(QStringLiteral("Ein Text oder Bild der Tabelle %1 kann nicht gelesen werden.").arg(FTableName),
                            2, FTableName);
        TrimBlobValue(Type, bytes);
        Value = bytes;
    }

private:
    QString FFile;
    QString FTableName;
};

void TMyField::ReadPending() const
{
    if (!FBlobs)
        return;
    QByteArray value;
    FBlobs->Read(FBlobPointer, FBlobLength, FBlobType, value);
    FBlobs.reset();
    FText = value;
    FNull = value.isEmpty();
}

namespace {

// Frees a value of pxlib's record and the text or bytes it holds.
void FreeValue(pxdoc_t* px, char type, pxval_t* v)
{
    switch (type) {
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfOLE:
    case pxfBytes:
    case pxfBCD:
        if (!v->isnull && v->value.str.val)
            px->free(px, v->value.str.val);
        break;
    default: break;
    }
    px->free(px, v);
}

// One record's values as pxlib gives them, freed with the document.
void TakeValue(pxdoc_t* px, char type, pxval_t* v, bool& isNull, qint64& i, double& d, QByteArray& text)
{
    isNull = v->isnull != 0;
    switch (type) {
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        if (!isNull && v->value.str.val && v->value.str.len > 0)
            text = QByteArray(v->value.str.val, v->value.str.len);
        // Texts end at their first zero byte.
        if (const qsizetype z = text.indexOf('\0'); z >= 0)
            text.truncate(z);
        if (!isNull && v->value.str.val)
            px->free(px, v->value.str.val);
        break;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime: i = v->value.lval; break;
    case pxfLogical: i = v->value.lval != 0 ? 1 : 0; break;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp: d = v->value.dval; break;
    case pxfBCD:
        // pxlib gives a decimal as its digits with a point.
        if (!isNull && v->value.str.val) {
            d = QByteArray(v->value.str.val, v->value.str.len).toDouble();
            px->free(px, v->value.str.val);
        }
        break;
    default:
        if (!isNull && v->value.str.val)
            px->free(px, v->value.str.val);
        break;
    }
}


// Whether a field's stored bytes are all zero: how a table keeps an empty
// number, date, time or flag (a stored zero has its sign bit set).
bool AllZero(const char* Data, int Length)
{
    return std::all_of(Data, Data + Length, [](char c) { return c == 0; });
}

// A decimal field as stored: the first byte holds the sign (bit 7 set for
// a positive value) and the number of decimals, the other 16 bytes 32
// digits of 4 bits, the last Decimals of them behind the point; a negative
// value is stored with every bit inverted. False for a digit above 9.
bool DecodeBcd(const char* Data, int Decimals, double& Value)
{
    const bool negative = (static_cast<uchar>(Data[0]) & 0x80) == 0;
    const uchar flip = negative ? 0xFF : 0x00;
    if (Decimals < 0 || Decimals > 32)
        return false;
    QByteArray digits;
    for (int nibble = 2; nibble < 34; ++nibble) {
        const uchar byte = static_cast<uchar>(Data[nibble / 2]) ^ flip;
        const int digit = nibble % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (digit > 9)
            return false;
        if (nibble == 34 - Decimals)
            digits += '.';
        digits += char('0' + digit);
    }
    bool ok = false;
    Value = digits.toDouble(&ok);
    if (negative)
        Value = -Value;
    return ok;
}

// Whether a field type is a number, date, time or flag kept in the record.
bool IsNumericType(char type)
{
    switch (type) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
    case pxfLogical:
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
    case pxfBCD: return true;
    default: return false;
    }
}

} // namespace

void TMyTable::ReadAll(const QString& File)
{
    BootOnce();
    // Read-only and shared: pxlib's own open would ask for write access.
    FILE* fp = std::fopen(QFile::encodeName(File).constData(), "rb");
    if (!fp)
        throw ETabError(QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden.").arg(FTableName), 0, FTableName);
    QString lastError;
    pxdoc_t* px = PX_new3(CollectError, nullptr, nullptr, nullptr, &lastError);
    if (!px) {
        std::fclose(fp);
        throw ETabError(QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden.").arg(FTableName), 0, FTableName);
    }
    struct TCloser
    {
        pxdoc_t* Px;
        FILE* Fp;
        bool Opened = false;
        ~TCloser()
        {
            if (Opened)
                PX_close(Px);
            PX_delete(Px);
            std::fclose(Fp);
        }
    } closer{px, fp};
    if (PX_open_fp(px, fp) < 0)
        throw ETabError(QStringLiteral("Die Tabelle %1 ist beschädigt.").arg(FTableName), 2, FTableName);
    closer.Opened = true;
    const int records = qMax(0, PX_get_num_records(px));
    const int fieldCount = qMax(0, PX_get_num_fields(px));
    pxfield_t* fields = PX_get_fields(px);
    QList<char> types;
    // Where each field starts in the record and how long it is, and the
    // decimals of a decimal field.
    QList<int> offsets, lengths, decimals;
    bool withBlobs = false;
    int recordSize = 0;
    for (int i = 0; i < fieldCount && fields; ++i) {
        FNames << TMyTable::DecodeAnsi(QByteArray(fields[i].px_fname ? fields[i].px_fname : ""));
        types << fields[i].px_ftype;
        const int length = fields[i].px_ftype == pxfBCD ? int(BcdFieldBytes) : fields[i].px_flen;
        offsets << recordSize;
        lengths << length;
        decimals << (fields[i].px_ftype == pxfBCD ? fields[i].px_fdc : 0);
        recordSize += length;
        withBlobs = withBlobs || IsBlobType(fields[i].px_ftype);
    }
    // Memo and binary fields are read from the record's bytes here (pxlib
    // would open the blob file for writing), and so are decimals and the
    // empty state of numbers and dates, which pxlib does not tell.
    QByteArray raw(qMax(recordSize, PX_get_recordsize(px)), '\0');
    const QString base = QFileInfo(File).completeBaseName();
    const QString blobFile = withBlobs ? FindTableFile(QFileInfo(File).path(), base + QStringLiteral(".MB")) : QString();
    TBlobPlaces places(blobFile);
    if (withBlobs)
        FBlobs = std::make_shared<const TBlobSource>(blobFile, FTableName);
    const auto damaged = [this](int Record) {
        return ETabError(QStringLiteral("Der Datensatz %1 der Tabelle %2 kann nicht gelesen werden.")
                             .arg(Record + 1)
                             .arg(FTableName),
                         2, FTableName);
    };
    FRows.reserve(records);
    for (int r = 0; r < records; ++r) {
        pxval_t** values = PX_retrieve_record(px, r);
        if (!values)
            throw damaged(r);
        if (!PX_get_record(px, r, raw.data())) {
            for (int i = 0; i < FNames.size(); ++i)
                if (values[i])
                    FreeValue(px, types.value(i), values[i]);
            px->free(px, values);
            throw damaged(r);
        }
        QList<TMyField> row;
        row.reserve(FNames.size());
        for (int i = 0; i < FNames.size(); ++i) {
            TMyField f;
            f.FName = FNames[i];
            pxval_t* v = values[i];
            if (IsBlobType(types.value(i))) {
                if (v)
                    FreeValue(px, types.value(i), v);
                const bool text = types.value(i) == pxfMemoBLOb || types.value(i) == pxfFmtMemoBLOb;
                f.FKind = text ? TMyField::TKind::Text : TMyField::TKind::Bytes;
                bool read = false;
                bool tooLarge = false;
                bool pending = false;
                try {
                    read = lengths[i] >= 10 && offsets[i] + lengths[i] <= raw.size()
                        && ReadBlobField(raw.constData() + offsets[i], lengths[i], types.value(i), places, f.FNull,
                                         f.FText, pending, f.FBlobPointer, f.FBlobLength);
                } catch (const ETableTooLarge&) {
                    tooLarge = true;
                }
                if (read && pending) {
                    f.FBlobs = FBlobs;
                    f.FBlobType = types.value(i);
                }
                if (!read) {
                    for (int k = i + 1; k < FNames.size(); ++k)
                        if (values[k])
                            FreeValue(px, types.value(k), values[k]);
                    px->free(px, values);
                    if (tooLarge)
                        throw TableTooLarge(FTableName);
                    throw damaged(r);
                }
            } else if (v && IsNumericType(types.value(i))) {
                bool isNull = true;
                qint64 iv = 0;
                double dv = 0.0;
                QByteArray text;
                TakeValue(px, types.value(i), v, isNull, iv, dv, text);
                px->free(px, v);
                const char* at = raw.constData() + offsets[i];
                const bool inside = offsets[i] + lengths[i] <= raw.size();
                f.FNull = !inside || AllZero(at, lengths[i]);
                f.FKind = types.value(i) == pxfLogical ? TMyField::TKind::Logical
                    : types.value(i) == pxfNumber || types.value(i) == pxfCurrency || types.value(i) == pxfTimestamp
                        || types.value(i) == pxfBCD
                    ? TMyField::TKind::Float
                    : TMyField::TKind::Integer;
                if (!f.FNull && types.value(i) == pxfBCD && !DecodeBcd(at, decimals[i], dv)) {
                    for (int k = i + 1; k < FNames.size(); ++k)
                        if (values[k])
                            FreeValue(px, types.value(k), values[k]);
                    px->free(px, values);
                    throw damaged(r);
                }
                if (!f.FNull) {
                    f.FInt = iv;
                    f.FFloat = dv;
                }
            } else if (v) {
                bool isNull = true;
                qint64 iv = 0;
                double dv = 0.0;
                QByteArray text;
                TakeValue(px, types.value(i), v, isNull, iv, dv, text);
                f.FNull = isNull;
                switch (types.value(i)) {
                case pxfAlpha:
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb: f.FKind = TMyField::TKind::Text; break;
                case pxfShort:
                case pxfLong:
                case pxfAutoInc:
                case pxfDate:
                case pxfTime: f.FKind = TMyField::TKind::Integer; break;
                case pxfLogical: f.FKind = TMyField::TKind::Logical; break;
                case pxfNumber:
                case pxfCurrency:
                case pxfTimestamp:
                case pxfBCD: f.FKind = TMyField::TKind::Float; break;
                default: f.FKind = TMyField::TKind::Other; break;
                }
                f.FInt = iv;
                f.FFloat = dv;
                f.FText = text;
                px->free(px, v);
            }
            row << f;
        }
        px->free(px, values);
        FRows << row;
    }
}

void TMyTable::Open()
{
    Close();
    const QString file = FindTableFile(FDatabaseName, FTableName);
    if (file.isEmpty())
        throw ETabError(QStringLiteral("Die Tabelle %1 existiert nicht.").arg(FTableName), 0, FTableName);
    if (QFileInfo(file).size() > MaxTableBytes || !TableLooksSound(file))
        throw ETabError(QStringLiteral("Die Tabelle %1 ist beschädigt.").arg(FTableName), 2, FTableName);
    try {
        ReadAll(file);
    } catch (const std::bad_alloc&) {
        Close();
        throw TableTooLarge(FTableName);
    } catch (...) {
        Close();
        throw;
    }
    FActive = true;
    CancelRange();
}

void TMyTable::Close()
{
    FActive = false;
    FNames.clear();
    FBlobs.reset();
    FRows.clear();
    FView.clear();
    FFields.clear();
    FRecNo = 0;
    FEof = true;
}

bool TMyTable::Active() const
{
    return FActive;
}

int TMyTable::RecordCount() const
{
    return FActive ? int(FView.size()) : 0;
}

QStringList TMyTable::FieldNames() const
{
    return FNames;
}

int TMyTable::FieldCount() const
{
    return int(FNames.size());
}

void TMyTable::RequireOpen() const
{
    if (!FActive)
        throw ETabError(QStringLiteral("Tabelle \"%1\": Operation bei geschlossener Datenmenge nicht ausführbar")
                            .arg(FTableName),
                        0, FTableName);
}

int TMyTable::FieldPos(const QString& Name) const
{
    for (int i = 0; i < FNames.size(); ++i)
        if (QString::compare(FNames[i], Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TMyTable::First()
{
    RequireOpen();
    FRecNo = 0;
    LoadRecord();
}

void TMyTable::Next()
{
    RequireOpen();
    if (FEof)
        return;
    ++FRecNo;
    LoadRecord();
}

void TMyTable::LoadRecord()
{
    FEof = FRecNo >= FView.size();
    if (FEof) {
        // Past the end the fields are there, empty.
        FFields.clear();
        for (const QString& name : FNames) {
            TMyField f;
            f.FName = name;
            FFields << f;
        }
        return;
    }
    FFields = FRows[FView[FRecNo]];
}

void TMyTable::SetRange(const QStringList& Keys, const QList<int>& Values, const QStringList& OrderBy)
{
    RequireOpen();
    QList<int> keyPos, orderPos;
    for (const QString& k : Keys) {
        const int p = FieldPos(k);
        if (p < 0)
            throw ETabError(QStringLiteral("Feld \"%1\" in Tabelle \"%2\" nicht gefunden!").arg(k, FTableName), 3,
                            FTableName, k);
        keyPos << p;
    }
    for (const QString& k : OrderBy) {
        const int p = FieldPos(k);
        if (p < 0)
            throw ETabError(QStringLiteral("Feld \"%1\" in Tabelle \"%2\" nicht gefunden!").arg(k, FTableName), 3,
                            FTableName, k);
        orderPos << p;
    }
    FView.clear();
    for (int r = 0; r < FRows.size(); ++r) {
        bool match = true;
        for (int k = 0; k < keyPos.size() && match; ++k)
            match = FRows[r][keyPos[k]].AsInteger() == Values.value(k);
        if (match)
            FView << r;
    }
    if (!orderPos.isEmpty())
        std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
            for (int p : orderPos) {
                const double x = FRows[a][p].AsFloat(), y = FRows[b][p].AsFloat();
                if (x != y)
                    return x < y;
            }
            return false;
        });
    First();
}

void TMyTable::CancelRange()
{
    FView.clear();
    for (int r = 0; r < FRows.size(); ++r)
        FView << r;
    if (FActive)
        First();
}

bool TMyTable::FindKey(const QString& Key, int Value)
{
    RequireOpen();
    const int p = FieldPos(Key);
    if (p < 0)
        throw ETabError(QStringLiteral("Feld \"%1\" in Tabelle \"%2\" nicht gefunden!").arg(Key, FTableName), 3,
                        FTableName, Key);
    for (int i = 0; i < FView.size(); ++i)
        if (FRows[FView[i]][p].AsInteger() == Value) {
            FRecNo = i;
            LoadRecord();
            return true;
        }
    FRecNo = int(FView.size());
    LoadRecord();
    return false;
}

TMyField& TMyTable::Fields(int Index)
{
    RequireOpen();
    if (Index < 0 || Index >= FFields.size())
        throw ETabError(QStringLiteral("Feld %1 in Tabelle \"%2\" nicht gefunden!").arg(Index).arg(FTableName), 3,
                        FTableName);
    return FFields[Index];
}

TMyField* TMyTable::FindField(const QString& Name)
{
    for (TMyField& f : FFields)
        if (QString::compare(f.FName, Name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TMyField& TMyTable::FieldByName(const QString& Name)
{
    if (TMyField* f = FindField(Name))
        return *f;
    throw ETabError(QStringLiteral("Feld '%1' nicht gefunden").arg(Name), 3, FTableName, Name);
}
