#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TBlendInfo.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr ARGB C1 = 0xFFFF0000; // red
constexpr ARGB C2 = 0xFF0000FF; // blue
const TGPRectF Area(10, 10, 200, 100);

QImage Paint(int Mode, bool UseFocus = false, float FX = 0, float FY = 0)
{
    return Render(220, 120, [&](TGPGraphics& G) { DrawBlend(G, Area, C1, C2, Mode, UseFocus, FX, FY); });
}

// '1' colour 1, '2' colour 2, 'm' a mixture of both, 'w' the untouched background.
char Classify(ARGB P)
{
    if (ColorDistance(P, C1) <= 40)
        return '1';
    if (ColorDistance(P, C2) <= 40)
        return '2';
    if (P == 0xFFFFFFFF)
        return 'w';
    return 'm';
}

struct Probe
{
    int X, Y;
    char Expected;
};

} // namespace

TEST(Gradients, NamesAndChooserOrder)
{
    EXPECT_EQ(BlendModeName(0), QStringLiteral("einfarbig 1"));
    EXPECT_EQ(BlendModeName(18), QStringLiteral("Abgr. Rechteck"));
    EXPECT_EQ(BlendModeName(27), QStringLiteral("nach außen"));
    EXPECT_EQ(BlendModeName(30), QStringLiteral(" diag. \\ nach innen"));
    EXPECT_TRUE(BlendModeName(31).isEmpty());
    std::set<int> Seen(BlendModeOrder.begin(), BlendModeOrder.end());
    EXPECT_EQ(Seen.size(), size_t(BlendModeCount));
    EXPECT_EQ(BlendModeOrder[3], 25);
    EXPECT_EQ(BlendModeOrder[8], 27);
    EXPECT_EQ(BlendModeOrder[12], 6);
}

