#include "common/PixelSupport.h"
#include "fills/GdiBlendFill.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Platform colours (0x00BBGGRR).
constexpr quint32 BgrBlack = 0x000000, BgrRed = 0x0000FF, BgrBlue = 0xFF0000, Marker = 0x10FFFFFF;

QImage Canvas(int W, int H, const std::function<void(QPainter&)>& Paint, QRgb Background = qRgb(0, 255, 0))
{
    QImage Image(W, H, QImage::Format_ARGB32);
    Image.fill(Background);
    QPainter P(&Image);
    Paint(P);
    return Image;
}

QRgb Rgb(quint32 Color)
{
    return qRgb(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

} // namespace

TEST(GdiBlendFill, ColourTableAndStepCounts)
{
    EXPECT_EQ(MakeGdiColorTable(BgrBlack, BgrRed, 4), (std::vector<quint32>{0, 64, 128, 191, 255}));
    EXPECT_EQ(MakeGdiColorTable(BgrBlue, BgrBlack, 2), (std::vector<quint32>{BgrBlue, 0x7F0000, 0})); // 255 - 127.5 rounds to even
    EXPECT_EQ(ClampBandSteps(1), 3);
    EXPECT_EQ(GdiSegmentSteps(50), 50);
    EXPECT_EQ(GdiSegmentSteps(200), 128);
    EXPECT_EQ(GdiSegmentSteps(2), 3);

    const struct
    {
        int Mode;
        quint32 C1, C2;
        bool Visible;
    } Cases[] = {{0, Marker, BgrRed, false}, {0, BgrRed, Marker, true}, {1, BgrRed, Marker, false},
                 {2, Marker, BgrRed, true},  {2, Marker, Marker, false}};
    for (const auto& C : Cases)
        EXPECT_EQ(GdiBlendVisible(C.Mode, C.C1, C.C2), C.Visible) << C.Mode;
}

TEST(GdiBlendFill, LinearAndNestedBands)
{
    // Mode 0 from transparent paints nothing.
    QImage Image = Canvas(40, 40, [](QPainter& P) { GdiBlendFillRect(P, {0, 0, 40, 40}, {0, 0, 40, 40}, Marker, BgrRed, 0, 128, 2); });
    EXPECT_EQ(Image.pixel(20, 20), qRgb(0, 255, 0));

    // Mode 2 with one step paints four bands (at least three steps).
    Image = Canvas(40, 41, [](QPainter& P) { GdiBlendFillRect(P, {0, 0, 40, 41}, {0, 0, 30, 30}, BgrBlack, BgrRed, 2, 1, 2); });
    const int Reds[] = {0, 85, 170, 255};
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Image.pixel(5, 5 + 10 * I), qRgb(Reds[I], 0, 0)) << I;

    // Mode 16 on 100 x 60: a circle of diameter 80 centred, the strips
    // beside it in the start colour.
    Image = Canvas(100, 60, [](QPainter& P) { GdiBlendFillRect(P, {0, 0, 100, 60}, {0, 0, 100, 60}, BgrBlack, BgrRed, 16, 8, 2); });
    const std::vector<quint32> Table = MakeGdiColorTable(BgrBlack, BgrRed, 8);
    EXPECT_EQ(Image.pixel(5, 30), Rgb(Table[0]));
    EXPECT_EQ(Image.pixel(95, 30), Rgb(Table[0]));
    EXPECT_EQ(Image.pixel(17, 30), Rgb(Table[1])); // 33 from the centre: the second band
    EXPECT_EQ(Image.pixel(50, 2), Rgb(Table[2]));
    EXPECT_EQ(Image.pixel(50, 30), Rgb(Table[7]));

    // Mode 27 is mode 6 with the colours exchanged, mode 28 is mode 6.
    const auto Mode = [](int M, quint32 A, quint32 B) {
        return Canvas(80, 50, [&](QPainter& P) { GdiBlendFillRect(P, {0, 0, 80, 50}, {0, 0, 80, 50}, A, B, M, 16, 2); });
    };
    EXPECT_EQ(Mode(27, BgrBlack, BgrRed), Mode(6, BgrRed, BgrBlack));
    EXPECT_EQ(Mode(28, BgrBlack, BgrRed), Mode(6, BgrBlack, BgrRed));
    EXPECT_NE(Mode(6, BgrBlack, BgrRed), Mode(6, BgrRed, BgrBlack));

    // Corner-anchored squares (mode 7): a square of 50 shrinking by 3 on
    // every side per band, anchored top-left: it vanishes after 9 bands, so
    // the top-left corner keeps entry 8; the far corner has the start colour.
    Image = Mode(7, BgrBlack, BgrRed);
    EXPECT_EQ(Image.pixel(1, 1), Rgb(MakeGdiColorTable(BgrBlack, BgrRed, 16)[8]));
    EXPECT_EQ(Image.pixel(48, 48), qRgb(0, 0, 0));
}

