#include "document/FrameCorners.h"

#include "document/FieldPainting.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// One piece of a corner figure, given for the top-left corner in corner
// coordinates: (0, 0) is the outer corner, u runs inward along x, v
// inward along y; the corner square is 0..s both ways.
struct TPiece
{
    enum { Line, Bezier } Kind;
    std::array<TGPPointF, 4> P{}; // Line: P0-P1; Bezier: P0..P3
};
using TFigure = std::vector<TPiece>;

void LineP(TFigure& f, TGPPointF a, TGPPointF b)
{
    f.push_back({TPiece::Line, {a, b}});
}
void BezierP(TFigure& f, TGPPointF a, TGPPointF b, TGPPointF c, TGPPointF d)
{
    f.push_back({TPiece::Bezier, {a, b, c, d}});
}

// A circular arc in quarters, from a GDI+ angle (degrees, clockwise, y
// down) over sweep degrees, both multiples of 90. Each quarter is a cubic
// Bezier whose ends are computed exactly, so that the pieces of a figure
// meet without gaps and mirror exactly.
void ArcP(TFigure& f, TGPPointF c, float r, int start, int sweep)
{
    constexpr float k = 0.5522847f;
    const auto unit = [](int a) {
        switch (((a % 360) + 360) % 360) {
        case 0: return TGPPointF(1, 0);
        case 90: return TGPPointF(0, 1);
        case 180: return TGPPointF(-1, 0);
        default: return TGPPointF(0, -1);
        }
    };
    const int dir = sweep > 0 ? 1 : -1;
    for (int i = 0; i < std::abs(sweep) / 90; ++i) {
        const int a0 = start + i * 90 * dir, a1 = a0 + 90 * dir;
        const TGPPointF u0 = unit(a0), u1 = unit(a1);
        // Tangents in the direction of travel.
        const TGPPointF t0(-u0.Y * float(dir), u0.X * float(dir)), t1(-u1.Y * float(dir), u1.X * float(dir));
        const TGPPointF p0(c.X + r * u0.X, c.Y + r * u0.Y), p3(c.X + r * u1.X, c.Y + r * u1.Y);
        BezierP(f, p0, TGPPointF(p0.X + k * r * t0.X, p0.Y + k * r * t0.Y),
                TGPPointF(p3.X - k * r * t1.X, p3.Y - k * r * t1.Y), p3);
    }
}

// The top-left figure of a corner kind, traversed in its skeleton's
// direction.
TFigure Figure(int kind, float s)
{
    const float m = s / 2;
    TFigure f;
    switch (kind) {
    case 1: LineP(f, {0, s}, {s, 0}); break;
    case 3:
    case 8:
        LineP(f, {0, s}, {s, s});
        LineP(f, {s, s}, {s, 0});
        break;
    case 4:
    case 9: ArcP(f, {0, 0}, s, 0, 90); break;
    case 5:
        ArcP(f, {m, s}, m, 180, 90);
        ArcP(f, {s, m}, m, 180, 90);
        break;
    case 6:
        LineP(f, {0, s}, {m, s});
        LineP(f, {m, s}, {m, m});
        LineP(f, {m, m}, {s, m});
        LineP(f, {s, m}, {s, 0});
        break;
    case 7:
        ArcP(f, {m, 0}, m, 0, 90);
        ArcP(f, {0, m}, m, 0, 90);
        break;
    case 10:
        LineP(f, {s, 0}, {m, 0});
        ArcP(f, {m, m}, m, 270, 270);
        LineP(f, {0, m}, {0, s});
        break;
    case 12: ArcP(f, {m, m}, m, 0, 90); break;
    case 13:
        LineP(f, {s, s}, {m, s});
        ArcP(f, {m, m}, m, 90, 270);
        LineP(f, {s, m}, {s, s});
        break;
    case 14: ArcP(f, {m, m}, m, 90, 270); break;
    case 15:
        BezierP(f, {0, s}, {0, s}, {0, m}, {m, m});
        BezierP(f, {m, m}, {m, m}, {s, m}, {s, 0});
        break;
    case 16:
        BezierP(f, {0, s}, {0, s}, {m, s}, {m, m});
        BezierP(f, {m, m}, {m, m}, {m, 0}, {s, 0});
        break;
    default: break;
    }
    return f;
}

