/*
 * Paints two-colour gradients and frame colour runs, and reads the gradient records of several
 * stream formats. A painting call sorts the mode number into one of four families (linear, path,
 * conical, boundary to centre), and each family builds its own brush or fan. DrawBlend clips to
 * the rectangle and paints over a slightly larger one, while DrawBlendInfoInPath dispatches by
 * itself because it fills a caller's path. Old records carry colour and alpha separately and are
 * joined into ARGB before painting. The eight public run functions share one painter and differ in
 * direction and target; the caller's colour index links one run to the next.
 */
#include "fills/TBlendInfo.h"

#include "fills/FillSupport.h"
#include "foundation/runtime/Basics.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPFanBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"
#include "platform/gdiplus/TGPRasterTarget.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Indexed by mode number, so the order has to follow TBlendFillType. The texts are UTF-8 (one
// holds an ß), which is why BlendModeName converts them with fromUtf8.
const char* const ModeNames[BlendModeCount] = {
    "einfarbig 1",
    "einfarbig 2",
    "vertikal",
    "vert. zur Mitte",
    "horizontal",
    "horz. zur Mitte",
    "Quadrat mittig",
    "Q obenlinks",
    "Q obenrechts",
    "Q untenlinks",
    "Q untenrechts",
    "Rechteck mittig",
    "R obenlinks",
    "R obenrechts",
    "R untenlinks",
    "R untenrechts",
    "Kreis",
    "Ellipse",
    "Abgr. Rechteck",
    "Oval",
    "konisch",
    "diag. von obenlinks",
    "diag. von obenrechts",
    "diag. von untenlinks",
    "diag. von untenrechts",
    "vertikal (umgekehrt)",
    "horizontal (umgekehrt)",
    "nach außen",
    "nach innen",
    "diag. / nach innen",
    " diag. \\ nach innen",
};

// Old mode numbers 0..7 of the oldest gradient record.
constexpr quint8 OldBlendModeMap[8] = {bfColor1, bfColor2, bfVert, bfHorz, bfSquareM, bfRectM, bfCircular, bfElliptic};

// Moves each edge out by one unit: a rectangle at 0,0 of 100 by 50 becomes one at -1,-1 of 102 by
// 52.
TGPRectF Grown(const TGPRectF& R)
{
    TGPRectF G = R;
    G.Inflate(1, 1);
    return G;
}

// The range tests rely on the numeric order of the enum: 0 to 5, 21 to 26, 29 and 30 are linear.
// IsPathMode takes 6 to 19, which leaves 20 for the cone and 27 and 28 for FillToOuterInner.
bool IsLinearMode(int Mode)
{
    return (Mode >= bfColor1 && Mode <= bfHorzM) || (Mode >= bfDiagTL && Mode <= bfHorzR) || Mode == bfDiagForew
        || Mode == bfDiagBackw;
}

bool IsPathMode(int Mode)
{
    return Mode >= bfSquareM && Mode <= bfOval;
}