// Where the two colours lie in each mode, on a wide rectangle (10, 10, 200, 100)
// whose grown painting area is (9, 9, 202, 102).
TEST(Gradients, GeometryOfEveryMode)
{
    struct Case
    {
        int Mode;
        std::vector<Probe> Probes;
    };
    const Case Cases[] = {
        {0, {{110, 60, '1'}, {12, 12, '1'}, {207, 107, '1'}}},
        {1, {{110, 60, '2'}, {12, 12, '2'}, {207, 107, '2'}}},
        {2, {{110, 11, '1'}, {110, 60, 'm'}, {110, 108, '2'}}},
        {3, {{110, 10, '1'}, {110, 60, '2'}, {110, 109, '1'}, {110, 35, 'm'}}},
        {4, {{11, 60, '1'}, {110, 60, 'm'}, {208, 60, '2'}}},
        {5, {{10, 60, '1'}, {110, 60, '2'}, {209, 60, '1'}, {60, 60, 'm'}}},
        // largest square (102) in the middle: the strips beside it keep colour 1
        {6, {{110, 60, '2'}, {30, 60, '1'}, {190, 60, '1'}, {85, 60, 'm'}}},
        // square at the left, centre point at the top-left corner
        {7, {{11, 11, '2'}, {60, 60, 'm'}, {108, 108, '1'}, {180, 60, '1'}}},
        {8, {{208, 11, '2'}, {160, 60, 'm'}, {40, 60, '1'}}},
        {9, {{11, 108, '2'}, {60, 60, 'm'}, {180, 60, '1'}}},
        {10, {{208, 108, '2'}, {160, 60, 'm'}, {40, 60, '1'}}},
        // the whole rectangle
        {11, {{110, 60, '2'}, {11, 60, '1'}, {208, 60, '1'}, {60, 60, 'm'}}},
        {12, {{11, 11, '2'}, {208, 108, '1'}, {110, 60, 'm'}}},
        {13, {{208, 11, '2'}, {11, 108, '1'}, {110, 60, 'm'}}},
        {14, {{11, 108, '2'}, {208, 11, '1'}, {110, 60, 'm'}}},
        {15, {{208, 108, '2'}, {11, 11, '1'}, {110, 60, 'm'}}},
        // circle in the middle square: its corners lie outside
        {16, {{110, 60, '2'}, {62, 12, '1'}, {30, 60, '1'}, {85, 60, 'm'}}},
        // ellipse of the rectangle
        {17, {{110, 60, '2'}, {12, 12, '1'}, {208, 108, '1'}, {60, 60, 'm'}}},
        {18, {{110, 60, '2'}, {10, 10, '1'}, {60, 60, 'm'}}},
        // oval: half circles at both ends
        {19, {{110, 60, '2'}, {14, 14, '1'}, {206, 106, '1'}, {60, 60, 'm'}}},
        // conical: colour 2 right of the centre, colour 1 left of it, mirrored
        {20, {{205, 62, '2'}, {205, 58, '2'}, {15, 62, '1'}, {15, 58, '1'}, {110, 12, 'm'}, {110, 108, 'm'}}},
        {21, {{11, 11, '1'}, {208, 108, '2'}, {110, 60, 'm'}}},
        {22, {{208, 11, '1'}, {11, 108, '2'}, {110, 60, 'm'}}},
        {23, {{11, 108, '1'}, {208, 11, '2'}, {110, 60, 'm'}}},
        {24, {{208, 108, '1'}, {11, 11, '2'}, {110, 60, 'm'}}},
        {25, {{110, 11, '2'}, {110, 60, 'm'}, {110, 108, '1'}}},
        {26, {{11, 60, '2'}, {110, 60, 'm'}, {208, 60, '1'}}},
        // interpolation colours: 27 has colour 1 in the centre, 28 colour 2
        {27, {{110, 60, '1'}, {10, 60, '2'}, {209, 60, '2'}, {60, 60, 'm'}}},
        {28, {{110, 60, '2'}, {10, 60, '1'}, {209, 60, '1'}, {60, 60, 'm'}}},
        // five-point diagonals: colour 1 at both ends, mostly colour 2 between
        {29, {{10, 10, '1'}, {209, 109, '1'}, {110, 60, 'm'}}},
        {30, {{209, 10, '1'}, {10, 109, '1'}, {110, 60, 'm'}}},
    };
    for (const Case& C : Cases) {
        const QImage Image = Paint(C.Mode);
        for (const Probe& P : C.Probes)
            EXPECT_EQ(Classify(PixelAt(Image, P.X, P.Y)), P.Expected)
                << "mode " << C.Mode << " at " << P.X << "," << P.Y << ": " << std::hex << PixelAt(Image, P.X, P.Y);
        // Both colours lack green: a seam that lets the white surface through would show it.
        int Seams = 0;
        for (int Y = 10; Y < 110; ++Y)
            for (int X = 10; X < 210; ++X)
                Seams += GetGreen(PixelAt(Image, X, Y)) > 8;
        EXPECT_EQ(Seams, 0) << "mode " << C.Mode;
        // Clipped to the rectangle: the surface outside stays untouched.
        EXPECT_EQ(PixelAt(Image, 5, 5), 0xFFFFFFFFu) << C.Mode;
        EXPECT_EQ(PixelAt(Image, 214, 114), 0xFFFFFFFFu) << C.Mode;
    }
    // Mode 29 leans to colour 2 in the middle; mode 30 runs the other diagonal.
    const ARGB Middle = PixelAt(Paint(29), 110, 60);
    EXPECT_GT(GetBlue(Middle), 3 * GetRed(Middle));
    // Numbers outside the table paint nothing.
    for (int Mode : {31, 255})
        EXPECT_EQ(Classify(PixelAt(Paint(Mode), 110, 60)), 'w') << Mode;
}

TEST(Gradients, EveryModeDiffersFromEveryOther)
{
    std::vector<QImage> Images;
    for (int Mode = 0; Mode < BlendModeCount; ++Mode)
        Images.push_back(Paint(Mode));
    const auto Difference = [](const QImage& A, const QImage& B) {
        int Most = 0;
        for (int Y = 10; Y < 110; ++Y)
            for (int X = 10; X < 210; ++X)
                Most = std::max(Most, ColorDistance(PixelAt(A, X, Y), PixelAt(B, X, Y)));
        return Most;
    };
    // The whole-rectangle path gradient and "nach innen" put the same colours at the same places;
    // the rounded rectangle differs from them only in its small corners.
    const std::set<std::pair<int, int>> Alike = {{bfRectM, bfToInner}, {bfRectM, bfRounded}, {bfRounded, bfToInner}};
    for (int A = 0; A < BlendModeCount; ++A)
        for (int B = A + 1; B < BlendModeCount; ++B) {
            const int D = Difference(Images[size_t(A)], Images[size_t(B)]);
            if (Alike.count({A, B}) == 0) {
                EXPECT_GT(D, 30) << A << " vs " << B;
            }
        }
    EXPECT_GT(Difference(Images[bfRectM], Images[bfRounded]), 5);
}

