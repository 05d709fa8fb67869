#include "FillTestSupport.h"
#include "PatternTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TFillInfo.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FillInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitFills();
        TSquarePattern::Register();
        ASSERT_TRUE(Dir.isValid());
        // A structure of black stripes 10 wide every 20, a texture in green.
        QImage Structure(20, 1, QImage::Format_ARGB32);
        for (int X = 0; X < 20; ++X)
            Structure.setPixel(X, 0, X < 10 ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
        ASSERT_TRUE(Structure.save(Dir.path() + "/Streifen.png"));
        QImage Tile(2, 2, QImage::Format_ARGB32);
        Tile.fill(qRgb(10, 200, 30));
        ASSERT_TRUE(Tile.save(Dir.path() + "/Grün.png"));
        LoadFillCatalogues(Dir.path() + "/", Dir.path() + "/");
        ASSERT_EQ(Strukturen().Count(), 2);
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    void TearDown() override
    {
        Textures().Clear();
        Strukturen().Clear();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }

    TStruktur* StripeStructure() const
    {
        for (TStruktur* S : Strukturen().ByName)
            if (S->Name == "Streifen.png")
                return S;
        return NoStructure();
    }

    // A fill with every part set: gradient, hatch second layer, pattern,
    // structure.
    std::unique_ptr<TFillInfo> FullFill(quint8 Layout) const
    {
        auto F = TFillInfo::CreateBlend(bfHorz, 0xFF102030, 0x80405060, true, Layout);
        F->SetSecondHatch(TFillHatch());
        TSquarePattern P;
        P.Side = 12.5f;
        P.SpacingX = 3;
        P.Staggered = true;
        F->SetPattern(&P);
        F->StructureOn = true;
        F->Structure = StripeStructure();
        return F;
    }

    QTemporaryDir Dir;
};

QByteArray BytesOf(const TFillInfo& F)
{
    return WriteBytes([&](TWriter& W) {
        F.WriteTo(W);
        W.WriteInteger(4711);
    });
}

