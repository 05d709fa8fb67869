/*
 * Checks that fills of the different kinds survive writing, reading, copying and drawing, and that
 * damaged records are refused. The tests share one fixture, which puts a single texture into the
 * global registry and sets the global loaded versions, so both have to be put in order around each
 * test. Most record checks write typed values into memory, read them back and then read a marker
 * or ask for the remaining bytes, which shows that the reader took exactly its own data. Drawing
 * is checked by sampling single pixels of small bitmaps. The last test cuts and corrupts stored
 * records and accepts only the program's own exception.
 */
#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/ContentVersion.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <gtest/gtest.h>

namespace {

// The texture registry and the loaded versions are global, not members, so the fixture sets them
// up anew for each test. Dir has to outlive the test body because picture fills are created from
// the file in it.
class FillKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // InitFills comes before the texture is loaded and before any fill is made.
        InitFills();
        ASSERT_TRUE(Dir.isValid());
        QImage Tile(2, 2, QImage::Format_ARGB32);
        // As ARGB this colour is 0xFF0AC81E, the value the drawing test expects wherever the
        // texture or the picture shows. A tile of one colour makes the result independent of where
        // the tiling starts.
        Tile.fill(qRgb(10, 200, 30));
        ASSERT_TRUE(Tile.save(Dir.path() + "/Grün.png"));
        LoadTextures(Dir.path() + "/", TiledPictureExtensions());
        // How older records are read depends on these versions, so each test starts from the
        // current ones.
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    // Empties the registry so that the next test finds just the one texture its own SetUp loads;
    // two tests count on a Count() of 1.
    void TearDown() override { Textures().Clear(); }

    QTemporaryDir Dir;
};

