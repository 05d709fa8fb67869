// What every way a picture comes in from outside shares: a PNG is judged by
// the gate before the program's own codec reads a chunk of it; a pipe,
// socket, folder or device named like a picture is refused at once and
// never opened; a PNG the own codec reads but nothing else decodes is kept
// as its picture, not as bytes no document could show; a camera photo's
// orientation tag turns a picture taken in, never a stored one.
#include "common/BadPictures.h"
#include "common/ExifFixtures.h"
#include "common/FifoSpy.h"
#include "pictures/PictureFormats.h"
#include "pictures/PngStuff.h"
#include "pictures/TBildBasis.h"
#include "pictures/TExtClipboard.h"
#include "pictures/TMemBilder.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString WriteWayInFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Path;
}

// The program's own PNG codec, wrapped so that the test sees each time it
// is asked to read bytes; the codec as it was comes back at the end.
struct TCountedPngCodec
{
    TPictureFormat Original;
    int Reads = 0;

    TCountedPngCodec()
    {
        const TPictureFormat* Png = FindPictureFormat(QStringLiteral("PNG"));
        EXPECT_NE(Png, nullptr);
        Original = *Png;
        TPictureFormat Counted = Original;
        Counted.Decode = [this](const QByteArray& Bytes) {
            ++Reads;
            return Original.Decode(Bytes);
        };
        Counted.DecodeFitted = [this](const QByteArray& Bytes, QSize Bound) {
            ++Reads;
            return Original.DecodeFitted(Bytes, Bound);
        };
        RegisterPictureFormat(Counted);
    }
    ~TCountedPngCodec() { RegisterPictureFormat(Original); }
};

// The ways a picture file comes in, each giving whether it took the file and
// the German text why not.
struct TWayIn
{
    const char* Name;
    std::function<bool(const QString& Path, QString& Why)> Take;
};

std::vector<TWayIn> WaysIn()
{
    return {
        {"read whole (a file chosen, dropped or pasted)",
         [](const QString& Path, QString& Why) { return !ReadPictureFile(Path, &Why).Picture.isNull(); }},
        {"read for the picture dialog's preview",
         [](const QString& Path, QString& Why) {
             return !ReadPictureFilePreview(Path, QSize(64, 64), &Why).Preview.isNull();
         }},
        {"a picture object's file",
         [](const QString& Path, QString& Why) {
             TBildBasis Bild;
             const bool Taken = Bild.LoadBildFile(Path);
             Why = Bild.LoadError();
             return Taken;
         }},
        {"a linked file in the picture store",
         [](const QString& Path, QString& Why) { return MemBilder().AddFile(Path, &Why) != nullptr; }},
        {"the one decoder's file (patterns, structures, database pictures)",
         [](const QString& Path, QString& Why) {
             const TGPDecodeResult Read = TGPImageDecoder::DecodeFile(Path);
             Why = Read.Message;
             return Read.Ok();
         }},
        {"a platform picture of a file",
         [](const QString& Path, QString& Why) {
             const auto Image = TGPImage::FromFile(Path);
             Why = TGPImageDecoder::MsgNoPicture();
             return Image && Image->GetLastStatus() == TGPStatus::Ok && Image->GetWidth() > 0;
         }},
    };
}

} // namespace

// A PNG the gate finds unsound never reaches the own codec, whichever way
// it comes in: 1,000,000 gamma chunks (16 MB) and every PNG of the corpus
// of hostile files are refused without the codec reading one chunk. A sound
// PNG is still read by the codec.
TEST(PictureWaysIn, ThePngCodecReadsOnlyWhatTheGateLetsThrough)
{
    QTemporaryDir Dir;
    std::vector<BadPictures::TCase> Cases;
    for (BadPictures::TCase& C : BadPictures::Cases())
        if (C.Bytes.startsWith("\x89PNG"))
            Cases.push_back(std::move(C));
    Cases.push_back(BadPictures::Damaged("PNG of 16 x 16 pixels with 1,000,000 gamma chunks", ".png",
                                         BadPictures::PngOfGammaChunks(16, 16, 1000000)));
    TCountedPngCodec Codec;
    for (const BadPictures::TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString Path = WriteWayInFile(Dir.filePath(QStringLiteral("bombe.png")), C.Bytes);
        for (const TWayIn& Way : WaysIn()) {
            SCOPED_TRACE(Way.Name);
            QString Why;
            EXPECT_FALSE(Way.Take(Path, Why));
            EXPECT_FALSE(Why.isEmpty());
        }
        QString Why;
        EXPECT_TRUE(DecodePictureFile(C.Bytes, Path, &Why).isNull());
        if (C.Status == TGPStatus::OutOfMemory) {
            EXPECT_EQ(Why, C.Message);
        }
    }
    EXPECT_EQ(Codec.Reads, 0);
    const QString Sound = WriteWayInFile(Dir.filePath(QStringLiteral("gut.png")), BadPictures::BlankPng(16, 16));
    EXPECT_EQ(ReadPictureFile(Sound).Picture.size(), QSize(16, 16));
    EXPECT_EQ(Codec.Reads, 1);
}

// A pipe, a socket, a folder and a device named like pictures are refused
// at once by every way in, with a German text; the pipe is never opened (a
// read of it would wait for a writer for ever).
TEST(PictureWaysIn, OnlyRegularFilesAreRead)
{
    QTemporaryDir Dir;
    TFifoSpy Pipe(Dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_TRUE(Pipe.Ready());
    const QString Socket = Dir.filePath(QStringLiteral("socket.jpg"));
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Fd, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray Native = QFile::encodeName(Socket);
    ASSERT_LT(size_t(Native.size()), sizeof Address.sun_path);
    std::memcpy(Address.sun_path, Native.constData(), size_t(Native.size()));
    ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    const QString Folder = Dir.filePath(QStringLiteral("ordner.png"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Device = Dir.filePath(QStringLiteral("geraet.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Device));
    for (const QString& Path : {Pipe.Path(), Socket, Folder, Device}) {
        SCOPED_TRACE(Path.toStdString());
        for (const TWayIn& Way : WaysIn()) {
            SCOPED_TRACE(Way.Name);
            QString Why;
            EXPECT_FALSE(Way.Take(Path, Why));
            EXPECT_FALSE(Why.isEmpty());
        }
        QByteArray Bytes;
        QString Why;
        EXPECT_FALSE(TGPImageDecoder::ReadFileBytes(Path, Bytes, &Why));
        EXPECT_FALSE(Why.isEmpty());
    }
    EXPECT_FALSE(Pipe.Opened());
    ::close(Fd);
}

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
