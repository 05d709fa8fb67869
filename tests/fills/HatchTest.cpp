/*
 * Checks hatch fills by painting them into small images and comparing single pixels with an
 * expected foreground or background colour. The expectation comes from the brush's own cell table
 * in one test and from independent line geometry in another, so a mistake in the table itself is
 * also noticed. Most drawings go through Render, whose callback receives the graphics object, and
 * are read back with PixelAt. The record tests need no drawing: they write values to bytes, read
 * them back and compare the resulting objects.
 */
#include "FillTestSupport.h"
#include "fills/TGPHatchInfo.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPHatchBrush.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// The two colours differ in all three colour channels, so a pixel cannot pass for the wrong one.
constexpr ARGB Fore = 0xFF203040, Back = 0xFFF0E68C;
} // namespace

// Every style paints its 8 x 8 cell, repeated from the device origin whatever the
// world transform; as a texture the cell repeats from the world origin and turns.
TEST(Hatches, EveryStyleMatchesItsCell)
{
    for (int Style = 0; Style < 53; ++Style) {
        // The last flag asks for a turn while the texture flag before it is off. The expected cell
        // is still the unturned one, so turning has an effect only on textures.
        const QImage Plain = Render(40, 30, [&](TGPGraphics& G) {
            G.TranslateTransform(3.5f, 2.25f);
            G.ScaleTransform(1.5f, 1.5f);
            FillRectHatch(G, TGPRectF(0, 0, 20, 15), Style, false, true, Fore, Back);
        });
        // The scaled rectangle covers 3.5 to 33.5 across and 2.25 to 24.75 down. The loops stay
        // inside these bounds because pixels cut by the edge may blend with the surface.
        for (int Y = 4; Y < 24; ++Y)
            for (int X = 5; X < 32; ++X)
                ASSERT_EQ(PixelAt(Plain, X, Y), TGPHatchBrush::CellBit(Style, X, Y) ? Fore : Back)
                    << "style " << Style << " at " << X << "," << Y;

        // The rectangle starts at (-5, -3) to cancel the translation, so the fill covers the whole
        // image while the world origin lies at pixel (5, 3).
        const QImage Texture = Render(24, 24, [&](TGPGraphics& G) {
            G.TranslateTransform(5, 3);
            FillRectHatch(G, TGPRectF(-5, -3, 24, 24), Style, true, false, Fore, Back);
        });
        const QImage Turned = Render(24, 24, [&](TGPGraphics& G) {
            FillRectHatch(G, TGPRectF(0, 0, 24, 24), Style, true, true, Fore, Back);
        });
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 24; ++X) {
                // Adding 8, one full period, keeps the cell coordinates from going negative
                // without changing the cell pixel: X = 0 gives 3 instead of -5.
                ASSERT_EQ(PixelAt(Texture, X, Y), TGPHatchBrush::CellBit(Style, X - 5 + 8, Y - 3 + 8) ? Fore : Back)
                    << "texture style " << Style << " at " << X << "," << Y;
                // Turned by 90 degrees: the cell pixel (u, v) lands on (-v, u).
                // (rotated sampling may round a channel by one)
                ASSERT_LE(ColorDistance(PixelAt(Turned, X, Y),
                                        TGPHatchBrush::CellBit(Style, Y, 8 - 1 - (X % 8) + 8) ? Fore : Back),
                          2)
                    << "turned style " << Style << " at " << X << "," << Y;
            }
    }
}

// Style 0 has its line in cell row 0. After the turn, image column X shows cell row 7 - X % 8, so
// column 7 carries the line and column 3 shows the empty row 4.
TEST(Hatches, TurningMakesHorizontalLinesVertical)
{
    const QImage Turned = Render(16, 16, [&](TGPGraphics& G) {
        FillRectHatch(G, TGPRectF(0, 0, 16, 16), 0, true, true, Fore, Back);
    });
    for (int Y = 0; Y < 16; ++Y) {
        EXPECT_EQ(PixelAt(Turned, 7, Y), Fore) << Y;
        EXPECT_EQ(PixelAt(Turned, 3, Y), Back) << Y;
    }
}

