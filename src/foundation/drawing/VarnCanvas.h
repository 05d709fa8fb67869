// The off-screen canvas: model geometry is drawn on a 24-bit bitmap in model
// units (device pixels, 0.1 mm or 0.01 mm) at a chosen resolution and then
// copied, smoothly scaled, into a rectangle of a window. The pattern-frame
// dialogs and the frame field draw their band samples with it.
#pragma once

#include "platform/gdi/TGdiBitmapCanvas.h"

#include <QPoint>
#include <QRect>
#include <QVector>
#include <memory>

class QPainter;

enum TVarnCanvasUnit : quint8 { vcuPixel = 0, vcuTenthMM = 1, vcuHundredthMM = 2 };

class TVarnCanvas
{
public:
    explicit TVarnCanvas(TVarnCanvasUnit UnitMode);
    ~TVarnCanvas();
    TVarnCanvas(const TVarnCanvas&) = delete;
    TVarnCanvas& operator=(const TVarnCanvas&) = delete;

    // Color is a platform colour (0x00BBGGRR); the no-colour marker paints white.
    void BeginDraw(int Width, int Height, quint32 Color, double Resolution);
    void BeginDrawAt(int X0, int Y0, int Width, int Height, double Resolution, quint32 Color);
    // Copies the bitmap into TargetRect of Target and ends the drawing.
    void EndDraw(QPainter& Target, const QRect& TargetRect);
    // Ends the drawing without copying.
    void StopDraw();
    bool Drawing() const { return FBitmap != nullptr; }
    // The bitmap while drawing, else none.
    gdi::TGdiBitmapCanvas* Handle() const { return FBitmap.get(); }

    int ToPixels(double Length) const;
    int XToPixel(double X) const { return ToPixels(X - FX0); }
    int YToPixel(double Y) const { return ToPixels(Y - FY0); }
    // Left, top, right and bottom of a model rectangle.
    QRect RectToPixels(int Left, int Top, int Right, int Bottom) const;

    // While drawing; otherwise they do nothing.
    void SetPen(double Width, quint32 Color, unsigned StyleBits);
    void MoveTo(double X, double Y);
    // Model points from the current position.
    void PolylineTo(const QVector<QPointF>& Points);
    void BeginPath();
    void EndPath();
    void StrokePath();

    double Resolution() const { return FResolution; }
    double Scale() const { return FScale; }
    QSize PixelSize() const { return FPixelSize; }
    qint64 MemoryBudget() const { return FMemoryBudget; }
    void SetMemoryBudget(qint64 Bytes) { FMemoryBudget = Bytes; }

    // The size limits of a bitmap: the width halves while above 8191, then
    // the height halves while width × height × 3 exceeds the budget.
    static void LimitPixelSize(int& Width, int& Height, qint64 Budget);

private:
    TVarnCanvasUnit FUnitMode;
    qint64 FMemoryBudget;
    std::unique_ptr<gdi::TGdiBitmapCanvas> FBitmap;
    double FResolution = 96;
    double FScale = 1;
    double FX0 = 0, FY0 = 0;
    double FWidth = 0, FHeight = 0;
    QSize FPixelSize;
};