// A corner of the rectangle: its outer point and the inward directions.
struct TCorner
{
    float X, Y;
    float Dx, Dy;
    TGPPointF Map(TGPPointF p) const { return {X + Dx * p.X, Y + Dy * p.Y}; }
};

// Adds the figure at a corner, mirrored from the top-left one. A corner
// mirrored once (top-right, bottom-left) runs the figure backwards, so
// that the skeleton keeps its direction.
void AddCorner(TGPGraphicsPath& path, const TFigure& figure, const TCorner& c)
{
    const bool reversed = c.Dx * c.Dy < 0;
    const size_t n = figure.size();
    for (size_t k = 0; k < n; ++k) {
        const TPiece& piece = figure[reversed ? n - 1 - k : k];
        switch (piece.Kind) {
        case TPiece::Line: {
            const TGPPointF a = c.Map(piece.P[0]), b = c.Map(piece.P[1]);
            reversed ? path.AddLine(b, a) : path.AddLine(a, b);
            break;
        }
        case TPiece::Bezier: {
            std::array<TGPPointF, 4> q{c.Map(piece.P[0]), c.Map(piece.P[1]), c.Map(piece.P[2]), c.Map(piece.P[3])};
            if (reversed)
                std::swap(q[0], q[3]), std::swap(q[1], q[2]);
            path.AddBezier(q[0], q[1], q[2], q[3]);
            break;
        }
        }
    }
}

// The outline along the rectangle's sides between the corner squares of
// size s, the sides moved inward by inset, with the figure at every corner.
// It begins in the middle of its first side, which the closing line
// completes, so that no corner figure meets the point where it closes.
void AddSkeleton(TGPGraphicsPath& path, const TGPRectF& r, float s, float inset, bool clockwise,
                 const TFigure& figure)
{
    const float l = r.GetLeft(), t = r.GetTop(), rt = r.GetRight(), b = r.GetBottom();
    const TCorner tl{l, t, 1, 1}, tr{rt, t, -1, 1}, br{rt, b, -1, -1}, bl{l, b, 1, -1};
    path.StartFigure();
    if (clockwise) {
        const TGPPointF mid((l + rt) / 2, t + inset);
        path.AddLine(mid.X, mid.Y, rt - s, t + inset);
        AddCorner(path, figure, tr);
        path.AddLine(rt - inset, t + s, rt - inset, b - s);
        AddCorner(path, figure, br);
        path.AddLine(rt - s, b - inset, l + s, b - inset);
        AddCorner(path, figure, bl);
        path.AddLine(l + inset, b - s, l + inset, t + s);
        AddCorner(path, figure, tl);
    } else {
        const TGPPointF mid((l + rt) / 2, t + inset);
        path.AddLine(mid.X, mid.Y, l + s, t + inset);
        AddCorner(path, figure, tl);
        path.AddLine(l + inset, t + s, l + inset, b - s);
        AddCorner(path, figure, bl);
        path.AddLine(l + s, b - inset, rt - s, b - inset);
        AddCorner(path, figure, br);
        path.AddLine(rt - inset, b - s, rt - inset, t + s);
        AddCorner(path, figure, tr);
    }
    path.CloseFigure();
}

void AddRoundedRect(TGPGraphicsPath& path, const TGPRectF& r, float s)
{
    const float d = 2 * s;
    const float l = r.GetLeft(), t = r.GetTop(), rt = r.GetRight(), b = r.GetBottom();
    path.StartFigure();
    path.AddArc(l, t, d, d, 180, 90);
    path.AddArc(rt - d, t, d, d, 270, 90);
    path.AddArc(rt - d, b - d, d, d, 0, 90);
    path.AddArc(l, b - d, d, d, 90, 90);
    path.CloseFigure();
}

} // namespace

