#include "shapes/TGPExtPolygon.h"

#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/stream/TypedStream.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/TextWarp.h"
#include "platform/gdiplus/TGPMatrix.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double KQuarter = QuarterCircleFactor;
// Flatness of the text-edge scans, in unit-box units.
constexpr float EdgeFlatness = 0.05f;

TGPPointF Pt(double X, double Y)
{
    return {float(X), float(Y)};
}

// Point on the outer circle (radius 0.5 about the box centre) at Angle degrees.
TGPPointF Outer(double Angle)
{
    const double A = Angle * RadPerDegree;
    return Pt(0.5 + 0.5 * std::cos(A), 0.5 + 0.5 * std::sin(A));
}

TGPPointF Inner(double Angle, float Ri)
{
    const double A = Angle * RadPerDegree;
    return Pt(0.5 + double(Ri) * std::cos(A), 0.5 + double(Ri) * std::sin(A));
}

// The text rectangle of a rectangle with corner radii R1 (top left), R2
// (top right), R3 (bottom right) and R4 (bottom left): each side is set by
// its own two corners, at the larger of their insets. A convex corner of
// radius r insets by the middle of its arc, (r, 0) turned about (r, r) by
// -45 degrees: 0.29289 r; a concave one by the point of its arc on the
// diagonal, (r, 0) turned about the box corner by 45 degrees: 0.70711 r.
// Equal radii give the same figures as turning the shared corner point.
TGPRectF CornerTextRect(double R1, double R2, double R3, double R4, bool Concave)
{
    auto Inset = [Concave](double R) {
        const TGPPointF P = Concave ? RotatePointF(Pt(0, 0), Pt(R, 0), float(45 * RadPerDegree))
                                    : RotatePointF(Pt(R, R), Pt(R, 0), float(-45 * RadPerDegree));
        return P;
    };
    auto FarInset = [Concave](double R) {
        const TGPPointF P = Concave ? RotatePointF(Pt(1, 1), Pt(1 - R, 1), float(45 * RadPerDegree))
                                    : RotatePointF(Pt(1 - R, 1 - R), Pt(1 - R, 1), float(-45 * RadPerDegree));
        return P;
    };
    const float Left = Inset(std::max(R1, R4)).X, Top = Inset(std::max(R1, R2)).Y;
    const float Right = FarInset(std::max(R2, R3)).X, Bottom = FarInset(std::max(R3, R4)).Y;
    return TGPRectF(Left, Top, Right - Left, Bottom - Top);
}

// The unit square of type 1, for a dispatch that has no builder of type 1.
void BuildUnitSquare(TGPExtPolygon& O)
{
    O.AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(0, 0), TGPPointF(1, 0), &O));
    O.AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 0), TGPPointF(1, 1), &O));
    O.AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 1), TGPPointF(0, 1), &O));
    O.AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(0, 1), TGPPointF(0, 0), &O));
    O.WarpKind = wkNone;
    O.SetTopEdgeParts({0});
    O.SetRightEdgeParts({1});
    O.SetBottomEdgeParts({2});
    O.SetLeftEdgeParts({3});
}

} // namespace

// ---------------------------------------------------------------- construction

TGPExtPolygon::TGPExtPolygon(TGPExtPolygons* Owner) : FOwner(Owner) {}

TGPExtPolygon::TGPExtPolygon(TGPExtPolygons* Owner, float A1, float A2, float A3, float A4)
    : Adjust1(A1), Adjust2(A2), Adjust3(A3), Adjust4(A4), FOwner(Owner)
{
}

TGPExtPolygon::~TGPExtPolygon() = default;

std::unique_ptr<TGPExtPolygon> TGPExtPolygon::CreateByType(TGPExtPolygons* Owner, int ShapeType, float A1, float A2,
                                                           float A3, float A4)
{
    auto O = std::make_unique<TGPExtPolygon>(Owner, A1, A2, A3, A4);
    O->TextRect = TGPRectF(0, 0, 1, 1);
    const TOutlineBuilder* B = FindOutlineBuilder(ShapeType);
    if (!B)
        B = FindOutlineBuilder(1);
    if (B)
        B->Build(*O, B->Data);
    else
        BuildUnitSquare(*O);
    O->UpdatePath();
    return O;
}

std::unique_ptr<TGPExtPolygon> TGPExtPolygon::CreateFromReader(TGPExtPolygons* Owner, TReader& Reader)
{
    auto O = std::make_unique<TGPExtPolygon>(Owner);
    O->ReadFrom(Reader);
    return O;
}

std::unique_ptr<TGPExtPolygon> TGPExtPolygon::CreateFromReader(TGPExtPolygons* Owner, TReader& Reader,
                                                               int& PartsLeft)
{
    auto O = std::make_unique<TGPExtPolygon>(Owner);
    O->ReadFrom(Reader, PartsLeft);
    return O;
}

