/*
 * Checks the colour table with its lookups in both directions, and the colour arithmetic beside
 * it. A colour is one number with red in the lowest byte, built by MakeColor and taken apart by
 * ColorToRGBBytes. The last test ties the parts together: it draws random colours for each
 * brightness class and measures them with ColorBrightness against the limits from
 * BrightnessClassRange.
 */
#include "foundation/drawing/NamedColors.h"
#include "foundation/runtime/RtlFunctions.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cstdlib>

TEST(NamedColors, TableRowsNameAndColourBothWays)
{
    struct Case { const char* Name; quint32 Rgb; };
    const Case cases[] = {
        {"Schwarz", 0x000000}, {"Dunkles Schiefergrau", 0x2F4F4F}, {"Dunkelgrau", 0x555555},
        {"Mittleres Grau", 0xA9A9A9}, {"Dreckiges Weiss", 0xEEEEEE}, {"Orange", 0xFF8000},
        {"Hellorange", 0xFFA500}, {"Burlywood", 0xDED887}, {"Dunkles Meeresgrün", 0x8FBC8B},
        {"Dunkelgelb", 0xBFBF00}, {"Helles Lindgrün", 0x7FFF7F}, {"Mittleres Cyan", 0x00F0F0},
        {"Weiß", 0xFFFFFF}, {"Fuchsie", 0xFF00FF}, {"Cyan", 0x00FFFF}, {"Hellgrau", 0xD3D3D3},
        {"Mittleres Violettrot", 0xC71585},
    };
    for (const Case& c : cases) {
        // The cases are written with red in the highest byte and are turned round here: 0xFF8000
        // for "Orange" becomes 0x0080FF.
        const quint32 color = MakeColor(quint8(c.Rgb >> 16), quint8(c.Rgb >> 8), quint8(c.Rgb));
        EXPECT_EQ(ColorToName(color), QString::fromUtf8(c.Name)) << c.Name;
        quint32 back = 0;
        ASSERT_TRUE(NameToColor(QString::fromUtf8(c.Name), back)) << c.Name;
        EXPECT_EQ(back, color) << c.Name;
    }
    // Every row's colour is unique and leads back to its own name.
    QSet<quint32> seen;
    // Uniqueness matters because a colour shared by two rows could lead back to only one of their
    // names.
    for (int i = 0; i < NamedColorCount(); ++i) {
        const TNamedColor& row = NamedColorTable()[i];
        EXPECT_FALSE(seen.contains(row.Color)) << row.Name;
        seen.insert(row.Color);
        EXPECT_EQ(ColorToName(row.Color), QString::fromUtf8(row.Name));
    }
    // Adding or removing a row means changing this number too.
    EXPECT_EQ(NamedColorCount(), 144);
}

TEST(NamedColors, MarkersAndUnnamedColours)
{
    EXPECT_EQ(ColorToName(NamedNoColor, false), "(keine)");
    EXPECT_EQ(ColorToName(NamedNoColor, true), "(keine)");
    EXPECT_EQ(ColorToName(NamedAutoColor), "Automatisch");
    EXPECT_EQ(ColorToName(MakeColor(1, 2, 3)), "<Ohne Namen>");
    // With the second argument true an unnamed colour is given in hex, red first, although the
    // number itself is 0xAB0201.
    EXPECT_EQ(ColorToName(MakeColor(1, 2, 0xAB), true), "#0102AB");
}

TEST(NamedColors, BrightnessBlendAndConversions)
{
    EXPECT_EQ(ColorBrightness(0xFFFFFF), 255);
    EXPECT_EQ(ColorBrightness(0x000000), 0);
    // The channels are weighted: a plain mean of pure red would be 85.
    EXPECT_EQ(ColorBrightness(MakeColor(255, 0, 0)), 76);
    EXPECT_EQ(BlendColors(0x102030, 0xF0E0D0, 0), 0x102030u);
    EXPECT_EQ(BlendColors(0x102030, 0xF0E0D0, 100), 0xF0E0D0u);
    EXPECT_EQ(BlendColors(0x000000, 0x0000FF, 50), 0x00007Fu); // 50 × 2.55f lies just below 127.5
    EXPECT_EQ(MakeColor(1, 2, 3), 0x030201u);
    quint8 r, g, b;
    ColorToRGBBytes(0x030201, r, g, b);
    EXPECT_EQ(r, 1); EXPECT_EQ(g, 2); EXPECT_EQ(b, 3);
    EXPECT_EQ(ColorHSVValue(MakeColor(10, 200, 30)), 200);

    // Hue runs round the circle in 0 to 255: blue at 240 degrees is 170, and magenta at 300
    // degrees is 212.5, kept as 212.
    struct Hsv { quint8 R, G, B, H, S, V; };
    const Hsv cases[] = {
        {255, 0, 0, 0, 255, 255}, {0, 0, 255, 170, 255, 255}, {0, 255, 0, 85, 255, 255},
        {128, 128, 128, 0, 0, 128}, {0, 0, 0, 0, 0, 0}, {255, 0, 255, 212, 255, 255},
    };
    for (const Hsv& c : cases) {
        quint8 h, s, v;
        RGBToHSV(c.R, c.G, c.B, h, s, v);
        EXPECT_EQ(h, c.H); EXPECT_EQ(s, c.S); EXPECT_EQ(v, c.V);
        HSVToRGB(h, s, v, r, g, b);
        // The way back is not exact, as hue is held in whole steps: 212 is about 299.3 degrees,
        // which costs magenta about 3 in red.
        EXPECT_NEAR(r, c.R, 3); EXPECT_NEAR(g, c.G, 3); EXPECT_NEAR(b, c.B, 3);
    }
    EXPECT_EQ(HSVToColor(0, 255, 255), 0x0000FFu);
    EXPECT_EQ(HSVToColor(255, 255, 255), 0x0000FFu); // hue 255 is 360 degrees, which is 0
}

TEST(NamedColors, RandomColoursStayInTheirClass)
{
    // A fixed seed repeats the same colours in every run, so a failure can be reproduced.
    RandSeed = 12345;
    for (int cls = 0; cls <= 6; ++cls) {
        int low, high;
        BrightnessClassRange(cls, low, high);
        for (int i = 0; i < 400; ++i) {
            // Alternates, giving 200 grey and 200 coloured draws per class.
            const bool grey = i % 2 == 0;
            const quint32 c = RandomColor(cls, grey);
            const int br = ColorBrightness(c);
            EXPECT_GE(br, low);
            EXPECT_LE(br, high);
            quint8 r, g, b;
            ColorToRGBBytes(c, r, g, b);
            EXPECT_LE(std::max({r, g, b}), 254);
            if (!grey) {
                // The bytes are subtracted as int, so a negative difference survives until abs.
                // Coloured draws keep all three channels more than 32 apart, which rules out near
                // greys.
                EXPECT_GT(std::abs(r - g), 32);
                EXPECT_GT(std::abs(g - b), 32);
                EXPECT_GT(std::abs(r - b), 32);
            }
        }
    }
    // The entry put in beforehand must be gone afterwards: filling replaces the list rather than
    // adding to it.
    QList<QPair<QString, int>> list{{"x", 9}};
    FillBrightnessFilterList(list);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].first, "Alle möglichen Farben");
    EXPECT_EQ(list[5], qMakePair(QStringLiteral("nur sehr dunkle Farben"), 5));
}
