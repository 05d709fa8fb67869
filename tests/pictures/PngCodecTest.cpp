// The program's own PNG codec against independent readers: the pictures of
// tests/data/pictures/png (written by make_png_matrix.py with Python's zlib)
// read to the pixels Qt's reader gives, after the codec's conversions;
// pictures the codec writes read back in Qt and in PIL; damaged files give
// the codec's German texts.
#include "pictures/PictureFormats.h"
#include "pictures/PngStuff.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/PictureHead.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <zlib.h>

namespace {

QByteArray Fixture(const QString& name)
{
    QFile f(testDataPath(QStringLiteral("pictures/png/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Largest channel difference of the colours of two pictures of one size.
int MaxDifference(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return 1000;
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d = std::max({d, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return d;
}

// The pixels of the picture as Qt reads them, with the codec's conversions:
// alpha dropped (the colour kept), 16-bit samples cut to their high byte.
QImage QtReading(const QByteArray& Bytes)
{
    QImage q = QImage::fromData(Bytes, "PNG");
    if (q.depth() == 64 || q.format() == QImage::Format_Grayscale16) {
        // Qt rounds 16-bit samples to 8 bits; the codec takes the high byte
        QImage out(q.size(), QImage::Format_RGB32);
        const QImage wide = q.convertToFormat(QImage::Format_RGBA64);
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x) {
                const QRgba64 c = reinterpret_cast<const QRgba64*>(wide.constScanLine(y))[x];
                out.setPixel(x, y, qRgb(c.red() >> 8, c.green() >> 8, c.blue() >> 8));
            }
        return out;
    }
    QImage straight = q.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            straight.setPixel(x, y, straight.pixel(x, y) | 0xFF000000u);
    return straight;
}

std::unique_ptr<TPNGImage> Load(const QByteArray& Bytes)
{
    auto png = std::make_unique<TPNGImage>();
    png->LoadFromData(Bytes);
    return png;
}

// The codec's text of a load that fails, empty when it loads.
QString LoadError(const QByteArray& Bytes)
{
    try {
        TPNGImage png;
        png.LoadFromData(Bytes);
    } catch (const EPNGImageException& e) {
        return e.Message();
    } catch (const TGPImageDecoder::EPictureTooLarge& e) {
        return e.Message();
    }
    return {};
}

QByteArray Chunk(const char* Type, const QByteArray& Data)
{
    QByteArray out;
    const quint32 n = quint32(Data.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out.append(Type, 4).append(Data);
    const quint32 crc = PngCrc(out.constData() + 4, Data.size() + 4);
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return out;
}

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

TEST(PngCodec, EveryColourTypeAndDepthReadsLikeQt)
{
    const QStringList files = QDir(testDataPath(QStringLiteral("pictures/png"))).entryList({QStringLiteral("*.png")});
    ASSERT_GE(files.size(), 30);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = Fixture(name);
        const auto png = Load(bytes);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^t(\\d)d(\\d+)")).match(name);
        ASSERT_TRUE(m.hasMatch());
        const int type = m.captured(1).toInt(), depth = m.captured(2).toInt();
        const int expectedBits = (type == 2 || type == 6) ? 24 : (depth == 1 ? 1 : (depth <= 4 ? 4 : 8));
        if (!name.contains(QLatin1Char('-'))) {
            EXPECT_EQ(png->PixelBits(), expectedBits);
        }
        QImage ours = png->ToImage();
        if (png->Transparent)
            ours = png->Bitmap().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(MaxDifference(ours, QtReading(bytes)), 0);
    }
}

TEST(PngCodec, TheConversionsOfTheFormat)
{
    // an RGBA picture becomes a 24-bit bitmap; 16-bit grey 8 bits with a
    // grey ramp of 256 entries
    EXPECT_EQ(Load(Fixture(QStringLiteral("t6d8i0.png")))->PixelBits(), 24);
    const auto grey16 = Load(Fixture(QStringLiteral("t0d16i0.png")));
    EXPECT_EQ(grey16->PixelBits(), 8);
    ASSERT_EQ(grey16->Bitmap().colorCount(), 256);
    EXPECT_EQ(grey16->Bitmap().color(128), qRgb(128, 128, 128));
    // 2-bit grey values 0..3 show greys 0, 85, 170, 255
    const auto grey2 = Load(Fixture(QStringLiteral("t0d2i0.png")));
    EXPECT_EQ(grey2->PixelBits(), 4);
    const QImage shown = grey2->ToImage();
    std::set<int> greys;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            greys.insert(qRed(shown.pixel(x, y)));
    EXPECT_EQ(greys, (std::set<int>{0, 85, 170, 255}));
    // two IDAT chunks decode as one
    EXPECT_EQ(MaxDifference(Load(Fixture(QStringLiteral("t2d8-split.png")))->ToImage(),
                            Load(Fixture(QStringLiteral("t2d8i0.png")))->ToImage()), 0);
    // the tRNS samples (0, 255), (0, 0), (0, 0) make red transparent
    const auto red = Load(Fixture(QStringLiteral("t2d8-trns-red.png")));
    EXPECT_TRUE(red->Transparent);
    EXPECT_EQ(red->TransparentColor & 0xFFFFFFu, 0xFF0000u);
    // a gamma of 1 / 2.2 maps samples to themselves; pictures without a
    // gAMA chunk are never darkened (the matrix above)
    EXPECT_EQ(MaxDifference(Load(Fixture(QStringLiteral("t2d8-gama.png")))->ToImage(),
                            Load(Fixture(QStringLiteral("t2d8i0.png")))->ToImage()), 0);
}

TEST(PngCodec, AncillaryChunksAreKeptOrDroppedByTheirFourthLetter)
{
    const auto png = Load(Fixture(QStringLiteral("t2d8-ancillary.png")));
    EXPECT_GE(png->Chunks().IndexOfType("abcD"), 0);
    EXPECT_GE(png->Chunks().IndexOfType("abcd"), 0);
    const QByteArray saved = png->SaveToData();
    EXPECT_TRUE(saved.contains("abcDkeep"));
    EXPECT_FALSE(saved.contains("abcd"));
    EXPECT_EQ(MaxDifference(Load(saved)->ToImage(), png->ToImage()), 0);
}

TEST(PngCodec, WrittenPicturesReadBackInQtAndPil)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { const char* Source; int Bits; };
    // palette pictures of 1, 4 and 8 bits, grey and RGB as 24 bits, a 32-bit
    // bitmap written as 24 bits
    const Case cases[] = {{"t3d1i0.png", 1}, {"t3d4i1.png", 4}, {"t3d8i0.png", 8}, {"t0d8i1.png", 8},
                          {"t2d16i0.png", 24}, {"t6d8i1.png", 24}, {nullptr, 32}};
    QStringList written;
    std::vector<QImage> expected;
    for (const Case& c : cases) {
        TPNGImage png;
        if (c.Source) {
            png.LoadFromData(Fixture(QLatin1String(c.Source)));
        } else {
            QImage argb(29, 7, QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    argb.setPixel(x, y, qRgba(x * 8, y * 30, (x * y) % 256, 200));
            png.AssignImage(argb);
        }
        EXPECT_EQ(png.PixelBits(), c.Bits);
        const QImage before = png.ToImage();
        png.SetEncodeFilter(31);
        const QByteArray bytes = png.SaveToData();
        if (!c.Source) {
            // a 32-bit bitmap is written as 8-bit RGB and stays at 24 bits
            EXPECT_EQ(png.PixelBits(), 24);
            EXPECT_EQ(quint8(bytes[8 + 8 + 8]), 8);  // bit depth
            EXPECT_EQ(quint8(bytes[8 + 8 + 9]), 2);  // colour type
        }
        EXPECT_EQ(MaxDifference(QImage::fromData(bytes, "PNG"), before), 0) << c.Bits;
        EXPECT_EQ(MaxDifference(Load(bytes)->ToImage(), before), 0) << c.Bits;
        const QString file = dir.filePath(QStringLiteral("out%1.png").arg(written.size()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        written << file;
        expected.push_back(before.convertToFormat(QImage::Format_RGB888));
    }
    QProcess pil;
    pil.start(QStringLiteral("/usr/bin/python3"),
              QStringList{testDataPath(QStringLiteral("pictures/pil_pixels.py"))} + written);
    ASSERT_TRUE(pil.waitForFinished(30000));
    ASSERT_EQ(pil.exitCode(), 0) << pil.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(pil.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), written.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '));
        const QImage& e = expected[size_t(i)];
        QByteArray rgb;
        for (int y = 0; y < e.height(); ++y)
            rgb.append(reinterpret_cast<const char*>(e.constScanLine(y)), e.width() * 3);
        EXPECT_EQ(f.value(4), QString::fromLatin1(QCryptographicHash::hash(rgb, QCryptographicHash::Md5).toHex()))
            << lines[i].toStdString();
    }
}

TEST(PngCodec, DamagedFilesGiveTheCodecsTexts)
{
    const QByteArray good = Fixture(QStringLiteral("t2d8i0.png"));
    const QByteArray ihdr = good.mid(8, 25);
    const int idatAt = int(good.indexOf("IDAT")) - 4;
    const QByteArray idat = good.mid(idatAt, good.size() - idatAt - 12);
    const QByteArray iend = Chunk("IEND", {});
    auto header = [](quint8 depth, quint8 type, quint8 interlace) {
        QByteArray d("\0\0\0\x0D\0\0\0\x0B", 8);
        d.append(char(depth)).append(char(type)).append('\0').append('\0').append(char(interlace));
        return Chunk("IHDR", d);
    };
    QByteArray badCrc = good;
    badCrc[idatAt + 8 + 5] = char(badCrc[idatAt + 8 + 5] ^ 0x55); // a byte of the image data
    QByteArray badFilter;
    {
        QByteArray raw(11 * (1 + 13 * 3), '\0');
        raw[0] = 7;
        badFilter = kSignature + ihdr + Chunk("IDAT", qCompress(raw).mid(4)) + iend;
    }
    struct Case { QByteArray Bytes; const char* Text; };
    const Case cases[] = {
        {QByteArray("GIF89a-not-a-png"), "fehlerhaften \"Header\""},
        {kSignature + idat + ihdr + iend, "\"IHDR chunk\" ist entwender nicht vorhanden"},
        {kSignature + ihdr + iend, "hat keine Daten"},
        {kSignature + ihdr + Chunk("ABCD", "x") + idat + iend, "unbekannte \"Chunks\""},
        {badCrc, "fehlerhafte Daten"},
        {kSignature + header(8, 2, 2) + idat + iend, "unbekannten \"Interlace\"-Modus"},
        {badFilter, "unbekannte \"Filter-Typen\""},
        {kSignature + header(8, 3, 0) + idat + iend, "Farb-Platte, die nicht vorhanden"},
        {kSignature + header(8, 3, 0) + Chunk("PLTE", "abcd") + idat + iend, "fehlerhafte Farb-Palette"},
        {kSignature + header(8, 5, 0) + idat + iend, "fehlerhaften \"Farben-Typ\""},
        {kSignature + header(4, 2, 0) + idat + iend, "fehlerhaften \"Farben-Typ\""},
    };
    for (const Case& c : cases) {
        const QString message = LoadError(c.Bytes);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Portable Network Graphics format handler error\r\n\r\n")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Text))) << c.Text << " / " << message.toStdString();
    }
    // a file cut anywhere fails with a text or loads, never more
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        LoadError(good.left(cut));
    // a chunk longer than the file and a picture of absurd size allocate nothing
    QByteArray huge = kSignature + ihdr;
    huge.append("\x7F\xFF\xFF\xF0IDAT", 8);
    EXPECT_FALSE(LoadError(huge).isEmpty());
    QByteArray bomb("\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0", 13); // 30000 x 30000
    EXPECT_FALSE(LoadError(kSignature + Chunk("IHDR", bomb) + idat + iend).isEmpty());
}

TEST(PngCodec, ChunkListOperationsAndTheirTexts)
{
    TPNGImage png;
    TChunkList& list = png.Chunks();
    EXPECT_EQ(list.Count(), 3); // IHDR, IDAT, IEND
    EXPECT_EQ(list.Item(0)->Type(), QByteArray("IHDR"));
    try {
        list.Item(3);
        FAIL();
    } catch (const EPNGImageException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Der \"chunk index\" liegt außerhalb des erlaubeten Bereiches.")));
    }
    TPNGImage other;
    try {
        list.Remove(other.Chunks().Item(0));
        FAIL();
    } catch (const EPNGImageException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("das angegebene \"Chunk\" unbekannt ist.")));
    }
    EXPECT_THROW(RegisteredChunkType(7), EPNGImageException);
    list.Move(2, 0);
    EXPECT_EQ(list.Item(0)->Type(), QByteArray("IEND"));
    png.SetEncodeFilter(0);
    EXPECT_EQ(png.EncodeFilter(), 1);
    // the standard's check value of "123456789"
    EXPECT_EQ(PngCrc("123456789", 9), 0xCBF43926u);
}

// A 2-bit palette picture whose palette has 16 entries or more takes the
// colours of its first four entries; a picture written with interlacing on
// says in its header what its rows are: sequential.
TEST(PngCodec, TwoBitPalettesAndInterlacedWriting)
{
    QByteArray ihdr("\0\0\0\x04\0\0\0\x01\x02\x03\0\0\0", 13); // 4 x 1, 2 bits, palette
    QByteArray plte;
    for (int i = 0; i < 20; ++i)
        plte.append(char(i * 12)).append(char(200 - i * 9)).append(char(i * 5 + 3));
    const QByteArray raw("\x00\x1B", 2); // no filter; indices 0, 1, 2, 3
    const QByteArray bytes = kSignature + Chunk("IHDR", ihdr) + Chunk("PLTE", plte)
                             + Chunk("IDAT", qCompress(raw).mid(4)) + Chunk("IEND", {});
    const QImage ours = Load(bytes)->ToImage();
    ASSERT_EQ(ours.size(), QSize(4, 1));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(ours.pixel(x, 0) & 0xFFFFFFu, qRgb(x * 12, 200 - x * 9, x * 5 + 3) & 0xFFFFFFu) << x;

    for (const char* source : {"t2d8i0.png", "t3d4i0.png"}) {
        TPNGImage png;
        png.LoadFromData(Fixture(QLatin1String(source)));
        const QImage before = png.ToImage();
        png.Interlacing = 1;
        const QByteArray written = png.SaveToData();
        EXPECT_EQ(quint8(written[8 + 8 + 12]), 0) << source; // the interlace method
        EXPECT_EQ(MaxDifference(QImage::fromData(written, "PNG"), before), 0) << source;
    }
}

// A small file that promises a picture beyond the decoder's allocation limit
// (16384 x 16384 grey pixels in well under a megabyte) is refused at once
// with the decoder's text, through the program's load path as through the
// codec, before its data is inflated or its bitmap allocated.
TEST(PngCodec, APictureBeyondTheAllocationLimitIsRefusedAtOnce)
{
    const quint32 side = 16384;
    QByteArray ihdr;
    for (quint32 v : {side, side})
        ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    ihdr.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    // the rows, all zero, deflated as tightly as zlib can
    QByteArray idat;
    {
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, 9), Z_OK);
        const std::vector<unsigned char> row(side + 1, 0);
        std::vector<unsigned char> out(1 << 16);
        for (quint32 y = 0; y <= side; ++y) {
            const bool last = y == side;
            z.next_in = const_cast<unsigned char*>(row.data());
            z.avail_in = last ? 0 : uInt(row.size());
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                idat.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    ASSERT_LT(idat.size(), 1 << 20);
    const QByteArray bytes = kSignature + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", {});
    const QString tooLarge = TGPImageDecoder::MsgTooLarge(side, side);

    try {
        TPNGImage png;
        png.LoadFromData(bytes);
        ADD_FAILURE() << "the codec took the picture";
    } catch (const TGPImageDecoder::EPictureTooLarge& e) {
        EXPECT_EQ(e.Message(), tooLarge);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("riesig.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TBild picture;
    EXPECT_FALSE(picture.LoadBildFile(file));
    EXPECT_EQ(picture.LoadError(), tooLarge);
    EXPECT_TRUE(picture.GetSourceBitmap().isNull());
}

// A file of 44 bytes whose second chunk claims two gigabytes: as a file
// named .png it is refused with the codec's text; by its content (a
// document's picture, a file named otherwise) the one decoder refuses it
// from the chunk's length before any reader allocates for it. A good PNG
// and a JPEG named .png still load.
TEST(PngCodec, AChunkLongerThanTheFileIsRefusedWithTheCodecsText)
{
    const QByteArray good = Fixture(QStringLiteral("t2d8i0.png"));
    QByteArray damaged = kSignature + good.mid(8, 25);
    damaged.append("\x7F\xFF\xFF\xF0IDAT", 8);
    damaged.append("abc", 3);
    ASSERT_EQ(damaged.size(), 44);
    const QString codecText = LoadError(damaged);
    ASSERT_TRUE(codecText.contains(QStringLiteral("fehlerhafte Daten"))) << codecText.toStdString();

    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QString error;
    EXPECT_TRUE(LoadPictureFile(write(QStringLiteral("kaputt.png"), damaged), &error).isNull());
    EXPECT_EQ(error, codecText);
    TBild picture;
    EXPECT_FALSE(picture.LoadBildFile(dir.filePath(QStringLiteral("kaputt.png"))));
    EXPECT_EQ(picture.LoadError(), codecText);

    EXPECT_TRUE(LoadPictureFile(write(QStringLiteral("kaputt.jpg"), damaged), &error).isNull());
    EXPECT_EQ(error, TGPImageDecoder::MsgNoPicture());
    EXPECT_TRUE(DecodePicture(damaged, &error).isNull());
    EXPECT_EQ(error, TGPImageDecoder::MsgNoPicture());
    EXPECT_FALSE(TGPImageDecoder::Decode(damaged).Ok());

    EXPECT_FALSE(TGPImageDecoder::Decode(good).Image.isNull());
    EXPECT_FALSE(LoadPictureFile(write(QStringLiteral("gut.png"), good), &error).isNull());
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(40, 30, QImage::Format_RGB32).save(&buffer, "JPEG");
    }
    EXPECT_FALSE(LoadPictureFile(write(QStringLiteral("eigentlich-jpeg.png"), jpeg), &error).isNull());
}

// A PNG larger than a bound is read fitted into it, row by row: the picture
// is the whole one scaled (colour, grey of 16 bits, palette), and no bitmap
// of the whole size is made. An interlaced PNG is read whole. A file shown
// for a preview gets the fitted picture, and its whole picture when asked.
TEST(PngCodec, APictureReadFittedIntoABoundIsTheWholeOneScaled)
{
    QImage Smooth(420, 300, QImage::Format_RGB32);
    for (int y = 0; y < Smooth.height(); ++y)
        for (int x = 0; x < Smooth.width(); ++x)
            Smooth.setPixel(x, y, qRgb(x * 255 / 419, y * 255 / 299, (x + y) * 255 / 718));
    QImage Palette = Smooth.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const struct
    {
        const char* Name;
        QImage Picture;
        // The palette's steps differ more between neighbours.
        int Tolerance;
    } Cases[] = {
        {"colour", Smooth, 12},
        {"grey of 16 bits", Smooth.convertToFormat(QImage::Format_Grayscale16), 12},
        {"palette", Palette, 24},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(C.Picture.save(&Buffer, "PNG"));
        const QImage Whole = Load(Bytes)->ToImage();
        TPNGImage Fitted;
        Fitted.ScaledBound = QSize(100, 100);
        Fitted.LoadFromData(Bytes);
        ASSERT_EQ(Fitted.Bitmap().size(), QSize(100, 71));
        EXPECT_LE(MaxDifference(Fitted.ToImage(), Whole.scaled(100, 71, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  C.Tolerance);
    }
    // Within the bound, and interlaced: whole.
    TPNGImage Small;
    Small.ScaledBound = QSize(500, 500);
    Small.LoadFromData(Fixture(QStringLiteral("t2d8i0.png")));
    EXPECT_EQ(Small.Bitmap().size(), QSize(13, 11));
    TPNGImage Interlaced;
    Interlaced.ScaledBound = QSize(5, 5);
    Interlaced.LoadFromData(Fixture(QStringLiteral("t2d8i1.png")));
    EXPECT_EQ(Interlaced.Bitmap().size(), QSize(13, 11));

    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("gross.png"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Smooth.save(&File, "PNG"));
    File.close();
    TPictureFilePreview Read = ReadPictureFilePreview(Path, QSize(100, 100));
    EXPECT_EQ(Read.Preview.size(), QSize(100, 71));
    EXPECT_EQ(Read.Size, QSize(420, 300));
    EXPECT_TRUE(Read.File.Picture.isNull());
    ASSERT_TRUE(DecodeReadFile(Read.File));
    EXPECT_EQ(Read.File.Picture.size(), QSize(420, 300));
}

// The codec walks the chunks of a file once: a further piece of image data
// joins the first one found through the list's index, the tables of the
// first gamma chunk are made once, and a file of more chunks besides its
// image data than a PNG may have is refused with the codec's text. A sound
// 16 x 16 picture of 60,000 empty texts and its image data in 60,000
// one-byte pieces (1.4 MB) reads as Qt reads it.
TEST(PngCodec, TheChunkWalkIsBoundedAndIndexed)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(x * 16, y * 16, 128));
    QByteArray raw;
    for (int y = 0; y < 16; ++y) {
        raw.append('\0');
        for (int x = 0; x < 16; ++x)
            raw.append(char(x * 16)).append(char(y * 16)).append(char(128));
    }
    const QByteArray header = Chunk("IHDR", QByteArray::fromHex("00000010000000100802000000"));
    const QByteArray stream = qCompress(raw).mid(4);
    ASSERT_LT(stream.size(), 60000);
    QByteArray pieces;
    for (const char byte : stream)
        pieces += Chunk("IDAT", QByteArray(1, byte));
    pieces += Chunk("IDAT", QByteArray()).repeated(60000 - stream.size());
    const QByteArray many = kSignature + header + Chunk("tEXt", QByteArray()).repeated(60000) + pieces + Chunk("IEND", {});
    ASSERT_GT(many.size(), 1400000);
    const auto png = Load(many);
    EXPECT_EQ(png->Chunks().IndexOfType("IDAT"), 60001);
    EXPECT_EQ(png->Chunks().FirstOfType("IDAT")->Data, stream);
    EXPECT_EQ(MaxDifference(png->ToImage(), picture), 0);
    EXPECT_EQ(MaxDifference(png->ToImage(), QtReading(many)), 0);

    // Only the first gamma chunk counts, however many follow.
    const QByteArray dark = Chunk("gAMA", QByteArray::fromHex("00004e20")); // 0.2
    const QByteArray light = Chunk("gAMA", QByteArray::fromHex("000186a0")); // 1.0
    const QByteArray idat = Chunk("IDAT", stream);
    const auto gamma = Load(kSignature + header + dark + light.repeated(60000) + idat + Chunk("IEND", {}));
    const auto once = Load(kSignature + header + dark + idat + Chunk("IEND", {}));
    EXPECT_EQ(MaxDifference(gamma->ToImage(), once->ToImage()), 0);
    EXPECT_NE(MaxDifference(once->ToImage(), picture), 0);

    // Beyond the bound of chunks besides the image data.
    const QByteArray beyond = kSignature + header + Chunk("tEXt", QByteArray()).repeated(PictureHead::MaxPngChunks) + idat
                              + Chunk("IEND", {});
    EXPECT_TRUE(LoadError(beyond).contains(QStringLiteral("fehlerhafte Daten")));
    const QByteArray within = kSignature + header + Chunk("tEXt", QByteArray()).repeated(PictureHead::MaxPngChunks - 2)
                              + idat + Chunk("IEND", {});
    EXPECT_TRUE(LoadError(within).isEmpty());
}