TEST(Hatches, SolidStyle)
{
    struct Case
    {
        // These members hide the file's constants of the same names, and the drawing code below
        // takes its colours from the case.
        ARGB Fore, Back;
        ARGB RectColour, PathColour;
    };
    const Case Cases[] = {
        {0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00},
        // invisible foreground: a rectangle takes the background, a path keeps the foreground
        {0x00FFFFFF, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF},
    };
    for (const Case& C : Cases) {
        const QImage R = Render(10, 10, [&](TGPGraphics& G) {
            FillRectHatch(G, TGPRectF(0, 0, 10, 10), HatchStyleSolid, false, false, C.Fore, C.Back);
        });
        EXPECT_EQ(PixelAt(R, 5, 5), C.RectColour);
        TGPGraphicsPath Path;
        Path.AddRectangle(TGPRectF(0, 0, 10, 10));
        // With the invisible foreground nothing is painted over the surface, so the expected path
        // colour is the white that Render starts with.
        const QImage P = Render(10, 10, [&](TGPGraphics& G) {
            FillPathHatchInfo(G, Path, TGPHatchInfo(HatchStyleSolid, C.Fore, C.Back), true, false);
        });
        EXPECT_EQ(PixelAt(P, 5, 5), C.PathColour);
    }
}

TEST(Hatches, Records)
{
    const TGPHatchInfo Default;
    EXPECT_EQ(Default, TGPHatchInfo(3, 0xFFBFBF00, 0xFFF0E68C));
    EXPECT_TRUE(Default.IsOpaque());
    EXPECT_FALSE(TGPHatchInfo(3, 0xFFBFBF00, 0x80F0E68C).IsOpaque());

    for (const TGPHatchInfo& H : {TGPHatchInfo(52, 0x12345678, 0xFFFFFFFF), TGPHatchInfo(HatchStyleSolid, 0, 1)}) {
        // Starting from zeros matters: the first record has no zero field, so a value that
        // ReadFrom skipped would make the comparison fail.
        TGPHatchInfo Read(0, 0, 0);
        ReadBytes(WriteBytes([&](TWriter& W) { H.WriteTo(W); }), [&](TReader& R) {
            Read.ReadFrom(R);
            EXPECT_EQ(R.Remaining(), 0);
        });
        EXPECT_EQ(Read, H);
    }
    // The style is written as its low byte, taken signed.
    ReadBytes(WriteBytes([](TWriter& W) { TGPHatchInfo(0x1FF, 0, 0).WriteTo(W); }),
              [](TReader& R) { EXPECT_EQ(R.ReadInteger(), -1); });

    // Old records: style, platform colour 1, alpha 1, platform colour 2, alpha 2.
    const QByteArray Old = WriteBytes([](TWriter& W) {
        W.WriteInteger(5);
        // Platform colours keep red in the lowest byte, so 0x000000FF with alpha 255 becomes
        // 0xFFFF0000. The second colour, 0x00FF0000 with alpha 64 (0x40), becomes 0x400000FF.
        W.WriteInteger(0x000000FF);
        W.WriteInteger(255);
        W.WriteInteger(0x00FF0000);
        W.WriteInteger(64);
    });
    TGPHatchInfo FromOld;
    ReadBytes(Old, [&](TReader& R) { FromOld.ReadFromOld(R); });
    EXPECT_EQ(FromOld, TGPHatchInfo(5, 0xFFFF0000, 0x400000FF));
    // The same bytes are read a second time through the plain record. Converting that with FromRec
    // must give the same result as ReadFromOld, so the two routes have to be changed together.
    THatchRec Rec;
    ReadBytes(Old, [&](TReader& R) { ReadHatchRec(R, Rec); });
    EXPECT_EQ(Rec.HatchStyle, 5);
    EXPECT_EQ(Rec.Alpha2, 64);
    EXPECT_EQ(TGPHatchInfo::FromRec(Rec), FromOld);
}