std::unique_ptr<TGPExtPolygon> TGPExtPolygon::CreateCopy(TGPExtPolygons* Owner, const TGPExtPolygon& Source)
{
    auto O = std::make_unique<TGPExtPolygon>(Owner);
    O->Assign(Source);
    return O;
}

int TGPExtPolygon::OwnerShapeType() const
{
    return FOwner ? FOwner->ShapeType() : 0;
}

// ---------------------------------------------------------------- path

void TGPExtPolygon::UpdatePath()
{
    FPath.Reset();
    for (const TGPPolyBasisPart* P : Parts)
        FPath.AddPath(P->Path(), true);
    FPath.CloseFigure();
    FBounds = FPath.GetBounds();
}

void TGPExtPolygon::BuildPathInRect(TGPGraphicsPath& Path, const TGPRectF& Rect) const
{
    Path.StartFigure();
    for (const TGPPolyBasisPart* P : Parts)
        P->AddToPathInRect(Path, Rect);
    Path.CloseFigure();
}

void TGPExtPolygon::AddWidenedContour(TGPGraphicsPath& Path, const TGPRectF& Rect, float Width, bool Second) const
{
    TGPGraphicsPath Temp;
    BuildPathInRect(Temp, Rect);
    GetWidenedContour(Temp, Temp, !Second, Width);
    Path.AddPath(Temp, false);
}

std::unique_ptr<TGPGraphicsPath> TGPExtPolygon::BuildPathScaled(int Width, int Height) const
{
    auto Path = std::make_unique<TGPGraphicsPath>();
    for (const TGPPolyBasisPart* P : Parts)
        P->AddToPathScaled(*Path, Width, Height);
    Path->CloseFigure();
    return Path;
}

// ---------------------------------------------------------------- text rectangle

std::vector<TGPPointF> TGPExtPolygon::FlattenedEdge(const std::vector<qint32>& List, const TGPRectF* Rect) const
{
    TGPGraphicsPath Edge;
    for (qint32 I : List) {
        // Edge lists may come from a document: indexes outside the part list
        // name nothing.
        const TGPPolyBasisPart* P = PartAt(I);
        if (!P)
            continue;
        if (Rect)
            P->AddToPathInRect(Edge, *Rect);
        else
            Edge.AddPath(P->Path(), true);
    }
    Edge.Flatten(nullptr, EdgeFlatness);
    return Edge.GetPathPoints();
}

void TGPExtPolygon::CalcTextRect()
{
    float Left = 0, Top = 0, Right = 1, Bottom = 1;
    for (const TGPPointF& P : FlattenedEdge(LeftEdgeParts, nullptr))
        Left = std::max(Left, P.X);
    for (const TGPPointF& P : FlattenedEdge(TopEdgeParts, nullptr))
        Top = std::max(Top, P.Y);
    for (const TGPPointF& P : FlattenedEdge(RightEdgeParts, nullptr))
        Right = std::min(Right, P.X);
    for (const TGPPointF& P : FlattenedEdge(BottomEdgeParts, nullptr))
        Bottom = std::min(Bottom, P.Y);
    TextRect = TGPRectF(std::min(Left, Right), std::min(Top, Bottom), std::fabs(Right - Left),
                        std::fabs(Bottom - Top));
}

void TGPExtPolygon::SetTextRectFromPoints(const TGPPointF& TopLeft, const TGPPointF& BottomRight)
{
    TextRect = TGPRectF(TopLeft.X, TopLeft.Y, BottomRight.X - TopLeft.X, BottomRight.Y - TopLeft.Y);
}

void TGPExtPolygon::SetTextRectFromParts(int I, int J)
{
    const TGPPolyBasisPart* A = PartAt(I);
    const TGPPolyBasisPart* B = PartAt(J);
    if (A && B)
        SetTextRectFromPoints(A->GetMidPoint(), B->GetMidPoint());
}

// ---------------------------------------------------------------- adjust values

void TGPExtPolygon::SetAllAdjust(float Percent)
{
    const float F = Percent / 100;
    Adjust1 = Adjust2 = Adjust3 = Adjust4 = F;
    RebuildAdjustable();
}

void TGPExtPolygon::SetAdjustValues(float P1, float P2, float P3, float P4)
{
    Adjust1 = P1 / 100;
    Adjust2 = P2 / 100;
    Adjust3 = P3 / 100;
    Adjust4 = P4 / 100;
    RebuildAdjustable();
}

void TGPExtPolygon::SetAdjust1(float Percent)
{
    Adjust1 = Percent / 100;
    RebuildAdjustable();
}

void TGPExtPolygon::SetAdjust2(float Percent)
{
    Adjust2 = Percent / 100;
    RebuildAdjustable();
}

