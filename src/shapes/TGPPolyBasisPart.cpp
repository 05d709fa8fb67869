/*
 * Implements the segments an outline is made of: a line, two Bézier forms and a curve through a
 * list of points. Each part keeps its points in its own coordinates and a path built from them by
 * UpdatePath. Adding a part to a target path does not use that stored path but maps the points
 * afresh through AddMapped. Records start with the kind number, which the caller of
 * CreateFromReader has already read, followed by start, end and the data of the kind.
 */
#include "shapes/TGPPolyBasisPart.h"

#include "foundation/stream/TypedStream.h"

namespace {

// Scales first and shifts afterwards. The point (0.5, 0.25) with scales 200 and 100 and offset
// (10, 20) becomes (110, 45).
TGPPointF Map(const TGPPointF& P, float Sx, float Sy, float X, float Y)
{
    return {X + P.X * Sx, Y + P.Y * Sy};
}

TGPPointF ReadPoint(TReader& Reader)
{
    // X is read in a statement of its own before Y, which fixes the order in which WritePoint
    // stored them.
    const float X = float(Reader.ReadFloat());
    const float Y = float(Reader.ReadFloat());
    return {X, Y};
}

void WritePoint(TWriter& Writer, const TGPPointF& P)
{
    Writer.WriteFloat(P.X);
    Writer.WriteFloat(P.Y);
}

} // namespace

TGPPointF MidPoint(const TGPPointF& A, const TGPPointF& B)
{
    return {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
}

// T runs from 0 at the first point to 1 at the second and is not limited, so other values lie
// beyond the ends. From (0, 0) to (10, 20), T 0.25 gives (2.5, 5).
TGPPointF InterpolatePoint(float X0, float Y0, float X1, float Y1, float T)
{
    return {X0 + (X1 - X0) * T, Y0 + (Y1 - Y0) * T};
}

// ---------------------------------------------------------------- base

void TGPPolyBasisPart::AddToPathScaled(TGPGraphicsPath& Path, int Width, int Height) const
{
    // Scaling to a size is the mapping into a rectangle at the origin; both entry points rely on
    // the AddMapped of the kind.
    AddMapped(Path, float(Width), float(Height), 0, 0);
}

void TGPPolyBasisPart::AddToPathInRect(TGPGraphicsPath& Path, const TGPRectF& Rect) const
{
    AddMapped(Path, Rect.Width, Rect.Height, Rect.X, Rect.Y);
}

void TGPPolyBasisPart::ReadFrom(TReader& Reader)
{
    // The kind number that WriteTo puts in front is not read here, since it was needed earlier to
    // choose the class.
    StartPoint = ReadPoint(Reader);
    EndPoint = ReadPoint(Reader);
}

void TGPPolyBasisPart::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(FKind);
    WritePoint(Writer, StartPoint);
    WritePoint(Writer, EndPoint);
}

// Creates the class for the kind and lets it read its own data. If reading throws, the unfinished
// part is freed by its unique_ptr.
std::unique_ptr<TGPPolyBasisPart> TGPPolyBasisPart::CreateFromReader(quint8 Kind, TReader& Reader,
                                                                     TGPExtPolygon* Owner)
{
    std::unique_ptr<TGPPolyBasisPart> Part;
    switch (Kind) {
    case pkLine:
        Part = std::make_unique<TGPPolyLinePart>(Owner);
        break;
    case pkBezier3:
        Part = std::make_unique<TGPPolyBezier3Part>(Owner);
        break;
    case pkBezier4:
        Part = std::make_unique<TGPPolyBezier4Part>(Owner);
        break;
    case pkCurve:
        Part = std::make_unique<TGPPolyCurvePart>(Owner);
        break;
    default:
        // The record gives no length by which such a part could be skipped.
        throw EShapeReadError(QStringLiteral("Unbekannter Konturteil (Art %1)!").arg(Kind));
    }
    Part->ReadFrom(Reader);
    // The ReadFrom functions fill only the points, so the stored path has to be built afterwards.
    Part->UpdatePath();
    return Part;
}

