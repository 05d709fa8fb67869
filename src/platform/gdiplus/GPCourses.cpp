#include "platform/gdiplus/GPCourses.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace {

// Segments of one piece: small enough that each outline fills quickly,
// large enough that the pieces' overlaps cost little.
constexpr size_t PieceSegments = 48;

// The figures of a flattened path as point lists; a closed figure repeats
// its first two points, so that its closing segment and the join at its
// start are drawn.
std::vector<std::vector<TGPPointF>> Figures(const TGPGraphicsPath& Flat)
{
    std::vector<std::vector<TGPPointF>> figures;
    const auto& points = Flat.GetPathPoints();
    const auto& types = Flat.GetPathTypes();
    for (size_t i = 0; i < points.size(); ++i) {
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty())
            figures.emplace_back();
        std::vector<TGPPointF>& f = figures.back();
        f.push_back(points[i]);
        if ((types[i] & PathPointTypeCloseSubpath) && f.size() > 1)
            f.insert(f.end(), {f[0], f[1]});
    }
    return figures;
}

// Whether the painter's own stroke of a pen of Qt's kind draws the pieces as
// the pen's outline would: solid, centred, one line, not the mitred join
// that the pen builds itself, and wider than the one pixel below which the
// painter draws thin lines of its own kind.
bool StrokesAsQtPen(const TGPPen& Pen, double DeviceWidth)
{
    return Pen.GetDashStyle() == TGPDashStyle::Solid && Pen.GetCompoundArray().size() < 2
        && Pen.GetAlignment() == TGPPenAlignment::Center && Pen.GetLineJoin() != TGPLineJoin::Miter
        && DeviceWidth > 1.01;
}

