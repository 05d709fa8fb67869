#include "foundation/drawing/PathEffects.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PictureEffects.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"
#include "platform/gdiplus/TGPPen.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

void StrokeCovering(TGPGraphics& G, const TGPPen& Pen, const TGPGraphicsPath& Path)
{
    const float Width = Pen.GetWidth();
    if (Width > 0) {
        const TGPRectF Shows = G.GetVisibleClipBounds();
        const TGPRectF Bounds = Path.GetBounds();
        const double Left = std::min(Shows.X, Bounds.X), Top = std::min(Shows.Y, Bounds.Y);
        const double Right = std::max(Shows.GetRight(), Bounds.GetRight());
        const double Bottom = std::max(Shows.GetBottom(), Bounds.GetBottom());
        // Every point that shows lies within the diagonal of both from
        // each point of the path: half a pen that long covers it.
        const double Covering = 2 * (std::hypot(Right - Left, Bottom - Top) + 1);
        if (std::isfinite(Covering) && Width >= Covering) {
            TGPSolidBrush Brush(Pen.GetColor());
            G.FillRectangle(Brush, Shows);
            return;
        }
    }
    G.DrawPath(Pen, Path);
}

namespace {

// Saves the graphics state and restores it at the end of the scope.
class TStateGuard
{
public:
    explicit TStateGuard(TGPGraphics& G) : FG(G), FState(G.Save()) {}
    ~TStateGuard() { FG.Restore(FState); }
    TStateGuard(const TStateGuard&) = delete;
    TStateGuard& operator=(const TStateGuard&) = delete;

private:
    TGPGraphics& FG;
    TGPGraphicsState FState;
};

// The surface's whole device grown by Grow pixels, in world units: what a
// drawing can show at most. Without a device, or with a world that folds
// to nothing, the largest rectangle.
TGPRectF VisibleDeviceInWorld(const TGPGraphics& G, double Grow)
{
    const TGPRectF All(-1e30f, -1e30f, 2e30f, 2e30f);
    const QPainter* Painter = G.GetPainter();
    if (!Painter || !Painter->device())
        return All;
    bool Ok = false;
    const QTransform ToWorld = G.WorldToDevice().inverted(&Ok);
    if (!Ok)
        return All;
    const QRectF Device(-Grow, -Grow, Painter->device()->width() + 2 * Grow, Painter->device()->height() + 2 * Grow);
    const QRectF World = ToWorld.mapRect(Device);
    if (!std::isfinite(World.left()) || !std::isfinite(World.right()) || !std::isfinite(World.top()) ||
        !std::isfinite(World.bottom()))
        return All;
    return TGPRectF(World);
}

void HighQuality(TGPGraphics& G)
{
    G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    G.SetInterpolationMode(TGPInterpolationMode::HighQualityBicubic);
}

ARGB WithAlpha(ARGB Color, int Alpha)
{
    return (Color & 0x00FFFFFFu) | (ARGB(std::clamp(Alpha, 0, 255)) << 24);
}

// A pen of the colour and width with round joins, or the other join.
TGPPen MakeJoinPen(ARGB Color, float Width, bool RoundJoins, TGPLineJoin Other)
{
    TGPPen Pen(Color, Width);
    if (RoundJoins) {
        Pen.SetLineJoin(TGPLineJoin::Round);
    } else {
        Pen.SetLineJoin(Other);
        if (Other == TGPLineJoin::MiterClipped)
            Pen.SetMiterLimit(2);
    }
    return Pen;
}

// Ring counts come from outside data (text effects and field shadows of a
// document): a damaged value must not make the drawing run for ever.
constexpr int MaxRings = 1024;

bool Finite(float V)
{
    return std::isfinite(V);
}

// Bitmaps of soft shadows and text backgrounds hold at most this many pixels.
constexpr double MaxEffectPixels = 16.0 * 1024 * 1024;
constexpr double MaxFadePixels = 64;
// A soft shadow is blurred as ImageGaussBlur blurs a bitmap of one pixel
// per unit, in steps of ShadowStep units: on cells of one unit where the
// device is as fine, else on cells of a step; where device pixels are
// coarser still, by ShadowBlurPasses boxes of the same variance on cells of
// device pixels. The steps reach ShadowReachSteps steps and fade beyond
// them to nothing a byte can hold.
constexpr double ShadowStep = 3;
constexpr int ShadowBlurPasses = 3;
constexpr double ShadowReachSteps = 28;

// One pass of ImageShake at a distance of Dist cells on a plane of W x H
// values, in place row after row as it works: each value becomes the mean
// of the four values Dist cells away diagonally, a neighbour beyond an edge
// being the value itself. With KeepLast the last Dist columns stay as they
// are, as ImageShake leaves the last columns of its bitmap.
void ShakeCells(std::vector<float>& Plane, int W, int H, int Dist, bool KeepLast)
{
    const int End = KeepLast ? W - Dist : W;
    for (int Y = 0; Y < H; ++Y) {
        float* P = Plane.data() + size_t(Y) * size_t(W);
        const float* Up = Y >= Dist ? P - ptrdiff_t(Dist) * W : P;
        const float* Down = Y + Dist < H ? P + ptrdiff_t(Dist) * W : P;
        for (int X = 0; X < End; ++X) {
            const int L = X >= Dist ? X - Dist : X;
            const int R = X + Dist < W ? X + Dist : X;
            P[X] = (Up[L] + Down[L] + Up[R] + Down[R]) / 4;
        }
    }
}

// Squared distances along one line of N cells: F holds the squared
// distances found so far (0 at a seed, Far elsewhere), D receives the
// lower envelope of the parabolas (exact Euclidean distance transform of
// Felzenszwalb and Huttenlocher). V and Z are scratch of N and N + 1.
constexpr double Far = 1e20;

void DistanceLine(const double* F, double* D, int N, int* V, double* Z)
{
    int K = 0;
    V[0] = 0;
    Z[0] = -Far;
    Z[1] = Far;
    for (int Q = 1; Q < N; ++Q) {
        double S;
        for (;;) {
            const int P = V[K];
            S = ((F[Q] + double(Q) * Q) - (F[P] + double(P) * P)) / (2.0 * (Q - P));
            if (S > Z[K] || K == 0)
                break;
            --K;
        }
        if (S <= Z[K]) {
            // Only reached with K == 0: the new parabola lies below them all.
            V[0] = Q;
            Z[0] = -Far;
            Z[1] = Far;
            continue;
        }
        ++K;
        V[K] = Q;
        Z[K] = S;
        Z[K + 1] = Far;
    }
    K = 0;
    for (int Q = 0; Q < N; ++Q) {
        while (Z[K + 1] < Q)
            ++K;
        const double DQ = Q - V[K];
        D[Q] = DQ * DQ + F[V[K]];
    }
}

// The distance in pixels from every pixel of Part of Seeds (32-bit pixels,
// seeds not 0) to the nearest seed pixel within Part.
std::vector<float> DistanceField(const QImage& Seeds, const QRect& Part)
{
    const int W = Part.width(), H = Part.height();
    std::vector<float> Dist(size_t(W) * size_t(H));
    // Along the rows: the squared distance to the nearest seed of the row.
    for (int Y = 0; Y < H; ++Y) {
        const auto* Row = reinterpret_cast<const quint32*>(Seeds.constScanLine(Part.top() + Y)) + Part.left();
        float* Out = Dist.data() + size_t(Y) * size_t(W);
        double Last = -Far;
        for (int X = 0; X < W; ++X) {
            if (Row[X])
                Last = X;
            Out[X] = float(X - Last);
        }
        Last = Far;
        for (int X = W - 1; X >= 0; --X) {
            if (Row[X])
                Last = X;
            const double D = std::min<double>(Out[X], Last - X);
            Out[X] = D >= Far / 2 ? float(Far) : float(D * D);
        }
    }
    // Down the columns: the envelope of the rows' parabolas. Columns are
    // taken in blocks of neighbours, so that each row is read and written a
    // cache line at a time rather than one pixel per line.
    constexpr int Block = 16;
    const size_t Len = static_cast<size_t>(H);
    std::vector<double> F(Len * Block), D(Len), Z(Len + 1);
    std::vector<int> V(Len);
    for (int X0 = 0; X0 < W; X0 += Block) {
        const int B = std::min(Block, W - X0);
        for (int Y = 0; Y < H; ++Y) {
            const float* Row = Dist.data() + size_t(Y) * size_t(W) + size_t(X0);
            for (int I = 0; I < B; ++I)
                F[size_t(I) * Len + size_t(Y)] = Row[I];
        }
        for (int I = 0; I < B; ++I) {
            double* Column = F.data() + size_t(I) * Len;
            DistanceLine(Column, D.data(), H, V.data(), Z.data());
            std::copy(D.begin(), D.end(), Column);
        }
        for (int Y = 0; Y < H; ++Y) {
            float* Row = Dist.data() + size_t(Y) * size_t(W) + size_t(X0);
            for (int I = 0; I < B; ++I)
                Row[I] = float(std::sqrt(F[size_t(I) * Len + size_t(Y)]));
        }
    }
    return Dist;
}

// Rings of a stepped effect: Count strokes of a path with round joins, of
// half-widths FirstHalf, FirstHalf + Step, ... in one colour at Alpha
// (0 to 1) each, one over the other: full strength at the path, fading
// outwards.
struct TRings
{
    double FirstHalf = 0;
    double Step = 1;
    int Count = 0;
    double Alpha = 0;
};

// Draws the rings in one pass: the distance of every device pixel to the
// path gives how many rings cover it, so the cost follows the pixels, not
// the number and widths of the rings. Each ring's edge is smoothed over a
// pixel, as an anti-aliased stroke is.
void DrawRings(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, const TRings& Rings)
{
    if (Rings.Count <= 0 || !(Rings.Alpha > 0) || !(Rings.Step > 0) || !std::isfinite(Rings.Step) ||
        !std::isfinite(Rings.FirstHalf) || Path.GetPointCount() == 0)
        return;
    const QTransform ToDevice = G.WorldToDevice();
    const double Scale = std::sqrt(std::fabs(ToDevice.determinant()));
    if (!(Scale > 0) || !std::isfinite(Scale))
        return;
    const double Outer = std::max(0.0, Rings.FirstHalf + Rings.Step * (Rings.Count - 1));
    const QPainterPath Device = ToDevice.map(Path.ToQPainterPath());
    const double Reach = Outer * Scale + 1;
    QRectF Area = Device.boundingRect().adjusted(-Reach, -Reach, Reach, Reach);
    const TGPRectF Visible = G.GetVisibleClipBounds();
    Area = Area.intersected(ToDevice.mapRect(Visible.ToQRectF()));
    if (Area.isEmpty())
        return;
    const QRect Pixels = Area.toAlignedRect();
    // A mask larger than the effect bitmaps may be is built coarser.
    const double Total = double(Pixels.width()) * Pixels.height();
    // So is a wide effect: it fades over many pixels, so a mask with at most
    // MaxFadePixels across its fade looks the same once drawn smoothly, and
    // costs a fraction.
    // A damaged width can make the fade wider than any int: beyond the
    // mask's own size, coarser changes nothing.
    const int Coarse = std::max(Total > MaxEffectPixels ? int(std::ceil(std::sqrt(Total / MaxEffectPixels))) : 1,
                                int(std::min(Outer * Scale / MaxFadePixels,
                                             double(std::max(Pixels.width(), Pixels.height())))));
    const int W = (Pixels.width() + Coarse - 1) / Coarse, H = (Pixels.height() + Coarse - 1) / Coarse;
    if (W < 1 || H < 1)
        return;
    const double PixelScale = Scale / Coarse;

    QImage Seeds(W, H, QImage::Format_ARGB32_Premultiplied);
    if (Seeds.isNull())
        return;
    Seeds.fill(0);
    {
        QPainter P(&Seeds);
        P.setTransform(QTransform::fromTranslate(-Pixels.left(), -Pixels.top()) *
                       QTransform::fromScale(1.0 / Coarse, 1.0 / Coarse));
        P.setPen(QPen(Qt::white, 0));
        P.setBrush(Qt::NoBrush);
        P.drawPath(Device);
    }
    // The strength by distance in pixels, in eighths of a pixel: rings that
    // reach half a pixel beyond count fully, those within half a pixel by
    // their share.
    const double Half = Rings.FirstHalf * PixelScale, StepPx = Rings.Step * PixelScale;
    const double Last = Outer * PixelScale + 0.5;
    constexpr int PerPixel = 8;
    const int Entries = int(std::min(std::ceil(Last * PerPixel) + 2, double(1 << 20)));
    const double LutStep = std::max(Last / std::max(Entries - 2, 1), 1.0 / PerPixel);
    std::vector<quint32> Lut(size_t(Entries) + 1, 0);
    const double Keep = 1 - Rings.Alpha;
    const ARGB Rgb = Color & 0x00FFFFFFu;
    for (int E = 0; E <= Entries; ++E) {
        const double D = E * LutStep;
        // Rings i with Half + i StepPx >= D + 0.5 cover fully.
        // clamped before they become whole numbers: Half may be far beyond an int
        const int FirstFull = int(std::clamp(std::ceil((D + 0.5 - Half) / StepPx), 0.0, double(Rings.Count)));
        const int FirstPart = int(std::clamp(std::ceil((D - 0.5 - Half) / StepPx), 0.0, double(Rings.Count)));
        double Through = std::pow(Keep, Rings.Count - FirstFull);
        for (int I = FirstPart; I < FirstFull; ++I) {
            const double Cover = std::clamp(Half + I * StepPx - D + 0.5, 0.0, 1.0);
            Through *= 1 - Rings.Alpha * Cover;
        }
        const int A = std::min(int(std::lround((1 - Through) * 255)), 255);
        Lut[size_t(E)] = A <= 0 ? 0u : qPremultiply((ARGB(A) << 24) | Rgb);
    }

    // Only pixels within the rings' reach of a seed get any: the mask is
    // worked in tiles, each with its distances to the seeds within reach
    // around it, and a tile with no seed that near stays empty. A glow
    // around a field larger than what shows costs the outline's pixels,
    // not the surface's.
    const int ReachPx = int(std::min(std::ceil(Last) + 1, double(std::max(W, H))));
    const int Tile = std::max(64, 2 * ReachPx);
    const int TilesX = (W + Tile - 1) / Tile, TilesY = (H + Tile - 1) / Tile;
    std::vector<char> Seeded(size_t(TilesX) * size_t(TilesY), 0);
    for (int Y = 0; Y < H; ++Y) {
        const auto* Row = reinterpret_cast<const quint32*>(Seeds.constScanLine(Y));
        for (int X = 0; X < W; ++X)
            if (Row[X]) {
                Seeded[size_t(Y / Tile) * size_t(TilesX) + size_t(X / Tile)] = 1;
                X = (X / Tile + 1) * Tile - 1; // the rest of this tile's row adds nothing
            }
    }
    const int Around = (ReachPx + Tile - 1) / Tile;
    std::vector<QRect> Worked;
    QRect Drawn;
    for (int TY = 0; TY < TilesY; ++TY)
        for (int TX = 0; TX < TilesX; ++TX) {
            bool Near = false;
            for (int NY = std::max(0, TY - Around); NY <= std::min(TilesY - 1, TY + Around) && !Near; ++NY)
                for (int NX = std::max(0, TX - Around); NX <= std::min(TilesX - 1, TX + Around) && !Near; ++NX)
                    Near = Seeded[size_t(NY) * size_t(TilesX) + size_t(NX)] != 0;
            if (Near) {
                Worked.emplace_back(TX * Tile, TY * Tile, std::min(Tile, W - TX * Tile), std::min(Tile, H - TY * Tile));
                Drawn |= Worked.back();
            }
        }
    if (Worked.empty())
        return;
    // The glow is made in device pixels, so it is drawn back pixel for
    // pixel (premultiplied, as the surface blends it) without resampling.
    QImage Out(Drawn.size(), QImage::Format_ARGB32_Premultiplied);
    if (Out.isNull())
        return;
    Out.fill(0);
    for (const QRect& Own : Worked) {
        const QRect Part = Own.adjusted(-ReachPx, -ReachPx, ReachPx, ReachPx).intersected(QRect(0, 0, W, H));
        const std::vector<float> Dist = DistanceField(Seeds, Part);
        for (int Y = Own.top(); Y <= Own.bottom(); ++Y) {
            auto* Row = reinterpret_cast<quint32*>(Out.scanLine(Y - Drawn.top())) - Drawn.left();
            const float* In = Dist.data() + size_t(Y - Part.top()) * size_t(Part.width()) - Part.left();
            for (int X = Own.left(); X <= Own.right(); ++X) {
                const double Index = In[X] / LutStep;
                Row[X] = Index >= Entries ? 0u : Lut[size_t(Index)];
            }
        }
    }
    G.DrawDeviceImage(Out, QRectF(Pixels.left() + double(Drawn.left()) * Coarse,
                                  Pixels.top() + double(Drawn.top()) * Coarse, double(Drawn.width()) * Coarse,
                                  double(Drawn.height()) * Coarse));
}

} // namespace

