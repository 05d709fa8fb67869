/*
 * Draws a grid of stars whose sides are Bezier curves bent towards or away from the centre.
 * AddElement builds the outline that UpdateSize measures and DrawElement paints. Size follows from
 * Corners, Concavity and Radius, so the setters, ReadFrom and CreateCopy end by calling
 * UpdateSize. Draw prepares the pen, colour index and kept outline that DrawElement relies on.
 */
#include "fills/TPatternStar.h"

#include "fills/PatternSupport.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"

#include <algorithm>
#include <cmath>
#include <vector>

TPatternStar::TPatternStar()
    : TPatternRepeat(ptStar, true), Paint(std::make_unique<TPatternFill>())
{
}

void TPatternStar::ReachLengths(std::vector<float*>& Lengths)
{
    TPatternRepeat::ReachLengths(Lengths);
    // The concavity moves the sides' middles by a share of the radius: a
    // share of more than the reach moves them beyond it.
    Lengths.insert(Lengths.end(), {&Radius, &Size, &Concavity});
}

TPatternStar::~TPatternStar() = default;

TPatternPtr TPatternStar::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternStar>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

TPatternPtr TPatternStar::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternStar>();
    if (const auto* S = dynamic_cast<const TPatternStar*>(&Source)) {
        P->AssignCommon(*S);
        P->Corners = S->Corners;
        P->Concavity = S->Concavity;
        P->Radius = S->Radius;
        P->Rotation = S->Rotation;
        P->GradientInShape = S->GradientInShape;
        P->FromInside = S->FromInside;
        P->InnerColour = S->InnerColour;
        P->Paint = TPatternFill::CreateCopy(*S->Paint);
        P->Line = S->Line;
        P->UpdateSize();
    }
    return TPatternPtr(P.release());
}

void TPatternStar::SetCorners(int Value)
{
    if (Value == Corners)
        return;
    Corners = Value;
    UpdateSize();
}

void TPatternStar::SetConcavity(float Value)
{
    if (Value == Concavity)
        return;
    Concavity = Value;
    UpdateSize();
}

void TPatternStar::SetRadius(float Value)
{
    if (Value == Radius)
        return;
    Radius = Value;
    UpdateSize();
}

// With a concavity from 0 to 100 the curves stay within the circle, so the diameter is enough. A
// negative one can push them out: 4 corners, Radius 10 and Concavity -100 move a side's control
// point from 7.07 to 14.14, and the curve peaks at about 12.37. An empty outline, from refused
// settings, keeps the diameter.
void TPatternStar::UpdateSize()
{
    Size = 2 * Radius;
    if (Concavity < 0) {
        TGPGraphicsPath Outline;
        AddElement(TGPPointF(0, 0), Outline);
        if (Outline.GetPointCount() > 0) {
            const TGPRectF B = GetPathBounds(Outline);
            Size = std::max({2 * Radius, B.Width, B.Height});
        }
    }
}

// The fields are set directly, without the setters, and Size is not among them, so UpdateSize must
// run after the last one it depends on.
void TPatternStar::ReadFrom(TReader& Reader)
{
    TPatternRepeat::ReadFrom(Reader);
    Corners = Reader.ReadInteger();
    Concavity = ReadSingle(Reader);
    Radius = ReadSingle(Reader);
    Rotation = ReadSingle(Reader);
    GradientInShape = Reader.ReadBoolean();
    FromInside = Reader.ReadBoolean();
    InnerColour = Reader.ReadColor();
    Paint = TPatternFill::CreateFromReader(Reader);
    Line.ReadFrom(Reader);
    UpdateSize();
}

void TPatternStar::WriteTo(TWriter& Writer) const
{
    TPatternRepeat::WriteTo(Writer);
    Writer.WriteInteger(Corners);
    WriteSingle(Writer, Concavity);
    WriteSingle(Writer, Radius);
    WriteSingle(Writer, Rotation);
    Writer.WriteBoolean(GradientInShape);
    Writer.WriteBoolean(FromInside);
    Writer.WriteColor(InnerColour);
    Paint->WriteTo(Writer);
    Line.WriteTo(Writer);
}

