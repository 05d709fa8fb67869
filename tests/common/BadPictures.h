// Small picture files that would cost a decoder gigabytes or minutes: sizes
// far beyond the limits declared by a few bytes, chunks that claim more than
// the file holds, a JPEG of many scans, a format whose size shows only while
// it is decoded. Each is made at test time, with the outcome the one
// decoder gives it.
#pragma once
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtEndian>

#include <vector>

namespace BadPictures {

inline quint32 Crc32(const QByteArray& Bytes)
{
    quint32 Crc = 0xFFFFFFFFu;
    for (const char Ch : Bytes) {
        Crc ^= quint8(Ch);
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

inline void PutBe32(QByteArray& Out, quint32 V)
{
    char B[4];
    qToBigEndian(V, B);
    Out.append(B, 4);
}

inline void PutLe16(QByteArray& Out, quint32 V)
{
    Out.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF));
}

inline void PutLe32(QByteArray& Out, quint32 V)
{
    PutLe16(Out, V & 0xFFFF);
    PutLe16(Out, V >> 16);
}

// A PNG chunk whose length field says Length (its data's own unless given).
inline void AppendChunk(QByteArray& Png, const char* Type, const QByteArray& Data, qint64 Length = -1)
{
    PutBe32(Png, quint32(Length < 0 ? Data.size() : Length));
    QByteArray Body(Type, 4);
    Body += Data;
    Png += Body;
    PutBe32(Png, Crc32(Body));
}

inline QByteArray PngHeader(quint32 Width, quint32 Height, int Depth = 8, int ColourType = 2)
{
    QByteArray Png("\x89PNG\r\n\x1a\n", 8);
    QByteArray Ihdr;
    PutBe32(Ihdr, Width);
    PutBe32(Ihdr, Height);
    Ihdr.append(char(Depth)).append(char(ColourType)).append(QByteArray(3, '\0'));
    AppendChunk(Png, "IHDR", Ihdr);
    return Png;
}

// A PNG whose header claims Width x Height RGB pixels, with a few bytes of
// image data: a decompression bomb's shape without its bulk.
inline QByteArray ClaimedPng(quint32 Width, quint32 Height)
{
    QByteArray Png = PngHeader(Width, Height);
    AppendChunk(Png, "IDAT", QByteArray::fromHex("789c030000000001"));
    AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

// A sound 1 x 1 PNG whose chunk of that type, ahead of the image data,
// claims 0x7FFFFFF0 bytes.
inline QByteArray PngWithLyingChunk(const char* Type)
{
    QByteArray Png = PngHeader(1, 1);
    AppendChunk(Png, Type, QByteArray("Kommentar"), 0x7FFFFFF0);
    AppendChunk(Png, "IDAT", qCompress(QByteArray(4, '\0')).mid(4));
    AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

// A sound white PNG of one bit a pixel, Width x Height: rows of zeros,
// deflated; 16000 x 16000 pixels take 31 KB.
inline QByteArray BlankPng(quint32 Width, quint32 Height)
{
    QByteArray Png = PngHeader(Width, Height, 1, 0);
    const QByteArray Rows(qsizetype((Width + 7) / 8 + 1) * Height, '\0');
    AppendChunk(Png, "IDAT", qCompress(Rows, 9).mid(4));
    AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

// A BMP's file and info headers for Width x Height pixels of Bits bits
// (a negative height stores the top row first), and Rows bytes of pixels.
inline QByteArray Bmp(qint32 Width, qint32 Height, int Bits, const QByteArray& Rows = QByteArray(1, '\0'),
                      quint32 Compression = 0)
{
    QByteArray Out("BM");
    PutLe32(Out, quint32(54 + Rows.size()));
    PutLe32(Out, 0);
    PutLe32(Out, 54);
    PutLe32(Out, 40);
    PutLe32(Out, quint32(Width));
    PutLe32(Out, quint32(Height));
    PutLe16(Out, 1);
    PutLe16(Out, quint32(Bits));
    PutLe32(Out, Compression);
    PutLe32(Out, quint32(Rows.size()));
    Out.append(QByteArray(16, '\0'));
    return Out + Rows;
}

// A progressive JPEG of a small photo-like picture whose last scan is
// repeated until it has Scans scans.
inline QByteArray JpegOfScans(int Scans)
{
    QImage Picture(48, 32, QImage::Format_RGB32);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Picture.setPixel(X, Y, qRgb(X * 5, Y * 7, (X * Y) % 256));
    QByteArray Jpeg;
    {
        QBuffer Buffer(&Jpeg);
        Buffer.open(QIODevice::WriteOnly);
        QImageWriter Writer(&Buffer, "jpeg");
        Writer.setProgressiveScanWrite(true);
        Writer.write(Picture);
    }
    // The last scan: from its marker to the end marker.
    const qsizetype Last = Jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype End = Jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    if (Last < 0 || End < Last)
        return {};
    int Have = 0;
    for (qsizetype At = Jpeg.indexOf(QByteArray("\xFF\xDA", 2)); At >= 0;
         At = Jpeg.indexOf(QByteArray("\xFF\xDA", 2), At + 2))
        ++Have;
    const QByteArray Scan = Jpeg.mid(Last, End - Last);
    QByteArray Out = Jpeg.left(End);
    for (int I = Have; I < Scans; ++I)
        Out += Scan;
    return Out + QByteArray("\xFF\xD9", 2);
}

// A baseline JPEG's frame header claiming Width x Height, with a scan of
// a few bytes.
inline QByteArray ClaimedJpeg(quint16 Width, quint16 Height)
{
    QImage Small(8, 8, QImage::Format_RGB32);
    Small.fill(Qt::gray);
    QByteArray Jpeg;
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    Small.save(&Buffer, "jpeg");
    const qsizetype Sof = Jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (Sof < 0)
        return {};
    qToBigEndian(Height, Jpeg.data() + Sof + 5);
    qToBigEndian(Width, Jpeg.data() + Sof + 7);
    return Jpeg;
}

// A GIF of a screen of Width x Height whose one frame of FrameWidth x
// FrameHeight holds one coded pixel.
inline QByteArray ClaimedGif(quint16 Width, quint16 Height, quint16 FrameWidth = 1, quint16 FrameHeight = 1)
{
    QByteArray Gif("GIF89a");
    PutLe16(Gif, Width);
    PutLe16(Gif, Height);
    Gif.append(char(0x80)).append('\0').append('\0'); // a table of two colours
    Gif.append(QByteArray::fromHex("000000ffffff"));
    Gif.append(char(0x2C));
    PutLe16(Gif, 0);
    PutLe16(Gif, 0);
    PutLe16(Gif, FrameWidth);
    PutLe16(Gif, FrameHeight);
    Gif.append('\0');
    // Codes of two bits and more: clear, colour 0, end.
    Gif.append(char(2)).append(char(2)).append(char(0x44)).append(char(0x01)).append('\0');
    return Gif + QByteArray(";");
}

// A TIFF of Width x Height grey pixels whose one strip is a few bytes.
inline QByteArray ClaimedTiff(quint32 Width, quint32 Height)
{
    QByteArray Tiff("II*\0", 4);
    PutLe32(Tiff, 8);
    const struct
    {
        quint16 Tag, Type;
        quint32 Value;
    } Entries[] = {{256, 4, Width}, {257, 4, Height}, {258, 3, 8},       {259, 3, 1}, {262, 3, 1},
                   {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, Height}, {279, 4, 4}};
    PutLe16(Tiff, quint16(std::size(Entries)));
    for (const auto& E : Entries) {
        PutLe16(Tiff, E.Tag);
        PutLe16(Tiff, E.Type);
        PutLe32(Tiff, 1);
        PutLe32(Tiff, E.Value);
    }
    PutLe32(Tiff, 0);
    return Tiff + QByteArray(4, '\x7f');
}

// An icon whose one picture, a bitmap without its file header, claims
// Width x Height pixels.
inline QByteArray ClaimedIcon(qint32 Width, qint32 Height)
{
    QByteArray Ico;
    PutLe16(Ico, 0);
    PutLe16(Ico, 1);
    PutLe16(Ico, 1);
    Ico.append(QByteArray(4, '\0')); // 256 x 256 in the directory
    PutLe16(Ico, 1);
    PutLe16(Ico, 32);
    PutLe32(Ico, 40 + 16);
    PutLe32(Ico, 22);
    // The bitmap holds the picture and its mask: twice the height.
    Ico += Bmp(Width, 2 * Height, 32, QByteArray(16, '\0')).mid(14);
    return Ico;
}

// A MNG of 30000 x 30000 pixels: its size shows only while it is decoded.
inline QByteArray Mng()
{
    QByteArray Out("\x8aMNG\r\n\x1a\n", 8);
    QByteArray Mhdr;
    for (quint32 V : {30000u, 30000u, 1u, 0u, 0u, 0u, 1u})
        PutBe32(Mhdr, V);
    AppendChunk(Out, "MHDR", Mhdr);
    QByteArray Png = ClaimedPng(30000, 30000);
    Out += Png.mid(8, Png.size() - 8 - 12);
    AppendChunk(Out, "MEND", QByteArray());
    return Out;
}

struct TCase
{
    const char* Name;
    // File name extension with its dot.
    const char* Extension;
    QByteArray Bytes;
    // The refusal: the status and German text the decoder gives.
    TGPStatus Status;
    QString Message;
};

inline TCase TooLarge(const char* Name, const char* Extension, QByteArray Bytes, qint64 W, qint64 H)
{
    return {Name, Extension, std::move(Bytes), TGPStatus::OutOfMemory, TGPImageDecoder::MsgTooLarge(W, H)};
}

inline TCase Damaged(const char* Name, const char* Extension, QByteArray Bytes)
{
    return {Name, Extension, std::move(Bytes), TGPStatus::UnknownImageFormat, TGPImageDecoder::MsgNoPicture()};
}

// One file of every kind; each is refused, whatever the machine's memory,
// before any of its pixels is allocated.
inline std::vector<TCase> Cases()
{
    return {
        TooLarge("BMP stored top row first, far beyond the limits", ".bmp", Bmp(40000, -40000, 32), 40000, 40000),
        Damaged("BMP stored top row first without its rows", ".bmp", Bmp(7000, -7000, 24)),
        TooLarge("BMP far beyond the limits", ".bmp", Bmp(40000, 40000, 8), 40000, 40000),
        Damaged("MNG, whose size shows only while it is decoded", ".mng", Mng()),
        Damaged("PNG whose text chunk claims two gigabytes", ".png", PngWithLyingChunk("tEXt")),
        Damaged("PNG whose compressed text chunk claims two gigabytes", ".png", PngWithLyingChunk("zTXt")),
        Damaged("PNG whose colour profile claims two gigabytes", ".png", PngWithLyingChunk("iCCP")),
        Damaged("PNG whose private chunk claims two gigabytes", ".png", PngWithLyingChunk("prVt")),
        Damaged("PNG whose image data claim two gigabytes", ".png", PngWithLyingChunk("IDAT")),
        TooLarge("PNG far beyond the limits", ".png", ClaimedPng(30000, 30000), 30000, 30000),
        TooLarge("sound PNG of 16000 x 16000 pixels in 31 KB", ".png", BlankPng(16000, 16000), 16000, 16000),
        Damaged("PNG whose image data cannot hold its rows", ".png", ClaimedPng(6000, 6000)),
        Damaged("progressive JPEG of 150 scans", ".jpg", JpegOfScans(150)),
        TooLarge("JPEG far beyond the limits", ".jpg", ClaimedJpeg(60000, 60000), 60000, 60000),
        Damaged("JPEG whose scan cannot hold its blocks", ".jpg", ClaimedJpeg(6000, 6000)),
        TooLarge("GIF of a screen far beyond the limits", ".gif", ClaimedGif(65535, 65535), 65535, 65535),
        Damaged("GIF whose coded pixels cannot fill its screen", ".gif", ClaimedGif(7000, 7000)),
        Damaged("GIF of no screen height whose frame cannot be filled", ".gif", ClaimedGif(60000, 0, 30000, 500)),
        TooLarge("TIFF far beyond the limits", ".tif", ClaimedTiff(60000, 60000), 60000, 60000),
        TooLarge("icon far beyond the limits", ".ico", ClaimedIcon(60000, 60000), 60000, 60000),
    };
}

} // namespace BadPictures
