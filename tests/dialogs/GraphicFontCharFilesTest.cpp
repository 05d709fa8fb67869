// The picture files offered for assignment to a graphic font's characters:
// which files of a folder are listed, in which order, and their thumbnails
// fitted into 100 x 100 pixels.
#include "common/ExifFixtures.h"
#include "common/GraphicFontFixtures.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes each of Files (its Name and Bytes) into Dir.
template <typename TFiles>
void WriteFiles(const QTemporaryDir& Dir, const TFiles& Files)
{
    for (const auto& F : Files) {
        QFile Out(Dir.filePath(QLatin1String(F.Name)));
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(F.Bytes);
    }
}

} // namespace

TEST(GraphicFontCharFiles, PictureFilesAreListedAndThumbnailedAtTheirSmallSize)
{
    QTemporaryDir Dir;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } Files[] = {
        {"b.PNG", SolidPng(400, 100, qRgb(255, 0, 0))}, {"A.JPG", SolidPng(10, 10, qRgb(0, 0, 255))},
        {"c.tiff", SolidPng(10, 10, 0)},                {"d.txt", QByteArray("x")},
        {"e.bmp", QByteArray("kein Bild")},
    };
    WriteFiles(Dir, Files);
    TGraphicsFontCharsInfos List;
    ASSERT_TRUE(List.ScanFolder(Dir.path()));
    ASSERT_EQ(List.Count(), 3);
    EXPECT_TRUE(List.Item(0)->Path.endsWith(QStringLiteral("A.JPG")));
    EXPECT_TRUE(List.Item(1)->Path.endsWith(QStringLiteral("b.PNG")));
    EXPECT_EQ(List.Find(Dir.filePath(QStringLiteral("B.png"))), List.Item(1));
    EXPECT_EQ(List.Find(Dir.filePath(QStringLiteral("c.tiff"))), nullptr);

    // 400 x 100 fitted: 100 x 25 in the middle, transparent above and below.
    TGraphicsFontCharsInfo* Wide = List.Item(1);
    EXPECT_TRUE(Wide->MakeThumbnail());
    EXPECT_FALSE(Wide->MakeThumbnail());
    ASSERT_EQ(Wide->Thumbnail.size(), QSize(100, 100));
    EXPECT_EQ(qRed(Wide->Thumbnail.pixel(50, 50)), 255);
    EXPECT_EQ(qAlpha(Wide->Thumbnail.pixel(50, 50)), 255);
    EXPECT_EQ(qAlpha(Wide->Thumbnail.pixel(50, 10)), 0);
    // A file that is no picture gets an empty tile, once.
    TGraphicsFontCharsInfo* Broken = List.Item(2);
    EXPECT_TRUE(Broken->MakeThumbnail());
    EXPECT_TRUE(Broken->Unreadable);
    EXPECT_FALSE(Broken->MakeThumbnail());

    QTemporaryDir Empty;
    EXPECT_FALSE(List.ScanFolder(Empty.path()));
    EXPECT_EQ(List.Count(), 0);
}

// Camera photos show the preview they carry (green here, the photo itself
// red), fitted and centred like any picture; a photo whose preview lies
// beyond the head of the file that is read first still shows it, and one
// whose preview is damaged shows the photo.
TEST(GraphicFontCharFiles, CameraPhotosShowTheirPreview)
{
    using namespace ExifFixtures;
    const QImage Red = Solid(600, 400, qRgb(224, 16, 16));
    const QImage Green = Solid(600, 400, qRgb(16, 208, 16));
    const QByteArray Photo = WithExif(Jpeg(Red), ExifTiff(Jpeg(CameraPreview(Green))));
    // Large blocks before the Exif block push it beyond the head.
    QByteArray Padding;
    while (Padding.size() < TGPImageDecoder::EmbeddedThumbnailHeadBytes)
        Padding += QByteArray("\xFF\xE2\xFF\xFF", 4) + QByteArray(0xFFFF - 2, 'p');
    QByteArray Late = Photo;
    Late.insert(2, Padding);
    QByteArray Damaged = Photo;
    Damaged[TiffStart + PreviewStart] = 0;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Preview;
    } Files[] = {{"a.jpg", Photo, true}, {"b.jpg", Late, true}, {"c.jpg", Damaged, false}};
    QTemporaryDir Dir;
    WriteFiles(Dir, Files);
    TGraphicsFontCharsInfos List;
    ASSERT_TRUE(List.ScanFolder(Dir.path()));
    ASSERT_EQ(List.Count(), 3);
    for (int I = 0; I < 3; ++I) {
        TGraphicsFontCharsInfo* Info = List.Item(I);
        ASSERT_TRUE(Info->MakeThumbnail()) << Files[I].Name;
        EXPECT_FALSE(Info->Unreadable) << Files[I].Name;
        // 600 x 400 fitted: 100 x 66 in the middle, transparent above and
        // below.
        const QImage& T = Info->Thumbnail;
        ASSERT_EQ(T.size(), QSize(100, 100));
        for (const QPoint P : {QPoint(50, 50), QPoint(1, 18), QPoint(98, 81)}) {
            const QRgb C = T.pixel(P);
            EXPECT_EQ(qAlpha(C), 255) << Files[I].Name;
            EXPECT_GT(Files[I].Preview ? qGreen(C) : qRed(C), 150) << Files[I].Name;
            EXPECT_LT(Files[I].Preview ? qRed(C) : qGreen(C), 90) << Files[I].Name;
        }
        EXPECT_EQ(qAlpha(T.pixel(50, 15)), 0) << Files[I].Name;
        EXPECT_EQ(qAlpha(T.pixel(50, 85)), 0) << Files[I].Name;
    }
}
