/*
 * Checks how picture objects survive being written and read, and how they share pictures through a
 * common store. Hand-written records of older content versions go through Read, which sets the
 * loaded version, lets the object read itself and verifies that the stream stops at an end marker.
 * Other tests write with the current code and read back, with or without effects and with the
 * picture inline. The rest cover loading from files, a registered decoder and reloading from a
 * data source. Several tests switch process-wide settings and must put them back, since later
 * tests run in the same process.
 */
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPEncoders.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Encodes a picture of one colour to PNG in memory. The tests compare store entries and reference
// counts, so each one picks a size of its own and does not meet another test's picture in the
// store.
QByteArray Png(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// What an older program wrote for a picture object with effects: the TBild
// prefix and the base record, item by item as the content version had it.
struct TOldRecord
{
    // Selects the branches in Write, so it has to be set before Write is called.
    int version = 27;
    // Written in all versions, while quellArtBase follows only from 26 on. Giving the two
    // different values shows which one the reader ends up with.
    int quellArtPrefix = 0;
    int quellArtBase = 0;
    int aufnNr = 0;
    int bildNr = 0;
    bool embedded = false;
    QByteArray inlineBytes;   // versions 8 to 19
    QString folder;
    QString name;
    int format = 3;
    int rahmenDicke = 7;
    quint32 rahmenFarbe = 0x0000FF;
    quint32 transColour = 0x00FF00; // platform colour below 17
    // Only version 9 stores these two masks; from 10 on the percentages below are written instead.
    // The grey 0x40 is 64 of 255, about a quarter, and reads back as a Deckung of 75; 0x80 reads
    // back as a Transparenz of 50.
    quint32 deckungMaske = 0x404040;
    quint32 transparenzMaske = 0x808080;
    int deckung = 80;
    int transparenz = 30;
    bool withEffects = true;

    // The items carry no tags, so their order and width are the format. One item too many or too
    // few for a version shifts everything after it and shows up at the end marker.
    QByteArray Write() const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(buffer);
        const int v = version;
        w.WriteInteger(quellArtPrefix);
        w.WriteInteger(aufnNr);
        w.WriteInteger(bildNr);
        if (v >= 26)
            w.WriteInteger(quellArtBase);
        // Below 8 the record has no embedded flag at all. From 8 to 19 the flag is followed, when
        // true, by a byte count and the picture itself; from 20 on only the flag is written here.
        if (v >= 8 && v < 20) {
            w.WriteBoolean(embedded);
            if (embedded) {
                w.WriteInteger(int(inlineBytes.size()));
                w.Write(inlineBytes);
            }
        } else if (v >= 20) {
            w.WriteBoolean(false); // a linked picture
        }
        w.WriteString(folder);
        w.WriteString(name);
        w.WriteInteger(format);
        w.WriteBoolean(true); // Streifen
        w.WriteInteger(3);    // StreifenNr
        w.WriteBoolean(true); // MitRahmen
        // Up to version 12 the frame width and both colours are plain integers. From 13 the width
        // is a float and the colours take 64 bits, so the same values occupy different space.
        if (v < 13) {
            w.WriteInteger(rahmenDicke);
            w.WriteInteger(int(rahmenFarbe));
            w.WriteBoolean(true);
            w.WriteInteger(0xFFFFFF);
        } else {
            w.WriteFloat(rahmenDicke);
            w.WriteInt64(rahmenFarbe);
            w.WriteBoolean(true);
            w.WriteInt64(0xFFFFFF);
        }
        // Version 2 ends its common part before this block, so the reader has to supply Komplett
        // and TransFarbe itself; the test expects true and 0xFF000000.
        if (v >= 3) {
            w.WriteBoolean(false); // Komplett
            for (int side : {1, 2, 30, 40})
                w.WriteInteger(side);
            w.WriteBoolean(true);  // Transparent
            w.WriteBoolean(false); // TransAuto
            // Up to 16 the colour is a bare platform colour without alpha, and the reader is
            // expected to return it opaque: 0x00FF00 becomes 0xFF00FF00. From 17 a full ARGB value
            // follows, and with it the Schwelle of 9.
            if (v <= 16) {
                w.WriteInteger(int(transColour));
            } else {
                w.WriteColor(0xFF00FF00);
                w.WriteInteger(9);
            }
        }
        if (v >= 13) {
            w.WriteBoolean(true);
            // The last value, 300, is the Saettigung the test expects from version 13 on; older
            // records give 256.
            for (int value : {10, 20, 30, 40, 50, 300})
                w.WriteInteger(value);
        }
        // Read back as Deckungsgrad; older records give 255.
        if (v >= 17)
            w.WriteInteger(200);
        if (v >= 8) {
            // Read back as Effekt, which stays 0 for records below version 8.
            w.WriteInteger(5);
            w.WriteInteger(70);
        }
        // The caller's flag and the version must both allow the effects, and Read has to be given
        // the same flag or it stops at the wrong place.
        if (withEffects && v >= 3) {
            w.WriteBoolean(true);
            w.WriteInteger(2);
            // Platform colours hold blue in the high byte, so 0xFF0000 here and 0xFF0000FF in ARGB
            // are the same blue. Both must read back as the latter.
            if (v < 13)
                w.WriteInteger(0xFF0000); // blue as platform colour
            else
                w.WriteColor(0xFF0000FF);
            w.WriteInteger(6);
            // Read back as VignettenForm; version 7 has no such item and gives 17.
            if (v >= 9)
                w.WriteInteger(12);
            // An exact match, not a lower bound: the masks exist in version 9 alone.
            if (v == 9) {
                w.WriteInteger(int(deckungMaske));
                w.WriteInteger(int(transparenzMaske));
            } else if (v >= 10) {
                w.WriteInteger(deckung);
                w.WriteInteger(transparenz);
            }
        }
        if (withEffects && v >= 19) {
            // Halves and eighths are exact in binary, so the test may compare the result without a
            // tolerance. The second value comes back as VerlaufHorz, the closing false as
            // VerlaufAnders.
            w.WriteFloat(0.5);
            w.WriteFloat(0.125);
            w.WriteFloat(0.375);
            w.WriteBoolean(false);
        }
        w.WriteInteger(4711); // what follows the record
        return bytes;
    }
};