// Writes a fill followed by a marker value and reads both back.
TFillPtr RoundTrip(const TFillBasic& Fill)
{
    const QByteArray Bytes = WriteBytes([&](TWriter& W) {
        Fill.WriteTo(W);
        // The marker directly follows the fill. A reader that took too few or too many bytes would
        // not find 4711 here, even if the fill itself looked right.
        W.WriteInteger(4711);
    });
    TFillPtr Read;
    ReadBytes(Bytes, [&](TReader& R) {
        Read = TFillBasic::ReadFill(R);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    return Read;
}

} // namespace

TEST_F(FillKinds, NoFillIsSharedAndNeverFreed)
{
    TFillBasic* None = NoFill();
    EXPECT_EQ(None->Kind, fkNone);
    {
        // The clone is the shared instance itself, so a TFillPtr going out of scope must not
        // delete it. The checks after the block would otherwise touch freed memory.
        TFillPtr Clone = None->Clone();
        EXPECT_EQ(Clone.get(), None);
        TFillPtr Held = NoFillPtr();
    } // both holders let go; the instance lives on
    EXPECT_EQ(NoFill(), None);
    EXPECT_EQ(NoFill()->Kind, fkNone);
    // Reading a record without a fill also gives back the shared instance, not a new object.
    EXPECT_EQ(RoundTrip(*None).get(), None);
}

TEST_F(FillKinds, EveryKindRoundTrips)
{
    const auto Gradient = TFillBlending::CreateBlend(bfConic, 0x80FF0000, 0xFF00FF00);
    TFillPtr G = RoundTrip(*Gradient);
    ASSERT_EQ(G->Kind, fkBlending);
    EXPECT_EQ(static_cast<TFillBlending&>(*G).Blend, Gradient->Blend);

    // The name is given in lower case while the file is Grün.png, so the lookup has to ignore
    // case, for the umlaut name too.
    const auto Texture = TFillTexture::CreateNamed("grün");
    // Without this check the round trip could pass for the wrong reason, with NoTexture() on both
    // sides.
    ASSERT_NE(Texture->Texture, NoTexture());
    TFillPtr T = RoundTrip(*Texture);
    ASSERT_EQ(T->Kind, fkTexture);
    EXPECT_EQ(static_cast<TFillTexture&>(*T).Texture, Texture->Texture);

    // The record keeps red in the lowest byte and alpha as a separate number. 0x000000FF with 255
    // becomes 0xFFFF0000, opaque red, and 0x00FF0000 with 128 becomes 0x800000FF, half transparent
    // blue.
    const auto Hatch = TFillHatch::CreateFromRec(THatchRec{44, 0x000000FF, 255, 0x00FF0000, 128});
    TFillPtr H = RoundTrip(*Hatch);
    ASSERT_EQ(H->Kind, fkHatch);
    EXPECT_EQ(static_cast<TFillHatch&>(*H).Hatch, TGPHatchInfo(44, 0xFFFF0000, 0x800000FF));

    const auto Image = TFillImage::CreateFromFile(Dir.path() + "/Grün.png");
    ASSERT_FALSE(Image->Picture().IsEmpty());
    TFillPtr I = RoundTrip(*Image);
    ASSERT_EQ(I->Kind, fkImage);
    // Only the file name comes back, without the folder. The picture is not empty either.
    EXPECT_EQ(static_cast<TFillImage&>(*I).Picture().DateiName, QStringLiteral("Grün.png"));
    EXPECT_FALSE(static_cast<TFillImage&>(*I).Picture().IsEmpty());
}

// The records hold exactly the values of their kind after the kind code.
TEST_F(FillKinds, RecordLayouts)
{
    // The order in the record differs from the order of the arguments: kind code, both colours,
    // then the mode. Colours are 64-bit values, so 0xFF000001 stays positive instead of turning
    // negative as a 32-bit integer would.
    const QByteArray Gradient = WriteBytes([](TWriter& W) { TFillBlending::CreateBlend(7, 0xFF000001, 5)->WriteTo(W); });
    ReadBytes(Gradient, [](TReader& R) {
        EXPECT_EQ(R.ReadInteger(), 2);
        EXPECT_EQ(R.ReadInt64(), 0xFF000001LL);
        EXPECT_EQ(R.ReadInt64(), 5);
        EXPECT_EQ(R.ReadInteger(), 7);
        EXPECT_EQ(R.Remaining(), 0);
    });
    const TGPTexture* Green = Textures().FindByName("Grün");
    ReadBytes(WriteBytes([](TWriter& W) { TFillTexture::CreateNamed("Grün")->WriteTo(W); }), [&](TReader& R) {
        EXPECT_EQ(R.ReadInteger(), 3);
        // The checksum goes through quint32 first, so that one with its top bit set is widened
        // with zeros and not with its sign. A texture is stored by checksum and size; its name is
        // not in the record.
        EXPECT_EQ(R.ReadInt64(), qint64(quint32(Green->Checksum)));
        EXPECT_EQ(R.ReadInt64(), Green->Size());
        EXPECT_EQ(R.Remaining(), 0);
    });
    // Pins the defaults of a new hatch as well as the layout: style 3 and its two colours.
    ReadBytes(WriteBytes([](TWriter& W) { TFillHatch().WriteTo(W); }), [](TReader& R) {
        EXPECT_EQ(R.ReadInteger(), 4);
        EXPECT_EQ(R.ReadInteger(), 3);
        EXPECT_EQ(R.ReadInt64(), 0xFFBFBF00LL);
        EXPECT_EQ(R.ReadInt64(), 0xFFF0E68CLL);
        EXPECT_EQ(R.Remaining(), 0);
    });
}

TEST_F(FillKinds, KindCodesByTheirLowByte)
{
    const auto Gradient = TFillBlending::CreateSolid(0xFF112233);
    struct Case
    {
        qint32 Code;
        quint8 Kind;
        bool HasData;
    };
    // Only the low byte selects the kind: 0x0201 & 0xFF is 1, a picture, and 0x7F04 & 0xFF is 4, a
    // hatch. 0x0100 has a low byte of 0 and therefore means no fill, with no data after it.
    const Case Cases[] = {
        {0x0201, fkImage, true}, {0x0102, fkBlending, true}, {0x0100, fkNone, false}, {0, fkNone, false},
        {0x7F04, fkHatch, true},
    };
    for (const Case& C : Cases) {
        const QByteArray Bytes = WriteBytes([&](TWriter& W) {
            W.WriteInteger(C.Code);
            if (C.Kind == fkImage)
                TBildBasis().WriteTo(W, false);
            else if (C.Kind == fkBlending)
                Gradient->Blend.WriteTo(W);
            else if (C.Kind == fkHatch)
                TGPHatchInfo().WriteTo(W);
            // The string stands where the next field of a layout would. It reads correctly only if
            // the fill consumed exactly the data of its kind.
            W.WriteString(QStringLiteral("danach"));
        });
        ReadBytes(Bytes, [&](TReader& R) {
            TFillPtr F;
            ASSERT_NO_THROW(F = TFillBasic::ReadFill(R)) << C.Code;
            EXPECT_EQ(F->Kind, C.Kind) << C.Code;
            EXPECT_EQ(R.ReadString(), QStringLiteral("danach")) << C.Code;
        });
    }
}

// An unknown kind has data of unknown length: reading on would take its values for the
// fields after it. The record is refused as damaged instead.
TEST_F(FillKinds, UnknownKindCodeNeverMisreadsTheRest)
{
    // The low bytes are 5, 9, 255 and 255, none of them a known kind.
    for (qint32 Code : {5, 0x0109, 255, -1}) {
        const QByteArray Bytes = WriteBytes([&](TWriter& W) {
            W.WriteInteger(Code);
            W.WriteInt64(0xFF00FF00LL);
            W.WriteInteger(3);
        });
        ReadBytes(Bytes, [&](TReader& R) { EXPECT_THROW(TFillBasic::ReadFill(R), EReadError) << Code; });
    }
    // The outline fill's reader refuses such a sub-fill too, with nothing half taken over.
    TFillLine Line;
    // Kind is set to a value other than the record's, so the checks below can tell an untouched
    // object from a partly read one.
    Line.Kind = fkHatch;
    const QByteArray Bad = WriteBytes([](TWriter& W) {
        W.WriteInteger(fkBlending);
        W.WriteBoolean(true);
        TFillBlending::CreateSolid(0xFF000000)->WriteTo(W);
        // The head and the gradient are valid; only the second sub-fill has an unknown code.
        // ReadFrom must therefore read everything before it changes the object, or Kind and Filled
        // would already hold the record's values when it throws.
        W.WriteInteger(9);
    });
    ReadBytes(Bad, [&](TReader& R) { EXPECT_THROW(Line.ReadFrom(R), EReadError); });
    EXPECT_EQ(Line.Kind, fkHatch);
    EXPECT_FALSE(Line.Filled);
}

TEST_F(FillKinds, OldKindMap)
{
    // Pairs of old code and current kind. 0x81 and 0x84 give the same kinds as 1 and 4, so the bit
    // 0x80 has no influence. Codes outside the known ones, such as 5, 0x100 and -1, become 0, no
    // fill.
    const int Map[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 0}, {0x81, 2}, {0x84, 4}, {0x100, 0}, {-1, 0}};
    for (const auto& M : Map)
        EXPECT_EQ(MapOldFillKind(M[0]), M[1]) << M[0];
}

