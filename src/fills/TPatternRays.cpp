/*
 * Reads, writes and draws a sunburst: a centre disc and evenly spaced rays around a point of the
 * fill rectangle. Both draw methods ask Drawable first, resolve the settings with Geometry and
 * build their shapes from that one result. Draw mostly builds a ray once at angle 0 and rotates
 * the graphics for each ray; DrawWithFill gathers the shapes at their real angles in one path and
 * clips a given fill to it. Angles are in degrees until RotatePointF, which takes radians.
 */
#include "fills/TPatternRays.h"

#include "fills/FillSupport.h"
#include "fills/PatternSupport.h"
#include "fills/TFillBasic.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <algorithm>
#include <cmath>

// The settings resolved against one rectangle, computed once per draw so that sectors, wedges and
// bars share the same centre and radii.
struct TPatternRays::TGeometry
{
    TGPRectF Rect;
    TGPPointF C;
    float S = 0;
    float R0 = 0;
    TGPRectF InnerArcRect;
    TGPRectF OuterArcRect;
    float HalfWidth = 0;
    float Length = 0;
    // The diameter of the centre circle.
    float CentreSize = 0;
};

TPatternRays::TPatternRays()
    : TPatternBasic(ptRays, true), CentrePaint(std::make_unique<TPatternFill>()),
      RayPaint(std::make_unique<TPatternFill>())
{
}

TPatternRays::~TPatternRays() = default;

TPatternPtr TPatternRays::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternRays>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

// A source of another class leaves the new pattern at its defaults. The paints are owned through
// unique_ptr, so the copy gets paint objects of its own.
TPatternPtr TPatternRays::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternRays>();
    if (const auto* S = dynamic_cast<const TPatternRays*>(&Source)) {
        P->AssignCommon(*S);
        P->CentreSize = S->CentreSize;
        P->CentrePaint = TPatternFill::CreateCopy(*S->CentrePaint);
        P->CentreLine = S->CentreLine;
        P->CentreX = S->CentreX;
        P->CentreY = S->CentreY;
        P->RayCount = S->RayCount;
        P->LineWidth = S->LineWidth;
        P->RayWidth = S->RayWidth;
        P->RayStart = S->RayStart;
        P->RayEnd = S->RayEnd;
        P->AutoLength = S->AutoLength;
        P->Peaked = S->Peaked;
        P->AsLines = S->AsLines;
        P->RayPaint = TPatternFill::CreateCopy(*S->RayPaint);
        P->RayLine = S->RayLine;
    }
    return TPatternPtr(P.release());
}

// Takes the fields in the order WriteTo puts them out. A field moved or added in one method alone
// would shift all that follow.
void TPatternRays::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    CentreSize = ReadSingle(Reader);
    CentreX = ReadSingle(Reader);
    CentreY = ReadSingle(Reader);
    RayCount = Reader.ReadInteger();
    LineWidth = ReadSingle(Reader);
    RayWidth = ReadSingle(Reader);
    RayStart = ReadSingle(Reader);
    RayEnd = ReadSingle(Reader);
    AutoLength = Reader.ReadBoolean();
    Peaked = Reader.ReadBoolean();
    AsLines = Reader.ReadBoolean();
    CentrePaint = TPatternFill::CreateFromReader(Reader);
    RayPaint = TPatternFill::CreateFromReader(Reader);
    CentreLine.ReadFrom(Reader);
    RayLine.ReadFrom(Reader);
}

void TPatternRays::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    WriteSingle(Writer, CentreSize);
    WriteSingle(Writer, CentreX);
    WriteSingle(Writer, CentreY);
    Writer.WriteInteger(RayCount);
    WriteSingle(Writer, LineWidth);
    WriteSingle(Writer, RayWidth);
    WriteSingle(Writer, RayStart);
    WriteSingle(Writer, RayEnd);
    Writer.WriteBoolean(AutoLength);
    Writer.WriteBoolean(Peaked);
    Writer.WriteBoolean(AsLines);
    CentrePaint->WriteTo(Writer);
    RayPaint->WriteTo(Writer);
    CentreLine.WriteTo(Writer);
    RayLine.WriteTo(Writer);
}

