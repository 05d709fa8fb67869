// The graphic-text field: its record read back equal, a missing font kept
// by name and resolved once per load, and its glyph pictures drawn where
// each layout puts them (one line, lines, stacked letters, a path, dancing
// letters), probed pixel by pixel.
#include "DocumentTestSupport.h"

#include "common/GraphicFontFixtures.h"
#include "common/PixelSupport.h"
#include "document/FeldFactory.h"
#include "document/TFeldGrafikText.h"
#include "document/TFelder.h"
#include "document/TLayoutDocument.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

const ARGB Red = 0xFFFF0000u, Green = 0xFF00A000u, Blue = 0xFF0000FFu;

struct TGrafikTextFixture : ::testing::Test
{
    TTestBereich Area{0, 0, QRectF(0, 0, 800, 600)};
    TFeldCreator Previous = RegisterFeldKind(ftGrafikText, nullptr);

    TGrafikTextFixture()
    {
        RegisterGrafikTextFeld();
        GraphicFontPool().Clear();
        // Glyphs 20 x 40 pixels in red, green, blue.
        GraphicFontPool().Add(SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC")));
    }
    ~TGrafikTextFixture() override
    {
        GraphicFontPool().Clear();
        RegisterFeldKind(ftGrafikText, Previous);
    }
    // A field of 60 x 30 mm, 10 mm from the area's corner.
    std::unique_ptr<TFeldGrafikText> Make(const QString& Text, float Height = 200)
    {
        auto F = std::make_unique<TFeldGrafikText>(&Area, nullptr, 100, 100);
        F->Text = Text;
        F->TextHeight = Height;
        F->TextInfo->OldHorzAlign = 0;
        F->TextInfo->VertAlign = 0;
        PlaceFeld(*F, 100, 100, 600, 300);
        return F;
    }
    static QImage Render(TFeldBasis& Feld)
    {
        return DrawnAtTenthMm(Feld, 800, 600);
    }
    static void ExpectColor(const QImage& Image, int X, int Y, ARGB Color, const char* What)
    {
        EXPECT_LE(ColorDistance(PixelAt(Image, X, Y), Color), 10) << What << " at " << X << "," << Y;
    }
};

} // namespace

TEST_F(TGrafikTextFixture, EachLayoutDrawsTheGlyphPicturesWhereItPutsThem)
{
    const struct
    {
        const char* Name;
        QString Text;
        float Height;
        int Mode;
        int HAlign;
        bool Dancing;
        // Expected centres of the glyphs on the page, in 0.1 mm.
        std::vector<QPoint> Centres;
    } Layouts[] = {
        // 100 x 200 pictures, spacing 10: A from 100 to 200, B from 210.
        {"line", QStringLiteral("ABC"), 200, tlmNormal, 0, false, {{150, 200}, {260, 200}, {370, 200}}},
        // 320 wide, centred in 600: A from 240.
        {"centred line", QStringLiteral("ABC"), 200, tlmNormal, 1, false, {{290, 200}, {400, 200}, {510, 200}}},
        // 50 x 100 pictures, line gap 10 %: the second line at 210.
        {"lines", QStringLiteral("A\r\nB"), 100, tlmNormal, 0, false, {{125, 150}, {125, 260}}},
        {"stacked", QStringLiteral("AB"), 100, tlmStacked, 0, false, {{125, 150}, {125, 260}}},
        // Offsets (0, 20) and (0, -20) in turn.
        {"dancing", QStringLiteral("ABC"), 200, tlmNormal, 0, true, {{150, 220}, {260, 180}, {370, 220}}},
        // Centred on the upper half of an ellipse: positions from the layout.
        {"path", QStringLiteral("ABC"), 100, tlmPath, 1, false, {}},
    };
    const ARGB Colors[3] = {Red, Green, Blue};
    for (const auto& L : Layouts) {
        auto F = Make(L.Text, L.Height);
        F->TextInfo->LayoutMode = quint8(L.Mode);
        F->TextInfo->OldHorzAlign = L.HAlign;
        F->OffsetsOn = L.Dancing;
        F->Offsets = {QPointF(0, 20), QPointF(0, -20)};
        const QImage Image = Render(*F);
        ASSERT_NE(F->PlacedGlyphs(), nullptr) << L.Name;
        const TGraphicTextChars& Placed = *F->PlacedGlyphs();
        const size_t Expected = L.Centres.empty() ? 3 : L.Centres.size();
        ASSERT_EQ(Placed.size(), Expected) << L.Name;
        for (size_t I = 0; I < Placed.size(); ++I) {
            // The content rectangle starts at the field's corner (100, 100).
            const QPoint Layout(100 + qRound(Placed[I]->X), 100 + qRound(Placed[I]->Y));
            if (!L.Centres.empty()) {
                EXPECT_EQ(Layout, L.Centres[I]) << L.Name << " glyph " << I;
            }
            ExpectColor(Image, Layout.x(), Layout.y(), Colors[I % 3], L.Name);
        }
        // Nothing outside the field.
        ExpectColor(Image, 50, 50, 0xFFFFFFFFu, L.Name);
        ExpectColor(Image, 750, 500, 0xFFFFFFFFu, L.Name);
        if (L.Mode == tlmPath) {
            // The glyphs turn with the ellipse: the outer ones lean.
            EXPECT_GT(Placed[0]->Angle, 5);
            EXPECT_LT(Placed[2]->Angle, -5);
            EXPECT_NEAR(Placed[1]->Angle, 0, 5);
        }
    }
}

