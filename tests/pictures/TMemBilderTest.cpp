#include "common/CountingPictureFormat.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/TMemBilder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

QImage SolidImage(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray EncodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString WriteTempFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Bytes of the given size whose fingerprint bytes (offset 128..135) are all
// 0x55; Tag changes one byte outside the fingerprint.
QByteArray Colliding(int size, char tag)
{
    QByteArray bytes(size, 'x');
    for (int i = 128; i < 136; ++i)
        bytes[i] = 0x55;
    bytes[size - 1] = tag;
    return bytes;
}

// Holds uses of store entries for one test and gives them back at the end.
struct TUses
{
    std::vector<TMemBildPtr> list;
    TMemBildPtr operator()(TMemBildPtr p)
    {
        if (p)
            list.push_back(p);
        return p;
    }
    ~TUses()
    {
        for (auto& p : list)
            p->Release();
    }
};

// The bytes of a document opened for reading.
struct TDocReader
{
    static QBuffer& Opened(QBuffer& buffer, const QByteArray& doc)
    {
        buffer.setData(doc);
        buffer.open(QIODevice::ReadOnly);
        return buffer;
    }
    explicit TDocReader(const QByteArray& doc) : reader(Opened(buffer, doc)) {}
    QBuffer buffer;
    TReader reader;
};

QByteArray WritePicturePool()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(buffer);
        MemBilder().WriteTo(writer);
    }
    return bytes;
}

// Contents of the entries of a pool section, in order.
std::vector<QByteArray> PoolEntries(const QByteArray& pool)
{
    QBuffer buffer;
    buffer.setData(pool);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    std::vector<QByteArray> entries;
    while (reader.ReadBoolean()) {
        reader.ReadInt64();
        reader.ReadInt64();
        entries.push_back(reader.ReadBytes(reader.ReadInt64()));
    }
    return entries;
}

bool Contains(const std::vector<QByteArray>& list, const QByteArray& bytes)
{
    return std::find(list.begin(), list.end(), bytes) != list.end();
}

} // namespace

TEST(MemBilder, FileLoadedTwiceIsOneEntryUsedTwice)
{
    QTemporaryDir dir;
    const QByteArray jpeg = EncodeImage(SolidImage(40, 30, qRgb(200, 10, 10)), "jpg");
    const QString path = WriteTempFile(dir, "a.jpg", jpeg);
    TUses uses;
    TMemBildPtr first = uses(MemBilder().AddFile(path));
    TMemBildPtr second = uses(MemBilder().AddFile(path));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(first->GetData(), jpeg); // a JPEG is kept byte for byte
}

TEST(MemBilder, BitmapFilesAreStoredAsPng)
{
    QTemporaryDir dir;
    const QImage picture = SolidImage(17, 9, qRgb(1, 2, 3));
    for (const QString name : {"lower.bmp", "UPPER.BMP"}) {
        TUses uses;
        TMemBildPtr bild = uses(MemBilder().AddFile(WriteTempFile(dir, name, EncodeImage(picture, "bmp"))));
        ASSERT_TRUE(bild) << name.toStdString();
        EXPECT_TRUE(bild->GetData().startsWith("\x89PNG")) << name.toStdString();
        EXPECT_EQ(bild->GetBitmap().pixel(5, 5), qRgb(1, 2, 3));
    }
}

TEST(MemBilder, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    EXPECT_FALSE(MemBilder().AddFile(dir.path()));
    EXPECT_FALSE(MemBilder().AddFile(dir.filePath("missing.png")));
    EXPECT_FALSE(MemBilder().AddFile(QStringLiteral("/dev/zero")));
}

TEST(MemBilder, EqualFingerprintWithOtherBytesIsAnotherPicture)
{
    TUses uses;
    const QByteArray a = Colliding(300, 'a');
    const QByteArray b = Colliding(300, 'b');
    TMemBildPtr ea = uses(MemBilder().AddStream(a));
    TMemBildPtr eb = uses(MemBilder().AddStream(b));
    ASSERT_NE(ea, eb);
    EXPECT_EQ(ea->GetData(), a);
    EXPECT_EQ(eb->GetData(), b);
    // Documents name them apart by their stored fingerprints.
    EXPECT_EQ(MemBilder().FindRef(ea->Size(), ea->Key()), ea);
    EXPECT_EQ(MemBilder().FindRef(eb->Size(), eb->Key()), eb);
    // Short pictures have a key too, and equal bytes still meet.
    TMemBildPtr shortOne = uses(MemBilder().AddStream("tiny"));
    EXPECT_EQ(uses(MemBilder().AddStream("tiny")), shortOne);
}

