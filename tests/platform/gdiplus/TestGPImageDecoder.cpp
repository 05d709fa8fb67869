#include "common/BadPictures.h"
#include "common/ExifFixtures.h"
#include "common/RunLengthDib.h"
#include "common/TestSupport.h"
#include "platform/gdiplus/PictureHead.h"
#include "platform/gdiplus/JpegHead.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

using BadPictures::ClaimedPng;

} // namespace

TEST(GPImageDecoder, LimitIsSizedFromMemoryWithACeiling)
{
    const int limit = TGPImageDecoder::AllocationLimitMB();
    EXPECT_GE(limit, 256);
    EXPECT_LE(limit, TGPImageDecoder::MaxAllocationMB);
    // An 8000 x 6000 photo fits; a 30000 x 30000 picture never does.
    EXPECT_TRUE(TGPImageDecoder::SizeAllowed(8000, 6000));
    EXPECT_FALSE(TGPImageDecoder::SizeAllowed(30000, 30000));
    EXPECT_FALSE(TGPImageDecoder::SizeAllowed(70000, 1));
    EXPECT_FALSE(TGPImageDecoder::SizeAllowed(0, 10));
}

TEST(GPImageDecoder, LargePhotoDecodes)
{
    // A colour JPEG decodes to 32 bits per pixel: 192 MB, above the readers'
    // built-in limit of 128 MB.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 30));
    const QByteArray jpeg = Encode(photo, "jpg", 30);
    photo = QImage();
    const TGPDecodeResult r = TGPImageDecoder::Decode(jpeg);
    ASSERT_TRUE(r.Ok()) << r.Message.toStdString();
    EXPECT_EQ(r.Image.size(), QSize(8000, 6000));
    EXPECT_EQ(r.Format, "jpeg");
    EXPECT_TRUE(r.Message.isEmpty());
    const QRgb centre = r.Image.pixel(4000, 3000);
    EXPECT_NEAR(qRed(centre), 200, 8);
    EXPECT_NEAR(qBlue(centre), 30, 8);
}

TEST(GPImageDecoder, RefusedBytesSayWhyInGerman)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        TGPStatus Status;
        QString Message;
    } cases[] = {
        {"bomb", ClaimedPng(30000, 30000), TGPStatus::OutOfMemory, TGPImageDecoder::MsgTooLarge(30000, 30000)},
        {"text", QByteArray("Dies ist kein Bild, nur Text.\n"), TGPStatus::UnknownImageFormat,
         TGPImageDecoder::MsgNoPicture()},
        {"empty", QByteArray(), TGPStatus::UnknownImageFormat, TGPImageDecoder::MsgNoPicture()},
        {"cut jpeg", Encode(QImage(64, 64, QImage::Format_RGB32), "jpg").left(20), TGPStatus::UnknownImageFormat,
         TGPImageDecoder::MsgNoPicture()},
    };
    for (const auto& c : cases) {
        const TGPDecodeResult r = TGPImageDecoder::Decode(c.Bytes);
        EXPECT_FALSE(r.Ok()) << c.Name;
        EXPECT_TRUE(r.Image.isNull()) << c.Name;
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(r.Message, c.Message) << c.Name;
    }
    EXPECT_EQ(TGPImageDecoder::MsgTooLarge(30000, 30000),
              QStringLiteral("Das Bild ist mit 30000 × 30000 Bildpunkten zu groß und kann nicht geladen werden."));
}

