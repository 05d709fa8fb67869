// The graphic-font layout: one line with its alignments, several lines
// with their gap, text along a path (start, centre, end, turned or upright),
// dancing letters, and the placed pictures drawn where the layout puts them.
#include "common/GraphicFontFixtures.h"
#include "common/PixelSupport.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/graphicfonts/TGraphicTextChar.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Glyphs 20 x 40 pixels whose guide lines lie 10 % inside either edge: at
// text height 40 each is 20 wide, advance 16; space 20, spacing 2.
std::unique_ptr<TGraphicFont> GuideFont()
{
    auto Font = SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC"), 20, 40);
    for (int Slot : {0, 1, 2}) {
        Font->Glyph(Slot)->LeftPercent = 10;
        Font->Glyph(Slot)->RightPercent = 10;
    }
    return Font;
}

TGPGraphicsPath LinePath(float X1, float Y1, float X2, float Y2)
{
    TGPGraphicsPath P;
    P.AddLine(X1, Y1, X2, Y2);
    return P;
}

} // namespace

TEST(GraphicFontLayout, OneLineWithSpacesAndAlignments)
{
    auto Font = GuideFont();
    TGraphicTextChars L = Font->LayoutText(200, 100, QStringLiteral("A B"), 40, 0, 0, 10);
    ASSERT_EQ(L.size(), 2u);
    EXPECT_FLOAT_EQ(L[0]->LeftEdge(), 0);
    EXPECT_FLOAT_EQ(Font->SpaceWidth, 20);
    EXPECT_FLOAT_EQ(Font->CharSpacing, 2);
    // A's right guide line (18) and B's left one: spacing, space, spacing.
    EXPECT_FLOAT_EQ(L[1]->LeftEdge() + 2 - 18, 2 + 20 + 2);
    EXPECT_FLOAT_EQ(L[0]->Y, 20);

    const struct
    {
        int HAlign;
        float FirstLeft;
        float LastRight;
    } Aligns[] = {{0, 0, 38}, {1, 81, 119}, {2, 162, 200}, {7, 0, 38}};
    for (const auto& A : Aligns) {
        TGraphicTextChars Two = Font->LayoutText(200, 100, QStringLiteral("AB"), 40, A.HAlign, 0, 10);
        ASSERT_EQ(Two.size(), 2u);
        EXPECT_FLOAT_EQ(Two[0]->LeftEdge(), A.FirstLeft) << A.HAlign;
        EXPECT_FLOAT_EQ(Two[1]->RightEdge(), A.LastRight) << A.HAlign;
    }
    // Characters without glyphs take no room when no glyph set the space.
    EXPECT_TRUE(Font->LayoutText(200, 100, QStringLiteral("#~#"), 40, 1, 0, 10).empty());
    EXPECT_EQ(Font->SpaceWidth, 0);
}

TEST(GraphicFontLayout, LinesWithGapAndVerticalAlignment)
{
    auto Font = GuideFont();
    for (const QString& Break : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        TGraphicTextChars L = Font->LayoutText(1000, 1000, QStringLiteral("A") + Break + QStringLiteral("B"), 200, 0, 0, 10);
        ASSERT_EQ(L.size(), 2u);
        EXPECT_FLOAT_EQ(L[1]->Y - L[0]->Y, 220);
    }
    // Centred: total 200 + 20 + 200 in 1000; bottom: ends at 1000.
    TGraphicTextChars C = Font->LayoutText(1000, 1000, QStringLiteral("A\nB"), 200, 0, 1, 10);
    EXPECT_FLOAT_EQ(C[0]->Y - 100, (1000 - 420) / 2.0f);
    TGraphicTextChars B = Font->LayoutText(1000, 1000, QStringLiteral("A\nB"), 200, 0, 2, 10);
    EXPECT_FLOAT_EQ(B[1]->Y + 100, 1000);
}

TEST(GraphicFontLayout, BaselineHangsTheRestBelowTheLine)
{
    auto Font = GuideFont();
    const struct
    {
        float Baseline;
        float DrawnHeight;
    } Cases[] = {{0, 40}, {20, 50}, {50, 80}, {100, 4000}, {250, 4000}, {-5, 40}};
    for (const auto& C : Cases) {
        Font->Glyph(0)->BaselinePercent = C.Baseline;
        TGraphicTextChars L = Font->LayoutText(200, 100, QStringLiteral("A"), 40, 0, 0, 0);
        ASSERT_EQ(L.size(), 1u);
        EXPECT_FLOAT_EQ(float(L[0]->Rect.height()), C.DrawnHeight) << C.Baseline;
        EXPECT_TRUE(std::isfinite(L[0]->X));
    }
}