std::unique_ptr<TFillInfo> ReadFillBack(const QByteArray& Bytes, quint8 Layout,
                                    void (TFillInfo::*Read)(TReader&) = &TFillInfo::ReadFrom)
{
    auto F = std::make_unique<TFillInfo>(false, Layout);
    ReadBytes(Bytes, [&](TReader& R) {
        (F.get()->*Read)(R);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    return F;
}

// A picture record of content versions 9 to 12 without its effect block:
// not embedded, folder and file name, the frame in platform values, the
// cut-out, transparency and the effect.
void WriteOldPictureRecord(TWriter& W, const QString& FileName)
{
    W.WriteBoolean(false);
    W.WriteString(QString());
    W.WriteString(FileName);
    W.WriteInteger(0);
    W.WriteBoolean(false);
    W.WriteInteger(0);
    W.WriteBoolean(false);
    W.WriteInteger(0);
    W.WriteInteger(0);
    W.WriteBoolean(false);
    W.WriteInteger(0);
    W.WriteBoolean(true);
    for (int I = 0; I < 4; ++I)
        W.WriteInteger(0);
    W.WriteBoolean(false);
    W.WriteBoolean(true);
    W.WriteInteger(0);
    W.WriteInteger(0);
    W.WriteInteger(50);
}

ARGB BlendColor1(const TFillInfo& F)
{
    const auto* B = dynamic_cast<const TFillBlending*>(F.FirstLayer());
    return B ? B->Blend.Color1 : 0;
}

} // namespace

TEST_F(FillInfo, CurrentRecordRoundTripsByteForByteInBothLayouts)
{
    for (quint8 Layout : {quint8(1), quint8(2)}) {
        SCOPED_TRACE(Layout);
        const auto F = FullFill(Layout);
        const QByteArray Bytes = BytesOf(*F);
        const auto Read = ReadFillBack(Bytes, Layout);
        EXPECT_TRUE(Read->Filled);
        EXPECT_TRUE(Read->StructureOn);
        EXPECT_EQ(Read->Structure, StripeStructure());
        EXPECT_EQ(BlendColor1(*Read), 0xFF102030u);
        EXPECT_EQ(Read->SecondLayer()->Kind, fkHatch);
        const auto* P = dynamic_cast<const TSquarePattern*>(Read->Pattern());
        ASSERT_NE(P, nullptr);
        EXPECT_FLOAT_EQ(P->Side, 12.5f);
        EXPECT_TRUE(P->Staggered);
        EXPECT_EQ(BytesOf(*Read), Bytes);
    }
}

TEST_F(FillInfo, LayoutDecidesWhereFilledStands)
{
    auto F = FullFill(1);
    F->Filled = false;
    const QByteArray L1 = BytesOf(*F);
    F->StreamLayout = 2;
    const QByteArray L2 = BytesOf(*F);
    F->StreamLayout = 0;
    const QByteArray L0 = BytesOf(*F);
    // Layout 1: Filled, then StructureOn (true); layout 2 ends with Filled
    // before the marker Integer (three bytes).
    EXPECT_EQ(quint8(L1[0]), vaFalse);
    EXPECT_EQ(quint8(L1[1]), vaTrue);
    EXPECT_EQ(quint8(L2[0]), vaTrue);
    EXPECT_EQ(quint8(L2[L2.size() - 4]), vaFalse);
    EXPECT_EQ(L0.size(), L1.size() - 1);
    // Without a Filled flag the reader leaves Filled as it was.
    auto Read = std::make_unique<TFillInfo>(true, 0);
    ReadBytes(L0, [&](TReader& R) { Read->ReadFrom(R); });
    EXPECT_TRUE(Read->Filled);
}

TEST_F(FillInfo, OlderRecordsReadToTheirValues)
{
    // Oldest plain values: kind, colours, [alphas from 10 on], mode, hatch, texture name.
    struct Case
    {
        int Version;
        qint32 OldKind;
        quint32 Color1;
        quint8 ExpectKind;
        ARGB ExpectColor1;
    };
    const Case Cases[] = {
        {9, 1, 0x10FFFFFF, fkBlending, 0x00FFFFFF}, // marker: transparent white
        {9, 1, 0x000000FF, fkBlending, 0xFFFF0000}, // TColor red, opaque
        {10, 1, 0x000000FF, fkBlending, 0x80FF0000}, // alpha 128 from the record
        {10, 2, 0, fkTexture, 0},
        {10, 4, 0, fkHatch, 0},
        {10, 3, 0, fkNone, 0}, // a picture, but this record holds none
        {10, 0, 0, fkNone, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Version << "/" << C.OldKind);
        SetLoadedVersions(LayoutFormatVersion, C.Version);
        const QByteArray Bytes = WriteBytes([&](TWriter& W) {
            W.WriteInteger(C.OldKind);
            W.WriteInteger(qint32(C.Color1));
            W.WriteInteger(0x00FF00);
            if (C.Version >= 10) {
                W.WriteInteger(128);
                W.WriteInteger(255);
            }
            W.WriteInteger(bfHorz);
            for (int V : {5, 0xFF, 255, 0xFF00, 255})
                W.WriteInteger(V);
            W.WriteString(QStringLiteral("Grün"));
            W.WriteInteger(4711);
        });
        const auto F = ReadFillBack(Bytes, 1, &TFillInfo::ReadOldValues);
        EXPECT_EQ(F->FirstLayer()->Kind, C.ExpectKind);
        EXPECT_EQ(F->Filled, C.OldKind != 0);
        if (C.ExpectKind == fkBlending) {
            EXPECT_EQ(BlendColor1(*F), C.ExpectColor1);
        } else if (C.ExpectKind == fkTexture) {
            EXPECT_NE(static_cast<TFillTexture*>(F->FirstLayer())->Texture, NoTexture());
        } else if (C.ExpectKind == fkHatch) {
            EXPECT_EQ(static_cast<TFillHatch*>(F->FirstLayer())->Hatch.HatchStyle, 5);
        }
    }
}

TEST_F(FillInfo, IntermediateRecordWithPictureReadsEachKindInBothLayouts)
{
    // The picture record inside is that of the content version being read.
    TBildBasis Picture;
    Picture.DateiName = QStringLiteral("Foto.jpg");
    for (quint8 Layout : {quint8(1), quint8(2)})
        for (int Version : {9, 10, ContentVersion})
            for (qint32 OldKind : {1, 2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << int(Layout) << "/" << Version << "/" << OldKind);
                SetLoadedVersions(LayoutFormatVersion, Version);
                const QByteArray Bytes = WriteBytes([&](TWriter& W) {
                    if (Layout == 1)
                        W.WriteBoolean(true);
                    W.WriteInteger(OldKind);
                    W.WriteInteger(0x000000FF);
                    W.WriteInteger(0x00FF0000);
                    if (Version >= 10) {
                        W.WriteInteger(64);
                        W.WriteInteger(255);
                    }
                    W.WriteInteger(bfVert);
                    W.WriteString(QStringLiteral("grün"));
                    if (Version >= 10)
                        for (int V : {7, 0xFF, 255, 0, 255})
                            W.WriteInteger(V);
                    if (Version < 13)
                        WriteOldPictureRecord(W, QStringLiteral("Foto.jpg"));
                    else
                        Picture.WriteTo(W, false);
                    if (Layout == 2)
                        W.WriteBoolean(true);
                    W.WriteInteger(4711);
                });
                const auto F = ReadFillBack(Bytes, Layout, &TFillInfo::ReadOldWithPicture);
                EXPECT_TRUE(F->Filled);
                switch (OldKind) {
                case 1:
                    ASSERT_EQ(F->FirstLayer()->Kind, fkBlending);
                    EXPECT_EQ(BlendColor1(*F), Version >= 10 ? 0x40FF0000u : 0xFFFF0000u);
                    break;
                case 2: EXPECT_EQ(F->FirstLayer()->Kind, fkTexture); break;
                case 3:
                    ASSERT_EQ(F->FirstLayer()->Kind, fkImage);
                    EXPECT_EQ(static_cast<TFillImage*>(F->FirstLayer())->Picture().DateiName, "Foto.jpg");
                    break;
                case 4:
                    ASSERT_EQ(F->FirstLayer()->Kind, fkHatch);
                    EXPECT_EQ(static_cast<TFillHatch*>(F->FirstLayer())->Hatch.HatchStyle, Version >= 10 ? 7 : 3);
                    break;
                }
            }
}

TEST_F(FillInfo, PatternReaderByKindCode)
{
    // Code 0 is the Integer alone and gives the shared instance.
    ReadBytes(WriteBytes([](TWriter& W) {
                  W.WriteInteger(0);
                  W.WriteInteger(4711);
              }),
              [](TReader& R) {
                  EXPECT_EQ(TPatternBasic::ReadPattern(R).get(), NoPattern());
                  EXPECT_EQ(R.ReadInteger(), 4711);
              });
    // The code is masked with 0x7F: 129 reads as kind 1.
    TSquarePattern P;
    QByteArray Bytes = WriteBytes([&](TWriter& W) {
        P.WriteTo(W);
        W.WriteInteger(4711);
    });
    ASSERT_EQ(quint8(Bytes[1]), ptFlower);
    Bytes[0] = char(vaInt16);
    Bytes.insert(2, char(0));
    Bytes[1] = char(129);
    ReadBytes(Bytes, [](TReader& R) {
        const TPatternPtr Read = TPatternBasic::ReadPattern(R);
        EXPECT_EQ(Read->Type, ptFlower);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    // A kind this program does not know cannot be read past: a read error,
    // never values taken for the ones that follow.
    for (int Code : {10, 127, 255, int(ptStripes)}) {
        SCOPED_TRACE(Code);
        const QByteArray Unknown = WriteBytes([&](TWriter& W) {
            W.WriteInteger(Code);
            W.WriteBoolean(true);
            W.WriteFloat(1.5);
        });
        ReadBytes(Unknown, [](TReader& R) { EXPECT_THROW(TPatternBasic::ReadPattern(R), EReadError); });
    }
}

TEST_F(FillInfo, SetPatternKeepsOwnCopyAndAssignNilResets)
{
    auto F = FullFill(2);
    TPatternBasic* Stored = F->Pattern();
    F->SetPattern(Stored);
    EXPECT_EQ(F->Pattern(), Stored);
    {
        auto Other = std::make_unique<TSquarePattern>();
        Other->Side = 33;
        F->SetPattern(Other.get());
        EXPECT_NE(F->Pattern(), Other.get());
    } // the argument is freed; the fill's copy lives on
    EXPECT_FLOAT_EQ(static_cast<TSquarePattern*>(F->Pattern())->Side, 33);
    F->SetPattern(nullptr);
    EXPECT_EQ(F->Pattern(), NoPattern());

    const auto Copy = CloneFillInfo(*FullFill(2));
    EXPECT_NE(Copy->Pattern(), NoPattern());
    EXPECT_EQ(Copy->StreamLayout, 2);
    Copy->Assign(nullptr);
    EXPECT_EQ(Copy->StreamLayout, 1);
    EXPECT_FALSE(Copy->Filled);
    EXPECT_EQ(Copy->FirstLayer(), NoFill());
    EXPECT_EQ(Copy->Pattern(), NoPattern());
    EXPECT_EQ(Copy->Structure, NoStructure());
}

TEST_F(FillInfo, GridWalkPlacesAndBoundsElements)
{
    struct Case
    {
        const char* Name;
        float Side, SpacingX, SpacingY, OffsetX;
        bool Staggered;
        TGPRectF Rect;
        std::vector<TGPPointF> Expected;
    };
    const Case Cases[] = {
        // One step past the right and bottom edges: x < 15 + 10, y < 5 + 10.
        {"plain", 10, 0, 0, 0, false, TGPRectF(0, 0, 15, 5), {{5, 5}, {15, 5}}},
        {"spacing and offset", 10, 5, 0, -3, false, TGPRectF(0, 0, 10, 1), {{2, 5}, {17, 5}}},
        // Every second row moved by one element width, each row holding
        // every second position.
        {"staggered", 10, 0, 0, 0, true, TGPRectF(0, 0, 20, 15), {{5, 5}, {25, 5}, {-5, 15}, {15, 15}}},
        {"smaller than one element", 100, 0, 0, 0, false, TGPRectF(0, 0, 3, 3), {{50, 50}}},
        {"no size", 0, 0, 0, 0, false, TGPRectF(0, 0, 50, 50), {}},
        {"spacing eats the element", 10, -10, 0, 0, false, TGPRectF(0, 0, 50, 50), {}},
        {"spacing beyond the element", 10, 0, -25, 0, false, TGPRectF(0, 0, 50, 50), {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSquarePattern P;
        P.Side = C.Side;
        P.SpacingX = C.SpacingX;
        P.SpacingY = C.SpacingY;
        P.OffsetX = C.OffsetX;
        P.Staggered = C.Staggered;
        std::vector<TGPPointF> Got;
        P.WalkGrid(C.Rect, [&](const TGPPointF& Q) { Got.push_back(Q); });
        ASSERT_EQ(Got.size(), C.Expected.size());
        for (size_t i = 0; i < Got.size(); ++i) {
            EXPECT_FLOAT_EQ(Got[i].X, C.Expected[i].X) << i;
            EXPECT_FLOAT_EQ(Got[i].Y, C.Expected[i].Y) << i;
        }
    }
    // A tiny element over a huge rectangle stops at the bound.
    TSquarePattern Tiny;
    Tiny.Side = 1e-3f;
    long long N = 0;
    Tiny.WalkGrid(TGPRectF(0, 0, 1e6f, 1e6f), [&](const TGPPointF&) { ++N; });
    EXPECT_EQ(N, TPatternRepeat::MaxGridPoints);
}

TEST_F(FillInfo, DrawStacksLayerPatternAndStructure)
{
    const ARGB Blue = 0xFF0000FF;
    auto F = TFillInfo::CreateBlend(bfColor1, Blue, Blue, true, 1);
    TSquarePattern P;
    P.Side = 10;
    P.SpacingX = P.SpacingY = 10; // squares at 0..10, 20..30, ... in both directions
    P.Color = 0xFFFF0000;
    F->SetPattern(&P);
    const auto Draw = [&](TFillInfo& Fill) {
        return Render(40, 40, [&](TGPGraphics& G) { Fill.Draw(G, TGPRectF(0, 0, 40, 40), 0); }, 0xFFFFFFFF);
    };
    // The second layer is NoFill: the pattern paints with its own colour.
    QImage Image = Draw(*F);
    EXPECT_EQ(PixelAt(Image, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(Image, 15, 5), Blue);
    EXPECT_EQ(PixelAt(Image, 25, 25), 0xFFFF0000u);
    // With a second layer the squares take it.
    F->SetSecondLayer(TFillPtr(TFillBlending::CreateSolid(0xFF00FF00).release()));
    Image = Draw(*F);
    EXPECT_EQ(PixelAt(Image, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(Image, 15, 15), Blue);
    // The structure's stripes lie over everything.
    F->StructureOn = true;
    F->Structure = StripeStructure();
    Image = Draw(*F);
    EXPECT_EQ(PixelAt(Image, 5, 5), 0xFF000000u);
    EXPECT_EQ(PixelAt(Image, 15, 15), Blue);
    EXPECT_EQ(PixelAt(Image, 25, 25), 0xFF000000u);
    // Not filled: nothing at all, the structure neither.
    F->Filled = false;
    Image = Draw(*F);
    for (int X = 0; X < 40; X += 3)
        EXPECT_EQ(PixelAt(Image, X, X), 0xFFFFFFFFu);
}

TEST_F(FillInfo, PreviewShowsPatternElementsOverTheLayer)
{
    // A field-sized preview (the paint box at scale 0.4): squares of 50
    // model units every 100 units give 20-pixel squares every 40 pixels.
    auto F = TFillInfo::CreateBlend(bfColor1, 0xFF0000FF, 0xFF0000FF, true, 1);
    TSquarePattern P;
    P.Side = 50;
    P.SpacingX = P.SpacingY = 50;
    P.Color = 0xFFFF0000;
    F->SetPattern(&P);
    F->StructureOn = true;
    F->Structure = StripeStructure();
    QImage Box(200, 120, QImage::Format_ARGB32_Premultiplied);
    Box.fill(Qt::black);
    {
        QPainter Canvas(&Box);
        F->DrawPreview(Canvas, Box.rect());
    }
    // Element centres at model (25 + 100 k): pixels 10, 50, 90, ...; the
    // structure's stripes are 4 pixels dark, 4 clear: probes take the first
    // clear pixel from the given place on.
    auto Light = [&](int X, int Y) {
        for (int I = 0; I < 5; ++I)
            if (PixelAt(Box, X + I, Y) != 0xFF000000u)
                return PixelAt(Box, X + I, Y);
        return ARGB(0xFF000000u);
    };
    for (int X : {10, 50, 170})
        for (int Y : {10, 50, 90}) {
            SCOPED_TRACE(testing::Message() << X << "," << Y);
            EXPECT_EQ(Light(X, Y), 0xFFFF0000u);
            EXPECT_EQ(Light(X + 20, Y + 20), 0xFF0000FFu);
        }
    // The structure overlay shows: dark columns next to light ones.
    int Dark = 0;
    for (int X = 0; X < 10; ++X)
        Dark += PixelAt(Box, X, 30) == 0xFF000000u;
    EXPECT_GT(Dark, 0);
    EXPECT_LT(Dark, 10);

    // A fill that is not filled shows only the checkerboard; no fill at all
    // shows white with its note.
    F->Filled = false;
    QImage Empty(100, 60, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter Canvas(&Empty);
        F->DrawPreview(Canvas, Empty.rect());
    }
    for (int X = 0; X < 100; X += 7) {
        const ARGB C = PixelAt(Empty, X, 3);
        EXPECT_TRUE(C == 0xFFA9A9A9u || C == 0xFFC0C0C0u) << std::hex << C;
    }
    {
        QPainter Canvas(&Empty);
        TFillInfo::DrawPreview(nullptr, Canvas, Empty.rect());
    }
    EXPECT_EQ(PixelAt(Empty, 2, 2), 0xFFFFFFFFu);
}

TEST_F(FillInfo, PathAdjustedDrawingFollowsTheOutlineWidth)
{
    auto F = TFillInfo::CreateBlend(bfColor1, 0xFF0000FF, 0xFF0000FF, true, 1);
    TGPGraphicsPath Square;
    Square.AddRectangle(TGPRectF(10, 10, 40, 40));
    struct Case
    {
        int Mode;
        bool At7, At13, At30;
    };
    // Mode 0 the path; 1 with the band of the outline (width 10) added; 2
    // with it taken away.
    for (const Case& C : {Case{0, false, true, true}, Case{1, true, true, true}, Case{2, false, false, true}}) {
        SCOPED_TRACE(C.Mode);
        const QImage Image = Render(60, 60, [&](TGPGraphics& G) {
            F->DrawInPathAdjusted(G, TGPRectF(10, 10, 40, 40), Square, 10, C.Mode);
        });
        EXPECT_EQ(PixelAt(Image, 7, 30) == 0xFF0000FFu, C.At7);
        EXPECT_EQ(PixelAt(Image, 13, 30) == 0xFF0000FFu, C.At13);
        EXPECT_EQ(PixelAt(Image, 30, 30) == 0xFF0000FFu, C.At30);
        EXPECT_EQ(PixelAt(Image, 2, 2), 0xFFFFFFFFu);
    }
}