// ---------------------------------------------------------------- numbers

TGlowSteps GlowSteps(float Width)
{
    TGlowSteps S;
    if (!Finite(Width) || Width <= 0)
        return S;
    S.Count = int(std::min<double>(std::ceil(Width), MaxRings));
    S.Alpha = quint8(255 / S.Count);
    return S;
}

std::vector<TShadowStep> ShadowOffsetSteps(bool Stepped, float DX, float DY)
{
    std::vector<TShadowStep> Steps;
    if (!Finite(DX) || !Finite(DY))
        return Steps;
    if (!Stepped) {
        Steps.push_back({DX, DY, 96});
        return Steps;
    }
    const int N = std::min(Round(std::min(std::fabs(DX), std::fabs(DY))), MaxRings);
    if (N <= 0)
        return Steps;
    const int Step = 96 / N;
    int Alpha = Step;
    auto Toward1 = [](float V) { return V > 1 ? V - 1 : (V < 1 ? V + 1 : V); };
    for (int i = 0; i < N; ++i) {
        Steps.push_back({DX, DY, quint8(std::min(Alpha, 255))});
        Alpha += Step;
        DX = Toward1(DX);
        DY = Toward1(DY);
    }
    return Steps;
}

std::vector<quint8> ExtrusionAlphas(int Depth)
{
    std::vector<quint8> Alphas;
    Depth = std::min(Depth, MaxRings);
    if (Depth <= 0)
        return Alphas;
    const int Step = quint8(Round(255.0 / Depth));
    int Alpha = Step;
    for (int i = 0; i < Depth; ++i) {
        Alphas.push_back(quint8(std::min(Alpha, 255)));
        Alpha += Step;
    }
    return Alphas;
}

