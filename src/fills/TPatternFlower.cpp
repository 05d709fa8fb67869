#include "fills/TPatternFlower.h"

#include "fills/FillSupport.h"
#include "fills/PatternRanges.h"
#include "fills/PatternSupport.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- TPatternRing

TPatternRing::TPatternRing(quint8 Type, ARGB LineColor)
    : TPatternRepeat(Type, true), CentrePaint(std::make_unique<TPatternFill>()),
      RingPaint(std::make_unique<TPatternFill>()), CentreLine(LineColor, 1.0f, 0, false),
      RingLine(LineColor, 1.0f, 0, false)
{
}

void TPatternRing::ReachLengths(std::vector<float*>& Lengths)
{
    TPatternRepeat::ReachLengths(Lengths);
    Lengths.insert(Lengths.end(), {&CentreRadius, &RingDistance});
}

TPatternRing::~TPatternRing() = default;

void TPatternRing::AssignRing(const TPatternRing& Source)
{
    AssignCommon(Source);
    CentreRadius = Source.CentreRadius;
    RingDistance = Source.RingDistance;
    RingCount = Source.RingCount;
    StartAngle = Source.StartAngle;
    EachOwnColour = Source.EachOwnColour;
    CentrePaint = TPatternFill::CreateCopy(*Source.CentrePaint);
    RingPaint = TPatternFill::CreateCopy(*Source.RingPaint);
    CentreLine = Source.CentreLine;
    RingLine = Source.RingLine;
}

void TPatternRing::ReadPaintsAndLines(TReader& Reader)
{
    CentrePaint = TPatternFill::CreateFromReader(Reader);
    RingPaint = TPatternFill::CreateFromReader(Reader);
    CentreLine.ReadFrom(Reader);
    RingLine.ReadFrom(Reader);
}

void TPatternRing::WritePaintsAndLines(TWriter& Writer) const
{
    CentrePaint->WriteTo(Writer);
    RingPaint->WriteTo(Writer);
    CentreLine.WriteTo(Writer);
    RingLine.WriteTo(Writer);
}

float TPatternRing::MemberAngle(int K) const
{
    // The step divides the full turn among the members that are drawn, so
    // a count above the most that are drawn still closes the ring.
    const int N = std::max(DrawnMembers(), 1);
    return float(-(double(StartAngle) + 90) - double(K) * (360.0 / double(N)));
}

bool TPatternRing::MembersShow(const TGPGraphics& G) const
{
    // A member thinner than the dialog lets it be (a petal 0.1 mm long, a
    // circle 0.1 mm across) and than a device pixel, with no outline, shows
    // nothing of itself; a damaged record's ring of hundreds of such
    // members at every element would still cost a fill or a figure each.
    if (RingLine.Visible)
        return true;
    TGPGraphicsPath Member;
    TGPRectF GradientRect;
    AddRingShape(TGPPointF(0, 0), Member, GradientRect);
    const TGPRectF B = Member.GetBounds();
    const double Thin = std::min(std::fabs(double(B.Width)), std::fabs(double(B.Height)));
    return !(Thin < MinMemberSize && Thin * DevicePixelsPerUnit(G) < 1);
}

void TPatternRing::DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    FHideMembers = !MembersShow(Graphics);
    struct TReset
    {
        bool& Hide;
        ~TReset() { Hide = false; }
    } Reset{FHideMembers};
    TPatternRepeat::DrawWithFill(Graphics, Rect, Fill);
}

int TPatternRing::DrawnMembers() const
{
    // An angle that is no number turns nothing anywhere.
    if (!std::isfinite(StartAngle))
        return 0;
    if (FHideMembers)
        return 0;
    const int Members = std::clamp(RingCount, 0, MaxRingMembers);
    return FMostMembers > 0 ? std::min(Members, FMostMembers) : Members;
}

void TPatternRing::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    FCentrePen = MakeVisiblePen(CentreLine);
    FRingPen = MakeVisiblePen(RingLine);
    struct TPenReleaser
    {
        TPatternRing& P;
        ~TPenReleaser()
        {
            P.FCentrePen.reset();
            P.FRingPen.reset();
            P.FDrawing = false;
            P.FMemberAtOrigin.reset();
            P.FCentreAtOrigin.reset();
            P.FHideMembers = false;
            P.FMemberOutline.Reset();
            P.FCentreOutline.Reset();
        }
    } Release{*this};
    FDrawing = true;
    FHideMembers = !MembersShow(Graphics);
    TPatternRepeat::Draw(Graphics, Rect);
}