TEST(MemBilder, ReferencesOfCollidingPicturesSurviveSaveAndLoad)
{
    const QByteArray a = Colliding(400, 'a');
    const QByteArray b = Colliding(400, 'b');
    QByteArray doc;
    {
        TUses uses;
        TMemBildPtr ea = uses(MemBilder().AddStream(a));
        TMemBildPtr eb = uses(MemBilder().AddStream(b));
        QBuffer buffer(&doc);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        MemBilder().WriteTo(writer);
        TMemBild::WriteRef(eb.get(), writer);
        TMemBild::WriteRef(ea.get(), writer);
        TMemBild::WriteRef(nullptr, writer);
        writer.WriteInteger(77);
    }
    TDocReader read(doc);
    TReader& reader = read.reader;
    ReadBilderPool(reader);
    TUses uses;
    TMemBildPtr rb = uses(MemBilder().ReadRef(reader));
    TMemBildPtr ra = uses(MemBilder().ReadRef(reader));
    EXPECT_FALSE(MemBilder().ReadRef(reader)); // consumes only its Boolean
    EXPECT_EQ(reader.ReadInteger(), 77);
    CommitBilderPool();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->GetData(), a);
    EXPECT_EQ(rb->GetData(), b);
}

TEST(MemBilder, UnusedEntriesAreLeftOutOfThePool)
{
    TUses uses;
    const QByteArray kept = EncodeImage(SolidImage(5, 5, qRgb(9, 9, 9)), "png");
    const QByteArray dropped = EncodeImage(SolidImage(6, 6, qRgb(8, 8, 8)), "png");
    uses(MemBilder().AddStream(kept));
    MemBilder().AddStream(dropped)->Release();
    const auto entries = PoolEntries(WritePicturePool());
    EXPECT_TRUE(Contains(entries, kept));
    EXPECT_FALSE(Contains(entries, dropped));
}

TEST(MemBilder, UnusedPicturesSwapToDiskAndBackUnchanged)
{
    QByteArray bytes = EncodeImage(SolidImage(64, 64, qRgb(30, 60, 90)), "png");
    bytes.append(QByteArray(5000, '\x7f')); // stays a unique picture
    TMemBildPtr bild = MemBilder().AddStream(bytes);
    EXPECT_FALSE(bild->IsSwappedOut());
    EXPECT_EQ(bild->Release(), 0);
    ASSERT_TRUE(bild->IsSwappedOut());
    const QString temp = bild->TempName();
    const QFileInfo info(temp);
    EXPECT_TRUE(info.isFile());
    EXPECT_TRUE(info.fileName().startsWith("~MVL-"));
    EXPECT_TRUE(info.fileName().endsWith(".tmp"));
    EXPECT_EQ(bild->GetData(), bytes); // readable while on disk

    // Using it again brings the bytes back and removes the file.
    TMemBildPtr again = MemBilder().AddStream(bytes);
    EXPECT_EQ(again, bild);
    EXPECT_FALSE(bild->IsSwappedOut());
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(bild->GetData(), bytes);
    bild->Release();
}

TEST(MemBilder, ReadingADocumentKeepsPicturesThatAreStillUsed)
{
    const QByteArray inUse = Colliding(500, 'u');
    TMemBildPtr held = MemBilder().AddStream(inUse); // e.g. a field copy on the internal clipboard
    const QByteArray other = Colliding(500, 'o');
    QByteArray doc;
    {
        // A document whose picture has the same fingerprint as the held one.
        QBuffer buffer(&doc);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        writer.WriteBoolean(true);
        writer.WriteInt64(other.size());
        writer.WriteInt64(PictureKeyOf(other));
        writer.WriteInt64(other.size());
        writer.Write(other);
        writer.WriteBoolean(false);
        writer.WriteBoolean(true);
        writer.WriteInt64(other.size());
        writer.WriteInt64(PictureKeyOf(other));
    }
    QBuffer buffer;
    buffer.setData(doc);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    ReadBilderPool(reader);
    // A linked picture loaded from its file while the document is read.
    TMemBildPtr linked = MemBilder().AddStream(other);
    TMemBildPtr fromDoc = MemBilder().ReadRef(reader);
    ASSERT_TRUE(fromDoc);
    EXPECT_EQ(linked, fromDoc);
    EXPECT_EQ(fromDoc->GetData(), other); // the document's own picture
    EXPECT_EQ(held->GetData(), inUse);    // the held one is alive and unchanged
    CommitBilderPool();
    EXPECT_EQ(MemBilder().FindStream(inUse), held);
    EXPECT_TRUE(Contains(PoolEntries(WritePicturePool()), inUse));
    fromDoc->Release();
    linked->Release();
    held->Release();
}