// A negative count becomes 0, which leaves only the centre disc to draw.
int TPatternRays::DrawnRays() const
{
    return std::clamp(RayCount, 0, MaxRingMembers);
}

// Must be asked before Geometry, since a single NaN in the centre would spread into all points.
bool TPatternRays::Drawable(const TGPRectF& Rect) const
{
    // Sizes and places that are no numbers give no figure.
    for (float V : {CentreSize, CentreX, CentreY, LineWidth, RayWidth, RayStart, RayEnd})
        if (!std::isfinite(V))
            return false;
    return IsPositive(Rect.Width) && IsPositive(Rect.Height);
}

TGPPointF TPatternRays::Centre(const TGPRectF& R) const
{
    // A centre farther out than the rectangle's reach is drawn at the reach.
    const double Reach = ReachOf(R);
    const TGPPointF M = RectFCenter(R);
    return TGPPointF(M.X + WithinReach(R.Width * (double(CentreX) - 0.5), Reach),
                     M.Y + WithinReach(R.Height * (double(CentreY) - 0.5), Reach));
}

float TPatternRays::FarCornerDistance(const TGPRectF& R) const
{
    // On each axis the farther side is the one opposite the centre's half; at exactly 0.5 both are
    // equally far.
    const TGPPointF Corner(CentreX > 0.5f ? R.X : R.X + R.Width, CentreY > 0.5f ? R.Y : R.Y + R.Height);
    return PointDistance(Centre(R), Corner);
}

// Solves the half-line C + t * (DX, DY) against the four border lines and keeps the largest t that
// lies on a border. For a rectangle 200 by 100 at the origin, centre (100, 50) and Angle 0, the
// left border gives t = -100 and is refused, the right one t = 100, hence (200, 50).
TGPPointF TPatternRays::ExitPoint(const TGPRectF& R, double Angle) const
{
    const TGPPointF C = Centre(R);
    const double DX = std::cos(Angle * RadPerDegree), DY = std::sin(Angle * RadPerDegree);
    const double L = R.X, T = R.Y, Rt = double(R.X) + R.Width, B = double(R.Y) + R.Height;
    // The farthest crossing of the half-line with a border: the exit, also
    // for a centre outside the rectangle.
    double Best = -1;
    const auto Try = [&](double Tv, bool OnVertical) {
        // Crossings behind the centre are refused. A cosine merely close to 0, as at 90 degrees,
        // gives a huge t, which the range test on Along then drops.
        if (!(Tv > 0) || !std::isfinite(Tv))
            return;
        const double Along = OnVertical ? C.Y + Tv * DY : C.X + Tv * DX;
        const double Lo = OnVertical ? T : L, Hi = OnVertical ? B : Rt;
        const double Eps = 1e-4 * std::max(1.0, Hi - Lo);
        if (Along >= Lo - Eps && Along <= Hi + Eps && Tv > Best)
            Best = Tv;
    };
    if (DX != 0) {
        Try((L - C.X) / DX, true);
        Try((Rt - C.X) / DX, true);
    }
    if (DY != 0) {
        Try((T - C.Y) / DY, false);
        Try((B - C.Y) / DY, false);
    }
    // No border is hit when the centre lies outside and the half-line misses the rectangle; the
    // far corner's distance then stands in for t.
    if (Best < 0)
        Best = FarCornerDistance(R);
    TGPPointF P(float(C.X + Best * DX), float(C.Y + Best * DY));
    // Snap onto the border the point lies on, so that shared borders are
    // recognised exactly.
    const auto Snap = [](float& V, double Edge) {
        if (std::abs(double(V) - Edge) < 1e-3 * std::max(1.0, std::abs(Edge)))
            V = float(Edge);
    };
    Snap(P.X, L);
    Snap(P.X, Rt);
    Snap(P.Y, T);
    Snap(P.Y, B);
    return P;
}

