// How the text of a text-bearing field is laid out: the layout mode (normal,
// turned, stacked letters, arc, along a path, filling a shape, deformed with
// a shape), horizontal and vertical alignment in the older string-format
// scheme and the newer outline block scheme, word wrap, rotation, the arc
// settings, the guide path kinds with their editable control points and the
// options of the outline block text. Builds the guide paths, draws and edits
// their control points and reads and writes its stream record.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

// Layout modes.
enum TTextLayoutMode : quint8 {
    tlmNormal = 0,
    tlmTopToBottom = 1,
    tlmBottomToTop = 2,
    tlmRotated = 3,
    tlmStacked = 4,
    tlmArc = 5,
    tlmPath = 6,
    tlmFillShape = 7,
    tlmWarpShape = 8,
};

// The German names of the guide path kinds 0 to 8; kind 4 names its number
// of curve points.
QString PathKindName(int Kind, int CurvePointCount = 3);
// All nine names, kind 4 with three curve points.
const QStringList& PathKindNames();

class TTextInfo
{
public:
    TTextInfo();
    TTextInfo(const TTextInfo& Other) : TTextInfo() { Assign(Other); }
    TTextInfo& operator=(const TTextInfo& Other)
    {
        if (this != &Other)
            Assign(Other);
        return *this;
    }

    // Every setting and the five point lists.
    void Assign(const TTextInfo& Other);

    // The current record; ReadFrom reads the records of every older content
    // version (the program-wide read content version decides).
    void WriteTo(TWriter& Writer) const;
    void ReadFrom(TReader& Reader);

    // Degrees: 270 for mode 1, 90 for mode 2, Rotation for mode 3, else 0.
    float RotationAngle() const;
    // Horizontal alignment as 0 left, 1 right, 2 centre.
    int GetStringAlignment() const;
    void SetHorzAlignment(int Value);
    // The string format of the older scheme, set up from the settings.
    const TGPStringFormat& GetStringFormat();
    bool IsSingleLine(const QString& Text) const;
    bool IsStacked() const { return LayoutMode == tlmStacked; }
    bool IsNotFillShape() const { return LayoutMode != tlmFillShape; }
    bool HasControlPoints() const { return LayoutMode == tlmPath && PathKind >= 4 && PathKind <= 8; }
    // Separator when line breaks are replaced and the mode lays out blocks.
    QString GetSeparator() const;

    // The guide path of the current path kind in Rect (Margin shrinks the
    // rectangle of kinds 0 to 3); nullptr for an unknown kind.
    std::unique_ptr<TGPGraphicsPath> MakePath(const TGPRectF& Rect, float Margin) const;
    // The guide path in red and, for the editable kinds, the handles and the
    // guide lines; R is the handle size.
    void DrawPathEditor(TGPGraphics& Graphics, const TGPRectF& Rect, float R) const;
    // Index of the first point (all but the last) whose handle holds Point;
    // -1 for the last point, -2 for none and for kinds without points.
    int ControlPointAt(const TGPPointF& Point, const TGPRectF& Rect, float R) const;
    // Moves a point: the end points (0 and any index below 0 for the last)
    // only vertically within the rectangle, the others freely.
    void MoveControlPoint(const TGPPointF& Point, const TGPRectF& Rect, int Index);
    // Whether Point lies on the curve of kind 4 (a band of width 9).
    bool IsOnCurve(const TGPPointF& Point, const TGPRectF& Rect) const;
    // Inserts a curve point at Point; its index, or -1 off the curve.
    int InsertCurvePoint(const TGPPointF& Point, const TGPRectF& Rect);
    // Removes a curve point while at least four are held.
    void DeleteCurvePoint(int Index);

    // The stored points of a kind (4 to 8), nullptr for others.
    const std::vector<TGPPointF>* PointsOf(int Kind) const;
    std::vector<TGPPointF>* PointsOf(int Kind);

    quint8 LayoutMode = tlmNormal;
    qint32 VertAlign = 1;
    bool NewScheme = true;
    quint8 Alignment = 1;
    bool DescentCompensation = false;
    bool ScaleJustify = false;
    bool RepeatText = false;
    bool ReplaceLineBreaks = true;
    QString Separator;
    qint32 OldHorzAlign = 1;
    bool WordWrap = false;
    bool MultiLine = false;
    float Rotation = 45;
    quint8 ArcMode = 1;
    float ArcStart = 225;
    float ArcEnd = 45;
    bool ArcCounterClockwise = false;
    quint8 PathKind = 0;
    std::vector<TGPPointF> CurvePoints;
    std::vector<TGPPointF> Bezier1Points;
    std::vector<TGPPointF> Bezier2Points;
    std::vector<TGPPointF> DoubleBezier1Points;
    std::vector<TGPPointF> DoubleBezier2Points;
    bool RotateChars = true;

    static TGPPointF RelToAbs(const TGPPointF& P, const TGPRectF& Rect);
    // Fractions of the rectangle; a rectangle without width or height keeps
    // the point as it is.
    static bool AbsToRel(const TGPPointF& P, const TGPRectF& Rect, TGPPointF& Result);

private:
    std::vector<TGPPointF> AbsolutePoints(const std::vector<TGPPointF>& Points, const TGPRectF& Rect) const;
    void AddCurveTo(TGPGraphicsPath& Path, const TGPRectF& Rect) const;

    TGPStringFormat FStringFormat;
};
