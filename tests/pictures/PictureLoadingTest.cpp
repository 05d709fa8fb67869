#include "common/BadPictures.h"
#include "common/TestSupport.h"
#include "foundation/runtime/Compression.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "foundation/drawing/TMyGraphics.h"
#include "pictures/TBildBasis.h"
#include "pictures/TMemBilder.h"
#include "pictures/VgfStuff.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray WritePool()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(buffer);
        WriteBilderPool(writer);
    }
    return bytes;
}

// The record of a linked picture (not embedded) of that folder and name.
QByteArray LinkedRecord(const QString& folder, const QString& name)
{
    TBildBasis source;
    source.Eingebettet = false;
    source.Verzeichnis = folder;
    source.DateiName = name;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(buffer);
        source.WriteTo(writer, true);
    }
    return bytes;
}

void ReadRecord(TBildBasis& bild, const QByteArray& record)
{
    QBuffer buffer;
    buffer.setData(record);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    bild.ReadFrom(reader, 27, true);
}

} // namespace

TEST(PictureLoading, FilesThatAreNoPictureAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QByteArray good = Encode(Solid(12, 8, qRgb(10, 200, 30)), "png");
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } refused[] = {
        {"text.png", QByteArray("Kein Bild, nur ein Text.\n")},
        {"empty.jpg", QByteArray()},
        {"damaged.jpg", Encode(Solid(40, 40, qRgb(1, 2, 3)), "jpg").left(30)},
        {"garbage.bmp", QByteArray(500, 'q')},
    };
    TBildBasis bild;
    ASSERT_EQ(bild.LoadFile(WriteFile(dir.filePath("good.png"), good)), 1);
    EXPECT_TRUE(bild.LoadError().isEmpty());
    const TMemBildPtr before = bild.MemBild;
    const int entries = MemBilder().GetCount();
    for (const auto& c : refused) {
        const QString path = WriteFile(dir.filePath(c.Name), c.Bytes);
        EXPECT_EQ(bild.LoadFile(path), 0) << c.Name;
        EXPECT_EQ(bild.LoadError(), TGPImageDecoder::MsgNoPicture()) << c.Name;
        EXPECT_EQ(bild.MemBild, before) << c.Name; // nothing changes
        EXPECT_FALSE(MemBilder().FindStream(c.Bytes)) << c.Name;
        EXPECT_FALSE(bild.LoadBildFile(path)) << c.Name;
        EXPECT_FALSE(bild.LoadError().isEmpty()) << c.Name;
    }
    EXPECT_EQ(MemBilder().GetCount(), entries);
    EXPECT_EQ(bild.LoadFile(dir.filePath("missing.png")), 0);
}

namespace {

// A VGF file whose picture block holds Bmp, as the program writes it.
QByteArray VgfHolding(const QByteArray& bmp)
{
    QByteArray picture = CompressBuf(bmp);
    QByteArray header;
    BadPictures::PutLe16(header, 0); // no text
    BadPictures::PutLe16(header, 0); // no skipped block
    BadPictures::PutLe32(header, quint32(picture.size()));
    const quint32 seed = quint32(header.size() + picture.size());
    TVgfKeystream keys(2, quint16(seed));
    keys.Combine(header);
    keys.Combine(picture);
    QByteArray out(1, char(2));
    BadPictures::PutLe32(out, seed);
    BadPictures::PutLe32(out, 0);
    BadPictures::PutLe16(out, quint32(header.size()));
    return out + header + picture;
}

} // namespace

