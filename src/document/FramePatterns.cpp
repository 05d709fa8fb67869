#include "document/FramePatterns.h"

#include "document/TFeldRahmen.h"
#include "fills/FillSupport.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/gdiplus/GPCourses.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// An edge in its own coordinates: p runs along the edge in the direction of
// travel, q across it; Vertical edges have p on y.
struct TEdgeFrame
{
    bool Vertical = false;
    float Dir = 1;        // +1 when p grows along the travel
    float Outer = 0, Base = 0, Inner = 0;
    float SpanStart = 0, SpanEnd = 0, Final = 0;

    TGPPointF Point(float p, float q) const { return Vertical ? TGPPointF(q, p) : TGPPointF(p, q); }
};

TEdgeFrame EdgeOf(const TGPRectF& B, int side, const TRMusterInfo& rec)
{
    const float t = float(rec.Thickness), f = float(rec.HeightOut), g = float(rec.HeightIn);
    TEdgeFrame e;
    // side: 0 top, 1 right, 2 bottom, 3 left; inward sign of the levels.
    const float in = side == 0 || side == 3 ? 1.0f : -1.0f;
    e.Vertical = side == 1 || side == 3;
    e.Dir = side == 0 || side == 1 ? 1.0f : -1.0f;
    const float edge = side == 0 ? B.GetTop() : side == 1 ? B.GetRight() : side == 2 ? B.GetBottom() : B.GetLeft();
    e.Outer = edge + in * t;
    e.Base = e.Outer + in * f;
    e.Inner = e.Base + in * g;
    const float lo = e.Vertical ? B.GetTop() : B.GetLeft(), hi = e.Vertical ? B.GetBottom() : B.GetRight();
    e.SpanStart = e.Dir > 0 ? lo + f : hi - f;
    e.SpanEnd = e.Dir > 0 ? hi - f : lo + f;
    e.Final = e.SpanEnd - e.Dir * t;
    return e;
}

// One rise from the current point S = (x, y0) to E = (x + a, y1) in edge
// coordinates, of rise kind `kind`.
void AddRise(TGPGraphicsPath& path, const TEdgeFrame& e, float x, float y0, float a, float y1, int kind)
{
    const TGPPointF E = e.Point(x + a, y1);
    if (kind <= 0 || kind > 10 || a == 0) {
        path.AddLine(e.Point(x, y0), E);
        return;
    }
    const float mx = x + a / 2, my = (y0 + y1) / 2;
    const bool out = y1 != e.Base;
    auto lines = [&](std::initializer_list<TGPPointF> points) {
        TGPPointF from = e.Point(x, y0);
        for (const TGPPointF& p : points) {
            path.AddLine(from, p);
            from = p;
        }
        path.AddLine(from, E);
    };
    auto bezier = [&](TGPPointF c1, TGPPointF c2) { path.AddBezier(e.Point(x, y0), c1, c2, E); };
    switch (kind) {
    case 1:
        out ? lines({e.Point(x, my), e.Point(mx, y1)}) : lines({e.Point(mx, y0), e.Point(x + a, my)});
        break;
    case 2:
        out ? lines({e.Point(x, my), e.Point(mx, my), e.Point(mx, y1)})
            : lines({e.Point(mx, y0), e.Point(mx, my), e.Point(x + a, my)});
        break;
    case 3:
        out ? bezier(e.Point(x, my), e.Point(mx, y1)) : bezier(e.Point(mx, y0), e.Point(x + a, my));
        break;
    case 4:
        out ? bezier(e.Point(mx, y0), e.Point(x + a, my)) : bezier(e.Point(x, my), e.Point(mx, y1));
        break;
    case 5:
        out ? bezier(e.Point(x, y1), e.Point(x, y1)) : bezier(e.Point(x + a, y0), e.Point(x + a, y0));
        break;
    case 6:
        out ? bezier(e.Point(x + a, y0), e.Point(x + a, y0)) : bezier(e.Point(x, y1), e.Point(x, y1));
        break;
    case 7: bezier(e.Point(x, y1), e.Point(x + a, y0)); break;
    case 8: bezier(e.Point(x + a, y0), e.Point(x, y1)); break;
    case 9: bezier(e.Point(x, 2 * y1 - y0), e.Point(x + a, 2 * y0 - y1)); break;
    case 10: bezier(e.Point(x + 2 * a, y0), e.Point(x - a, y1)); break;
    default: break;
    }
}

