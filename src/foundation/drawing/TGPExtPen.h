// The program's pen for outlines: a GDI+ pen that knows the 17 line styles
// (0 solid, 1 to 16 dash patterns) and, in gap mode, paints the gaps of a
// dashed line instead of its dashes. Patterns are in pen widths, dash first.
#pragma once
#include "platform/gdiplus/TGPPen.h"

#include <QRect>

#include <vector>

class QPainter;

inline constexpr int LineStyleCount = 17;

// The dash pattern of a line style (empty for 0 and unknown styles), the
// pattern of its gaps and the dash offset that lays that pattern on the
// gaps. The offset of styles 12 to 16 is their dash length: the gaps begin
// one dash into the period.
std::vector<float> LineStylePattern(int Style);
std::vector<float> LineStyleGapPattern(int Style);
float LineStyleGapOffset(int Style);

class TGPExtPen : public TGPPen
{
public:
    explicit TGPExtPen(ARGB Color = aclBlack, float Width = 1.0f) : TGPPen(Color, Width) {}

    quint8 GetLineStyle() const { return FLineStyle; }
    bool GetGapMode() const { return FGapMode; }
    // Store the value and apply the line style when it changed. Styles
    // above 16 draw solid.
    void SetLineStyle(quint8 Style);
    void SetGapMode(bool On);
    // Style 0 solid; 1 to 16 the pattern with offset 0, or in gap mode the
    // gap pattern with the gap offset.
    void ApplyLineStyle();

private:
    quint8 FLineStyle = 0;
    bool FGapMode = false;
};

// The program-wide outline pen, opaque black, width 1. Every user prepares
// it before drawing.
TGPExtPen& SharedExtPen();
// Colour, width and line style, flat dash caps, gap mode off.
void PrepareSharedExtPen(ARGB Color, quint8 LineStyle, float Width);

// Line codes of older documents: 1 -> 5, 2 -> 1, 3 -> 10, 4 -> 11, else 0.
quint8 ConvertOldLineStyle(int Code);
// Platform pen styles 0 to 4 (solid, dash, dot, dash-dot, dash-dot-dot)
// keep their numbers as dash styles; every other style is solid.
TGPDashStyle PenStyleToDashStyle(int PenStyle);
// The sample of a dash style in owner-drawn lists: the rectangle filled
// with the canvas's brush, then a line of width 3 (black, or grey when not
// enabled) through the middle of the rectangle shrunk by 2 pixels.
void DrawDashStyleSample(QPainter& Canvas, TGPDashStyle DashStyle, const QRect& Rect, bool Enabled);
