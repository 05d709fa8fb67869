/*
 * Round-trips pictures through TGPEncoders and checks what comes back. Generated images are
 * encoded to bytes in memory, read back by Qt's own QImageReader and compared by size, detected
 * format, mean colour difference and alpha, so encoder output is judged by an independent decoder.
 * The remaining cases cover the lookup by MIME type, the rejected null image and the effect of the
 * JPEG quality.
 */
#include "platform/gdiplus/TGPEncoders.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A picture with smooth colour changes, a sharp edge and (on request) translucent pixels.
QImage Sample(int W, int H, bool WithAlpha)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    // The transparent band is the rows above H / 4: with H = 37, rows 0 to 8. Integer division
    // keeps the ramps below 255, e.g. 60 * 255 / 61 = 250 in the last of 61 columns.
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgba(X * 255 / W, Y * 255 / H, X < W / 2 ? 40 : 220,
                                       WithAlpha && Y < H / 4 ? 0 : 255));
    return Image;
}

QImage Decode(const QByteArray& Bytes, QByteArray* Format = nullptr)
{
    QBuffer Buffer;
    // QBuffer ignores setData while it is open, so the bytes go in first.
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    // No format is named, so the reader has to recognise it from the bytes; undecodable data gives
    // a null image.
    QImageReader Reader(&Buffer);
    if (Format != nullptr)
        *Format = Reader.format();
    return Reader.read();
}

// Mean difference per colour channel from row Y0 on.
double MeanDifference(const QImage& A, const QImage& B, int Y0)
{
    // N counts channels, three per pixel. The loops follow A's size, so B must be at least as
    // large; a Y0 at or past the last row's end gives 0.
    double Sum = 0;
    int N = 0;
    for (int Y = Y0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X, N += 3) {
            const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
            Sum += std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q));
        }
    return N > 0 ? Sum / N : 0.0;
}

} // namespace

TEST(TGPEncoders, EncodersByMimeType)
{
    struct Case
    {
        const char* Mime;
        int Index;
        TGPImageFormat Format;
    };
    // The upper-case JPEG entry shows that the lookup ignores case.
    const Case Cases[] = {{"image/bmp", 0, TGPImageFormat::Bmp},  {"IMAGE/JPEG", 1, TGPImageFormat::Jpeg},
                          {"image/gif", 2, TGPImageFormat::Gif},  {"image/tiff", 3, TGPImageFormat::Tiff},
                          {"image/png", 4, TGPImageFormat::Png}};
    for (const Case& C : Cases) {
        TGPEncoderId Id;
        EXPECT_EQ(TGPEncoders::GetEncoderClsid(QString::fromLatin1(C.Mime), &Id), C.Index) << C.Mime;
        EXPECT_TRUE(Id.Valid);
        EXPECT_EQ(Id.Format, C.Format);
    }
    // An unknown type must give -1 and an Id that is not valid.
    TGPEncoderId None;
    EXPECT_EQ(TGPEncoders::GetEncoderClsid(QStringLiteral("image/x-icon"), &None), -1);
    EXPECT_FALSE(None.Valid);
    EXPECT_THROW(TGPEncoders::Encode(QImage(), TGPImageFormat::Png), EGPEncoderError);
}

TEST(TGPEncoders, EveryOutputReadsBack)
{
    struct Case
    {
        TGPImageFormat Format;
        const char* ReaderFormat;
        double Tolerance; // mean per channel, on the opaque rows
        bool KeepsAlpha;
    };
    // Zero tolerance demands exact colours. GIF gets the widest margin because its palette holds
    // at most 256 colours, fewer than the sample's gradients have.
    const Case Cases[] = {
        {TGPImageFormat::Bmp, "bmp", 0.0, false},   {TGPImageFormat::Jpeg, "jpeg", 4.0, false},
        {TGPImageFormat::Gif, "gif", 20.0, true},   {TGPImageFormat::Tiff, "tiff", 0.0, true},
        {TGPImageFormat::Png, "png", 0.0, true},
    };
    for (const bool WithAlpha : {false, true})
        for (const Case& C : Cases) {
            SCOPED_TRACE(C.ReaderFormat);
            const QImage Source = Sample(61, 37, WithAlpha);
            const QByteArray Bytes = TGPEncoders::Encode(Source, C.Format, 90);
            QByteArray Format;
            const QImage Back = Decode(Bytes, &Format).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(Back.isNull());
            EXPECT_EQ(Format, C.ReaderFormat);
            EXPECT_EQ(Back.size(), Source.size());
            // Starting at row 37 / 4 = 9 skips the transparent band, whose hidden colours need not
            // survive encoding.
            EXPECT_LE(MeanDifference(Source, Back, Source.height() / 4), C.Tolerance);
            if (WithAlpha && C.KeepsAlpha) {
                // Pixel (3, 2) lies inside the transparent band.
                EXPECT_EQ(qAlpha(Back.pixel(3, 2)), 0);
            }
        }
}

TEST(TGPEncoders, GifKeepsFewColoursExactly)
{
    QImage Image(40, 20, QImage::Format_ARGB32);
    Image.fill(qRgb(12, 34, 56));
    // Each column gets its own blue, 0 to 234, so with the background there are 41 colours, which
    // fit a GIF palette without loss.
    for (int X = 0; X < 40; ++X)
        Image.setPixel(X, X % 20, qRgb(200, 100, X * 6));
    const QImage Back = Decode(TGPEncoders::EncodeGif(Image)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Back.size(), Image.size());
    EXPECT_EQ(MeanDifference(Image, Back, 0), 0.0);

    // Noise fills the code table many times over: every table reset must decode the same.
    for (const int Colours : {2, 17, 256}) {
        QImage Noise(300, 200, QImage::Format_ARGB32);
        // A fixed seed repeats the same noise on every run.
        quint32 Seed = 12345;
        for (int Y = 0; Y < Noise.height(); ++Y)
            for (int X = 0; X < Noise.width(); ++X) {
                Seed = Seed * 1103515245u + 12345u;
                // The upper bits are used because the low bits of such a generator repeat after
                // short periods. Red equals K, so at most Colours different colours occur.
                const int K = int((Seed >> 16) % quint32(Colours));
                Noise.setPixel(X, Y, qRgb(K, 255 - K, (K * 7) & 255));
            }
        const QImage NoiseBack = Decode(TGPEncoders::EncodeGif(Noise)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(NoiseBack.size(), Noise.size()) << Colours;
        EXPECT_EQ(MeanDifference(Noise, NoiseBack, 0), 0.0) << Colours;
    }
}

TEST(TGPEncoders, JpegQualityChangesTheSize)
{
    const QImage Source = Sample(160, 120, false);
    const qsizetype Low = TGPEncoders::EncodeJpeg(Source, 10).size();
    const qsizetype Mid = TGPEncoders::EncodeJpeg(Source, 60).size();
    const qsizetype High = TGPEncoders::EncodeJpeg(Source, 100).size();
    EXPECT_LT(Low, Mid);
    EXPECT_LT(Mid, High);
    // Out-of-range qualities are clamped.
    EXPECT_EQ(TGPEncoders::EncodeJpeg(Source, 300).size(), High);
    // Below the range only a readable picture is asked for, not a certain size.
    EXPECT_FALSE(Decode(TGPEncoders::EncodeJpeg(Source, -5)).isNull());
}