void TGPExtPolygon::SetAdjust3(float Percent)
{
    Adjust3 = Percent / 100;
    RebuildAdjustable();
}

void TGPExtPolygon::SetAdjust4(float Percent)
{
    Adjust4 = Percent / 100;
    RebuildAdjustable();
}

// ---------------------------------------------------------------- copy and records

void TGPExtPolygon::Assign(const TGPExtPolygon& Source)
{
    if (&Source == this)
        return;
    Adjust1 = Source.Adjust1;
    Adjust2 = Source.Adjust2;
    Adjust3 = Source.Adjust3;
    Adjust4 = Source.Adjust4;
    StarFactor = Source.StarFactor;
    TextRect = Source.TextRect;
    WarpKind = Source.WarpKind;
    TopEdgeParts = Source.TopEdgeParts;
    RightEdgeParts = Source.RightEdgeParts;
    BottomEdgeParts = Source.BottomEdgeParts;
    LeftEdgeParts = Source.LeftEdgeParts;
    Parts.Clear();
    for (const TGPPolyBasisPart* P : Source.Parts)
        Parts.Add(P->CreateCopy(this));
    UpdatePath();
}

void TGPExtPolygon::ReadIndexList(TReader& Reader, std::vector<qint32>& List)
{
    const qint32 N = Reader.ReadInteger();
    if (N < 0 || N > MaxStoredShapeParts)
        throw EShapeReadError(QStringLiteral("Ungültige Anzahl %1 in einer Textkante!").arg(N));
    List.clear();
    for (qint32 i = 0; i < N; ++i)
        List.push_back(Reader.ReadInteger());
}

void TGPExtPolygon::WriteIndexList(TWriter& Writer, const std::vector<qint32>& List)
{
    Writer.WriteInteger(qint32(List.size()));
    for (qint32 I : List)
        Writer.WriteInteger(I);
}

void TGPExtPolygon::ReadFrom(TReader& Reader)
{
    int PartsLeft = MaxStoredShapeParts;
    ReadFrom(Reader, PartsLeft);
}

void TGPExtPolygon::ReadFrom(TReader& Reader, int& PartsLeft)
{
    StarFactor = float(Reader.ReadFloat());
    const float X = float(Reader.ReadFloat());
    const float Y = float(Reader.ReadFloat());
    const float W = float(Reader.ReadFloat());
    const float H = float(Reader.ReadFloat());
    TextRect = TGPRectF(X, Y, W, H);
    WarpKind = quint8(Reader.ReadInteger());
    ReadIndexList(Reader, TopEdgeParts);
    ReadIndexList(Reader, RightEdgeParts);
    ReadIndexList(Reader, BottomEdgeParts);
    ReadIndexList(Reader, LeftEdgeParts);
    const qint32 M = Reader.ReadInteger();
    if (M < 0)
        throw EShapeReadError(QStringLiteral("Ungültige Anzahl %1 von Konturteilen!").arg(M));
    if (M > PartsLeft)
        throw EShapeReadError(QStringLiteral("Zu viele Konturteile (%1) in einer Form!").arg(M));
    // An edge list names each part at most once: a longer list is damaged
    // data (and would make every text warp walk it).
    for (const std::vector<qint32>* List : {&TopEdgeParts, &RightEdgeParts, &BottomEdgeParts, &LeftEdgeParts})
        if (List->size() > size_t(M))
            throw EShapeReadError(
                QStringLiteral("Textkante mit %1 Einträgen bei %2 Konturteilen!").arg(List->size()).arg(M));
    for (qint32 i = 0; i < M; ++i) {
        const quint8 Kind = quint8(Reader.ReadInteger() & 0xFF);
        std::unique_ptr<TGPPolyBasisPart> Part = TGPPolyBasisPart::CreateFromReader(Kind, Reader, this);
        // Every part counts once, a curve's points each besides.
        PartsLeft -= 1;
        if (const auto* Curve = dynamic_cast<const TGPPolyCurvePart*>(Part.get()))
            PartsLeft -= int(Curve->Points.size());
        if (PartsLeft < 0)
            throw EShapeReadError(QStringLiteral("Zu viele Konturteile in einer Form!"));
        Parts.Add(std::move(Part));
    }
    UpdatePath();
}

void TGPExtPolygon::WriteTo(TWriter& Writer) const
{
    Writer.WriteFloat(StarFactor);
    Writer.WriteFloat(TextRect.X);
    Writer.WriteFloat(TextRect.Y);
    Writer.WriteFloat(TextRect.Width);
    Writer.WriteFloat(TextRect.Height);
    Writer.WriteInteger(WarpKind);
    WriteIndexList(Writer, TopEdgeParts);
    WriteIndexList(Writer, RightEdgeParts);
    WriteIndexList(Writer, BottomEdgeParts);
    WriteIndexList(Writer, LeftEdgeParts);
    Writer.WriteInteger(Parts.Count());
    for (const TGPPolyBasisPart* P : Parts)
        P->WriteTo(Writer);
}

