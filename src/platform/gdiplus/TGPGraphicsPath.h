// A GDI+ path: points with one type byte each (see TGPPathPointType) and a
// fill mode. Figures begin with a Start point; Line points end a straight
// segment, three Bezier points end a cubic segment; the CloseSubpath flag on
// the last point of a figure closes it, the PathMarker flag marks the end of
// a section.
//
// Additions follow GDI+: lines, Béziers, arcs and open curves continue the
// current figure when it is open (joined by a straight segment, a point equal
// to the figure's last point is not repeated); rectangles, ellipses, pies,
// polygons and closed curves always form closed figures of their own.
// Angles are in degrees, measured from the positive x-axis towards the
// positive y-axis (clockwise on a y-down device); on an ellipse an angle
// names the point where a ray from the centre at that angle meets it.
#pragma once
#include <algorithm>
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPMatrix.h"
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QTransform>
#include <memory>
#include <span>
#include <vector>

class TGPPen;
class TGPFontFamily;
class TGPStringFormat;

// A glyph whose outline a text path holds: glyph Index of Font, its outline
// (in the font's pixels, y down, origin on the baseline) mapped by ToPath
// onto the points First..First+Count-1 of the path (Count 0 once the
// outlines have been merged).
struct TGPPathGlyph
{
    QRawFont Font;
    quint32 Index = 0;
    QTransform ToPath;
    int First = 0;
    int Count = 0;
};

class TGPGraphicsPath
{
public:
    explicit TGPGraphicsPath(TGPFillMode FillMode = TGPFillMode::Alternate);
    // A path from stored data. Throws EGPInvalidPath when the types do not
    // form a valid path (a figure that does not begin with Start, a Bézier
    // run that is not a multiple of three, different lengths).
    TGPGraphicsPath(std::span<const TGPPointF> Points, std::span<const quint8> Types,
        TGPFillMode FillMode = TGPFillMode::Alternate);

    std::unique_ptr<TGPGraphicsPath> Clone() const { return std::make_unique<TGPGraphicsPath>(*this); }
    void Reset();

    TGPFillMode GetFillMode() const { return FFillMode; }
    void SetFillMode(TGPFillMode Mode) { FFillMode = Mode; }

    int GetPointCount() const { return int(FPoints.size()); }
    const std::vector<TGPPointF>& GetPathPoints() const { return FPoints; }
    const std::vector<quint8>& GetPathTypes() const { return FTypes; }
    // The last point; (0,0) for an empty path.
    TGPPointF GetLastPoint() const;

    void StartFigure();
    void CloseFigure();
    void CloseAllFigures();
    // Flags the last point as the end of a section.
    void SetMarker();
    void ClearMarkers();

