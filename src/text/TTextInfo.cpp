/*
 * Stores the layout settings of a field's text and turns them into alignment values, a string
 * format and guide paths. Control points are held as fractions of the field rectangle, so they
 * follow it when it is resized; RelToAbs and AbsToRel convert at the edge of each drawing or
 * editing call. PointsOf picks the list that belongs to the path kind, and the editor drawing, the
 * hit test and the move all go through it. ControlPointAt yields the index that MoveControlPoint
 * expects. MakePath indexes the Bézier lists without checking, so their fixed lengths, set by the
 * constructor and enforced by ReadFrom, must be kept.
 */
#include "text/TTextInfo.h"
#include "platform/base/LineBreaks.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <algorithm>
#include <cmath>

namespace {

// Fractions of the rectangle with Y growing downwards: 0.5 is the middle line and 0.2 lies above
// it.
const std::vector<TGPPointF> DefaultCurve{{0, 0.5f}, {0.5f, 0.2f}, {1, 0.5f}};
const std::vector<TGPPointF> DefaultBezier1{{0, 0.5f}, {0.5f, 0.2f}, {1, 0.5f}};
const std::vector<TGPPointF> DefaultBezier2{{0, 0.5f}, {0.25f, 0.2f}, {0.75f, 0.8f}, {1, 0.5f}};
const std::vector<TGPPointF> DefaultDoubleBezier1{{0, 0.5f}, {0.25f, 0.2f}, {0.5f, 0.5f}, {0.75f, 0.8f}, {1, 0.5f}};
const std::vector<TGPPointF> DefaultDoubleBezier2{{0, 0.5f},    {0.17f, 0.2f}, {0.33f, 0.8f}, {0.5f, 0.5f},
                                                  {0.67f, 0.2f}, {0.83f, 0.8f}, {1, 0.5f}};

// Pens of the path editor.
TGPPen& PathPen()
{
    static TGPPen pen(0xFFFF0000u, 1);
    return pen;
}

TGPPen& GuidePen()
{
    static TGPPen pen = [] {
        TGPPen p(0xFF008000u, 1);
        p.SetDashStyle(TGPDashStyle::Dash);
        return p;
    }();
    return pen;
}

// The old scheme's alignment codes of content version 21 and below.
qint32 MapOldHorz(qint32 v)
{
    // Swaps 1 and 2, because the current coding has 1 for centre and 2 for right; any other value
    // becomes left.
    switch (v) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

qint32 MapOldVert(qint32 v)
{
    return (v == 1 || v == 2) ? v : 0;
}

bool HandleHit(const TGPPointF& Point, const TGPPointF& Handle, float R)
{
    // The hit area is a square with its border included, whatever shape the handle is drawn in:
    // with R = 3, a point 3 to the right and 3 below still hits.
    return std::abs(Point.X - Handle.X) <= R && std::abs(Point.Y - Handle.Y) <= R;
}

// A stored point list of a path kind must keep its length (the curve at
// least three points): anything else is damaged data.
std::vector<TGPPointF> ReadPoints(TReader& Reader, size_t Length, bool AtLeast)
{
    std::vector<TGPPointF> points = ReadPointFArray(Reader);
    // MakePath reads the Bézier lists by fixed index, so a shorter list would be read past its
    // end; the curve list has no upper limit because points can be inserted.
    if (AtLeast ? points.size() < Length : points.size() != Length)
        throw EReadError();
    // A coordinate that is no finite number lies in the field's middle.
    for (TGPPointF& point : points) {
        point.X = TextRanges::PathPoint.Finite(point.X);
        point.Y = TextRanges::PathPoint.Finite(point.Y);
    }
    return points;
}

} // namespace

QString PathKindName(int Kind, int CurvePointCount)
{
    switch (Kind) {
    case 0: return QStringLiteral("Obere Hälfte einer Ellipse");
    case 1: return QStringLiteral("Untere Hälfte einer Ellipse");
    case 2: return QStringLiteral("Obere Hälfte eines Kreises");
    case 3: return QStringLiteral("Untere Hälfte eines Kreises");
    case 4: return QStringLiteral("Eine Kurve mit %1 Verlaufspunkten").arg(CurvePointCount);
    case 5: return QStringLiteral("Einer Bézierkurve mit einem Stützpunkt");
    case 6: return QStringLiteral("Einer Bézierkurve mit zwei Stützpunkten");
    case 7: return QStringLiteral("Zweier Bézierkurven mit je einem Stützpunkt");
    case 8: return QStringLiteral("Zweier Bézierkurven mit je zwei Stützpunkten");
    default: return QString();
    }
}

const QStringList& PathKindNames()
{
    // Built once on the first call; the position in the list equals the path kind.
    static const QStringList names = [] {
        QStringList list;
        for (int k = 0; k <= 8; ++k)
            list << PathKindName(k);
        return list;
    }();
    return names;
}

// The lists start with valid default points, so MakePath works for every known kind before
// anything is read.
TTextInfo::TTextInfo()
    : Separator(QStringLiteral(" \u00B7 ")), CurvePoints(DefaultCurve), Bezier1Points(DefaultBezier1),
      Bezier2Points(DefaultBezier2), DoubleBezier1Points(DefaultDoubleBezier1), DoubleBezier2Points(DefaultDoubleBezier2)
{
}

// The copy constructor and the assignment operator both rely on this list, so a new setting must
// be added here too. FStringFormat is left out because GetStringFormat sets it up again on each
// call.
void TTextInfo::Assign(const TTextInfo& O)
{
    LayoutMode = O.LayoutMode;
    VertAlign = O.VertAlign;
    NewScheme = O.NewScheme;
    Alignment = O.Alignment;
    DescentCompensation = O.DescentCompensation;
    ScaleJustify = O.ScaleJustify;
    RepeatText = O.RepeatText;
    ReplaceLineBreaks = O.ReplaceLineBreaks;
    Separator = O.Separator;
    OldHorzAlign = O.OldHorzAlign;
    WordWrap = O.WordWrap;
    MultiLine = O.MultiLine;
    Rotation = O.Rotation;
    ArcMode = O.ArcMode;
    ArcStart = O.ArcStart;
    ArcEnd = O.ArcEnd;
    ArcCounterClockwise = O.ArcCounterClockwise;
    PathKind = O.PathKind;
    CurvePoints = O.CurvePoints;
    Bezier1Points = O.Bezier1Points;
    Bezier2Points = O.Bezier2Points;
    DoubleBezier1Points = O.DoubleBezier1Points;
    DoubleBezier2Points = O.DoubleBezier2Points;
    RotateChars = O.RotateChars;
}

// The order and type of these calls are the record format; ReadFrom must take the values in the
// same order for content version 23 and above. Both alignments are narrowed to 8 bits, so only
// -128 to 127 survive a round trip.
void TTextInfo::WriteTo(TWriter& W) const
{
    W.WriteInteger(LayoutMode);
    W.WriteInteger(qint8(OldHorzAlign));
    W.WriteInteger(qint8(VertAlign));
    W.WriteBoolean(WordWrap);
    W.WriteBoolean(MultiLine);
    W.WriteFloat(Rotation);
    W.WriteBoolean(NewScheme);
    W.WriteInteger(Alignment);
    W.WriteBoolean(DescentCompensation);
    W.WriteBoolean(ScaleJustify);
    W.WriteBoolean(RepeatText);
    W.WriteBoolean(ReplaceLineBreaks);
    W.WriteString(Separator);
    W.WriteInteger(ArcMode);
    W.WriteFloat(ArcStart);
    W.WriteFloat(ArcEnd);
    W.WriteBoolean(ArcCounterClockwise);
    W.WriteInteger(PathKind);
    WritePointFArray(W, CurvePoints);
    WritePointFArray(W, Bezier1Points);
    WritePointFArray(W, Bezier2Points);
    WritePointFArray(W, DoubleBezier1Points);
    WritePointFArray(W, DoubleBezier2Points);
    W.WriteBoolean(RotateChars);
}

// Records below version 23 hold no layout mode. It is derived from the stacked flag, the arc flag
// and finally the angle, starting from the mode the object already has, which is tlmNormal in a
// new one. Settings a record lacks keep their present values.
void TTextInfo::ReadFrom(TReader& R)
{
    const int v = LoadedContentVersion;
    if (v <= 21) {
        OldHorzAlign = MapOldHorz(R.ReadInteger());
        VertAlign = MapOldVert(R.ReadInteger());
    } else if (v == 22) {
        // Version 22 already uses the current alignment codes, so they are taken unmapped.
        OldHorzAlign = R.ReadInteger();
        VertAlign = R.ReadInteger();
    } else {
        LayoutMode = quint8(R.ReadInteger());
        OldHorzAlign = R.ReadInteger();
        VertAlign = R.ReadInteger();
    }
    WordWrap = R.ReadBoolean();
    MultiLine = R.ReadBoolean();
    // Before version 13 the angle was an integer in tenths of a degree: 450 gives 45.
    if (v < 13)
        Rotation = float(R.ReadInteger()) / 10.0f;
    else
        Rotation = TextRanges::Rotation.Finite(float(R.ReadFloat()));
    if (v >= 23) {
        NewScheme = R.ReadBoolean();
        Alignment = quint8(R.ReadInteger());
        DescentCompensation = R.ReadBoolean();
        ScaleJustify = R.ReadBoolean();
        RepeatText = R.ReadBoolean();
        ReplaceLineBreaks = R.ReadBoolean();
        Separator = R.ReadString();
    } else {
        NewScheme = false;
        // The flag has to be read even when it is false, or the values after it would be read from
        // the wrong position.
        if (R.ReadBoolean())
            LayoutMode = tlmStacked;
    }
    if (v >= 12) {
        // The version test must come first: from 23 on this flag is not in the record, and the
        // short circuit keeps it from being read. In older records a set arc flag overrides the
        // stacked mode chosen above.
        if (v < 23 && R.ReadBoolean())
            LayoutMode = tlmArc;
        ArcMode = quint8(R.ReadInteger());
        ArcStart = TextRanges::ArcStart.Finite(float(R.ReadFloat()));
        ArcEnd = TextRanges::ArcEnd.Finite(float(R.ReadFloat()));
        ArcCounterClockwise = R.ReadBoolean();
    }
    if (v >= 23) {
        PathKind = quint8(R.ReadInteger());
        CurvePoints = ReadPoints(R, 3, true);
        Bezier1Points = ReadPoints(R, 3, false);
        Bezier2Points = ReadPoints(R, 4, false);
        DoubleBezier1Points = ReadPoints(R, 5, false);
        DoubleBezier2Points = ReadPoints(R, 7, false);
        RotateChars = R.ReadBoolean();
    } else if (LayoutMode == tlmNormal && Rotation != 0) {
        // An old record in normal mode with an angle becomes one of the turned modes, matching
        // RotationAngle: 90 is bottom to top, 270 top to bottom. The exact comparison works for
        // the old integers too, since 900 / 10 is exactly 90.
        if (Rotation == 90)
            LayoutMode = tlmBottomToTop;
        else if (Rotation == 270)
            LayoutMode = tlmTopToBottom;
        else
            LayoutMode = tlmRotated;
    }
}

float TTextInfo::RotationAngle() const
{
    // Rotation keeps its value in the other modes but has no influence there.
    switch (LayoutMode) {
    case tlmTopToBottom: return 270;
    case tlmBottomToTop: return 90;
    case tlmRotated: return std::isfinite(Rotation) ? Rotation : 0; // a damaged angle turns nothing
    default: return 0;
    }
}

int TTextInfo::GetStringAlignment() const
{
    // Both schemes map centre (1) to 2 and right (2) to 1.
    const int a = NewScheme ? Alignment : OldHorzAlign;
    return a == 1 ? 2 : (a == 2 ? 1 : 0);
}

// Value uses the stored coding, 1 for centre and 2 for right, not the coding GetStringAlignment
// returns: after setting 1, that method returns 2.
void TTextInfo::SetHorzAlignment(int Value)
{
    if (NewScheme) {
        // The newer scheme ignores values outside 0 to 2; the older one stores them, and they then
        // count as left.
        if (Value >= 0 && Value <= 2)
            Alignment = quint8(Value);
    } else {
        OldHorzAlign = Value;
    }
}

// Returns the object's own format, refreshed from the settings on each call. A later change of a
// setting shows only after the next call, and the reference must not outlive the object.
const TGPStringFormat& TTextInfo::GetStringFormat()
{
    const int a = NewScheme ? Alignment : OldHorzAlign;
    FStringFormat.SetAlignment(a == 1 ? TGPStringAlignment::Center
                                      : (a == 2 ? TGPStringAlignment::Far : TGPStringAlignment::Near));
    FStringFormat.SetLineAlignment(VertAlign == 1 ? TGPStringAlignment::Center
                                                  : (VertAlign == 2 ? TGPStringAlignment::Far : TGPStringAlignment::Near));
    FStringFormat.SetFormatFlags(WordWrap ? 0 : StringFormatFlagsNoWrap);
    FStringFormat.SetTrimming(MultiLine ? TGPStringTrimming::EllipsisWord : TGPStringTrimming::EllipsisCharacter);
    return FStringFormat;
}

bool TTextInfo::IsSingleLine(const QString& Text) const
{
    // The newer scheme judges by the line breaks in the text and ignores MultiLine; the older one
    // goes by MultiLine alone and ignores the text.
    if (NewScheme)
        return !HasLineBreak(Text);
    return !MultiLine;
}

QString TTextInfo::GetSeparator() const
{
    // The comparison relies on the order of the enum: below tlmStacked are modes 0 to 3, the
    // normal and the turned ones.
    if (ReplaceLineBreaks && (LayoutMode < tlmStacked || LayoutMode == tlmFillShape))
        return Separator;
    return QString();
}

const std::vector<TGPPointF>* TTextInfo::PointsOf(int Kind) const
{
    // The cast is harmless because the other overload only takes the address of a member, and the
    // result is const again.
    return const_cast<TTextInfo*>(this)->PointsOf(Kind);
}

std::vector<TGPPointF>* TTextInfo::PointsOf(int Kind)
{
    switch (Kind) {
    case 4: return &CurvePoints;
    case 5: return &Bezier1Points;
    case 6: return &Bezier2Points;
    case 7: return &DoubleBezier1Points;
    case 8: return &DoubleBezier2Points;
    default: return nullptr;
    }
}

TGPPointF TTextInfo::RelToAbs(const TGPPointF& P, const TGPRectF& Rect)
{
    // With a rectangle at (10, 20) of size 200 x 100, the point (0.5, 0.2) becomes (110, 40).
    return TGPPointF(Rect.X + Rect.Width * P.X, Rect.Y + Rect.Height * P.Y);
}

bool TTextInfo::AbsToRel(const TGPPointF& P, const TGPRectF& Rect, TGPPointF& Result)
{
    // Avoids dividing by zero; Result stays untouched, so callers must check the return value.
    if (Rect.Width == 0 || Rect.Height == 0)
        return false;
    Result = TGPPointF((P.X - Rect.X) / Rect.Width, (P.Y - Rect.Y) / Rect.Height);
    return true;
}

std::vector<TGPPointF> TTextInfo::AbsolutePoints(const std::vector<TGPPointF>& Points, const TGPRectF& Rect) const
{
    std::vector<TGPPointF> out;
    out.reserve(Points.size());
    for (const TGPPointF& p : Points)
        out.push_back(RelToAbs(p, Rect));
    return out;
}

void TTextInfo::AddCurveTo(TGPGraphicsPath& Path, const TGPRectF& Rect) const
{
    // A curve needs two points; with fewer, Path is left as it was.
    const std::vector<TGPPointF> p = AbsolutePoints(CurvePoints, Rect);
    if (p.size() >= 2)
        Path.AddCurve(p);
}

std::unique_ptr<TGPGraphicsPath> TTextInfo::MakePath(const TGPRectF& Rect, float Margin) const
{
    auto path = std::make_unique<TGPGraphicsPath>();
    const TGPRectF r(Rect.X + Margin, Rect.Y + Margin, Rect.Width - 2 * Margin, Rect.Height - 2 * Margin);
    switch (PathKind) {
    case 0:
    case 1:
        // Both arcs begin at 180 degrees, the left end. A positive sweep runs clockwise over the
        // top, a negative one through the bottom, so either way the path goes from left to right.
        path->AddArc(r, 180, PathKind == 0 ? 180 : -180);
        break;
    case 2:
    case 3: {
        // The largest circle that fits, centred: in 200 x 100 its diameter is 100 and it starts 50
        // from the left.
        const float d = std::min(r.Width, r.Height);
        const TGPRectF c(r.X + (r.Width - d) / 2, r.Y + (r.Height - d) / 2, d, d);
        path->AddArc(c, 180, PathKind == 2 ? 180 : -180);
        break;
    }
    case 4:
        AddCurveTo(*path, Rect);
        break;
    case 5: {
        const auto p = AbsolutePoints(Bezier1Points, Rect);
        // A cubic Bézier takes two control points, so the single one is passed twice.
        path->AddBezier(p[0], p[1], p[1], p[2]);
        break;
    }
    case 6: {
        const auto p = AbsolutePoints(Bezier2Points, Rect);
        path->AddBezier(p[0], p[1], p[2], p[3]);
        break;
    }
    case 7: {
        const auto p = AbsolutePoints(DoubleBezier1Points, Rect);
        // Two joined cubic curves need 3 * 2 + 1 = 7 points. Each control point is doubled, and
        // p[2] is both the end of the first curve and the start of the second.
        const TGPPointF q[7] = {p[0], p[1], p[1], p[2], p[3], p[3], p[4]};
        path->AddBeziers(q);
        break;
    }
    case 8: {
        const auto p = AbsolutePoints(DoubleBezier2Points, Rect);
        // The seven stored points already have the layout AddBeziers needs, with the joint at
        // index 3.
        path->AddBeziers(p);
        break;
    }
    default:
        return nullptr;
    }
    return path;
}

void TTextInfo::DrawPathEditor(TGPGraphics& Graphics, const TGPRectF& Rect, float R) const
{
    const std::unique_ptr<TGPGraphicsPath> path = MakePath(Rect, 0);
    if (!path)
        return;
    Graphics.DrawPath(PathPen(), *path);
    const std::vector<TGPPointF>* stored = PointsOf(PathKind);
    // Kinds 0 to 3 have a path but no points to edit, so only the path is drawn.
    if (!stored)
        return;
    const std::vector<TGPPointF> p = AbsolutePoints(*stored, Rect);
    // Guide lines tie each control point to the end or joint it pulls on. Kind 4 needs none, since
    // its curve passes through its points.
    auto guide = [&](size_t a, size_t b) { Graphics.DrawLine(GuidePen(), p[a], p[b]); };
    switch (PathKind) {
    case 5: guide(0, 1); guide(1, 2); break;
    case 6: guide(0, 1); guide(2, 3); break;
    case 7: guide(0, 1); guide(1, 2); guide(2, 3); guide(3, 4); break;
    case 8: guide(0, 1); guide(2, 3); guide(3, 4); guide(5, 6); break;
    default: break;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        const TGPPointF c = p[i];
        // Diamonds mark the two ends, which can only be moved vertically; discs mark the points
        // between them.
        if (i == 0 || i + 1 == p.size()) {
            const TGPPointF diamond[4] = {{c.X, c.Y - R}, {c.X + R, c.Y}, {c.X, c.Y + R}, {c.X - R, c.Y}};
            Graphics.FillPolygon(SharedBlackBrush(), diamond);
        } else {
            Graphics.FillEllipse(SharedBlackBrush(), TGPRectF(c.X - R, c.Y - R, 2 * R + 1, 2 * R + 1));
        }
    }
}

int TTextInfo::ControlPointAt(const TGPPointF& Point, const TGPRectF& Rect, float R) const
{
    const std::vector<TGPPointF>* stored = PointsOf(PathKind);
    if (!stored || stored->empty())
        return -2;
    // Where handles overlap, the lowest index wins, and the last point is tested only after all
    // the others.
    for (size_t i = 0; i + 1 < stored->size(); ++i)
        if (HandleHit(Point, RelToAbs((*stored)[i], Rect), R))
            return int(i);
    if (HandleHit(Point, RelToAbs(stored->back(), Rect), R))
        return -1;
    return -2;
}

void TTextInfo::MoveControlPoint(const TGPPointF& Point, const TGPRectF& Rect, int Index)
{
    std::vector<TGPPointF>* stored = PointsOf(PathKind);
    TGPPointF rel;
    if (!stored || stored->empty() || !AbsToRel(Point, Rect, rel))
        return;
    // Every negative index means the last point, so a caller must sort out the -2 of
    // ControlPointAt before calling. X of an end point is left alone, and Y is limited: in a
    // rectangle from 20 to 120, dragging to 150 gives 1.3, stored as 1. Inner points are not
    // limited and may lie outside the rectangle.
    if (Index < 0 || Index == 0) {
        TGPPointF& p = Index < 0 ? stored->back() : stored->front();
        p.Y = std::clamp(rel.Y, 0.0f, 1.0f);
    } else if (size_t(Index) < stored->size()) {
        (*stored)[size_t(Index)] = rel;
    }
}

bool TTextInfo::IsOnCurve(const TGPPointF& Point, const TGPRectF& Rect) const
{
    TGPGraphicsPath curve;
    AddCurveTo(curve, Rect);
    // The shared pen is set up right before use because other code changes it too. Widening turns
    // the curve into an area reaching 4.5 to each side, which IsVisible can then test.
    PrepareSharedPenARGB(0xFF000000u, TGPDashStyle::Solid, 9);
    curve.Widen(SharedPen(), nullptr, 0.25f);
    return curve.IsVisible(Point);
}

// Flattens the curve into short lines and walks along them until one, widened to the pen's band,
// contains Point. Meanwhile index names the stored point that lies ahead, which is where the new
// one has to go in.
int TTextInfo::InsertCurvePoint(const TGPPointF& Point, const TGPRectF& Rect)
{
    // The walk starts towards CurvePoints[1], which must exist.
    if (CurvePoints.size() < 2)
        return -1;
    TGPGraphicsPath curve;
    AddCurveTo(curve, Rect);
    curve.Flatten(nullptr, 0.25f);
    PrepareSharedPenARGB(0xFF000000u, TGPDashStyle::Solid, 9);
    const std::vector<TGPPointF>& pts = curve.GetPathPoints();
    int index = 1;
    TGPPointF next = RelToAbs(CurvePoints[1], Rect);
    int result = -1;
    for (size_t i = 0; i + 1 < pts.size() && result < 0; ++i) {
        TGPGraphicsPath segment;
        segment.AddLine(pts[i], pts[i + 1]);
        segment.Widen(SharedPen(), nullptr, 0.25f);
        if (segment.IsVisible(Point)) {
            result = index;
            break;
        }
        const TGPPointF end = pts[i + 1];
        // The curve passes through its stored points, so a line ending within 0.5 of the next one
        // completes that section. With three points, a hit before the middle one inserts at 1, a
        // hit after it at 2. The size check stops index at the last point, so the new point never
        // becomes an end.
        if (std::hypot(end.X - next.X, end.Y - next.Y) <= 0.5f && size_t(index + 1) < CurvePoints.size()) {
            ++index;
            next = RelToAbs(CurvePoints[size_t(index)], Rect);
        }
    }
    TGPPointF rel;
    // Off the curve, or in a rectangle without width or height, the list stays unchanged.
    if (result < 0 || !AbsToRel(Point, Rect, rel))
        return -1;
    CurvePoints.insert(CurvePoints.begin() + result, rel);
    return result;
}

void TTextInfo::DeleteCurvePoint(int Index)
{
    // At least three points remain, the minimum ReadPoints accepts when the record is loaded
    // again. A negative index, including the -1 of ControlPointAt for the last point, removes
    // nothing.
    if (CurvePoints.size() >= 4 && Index >= 0 && size_t(Index) < CurvePoints.size())
        CurvePoints.erase(CurvePoints.begin() + Index);
}