TEST(Hatches, CanvasItemsOfTheStyleChooser)
{
    QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter Canvas(&Image);
        DrawHatchOnCanvas(&Canvas, TRect{2, 2, 18, 18}, 1, Fore, Back);
    }
    EXPECT_EQ(PixelAt(Image, 8, 5), Fore);
    EXPECT_EQ(PixelAt(Image, 9, 5), Back);
    EXPECT_EQ(PixelAt(Image, 0, 0), 0xFFFFFFFFu);
}

// The named styles drawn as their names say, checked pixel by pixel against
// the line geometry itself (not the brush's cell table): each pattern repeats
// every 8 device pixels, in a phase of its own.
TEST(Hatches, NamedStylesDrawTheirPatterns)
{
    // The % operator keeps the sign of the dividend, and X - Y - P can fall to -30. There -30 % 8
    // is -6, and adding 8 gives the wanted remainder 2.
    const auto M = [](int V, int N) { return ((V % N) + N) % N; };
    const auto Horizontal = [&](int X, int Y, int P) { (void)X; return M(Y - P, 8) == 0; };
    const auto Vertical = [&](int X, int Y, int P) { (void)Y; return M(X - P, 8) == 0; };
    // Forward diagonals run from the top left down to the bottom right, backward ones the other way.
    const auto Forward = [&](int X, int Y, int P) { return M(X - Y - P, 8) == 0; };
    const auto Backward = [&](int X, int Y, int P) { return M(X + Y - P, 8) == 0; };
    struct Case
    {
        int Style;
        const char* Name;
        // Styles with a single set of lines ignore the second phase; the crosses and the
        // checkerboard need one phase for each of their two directions.
        std::function<bool(int, int, int, int)> IsFore; // X, Y, phase 1, phase 2
    };
    // The checkerboard compares the halves of the period in both directions. With both phases 0,
    // pixel (0, 0) lies in the first half twice and is foreground, while (4, 0) lies in different
    // halves and is background.
    const Case Cases[] = {
        {0, "horizontal", [&](int X, int Y, int P, int) { return Horizontal(X, Y, P); }},
        {1, "vertical", [&](int X, int Y, int P, int) { return Vertical(X, Y, P); }},
        {2, "forward diagonal", [&](int X, int Y, int P, int) { return Forward(X, Y, P); }},
        {3, "backward diagonal", [&](int X, int Y, int P, int) { return Backward(X, Y, P); }},
        {4, "cross", [&](int X, int Y, int P, int Q) { return Horizontal(X, Y, P) || Vertical(X, Y, Q); }},
        {5, "diagonal cross", [&](int X, int Y, int P, int Q) { return Forward(X, Y, P) || Backward(X, Y, Q); }},
        {50, "large checkerboard",
         [&](int X, int Y, int P, int Q) { return (M(X - P, 8) < 4) == (M(Y - Q, 8) < 4); }},
    };
    for (const Case& C : Cases) {
        const QImage Image = Render(24, 24, [&](TGPGraphics& G) {
            FillRectHatch(G, TGPRectF(0, 0, 24, 24), C.Style, false, false, Fore, Back);
        });
        // It must start as false, because the search loops below run only while no fitting phase
        // has been found.
        bool Matches = false;
        for (int P = 0; P < 8 && !Matches; ++P)
            for (int Q = 0; Q < 8 && !Matches; ++Q) {
                // Each pair of phases starts as a match, and the first differing pixel rejects it.
                // A style passes if one of the 64 pairs explains all 24 x 24 pixels; mixing phases
                // within one image is not accepted.
                Matches = true;
                for (int Y = 0; Y < 24 && Matches; ++Y)
                    for (int X = 0; X < 24 && Matches; ++X)
                        Matches = PixelAt(Image, X, Y) == (C.IsFore(X, Y, P, Q) ? Fore : Back);
            }
        EXPECT_TRUE(Matches) << "style " << C.Style << " (" << C.Name << ")";
    }
}
