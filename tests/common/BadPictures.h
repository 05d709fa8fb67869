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

#include <algorithm>
#include <array>
#include <map>
#include <utility>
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

// A GIF frame of Width x Height at the screen's corner holding one coded
// pixel.
inline QByteArray GifFrame(quint16 Width, quint16 Height)
{
    QByteArray Frame(1, char(0x2C));
    PutLe16(Frame, 0);
    PutLe16(Frame, 0);
    PutLe16(Frame, Width);
    PutLe16(Frame, Height);
    Frame.append('\0');
    // Codes of two bits and more: clear, colour 0, end.
    Frame.append(char(2)).append(char(2)).append(char(0x44)).append(char(0x01)).append('\0');
    return Frame;
}

// A GIF of a screen of Width x Height whose one frame of FrameWidth x
// FrameHeight holds one coded pixel; the frames of More follow it.
inline QByteArray ClaimedGif(quint16 Width, quint16 Height, quint16 FrameWidth = 1, quint16 FrameHeight = 1,
                             const QByteArray& More = QByteArray())
{
    QByteArray Gif("GIF89a");
    PutLe16(Gif, Width);
    PutLe16(Gif, Height);
    Gif.append(char(0x80)).append('\0').append('\0'); // a table of two colours
    Gif.append(QByteArray::fromHex("000000ffffff"));
    return Gif + GifFrame(FrameWidth, FrameHeight) + More + QByteArray(";");
}

// A TIFF of one directory: each tag with its LONG values (several are
// stored behind the directory), and the pieces of data whose places and
// lengths the strip tags (273, 279) or, when Tiled, the tile tags (324,
// 325) give.
inline QByteArray TiffOf(std::map<quint16, std::vector<quint32>> Tags, const std::vector<QByteArray>& Pieces,
                         bool Tiled = false)
{
    const quint16 OffsetTag = Tiled ? 324 : 273, CountTag = Tiled ? 325 : 279;
    Tags[OffsetTag] = std::vector<quint32>(Pieces.size(), 0);
    Tags[CountTag] = {};
    for (const QByteArray& Piece : Pieces)
        Tags[CountTag].push_back(quint32(Piece.size()));
    const quint32 Directory = 8, Arrays = Directory + 2 + quint32(Tags.size()) * 12 + 4;
    quint32 Data = Arrays;
    for (const auto& [Tag, Values] : Tags)
        Data += Values.size() > 1 ? quint32(Values.size()) * 4 : 0;
    for (quint32 At = Data; quint32& Offset : Tags[OffsetTag]) {
        Offset = At;
        At += quint32(Pieces[size_t(&Offset - Tags[OffsetTag].data())].size());
    }
    QByteArray Tiff("II*\0", 4), Stored;
    PutLe32(Tiff, Directory);
    PutLe16(Tiff, quint32(Tags.size()));
    for (const auto& [Tag, Values] : Tags) {
        PutLe16(Tiff, Tag);
        PutLe16(Tiff, 4);
        PutLe32(Tiff, quint32(Values.size()));
        if (Values.size() > 1) {
            PutLe32(Tiff, Arrays + quint32(Stored.size()));
            for (const quint32 V : Values)
                PutLe32(Stored, V);
        } else {
            PutLe32(Tiff, Values.empty() ? 0 : Values[0]);
        }
    }
    PutLe32(Tiff, 0);
    Tiff += Stored;
    for (const QByteArray& Piece : Pieces)
        Tiff += Piece;
    return Tiff;
}

// A TIFF of Width x Height grey pixels of 8 bits in that compression whose
// one strip is Strip.
inline QByteArray ClaimedTiff(quint32 Width, quint32 Height, quint32 Compression = 1,
                              const QByteArray& Strip = QByteArray(4, '\x7f'), quint32 Bits = 8)
{
    return TiffOf({{256, {Width}}, {257, {Height}}, {258, {Bits}}, {259, {Compression}}, {262, {1}}, {277, {1}},
                   {278, {Height}}},
                  {Strip});
}

// A TIFF of Width x Height grey pixels in tiles of one pixel whose entry of
// tile offsets names 2^32 values lying beyond the file's few bytes.
inline QByteArray TiffOfOffsetsBeyondItsEnd(quint32 Width, quint32 Height)
{
    QByteArray Tiff("II*\0", 4);
    PutLe32(Tiff, 8);
    const std::vector<std::array<quint32, 3>> Entries = {
        {256, 1, Width}, {257, 1, Height}, {258, 1, 8}, {259, 1, 1}, {262, 1, 1}, {277, 1, 1},
        {322, 1, 1},     {323, 1, 1},      {324, 0xFFFFFFFFu, 8}};
    PutLe16(Tiff, quint32(Entries.size()));
    for (const auto& [Tag, Count, Value] : Entries) {
        PutLe16(Tiff, Tag);
        PutLe16(Tiff, 4);
        PutLe32(Tiff, Count);
        PutLe32(Tiff, Value);
    }
    PutLe32(Tiff, 0);
    return Tiff + QByteArray(16, '\0');
}

