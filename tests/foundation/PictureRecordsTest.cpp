/*
 * Writes pictures, colour lists and point lists into memory buffers, compares the bytes, and reads
 * them back through a TReader. Written runs a writing lambda over a TWriter and returns its bytes,
 * Bytes spells out hand-made and damaged records, and SampleImage supplies the picture. The later
 * tests go on to saving, converting, drawing and holding pictures. The last one needs its test
 * pictures among the program's resources.
 */
#include "foundation/drawing/PictureRecords.h"

#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Red steps by 7 per column and green by 11 per row, so a shifted or mirrored picture shows up in
// a single pixel. qRgba keeps the low eight bits: column 37 gives 259, stored as 3. Alpha is 255
// everywhere, which lets the fitting test tell picture from border.
QImage SampleImage(int W, int H)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgba(X * 7, Y * 11, 90, 255));
    return Image;
}

template <typename TWrite>
QByteArray Written(TWrite Write)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the bytes are taken, so the result does not
        // depend on when the writer hands its data to the buffer.
        TWriter Writer(Buffer);
        Write(Writer);
    }
    return Buffer.data();
}

QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray Result;
    // The values come as int so that bytes above 127, such as 0xFF, can be listed without a cast;
    // char(V) keeps the low eight bits.
    for (const int V : Values)
        Result.append(char(V));
    return Result;
}

} // namespace

TEST(PictureRecords, RecordLayoutIsMarkerSizeAndPictureFile)
{
    const TGPBitmap Picture(SampleImage(23, 17));
    const QByteArray Record = Written([&](TWriter& W) { WriteGPBitmap(W, &Picture, pecPng); });
    const QByteArray Png = TGPEncoders::Encode(Picture.GetQImage(), TGPImageFormat::Png);
    // One marker byte and four size bytes precede the picture file.
    ASSERT_EQ(Record.size(), Png.size() + 5);
    EXPECT_EQ(quint8(Record[0]), 0x0A);
    // The size is stored low byte first: 0x10 0x02 0x00 0x00 would be 0x10 | 0x200 = 528. The last
    // byte is widened before its shift by 24, so it cannot run into the sign bit of an int.
    const quint32 Size = quint8(Record[1]) | quint8(Record[2]) << 8 | quint8(Record[3]) << 16 | quint32(quint8(Record[4])) << 24;
    EXPECT_EQ(Size, quint32(Png.size()));
    EXPECT_EQ(Record.mid(5), Png);
    // The record reads as one binary block of the typed value stream.
    QBuffer In;
    In.setData(Record);
    In.open(QIODevice::ReadOnly);
    TReader Reader(In);
    EXPECT_EQ(Reader.ReadBinary(), Png);

    // Code 0 writes nothing at all.
    EXPECT_TRUE(Written([&](TWriter& W) { WriteGPBitmap(W, &Picture, pecNone); }).isEmpty());
    // Undefined codes and missing pictures are refused before anything is written.
    QBuffer Out;
    // Both refused calls share this buffer, so the one emptiness check after the block covers them
    // both.
    Out.open(QIODevice::WriteOnly);
    {
        TWriter Writer(Out);
        EXPECT_THROW(WriteGPBitmap(Writer, &Picture, 6), EGPEncoderError);
        EXPECT_THROW(WriteGPBitmap(Writer, nullptr, pecPng), EGPEncoderError);
    }
    EXPECT_TRUE(Out.data().isEmpty());
}

TEST(PictureRecords, EveryCodeReadsBack)
{
    const TGPBitmap Picture(SampleImage(31, 12));
    struct Case
    {
        int Code;
        const char* Format;
    };
    const Case Cases[] = {{pecBmp, "bmp"}, {pecJpeg, "jpeg"}, {pecGif, "gif"}, {pecTiff, "tiff"}, {pecPng, "png"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Format);
        const QByteArray Record = Written([&](TWriter& W) {
            WriteGPBitmap(W, &Picture, C.Code, 75);
            // A value right behind the picture: it reads back as 4711 only if ReadGPBitmap stops
            // exactly at the end of the record.
            W.WriteInteger(4711);
        });
        QBuffer In;
        In.setData(Record);
        In.open(QIODevice::ReadOnly);
        TReader Reader(In);
        const std::unique_ptr<TGPBitmap> Back = ReadGPBitmap(Reader);
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(Back->GetLastStatus(), TGPStatus::Ok);
        EXPECT_EQ(Back->GetWidth(), 31);
        EXPECT_EQ(Back->GetHeight(), 12);
        EXPECT_EQ(Back->GetRawFormat(), C.Format);
        EXPECT_EQ(Reader.ReadInteger(), 4711);
    }
}

