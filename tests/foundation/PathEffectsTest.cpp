#include "common/CountingDevice.h"
#include "common/PixelSupport.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/drawing/PictureEffects.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPMatrix.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr ARGB White = 0xFFFFFFFF;

QImage Paint(int W, int H, const std::function<void(TGPGraphics&)>& Draw)
{
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TGPGraphics G(&Image);
        G.SetPageUnit(TGPUnit::Pixel);
        Draw(G);
    }
    return Image;
}

TGPGraphicsPath Square(float X, float Y, float Side)
{
    TGPGraphicsPath P;
    P.AddRectangle(TGPRectF(X, Y, Side, Side));
    return P;
}

} // namespace

TEST(PathEffects, SteppedNumbers)
{
    struct GlowCase
    {
        float Width;
        int Count;
        int Alpha;
    };
    for (const GlowCase& C : {GlowCase{1, 1, 255}, GlowCase{2.5f, 3, 85}, GlowCase{6, 6, 42}, GlowCase{0, 0, 0}}) {
        const TGlowSteps S = GlowSteps(C.Width);
        EXPECT_EQ(S.Count, C.Count) << C.Width;
        EXPECT_EQ(S.Alpha, C.Alpha) << C.Width;
    }

    const std::vector<TShadowStep> Steps = ShadowOffsetSteps(true, 4, 6);
    const float Expected[][3] = {{4, 6, 24}, {3, 5, 48}, {2, 4, 72}, {1, 3, 96}};
    ASSERT_EQ(Steps.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Steps[i].DX, Expected[i][0]);
        EXPECT_FLOAT_EQ(Steps[i].DY, Expected[i][1]);
        EXPECT_EQ(Steps[i].Alpha, Expected[i][2]);
    }
    // Negative offsets move towards 1 as well; none at all below one unit.
    const std::vector<TShadowStep> Neg = ShadowOffsetSteps(true, -2, 3);
    ASSERT_EQ(Neg.size(), 2u);
    EXPECT_FLOAT_EQ(Neg[1].DX, -1);
    EXPECT_FLOAT_EQ(Neg[1].DY, 2);
    EXPECT_TRUE(ShadowOffsetSteps(true, 0.4f, 9).empty());
    ASSERT_EQ(ShadowOffsetSteps(false, 3, 3).size(), 1u);
    EXPECT_EQ(ShadowOffsetSteps(false, 3, 3)[0].Alpha, 96);

    EXPECT_EQ(ExtrusionAlphas(4), (std::vector<quint8>{64, 128, 192, 255}));
    EXPECT_EQ(ExtrusionAlphas(1), (std::vector<quint8>{255}));
    EXPECT_TRUE(ExtrusionAlphas(0).empty());

    // Direction codes: unknown codes act as 1 for shadows, as 0 for extrusions.
    const int Codes[][5] = {{0, 1, 1, 1, 1}, {1, -1, 1, -1, 1}, {2, -1, -1, -1, -1}, {3, 1, -1, 1, -1}, {9, -1, 1, 1, 1}};
    for (const auto& C : Codes) {
        EXPECT_EQ(ShadowDirectionOffset(C[0], 5).X, 5 * C[1]) << C[0];
        EXPECT_EQ(ShadowDirectionOffset(C[0], 5).Y, 5 * C[2]) << C[0];
        EXPECT_EQ(ExtrusionDirectionOffset(C[0], 5).X, 5 * C[3]) << C[0];
        EXPECT_EQ(ExtrusionDirectionOffset(C[0], 5).Y, 5 * C[4]) << C[0];
    }
}

