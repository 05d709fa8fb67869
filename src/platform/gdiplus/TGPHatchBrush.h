// Hatch brush: one of the 53 hatch styles as an 8 x 8 pixel cell in a
// foreground and a background colour.
#pragma once
#include "platform/gdiplus/TGPBrush.h"

#include <QImage>
#include <QtGlobal>

// Hatch styles in their published numbering.
enum class TGPHatchStyle : int {
    Horizontal = 0, Vertical = 1, ForwardDiagonal = 2, BackwardDiagonal = 3, Cross = 4, DiagonalCross = 5,
    Percent05 = 6, Percent10 = 7, Percent20 = 8, Percent25 = 9, Percent30 = 10, Percent40 = 11,
    Percent50 = 12, Percent60 = 13, Percent70 = 14, Percent75 = 15, Percent80 = 16, Percent90 = 17,
    LightDownwardDiagonal = 18, LightUpwardDiagonal = 19, DarkDownwardDiagonal = 20, DarkUpwardDiagonal = 21,
    WideDownwardDiagonal = 22, WideUpwardDiagonal = 23, LightVertical = 24, LightHorizontal = 25,
    NarrowVertical = 26, NarrowHorizontal = 27, DarkVertical = 28, DarkHorizontal = 29,
    DashedDownwardDiagonal = 30, DashedUpwardDiagonal = 31, DashedHorizontal = 32, DashedVertical = 33,
    SmallConfetti = 34, LargeConfetti = 35, ZigZag = 36, Wave = 37, DiagonalBrick = 38, HorizontalBrick = 39,
    Weave = 40, Plaid = 41, Divot = 42, DottedGrid = 43, DottedDiamond = 44, Shingle = 45, Trellis = 46,
    Sphere = 47, SmallGrid = 48, SmallCheckerBoard = 49, LargeCheckerBoard = 50, OutlinedDiamond = 51,
    SolidDiamond = 52
};

constexpr int GPHatchStyleCount = 53;

class TGPHatchBrush : public TGPBrush
{
public:
    // Styles outside 0..52 are taken as Horizontal (0).
    TGPHatchBrush(int Style, ARGB ForeColor, ARGB BackColor);
    TGPHatchBrush(TGPHatchStyle Style, ARGB ForeColor, ARGB BackColor)
        : TGPHatchBrush(static_cast<int>(Style), ForeColor, BackColor) {}

    TGPBrushType GetType() const override { return TGPBrushType::HatchFill; }
    std::unique_ptr<TGPBrush> Clone() const override;
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

    int GetHatchStyle() const { return FStyle; }
    ARGB GetForegroundColor() const { return FFore; }
    ARGB GetBackgroundColor() const { return FBack; }

    // By default the cell is pinned to device pixels: the pattern starts at the device origin and keeps
    // its pixel size at every zoom. Mapped to world units, one cell pixel is one world unit and the
    // pattern follows the world transform.
    void SetWorldMapped(bool Value) { FWorldMapped = Value; }
    bool IsWorldMapped() const { return FWorldMapped; }

    // Whether the pixel (X, Y) of the 8 x 8 cell of a style is foreground (X and Y taken modulo 8).
    static bool CellBit(int Style, int X, int Y);
    // The 8 x 8 cell in the two colours (premultiplied ARGB32).
    static QImage CellImage(int Style, ARGB ForeColor, ARGB BackColor);

private:
    int FStyle;
    ARGB FFore;
    ARGB FBack;
    bool FWorldMapped = false;
};