TEST(PictureRecords, ReaderRefusesWhatIsNoRecord)
{
    // Another first byte: nil, and only that byte is consumed.
    {
        const QByteArray Data = Written([](TWriter& W) {
            // A boolean's single byte is not the picture marker 0x0A. The integer behind it must
            // still be readable after the refused read.
            W.WriteBoolean(false);
            W.WriteInteger(-3);
        });
        QBuffer In;
        In.setData(Data);
        In.open(QIODevice::ReadOnly);
        TReader Reader(In);
        EXPECT_EQ(ReadGPImage(Reader), nullptr);
        EXPECT_EQ(Reader.ReadInteger(), -3);
    }
    // Sizes beyond the data left, or negative, are read errors.
    for (const QByteArray& Data : {Bytes({0x0A, 0x10, 0x00, 0x00, 0x00, 1, 2, 3}), Bytes({0x0A, 0xFF, 0xFF, 0xFF, 0xFF}),
                                   Bytes({0x0A, 0x01})}) {
        // The first record claims 0x10 = 16 bytes with three left, the second holds the size -1,
        // and in the third the size itself breaks off after one byte.
        QBuffer In;
        In.setData(Data);
        In.open(QIODevice::ReadOnly);
        TReader Reader(In);
        EXPECT_THROW(ReadGPImage(Reader), EReadError);
    }
    // Bytes that are no picture give an image whose status tells so.
    QBuffer In;
    // The size 3 matches the three bytes, so the record itself is sound and only the decoding
    // fails. Callers therefore have to check the status as well as the pointer.
    In.setData(Bytes({0x0A, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}));
    In.open(QIODevice::ReadOnly);
    TReader Reader(In);
    const std::unique_ptr<TGPImage> Image = ReadGPImage(Reader);
    ASSERT_NE(Image, nullptr);
    EXPECT_NE(Image->GetLastStatus(), TGPStatus::Ok);
}

TEST(PictureRecords, ColourAndPointListsByteExact)
{
    // 0x02 0x02 is the count 2. 0xFF000000 is too large for a signed 32-bit value, so it takes
    // marker 0x13 and eight bytes; 0x00FF0000 fits marker 0x04 with four. Both go low byte first.
    const QByteArray Colors = Written([](TWriter& W) { WriteGPColorArray(W, {0xFF000000u, 0x00FF0000u}); });
    EXPECT_EQ(Colors, Bytes({0x02, 0x02, 0x13, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF, 0x00}));

    const std::vector<TGPPointF> Points = {{1.5f, -2.0f}, {100.25f, 0.0f}};
    const QByteArray PointBytes = Written([&](TWriter& W) { WritePointFArray(W, Points); });
    // Two bytes of count, then four coordinates of 11 bytes each, a marker 5 and ten bytes of
    // value: 46 in all.
    ASSERT_EQ(PointBytes.size(), 2 + 4 * 11);
    EXPECT_EQ(PointBytes.left(2), Bytes({0x02, 0x02}));
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(quint8(PointBytes[2 + I * 11]), 5) << I;

    QBuffer In;
    // The two lists lie back to back, so the points come out right only if the colour reader
    // consumes exactly its own bytes.
    In.setData(Colors + PointBytes);
    In.open(QIODevice::ReadOnly);
    TReader Reader(In);
    EXPECT_EQ(ReadGPColorArray(Reader), (std::vector<ARGB>{0xFF000000u, 0x00FF0000u}));
    const std::vector<TGPPointF> Back = ReadPointFArray(Reader);
    ASSERT_EQ(Back.size(), 2u);
    EXPECT_EQ(Back[0], Points[0]);
    EXPECT_EQ(Back[1], Points[1]);

    // Counts that cannot be right are refused before anything is allocated.
    for (const QByteArray& Data : {Bytes({0x04, 0x00, 0x00, 0x00, 0x10}), Bytes({0x02, 0xFF})}) {
        // The first count is 0x10000000, about 268 million entries with no data behind it; the
        // second is the byte 0xFF read as -1.
        QBuffer Bad;
        Bad.setData(Data);
        Bad.open(QIODevice::ReadOnly);
        TReader BadReader(Bad);
        EXPECT_THROW(ReadGPColorArray(BadReader), EReadError);
    }
}

TEST(PictureRecords, SaveKeepsTheFormatThePictureCameFrom)
{
    const QImage Source = SampleImage(20, 10);
    struct Case
    {
        TGPImageFormat Loaded;
        const char* Magic;
    };
    // The first bytes of the saved file identify its format. "II*" also fixes the byte order of
    // the TIFF, low byte first.
    const Case Cases[] = {{TGPImageFormat::Jpeg, "\xFF\xD8"}, {TGPImageFormat::Png, "\x89PNG"},
                          {TGPImageFormat::Gif, "GIF8"},     {TGPImageFormat::Tiff, "II*"},
                          {TGPImageFormat::Bmp, "BM"}};
    for (const Case& C : Cases) {
        const std::unique_ptr<TGPImage> Loaded = TGPImage::FromData(TGPEncoders::Encode(Source, C.Loaded));
        QBuffer Out;
        Out.open(QIODevice::WriteOnly);
        SaveGPImageToStream(*Loaded, Out);
        EXPECT_TRUE(Out.data().startsWith(C.Magic)) << int(C.Loaded);
    }
    // A picture made in memory (or an icon or metafile) is saved as BMP.
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    SaveGPImageToStream(TGPBitmap(Source), Out);
    EXPECT_TRUE(Out.data().startsWith("BM"));
    // JPEG at quality 100 keeps the picture close.
    QBuffer Jpeg;
    Jpeg.open(QIODevice::WriteOnly);
    SaveGPImageAsJPEG(TGPBitmap(Source), Jpeg, 100);
    const std::unique_ptr<TGPImage> Back = TGPImage::FromData(Jpeg.data());
    EXPECT_EQ(Back->GetRawFormat(), "jpeg");
    // Red at column 10 is 70 in the source; JPEG is lossy, so a difference of up to 6 passes.
    EXPECT_NEAR(qRed(Back->GetQImage().pixel(10, 5)), qRed(Source.pixel(10, 5)), 6);
}