TEST(GPImageDecoder, BitmapsReadThroughTheDecoder)
{
    const std::unique_ptr<TGPBitmap> bomb = TGPBitmap::FromData(ClaimedPng(30000, 30000));
    EXPECT_EQ(bomb->GetLastStatus(), TGPStatus::UnknownImageFormat);
    EXPECT_EQ(bomb->GetWidth(), 0);
    QImage small(3, 2, QImage::Format_ARGB32);
    small.fill(0x80102030);
    const std::unique_ptr<TGPBitmap> png = TGPBitmap::FromData(Encode(small, "png"));
    ASSERT_EQ(png->GetLastStatus(), TGPStatus::Ok);
    EXPECT_EQ(png->GetRawFormat(), "png");
    ARGB c = 0;
    png->GetPixel(1, 1, c);
    EXPECT_EQ(c, 0x80102030u);
    EXPECT_EQ(TGPBitmap::FromFile(QStringLiteral("/nonexistent/x.png"))->GetLastStatus(), TGPStatus::FileNotFound);
}

namespace {

// A device of bytes that keeps the most bytes any read asked it for: a
// device's read sets aside what it is asked for before it reads.
class TAskedDevice : public QIODevice
{
public:
    TAskedDevice(const QByteArray& Bytes, bool Sequential) : FBytes(Bytes), FSequential(Sequential)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return FSequential; }
    qint64 size() const override { return FSequential ? bytesAvailable() : FBytes.size(); }
    qint64 bytesAvailable() const override { return FBytes.size() - At() + QIODevice::bytesAvailable(); }
    qint64 MostAsked = 0;

protected:
    qint64 readData(char* Data, qint64 Len) override
    {
        MostAsked = std::max(MostAsked, Len);
        const qint64 N = std::min(Len, FBytes.size() - At());
        std::memcpy(Data, FBytes.constData() + At(), size_t(N));
        FRead += N;
        return N;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 At() const { return FSequential ? FRead : pos(); }
    QByteArray FBytes;
    bool FSequential;
    qint64 FRead = 0;
};

} // namespace

// A small picture read from a device (a document's record, a font's
// character) is read as what it is: the device is never asked for the most
// a picture may have, a gigabyte set aside for every character of a font.
// What lies before the device's position stays unread, and a picture larger
// than the encoded limit is still refused.
TEST(GPImageDecoder, APictureFromADeviceIsReadAtItsOwnSize)
{
    QImage small(8, 6, QImage::Format_ARGB32);
    small.fill(0xff336699);
    const QByteArray png = Encode(small, "png");
    for (const bool sequential : {false, true}) {
        SCOPED_TRACE(sequential ? "sequential" : "random access");
        TAskedDevice device(QByteArray("head") + png, sequential);
        ASSERT_EQ(device.read(4), QByteArray("head"));
        const TGPDecodeResult r = TGPImageDecoder::Decode(device);
        ASSERT_TRUE(r.Ok()) << r.Message.toStdString();
        EXPECT_EQ(r.Image.size(), QSize(8, 6));
        EXPECT_EQ(r.Image.pixel(3, 3), 0xff336699u);
        // What is left, or the chunks a stream comes in.
        EXPECT_LE(device.MostAsked, sequential ? 64 * 1024 : png.size());
    }
}

// Every kind of file that would cost a reader gigabytes or minutes is
// refused by the gate from its head alone, before a reader is made or a
// pixel allocated: from bytes, a device, a file, as a thumbnail and as a
// bitmap; the size it declares is peeked from the head, never by a reader.
TEST(GPImageDecoder, EveryKindOfBombIsRefusedFromItsHead)
{
    QTemporaryDir Dir;
    for (const BadPictures::TCase& C : BadPictures::Cases()) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.Bytes.isEmpty());
        const TGPDecodeResult Gate = TGPImageDecoder::Check(C.Bytes);
        EXPECT_EQ(Gate.Status, C.Status);
        EXPECT_EQ(Gate.Message, C.Message);
        const TGPDecodeResult Decoded = TGPImageDecoder::Decode(C.Bytes);
        EXPECT_EQ(Decoded.Status, C.Status);
        EXPECT_EQ(Decoded.Message, C.Message);
        EXPECT_TRUE(Decoded.Image.isNull());
        EXPECT_EQ(TGPImageDecoder::DecodeThumbnail(C.Bytes, QSize(100, 100)).Status, C.Status);
        const QString Path = Dir.filePath(QStringLiteral("bild") + QLatin1String(C.Extension));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(C.Bytes);
        File.close();
        EXPECT_EQ(TGPImageDecoder::DecodeFile(Path).Message, C.Message);
        EXPECT_EQ(TGPBitmap::FromData(C.Bytes)->GetWidth(), 0);
        if (C.Status == TGPStatus::OutOfMemory) {
            const QSize Peeked = TGPImageDecoder::PeekSize(C.Bytes);
            EXPECT_EQ(TGPImageDecoder::MsgTooLarge(Peeked.width(), Peeked.height()), C.Message);
        }
    }
}