// The course of one edge of the band. With Shows (world units), periods
// that cannot reach it are one line along the base, their ends where the
// walk always puts them: a band of short periods round a field of metres
// is built and stroked where the page shows it only.
void AddEdge(TGPGraphicsPath& path, const TGPRectF& band, int side, const TRMusterInfo& rec,
             const TGPRectF* Shows = nullptr)
{
    const TEdgeFrame e = EdgeOf(band, side, rec);
    const TGPPointF last = path.GetLastPoint();
    float x = e.Vertical ? last.Y : last.X;
    float y = e.Vertical ? last.X : last.Y;
    auto lineTo = [&](float p, float q) {
        path.AddLine(e.Point(x, y), e.Point(p, q));
        x = p;
        y = q;
    };
    const qint64 W = Round(double(std::abs(e.SpanEnd - e.SpanStart)));
    const qint64 L = rec.Length;
    // A period of no length has no pattern; plain 64-bit arithmetic, no
    // wrap-around.
    qint64 n = L > 0 ? W / L : 0;
    qint64 rem = L > 0 ? W % L : W;
    qint64 period = L;
    if (n > 0 && rec.Dynamic && rem > 2) {
        period = L + rem / n;
        rem = W - period * n;
    }
    n = std::clamp<qint64>(n, 0, std::min<qint64>(W / MinPatternLength + 1, MaxPatternPeriods));
    lineTo(e.SpanStart + e.Dir * float(rem >> 1), e.Base);
    if (n > 0) {
        const float Lp = float(period);
        std::array<float, 8> part{};
        float sum = 0;
        for (size_t i = 0; i < 8; ++i) {
            part[i] = Lp * float(rec.Parts[i]) / 100;
            sum += part[i];
        }
        const float rest = Lp - sum;
        const int type = rec.PatternType;
        const float level1 = type == 0 || type == 2 ? e.Outer : type == 1 || type == 3 ? e.Inner : e.Base;
        const float level2 = type == 1 || type == 2 ? e.Outer : type == 0 || type == 3 ? e.Inner : e.Base;
        auto rise = [&](float length, float to, int kind) {
            const float a = e.Dir * length;
            AddRise(path, e, x, y, a, to, kind);
            x += a;
            y = to;
        };
        // What can show, across and along the edge: a period reaches as far
        // as its levels, its curves' control points (a period further along
        // and back) and the pen's mitres.
        bool edgeShows = true;
        float showFrom = 0, showTo = 0;
        if (Shows) {
            const float t = float(rec.Thickness);
            const float levels = std::abs(e.Inner - e.Outer) + std::abs(e.Base - e.Outer);
            const float reachAcross = 2 * levels + 10 * t + 2, reachAlong = 2 * Lp + 10 * t + 2;
            const float lo = std::min({e.Outer, e.Base, e.Inner}) - reachAcross;
            const float hi = std::max({e.Outer, e.Base, e.Inner}) + reachAcross;
            const float acrossFrom = e.Vertical ? Shows->GetLeft() : Shows->GetTop();
            const float acrossTo = e.Vertical ? Shows->GetRight() : Shows->GetBottom();
            edgeShows = hi >= acrossFrom && lo <= acrossTo;
            showFrom = (e.Vertical ? Shows->GetTop() : Shows->GetLeft()) - reachAlong;
            showTo = (e.Vertical ? Shows->GetBottom() : Shows->GetRight()) + reachAlong;
        }
        // The start of a run of periods left out, or none.
        std::optional<float> skipped;
        for (qint64 i = 0; i < n; ++i) {
            if (Shows) {
                const float end = x + e.Dir * Lp;
                if (!edgeShows || std::max(x, end) < showFrom || std::min(x, end) > showTo) {
                    if (!skipped)
                        skipped = x;
                    // The same steps as the period's own, without its figure.
                    x = x + e.Dir * part[0];
                    for (size_t k = 1; k < 8; ++k)
                        x = x + e.Dir * part[k];
                    x = x + e.Dir * rest;
                    continue;
                }
                if (skipped) {
                    const float to = x;
                    x = *skipped;
                    lineTo(to, e.Base);
                    skipped.reset();
                }
            }
            lineTo(x + e.Dir * part[0], e.Base);
            rise(part[1], level1, rec.Rises[0]);
            lineTo(x + e.Dir * part[2], level1);
            rise(part[3], e.Base, rec.Rises[1]);
            lineTo(x + e.Dir * part[4], e.Base);
            rise(part[5], level2, rec.Rises[2]);
            lineTo(x + e.Dir * part[6], level2);
            rise(part[7], e.Base, rec.Rises[3]);
            lineTo(x + e.Dir * rest, e.Base);
        }
        if (skipped) {
            const float to = x;
            x = *skipped;
            lineTo(to, e.Base);
        }
    }
    lineTo(e.Final, e.Base);
}

