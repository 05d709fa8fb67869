// A picture as the bytes of a PNG file, for tests that hand pictures over as
// file contents.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <vector>

inline QByteArray PngBytes(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

// A PNG of Width x Height RGB pixels of one colour, its rows deflated one
// at a time: a picture of 12000 x 12000 pixels in some 440 KB, made without
// its pixels in memory.
inline QByteArray PlainPng(quint32 Width, quint32 Height, QRgb Colour)
{
    const auto Chunk = [](QByteArray& Png, const char* Type, const QByteArray& Data) {
        char Length[4];
        qToBigEndian(quint32(Data.size()), Length);
        Png.append(Length, 4);
        const QByteArray Body = QByteArray(Type, 4) + Data;
        Png += Body;
        char Crc[4];
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(Body.constData()), uInt(Body.size()))), Crc);
        Png.append(Crc, 4);
    };
    QByteArray Png("\x89PNG\r\n\x1a\n", 8), Header(13, '\0');
    qToBigEndian(Width, Header.data());
    qToBigEndian(Height, Header.data() + 4);
    Header[8] = 8;
    Header[9] = 2;
    Chunk(Png, "IHDR", Header);
    std::vector<uchar> Row(size_t(Width) * 3 + 1, 0);
    for (quint32 X = 0; X < Width; ++X) {
        Row[1 + X * 3] = uchar(qRed(Colour));
        Row[2 + X * 3] = uchar(qGreen(Colour));
        Row[3 + X * 3] = uchar(qBlue(Colour));
    }
    z_stream Stream{};
    deflateInit(&Stream, 9);
    QByteArray Data;
    std::vector<uchar> Out(1 << 16);
    for (quint32 Y = 0; Y <= Height; ++Y) {
        Stream.next_in = Row.data();
        Stream.avail_in = Y < Height ? uInt(Row.size()) : 0;
        do {
            Stream.next_out = Out.data();
            Stream.avail_out = uInt(Out.size());
            deflate(&Stream, Y < Height ? Z_NO_FLUSH : Z_FINISH);
            Data.append(reinterpret_cast<const char*>(Out.data()), qsizetype(Out.size() - Stream.avail_out));
        } while (Stream.avail_out == 0);
    }
    deflateEnd(&Stream);
    Chunk(Png, "IDAT", Data);
    Chunk(Png, "IEND", QByteArray());
    return Png;
}