// Sound pictures of every format the program reads pass the gate and
// decode, with their format's name: a BMP stored top row first, a
// progressive JPEG, a PNG with text, a GIF, a TIFF and an icon.
TEST(GPImageDecoder, SoundPicturesOfEveryFormatPassTheGate)
{
    QImage Picture(24, 16, QImage::Format_RGB32);
    Picture.fill(qRgb(30, 90, 200));
    Picture.setPixel(0, 0, qRgb(250, 250, 10));
    QByteArray Progressive;
    {
        QBuffer Buffer(&Progressive);
        Buffer.open(QIODevice::WriteOnly);
        QImageWriter Writer(&Buffer, "jpeg");
        Writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(Writer.write(Picture));
    }
    QByteArray Texted = Encode(Picture, "png");
    {
        QByteArray Text;
        BadPictures::AppendChunk(Text, "tEXt", QByteArray("Comment\0Hülle", 13));
        Texted.insert(33, Text);
    }
    QByteArray Cursor = Encode(Picture, "ico");
    Cursor[2] = 2;
    // Two rows of two pixels, 24 bits each, top row first: yellow, blue.
    const QByteArray Rows = QByteArray::fromHex("10fafa" "c85a1e" "0000" "c85a1e" "c85a1e" "0000");
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QByteArray Format;
        QSize Size;
    } Cases[] = {
        {"BMP top row first", BadPictures::Bmp(2, -2, 24, Rows), "bmp", {2, 2}},
        {"BMP", Encode(Picture, "bmp"), "bmp", {24, 16}},
        {"progressive JPEG", Progressive, "jpeg", {24, 16}},
        {"JPEG", Encode(Picture, "jpg"), "jpeg", {24, 16}},
        {"PNG with a text chunk", Texted, "png", {24, 16}},
        {"GIF", BadPictures::ClaimedGif(1, 1), "gif", {1, 1}},
        {"TIFF", Encode(Picture, "tiff"), "tiff", {24, 16}},
        {"icon", Encode(Picture, "ico"), "ico", {24, 16}},
        {"cursor", Cursor, "ico", {24, 16}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_TRUE(TGPImageDecoder::Check(C.Bytes).Ok());
        EXPECT_EQ(TGPImageDecoder::PeekSize(C.Bytes), C.Size);
        const TGPDecodeResult R = TGPImageDecoder::Decode(C.Bytes);
        ASSERT_TRUE(R.Ok()) << R.Message.toStdString();
        EXPECT_EQ(R.Format, C.Format);
        EXPECT_EQ(R.Image.size(), C.Size);
    }
    const QImage TopDown = TGPImageDecoder::Decode(Cases[0].Bytes).Image;
    EXPECT_EQ(TopDown.pixel(0, 0), qRgb(250, 250, 16));
    EXPECT_EQ(TopDown.pixel(1, 1), qRgb(30, 90, 200));
}