// The brush of a solid or linear mode over Rect.
std::unique_ptr<TGPBrush> MakeLinearBrush(const TGPRectF& R, ARGB C1, ARGB C2, int Mode)
{
    // The solid modes leave early because their brush is of another type than B below.
    switch (Mode) {
    case bfColor1: return std::make_unique<TGPSolidBrush>(C1);
    case bfColor2: return std::make_unique<TGPSolidBrush>(C2);
    default: break;
    }
    std::unique_ptr<TGPLinearGradientBrush> B;
    switch (Mode) {
    case bfVert:
    case bfVertM: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, TGPLinearGradientMode::Vertical); break;
    // The reversed modes swap the two colours and keep the direction.
    case bfVertR: B = std::make_unique<TGPLinearGradientBrush>(R, C2, C1, TGPLinearGradientMode::Vertical); break;
    case bfHorz:
    case bfHorzM: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, TGPLinearGradientMode::Horizontal); break;
    case bfHorzR: B = std::make_unique<TGPLinearGradientBrush>(R, C2, C1, TGPLinearGradientMode::Horizontal); break;
    // Angles turn clockwise from the x axis, as y grows downwards, and C1 lies where the direction
    // starts: 45 runs from top left to bottom right, 135 from top right to bottom left, -45 from
    // bottom left to top right, 225 from bottom right to top left.
    case bfDiagTL: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, 45.0f, false); break;
    case bfDiagTR: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, 135.0f, false); break;
    case bfDiagBL: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, -45.0f, false); break;
    case bfDiagBR: B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, 225.0f, false); break;
    case bfDiagForew:
        B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, TGPLinearGradientMode::ForwardDiagonal);
        break;
    case bfDiagBackw:
        B = std::make_unique<TGPLinearGradientBrush>(R, C1, C2, TGPLinearGradientMode::BackwardDiagonal);
        break;
    default: return nullptr;
    }
    // A factor is the share of C2 at that position. With 0, 1, 0 the edges show C1 and the middle
    // pure C2.
    if (Mode == bfVertM || Mode == bfHorzM) {
        const float Factors[] = {0.0f, 1.0f, 0.0f};
        const float Positions[] = {0.0f, 0.5f, 1.0f};
        B->SetBlend(Factors, Positions, 3);
    } else if (Mode == bfDiagForew || Mode == bfDiagBackw) {
        // The share of C2 peaks at 0.8, so the middle never becomes pure C2: a channel going from
        // 0 in C1 to 200 in C2 reaches 160 there.
        const float Factors[] = {0.0f, 0.5f, 0.8f, 0.5f, 0.0f};
        const float Positions[] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
        B->SetBlend(Factors, Positions, 5);
    }
    return B;
}

// Four 90-degree arcs of radius Radius and the straight sides between them.
void AddRoundedRect(TGPGraphicsPath& Path, const TGPRectF& R, float Radius)
{
    // AddArc takes the size of the full ellipse, hence the diameter. The arcs follow each other
    // clockwise within one figure, so the path joins them by straight lines and the sides need no
    // calls of their own. Radius must not exceed half the shorter side, or the arcs would overlap.
    const float D = 2 * Radius;
    Path.StartFigure();
    Path.AddArc(R.X, R.Y, D, D, 180, 90);
    Path.AddArc(R.GetRight() - D, R.Y, D, D, 270, 90);
    Path.AddArc(R.GetRight() - D, R.GetBottom() - D, D, D, 0, 90);
    Path.AddArc(R.X, R.GetBottom() - D, D, D, 90, 90);
    Path.CloseFigure();
}

TRect RoundedRect(const TGPRectF& R)
{
    // Position and size are rounded separately, so the right edge is the rounded left plus the
    // rounded width. With X 0.4 and Width 10.4 it is 0 + 10 = 10, although the exact edge, 10.8,
    // would round to 11.
    const int X = Round(R.X);
    const int Y = Round(R.Y);
    return {X, Y, X + Round(R.Width), Y + Round(R.Height)};
}

TGPRectF ToRectF(const TRect& R)
{
    return TGPRectF(float(R.Left), float(R.Top), float(RectWidth(R)), float(RectHeight(R)));
}

