#include "FillTestSupport.h"
#include "common/ArgbColors.h"
#include "fills/TFeldSchatten.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <gtest/gtest.h>

namespace {

// A 40 x 40 square centred in a 120 x 120 bitmap (world origin at its
// centre), with the shadow drawn for it.
QImage DrawSquareShadow(const TFeldSchatten& S, float Angle = 0)
{
    return Render(120, 120, [&](TGPGraphics& G) {
        G.TranslateTransform(60, 60);
        TGPGraphicsPath Square;
        Square.AddRectangle(TGPRectF(-20, -20, 40, 40));
        S.DrawShadow(G, Square, Angle);
    });
}

bool Painted(const QImage& Image, int X, int Y)
{
    return PixelAt(Image, X, Y) != White;
}

// A glow or a fade of that width in that colour.
TFeldSchatten GlowOf(quint8 Kind, float Size, ARGB Colour)
{
    TFeldSchatten S;
    S.Kind = Kind;
    S.Size = Size;
    S.GlowColor = S.FadeColor = Colour;
    return S;
}

} // namespace

TEST(FeldSchatten, DefaultsAndRecordRoundTrip)
{
    const TFeldSchatten D;
    EXPECT_EQ(D.Kind, fsNone);
    EXPECT_EQ(D.Direction, 0);
    EXPECT_FLOAT_EQ(D.Size, 20.0f);
    EXPECT_EQ(D.ShadowColor, 0xCC808080u);
    EXPECT_EQ(D.GlowColor, 0xCCC0C0C0u);
    EXPECT_EQ(D.FadeColor, 0xFF0000FFu);
    EXPECT_FALSE(D.HardShadow);

    TFeldSchatten S;
    S.Kind = fsFade;
    S.Direction = 3;
    S.Size = 12.5f;
    S.FadeColor = 0x80FF8000;
    S.HardShadow = true;
    const QByteArray Bytes = WriteBytes([&](TWriter& W) { S.WriteTo(W); });
    TFeldSchatten Read;
    ReadBytes(Bytes, [&](TReader& R) { Read.ReadFrom(R); });
    EXPECT_EQ(Read, S);
    EXPECT_EQ(Read.GlowColor, 0xCCC0C0C0u);
    EXPECT_EQ(WriteBytes([&](TWriter& W) { Read.WriteTo(W); }), Bytes);
}

TEST(FeldSchatten, OffsetShadowFollowsDirectionAndHardness)
{
    TFeldSchatten S;
    S.Kind = fsShadow;
    S.Size = 10;
    S.ShadowColor = 0xFF000000;
    struct Case
    {
        quint8 Direction;
        bool Hard;
        int InX, InY;   // inside the shadow, outside the square
        int OutX, OutY; // on the other side
    };
    const Case Cases[] = {
        {0, true, 85, 85, 35, 35},
        {2, true, 35, 35, 85, 85},
        {1, true, 35, 85, 85, 35},
        {3, false, 85, 35, 35, 85},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(int(C.Direction));
        S.Direction = C.Direction;
        S.HardShadow = C.Hard;
        const QImage Image = DrawSquareShadow(S);
        EXPECT_TRUE(Painted(Image, C.InX, C.InY));
        EXPECT_FALSE(Painted(Image, C.OutX, C.OutY));
        // The square itself stays free of its shadow.
        EXPECT_FALSE(Painted(Image, 60, 60));
    }
    // Hard: a sharp edge at 90; soft: blurred across it.
    S.Direction = 0;
    S.HardShadow = true;
    QImage Image = DrawSquareShadow(S);
    EXPECT_EQ(PixelAt(Image, 88, 70), 0xFF000000u);
    EXPECT_EQ(PixelAt(Image, 92, 70), White);
    S.HardShadow = false;
    Image = DrawSquareShadow(S);
    EXPECT_NE(PixelAt(Image, 88, 70), 0xFF000000u);
    EXPECT_NE(PixelAt(Image, 92, 70), White);
}

TEST(FeldSchatten, GlowAndFadeStayOutsideAndTurnWithTheField)
{
    for (quint8 Kind : {quint8(fsGlow), quint8(fsFade)}) {
        SCOPED_TRACE(int(Kind));
        const TFeldSchatten S = GlowOf(Kind, 4, 0xFF0000FF);
        QImage Image = DrawSquareShadow(S);
        EXPECT_FALSE(Painted(Image, 60, 60));
        EXPECT_FALSE(Painted(Image, 42, 60));
        EXPECT_TRUE(Painted(Image, 39, 60));
        EXPECT_TRUE(Painted(Image, 38, 38)); // near the corner
        EXPECT_FALSE(Painted(Image, 30, 60));
        // Turned by 30 degrees the corner moves away from that place.
        Image = DrawSquareShadow(S, 30);
        EXPECT_FALSE(Painted(Image, 38, 38));
        EXPECT_FALSE(Painted(Image, 60, 60));
    }
    // Kind 0 draws nothing.
    TFeldSchatten None;
    const QImage Image = DrawSquareShadow(None);
    for (int X = 0; X < 120; X += 5)
        EXPECT_FALSE(Painted(Image, X, 85));
}

TEST(FeldSchatten, WideGlowsFadeOutwardsWhateverTheirAlpha)
{
    // A glow 30 units wide in a colour of alpha 20: each of its 30 rings is
    // faint, together they show, strongest at the outline and fading to
    // nothing at the glow's width.
    for (quint8 Kind : {quint8(fsGlow), quint8(fsFade)}) {
        SCOPED_TRACE(int(Kind));
        const TFeldSchatten S = GlowOf(Kind, 30, 0x140000FF);
        const QImage Image = DrawSquareShadow(S);
        // The square's left side lies at x = 40.
        const int Near = qRed(PixelAt(Image, 38, 60)), Middle = qRed(PixelAt(Image, 25, 60)),
                  Far = qRed(PixelAt(Image, 14, 60));
        EXPECT_LT(Near, Middle);
        EXPECT_LT(Middle, Far);
        EXPECT_LT(Far, 255);
        EXPECT_FALSE(Painted(Image, 6, 60));
        EXPECT_FALSE(Painted(Image, 45, 60));
    }
}