TEST(GraphicFontLayout, TextAlongAPath)
{
    // Guide lines at the edges: pictures 20 wide, 22 apart, never touching.
    auto Font = SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC"), 20, 40);
    const TGPGraphicsPath Straight = LinePath(0, 50, 1000, 50);
    // Start: the first glyph's centre lies at its own x on the path.
    TGraphicTextChars S = Font->LayoutOnPath(Straight, 0, 0, 1000, 100, QStringLiteral("ABC"), 40, true, 0);
    ASSERT_EQ(S.size(), 3u);
    EXPECT_NEAR(S[0]->X, 10, 0.01);
    // Pictures that would overlap at their spacing are pushed apart.
    auto Tight = GuideFont();
    TGraphicTextChars P = Tight->LayoutOnPath(Straight, 0, 0, 1000, 100, QStringLiteral("ABC"), 40, true, 0);
    ASSERT_EQ(P.size(), 3u);
    EXPECT_GE(P[1]->LeftEdge(), P[0]->RightEdge());
    EXPECT_NEAR(P[1]->LeftEdge(), P[0]->RightEdge(), 0.11);
    EXPECT_NEAR(S[0]->Y, 50, 0.01);
    EXPECT_NEAR(S[2]->X - S[1]->X, 22, 0.01);
    // Centre: a single glyph and the middle of three at the path's middle.
    TGraphicTextChars One = Font->LayoutOnPath(Straight, 0, 0, 1000, 100, QStringLiteral("B"), 40, true, 1);
    ASSERT_EQ(One.size(), 1u);
    EXPECT_NEAR(One[0]->X, 500, 0.01);
    TGraphicTextChars Three = Font->LayoutOnPath(Straight, 0, 0, 1000, 100, QStringLiteral("ABC"), 40, true, 1);
    ASSERT_EQ(Three.size(), 3u);
    EXPECT_NEAR(Three[1]->X, 500, 0.01);
    EXPECT_LT(Three[0]->X, Three[1]->X);
    // End: the last glyph ends at the path's end.
    TGraphicTextChars E = Font->LayoutOnPath(Straight, 0, 0, 1000, 100, QStringLiteral("ABC"), 40, true, 2);
    ASSERT_EQ(E.size(), 3u);
    EXPECT_NEAR(E[2]->RightEdge(), 1000, 0.01);

    // Too long for a short path: what lies beyond it is dropped.
    const TGPGraphicsPath Short = LinePath(0, 50, 45, 50);
    EXPECT_LT(Font->LayoutOnPath(Short, 0, 0, 100, 100, QStringLiteral("ABCABC"), 40, true, 0).size(), 6u);
    EXPECT_LT(Font->LayoutOnPath(Short, 0, 0, 100, 100, QStringLiteral("ABCABC"), 40, true, 2).size(), 6u);
    // A path without length carries nothing.
    EXPECT_TRUE(Font->LayoutOnPath(LinePath(5, 5, 5, 5), 0, 0, 100, 100, QStringLiteral("AB"), 40, true, 0).empty());

    // Turned with a diagonal path, or upright.
    const TGPGraphicsPath Diagonal = LinePath(0, 0, 1000, 1000);
    for (bool Rotate : {true, false}) {
        TGraphicTextChars D = Font->LayoutOnPath(Diagonal, 0, 0, 1000, 1000, QStringLiteral("ABC"), 40, Rotate, 0);
        ASSERT_FALSE(D.empty());
        for (const auto& G : D)
            EXPECT_NEAR(G->Angle, Rotate ? -45 : 0, 0.01);
    }
}

TEST(GraphicFontLayout, DancingLettersTakeTheListsInTurn)
{
    auto Font = GuideFont();
    TGraphicTextChars L = Font->LayoutText(500, 100, QStringLiteral("ABCAB"), 40, 0, 0, 0);
    std::vector<float> Before;
    for (const auto& G : L)
        Before.push_back(G->Y);
    RotateGraphicChars(L, {-5, 5});
    OffsetGraphicChars(L, {QPointF(0, 2), QPointF(0, -2)});
    for (size_t I = 0; I < L.size(); ++I) {
        EXPECT_FLOAT_EQ(L[I]->Angle, I % 2 == 0 ? -5 : 5);
        EXPECT_FLOAT_EQ(L[I]->Y - Before[I], I % 2 == 0 ? 2 : -2);
    }
    RotateGraphicChars(L, {});
    EXPECT_FLOAT_EQ(L[0]->Angle, -5);
}

TEST(GraphicFontLayout, PlacedPicturesAreDrawnWhereTheLayoutPutsThem)
{
    auto Font = GuideFont();
    QImage Image(300, 120, QImage::Format_ARGB32);
    Image.fill(Qt::white);
    TGraphicTextChars L = Font->LayoutText(200, 80, QStringLiteral("ABC"), 40, 0, 0, 0);
    {
        TGPGraphics Graphics(&Image);
        Graphics.SetPageUnit(TGPUnit::Pixel);
        for (const auto& G : L)
            G->Draw(Graphics, 50, 20);
    }
    TGPGraphicsPath Outline;
    for (const auto& G : L)
        G->AddOutline(Outline, 50, 20);
    const ARGB Expected[3] = {0xFFFF0000u, 0xFF00A000u, 0xFF0000FFu};
    for (size_t I = 0; I < 3; ++I) {
        const int X = 50 + int(L[I]->X), Y = 20 + int(L[I]->Y);
        EXPECT_LE(ColorDistance(PixelAt(Image, X, Y), Expected[I]), 8) << I;
    }
    EXPECT_LE(ColorDistance(PixelAt(Image, 49, 40), 0xFFFFFFFFu), 8);
    EXPECT_LE(ColorDistance(PixelAt(Image, 70, 70), 0xFFFFFFFFu), 8);
    const TGPRectF Box = Outline.GetBounds();
    EXPECT_FLOAT_EQ(Box.X, 50);
    EXPECT_FLOAT_EQ(Box.Y, 20);
    EXPECT_FLOAT_EQ(Box.Height, 40);
}
