#include "platform/gdiplus/TGPBrush.h"

#include <algorithm>
#include <numeric>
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
    // The figures, each with its element range and bounds.
    // (Bounds from the control points, which hold the curves.)
    struct TFigure { int First = 0; int Last = 0; double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; QRectF Bounds; };
    std::vector<TFigure> figures;
    const int n = Area.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = Area.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || figures.empty())
            figures.push_back({i, i, e.x, e.y, e.x, e.y, QRectF()});
        TFigure& f = figures.back();
        f.Last = i;
        f.X0 = std::min(f.X0, e.x);
        f.Y0 = std::min(f.Y0, e.y);
        f.X1 = std::max(f.X1, e.x);
        f.Y1 = std::max(f.Y1, e.y);
    }
    for (TFigure& f : figures)
        f.Bounds = QRectF(QPointF(f.X0, f.Y0), QPointF(f.X1, f.Y1));
    const int count = int(figures.size());
    std::vector<int> parent(static_cast<size_t>(count));
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return figures[size_t(a)].Bounds.left() < figures[size_t(b)].Bounds.left(); });
    std::vector<int> active;
    for (const int i : order) {
        const QRectF& b = figures[size_t(i)].Bounds;
        std::erase_if(active, [&](int j) { return figures[size_t(j)].Bounds.right() < b.left(); });
        for (const int j : active) {
            const QRectF& o = figures[size_t(j)].Bounds;
            if (o.top() <= b.bottom() && b.top() <= o.bottom())
                parent[size_t(root(i))] = root(j);
        }
        active.push_back(i);
    }
    // Groups in reading order (top, then left), batched.
    std::vector<std::vector<int>> groups(static_cast<size_t>(count));
    std::vector<QPointF> groupTopLeft(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int r = root(i);
        const QPointF corner = figures[size_t(i)].Bounds.topLeft();
        QPointF& g = groupTopLeft[size_t(r)];
        g = groups[size_t(r)].empty() ? corner : QPointF(std::min(g.x(), corner.x()), std::min(g.y(), corner.y()));
        groups[size_t(r)].push_back(i);
    }
    std::vector<int> roots;
    for (int i = 0; i < count; ++i)
        if (!groups[size_t(i)].empty())
            roots.push_back(i);
    std::sort(roots.begin(), roots.end(), [&](int a, int b) {
        const QPointF &p = groupTopLeft[size_t(a)], &q = groupTopLeft[size_t(b)];
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    QPainterPath batch;
    batch.setFillRule(Area.fillRule());
    int elements = 0;
    double left = 0, right = 0; // the batch's extent
    for (const int r : roots) {
        double groupLeft = figures[size_t(r)].X0, groupRight = figures[size_t(r)].X1;
        for (const int i : groups[size_t(r)]) {
            groupLeft = std::min(groupLeft, figures[size_t(i)].X0);
            groupRight = std::max(groupRight, figures[size_t(i)].X1);
        }
        if (elements > 0 && std::max(right, groupRight) - std::min(left, groupLeft) > BatchWidth) {
            Painter.fillPath(batch, Brush);
            batch = QPainterPath();
            batch.setFillRule(Area.fillRule());
            elements = 0;
        }
        left = elements > 0 ? std::min(left, groupLeft) : groupLeft;
        right = elements > 0 ? std::max(right, groupRight) : groupRight;
        for (const int i : groups[size_t(r)]) {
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
            elements += f.Last - f.First + 1;
        }
        if (elements >= BatchElements) {
            Painter.fillPath(batch, Brush);
            batch = QPainterPath();
            batch.setFillRule(Area.fillRule());
            elements = 0;
        }
    }
    if (elements > 0)
        Painter.fillPath(batch, Brush);
}

} // namespace

void TGPSolidBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform&) const
{
    if (GetAlpha(FColor) == 0 && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        return;
    const QBrush brush(ARGBToQColor(FColor));
    // A copying composition replaces the whole path's pixels in one go.
    if (DeviceArea.elementCount() > LargePathElements && Painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        FillLargePath(Painter, DeviceArea, brush);
    else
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