// A TIFF of Width x Height RGB pixels whose tiles of 256 x 256 pixels, or
// whose strips of 256 rows in planes of one colour each, hold Piece.
inline QByteArray CutTiff(quint32 Width, quint32 Height, bool Tiled, const QByteArray& Piece)
{
    std::map<quint16, std::vector<quint32>> Tags = {{256, {Width}}, {257, {Height}}, {258, {8, 8, 8}},
                                                     {259, {8}},     {262, {2}},      {277, {3}}};
    size_t Pieces = 0;
    if (Tiled) {
        Tags[322] = {256};
        Tags[323] = {256};
        Pieces = size_t((Width + 255) / 256) * ((Height + 255) / 256);
    } else {
        Tags[278] = {256};
        Tags[284] = {2};
        Pieces = size_t((Height + 255) / 256) * 3;
    }
    return TiffOf(Tags, std::vector<QByteArray>(Pieces, Piece), Tiled);
}

// Deflated zeros: N bytes in a few.
inline QByteArray Deflated(qsizetype N)
{
    return qCompress(QByteArray(N, '\0'), 9).mid(4);
}

// A BMP of Width x Height indices of Bits bits (8 or 4), run-length
// compressed into Runs, behind its colour table.
inline QByteArray RunLengthBmp(qint32 Width, qint32 Height, int Bits, const QByteArray& Runs)
{
    const QByteArray Table((qsizetype(1) << Bits) * 4, '\0');
    QByteArray Out = Bmp(Width, Height, Bits, Table + Runs, Bits == 8 ? 1 : 2);
    const quint32 RowsAt = 54 + quint32(Table.size());
    for (int I = 0; I < 4; ++I)
        Out[10 + I] = char((RowsAt >> (8 * I)) & 0xFF);
    return Out;
}

// A PNG of 10 x 10 pixels with the chunks Extra ahead of its image data.
inline QByteArray PngWith(const std::vector<std::pair<const char*, QByteArray>>& Extra)
{
    QByteArray Png = PngHeader(10, 10);
    for (const auto& [Type, Data] : Extra)
        AppendChunk(Png, Type, Data);
    AppendChunk(Png, "IDAT", Deflated(10 * 31));
    AppendChunk(Png, "IEND", QByteArray());
    return Png;
}

// A small JPEG with Count segments of that marker and Length data bytes
// each after its start.
inline QByteArray JpegWithSegments(uchar Marker, int Count, int Length)
{
    QByteArray Jpeg = ClaimedJpeg(8, 8);
    QByteArray Segment("\xFF", 1);
    Segment.append(char(Marker));
    Segment.append(char(((Length + 2) >> 8) & 0xFF)).append(char((Length + 2) & 0xFF));
    Segment += QByteArray(Length, 'x');
    QByteArray Segments;
    Segments.reserve(Segment.size() * Count);
    for (int I = 0; I < Count; ++I)
        Segments += Segment;
    return Jpeg.insert(2, Segments);
}

// An icon whose one picture is Picture (a PNG or a bitmap without its file
// header).
inline QByteArray IconOf(const QByteArray& Picture)
{
    QByteArray Ico;
    PutLe16(Ico, 0);
    PutLe16(Ico, 1);
    PutLe16(Ico, 1);
    Ico.append(QByteArray(4, '\0')); // 256 x 256 in the directory
    PutLe16(Ico, 1);
    PutLe16(Ico, 32);
    PutLe32(Ico, quint32(Picture.size()));
    PutLe32(Ico, 22);
    return Ico + Picture;
}