// The part of the world a drawing on Graphics can show, when it is a
// finite rectangle: none on a surface without device pixels (a recorded
// picture), which keeps every period.
std::optional<TGPRectF> ShownPart(const TGPGraphics& graphics)
{
    if (!TGPRasterTarget::HasDevicePixels(graphics.GetPainter()))
        return std::nullopt;
    const TGPRectF r = graphics.GetVisibleClipBounds();
    if (!std::isfinite(r.X) || !std::isfinite(r.Y) || !std::isfinite(r.Width) || !std::isfinite(r.Height)
        || std::abs(r.Width) > 1e12f || std::abs(r.Height) > 1e12f)
        return std::nullopt;
    return r;
}

// The pen of a band's course, solid with flat caps: mitred corners (a right
// angle is well inside the miter limit) that turn into bevels beyond the
// limit, as the course has a corner at every step of its flattened curves.
TGPPen BandPen(ARGB colour, float width)
{
    TGPPen pen(colour, width);
    pen.SetLineJoin(TGPLineJoin::MiterClipped);
    return pen;
}

// How finely a band's curves are flattened (device pixels): within a
// quarter pixel where a period is shorter than a few pixels (its curves
// show no detail finer than that), else as every path (0).
double BandFlatPixels(const TGPGraphics& graphics, const TRMusterInfo& rec)
{
    const QTransform t = graphics.WorldToDevice();
    const double scale = std::sqrt(std::abs(t.determinant()));
    return double(rec.Length) * scale < 4 ? 0.25 : 0;
}

// The first point of a band's course: the top-left end of the base lines.
TGPPointF BandStart(const TGPRectF& Q, const TRMusterInfo& rec)
{
    const float ft = float(rec.HeightOut) + float(rec.Thickness);
    return {Q.GetLeft() + ft, Q.GetTop() + ft};
}

// The colours of a sequence; oscillating ones run back without repeating
// their ends.
QList<quint32> SequenceColours(const TRMusterInfo& rec)
{
    QList<quint32> colours(rec.Colours.begin(), rec.Colours.end());
    if (rec.Oscillating && colours.size() > 2)
        for (qsizetype i = qsizetype(rec.Colours.size()) - 2; i >= 1; --i)
            colours.append(rec.Colours[size_t(i)]);
    return colours;
}

// Fills the pen's stroke of the course with count steps over the run
// rectangle in the direction of the edge (0 left to right, 1 top to
// bottom, 2 right to left, 3 bottom to top), each a gradient from the current colour of the cyclic list to
// the next: one brush with a colour stop at every step. Index continues
// from run to run.
void FillColourRun(TGPGraphics& graphics, const TGPGraphicsPath& course, const TGPPen& pen, const TGPRectF& run,
                   int side, const QList<quint32>& colours, int count, int& index, double flatPixels)
{
    const int n = int(colours.size());
    if (count <= 0 || n == 0 || run.IsEmptyArea())
        return;
    index = ((index % n) + n) % n;
    std::vector<ARGB> stops(size_t(count) + 1);
    std::vector<float> positions(size_t(count) + 1);
    for (int k = 0; k <= count; ++k) {
        stops[size_t(k)] = ColorToARGB(colours[(index + k) % n]);
        positions[size_t(k)] = float(k) / float(count);
    }
    index = (index + count) % n;
    const float l = run.GetLeft(), t = run.GetTop(), r = run.GetRight(), b = run.GetBottom();
    const float my = (t + b) / 2, mx = (l + r) / 2;
    const TGPPointF from = side == 0 ? TGPPointF(l, my) : side == 1 ? TGPPointF(mx, t) : side == 2 ? TGPPointF(r, my) : TGPPointF(mx, b);
    const TGPPointF to = side == 0 ? TGPPointF(r, my) : side == 1 ? TGPPointF(mx, b) : side == 2 ? TGPPointF(l, my) : TGPPointF(mx, t);
    TGPLinearGradientBrush brush(from, to, stops.front(), stops.back());
    brush.SetInterpolationColors(stops.data(), positions.data(), count + 1);
    DrawCourse(graphics, pen, brush, course, false, flatPixels);
}