// The shape path of a path mode over the (grown) rectangle.
TGPGraphicsPath ShapePath(const TGPRectF& R, int Mode)
{
    TGPGraphicsPath Path;
    switch (Mode) {
    case bfSquareM:
    case bfSquareTL:
    case bfSquareTR:
    case bfSquareBL:
    case bfSquareBR:
    case bfCircular: {
        // Alignment codes: horizontal 0 left, 1 right, 2 centre; vertical 0 top, 1 centre, 2 bottom.
        static const int Align[5][2] = {{2, 1}, {0, 0}, {1, 0}, {0, 2}, {1, 2}};
        // The square modes are numbered in the order of the rows: bfSquareBL is 9, minus 6 gives
        // row 3, {0, 2}, left and bottom. The circle shares the centred row 0.
        const int I = Mode == bfCircular ? 0 : Mode - bfSquareM;
        const TGPRectF Square = ToRectF(AlignedSquareInRect(RoundedRect(R), Align[I][0], Align[I][1]));
        if (Mode == bfCircular)
            Path.AddEllipse(Square);
        else
            Path.AddRectangle(Square);
        break;
    }
    case bfRectM:
    case bfRectTL:
    case bfRectTR:
    case bfRectBL:
    case bfRectBR: Path.AddRectangle(ToRectF(RoundedRect(R))); break;
    case bfElliptic: Path.AddEllipse(R); break;
    case bfRounded: AddRoundedRect(Path, R, std::min(R.Width, R.Height) / 10); break;
    // Half the shorter side is the largest radius AddRoundedRect can take; the arcs then meet and
    // the short sides vanish. For 100 by 40 the radius is 20, and straight pieces of 60 remain
    // above and below.
    case bfOval: AddRoundedRect(Path, R, std::min(R.Width, R.Height) / 2); break;
    default: break;
    }
    return Path;
}

// Steps of the path modes 6 to 19 on the grown rectangle R.
void DrawPathMode(TGPGraphics& G, const TGPRectF& R, ARGB C1, ARGB C2, int Mode, bool UseFocus, float FX, float FY)
{
    const TGPGraphicsPath Path = ShapePath(R, Mode);
    // bfRectM needs neither this surround nor the clip further down, because its shape is the
    // rectangle itself, apart from rounding.
    if (Mode != bfRectM) {
        // The surround colour continues up to the rectangle's edges. When both colours are opaque it
        // may go under the shape as well, which keeps the shape's anti-aliased edge free of seams; a
        // translucent colour would blend into it there instead of into what lies behind.
        TGraphicsStateSaver Outside(G);
        // The exclusion has to end with this block: if it still held during the fill below,
        // intersecting with the same path would leave nothing to paint.
        if (GetAlpha(C1) != 255 || GetAlpha(C2) != 255)
            G.SetClip(Path, TGPCombineMode::Exclude);
        G.FillRectangle(TGPSolidBrush(C1), R);
    }
    TGPPathGradientBrush Brush(Path);
    Brush.SetCenterColor(C2);
    Brush.SetSurroundColors(&C1, 1);
    // The corner modes move the centre colour from the middle of the shape to the matching corner
    // of R, so the gradient spreads from there. The remaining modes keep the brush's own centre.
    switch (Mode) {
    case bfSquareTL:
    case bfRectTL: Brush.SetCenterPoint(TGPPointF(R.X, R.Y)); break;
    case bfSquareTR:
    case bfRectTR: Brush.SetCenterPoint(TGPPointF(R.GetRight(), R.Y)); break;
    case bfSquareBL:
    case bfRectBL: Brush.SetCenterPoint(TGPPointF(R.X, R.GetBottom())); break;
    case bfSquareBR:
    case bfRectBR: Brush.SetCenterPoint(TGPPointF(R.GetRight(), R.GetBottom())); break;
    default: break;
    }
    if (UseFocus)
        Brush.SetFocusScales(FX, FY);
    TGraphicsStateSaver Inside(G);
    if (Mode != bfRectM)
        G.SetClip(Path, TGPCombineMode::Intersect);
    // The whole rectangle is filled, and the clip cuts it to the shape.
    G.FillRectangle(Brush, R);
}