// Reads a record into a new picture object and checks that the record was
// consumed exactly.
void Read(TBild& bild, const QByteArray& bytes, int version, bool withEffects = true)
{
    QBuffer buffer;
    // The data has to be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    // The loaded versions are global state, so they are set before reading and returned to the
    // current ones afterwards.
    SetLoadedVersions(13, version);
    bild.ReadFrom(reader, version, withEffects);
    // A reader that took too little finds an item of the record here, and one that took too much
    // has passed the marker.
    EXPECT_EQ(reader.ReadInteger(), 4711) << "version " << version;
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
}

} // namespace

TEST(BildRecord, OlderContentVersionsReadWithTheirDefaults)
{
    struct Case
    {
        int version;
        quint8 quellArt;
        bool komplett;
        ARGB transFarbe;
        int schwelle;
        int saettigung;
        int deckungsgrad;
        int effekt;
        ARGB ausblendFarbe;
        int vignettenForm;
        int deckung;
        int transparenz;
        float verlaufHorz;
        bool verlaufAnders;
    };
    // The versions lie on both sides of the format changes. Version 9 derives 75 and 50 from its
    // masks, while 12 reads 80 and 30 directly; 25 and 26 differ only in which QuellArt counts.
    const Case cases[] = {
        {2, 1, true, 0xFF000000, 4, 256, 255, 0, 0xFFFF0000, 17, 0, 0, 0.25f, true},
        {7, 1, false, 0xFF00FF00, 4, 256, 255, 0, 0xFF0000FF, 17, 0, 0, 0.25f, true},
        {9, 1, false, 0xFF00FF00, 4, 256, 255, 5, 0xFF0000FF, 12, 75, 50, 0.25f, true},
        {12, 1, false, 0xFF00FF00, 4, 256, 255, 5, 0xFF0000FF, 12, 80, 30, 0.25f, true},
        {16, 1, false, 0xFF00FF00, 4, 300, 255, 5, 0xFF0000FF, 12, 80, 30, 0.25f, true},
        {19, 1, false, 0xFF00FF00, 9, 300, 200, 5, 0xFF0000FF, 12, 80, 30, 0.125f, false},
        {25, 1, false, 0xFF00FF00, 9, 300, 200, 5, 0xFF0000FF, 12, 80, 30, 0.125f, false},
        {26, 2, false, 0xFF00FF00, 9, 300, 200, 5, 0xFF0000FF, 12, 80, 30, 0.125f, false},
    };
    for (const Case& c : cases) {
        TOldRecord rec;
        rec.version = c.version;
        rec.quellArtPrefix = 1;
        rec.quellArtBase = 2; // the base's own item, from version 26 on
        rec.aufnNr = 3;
        rec.bildNr = 2;
        SCOPED_TRACE(c.version);
        TBild bild;
        // Folder and name are left empty, so only the settings matter here and no picture file is
        // involved.
        Read(bild, rec.Write(), c.version);
        EXPECT_EQ(bild.QuellArt, c.quellArt);
        // The name is built from AufnNr and BildNr, in that order.
        EXPECT_EQ(bild.GetBildName(), "3 / 2");
        EXPECT_EQ(bild.RahmenDicke, 7.f);
        EXPECT_EQ(bild.RahmenFarbe, 0x0000FFu); // kept as the stored colour
        EXPECT_EQ(bild.Komplett, c.komplett);
        EXPECT_EQ(bild.TransFarbe, c.transFarbe);
        EXPECT_EQ(bild.Schwelle, c.schwelle);
        EXPECT_EQ(bild.Saettigung, c.saettigung);
        EXPECT_EQ(bild.Deckungsgrad, c.deckungsgrad);
        EXPECT_EQ(bild.Effekt, c.effekt);
        EXPECT_EQ(bild.AusblendFarbe, c.ausblendFarbe);
        EXPECT_EQ(bild.VignettenForm, c.vignettenForm);
        EXPECT_EQ(bild.Deckung, c.deckung);
        EXPECT_EQ(bild.Transparenz, c.transparenz);
        EXPECT_EQ(bild.VerlaufHorz, c.verlaufHorz);
        EXPECT_EQ(bild.VerlaufAnders, c.verlaufAnders);
        EXPECT_FALSE(bild.Eingebettet);
    }
}

