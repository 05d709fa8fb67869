// What every way a picture comes in from outside shares: a PNG the own
// codec reads but nothing else decodes is kept as its picture, not as bytes
// no document could show; a camera photo's orientation tag turns a picture
// taken in, never a stored one. (Every hostile file through every way in,
// the shell's and the dialogs' included, is the shell's table of hostile
// files.)
#include "common/BadPictures.h"
#include "common/CountingPictureFormat.h"
#include "common/ExifFixtures.h"
#include "pictures/PictureFormats.h"
#include "pictures/PngStuff.h"
#include "pictures/TBildBasis.h"
#include "pictures/TExtClipboard.h"
#include "pictures/TMemBilder.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString WriteWayInFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Path;
}

} // namespace

namespace {

// A palette PNG of 16 x 16 pixels whose palette is Palette; with
// DataFirst its image data stand ahead of the palette.
QByteArray WayInPalettePng(const QByteArray& Palette, bool DataFirst)
{
    QByteArray Png = BadPictures::PngHeader(16, 16, 8, 3);
    QByteArray Rows;
    for (int Y = 0; Y < 16; ++Y)
        Rows += QByteArray(1, '\0') + QByteArray(16, char(Y % 2));
    QByteArray Data, Plte, End;
    BadPictures::AppendChunk(Data, "IDAT", qCompress(Rows).mid(4));
    BadPictures::AppendChunk(Plte, "PLTE", Palette);
    BadPictures::AppendChunk(End, "IEND", QByteArray());
    return Png + (DataFirst ? Data + Plte : Plte + Data) + End;
}

} // namespace

// A PNG that only the own codec reads (its palette behind its image data; a
// palette of 300 entries) is taken as the picture the codec made, never as
// bytes that nothing decodes: the picture store keeps what shows, and the
// picture object shows it.
TEST(PictureWaysIn, AMalformedPngIsKeptOnlyAsWhatShows)
{
    QTemporaryDir Dir;
    const QByteArray RedBlue = QByteArray::fromHex("ff00000000ff");
    QByteArray Long;
    for (int I = 0; I < 300; ++I)
        Long += I % 2 ? QByteArray::fromHex("0000ff") : QByteArray::fromHex("ff0000");
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } Cases[] = {
        {"palette behind the image data", WayInPalettePng(RedBlue, true)},
        {"palette of 300 entries", WayInPalettePng(Long, false)},
        {"sound palette PNG", WayInPalettePng(RedBlue, false)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString Path = WriteWayInFile(Dir.filePath(QStringLiteral("palette.png")), C.Bytes);
        const TPictureFile Read = ReadPictureFile(Path);
        ASSERT_EQ(Read.Picture.size(), QSize(16, 16));
        EXPECT_EQ(Read.Picture.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(Read.Picture.pixel(0, 1) & 0xFFFFFF, 0x0000FFu);
        // What is kept decodes as a document decodes it.
        if (Read.StoreBytes) {
            EXPECT_FALSE(DecodePicture(Read.Bytes).isNull());
        }
        const TMemBildPtr Stored = MemBilder().AddReadFile(Read);
        ASSERT_NE(Stored, nullptr);
        const QImage Shown = DecodePicture(Stored->GetData());
        ASSERT_EQ(Shown.size(), QSize(16, 16));
        EXPECT_EQ(Shown.pixel(0, 1) & 0xFFFFFF, 0x0000FFu);
        Stored->Release();
        TBildBasis Bild;
        ASSERT_TRUE(Bild.LoadBildFile(Path));
        EXPECT_EQ(Bild.GetSourceBitmap().size(), QSize(16, 16));
    }
}

// A PNG file is decoded once on its way in. Where its bytes may be kept
// (the picture store, the picture dialog) they are decoded by their
// content, as a document shows them, alpha channel and all, and the store
// shows that picture without decoding them again; the own codec reads only
// bytes their content does not make a picture of, whose picture is then
// kept. Where only the picture is wanted (a picture object's file, a drop)
// the own codec reads it alone, dropping the alpha channel as it does.
TEST(PictureWaysIn, APngFileIsDecodedOnceOnItsWayIn)
{
    QTemporaryDir Dir;
    QImage Translucent(24, 16, QImage::Format_ARGB32);
    Translucent.fill(qRgba(200, 40, 20, 128));
    QByteArray Sound;
    {
        QBuffer Buffer(&Sound);
        Buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Translucent.save(&Buffer, "PNG"));
    }
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Kept; // the bytes decode by their content
    } Cases[] = {
        {"translucent PNG", Sound, true},
        {"palette behind the image data", WayInPalettePng(QByteArray::fromHex("ff00000000ff"), true), false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString Path = WriteWayInFile(Dir.filePath(QStringLiteral("einmal.png")), C.Bytes);
        TCountedPngCodec Codec;
        const TPictureFile Read = ReadPictureFile(Path);
        ASSERT_FALSE(Read.Picture.isNull());
        EXPECT_EQ(Read.StoreBytes, C.Kept);
        EXPECT_EQ(Read.DecodedAsStored, C.Kept);
        EXPECT_EQ(Codec.Reads, C.Kept ? 0 : 1);
        if (C.Kept) {
            EXPECT_EQ(Read.Picture, DecodePicture(C.Bytes));
            EXPECT_EQ(qAlpha(Read.Picture.pixel(3, 3)), 128);
            const TMemBildPtr Stored = MemBilder().AddReadFile(Read);
            ASSERT_NE(Stored, nullptr);
            EXPECT_EQ(Stored->GetData(), C.Bytes);
            EXPECT_EQ(Stored->GetBitmap(), Read.Picture);
            Stored->Release();
        }
        // Decoded whole after a preview: alike.
        TPictureFilePreview Preview = ReadPictureFilePreview(Path, QSize(100, 100));
        ASSERT_TRUE(DecodeReadFile(Preview.File));
        EXPECT_EQ(Preview.File.Picture, Read.Picture);
        EXPECT_EQ(Codec.Reads, C.Kept ? 0 : 2);

        const int Before = Codec.Reads;
        const QImage Loaded = LoadPictureFile(Path);
        EXPECT_EQ(Codec.Reads, Before + 1);
        ASSERT_EQ(Loaded.size(), Read.Picture.size());
        EXPECT_EQ(qAlpha(Loaded.pixel(3, 3)), 255);
    }
}

