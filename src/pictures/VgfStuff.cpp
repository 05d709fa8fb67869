#include "pictures/VgfStuff.h"
#include "foundation/runtime/Compression.h"
#include "foundation/runtime/RtlFunctions.h"
#include "pictures/PictureFormats.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {

// The constants of the keystream: part of the format, the same in reader
// and writer.
constexpr long double kSeedDivisor = 65599.0L;
constexpr long double kOffset1 = 3.1415926535897932L;
constexpr double kOffset2 = 2.718281828459045;
constexpr int kExponent = 5;
constexpr double kDecimals = 1e10;
constexpr double kFactor = 1048573.0;

// The largest BMP a picture may inflate to.
constexpr qint64 kMaxBmpBytes = qint64(1) << 30;
// A BMP's file and info headers with the largest colour table.
constexpr qint64 kBmpHeadBytes = 14 + 124 + 12 + 256 * 4;

QString MsgVersion(int Version)
{
    return Format("Eine VGF-Datei der Version %d kann nicht gelesen werden!", Version);
}

void PutLE16(QByteArray& b, quint16 v)
{
    b.append(char(v)).append(char(v >> 8));
}

void PutLE32(QByteArray& b, quint32 v)
{
    PutLE16(b, quint16(v));
    PutLE16(b, quint16(v >> 16));
}

// Little-endian reads from a stream; a stream that ends early fails like a
// damaged picture.
quint32 ReadLE(QIODevice& Stream, int Bytes)
{
    char b[4] = {};
    if (Stream.read(b, Bytes) != Bytes)
        throw EDecompressionError(QStringLiteral("Fehler beim Entpacken [Error-Code: -5]"));
    quint32 v = 0;
    for (int i = Bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(b[i]);
    return v;
}

// Reads up to Count bytes (what the stream still holds).
QByteArray ReadUpTo(QIODevice& Stream, qint64 Count)
{
    if (!Stream.isSequential())
        Count = std::min(Count, std::max<qint64>(0, Stream.size() - Stream.pos()));
    return Stream.read(std::max<qint64>(0, Count));
}

} // namespace

TVgfKeystream::TVgfKeystream(int Variant, quint16 Seed) : FVariant(Variant == 1 ? 1 : 2)
{
    FState1 = Seed / kSeedDivisor;
    FState2 = double(FState1);
}

quint8 TVgfKeystream::Next()
{
    double state;
    if (FVariant == 1) {
        long double v = std::pow(FState1 + kOffset1, static_cast<long double>(kExponent));
        FState1 = v - std::trunc(v);
        state = double(FState1);
    } else {
        double v = std::pow(FState2 + kOffset2, double(kExponent));
        v = std::trunc(v * kDecimals) / kDecimals;
        FState2 = v - std::trunc(v);
        state = FState2;
    }
    return quint8(qint64(std::trunc(state * kFactor)) & 0xFF);
}

void TVgfKeystream::Combine(QByteArray& Bytes)
{
    for (char& c : Bytes)
        c = char(quint8(c) ^ Next());
}

TVGFImage::TVGFImage() : Text(QStringLiteral("Erstellt mit Mervalo von Varno"))
{
}

void TVGFImage::LoadFromStream(QIODevice& Stream)
{
    const quint8 version = quint8(ReadLE(Stream, 1));
    if (version > 2)
        throw EStreamError(MsgVersion(version));
    const quint32 seed = ReadLE(Stream, 4);
    ReadLE(Stream, 2); // reserved
    const quint32 skip = ReadLE(Stream, 2);
    if (ReadUpTo(Stream, skip).size() != qsizetype(skip))
        throw EDecompressionError(QStringLiteral("Fehler beim Entpacken [Error-Code: -5]"));
    const quint32 headerLength = ReadLE(Stream, 2);
    QByteArray header = ReadUpTo(Stream, headerLength);
    TVgfKeystream keys(version == 1 ? 1 : 2, quint16(seed));
    keys.Combine(header);

    QBuffer h(&header);
    h.open(QIODevice::ReadOnly);
    const quint32 textLength = ReadLE(h, 2);
    const QByteArray text = ReadUpTo(h, textLength);
    const quint32 skip3 = ReadLE(h, 2);
    ReadUpTo(h, skip3);
    const qint32 n = qint32(ReadLE(h, 4));

    QByteArray picture = ReadUpTo(Stream, std::max<qint32>(0, n));
    keys.Combine(picture);
    // The BMP's head is judged by the one decoder's gate before the rest is
    // inflated, and no more is inflated than a BMP of its size holds: its
    // headers, colours and rows of at most four bytes a pixel.
    const QByteArray head = DecompressPrefix(picture, kBmpHeadBytes);
    const TGPDecodeResult gate = TGPImageDecoder::Check(head);
    if (gate.Status == TGPStatus::OutOfMemory)
        throw TGPImageDecoder::EPictureTooLarge(gate.Message);
    const QSize size = TGPImageDecoder::PeekSize(head);
    if (!head.startsWith("BM") || !size.isValid())
        throw EDecompressionError(QStringLiteral("Fehler beim Entpacken [Error-Code: -3]"));
    const qint64 most = kBmpHeadBytes + qint64(size.width()) * size.height() * 4 + qint64(size.height()) * 4;
    const QByteArray bmp = DecompressBuf(picture, 0, std::min(most, kMaxBmpBytes));
    const QImage image = DecodePicture(bmp);
    if (image.isNull())
        throw EDecompressionError(QStringLiteral("Fehler beim Entpacken [Error-Code: -3]"));
    FBitmap = image;
    Text = DecodeCp1252(text);
    Version = version;
}

void TVGFImage::LoadFromData(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TVGFImage::SaveToStream(QIODevice& Stream) const
{
    const QByteArray text = EncodeCp1252(Text);
    if (text.size() + 8 > 65535)
        throw EStreamError(QStringLiteral("Der Text der VGF-Datei ist zu lang."));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        if (!FBitmap.save(&buffer, "BMP"))
            throw EStreamError(QStringLiteral("Das Bild kann nicht gespeichert werden."));
    }
    QByteArray picture = CompressBuf(bmp);
    QByteArray header;
    PutLE16(header, quint16(text.size()));
    header.append(text);
    PutLE16(header, 0);
    PutLE32(header, quint32(picture.size()));
    const quint32 seed = quint32(header.size()) + quint32(picture.size());
    TVgfKeystream keys(Version == 1 ? 1 : 2, quint16(seed));
    keys.Combine(header);
    keys.Combine(picture);

    QByteArray out;
    out.append(char(Version));
    PutLE32(out, seed);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, quint16(header.size()));
    out.append(header);
    out.append(picture);
    if (Stream.write(out) != out.size())
        throw EStreamError(QStringLiteral("Das Bild kann nicht gespeichert werden."));
}

QByteArray TVGFImage::SaveToData() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

void RegisterVgfFormat()
{
    TPictureFormat format;
    format.Name = QStringLiteral("VGF");
    format.Description = QStringLiteral("Varno's Grafik Format");
    format.Extensions = {QStringLiteral(".vgf")};
    format.Decode = [](const QByteArray& bytes) {
        try {
            TVGFImage vgf;
            vgf.LoadFromData(bytes);
            return vgf.Bitmap();
        } catch (const TGPImageDecoder::EPictureTooLarge&) {
            throw;
        } catch (const Exception&) {
            return QImage();
        }
    };
    format.Encode = [](const QImage& image) {
        TVGFImage vgf;
        vgf.SetBitmap(image);
        return vgf.SaveToData();
    };
    RegisterPictureFormat(format);
}