double TPatternRing::OutlineWidth() const
{
    double Width = 0;
    for (const TGPExtPen* Pen : {FCentrePen.get(), FRingPen.get()})
        if (Pen)
            Width = std::max(Width, double(Pen->GetWidth()));
    return Width;
}

double TPatternRing::ElementFiguresArea() const
{
    // The centre and each member by its bounds.
    TGPGraphicsPath Member;
    TGPRectF GradientRect;
    AddRingShape(TGPPointF(0, 0), Member, GradientRect);
    const TGPRectF B = Member.GetBounds();
    const double R = CentreRadius;
    const double Area = 4 * R * R + DrawnMembers() * double(B.Width) * B.Height;
    return std::isfinite(Area) ? Area : 0;
}

int TPatternRing::ElementColourCycle() const
{
    return std::max(ColourCycle(*CentrePaint), ColourCycle(*RingPaint));
}

void TPatternRing::DrawElement(TGPGraphics& G, TGPGraphicsPath& Path, const TGPPointF& C)
{
    const float R = CentreRadius;
    const TGPRectF CentreRect(C.X - R, C.Y - R, 2 * R, 2 * R);
    TGPRectF GradientRect;
    // Within a draw the member is built once at the origin and moved here.
    const TGPMatrix ToElement(1, 0, 0, 1, C.X, C.Y);
    if (FDrawing) {
        if (!FMemberAtOrigin) {
            FMemberAtOrigin = std::make_unique<TGPGraphicsPath>();
            AddRingShape(TGPPointF(0, 0), *FMemberAtOrigin, FMemberGradientAtOrigin);
        }
        Path = *FMemberAtOrigin;
        Path.Transform(ToElement);
        GradientRect = TGPRectF(FMemberGradientAtOrigin.X + C.X, FMemberGradientAtOrigin.Y + C.Y,
                                FMemberGradientAtOrigin.Width, FMemberGradientAtOrigin.Height);
    } else {
        Path.Reset();
        AddRingShape(C, Path, GradientRect);
    }

    // One colour for the whole ring, or (with no brush) one per member.
    const TGPBrush* Brush = nullptr;
    if (!EachOwnColour && RingPaint->Kind == pfColors)
        Brush = RingPaint->NextBrush();
    const int N = DrawnMembers();
    const bool Overlap = N >= 2 && RingPaint->IsOpaque();
    // The surroundings of the last member and of the first, which it goes
    // under: squares around their turned middles that hold their unturned
    // bounds in any turn, widened by the pen and two device pixels. A small
    // clip here is quickly built, and as it holds the first member, taking
    // that member out of it needs no path arithmetic.
    TGPRectF ElementArea;
    if (Overlap) {
        const TGPRectF B = Path.GetBounds();
        const TGPPointF Middle(B.X + B.Width / 2, B.Y + B.Height / 2);
        const TGPPointF Last = RotatePointF(C, Middle, float(MemberAngle(N - 1) * RadPerDegree));
        const TGPPointF First = RotatePointF(C, Middle, float(MemberAngle(0) * RadPerDegree));
        const QTransform T = G.WorldToDevice();
        const double Scale = std::sqrt(std::fabs(T.determinant()));
        const double Pixel = Scale > 0 ? 1.0 / Scale : 0;
        const double Half = std::hypot(double(B.Width), double(B.Height)) / 2 +
                            (FRingPen ? double(FRingPen->GetWidth()) : 0) + 2 * Pixel;
        if (std::isfinite(Half) && std::isfinite(Last.X) && std::isfinite(Last.Y) && std::isfinite(First.X) &&
            std::isfinite(First.Y)) {
            const double L = std::min(Last.X, First.X) - Half, R = std::max(Last.X, First.X) + Half;
            const double Tp = std::min(Last.Y, First.Y) - Half, Bt = std::max(Last.Y, First.Y) + Half;
            ElementArea = TGPRectF(float(L), float(Tp), float(R - L), float(Bt - Tp));
        } else {
            const float Side = GetElementSize().Width;
            ElementArea = TGPRectF(C.X - Side, C.Y - Side, 2 * Side, 2 * Side);
        }
    }
    for (int K = 0; K < N; ++K) {
        TGraphicsStateSaver State(G);
        if (K == N - 1 && Overlap) {
            // The last member goes under the first, so the ring closes.
            // The clip is first narrowed to the element's surroundings,
            // which the member never leaves: that keeps it small.
            G.IntersectClip(ElementArea);
            RotateAroundPoint(G, C, -(StartAngle + 90));
            G.SetClip(Path, TGPCombineMode::Exclude);
            RotateAroundPoint(G, C, StartAngle + 90);
        }
        RotateAroundPoint(G, C, MemberAngle(K));
        RingPaint->FillRectInPath(G, GradientRect, Path, true, Brush);
        if (FRingPen && FDrawing)
            FMemberOutline.Draw(G, *FRingPen, Path, C, [&](TGPGraphicsPath& AtOrigin) { AtOrigin = *FMemberAtOrigin; });
        else if (FRingPen)
            G.DrawPath(*FRingPen, Path);
    }

    if (FDrawing) {
        if (!FCentreAtOrigin) {
            FCentreAtOrigin = std::make_unique<TGPGraphicsPath>();
            FCentreAtOrigin->AddEllipse(TGPRectF(-R, -R, 2 * R, 2 * R));
        }
        Path = *FCentreAtOrigin;
        Path.Transform(ToElement);
    } else {
        Path.Reset();
        Path.AddEllipse(CentreRect);
    }
    CentrePaint->FillRectInPath(G, CentreGradientRect(CentreRect), Path, false, nullptr);
    if (FCentrePen && FDrawing)
        FCentreOutline.Draw(G, *FCentrePen, Path, C, [&](TGPGraphicsPath& AtOrigin) { AtOrigin = *FCentreAtOrigin; });
    else if (FCentrePen)
        G.DrawEllipse(*FCentrePen, CentreRect);
}