// Pictures that other programs wrote, of every kind the gate judges: each
// TIFF compression and layout (strips, tiles, planes), run-length bitmaps,
// a GIF whose one frame is smaller than its screen, 16-bit PNG and TIFF, a
// CMYK JPEG, icons holding a PNG and a bitmap. The large ones are as
// compressed as their writer makes them: the gate's bounds let them pass,
// and each decodes at the size its head declares.
TEST(GPImageDecoder, SoundPicturesOfOtherWritersPassTheGate)
{
    const QDir Sound(testDataPath(QStringLiteral("pictures/sound")));
    const QStringList Names = Sound.entryList(QDir::Files);
    ASSERT_FALSE(Names.isEmpty());
    for (const QString& Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        QFile File(Sound.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        PictureHead::THead Head;
        const TGPDecodeResult Gate = TGPImageDecoder::Check(Bytes, &Head);
        ASSERT_TRUE(Gate.Ok()) << Gate.Message.toStdString();
        const TGPDecodeResult R = TGPImageDecoder::Decode(Bytes);
        ASSERT_TRUE(R.Ok()) << R.Message.toStdString();
        EXPECT_EQ(R.Image.size(), TGPImageDecoder::PeekSize(Bytes));
        // The size the file's name gives, where it gives one.
        const QStringList Sides = Name.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0).split(QLatin1Char('x'));
        if (Sides.size() == 2) {
            EXPECT_EQ(R.Image.size(), QSize(Sides[0].toInt(), Sides[1].toInt()));
        }
    }
    // The GIF's screen is the picture, its frame only a corner of it.
    QFile Gif(Sound.filePath(QStringLiteral("screen-5000-frame-100.gif")));
    ASSERT_TRUE(Gif.open(QIODevice::ReadOnly));
    const QImage Screen = TGPImageDecoder::Decode(Gif.readAll()).Image;
    ASSERT_EQ(Screen.size(), QSize(5000, 5000));
    EXPECT_EQ(QColor(Screen.pixel(50, 50)), QColor(Qt::red));
}

// What run-length rows paint: runs and indices as they are within their
// rows; ends of rows, moves and the end mark paint nothing.
TEST(GPImageDecoder, RunLengthRowsCountWhatTheyPaint)
{
    const struct
    {
        const char* Name;
        int Bits;
        QByteArray Runs;
        qint64 Painted;
    } Cases[] = {
        {"the end mark only", 8, QByteArray::fromHex("0001"), 0},
        {"ends of rows", 8, QByteArray::fromHex("0000000000000000"), 0},
        {"moves", 8, QByteArray::fromHex("00020a0a00020a0a"), 0},
        {"two runs", 8, QByteArray::fromHex("ff01ff02"), 510},
        {"runs beyond the row", 8, QByteArray::fromHex("ff01").repeated(4), 1000},
        {"indices as they are, filled to a word", 8, QByteArray::fromHex("000301020300" "0501"), 8},
        {"indices of 4 bits", 4, QByteArray::fromHex("0005123450" "00" "0412"), 9},
        {"indices cut off by the data's end", 8, QByteArray::fromHex("00ff0102"), 0},
        {"runs after the end mark", 8, QByteArray::fromHex("0a0100010a01"), 10},
        {"rows beyond the picture", 8, QByteArray::fromHex("ff01" "0000").repeated(5), 1020},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(PictureHead::RunLengthPixels(reinterpret_cast<const uchar*>(C.Runs.constData()), C.Runs.size(),
                                               C.Bits, 1000, 4),
                  C.Painted);
    }
}

