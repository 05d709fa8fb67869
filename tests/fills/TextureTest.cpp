/*
 * Checks the two global catalogues of tiled pictures, textures and structures, from loading
 * through lookup and painting to storage in documents. A fixture fills a temporary folder with
 * small pictures whose pixels can be told apart, loads both catalogues from it and empties them
 * after each test. Painting tests render into an image and compare pixels with the source picture.
 * Storage tests write records to bytes, change or clear the catalogues and read the bytes back. A
 * section that was read is staged until a commit adds it to the catalogue or a discard drops it.
 */
#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TFillBasic.h"
#include "fills/TPatternFill.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/Basics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture of W x H pixels whose every pixel has its own colour.
QImage Distinct(int W, int H, int Seed)
{
    // Red grows by 40 per column and green by 60 per row, so the colour tells which pixel of the
    // tile was painted: with seed 0, pixel (1, 1) is (40, 60, 200). The channels must stay within
    // 255, which with these small seeds allows at most 7 columns and 5 rows.
    QImage Image(W, H, QImage::Format_ARGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgba(40 * X + Seed, 60 * Y + Seed, 200 - Seed, 255));
    return Image;
}

// The assertion leaves this helper alone, not the test that called it; the failure is recorded and
// the caller runs on. The file is closed when F goes out of scope, so its bytes can be read as
// soon as the call returns.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

// Tests encode the same picture again and compare the result with a catalogue entry's Data, so
// equal pictures must give equal bytes here.
QByteArray PngBytes(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

// The catalogues are global, while the folder belongs to one test. Both are loaded from the same
// folder, so the counts expected of textures hold for structures too.
class Catalogues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitFills();
        ASSERT_TRUE(Dir.isValid());
        Folder = Dir.path() + QLatin1Char('/');
        // Kacheln and Zwilling get identical bytes, and with them the same checksum and size, to
        // test lookups that cannot tell them apart.
        WriteFile(Folder + "Kacheln.png", PngBytes(Distinct(4, 3, 0)));
        WriteFile(Folder + "Zwilling.png", PngBytes(Distinct(4, 3, 0)));
        WriteFile(Folder + "ändern.png", PngBytes(Distinct(5, 5, 7)));
        WriteFile(Folder + "Bunt.bmp", [] {
            QByteArray B;
            QBuffer Buf(&B);
            Buf.open(QIODevice::WriteOnly);
            Distinct(6, 2, 3).save(&Buf, "BMP");
            return B;
        }());
        // The two files to be skipped fail in opposite ways: kaputt.png has a picture's extension
        // but no picture in it, Notiz.txt holds a real PNG under an extension that is not loaded.
        // That leaves four entries.
        WriteFile(Folder + "kaputt.png", "no picture at all");
        WriteFile(Folder + "Notiz.txt", PngBytes(Distinct(2, 2, 9)));
        LoadFillCatalogues(Folder, Folder);
    }
    void TearDown() override
    {
        // Without this the next test, or one outside the fixture, would find this test's entries
        // in the global catalogues.
        Textures().Clear();
        Strukturen().Clear();
    }

    QTemporaryDir Dir;
    QString Folder;
};

// Keeps the order of ByName, so a comparison with the result checks the sorting as well as the
// contents.
QStringList NamesOf(const TGPTextures& T)
{
    QStringList Names;
    for (const TGPTexture* X : T.ByName)
        Names << X->Name;
    return Names;
}

} // namespace