// Every kind of file that would cost a decoder gigabytes or minutes, and a
// VGF whose picture is one of them, is refused as a file, read whole or for
// a preview, and the same bytes stored in a document are refused alike:
// a picture beyond the limits with the decoder's German text, damaged bytes
// with the text of the format's codec; nothing is taken into the picture
// store.
TEST(PictureLoading, EveryKindOfBombIsRefusedAsAFileAndFromADocument)
{
    QTemporaryDir dir;
    std::vector<BadPictures::TCase> cases = BadPictures::Cases();
    cases.push_back(BadPictures::TooLarge("VGF of a BMP far beyond the limits", ".vgf",
                                          VgfHolding(BadPictures::Bmp(40000, -40000, 32)), 40000, 40000));
    cases.push_back(BadPictures::Damaged("VGF of a BMP without its rows", ".vgf",
                                         VgfHolding(BadPictures::Bmp(7000, -7000, 24))));
    const auto Refused = [](const BadPictures::TCase& c, const QString& error) {
        if (c.Status == TGPStatus::OutOfMemory) {
            EXPECT_EQ(error, c.Message);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    };
    TBildBasis bild;
    for (const BadPictures::TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int entries = MemBilder().GetCount();
        const QString path = WriteFile(dir.filePath(QStringLiteral("bild") + QLatin1String(c.Extension)), c.Bytes);
        EXPECT_EQ(bild.LoadFile(path), 0);
        Refused(c, bild.LoadError());
        EXPECT_TRUE(bild.IsEmpty());
        QString error;
        const TPictureFilePreview preview = ReadPictureFilePreview(path, QSize(200, 200), &error);
        EXPECT_TRUE(preview.Preview.isNull());
        Refused(c, error);
        EXPECT_EQ(MemBilder().GetCount(), entries);
        // Stored in a document: decoded by their content.
        error.clear();
        EXPECT_TRUE(DecodePicture(c.Bytes, &error).isNull());
        if (c.Extension != QLatin1String(".vgf")) {
            EXPECT_EQ(error, c.Message);
        }
        TBildBasis stored;
        stored.LoadStream(c.Bytes);
        EXPECT_TRUE(stored.GetSourceBitmap().isNull());
    }
}

// Pictures that other programs wrote, of every kind the gate judges (each
// TIFF compression and layout, run-length bitmaps, a GIF whose one frame is
// smaller than its screen, 16-bit PNG and TIFF, a CMYK JPEG, icons), show
// at the size their head declares through every way a picture comes in: a
// file read whole and for the picture dialog's preview, dropped on a field,
// a document's or a stored field's bytes, a gallery download's check and
// its preview in the picture dialog.
TEST(PictureLoading, SoundPicturesOfOtherWritersShowThroughEveryWay)
{
    const QDir sound(testDataPath(QStringLiteral("pictures/sound")));
    const QStringList names = sound.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = sound.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QSize size = TGPImageDecoder::PeekSize(bytes);
        ASSERT_TRUE(size.isValid());
        QString error;
        EXPECT_EQ(LoadPictureFile(path, &error).size(), size) << error.toStdString();
        for (const TPictureFilePreview& preview :
             {ReadPictureFilePreview(path, QSize(300, 300), &error), ReadPictureBytesPreview(bytes, QSize(300, 300), &error)}) {
            EXPECT_EQ(preview.Size, size) << error.toStdString();
            EXPECT_FALSE(preview.Preview.isNull());
        }
        TBildBasis dropped;
        EXPECT_TRUE(dropped.LoadBildFile(path)) << dropped.LoadError().toStdString();
        EXPECT_EQ(DecodePicture(bytes, &error).size(), size) << error.toStdString();
        TBildBasis stored;
        stored.LoadStream(bytes);
        stored.UpdateDisplayBitmap(false);
        ASSERT_NE(stored.Bitmap, nullptr);
        EXPECT_EQ(stored.Bitmap->size(), size);
        EXPECT_TRUE(CheckPicture(bytes, &error)) << error.toStdString();
    }
}

