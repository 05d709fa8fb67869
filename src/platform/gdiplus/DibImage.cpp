#include "platform/gdiplus/DibImage.h"

#include "platform/gdiplus/TGPImageDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace {

quint32 U32(const uchar* P)
{
    return qFromLittleEndian<quint32>(P);
}

quint16 U16(const uchar* P)
{
    return qFromLittleEndian<quint16>(P);
}

// The value of a colour channel under a bit mask, scaled to 0..255.
int Channel(quint32 Pixel, quint32 Mask)
{
    if (Mask == 0)
        return 0;
    const int Shift = std::countr_zero(Mask);
    const quint32 Max = Mask >> Shift;
    return int(((Pixel & Mask) >> Shift) * 255 / Max);
}

// The most pixels a byte of runs paints (255 for a pair of bytes), and the
// pixels a run-length bitmap may declare whatever its data hold (64 MB).
constexpr qint64 RunPixelsPerByte = 128;
constexpr qint64 RunsAnySize = qint64(4096) * 4096;

// The pixels of a run-length compressed bitmap (Bits bits an index, 4 or
// 8) into Image, from the Length bytes at Data: pairs of a count and an
// index (two indices taking turns in 4 bits), or a 0 and an escape: 0 the
// end of a row, 1 the end of the bitmap, 2 a move by the two bytes after
// it, more a run of that many indices as they are, filled up to whole
// words. Rows count from the bottom unless TopDown. Pixels no run reaches
// stay transparent; runs past the bitmap's edges are cut off there.
void DecodeRuns(QImage& Image, const QList<QRgb>& Table, int Bits, bool TopDown, const uchar* Data, qsizetype Length)
{
    const qint64 Width = Image.width(), Height = Image.height();
    qint64 X = 0, Y = 0;
    QRgb* const Pixels = reinterpret_cast<QRgb*>(Image.bits());
    const qsizetype Stride = Image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto Put = [&](qint64 At, quint32 Index) {
        if (At < Width && Y < Height)
            Pixels[(TopDown ? Y : Height - 1 - Y) * Stride + At] = Table[int(Index)];
    };
    qsizetype I = 0;
    while (I + 1 < Length && Y < Height) {
        const quint32 Count = Data[I], Value = Data[I + 1];
        I += 2;
        if (Count > 0) {
            const qint64 N = std::min<qint64>(Count, std::max<qint64>(Width - X, 0));
            for (qint64 K = 0; K < N; ++K)
                Put(X + K, Bits == 8 ? Value : (K % 2 == 0 ? Value >> 4 : Value & 0x0F));
            X += Count;
            continue;
        }
        switch (Value) {
        case 0: // end of the row
            X = 0;
            ++Y;
            break;
        case 1: // end of the bitmap
            return;
        case 2: // a move
            if (I + 1 >= Length)
                return;
            X += Data[I];
            Y += Data[I + 1];
            I += 2;
            break;
        default: { // indices as they are
            const qsizetype Bytes = Bits == 8 ? qsizetype(Value) : qsizetype(Value + 1) / 2;
            const qsizetype Have = std::min<qsizetype>(Bytes, Length - I);
            for (qint64 K = 0; K < qint64(Value) && (Bits == 8 ? K : K / 2) < Have && X + K < Width; ++K)
                Put(X + K, Bits == 8 ? Data[I + K] : (K % 2 == 0 ? Data[I + K / 2] >> 4 : Data[I + K / 2] & 0x0F));
            X += Value;
            I += Bytes + (Bytes % 2);
            break;
        }
        }
    }
}

} // namespace

namespace DibImage {

QImage Decode(const uchar* Info, qsizetype InfoLen, const uchar* Bits, qsizetype BitsLen, bool Alpha)
{
    if (!Info || InfoLen < 12)
        return {};
    const quint32 HeaderSize = U32(Info);
    qint64 Width = 0, Height = 0;
    int BitCount = 0;
    quint32 Compression = 0, ClrUsed = 0;
    qsizetype TableEntry = 4;
    if (HeaderSize == 12) { // BITMAPCOREHEADER
        Width = U16(Info + 4);
        Height = qint16(U16(Info + 6));
        BitCount = U16(Info + 10);
        TableEntry = 3;
    } else if (HeaderSize >= 40 && HeaderSize <= quint32(InfoLen)) {
        Width = qint32(U32(Info + 4));
        Height = qint32(U32(Info + 8));
        BitCount = U16(Info + 14);
        Compression = U32(Info + 16);
        ClrUsed = U32(Info + 32);
    } else {
        return {};
    }
    const bool TopDown = Height < 0;
    if (TopDown)
        Height = -Height;
    if (Width <= 0 || Height <= 0 || !TGPImageDecoder::SizeAllowed(Width, Height))
        return {};

    if (Compression == 4 || Compression == 5) { // JPEG or PNG inside
        if (!Bits || BitsLen <= 0)
            return {};
        const TGPDecodeResult R = TGPImageDecoder::Decode(QByteArray(reinterpret_cast<const char*>(Bits), BitsLen));
        return R.Ok() ? R.Image : QImage();
    }
    // Run-length forms: 1 of 8 bits an index, 2 of 4 bits.
    const bool Runs = (Compression == 1 && BitCount == 8) || (Compression == 2 && BitCount == 4);
    if (Compression != 0 && Compression != 3 && !Runs)
        return {};
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32)
        return {};