// ---------------------------------------------------------------- TPatternFlower

TPatternFlower::TPatternFlower() : TPatternRing(ptFlower, 0xFF008000) {}

TPatternPtr TPatternFlower::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternFlower>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

TPatternPtr TPatternFlower::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternFlower>();
    if (const auto* S = dynamic_cast<const TPatternFlower*>(&Source)) {
        P->AssignRing(*S);
        P->PetalLength = S->PetalLength;
        P->PetalWidth = S->PetalWidth;
    }
    return TPatternPtr(P.release());
}

void TPatternFlower::ReadFrom(TReader& Reader)
{
    // A length or angle that is no finite number reads as the default.
    TPatternRepeat::ReadFrom(Reader);
    CentreRadius = RingRanges::CentreRadius.Finite(ReadSingle(Reader));
    RingDistance = RingRanges::Distance.Finite(ReadSingle(Reader));
    PetalLength = RingRanges::PetalLength.Finite(ReadSingle(Reader));
    PetalWidth = RingRanges::PetalWidth.Finite(ReadSingle(Reader));
    RingCount = Reader.ReadInteger();
    StartAngle = RingRanges::StartAngle.Finite(ReadSingle(Reader));
    EachOwnColour = Reader.ReadBoolean();
    ReadPaintsAndLines(Reader);
}

void TPatternFlower::WriteTo(TWriter& Writer) const
{
    TPatternRepeat::WriteTo(Writer);
    WriteSingle(Writer, CentreRadius);
    WriteSingle(Writer, RingDistance);
    WriteSingle(Writer, PetalLength);
    WriteSingle(Writer, PetalWidth);
    Writer.WriteInteger(RingCount);
    WriteSingle(Writer, StartAngle);
    Writer.WriteBoolean(EachOwnColour);
    WritePaintsAndLines(Writer);
}

TGPRectF TPatternFlower::GetElementSize() const
{
    const float S = 2 * (CentreRadius + RingDistance + PetalLength);
    return TGPRectF(0, 0, S, S);
}

void TPatternFlower::AddRingShape(const TGPPointF& C, TGPGraphicsPath& Path, TGPRectF& GradientRect) const
{
    const TGPRectF Petal(C.X + CentreRadius + RingDistance, C.Y - PetalWidth / 2, PetalLength, PetalWidth);
    GradientRect = CopyInflateRectF(Petal, PetalLength / 10, PetalWidth / 10);
    AddPetalFigure(Petal, C, Path, 0);
}

