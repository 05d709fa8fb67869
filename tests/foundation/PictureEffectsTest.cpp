#include "foundation/drawing/PictureEffects.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TPictureColorMatrix.h"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

QImage RowOf(std::initializer_list<QRgb> Pixels)
{
    QImage Image(int(Pixels.size()), 1, QImage::Format_ARGB32);
    int X = 0;
    for (QRgb P : Pixels)
        Image.setPixel(X++, 0, P);
    return Image;
}

// A picture with some structure: every pixel different.
QImage Sample(int W = 24, int H = 16)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgba((X * 37 + Y * 11) % 256, (X * 13 + Y * 29) % 256, (X * 7 + Y * 53) % 256, 200 + (X + Y) % 56));
    return Image;
}

// Where the white top row was copied to in column X: the white row below
// the top, 0 when it stayed (the top row itself is not cleared).
int WhiteRowIn(const QImage& Image, int X)
{
    for (int Y = 1; Y < Image.height(); ++Y)
        if (Image.pixel(X, Y) == qRgb(255, 255, 255))
            return Y;
    return 0;
}

} // namespace

TEST(PictureEffects, EffectTableScalesTheStrength)
{
    // Entry, strength in percent, and the operation with the strength the
    // entry must pass.
    struct Case
    {
        int Effekt;
        int Percent;
        std::function<void(QImage&)> Direct;
    };
    const Case Cases[] = {
        {1, 50, [](QImage& I) { ImageSepia(I, 63, true); }},
        {2, 100, [](QImage& I) { ImageSepia(I, 127, false); }},
        {3, 70, [](QImage& I) { ImageRelief(I); }},
        {4, 20, [](QImage& I) { ImageShake(I, 6); }},
        {5, 10, [](QImage& I) { ImageGaussBlur(I, 3); }},
        {6, 10, [](QImage& I) { ImageGrayNoise(I, 51); }},
        {7, 30, [](QImage& I) { ImageColorNoise(I, 153); }},
        {8, 30, [](QImage& I) { ImageMosaic(I, 9); }},
        {9, 0, [](QImage& I) { ImageSmear(I, 1); }},
        {10, 100, [](QImage& I) { ImageTriangleRipple(I, 31); }},
        {11, 50, [](QImage& I) { ImageSawtoothRipple(I, 16); }},
        {13, 40, [](QImage& I) { ImagePosterize(I, 103); }},
        {14, 20, [](QImage& I) { ImageSolarize(I, 204); }},
        {128 + 8, 100, [](QImage& I) { ImageMosaic(I, 30); }}, // the high bit is ignored
        {8, 250, [](QImage& I) { ImageMosaic(I, 30); }},       // percentages above 100 act as 100
        {15, 100, [](QImage&) {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Effekt);
        QImage ByTable = Sample(70, 70);
        QImage ByHand = ByTable;
        RandSeed = 4711;
        ApplyPictureEffect(ByTable, C.Effekt, C.Percent);
        RandSeed = 4711;
        C.Direct(ByHand);
        EXPECT_EQ(ByTable, ByHand);
    }
}

TEST(PictureEffects, PerEffectArithmetic)
{
    QImage Sepia = RowOf({qRgb(100, 50, 20), qRgb(250, 250, 250)});
    ImageSepia(Sepia, 10, false);
    EXPECT_EQ(Sepia.pixel(0, 0), qRgb(120, 60, 20));
    EXPECT_EQ(Sepia.pixel(1, 0), qRgb(255, 255, 250));

    // Relief: ((255 - neighbour three right and one down) + own) div 2 for
    // x <= width - 4 of every row but the last.
    QImage Relief(5, 2, QImage::Format_ARGB32);
    Relief.fill(qRgb(100, 100, 100));
    Relief.setPixel(3, 1, qRgb(55, 0, 255));
    ImageRelief(Relief);
    EXPECT_EQ(Relief.pixel(0, 0), qRgb(150, 177, 50));
    EXPECT_EQ(Relief.pixel(1, 0), qRgb(127, 127, 127));
    EXPECT_EQ(Relief.pixel(2, 0), qRgb(100, 100, 100));
    EXPECT_EQ(Relief.pixel(3, 1), qRgb(55, 0, 255));

    // Shake works in place: each sample may already be changed.
    QImage Shake = RowOf({qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(200, 0, 0), qRgb(40, 0, 0)});
    ImageShake(Shake, 1);
    EXPECT_EQ(qRed(Shake.pixel(0, 0)), 50);
    EXPECT_EQ(qRed(Shake.pixel(1, 0)), 125);
    EXPECT_EQ(qRed(Shake.pixel(2, 0)), 82);
    EXPECT_EQ(qRed(Shake.pixel(3, 0)), 40);
    // Distances beyond the picture keep the samples inside it.
    QImage Far = Sample(5, 3);
    ImageShake(Far, 40);
    EXPECT_EQ(Far, Sample(5, 3));

    QImage Smear(10, 1, QImage::Format_ARGB32);
    for (int X = 0; X < 10; ++X)
        Smear.setPixel(X, 0, qRgb(X * 10, 0, 0));
    ImageSmear(Smear, 5);
    const int Smeared[10] = {0, 10, 10, 10, 10, 50, 50, 50, 50, 90};
    for (int X = 0; X < 10; ++X)
        EXPECT_EQ(qRed(Smear.pixel(X, 0)), Smeared[X]) << X;

    // Ripples: a white top row lands at the offsets.
    QImage Saw(8, 8, QImage::Format_ARGB32);
    Saw.fill(qRgb(0, 0, 0));
    for (int X = 0; X < 8; ++X)
        Saw.setPixel(X, 0, qRgb(255, 255, 255));
    QImage Random = Saw;
    ImageSawtoothRipple(Saw, 3);
    const int SawOffsets[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    for (int X = 0; X < 8; ++X)
        EXPECT_EQ(WhiteRowIn(Saw, X), SawOffsets[X]) << X;
    ImageRandomRipple(Random, 3);
    for (int X = 0; X < 8; ++X) {
        EXPECT_GE(WhiteRowIn(Random, X), 0);
        EXPECT_LE(WhiteRowIn(Random, X), 3);
    }

    // Noise: one offset for all channels (grey) or one each (colour), in
    // -range/2 .. range/2 - 1.
    QImage Grey(40, 1, QImage::Format_ARGB32);
    Grey.fill(qRgb(100, 100, 100));
    QImage Colour = Grey;
    RandSeed = 1;
    ImageGrayNoise(Grey, 10);
    ImageColorNoise(Colour, 10);
    bool Differs = false;
    for (int X = 0; X < 40; ++X) {
        const QRgb G = Grey.pixel(X, 0), C = Colour.pixel(X, 0);
        EXPECT_TRUE(qRed(G) == qGreen(G) && qGreen(G) == qBlue(G));
        for (int V : {qRed(G), qRed(C), qGreen(C), qBlue(C)}) {
            EXPECT_GE(V, 95);
            EXPECT_LE(V, 104);
        }
        Differs = Differs || qRed(C) != qGreen(C);
    }
    EXPECT_TRUE(Differs);

    // Solarisation inverts only what lies above the threshold.
    QImage Sol = RowOf({qRgb(100, 100, 100), qRgb(101, 101, 101)});
    ImageSolarize(Sol, 100);
    EXPECT_EQ(Sol.pixel(0, 0), qRgb(100, 100, 100));
    EXPECT_EQ(Sol.pixel(1, 0), qRgb(154, 154, 154));

    // Posterize rounds halves to even and caps at 255.
    QImage Post = RowOf({qRgb(255, 84, 85), qRgb(15, 25, 35)});
    ImagePosterize(Post, 10);
    EXPECT_EQ(Post.pixel(0, 0), qRgb(255, 80, 80));
    EXPECT_EQ(Post.pixel(1, 0), qRgb(20, 20, 40));
}

TEST(PictureEffects, AlphaOperations)
{
    QImage Range = RowOf({qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(100, 0, 0)});
    ASSERT_TRUE(MakeColorRangeTransparentGray(Range, qRgb(0, 0, 0), qRgb(50, 50, 50), true));
    EXPECT_EQ(qAlpha(Range.pixel(0, 0)), 0);
    EXPECT_EQ(Range.pixel(1, 0), qRgb(255, 255, 255)); // 84 + 150 + 28 capped
    EXPECT_EQ(Range.pixel(2, 0), qRgb(33, 33, 33));
    QImage Empty;
    EXPECT_FALSE(MakeColorRangeTransparentGray(Empty, 0, 0, false));

    EXPECT_EQ(AlphaMaskTileSize(2000, 2000), QSize(1311, 1311));
    EXPECT_EQ(AlphaMaskTileSize(1000, 1000), QSize(1000, 1000));
    // A mask above the limit is worked tile by tile, to the last pixel.
    QImage Mask(1700, 1700, QImage::Format_ARGB32);
    Mask.fill(qRgb(40, 0, 0));
    QImage Target(1700, 1700, QImage::Format_ARGB32);
    Target.fill(qRgba(1, 2, 3, 200));
    ApplyAlphaMask(Mask, Target);
    for (int P : {0, 1000, 1699})
        EXPECT_EQ(Target.pixel(P, P), qRgba(1, 2, 3, 40)) << P;

    QImage Dest = RowOf({qRgba(1, 1, 1, 0), qRgba(1, 1, 1, 90)});
    CopyColorsKeepAlpha(RowOf({qRgb(9, 8, 7), qRgb(6, 5, 4)}), Dest);
    EXPECT_EQ(Dest.pixel(0, 0), qRgba(1, 1, 1, 0));
    EXPECT_EQ(Dest.pixel(1, 0), qRgba(6, 5, 4, 90));

    // Finding what a renderer did not paint: opaque first, painted pixels
    // come back with the fourth byte 0, the rest is marked or cleared.
    QImage Canvas = RowOf({qRgba(5, 5, 5, 0), qRgba(5, 5, 5, 0)});
    BitmapSetOpaque(Canvas);
    EXPECT_EQ(Canvas.pixel(0, 0), qRgb(5, 5, 5));
    Canvas.setPixel(1, 0, qRgba(200, 10, 10, 0));
    QImage Picture = RowOf({qRgb(1, 2, 3), qRgb(4, 5, 6)});
    ClearAlphaWhereMarked(Canvas, Picture);
    EXPECT_EQ(qAlpha(Picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(Picture.pixel(1, 0)), 255);
    BitmapMarkUntouched(Canvas);
    EXPECT_EQ(Canvas.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(Canvas.pixel(1, 0), qRgba(200, 10, 10, 0));

    QImage Shadow(3, 2, QImage::Format_ARGB32);
    FillTransparentColor(Shadow, 0xCC123456);
    EXPECT_EQ(Shadow.pixel(2, 1), qRgba(0x12, 0x34, 0x56, 0));
}

TEST(PictureEffects, GreyContrastAndMosaic)
{
    QImage G = RowOf({qRgb(0, 0, 255), qRgb(0, 255, 0)});
    ImageGrayscale(G, 128);
    EXPECT_EQ(G.pixel(0, 0), qRgba(28, 28, 28, 128));
    EXPECT_EQ(G.pixel(1, 0), qRgba(150, 150, 150, 128));

    const struct
    {
        int In, Out;
    } Contrast[] = {{0, 0}, {64, 0}, {127, 126}, {128, 128}, {192, 255}, {255, 255}};
    for (const auto& C : Contrast) {
        QImage Image(1, 1, QImage::Format_ARGB32);
        Image.fill(qRgb(C.In, C.In, C.In));
        ImageContrast(Image, 256);
        EXPECT_EQ(qRed(Image.pixel(0, 0)), C.Out) << C.In;
    }

    // Blocks take the colour of their top left pixel.
    QImage M(3, 3, QImage::Format_ARGB32);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 3; ++X)
            M.setPixel(X, Y, qRgb(X * 10, Y * 10, 0));
    ImageMosaic(M, 2);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 3; ++X)
            EXPECT_EQ(M.pixel(X, Y), qRgb(X < 2 ? 0 : 20, Y < 2 ? 0 : 20, 0)) << X << "," << Y;
}

TEST(PictureEffects, ColourMatrix)
{
    TPictureColorMatrix Bright;
    Bright.SetGrayscale(true);
    Bright.SetBrightness(0.5f);
    EXPECT_EQ(Bright.Transform(0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(Bright.Transform(0xFF000000), 0xFF808080u);

    // Without alpha the picture is drawn onto black.
    const QImage Half = RowOf({qRgba(200, 100, 50, 128)});
    EXPECT_EQ(TPictureColorMatrix().ApplyToBitmap(Half, false).pixel(0, 0), qRgb(100, 50, 25));
    EXPECT_EQ(TPictureColorMatrix().ApplyToBitmap(Half, true).pixel(0, 0), qRgba(200, 100, 50, 128));

    // The drawing attributes pass a colour through the matrix as the
    // picture's own matrix does.
    TGPImageAttributes Attributes;
    Bright.ApplyToAttributes(Attributes);
    for (ARGB C : {0xFF000000u, 0x80FF8040u, 0xFF123456u})
        EXPECT_EQ(Attributes.ApplyToColor(C), Bright.Transform(C)) << std::hex << C;

    // Saturation 0 weighs the channels by luminance.
    TPictureColorMatrix Grey;
    Grey.SetSaturation(0);
    struct Case
    {
        QRgb In;
        int Out;
    };
    for (const Case& C : {Case{0xFFFF0000, 79}, Case{0xFF00FF00, 155}, Case{0xFF0000FF, 21}, Case{0xFFFFFFFF, 255}}) {
        const QRgb Out = Grey.Transform(C.In);
        EXPECT_EQ(qRed(Out), C.Out) << std::hex << C.In;
        EXPECT_EQ(qGreen(Out), C.Out);
        EXPECT_EQ(qBlue(Out), C.Out);
    }
}

TEST(PictureEffects, RandomEffectsOnWorkersDrawFromTheirOwnSeed)
{
    // Two threads at once, each with its own copy of the seed, draw what the
    // shared generator draws from that seed on one thread, leave the shared
    // generator alone and end with the seed it ends with.
    for (int Effekt : {6, 7}) {
        SCOPED_TRACE(Effekt);
        RandSeed = 4711;
        QImage Expected = Sample(300, 200);
        ApplyPictureEffect(Expected, Effekt, 60);
        const quint32 SeedAfter = RandSeed;
        ASSERT_NE(SeedAfter, 4711u);

        RandSeed = 99;
        QImage Pictures[2] = {Sample(300, 200), Sample(300, 200)};
        quint32 Seeds[2] = {4711, 4711};
        std::thread Workers[2];
        for (int I = 0; I < 2; ++I)
            Workers[I] = std::thread([&, I] {
                for (int Round = 0; Round < 20; ++Round) {
                    Pictures[I] = Sample(300, 200);
                    Seeds[I] = 4711;
                    ApplyPictureEffect(Pictures[I], Effekt, 60, Seeds[I]);
                }
            });
        for (std::thread& W : Workers)
            W.join();
        for (int I = 0; I < 2; ++I) {
            EXPECT_EQ(Pictures[I], Expected) << I;
            EXPECT_EQ(Seeds[I], SeedAfter) << I;
        }
        EXPECT_EQ(RandSeed, 99u);
    }
    // The random ripple seeds its own generator from the clock.
    RandSeed = 99;
    quint32 Seed = 0;
    QImage Ripple = Sample(40, 40);
    ImageRandomRipple(Ripple, 10, Seed);
    EXPECT_EQ(RandSeed, 99u);
    EXPECT_NE(Seed, 0u);
}