TEST(PictureLoading, LinkedPictureNamesStayInTheirFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("bilder"));
    const QString folder = dir.filePath(QStringLiteral("bilder")) + QLatin1Char('/');
    const QByteArray secret("geheime Zugangsdaten\n");
    WriteFile(dir.filePath(QStringLiteral("secret.txt")), secret);
    const QByteArray secretPng = Encode(Solid(9, 9, qRgb(7, 7, 7)), "png");
    WriteFile(dir.filePath(QStringLiteral("secret.png")), secretPng);
    const QByteArray linked = Encode(Solid(6, 4, qRgb(250, 0, 0)), "png");
    WriteFile(folder + QStringLiteral("linked.png"), linked);
    WriteFile(folder + QStringLiteral("notes.png"), secret); // a text under a picture's name

    const struct
    {
        QString Folder;
        QString Name;
    } refused[] = {
        {folder, QStringLiteral("../secret.txt")},
        {folder, QStringLiteral("../secret.png")},
        {folder, QStringLiteral("..")},
        {folder + QStringLiteral("../"), QStringLiteral("secret.png")},
        {folder, dir.filePath(QStringLiteral("secret.png"))},
        {folder, QStringLiteral("..\\secret.png")},
        {folder, QStringLiteral("notes.png")},
    };
    for (const auto& c : refused) {
        TBildBasis bild;
        ReadRecord(bild, LinkedRecord(c.Folder, c.Name));
        EXPECT_TRUE(bild.IsEmpty()) << c.Name.toStdString();
        EXPECT_FALSE(bild.LoadError().isEmpty()) << c.Name.toStdString();
        EXPECT_EQ(bild.DateiName, c.Name); // the record itself is kept
    }
    EXPECT_FALSE(MemBilder().FindStream(secret));
    EXPECT_FALSE(MemBilder().FindStream(secretPng));

    // A plain name in the folder loads, but a linked picture never goes into
    // the document's picture pool; an embedded one does.
    TBildBasis link;
    ReadRecord(link, LinkedRecord(folder, QStringLiteral("linked.png")));
    ASSERT_FALSE(link.IsEmpty());
    const QByteArray embeddedBytes = Encode(Solid(5, 3, qRgb(0, 0, 250)), "png");
    TBildBasis embedded;
    embedded.LoadStream(embeddedBytes);
    const QByteArray pool = WritePool();
    EXPECT_FALSE(pool.contains(linked));
    EXPECT_FALSE(pool.contains(secret));
    EXPECT_TRUE(pool.contains(embeddedBytes));
}

TEST(PictureLoading, FolderOfAPictureComparesCaseExactly)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Bilder"));
    QDir(dir.path()).mkdir(QStringLiteral("bilder"));
    PictureSupport::SetStandardPictureFolder(dir.filePath(QStringLiteral("Bilder")));
    const QByteArray png = Encode(Solid(4, 4, qRgb(1, 100, 1)), "png");
    TBildBasis standard;
    ASSERT_TRUE(standard.LoadBildFile(WriteFile(dir.filePath(QStringLiteral("Bilder/a.png")), png)));
    EXPECT_TRUE(standard.Verzeichnis.isEmpty());
    TBildBasis other;
    ASSERT_TRUE(other.LoadBildFile(WriteFile(dir.filePath(QStringLiteral("bilder/a.png")), png)));
    EXPECT_EQ(other.Verzeichnis, dir.filePath(QStringLiteral("bilder")) + QLatin1Char('/'));
    EXPECT_EQ(other.GetFullPath(), dir.filePath(QStringLiteral("bilder/a.png")));
    PictureSupport::SetStandardPictureFolder(QString());
}

TEST(PictureLoading, PastedBitmapIsProcessedWithItsOwnCrop)
{
    TBildBasis bild;
    bild.Komplett = false;
    bild.Graustufen = true; // processing with the crop
    bild.Ausschnitt = {0, 0, 2, 2};
    bild.AssignBitmap(Solid(10, 8, qRgb(90, 90, 90)));
    bild.UpdateDisplayBitmap(false);
    ASSERT_TRUE(bild.Bitmap);
    EXPECT_EQ(bild.Bitmap->size(), QSize(10, 8));
    EXPECT_EQ(bild.DateiName, QStringLiteral("(über Zwischenablage)"));
}