// ---------------------------------------------------------------- generators

void TGPExtPolygon::AddLine(const TGPPointF& A, const TGPPointF& B)
{
    Parts.Add(std::make_unique<TGPPolyLinePart>(A, B, this));
}

void TGPExtPolygon::AddCubic(const TGPPointF& A, const TGPPointF& C1, const TGPPointF& C2, const TGPPointF& B)
{
    Parts.Add(std::make_unique<TGPPolyBezier4Part>(A, C1, C2, B, this));
}

void TGPExtPolygon::BuildRoundedCorners(bool Rebuild)
{
    const double R1 = Adjust1 / 2.0, R2 = Adjust2 / 2.0, R3 = Adjust3 / 2.0, R4 = Adjust4 / 2.0;
    const double K = KQuarter;
    ClearParts();
    AddLine(Pt(R1, 0), Pt(1 - R2, 0));
    AddCubic(Pt(1 - R2, 0), Pt(1 - R2 + K * R2, 0), Pt(1, R2 - K * R2), Pt(1, R2));
    AddLine(Pt(1, R2), Pt(1, 1 - R3));
    AddCubic(Pt(1, 1 - R3), Pt(1, 1 - R3 + K * R3), Pt(1 - R3 + K * R3, 1), Pt(1 - R3, 1));
    AddLine(Pt(1 - R3, 1), Pt(R4, 1));
    AddCubic(Pt(R4, 1), Pt(R4 - K * R4, 1), Pt(0, 1 - R4 + K * R4), Pt(0, 1 - R4));
    AddLine(Pt(0, 1 - R4), Pt(0, R1));
    AddCubic(Pt(0, R1), Pt(0, R1 - K * R1), Pt(R1 - K * R1, 0), Pt(R1, 0));
    if (Rebuild)
        UpdatePath();
    TextRect = CornerTextRect(R1, R2, R3, R4, false);
}

void TGPExtPolygon::BuildRoundedCornersTLBR(bool Rebuild)
{
    const double R1 = Adjust1 / 2.0, R3 = Adjust3 / 2.0;
    const double K = KQuarter;
    ClearParts();
    AddLine(Pt(R1, 0), Pt(1, 0));
    AddLine(Pt(1, 0), Pt(1, 1 - R3));
    AddCubic(Pt(1, 1 - R3), Pt(1, 1 - R3 + K * R3), Pt(1 - R3 + K * R3, 1), Pt(1 - R3, 1));
    AddLine(Pt(1 - R3, 1), Pt(0, 1));
    AddLine(Pt(0, 1), Pt(0, R1));
    AddCubic(Pt(0, R1), Pt(0, R1 - K * R1), Pt(R1 - K * R1, 0), Pt(R1, 0));
    if (Rebuild)
        UpdatePath();
    TextRect = CornerTextRect(R1, 0, R3, 0, false);
}

void TGPExtPolygon::BuildRoundedCornersTRBL(bool Rebuild)
{
    const double R2 = Adjust2 / 2.0, R4 = Adjust4 / 2.0;
    const double K = KQuarter;
    ClearParts();
    AddLine(Pt(0, 0), Pt(1 - R2, 0));
    AddCubic(Pt(1 - R2, 0), Pt(1 - R2 + K * R2, 0), Pt(1, R2 - K * R2), Pt(1, R2));
    AddLine(Pt(1, R2), Pt(1, 1));
    AddLine(Pt(1, 1), Pt(R4, 1));
    AddCubic(Pt(R4, 1), Pt(R4 - K * R4, 1), Pt(0, 1 - R4 + K * R4), Pt(0, 1 - R4));
    AddLine(Pt(0, 1 - R4), Pt(0, 0));
    if (Rebuild)
        UpdatePath();
    TextRect = CornerTextRect(0, R2, 0, R4, false);
}

void TGPExtPolygon::BuildConcaveCorners(bool Rebuild)
{
    const double R1 = Adjust1 / 2.0, R2 = Adjust2 / 2.0, R3 = Adjust3 / 2.0, R4 = Adjust4 / 2.0;
    const double K = KQuarter;
    ClearParts();
    AddLine(Pt(R1, 0), Pt(1 - R2, 0));
    AddCubic(Pt(1 - R2, 0), Pt(1 - R2, K * R2), Pt(1 - K * R2, R2), Pt(1, R2));
    AddLine(Pt(1, R2), Pt(1, 1 - R3));
    AddCubic(Pt(1, 1 - R3), Pt(1 - K * R3, 1 - R3), Pt(1 - R3, 1 - K * R3), Pt(1 - R3, 1));
    AddLine(Pt(1 - R3, 1), Pt(R4, 1));
    AddCubic(Pt(R4, 1), Pt(R4, 1 - K * R4), Pt(K * R4, 1 - R4), Pt(0, 1 - R4));
    AddLine(Pt(0, 1 - R4), Pt(0, R1));
    AddCubic(Pt(0, R1), Pt(K * R1, R1), Pt(R1, K * R1), Pt(R1, 0));
    if (Rebuild)
        UpdatePath();
    TextRect = CornerTextRect(R1, R2, R3, R4, true);
}