TEST(MemBilder, DamagedPoolSectionsRaiseTheReadError)
{
    const auto make = [](qint64 size, qint64 count, int bytesPresent) {
        QByteArray doc;
        QBuffer buffer(&doc);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        writer.WriteBoolean(true);
        writer.WriteInt64(size);
        writer.WriteInt64(0);
        writer.WriteInt64(count);
        writer.Write(QByteArray(bytesPresent, 'z'));
        return doc;
    };
    const struct { qint64 size, count; int present; } cases[] = {
        {100, 100, 10},                       // truncated
        {qint64(1) << 40, qint64(1) << 40, 4}, // absurd count
        {10, -5, 4},                          // negative count
        {12, 10, 10},                         // size and count disagree
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(make(c.size, c.count, c.present));
        buffer.open(QIODevice::ReadOnly);
        TReader reader(buffer);
        EXPECT_THROW(ReadBilderPool(reader), EReadError) << c.count;
        DiscardBilderPool(); // as the document does when it fails
    }
}

TEST(MemBilder, ADocumentThatFailsToLoadChangesNothing)
{
    // An unused picture an undo snapshot of the open document still names.
    const QByteArray unused = Colliding(600, 'n');
    const TMemBildPtr entry = MemBilder().AddStream(unused);
    const qint64 size = entry->Size();
    const qint64 key = entry->Key();
    entry->Release();

    const QByteArray other = Colliding(600, 'f');
    QByteArray doc;
    {
        QBuffer buffer(&doc);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        writer.WriteBoolean(true);
        writer.WriteInt64(other.size());
        writer.WriteInt64(PictureKeyOf(other));
        writer.WriteInt64(other.size());
        writer.Write(other);
        writer.WriteBoolean(false);
    }
    QBuffer buffer;
    buffer.setData(doc);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    ReadBilderPool(reader);
    DiscardBilderPool();
    EXPECT_FALSE(MemBilder().FindStream(other));
    EXPECT_EQ(MemBilder().FindRef(size, key), entry);
    EXPECT_EQ(entry->GetData(), unused);
}

namespace {

// A picture with detail, so that its PNG is not trivial; Seed makes it
// unique in the store.
QImage Detailed(int w, int h, int seed, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) & 255, (y * 5 + seed * 3) & 255, (x * y + seed) & 255));
    return image.convertToFormat(format);
}

} // namespace

TEST(MemBilder, BitmapsAreEncodedOnlyWhenTheirBytesAreNeeded)
{
    const QImage picture = Detailed(160, 150, 1);
    const QByteArray png = EncodePicturePNG(picture);
    const int before = MemBilder().GetCount();
    TUses uses;
    TMemBildPtr bild = uses(MemBilder().AddBitmap(picture));
    ASSERT_TRUE(bild);
    EXPECT_TRUE(bild->IsPending());
    EXPECT_EQ(MemBilder().GetCount(), before + 1);
    // Shown as its bytes would show it, without encoding it.
    EXPECT_EQ(bild->GetBitmap(), DecodePicture(png));
    EXPECT_TRUE(bild->IsPending());
    // The same picture again, in another bitmap, is the same entry.
    EXPECT_EQ(uses(MemBilder().AddBitmap(picture.copy())), bild);
    EXPECT_EQ(bild->RefCount(), 2);

    // A reference (undo, clipboard) and the saved pool hold the PNG.
    QByteArray ref;
    {
        QBuffer buffer(&ref);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        TMemBild::WriteRef(bild.get(), writer);
    }
    EXPECT_FALSE(bild->IsPending());
    EXPECT_EQ(bild->Size(), png.size());
    EXPECT_EQ(bild->GetData(), png);
    EXPECT_EQ(MemBilder().FindRef(bild->Size(), bild->Key()), bild);
    EXPECT_TRUE(Contains(PoolEntries(WritePicturePool()), png));
    EXPECT_EQ(MemBilder().GetCount(), before + 1);
}

