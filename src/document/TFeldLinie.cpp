#include "document/TFeldLinie.h"

#include "document/FeldRoutines.h"
#include "fills/FillSupport.h"
#include "fills/GdiBlendFill.h"
#include "fills/PatternSupport.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPRasterTarget.h"
#include "platform/gdiplus/TGPRegion.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

TBlendRec ReadBlend(TReader& reader)
{
    if (LoadedContentVersion >= 10)
        return ReadBlendRecAlpha(reader);
    if (LoadedContentVersion < 3)
        return ReadOldBlendRec(reader);
    return ReadBlendRecNoAlpha(reader);
}

void WriteBlend(TWriter& writer, const TBlendRec& blend)
{
    writer.WriteInteger(qint32(blend.Color1));
    writer.WriteInteger(qint32(blend.Color2));
    writer.WriteInteger(blend.Alpha1);
    writer.WriteInteger(blend.Alpha2);
    writer.WriteInteger(blend.Mode);
}

// An element of a horizontal band in the box (x, y, w, h).
void AddHElement(TGPGraphicsPath& path, int kind, float x, float y, float w, float h)
{
    switch (kind) {
    case mtRechteck: path.AddRectangle(TGPRectF(x, y, w, h)); break;
    case mtOval: path.AddEllipse(x, y, w, h); break;
    case mtRaute: AddRhombusPath(path, x, y, w, h); break;
    case mtSechseck: AddHexagonHPath(path, x, y, w, h); break;
    case mtSchraeg1: AddSlantRightPath(path, x, y, w, h); break;
    case mtSchraeg2: AddSlantLeftPath(path, x, y, w, h); break;
    default: break;
    }
}

// An element of a vertical band in the box (x, y, w, h).
void AddVElement(TGPGraphicsPath& path, int kind, float x, float y, float w, float h)
{
    switch (kind) {
    case mtRechteck: path.AddRectangle(TGPRectF(x, y, w, h)); break;
    case mtOval: path.AddEllipse(x, y, w, h); break;
    case mtRaute: AddRhombusPath(path, x, y, w, h); break;
    case mtSechseck: AddHexagonVPath(path, x, y, w, h); break;
    case mtSchraeg1: AddSlantDownPath(path, x, y, w, h); break;
    case mtSchraeg2: AddSlantUpPath(path, x, y, w, h); break;
    default: break;
    }
}

// A step that does not move on (zero, negative, not a number) would never
// leave the band.
bool Advances(float step)
{
    return std::isfinite(step) && step > 0;
}

// What of the surface can show, in world units, grown by a device pixel:
// none on a surface without device pixels (a recorded picture), where
// every element is kept.
std::optional<QRectF> ShownOf(const TGPGraphics& graphics)
{
    if (!TGPRasterTarget::HasDevicePixels(graphics.GetPainter()))
        return std::nullopt;
    const QRectF shown = graphics.GetVisibleClipBounds().ToQRectF();
    const double pixel = DevicePixelsPerUnit(graphics) > 0 ? 1 / DevicePixelsPerUnit(graphics) : 0;
    return shown.adjusted(-pixel, -pixel, pixel, pixel);
}

// The elements K in [0, count) of a row placed at origin + K * step along
// the band (step of either sign), each reaching length onward from its
// place and reach beyond both its ends, that come into [low, high]: the
// first and one past the last. A row over a field far larger than the
// page is stepped over to what shows instead of walked.
std::pair<long long, long long> ElementsWithin(double origin, double step, long long count, double length,
                                               double reach, double low, double high)
{
    const double a = (low - length - reach - origin) / step;
    const double b = (high + reach - origin) / step;
    const double first = std::ceil(std::min(a, b)), last = std::floor(std::max(a, b));
    if (!(first <= last))
        return {0, 0};
    const long long from = first <= 0 ? 0 : first >= double(count) ? count : (long long)first;
    const long long to = last < 0 ? 0 : last >= double(count) ? count : (long long)last + 1;
    return {from, std::max(from, to)};
}

} // namespace

TFeldLinie::TFeldLinie(TFeldBereich* bereich, TPreview* view, float x, float y) : TFeldBasis(bereich, view, x, y)
{
    Typ = ftLinie;
    Drehbar = true;
}