void TGPExtPolygon::AddRegularPolygon(int N, float Rotation)
{
    if (N <= 0)
        return;
    double A = double(Rotation) + 90;
    TGPPointF P = Outer(A);
    for (int i = 0; i < N; ++i) {
        A += 360.0 / N;
        const TGPPointF Q = Outer(A);
        Parts.Add(std::make_unique<TGPPolyBezier3Part>(P, Q, this));
        P = Q;
    }
}

float TGPExtPolygon::StarInnerRadius() const
{
    return float((1.0 - StarFactor + 0.2) / 2);
}

void TGPExtPolygon::SetStarTextRect(float Ri)
{
    const TGPPointF C(0.5f, 0.5f);
    const TGPPointF P = Pt(0.5, 0.5 - double(Ri));
    SetTextRectFromPoints(RotatePointF(C, P, -45 * RadPerDegree), RotatePointF(C, P, 135 * RadPerDegree));
}

void TGPExtPolygon::AddStar(int N, float Rotation)
{
    if (N <= 0)
        return;
    const float Ri = StarInnerRadius();
    const double Step = 360.0 / (2 * N);
    double A = double(Rotation) - 90;
    TGPPointF P = Outer(A);
    for (int i = 0; i < N; ++i) {
        A += Step;
        TGPPointF Q = Inner(A, Ri);
        AddLine(P, Q);
        P = Q;
        A += Step;
        Q = Outer(A);
        AddLine(P, Q);
        P = Q;
    }
    SetStarTextRect(Ri);
}

void TGPExtPolygon::AddStarGeneric(int N, float Rotation, int Variant)
{
    if (N <= 0)
        return;
    const float Ri = StarInnerRadius();
    const double Step = 360.0 / N;
    const double W = 0.33 * Step;
    double A = double(Rotation) - 90 - W / 2;
    double B = double(Rotation) - 90 + (Variant == 1 ? Step / 2 : Step) - W / 2;
    TGPPointF P = Outer(A);
    for (int i = 0; i < N; ++i) {
        TGPPointF Q = Outer(A + W);
        AddLine(P, Q);
        P = Q;
        A += Step;
        Q = Inner(B, Ri);
        AddLine(P, Q);
        P = Q;
        Q = Inner(B + W, Ri);
        AddLine(P, Q);
        P = Q;
        B += Step;
        Q = Outer(A);
        AddLine(P, Q);
        P = Q;
    }
    SetStarTextRect(Ri);
}

void TGPExtPolygon::AddStarVariant1(int N, float Rotation)
{
    AddStarGeneric(N, Rotation, 1);
}

void TGPExtPolygon::AddStarVariant2(int N, float Rotation)
{
    AddStarGeneric(N, Rotation, 2);
}

// ---------------------------------------------------------------- rebuild

namespace {

// Moves the control point of a one-control part when it differs.
void MoveControl(TGPPolyBasisPart* Part, const TGPPointF& C)
{
    auto* B = dynamic_cast<TGPPolyBezier3Part*>(Part);
    if (B && !(B->ControlPoint == C)) {
        B->ControlPoint = C;
        B->UpdatePath();
    }
}

void MoveEnds(TGPPolyBasisPart* Part, const TGPPointF& S, const TGPPointF& E)
{
    if (!Part)
        return;
    Part->StartPoint = S;
    Part->EndPoint = E;
    Part->UpdatePath();
}

} // namespace

