#include "platform/gdiplus/GPCourses.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QImage>
#include <QPaintEngine>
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

// The figures of a flattened path, one after the other in Points, each
// ending where Ends says; a closed figure repeats its first two points, so
// that its closing segment and the join at its start are drawn. Kept with
// the thread, as a band's course runs to many thousands of points.
struct TCourse
{
    std::vector<QPointF> Points, Device;
    std::vector<size_t> Ends;

    void Read(const TGPGraphicsPath& Flat)
    {
        Points.clear();
        Ends.clear();
        const auto& points = Flat.GetPathPoints();
        const auto& types = Flat.GetPathTypes();
        size_t Begin = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart && i > 0) {
                Ends.push_back(Points.size());
                Begin = Points.size();
            }
            Points.emplace_back(points[i].X, points[i].Y);
            if ((types[i] & PathPointTypeCloseSubpath) && Points.size() - Begin > 1) {
                const QPointF A = Points[Begin], B = Points[Begin + 1];
                Points.push_back(A);
                Points.push_back(B);
            }
        }
        if (!Points.empty())
            Ends.push_back(Points.size());
    }

    // Calls Piece(First, Last) for the pieces of every figure: a few dozen
    // segments each, overlapping their neighbours by two.
    template <typename TPiece> void ForPieces(TPiece&& Piece) const
    {
        size_t Begin = 0;
        for (const size_t End : Ends) {
            for (size_t First = Begin; First + 1 < End; First += PieceSegments)
                Piece(First, std::min(End - 1, First + PieceSegments + 2));
            Begin = End;
        }
    }
};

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

// A grid of square tiles over a box of device pixels, marking the tiles a
// course's pieces can reach; whole runs of marked tiles along a tile row are
// handed out as rectangles in box pixels.
class TTiles
{
public:
    TTiles(const QRect& Box, const TCourse& Course, double Reach)
        : FBox(Box), FColumns((Box.width() + Size - 1) / Size), FRows((Box.height() + Size - 1) / Size),
          FMarked(size_t(FColumns) * size_t(FRows), false)
    {
        const std::vector<QPointF>& F = Course.Device;
        Course.ForPieces([&](size_t First, size_t Last) {
            double X0 = F[First].x(), X1 = X0, Y0 = F[First].y(), Y1 = Y0;
            for (size_t I = First + 1; I <= Last; ++I) {
                X0 = std::min(X0, F[I].x());
                X1 = std::max(X1, F[I].x());
                Y0 = std::min(Y0, F[I].y());
                Y1 = std::max(Y1, F[I].y());
            }
            Mark(X0 - Reach, Y0 - Reach, X1 + Reach, Y1 + Reach);
        });
    }

    template <typename TWork> void ForRuns(TWork&& Work) const
    {
        for (int Row = 0; Row < FRows; ++Row)
            for (int Column = 0; Column < FColumns;) {
                if (!FMarked[size_t(Row) * size_t(FColumns) + size_t(Column)]) {
                    ++Column;
                    continue;
                }
                const int First = Column;
                while (Column < FColumns && FMarked[size_t(Row) * size_t(FColumns) + size_t(Column)])
                    ++Column;
                Work(QRect(QPoint(First * Size, Row * Size),
                           QPoint(std::min(Column * Size, FBox.width()) - 1, std::min((Row + 1) * Size, FBox.height()) - 1)));
            }
    }

private:
    static constexpr int Size = 32;

    // Marks the tiles under a rectangle in device pixels.
    void Mark(double X0, double Y0, double X1, double Y1)
    {
        const auto Tile = [](double V, int Origin, int Count) {
            return int(std::clamp(std::floor((V - Origin) / Size), 0.0, double(Count - 1)));
        };
        if (!(X0 <= X1 && Y0 <= Y1) || X1 < FBox.left() || Y1 < FBox.top() || X0 > FBox.right() + 1.0
            || Y0 > FBox.bottom() + 1.0)
            return;
        const int C0 = Tile(X0, FBox.left(), FColumns), C1 = Tile(X1, FBox.left(), FColumns);
        const int R0 = Tile(Y0, FBox.top(), FRows), R1 = Tile(Y1, FBox.top(), FRows);
        for (int R = R0; R <= R1; ++R)
            std::fill_n(FMarked.begin() + std::ptrdiff_t(size_t(R) * size_t(FColumns) + size_t(C0)), C1 - C0 + 1, true);
    }

    QRect FBox;
    int FColumns, FRows;
    std::vector<bool> FMarked;
};

