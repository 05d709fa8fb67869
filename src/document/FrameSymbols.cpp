#include "document/FrameSymbols.h"

#include "document/TFeldRahmen.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "platform/gdiplus/SymbolGlyphs.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPMetafile.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Largest symbol font size drawn, in points; beyond it no symbol fits a
// page anyway.
constexpr qint32 MaxSymbolPoints = 10000;

using TQuad = std::array<TGPPointF, 4>;

// The number of symbols of length `symbol` spaced by d along an edge of
// length `edge`: whole symbols only; a divisor of 0 or less gives none.
int SymbolCount(float edge, float symbol, qint32 d, int most = MaxSymbolsPerEdge)
{
    const qint64 divisor = qint64(Round(double(symbol))) + d;
    if (divisor <= 0 || !std::isfinite(edge))
        return 0;
    const qint64 n = qint64(Round(double(edge) + d)) / divisor;
    return int(std::clamp<qint64>(n, 0, most));
}

// How the size of the symbols changes along one row or column, counted in
// levels below the full size: a run starts at level Start and moves by Dir
// (+1 smaller, -1 larger, 0 none) after each symbol; K levels lead to the
// smallest size.
struct TVariation
{
    bool Pairs = true;
    float Start = 0;
    float Dir = 0;
    float K = 1;
};

TVariation VariationOf(int variation, int n, bool column)
{
    TVariation v;
    v.Pairs = variation <= 2 || variation > 6;
    v.K = variation == 1 || variation == 2 ? float(n) / 2 : float(n);
    bool small = false; // starts smallest and grows
    switch (variation) {
    case 1:
    case 3: break;
    case 2:
    case 4: small = true; break;
    case 5: small = column; break;
    case 6: small = !column; break;
    default: return v;
    }
    v.Start = small ? v.K : 0;
    v.Dir = small ? -1 : 1;
    return v;
}

// One row or column: N boxes of full size from First (one end) to Last (the
// other end), Step apart along the axis (Vertical: y). Pairs fill from both
// ends toward the middle; a walk goes from First to Last. Columns leave
// both end positions to the rows. Place gets each box with its level.
struct TSymbolRun
{
    int N = 0;
    float Step = 0;
    bool Vertical = false;
    bool Column = false;
    TGPRectF First, Last;
    TVariation Var;

    void Run(const std::function<void(const TGPRectF&, float)>& place) const
    {
        if (N <= 0)
            return;
        TGPRectF a = First, b = Last;
        // A box extends from its anchor toward the far end of the run.
        const float sign = (Vertical ? First.Height : First.Width) >= 0 ? 1.0f : -1.0f;
        auto move = [&](TGPRectF& box, float by) { (Vertical ? box.Y : box.X) += by; };
        float level = Var.Start;
        if (Var.Pairs) {
            for (int i = 0; i < N / 2; ++i) {
                if (!Column || i > 0) {
                    place(a, level);
                    place(b, level);
                }
                move(a, sign * Step);
                move(b, -sign * Step);
                level += Var.Dir;
            }
            if (N % 2 == 1)
                place(a, level);
            return;
        }
        const int steps = Column ? N - 1 : N;
        for (int s = 1; s <= steps; ++s) {
            if (!Column || s >= 2)
                place(a, level);
            move(a, sign * Step);
            level += Var.Dir;
        }
    }
};

using TPlace = std::function<void(const TGPRectF&, float)>;

// The top and bottom rows of n boxes w x h on Q, step apart.
void RunRows(const TGPRectF& Q, int n, float w, float h, float step, int variation, const TPlace& top,
             const TPlace& bottom)
{
    TSymbolRun row;
    row.N = n;
    row.Step = step;
    row.Var = VariationOf(variation, n, false);
    row.First = TGPRectF(Q.GetLeft(), Q.GetTop(), w, h);
    row.Last = TGPRectF(Q.GetRight(), Q.GetTop(), -w, h);
    row.Run(top);
    // The bottom row walks from its right end; pairs start on the left.
    row.First = TGPRectF(Q.GetRight(), Q.GetBottom(), -w, -h);
    row.Last = TGPRectF(Q.GetLeft(), Q.GetBottom(), w, -h);
    if (row.Var.Pairs)
        std::swap(row.First, row.Last);
    row.Run(bottom);
}