TEST(Gradients, FocusScalesWidenTheCentreColour)
{
    const QImage Plain = Paint(bfRectM);
    const QImage Focused = Paint(bfRectM, true, 0.6f, 0.6f);
    EXPECT_EQ(Classify(PixelAt(Plain, 70, 60)), 'm');
    EXPECT_EQ(Classify(PixelAt(Focused, 70, 60)), '2');
    // Linear modes ignore the focus.
    EXPECT_EQ(Paint(bfHorz, true, 0.6f, 0.6f), Paint(bfHorz));
}

TEST(Gradients, PathFillsLayTheGradientOverTheRectangle)
{
    TGPGraphicsPath Path;
    Path.AddEllipse(TGPRectF(60, 20, 100, 80));
    for (int Mode : {int(bfHorz), int(bfConic), int(bfToInner), int(bfSquareM)}) {
        const QImage Image = Render(220, 120, [&](TGPGraphics& G) {
            DrawBlendInfoInPath(G, Path, Area, TBlendInfo(quint8(Mode), C1, C2));
        });
        EXPECT_EQ(PixelAt(Image, 20, 60), 0xFFFFFFFFu) << Mode; // inside the rectangle, outside the path
        EXPECT_NE(PixelAt(Image, 110, 60), 0xFFFFFFFFu) << Mode;
    }
    // A horizontal gradient over the rectangle: at the path's left edge it is about a quarter through.
    const QImage Image = Render(220, 120, [&](TGPGraphics& G) {
        DrawBlendInPath(G, Path, Area, C1, C2, bfHorz);
    });
    const ARGB Left = PixelAt(Image, 64, 60);
    EXPECT_NEAR(GetBlue(Left), 255 * 54 / 200, 12);
}

TEST(Gradients, ColourRunsContinueTheSequence)
{
    // Platform colours: red and blue.
    const QList<quint32> Colors = {0x000000FF, 0x00FF0000};
    int Index = 0;
    const QImage Image = Render(90, 20, [&](TGPGraphics& G) {
        PaintRunLeftToRight(G, TGPRectF(0, 0, 90, 10), Colors, 30, 3, Index);
    });
    EXPECT_EQ(Index, 1);
    // Pairs (0, 1), (1, 0), (0, 1): left ends red, blue, red; right ends blue, red, blue.
    const int Lefts[3] = {1, 31, 61};
    const int Rights[3] = {28, 58, 88};
    const char LeftColour[3] = {'1', '2', '1'};
    const char RightColour[3] = {'2', '1', '2'};
    for (int G = 0; G < 3; ++G) {
        EXPECT_EQ(Classify(PixelAt(Image, Lefts[G], 5)), LeftColour[G]) << G;
        EXPECT_EQ(Classify(PixelAt(Image, Rights[G], 5)), RightColour[G]) << G;
    }
    // Right to left: the first pair is placed at the right, drawn from its second colour.
    Index = 0;
    TGPBitmap Bitmap(90, 20);
    BlendRunRightToLeft(Bitmap, TGPRectF(0, 0, 90, 10), Colors, 30, 3, Index);
    const QImage& B = Bitmap.GetQImage();
    EXPECT_EQ(Classify(PixelAt(B, 88, 5)), '1');
    EXPECT_EQ(Classify(PixelAt(B, 61, 5)), '2');
    // Vertical runs; segments stretched when the lengths do not fill the rectangle.
    Index = 1;
    const QImage V = Render(20, 100, [&](TGPGraphics& G) {
        PaintRunTopToBottom(G, TGPRectF(0, 0, 10, 100), Colors, 10, 2, Index);
    });
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(Classify(PixelAt(V, 5, 1)), '2');
    EXPECT_EQ(Classify(PixelAt(V, 5, 48)), '1');
    EXPECT_EQ(Classify(PixelAt(V, 5, 98)), '2');
    // No segments: nothing drawn, the index stays.
    Index = 0;
    const QImage None = Render(20, 20, [&](TGPGraphics& G) {
        PaintRunBottomToTop(G, TGPRectF(0, 0, 10, 10), Colors, 10, 0, Index);
    });
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(PixelAt(None, 5, 5), 0xFFFFFFFFu);
}