void AddFramePath(TGPGraphicsPath& path, const TGPRectF& rect, int kind, float s)
{
    path.Reset();
    switch (kind) {
    case 0: path.AddRectangle(rect); break;
    case 2: AddRoundedRect(path, rect, s); break;
    case 11: {
        const float l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
        const TGPRectF e = Shrunk(rect, s);
        const std::array<TGPPointF, 13> points{{{l, t},
                                                {l, e.GetTop()},
                                                {r, e.GetTop()},
                                                {r, t},
                                                {e.GetRight(), t},
                                                {e.GetRight(), b},
                                                {r, b},
                                                {r, e.GetBottom()},
                                                {l, e.GetBottom()},
                                                {l, b},
                                                {e.GetLeft(), b},
                                                {e.GetLeft(), t},
                                                {l, t}}};
        path.StartFigure();
        path.AddLines(points);
        path.CloseFigure();
        break;
    }
    case 1:
    case 3:
    case 5:
    case 6:
    case 8:
    case 15:
    case 16: AddSkeleton(path, rect, s, 0, true, Figure(kind, s)); break;
    case 4:
    case 7:
    case 9:
    case 10: AddSkeleton(path, rect, s, 0, false, Figure(kind, s)); break;
    case 12: AddSkeleton(path, rect, s, s / 2, false, Figure(kind, s)); break;
    case 13: {
        // The sides run along the inner rectangle and every corner loop
        // starts and ends on its corner: the rectangle and four closed
        // loops draw the same outline, and an inset pen keeps to the
        // inside of each.
        path.AddRectangle(Shrunk(rect, s));
        const TFigure figure = Figure(kind, s);
        const float l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
        for (const TCorner& c : {TCorner{l, t, 1, 1}, TCorner{r, t, -1, 1}, TCorner{r, b, -1, -1}, TCorner{l, b, 1, -1}}) {
            path.StartFigure();
            AddCorner(path, figure, c);
            path.CloseFigure();
        }
        break;
    }
    case 14: AddSkeleton(path, rect, s, s / 2, true, Figure(kind, s)); break;
    default: break;
    }
}

void AddFrameClipPath(TGPGraphicsPath& path, const TGPRectF& rect, int kind, float s, float t)
{
    switch (kind) {
    case 2:
    case 12: AddFramePath(path, Shrunk(rect, -t / 2), kind, s); break;
    case 10:
        path.Reset();
        AddSkeleton(path, rect, s, 0, false, Figure(12, s));
        break;
    case 11:
        path.Reset();
        path.AddRectangle(Shrunk(rect, s - t / 2));
        break;
    case 13:
        path.Reset();
        path.AddRectangle(Shrunk(rect, s));
        break;
    case 14: AddFramePath(path, Shrunk(rect, t / 4), 14, s - t); break;
    default: AddFramePath(path, rect, kind, s - t / 4); break;
    }
}

void FillCornerMarks(TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush& brush, bool discs, float s)
{
    const float q = 0.66f * s;
    const float l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    if (discs) {
        const float d = 2 * q;
        graphics.FillPie(brush, TGPRectF(l - q, t - q, d, d), 0, 90);
        graphics.FillPie(brush, TGPRectF(r - q, t - q, d, d), 90, 90);
        graphics.FillPie(brush, TGPRectF(r - q, b - q, d, d), 180, 90);
        graphics.FillPie(brush, TGPRectF(l - q, b - q, d, d), 270, 90);
    } else {
        graphics.FillRectangle(brush, l, t, q, q);
        graphics.FillRectangle(brush, r - q, t, q, q);
        graphics.FillRectangle(brush, r - q, b - q, q, q);
        graphics.FillRectangle(brush, l, b - q, q, q);
    }
}