// The left and right columns of n boxes on Q, across wide and along long,
// step apart.
void RunColumns(const TGPRectF& Q, int n, float across, float along, float step, int variation, const TPlace& left,
                const TPlace& right)
{
    TSymbolRun column;
    column.N = n;
    column.Vertical = true;
    column.Column = true;
    column.Step = step;
    column.Var = VariationOf(variation, n, true);
    const TGPRectF leftTop(Q.GetLeft(), Q.GetTop(), across, along), leftBottom(Q.GetLeft(), Q.GetBottom(), across, -along);
    // Pairs start with the top box; the left column walks upward, the
    // right one downward.
    column.First = column.Var.Pairs ? leftTop : leftBottom;
    column.Last = column.Var.Pairs ? leftBottom : leftTop;
    column.Run(left);
    column.First = TGPRectF(Q.GetRight(), Q.GetTop(), -across, along);
    column.Last = TGPRectF(Q.GetRight(), Q.GetBottom(), -across, -along);
    column.Run(right);
}

// Spacing of n symbols of length `symbol` over `edge`.
float Spacing(int n, float edge, float symbol, qint32 d, bool fixed)
{
    if (fixed || n <= 1)
        return float(d);
    return (edge - float(n) * symbol) / float(n - 1);
}

// Grows (by < 0) or shrinks a box about its centre, whichever way it
// extends from its anchor.
void ShrinkBox(TGPRectF& box, float dx, float dy)
{
    const float sx = box.Width >= 0 ? 1.0f : -1.0f, sy = box.Height >= 0 ? 1.0f : -1.0f;
    box.X += sx * dx;
    box.Width -= sx * 2 * dx;
    box.Y += sy * dy;
    box.Height -= sy * 2 * dy;
}

TGPRectF Grown(TGPRectF r, float dx, float dy)
{
    r.X -= dx;
    r.Width += 2 * dx;
    r.Y -= dy;
    r.Height += 2 * dy;
    return r;
}

} // namespace

void DrawFrameBand(TGPGraphics& graphics, const TGPRectF& R, const TFeldRahmen& frame)
{
    // A band wider than the frame looks no different at the frame's size.
    const float limit = std::max(std::abs(R.Width), std::abs(R.Height));
    const float w = std::clamp(float(frame.BandWidth), -limit, limit);
    const float l = R.GetLeft(), t = R.GetTop(), r = R.GetRight(), b = R.GetBottom();
    const TQuad left{{{l, t}, {l + w, t + w}, {l + w, b - w}, {l, b}}};
    const TQuad top{{{l, t}, {r, t}, {r - w, t + w}, {l + w, t + w}}};
    const TQuad right{{{r - w, t + w}, {r, t}, {r, b}, {r - w, b - w}}};
    const TQuad bottom{{{l + w, b - w}, {r - w, b - w}, {r, b}, {l, b}}};
    if (frame.BandFillKind == 1) {
        const TGPSolidBrush brush(ColorToARGB(frame.BandColour));
        for (const TQuad* q : {&left, &top, &right, &bottom})
            graphics.FillPolygon(brush, *q);
    } else if (frame.BandFillKind == 2 && frame.TextureImage) {
        TGPTextureBrush brush(*frame.TextureImage, TGPWrapMode::Tile);
        graphics.FillPolygon(brush, top);
        graphics.FillPolygon(brush, bottom);
        brush.RotateTransform(90);
        graphics.FillPolygon(brush, left);
        graphics.FillPolygon(brush, right);
    }
    if (frame.BevelKind == 1 || frame.BevelKind == 2) {
        const bool raised = frame.BevelKind == 1;
        const ARGB light = raised ? 0x00FFFFFFu : 0, dark = raised ? 0 : 0x00FFFFFFu;
        graphics.FillPolygon(TGPSolidBrush((48u << 24) | light), left);
        graphics.FillPolygon(TGPSolidBrush((64u << 24) | light), top);
        graphics.FillPolygon(TGPSolidBrush((48u << 24) | dark), right);
        graphics.FillPolygon(TGPSolidBrush((64u << 24) | dark), bottom);
    }
}