void TPatternStar::AddElement(const TGPPointF& C, TGPGraphicsPath& Path)
{
    // Fewer than one corner has no angle step; more than a fan can show are
    // not drawn.
    if (Corners < 1 || Corners > MaxRingMembers || !std::isfinite(Radius) || !std::isfinite(Concavity) ||
        !std::isfinite(Rotation))
        return;
    const int Drawn = DrawnCorners();
    const double A = 360.0 / Drawn;
    // Rotation 0 puts the first corner at -90 degrees, straight above the centre with Y growing
    // downwards; the others follow at falling angles, for 5 corners -162, -234 and so on.
    double T = -(double(Rotation) + 90);
    const TGPPointF Right(C.X + Radius, C.Y);
    Path.StartFigure();
    for (int K = 0; K < Drawn; ++K) {
        const TGPPointF P1 = RotatePointF(C, Right, float(T * RadPerDegree));
        const TGPPointF P2 = RotatePointF(C, Right, float((T - A) * RadPerDegree));
        TGPPointF M((P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2);
        const float Mid = float((T - A / 2) * RadPerDegree);
        // Turned onto the horizontal through C, the side's middle can be pulled by changing X
        // alone: Concavity 0 leaves the side straight, 50 halves the distance to C, 100 reaches C.
        M = RotatePointF(C, M, -Mid);
        M.X = M.X - (M.X - C.X) * Concavity / 100;
        M = RotatePointF(C, M, Mid);
        Path.AddBezier(P1, M, M, P2);
        T -= A;
    }
    Path.CloseFigure();
}

// AddElement and DrawElement both take their count from here, so the outline and the corner
// colours use the same angle step.
int TPatternStar::DrawnCorners() const
{
    return FMostMembers > 0 ? std::min(Corners, FMostMembers) : Corners;
}

double TPatternStar::OutlineWidth() const
{
    return FPen ? double(FPen->GetWidth()) : 0;
}

int TPatternStar::ElementColourCycle() const
{
    return ColourCycle(*Paint);
}

void TPatternStar::DrawElement(TGPGraphics& G, TGPGraphicsPath& Path, const TGPPointF& C)
{
    Path.Reset();
    AddElement(C, Path);
    if (Path.GetPointCount() == 0)
        return;
    if (Paint->Kind == pfColors && GradientInShape && Paint->ColorCount() > 0) {
        const int N = Paint->ColorCount();
        if (FromInside) {
            std::vector<ARGB> Colors(static_cast<size_t>(N));
            // GDI+ interpolates from the edge at position 0 to the centre at 1. Filling the array
            // from its end puts the first colour taken in the centre.
            for (int I = N - 1; I >= 0; --I)
                Colors[size_t(I)] = Paint->NextColor();
            TGPPathGradientBrush Brush(Path);
            // With one colour the divisor N - 1 of the positions would be 0.
            if (N == 1) {
                // One colour spreads over the whole shape.
                Brush.SetCenterColor(Colors[0]);
                Brush.SetSurroundColors(Colors.data(), 1);
            } else {
                std::vector<float> Positions(static_cast<size_t>(N));
                for (int I = 0; I < N; ++I)
                    Positions[size_t(I)] = float(I) / float(N - 1);
                Brush.SetInterpolationColors(Colors.data(), Positions.data(), N);
            }
            G.FillPath(Brush, Path);
        } else {
            const int Drawn = DrawnCorners();
            const double A = 360.0 / Drawn;
            double T = -(double(Rotation) + 90);
            if (Radius < 0)
                T -= A / 2;
            const TGPPointF Right(C.X + Size / 2, C.Y);
            std::vector<TGPPointF> Points(static_cast<size_t>(Drawn));
            std::vector<ARGB> Colors(static_cast<size_t>(Drawn));
            // One colour is taken per drawn corner, however many the paint has, so the next
            // element carries on where this one stopped.
            for (int K = 0; K < Drawn; ++K) {
                Points[size_t(K)] = RotatePointF(C, Right, float((T - K * A) * RadPerDegree));
                Colors[size_t(K)] = Paint->NextColor();
            }
            TGPPathGradientBrush Brush(Points.data(), Drawn, TGPWrapMode::Clamp);
            Brush.SetCenterColor(InnerColour);
            Brush.SetSurroundColors(Colors.data(), Drawn);
            G.FillPath(Brush, Path);
        }
    } else {
        Paint->FillRectInPath(G, TGPRectF(C.X - Size / 2, C.Y - Size / 2, Size, Size), Path, false, nullptr);
    }
    if (FPen)
        FOutline.Draw(G, *FPen, Path, C, [&](TGPGraphicsPath& AtOrigin) { AddElement(TGPPointF(0, 0), AtOrigin); });
}

void TPatternStar::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    // Starting at index 0 gives a repeated draw the same colours.
    Paint->SetIndex(0);
    FPen = MakeVisiblePen(Line);
    // A destructor releases the pen, so it also goes when the base draw throws.
    struct TPenReleaser
    {
        std::unique_ptr<TGPExtPen>& Pen;
        ~TPenReleaser() { Pen.reset(); }
    } Release{FPen};
    // An outline kept from earlier settings, or left by a draw that threw, must not be reused.
    // FPen has to be set before the base draw, as DrawElement reads it.
    FOutline.Reset();
    TPatternRepeat::Draw(Graphics, Rect);
    FOutline.Reset();
}