void TGPExtPolygon::RebuildAdjustable()
{
    const int Type = OwnerShapeType();
    const float R1 = Adjust1 / 2, R2 = Adjust2 / 2, R3 = Adjust3 / 2, R4 = Adjust4 / 2;
    switch (Type) {
    case 2:
        BuildRoundedCorners(true);
        return;
    case 3:
        BuildRoundedCornersTLBR(true);
        return;
    case 4:
        BuildRoundedCornersTRBL(true);
        return;
    case 5:
        BuildConcaveCorners(true);
        return;
    case 6:
        MoveControl(PartAt(1), {1 - R2, 0.5f});
        MoveControl(PartAt(3), {R4, 0.5f});
        break;
    case 7:
        MoveControl(PartAt(0), {0.5f, R1});
        MoveControl(PartAt(2), {0.5f, 1 - R3});
        break;
    case 8:
        MoveControl(PartAt(0), {0.5f, R1});
        MoveControl(PartAt(1), {1 - R2, 0.5f});
        MoveControl(PartAt(2), {0.5f, 1 - R3});
        MoveControl(PartAt(3), {R4, 0.5f});
        break;
    case 9: {
        const float A = R4, B = 1 - R2;
        MoveEnds(PartAt(0), {A, 0}, {B, 0});
        MoveEnds(PartAt(1), {B, 0}, {B, 1});
        MoveEnds(PartAt(2), {B, 1}, {A, 1});
        MoveEnds(PartAt(3), {A, 1}, {A, 0});
        break;
    }
    case 10: {
        const float A = R1, B = 1 - R3;
        MoveEnds(PartAt(0), {0, A}, {1, A});
        MoveEnds(PartAt(1), {1, A}, {1, B});
        MoveEnds(PartAt(2), {1, B}, {0, B});
        MoveEnds(PartAt(3), {0, B}, {0, A});
        break;
    }
    case 11: {
        const TGPPointF TL(R4, R1), TR(1 - R2, R1), BR(1 - R2, 1 - R3), BL(R4, 1 - R3);
        MoveEnds(PartAt(0), TL, TR);
        MoveEnds(PartAt(1), TR, BR);
        MoveEnds(PartAt(2), BR, BL);
        MoveEnds(PartAt(3), BL, TL);
        break;
    }
    default:
        if ((Type >= 12 && Type <= 18) || (Type >= 143 && Type <= 146)) {
            // Bulge: every side's control moves along the line from the centre
            // through the side's midpoint.
            const float F = 1 - Adjust1;
            for (TGPPolyBasisPart* P : Parts) {
                const TGPPointF M = P->GetMidPoint();
                MoveControl(P, {0.5f + F * (M.X - 0.5f), 0.5f + F * (M.Y - 0.5f)});
            }
        } else if (Type >= 113 && Type <= 125) {
            // Star depth: the inner points move to radius (1 - Adjust1) / 2.
            const double R = (1.0 - Adjust1) * 0.5;
            auto Moved = [R](const TGPPointF& P) {
                const double Dx = double(P.X) - 0.5, Dy = double(P.Y) - 0.5;
                const double Len = std::hypot(Dx, Dy);
                if (Len == 0)
                    return P;
                return Pt(0.5 + R * Dx / Len, 0.5 + R * Dy / Len);
            };
            for (int i = 0; i < Parts.Count(); ++i) {
                TGPPolyBasisPart* P = Parts.Items(i);
                if (i % 2 == 0)
                    P->EndPoint = Moved(P->EndPoint);
                else
                    P->StartPoint = Moved(P->StartPoint);
                P->UpdatePath();
            }
        } else
            return;
        break;
    }
    UpdatePath();
    // The bowed and moved sides of types 6 to 11 are their text edges: the
    // text rectangle follows them, as the corner types' does.
    if (Type >= 6 && Type <= 11)
        CalcTextRect();
}

// ---------------------------------------------------------------- text warp

std::vector<TGPPointF> TGPExtPolygon::GetTopGuide(const TGPRectF& Rect) const
{
    return FlattenedEdge(TopEdgeParts, &Rect);
}

std::vector<TGPPointF> TGPExtPolygon::GetRightGuide(const TGPRectF& Rect) const
{
    return FlattenedEdge(RightEdgeParts, &Rect);
}

std::vector<TGPPointF> TGPExtPolygon::GetBottomGuide(const TGPRectF& Rect) const
{
    std::vector<TGPPointF> G = FlattenedEdge(BottomEdgeParts, &Rect);
    std::reverse(G.begin(), G.end());
    return G;
}

std::vector<TGPPointF> TGPExtPolygon::GetLeftGuide(const TGPRectF& Rect) const
{
    std::vector<TGPPointF> G = FlattenedEdge(LeftEdgeParts, &Rect);
    std::reverse(G.begin(), G.end());
    return G;
}