// Modes 27 and 28: a path gradient by two interpolation colours from the
// boundary (position 0) to the centre (position 1).
void FillToOuterInner(TGPGraphics& G, const TGPGraphicsPath& Path, ARGB C1, ARGB C2, int Mode)
{
    TGPPathGradientBrush Brush(Path);
    // Position 0 is the boundary. bfToOuter puts C2 there and C1 in the centre, so the colours run
    // from C1 to C2 going outwards; bfToInner puts C1 at the boundary and runs to C2 going
    // inwards.
    const ARGB Colors[2] = {Mode == bfToOuter ? C2 : C1, Mode == bfToOuter ? C1 : C2};
    const float Positions[2] = {0.0f, 1.0f};
    Brush.SetInterpolationColors(Colors, Positions, 2);
    G.FillPath(Brush, Path);
}

quint8 InterpolateChannel(ARGB From, ARGB To, int Shift, int I)
{
    const int A = int((From >> Shift) & 0xFF);
    const int B = int((To >> Shift) & 0xFF);
    return quint8(Round(A + I * (B - A) / 128.0));
}

// The fan of the conical painter computed pixel by pixel (the platform's fan brush) on a raster
// surface, and through the device's pixels on a printer or a PDF: triangles filled one by one cost a
// pass (and, translucent, a blending pass) each, with the clip laid anew for every one; a petal of a
// pattern would take 258 of them. False on other surfaces (a recorded picture), where the triangles
// are drawn.
bool ConicAsPicture(TGPGraphics& G, const ARGB (&Table)[129], const TGPPointF& C, double R)
{
    if (!TGPRasterTarget::HasDevicePixels(G.GetPainter()))
        return false;
    // The fill covers what the current clip leaves visible, so the caller must have set its clip
    // before calling.
    const TGPRectF Visible = G.GetVisibleClipBounds();
    // True means that nothing is left to do. False would send the caller through its triangles for
    // an area that does not show.
    if (Visible.IsEmptyArea())
        return true;
    std::array<ARGB, 129> Colors;
    std::copy(std::begin(Table), std::end(Table), Colors.begin());
    G.FillRectangle(TGPFanBrush(Colors, C, R), Visible);
    return true;
}

// --- colour runs ------------------------------------------------------------

enum class TRunDirection { LeftToRight, TopToBottom, RightToLeft, BottomToTop };

void PaintRun(TGPGraphics& G, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
              int& Index, TRunDirection Direction)
{
    // These tests also guard the division by Count and the modulo by the number of colours below.
    // Index stays as it was.
    if (Count <= 0 || Colors.isEmpty())
        return;
    const int N = int(Colors.size());
    // Brings an index from outside into 0..N-1, negative ones too: with four colours -1 becomes 3
    // and 6 becomes 2.
    if (Index < 0 || Index >= N)
        Index = ((Index % N) + N) % N;
    const bool Horizontal = Direction == TRunDirection::LeftToRight || Direction == TRunDirection::RightToLeft;
    const float Extent = Horizontal ? R.Width : R.Height;
    // Spreads the difference between the requested segments and the real extent over the run.
    // Three segments of 30 on an extent of 100 leave 10, so each grows to 33.33; a run that is too
    // long shrinks in the same way.
    const float Rest = Extent - Count * SegmentLength;
    if (Rest != 0)
        SegmentLength += Rest / Count;
    // Each segment is drawn up to one unit longer than the step, so neighbours overlap and no gap
    // opens between them. The start positions still advance by the exact step.
    const float Drawn = std::min(SegmentLength + 1, Extent);
    const float Step = Extent / Count;
    for (int Gi = 0; Gi < Count; ++Gi) {
        const ARGB From = ColorToARGB(Colors[Index]);
        // The end colour of one segment is the start colour of the next, and the last colour leads
        // back to the first. With three colours and Index 1, four segments leave Index at 2, the
        // colour the run ended with, where the next run begins.
        Index = Index + 1 >= N ? 0 : Index + 1;
        const ARGB To = ColorToARGB(Colors[Index]);
        TGPRectF Seg;
        ARGB First = From, Second = To;
        switch (Direction) {
        case TRunDirection::LeftToRight: Seg = TGPRectF(R.X + Gi * Step, R.Y, Drawn, R.Height); break;
        case TRunDirection::TopToBottom: Seg = TGPRectF(R.X, R.Y + Gi * Step, R.Width, Drawn); break;
        // The first segment sits at the far end: with a Count of 3 it starts at 2 * Step. The
        // brush still runs left to right, so its colours are swapped to make the sequence read
        // from right to left.
        case TRunDirection::RightToLeft:
            Seg = TGPRectF(R.X + (Count - 1 - Gi) * Step, R.Y, Drawn, R.Height);
            std::swap(First, Second);
            break;
        case TRunDirection::BottomToTop:
            Seg = TGPRectF(R.X, R.Y + (Count - 1 - Gi) * Step, R.Width, Drawn);
            std::swap(First, Second);
            break;
        }
        // Tested after Index has moved on, so a segment without area still uses up its colour and
        // later runs keep their place. A linear gradient cannot be built over an empty rectangle.
        if (Seg.IsEmptyArea())
            continue;
        const TGPLinearGradientBrush Brush(Seg, First, Second,
                                           Horizontal ? TGPLinearGradientMode::Horizontal
                                                      : TGPLinearGradientMode::Vertical);
        G.FillRectangle(Brush, Seg);
    }
}