TEST(GdiBlendFill, ConicalAngledAndTransparent)
{
    // Conical: the end colour at the right of the centre, the start at its left.
    QImage Image = Canvas(60, 60, [](QPainter& P) { GdiBlendFillRect(P, {0, 0, 60, 60}, {0, 0, 60, 60}, BgrBlack, BgrRed, 20, 32, 2); });
    EXPECT_GT(qRed(Image.pixel(55, 29)), 230);
    EXPECT_LT(qRed(Image.pixel(5, 31)), 25);

    // 45 degrees (mode 23): bands run from the lower-left corner.
    Image = Canvas(60, 60, [](QPainter& P) { GdiBlendFillRect(P, {0, 0, 60, 60}, {0, 0, 60, 60}, BgrBlack, BgrRed, 23, 32, 2); });
    EXPECT_LT(qRed(Image.pixel(2, 57)), 30);
    EXPECT_GT(qRed(Image.pixel(57, 2)), 225);
    EXPECT_NE(Image.pixel(30, 30), qRgb(0, 255, 0));

    // From transparent to red over a picture: the picture shows where the
    // mask is white (the start), red where it is black (the end).
    Image = Canvas(40, 40, [](QPainter& P) {
        for (int Y = 0; Y < 40; ++Y)
            P.fillRect(0, Y, 40, 1, QColor(0, Y * 6, 255));
        GdiBlendFillRect(P, {0, 0, 40, 40}, {0, 0, 40, 40}, Marker, BgrRed, 2, 16, 2);
    });
    EXPECT_EQ(Image.pixel(20, 0), qRgb(0, 0, 255));
    EXPECT_GT(qRed(Image.pixel(20, 39)), 230);
    EXPECT_LT(qBlue(Image.pixel(20, 39)), 20);
    const QRgb Mid = Image.pixel(20, 20);
    EXPECT_GT(qRed(Mid), 60);
    EXPECT_GT(qBlue(Mid), 60);
}

TEST(GdiBlendFill, ColourRunsContinueTheirIndex)
{
    const QList<quint32> Colors{BgrRed, BgrBlue, BgrBlack};
    int Index = 0;
    QImage Image = Canvas(100, 10, [&](QPainter& P) { GdiBlendRunLeftToRight(P, {0, 0, 100, 10}, Colors, 40, 2, Index); });
    EXPECT_EQ(Index, 2);
    EXPECT_EQ(Image.pixel(0, 5), qRgb(255, 0, 0));   // red to blue
    EXPECT_EQ(Image.pixel(50, 5), qRgb(0, 0, 255));  // blue to black
    EXPECT_LT(qBlue(Image.pixel(98, 5)), 20);
    Canvas(100, 10, [&](QPainter& P) { GdiBlendRunLeftToRight(P, {0, 0, 100, 10}, Colors, 40, 2, Index); });
    EXPECT_EQ(Index, 1);

    // A segment ends at its right edge.
    Image = Canvas(60, 4, [](QPainter& P) { GdiSegmentLeftToRight(P, {0, 0, 50, 4}, BgrBlack, BgrRed); });
    EXPECT_EQ(Image.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(Image.pixel(49, 1), qRgb(250, 0, 0)); // entry 49 of 50
    EXPECT_EQ(Image.pixel(50, 1), qRgb(0, 255, 0));
}