// ---------------------------------------------------------------- line

TGPPolyLinePart::TGPPolyLinePart(const TGPPointF& Start, const TGPPointF& End, TGPExtPolygon* Owner)
    : TGPPolyBasisPart(pkLine, Owner)
{
    StartPoint = Start;
    EndPoint = End;
    UpdatePath();
}

void TGPPolyLinePart::UpdatePath()
{
    // Emptied first, as AddLine would otherwise extend the old path. Code that changes the points
    // directly must call UpdatePath again.
    FPath.Reset();
    FPath.AddLine(StartPoint, EndPoint);
}

void TGPPolyLinePart::AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const
{
    Path.AddLine(Map(StartPoint, Sx, Sy, X, Y), Map(EndPoint, Sx, Sy, X, Y));
}

std::unique_ptr<TGPPolyBasisPart> TGPPolyLinePart::CreateCopy(TGPExtPolygon* Owner) const
{
    // A null Owner means that the copy keeps the owner of its original; the other kinds do the
    // same.
    return std::make_unique<TGPPolyLinePart>(StartPoint, EndPoint, Owner ? Owner : this->Owner());
}

// ---------------------------------------------------------------- one-control Bézier

TGPPolyBezier3Part::TGPPolyBezier3Part(const TGPPointF& Start, const TGPPointF& End, TGPExtPolygon* Owner)
    : TGPPolyBezier3Part(Start, MidPoint(Start, End), End, Owner)
{
}

// The constructor without a control point passes the midpoint of start and end, so that such a
// part begins as a straight line.
TGPPolyBezier3Part::TGPPolyBezier3Part(const TGPPointF& Start, const TGPPointF& Control, const TGPPointF& End,
                                       TGPExtPolygon* Owner)
    : TGPPolyBasisPart(pkBezier3, Owner)
{
    StartPoint = Start;
    ControlPoint = Control;
    EndPoint = End;
    UpdatePath();
}

void TGPPolyBezier3Part::UpdatePath()
{
    FPath.Reset();
    // The single control point serves as both controls of a cubic, which pulls harder than a
    // quadratic curve. From (0, 0) to (1, 0) with control (0.5, 1) the middle reaches Y 0.75, not
    // 0.5.
    FPath.AddBezier(StartPoint, ControlPoint, ControlPoint, EndPoint);
}

void TGPPolyBezier3Part::AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const
{
    // Mapped once and used twice, so the controls coincide here just as in UpdatePath.
    const TGPPointF C = Map(ControlPoint, Sx, Sy, X, Y);
    Path.AddBezier(Map(StartPoint, Sx, Sy, X, Y), C, C, Map(EndPoint, Sx, Sy, X, Y));
}

void TGPPolyBezier3Part::ReadFrom(TReader& Reader)
{
    // The control point follows the end point in the record, although it lies between the two when
    // drawn.
    TGPPolyBasisPart::ReadFrom(Reader);
    ControlPoint = ReadPoint(Reader);
}

void TGPPolyBezier3Part::WriteTo(TWriter& Writer) const
{
    TGPPolyBasisPart::WriteTo(Writer);
    WritePoint(Writer, ControlPoint);
}

std::unique_ptr<TGPPolyBasisPart> TGPPolyBezier3Part::CreateCopy(TGPExtPolygon* Owner) const
{
    return std::make_unique<TGPPolyBezier3Part>(StartPoint, ControlPoint, EndPoint, Owner ? Owner : this->Owner());
}

// ---------------------------------------------------------------- cubic Bézier

TGPPolyBezier4Part::TGPPolyBezier4Part(const TGPPointF& Start, const TGPPointF& Control1,
                                       const TGPPointF& Control2, const TGPPointF& End, TGPExtPolygon* Owner)
    : TGPPolyBasisPart(pkBezier4, Owner)
{
    StartPoint = Start;
    ControlPoint1 = Control1;
    ControlPoint2 = Control2;
    EndPoint = End;
    UpdatePath();
}