void TPatternFlower::ReachLengths(std::vector<float*>& Lengths)
{
    TPatternRing::ReachLengths(Lengths);
    Lengths.insert(Lengths.end(), {&PetalLength, &PetalWidth});
}

void TPatternFlower::AddElement(const TGPPointF& C, TGPGraphicsPath& Path)
{
    const float R = CentreRadius;
    Path.AddEllipse(TGPRectF(C.X - R, C.Y - R, 2 * R, 2 * R));
    const TGPRectF Petal(C.X + R + RingDistance, C.Y - PetalWidth / 2, PetalLength, PetalWidth);
    for (int K = 0; K < DrawnMembers(); ++K)
        AddPetalFigure(Petal, C, Path, float(MemberAngle(K) * RadPerDegree));
}

// ---------------------------------------------------------------- TPatternCircles

TPatternCircles::TPatternCircles() : TPatternRing(ptCircles, 0xFFFF00FF)
{
    RingDistance = 5;
    RingCount = 6;
}

TPatternPtr TPatternCircles::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternCircles>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

TPatternPtr TPatternCircles::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternCircles>();
    if (const auto* S = dynamic_cast<const TPatternCircles*>(&Source)) {
        P->AssignRing(*S);
        P->SatelliteRadius = S->SatelliteRadius;
    }
    return TPatternPtr(P.release());
}

void TPatternCircles::ReadFrom(TReader& Reader)
{
    // A length or angle that is no finite number reads as the default.
    TPatternRepeat::ReadFrom(Reader);
    CentreRadius = RingRanges::CentreRadius.Finite(ReadSingle(Reader));
    RingCount = Reader.ReadInteger();
    RingDistance = RingRanges::CircleDistance.Finite(ReadSingle(Reader));
    SatelliteRadius = RingRanges::SatelliteRadius.Finite(ReadSingle(Reader));
    StartAngle = RingRanges::StartAngle.Finite(ReadSingle(Reader));
    EachOwnColour = Reader.ReadBoolean();
    ReadPaintsAndLines(Reader);
}

void TPatternCircles::WriteTo(TWriter& Writer) const
{
    TPatternRepeat::WriteTo(Writer);
    WriteSingle(Writer, CentreRadius);
    Writer.WriteInteger(RingCount);
    WriteSingle(Writer, RingDistance);
    WriteSingle(Writer, SatelliteRadius);
    WriteSingle(Writer, StartAngle);
    Writer.WriteBoolean(EachOwnColour);
    WritePaintsAndLines(Writer);
}

TGPRectF TPatternCircles::GetElementSize() const
{
    const float S = 2 * (CentreRadius + RingDistance + 2 * SatelliteRadius);
    return TGPRectF(0, 0, S, S);
}

void TPatternCircles::AddRingShape(const TGPPointF& C, TGPGraphicsPath& Path, TGPRectF& GradientRect) const
{
    const float S = SatelliteRadius;
    const TGPRectF Ring(C.X + CentreRadius + RingDistance, C.Y - S, 2 * S, 2 * S);
    GradientRect = CopyInflateRectF(Ring, S / 10, S / 10);
    Path.AddEllipse(Ring);
}

TGPRectF TPatternCircles::CentreGradientRect(const TGPRectF& CentreRect) const
{
    return CopyInflateRectF(CentreRect, CentreRadius / 10, CentreRadius / 10);
}

void TPatternCircles::ReachLengths(std::vector<float*>& Lengths)
{
    TPatternRing::ReachLengths(Lengths);
    Lengths.push_back(&SatelliteRadius);
}

void TPatternCircles::AddElement(const TGPPointF& C, TGPGraphicsPath& Path)
{
    const float R = CentreRadius, S = SatelliteRadius;
    Path.AddEllipse(TGPRectF(C.X - R, C.Y - R, 2 * R, 2 * R));
    const TGPPointF Unturned(C.X + R + RingDistance + S, C.Y);
    for (int K = 0; K < DrawnMembers(); ++K) {
        const TGPPointF M = RotatePointF(C, Unturned, float(MemberAngle(K) * RadPerDegree));
        Path.AddEllipse(TGPRectF(M.X - S, M.Y - S, 2 * S, 2 * S));
    }
}
