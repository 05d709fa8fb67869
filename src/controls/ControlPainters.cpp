/*
 * Holds the two borrowed painters in function-local statics, so that they exist on first use even
 * when an installer runs during static initialisation; an empty painter turns its paint call into
 * a no-op.
 */
#include "controls/ControlPainters.h"

namespace {
THatchPainter& HatchPainter()
{
    static THatchPainter painter;
    return painter;
}
TBlendPainter& BlendPainter()
{
    static TBlendPainter painter;
    return painter;
}
} // namespace

void SetHatchPainter(THatchPainter Painter) { HatchPainter() = std::move(Painter); }
void SetBlendPainter(TBlendPainter Painter) { BlendPainter() = std::move(Painter); }

void PaintHatch(QPainter* Canvas, const QRect& Rect, int Style, ARGB Fore, ARGB Back)
{
    if (HatchPainter())
        HatchPainter()(Canvas, Rect, Style, Fore, Back);
}

void PaintBlend(QPainter* Canvas, const QRect& Rect, ARGB Color1, ARGB Color2, int Kind)
{
    if (BlendPainter())
        BlendPainter()(Canvas, Rect, Color1, Color2, Kind);
}