TEST(PictureLoading, PictureThatCannotSwapOutIsStillReleased)
{
    const QByteArray bytes = Encode(Solid(33, 21, qRgb(3, 1, 4)), "png");
    // A temporary folder that is a file: nothing can be created in it.
    QTemporaryDir dir;
    const QString notAFolder = WriteFile(dir.filePath(QStringLiteral("file")), "x");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    TMemBildPtr bild;
    {
        TBildBasis holder;
        holder.LoadStream(bytes);
        bild = holder.MemBild;
        ASSERT_EQ(bild->RefCount(), 1);
    } // the last user goes; the temporary file cannot be made
    qputenv("TMPDIR", savedTmp);
    if (savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    EXPECT_EQ(bild->RefCount(), 0);
    EXPECT_FALSE(bild->IsSwappedOut());
    EXPECT_EQ(bild->GetData(), bytes);
    EXPECT_FALSE(WritePool().contains(bytes)); // an unused picture is not saved
}

TEST(PictureMemory, ProcessedPicturesStayWithinTheCacheBudget)
{
    const qint64 budget = MemImages().Budget();
    MemImages().SetBudget(1024 * 1024);
    {
        // Opaque pictures are processed to 24 bits; translucent ones keep alpha.
        std::vector<std::unique_ptr<TBildBasis>> bilder;
        for (int i = 0; i < 6; ++i) {
            auto b = std::make_unique<TBildBasis>();
            b->LoadGPBitmap(Solid(300, 300, qRgb(40 * i, 100, 200)));
            b->BildFormat = bfAusfuellend;
            bilder.push_back(std::move(b));
        }
        TBildBasis translucent;
        translucent.LoadGPBitmap(Solid(20, 20, qRgba(255, 0, 0, 128)));
        translucent.UpdateDisplayBitmap(false);
        ASSERT_TRUE(translucent.Bitmap);
        EXPECT_EQ(translucent.Bitmap->format(), QImage::Format_ARGB32);

        TGPBitmap canvas(50, 50);
        for (auto& b : bilder) {
            TMyGraphics g(&canvas);
            b->Draw(g, TGPRectF(0, 0, 50, 50));
            ASSERT_TRUE(b->Bitmap);
            EXPECT_EQ(b->Bitmap->format(), QImage::Format_RGB888);
            EXPECT_LE(MemImages().HeldBytes(), MemImages().Budget());
        }
        // The first picture's bitmap was given up, its size is still known,
        // and drawing it again builds it again.
        TBildBasis& first = *bilder.front();
        EXPECT_TRUE(first.Bitmap->isNull());
        first.BildFormat = bfOptimal;
        EXPECT_EQ(first.CalcBildRect(TGPRectF(0, 0, 600, 300)), TGPRectF(150, 0, 300, 300));
        {
            TMyGraphics g(&canvas);
            g.Clear(0xFFFFFFFF);
            first.Draw(g, TGPRectF(0, 0, 50, 50));
        }
        EXPECT_EQ(canvas.GetQImage().pixel(25, 25), qRgb(0, 100, 200));
    }
    MemImages().SetBudget(budget);
}

TEST(PictureMemory, PlaceholderOfAHugeFieldNeedsNoBitmap)
{
    // A damaged field size: the placeholder is drawn as lines into the
    // target, whatever its size.
    TBildBasis missing;
    TGPBitmap canvas(100, 100);
    {
        TMyGraphics g(&canvas);
        g.Clear(0xFFFFFFFF);
        g.ScaleTransform(1e-6f, 1e-6f);
        missing.DrawEx(g, TGPRectF(0, 0, 9e7f, 9e7f), 1, 1, 0);
    }
    EXPECT_EQ(missing.ZielRect, TGPRectF(0, 0, 9e7f, 9e7f));
    // The grey diagonal runs through the middle.
    const QRgb centre = canvas.GetQImage().pixel(50, 50);
    EXPECT_LT(qRed(centre), 220);
    EXPECT_EQ(PlaceholderRect(TGPRectF(0, 0, std::nanf(""), 1e30f)).Width, 0);
}

TEST(PictureLoading, StoredPngHasAlphaOnlyWhenNeeded)
{
    // Byte 25 of a PNG is the colour type: 2 RGB, 6 RGB with alpha.
    const struct
    {
        QRgb Colour;
        char ColourType;
    } cases[] = {{qRgb(10, 20, 30), 2}, {qRgba(10, 20, 30, 254), 6}, {qRgba(0, 0, 0, 0), 6}};
    for (const auto& c : cases) {
        TBildBasis bild;
        bild.LoadGPBitmap(Solid(7, 5, c.Colour));
        ASSERT_TRUE(bild.MemBild);
        const QByteArray png = bild.MemBild->GetData();
        ASSERT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(png.at(25), c.ColourType) << std::hex << c.Colour;
        EXPECT_EQ(bild.GetSourceBitmap().pixel(3, 2), c.Colour);
    }
}

TEST(PictureLoading, OneTranslucentPixelAnywhereMakesAPictureTranslucent)
{
    const struct
    {
        QPoint At;
        QRgb Colour;
    } cases[] = {{{0, 0}, qRgba(255, 255, 255, 254)},
                 {{36, 20}, qRgba(255, 255, 255, 0)},
                 {{72, 40}, qRgba(0, 0, 0, 128)},
                 {{72, 0}, qRgba(1, 2, 3, 1)}};
    const QImage opaque = Solid(73, 41, qRgb(200, 100, 50));
    EXPECT_TRUE(IsOpaquePicture(opaque));
    EXPECT_TRUE(IsOpaquePicture(opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    for (const auto& c : cases) {
        QImage picture = opaque.copy();
        picture.setPixel(c.At, c.Colour);
        EXPECT_FALSE(IsOpaquePicture(picture)) << c.At.x() << "," << c.At.y();
        EXPECT_FALSE(IsOpaquePicture(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
        EXPECT_TRUE(IsOpaquePicture(picture.convertToFormat(QImage::Format_RGB32)));
    }
}

TEST(PictureLoading, LargePhotoLoadsAndShows)
{
    // 8000 x 6000 pixels decode to 192 MB, beyond the image readers' own
    // default limit.
    QTemporaryDir dir;
    QString path;
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(qRgb(30, 90, 200));
        path = WriteFile(dir.filePath(QStringLiteral("gross.jpg")), [&] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            photo.save(&buffer, "jpg", 30);
            return bytes;
        }());
    }
    TBildBasis bild;
    ASSERT_EQ(bild.LoadFile(path), 1) << bild.LoadError().toStdString();
    TGPBitmap canvas(80, 60);
    {
        TMyGraphics g(&canvas);
        g.Clear(0xFFFFFFFF);
        bild.Draw(g, TGPRectF(0, 0, 80, 60));
    }
    ASSERT_TRUE(bild.Bitmap);
    EXPECT_EQ(bild.Bitmap->size(), QSize(8000, 6000));
    EXPECT_EQ(bild.Bitmap->format(), QImage::Format_RGB888);
    const QRgb centre = canvas.GetQImage().pixel(40, 30);
    EXPECT_NEAR(qRed(centre), 30, 8);
    EXPECT_NEAR(qBlue(centre), 200, 8);
}

TEST(PictureMemory, VignetteCopiesStayWithinHalfTheBudget)
{
    const qint64 budget = MemImages().Budget();
    MemImages().SetBudget(1024 * 1024);
    {
        std::vector<std::unique_ptr<TBildBasis>> bilder;
        TGPBitmap canvas(60, 60);
        const auto heldByVignettes = [&] {
            qint64 bytes = 0;
            for (const auto& b : bilder)
                if (b->VignetteBitmap)
                    bytes += b->VignetteBitmap->sizeInBytes();
            return bytes;
        };
        for (int i = 0; i < 4; ++i) {
            auto b = std::make_unique<TBildBasis>();
            b->LoadGPBitmap(Solid(300, 300, qRgb(200, 20 * i, 0)));
            b->BildFormat = bfAusfuellend;
            b->Vignette = true;
            b->SetDeckung(100);
            b->SetTransparenz(100);
            TMyGraphics g(&canvas);
            b->Draw(g, TGPRectF(0, 0, 60, 60));
            bilder.push_back(std::move(b));
            EXPECT_LE(heldByVignettes(), MemImages().Budget() / 2);
        }
        // The first copy was given up and is made again for its next drawing.
        ASSERT_TRUE(bilder.front()->VignetteBitmap);
        EXPECT_TRUE(bilder.front()->VignetteBitmap->isNull());
        {
            TMyGraphics g(&canvas);
            g.Clear(0xFFFFFFFF);
            bilder.front()->Draw(g, TGPRectF(0, 0, 60, 60));
        }
        EXPECT_FALSE(bilder.front()->VignetteBitmap->isNull());
        EXPECT_EQ(canvas.GetQImage().pixel(30, 30), qRgb(200, 0, 0));
    }
    MemImages().SetBudget(budget);
}