TEST(PathEffects, ShadowsAndExtrusionsLandWhereTheyShould)
{
    // Code 2, distance 5: left and up; the object itself stays free.
    const QImage Hard = Paint(60, 60, [](TGPGraphics& G) {
        DrawPathShadow(G, Square(20, 20, 20), 0xFF000000, false, 2, 5, 0);
    });
    EXPECT_EQ(PixelAt(Hard, 16, 16), 0xFF000000u);
    EXPECT_EQ(PixelAt(Hard, 30, 30), White);
    EXPECT_EQ(PixelAt(Hard, 42, 42), White);
    EXPECT_EQ(PixelAt(Hard, 14, 30), White);

    // Faded extrusion of depth 4 to the right and down: the farthest copy is
    // the faintest.
    const QImage Ext = Paint(60, 60, [](TGPGraphics& G) {
        FillPathExtrusion(G, Square(10, 10, 20), 0xFF0000FF, 0, true, 4);
    });
    EXPECT_EQ(PixelAt(Ext, 20, 20), 0xFF0000FFu);
    const ARGB Far = PixelAt(Ext, 33, 20);
    EXPECT_GT(qBlue(Far), qRed(Far));
    EXPECT_GT(qRed(Far), 150); // one copy at alpha 64 over white
    EXPECT_EQ(PixelAt(Ext, 35, 20), White);

    // A glow of width 1 strokes once, fully opaque.
    const QImage Glow = Paint(40, 40, [](TGPGraphics& G) {
        TGPGraphicsPath Line;
        Line.AddLine(0, 20.5f, 40, 20.5f);
        DrawPathGlow(G, Line, 0x10FF0000, 1);
    });
    EXPECT_EQ(PixelAt(Glow, 20, 20), 0xFFFF0000u);
}

TEST(PathEffects, TextBackgroundShapes)
{
    // Kind 1 on a 100 x 40 text rectangle, factor 1, no margins: radius 20,
    // the shape 110 wide and 40 high.
    TGPRectF R(-50, -20, 100, 40);
    TGPGraphicsPath Shape;
    float Extra = 0;
    ASSERT_TRUE(MakeTextBackgroundShape(1, 1, R, Shape, Extra));
    EXPECT_FLOAT_EQ(Extra, 5);
    const TGPRectF B = Shape.GetBounds();
    EXPECT_NEAR(B.Width, 110, 0.01);
    EXPECT_NEAR(B.Height, 40, 0.01);
    for (int Kind = 0; Kind <= 5; ++Kind) {
        TGPRectF Rk(-50, -20, 100, 40);
        TGPGraphicsPath Sk;
        EXPECT_TRUE(MakeTextBackgroundShape(Kind, 0.5f, Rk, Sk, Extra)) << Kind;
        EXPECT_GT(Sk.GetPointCount(), 3) << Kind;
    }

    QImage Image(140, 60, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TMyGraphics G(&Image, false, true);
        DrawTextBackground(G, TGPRectF(15, 10, 100, 40), TGPRectF(-50, -20, 100, 40), 1, 1, 0, 0, 0, 0xFF00FF00);
        DrawTextBackground(G, TGPRectF(15, 10, 100, 40), TGPRectF(-50, -20, 100, 40), 1, 9, 0, 0, 0, 0xFFFF0000);
    }
    EXPECT_EQ(PixelAt(Image, 65, 30), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(Image, 12, 30), 0xFF00FF00u); // grown by a quarter of the radius
    EXPECT_EQ(PixelAt(Image, 11, 11), White);       // rounded corner
    EXPECT_EQ(PixelAt(Image, 135, 30), White);
}

namespace {

// A surface of tenths of a millimetre on Device at 96 dpi, the world's
// origin at Origin (pixels).
void OnTenthsAt96(QPaintDevice& Device, QPointF Origin, const std::function<void(TMyGraphics&)>& Draw)
{
    TMyGraphics G(&Device, false, true);
    G.Scale = 0.1f;
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
    G.TranslateTransform(float(Origin.x() * 254 / 96), float(Origin.y() * 254 / 96));
    Draw(G);
}

// Ten lines of text in a field of 100 x 100 mm, each with its soft rounded
// background grown by a margin.
struct TBackgroundLines
{
    TGPRectF Field{-500, -500, 1000, 1000};
    std::vector<TGPRectF> Lines;
    TBackgroundLines()
    {
        for (int I = 0; I < 10; ++I)
            Lines.emplace_back(-450.0f + 13 * I, -480.0f + 95 * I, 800.0f - 27 * I, 70.0f);
    }
    void Draw(TMyGraphics& G) const
    {
        for (const TGPRectF& L : Lines)
            DrawTextBackground(G, Field, L, 0.5f, 1, 20, 10, 15, 0xC02060A0);
    }
};

} // namespace

