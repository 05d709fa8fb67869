/*
 * Turns the cut and fold settings of a sheet kind into pen strokes and moves them to and from a
 * stored record. The three pens are derived from the colour and style fields, so the methods here
 * that replace those fields finish with UpdatePens. The drawing methods do not look at the On
 * switches: they draw whenever they are called, and the decision lies with the caller.
 */
#include "document/TBlattLinien.h"

#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

// SetDefaults leaves the switches alone, so they keep their initial false unless the switch
// statement turns them on. Kind 5 gets cut lines and fold lines, for example, while kinds 0 and 6
// start with nothing switched on.
TBlattLinien::TBlattLinien(int kind)
{
    SetDefaults();
    switch (kind) {
    case 1:
    case 3:
        CutMarksOn = true;
        FoldLinesOn = true;
        break;
    case 2:
    case 4:
        CutMarksOn = true;
        break;
    case 5:
        CutLinesOn = true;
        FoldLinesOn = true;
        break;
    default:
        break;
    }
}

void TBlattLinien::SetDefaults()
{
    CutLineColor = 0xFF808080u;
    CutLineStyle = 2;
    CutMarkColor = 0xFF000000u;
    CutMarkStyle = 0;
    CutMarkLength = 100;
    CutMarkKind = 0;
    FoldLineColor = 0xFFFF0000u;
    FoldLineStyle = 1;
    FoldLineLength = 100;
    FoldLineKind = 0;
    UpdatePens();
}

// The settings are plain public fields, so writing one directly does not reach its pen until this
// has run. The pen widths stay as constructed.
void TBlattLinien::UpdatePens()
{
    CutLinePen.SetColor(CutLineColor);
    CutLinePen.SetDashStyle(PenStyleToDashStyle(CutLineStyle));
    CutMarkPen.SetColor(CutMarkColor);
    CutMarkPen.SetDashStyle(PenStyleToDashStyle(CutMarkStyle));
    FoldLinePen.SetColor(FoldLineColor);
    FoldLinePen.SetDashStyle(PenStyleToDashStyle(FoldLineStyle));
}

void TBlattLinien::Assign(const TBlattLinien& other)
{
    CutLinesOn = other.CutLinesOn;
    CutLineColor = other.CutLineColor;
    CutLineStyle = other.CutLineStyle;
    CutMarksOn = other.CutMarksOn;
    CutMarkColor = other.CutMarkColor;
    CutMarkStyle = other.CutMarkStyle;
    CutMarkLength = other.CutMarkLength;
    CutMarkKind = other.CutMarkKind;
    FoldLinesOn = other.FoldLinesOn;
    FoldLineColor = other.FoldLineColor;
    FoldLineStyle = other.FoldLineStyle;
    FoldLineLength = other.FoldLineLength;
    FoldLineKind = other.FoldLineKind;
    // The pens are rebuilt from the copied settings instead of being copied themselves.
    UpdatePens();
}

void TBlattLinien::ReadFrom(TReader& reader)
{
    const bool current = LoadedFormatVersion >= 13;
    // Both lambdas read from the stream at the moment they are called, so the sequence of
    // statements below is the record's layout and must not be rearranged.
    auto colour = [&] { return current ? ARGB(reader.ReadColor()) : ColorToARGB(quint32(reader.ReadInteger())); };
    auto length = [&] { return current ? float(reader.ReadFloat()) : float(reader.ReadInteger()); };
    CutLinesOn = reader.ReadBoolean();
    CutLineColor = colour();
    CutLineStyle = quint8(reader.ReadInteger());
    CutMarksOn = reader.ReadBoolean();
    CutMarkColor = colour();
    CutMarkStyle = quint8(reader.ReadInteger());
    CutMarkLength = length();
    CutMarkKind = quint8(reader.ReadInteger());
    FoldLinesOn = reader.ReadBoolean();
    FoldLineColor = colour();
    FoldLineStyle = quint8(reader.ReadInteger());
    FoldLineLength = length();
    FoldLineKind = quint8(reader.ReadInteger());
    UpdatePens();
}

// The order and types must match the branch of ReadFrom for format 13 and above; a new value has
// to be added to both.
void TBlattLinien::WriteTo(TWriter& writer) const
{
    writer.WriteBoolean(CutLinesOn);
    writer.WriteColor(CutLineColor);
    writer.WriteInteger(CutLineStyle);
    writer.WriteBoolean(CutMarksOn);
    writer.WriteColor(CutMarkColor);
    writer.WriteInteger(CutMarkStyle);
    writer.WriteFloat(CutMarkLength);
    writer.WriteInteger(CutMarkKind);
    writer.WriteBoolean(FoldLinesOn);
    writer.WriteColor(FoldLineColor);
    writer.WriteInteger(FoldLineStyle);
    writer.WriteFloat(FoldLineLength);
    writer.WriteInteger(FoldLineKind);
}