TEST_F(FillKinds, CopiesAndAssignments)
{
    const auto Texture = TFillTexture::CreateNamed("Grün");
    {
        TFillPtr Clone = Texture->Clone();
        EXPECT_EQ(static_cast<TFillTexture&>(*Clone).Texture, Texture->Texture);
    }
    EXPECT_EQ(Textures().Count(), 1); // freeing the clone left the texture alone
    EXPECT_EQ(Texture->GetTextureName(), QStringLiteral("Grün"));
    // An unknown name does not keep the previous texture but falls back to NoTexture().
    Texture->SetTextureName("unbekannt");
    EXPECT_EQ(Texture->Texture, NoTexture());

    auto Gradient = TFillBlending::CreateBlend(bfHorz, 1, 2);
    TFillPtr Copy = Gradient->Clone();
    // The clone was taken before this change and must keep its own blend. SetSolid sets the mode
    // to bfColor1 and both colours to the given one, which is the state checked after AssignFill.
    Gradient->SetSolid(0xFFFFFFFF);
    EXPECT_EQ(static_cast<TFillBlending&>(*Copy).Blend, TBlendInfo(bfHorz, 1, 2));
    // Assigning from another kind changes nothing; a new fill of another kind gets its defaults.
    Gradient->AssignFill(TFillHatch());
    EXPECT_EQ(Gradient->Blend, TBlendInfo(bfColor1, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(TFillHatch::CreateFromFill(*Gradient)->Hatch, TGPHatchInfo());
    EXPECT_EQ(TFillBlending::CreateFromFill(TFillHatch())->Blend, TBlendInfo());
    EXPECT_EQ(TFillTexture::CreateFromFill(*Gradient)->Texture, NoTexture());

    // The mode decides, not the colours: bfColor2 with two different colours counts as single,
    // bfVert with two equal ones does not.
    EXPECT_TRUE(TFillBlending::CreateBlend(bfColor2, 1, 2)->IsSingleColor());
    EXPECT_FALSE(TFillBlending::CreateBlend(bfVert, 1, 1)->IsSingleColor());
    EXPECT_FALSE(TFillHatch().IsSingleColor());

    auto Image = TFillImage::CreateFromFile(Dir.path() + "/Grün.png");
    TFillPtr ImageCopy = Image->Clone();
    EXPECT_EQ(static_cast<TFillImage&>(*ImageCopy).Picture().DateiName, QStringLiteral("Grün.png"));
    Image->ClearImageFolder();
    EXPECT_TRUE(Image->Picture().Verzeichnis.isEmpty());
}

TEST_F(FillKinds, OutlineFill)
{
    const auto Line = TFillLine::CreateBlend(bfHorzR, 0xFF000001, 0xFF000002, true);
    // The active kind is the gradient, yet hatch and texture are set too, because the record has
    // to carry the inactive sub-fills as well.
    Line->HatchFill->Hatch = TGPHatchInfo(9, 1, 2);
    Line->TextureFill->Texture = Textures().FindByName("Grün");
    const QByteArray Bytes = WriteBytes([&](TWriter& W) {
        Line->WriteTo(W);
        W.WriteInteger(99);
    });
    TFillLine Read;
    ReadBytes(Bytes, [&](TReader& R) {
        Read.ReadFrom(R);
        EXPECT_EQ(R.ReadInteger(), 99);
    });
    EXPECT_EQ(Read.Kind, fkBlending);
    EXPECT_TRUE(Read.Filled);
    EXPECT_EQ(Read.GradientFill->Blend, TBlendInfo(bfHorzR, 0xFF000001, 0xFF000002));
    EXPECT_EQ(Read.HatchFill->Hatch, TGPHatchInfo(9, 1, 2));
    EXPECT_EQ(Read.TextureFill->Texture, Textures().FindByName("Grün"));

    // A sub-fill record of another kind leaves that sub-fill as it was.
    const QByteArray Swapped = WriteBytes([](TWriter& W) {
        // Sub-fills are stored by position: gradient, texture, hatch. Here a hatch stands in the
        // gradient's place, no fill in the texture's and a gradient in the hatch's.
        W.WriteInteger(fkHatch);
        W.WriteBoolean(false);
        TFillHatch().WriteTo(W);
        W.WriteInteger(fkNone);
        TFillBlending().WriteTo(W);
    });
    TFillLine Other;
    Other.AssignFill(Read);
    ReadBytes(Swapped, [&](TReader& R) { Other.ReadFrom(R); });
    EXPECT_EQ(Other.GradientFill->Blend, Read.GradientFill->Blend);
    // The active kind is still taken from the record, although the sub-fills in it did not fit.
    EXPECT_EQ(Other.Kind, fkHatch);

    TFillPtr Clone = Read.Clone();
    auto& C = static_cast<TFillLine&>(*Clone);
    EXPECT_EQ(C.HatchFill->Hatch, Read.HatchFill->Hatch);
    // A clone owns its sub-fills. If they were shared, SetSolid on the clone below would change
    // Read too.
    EXPECT_NE(C.HatchFill.get(), Read.HatchFill.get());
    EXPECT_FALSE(C.IsSingleColor());
    C.Kind = fkBlending;
    C.GradientFill->SetSolid(0xFF000000);
    EXPECT_TRUE(C.IsSingleColor());
}

TEST_F(FillKinds, DrawingIntoRectanglesAndPaths)
{
    auto Line = TFillLine::CreateBlend(bfColor1, 0xFF0000FF, 0xFF0000FF, true);
    // The gradient is blue but the texture is active, so the expected tile colour shows that the
    // active sub-fill is the one drawn.
    Line->Kind = fkTexture;
    Line->TextureFill->Texture = Textures().FindByName("Grün");
    auto Unfilled = TFillLine::CreateBlend(bfColor1, 0xFF0000FF, 0xFF0000FF, false);
    // This texture fill has no texture set. White is expected, not the grey of a missing texture,
    // so Filled has to be checked before the sub-fill is drawn.
    Unfilled->Kind = fkTexture;
    struct Case
    {
        const char* Name;
        TFillBasic* Fill;
        ARGB Inside;
    };
    auto Solid = TFillBlending::CreateSolid(0xFFFF0000);
    auto Texture = TFillTexture::CreateNamed("Grün");
    // No texture of this name is loaded. The fill still draws, in the grey 0xFF808080, instead of
    // leaving the area empty.
    auto Missing = TFillTexture::CreateNamed("fehlt");
    TFillHatch Hatch;
    Hatch.Hatch = TGPHatchInfo(HatchStyleSolid, 0xFF00FFFF, 0);
    auto Image = TFillImage::CreateFromFile(Dir.path() + "/Grün.png");
    Image->Picture().BildFormat = bfAusfuellend;
    const Case Cases[] = {
        {"none", NoFill(), 0xFFFFFFFF},
        {"gradient", Solid.get(), 0xFFFF0000},
        {"texture", Texture.get(), 0xFF0AC81E},
        {"missing texture", Missing.get(), 0xFF808080},
        {"hatch", &Hatch, 0xFF00FFFF},
        {"picture", Image.get(), 0xFF0AC81E},
        {"outline fill", Line.get(), 0xFF0AC81E},
        {"unfilled outline fill", Unfilled.get(), 0xFFFFFFFF},
    };
    TGPGraphicsPath Path;
    // The ellipse has its centre at (20, 20) and a radius of 10. The point (7, 7) lies inside the
    // fill's rectangle, which runs from 5 to 35, but outside the ellipse, so it separates Draw
    // from FillPath.
    Path.AddEllipse(TGPRectF(10, 10, 20, 20));
    for (const Case& C : Cases) {
        const QImage Rect = Render(40, 40, [&](TGPGraphics& G) { C.Fill->Draw(G, TGPRectF(5, 5, 30, 30), 0); });
        EXPECT_EQ(PixelAt(Rect, 20, 20), C.Inside) << C.Name;
        EXPECT_EQ(PixelAt(Rect, 7, 7), C.Inside) << C.Name;
        EXPECT_EQ(PixelAt(Rect, 2, 2), 0xFFFFFFFFu) << C.Name;
        const QImage InPath = Render(40, 40, [&](TGPGraphics& G) {
            C.Fill->FillPath(G, TGPRectF(5, 5, 30, 30), Path);
            // the state is restored: nothing is clipped afterwards
            G.FillRectangle(TGPSolidBrush(0xFF000000), TGPRectF(0, 0, 3, 3));
        });
        EXPECT_EQ(PixelAt(InPath, 20, 20), C.Inside) << C.Name;
        EXPECT_EQ(PixelAt(InPath, 7, 7), 0xFFFFFFFFu) << C.Name;
        EXPECT_EQ(PixelAt(InPath, 1, 1), 0xFF000000u) << C.Name;
    }
}

TEST_F(FillKinds, OlderGradientRecordsByContentVersion)
{
    // Three integers, without separate alpha values: two colours with red in the lowest byte, then
    // the mode. 0x000000FF becomes opaque red, 0xFFFF0000, while 0x10FFFFFF becomes fully
    // transparent white.
    const QByteArray NoAlpha = WriteBytes([](TWriter& W) {
        W.WriteInteger(0x10FFFFFF);
        W.WriteInteger(0x000000FF);
        W.WriteInteger(bfHorz);
    });
    TFillBlending F;
    // ReadFromRec picks the layout by the loaded version, so it has to be set before reading.
    SetLoadedVersions(9, 9);
    ReadBytes(NoAlpha, [&](TReader& R) { F.ReadFromRec(R); });
    EXPECT_EQ(F.Blend, TBlendInfo(bfHorz, 0x00FFFFFF, 0xFFFF0000));
    const QByteArray Alpha = WriteBytes([](TWriter& W) {
        // From this version two alpha values stand between the colours and the mode. Alpha 10 is
        // 0x0A, so the first colour becomes 0x0AFF0000; 20 is 0x14, giving 0x1400FF00. The 28
        // comes back as bfToInner.
        for (int V : {0x000000FF, 0x0000FF00, 10, 20, 28})
            W.WriteInteger(V);
    });
    SetLoadedVersions(10, 10);
    ReadBytes(Alpha, [&](TReader& R) { F.ReadFromRec(R); });
    EXPECT_EQ(F.Blend, TBlendInfo(bfToInner, 0x0AFF0000, 0x1400FF00));
    // The still older form has its own reader. Both colours come out opaque, and mode 3 comes back
    // as bfHorz.
    ReadBytes(WriteBytes([](TWriter& W) {
                  for (int V : {0x00FFFFFF, 0, 3})
                      W.WriteInteger(V);
              }),
              [&](TReader& R) { F.ReadFromOldRec(R); });
    EXPECT_EQ(F.Blend, TBlendInfo(bfHorz, 0xFFFFFFFF, 0xFF000000));
    // The versions are global, so they are set back for whatever reads records next.
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
}

// Damaged records (cut short or with changed bytes) are refused with the program's exception;
// nothing else escapes and nothing crashes.
TEST_F(FillKinds, DamagedRecordsAreRefused)
{
    const auto Image = TFillImage::CreateFromFile(Dir.path() + "/Grün.png");
    const auto Line = TFillLine::CreateBlend(bfConic, 1, 2, true);
    TGPTexture* Green = Textures().FindByName("Grün");
    // The flag is set only while the table below is built, because that is when the texture
    // section is written; it is cleared again before the reading starts.
    Green->Used = true;
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        std::function<void(TReader&)> Read;
    };
    const Case Cases[] = {
        {"picture fill", WriteBytes([&](TWriter& W) { Image->WriteTo(W); }), [](TReader& R) { TFillBasic::ReadFill(R); }},
        {"gradient fill", WriteBytes([](TWriter& W) { TFillBlending().WriteTo(W); }),
         [](TReader& R) { TFillBasic::ReadFill(R); }},
        {"outline fill", WriteBytes([&](TWriter& W) { Line->WriteTo(W); }), [](TReader& R) { TFillLine().ReadFrom(R); }},
        {"texture section", WriteBytes([](TWriter& W) { WriteTextureSection(W); }),
         [](TReader& R) {
             ReadTextureSection(R);
             DiscardTextureSection();
         }},
        {"structure section", WriteBytes([](TWriter& W) {
             auto S = std::make_unique<TStruktur>();
             S->Data = QByteArray("\x89PNG-like bytes");
             S->Checksum = 77;
             // WriteRecord gives just the one record. The section around it is put together by
             // hand: a true marker byte in front announces a record, a false one after it ends the
             // list.
             S->WriteRecord(W);
         }).prepend(char(vaTrue)).append(char(vaFalse)),
         [](TReader& R) {
             ReadStructureSection(R);
             DiscardStructureSection();
         }},
    };
    Green->Used = false;
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 Random(12345);
    for (const Case& C : Cases) {
        // Length stops one short of the full size, so each proper beginning of the record is
        // tried, the empty one included, and each has to throw.
        for (qsizetype Length = 0; Length < C.Bytes.size(); ++Length)
            ReadBytes(C.Bytes.left(Length), [&](TReader& R) {
                EXPECT_THROW(C.Read(R), Exception) << C.Name << " cut at " << Length;
            });
        for (int Round = 0; Round < 300; ++Round) {
            QByteArray Damaged = C.Bytes;
            for (int Flip = 0; Flip < 3; ++Flip)
                Damaged[qsizetype(Random() % quint32(Damaged.size()))] = char(Random());
            ReadBytes(Damaged, [&](TReader& R) {
                // Changed bytes can still form a valid record, for example with another colour, so
                // an exception is allowed but not demanded. An exception of another type is not
                // caught here and fails the test.
                try {
                    C.Read(R);
                } catch (const Exception&) {
                }
            });
        }
        // A read that threw never reached its own discard call, so remains of a texture section
        // are dropped before the next case.
        DiscardTextureSection();
    }
    // None of the damaged sections may have added a texture to the registry or removed the loaded
    // one.
    EXPECT_EQ(Textures().Count(), 1);
}