TGPPointF ShadowDirectionOffset(int Code, float D)
{
    switch (Code) {
    case 0: return {D, D};
    case 2: return {-D, -D};
    case 3: return {D, -D};
    default: return {-D, D};
    }
}

TGPPointF ExtrusionDirectionOffset(int Code, float D)
{
    switch (Code) {
    case 1: return {-D, D};
    case 2: return {-D, -D};
    case 3: return {D, -D};
    default: return {D, D};
    }
}

// ---------------------------------------------------------------- outlines

void DrawPathDoubleOutline(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB InnerColor, bool RoundJoins,
                           float OuterBand, float InnerHalfWidth, ARGB OuterColor)
{
    TStateGuard State(G);
    HighQuality(G);
    TGPPen Pen = MakeJoinPen(OuterColor, 2 * (OuterBand + InnerHalfWidth), RoundJoins, TGPLineJoin::MiterClipped);
    StrokeCovering(G, Pen, Path);
    Pen.SetColor(InnerColor);
    Pen.SetWidth(2 * InnerHalfWidth);
    StrokeCovering(G, Pen, Path);
}

double DeepestInside(const TGPGraphicsPath& Path)
{
    const std::vector<TGPPointF>& Points = Path.GetPathPoints();
    const std::vector<quint8>& Types = Path.GetPathTypes();
    double Deepest = 0;
    // The box of each figure's points (its curves' control points too: a
    // larger box, a safe bound).
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    const auto EndFigure = [&] { Deepest = std::max(Deepest, std::min(Right - Left, Bottom - Top) / 2); };
    for (size_t I = 0; I < Points.size() && I < Types.size(); ++I) {
        const double X = Points[I].X, Y = Points[I].Y;
        if (!std::isfinite(X) || !std::isfinite(Y))
            return std::numeric_limits<double>::infinity();
        if ((Types[I] & PathPointTypePathTypeMask) == PathPointTypeStart) {
            if (I > 0)
                EndFigure();
            Left = Right = X;
            Top = Bottom = Y;
        } else {
            Left = std::min(Left, X);
            Right = std::max(Right, X);
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y);
        }
    }
    if (!Points.empty())
        EndFigure();
    return Deepest;
}