void DrawCharSymbol(TGPGraphics& graphics, const TGPGraphicsPath& glyph, const TGPBrush& brush, int turn,
                    const TGPRectF& box, float scale)
{
    TGPRectF b = glyph.GetBounds();
    if (scale != 1) {
        b.X *= scale;
        b.Y *= scale;
        b.Width *= scale;
        b.Height *= scale;
    }
    TGPPointF o;
    switch (turn) {
    case 1: o = {box.X + b.Y, box.Y - b.X}; break;
    case 2: o = {box.X + b.X, box.Y + b.Y}; break;
    case 3: o = {box.X - b.Y, box.Y + b.X}; break;
    default: o = {box.X - b.X, box.Y - b.Y}; break;
    }
    TGPMatrix m;
    m.Scale(scale, scale, TGPMatrixOrder::Append);
    m.RotateAt(float(90 * turn), TGPPointF(b.Width / 2, b.Height / 2), TGPMatrixOrder::Append);
    m.Translate((box.Width - b.Width) / 2 + o.X, (box.Height - b.Height) / 2 + o.Y, TGPMatrixOrder::Append);
    TGPGraphicsPath copy(glyph);
    copy.Transform(m);
    graphics.FillPath(brush, copy);
}

void DrawMetaSymbol(TGPGraphics& graphics, const TGPImage& metafile, TGPRectF box, bool flipV, bool flipH)
{
    if (flipH) {
        box.X += box.Width;
        box.Width = -box.Width;
    }
    if (flipV) {
        box.Y += box.Height;
        box.Height = -box.Height;
    }
    if (box.Width == 0 || box.Height == 0)
        return;
    graphics.DrawImage(metafile, box);
}

TGPRectF DrawCharSymbols(TGPGraphics& graphics, const TGPRectF& rect, const TFeldRahmen& frame)
{
    const TRZeichenInfo& info = frame.SymbolChar;
    const qint32 d = frame.SymbolDistance;
    const bool turn = frame.SymbolTurn;
    TGPGraphicsPath glyph;
    if (info.Size > 0 && info.Size <= MaxSymbolPoints)
        AddSymbolCharacter(glyph, info.FontName, info.Character, float(info.Size) * 254.0f / 72.0f);
    const TGPRectF bounds = glyph.GetPointCount() > 0 ? glyph.GetBounds() : TGPRectF();
    const float sw = bounds.Width, sh = bounds.Height, diff = sw - sh;
    const float sv = turn ? sw : sh;
    TGPRectF R = rect;
    const int nH = glyph.GetPointCount() > 0 ? SymbolCount(R.Width, sw, d) : 0;
    const int nV = glyph.GetPointCount() > 0 ? SymbolCount(R.Height, sv, d) : 0;
    if (frame.SymbolFixedDistance) {
        if (turn)
            R = Grown(R, 0, diff);
        R = Grown(R, -(R.Width - (float(nH) * sw + float(nH - 1) * float(d))) / 2,
                  -(R.Height - (float(nV) * sv + float(nV - 1) * float(d))) / 2);
        if (turn)
            R = Grown(R, 0, -diff);
    }
    const TGPSolidBrush brush(ColorToARGB(info.Colour));
    const float minScale = float(frame.SymbolMinPercent) / 100;
    auto draw = [&](int n, int turnCode) {
        const float t = (1 - minScale) / VariationOf(frame.SymbolVariation, n, false).K;
        return [&, t, turnCode](const TGPRectF& box, float level) {
            const float scale = 1 - level * t;
            if (scale > 0 && scale < 100)
                DrawCharSymbol(graphics, glyph, brush, turnCode, box, scale);
        };
    };
    const int variation = frame.SymbolVariation;
    if (nH > 0)
        RunRows(R, nH, sw, sh, sw + Spacing(nH, R.Width, sw, d, frame.SymbolFixedDistance), variation, draw(nH, 0),
                draw(nH, turn ? 2 : 0));
    if (nV > 0) {
        const TGPRectF Q = turn ? Grown(R, 0, diff) : R;
        RunColumns(Q, nV, turn ? sh : sw, sv, sv + Spacing(nV, Q.Height, sv, d, frame.SymbolFixedDistance), variation,
                   draw(nV, turn ? 3 : 0), draw(nV, turn ? 1 : 0));
    }
    TGPRectF inner = Grown(R, -(float(d) + sw), -(float(d) + sh));
    if (turn)
        inner = Grown(inner, diff, 0);
    return inner;
}