// The background of a line is made over that line alone, at one pixel per
// unit as over the whole field: its cost follows the lines, not the lines
// times the field, and the picture is the one a bitmap over the whole field
// for each line gave.
TEST(PathEffects, TextBackgroundIsMadeOverEachLineAlone)
{
    const TBackgroundLines Text;
    QImage Drawn(400, 400, QImage::Format_ARGB32_Premultiplied);
    Drawn.fill(Qt::white);
    OnTenthsAt96(Drawn, QPointF(200, 200), [&](TMyGraphics& G) { Text.Draw(G); });

    // Each line's shape in a bitmap over the whole field, stretched into it.
    QImage Whole(400, 400, QImage::Format_ARGB32_Premultiplied);
    Whole.fill(Qt::white);
    OnTenthsAt96(Whole, QPointF(200, 200), [&](TMyGraphics& G) {
        for (const TGPRectF& L : Text.Lines) {
            TGPRectF R = L;
            R.Inflate(15, 10);
            TGPGraphicsPath Shape;
            float Extra = 0;
            ASSERT_TRUE(MakeTextBackgroundShape(1, 0.5f, R, Shape, Extra));
            TGPRectF D = Text.Field;
            D.Inflate(15 + Extra, 10);
            TGPBitmap Bitmap{int(std::ceil(D.Width)), int(std::ceil(D.Height))};
            {
                TMyGraphics BG(&Bitmap);
                BG.Scale = G.Scale;
                BG.SetPageUnit(TGPUnit::Pixel);
                BG.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
                BG.TranslateTransform(float(std::ceil(D.Width) / 2), float(std::ceil(D.Height) / 2));
                BG.Clear(0x00FFFFFF);
                FillPathSoftGradient(BG, Shape, 20, 0xC02060A0);
            }
            G.DrawBitmapRect(Bitmap, D, false, false, false);
        }
    });
    EXPECT_LE(LargestDistance(Drawn, Whole), 2);
    EXPECT_GT(ColorDistance(PixelAt(Drawn, 200, 200 - 27), White), 40) << "a line's background shows";

    // The pictures made: about the lines' own size.
    double LinesArea = 0;
    for (const TGPRectF& L : Text.Lines)
        LinesArea += (double(L.Width) + 2 * 15 + 2 * 20 + 8) * (double(L.Height) + 2 * 10 + 8);
    TCountDevice Counting(400, 400);
    OnTenthsAt96(Counting, QPointF(200, 200), [&](TMyGraphics& G) { Text.Draw(G); });
    EXPECT_GT(Counting.Engine.Pixels, 0);
    EXPECT_LE(Counting.Engine.Pixels, LinesArea);

    // On a field of 10 m only what shows of a line is made, and it shows.
    const TGPRectF Huge(-50000, -50000, 100000, 100000);
    const TGPRectF Line(-49000, -40, 98000, 80);
    TCountDevice Small(400, 300);
    OnTenthsAt96(Small, QPointF(200, 150), [&](TMyGraphics& G) {
        DrawTextBackground(G, Huge, Line, 0.5f, 1, 20, 10, 15, 0xC02060A0);
    });
    EXPECT_GT(Small.Engine.Pixels, 0);
    EXPECT_LE(Small.Engine.Pixels, (400 * 254 / 96 + 16) * (80 + 2 * 10 + 8));
    QImage Shown(400, 300, QImage::Format_ARGB32_Premultiplied);
    Shown.fill(Qt::white);
    OnTenthsAt96(Shown, QPointF(200, 150), [&](TMyGraphics& G) {
        DrawTextBackground(G, Huge, Line, 0.5f, 1, 0, 10, 15, 0xFF2060A0);
    });
    EXPECT_EQ(PixelAt(Shown, 200, 150), 0xFF2060A0u);
    EXPECT_EQ(PixelAt(Shown, 200, 20), White);
}

