// The picture files offered for assignment to a graphic font's characters:
// which files of a folder are listed, in which order, and their thumbnails
// fitted into 100 x 100 pixels.
#include "common/GraphicFontFixtures.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    for (const auto& F : Files) {
        QFile Out(Dir.filePath(QLatin1String(F.Name)));
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(F.Bytes);
    }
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