TGPRectF DrawMetaSymbols(TGPGraphics& graphics, const TGPRectF& rect, const TFeldRahmen& frame)
{
    const TRSMetaInfo& horz = *frame.SymbolHorz;
    const TRSMetaInfo& vert = frame.SymbolVert ? *frame.SymbolVert : horz;
    const qint32 d = frame.SymbolDistance;
    const float hw = float(horz.Width), hh = float(horz.Height), vw = float(vert.Width), vh = float(vert.Height);
    const TGPMetafile rowPicture(horz.Metafile);
    const TGPMetafile columnPicture(vert.Metafile);
    TGPRectF R = rect;
    const int nH = hh > 0 ? SymbolCount(R.Width, hw, d, MaxMetafilesPerEdge) : 0;
    const int nV = vw > 0 ? SymbolCount(R.Height, vh, d, MaxMetafilesPerEdge) : 0;
    if (frame.SymbolFixedDistance)
        R = Grown(R, -(R.Width - (float(nH) * hw + float(nH - 1) * float(d))) / 2,
                  -(R.Height - (float(nV) * vh + float(nV - 1) * float(d))) / 2);
    const float minPart = 1 - float(frame.SymbolMinPercent) / 100;
    // On a raster device each size of a symbol is played once into a
    // picture that every symbol of that size shows; printers and documents
    // get the vectors.
    const QPainter* painter = graphics.GetPainter();
    const bool played = painter && painter->device() && painter->device()->devType() == QInternal::Image &&
                        !graphics.IsPrinter();
    const QTransform toDevice = graphics.WorldToDevice();
    const double stretchX = std::hypot(toDevice.m11(), toDevice.m12());
    const double stretchY = std::hypot(toDevice.m21(), toDevice.m22());
    const auto symbol = [&](const TGPMetafile& picture, const QByteArray& content, const TGPRectF& box, bool flipV,
                            bool flipH) {
        const double w = std::ceil(std::abs(box.Width) * stretchX - 1e-6);
        const double h = std::ceil(std::abs(box.Height) * stretchY - 1e-6);
        if (played && w >= 1 && h >= 1 && w <= 1e5 && h <= 1e5) {
            const QImage kept = frame.PlayedSymbols().Picture(
                content, QSize(int(w), int(h)), graphics, [&picture](TGPGraphics& on, const TGPRectF& into) {
                    on.DrawImage(picture, into);
                    return !picture.PlayedOnBackground();
                });
            if (!kept.isNull()) {
                DrawMetaSymbol(graphics, TGPBitmap(kept), box, flipV, flipH);
                return;
            }
        }
        DrawMetaSymbol(graphics, picture, box, flipV, flipH);
    };
    // Boxes shrink about their centre by whole units per level.
    auto draw = [&](const TGPMetafile& picture, const QByteArray& content, int n, bool column, float w, float h,
                    bool flipV, bool flipH) {
        const float k = VariationOf(frame.SymbolVariation, n, column).K;
        const float px = float(Round(double(w * minPart / k / 2))), py = float(Round(double(h * minPart / k / 2)));
        return [&, px, py, flipV, flipH](const TGPRectF& full, float level) {
            TGPRectF box = full;
            ShrinkBox(box, level * px, level * py);
            if (box.Width * full.Width > 0 && box.Height * full.Height > 0)
                symbol(picture, content, box, flipV, flipH);
        };
    };
    const bool turn = frame.SymbolTurn;
    const int variation = frame.SymbolVariation;
    const float rowStep = hw + Spacing(nH, R.Width, hw, d, frame.SymbolFixedDistance);
    const float columnStep = vh + Spacing(nV, R.Height, vh, d, frame.SymbolFixedDistance);
    if (nH > 0 && rowPicture.GetLastStatus() == TGPStatus::Ok)
        RunRows(R, nH, hw, hh, rowStep, variation, draw(rowPicture, horz.Metafile, nH, false, hw, hh, false, false),
                draw(rowPicture, horz.Metafile, nH, false, hw, hh, turn, false));
    if (nV > 0 && columnPicture.GetLastStatus() == TGPStatus::Ok)
        RunColumns(R, nV, vw, vh, columnStep, variation,
                   draw(columnPicture, vert.Metafile, nV, true, vw, vh, false, false),
                   draw(columnPicture, vert.Metafile, nV, true, vw, vh, false, turn));
    return Grown(R, -vw, -(float(d) + hh));
}
