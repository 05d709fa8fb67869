// The picker previews of all 411 shape types, rendered once when the shape
// picker first asks for them and kept for the program run, and the fixed
// order in which the shape picker shows the types.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QImage>
#include <array>
#include <functional>
#include <vector>

class QPainter;

// Fill colour of the previews.
inline constexpr ARGB PreviewColour = 0xFF20B2AAu;

// The picker order: every type number 1 to 411 exactly once.
const std::array<quint16, 411>& ShapePickerOrder();

class TGPPolygonBitmaps
{
public:
    // Renders the previews of all types at 32 x 32.
    TGPPolygonBitmaps();
    TGPPolygonBitmaps(const TGPPolygonBitmaps&) = delete;
    TGPPolygonBitmaps& operator=(const TGPPolygonBitmaps&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The preview of a type (1 to 411); a null image for any other number.
    QImage Bitmap(int ShapeType) const;
    // Renders all previews anew (types 1 to 411 on one shape object).
    void CreateBitmaps();
    // Stretches the preview of the type into Rect; nothing for other numbers.
    void DrawBitmap(QPainter& Canvas, const QRect& Rect, int ShapeType) const;
    // Hands the 411 type numbers in picker order to the callback (the picture
    // grid's fill operation); nothing without a callback.
    using TFillCallback = std::function<void(const std::vector<int>& Order, void* Grid)>;
    void FillGridOrder(const TFillCallback& Callback, void* Grid) const;

private:
    int FWidth = 32;
    int FHeight = 32;
    std::vector<QImage> FBitmaps;
};

// Start-up of the shape model: from now on the program-wide previews are
// there, rendered at their first use. The catalogue must have registered its
// builders before that use.
void InitShapeModel();
// Shutdown: frees the previews.
void DoneShapeModel();
// The program-wide previews (rendered at the first call after
// InitShapeModel); null before InitShapeModel and after DoneShapeModel.
TGPPolygonBitmaps* PolygonBitmaps();