TEST(Gradients, CurrentRecordRoundTripsWithColoursAsUnsignedValues)
{
    const TBlendInfo Cases[] = {TBlendInfo(), TBlendInfo(bfConic, 0x80123456, 0x00FFFFFF),
                                TBlendInfo(bfDiagBackw, 0x40102030, 0xFFFFFFFF)};
    for (const TBlendInfo& B : Cases) {
        const QByteArray Bytes = WriteBytes([&](TWriter& W) { B.WriteTo(W); });
        TBlendInfo Read(0, 0, 0);
        ReadBytes(Bytes, [&](TReader& R) {
            Read.ReadFrom(R);
            EXPECT_EQ(R.Remaining(), 0);
        });
        EXPECT_EQ(Read, B);
        // Colours above 2^31 take the 64-bit form.
        EXPECT_EQ(quint8(Bytes[0]), GetAlpha(B.Color1) >= 0x80 ? vaInt64 : vaInt32);
    }
    const TBlendInfo Default;
    EXPECT_EQ(Default.Mode, bfVert);
    EXPECT_EQ(Default.Color1, 0xFF0000FFu);
    EXPECT_EQ(Default.Color2, 0xFF00FFFFu);
    EXPECT_TRUE(Default.IsOpaque());
    EXPECT_FALSE(TBlendInfo(0, 0xFE000000, 0xFF000000).IsOpaque());
}

TEST(Gradients, OlderRecordsReadToTheirValues)
{
    struct Case
    {
        const char* Name;
        std::function<void(TWriter&)> Write;
        std::function<void(TBlendInfo&, TReader&)> Read;
        TBlendInfo Expected;
    };
    const Case Cases[] = {
        // platform colours 0x00BBGGRR
        {"alpha", [](TWriter& W) { W.WriteInteger(0x000000FF); W.WriteInteger(0x00FF8000); W.WriteInteger(128);
             W.WriteInteger(255); W.WriteInteger(17); },
         [](TBlendInfo& B, TReader& R) { B.ReadRecAlpha(R); }, TBlendInfo(17, 0x80FF0000, 0xFF0080FF)},
        {"no alpha, transparent marker", [](TWriter& W) { W.WriteInteger(0x10FFFFFF); W.WriteInteger(0x00FFFFFF);
             W.WriteInteger(4); },
         [](TBlendInfo& B, TReader& R) { B.ReadRecNoAlpha(R); }, TBlendInfo(4, 0x00FFFFFF, 0xFFFFFFFF)},
        {"oldest, mode 5", [](TWriter& W) { W.WriteInteger(0x00000080); W.WriteInteger(0x00008000);
             W.WriteInteger(5); },
         [](TBlendInfo& B, TReader& R) { B.ReadOldRec(R); }, TBlendInfo(bfRectM, 0xFF800000, 0xFF008000)},
    };
    for (const Case& C : Cases) {
        TBlendInfo B;
        ReadBytes(WriteBytes(C.Write), [&](TReader& R) {
            C.Read(B, R);
            EXPECT_EQ(R.Remaining(), 0) << C.Name;
        });
        EXPECT_EQ(B, C.Expected) << C.Name << std::hex << " " << B.Color1 << " " << B.Color2 << " " << int(B.Mode);
    }
    // The old mode numbers.
    const int OldModes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 6}, {5, 11}, {6, 16}, {7, 17}, {8, 0}, {-1, 0}};
    for (const auto& M : OldModes) {
        TBlendRec Rec;
        ReadBytes(WriteBytes([&](TWriter& W) { W.WriteInteger(0); W.WriteInteger(0); W.WriteInteger(M[0]); }),
                  [&](TReader& R) { Rec = ReadOldBlendRec(R); });
        EXPECT_EQ(Rec.Mode, M[1]) << M[0];
        EXPECT_TRUE(Rec.Valid);
        EXPECT_EQ(Rec.Alpha1, 255);
    }
}