TEST(BildRecord, Version9KeepsTheMasksAsRead)
{
    TOldRecord rec;
    rec.version = 9;
    TBild bild;
    Read(bild, rec.Write(), 9);
    // The percentage is derived in addition to the mask, which must keep its stored value.
    EXPECT_EQ(bild.Transparenz, 50);
    EXPECT_EQ(bild.TransparenzMaske, 0x808080u);
    EXPECT_EQ(bild.DeckungMaske, 0x404040u);
}

TEST(BildRecord, OldRecordsTakeTheirPictureFromFileOrInlineBytes)
{
    QTemporaryDir dir;
    const QByteArray png = Png(12, 8, qRgb(0, 0, 255));
    QFile file(dir.filePath("blue.png"));
    file.open(QIODevice::WriteOnly);
    file.write(png);
    file.close();

    // Version 7: no embedded item; the picture comes from its file.
    TOldRecord linked;
    linked.version = 7;
    // The folder item carries its own trailing slash.
    linked.folder = dir.path() + "/";
    linked.name = "blue.png";
    TBild fromFile;
    Read(fromFile, linked.Write(), 7);
    EXPECT_FALSE(fromFile.Eingebettet);
    ASSERT_FALSE(fromFile.IsEmpty());
    // The file's bytes are kept as they are, not encoded again.
    EXPECT_EQ(fromFile.MemBild->GetData(), png);

    // Version 12: the bytes stand inline in the record.
    TOldRecord inlined;
    inlined.version = 12;
    inlined.embedded = true;
    inlined.inlineBytes = png;
    // No such file exists, so the picture can only come from the inline bytes.
    inlined.name = "anything.png";
    TBild fromBytes;
    Read(fromBytes, inlined.Write(), 12);
    EXPECT_TRUE(fromBytes.Eingebettet);
    // The two objects got the same bytes by different routes, which shows that the store matches
    // on content.
    EXPECT_EQ(fromBytes.MemBild, fromFile.MemBild); // one store entry, two uses
    EXPECT_EQ(fromFile.MemBild->RefCount(), 2);

    // A folder named by a document is only opened as a regular file.
    TOldRecord notAFile = linked;
    notAFile.name = "";
    notAFile.folder = dir.path();
    TBild none;
    Read(none, notAFile.Write(), 7);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(BildRecord, InlineByteCountBeyondTheDataIsAReadError)
{
    // Built by hand because TOldRecord writes a count that fits its data. Version 12 expects three
    // integers, the embedded flag, then the count.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(buffer);
        for (int i = 0; i < 3; ++i)
            w.WriteInteger(0);
        w.WriteBoolean(true);
        // Promises a million bytes where ten follow. Reading must throw rather than deliver a
        // short picture.
        w.WriteInteger(1000000);
        w.Write(QByteArray(10, 'x'));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    TBild bild;
    EXPECT_THROW(bild.ReadFrom(reader, 12, true), EReadError);
}

TEST(BildRecord, CurrentRecordRoundTripsWithAndWithoutEffects)
{
    TBildInfo source;
    source.LoadStream(Png(20, 10, qRgb(1, 2, 3)));
    // The values differ from the defaults, so a field that was skipped in writing or reading
    // cannot pass by chance.
    source.QuellArt = 4;
    source.AufnNr = 5;
    source.BildNr = 6;
    source.DateiName = "Galerie ä.png";
    source.BildFormat = 1;
    source.RahmenDicke = 2.5f;
    source.FuellFarbe = 0x123456;
    source.TransFarbe = 0x80FF0000;
    source.Schwelle = 11;
    source.Effekt = 14;
    source.Vignette = true;
    source.SetDeckung(64);
    source.SetTransparenz(20);
    source.VerlaufGleich = 0.1f;
    // Without effects the copy must fall back to the defaults for Vignette, Deckung and
    // VerlaufGleich. Schwelle and Effekt belong to the base record and come through both times.
    for (bool withEffects : {true, false}) {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            TWriter w(buffer);
            source.WriteTo(w, withEffects);
            w.WriteInteger(4711);
        }
        TBildInfo copy;
        Read(copy, bytes, ContentVersion, withEffects);
        // Compares the pointer, so the copy must use the very entry that source holds.
        EXPECT_EQ(copy.MemBild, source.MemBild);
        EXPECT_EQ(copy.QuellArt, 4);
        EXPECT_EQ(copy.GetBildName(), "5 / 6");
        EXPECT_EQ(copy.DateiName, source.DateiName);
        EXPECT_EQ(copy.RahmenDicke, 2.5f);
        EXPECT_EQ(copy.FuellFarbe, 0x123456u);
        EXPECT_EQ(copy.TransFarbe, 0x80FF0000u);
        EXPECT_EQ(copy.Schwelle, 11);
        EXPECT_EQ(copy.Effekt, 14);
        EXPECT_EQ(copy.Vignette, withEffects);
        EXPECT_EQ(copy.Deckung, withEffects ? 64 : 100);
        EXPECT_EQ(copy.VerlaufGleich, withEffects ? 0.1f : 0.25f);
    }
}