// A premultiplied pixel scaled by an 8-bit coverage, rounded as the
// painter's composition does.
inline QRgb Scaled(QRgb Pixel, uint Cover)
{
    if (Cover == 255)
        return Pixel;
    quint32 RB = (Pixel & 0x00FF00FFu) * Cover;
    RB = ((RB + ((RB >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    quint32 AG = ((Pixel >> 8) & 0x00FF00FFu) * Cover;
    AG = (AG + ((AG >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return RB | AG;
}

bool Smooth(TGPSmoothingMode Mode)
{
    return Mode == TGPSmoothingMode::AntiAlias || Mode == TGPSmoothingMode::AntiAlias8x8
        || Mode == TGPSmoothingMode::HighQuality;
}

} // namespace

void DrawCourse(TGPGraphics& Graphics, const TGPPen& Pen, const TGPBrush& Brush, const TGPGraphicsPath& Path,
                bool AtLeastOnePixel)
{
    const QPainter* Painter = Graphics.GetPainter();
    if (!Painter || Path.GetPointCount() < 2)
        return;
    const QTransform T = Graphics.WorldToDevice();
    const double Scale = std::sqrt(std::abs(T.determinant()));
    const double MinWidth = AtLeastOnePixel && Scale > 0 ? 1.0 / Scale : 0;
    const double Flatness = Graphics.WorldFlatness();
    if (Graphics.GetCompositingMode() == TGPCompositingMode::SourceCopy) {
        // A copying composition replaces the pixels under the outline only.
        TGPGraphicsPath Area = Path;
        TGPPen Wide = Pen;
        Wide.SetWidth(float(std::max(double(Pen.GetWidth()), MinWidth)));
        Area.Widen(Wide, nullptr, float(Flatness));
        Graphics.FillPath(Brush, Area);
        return;
    }
    TGPGraphicsPath Flat = Path;
    Flat.Flatten(nullptr, float(Flatness));
    const std::vector<std::vector<TGPPointF>> Courses = Figures(Flat);

    // The device pixels the stroke can touch (a mitred corner reaches out
    // to the miter limit), within the device; the clip applies when the
    // result is drawn.
    double X0 = std::numeric_limits<double>::max(), Y0 = X0, X1 = -X0, Y1 = -X0;
    for (const auto& F : Courses)
        for (const TGPPointF& P : F) {
            const QPointF D = T.map(QPointF(P.X, P.Y));
            X0 = std::min(X0, D.x());
            Y0 = std::min(Y0, D.y());
            X1 = std::max(X1, D.x());
            Y1 = std::max(Y1, D.y());
        }
    const double Reach =
        std::max(double(Pen.GetWidth()), MinWidth) * Scale * std::max(1.0, double(Pen.GetMiterLimit())) / 2 + 2;
    if (!(X0 <= X1) || !std::isfinite(Reach))
        return;
    const QPaintDevice* Device = Painter->device();
    const QRect Box = QRectF(QPointF(X0 - Reach, Y0 - Reach), QPointF(X1 + Reach, Y1 + Reach)).toAlignedRect()
        & QRect(0, 0, Device->width(), Device->height());
    if (Box.isEmpty())
        return;
    // The coverage is the alpha of a premultiplied image: the painter blends
    // spans into it directly, where spans into an 8-bit mask go through its
    // generic path and worker threads.
    QImage Mask(Box.size(), QImage::Format_ARGB32_Premultiplied);
    QImage Layer(Box.size(), QImage::Format_ARGB32_Premultiplied);
    if (Mask.isNull() || Layer.isNull())
        return; // no memory for the pictures of the course
    // Cleared by hand: the images' own fill hands large images to worker
    // threads, which costs more than it saves for a course's few pixels.
    std::memset(Mask.bits(), 0, size_t(Mask.sizeInBytes()));
    const QTransform ToBox = T * QTransform::fromTranslate(-Box.left(), -Box.top());
    {
        QPainter P(&Mask);
        P.setRenderHint(QPainter::Antialiasing, Smooth(Graphics.GetSmoothingMode()));
        P.setTransform(ToBox);
        const double Width = std::max(double(Pen.GetWidth()), MinWidth);
        if (StrokesAsQtPen(Pen, Width * Scale)) {
            // The painter strokes each piece with the same stroker and fills
            // its outline with the same rasteriser, without building paths.
            QPen Stroke(Qt::black, Width, Qt::SolidLine, Qt::FlatCap,
                        Pen.GetLineJoin() == TGPLineJoin::Round       ? Qt::RoundJoin
                            : Pen.GetLineJoin() == TGPLineJoin::Bevel ? Qt::BevelJoin
                                                                      : Qt::SvgMiterJoin);
            Stroke.setMiterLimit(Pen.GetMiterLimit());
            Stroke.setCosmetic(false);
            P.setPen(Stroke);
            P.setBrush(Qt::NoBrush);
            std::vector<QPointF> Points;
            for (const auto& F : Courses) {
                Points.assign(F.size(), QPointF());
                std::transform(F.begin(), F.end(), Points.begin(), [](const TGPPointF& Q) { return QPointF(Q.X, Q.Y); });
                for (size_t First = 0; First + 1 < F.size(); First += PieceSegments) {
                    const size_t Last = std::min(F.size() - 1, First + PieceSegments + 2);
                    P.drawPolyline(Points.data() + First, int(Last - First + 1));
                }
            }
        } else {
            P.setPen(Qt::NoPen);
            for (const auto& F : Courses)
                for (size_t First = 0; First + 1 < F.size(); First += PieceSegments) {
                    const size_t Last = std::min(F.size() - 1, First + PieceSegments + 2);
                    TGPGraphicsPath Piece;
                    Piece.AddLines(std::span<const TGPPointF>(F.data() + First, Last - First + 1));
                    P.fillPath(Pen.StrokeArea(Piece, Flatness, MinWidth), Qt::black);
                }
        }
    }
    if (Brush.GetType() == TGPBrushType::Solid) {
        // A plain colour scaled by the coverage, pixel by pixel.
        const QRgb Colour = qPremultiply(static_cast<const TGPSolidBrush&>(Brush).GetColor());
        for (int Y = 0; Y < Box.height(); ++Y) {
            const QRgb* Cover = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
            QRgb* Out = reinterpret_cast<QRgb*>(Layer.scanLine(Y));
            for (int X = 0; X < Box.width(); ++X)
                Out[X] = Scaled(Colour, qAlpha(Cover[X]));
        }
    } else {
        // Brushes may leave parts of the area untouched.
        std::memset(Layer.bits(), 0, size_t(Layer.sizeInBytes()));
        QPainter P(&Layer);
        QPainterPath All;
        All.addRect(QRectF(Layer.rect()));
        Brush.FillDevicePath(P, All, ToBox);
        P.end();
        for (int Y = 0; Y < Box.height(); ++Y) {
            const QRgb* Cover = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
            QRgb* Out = reinterpret_cast<QRgb*>(Layer.scanLine(Y));
            for (int X = 0; X < Box.width(); ++X)
                Out[X] = Scaled(Out[X], qAlpha(Cover[X]));
        }
    }
    Graphics.DrawDeviceImage(Layer, QRectF(Box));
}