// Radii are shares of the shorter side S, with half of S counting as 1. In 200 by 100, RayStart
// 0.1 and RayEnd 1 give R0 = 5 and Length = 50, while AutoLength from the middle gives about
// 111.8, the distance to a corner.
TPatternRays::TGeometry TPatternRays::Geometry(const TGPRectF& Rect) const
{
    TGeometry Geo;
    Geo.Rect = Rect;
    Geo.C = Centre(Rect);
    Geo.S = std::min(Rect.Width, Rect.Height);
    // Lengths reach at most past the far corner of the rectangle.
    const double Reach = double(FarCornerDistance(Rect)) + ReachOf(Rect);
    Geo.R0 = WithinReach(double(Geo.S) * RayStart / 2, Reach);
    Geo.InnerArcRect = TGPRectF(Geo.C.X - Geo.R0, Geo.C.Y - Geo.R0, 2 * Geo.R0, 2 * Geo.R0);
    Geo.Length = AutoLength ? FarCornerDistance(Rect) : WithinReach(double(Geo.S) * RayEnd / 2, Reach);
    Geo.OuterArcRect = TGPRectF(Geo.C.X - Geo.Length, Geo.C.Y - Geo.Length, 2 * Geo.Length, 2 * Geo.Length);
    // LineWidth is not multiplied by S, so unlike the radii a bar's thickness does not grow with
    // the rectangle.
    Geo.HalfWidth = WithinReach(double(LineWidth) / 2, Reach);
    Geo.CentreSize = WithinReach(double(Geo.S) * CentreSize, Reach);
    return Geo;
}

static TGPPointF OnCircle(const TGPPointF& C, float Radius, double Angle)
{
    return RotatePointF(C, TGPPointF(C.X + Radius, C.Y), float(Angle * RadPerDegree));
}

// The arcs come from Geo's rectangles but the straight edges from Ro and Ri, so callers must pass
// Geo.Length and Geo.R0, or lines and arcs would not meet.
void TPatternRays::AddSector(TGPGraphicsPath& Path, const TGeometry& Geo, double Start, double Sweep,
                             double TipAngle, float Ro, float Ri) const
{
    const TGPPointF& C = Geo.C;
    Path.StartFigure();
    // A peaked ray narrows to one point on the inner circle. With an inner radius of 0 the centre
    // is the tip, which avoids an arc in an empty rectangle.
    if (Peaked || Ri == 0) {
        const TGPPointF Tip = Peaked ? OnCircle(C, Ri, TipAngle) : C;
        Path.AddLine(Tip, OnCircle(C, Ro, Start));
        Path.AddArc(Geo.OuterArcRect, float(Start), float(Sweep));
        Path.AddLine(OnCircle(C, Ro, Start + Sweep), Tip);
    } else {
        Path.AddLine(OnCircle(C, Ri, Start), OnCircle(C, Ro, Start));
        Path.AddArc(Geo.OuterArcRect, float(Start), float(Sweep));
        Path.AddLine(OnCircle(C, Ro, Start + Sweep), OnCircle(C, Ri, Start + Sweep));
        Path.AddArc(Geo.InnerArcRect, float(Start + Sweep), float(-Sweep));
    }
    Path.CloseFigure();
}

// The rectangle corner inserted between two exit points on different
// borders, chosen by the border the first one lies on.
static TGPPointF BorderCorner(const TGPRectF& R, const TGPPointF& E)
{
    const float L = R.X, T = R.Y, Rt = R.X + R.Width, B = R.Y + R.Height;
    // For a positive sweep the second exit lies clockwise from the first, so the corner is the one
    // at the clockwise end of the first border: left leads to top left, right to bottom right.
    if (E.X == L)
        return TGPPointF(L, T);
    if (E.X == Rt)
        return TGPPointF(Rt, B);
    if (E.Y == T)
        return TGPPointF(Rt, T);
    return TGPPointF(L, B);
}