TEST_F(Catalogues, LoadFolderTakesThePicturesByExtension)
{
    // Files that are no picture, and other extensions, are left out; names sort without regard to case.
    EXPECT_EQ(NamesOf(Textures()), QStringList({"ändern", "Bunt", "Kacheln", "Zwilling"}));
    EXPECT_EQ(Strukturen().Count(), 4);
    // The lower-case spelling finds the entry. A miss gives the NoTexture() object and not null,
    // which is why the checks compare with that.
    const TGPTexture* K = Textures().FindByName("kacheln");
    ASSERT_NE(K, NoTexture());
    EXPECT_EQ(K->FileName, "Kacheln.png");
    EXPECT_EQ(K->Checksum, qint32(StreamChecksum(K->Data)));

    // Equal bytes under two names: one identity, but each name is found.
    const TGPTexture* Z = Textures().FindByName("Zwilling");
    ASSERT_NE(Z, NoTexture());
    // Checksum and size together are the identity. The twins share both, so either one's values
    // lead to the same entry, whichever of the two that is.
    EXPECT_EQ(Textures().FindById(Z->Checksum, Z->Size()), Textures().FindById(K->Checksum, K->Size()));
    EXPECT_EQ(Textures().FindByName("fehlt"), NoTexture());
    // The right checksum with a size one too large must miss.
    EXPECT_EQ(Textures().FindById(K->Checksum, K->Size() + 1), NoTexture());
    ASSERT_NE(TextureImageByName("Bunt"), nullptr);
    EXPECT_EQ(TextureImageByName("Bunt")->GetWidth(), 6);
    EXPECT_EQ(TextureImageByName("fehlt"), nullptr);

    // The old entry "alt" has to go: four strings are expected afterwards, not five. Each carries
    // its texture as the object, and index 2 is Kacheln in name order.
    TStringObjects Strings = {TStringObject{"alt", nullptr}};
    Textures().FillStrings(Strings);
    ASSERT_EQ(Strings.size(), 4);
    EXPECT_EQ(Strings[2].Text, "Kacheln");
    EXPECT_EQ(Strings[2].Object, K);

    // Loading again replaces everything.
    QTemporaryDir Other;
    WriteFile(Other.path() + "/Neu.gif", PngBytes(Distinct(2, 2, 1)));
    Textures().LoadFolder(Other.path() + "/", TiledPictureExtensions());
    EXPECT_EQ(NamesOf(Textures()), QStringList({"Neu"}));
    // The index by identity must be replaced along with the one by name.
    EXPECT_EQ(Textures().ById.Count(), 1);
}

// The program starts without reading the catalogues' folders: each reads
// its folder when first used, and then holds and paints what a load at
// start would have given (and what the folder got since).
TEST_F(Catalogues, CataloguesReadAtFirstUse)
{
    LoadFillCataloguesOnFirstUse(Folder, Folder);
    // Written after the call above but before anything asks for the catalogue. Finding it below
    // shows that the folder is read at first use and not in the call.
    WriteFile(Folder + "Später.png", PngBytes(Distinct(3, 3, 5)));
    EXPECT_EQ(NamesOf(Textures()), QStringList({"ändern", "Bunt", "Kacheln", "Später", "Zwilling"}));
    EXPECT_EQ(Strukturen().Count(), 5);
    const TGPTexture* K = Textures().FindByName("Kacheln");
    ASSERT_NE(K, NoTexture());
    const QImage Image = Render(8, 6, [&](TGPGraphics& G) { TGPTexture::FillRect(K, G, TGPRectF(0, 0, 8, 6), false); });
    // The tile is 4 x 3, so pixel (5, 4) shows tile pixel (5 % 4, 4 % 3) = (1, 1).
    EXPECT_EQ(PixelAt(Image, 5, 4), Distinct(4, 3, 0).pixel(1, 1));
}