TEST_F(TGrafikTextFixture, BlankTextOrNoFontDrawsOnlyTheArea)
{
    for (const QString& Text : {QStringLiteral("   "), QString()}) {
        auto F = Make(Text);
        const QImage Image = Render(*F);
        ExpectColor(Image, 150, 200, 0xFFFFFFFFu, "blank");
    }
    auto F = Make(QStringLiteral("ABC"));
    F->FontName = QStringLiteral("Fehlt");
    ExpectColor(Render(*F), 150, 200, 0xFFFFFFFFu, "missing font");
}

TEST_F(TGrafikTextFixture, RecordReadsBackEqualAndKeepsAMissingFontsName)
{
    auto F = Make(QStringLiteral("AB\r\nC"));
    F->LineGap = 25;
    F->TextInfo->LayoutMode = tlmPath;
    F->RotationsOn = true;
    F->Rotations = {-3, 4, 7};
    F->OffsetsOn = true;
    F->Offsets = {QPointF(1, 2)};
    F->MaxRotation = 30;
    F->FontName = QStringLiteral("Anderswo");
    QByteArray Bytes;
    {
        QBuffer B(&Bytes);
        B.open(QIODevice::WriteOnly);
        TWriter W(B);
        F->WriteTo(W);
    }
    QBuffer B(&Bytes);
    B.open(QIODevice::ReadOnly);
    TReader R(B);
    std::unique_ptr<TFeldBasis> Read = ReadFeldRecord(R, nullptr);
    auto* G = dynamic_cast<TFeldGrafikText*>(Read.get());
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->Text, F->Text);
    EXPECT_EQ(G->FontName, QStringLiteral("Anderswo"));
    EXPECT_EQ(G->GetFont(), nullptr);
    EXPECT_EQ(G->LineGap, 25);
    EXPECT_EQ(G->TextHeight, F->TextHeight);
    EXPECT_EQ(G->TextInfo->LayoutMode, tlmPath);
    EXPECT_TRUE(G->RotationsOn);
    EXPECT_EQ(G->Rotations, F->Rotations);
    EXPECT_EQ(G->Offsets, F->Offsets);
    EXPECT_EQ(G->MaxRotation, 30);
    EXPECT_FLOAT_EQ(G->MaxOffsetX, 9.9f);

    // A damaged count of the lists is a read error, not an allocation.
    QByteArray Damaged = Bytes;
    const qsizetype At = Damaged.lastIndexOf(QByteArray("\x02\x01", 2));
    ASSERT_GT(At, 0);
    Damaged[At + 1] = char(0x7F);
    QBuffer D(&Damaged);
    D.open(QIODevice::ReadOnly);
    TReader DR(D);
    EXPECT_THROW(ReadFeldRecord(DR, nullptr), EReadError);
}

TEST_F(TGrafikTextFixture, MissingFontsAreAskedForOncePerNameAfterLoading)
{
    TLayoutDocument Document;
    for (const char* Name : {"Fehlt", "FEHLT", "Probe", "Anders"}) {
        auto F = Make(QString::fromLatin1(Name));
        F->FontName = QString::fromLatin1(Name);
        Document.Felder(1).AddFeld(std::move(F));
    }
    QStringList Asked;
    const int Count = ResolveMissingGraphicFonts(Document, [&](const QString& Missing, const QString& Text) {
        Asked << Missing + QLatin1Char('/') + Text;
        return Missing == QLatin1String("Fehlt") ? GraphicFontPool().Find(QStringLiteral("probe")) : nullptr;
    });
    EXPECT_EQ(Count, 2);
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("Fehlt/Fehlt"), QStringLiteral("Anders/Anders")}));
    TFelder& Felder = Document.Felder(1);
    EXPECT_EQ(static_cast<TFeldGrafikText*>(Felder.Items(0))->FontName, QStringLiteral("Probe"));
    EXPECT_EQ(static_cast<TFeldGrafikText*>(Felder.Items(1))->FontName, QStringLiteral("Probe"));
    EXPECT_EQ(static_cast<TFeldGrafikText*>(Felder.Items(3))->FontName, QStringLiteral("Anders"));
    // Nothing left to ask.
    EXPECT_EQ(ResolveMissingGraphicFonts(Document, {}), 1);
}