TEST(BildRecord, FullPicturesTravelInlineAndMeetTheStoredOne)
{
    const QByteArray png = Png(9, 9, qRgb(7, 7, 7));
    TBildInfo source;
    source.LoadStream(png);
    QByteArray bytes;
    {
        // A global switch, needed only around WriteTo and reset at once so that other tests write
        // in the normal way.
        WriteFullPictures = true;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(buffer);
        source.WriteTo(w);
        w.WriteInteger(4711);
        WriteFullPictures = false;
    }
    EXPECT_TRUE(bytes.contains(png));
    // The reader has its own switch, which must agree with how the bytes were written.
    ReadFullPictures = true;
    TBildInfo pasted;
    Read(pasted, bytes, ContentVersion);
    ReadFullPictures = false;
    // Although the picture arrived as bytes, the store recognises it and counts a second use
    // instead of adding an entry.
    EXPECT_EQ(pasted.MemBild, source.MemBild);
    EXPECT_EQ(source.MemBild->RefCount(), 2);
}

TEST(BildRecord, AssignSharesThePictureAndKeepsOwnSettings)
{
    TBildInfo a;
    a.LoadStream(Png(6, 6, qRgb(50, 60, 70)));
    TBildInfo b;
    b.Assign(a);
    b.Graustufen = true;
    // Image is the processed result of the settings, MemBild the stored original. After the change
    // to grey, b needs an Image of its own while both still hold one original.
    EXPECT_TRUE(b.ReacquireImage());
    EXPECT_EQ(a.MemBild, b.MemBild);
    EXPECT_EQ(a.MemBild->RefCount(), 2);
    EXPECT_NE(a.Image, b.Image);

    // Equal settings share one processed picture, also when only the crop
    // rectangle differs while the whole picture is used.
    TBildInfo c;
    c.Assign(a);
    c.Ausschnitt = {1, 1, 2, 2};
    c.ReacquireImage();
    EXPECT_EQ(c.Image, a.Image);

    TBild cleared;
    cleared.QuellArt = 2;
    cleared.Effekt = 5;
    // Clear resets only part of the object: the source kind, frame width and Deckung return to
    // their defaults, while Effekt keeps its 5.
    cleared.Clear();
    EXPECT_EQ(cleared.QuellArt, 0);
    EXPECT_EQ(cleared.Effekt, 5);
    EXPECT_EQ(cleared.RahmenDicke, 10.f);
    EXPECT_EQ(cleared.Deckung, 100);
}