namespace {

// The length in world units of the longest step one device pixel can be:
// one over the world's smallest scale on the device.
double DevicePixelInWorld(const TGPGraphics& G)
{
    const QTransform T = G.WorldToDevice();
    const double A = T.m11(), B = T.m12(), C = T.m21(), D = T.m22();
    const double Sum = A * A + B * B + C * C + D * D, Det = A * D - B * C;
    const double Least = std::sqrt(std::max(0.0, (Sum - std::sqrt(std::max(0.0, Sum * Sum - 4 * Det * Det))) / 2));
    return Least > 0 ? 1 / Least : std::numeric_limits<double>::infinity();
}

// Pen's stroke along Path where the clip, cut to the path, lets it through.
// A pen whose half reaches from the outline past every point inside the
// path by Margin covers all the clip lets through: the box of the path's
// points grown by Margin is filled instead (the same pixels, the clip laid
// out whole as for the stroke; stroking every curve of a text with a pen
// wider than its letters costs many times a fill).
void StrokeInside(TGPGraphics& G, const TGPPen& Pen, const TGPGraphicsPath& Path, double Deepest, double Margin)
{
    const std::vector<TGPPointF>& Points = Path.GetPathPoints();
    if (Pen.GetWidth() / 2 >= Deepest + Margin && !Points.empty()) {
        const auto [Left, Right] = std::minmax_element(Points.begin(), Points.end(),
                                                       [](const TGPPointF& A, const TGPPointF& B) { return A.X < B.X; });
        const auto [Top, Bottom] = std::minmax_element(Points.begin(), Points.end(),
                                                       [](const TGPPointF& A, const TGPPointF& B) { return A.Y < B.Y; });
        TGPSolidBrush Brush(Pen.GetColor());
        G.FillRectangle(Brush, TGPRectF(float(Left->X - Margin), float(Top->Y - Margin),
                                        float(Right->X - Left->X + 2 * Margin), float(Bottom->Y - Top->Y + 2 * Margin)));
        return;
    }
    StrokeCovering(G, Pen, Path);
}

} // namespace