// A large pending picture (a scan at 600 dpi) is encoded on a worker when a
// reference first needs its bytes (the undo step after the next command):
// the interface thread serves its events meanwhile, and the bytes are the
// same as encoding it there.
TEST(MemBilder, ALargePendingPictureIsEncodedWhileTheInterfaceServesItsEvents)
{
    const QImage picture = Detailed(2400, 1800, 3);
    TUses uses;
    TMemBildPtr bild = uses(MemBilder().AddBitmap(picture));
    ASSERT_TRUE(bild && bild->IsPending());
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    QByteArray ref;
    {
        QBuffer buffer(&ref);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(buffer);
        TMemBild::WriteRef(bild.get(), writer);
    }
    EXPECT_TRUE(served);
    EXPECT_FALSE(bild->IsPending());
    EXPECT_EQ(bild->GetData(), EncodePicturePNG(picture));
    EXPECT_EQ(MemBilder().FindRef(bild->Size(), bild->Key()), bild);
}

TEST(MemBilder, PendingBitmapsAndStoredBytesMeet)
{
    TUses uses;
    // A PNG stored first is found by a bitmap with those very bytes ...
    const QImage stored = Detailed(90, 70, 2);
    TMemBildPtr fromBytes = uses(MemBilder().AddStream(EncodePicturePNG(stored)));
    EXPECT_EQ(uses(MemBilder().AddBitmap(stored)), fromBytes);
    EXPECT_EQ(fromBytes->RefCount(), 2);
    // ... and a pending bitmap by the bytes of its PNG.
    const QImage pending = Detailed(91, 70, 3);
    TMemBildPtr fromBitmap = uses(MemBilder().AddBitmap(pending));
    ASSERT_TRUE(fromBitmap->IsPending());
    EXPECT_EQ(uses(MemBilder().AddStream(EncodePicturePNG(pending))), fromBitmap);
    EXPECT_EQ(fromBitmap->RefCount(), 2);
    // Other pixels, another resolution or another text are other pictures.
    QImage otherDpi = Detailed(92, 70, 4);
    TMemBildPtr base = uses(MemBilder().AddBitmap(otherDpi));
    QImage changedPixel = otherDpi.copy();
    changedPixel.setPixel(5, 5, qRgb(1, 1, 1));
    QImage texted = otherDpi.copy();
    texted.setText(QStringLiteral("Titel"), QStringLiteral("Urlaub"));
    otherDpi.setDotsPerMeterX(otherDpi.dotsPerMeterX() * 2);
    for (const QImage& other : {changedPixel, otherDpi, texted})
        EXPECT_NE(uses(MemBilder().AddBitmap(other)), base);
}

TEST(MemBilder, APendingPictureGivenUpIsNeverEncoded)
{
    const QImage picture = Detailed(120, 80, 5);
    const int before = MemBilder().GetCount();
    TMemBildPtr bild = MemBilder().AddBitmap(picture);
    ASSERT_TRUE(bild);
    EXPECT_EQ(bild->Release(), 0);
    EXPECT_EQ(MemBilder().GetCount(), before);
    EXPECT_FALSE(Contains(PoolEntries(WritePicturePool()), EncodePicturePNG(picture)));
    EXPECT_TRUE(bild->IsPending());
    // A holder that takes it up again brings it back into the store.
    EXPECT_EQ(bild->AddRef(), 1);
    EXPECT_TRUE(Contains(PoolEntries(WritePicturePool()), EncodePicturePNG(picture)));
    bild->Release();
}

TEST(MemBilder, APendingPictureShowsAsItsPngDecodes)
{
    QImage translucent = Detailed(33, 21, 6);
    translucent.setPixel(3, 4, qRgba(200, 100, 50, 128));
    const QImage cases[] = {
        Detailed(33, 21, 7, QImage::Format_RGB32),
        Detailed(33, 21, 8, QImage::Format_ARGB32_Premultiplied),
        Detailed(33, 21, 9, QImage::Format_RGB888),
        Detailed(33, 21, 10, QImage::Format_Grayscale8),
        Detailed(33, 21, 11, QImage::Format_Indexed8),
        translucent,
    };
    for (const QImage& picture : cases) {
        TUses uses;
        TMemBildPtr bild = uses(MemBilder().AddBitmap(picture));
        ASSERT_TRUE(bild && bild->IsPending()) << picture.format();
        const QImage shown = bild->GetBitmap();
        EXPECT_EQ(shown.format(), QImage::Format_ARGB32);
        EXPECT_EQ(shown, DecodePicture(EncodePicturePNG(picture))) << picture.format();
    }
}