// --- drawing ------------------------------------------------------------------------

void TBlattLinien::DrawCutRect(TGPGraphics& graphics, const TGPRectF& rect) const
{
    graphics.DrawRectangle(CutLinePen, rect);
}

void TBlattLinien::DrawCutPath(TGPGraphics& graphics, const TGPGraphicsPath& path) const
{
    graphics.DrawPath(CutLinePen, path);
}

void TBlattLinien::DrawCutMarks(TGPGraphics& graphics, const TGPRectF& rect, float bleed) const
{
    const float l = rect.X, t = rect.Y, r = rect.X + rect.Width, b = rect.Y + rect.Height;
    DrawCutMark(graphics, l, t, ccTopLeft, CutMarkKind, bleed);
    DrawCutMark(graphics, l, b, ccBottomLeft, CutMarkKind, bleed);
    DrawCutMark(graphics, r, t, ccTopRight, CutMarkKind, bleed);
    DrawCutMark(graphics, r, b, ccBottomRight, CutMarkKind, bleed);
}

// The kind is passed in and may differ from CutMarkKind, whereas length and pen come from the
// settings. The bleed counts for outside marks only.
void TBlattLinien::DrawCutMark(TGPGraphics& g, float x, float y, int corner, int kind, float b) const
{
    const float L = CutMarkLength;
    const TGPPen& pen = CutMarkPen;
    // Horizontal direction away from the item (-1 left corners, +1 right)
    // and vertical (-1 top, +1 bottom).
    const float h = (corner == ccTopLeft || corner == ccBottomLeft) ? -1.0f : 1.0f;
    const float v = (corner == ccTopLeft || corner == ccTopRight) ? -1.0f : 1.0f;
    switch (kind) {
    // For the top-left corner at (500, 500) with length 100, h and v are -1, so the angle runs
    // (500, 600), (500, 500), (600, 500).
    case 1: { // inside: an angle pointing into the item
        const TGPPointF pts[] = {{x, y - v * L}, {x, y}, {x - h * L, y}};
        g.DrawLines(pen, pts);
        break;
    }
    case 2: // cross
        g.DrawLine(pen, x - L, y, x + L, y);
        g.DrawLine(pen, x, y - L, x, y + L);
        break;
    default:
        // With a bleed the two strokes start beyond it: at x = 500, bleed 30 and length 100, the
        // left stroke runs from 470 to 370. Without one they meet at the corner and are drawn as a
        // single joined line.
        if (b > 0) {
            g.DrawLine(pen, x + h * b, y, x + h * (b + L), y);
            g.DrawLine(pen, x, y + v * b, x, y + v * (b + L));
        } else {
            const TGPPointF pts[] = {{x + h * L, y}, {x, y}, {x, y + v * L}};
            g.DrawLines(pen, pts);
        }
        break;
    }
}

// Note the parameter order, end before start. With yStart 100, yEnd 1300, bleed 30 and length 100,
// kind 1 draws 70 to 1330, kind 2 draws -30 to 1430, and any other kind draws the two pieces -30
// to 70 and 1330 to 1430.
void TBlattLinien::DrawFoldLineV(TGPGraphics& g, float b, float yEnd, float yStart, float x) const
{
    const float L = FoldLineLength;
    switch (FoldLineKind) {
    case 1:
        g.DrawLine(FoldLinePen, x, yStart - b, x, yEnd + b);
        break;
    case 2:
        g.DrawLine(FoldLinePen, x, yStart - b - L, x, yEnd + b + L);
        break;
    default:
        g.DrawLine(FoldLinePen, x, yStart - b - L, x, yStart - b);
        g.DrawLine(FoldLinePen, x, yEnd + b, x, yEnd + b + L);
        break;
    }
}

// Same rules as the vertical form, but y comes first, followed by the end and then the start.
void TBlattLinien::DrawFoldLineH(TGPGraphics& g, float b, float y, float xEnd, float xStart) const
{
    const float L = FoldLineLength;
    switch (FoldLineKind) {
    case 1:
        g.DrawLine(FoldLinePen, xStart - b, y, xEnd + b, y);
        break;
    case 2:
        g.DrawLine(FoldLinePen, xStart - b - L, y, xEnd + b + L, y);
        break;
    default:
        g.DrawLine(FoldLinePen, xStart - b - L, y, xStart - b, y);
        g.DrawLine(FoldLinePen, xEnd + b, y, xEnd + b + L, y);
        break;
    }
}
