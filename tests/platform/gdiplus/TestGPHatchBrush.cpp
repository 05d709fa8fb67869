/*
 * Checks hatch brushes first as bare 8 x 8 cells and then as painted pixels. CellRows turns a cell
 * into text, so that patterns can be compared and counted as strings. The painting tests fill an
 * image through the shared brush helpers and compare pixels with the cell, which is tied to the
 * device unless the brush is world mapped.
 */
#include "BrushTestSupport.h"
#include "platform/gdiplus/TGPHatchBrush.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
constexpr ARGB Fore = 0xFF102030, Back = 0xFFF0E68C;

// Eight rows of '#' for the foreground and '.' for the background, each ended by '/', read from
// the top left.
std::string CellRows(int Style)
{
    std::string Rows;
    for (int Y = 0; Y < 8; ++Y) {
        for (int X = 0; X < 8; ++X)
            Rows += TGPHatchBrush::CellBit(Style, X, Y) ? '#' : '.';
        Rows += '/';
    }
    return Rows;
}
} // namespace

TEST(TGPHatchBrush, CellsOfNamedStyles)
{
    struct Case
    {
        TGPHatchStyle Style;
        const char* Rows;
    };
    const Case Cases[] = {
        {TGPHatchStyle::Horizontal, "########/......../......../......../......../......../......../......../"},
        {TGPHatchStyle::Vertical, "#......./#......./#......./#......./#......./#......./#......./#......./"},
        {TGPHatchStyle::ForwardDiagonal, "#......./.#....../..#...../...#..../....#.../.....#../......#./.......#/"},
        {TGPHatchStyle::BackwardDiagonal, ".......#/......#./.....#../....#.../...#..../..#...../.#....../#......./"},
        {TGPHatchStyle::Cross, "########/#......./#......./#......./#......./#......./#......./#......./"},
        {TGPHatchStyle::Percent50, "#.#.#.#./.#.#.#.#/#.#.#.#./.#.#.#.#/#.#.#.#./.#.#.#.#/#.#.#.#./.#.#.#.#/"},
        {TGPHatchStyle::LargeCheckerBoard, "####..../####..../####..../####..../....####/....####/....####/....####/"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CellRows(int(C.Style)), C.Rows) << int(C.Style);

    // Every style has its own cell, and each has both colours.
    std::set<std::string> Seen;
    for (int Style = 0; Style < GPHatchStyleCount; ++Style) {
        const std::string Rows = CellRows(Style);
        // The insertion fails for a pattern already in the set, so a duplicate is reported with
        // the number of the later style.
        EXPECT_TRUE(Seen.insert(Rows).second) << Style;
        EXPECT_NE(Rows.find('#'), std::string::npos) << Style;
        EXPECT_NE(Rows.find('.'), std::string::npos) << Style;
    }
    // Styles outside the range are horizontal lines.
    EXPECT_EQ(TGPHatchBrush(99, Fore, Back).GetHatchStyle(), 0);
}

TEST(TGPHatchBrush, PinnedToDevicePixelsAtAnyZoom)
{
    const TGPHatchBrush Brush(TGPHatchStyle::DiagonalBrick, Fore, Back);
    const QTransform Zooms[] = {QTransform(), QTransform::fromScale(3.7, 3.7) * QTransform::fromTranslate(13, 5),
                                QTransform().rotate(30)};
    for (const QTransform& Zoom : Zooms) {
        QPainterPath Area;
        // Covers the pixels x 3 to 42 and y 2 to 31, just those the loops visit under every
        // transform. Starting off a multiple of 8 shows that the pattern counts from the device's
        // origin, not from the area's corner.
        Area.addRect(3, 2, 40, 30);
        const QImage Image = FillWithBrush(Brush, 48, 36, Area, Zoom);
        for (int Y = 2; Y < 32; ++Y)
            for (int X = 3; X < 43; ++X)
                ASSERT_EQ(PixelAt(Image, X, Y), TGPHatchBrush::CellBit(Brush.GetHatchStyle(), X, Y) ? Fore : Back)
                    << X << "," << Y;
    }
}

TEST(TGPHatchBrush, WorldMappedCellFollowsTheWorldTransform)
{
    TGPHatchBrush Brush(TGPHatchStyle::Horizontal, Fore, Back);
    Brush.SetWorldMapped(true);
    // Qt applies the left factor first, so world row 0 lands on device row 4 and the cell is 16
    // device rows high. Masking with 15 also serves the rows above: row 0 gives -4 & 15 = 12,
    // which is background.
    const QImage Image = FillRectWithBrush(Brush, 32, 32, QTransform::fromScale(2, 2) * QTransform::fromTranslate(0, 4));
    // One cell row is two device rows, starting at device row 4.
    for (int Y = 0; Y < 32; ++Y)
        EXPECT_EQ(PixelAt(Image, 7, Y), ((Y - 4) & 15) < 2 ? Fore : Back) << Y;
}

TEST(TGPHatchBrush, TranslucentColoursKeepTheirAlpha)
{
    const TGPHatchBrush Brush(TGPHatchStyle::Vertical, 0x80FF0000, 0x00000000);
    const QImage Image = FillRectWithBrush(Brush, 16, 4);
    // Column 8 is column 0 of the second cell and so on the line; column 9 is beside it and must
    // stay fully transparent.
    EXPECT_LE(ColorDistance(PixelAt(Image, 8, 1), 0x80FF0000), 2);
    EXPECT_EQ(qAlpha(Image.pixel(9, 1)), 0);
}