TEST(MemBilder, AReadFileIsShownFirstFromThePictureItsReaderDecoded)
{
    CountingFormat::Register();
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, "foto.jpg", CountingFormat::Bytes(30, 20, qRgb(10, 200, 30), 1));
    const int start = CountingFormat::Decodes();
    const TPictureFile read = ReadPictureFile(path);
    ASSERT_FALSE(read.Picture.isNull());
    EXPECT_EQ(CountingFormat::Decodes(), start + 1);
    TUses uses;
    TMemBildPtr bild = uses(MemBilder().AddReadFile(read));
    ASSERT_TRUE(bild);
    EXPECT_FALSE(bild->IsPending());
    EXPECT_EQ(bild->GetData(), read.Bytes);
    EXPECT_EQ(bild->GetBitmap(), read.Picture);
    EXPECT_EQ(CountingFormat::Decodes(), start + 1);
    // Given once: later copies come from the bytes.
    EXPECT_EQ(bild->GetBitmap(), read.Picture);
    EXPECT_EQ(CountingFormat::Decodes(), start + 2);
}

TEST(MemBilder, APictureHandedOverIsNotKeptWhereItWouldNotBeShownNext)
{
    CountingFormat::Register();
    QTemporaryDir dir;
    quint32 tag = 100;
    const auto readNew = [&] {
        ++tag;
        return ReadPictureFile(WriteTempFile(dir, QStringLiteral("f%1.jpg").arg(tag),
                                         CountingFormat::Bytes(8, 6, qRgb(1, 2, 3), tag)));
    };
    struct TCase
    {
        const char* name;
        // The entry whose next display must decode its bytes.
        std::function<TMemBildPtr(TUses&)> entry;
    };
    const TCase cases[] = {
        {"added by its path",
         [&](TUses& uses) { return uses(MemBilder().AddFile(readNew().FileName)); }},
        {"shown already by another user",
         [&](TUses& uses) {
             const TPictureFile read = readNew();
             uses(MemBilder().AddFile(read.FileName));
             return uses(MemBilder().AddReadFile(read));
         }},
        {"another file handed over after it",
         [&](TUses& uses) {
             TMemBildPtr first = uses(MemBilder().AddReadFile(readNew()));
             uses(MemBilder().AddReadFile(readNew()));
             return first;
         }},
        {"its last use given up",
         [&](TUses& uses) {
             TMemBildPtr bild = MemBilder().AddReadFile(readNew());
             bild->Release();
             bild->AddRef();
             return uses(bild);
         }},
    };
    for (const TCase& c : cases) {
        TUses uses;
        TMemBildPtr bild = c.entry(uses);
        ASSERT_TRUE(bild) << c.name;
        const int before = CountingFormat::Decodes();
        EXPECT_EQ(bild->GetBitmap().size(), QSize(8, 6)) << c.name;
        EXPECT_EQ(CountingFormat::Decodes(), before + 1) << c.name;
    }
}

TEST(MemBilder, AReadFileIsSavedAndLoadedAsItsPathWouldBe)
{
    QTemporaryDir dir;
    struct TCase
    {
        const char* name;
        const char* format;
        bool asPng; // stored as PNG, encoded when saved
    };
    int seed = 40;
    for (const TCase& c : {TCase{"foto.jpg", "jpg", false}, TCase{"bild.bmp", "bmp", true}}) {
        const QString path = WriteTempFile(dir, c.name, EncodeImage(Detailed(64, 48, ++seed), c.format));
        const TPictureFile read = ReadPictureFile(path);
        ASSERT_FALSE(read.Picture.isNull()) << c.name;
        QByteArray doc;
        {
            TUses uses;
            TMemBildPtr bild = uses(MemBilder().AddReadFile(read));
            EXPECT_EQ(bild->IsPending(), c.asPng) << c.name;
            EXPECT_EQ(uses(MemBilder().AddFile(path)), bild) << c.name;
            QBuffer buffer(&doc);
            buffer.open(QIODevice::WriteOnly);
            TWriter writer(buffer);
            MemBilder().WriteTo(writer);
            TMemBild::WriteRef(bild.get(), writer);
        }
        const QByteArray expected = c.asPng ? EncodePicturePNG(read.Picture) : read.Bytes;
        EXPECT_TRUE(Contains(PoolEntries(doc), expected)) << c.name;
        TDocReader loading(doc);
        ReadBilderPool(loading.reader);
        TUses uses;
        TMemBildPtr loaded = uses(MemBilder().ReadRef(loading.reader));
        CommitBilderPool();
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_EQ(loaded->GetData(), expected) << c.name;
        EXPECT_EQ(loaded->GetBitmap(), read.Picture) << c.name;
    }
}