TEST_F(Catalogues, ChecksumIgnoresATrailingRest)
{
    WriteFile(Folder + "sechs.dat", QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    const auto T = TGPTexture::CreateFromFile(Folder + "sechs.dat");
    ASSERT_TRUE(T);
    // The first four bytes, lowest first, make 0x04030201; the last two, 05 and 06, do not count.
    EXPECT_EQ(T->Checksum, 0x04030201);
    // Bytes that are no picture still make a texture object, but one without a brush. A file that
    // does not exist gives null instead.
    EXPECT_EQ(T->Brush(), nullptr);
    EXPECT_EQ(TGPTexture::CreateFromFile(Folder + "fehlt.png"), nullptr);
}

TEST_F(Catalogues, TexturesTileFromTheWorldOrigin)
{
    const TGPTexture* K = Textures().FindByName("Kacheln");
    const QImage Tile = Distinct(4, 3, 0);
    struct Case
    {
        float DX, DY;
    };
    for (const Case& C : {Case{0, 0}, Case{2, 1}, Case{-7, 5}}) {
        const QImage Image = Render(40, 30, [&](TGPGraphics& G) {
            G.TranslateTransform(C.DX, C.DY);
            // Taking the shift off the rectangle keeps the painted area at x 5 to 34 and y 7 to 26
            // in every case, so that nothing but the tile's phase moves.
            TGPTexture::FillRect(K, G, TGPRectF(5 - C.DX, 7 - C.DY, 30, 20), false);
        });
        for (int Y = 7; Y < 27; ++Y)
            for (int X = 5; X < 35; ++X) {
                // Adding the period before the second % keeps the index from going negative, as %
                // keeps the sign in C++. For the shift (-7, 5), pixel (5, 7) gives U = 12 % 4 = 0
                // and V = 2 % 3 = 2.
                const int U = ((X - int(C.DX)) % 4 + 4) % 4;
                const int V = ((Y - int(C.DY)) % 3 + 3) % 3;
                ASSERT_EQ(PixelAt(Image, X, Y), Tile.pixel(U, V)) << X << "," << Y << " shift " << C.DX;
            }
        // A pixel outside the rectangle keeps the white background.
        EXPECT_EQ(PixelAt(Image, 2, 2), 0xFFFFFFFFu);
    }
    // Turned by 90 degrees: the tile's rows become columns.
    const QImage Turned = Render(12, 12, [&](TGPGraphics& G) {
        TGPTexture::FillRect(K, G, TGPRectF(0, 0, 12, 12), true);
    });
    // The turned tile is 3 wide and 4 high. Pixel (X, Y) shows tile pixel (Y % 4, 2 - X % 3): (0,
    // 0) shows (0, 2), the lower left corner, and (2, 1) shows (1, 0).
    for (int Y = 0; Y < 12; ++Y)
        for (int X = 0; X < 12; ++X)
            ASSERT_LE(ColorDistance(PixelAt(Turned, X, Y), Tile.pixel(Y % 4, (3 - 1 - X % 3))), 2) << X << "," << Y;
    // The brush is back as it was.
    const QImage Again = Render(4, 3, [&](TGPGraphics& G) { TGPTexture::FillRect(K, G, TGPRectF(0, 0, 4, 3), false); });
    EXPECT_EQ(PixelAt(Again, 1, 2), Tile.pixel(1, 2));
}

TEST_F(Catalogues, MissingPicturesPaintGreyOrNothing)
{
    const QImage Grey = Render(10, 10, [](TGPGraphics& G) {
        TGPTexture::FillRect(NoTexture(), G, TGPRectF(0, 0, 10, 10), true);
    });
    EXPECT_EQ(PixelAt(Grey, 5, 5), 0xFF808080u);
    EXPECT_EQ(NoTexture()->Name, QStringLiteral("(Keine Textur)"));
    // A missing structure leaves the background as it was, unlike a missing texture, which is
    // painted grey.
    const QImage Nothing = Render(10, 10, [](TGPGraphics& G) {
        TStruktur::FillRect(NoStructure(), G, TGPRectF(0, 0, 10, 10), false);
    });
    EXPECT_EQ(PixelAt(Nothing, 5, 5), 0xFFFFFFFFu);
    // A structure overlay is laid over what is there.
    const TStruktur* S = Strukturen().ByName[0];
    const QImage Over = Render(10, 10, [&](TGPGraphics& G) { TStruktur::FillRect(S, G, TGPRectF(0, 0, 10, 10), false); });
    EXPECT_NE(PixelAt(Over, 1, 1), 0xFFFFFFFFu);
}

TEST_F(Catalogues, AReferenceToAMissingTextureIsKeptAndDrawnGrey)
{
    // A texture fill and a pattern of that texture, written where the
    // catalogue has the texture, then read on a computer without it.
    TGPTexture* K = Textures().FindByName("Kacheln");
    auto Fill = TFillTexture::CreateNamed("Kacheln");
    auto Pattern = TPatternFill::CreateColor(0xFF000000);
    Pattern->Kind = pfTexture;
    Pattern->Texture = K;
    // Both records must be written before the catalogue is cleared, as they are to hold the
    // reference to a texture that was found.
    const QByteArray FillBytes = WriteBytes([&](TWriter& W) { Fill->WriteTo(W); });
    const QByteArray PatternBytes = WriteBytes([&](TWriter& W) { Pattern->WriteTo(W); });
    Textures().Clear();

    std::unique_ptr<TFillTexture> Read;
    ReadBytes(FillBytes, [&](TReader& R) {
        // A fill record starts with its kind, which has to be read before CreateFromReader. The
        // pattern record below is handed over from its start.
        EXPECT_EQ(R.ReadInteger(), fkTexture);
        Read = TFillTexture::CreateFromReader(R);
    });
    ASSERT_EQ(Read->Texture, NoTexture());
    const QImage Grey = Render(10, 10, [&](TGPGraphics& G) { Read->Draw(G, TGPRectF(0, 0, 10, 10), 0); });
    EXPECT_EQ(PixelAt(Grey, 5, 5), 0xFF808080u);
    TFillPtr Copy = Read->Clone();
    // Texture now points to NoTexture(), yet the written bytes equal the first record. The
    // reference therefore survives reading, and the next line shows that it survives cloning too.
    EXPECT_EQ(WriteBytes([&](TWriter& W) { Read->WriteTo(W); }), FillBytes);
    EXPECT_EQ(WriteBytes([&](TWriter& W) { Copy->WriteTo(W); }), FillBytes);
    std::unique_ptr<TPatternFill> ReadPattern;
    ReadBytes(PatternBytes, [&](TReader& R) { ReadPattern = TPatternFill::CreateFromReader(R); });
    EXPECT_EQ(ReadPattern->Texture, NoTexture());
    EXPECT_EQ(WriteBytes([&](TWriter& W) { TPatternFill::CreateCopy(*ReadPattern)->WriteTo(W); }), PatternBytes);

    // Once the texture is back, the same record finds it; a texture the user
    // chooses replaces the kept reference.
    LoadFillCatalogues(Folder, Folder);
    // Compares the bytes and not the pointer, since a lookup by checksum and size may return
    // either twin.
    ReadBytes(FillBytes, [&](TReader& R) {
        R.ReadInteger();
        // Kacheln or its twin of the same bytes
        EXPECT_EQ(TFillTexture::CreateFromReader(R)->Texture->Data, PngBytes(Distinct(4, 3, 0)));
    });
    Read->SetTextureName("Bunt");
    ASSERT_NE(Read->Texture, NoTexture());
    // Equal to the record of a fresh "Bunt" fill, so nothing of the kept Kacheln reference is
    // left.
    EXPECT_EQ(WriteBytes([&](TWriter& W) { Read->WriteTo(W); }),
              WriteBytes([&](TWriter& W) { TFillTexture::CreateNamed("Bunt")->WriteTo(W); }));
}

TEST_F(Catalogues, StructureReferences)
{
    // Structures keep the extension in their name, where textures drop it.
    const TStruktur* S = Strukturen().ByName[1];
    EXPECT_EQ(S->Name, "Bunt.bmp");
    // The 77 behind the reference shows that ReadRef consumes exactly what WriteRef wrote; a byte
    // too many or too few would spoil it.
    const QByteArray Ref = WriteBytes([&](TWriter& W) { S->WriteRef(W); W.WriteInteger(77); });
    ReadBytes(Ref, [&](TReader& R) {
        EXPECT_EQ(Strukturen().ReadRef(R), S);
        EXPECT_EQ(R.ReadInteger(), 77);
    });
    ReadBytes(WriteBytes([](TWriter& W) { NoStructure()->WriteRef(W); }),
              [](TReader& R) { EXPECT_EQ(Strukturen().ReadRef(R), NoStructure()); });
    // A zero checksum or size never finds a picture.
    EXPECT_EQ(Strukturen().FindById(0, S->Size()), NoStructure());
    EXPECT_EQ(Strukturen().FindById(S->Checksum, 0), NoStructure());
    EXPECT_EQ(Strukturen().FindById(S->Checksum, S->Size()), S);
}

TEST_F(Catalogues, StructureSectionCarriesTheUsedStructures)
{
    TStruktur* Used = Strukturen().ByName[2];
    // Copied out because the catalogue that holds Used is cleared below, and the lookups after
    // that still need its identity.
    const qint32 Checksum = Used->Checksum;
    const qint64 Size = Used->Size();
    // The order is prepare, mark, write: the mark is set after the preparation and decides what
    // the section carries.
    PrepareStructureSection();
    Used->Used = true;
    const QByteArray Section = WriteBytes([](TWriter& W) { WriteStructureSection(W); W.WriteInteger(5); });
    // A structure already in the catalogue leaves it unchanged.
    ReadBytes(Section, [](TReader& R) {
        ReadStructureSection(R);
        EXPECT_EQ(R.ReadInteger(), 5);
    });
    CommitStructureSection();
    EXPECT_EQ(Strukturen().Count(), 4);

    // On a computer without it, the section brings it along.
    Strukturen().Clear();
    // Gives the cleared catalogue one entry of its own, so that staging must leave the count at 1
    // and the commit must raise it to 2.
    WriteFile(Folder + "Zzz.png", PngBytes(Distinct(3, 3, 5)));
    Strukturen().AddFile(Folder + "Zzz.png");
    ReadBytes(Section, [](TReader& R) { ReadStructureSection(R); });
    // Staged: references read with the document find it, the catalogue lists it only after the commit.
    EXPECT_EQ(Strukturen().FindById(Checksum, Size)->Size(), Size);
    EXPECT_EQ(Strukturen().Count(), 1);
    // Dropping the staged structure also ends its lookup by identity. The same bytes are then read
    // again for the commit.
    DiscardStructureSection();
    EXPECT_EQ(Strukturen().FindById(Checksum, Size), NoStructure());

    ReadBytes(Section, [](TReader& R) { ReadStructureSection(R); });
    CommitStructureSection();
    ASSERT_EQ(Strukturen().Count(), 2);
    // No name: first in name order.
    EXPECT_EQ(Strukturen().ByName[0]->Name, QString());
    EXPECT_EQ(Strukturen().ByName[0]->Checksum, Checksum);
    EXPECT_NE(Strukturen().ByName[0]->Brush(), nullptr);
}

TEST_F(Catalogues, TextureSectionHoldsNothingUnlessMarked)
{
    // With nothing marked, the section is a single false value, one byte long.
    EXPECT_EQ(WriteBytes([](TWriter& W) { WriteTextureSection(W); }), QByteArray(1, char(vaFalse)));
    TGPTexture* K = Textures().FindByName("Kacheln");
    K->Used = true;
    const QByteArray Section = WriteBytes([](TWriter& W) { WriteTextureSection(W); });
    K->Used = false;
    Textures().Clear();
    ReadBytes(Section, [](TReader& R) {
        ReadTextureSection(R);
        EXPECT_EQ(R.Remaining(), 0);
    });
    CommitTextureSection();
    const TGPTexture* Read = Textures().FindByName("Kacheln");
    // A texture section, unlike a structure section, brings the name and file name along, so the
    // texture is found by name again.
    ASSERT_NE(Read, NoTexture());
    EXPECT_EQ(Read->FileName, "Kacheln.png");
    EXPECT_EQ(Read->Data, PngBytes(Distinct(4, 3, 0)));
}

TEST_F(Catalogues, ByteCountsAndChecksumsOfDocumentRecordsAreChecked)
{
    struct Case
    {
        const char* Name;
        // The length the record claims; Present is how many bytes really follow. With 100 claimed,
        // 10 present and the closing flag, reading must fail, while zero and negative lengths
        // count as no bytes.
        qint32 Count;
        int Present;
        bool Fails;
        bool Forged = false; // a checksum that is not the bytes' own
    };
    const Case Cases[] = {
        {"beyond the data", 100, 10, true},
        {"huge", 0x7FFFFFF0, 10, true},
        {"zero", 0, 0, false},
        {"negative", -5, 0, false},
        {"small", 6, 6, false},
        {"forged", 6, 6, false, true},
    };
    for (const Case& C : Cases) {
        // A structure section is a row of records, each led by true and made of an Int64 checksum,
        // a length and the bytes. A final false ends it.
        const QByteArray Bytes = WriteBytes([&](TWriter& W) {
            W.WriteBoolean(true);
            W.WriteInt64(C.Forged ? 0x1234 : qint64(StreamChecksum(QByteArray(C.Present, 'x'))));
            W.WriteInteger(C.Count);
            W.Write(QByteArray(C.Present, 'x'));
            W.WriteBoolean(false);
        });
        // Four in the first round, from the fixture, and 0 after that, because each round ends by
        // clearing. Of the six cases "small" alone adds an entry, although its bytes are no
        // picture: the commit does not require one that can be decoded.
        const int Before = Strukturen().Count();
        if (C.Fails) {
            ReadBytes(Bytes, [](TReader& R) { EXPECT_THROW(ReadStructureSection(R), EReadError); });
            // Ends the failed read, so that nothing it may have staged reaches the next case.
            DiscardStructureSection();
        } else {
            ReadBytes(Bytes, [](TReader& R) {
                ReadStructureSection(R);
                EXPECT_EQ(R.Remaining(), 0);
            });
            CommitStructureSection();
        }
        // Records that fail, hold no bytes or do not match their checksum add nothing.
        EXPECT_EQ(Strukturen().Count(), Before + (C.Present > 0 && !C.Fails && !C.Forged ? 1 : 0)) << C.Name;
        Strukturen().Clear();
    }
    // The texture record claims 1 << 30 bytes and ends right there, so reading must throw.
    const QByteArray Texture = WriteBytes([](TWriter& W) {
        W.WriteBoolean(true);
        W.WriteInteger(1);
        W.WriteString(QStringLiteral("a"));
        W.WriteString(QStringLiteral("a.png"));
        W.WriteInteger(1 << 30);
    });
    ReadBytes(Texture, [](TReader& R) { EXPECT_THROW(ReadTextureSection(R), EReadError); });
    DiscardTextureSection();
}

// Runs without the fixture and loads from the default folders, so it has to empty the catalogues
// itself at the end.
TEST(ShippedCatalogues, AFreshInstallationHasTexturesAndStructures)
{
    InitFills();
    LoadFillCatalogues();
    EXPECT_GE(Textures().Count(), 4);
    EXPECT_GE(Strukturen().Count(), 3);
    for (const TGPTexture* T : Textures().ById) {
        ASSERT_NE(T->GetImage(), nullptr) << T->Name.toStdString();
        EXPECT_GE(T->GetImage()->GetWidth(), 32);
    }
    // Structures are overlays: partly transparent.
    for (const TStruktur* S : Strukturen().ById) {
        ASSERT_NE(S->GetImage(), nullptr) << S->Name.toStdString();
        // Samples one pixel of each structure; an alpha of 200 or more would hide too much of what
        // lies beneath.
        EXPECT_LT(qAlpha(S->GetImage()->GetQImage().pixel(3, 3)), 200) << S->Name.toStdString();
    }
    Textures().Clear();
    Strukturen().Clear();
}

// Large pictures: sections are not decoded when read, a tile is decoded at
// most MaxTileSide on a side and still tiles at its own size, and the
// decoded tiles together stay within their budget.
TEST_F(Catalogues, LargePicturesAreDecodedLazilyAndBounded)
{
    // Red fills columns 0 to 2049 and blue 2050 to 4099. The width is chosen to exceed
    // MaxTileSide, so the decoded tile has to be smaller than the picture.
    QImage Wide(4100, 2, QImage::Format_RGB32);
    Wide.fill(qRgb(255, 0, 0));
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 2050; X < 4100; ++X)
            Wide.setPixel(X, Y, qRgb(0, 0, 255));
    const QByteArray Png = PngBytes(Wide);
    const QByteArray Section = WriteBytes([&](TWriter& W) {
        W.WriteBoolean(true);
        W.WriteInt64(qint64(StreamChecksum(Png)));
        W.WriteInteger(qint32(Png.size()));
        W.Write(Png);
        W.WriteBoolean(false);
    });
    // Both catalogues are emptied first, so that the count of decoded bytes below can be 0 and any
    // decoding by the section or its commit would show.
    Strukturen().Clear();
    Textures().Clear();
    ReadBytes(Section, [](TReader& R) { ReadStructureSection(R); });
    CommitStructureSection();
    ASSERT_EQ(Strukturen().Count(), 1);
    EXPECT_EQ(TTiledPicture::DecodedBytes(), 0);

    const TStruktur* S = Strukturen().ByName[0];
    const QImage Image = Render(260, 20, [&](TGPGraphics& G) {
        // At this scale 5200 world units fit into 260 pixels, so pixel 255 lies at 5100. That is
        // 1000 into the second tile, in its red half, if the tile still repeats every 4100 units.
        G.ScaleTransform(0.05f, 1);
        TStruktur::FillRect(S, G, TGPRectF(0, 0, 5200, 20), false);
    });
    const auto* Brush = dynamic_cast<const TGPTextureBrush*>(S->Brush());
    ASSERT_NE(Brush, nullptr);
    // The brush holds the reduced picture, though the painted tile keeps the full size.
    EXPECT_LE(Brush->GetImage().width(), MaxTileSide);
    // World x 1000 and 5100 lie in red halves, 3000 in a blue one.
    EXPECT_LE(ColorDistance(PixelAt(Image, 50, 10), 0xFFFF0000), 40);
    EXPECT_LE(ColorDistance(PixelAt(Image, 150, 10), 0xFF0000FF), 40);
    EXPECT_LE(ColorDistance(PixelAt(Image, 255, 10), 0xFFFF0000), 40);

    // Six tiles of 16 MB each are more than the budget holds.
    for (int I = 0; I < 6; ++I) {
        QImage Big(2048, 2048, QImage::Format_RGB32);
        // Each picture gets its own red value, so no two share bytes or identity. At four bytes a
        // pixel, 2048 x 2048 makes 16,777,216 bytes.
        Big.fill(qRgb(I * 30, 10, 10));
        WriteFile(Folder + QStringLiteral("gross%1.png").arg(I), PngBytes(Big));
        TGPTexture* T = Textures().AddFile(Folder + QStringLiteral("gross%1.png").arg(I));
        ASSERT_NE(T, nullptr);
        Render(10, 10, [&](TGPGraphics& G) { TGPTexture::FillRect(T, G, TGPRectF(0, 0, 10, 10), false); });
        // Checked after every drawing, since the budget must hold while tiles are being added and
        // not just at the end.
        EXPECT_LE(TTiledPicture::DecodedBytes(), TiledPictureBudget);
    }
    // The first one is decoded again when needed.
    const TGPTexture* First = Textures().FindByName("gross0");
    const QImage Again = Render(10, 10, [&](TGPGraphics& G) { TGPTexture::FillRect(First, G, TGPRectF(0, 0, 10, 10), false); });
    // The first picture has red 0 and green and blue 10, hence 0xFF000A0A; another picture's tile
    // would show a different red.
    EXPECT_EQ(PixelAt(Again, 5, 5), 0xFF000A0Au);
}