// A band coloured by its colour sequence: every edge's stroke is filled
// with the colour run of that edge.
bool DrawColourSequence(TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec)
{
    const QList<quint32> colours = SequenceColours(rec);
    const qint64 count = colours.size();
    const qint64 spacing = rec.ColourSpacing;
    if (count <= 0 || spacing <= 0 || !std::isfinite(Q.Width + Q.Height))
        return false;
    const qint64 P = Round(double(Q.Width + Q.Height) * 2 - double(spacing));
    const qint64 cycles = P / (count * spacing);
    if (cycles <= 0)
        return false;
    const qint64 w = cycles * count;
    const double e = double(P) / double(w);
    qint64 top = Round(double(Q.Width) / e), bottom = top;
    qint64 left = qint64(std::trunc(double(Q.Height) / e)), right = left;
    switch (w - 2 * (top + left)) {
    case -2:
        --top;
        --bottom;
        break;
    case -1: --bottom; break;
    case 1: ++right; break;
    case 2:
        ++right;
        ++left;
        break;
    default: break;
    }
    const float t = float(rec.Thickness), f = float(rec.HeightOut);
    const float h = float(rec.HeightOut) + float(rec.HeightIn) + 2 * t;
    const float W = float(Round(double(Q.Width))), H = float(Round(double(Q.Height)));
    int index = 0;
    TGPPen pen = BandPen(aclBlack, t);
    auto edge = [&](int side, const TGPRectF& box, const TGPRectF& run, qint64 steps, TGPPointF start) {
        TGPGraphicsPath path;
        path.AddLine(start, start);
        const std::optional<TGPRectF> shows = ShownPart(graphics);
        AddEdge(path, box, side, rec, shows ? &*shows : nullptr);
        TGPRectF area = run;
        if (!area.Intersect(box))
            return;
        TGraphicsStateSaver state(graphics);
        graphics.IntersectClip(area);
        FillColourRun(graphics, path, pen, run, side, colours, int(std::clamp<qint64>(steps, 0, MaxColourSteps)), index,
                      BandFlatPixels(graphics, rec));
    };
    const float l = Q.GetLeft(), tp = Q.GetTop(), r = Q.GetRight(), b = Q.GetBottom();
    const TGPRectF topBox(l, tp, W, h), rightBox(r - h, tp, h, H), bottomBox(l, b - h, W, h), leftBox(l, tp, h, H);
    edge(0, topBox, TGPRectF(l + f, tp, W - 2 * f, h), top, {l + f + t, tp + f + t});
    edge(1, rightBox, TGPRectF(r - h, tp + f, h, H - 2 * f), right, {r - f - t, tp + f + t});
    edge(2, bottomBox, TGPRectF(l + f, b - h, W - 2 * f, h), bottom, {l + W - f - t, b - f - t});
    edge(3, leftBox, TGPRectF(l, tp + f, h, H - 2 * f), left, {l + f + t, tp + H - f - t});
    return true;
}

} // namespace

void AddPatternEdgeH(TGPGraphicsPath& path, const TGPRectF& band, bool bottom, const TRMusterInfo& rec)
{
    AddEdge(path, band, bottom ? 2 : 0, rec);
}

void AddPatternEdgeV(TGPGraphicsPath& path, const TGPRectF& band, bool left, const TRMusterInfo& rec)
{
    AddEdge(path, band, left ? 3 : 1, rec);
}

TGPGraphicsPath PatternBandCourse(const TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec)
{
    TGPGraphicsPath path;
    const TGPPointF start = BandStart(Q, rec);
    path.AddLine(start, start);
    const std::optional<TGPRectF> shows = ShownPart(graphics);
    for (int side = 0; side < 4; ++side)
        AddEdge(path, Q, side, rec, shows ? &*shows : nullptr);
    path.CloseFigure();
    return path;
}

bool DrawPatternBand(TGPGraphics& graphics, const TGPRectF& Q, const TRMusterInfo& rec)
{
    if (rec.UseColourSequence)
        return DrawColourSequence(graphics, Q, rec);
    const TGPGraphicsPath path = PatternBandCourse(graphics, Q, rec);
    // A course that runs back and forth a thousand times is stroked and
    // filled by the course drawing, far quicker than by the painter.
    const ARGB colour = ColorToARGB(rec.Colour);
    DrawCourse(graphics, BandPen(colour, float(rec.Thickness)), TGPSolidBrush(colour), path, true,
               BandFlatPixels(graphics, rec));
    return true;
}

void DrawMusterRahmen(QPainter& canvas, const QRect& rect, const TRMusterInfo& rec, double pixelsPerUnit)
{
    // The top edge built in model units on the rectangle in model units,
    // then scaled to the device.
    const double k = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    const TGPRectF band(float(rect.left() / k), float(rect.top() / k), float(rect.width() / k),
                        float(rect.height() / k));
    const float t = float(rec.Thickness);
    const TGPRectF inner(band.X + t, band.Y + t, band.Width - 2 * t, band.Height - 2 * t);
    TGPGraphicsPath path;
    const TGPPointF start(inner.GetLeft() + float(rec.HeightOut), inner.GetTop() + float(rec.HeightOut) + t);
    path.AddLine(start, start);
    AddEdge(path, inner, 0, rec);
    QPainterPath outline = path.ToQPainterPath();
    outline.closeSubpath();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.scale(k, k);
    QPen pen(QColor::fromRgba(ColorToARGB(rec.Colour)));
    pen.setWidthF(std::max(1.0 / k, double(rec.Thickness)));
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(outline);
    canvas.restore();
}