    // Colour masks follow a 40-byte header for BI_BITFIELDS; larger
    // headers hold them inside.
    quint32 RMask = 0, GMask = 0, BMask = 0;
    qsizetype TableStart = qsizetype(HeaderSize);
    if (BitCount == 16) {
        RMask = 0x7C00; GMask = 0x03E0; BMask = 0x001F;
    } else if (BitCount == 32) {
        RMask = 0xFF0000; GMask = 0xFF00; BMask = 0xFF;
    }
    if (Compression == 3) {
        if (InfoLen < 40 + 12)
            return {};
        RMask = U32(Info + 40);
        GMask = U32(Info + 44);
        BMask = U32(Info + 48);
        if (HeaderSize == 40)
            TableStart += 12;
    }

    QList<QRgb> Table;
    if (BitCount <= 8) {
        const qint64 Max = qint64(1) << BitCount;
        const qint64 Count = ClrUsed == 0 || ClrUsed > quint32(Max) ? Max : ClrUsed;
        if (TableStart + Count * TableEntry > InfoLen)
            return {};
        for (qint64 I = 0; I < Count; ++I) {
            const uchar* E = Info + TableStart + I * TableEntry;
            Table.append(qRgb(E[2], E[1], E[0]));
        }
        while (Table.size() < Max)
            Table.append(qRgb(0, 0, 0));
    }

    if (Runs) {
        if (!Bits || BitsLen <= 0)
            return {};
        // Two bytes of runs paint at most 255 pixels; what no run reaches
        // stays transparent. Data that cannot paint a large picture they
        // declare are refused before its pixels are made, as a few bytes
        // could otherwise ask for the whole allocation limit.
        if (Width * Height > RunsAnySize && Width * Height > RunPixelsPerByte * BitsLen)
            return {};
        QImage Image(int(Width), int(Height), QImage::Format_ARGB32);
        if (Image.isNull())
            return {};
        Image.fill(Qt::transparent);
        DecodeRuns(Image, Table, BitCount, TopDown, Bits, BitsLen);
        return Image;
    }
    const qint64 Stride = ((Width * BitCount + 31) / 32) * 4;
    if (!Bits || Stride * Height > BitsLen)
        return {};
    QImage Image(int(Width), int(Height),
                 BitCount == 32 && Alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (Image.isNull())
        return {};
    for (qint64 Y = 0; Y < Height; ++Y) {
        const uchar* Row = Bits + (TopDown ? Y : Height - 1 - Y) * Stride;
        QRgb* Out = reinterpret_cast<QRgb*>(Image.scanLine(int(Y)));
        for (qint64 X = 0; X < Width; ++X) {
            switch (BitCount) {
            case 1: Out[X] = Table[(Row[X / 8] >> (7 - X % 8)) & 1]; break;
            case 4: Out[X] = Table[(Row[X / 2] >> (X % 2 ? 0 : 4)) & 0x0F]; break;
            case 8: Out[X] = Table[Row[X]]; break;
            case 16: {
                const quint32 P = U16(Row + 2 * X);
                Out[X] = qRgb(Channel(P, RMask), Channel(P, GMask), Channel(P, BMask));
                break;
            }
            case 24: Out[X] = qRgb(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]); break;
            default: {
                const quint32 P = U32(Row + 4 * X);
                if (Alpha)
                    Out[X] = qRgba(Channel(P, RMask), Channel(P, GMask), Channel(P, BMask), int(P >> 24));
                else
                    Out[X] = qRgb(Channel(P, RMask), Channel(P, GMask), Channel(P, BMask));
                break;
            }
            }
        }
    }
    return Image;
}

QImage DecodePacked(const QByteArray& Dib)
{
    const auto* P = reinterpret_cast<const uchar*>(Dib.constData());
    const qsizetype N = Dib.size();
    if (N < 12)
        return {};
    const quint32 HeaderSize = U32(P);
    if (HeaderSize != 12 && (HeaderSize < 40 || HeaderSize > quint32(N)))
        return {};
    // The pixels follow the header, the masks and the colour table.
    qsizetype Offset = qsizetype(HeaderSize);
    if (HeaderSize == 12) {
        const int BitCount = U16(P + 10);
        if (BitCount <= 8)
            Offset += 3 * (qsizetype(1) << BitCount);
    } else {
        const int BitCount = U16(P + 14);
        const quint32 Compression = U32(P + 16);
        const quint32 ClrUsed = U32(P + 32);
        if (Compression == 3 && HeaderSize == 40)
            Offset += 12;
        if (BitCount <= 8 && BitCount > 0)
            Offset += 4 * qsizetype(ClrUsed == 0 || ClrUsed > (1u << BitCount) ? (1u << BitCount) : ClrUsed);
        else if (ClrUsed <= 256)
            Offset += 4 * qsizetype(ClrUsed);
    }
    if (Offset > N)
        return {};
    return Decode(P, Offset, P + Offset, N - Offset);
}

} // namespace DibImage