    void AddLine(const TGPPointF& P1, const TGPPointF& P2);
    void AddLine(float X1, float Y1, float X2, float Y2) { AddLine(TGPPointF(X1, Y1), TGPPointF(X2, Y2)); }
    void AddLines(std::span<const TGPPointF> Points);
    void AddBezier(const TGPPointF& P1, const TGPPointF& P2, const TGPPointF& P3, const TGPPointF& P4);
    // 3n+1 points: a start and n segments of three.
    void AddBeziers(std::span<const TGPPointF> Points);
    void AddArc(const TGPRectF& Rect, float StartAngle, float SweepAngle);
    void AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle)
    {
        AddArc(TGPRectF(X, Y, Width, Height), StartAngle, SweepAngle);
    }
    // Cardinal spline through Points; Tension 0 gives straight lines.
    void AddCurve(std::span<const TGPPointF> Points, float Tension = 0.5f);
    // Only the NumberOfSegments segments that begin at point Offset.
    void AddCurve(std::span<const TGPPointF> Points, int Offset, int NumberOfSegments, float Tension);
    void AddClosedCurve(std::span<const TGPPointF> Points, float Tension = 0.5f);

    void AddPolygon(std::span<const TGPPointF> Points);
    void AddRectangle(const TGPRectF& Rect);
    void AddRectangles(std::span<const TGPRectF> Rects);
    void AddEllipse(const TGPRectF& Rect);
    void AddEllipse(float X, float Y, float Width, float Height) { AddEllipse(TGPRectF(X, Y, Width, Height)); }
    void AddPie(const TGPRectF& Rect, float StartAngle, float SweepAngle);
    // Appends the figures of Path; with Connect its first figure continues
    // the current open figure.
    void AddPath(const TGPGraphicsPath& Path, bool Connect);
    // Appends Path moved by (DX, DY) as figures of their own, without a copy
    // of it (glyph outlines placed along a line).
    void AddPathTranslated(const TGPGraphicsPath& Path, float DX, float DY);
    // Makes room for Points more points (growing geometrically, so that
    // repeated calls stay linear).
    void Reserve(size_t Points)
    {
        const size_t need = FPoints.size() + Points;
        if (need > FPoints.capacity()) {
            const size_t room = std::max(need, 2 * FPoints.capacity());
            FPoints.reserve(room);
            FTypes.reserve(room);
        }
    }

    // Reverses the order of the points (and so of figures and directions).
    void Reverse();
    void Transform(const TGPMatrix& Matrix);
    // Replaces every curve by straight segments that stay within Flatness of
    // it, after applying Matrix (when given).
    void Flatten(const TGPMatrix* Matrix = nullptr, float Flatness = 0.25f);

    // Replaces the path by the area a pen covers along it (after Matrix),
    // as flattened figures to fill with the winding rule; the fill mode
    // becomes Winding. Figure order: source figures in order. A solid pen
    // with the same flat, square or round cap at both ends gives per figure
    // its outline (caps included; a closed figure one outline per side).
    // Otherwise per figure its dashes in order (or the whole
    // figure), per dash its body outlines, then its start cap, then its end
    // cap.
    void Widen(const TGPPen& Pen, const TGPMatrix* Matrix = nullptr, float Flatness = 0.25f);
    // Replaces the path by the outline of its filled area (under its fill
    // mode) after Matrix and flattening: non-overlapping closed polygons,
    // ordered by decreasing area; outer outlines turn clockwise on a y-down
    // device, holes counter-clockwise, so both fill modes fill the same.
    void Outline(const TGPMatrix* Matrix = nullptr, float Flatness = 0.25f);
    // Maps the path (flattened) from the source rectangle onto the
    // quadrilateral Dest: upper-left, upper-right, lower-left and, when
    // Count is 4, lower-right (3 points make a parallelogram).
    void Warp(const TGPPointF* Dest, int Count, const TGPRectF& Source, const TGPMatrix* Matrix = nullptr,
        TGPWarpMode Mode = TGPWarpMode::Perspective, float Flatness = 0.25f);
    // Adds the glyph outlines of a text laid out as DrawString would lay it
    // out, EmSize in path units; a marker follows each glyph.
    void AddString(const QString& Text, const TGPFontFamily& Family, int Style, float EmSize, const TGPRectF& Layout,
        const TGPStringFormat* Format);
    void AddString(const QString& Text, const TGPFontFamily& Family, int Style, float EmSize, const TGPPointF& Origin,
        const TGPStringFormat* Format);
    // Whether the point lies on the line the pen draws along the path.
    bool IsOutlineVisible(const TGPPointF& Point, const TGPPen& Pen) const;

    // Bounds of the path (curves at their true extent) after Matrix; with a
    // pen widened by half its width (times the miter limit for miter joins
    // is not applied: GDI+ itself reports the loose pen bounds only).
    TGPRectF GetBounds(const TGPMatrix* Matrix = nullptr, const TGPPen* Pen = nullptr) const;
    // Whether the point lies inside under the path's fill mode.
    bool IsVisible(const TGPPointF& Point) const;
    bool IsVisible(float X, float Y) const { return IsVisible(TGPPointF(X, Y)); }

    QPainterPath ToQPainterPath() const;
    // The path of a QPainterPath (curve runs become Bézier points).
    static TGPGraphicsPath FromQPainterPath(const QPainterPath& Path);

    // Number of figures and the index range [First, Last] of figure Index.
    int GetFigureCount() const;

    // A text path remembers the glyphs its figures are the outlines of, so
    // that a printer can draw them as text. The list holds while the path is
    // nothing but those outlines: added to an empty or text path, moved,
    // turned or scaled, or merged by Outline with the winding rule; any other
    // change of the points drops it. SetGlyphs declares the whole path to be
    // the outlines of Glyphs (their ranges must cover its points).
    void SetGlyphs(std::vector<TGPPathGlyph> Glyphs);
    // The glyphs when the path is still exactly their outlines, else nullptr.
    const std::vector<TGPPathGlyph>* GetGlyphs() const;

private:
    std::vector<TGPPointF> FPoints;
    std::vector<quint8> FTypes;
    TGPFillMode FFillMode = TGPFillMode::Alternate;
    bool FStartNew = true;
    // The glyphs and the count of points they were last known to match.
    std::vector<TGPPathGlyph> FGlyphs;
    size_t FGlyphPoints = 0;

    bool GlyphsCurrent() const;
    // After points were appended at Base from Other: keeps the glyphs
    // (Other's moved by Shift) when both sides were text, else drops them.
    void ContinueGlyphs(bool WasText, const TGPGraphicsPath& Other, size_t Base, const QTransform& Shift);

    bool CurrentFigureOpen() const;
    // Begins a point run: a Start point when a new figure is due, otherwise a
    // line to P unless P equals the last point.
    void BeginRun(const TGPPointF& P);
    void Append(const TGPPointF& P, quint8 Type) { FPoints.push_back(P); FTypes.push_back(Type); }
    void AppendArcBeziers(const TGPRectF& Rect, float StartAngle, float SweepAngle, bool ConnectFirst);
    void AppendCurveBeziers(std::span<const TGPPointF> Points, int Offset, int Segments, float Tension, bool Closed);
};

// Signed area of a polygon taken as closed (the shoelace formula).
double SignedPolygonArea(const QPolygonF& Polygon);
// The outlines of Area without overlaps (simplified), each turned so that
// outlines at an even nesting depth (outer ones) have positive and holes
// negative signed area, so that they can be filled with the winding rule.
// Outlines of fewer than three points are left out; with DropClosingPoint a
// last point equal to the first is removed before that test.
QList<QPolygonF> OrientedOutlines(const QPainterPath& Area, bool DropClosingPoint);