namespace {

// Sets one axis of Frame to Lo .. Hi, unless that span has no length.
void SetFrameSpan(float& Pos, float& Size, double Lo, double Hi)
{
    if (std::isfinite(Lo) && std::isfinite(Hi) && Hi - Lo > 1e-6 * std::max(1.0, std::fabs(double(Size)))) {
        Pos = float(Lo);
        Size = float(Hi - Lo);
    }
}

// Text that reaches past the frame it was laid out in (a word longer than
// a line, more lines than fit) would be pressed onto the guides' ends, or
// follow them out of the shape: the block is made smaller, keeping its
// proportions, and moved into the frame, so that every point of it maps
// between the guides. A block inside the frame stays as it is.
void FitIntoFrame(TGPGraphicsPath& Path, const TGPRectF& Frame)
{
    if (Path.GetPointCount() == 0 || !(Frame.Width > 0) || !(Frame.Height > 0))
        return;
    const TGPRectF B = Path.GetBounds();
    if (!std::isfinite(B.X) || !std::isfinite(B.Y) || !std::isfinite(B.Width) || !std::isfinite(B.Height))
        return;
    const float Slack = 1e-4f * std::max(Frame.Width, Frame.Height);
    if (B.X >= Frame.X - Slack && B.GetRight() <= Frame.GetRight() + Slack && B.Y >= Frame.Y - Slack
        && B.GetBottom() <= Frame.GetBottom() + Slack)
        return;
    double Scale = 1;
    if (B.Width > Frame.Width)
        Scale = std::min(Scale, double(Frame.Width) / B.Width);
    if (B.Height > Frame.Height)
        Scale = std::min(Scale, double(Frame.Height) / B.Height);
    // Scaled about the block's centre, then moved just far enough to lie in
    // the frame: a block that overflows on one side only keeps its other
    // side where the alignment put it.
    const double W = B.Width * Scale, H = B.Height * Scale;
    auto Place = [](double Centre, double Size, double Lo, double Hi) {
        double Start = Centre - Size / 2;
        if (Start + Size > Hi)
            Start = Hi - Size;
        return std::max(Start, Lo);
    };
    const double X = Place(B.X + B.Width / 2.0, W, Frame.X, Frame.GetRight());
    const double Y = Place(B.Y + B.Height / 2.0, H, Frame.Y, Frame.GetBottom());
    TGPMatrix M(float(Scale), 0, 0, float(Scale), float(X - B.X * Scale), float(Y - B.Y * Scale));
    Path.Transform(M);
}

// Where the area between the guides is not wholly inside the outline (side
// notches of a shield, concave ends, guides that cross), the text block is
// made smaller still, and moved towards the frame's middle, just so far
// that a grid of points over it maps inside the outline.
template <typename TWarp>
void FitBetweenGuides(TGPGraphicsPath& Path, const TGPRectF& Frame, const TGPGraphicsPath& Outline, TWarp&& Warp)
{
    FitIntoFrame(Path, Frame);
    if (Path.GetPointCount() == 0 || Outline.GetPointCount() == 0)
        return;
    const TGPRectF B = Path.GetBounds();
    const TGPRectF Shape = Outline.GetBounds();
    const TGPPointF Centre(Shape.X + Shape.Width / 2, Shape.Y + Shape.Height / 2);
    const float Near = 0.001f * std::max(Frame.Width, Frame.Height);
    // the outline made once for the many point tests
    const QPainterPath OutlineArea = Outline.ToQPainterPath();
    auto In = [&](double X, double Y) { return OutlineArea.contains(QPointF(X, Y)); };
    constexpr int kGrid = 40;
    const double Cx = Frame.X + Frame.Width / 2.0, Cy = Frame.Y + Frame.Height / 2.0;
    const double Bx = B.X + B.Width / 2.0, By = B.Y + B.Height / 2.0;
    // The block at step T (0 .. 1): T = 1 makes it a fifth of its size, at
    // the frame's middle.
    struct TPlace
    {
        double Scale, X, Y;
    };
    auto PlaceAt = [&](double T) {
        const double Scale = std::pow(0.2, T);
        return TPlace{Scale, Bx + (Cx - Bx) * T - B.Width * Scale / 2, By + (Cy - By) * T - B.Height * Scale / 2};
    };
    auto Fits = [&](const TPlace& At) {
        const double W = B.Width * At.Scale, H = B.Height * At.Scale;
        TGPGraphicsPath Probe;
        std::vector<TGPPointF> Row;
        for (int j = 0; j <= kGrid; ++j) {
            Row.clear();
            for (int i = 0; i <= kGrid; ++i)
                Row.emplace_back(float(At.X + W * i / kGrid), float(At.Y + H * j / kGrid));
            Probe.StartFigure();
            Probe.AddLines(Row);
        }
        TGPGraphicsPath Mapped;
        Warp(Probe, Mapped);
        const auto& Points = Mapped.GetPathPoints();
        // a point on the outline (the block's edge on a guide, a guide's
        // end in a corner) counts as inside
        return std::all_of(Points.begin(), Points.end(), [&](const TGPPointF& P) {
            if (!std::isfinite(P.X) || !std::isfinite(P.Y))
                return false;
            if (In(P.X, P.Y))
                return true;
            const double Dx = Centre.X - P.X, Dy = Centre.Y - P.Y;
            const double D = std::hypot(Dx, Dy);
            return D <= Near || In(P.X + Dx / D * Near, P.Y + Dy / D * Near);
        });
    };
    if (Fits(PlaceAt(0)))
        return;
    // the least step that fits, found by halving
    double Lo = 0, Hi = 1;
    for (int i = 0; i < 10; ++i) {
        const double Mid = (Lo + Hi) / 2;
        (Fits(PlaceAt(Mid)) ? Hi : Lo) = Mid;
    }
    const TPlace At = PlaceAt(Hi);
    TGPMatrix M(float(At.Scale), 0, 0, float(At.Scale), float(At.X - B.X * At.Scale), float(At.Y - B.Y * At.Scale));
    Path.Transform(M);
}

} // namespace

