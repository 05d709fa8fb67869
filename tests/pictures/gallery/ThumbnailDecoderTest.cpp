// The gallery's thumbnails as they arrive: decoded at the size their cells
// show, never beyond the pixel cap, and on a thread of their own.
#include "common/ExifFixtures.h"
#include "common/PixelSupport.h"
#include "common/PngBytes.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/TThumbnailDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <zlib.h>

namespace {

// A photo-like picture: soft gradients with fine detail over them.
QImage PhotoLike(QSize Size)
{
    QImage Image(Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Size.width(); ++X)
            Line[X] = qRgb(40 + 180 * X / Size.width(), 60 + 150 * Y / Size.height(),
                           int(128 + 60 * std::sin(X * 0.05) * std::cos(Y * 0.07)));
    }
    return Image;
}

QByteArray JpegOf(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "JPG", 85);
    return Bytes;
}

// A small JPEG whose frame header claims Size: a decoder that trusts it
// works on that many pixels.
QByteArray JpegClaiming(QSize Size)
{
    QByteArray Bytes = JpegOf(PhotoLike({64, 64}));
    const qsizetype Frame = Bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (Frame < 0)
        return {};
    qToBigEndian(quint16(Size.height()), Bytes.data() + Frame + 5);
    qToBigEndian(quint16(Size.width()), Bytes.data() + Frame + 7);
    return Bytes;
}

// A small PNG whose header claims Size, with its check sum fitting.
QByteArray PngClaiming(QSize Size)
{
    QByteArray Bytes = PngBytes(PhotoLike({16, 16}));
    // signature, length, "IHDR", width, height
    qToBigEndian(quint32(Size.width()), Bytes.data() + 16);
    qToBigEndian(quint32(Size.height()), Bytes.data() + 20);
    const quint32 Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Bytes.constData() + 12), 17));
    qToBigEndian(Crc, Bytes.data() + 29);
    return Bytes;
}

const QSize Cell(178, 118);

} // namespace

// Each thumbnail comes out fitted into its cell (never enlarged) with its
// picture's own size beside it; what would take more pixels than the cap
// while decoding, and what is no picture, comes out empty.
TEST(ThumbnailDecoder, ThumbnailsComeFittedIntoTheirCellOrEmpty)
{
    const QImage Photo = PhotoLike({4000, 3000});
    const struct
    {
        const char* Case;
        QByteArray Bytes;
        qint64 Cap;
        QSize Shown, PictureSize; // 0 x 0: empty
    } Cases[] = {
        {"8-megapixel camera JPEG", JpegOf(Photo), GalleryProtocol::MaxThumbnailPixels, {157, 118}, {4000, 3000}},
        {"small PNG", PngBytes(PhotoLike({40, 30})), GalleryProtocol::MaxThumbnailPixels, {40, 30}, {40, 30}},
        // Refused by the gate every picture decoder passes: its whole size
        // lies beyond the decoders' limit, whatever size it would be
        // decoded at.
        {"JPEG of 12000 x 12000", JpegClaiming({12000, 12000}), GalleryProtocol::MaxThumbnailPixels, {0, 0}, {}},
        {"JPEG of 12000 x 12000 beyond a smaller cap", JpegClaiming({12000, 12000}), 1500 * 1500 - 1, {0, 0}, {}},
        {"PNG of 16000 x 16000", PngClaiming({16000, 16000}), GalleryProtocol::MaxThumbnailPixels, {0, 0}, {}},
        {"PNG of 4097 x 4096", PngClaiming({4097, 4096}), GalleryProtocol::MaxThumbnailPixels, {0, 0}, {}},
        {"no picture", QByteArray(5000, 'x'), GalleryProtocol::MaxThumbnailPixels, {0, 0}, {}},
        {"too few bytes", JpegOf(Photo).left(GalleryProtocol::MinDownloadBytes - 1),
         GalleryProtocol::MaxThumbnailPixels, {0, 0}, {}},
    };
    for (const auto& C : Cases) {
        const TDecodedThumbnail Thumbnail = DecodeGalleryThumbnail(C.Bytes, Cell, C.Cap);
        EXPECT_EQ(Thumbnail.Image.size(), C.Shown) << C.Case;
        if (!C.Shown.isEmpty()) {
            EXPECT_EQ(Thumbnail.PictureSize, C.PictureSize) << C.Case;
        }
    }
    // The camera's thumbnail looks as the whole picture reduced does.
    const QImage Reduced = Photo.scaled({157, 118}, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(DecodeGalleryThumbnail(JpegOf(Photo), Cell, GalleryProtocol::MaxThumbnailPixels).Image,
                             Reduced),
              4.0);
}

