// The vector shape object of a shape field: a catalogue shape type, the
// adjust values of the adjustable types, the text rectangle and the
// outlines that make up the shape in normalised coordinates. It builds the
// outlines of a type through the shape-type dispatch, maps them into the
// field's rectangle, warps text into the shape, renders picker previews,
// edits the text rectangle on the page and reads and writes itself.
#pragma once
#include "foundation/runtime/TObjPool.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "shapes/TGPExtPolygon.h"

#include <QImage>
#include <QString>
#include <memory>

class TGPGraphics;
class TReader;
class TWriter;

// Cursor codes of the text-rectangle edges (the platform's split cursors).
inline constexpr int crHSplit = -14;
inline constexpr int crVSplit = -15;

class TGPExtPolygons
{
public:
    // No outlines, type 0, adjust values 20, SameValues and DefaultTextRect set.
    TGPExtPolygons();
    TGPExtPolygons(const TGPExtPolygons&) = delete;
    TGPExtPolygons& operator=(const TGPExtPolygons&) = delete;
    ~TGPExtPolygons();

    // A new shape object of the type with the type's standard text rectangle.
    static std::unique_ptr<TGPExtPolygons> CreateWithType(int ShapeType);

    quint16 ShapeType() const { return FShapeType; }
    float CommonAdjust() const { return FCommonAdjust; }
    float Adjust1() const { return FAdjust[0]; }
    float Adjust2() const { return FAdjust[1]; }
    float Adjust3() const { return FAdjust[2]; }
    float Adjust4() const { return FAdjust[3]; }
    bool SameValues() const { return FSameValues; }
    bool DefaultTextRect() const { return FDefaultTextRect; }
    // Restores the flag with a text rectangle put back by hand.
    void SetDefaultTextRect(bool Value) { FDefaultTextRect = Value; }
    TGPRectF TextRect;

    TObjPoolT<TGPExtPolygon> Outlines{true};
    TGPExtPolygon* ActiveOutline() const { return FActiveOutline; }
    void SetActiveOutline(TGPExtPolygon* Outline) { FActiveOutline = Outline; }
    // Appends an outline (used by the compound builders) and returns it.
    TGPExtPolygon* AddOutline(std::unique_ptr<TGPExtPolygon> Outline);

    // Builds the outlines of a type; on an object that already has outlines
    // they are added and the type becomes 0 (combined).
    void SetShapeType(int ShapeType);
    // Frees all outlines; type, adjust values and text rectangle stay.
    void Clear();
    // Display name of a type: the catalogue has none.
    static QString GetShapeTypeName(int ShapeType);
    // Which adjust values the shape dialog offers (0 none, 2 to 7).
    int GetAdjustLayout() const;
    static int GetAdjustLayout(int ShapeType);
    bool CanWarpText() const;

    // Adjust setters in percent; each acts only on a changed value.
    void SetCommonAdjustValue(float Percent);
    void SetAdjustValue1(float Percent);
    void SetAdjustValue2(float Percent);
    void SetAdjustValue3(float Percent);
    void SetAdjustValue4(float Percent);
    void SetSameValues(bool Flag);

    // ---- text rectangle (S = the standard text rectangle of the first outline;
    // without outlines S is the zero rectangle)
    TGPRectF GetStandardTextRect() const;
    void ResetTextRect();
    void SetTextRectToField();
    void CenterTextRect();
    void CenterTextRectH();
    void CenterTextRectV();
    void SnapTextRectLeft();
    void SnapTextRectTop();
    void SnapTextRectRight();
    void SnapTextRectBottom();
    TGPRectF GetTextRectInField(const TGPRectF& FieldRect) const;

    // ---- text rectangle on the page (page units, the field's unrotated frame)
    // Draws the frame of the text rectangle in FieldRect (red, width 1) and
    // remembers it for the hit tests.
    void DrawTextRectFrame(TGPGraphics& Graphics, const TGPRectF& FieldRect);
    // Remembers the frame of the text rectangle in FieldRect for the hit tests.
    void SetTextRectFrame(const TGPRectF& FieldRect) { FFrameRect = GetTextRectInField(FieldRect); }
    const TGPRectF& TextRectFrame() const { return FFrameRect; }
    // Which edge (1 left, 2 top, 3 right, 4 bottom) lies under the point; it is
    // remembered as the edge to drag.
    bool HitTestTextRectEdge(float X, float Y);
    int GetTextRectCursor(float X, float Y) const;
    void DragTextRectEdge(const TGPRectF& FieldRect, float X, float Y);
    int DragEdge() const { return FDragEdge; }

    // ---- paths
    // Resets Path and adds every outline mapped into Rect as its own figure.
    void BuildOutlinePath(TGPGraphicsPath& Path, const TGPRectF& Rect) const;
    // The fill area of the shape drawn with a line of Width: for an ordinary
    // type the first contour of Path (the shape's outline path in Rect)
    // widened; for a compound type that of every outline, each in Rect.
    void GetFirstWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, float Width,
                                const TGPRectF& Rect) const;
    // The same with the second contour, turned into its winding outline.
    void GetSecondWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, float Width,
                                 const TGPRectF& Rect) const;
    // Warps text laid out in TextRect into the shape: false for compound
    // types (Dest untouched) and warp kind 0.
    bool WarpTextPath(const TGPRectF& Rect, const TGPGraphicsPath& TextPath, TGPGraphicsPath& Dest) const;
    // Every outline scaled to the size, each its own closed figure.
    std::unique_ptr<TGPGraphicsPath> BuildPathScaled(int Width, int Height) const;
    // A new opaque picture of the size, white, the shape filled in Colour
    // (alternate fill, so the holes of compound shapes stay white).
    QImage CreatePreviewBitmap(int Width, int Height, ARGB Colour) const;

    // ---- copy and records
    void Assign(const TGPExtPolygons& Source);
    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

private:
    // TextRect := the standard text rectangle while DefaultTextRect is set.
    void FollowStandardTextRect();
    float AdjustFraction(int Index) const;

    quint16 FShapeType = 0;
    float FCommonAdjust = 20.0f;
    float FAdjust[4] = {20.0f, 20.0f, 20.0f, 20.0f};
    bool FSameValues = true;
    bool FDefaultTextRect = true;
    TGPExtPolygon* FActiveOutline = nullptr;
    TGPRectF FFrameRect;
    int FDragEdge = 0;
};