bool TGPExtPolygon::WarpTextPath(const TGPRectF& Rect, const TGPGraphicsPath& TextPath, TGPGraphicsPath& Dest,
                                 const TGPRectF* TextRectIn) const
{
    const bool NeedTB = WarpKind == wkTopBottom || WarpKind == wkBoth;
    const bool NeedLR = WarpKind == wkLeftRight || WarpKind == wkBoth;
    std::vector<TGPPointF> T, B, L, R;
    if (NeedTB) {
        T = GetTopGuide(Rect);
        B = GetBottomGuide(Rect);
    }
    if (NeedLR) {
        L = GetLeftGuide(Rect);
        R = GetRightGuide(Rect);
    }
    auto Usable = [](const std::vector<TGPPointF>& G) {
        return !G.empty() && std::all_of(G.begin(), G.end(), [](const TGPPointF& P) {
            return std::isfinite(P.X) && std::isfinite(P.Y);
        });
    };
    // Warp kind 0, an unknown kind from a document, or a guide that names no
    // existing part or holds no usable point: the text stays as it is.
    if ((!NeedTB && !NeedLR) || (NeedTB && (!Usable(T) || !Usable(B))) || (NeedLR && (!Usable(L) || !Usable(R)))) {
        Dest.Reset();
        Dest.AddPath(TextPath, false);
        return false;
    }
    // Curves are flattened first: a warped curve runs between its warped
    // control points, which can lie far outside the shape.
    TGPGraphicsPath Flat(TextPath);
    Flat.Flatten(nullptr, WarpFlatness);
    TGPGraphicsPath Prepared;
    PrepareWarpPath(Flat, Prepared);
    // Every pass measures the text against the text rectangle it was laid
    // out in, so that its sides reach the guides and its top and bottom the
    // guides' ends, wherever the rectangle lies in the field. Fractions are
    // held to 0 .. 1: text reaching past the rectangle stays at the guides'
    // ends instead of following their end segments out of the shape.
    const TGPRectF& Text = TextRectIn ? *TextRectIn : TextRect;
    TGPRectF TextFrame = Rect;
    SetFrameSpan(TextFrame.X, TextFrame.Width, Rect.X + double(Text.X) * Rect.Width,
                 Rect.X + double(Text.GetRight()) * Rect.Width);
    SetFrameSpan(TextFrame.Y, TextFrame.Height, Rect.Y + double(Text.Y) * Rect.Height,
                 Rect.Y + double(Text.GetBottom()) * Rect.Height);
    // The second pass of the two-way warp measures what the first one made
    // against the span of its own guides across (from the first to the last
    // points of the top and bottom guides), and down against the height the
    // first pass filled in each column (between the side guides), so that
    // text the side guides already bent to the outline (the points of a
    // star, the ends of an egg) is not pinched a second time; beyond the
    // guides' ends (the round ends of a capsule) against the span the first
    // pass filled down (from the first to the last points of the left and
    // right guides).
    TGPRectF Frame = Rect;
    if (WarpKind == wkBoth) {
        SetFrameSpan(Frame.X, Frame.Width, std::min(T.front().X, B.front().X), std::max(T.back().X, B.back().X));
        SetFrameSpan(Frame.Y, Frame.Height, std::min(L.front().Y, R.front().Y), std::max(L.back().Y, R.back().Y));
    }
    auto Warp = [&](const TGPGraphicsPath& Source, TGPGraphicsPath& Out) {
        if (WarpKind == wkTopBottom) {
            WarpTopBottom(TextFrame, Source, Out, T, B, true);
        } else if (WarpKind == wkLeftRight) {
            WarpLeftRight(TextFrame, Source, Out, L, R, true);
        } else {
            TGPGraphicsPath Temp;
            WarpLeftRight(TextFrame, Source, Temp, L, R, true);
            WarpTopBottomInColumns(Frame, Temp, Out, T, B, L, R);
        }
    };
    TGPGraphicsPath Outline;
    BuildPathInRect(Outline, Rect);
    FitBetweenGuides(Prepared, TextFrame, Outline, Warp);
    Warp(Prepared, Dest);
    return true;
}