// An icon whose one picture, a bitmap without its file header, claims
// Width x Height pixels.
inline QByteArray ClaimedIcon(qint32 Width, qint32 Height)
{
    // The bitmap holds the picture and its mask: twice the height.
    return IconOf(Bmp(Width, 2 * Height, 32, QByteArray(16, '\0')).mid(14));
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

// A sound PNG of Width x Height white pixels with Count gamma chunks ahead
// of its image data: 1,000,000 of them make 16 MB.
inline QByteArray PngOfGammaChunks(quint32 Width, quint32 Height, int Count)
{
    QByteArray Gamma;
    AppendChunk(Gamma, "gAMA", QByteArray::fromHex("0000b18f"));
    const QByteArray Blank = BlankPng(Width, Height);
    const qsizetype Data = Blank.indexOf("IDAT") - 4;
    return Blank.left(Data) + Gamma.repeated(Count) + Blank.mid(Data);
}

// A sound PNG of 16 x 16 white pixels with Texts empty texts ahead of its
// image data, which stand in one-byte pieces, then empty ones up to Pieces:
// 60,000 of each make 1.4 MB, within the bound of chunks.
inline QByteArray PngInPieces(int Texts, int Pieces)
{
    QByteArray Png = PngHeader(16, 16, 1, 0);
    QByteArray Text;
    AppendChunk(Text, "tEXt", QByteArray());
    Png += Text.repeated(Texts);
    const QByteArray Stream = qCompress(QByteArray(16 * 3, '\0'), 9).mid(4);
    for (const char Byte : Stream)
        AppendChunk(Png, "IDAT", QByteArray(1, Byte));
    QByteArray Empty;
    AppendChunk(Empty, "IDAT", QByteArray());
    Png += Empty.repeated(std::max<qsizetype>(0, Pieces - Stream.size()));
    AppendChunk(Png, "IEND", QByteArray());
    return Png;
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
        Damaged("GIF whose coded pixels cannot fill its frame", ".gif", ClaimedGif(7000, 7000, 7000, 7000)),
        Damaged("GIF whose second frame cannot be filled", ".gif", ClaimedGif(7000, 7000, 1, 1, GifFrame(7000, 7000))),
        Damaged("GIF of no screen height whose frame cannot be filled", ".gif", ClaimedGif(60000, 0, 30000, 500)),
        TooLarge("TIFF far beyond the limits", ".tif", ClaimedTiff(60000, 60000), 60000, 60000),
        TooLarge("icon far beyond the limits", ".ico", ClaimedIcon(60000, 60000), 60000, 60000),
        // Run-length bitmaps whose runs cannot paint the picture.
        Damaged("run-length BMP of 8 bits holding only its end mark", ".bmp",
                RunLengthBmp(7000, 7000, 8, QByteArray("\0\1", 2))),
        Damaged("run-length BMP of 4 bits holding only its end mark", ".bmp",
                RunLengthBmp(7000, 7000, 4, QByteArray("\0\1", 2))),
        Damaged("run-length BMP whose rows only end", ".bmp",
                RunLengthBmp(7000, 7000, 8, QByteArray(7000, '\0'))),
        Damaged("run-length BMP that only moves", ".bmp",
                RunLengthBmp(7000, 7000, 8, QByteArray::fromHex("0002ffff").repeated(40))),
        Damaged("icon holding a run-length bitmap of only its end mark", ".ico",
                IconOf(RunLengthBmp(4000, 8000, 8, QByteArray("\0\1", 2)).mid(14))),
        // TIFFs whose strips or tiles cannot hold their pixels at their
        // compression's best.
        Damaged("TIFF without compression cut short", ".tif", ClaimedTiff(8000, 4000)),
        Damaged("Deflate TIFF cut short", ".tif", ClaimedTiff(8000, 4000, 8, Deflated(8000 * 20))),
        Damaged("Deflate TIFF of a second name cut short", ".tif", ClaimedTiff(8000, 4000, 32946, Deflated(8000 * 20))),
        Damaged("PackBits TIFF cut short", ".tif", ClaimedTiff(8000, 4000, 32773, QByteArray::fromHex("817f").repeated(90))),
        Damaged("LZW TIFF cut short", ".tif", ClaimedTiff(8000, 4000, 5, QByteArray(180, '\x80'))),
        Damaged("JPEG TIFF cut short", ".tif", ClaimedTiff(8000, 4000, 7, QByteArray("\xFF\xD8\xFF\xD9", 4))),
        Damaged("fax TIFF cut short", ".tif", ClaimedTiff(8000, 4000, 4, QByteArray(100, '\0'), 1)),
        Damaged("tiled Deflate TIFF cut short", ".tif", CutTiff(4000, 4000, true, Deflated(256))),
        Damaged("Deflate TIFF in planes cut short", ".tif", CutTiff(4000, 4000, false, Deflated(256))),
        Damaged("TIFF naming 2^32 tiles of one pixel beyond its end", ".tif", TiffOfOffsetsBeyondItsEnd(8000, 4000)),
        Damaged("large TIFF of a compression whose data can make any size", ".tif",
                ClaimedTiff(8000, 4000, 50001, QByteArray(64, '\0'))),
        // Parts that show nothing but cost a reader seconds and gigabytes.
        Damaged("PNG of 10 x 10 pixels with ten compressed texts of 7 MB each", ".png",
                PngWith(std::vector<std::pair<const char*, QByteArray>>(
                    10, {"zTXt", QByteArray("Comment\0\0", 9) + Deflated(7 << 20)}))),
        Damaged("PNG whose international text inflates to 5 MB", ".png",
                PngWith({{"iTXt", QByteArray("XML:com.adobe.xmp\0\1\0\0\0", 22) + Deflated(5 << 20)}})),
        Damaged("PNG whose colour profile inflates to 5 MB", ".png",
                PngWith({{"iCCP", QByteArray("Profil\0\0", 8) + Deflated(5 << 20)}})),
        Damaged("PNG of 70000 chunks", ".png",
                PngWith(std::vector<std::pair<const char*, QByteArray>>(70000, {"prVt", QByteArray()}))),
        Damaged("icon holding a PNG with a colour profile of 5 MB", ".ico",
                IconOf(PngWith({{"iCCP", QByteArray("Profil\0\0", 8) + Deflated(5 << 20)}}))),
        Damaged("JPEG with 9 MB of application blocks", ".jpg", JpegWithSegments(0xE1, 144, 65533)),
        Damaged("JPEG of 10001 comments", ".jpg", JpegWithSegments(0xFE, 10001, 0)),
    };
}

} // namespace BadPictures