// LZW codes give at most one byte more per code than the code before
// (the table grows by one entry a code), up to the table's longest entry:
// a few bytes cannot make millions of pixels, and what an encoder makes of
// one colour is within the bound.
TEST(GPImageDecoder, LzwCodesAreBoundedByTheirGrowth)
{
    EXPECT_EQ(PictureHead::LzwMostBytes(0, 9, 258), 0);
    // Two codes of 9 bits: one byte and two.
    EXPECT_EQ(PictureHead::LzwMostBytes(3, 9, 258), 3);
    EXPECT_LT(PictureHead::LzwMostBytes(180, 9, 258), 20000);
    // Once the table is full each code of 12 bits gives its longest entry.
    const qint64 Full = PictureHead::LzwMostBytes(1 << 20, 9, 258);
    EXPECT_GT(Full, (qint64(1) << 20) * 8 / 12 * 3000);
    EXPECT_LT(Full, (qint64(1) << 20) * 8 / 12 * 3839 + 1);
    // A GIF's codes start narrower, its table at fewer entries.
    EXPECT_GT(PictureHead::LzwMostBytes(1000, 3, 6), PictureHead::LzwMostBytes(1000, 9, 258));
    // One colour of 10000 x 10000 pixels as an encoder makes it, a clear
    // code each time the table is full, stays within the bound of its bytes.
    const qint64 Cycle = 4096 - 258;                  // codes between clear codes
    const qint64 CycleBytes = Cycle * (Cycle + 1) / 2; // bytes they give at the most
    const qint64 Cycles = qint64(10000) * 10000 / CycleBytes + 1;
    const qint64 CodedBytes = Cycles * (Cycle + 1) * 12 / 8;
    EXPECT_GE(PictureHead::LzwMostBytes(CodedBytes, 9, 258), Cycles * CycleBytes);
}

// A run-length bitmap that paints every pixel with runs passes the gate
// and decodes, however large; one that paints one pixel less is refused.
TEST(GPImageDecoder, ARunLengthBitmapPassesWhenItsRunsPaintIt)
{
    for (const int Bits : {8, 4}) {
        SCOPED_TRACE(Bits);
        const int Width = 2550, Height = 2000;
        QByteArray Row = QByteArray::fromHex(Bits == 8 ? "ff02" : "ff22").repeated(Width / 255) + QByteArray::fromHex("0000");
        QByteArray Runs = Row.repeated(Height) + QByteArray::fromHex("0001");
        const QByteArray Whole = QByteArray("BM") + QByteArray(12, '\0') + RunLengthDib(Bits, Width, Height, Runs);
        QByteArray Bmp = Whole;
        const quint32 RowsAt = 14 + RunLengthDibHeadBytes;
        for (int I = 0; I < 4; ++I)
            Bmp[10 + I] = char((RowsAt >> (8 * I)) & 0xFF);
        // A colour table of four in a header that says so.
        ASSERT_TRUE(TGPImageDecoder::Check(Bmp).Ok());
        const TGPDecodeResult R = TGPImageDecoder::Decode(Bmp);
        ASSERT_TRUE(R.Ok()) << R.Message.toStdString();
        EXPECT_EQ(R.Image.size(), QSize(Width, Height));
        EXPECT_EQ(QColor(R.Image.pixel(Width - 1, 0)), QColor(Qt::green));
        // The last row one pixel short.
        QByteArray Short = Bmp;
        Short[Short.size() - 6] = char(0xFE);
        EXPECT_FALSE(TGPImageDecoder::Check(Short).Ok());
    }
}

namespace {

constexpr QRgb PictureRed = 0xFFE01010;
constexpr QRgb PreviewGreen = 0xFF10D010;

bool Greenish(QRgb P)
{
    return qGreen(P) > 150 && qRed(P) < 90 && qBlue(P) < 90;
}
bool Reddish(QRgb P)
{
    return qRed(P) > 150 && qGreen(P) < 90 && qBlue(P) < 90;
}

// Every pixel of Image in the preview's green: no black bar, no picture.
bool AllGreen(const QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (!Greenish(Image.pixel(X, Y)))
                return false;
    return true;
}

// A red photo of Picture's size with a green preview fitted into Preview's
// size by a camera (black bars where the aspects differ).
QByteArray RedPhotoWithGreenPreview(QSize Picture, QSize Preview = QSize(160, 120), bool Little = true,
                                    quint32 Orientation = 1)
{
    using namespace ExifFixtures;
    const QImage Green = CameraPreview(Solid(Picture.width(), Picture.height(), PreviewGreen), Preview.width(),
                                       Preview.height());
    return WithExif(Jpeg(Solid(Picture.width(), Picture.height(), PictureRed)),
                    ExifTiff(Jpeg(Green), Little, Orientation));
}

} // namespace