// Exits with an equal X or Y are taken to share a border and need only a triangle; otherwise a
// corner goes between them. The exact comparison relies on ExitPoint snapping its results onto the
// border.
void TPatternRays::AddClippedWedge(TGPGraphicsPath& Path, const TGeometry& Geo, double U, double V,
                                   double TipAngle) const
{
    const TGPPointF Tip = OnCircle(Geo.C, Geo.R0, TipAngle);
    const TGPPointF E1 = ExitPoint(Geo.Rect, U), E2 = ExitPoint(Geo.Rect, V);
    if (E1.X == E2.X || E1.Y == E2.Y) {
        const TGPPointF P[3] = {Tip, E1, E2};
        Path.AddPolygon(P);
    } else {
        const TGPPointF P[4] = {Tip, E1, BorderCorner(Geo.Rect, E1), E2};
        Path.AddPolygon(P);
    }
}

// The inner arc runs from V back to U, so it ends at Iu, where the lines begin that lead out to
// the border and back in to Iv.
void TPatternRays::AddClippedBand(TGPGraphicsPath& Path, const TGeometry& Geo, double U, double V) const
{
    const TGPPointF Iu = OnCircle(Geo.C, Geo.R0, U), Iv = OnCircle(Geo.C, Geo.R0, V);
    const TGPPointF Eu = ExitPoint(Geo.Rect, U), Ev = ExitPoint(Geo.Rect, V);
    Path.StartFigure();
    Path.AddArc(Geo.InnerArcRect, float(V), float(U - V));
    if (Eu.X == Ev.X || Eu.Y == Ev.Y) {
        const TGPPointF P[4] = {Iu, Eu, Ev, Iv};
        Path.AddLines(P);
    } else {
        const TGPPointF P[5] = {Iu, Eu, BorderCorner(Geo.Rect, Eu), Ev, Iv};
        Path.AddLines(P);
    }
    Path.CloseFigure();
}

TGPPointF TPatternRays::BarCorner(const TGeometry& Geo, int Index) const
{
    const TGPPointF& C = Geo.C;
    switch (Index) {
    case 0: return TGPPointF(C.X + Geo.R0, C.Y - Geo.HalfWidth);
    case 1: return TGPPointF(C.X + Geo.Length, C.Y - Geo.HalfWidth);
    case 2: return TGPPointF(C.X + Geo.Length, C.Y + Geo.HalfWidth);
    default: return TGPPointF(C.X + Geo.R0, C.Y + Geo.HalfWidth);
    }
}