void BlendRun(TGPBitmap& Bitmap, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
              int& Index, TRunDirection Direction)
{
    TGPGraphics G(&Bitmap);
    // Without a usable graphics nothing is painted and Index does not advance.
    if (G.GetLastStatus() != TGPStatus::Ok)
        return;
    // Makes R count in pixels whatever resolution the bitmap carries.
    G.SetPageUnit(TGPUnit::Pixel);
    PaintRun(G, R, Colors, SegmentLength, Count, Index, Direction);
}

} // namespace

QString BlendModeName(int Mode)
{
    if (Mode < 0 || Mode >= BlendModeCount)
        return QString();
    return QString::fromUtf8(ModeNames[Mode]);
}

// Maps list position to mode number and holds each number from 0 to 30 once, with the later modes
// 25 to 30 placed among their relatives. A new mode needs an entry here as well as in ModeNames; a
// missing entry would become 0 and list mode 0 twice.
const std::array<int, BlendModeCount> BlendModeOrder = {0,  1,  2,  25, 3,  4,  26, 5,  27, 28, 29,
                                                        30, 6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                        16, 17, 18, 19, 20, 21, 22, 23, 24};

TBlendRec ReadOldBlendRec(TReader& Reader)
{
    TBlendRec Rec;
    // The reads follow the order of the stream and must stay separate statements in this order.
    // Old number 5, for example, becomes bfRectM, 11.
    Rec.Color1 = quint32(Reader.ReadInteger());
    Rec.Color2 = quint32(Reader.ReadInteger());
    Rec.Alpha1 = 255;
    Rec.Alpha2 = 255;
    const qint32 Old = Reader.ReadInteger();
    // Numbers beyond the old table fall back to the plain first colour.
    Rec.Mode = Old >= 0 && Old < 8 ? OldBlendModeMap[Old] : quint8(bfColor1);
    Rec.Valid = true;
    return Rec;
}

TBlendRec ReadBlendRecNoAlpha(TReader& Reader)
{
    TBlendRec Rec;
    const auto Take = [](quint32 Color, quint32& Out, quint8& Alpha) {
        if (Color == clTransparentMarker) {
            // The marker is replaced here, so later code sees an ordinary colour whose alpha is 0.
            Out = 0x00FFFFFF;
            Alpha = 0;
        } else {
            Out = Color;
            Alpha = 255;
        }
    };
    Take(quint32(Reader.ReadInteger()), Rec.Color1, Rec.Alpha1);
    Take(quint32(Reader.ReadInteger()), Rec.Color2, Rec.Alpha2);
    Rec.Mode = quint8(Reader.ReadInteger());
    Rec.Valid = true;
    return Rec;
}