TEST(PathEffects, PetalFigureAndInnerSubpaths)
{
    TGPGraphicsPath Petal;
    AddPetalFigure(TGPRectF(0, 0, 60, 30), TGPPointF(0, 0), Petal, 0);
    ASSERT_EQ(Petal.GetPointCount(), 7);
    EXPECT_EQ(Petal.GetPathPoints()[0].X, 30);
    EXPECT_EQ(Petal.GetPathPoints()[3].Y, 30);
    EXPECT_EQ(Petal.GetPathPoints()[4].X, 70);
    EXPECT_EQ(Petal.GetPathPoints()[5].Y, -7.5f);
    TGPGraphicsPath Turned;
    AddPetalFigure(TGPRectF(0, 0, 60, 30), TGPPointF(0, 0), Turned, float(M_PI / 2));
    EXPECT_NEAR(Turned.GetPathPoints()[0].X, 0, 1e-4);
    EXPECT_NEAR(Turned.GetPathPoints()[0].Y, 30, 1e-4);

    // An "o": the counter inside the outline is dropped, a figure beside it
    // (the next letter) is kept.
    TGPGraphicsPath Letters;
    Letters.AddEllipse(TGPRectF(0, 0, 40, 40));
    Letters.AddEllipse(TGPRectF(10, 10, 20, 20));
    Letters.AddRectangle(TGPRectF(50, 0, 10, 40));
    QImage Image(80, 50, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics G(&Image);
    TGPGraphicsPath Merged;
    RemoveInnerSubpaths(G, Letters, Merged);
    EXPECT_EQ(Merged.GetFigureCount(), 2);
    EXPECT_TRUE(Merged.IsVisible(20, 20));
}

TEST(PathEffects, HalosAndSoftEdgesOfDamagedWidthsEnd)
{
    // Widths as a damaged document can hold them, far beyond any whole
    // number of pixels: the rings cover the whole picture or nothing, and
    // none of the sizes is turned into a whole number before it is bounded
    // (the sanitizer build reports a conversion out of range).
    struct Case
    {
        float Halo, Outline, SolidRatio, Edge;
    };
    const Case Cases[] = {{3, 3e38f, 0.5f, 1}, {3, -3e38f, 0.5f, 1}, {2e9f, 1, 0, 1},
                          {3, 1, 1, 3e38f},   {3, 1, -1e38f, 4},    {3, 1, 3e38f, 3e38f}};
    for (const Case& C : Cases) {
        const QImage Image = Paint(40, 40, [&](TGPGraphics& G) {
            DrawPathHaloOutline(G, Square(10, 10, 20), 0xFF0000FF, true, C.Halo, C.Outline, 0xFFFF0000);
            DrawPathSoftEdge(G, Square(10, 10, 20), 0xFF00FF00, false, C.SolidRatio, C.Edge);
        });
        EXPECT_FALSE(Image.isNull()) << C.Halo << " " << C.Outline << " " << C.SolidRatio << " " << C.Edge;
    }
    // A halo with a huge outline reaches the corners of the picture.
    const QImage Wide = Paint(40, 40, [](TGPGraphics& G) {
        DrawPathHaloOutline(G, Square(10, 10, 20), 0x00000000, true, 3, 3e38f, 0xFFFF0000);
    });
    EXPECT_NE(PixelAt(Wide, 1, 1), White);
}

// Outlines and thickenings of widths only a damaged document holds cover
// the whole picture, round joins or not, around a square and an ellipse:
// such a stroke is not built (it took seconds and dropped the curves of
// the ellipse), what shows is filled. Widths that leave the corners free
// are stroked as they are.
TEST(PathEffects, OutlinesWiderThanAllThatShowsCoverIt)
{
    TGPGraphicsPath Ellipse;
    Ellipse.AddEllipse(TGPRectF(15, 12, 10, 16));
    const TGPGraphicsPath Box = Square(10, 10, 20);
    const std::function<void(TGPGraphics&, const TGPGraphicsPath&, float, bool)> Effects[] = {
        [](TGPGraphics& G, const TGPGraphicsPath& P, float W, bool Round) {
            DrawPathThickened(G, P, 0xFFFF0000, false, Round, W);
        },
        [](TGPGraphics& G, const TGPGraphicsPath& P, float W, bool Round) {
            DrawPathDoubleOutline(G, P, 0xFFFF0000, Round, W, W, 0xFF00FF00);
        },
        [](TGPGraphics& G, const TGPGraphicsPath& P, float W, bool Round) {
            DrawPathHaloOutline(G, P, 0xFFFF0000, Round, 0, W, 0xFF00FF00);
        },
    };
    for (size_t E = 0; E < std::size(Effects); ++E)
        for (const TGPGraphicsPath* Path : {&Box, static_cast<const TGPGraphicsPath*>(&Ellipse)})
            for (const bool Round : {false, true})
                for (const float Width : {200.0f, 2e9f, 1e30f, 3e38f}) {
                    SCOPED_TRACE(::testing::Message() << "effect " << E << (Path == &Box ? " square" : " ellipse")
                                                      << (Round ? " round " : " ") << Width);
                    const QImage Image = Paint(40, 40, [&](TGPGraphics& G) { Effects[E](G, *Path, Width, Round); });
                    int Red = 0;
                    for (int Y = 0; Y < 40; ++Y)
                        for (int X = 0; X < 40; ++X)
                            Red += PixelAt(Image, X, Y) == 0xFFFF0000;
                    EXPECT_EQ(Red, 40 * 40);
                }
    // A width that leaves the picture's corners free is a stroke.
    const QImage Narrow = Paint(40, 40, [&](TGPGraphics& G) { DrawPathThickened(G, Ellipse, 0xFFFF0000, false, true, 6); });
    EXPECT_EQ(PixelAt(Narrow, 1, 1), White);
    EXPECT_EQ(PixelAt(Narrow, 20, 20), 0xFFFF0000);
}

// Boxes one after the other spread a point with the variance asked for,
// keep its weight and keep a level plane level up to its edges.
TEST(PathEffects, GaussBoxesSpreadAPointAsAsked)
{
    for (const double Variance : {0.5, 3.0, 10.3, 72.0, 400.0}) {
        const int N = 201;
        std::vector<float> Plane(size_t(N) * N, 0.0f);
        Plane[size_t(N / 2) * N + N / 2] = 1;
        GaussBlurPlane(Plane, N, N, Variance);
        double Sum = 0, VarX = 0, VarY = 0;
        for (int Y = 0; Y < N; ++Y)
            for (int X = 0; X < N; ++X) {
                const double V = Plane[size_t(Y) * N + X];
                Sum += V;
                VarX += V * (X - N / 2) * (X - N / 2);
                VarY += V * (Y - N / 2) * (Y - N / 2);
            }
        EXPECT_NEAR(Sum, 1, 1e-4) << Variance;
        // Odd box widths come in whole steps: near the variance, not on it.
        EXPECT_NEAR(VarX, Variance, std::max(0.5, Variance * 0.05)) << Variance;
        EXPECT_NEAR(VarY, Variance, std::max(0.5, Variance * 0.05)) << Variance;
        int Reach = 0;
        for (const int R : GaussBoxRadii(Variance, 3))
            Reach += R;
        EXPECT_EQ(Plane[size_t(N / 2) * N + N / 2 + Reach + 1], 0.0f) << "nothing beyond the boxes' reach";
    }
    std::vector<float> Level(size_t(30) * 20, 200.0f);
    GaussBlurPlane(Level, 30, 20, 72);
    for (const float V : Level)
        ASSERT_NEAR(V, 200.0f, 1e-3f);
}

namespace {

// The soft shadow as a bitmap of one pixel per unit over the whole shadow
// grown by the distance, blurred by ImageGaussBlur and stretched back: the
// picture the soft shadow has to keep.
void SoftShadowOverTheWhole(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, float Distance)
{
    const TGPGraphicsState State = G.Save();
    TGPGraphicsPath Inner(Path);
    GrowPathBy(Inner, -1);
    G.SetClip(Inner, TGPCombineMode::Exclude);
    TGPGraphicsPath Shadow(Path);
    TGPMatrix Move;
    Move.Translate(Distance, Distance);
    Shadow.Transform(Move);
    TGPRectF Bounds = Shadow.GetBounds();
    Bounds.Inflate(Distance, Distance);
    const int W = int(std::ceil(Bounds.Width)), H = int(std::ceil(Bounds.Height));
    TGPBitmap Bitmap{W, H};
    FillTransparentColor(Bitmap.GetQImageRef(), Color);
    {
        TGPGraphics BG(&Bitmap);
        BG.SetPageUnit(TGPUnit::Pixel);
        BG.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        BG.TranslateTransform(-Bounds.X, -Bounds.Y);
        BG.FillPath(TGPSolidBrush(Color), Shadow);
    }
    ImageGaussBlur(Bitmap.GetQImageRef(), 3);
    G.DrawImage(Bitmap, TGPRectF(Bounds.X, Bounds.Y, float(W), float(H)));
    G.Restore(State);
}

// A surface of tenths of a millimetre at Dpi, the world's origin at Origin
// (pixels).
void OnTenths(QImage& Image, int Dpi, QPointF Origin, const std::function<void(TMyGraphics&)>& Draw)
{
    Image.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
    Image.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
    TMyGraphics G(&Image, false, true);
    G.Scale = 0.1f;
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
    G.TranslateTransform(float(Origin.x() * 254 / Dpi), float(Origin.y() * 254 / Dpi));
    Draw(G);
}

} // namespace

// A soft shadow is blurred on a grid no finer than the device over what
// shows: it looks as the shadow blurred over the whole at one pixel per unit
// did, and a field of A4 seen in a small window makes a picture of about
// the window, not of the field.
TEST(PathEffects, ASoftShadowIsBlurredOverWhatShowsAndLooksAsBlurredWhole)
{
    struct TCase
    {
        int Dpi;
        float Distance;
        ARGB Color;
        int Within;
    };
    // At 96 dpi the blur's steps of 3 units make cells of 3 units, whose
    // picture is a smoothed one of the steps; at 300 dpi the cells are the
    // bitmap's pixels; at 48 dpi boxes on cells of device pixels, which
    // spread evenly where the steps spread a little further down.
    for (const TCase& C : {TCase{48, 30, 0xFF303030, 24}, TCase{96, 30, 0xFF303030, 16}, TCase{300, 30, 0xFF303030, 6},
                           TCase{300, 2, 0x80102080, 6}, TCase{96, 500, 0xC0000000, 16}}) {
        const TGPGraphicsPath Field = Square(-300, -200, 600);
        const int Side = int(std::lround((740 + 3 * C.Distance + 80) / 254.0 * C.Dpi));
        const QPointF Origin(340 / 254.0 * C.Dpi, 240 / 254.0 * C.Dpi);
        QImage Drawn(Side, Side, QImage::Format_ARGB32_Premultiplied), Whole = Drawn;
        Drawn.fill(Qt::white);
        Whole.fill(Qt::white);
        OnTenths(Drawn, C.Dpi, Origin, [&](TMyGraphics& G) {
            DrawPathShadow(G, Field, C.Color, true, 0, C.Distance, 0);
        });
        OnTenths(Whole, C.Dpi, Origin, [&](TMyGraphics& G) {
            SoftShadowOverTheWhole(G, Field, C.Color, C.Distance);
        });
        const int Worst = LargestDistance(Drawn, Whole);
        std::printf("soft shadow at %d dpi, distance %g: largest difference %d\n", C.Dpi, double(C.Distance), Worst);
        EXPECT_LE(Worst, C.Within) << C.Dpi << " dpi, distance " << C.Distance;
        const QPointF Below = Origin + QPointF(300 + C.Distance / 2, 400 + C.Distance / 2) / 254.0 * C.Dpi;
        EXPECT_LT(qGray(PixelAt(Drawn, int(Below.x()), int(Below.y()))), 250) << "the shadow shows beside the field";
    }

    // An A4 field seen at 96 dpi through a window of 300 x 200 pixels at its
    // lower right corner.
    TGPGraphicsPath A4;
    A4.AddRectangle(TGPRectF(0, 0, 2100, 2970));
    TCountDevice Window(300, 200);
    OnTenthsAt96(Window, QPointF(-2100 * 96 / 254.0 + 150, -2970 * 96 / 254.0 + 100), [&](TMyGraphics& G) {
        DrawPathShadow(G, A4, 0xFF303030, true, 0, 30, 0);
    });
    EXPECT_GT(Window.Engine.Pixels, 0);
    EXPECT_LE(Window.Engine.Pixels, (300 + 40) * (200 + 40));
}

// A glow is worked only near the outline: around a field of 10 m seen
// through a small window nothing is made at all, and where the outline
// crosses the window only a band along it.
TEST(PathEffects, AGlowIsMadeOnlyNearTheOutline)
{
    // The field's glow, outside the field only, as the field draws it.
    const auto GlowAround = [](const TGPGraphicsPath& Field, QPaintDevice& Device) {
        OnTenthsAt96(Device, QPointF(200, 150), [&](TMyGraphics& G) {
            G.SetClip(Field, TGPCombineMode::Exclude);
            DrawPathSoftEdge(G, Field, 0xFFFF8000, true, 0.2f, 20);
        });
    };
    TGPGraphicsPath Huge;
    Huge.AddRectangle(TGPRectF(-50000, -50000, 100000, 100000));
    TCountDevice Window(400, 300);
    GlowAround(Huge, Window);
    EXPECT_EQ(Window.Engine.Pixels, 0);

    // The outline runs down the window's middle.
    TGPGraphicsPath Half;
    Half.AddRectangle(TGPRectF(-50000, -50000, 50000, 100000));
    TCountDevice Crossed(400, 300);
    GlowAround(Half, Crossed);
    EXPECT_GT(Crossed.Engine.Pixels, 0);
    EXPECT_LE(Crossed.Engine.Pixels, 2 * 64 * 300);
    QImage Shown(400, 300, QImage::Format_ARGB32_Premultiplied);
    Shown.fill(Qt::white);
    GlowAround(Half, Shown);
    EXPECT_NE(PixelAt(Shown, 202, 150), White) << "the glow shows beside the outline";
    EXPECT_EQ(PixelAt(Shown, 190, 150), White) << "not inside the field";
    EXPECT_EQ(PixelAt(Shown, 300, 150), White) << "nor far from it";
}

// The letters' inner line, clipped to the letters: where its pen is wider
// than any letter (the dialog's widest line on a usual size) it covers
// them, and they are filled, not stroked along every curve; the picture is
// the same as the stroke's. A pen narrower than the letters still strokes.
TEST(PathEffects, AnInnerLineWiderThanTheLettersFillsThem)
{
    TGPGraphicsPath Letters;
    TGPStringFormat Format;
    Letters.AddString(QStringLiteral("Titel 1 Ogb"), TGPFontFamily(QStringLiteral("DejaVu Sans")), FontStyleRegular, 40,
                      TGPPointF(-250, -40), &Format);
    // The letters are at most about 16 units (half their height) from their
    // outline: no point lies deeper than half the narrower side of its
    // figure's box.
    EXPECT_GT(DeepestInside(Letters), 5);
    EXPECT_LT(DeepestInside(Letters), 20);
    EXPECT_EQ(DeepestInside(Square(0, 0, 30)), 15);
    const auto Inner = [&](float Band, float Half) {
        return [&Letters, Band, Half](TMyGraphics& G) {
            G.RotateTransform(30);
            DrawPathDoubleOutlineInside(G, Letters, 0xC0FF0000, false, Band, Half, 0xFF0000FF);
        };
    };
    const auto Stroked = [&](float Band, float Half) {
        return [&Letters, Band, Half](TMyGraphics& G) {
            G.RotateTransform(30);
            G.SetClip(Letters, TGPCombineMode::Intersect);
            DrawPathDoubleOutline(G, Letters, 0xC0FF0000, false, Band, Half, 0xFF0000FF);
        };
    };
    for (const auto& [Band, Half] : {std::pair{1.0f, 60.0f}, std::pair{60.0f, 60.0f}, std::pair{1.0f, 2.0f}}) {
        SCOPED_TRACE(::testing::Message() << Band << " " << Half);
        QImage Filled(400, 300, QImage::Format_ARGB32_Premultiplied), Old(400, 300, QImage::Format_ARGB32_Premultiplied);
        Filled.fill(Qt::white);
        Old.fill(Qt::white);
        OnTenthsAt96(Filled, QPointF(200, 150), Inner(Band, Half));
        OnTenthsAt96(Old, QPointF(200, 150), Stroked(Band, Half));
        EXPECT_LE(LargestDistance(Filled, Old), 1);
        TCountDevice Counted(400, 300);
        OnTenthsAt96(Counted, QPointF(200, 150), Inner(Band, Half));
        TCountDevice Along(400, 300);
        OnTenthsAt96(Along, QPointF(200, 150), Stroked(Band, Half));
        if (Half > 20)
            EXPECT_LE(Counted.Engine.Elements, 10) << "two boxes filled";
        else
            EXPECT_GT(Counted.Engine.Elements, 100) << "the narrow line is stroked";
        EXPECT_GT(Along.Engine.Elements, 100);
    }
}

// A large text with the deepest extrusion, most of it beyond the page: each
// of the sixty steps filled every letter, also those that cannot show. Only
// the letters whose steps reach into what shows are filled, and the page is
// the same.
TEST(PathEffects, AnExtrusionFillsOnlyTheLettersItsStepsBringOntoThePage)
{
    TGPGraphicsPath Letters;
    TGPStringFormat Format;
    for (int Line = 0; Line < 30; ++Line)
        Letters.AddString(QStringLiteral("%1. Titel der Aufnahme Nummer %1").arg(Line + 1),
                          TGPFontFamily(QStringLiteral("DejaVu Sans")), FontStyleBold, 300,
                          TGPPointF(-700, -400 + 360 * float(Line)), &Format);
    for (const int Direction : {0, 1, 2, 3}) {
        for (const bool Fade : {false, true}) {
            SCOPED_TRACE(::testing::Message() << Direction << " " << Fade);
            const auto New = [&](TMyGraphics& G) {
                G.RotateTransform(-8);
                FillPathExtrusion(G, Letters, 0xFF203080, Direction, Fade, 60);
            };
            // Every step over the whole text, as each was filled before.
            const auto Old = [&](TMyGraphics& G) {
                G.RotateTransform(-8);
                G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
                const TGPPointF Start = ExtrusionDirectionOffset(Direction, 60);
                const TGPPointF Back = ExtrusionDirectionOffset(Direction, -1);
                const std::vector<quint8> Alphas = ExtrusionAlphas(60);
                G.TranslateTransform(Start.X, Start.Y);
                TGPSolidBrush Brush(0xFF203080);
                for (int I = 0; I < 60; ++I) {
                    if (Fade)
                        Brush.SetColor((0xFF203080 & 0xFFFFFF) | ARGB(Alphas[size_t(I)]) << 24);
                    G.FillPath(Brush, Letters);
                    G.TranslateTransform(Back.X, Back.Y);
                }
            };
            QImage Drawn(400, 300, QImage::Format_ARGB32_Premultiplied), Before(400, 300, QImage::Format_ARGB32_Premultiplied);
            Drawn.fill(Qt::white);
            Before.fill(Qt::white);
            OnTenthsAt96(Drawn, QPointF(200, 150), New);
            OnTenthsAt96(Before, QPointF(200, 150), Old);
            int Differing = 0;
            for (int Y = 0; Y < 300; ++Y)
                for (int X = 0; X < 400; ++X)
                    Differing += ColorDistance(PixelAt(Drawn, X, Y), PixelAt(Before, X, Y)) > 2;
            // The whole text reached far beyond the page, so the page cut it
            // first, turning its curves into lines: a few pixels of curved
            // edges differ by that.
            EXPECT_LT(Differing, 400 * 300 / 1000);
            EXPECT_GT(Ink(Drawn), 400 * 300 / 10.0);
            TCountDevice Counted(400, 300), Whole(400, 300);
            OnTenthsAt96(Counted, QPointF(200, 150), New);
            OnTenthsAt96(Whole, QPointF(200, 150), Old);
            EXPECT_LT(Counted.Engine.Elements, Whole.Engine.Elements / 4);
        }
    }
}
