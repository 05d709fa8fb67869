#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    QByteArray body(type, 4);
    body += data;
    png += body;
    char crc[4];
    qToBigEndian(Crc32(body), crc);
    png.append(crc, 4);
}

// A PNG whose header claims Width x Height RGB pixels, with a few bytes of
// image data: a decompression bomb's shape without its bulk.
QByteArray ClaimedPng(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", QByteArray::fromHex("789c030000000001"));
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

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