TBlendRec ReadBlendRecAlpha(TReader& Reader)
{
    TBlendRec Rec;
    // In the stream both colours come before both alphas, unlike the field order of TBlendRec.
    Rec.Color1 = quint32(Reader.ReadInteger());
    Rec.Color2 = quint32(Reader.ReadInteger());
    Rec.Alpha1 = quint8(Reader.ReadInteger());
    Rec.Alpha2 = quint8(Reader.ReadInteger());
    Rec.Mode = quint8(Reader.ReadInteger());
    Rec.Valid = true;
    return Rec;
}

void TBlendInfo::SetFromRec(const TBlendRec& Rec)
{
    // Joins alpha and platform colour into ARGB: 0x000000FF with alpha 255 becomes red,
    // 0xFFFF0000. Valid is not consulted, so a record left at its defaults gives opaque black in
    // mode 0.
    Color1 = MakeARGBFromColor(Rec.Alpha1, Rec.Color1);
    Color2 = MakeARGBFromColor(Rec.Alpha2, Rec.Color2);
    Mode = Rec.Mode;
}

void TBlendInfo::ReadFrom(TReader& Reader)
{
    // The three values are read before any is stored, so a read that throws leaves the object
    // unchanged.
    const ARGB C1 = Reader.ReadColor();
    const ARGB C2 = Reader.ReadColor();
    const qint32 M = Reader.ReadInteger();
    Color1 = C1;
    Color2 = C2;
    // A number from 31 to 255 is kept as it is and written back by WriteTo, although no painter
    // draws it.
    Mode = quint8(M);
}

void TBlendInfo::WriteTo(TWriter& Writer) const
{
    // Must keep the order and types that ReadFrom expects.
    Writer.WriteColor(Color1);
    Writer.WriteColor(Color2);
    Writer.WriteInteger(Mode);
}

// ---------------------------------------------------------------- painting

void DrawConic(TGPGraphics& G, const TGPRectF& Rect, ARGB Color1, ARGB Color2, const TGPGraphicsPath* ClipPath)
{
    // One colour for each 128th of the half circle: entry 0 is Color2, entry 128 is Color1 and
    // entry 64 lies halfway.
    ARGB Table[129];
    for (int I = 0; I <= 128; ++I)
        Table[I] = MakeARGB(InterpolateChannel(Color2, Color1, 24, I), InterpolateChannel(Color2, Color1, 16, I),
                            InterpolateChannel(Color2, Color1, 8, I), InterpolateChannel(Color2, Color1, 0, I));

    TGraphicsStateSaver State(G);
    // Without antialiasing neighbouring triangles leave no seams.
    G.SetSmoothingMode(TGPSmoothingMode::HighSpeed);
    if (ClipPath)
        G.SetClip(*ClipPath, TGPCombineMode::Intersect);
    else
        G.IntersectClip(Rect);
    // The radius is the diagonal of a square on the longer side, which reaches beyond every corner
    // from the centre. For 100 by 60, M is 100 and R is 141, while the corners are about 58 away.
    const int M = Round(std::max(Rect.Width, Rect.Height));
    const double R = Round(std::sqrt(2.0 * double(M) * double(M)));
    const TGPPointF C(Rect.X + Rect.Width / 2, Rect.Y + Rect.Height / 2);
    // Has to come after the clip is set, because the picture fills the visible clip bounds.
    if (ConicAsPicture(G, Table, C, R))
        return;
    // P walks along the upper half and Q along the lower, both starting on the horizontal line to
    // the right. At K = 0 the three points of each triangle lie on that line and enclose no area;
    // the visible slices begin with K = 1.
    TGPPointF P(float(C.X + R / 2), C.Y);
    TGPPointF Q = P;
    TGPSolidBrush Brush;
    for (int K = 0; K <= 128; ++K) {
        Brush.SetColor(Table[K]);
        // The angle is negative and y grows downwards, so P2 moves over the top from right to
        // left. Q2 takes the opposite sign of the sine and mirrors it below. At K = 64 they stand
        // straight above and below the centre, at K = 128 both lie to the left.
        const double A = -K * std::numbers::pi / 128;
        const TGPPointF P2(float(C.X + R * std::cos(A)), float(C.Y + R * std::sin(A)));
        const TGPPointF T1[3] = {C, P, P2};
        G.FillPolygon(Brush, T1);
        P = P2;
        const TGPPointF Q2(P2.X, float(C.Y - R * std::sin(A)));
        const TGPPointF T2[3] = {C, Q, Q2};
        G.FillPolygon(Brush, T2);
        Q = Q2;
    }
}