void TGPPolyBezier4Part::UpdatePath()
{
    FPath.Reset();
    FPath.AddBezier(StartPoint, ControlPoint1, ControlPoint2, EndPoint);
}

void TGPPolyBezier4Part::AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const
{
    // Mapping just the four points is enough, because scaling and shifting them scales and shifts
    // the whole Bézier curve alike.
    Path.AddBezier(Map(StartPoint, Sx, Sy, X, Y), Map(ControlPoint1, Sx, Sy, X, Y), Map(ControlPoint2, Sx, Sy, X, Y),
                   Map(EndPoint, Sx, Sy, X, Y));
}

void TGPPolyBezier4Part::ReadFrom(TReader& Reader)
{
    // The base reads start and end first, so the record order is start, end, control 1, control 2
    // and differs from the order AddBezier takes.
    TGPPolyBasisPart::ReadFrom(Reader);
    ControlPoint1 = ReadPoint(Reader);
    ControlPoint2 = ReadPoint(Reader);
}

void TGPPolyBezier4Part::WriteTo(TWriter& Writer) const
{
    TGPPolyBasisPart::WriteTo(Writer);
    WritePoint(Writer, ControlPoint1);
    WritePoint(Writer, ControlPoint2);
}

std::unique_ptr<TGPPolyBasisPart> TGPPolyBezier4Part::CreateCopy(TGPExtPolygon* Owner) const
{
    return std::make_unique<TGPPolyBezier4Part>(StartPoint, ControlPoint1, ControlPoint2, EndPoint,
                                                Owner ? Owner : this->Owner());
}

// ---------------------------------------------------------------- curve

void TGPPolyCurvePart::UpdatePath()
{
    FPath.Reset();
    // Fewer than two points give no segment; the outline still joins the
    // neighbouring parts with its connecting line.
    if (Points.size() >= 2)
        FPath.AddCurve(Points, 0.5f);
}

void TGPPolyCurvePart::AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const
{
    // The same limit as in UpdatePath: a part with no point or one adds nothing to the target.
    if (Points.size() < 2)
        return;
    std::vector<TGPPointF> Mapped;
    Mapped.reserve(Points.size());
    for (const TGPPointF& P : Points)
        Mapped.push_back(Map(P, Sx, Sy, X, Y));
    // The tension must equal the one in UpdatePath, or the mapped curve would differ in form from
    // the stored path. StartPoint and EndPoint play no part in the drawing.
    Path.AddCurve(Mapped, 0.5f);
}

void TGPPolyCurvePart::ReadFrom(TReader& Reader)
{
    TGPPolyBasisPart::ReadFrom(Reader);
    const qint32 N = Reader.ReadInteger();
    // Zero is accepted and gives a part without a segment. The check stands before Points is
    // cleared, so a refused count leaves the old points in place.
    if (N < 0 || N > MaxStoredShapeParts)
        throw EShapeReadError(QStringLiteral("Ungültige Punktzahl %1 in einer Kurve!").arg(N));
    Points.clear();
    // The count comes from outside: points are appended as they are read, so
    // a damaged count ends with the stream's read error, not a huge allocation.
    for (qint32 i = 0; i < N; ++i)
        Points.push_back(ReadPoint(Reader));
}

void TGPPolyCurvePart::WriteTo(TWriter& Writer) const
{
    TGPPolyBasisPart::WriteTo(Writer);
    // The count goes before the points because ReadFrom needs it to know where the part ends.
    Writer.WriteInteger(qint32(Points.size()));
    for (const TGPPointF& P : Points)
        WritePoint(Writer, P);
}

std::unique_ptr<TGPPolyBasisPart> TGPPolyCurvePart::CreateCopy(TGPExtPolygon* Owner) const
{
    auto Copy = std::make_unique<TGPPolyCurvePart>(Owner ? Owner : this->Owner());
    Copy->StartPoint = StartPoint;
    Copy->EndPoint = EndPoint;
    Copy->Points = Points;
    // The fields were filled after construction, so the path must be built here, while the other
    // kinds do this in their constructors.
    Copy->UpdatePath();
    return Copy;
}
