#include "foundation/textpaths/TextMeasuring.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPRegion.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <cmath>
#include <numbers>

namespace {

// "Without limits": the GDI+ layer takes a layout size of 0 as unbounded in
// that direction, with the text anchored at the left and top edge.
const TGPRectF UnboundedLayout(0, 0, 0, 0);

TGPRectF RangeBounds(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font, const TGPRectF& Layout)
{
    TGPStringFormat format;
    format.SetMeasurableCharacterRanges({TGPCharacterRange{0, int(Text.size())}});
    if (Text.trimmed().isEmpty())
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    const std::vector<TGPRegion> regions = Graphics.MeasureCharacterRanges(Text, Font, Layout, format);
    return regions.empty() ? TGPRectF() : regions.front().GetBounds();
}

} // namespace

void RemoveWorldRotation(TGPGraphics& Graphics)
{
    // The rotation angle from both first elements, so that a scaled world
    // transform is turned back by its true angle.
    const auto m = Graphics.GetTransform().GetElements();
    const double angle = std::atan2(double(m[1]), double(m[0])) * 180 / std::numbers::pi;
    if (angle != 0)
        Graphics.RotateTransform(float(-angle));
}

TGPRectF MeasureTextRegionBounds(TGPGraphics& Graphics, const QString& Text, const TGPFont& Font, const TGPRectF& LayoutRect)
{
    const TGPGraphicsState state = Graphics.Save();
    TGPRectF bounds;
    try {
        RemoveWorldRotation(Graphics);
        bounds = RangeBounds(Graphics, Text, Font, LayoutRect);
    } catch (...) {
        Graphics.Restore(state);
        throw;
    }
    Graphics.Restore(state);
    return bounds;
}

TGPRectF MeasureTextBounds(TGPGraphics& Graphics, const QString& Text, const TGPFont& Font)
{
    return MeasureTextRegionBounds(Graphics, Text, Font, UnboundedLayout);
}

float MeasureTextRight(const TGPGraphics& Graphics, const TGPFont& Font, const QString& Text)
{
    const TGPRectF r = RangeBounds(Graphics, Text, Font, UnboundedLayout);
    return r.X + r.Width;
}

TGPRectF MeasureTextAtOrigin(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font, bool Typographic)
{
    const TGPStringFormat format = Typographic ? TGPStringFormat::GenericTypographic() : TGPStringFormat::GenericDefault();
    return Graphics.MeasureString(Text, Font, TGPPointF(0, 0), &format);
}

TGPSizeF MeasureTextForWidth(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font,
                             const TGPStringFormat* Format, float Width)
{
    const TGPRectF r = Graphics.MeasureString(Text, Font, TGPRectF(0, 0, Width, 0), Format);
    return TGPSizeF(r.Width, r.Height);
}

float MeasureTextHeightUpTo(const TGPGraphics& Graphics, const QString& Text, const TGPFont& Font,
                            const TGPStringFormat* Format, float Width, float Limit)
{
    if (!(Limit > 0) || !(Limit < 1e30f))
        return MeasureTextForWidth(Graphics, Text, Font, Format, Width).Height;
    // Laid out in a rectangle a little higher than Limit, with the part of a
    // line at its bottom showing, the text is as high as its lines, or the
    // rectangle where they go on below it. Trimming changes the last line's
    // text, not its height: without it the rest of a long text is not laid
    // out for the last line.
    TGPStringFormat format = Format ? *Format : TGPStringFormat::GenericDefault();
    format.SetFormatFlags(format.GetFormatFlags() & ~StringFormatFlagsLineLimit);
    format.SetTrimming(TGPStringTrimming::None);
    const float room = Limit * 1.01f + 1;
    return std::min(Graphics.MeasureStringHeight(Text, Font, TGPRectF(0, 0, Width, room), &format), Limit);
}

void BreakTextLine(const TGPGraphics& Graphics, const TGPFont& Font, bool WordWrap, float MaxWidth, int& Position,
                   const QString& Text, std::vector<TTextLine>& Lines)
{
    BreakTextLine([&](QStringView c) { return MeasureTextRight(Graphics, Font, c.toString()); }, WordWrap, MaxWidth, Position,
                  Text, Lines);
}

void LayoutArcTextLines(const TGPGraphics& Graphics, const TGPFont& Font, bool WordWrap, float StartAngle, float EndAngle,
                        float Radius, const QString& Text, std::vector<TTextLine>& Lines)
{
    const float h = MeasureTextAtOrigin(Graphics, QStringLiteral("Xy"), Font, true).Height;
    LayoutArcTextLines([&](QStringView c) { return MeasureTextRight(Graphics, Font, c.toString()); }, h, WordWrap, StartAngle,
                       EndAngle, Radius, Text, Lines);
}

TGPRectF DrawTextCenteredAt(TMyGraphics& Surface, const QString& Text, const TGPFont& Font, ARGB BackColor,
                            const TGPPointF& Point, ARGB TextColor)
{
    const float h = MeasureTextBounds(Surface, Text, Font).Height;
    const float f = Font.GetHeight(Surface);
    const TGPPointF anchor(Point.X, Point.Y + (f - h) / 2);
    if (BackColor != 0)
        return Surface.DrawAlignedTextAtOnBackground(Text, Font, 1, 1, anchor, BackColor, TextColor);
    return Surface.DrawAlignedTextAt(Text, Font, 1, 1, anchor, TextColor);
}

TGPRectF DrawTextCenteredIn(TMyGraphics& Surface, const QString& Text, const TGPFont& Font, ARGB BackColor,
                            const TGPRectF& Rect, ARGB TextColor)
{
    return DrawTextCenteredAt(Surface, Text, Font, BackColor, TGPPointF(Rect.X + Rect.Width / 2, Rect.Y + Rect.Height / 2),
                              TextColor);
}

TGPRectF DrawFontInfoText(TMyGraphics& Surface, const QString& Text, const TGPFontInfo& FontInfo, const TGPRectF& Rect)
{
    const std::unique_ptr<TGPFont> font = FontInfo.MakeGPFont(Surface);
    return DrawTextCenteredIn(Surface, Text, *font, 0, Rect, FontInfo.GetColor());
}