namespace {

// A 400 x 200 camera photo, red at its left half and blue at its right,
// whose orientation tag is Orientation.
QByteArray WayInTurnedPhoto(quint32 Orientation)
{
    QImage Picture(400, 200, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    for (int Y = 0; Y < 200; ++Y)
        for (int X = 0; X < 200; ++X)
            Picture.setPixel(X, Y, qRgb(255, 0, 0));
    return ExifFixtures::WithExif(ExifFixtures::Jpeg(Picture),
                                  ExifFixtures::ExifTiff(ExifFixtures::Jpeg(ExifFixtures::CameraPreview(Picture)),
                                                         true, Orientation));
}

bool WayInReddish(QRgb P) { return qRed(P) > 200 && qBlue(P) < 60; }
bool WayInBluish(QRgb P) { return qBlue(P) > 200 && qRed(P) < 60; }

} // namespace

// A portrait photo whose tag says "turned a quarter" (6) stands upright
// when it is taken in from a file (whole, for the preview, in the picture
// store), as clipboard bytes or as a gallery download: 200 x 400, the red
// half at the top. The same bytes stored in a document show as they are.
TEST(PictureWaysIn, APhotoTakenInStandsAsItsOrientationTagSays)
{
    QTemporaryDir Dir;
    const QByteArray Photo = WayInTurnedPhoto(6);
    const QString Path = WriteWayInFile(Dir.filePath(QStringLiteral("hochformat.jpg")), Photo);
    const auto Upright = [](const QImage& Picture) {
        ASSERT_FALSE(Picture.isNull());
        EXPECT_LT(Picture.width(), Picture.height());
        EXPECT_TRUE(WayInReddish(Picture.pixel(Picture.width() / 2, Picture.height() / 8)));
        EXPECT_TRUE(WayInBluish(Picture.pixel(Picture.width() / 2, Picture.height() * 7 / 8)));
    };
    const TPictureFile Read = ReadPictureFile(Path);
    Upright(Read.Picture);
    EXPECT_EQ(Read.Picture.size(), QSize(200, 400));
    const TPictureFilePreview Preview = ReadPictureFilePreview(Path, QSize(100, 100));
    Upright(Preview.Preview);
    EXPECT_EQ(Preview.Size, QSize(200, 400));
    TPictureFile Whole = Preview.File;
    ASSERT_TRUE(DecodeReadFile(Whole));
    Upright(Whole.Picture);
    auto* Offered = new QMimeData;
    Offered->setData(QStringLiteral("image/jpeg"), Photo);
    QGuiApplication::clipboard()->setMimeData(Offered);
    Upright(ExtClipboard().GetBitmap());
    QGuiApplication::clipboard()->clear();
    const TPictureFilePreview Gallery = ReadPictureBytesPreview(Photo, QSize(100, 100));
    Upright(Gallery.Preview);
    EXPECT_EQ(Gallery.Size, QSize(200, 400));
    // Kept as the upright picture: a document shows it so.
    const TMemBildPtr Stored = MemBilder().AddReadFile(Read);
    ASSERT_NE(Stored, nullptr);
    Upright(DecodePicture(Stored->GetData()));
    Stored->Release();
    TBildBasis Bild;
    ASSERT_TRUE(Bild.LoadBildFile(Path));
    Upright(Bild.GetSourceBitmap());
    // Bytes already stored in a document are not turned.
    EXPECT_EQ(DecodePicture(Photo).size(), QSize(400, 200));
    EXPECT_EQ(ReadPictureBytesPreview(Photo, QSize(100, 100), nullptr, false).Size, QSize(400, 200));
    TBildBasis Document;
    Document.LoadStream(Photo);
    EXPECT_EQ(Document.GetSourceBitmap().size(), QSize(400, 200));
    // Every tag: the picture as photo viewers show it.
    const struct
    {
        quint32 Tag;
        QSize Size;
        QPoint Red; // a point of the red half
    } Tags[] = {{1, {400, 200}, {50, 100}},  {2, {400, 200}, {350, 100}}, {3, {400, 200}, {350, 100}},
                {4, {400, 200}, {50, 100}},  {5, {200, 400}, {100, 50}},  {6, {200, 400}, {100, 50}},
                {7, {200, 400}, {100, 350}}, {8, {200, 400}, {100, 350}}};
    for (const auto& T : Tags) {
        SCOPED_TRACE(T.Tag);
        const QImage Picture =
            ReadPictureFile(WriteWayInFile(Dir.filePath(QStringLiteral("tag.jpg")), WayInTurnedPhoto(T.Tag))).Picture;
        ASSERT_EQ(Picture.size(), T.Size);
        EXPECT_TRUE(WayInReddish(Picture.pixel(T.Red)));
    }
}