QString TFeldLinie::GetTypName() const
{
    switch (LineKind) {
    case lkRahmen: return QStringLiteral("Linie: Rahmen");
    case lkHorizontal: return QStringLiteral("horiz. Linie");
    case lkVertikal: return QStringLiteral("vert. Linie");
    default: return QString();
    }
}

void TFeldLinie::Assign(const TFeldBasis& other)
{
    TFeldBasis::Assign(other);
    const auto* o = dynamic_cast<const TFeldLinie*>(&other);
    if (!o)
        return;
    LineKind = o->LineKind;
    Thickness = o->Thickness;
    ShowBackground = o->ShowBackground;
    LineBlend = o->LineBlend;
    PatternOn = o->PatternOn;
    PatternKind = o->PatternKind;
    PatternBlend = o->PatternBlend;
    PatternHeight = o->PatternHeight;
    ElementLength = o->ElementLength;
    ElementGap = o->ElementGap;
}

// --- record ------------------------------------------------------------------------------------

void TFeldLinie::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftLinie));
    TFeldBasis::WriteTo(writer);
    writer.WriteInteger(LineKind);
    writer.WriteInteger(Thickness);
    writer.WriteBoolean(ShowBackground);
    WriteBlend(writer, LineBlend);
    writer.WriteBoolean(PatternOn);
    writer.WriteInteger(PatternKind);
    WriteBlend(writer, PatternBlend);
    writer.WriteInteger(PatternHeight);
    writer.WriteInteger(ElementLength);
    writer.WriteInteger(ElementGap);
}

void TFeldLinie::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    LineKind = quint8(reader.ReadInteger());
    Thickness = reader.ReadInteger();
    ShowBackground = reader.ReadBoolean();
    LineBlend = ReadBlend(reader);
    PatternOn = reader.ReadBoolean();
    PatternKind = quint8(reader.ReadInteger());
    PatternBlend = ReadBlend(reader);
    PatternHeight = reader.ReadInteger();
    ElementLength = reader.ReadInteger();
    ElementGap = reader.ReadInteger();
    ClampValues();
}

void TFeldLinie::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

void TFeldLinie::ClampValues()
{
    // A damaged record draws a sane line: the values stay within what the
    // line dialog lets a user set.
    if (LineKind > lkVertikal)
        LineKind = lkHorizontal;
    if (PatternKind > mtSchraeg2)
        PatternKind = mtKeins;
    Thickness = std::clamp(Thickness, 0, 500);
    PatternHeight = std::clamp(PatternHeight, 10, 100);
    ElementLength = std::clamp(ElementLength, 10, 400);
    ElementGap = std::clamp(ElementGap, 10, 400);
}

// --- drawing -----------------------------------------------------------------------------------

void TFeldLinie::Draw(TMyGraphics& graphics)
{
    TGraphicsStateSaver restore(graphics);
    BeginDraw(graphics);
    DrawBase(graphics);
    if (FeldDraftMode) {
        DrawDraftName(graphics, DrawRect, GetTypName());
        return;
    }
    if (AngleDeg != 0)
        graphics.RotateTransform(-AngleDeg);
    PlacedElements = 0;
    DrawLine(graphics, TGPRectF(DrawRect), float(Thickness));
}

void TFeldLinie::DrawLine(TGPGraphics& graphics, const TGPRectF& R, float t)
{
    switch (LineKind) {
    case lkHorizontal:
        DrawHBand(graphics, R, false, PatternKind, TGPRectF(R.X, R.Y + (R.Height - t) / 2, R.Width, t));
        break;
    case lkVertikal:
        DrawVBand(graphics, R, false, PatternKind, TGPRectF(R.X + (R.Width - t) / 2, R.Y, t, R.Height));
        break;
    case lkRahmen:
        DrawHBand(graphics, R, false, PatternKind, TGPRectF(R.X, R.Y, R.Width, t));
        DrawVBand(graphics, R, false, PatternKind, TGPRectF(R.GetRight() - t, R.Y + t, t, R.Height - 2 * t));
        DrawHBand(graphics, R, true, PatternKind, TGPRectF(R.X, R.GetBottom() - t, R.Width, t));
        DrawVBand(graphics, R, true, PatternKind, TGPRectF(R.X, R.Y + t, t, R.Height - 2 * t));
        break;
    default:
        break;
    }
}