void TPatternRays::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (!Drawable(Rect))
        return;
    const TGeometry Geo = Geometry(Rect);
    const TGPPointF& C = Geo.C;
    TGPGraphicsPath Path;
    if (CentreSize > 0) {
        const float D = Geo.CentreSize;
        Path.AddEllipse(TGPRectF(C.X - D / 2, C.Y - D / 2, D, D));
        CentrePaint->FillRectInPath(G, Rect, Path, false, nullptr);
        if (const auto Pen = MakeVisiblePen(CentreLine))
            G.DrawPath(*Pen, Path);
        Path.Reset();
    }
    const int N = DrawnRays();
    if (N < 1)
        return;
    const double Step = 360.0 / N;
    if (AsLines) {
        TGPPointF Bar[4];
        for (int I = 0; I < 4; ++I)
            Bar[I] = BarCorner(Geo, I);
        Path.AddPolygon(Bar);
        const TGPRectF Bounds = GetPathBounds(Path);
        for (int K = 0; K < N; ++K) {
            TGraphicsStateSaver State(G);
            RotateAroundPoint(G, C, float(K * Step));
            RayPaint->FillRectInPath(G, Bounds, Path, true, nullptr);
        }
        // Bars get no outline: the method returns before a pen is made from RayLine.
        return;
    }
    const std::unique_ptr<TGPExtPen> Pen = MakeVisiblePen(RayLine);
    const double W = RaySweep(Step);
    // The ray is built symmetric about angle 0. With 20 rays and RayWidth 0.75, Step is 18 and W
    // 13.5, so it spans -6.75 to 6.75 degrees and leaves gaps of 4.5.
    AddSector(Path, Geo, -W / 2, W, 0, Geo.Length, Geo.R0);
    const TGPRectF Bounds = GetPathBounds(Path);
    TGPGraphicsPath Outline;
    // Rays that each span a full turn cover one another whole: of opaque
    // ones only the last fill shows, over which the outlines left beside
    // the wheel stay. The fills below it are passed (the colours move on).
    const bool OnlyLastFill = std::fabs(W) >= 360 && RayPaint->IsOpaque();
    for (int K = 0; K < N; ++K) {
        const double H = K * Step;
        const bool Filled = !OnlyLastFill || K == N - 1;
        if (!Filled && RayPaint->Kind == pfColors)
            RayPaint->NextBrush();
        if (Filled || (Pen && !AutoLength)) {
            TGraphicsStateSaver State(G);
            RotateAroundPoint(G, C, float(H));
            if (Filled)
                RayPaint->FillRectInPath(G, Bounds, Path, true, nullptr);
            if (Pen && !AutoLength)
                G.DrawPath(*Pen, Path);
        }
        // Drawn after the saver has restored the graphics: these points come from the unrotated
        // rectangle and already include the angle H, so a rotation still in force would turn them
        // twice.
        if (Pen && AutoLength) {
            // The outline follows the rectangle's border.
            if (Peaked || RayStart == 0)
                AddClippedWedge(Outline, Geo, H - W / 2, H + W / 2, H);
            else
                AddClippedBand(Outline, Geo, H - W / 2, H + W / 2);
            G.DrawPath(*Pen, Outline);
            Outline.Reset();
        }
    }
}

double TPatternRays::RaySweep(double Step) const
{
    // A ray of a damaged record wider than a full turn covers no more than
    // one of a full turn, and its arcs would be built turn by turn.
    return std::clamp(Step * double(RayWidth), -360.0, 360.0);
}

void TPatternRays::DrawWithFill(TGPGraphics& G, const TGPRectF& Rect, TFillBasic& Fill)
{
    if (!Drawable(Rect))
        return;
    const TGeometry Geo = Geometry(Rect);
    const TGPPointF& C = Geo.C;
    // Rays and disc can overlap within this one path; the alternate fill mode would leave holes
    // there, winding keeps them filled.
    TGPGraphicsPath Shapes(TGPFillMode::Winding);
    if (CentreSize > 0) {
        const float D = Geo.CentreSize;
        Shapes.AddEllipse(TGPRectF(C.X - D / 2, C.Y - D / 2, D, D));
    }
    const int N = DrawnRays();
    const double Step = N > 0 ? 360.0 / N : 0;
    const double W = RaySweep(Step);
    for (int K = 0; K < N; ++K) {
        const double H = K * Step;
        if (AsLines) {
            TGPPointF Bar[4];
            for (int I = 0; I < 4; ++I)
                Bar[I] = RotatePointF(C, BarCorner(Geo, I), float(H * RadPerDegree));
            Shapes.AddPolygon(Bar);
        } else if (AutoLength) {
            if (Peaked || RayStart == 0)
                AddClippedWedge(Shapes, Geo, H - W / 2, H + W / 2, H);
            else
                AddClippedBand(Shapes, Geo, H - W / 2, H + W / 2);
        } else {
            AddSector(Shapes, Geo, H - W / 2, W, H, Geo.Length, Geo.R0);
        }
    }
    if (Shapes.GetPointCount() == 0)
        return;
    TGraphicsStateSaver State(G);
    // Intersecting keeps a clip set by the caller in force. Fill gets the whole rectangle, so it
    // runs on across the rays instead of starting anew in each.
    G.SetClip(Shapes, TGPCombineMode::Intersect);
    Fill.Draw(G, Rect, 0);
}
