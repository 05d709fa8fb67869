#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/CoverageFill.h"
#include "platform/gdiplus/FigureGroups.h"
#include "platform/gdiplus/RectFigures.h"
#include "platform/gdiplus/RowBands.h"

#include <algorithm>
#include <vector>

TGPBrush::~TGPBrush() = default;

namespace {

// Qt's anti-aliasing rasteriser slows down sharply on large paths of many
// figures (a block of text and its outline): it renders them in ever
// smaller bands, each time walking the whole path, and it keeps the cells of
// a pixel row in a list that it walks for every new cell, so a wide batch
// costs with the square of the figures side by side. Such paths are filled
// in narrow batches of figure groups; figures whose bounds overlap or touch
// stay in one group, so the fill rule sees every figure that can change a
// pixel's winding, and the pixels covered are the same.
constexpr int LargePathElements = 4000;
constexpr int BatchElements = 2000;
constexpr double BatchWidth = 64; // device pixels

void FillLargePath(QPainter& Painter, const QPainterPath& Area, const QBrush& Brush)
{
    // The figures, each with its element range and bounds (from the control
    // points, which hold the curves).
    struct TFigure { int First = 0; int Last = 0; double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; };
    std::vector<TFigure> figures;
    const int n = Area.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = Area.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || figures.empty())
            figures.push_back({i, i, e.x, e.y, e.x, e.y});
        TFigure& f = figures.back();
        f.Last = i;
        f.X0 = std::min(f.X0, e.x);
        f.Y0 = std::min(f.Y0, e.y);
        f.X1 = std::max(f.X1, e.x);
        f.Y1 = std::max(f.Y1, e.y);
    }
    std::vector<QRectF> bounds;
    std::vector<int> elements;
    for (const TFigure& f : figures) {
        bounds.emplace_back(QPointF(f.X0, f.Y0), QPointF(f.X1, f.Y1));
        elements.push_back(f.Last - f.First + 1);
    }
    for (const std::vector<int>& batchFigures : FigureBatches(bounds, elements, BatchElements, BatchWidth)) {
        QPainterPath batch;
        batch.setFillRule(Area.fillRule());
        for (const int i : batchFigures) {
            const TFigure& f = figures[size_t(i)];
            for (int k = f.First; k <= f.Last; ++k) {
                const QPainterPath::Element e = Area.elementAt(k);
                if (e.type == QPainterPath::MoveToElement || k == f.First) {
                    batch.moveTo(e.x, e.y);
                } else if (e.type == QPainterPath::CurveToElement && k + 2 <= f.Last) {
                    const QPainterPath::Element c2 = Area.elementAt(k + 1), end = Area.elementAt(k + 2);
                    batch.cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
                    k += 2;
                } else {
                    batch.lineTo(e.x, e.y);
                }
            }
        }
        Painter.fillPath(batch, Brush);
    }
}

// Paths of many small figures of four corners (the dashes of a straight
// line, the cells of a table or the gaps between them, upright or turned)
// lie side by side in the same rows: on an image of its own they are filled
// from their exact coverage instead.
constexpr int ManyFigures = 8;

bool FillQuadrilaterals(QPainter& Painter, const QPainterPath& Area, const QColor& Color)
{
    const int n = Area.elementCount();
    if (n < 4 * ManyFigures)
        return false;
    QRect bounds;
    bool cut = false;
    QImage* image = TCoverageFill::Target(Painter, bounds, cut);
    if (!image)
        return false;
    // Each figure: a move and three lines, closed by a fourth line back to
    // its first corner or by the next figure; its corners as the path has
    // them, so the fill rule counts its turn.
    std::vector<QPolygonF> polygons;
    polygons.reserve(size_t(n / 4));
    for (int i = 0; i < n;) {
        if (!Area.elementAt(i).isMoveTo() || i + 3 >= n)
            return false;
        QPolygonF corners;
        for (int k = 0; k < 4; ++k) {
            const QPainterPath::Element e = Area.elementAt(i + k);
            if (k > 0 && !e.isLineTo())
                return false;
            corners << QPointF(e.x, e.y);
        }
        i += 4;
        if (i < n && Area.elementAt(i).isLineTo()) {
            if (QPointF(Area.elementAt(i).x, Area.elementAt(i).y) != corners.front())
                return false;
            ++i;
        }
        polygons.push_back(std::move(corners));
    }
    if (polygons.size() < size_t(ManyFigures))
        return false;
    std::vector<const QPolygonF*> pointers;
    pointers.reserve(polygons.size());
    for (const QPolygonF& p : polygons)
        pointers.push_back(&p);
    TCoverageFill coverage;
    return coverage.Fill(*image, bounds, cut, pointers, Area.fillRule(), Color);
}

} // namespace

void TGPSolidBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform&) const
{
    if (GetAlpha(FColor) == 0 && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        return;
    if (FillQuadrilaterals(Painter, DeviceArea, ARGBToQColor(FColor)))
        return;
    const QBrush brush(ARGBToQColor(FColor));
    // A copying composition replaces the whole path's pixels in one go.
    if (DeviceArea.elementCount() > LargePathElements && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        FillLargePath(Painter, DeviceArea, brush);
    else if (!RowBands::Fill(Painter, DeviceArea, brush))
        Painter.fillPath(DeviceArea, brush);
}

void TGPTransformedBrush::MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order)
{
    FTransform.Multiply(Matrix, Order);
}

void TGPTransformedBrush::TranslateTransform(float Dx, float Dy, TGPMatrixOrder Order)
{
    FTransform.Translate(Dx, Dy, Order);
}

void TGPTransformedBrush::ScaleTransform(float Sx, float Sy, TGPMatrixOrder Order)
{
    FTransform.Scale(Sx, Sy, Order);
}

void TGPTransformedBrush::RotateTransform(float AngleDegrees, TGPMatrixOrder Order)
{
    FTransform.Rotate(AngleDegrees, Order);
}