// One of the two pictures of a course, premultiplied, its pixels undefined:
// the memory stays with the thread from course to course, as fresh memory
// for every course costs more in page faults than drawing into it.
QImage Picture(int Which, const QSize& Size)
{
    constexpr qsizetype KeptBytes = 16 * 1024 * 1024;
    const qsizetype Bytes = qsizetype(Size.width()) * Size.height() * 4;
    if (Bytes > KeptBytes)
        return QImage(Size, QImage::Format_ARGB32_Premultiplied);
    thread_local std::vector<quint32> Kept[2];
    std::vector<quint32>& Buffer = Kept[Which];
    if (qsizetype(Buffer.size()) * 4 < Bytes)
        Buffer.resize(size_t(Bytes / 4));
    return QImage(reinterpret_cast<uchar*>(Buffer.data()), Size.width(), Size.height(), Size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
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
    thread_local TCourse Course;
    Course.Read(Flat);

    // The course in device pixels, and the pixels the stroke can touch (a
    // mitred corner reaches out to the miter limit), within the device; the
    // clip applies when the result is drawn.
    const double M11 = T.m11(), M12 = T.m12(), M21 = T.m21(), M22 = T.m22(), Dx = T.dx(), Dy = T.dy();
    Course.Device.resize(Course.Points.size());
    double X0 = std::numeric_limits<double>::max(), Y0 = X0, X1 = -X0, Y1 = -X0;
    for (size_t I = 0; I < Course.Points.size(); ++I) {
        const QPointF P = Course.Points[I];
        const QPointF D(M11 * P.x() + M21 * P.y() + Dx, M12 * P.x() + M22 * P.y() + Dy);
        Course.Device[I] = D;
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
    // The tiles of the box that pieces can touch: a band around a page
    // leaves most of its box empty, which is neither cleared, composed nor
    // drawn.
    const TTiles Tiles(Box, Course, Reach);
    // The coverage is the alpha of a premultiplied image: the painter blends
    // spans into it directly, where spans into an 8-bit mask go through its
    // generic path and worker threads.
    QImage Mask = Picture(0, Box.size());
    QImage Layer = Picture(1, Box.size());
    if (Mask.isNull() || Layer.isNull())
        return; // no memory for the pictures of the course
    // Cleared by hand: the images' own fill hands large images to worker
    // threads, which costs more than it saves for a course's few pixels.
    Tiles.ForRuns([&](const QRect& R) {
        for (int Y = R.top(); Y <= R.bottom(); ++Y)
            std::memset(Mask.scanLine(Y) + R.left() * 4, 0, size_t(R.width()) * 4);
    });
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
            Course.ForPieces([&](size_t First, size_t Last) {
                P.drawPolyline(Course.Points.data() + First, int(Last - First + 1));
            });
        } else {
            P.setPen(Qt::NoPen);
            std::vector<TGPPointF> Line;
            Course.ForPieces([&](size_t First, size_t Last) {
                Line.clear();
                for (size_t I = First; I <= Last; ++I)
                    Line.emplace_back(float(Course.Points[I].x()), float(Course.Points[I].y()));
                TGPGraphicsPath Piece;
                Piece.AddLines(Line);
                P.fillPath(Pen.StrokeArea(Piece, Flatness, MinWidth), Qt::black);
            });
        }
    }
    const auto Compose = [&](auto&& Pixel) {
        Tiles.ForRuns([&](const QRect& R) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y) {
                const QRgb* Cover = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
                QRgb* Out = reinterpret_cast<QRgb*>(Layer.scanLine(Y));
                for (int X = R.left(); X <= R.right(); ++X)
                    Out[X] = Pixel(Out[X], qAlpha(Cover[X]));
            }
        });
    };
    if (Brush.GetType() == TGPBrushType::Solid) {
        // A plain colour scaled by the coverage, pixel by pixel.
        const QRgb Colour = qPremultiply(static_cast<const TGPSolidBrush&>(Brush).GetColor());
        Compose([Colour](QRgb, uint Cover) { return TGPRasterTarget::Scaled(Colour, Cover); });
    } else {
        // Brushes may leave parts of the area untouched.
        Tiles.ForRuns([&](const QRect& R) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y)
                std::memset(Layer.scanLine(Y) + R.left() * 4, 0, size_t(R.width()) * 4);
        });
        QPainter P(&Layer);
        QPainterPath All;
        Tiles.ForRuns([&](const QRect& R) { All.addRect(QRectF(R)); });
        Brush.FillDevicePath(P, All, ToBox);
        P.end();
        Compose([](QRgb Pixel, uint Cover) { return TGPRasterTarget::Scaled(Pixel, Cover); });
    }
    // Run by run, each a view of the layer's rows; engines other than the
    // raster engine (printers, recordings) may keep the image after the
    // call and get their own copy.
    const QPaintEngine* Engine = Painter->paintEngine();
    const bool Keeps = Engine == nullptr || Engine->type() != QPaintEngine::Raster;
    Tiles.ForRuns([&](const QRect& R) {
        const QImage Run(Layer.constScanLine(R.top()) + R.left() * 4, R.width(), R.height(), Layer.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
        Graphics.DrawDeviceImage(Keeps ? Run.copy() : Run, QRectF(R.translated(Box.topLeft())));
    });
}