void DrawPathDoubleOutlineInside(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB InnerColor, bool RoundJoins,
                                 float OuterBand, float InnerHalfWidth, ARGB OuterColor)
{
    TStateGuard State(G);
    G.SetClip(Path, TGPCombineMode::Intersect);
    HighQuality(G);
    const double Deepest = DeepestInside(Path), Margin = 4 * DevicePixelInWorld(G);
    TGPPen Pen = MakeJoinPen(OuterColor, 2 * (OuterBand + InnerHalfWidth), RoundJoins, TGPLineJoin::MiterClipped);
    StrokeInside(G, Pen, Path, Deepest, Margin);
    Pen.SetColor(InnerColor);
    Pen.SetWidth(2 * InnerHalfWidth);
    StrokeInside(G, Pen, Path, Deepest, Margin);
}

void DrawPathHaloOutline(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB OutlineColor, bool RoundJoins,
                         float HaloSize, float OutlineWidth, ARGB HaloColor)
{
    TStateGuard State(G);
    HighQuality(G);
    const int N = Finite(HaloSize) ? std::min(Round(HaloSize), MaxRings) : 0;
    if (N > 0 && Finite(OutlineWidth))
        DrawRings(G, Path, HaloColor, {OutlineWidth / 2.0, 1, N, GetAlpha(HaloColor) / 255.0 / N});
    if (OutlineWidth > 0) {
        const TGPPen Pen = MakeJoinPen(OutlineColor, OutlineWidth, RoundJoins, TGPLineJoin::Bevel);
        StrokeCovering(G, Pen, Path);
    }
}

void DrawPathSoftEdge(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, bool RoundJoins, float SolidRatio,
                      float Width)
{
    if (!Finite(Width) || !Finite(SolidRatio))
        return;
    TStateGuard State(G);
    HighQuality(G);
    const float S = Width * SolidRatio;
    const int N = std::min(Round(Width - S), MaxRings);
    if (N > 0)
        DrawRings(G, Path, Color, {double(S), 1, N, GetAlpha(Color) / 255.0 / N});
    if (S > 0) {
        const TGPPen Pen = MakeJoinPen(Color, 2 * S, RoundJoins, TGPLineJoin::Bevel);
        StrokeCovering(G, Pen, Path);
    }
}

void DrawPathGlow(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, float Width)
{
    const TGlowSteps Steps = GlowSteps(Width);
    if (Steps.Count == 0)
        return;
    TStateGuard State(G);
    HighQuality(G);
    DrawRings(G, Path, Color, {0.5, 0.5, Steps.Count, Steps.Alpha / 255.0});
}

void DrawGlowText(TGPGraphics& G, const QString& Text, const TGPFontFamily& Family, int Style, float EmSize,
                  const TGPStringFormat& Format, const TGPRectF& Layout, ARGB GlowColor, float GlowWidth,
                  ARGB TextColor)
{
    TGPGraphicsPath Path;
    Path.AddString(Text, Family, Style, EmSize, Layout, &Format);
    DrawPathGlow(G, Path, GlowColor, GlowWidth);
    SharedBrush().SetColor(TextColor);
    G.FillPath(SharedBrush(), Path);
}

void DrawPathThickened(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, bool MergeFirst, bool RoundJoins,
                       float PenWidth)
{
    TGPGraphicsPath Merged;
    const TGPGraphicsPath* Source = &Path;
    if (MergeFirst) {
        RemoveInnerSubpaths(G, Path, Merged);
        Source = &Merged;
    }
    const TGPPen Pen = MakeJoinPen(Color, PenWidth, RoundJoins, TGPLineJoin::MiterClipped);
    StrokeCovering(G, Pen, *Source);
    SharedBrush().SetColor(Color);
    G.FillPath(SharedBrush(), *Source);
}

// ---------------------------------------------------------------- extrusions and shadows