// A camera photo's thumbnail is its embedded preview, fitted as the picture
// itself would be: black bars of a preview of another aspect cut off, and,
// as the picture, not turned by the orientation tag.
TEST(GPImageDecoder, ThumbnailOfACameraPhotoIsItsPreview)
{
    const struct
    {
        const char* Name;
        QSize Picture;
        QSize Preview;
        bool Little;
        quint32 Orientation;
        QSize Fitted;
    } Cases[] = {
        {"4:3, Intel order", {400, 300}, {160, 120}, true, 1, {100, 75}},
        {"4:3, Motorola order", {400, 300}, {160, 120}, false, 1, {100, 75}},
        {"3:2 with bars above and below", {600, 400}, {160, 120}, true, 1, {100, 66}},
        {"upright with bars left and right", {300, 400}, {160, 120}, true, 1, {75, 100}},
        {"16:9 with wide bars", {1600, 900}, {160, 120}, false, 1, {100, 56}},
        {"tagged as turned", {400, 300}, {160, 120}, true, 6, {100, 75}},
        {"larger preview", {2000, 1500}, {640, 480}, true, 1, {100, 75}},
    };
    for (const auto& C : Cases) {
        const QByteArray Photo = RedPhotoWithGreenPreview(C.Picture, C.Preview, C.Little, C.Orientation);
        const JpegHead::THead Head = JpegHead::Read(Photo);
        EXPECT_EQ(Head.Size, C.Picture) << C.Name;
        EXPECT_TRUE(Head.HasPreview()) << C.Name;
        // The file's first bytes are enough.
        const TGPDecodeResult Embedded =
            TGPImageDecoder::DecodeEmbeddedThumbnail(Photo.left(Head.PreviewOffset + Head.PreviewLength + 200),
                                                     QSize(100, 100));
        ASSERT_TRUE(Embedded.Ok()) << C.Name;
        EXPECT_EQ(Embedded.Image.size(), C.Fitted) << C.Name;
        EXPECT_TRUE(AllGreen(Embedded.Image)) << C.Name;
        // The thumbnail of the whole bytes is the same, and of the size the
        // picture's own thumbnail has.
        const TGPDecodeResult Thumb = TGPImageDecoder::DecodeThumbnail(Photo, QSize(100, 100));
        ASSERT_TRUE(Thumb.Ok()) << C.Name;
        EXPECT_EQ(Thumb.Image, Embedded.Image) << C.Name;
        const QByteArray Plain = ExifFixtures::Jpeg(ExifFixtures::Solid(C.Picture.width(), C.Picture.height(), PictureRed));
        EXPECT_EQ(TGPImageDecoder::DecodeThumbnail(Plain, QSize(100, 100)).Image.size(), C.Fitted) << C.Name;
    }
}