// A portrait photo whose camera tag says "turned a quarter" stands upright
// in its cell, as the picture does once taken in, and its cell is laid out
// by the upright size: red, the photo's left half, at the top.
TEST(ThumbnailDecoder, ACameraPhotoStandsAsItsOrientationTagSays)
{
    QImage Picture(1600, 800, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    for (int Y = 0; Y < 800; ++Y)
        for (int X = 0; X < 800; ++X)
            Picture.setPixel(X, Y, qRgb(255, 0, 0));
    const QByteArray Photo = ExifFixtures::WithExif(
        ExifFixtures::Jpeg(Picture),
        ExifFixtures::ExifTiff(ExifFixtures::Jpeg(ExifFixtures::CameraPreview(Picture)), true, 6));
    for (const QSize Bound : {Cell, QSize()}) {
        SCOPED_TRACE(Bound.isValid() ? "in its cell" : "whole, for the preview window");
        const TDecodedThumbnail Thumbnail = DecodeGalleryThumbnail(Photo, Bound, GalleryProtocol::MaxThumbnailPixels);
        EXPECT_EQ(Thumbnail.PictureSize, QSize(800, 1600));
        const QImage& Shown = Thumbnail.Image;
        ASSERT_FALSE(Shown.isNull());
        if (Bound.isValid()) {
            EXPECT_EQ(Shown.height(), Cell.height());
            EXPECT_NEAR(Shown.width(), Cell.height() / 2, 1);
        } else {
            EXPECT_EQ(Shown.size(), QSize(800, 1600));
        }
        const QRgb Top = Shown.pixel(Shown.width() / 2, Shown.height() / 8);
        const QRgb Bottom = Shown.pixel(Shown.width() / 2, Shown.height() * 7 / 8);
        EXPECT_TRUE(qRed(Top) > 200 && qBlue(Top) < 60);
        EXPECT_TRUE(qBlue(Bottom) > 200 && qRed(Bottom) < 60);
    }
}

// Decode hands the bytes over and returns: the thumbnails come back later,
// through the event loop, in the order they were handed over, while the
// interface thread goes on serving its events; a decoder that goes while
// it decodes reports nothing more.
TEST(ThumbnailDecoder, ThumbnailsAreDecodedOffTheInterfaceThreadAndComeBackInOrder)
{
    const QByteArray Photo = JpegOf(PhotoLike({4000, 3000}));
    auto Decoder = std::make_unique<TThumbnailDecoder>();
    QList<Gallery::TBildInfo*> Order;
    QList<QSize> Sizes;
    QObject::connect(Decoder.get(), &TThumbnailDecoder::Decoded,
                     [&](Gallery::TBildInfo* Picture, const TDecodedThumbnail& Thumbnail) {
                         Order.append(Picture);
                         Sizes.append(Thumbnail.Image.size());
                     });
    auto* const First = reinterpret_cast<Gallery::TBildInfo*>(quintptr(16));
    auto* const Second = reinterpret_cast<Gallery::TBildInfo*>(quintptr(32));
    auto* const Third = reinterpret_cast<Gallery::TBildInfo*>(quintptr(48));
    Decoder->Decode(First, Photo, Cell);
    Decoder->Decode(Second, QByteArray(5000, 'x'), Cell);
    Decoder->Decode(Third, Photo, {40, 40});
    EXPECT_TRUE(Order.isEmpty());
    EXPECT_EQ(Decoder->Pending(), 3);
    QElapsedTimer Clock;
    Clock.start();
    while (Order.size() < 3 && Clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Order, (QList<Gallery::TBildInfo*>{First, Second, Third}));
    EXPECT_EQ(Sizes, (QList<QSize>{{157, 118}, {0, 0}, {40, 30}}));
    EXPECT_EQ(Decoder->Pending(), 0);

    // Gone while it decodes: nothing arrives, nothing breaks.
    Decoder->Decode(First, Photo, Cell);
    Decoder.reset();
    Clock.restart();
    while (Clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Order.size(), 3);
}