TEST(PictureRecords, ConversionsAndPictureHolder)
{
    const TGPBitmap Wide(SampleImage(40, 20));
    // 40 x 20 shrinks by 0.75 to 30 x 15, which leaves 7.5 rows above and below. Rows 2 and 28 lie
    // in that border and row 15 in the picture.
    const std::unique_ptr<TGPBitmap> Fitted = CreateFittedBitmap(Wide, 30, 30);
    ASSERT_EQ(Fitted->GetWidth(), 30);
    // Fitted 30 x 15, centred: rows above and below stay transparent.
    EXPECT_EQ(qAlpha(Fitted->GetQImage().pixel(15, 2)), 0);
    EXPECT_EQ(qAlpha(Fitted->GetQImage().pixel(15, 28)), 0);
    EXPECT_EQ(qAlpha(Fitted->GetQImage().pixel(15, 15)), 255);

    QImage Bitmap;
    GPImageToBitmap(Bitmap, Wide, TVclPixelFormat::Bit24);
    EXPECT_EQ(Bitmap.format(), QImage::Format_RGB888);
    EXPECT_EQ(Bitmap.size(), QSize(40, 20));
    EXPECT_EQ(Bitmap.pixel(5, 5) & 0xFFFFFF, Wide.GetQImage().pixel(5, 5) & 0xFFFFFF);
    EXPECT_EQ(GPPixelFormatToVcl(TGPPixelFormat::Format32bppARGB), TVclPixelFormat::Bit32);
    // Premultiplied colours have 32 bits per pixel too, but map to Custom and not to Bit32.
    EXPECT_EQ(GPPixelFormatToVcl(TGPPixelFormat::Format32bppPARGB), TVclPixelFormat::Custom);

    TGPBitmap Canvas(20, 20);
    TGPGraphicsPath Line;
    Line.AddLine(0, 10, 20, 10);
    // A pen 3 wide centred on y = 10 covers about 8.5 to 11.5, so row 10 is solid black and row 3
    // stays transparent.
    DrawPathOnBitmap(Canvas, TGPPen(0xFF000000, 3), Line);
    EXPECT_EQ(Canvas.GetQImage().pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(qAlpha(Canvas.GetQImage().pixel(10, 3)), 0);

    TMyPicture Holder;
    EXPECT_FALSE(Holder.HasData());
    Holder.SetImage(&Wide);
    QBuffer Data;
    Data.open(QIODevice::WriteOnly);
    Holder.WriteData(Data);
    TMyPicture Restored;
    // Closing keeps the buffer's bytes, and opening it again starts reading at position 0.
    Data.close();
    Data.open(QIODevice::ReadOnly);
    Restored.ReadData(Data);
    EXPECT_EQ(Restored.Width(), 40);
    EXPECT_EQ(Restored.Height(), 20);
    TMyPicture Copy;
    Copy.Assign(&Restored);
    EXPECT_EQ(Copy.Width(), 40);
    // Assigning null empties the holder instead of leaving the old picture in it.
    Copy.Assign(nullptr);
    EXPECT_TRUE(Copy.IsEmpty());
    EXPECT_EQ(Copy.Width(), 0);
}

// Built-in pictures come from the program's Qt resources, one folder per
// resource type; every type reads through the one picture decoder.
TEST(PictureRecords, BitmapsFromResources)
{
    const auto bmp = LoadGPBitmapFromResource("TEST_BM.bmp", "Bitmap");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->GetWidth(), 2);
    ARGB c = 0;
    bmp->GetPixel(0, 0, c);
    EXPECT_EQ(c, 0xFFFF0000u);
    bmp->GetPixel(1, 0, c);
    EXPECT_EQ(c, 0xFF0000FFu);
    const auto png = LoadGPBitmapFromResource("TEST_PNG.png", "PNG");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->GetWidth(), 13);
    EXPECT_FALSE(LoadGPBitmapFromResource("FEHLT", "PNG"));
    // A name that leads out of its type's folder finds nothing, although that picture does load
    // under its own type.
    EXPECT_FALSE(LoadGPBitmapFromResource("../PNG/TEST_PNG.png", "BITMAP"));
}