// A preview that is damaged, missing or will not do leaves the thumbnail to
// the picture itself (red); where the damage reaches the picture, no
// thumbnail at all. Nothing is read outside the bytes.
TEST(GPImageDecoder, DamagedOrUnfitPreviewFallsBackToThePicture)
{
    using namespace ExifFixtures;
    const QByteArray Good = RedPhotoWithGreenPreview(QSize(400, 300));
    const auto Field32 = [](int Offset, quint32 Value) {
        return [=](QByteArray& File) {
            QByteArray Tiff = File.mid(TiffStart);
            Put32(Tiff, Offset, Value, true);
            File = File.left(TiffStart) + Tiff;
        };
    };
    const auto Field16 = [](int Offset, quint32 Value) {
        return [=](QByteArray& File) {
            QByteArray Tiff = File.mid(TiffStart);
            Put16(Tiff, Offset, Value, true);
            File = File.left(TiffStart) + Tiff;
        };
    };
    const auto Replace = [](QByteArray Bytes) { return [=](QByteArray& File) { File = Bytes; }; };
    const struct
    {
        const char* Name;
        std::function<void(QByteArray&)> Damage;
        bool PictureReadable;
    } Cases[] = {
        {"preview beyond the block", Field32(PreviewOffsetEntry + 8, 0xFFFFFF00u), true},
        {"preview longer than the block", Field32(PreviewLengthEntry + 8, 0x7FFFFFFFu), true},
        {"offset and length that overflow", [&](QByteArray& F) {
             Field32(PreviewOffsetEntry + 8, 0xFFFFFFFFu)(F);
             Field32(PreviewLengthEntry + 8, 0xFFFFFFFFu)(F);
         }, true},
        {"empty preview", Field32(PreviewLengthEntry + 8, 0), true},
        {"cut preview", Field32(PreviewLengthEntry + 8, 400), true},
        {"preview that is no JPEG", Field32(PreviewOffsetEntry + 8, PreviewStart + 2), true},
        {"uncompressed preview", Field16(CompressionEntry + 8, 1), true},
        {"offset given as text", Field16(PreviewOffsetEntry + 2, 2), true},
        {"two lengths", Field32(PreviewLengthEntry + 4, 2), true},
        {"no second IFD", Field32(SecondIfdLink, 0), true},
        {"second IFD is the first", Field32(SecondIfdLink, FirstIfd), true},
        {"second IFD beyond the block", Field32(SecondIfdLink, 0x00FFFFFFu), true},
        {"second IFD's entries beyond the block", Field16(SecondIfd, 0x0FFF), true},
        {"first IFD beyond the block", Field32(4, 0xFFFFFFF0u), true},
        {"first IFD's entries beyond the block", Field16(FirstIfd, 0xFFFF), true},
        {"unknown byte order", Field16(0, 0x4958), true},
        {"no TIFF mark", Field16(2, 43), true},
        {"block longer than the file", [](QByteArray& F) { F[4] = char(0xFF); F[5] = char(0xFF); }, false},
        {"block shorter than its length field", [](QByteArray& F) { F[4] = 0; F[5] = 1; }, false},
        {"file cut in the block", [](QByteArray& F) { F = F.left(TiffStart + PreviewStart + 50); }, false},
        {"preview too small", Replace(RedPhotoWithGreenPreview(QSize(400, 300), QSize(80, 60))), true},
        {"preview of another aspect without bars",
         Replace(WithExif(Jpeg(Solid(600, 400, PictureRed)), ExifTiff(Jpeg(Solid(160, 120, PreviewGreen))))), true},
        {"picture within the bound", Replace(RedPhotoWithGreenPreview(QSize(80, 60))), true},
    };
    for (const auto& C : Cases) {
        QByteArray File = Good;
        C.Damage(File);
        EXPECT_FALSE(TGPImageDecoder::DecodeEmbeddedThumbnail(File, QSize(100, 100)).Ok()) << C.Name;
        const TGPDecodeResult Thumb = TGPImageDecoder::DecodeThumbnail(File, QSize(100, 100));
        if (C.PictureReadable) {
            ASSERT_TRUE(Thumb.Ok()) << C.Name;
            EXPECT_TRUE(Reddish(Thumb.Image.pixel(Thumb.Image.width() / 2, Thumb.Image.height() / 2))) << C.Name;
        } else if (Thumb.Ok()) {
            EXPECT_FALSE(Greenish(Thumb.Image.pixel(Thumb.Image.width() / 2, Thumb.Image.height() / 2))) << C.Name;
        }
    }
    // Every start of a camera photo: the head is read as far as it goes.
    for (qsizetype N = 0; N < Good.size(); ++N) {
        const QByteArray Head = Good.left(N);
        const JpegHead::THead H = JpegHead::Read(Head);
        if (H.HasPreview()) {
            EXPECT_LE(H.PreviewOffset + H.PreviewLength, N);
        }
    }
}