void DrawBlend(TGPGraphics& G, const TGPRectF& Rect, ARGB C1, ARGB C2, int Mode, bool UseFocus, float FX, float FY)
{
    TGraphicsStateSaver State(G);
    // Clip first, then grow: the gradient is laid over a rectangle one unit larger on each side,
    // so its outermost lines, where a brush starts to repeat, stay hidden. At a width of 100 the
    // visible part begins 1/102 into the gradient. A mode of no family falls through and paints
    // nothing.
    G.IntersectClip(Rect);
    const TGPRectF R = Grown(Rect);
    if (IsLinearMode(Mode)) {
        if (const auto Brush = MakeLinearBrush(R, C1, C2, Mode))
            G.FillRectangle(*Brush, R);
    } else if (Mode == bfConic) {
        DrawConic(G, R, C1, C2);
    } else if (Mode == bfToOuter || Mode == bfToInner) {
        TGPGraphicsPath Path;
        Path.AddRectangle(R);
        FillToOuterInner(G, Path, C1, C2, Mode);
    } else if (IsPathMode(Mode)) {
        DrawPathMode(G, R, C1, C2, Mode, UseFocus, FX, FY);
    }
}

void DrawBlendInfo(TGPGraphics& G, const TGPRectF& Rect, const TBlendInfo& Blend)
{
    DrawBlend(G, Rect, Blend.Color1, Blend.Color2, Blend.Mode);
}

void DrawBlendInfoInPath(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPRectF& Rect, const TBlendInfo& Blend)
{
    // The linear modes fill the path directly instead of clipping to it, and the brush is laid
    // over Rect as given, without the growth DrawBlend adds.
    const int Mode = Blend.Mode;
    if (IsLinearMode(Mode)) {
        if (const auto Brush = MakeLinearBrush(Rect, Blend.Color1, Blend.Color2, Mode))
            G.FillPath(*Brush, Path);
    } else if (Mode == bfConic) {
        DrawConic(G, Rect, Blend.Color1, Blend.Color2, &Path);
    } else if (Mode == bfToOuter || Mode == bfToInner) {
        // Here the gradient follows the outline of Path itself, and Rect plays no part.
        FillToOuterInner(G, Path, Blend.Color1, Blend.Color2, Mode);
    } else if (IsPathMode(Mode)) {
        TGraphicsStateSaver State(G);
        // DrawPathMode fills whole rectangles, so the path has to act as a clip.
        G.SetClip(Path, TGPCombineMode::Intersect);
        DrawPathMode(G, Rect, Blend.Color1, Blend.Color2, Mode, false, 0, 0);
    }
}

void DrawBlendInPath(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPRectF& Rect, ARGB C1, ARGB C2, int Mode)
{
    TGraphicsStateSaver State(G);
    // DrawBlend adds its own clip, so paint lands where Path and Rect overlap. In modes 27 and 28
    // the gradient follows the rectangle, whereas DrawBlendInfoInPath lets it follow the path.
    G.SetClip(Path, TGPCombineMode::Intersect);
    DrawBlend(G, Rect, C1, C2, Mode);
}

void DrawBlendRecInPath(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPRectF& Rect, const TBlendRec& Rec)
{
    DrawBlendInPath(G, Path, Rect, MakeARGBFromColor(Rec.Alpha1, Rec.Color1), MakeARGBFromColor(Rec.Alpha2, Rec.Color2),
                    Rec.Mode);
}

