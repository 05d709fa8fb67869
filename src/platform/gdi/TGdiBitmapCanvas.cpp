/*
 * Draws GDI-style pen lines into an in-memory image that StretchTo later copies to another
 * painter. Lines start from a current point that MoveTo and PolylineTo keep up to date. Outside a
 * path PolylineTo draws at once; between BeginPath and EndPath it only records, and StrokePath
 * then draws the result with the pen set at that moment.
 */
#include "platform/gdi/TGdiBitmapCanvas.h"

#include <algorithm>
#include <QColor>
#include <QPainter>

namespace gdi {

namespace {
// Red sits in the low byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor FromRgb(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
} // namespace

// Sizes below 1 are raised to 1, since a QPainter cannot draw on an empty image.
TGdiBitmapCanvas::TGdiBitmapCanvas(int Width, int Height, quint32 RgbColor)
    : FImage(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB888)
{
    FImage.fill(FromRgb(RgbColor));
    FPainter = std::make_unique<QPainter>(&FImage);
    FPen = QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

TGdiBitmapCanvas::~TGdiBitmapCanvas() = default;

// Cap and join are picked from separate bit groups; values not matched here give round ones. A
// width of 0 becomes 1, as Qt treats a zero-width pen as cosmetic.
void TGdiBitmapCanvas::SetGeometricPen(int WidthPixels, quint32 RgbColor, unsigned StyleBits)
{
    Qt::PenCapStyle cap = Qt::RoundCap;
    if ((StyleBits & 0x0F00) == PsEndcapSquare)
        cap = Qt::SquareCap;
    else if ((StyleBits & 0x0F00) == PsEndcapFlat)
        cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if ((StyleBits & 0xF000) == PsJoinBevel)
        join = Qt::BevelJoin;
    else if ((StyleBits & 0xF000) == PsJoinMiter)
        join = Qt::MiterJoin;
    FPen = QPen(FromRgb(RgbColor), std::max(WidthPixels, 1), Qt::SolidLine, cap, join);
}

void TGdiBitmapCanvas::MoveTo(int X, int Y)
{
    FCurrent = QPoint(X, Y);
    if (FInPath)
        FPath.moveTo(FCurrent);
}

void TGdiBitmapCanvas::PolylineTo(const QVector<QPoint>& Points)
{
    if (Points.isEmpty())
        return;
    if (FInPath) {
        // Without a MoveTo since BeginPath, the path must start at the current point; QPainterPath
        // would otherwise begin at (0,0).
        if (FPath.elementCount() == 0)
            FPath.moveTo(FCurrent);
        for (const QPoint& p : Points)
            FPath.lineTo(p);
    } else {
        QPainterPath path(FCurrent);
        for (const QPoint& p : Points)
            path.lineTo(p);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->strokePath(path, FPen);
    }
    FCurrent = Points.last();
}

// Drops a path not yet stroked but keeps the current point.
void TGdiBitmapCanvas::BeginPath()
{
    FPath = QPainterPath();
    FInPath = true;
    FPathClosed = false;
}

void TGdiBitmapCanvas::EndPath()
{
    if (FInPath) {
        FInPath = false;
        // Means that recording has ended, not that the figure is joined up.
        FPathClosed = true;
    }
}

// Does nothing until EndPath has been called. The path is used up, so a second call draws nothing.
void TGdiBitmapCanvas::StrokePath()
{
    if (!FPathClosed)
        return;
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->strokePath(FPath, FPen);
    FPath = QPainterPath();
    FPathClosed = false;
}

void TGdiBitmapCanvas::StretchTo(QPainter& Target, const QRect& TargetRect) const
{
    if (TargetRect.width() <= 0 || TargetRect.height() <= 0)
        return;
    // Equal sizes are copied without resampling, which keeps the unsmoothed lines sharp.
    if (TargetRect.size() == FImage.size())
        Target.drawImage(TargetRect.topLeft(), FImage);
    else
        Target.drawImage(TargetRect.topLeft(),
                         FImage.scaled(TargetRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace gdi