void TFeldLinie::DrawHBand(TGPGraphics& graphics, const TGPRectF& R, bool reverse, int kind, const TGPRectF& B)
{
    if (!PatternOn || ShowBackground)
        DrawBlendRecClipped(graphics, R, B, LineBlend);
    if (!PatternOn)
        return;
    const float d = float(PatternHeight) * B.Height / 100;
    const TGPRectF P(B.X, B.Y + (B.Height - d) / 2, B.Width, d);
    if (kind == mtKeins) {
        DrawBlendRecClipped(graphics, R, P, PatternBlend);
        return;
    }
    const float e = d * float(ElementLength) / 100;
    const float s = e + d * float(ElementGap) / 100;
    if (!Advances(s))
        return;
    // Seen from the far end the slants change sides, so that they run the
    // same way round a frame.
    if (reverse && (kind == mtSchraeg1 || kind == mtSchraeg2))
        kind = kind == mtSchraeg1 ? mtSchraeg2 : mtSchraeg1;
    // The row from the band's start up to its end (from its end back with
    // reverse), at most MaxBandElements, placed as the row always placed
    // them; of them only those that can show go into the path.
    const std::optional<QRectF> shown = ShownOf(graphics);
    const double reach = std::fabs(double(e)) + std::fabs(double(d));
    const auto shows = [&](float x) {
        return !shown || (double(x) + e + reach >= shown->left() && double(x) - reach <= shown->right());
    };
    TGPGraphicsPath path;
    int placed = 0, count = 0;
    if (!reverse) {
        for (float x = P.X; x < B.GetRight() && count < MaxBandElements; x += s, ++count)
            if (shows(x)) {
                AddHElement(path, kind, x, P.Y, e, d);
                ++placed;
            }
    } else {
        for (float x = P.GetRight() - e; x >= B.X && count < MaxBandElements; x -= s, ++count)
            if (shows(x)) {
                AddHElement(path, kind, x, P.Y, e, d);
                ++placed;
            }
    }
    PlacedElements += placed;
    if (placed > 0)
        DrawElements(graphics, path, R);
}

void TFeldLinie::DrawVBand(TGPGraphics& graphics, const TGPRectF& R, bool reverse, int kind, const TGPRectF& B)
{
    if (!PatternOn || ShowBackground)
        DrawBlendRecClipped(graphics, R, B, LineBlend);
    if (!PatternOn)
        return;
    const float d = float(PatternHeight) * B.Width / 100;
    TGPRectF P(B.X + (B.Width - d) / 2, B.Y, d, B.Height);
    if (kind == mtKeins) {
        DrawBlendRecClipped(graphics, R, P, PatternBlend);
        return;
    }
    const float e = d * float(ElementLength) / 100;
    const float gap = d * float(ElementGap) / 100;
    const float s = e + gap;
    if (!Advances(s))
        return;
    const double steps = double(P.Height) / s;
    if (!(steps >= 0.5))
        return;
    const int n = std::min(Round(std::min(steps, double(MaxBandElements))), MaxBandElements);
    P.Y = B.Y + (B.Height - float(n) * s) / 2;
    P.Height = float(n) * s;
    // Of the row only the elements that can show, each placed as the row
    // always placed it.
    const auto at = [&](long long i) {
        return reverse ? P.Y + float(n) * s - gap / 2 - e - float(i) * s : P.Y + gap / 2 + float(i) * s;
    };
    const std::optional<QRectF> shown = ShownOf(graphics);
    const auto [first, last] = shown ? ElementsWithin(double(at(0)), reverse ? -double(s) : double(s), n, e,
                                                      std::fabs(double(e)) + std::fabs(double(d)), shown->top(),
                                                      shown->bottom())
                                     : std::pair<long long, long long>(0, n);
    TGPGraphicsPath path;
    for (long long i = first; i < last; ++i)
        AddVElement(path, kind, P.X, at(i), d, e);
    PlacedElements += int(last - first);
    if (last > first)
        DrawElements(graphics, path, R);
}