TEST(BildFiles, EveryPictureFileFormatLoads)
{
    QTemporaryDir dir;
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 255));
    const struct { const char* name; TGPImageFormat format; bool storedAsIs; } cases[] = {
        {"p.jpg", TGPImageFormat::Jpeg, true}, {"p.png", TGPImageFormat::Png, true},
        {"p.bmp", TGPImageFormat::Bmp, false}, {"p.gif", TGPImageFormat::Gif, true},
        {"p.tif", TGPImageFormat::Tiff, true},
    };
    // Set for the whole process, so it is emptied again at the end. LoadBildFile compares against
    // it to decide whether the folder must be recorded.
    PictureSupport::SetStandardPictureFolder(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = TGPEncoders::Encode(picture, c.format);
        QFile file(dir.filePath(c.name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        TBildInfo bild;
        EXPECT_EQ(bild.LoadFile(file.fileName()), 1);
        ASSERT_FALSE(bild.IsEmpty());
        // Both sides are booleans: BMP is the one format here whose stored bytes must differ from
        // the file.
        EXPECT_EQ(bild.MemBild->GetData() == bytes, c.storedAsIs);
        const QImage decoded = bild.GetSourceBitmap();
        EXPECT_EQ(decoded.size(), QSize(10, 6));
        // JPEG is lossy, so nearly pure blue is accepted instead of an exact match.
        EXPECT_LT(qRed(decoded.pixel(5, 3)), 16);
        EXPECT_GT(qBlue(decoded.pixel(5, 3)), 240);

        // Taken as a picture file: stored as PNG, named, folder of the
        // standard picture folder left empty, crop set to the whole picture.
        TBildInfo taken;
        ASSERT_TRUE(taken.LoadBildFile(file.fileName()));
        EXPECT_TRUE(taken.MemBild->GetData().startsWith("\x89PNG"));
        EXPECT_EQ(taken.DateiName, c.name);
        EXPECT_TRUE(taken.Verzeichnis.isEmpty());
        EXPECT_EQ(taken.Ausschnitt, (TAusschnitt{0, 0, 10, 6}));
        // With Verzeichnis empty, the full path has to be put together from the standard folder
        // and the name.
        EXPECT_EQ(taken.GetFullPath(), file.fileName());
    }
    PictureSupport::SetStandardPictureFolder(QString());
}

TEST(BildFiles, RegisteredFormatsDecodeBeforeThePlatformReaders)
{
    TPictureFormat own;
    own.Name = "TESTFMT";
    own.Extensions = {".tst"};
    // Recognition goes by the leading bytes; the extension plays no part in decoding.
    own.Accepts = [](const QByteArray& b) { return b.startsWith("TST1"); };
    own.Decode = [](const QByteArray& b) {
        // The width is the number of bytes, so the eight bytes of "TST1abcd" give a picture of 8
        // by 1. That size proves this decoder ran.
        QImage image(int(b.size()), 1, QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        return image;
    };
    RegisterPictureFormat(own);
    const QImage decoded = DecodePicture("TST1abcd");
    EXPECT_EQ(decoded.size(), QSize(8, 1));
    // The decoder returned RGB32, so DecodePicture must have converted the result.
    EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
    // Registered in lower case, found in upper case.
    EXPECT_TRUE(CanDecodeExtension(".TST"));
    EXPECT_TRUE(CanDecodeExtension(".tiff"));
    EXPECT_FALSE(CanDecodeExtension(".nope"));
    EXPECT_TRUE(DecodePicture("no picture").isNull());
}

TEST(BildFiles, RefreshFollowsTheSourceKind)
{
    TBild file;
    file.LoadStream(Png(3, 3, qRgb(1, 1, 1)));
    const TMemBildPtr before = file.MemBild;
    // The objects are not passed in; ReloadBilder finds the living ones itself and picks them by
    // source kind.
    ReloadBilder(0); // file pictures stay as they are
    EXPECT_EQ(file.MemBild, before);

    TBild database;
    database.QuellArt = qaKestrova;
    database.AufnNr = 2;
    database.BildNr = 1;
    EXPECT_EQ(database.RefreshBild(true), 0); // no data source connected
    // The loader answers for exactly one combination of keys and returns nothing for others, so a
    // picture arrives only if all three numbers are passed on correctly.
    SetDataSourcePictureLoader([](int quellArt, int aufnNr, int bildNr) -> std::optional<QImage> {
        if (quellArt != qaKestrova || aufnNr != 2 || bildNr != 1)
            return std::nullopt;
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(qRgb(9, 8, 7));
        return image;
    });
    ReloadBilder(qaKestrova);
    // The loader is global too and is removed before the checks, so a failing assertion cannot
    // leave it behind.
    SetDataSourcePictureLoader(nullptr);
    ASSERT_FALSE(database.IsEmpty());
    EXPECT_EQ(database.GetSourceBitmap().pixel(1, 1), qRgb(9, 8, 7));
    // The second reload was for another source kind and must leave the file picture alone.
    EXPECT_EQ(file.MemBild, before);
}