// Translucent fans are computed pixel by pixel on raster surfaces; elsewhere (a recorded picture,
// a printer) they are drawn as the triangles of the fan. Both give the same pixels.
TEST(Gradients, TranslucentConicMatchesTheTriangles)
{
    constexpr ARGB A1 = 0xFEFF0000, A2 = 0xFE0000FF;
    struct Case
    {
        float Scale, Shift;
        int W, H;
        // A turned world (a turned field, a member of a pattern's ring).
        float Angle = 0;
    };
    // The tall page is made in several bands.
    const Case Cases[] = {{1.0f, 0.0f, 220, 120},     {0.37f, 3.5f, 220, 120},    {2.5f, -20.0f, 220, 120},
                          {-1.0f, 230.0f, 220, 120},  {1.0f, 0.0f, 300, 5000},    {1.0f, 40.0f, 220, 120, 30.0f},
                          {0.6f, 60.0f, 220, 120, -100.0f}};
    for (const Case& C : Cases) {
        const float Scale = C.Scale, Shift = C.Shift;
        const int W = C.W, H = C.H;
        const auto Paint = [&](TGPGraphics& G) {
            G.SetPageUnit(TGPUnit::Pixel);
            G.TranslateTransform(Shift, Shift / 2);
            if (C.Angle != 0) {
                G.TranslateTransform(W / 2.0f, H / 2.0f);
                G.RotateTransform(C.Angle);
                G.TranslateTransform(-W / 2.0f, -H / 2.0f);
            }
            G.ScaleTransform(Scale, std::abs(Scale));
            DrawBlend(G, TGPRectF(10 / Scale, 10 / std::abs(Scale), (W - 20) / std::abs(Scale), (H - 20) / std::abs(Scale)),
                      A1, A2, bfConic);
        };
        const QImage Raster = Render(W, H, Paint);
        QPicture Recorded;
        {
            TGPGraphics G(&Recorded);
            Paint(G);
        }
        QImage Triangles(W, H, QImage::Format_ARGB32_Premultiplied);
        Triangles.fill(Qt::white);
        {
            QPainter P(&Triangles);
            Recorded.play(&P);
        }
        int Off = 0;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Off += ColorDistance(PixelAt(Raster, X, Y), PixelAt(Triangles, X, Y)) > 1;
        // Only pixel centres right on a triangle edge may take the neighbouring colour.
        EXPECT_LT(Off, W * H / 50) << "scale " << Scale << " size " << W << "x" << H;
        if (Shift == 0 && W == 220 && C.Angle == 0) {
            EXPECT_EQ(PixelAt(Raster, 5, 5), 0xFFFFFFFFu);
            EXPECT_EQ(Classify(PixelAt(Raster, 205, 62)), '2');
            EXPECT_EQ(Classify(PixelAt(Raster, 15, 62)), '1');
        }
    }
}

// The picture objects' vignettes take their masks from the gradient painter.
TEST(Gradients, VignetteMasksOfPictures)
{
    InitFills();
    TBildBasis Bild;
    Bild.VignettenForm = bfElliptic;
    Bild.TransparenzMaske = 0xFFFFFF; // edge: fully transparent
    Bild.DeckungMaske = 0;            // centre: fully opaque
    Bild.VerlaufAnders = true;
    Bild.VerlaufHorz = 0.25f;
    Bild.VerlaufVert = 0.25f;
    QImage Picture(100, 60, QImage::Format_ARGB32);
    Picture.fill(qRgb(200, 0, 0));
    Bild.ApplyVignette(Picture);
    EXPECT_EQ(qAlpha(Picture.pixel(50, 30)), 255);
    EXPECT_EQ(qAlpha(Picture.pixel(1, 1)), 0);
    const int Between = qAlpha(Picture.pixel(8, 30));
    EXPECT_GT(Between, 0);
    EXPECT_LT(Between, 255);
}

// Shape modes over white: a transparent centre colour shows the white behind
// it, whatever the alpha of the surround colour; the surround still reaches
// the rectangle's edges.
TEST(Gradients, TranslucentCentreShowsWhatLiesBehind)
{
    struct Case
    {
        int Mode;
        int X, Y; // the centre point
    };
    const Case Cases[] = {{bfSquareM, 110, 60}, {bfSquareTL, 10, 10}, {bfRectM, 110, 60}, {bfRectBR, 209, 109},
                          {bfCircular, 110, 60}, {bfElliptic, 110, 60}, {bfRounded, 110, 60}, {bfOval, 110, 60}};
    for (const ARGB Surround : {0xFFFF0000u, 0xFEFF0000u}) {
        for (const Case& C : Cases) {
            const QImage Image = Render(220, 120, [&](TGPGraphics& G) { DrawBlend(G, Area, Surround, 0x000000FF, C.Mode); });
            const ARGB Centre = PixelAt(Image, C.X, C.Y);
            EXPECT_LE(ColorDistance(Centre, 0xFFFFFFFF), 12) << "mode " << C.Mode << " alpha " << (Surround >> 24);
            if (C.Mode == bfSquareM || C.Mode == bfCircular) {
                EXPECT_LE(ColorDistance(PixelAt(Image, 12, 60), Surround | 0xFF000000u), 8) << "mode " << C.Mode;
            }
        }
    }
}
