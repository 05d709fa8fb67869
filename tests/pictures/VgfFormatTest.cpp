// The VGF picture format: pictures and texts written by the program read
// back; versions, skipped blocks and damaged files.
#include "foundation/runtime/Compression.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBild.h"
#include "pictures/VgfStuff.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage Sample()
{
    QImage image(31, 17, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 15, (x ^ y) * 9));
    return image;
}

bool SamePixels(const QImage& A, const QImage& B)
{
    return A.convertToFormat(QImage::Format_RGB32) == B.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(VgfFormat, PicturesAndTextsRoundTripInBothVersions)
{
    for (quint8 version : {quint8(1), quint8(2)}) {
        TVGFImage out;
        out.Version = version;
        out.Text = QStringLiteral("Hülle für „Wüstenwind“ – 2026");
        out.SetBitmap(Sample());
        const QByteArray bytes = out.SaveToData();
        EXPECT_EQ(quint8(bytes[0]), version);
        // the header and picture are scrambled: the text is not readable as is
        EXPECT_FALSE(bytes.contains("Wüstenwind"));
        TVGFImage in;
        in.LoadFromData(bytes);
        EXPECT_EQ(in.Version, version);
        EXPECT_EQ(in.Text, out.Text);
        EXPECT_TRUE(SamePixels(in.Bitmap(), Sample()));
        // saved again, a version-1 picture stays version 1 with its keystream
        EXPECT_EQ(in.SaveToData(), bytes);
    }
    // the two variants give different keystreams
    TVgfKeystream one(1, 1234), two(2, 1234);
    QByteArray a(64, '\0'), b(64, '\0');
    one.Combine(a);
    two.Combine(b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, QByteArray(64, '\0'));
}

TEST(VgfFormat, VersionsSkippedBlocksAndDamage)
{
    TVGFImage out;
    out.SetBitmap(Sample());
    const QByteArray bytes = out.SaveToData();

    // version 3 is refused with its number, and nothing is taken
    QByteArray v3 = bytes;
    v3[0] = 3;
    TVGFImage in;
    try {
        in.LoadFromData(v3);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Eine VGF-Datei der Version 3 kann nicht gelesen werden!"));
    }
    EXPECT_TRUE(in.Bitmap().isNull());

    // reserved field and a skipped block before the header are passed over
    QByteArray skipped = bytes.left(5);
    skipped.append("\x12\x34", 2);    // reserved
    skipped.append("\x03\x00", 2);    // L1 = 3
    skipped.append("abc", 3);
    skipped.append(bytes.mid(9));
    in.LoadFromData(skipped);
    EXPECT_TRUE(SamePixels(in.Bitmap(), Sample()));

    // damaged or cut picture data give the decompression error
    for (qsizetype cut : {bytes.size() - 1, bytes.size() / 2, qsizetype(20), qsizetype(3)}) {
        TVGFImage damaged;
        EXPECT_THROW(damaged.LoadFromData(bytes.left(cut)), Exception) << cut;
    }
    QByteArray flipped = bytes;
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0xFF);
    EXPECT_THROW(in.LoadFromData(flipped), Exception);

    // a text that does not fit the header cannot be written
    TVGFImage tooLong;
    tooLong.SetBitmap(Sample());
    tooLong.Text = QString(65528, QLatin1Char('x'));
    EXPECT_THROW(tooLong.SaveToData(), EStreamError);
    tooLong.Text.chop(1);
    EXPECT_NO_THROW(tooLong.SaveToData());
}

TEST(VgfFormat, FilesLoadThroughTheRegistryByExtension)
{
    const TPictureFormat* vgf = FindPictureFormat(QStringLiteral("VGF"));
    ASSERT_TRUE(vgf);
    EXPECT_EQ(vgf->Description, QStringLiteral("Varno's Grafik Format"));
    const TPictureFormat* png = FindPictureFormat(QStringLiteral("PNG"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Description, QStringLiteral("Portable Network Graphics"));
    EXPECT_TRUE(CanDecodeExtension(QStringLiteral(".VGF")));

    QTemporaryDir dir;
    TVGFImage out;
    out.SetBitmap(Sample());
    QFile f(dir.filePath(QStringLiteral("bild.vgf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out.SaveToData());
    f.close();
    EXPECT_TRUE(SamePixels(LoadPictureFile(f.fileName()), Sample()));

    // a PNG file with alpha loads through the codec (alpha dropped); the
    // same bytes as a document picture keep their alpha
    QImage alpha(4, 4, QImage::Format_ARGB32);
    alpha.fill(qRgba(10, 20, 30, 100));
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    alpha.save(&buffer, "PNG");
    QFile p(dir.filePath(QStringLiteral("bild.png")));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(pngBytes);
    p.close();
    EXPECT_EQ(qAlpha(LoadPictureFile(p.fileName()).pixel(1, 1)), 255);
    EXPECT_EQ(qAlpha(DecodePicture(pngBytes).pixel(1, 1)), 100);
}

// A VGF file chosen as a picture goes through the program's load path like
// any other picture file, embedded or linked.
TEST(VgfFormat, AChosenVgfFileShowsItsPicture)
{
    QTemporaryDir dir;
    TVGFImage out;
    out.SetBitmap(Sample());
    const QString file = dir.filePath(QStringLiteral("hülle.vgf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out.SaveToData());
    f.close();

    TBild embedded;
    ASSERT_TRUE(embedded.LoadBildFile(file)) << embedded.LoadError().toStdString();
    EXPECT_TRUE(SamePixels(embedded.GetSourceBitmap(), Sample()));
    EXPECT_EQ(embedded.DateiName, QStringLiteral("hülle.vgf"));

    TBild linked;
    ASSERT_EQ(linked.LoadFile(file), 1) << linked.LoadError().toStdString();
    EXPECT_TRUE(SamePixels(linked.GetSourceBitmap(), Sample()));
}
