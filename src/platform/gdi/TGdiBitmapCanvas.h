// A 24-bit off-screen bitmap with the GDI drawing the program does on it:
// painting it with a solid colour, geometric pens (width in pixels, end cap
// and join from the style bits, a solid colour, no custom dash), a current
// position with polyline drawing, a path bracket stroked with the pen, and a
// halftoned copy of the whole bitmap into a rectangle of a target.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <memory>

class QPainter;

namespace gdi {

// Style bits of a geometric pen.
constexpr unsigned PsEndcapRound = 0x0000;
constexpr unsigned PsEndcapSquare = 0x0100;
constexpr unsigned PsEndcapFlat = 0x0200;
constexpr unsigned PsJoinRound = 0x0000;
constexpr unsigned PsJoinBevel = 0x1000;
constexpr unsigned PsJoinMiter = 0x2000;

class TGdiBitmapCanvas
{
public:
    TGdiBitmapCanvas(int Width, int Height, quint32 RgbColor);
    ~TGdiBitmapCanvas();

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }

    // RgbColor is 0x00BBGGRR.
    void SetGeometricPen(int WidthPixels, quint32 RgbColor, unsigned StyleBits);
    void MoveTo(int X, int Y);
    void PolylineTo(const QVector<QPoint>& Points);
    void BeginPath();
    void EndPath();
    void StrokePath();

    // The whole bitmap scaled into Target with area averaging.
    void StretchTo(QPainter& Target, const QRect& TargetRect) const;
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
    QPen FPen;
    QPoint FCurrent;
    bool FInPath = false;
    bool FPathClosed = false;
    QPainterPath FPath;
};

} // namespace gdi