void TFeldLinie::DrawElements(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& R)
{
    // The last element of a row and the slanted ones reach past the band's
    // end; the field's rectangle bounds them.
    TGraphicsStateSaver restore(graphics);
    graphics.IntersectClip(R);
    DrawBlendRecInPath(graphics, path, R, PatternBlend);
}

// --- the dialog's samples ----------------------------------------------------------------------

void DrawLineBandGdi(const TFeldLinie& feld, QPainter& canvas, const TRect& fieldRect, bool reverse, int kind,
                     const TRect& band)
{
    constexpr int Steps = 128, Factor = 2;
    const TRect clip{std::max(band.Left, fieldRect.Left), std::max(band.Top, fieldRect.Top),
                     std::min(band.Right, fieldRect.Right), std::min(band.Bottom, fieldRect.Bottom)};
    if (!feld.PatternOn || feld.ShowBackground)
        GdiBlendFillRect(canvas, clip, band, feld.LineBlend.Color1, feld.LineBlend.Color2, feld.LineBlend.Mode, Steps,
                         Factor);
    if (!feld.PatternOn)
        return;
    const int bandHeight = band.Bottom - band.Top;
    const int d = Round(double(bandHeight) * feld.PatternHeight / 100);
    const int top = band.Top + (bandHeight - d) / 2;
    if (kind == mtKeins) {
        // Without elements the pattern is an inner band in the pattern's
        // colours, as the page draws it.
        const TRect inner{band.Left, top, band.Right, top + d};
        const TRect innerClip{clip.Left, std::max(inner.Top, clip.Top), clip.Right, std::min(inner.Bottom, clip.Bottom)};
        if (innerClip.Right > innerClip.Left && innerClip.Bottom > innerClip.Top)
            GdiBlendFillRect(canvas, innerClip, inner, feld.PatternBlend.Color1, feld.PatternBlend.Color2,
                             feld.PatternBlend.Mode, Steps, Factor);
        return;
    }
    const int e = Round(double(d) * feld.ElementLength / 100);
    const int s = Round(double(d) * feld.ElementGap / 100) + e;
    if (s <= 0)
        return;
    if (reverse && (kind == mtSchraeg1 || kind == mtSchraeg2))
        kind = kind == mtSchraeg1 ? mtSchraeg2 : mtSchraeg1;
    const TGPMatrix toDevice = TGPMatrix::FromQTransform(canvas.worldTransform());
    TGPRegion elements;
    elements.MakeEmpty();
    auto add = [&](int x) {
        const TRect r{x, top, x + e, top + d};
        switch (kind) {
        case mtRechteck: elements.Union(RectRegion(r, toDevice)); break;
        case mtOval: elements.Union(EllipseRegion(r, toDevice)); break;
        case mtRaute: elements.Union(RhombusRegion(r, toDevice)); break;
        case mtSechseck: elements.Union(HexagonRegion(r, toDevice)); break;
        case mtSchraeg1: elements.Union(SlantRightRegion(r, toDevice)); break;
        case mtSchraeg2: elements.Union(SlantLeftRegion(r, toDevice)); break;
        default: break;
        }
    };
    int count = 0;
    if (!reverse) {
        for (int x = band.Left; x < band.Right && count < MaxBandElements; x += s, ++count)
            add(x);
    } else {
        for (int x = band.Right - e; x >= band.Left && count < MaxBandElements; x -= s, ++count)
            add(x);
    }
    // The band in device units, normalised.
    const QRect device = canvas.worldTransform().mapRect(band.ToQRect()).normalized();
    elements.Intersect(TGPRectF(float(device.x()), float(device.y()), float(device.width()), float(device.height())));
    QRegion region;
    for (const TGPRect& scan : elements.GetRegionScans())
        region += QRect(scan.X, scan.Y, scan.Width, scan.Height);
    GdiBlendFillRgn(canvas, region, fieldRect, feld.PatternBlend.Color1, feld.PatternBlend.Color2,
                    feld.PatternBlend.Mode, Steps, Factor);
}
