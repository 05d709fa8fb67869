#include "common/BadPictures.h"
#include "common/PngBytes.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "pictures/TExtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void PutFiles(const QStringList& files, const QImage& image = QImage())
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls.append(QUrl::fromLocalFile(f));
    data->setUrls(urls);
    if (!image.isNull())
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(ExtClipboard, FileNameTests)
{
    const struct { const char* name; bool picture; bool metafile; } cases[] = {
        {"/a/Photo.PNG", true, false}, {"/a/x.jpe", true, false}, {"/a/x.tiff", true, false},
        {"/a/text.txt", false, false}, {"/a/drawing.EMF", false, true}, {"/a/noext", false, false},
        {"/a/x.gif", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TExtClipboard::IsPictureFile(c.name), c.picture) << c.name;
        EXPECT_EQ(TExtClipboard::IsMetafileFile(c.name), c.metafile) << c.name;
    }
}

TEST(ExtClipboard, CopiedFileListsAreFiltered)
{
    PutFiles({"/d/Photo.PNG", "/d/notes.txt", "/d/drawing.emf"});
    QStringList files;
    EXPECT_TRUE(ExtClipboard().GetPictureFiles(files));
    EXPECT_EQ(files, QStringList{"/d/Photo.PNG"});
    EXPECT_TRUE(ExtClipboard().GetMetafileFiles(files));
    EXPECT_EQ(files, QStringList{"/d/drawing.emf"});
    int count = -1;
    EXPECT_TRUE(ExtClipboard().CountPictures(count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(ExtClipboard().HasPicture());
    EXPECT_TRUE(ExtClipboard().HasMetafile());

    PutFiles({"/d/1.jpg", "/d/2.jpg", "/d/3.jpg"});
    EXPECT_EQ(ExtClipboard().GetFileNames(), (QStringList{"/d/2.jpg", "/d/3.jpg", "/d/1.jpg"}));

    QImage bitmap(3, 3, QImage::Format_ARGB32);
    bitmap.fill(qRgb(1, 2, 3));
    PutFiles({"/d/1.jpg"}, bitmap);
    EXPECT_TRUE(ExtClipboard().CountPictures(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ExtClipboard().GetBitmap().pixel(1, 1), qRgb(1, 2, 3));

    PutFiles({"/d/notes.txt"});
    EXPECT_FALSE(ExtClipboard().HasPicture());
    EXPECT_FALSE(ExtClipboard().CountPictures(count));
}

TEST(ExtClipboard, PictureFieldFormatReadsBack)
{
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(qRgb(200, 100, 50));
    TBildInfo source;
    source.LoadGPBitmap(image);
    source.BildFormat = 4;

    // The field clipboard writes picture bytes inline, one record per field.
    QByteArray stream;
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer, 2048);
        WriteFullPictures = true;
        writer.WriteBoolean(true);
        source.WriteTo(writer);
        writer.WriteBoolean(false);
        WriteFullPictures = false;
    }
    ExtClipboard().SetFormatStream(ClipboardFormatMVLField(), stream);

    QByteArray back;
    EXPECT_FALSE(ExtClipboard().GetFormatStream(ClipboardFormatWQSField(), back));
    EXPECT_TRUE(back.isEmpty());
    ASSERT_TRUE(ExtClipboard().GetFormatStream(ClipboardFormatMVLField(), back));
    EXPECT_EQ(back, stream);

    QBuffer buffer(&back);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer, 2048);
    ASSERT_TRUE(reader.ReadBoolean());
    ReadFullPictures = true;
    TBildInfo pasted;
    pasted.ReadFrom(reader, ContentVersion);
    ReadFullPictures = false;
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_EQ(pasted.BildFormat, 4);
    EXPECT_EQ(pasted.MemBild, source.MemBild);
    EXPECT_EQ(pasted.GetSourceBitmap().pixel(3, 2), qRgb(200, 100, 50));
}

// A picture another program puts on the clipboard arrives as encoded bytes
// and is read by the one decoder: a sound PNG gives its bitmap, every kind
// of file that would cost a reader gigabytes or minutes gives no bitmap and
// the decoder's German text.
TEST(ExtClipboard, PicturesOfOtherProgramsPassTheDecodersGate)
{
    const auto Offer = [](const QByteArray& Bytes, const QString& Format) {
        auto* Data = new QMimeData;
        Data->setData(Format, Bytes);
        QGuiApplication::clipboard()->setMimeData(Data);
    };
    QImage Picture(6, 4, QImage::Format_ARGB32);
    Picture.fill(qRgb(200, 20, 40));
    Offer(PngBytes(Picture), QStringLiteral("image/png"));
    EXPECT_TRUE(ExtClipboard().HasPicture());
    QString Error;
    const QImage Pasted = ExtClipboard().GetBitmap(&Error);
    EXPECT_EQ(Pasted.size(), QSize(6, 4));
    EXPECT_EQ(Pasted.pixel(2, 2), qRgb(200, 20, 40));
    EXPECT_TRUE(Error.isEmpty());
    for (const BadPictures::TCase& C : BadPictures::Cases()) {
        SCOPED_TRACE(C.Name);
        Offer(C.Bytes, QStringLiteral("image/") + QString::fromLatin1(C.Extension + 1));
        EXPECT_TRUE(ExtClipboard().HasPicture());
        EXPECT_TRUE(ExtClipboard().GetBitmap(&Error).isNull());
        EXPECT_EQ(Error, C.Message);
    }
    QGuiApplication::clipboard()->clear();
}