void DrawBlendClipped(TGPGraphics& G, const TGPRectF& ClipRect, const TGPRectF& Rect, ARGB C1, ARGB C2, int Mode)
{
    TGraphicsStateSaver State(G);
    // ClipRect limits what shows, while Rect still sets the course of the colours. With bfHorz and
    // ClipRect on the right half of Rect, the strip begins midway between C1 and C2. Parts painted
    // one by one with the same Rect therefore fit together.
    G.IntersectClip(ClipRect);
    DrawBlend(G, Rect, C1, C2, Mode);
}

void DrawBlendRecClipped(TGPGraphics& G, const TGPRectF& ClipRect, const TGPRectF& Rect, const TBlendRec& Rec)
{
    DrawBlendClipped(G, ClipRect, Rect, MakeARGBFromColor(Rec.Alpha1, Rec.Color1),
                     MakeARGBFromColor(Rec.Alpha2, Rec.Color2), Rec.Mode);
}

// ---------------------------------------------------------------- colour runs

void PaintRunLeftToRight(TGPGraphics& G, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index)
{
    // Called in the order left to right, top to bottom, right to left, bottom to top with the same
    // Index, the four runs carry the colours clockwise around a frame without a break.
    PaintRun(G, R, Colors, SegmentLength, Count, Index, TRunDirection::LeftToRight);
}

void PaintRunTopToBottom(TGPGraphics& G, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index)
{
    PaintRun(G, R, Colors, SegmentLength, Count, Index, TRunDirection::TopToBottom);
}

void PaintRunRightToLeft(TGPGraphics& G, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index)
{
    PaintRun(G, R, Colors, SegmentLength, Count, Index, TRunDirection::RightToLeft);
}

void PaintRunBottomToTop(TGPGraphics& G, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index)
{
    PaintRun(G, R, Colors, SegmentLength, Count, Index, TRunDirection::BottomToTop);
}

void BlendRunLeftToRight(TGPBitmap& B, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
                         int& Index)
{
    // Each bitmap run opens its own graphics, so Index is what ties successive runs together.
    BlendRun(B, R, Colors, SegmentLength, Count, Index, TRunDirection::LeftToRight);
}

void BlendRunTopToBottom(TGPBitmap& B, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
                         int& Index)
{
    BlendRun(B, R, Colors, SegmentLength, Count, Index, TRunDirection::TopToBottom);
}

void BlendRunRightToLeft(TGPBitmap& B, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
                         int& Index)
{
    BlendRun(B, R, Colors, SegmentLength, Count, Index, TRunDirection::RightToLeft);
}

void BlendRunBottomToTop(TGPBitmap& B, const TGPRectF& R, const QList<quint32>& Colors, float SegmentLength, int Count,
                         int& Index)
{
    BlendRun(B, R, Colors, SegmentLength, Count, Index, TRunDirection::BottomToTop);
}

// ---------------------------------------------------------------- vignette masks

void RegisterVignettePainter()
{
    // The painter captures nothing and so can outlive this call. It paints straight into the
    // caller's image.
    SetVignetteMaskPainter([](QImage& Mask, int BlendMode, ARGB Surround, ARGB Centre, float ScaleX, float ScaleY) {
        if (Mask.isNull())
            return;
        TGPGraphics G(&Mask);
        if (G.GetLastStatus() != TGPStatus::Ok)
            return;
        G.SetPageUnit(TGPUnit::Pixel);
        // Surround goes in as the first colour, which the path modes put at the edge, and Centre
        // as the second. The two scales matter for the path modes alone; the other families ignore
        // them.
        DrawBlend(G, TGPRectF(0, 0, float(Mask.width()), float(Mask.height())), Surround, Centre, BlendMode, true,
                  ScaleX, ScaleY);
    });
}
