// TFeldShape: the shape field. It draws a vector shape of the shape
// catalogue, filled and outlined like an area field, and lays its text out
// in the shape's text rectangle; the text can flow into the shape or be
// bent into it. A second, inner shape with its own line and fill is kept
// with the field (stored and copied) but not drawn.
#pragma once
#include "document/TFeldTextBasis.h"

#include <memory>
#include <vector>

class TFillInfo;
class TGPExtPolygons;
class TGPGraphicsPath;
class TLineInfo;

class TFeldShape : public TFeldTextBasis
{
public:
    TFeldShape(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldShape() override;

    void DrawShadow(TMyGraphics& graphics) override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    bool CanEditTextRect() const override;
    // The text rectangle while it is edited, with the text shown.
    void DrawTextRectHandles(TMyGraphics& graphics) override;
    // The edges of the text rectangle under a page point: hit test, cursor
    // (of the point last tested) and drag.
    bool ShapeHandleHit(QPointF point) override;
    int ShapeHandleCursor() const override;
    void ShapeHandleDrag(QPointF point) override;
    void Draw(TMyGraphics& graphics) override;
    void ClearFileFolders() override;
    void SizeChanged() override;
    void FlagUsedStrukturen() override;
    void Assign(const TFeldBasis& other) override;

    int GetOuterShape() const;
    // A new catalogue type for the outer shape; its text rectangle follows
    // the type unless the user has set it.
    void SetOuterShape(int shapeType);
    // The line's width when the line is on, else 0.
    float GetLineWidth() const;
    // The text rectangle while it is edited; ShowText draws the text too.
    void DrawTextRectHandlesEx(TMyGraphics& graphics, bool showText);

    // The shape, its fill and line and its text in Rect (the drawing
    // rectangle centred on the origin).
    void DrawShape(TMyGraphics& graphics, const QRectF& rect);
    // Fill and line of the outer shape as last laid out; also what lies
    // under knocked-out letters.
    void DrawFillAndLine(TMyGraphics& graphics, const TGPRectF& rect, float angle);

    std::unique_ptr<TGPExtPolygons> OuterShape;
    bool InnerShapeOn = false;
    std::unique_ptr<TGPExtPolygons> InnerShape;
    bool InnerOption = true;
    std::unique_ptr<TLineInfo> InnerLine;
    std::unique_ptr<TFillInfo> InnerFill;
    std::unique_ptr<TGPGraphicsPath> OutlinePath;
    std::unique_ptr<TGPGraphicsPath> FillPath;
    std::unique_ptr<TGPGraphicsPath> TextClipPath;
    TGPRectF FillRect;
    float TextInset = 0;

private:
    QPointF FHandlePoint; // the point of the last ShapeHandleHit, field frame
    // What the widened contours (FillPath, TextClipPath) were made from:
    // widening and merging them is the costly part of drawing a shape, so
    // they are made again only when the outline or a width changed.
    struct TContourSource
    {
        const TGPExtPolygons* Shape = nullptr;
        std::vector<TGPPointF> Points;
        std::vector<quint8> Types;
        int FillMode = -1;
        TGPRectF Rect;
        float Width = -1;
        float Inset = -1;
    } FContourSource;
    bool ContoursCurrent(float width) const;
};
