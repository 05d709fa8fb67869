/*
 * Maps line style numbers to dash patterns and applies them to pens. The three lookup functions
 * read one table; TGPExtPen stores a style and a gap flag and turns them into pattern and offset
 * in ApplyLineStyle whenever one changes. One shared pen serves the whole program and keeps its
 * last settings, so PrepareSharedExtPen comes before each use.
 */
#include "foundation/drawing/TGPExtPen.h"

#include "platform/gdiplus/TGPGraphics.h"

#include <QPainter>

#include <array>

namespace {

struct TStyleRow
{
    std::vector<float> Pattern;
    std::vector<float> Gaps;
    float GapOffset;
};

// The row number is the style. Style 2 has dashes 2 and gaps 1: line from 0 to 2, gap from 2 to 3.
// Its gap pattern {1, 2} with offset 1 starts inside the blank part, stays blank from 0 to 2 and
// paints from 2 to 3.
const std::array<TStyleRow, LineStyleCount>& StyleTable()
{
    // Styles 1 to 11: the gap pattern begins with the pattern's first gap;
    // the offset lays it on the gaps. Styles 12 to 16 have dashes and gaps
    // of one length: the gaps start one dash length in.
    static const std::array<TStyleRow, LineStyleCount> Table{{
        {{}, {}, 0},
        {{1, 1}, {1, 1}, 1},
        {{2, 1}, {1, 2}, 1},
        {{2, 2}, {2, 2}, 2},
        {{2, 3}, {3, 2}, 3},
        {{3, 1}, {1, 3}, 1},
        {{3, 2}, {2, 3}, 2},
        {{3, 3}, {3, 3}, 3},
        {{2, 1, 1, 1}, {1, 2, 1, 1}, 1},
        {{2, 1, 1, 1, 1, 1}, {1, 2, 1, 1, 1, 1}, 1},
        {{3, 1, 1, 1}, {1, 3, 1, 1}, 1},
        {{3, 1, 1, 1, 1, 1}, {1, 3, 1, 1, 1, 1}, 1},
        {{5, 5}, {5, 5}, 5},
        {{10, 10}, {10, 10}, 10},
        {{15, 15}, {15, 15}, 15},
        {{20, 20}, {20, 20}, 20},
        {{25, 25}, {25, 25}, 25},
    }};
    return Table;
}

} // namespace

std::vector<float> LineStylePattern(int Style)
{
    return Style > 0 && Style < LineStyleCount ? StyleTable()[size_t(Style)].Pattern : std::vector<float>{};
}

std::vector<float> LineStyleGapPattern(int Style)
{
    return Style > 0 && Style < LineStyleCount ? StyleTable()[size_t(Style)].Gaps : std::vector<float>{};
}

float LineStyleGapOffset(int Style)
{
    return Style > 0 && Style < LineStyleCount ? StyleTable()[size_t(Style)].GapOffset : 0.0f;
}

void TGPExtPen::SetLineStyle(quint8 Style)
{
    if (Style == FLineStyle)
        return;
    FLineStyle = Style;
    ApplyLineStyle();
}

void TGPExtPen::SetGapMode(bool On)
{
    if (On == FGapMode)
        return;
    FGapMode = On;
    ApplyLineStyle();
}

void TGPExtPen::ApplyLineStyle()
{
    // An unknown style draws solid, but GetLineStyle still returns the stored number.
    if (FLineStyle == 0 || FLineStyle >= LineStyleCount) {
        SetDashStyle(TGPDashStyle::Solid);
        return;
    }
    if (FGapMode) {
        SetDashPattern(LineStyleGapPattern(FLineStyle));
        SetDashOffset(LineStyleGapOffset(FLineStyle));
    } else {
        SetDashPattern(LineStylePattern(FLineStyle));
        // Needed after gap mode, whose offset would otherwise shift the dashes.
        SetDashOffset(0);
    }
}

TGPExtPen& SharedExtPen()
{
    static TGPExtPen Pen(aclBlack, 1);
    return Pen;
}

void PrepareSharedExtPen(ARGB Color, quint8 LineStyle, float Width)
{
    TGPExtPen& Pen = SharedExtPen();
    Pen.SetColor(Color);
    Pen.SetWidth(Width);
    // This setter and the next skip values that haven't changed, so users must not set a dash
    // pattern on the shared pen directly: it could survive this call.
    Pen.SetGapMode(false);
    Pen.SetLineStyle(LineStyle);
    Pen.SetDashCap(TGPDashCap::Flat);
}

quint8 ConvertOldLineStyle(int Code)
{
    switch (Code) {
    case 1: return 5;
    case 2: return 1;
    case 3: return 10;
    case 4: return 11;
    default: return 0;
    }
}

TGPDashStyle PenStyleToDashStyle(int PenStyle)
{
    return PenStyle >= 0 && PenStyle <= 4 ? TGPDashStyle(PenStyle) : TGPDashStyle::Solid;
}

void DrawDashStyleSample(QPainter& Canvas, TGPDashStyle DashStyle, const QRect& Rect, bool Enabled)
{
    Canvas.fillRect(Rect, Canvas.brush());
    const QRect R = Rect.adjusted(2, 2, -2, -2);
    TGPGraphics G(&Canvas);
    G.SetPageUnit(TGPUnit::Pixel);
    TGPPen Pen(Enabled ? aclBlack : 0xFF808080u, 3);
    Pen.SetDashStyle(DashStyle);
    // Rectangles as left, top, right (exclusive), bottom (exclusive).
    const float Y = float((R.top() + R.bottom() + 1) / 2);
    // QRect's right edge is inclusive, hence the + 1. A rectangle of 100 by 20 at the origin gives
    // a line from 2 to 98 at height 10.
    G.DrawLine(Pen, float(R.left()), Y, float(R.right() + 1), Y);
}