namespace {

// The figures of Path that, moved by any offset between Near and Far, can
// reach into Shows (world units, widened by Spare): a figure adds to the
// winding of no point outside its bounds, so those left out change no
// pixel there. False where every figure reaches in (Kept stays empty).
bool FiguresReaching(const TGPGraphicsPath& Path, const QRectF& Shows, const TGPPointF& Near, const TGPPointF& Far,
                     double Spare, TGPGraphicsPath& Kept)
{
    const std::vector<TGPPointF>& Points = Path.GetPathPoints();
    const std::vector<quint8>& Types = Path.GetPathTypes();
    const size_t N = Points.size();
    const double Left = double(Shows.left()) - Spare - std::max(Near.X, Far.X);
    const double Right = double(Shows.right()) + Spare - std::min(Near.X, Far.X);
    const double Top = double(Shows.top()) - Spare - std::max(Near.Y, Far.Y);
    const double Bottom = double(Shows.bottom()) + Spare - std::min(Near.Y, Far.Y);
    if (!(Left <= Right) || !(Top <= Bottom))
        return false;
    std::vector<std::pair<size_t, size_t>> Reaching;
    size_t Start = 0, Figures = 0;
    while (Start < N) {
        ++Figures;
        size_t End = Start + 1;
        while (End < N && (Types[End] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++End;
        // The bounds of the figure's points, control points too: they hold
        // its curves.
        double X0 = Points[Start].X, X1 = X0, Y0 = Points[Start].Y, Y1 = Y0;
        for (size_t I = Start + 1; I < End; ++I) {
            X0 = std::min(X0, double(Points[I].X));
            X1 = std::max(X1, double(Points[I].X));
            Y0 = std::min(Y0, double(Points[I].Y));
            Y1 = std::max(Y1, double(Points[I].Y));
        }
        // A figure of points that are no numbers is kept as it was.
        if (!(X1 < Left || X0 > Right || Y1 < Top || Y0 > Bottom))
            Reaching.emplace_back(Start, End);
        Start = End;
    }
    if (Reaching.size() == Figures)
        return false;
    Kept = TGPGraphicsPath(Path.GetFillMode());
    for (const auto& [From, To] : Reaching)
        Kept.AddPath(TGPGraphicsPath(std::span<const TGPPointF>(Points.data() + From, To - From),
                                     std::span<const quint8>(Types.data() + From, To - From), Path.GetFillMode()),
                     false);
    return true;
}

} // namespace

void FillPathExtrusion(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, int Direction, bool Fade, int Depth)
{
    if (Depth <= 0)
        return;
    Depth = std::min(Depth, MaxRings);
    TStateGuard State(G);
    HighQuality(G);
    const TGPPointF Start = ExtrusionDirectionOffset(Direction, float(Depth));
    const TGPPointF Back = ExtrusionDirectionOffset(Direction, -1.0f);
    // Each step fills the letters once more: only those whose steps reach
    // into what shows are filled, a text running far beyond the page.
    const QTransform ToDevice = G.WorldToDevice();
    const double Scale = std::sqrt(std::fabs(ToDevice.determinant()));
    TGPGraphicsPath Shown;
    const TGPGraphicsPath& Filled =
        Scale > 0 && std::isfinite(Scale) &&
                FiguresReaching(Path, G.GetVisibleClipBounds().ToQRectF(), TGPPointF(-Back.X, -Back.Y), Start,
                                2 / Scale, Shown)
            ? Shown
            : Path;
    const std::vector<quint8> Alphas = ExtrusionAlphas(Depth);
    G.TranslateTransform(Start.X, Start.Y);
    TGPSolidBrush Brush(Color);
    for (int i = 0; i < Depth; ++i) {
        if (Fade)
            Brush.SetColor(WithAlpha(Color, Alphas[size_t(i)]));
        G.FillPath(Brush, Filled);
        G.TranslateTransform(Back.X, Back.Y);
    }
}

void FillPathShadowOffset(TGPGraphics& G, const TGPGraphicsPath& Path, bool Stepped, ARGB Color, float DX, float DY)
{
    TGPSolidBrush Brush(Color);
    for (const TShadowStep& S : ShadowOffsetSteps(Stepped, DX, DY)) {
        Brush.SetColor(WithAlpha(Color, S.Alpha));
        FillPathTranslated(G, Brush, Path, TGPPointF(S.DX, S.DY));
    }
}

void DrawPathShadow(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB Color, bool Soft, int Direction,
                    float Distance, float Angle)
{
    if (!Finite(Distance) || !Finite(Angle))
        return;
    TStateGuard State(G);
    const TGPPointF Offset = ShadowDirectionOffset(Direction, Distance);
    TGPMatrix Turn;
    if (Angle != 0)
        Turn.Rotate(-Angle);

    // The object itself, shrunk by one unit, is kept free of the shadow.
    TGPGraphicsPath Inner(Path);
    GrowPathBy(Inner, -1);
    Inner.Transform(Turn);
    G.SetClip(Inner, TGPCombineMode::Exclude);

    TGPGraphicsPath Shadow(Path);
    Shadow.Transform(Turn);
    TGPMatrix Move;
    Move.Translate(Offset.X, Offset.Y);
    Shadow.Transform(Move);

    TGPSolidBrush Brush(Color);
    if (!Soft) {
        G.FillPath(Brush, Shadow);
        return;
    }
    TGPRectF Bounds = Shadow.GetBounds();
    const float Grow = std::fabs(Distance);
    Bounds.Inflate(Grow, Grow);
    // The blur of ImageGaussBlur on a bitmap of one pixel per unit over the
    // bounds grown by the distance, a whole number of units wide and high:
    // it ends at that rectangle. Its steps are 3 units long, so it is made
    // on cells of 3 units, and on coarser cells where the device is coarser
    // still; only over the part of the rectangle that shows and as far
    // around it as the blur reaches. Its cost follows the device pixels
    // that show, not the field's size.
    const QRectF Whole(Bounds.X, Bounds.Y, std::ceil(double(Bounds.Width)), std::ceil(double(Bounds.Height)));
    if (!(Whole.width() >= 1 && Whole.height() >= 1) || !std::isfinite(Whole.width() * Whole.height())) {
        G.FillPath(Brush, Shadow);
        return;
    }
    const QTransform ToDevice = G.WorldToDevice();
    const double DeviceScale = std::max(std::hypot(ToDevice.m11(), ToDevice.m12()),
                                        std::hypot(ToDevice.m21(), ToDevice.m22()));
    double Cell = !(std::isfinite(DeviceScale) && DeviceScale > 0) || DeviceScale >= 0.99
                      ? 1
                      : std::max(ShadowStep, 1 / DeviceScale);
    // What the clip lets through; the object itself is kept free, so a
    // field that covers all that shows shows none of its shadow.
    const QRectF Shows = G.GetVisibleClipBounds().ToQRectF();
    if (Shows.isEmpty() || Inner.ToQPainterPath().contains(Shows))
        return;
    QRectF Part;
    int Cols = 0, Rows = 0;
    for (int Try = 0; Try < 3; ++Try) {
        // The steps reach 4 up and fade down and to the sides by half each
        // step; boxes reach their radii.
        double Reach = ShadowReachSteps * ShadowStep / Cell;
        if (Cell > ShadowStep) {
            Reach = 2;
            for (const int R : GaussBoxRadii(SoftBlurVariance / (Cell * Cell), ShadowBlurPasses))
                Reach += R;
        }
        const double Margin = Reach * Cell;
        const QRectF Around = Shows.adjusted(-Margin, -Margin, Margin, Margin);
        Part = Whole.intersected(Around);
        if (Part.isEmpty())
            return; // nothing of the shadow shows
        // Cells counted from the rectangle's corner, as the bitmap's pixels were.
        const double Left = Whole.left() + std::floor((Part.left() - Whole.left()) / Cell) * Cell;
        const double Top = Whole.top() + std::floor((Part.top() - Whole.top()) / Cell) * Cell;
        Cols = std::max(1, int(std::ceil((Part.right() - Left) / Cell)));
        Rows = std::max(1, int(std::ceil((Part.bottom() - Top) / Cell)));
        Part = QRectF(Left, Top, Cols * Cell, Rows * Cell);
        const double Cells = double(Cols) * Rows;
        if (Cells <= MaxEffectPixels)
            break;
        // A device larger than the effect bitmaps may be: coarser cells.
        Cell = std::max(Cell * std::sqrt(Cells / MaxEffectPixels) * 1.01, ShadowStep);
        Cols = 0;
    }
    if (Cols == 0) {
        G.FillPath(Brush, Shadow);
        return;
    }
    QImage Mask(Cols, Rows, QImage::Format_Alpha8);
    if (Mask.isNull())
        return;
    Mask.fill(0);
    {
        QPainter P(&Mask);
        P.setRenderHint(QPainter::Antialiasing);
        P.setTransform(QTransform::fromTranslate(-Part.left(), -Part.top()) *
                       QTransform::fromScale(1 / Cell, 1 / Cell));
        P.fillPath(Shadow.ToQPainterPath(), QColor(0, 0, 0, 255));
    }
    std::vector<float> Plane(size_t(Cols) * size_t(Rows));
    for (int Y = 0; Y < Rows; ++Y) {
        const uchar* In = Mask.constScanLine(Y);
        float* Out = Plane.data() + size_t(Y) * size_t(Cols);
        for (int X = 0; X < Cols; ++X)
            Out[X] = In[X];
    }
    if (Cell > ShadowStep) {
        GaussBlurPlane(Plane, Cols, Rows, SoftBlurVariance / (Cell * Cell), ShadowBlurPasses);
    } else {
        // The bitmap's last columns were never blurred.
        const bool KeepLast = Part.right() >= Whole.right();
        const int Dist = int(std::lround(ShadowStep / Cell));
        for (int Pass = 0; Pass < 4; ++Pass)
            ShakeCells(Plane, Cols, Rows, Dist, KeepLast);
    }
    TGPBitmap Bitmap{Cols, Rows};
    QImage& Image = Bitmap.GetQImageRef();
    if (Image.isNull())
        return;
    const double ColorAlpha = GetAlpha(Color) / 255.0;
    const ARGB Rgb = Color & 0x00FFFFFFu;
    for (int Y = 0; Y < Rows; ++Y) {
        auto* Out = reinterpret_cast<quint32*>(Image.scanLine(Y));
        const float* In = Plane.data() + size_t(Y) * size_t(Cols);
        for (int X = 0; X < Cols; ++X)
            Out[X] = (ARGB(std::clamp(int(In[X] * ColorAlpha + 0.5), 0, 255)) << 24) | Rgb;
    }
    G.DrawImage(Bitmap, TGPRectF(Part));
}

// ---------------------------------------------------------------- text backgrounds

bool MakeTextBackgroundShape(int Kind, float A, TGPRectF& R, TGPGraphicsPath& Shape, float& ExtraH)
{
    const float W = R.Width;
    const float H = R.Height;
    ExtraH = 0;
    switch (Kind) {
    case 0:
        Shape.AddRectangle(R);
        return true;
    case 1: {
        const float T = std::min(W, H) * A / 2;
        R.Inflate(T / 4, 0);
        ExtraH = T / 4;
        const float D = 2 * T;
        if (T <= 0) {
            Shape.AddRectangle(R);
            return true;
        }
        Shape.AddArc(R.X, R.Y, D, D, 180, 90);
        Shape.AddArc(R.GetRight() - D, R.Y, D, D, 270, 90);
        Shape.AddArc(R.GetRight() - D, R.GetBottom() - D, D, D, 0, 90);
        Shape.AddArc(R.X, R.GetBottom() - D, D, D, 90, 90);
        Shape.CloseFigure();
        return true;
    }
    case 2: {
        const float Gc = std::min(W, H) * A / 2;
        R.Inflate(Gc / 4, 0);
        ExtraH = Gc / 4;
        const float L = R.X, T = R.Y, Rt = R.GetRight(), B = R.GetBottom();
        const std::array<TGPPointF, 8> P{TGPPointF(L, T + Gc),  TGPPointF(L + Gc, T), TGPPointF(Rt - Gc, T),
                                          TGPPointF(Rt, T + Gc), TGPPointF(Rt, B - Gc), TGPPointF(Rt - Gc, B),
                                          TGPPointF(L + Gc, B),  TGPPointF(L, B - Gc)};
        Shape.AddPolygon(P);
        return true;
    }
    case 3: {
        const float L0 = A * H / 2;
        R.Inflate(L0, 0);
        ExtraH = L0;
        const float L = R.X, T = R.Y, Rt = R.GetRight(), B = R.GetBottom(), M = T + H / 2;
        const std::array<TGPPointF, 6> P{TGPPointF(L, M),  TGPPointF(L + L0, T),  TGPPointF(Rt - L0, T),
                                          TGPPointF(Rt, M), TGPPointF(Rt - L0, B), TGPPointF(L + L0, B)};
        Shape.AddPolygon(P);
        return true;
    }
    case 4: {
        R.Inflate(H / 4, 0);
        ExtraH = H / 2;
        const float L = R.X, T = R.Y, Rt = R.GetRight(), B = R.GetBottom();
        Shape.AddLine(L + H / 2, T, Rt - H / 2, T);
        Shape.AddArc(Rt - H, T, H, H, 270, 180);
        Shape.AddLine(Rt - H / 2, B, L + H / 2, B);
        Shape.AddArc(L, T, H, H, 90, 180);
        Shape.CloseFigure();
        return true;
    }
    case 5: {
        ExtraH = A * H;
        const float L = R.X, T = R.Y, Rt = R.GetRight(), B = R.GetBottom();
        Shape.AddLine(L, T, Rt, T);
        const std::array<TGPPointF, 3> Right{TGPPointF(Rt, T), TGPPointF(Rt + A * H, T + H / 2), TGPPointF(Rt, B)};
        Shape.AddCurve(Right);
        Shape.AddLine(Rt, B, L, B);
        const std::array<TGPPointF, 3> Left{TGPPointF(L, B), TGPPointF(L - A * H, T + H / 2), TGPPointF(L, T)};
        Shape.AddCurve(Left);
        Shape.CloseFigure();
        return true;
    }
    default:
        return false;
    }
}

void DrawTextBackground(TMyGraphics& Surface, const TGPRectF& Dest, const TGPRectF& TextRect, float ShapeFactor,
                        int ShapeKind, float SoftSize, float VMargin, float HMargin, ARGB Color)
{
    TGPRectF R = TextRect;
    R.Inflate(HMargin, VMargin);
    TGPGraphicsPath Shape;
    float ExtraH = 0;
    if (!MakeTextBackgroundShape(ShapeKind, ShapeFactor, R, Shape, ExtraH))
        return; // an empty bitmap would show nothing
    TGPRectF D = Dest;
    D.Inflate(HMargin + ExtraH, VMargin);
    const double W = std::ceil(double(D.Width));
    const double H = std::ceil(double(D.Height));
    if (!(W >= 1 && H >= 1) || !std::isfinite(W * H))
        return;
    // The background is a bitmap over D at one pixel per unit, centred on
    // the origin. Only its piece that the shape covers and that shows on
    // the surface is made: a line's background costs the line's size, not
    // the field's. The piece keeps the whole bitmap's pixel grid, so what
    // it draws is what the whole bitmap drew there.
    const double SX = D.Width / W, SY = D.Height / H;
    const TGPRectF Bounds = Shape.GetBounds();
    constexpr double Margin = 2; // pixels of the smoothed edge and of the stretching
    double L = double(Bounds.X) + W / 2 - Margin, T = double(Bounds.Y) + H / 2 - Margin;
    double Rt = double(Bounds.GetRight()) + W / 2 + Margin, B = double(Bounds.GetBottom()) + H / 2 + Margin;
    const TGPRectF Shows = VisibleDeviceInWorld(Surface, 2);
    L = std::max(L, (double(Shows.X) - D.X) / SX - Margin);
    T = std::max(T, (double(Shows.Y) - D.Y) / SY - Margin);
    Rt = std::min(Rt, (double(Shows.GetRight()) - D.X) / SX + Margin);
    B = std::min(B, (double(Shows.GetBottom()) - D.Y) / SY + Margin);
    L = std::max(std::floor(L), 0.0);
    T = std::max(std::floor(T), 0.0);
    Rt = std::min(std::ceil(Rt), W);
    B = std::min(std::ceil(B), H);
    if (!(Rt > L && B > T) || (Rt - L) * (B - T) > MaxEffectPixels)
        return;
    TGPBitmap Bitmap{int(Rt - L), int(B - T)};
    {
        TMyGraphics BG(&Bitmap);
        BG.Scale = Surface.Scale;
        BG.SetPageUnit(TGPUnit::Pixel);
        BG.SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
        BG.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        BG.TranslateTransform(float(W / 2 - L), float(H / 2 - T));
        BG.Clear(aclTransparent);
        if (SoftSize > 0) {
            FillPathSoftGradient(BG, Shape, SoftSize, Color);
        } else {
            SharedBrush().SetColor(Color);
            BG.FillPath(SharedBrush(), Shape);
        }
    }
    const TGPRectF Piece(float(D.X + L * SX), float(D.Y + T * SY), float((Rt - L) * SX), float((B - T) * SY));
    Surface.DrawBitmapRect(Bitmap, Piece, false, false, false);
}

void FillPathSoftGradient(TGPGraphics& G, const TGPGraphicsPath& Path, float SoftSize, ARGB Color)
{
    const TGPRectF B = Path.GetBounds();
    if (B.Width <= 0 || B.Height <= 0)
        return; // no area: nothing to fill, and the focus scales would divide by 0
    TGPPathGradientBrush Brush(Path);
    const ARGB Colors[2] = {aclTransparent, WithAlpha(Color, Round(GetAlpha(Color) * 0.9))};
    const float Positions[2] = {0.0f, 1.0f};
    Brush.SetInterpolationColors(Colors, Positions, 2);
    Brush.SetFocusScales(1 - SoftSize / B.Width, 1 - SoftSize / B.Height);
    G.FillPath(Brush, Path);
}

// ---------------------------------------------------------------- figures

void AddPetalFigure(const TGPRectF& Rect, const TGPPointF& Centre, TGPGraphicsPath& Path, float Angle)
{
    const float X = Rect.X, Y = Rect.Y, W = Rect.Width, H = Rect.Height;
    std::array<TGPPointF, 7> P{
        TGPPointF(X + W / 2, Y),
        TGPPointF(X - W / 6, Y + H / 2),
        TGPPointF(X - W / 6, Y + H / 2),
        TGPPointF(X + W / 2, Y + H),
        TGPPointF(X + 7 * W / 6, Y + 5 * H / 4),
        TGPPointF(X + 7 * W / 6, Y - H / 4),
        TGPPointF(X + W / 2, Y),
    };
    if (Angle != 0)
        for (TGPPointF& Q : P)
            Q = RotatePointF(Centre, Q, Angle);
    Path.StartFigure();
    Path.AddBeziers(P);
    Path.CloseFigure();
}

void RemoveInnerSubpaths(TGPGraphics&, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest)
{
    Dest.Reset();
    TGPGraphicsPathIterator Sections(Source);
    int SStart = 0, SEnd = 0;
    while (Sections.NextMarker(SStart, SEnd) > 0) {
        const TGPGraphicsPath Section = TGPGraphicsPathIterator::CopyRange(Source, SStart, SEnd);
        TGPGraphicsPathIterator Figures(Section);
        TGPGraphicsPath Figure;
        bool Closed = false;
        QPainterPath Previous;
        bool First = true;
        while (Figures.NextSubpath(Figure, Closed)) {
            QPainterPath Current = Figure.ToQPainterPath();
            Current.setFillRule(Qt::WindingFill);
            // Kept unless it lies wholly inside the figure just before it.
            if (First || !Previous.contains(Current))
                Dest.AddPath(Figure, false);
            First = false;
            Previous = Current;
        }
    }
}
