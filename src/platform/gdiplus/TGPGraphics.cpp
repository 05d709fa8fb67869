#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/ClosedStroke.h"
#include "platform/gdiplus/DashesShown.h"
#include "platform/gdiplus/DeviceCut.h"
#include "platform/gdiplus/RectFigures.h"
#include "platform/gdiplus/SizedRawFont.h"
#include "platform/gdiplus/TGPMetafile.h"
#include "platform/gdiplus/TGPTextLayout.h"
#include "platform/gdiplus/TGPTextPieces.h"
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

QPainterPath HugeDeviceArea()
{
    QPainterPath p;
    p.addRect(QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0));
    return p;
}

// The path with every curve that runs straight (its control points on the
// chord, as in sides drawn as curves with repeated points) as a line. The
// boolean combination splits such curves into many short pieces; in a turned
// world these lie a rounding error off the matching edge of the other area,
// the crossings come out wrong and the combined area empty or torn.
QPainterPath StraightCurvesAsLines(const QPainterPath& Path)
{
    const auto offChord = [](const QPointF& p, const QPointF& a, const QPointF& b) {
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        if (len < 1e-9)
            return std::hypot(p.x() - a.x(), p.y() - a.y());
        return std::abs((p.x() - a.x()) * d.y() - (p.y() - a.y()) * d.x()) / len;
    };
    constexpr double kTolerance = 1e-3; // device pixels
    QPainterPath out;
    out.setFillRule(Path.fillRule());
    bool changed = false;
    QPointF last;
    for (int i = 0; i < Path.elementCount(); ++i) {
        const QPainterPath::Element e = Path.elementAt(i);
        if (e.isCurveTo() && i + 2 < Path.elementCount()) {
            const QPointF c1 = Path.elementAt(i), c2 = Path.elementAt(i + 1), end = Path.elementAt(i + 2);
            if (offChord(c1, last, end) <= kTolerance && offChord(c2, last, end) <= kTolerance) {
                out.lineTo(end);
                changed = true;
            } else {
                out.cubicTo(c1, c2, end);
            }
            last = end;
            i += 2;
        } else if (e.isMoveTo()) {
            out.moveTo(e);
            last = e;
        } else {
            out.lineTo(e);
            last = e;
        }
    }
    return changed ? out : Path;
}

// The path with every point on a grid of 1/64 device pixel. Edges that two
// areas share lie a rounding error apart (the same side computed in float
// and in double, or through two mappings); on the grid they coincide, which
// the boolean combination handles, where nearly coinciding edges make it
// misjudge crossings and drop or keep whole areas.
QPainterPath OnDeviceGrid(const QPainterPath& Path)
{
    QPainterPath out = Path;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        out.setElementPositionAt(i, std::round(e.x * 64) / 64, std::round(e.y * 64) / 64);
    }
    return out;
}

// Whether every point of Area lies inside Clip, a single convex figure of
// four corners, or on its sides up to the rounding of the device grid (then
// Area, whose figures are made of lines between its points, lies inside it
// as well).
bool InsideQuadrilateral(const QPainterPath& Area, const QPainterPath& Clip)
{
    const int n = Clip.elementCount();
    if (Area.isEmpty() || (n != 4 && n != 5))
        return false;
    QPointF c[4];
    for (int i = 0; i < 4; ++i) {
        const QPainterPath::Element e = Clip.elementAt(i);
        if ((i == 0) != e.isMoveTo() || (i > 0 && !e.isLineTo()))
            return false;
        c[i] = QPointF(e.x, e.y);
    }
    if (n == 5 && (!Clip.elementAt(4).isLineTo() || QPointF(Clip.elementAt(4).x, Clip.elementAt(4).y) != c[0]))
        return false;
    // The turn at every corner has one sign: convex.
    double turn[4];
    for (int i = 0; i < 4; ++i) {
        const QPointF a = c[(i + 1) % 4] - c[i], b = c[(i + 2) % 4] - c[(i + 1) % 4];
        turn[i] = a.x() * b.y() - a.y() * b.x();
    }
    const bool positive = turn[0] > 0;
    for (const double t : turn)
        if (!(positive ? t > 0 : t < 0))
            return false;
    QPointF side[4];
    double across[4];
    for (int i = 0; i < 4; ++i) {
        side[i] = c[(i + 1) % 4] - c[i];
        across[i] = 1 / std::max(std::hypot(side[i].x(), side[i].y()), 1e-12);
    }
    // inside, or on the side up to the device grid's rounding
    const auto inside = [&](const QPointF& p) {
        for (int i = 0; i < 4; ++i) {
            const QPointF b = p - c[i];
            const double d = (side[i].x() * b.y() - side[i].y() * b.x()) * across[i];
            if (!(positive ? d > -1.0 / 32 : d < 1.0 / 32))
                return false;
        }
        return true;
    };
    // The figure (and its margin) is convex: when the corners of the
    // points' bounds lie inside, so do all the points.
    const QRectF bounds = Area.controlPointRect();
    if (inside(bounds.topLeft()) && inside(bounds.topRight()) && inside(bounds.bottomLeft())
        && inside(bounds.bottomRight()))
        return true;
    for (int k = 0; k < Area.elementCount(); ++k) {
        const QPainterPath::Element e = Area.elementAt(k);
        if (!inside(QPointF(e.x, e.y)))
            return false;
    }
    return true;
}

double TransformScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.determinant()));
}

// The unit direction of a path from A towards B, or none where they meet.
std::optional<QPointF> Direction(const TGPPointF& A, const TGPPointF& B)
{
    const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return QPointF(dx / length, dy / length);
}

// Calls Corner(point, in, out) for every corner of Path (where two of its
// lines or curves meet, and where a closed figure closes) with the unit
// directions of the path arriving at and leaving the point. False, having
// called nothing further, for paths of damaged points.
bool ForEachCorner(const TGPGraphicsPath& Path,
                   const std::function<void(const QPointF&, const QPointF&, const QPointF&)>& Corner)
{
    const auto& pts = Path.GetPathPoints();
    const auto& types = Path.GetPathTypes();
    const size_t n = std::min(pts.size(), types.size());
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++end;
        // The direction at the start and at the end of each line or curve,
        // with the point where it ends; one of no length makes no corner.
        struct TPiece
        {
            QPointF In, Out, End;
        };
        std::vector<TPiece> pieces;
        bool damaged = false;
        const auto addPiece = [&](const TGPPointF* c, size_t count) {
            for (size_t k = 0; k < count; ++k)
                damaged = damaged || !std::isfinite(c[k].X) || !std::isfinite(c[k].Y);
            std::optional<QPointF> in, out;
            for (size_t k = 1; k < count && !in; ++k)
                in = Direction(c[0], c[k]);
            for (size_t k = count - 1; k > 0 && !out; --k)
                out = Direction(c[k - 1], c[count - 1]);
            if (in && out)
                pieces.push_back({*in, *out, c[count - 1].ToQPointF()});
        };
        for (size_t i = start + 1; i < end && !damaged;) {
            if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier && i + 2 < end) {
                addPiece(&pts[i - 1], 4);
                i += 3;
            } else {
                addPiece(&pts[i - 1], 2);
                ++i;
            }
        }
        const bool closed = end > start + 1 && (types[end - 1] & PathPointTypeCloseSubpath) != 0;
        if (closed && !damaged) {
            const TGPPointF closing[2] = {pts[end - 1], pts[start]};
            addPiece(closing, 2);
        }
        if (damaged)
            return false;
        const size_t joins = closed ? pieces.size() : (pieces.empty() ? 0 : pieces.size() - 1);
        for (size_t k = 0; k < joins; ++k)
            Corner(pieces[k].End, pieces[k].Out, pieces[(k + 1) % pieces.size()].In);
        start = end;
    }
    return true;
}

// Whether every corner of Path is blunt enough that a mitred join stays
// within MiterLimit half-widths: there the device's own mitre, which turns
// into a bevel beyond the limit, and GDI+'s, which is cut off at the limit,
// are the same. False for paths of damaged points.
bool CornersWithinMiterLimit(const TGPGraphicsPath& Path, double MiterLimit)
{
    // The sharpest corner allowed: the mitre of a corner whose lines turn
    // by Theta is 1 / cos(Theta / 2) pen widths long.
    const double minHalfCos = 1.01 / std::max(MiterLimit, 1.0);
    bool within = true;
    return ForEachCorner(Path, [&](const QPointF&, const QPointF& a, const QPointF& b) {
        const double cosTurn = a.x() * b.x() + a.y() * b.y();
        within = within && std::sqrt(std::max(0.0, (1 + cosTurn) / 2)) >= minHalfCos;
    }) && within;
}

// The mitres of Path's corners beyond a bevelled stroke Width wide, from
// each corner's point: the whole mitre where its length (from the inner to
// the outer corner) is at most MiterLimit widths; beyond it cut off square
// at MiterLimit widths from the inner corner (Clipped, GDI+'s mitred join)
// or none (GDI+'s clipped mitre, a bevel there). Empty for damaged paths.
QPainterPath MiterCorners(const TGPGraphicsPath& Path, double Width, double MiterLimit, bool Clipped)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const double half = Width / 2, limit = std::max(MiterLimit, 1.0);
    const bool whole = ForEachCorner(Path, [&](const QPointF& p, const QPointF& d1, const QPointF& d2) {
        const double cross = d1.x() * d2.y() - d1.y() * d2.x();
        if (std::abs(cross) < 1e-9)
            return;
        // The outer side lies against the turn.
        const double side = cross > 0 ? -1 : 1;
        const QPointF n1(-d1.y() * side, d1.x() * side), n2(-d2.y() * side, d2.x() * side);
        QPointF m = n1 + n2;
        const double ml = std::hypot(m.x(), m.y());
        if (ml < 1e-9)
            return;
        m /= ml;
        const double cosHalf = m.x() * n1.x() + m.y() * n1.y();
        if (cosHalf < 1e-9)
            return;
        const QPointF a = p + n1 * half, b = p + n2 * half;
        const double bevel = half * cosHalf, tip = half / cosHalf;
        QPolygonF corner;
        corner << p << a;
        if (2 * tip <= limit * Width) {
            corner << p + m * tip;
        } else {
            const double cut = limit * Width - tip;
            if (!Clipped || cut <= bevel)
                return;
            const double t = (cut - bevel) / (tip - bevel);
            const QPointF t1 = p + m * tip;
            corner << a + (t1 - a) * t << b + (t1 - b) * t;
        }
        corner << b;
        double area = 0;
        for (int i = 0; i < corner.size(); ++i) {
            const QPointF& u = corner[i];
            const QPointF& v = corner[(i + 1) % corner.size()];
            area += u.x() * v.y() - v.x() * u.y();
        }
        if (area < 0)
            std::reverse(corner.begin(), corner.end());
        out.addPolygon(corner);
        out.closeSubpath();
    });
    return whole ? out : QPainterPath();
}

} // namespace

// ---------------------------------------------------------------- construction

void TGPGraphics::InitFromDevice(QPaintDevice* Device)
{
    if (Device) {
        FDpiX = float(Device->logicalDpiX());
        FDpiY = float(Device->logicalDpiY());
        FIsPrinter = Device->devType() == QInternal::Printer;
        // A widget is drawn through the painter's own raster engine; asking
        // the widget for an engine of its own only earns Qt's warning.
        const QPaintEngine* engine = Device->devType() == QInternal::Widget ? nullptr : Device->paintEngine();
        FVectorText = FIsPrinter || (engine && engine->type() == QPaintEngine::Pdf);
    }
    if (FDpiX <= 0)
        FDpiX = 96;
    if (FDpiY <= 0)
        FDpiY = 96;
}

TGPGraphics::TGPGraphics(QPaintDevice* Device)
{
    InitFromDevice(Device);
    if (Device) {
        FOwnPainter = std::make_unique<QPainter>();
        if (FOwnPainter->begin(Device))
            FPainter = FOwnPainter.get();
        else
            FLastStatus = TGPStatus::InvalidParameter;
    }
}

TGPGraphics::TGPGraphics(QPainter* Painter) : FPainter(Painter), FBorrowed(true)
{
    if (!Painter || !Painter->isActive()) {
        FPainter = nullptr;
        FLastStatus = TGPStatus::InvalidParameter;
        return;
    }
    InitFromDevice(Painter->device());
    Painter->save();
    FBase = Painter->transform();
    if (Painter->hasClipping())
        FBaseClip = FBase.map(Painter->clipPath());
}

TGPGraphics::TGPGraphics(TGPImage* Image) : FImage(Image)
{
    if (!Image || Image->GetQImage().isNull()) {
        FImage = nullptr;
        FLastStatus = TGPStatus::InvalidParameter;
        return;
    }
    FDpiX = Image->GetHorizontalResolution();
    FDpiY = Image->GetVerticalResolution();
    FOwnPainter = std::make_unique<QPainter>();
    if (Image->FPainting) {
        // A second graphics on the same picture paints the picture itself.
        FImage = nullptr;
        if (FOwnPainter->begin(&Image->GetQImageRef()))
            FPainter = FOwnPainter.get();
        else
            FLastStatus = TGPStatus::InvalidParameter;
        return;
    }
    Image->MakeARGB32(); // the drawing comes back as 32-bit pixels
    FCanvas = Image->FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (FCanvas.isNull()) {
        // No memory for the canvas: paint the picture itself, slowly.
        FImage = nullptr;
        if (FOwnPainter->begin(&Image->GetQImageRef()))
            FPainter = FOwnPainter.get();
        else
            FLastStatus = TGPStatus::OutOfMemory;
        return;
    }
    Image->FPainting = this;
    if (FOwnPainter->begin(&FCanvas))
        FPainter = FOwnPainter.get();
    else
        FLastStatus = TGPStatus::InvalidParameter;
}

TGPGraphics::~TGPGraphics()
{
    if (FBorrowed && FPainter)
        FPainter->restore();
    if (FOwnPainter && FOwnPainter->isActive())
        FOwnPainter->end();
    if (FImage) {
        WriteBackCanvas();
        FImage->FPainting = nullptr;
    }
}

void TGPGraphics::DetachImage()
{
    // The picture goes away first: stop drawing into anything.
    if (FOwnPainter && FOwnPainter->isActive())
        FOwnPainter->end();
    FPainter = nullptr;
    FImage = nullptr;
}

void TGPGraphics::WriteBackCanvas()
{
    if (!FImage || !FCanvasDirty)
        return;
    FCanvasDirty = false;
    QImage& target = FImage->FImage;
    if (target.size() != FCanvas.size())
        return;
    // Only pixels that changed: the others keep their exact straight values
    // (premultiplying loses the colour of nearly transparent pixels).
    for (int y = 0; y < FCanvas.height(); ++y) {
        const QRgb* now = reinterpret_cast<const QRgb*>(FCanvas.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < FCanvas.width(); ++x)
            if (qPremultiply(out[x]) != now[x])
                out[x] = qUnpremultiply(now[x]);
    }
}

void TGPGraphics::BeginDrawing()
{
    if (!FImage)
        return;
    if (FCanvasStale) {
        // The picture was changed from outside: draw on its new pixels.
        FCanvasStale = false;
        WriteBackCanvas();
        const bool active = FOwnPainter && FOwnPainter->isActive();
        if (active)
            FOwnPainter->end();
        FCanvas = FImage->FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (FOwnPainter && !FCanvas.isNull() && FOwnPainter->begin(&FCanvas))
            FPainter = FOwnPainter.get();
        else
            FPainter = nullptr;
    }
    FCanvasDirty = true;
}

// ---------------------------------------------------------------- page and world

double TGPGraphics::PixelsPerUnit(TGPUnit Unit) const
{
    switch (Unit) {
    case TGPUnit::World:
    case TGPUnit::Pixel: return 1.0;
    case TGPUnit::Display: return FIsPrinter ? FDpiX / 100.0 : 1.0;
    case TGPUnit::Point: return FDpiX / 72.0;
    case TGPUnit::Inch: return FDpiX;
    case TGPUnit::Document: return FDpiX / 300.0;
    case TGPUnit::Millimeter: return FDpiX / 25.4;
    }
    return 1.0;
}

TGPStatus TGPGraphics::SetPageUnit(TGPUnit Unit)
{
    if (Unit == TGPUnit::World)
        return FLastStatus = TGPStatus::InvalidParameter;
    FState.PageUnit = Unit;
    return TGPStatus::Ok;
}

TGPStatus TGPGraphics::SetPageScale(float Scale)
{
    if (!(Scale > 0) || !std::isfinite(Scale))
        return FLastStatus = TGPStatus::InvalidParameter;
    FState.PageScale = Scale;
    return TGPStatus::Ok;
}

TGPStatus TGPGraphics::SetTransform(const TGPMatrix& Matrix)
{
    FState.World = Matrix;
    return TGPStatus::Ok;
}

void TGPGraphics::MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order)
{
    FState.World.Multiply(Matrix, Order);
}

void TGPGraphics::TranslateTransform(float DX, float DY, TGPMatrixOrder Order)
{
    FState.World.Translate(DX, DY, Order);
}

void TGPGraphics::ScaleTransform(float SX, float SY, TGPMatrixOrder Order)
{
    FState.World.Scale(SX, SY, Order);
}

void TGPGraphics::RotateTransform(float Angle, TGPMatrixOrder Order)
{
    FState.World.Rotate(Angle, Order);
}

QTransform TGPGraphics::WorldToPixels() const
{
    const double sx = PixelsPerUnit(FState.PageUnit) * FState.PageScale;
    const double sy = (FState.PageUnit == TGPUnit::Pixel || (FState.PageUnit == TGPUnit::Display && !FIsPrinter))
        ? FState.PageScale
        : sx * FDpiY / FDpiX;
    return FState.World.ToQTransform() * QTransform::fromScale(sx, sy);
}

QTransform TGPGraphics::WorldToDevice() const
{
    return WorldToPixels() * FBase;
}

void TGPGraphics::TransformPointsWorldToDevice(std::span<TGPPointF> Points) const
{
    const QTransform t = WorldToDevice();
    for (TGPPointF& p : Points)
        p = TGPPointF(t.map(p.ToQPointF()));
}

double TGPGraphics::WorldFlatness() const
{
    const double s = TransformScale(WorldToDevice());
    return s > 0 ? 0.1 / s : 0.1;
}

// ---------------------------------------------------------------- quality

void TGPGraphics::SetSmoothingMode(TGPSmoothingMode Mode)
{
    if (Mode == TGPSmoothingMode::Invalid)
        return;
    FState.Smoothing = Mode;
}

void TGPGraphics::SetInterpolationMode(TGPInterpolationMode Mode)
{
    if (Mode == TGPInterpolationMode::Invalid)
        return;
    FState.Interpolation = Mode;
}

// ---------------------------------------------------------------- state

TGPGraphicsState TGPGraphics::Save()
{
    const TGPGraphicsState id = FNextState++;
    FSaved.emplace_back(id, FState);
    return id;
}

TGPStatus TGPGraphics::Restore(TGPGraphicsState State)
{
    for (size_t i = FSaved.size(); i-- > 0;) {
        if (FSaved[i].first == State) {
            FState = FSaved[i].second;
            FSaved.resize(i);
            return TGPStatus::Ok;
        }
    }
    return FLastStatus = TGPStatus::InvalidParameter;
}

// ---------------------------------------------------------------- clip

void TGPGraphics::CombineClip(const QPainterPath& DevicePath, TGPCombineMode Mode)
{
    const QPainterPath Device = OnDeviceGrid(StraightCurvesAsLines(DevicePath));
    std::optional<QPainterPath>& clip = FState.Clip;
    if (clip)
        clip = OnDeviceGrid(*clip);
    // Two areas of rectangles along the axes (a clip rectangle and the cells
    // of a table) combine into rectangles again, band by band.
    if (clip && (Mode == TGPCombineMode::Intersect || Mode == TGPCombineMode::Union || Mode == TGPCombineMode::Exclude)
        && (clip->elementCount() > 5 || Device.elementCount() > 5)) {
        RectFigures::TArea a, b;
        if (RectFigures::FromPath(*clip, a) && RectFigures::FromPath(Device, b)) {
            const RectFigures::TOp op = Mode == TGPCombineMode::Intersect ? RectFigures::TOp::Intersect
                : Mode == TGPCombineMode::Union                          ? RectFigures::TOp::Union
                                                                         : RectFigures::TOp::Exclude;
            clip = RectFigures::ToPath(RectFigures::Combine(a, b, op));
            return;
        }
    }
    // An area that lies inside a clip of one convex four-cornered figure (a
    // cell, or the gaps between the cells, inside the turned area of their
    // table) is what the two have in common: no path arithmetic on two
    // turned areas.
    if (clip && Mode == TGPCombineMode::Intersect && InsideQuadrilateral(Device, *clip)) {
        clip = Device;
        return;
    }
    // Many figures of the even-odd rule in such a clip (the elements of a
    // band), a few reaching over its sides: the figures inside are kept as
    // they are, those off it left out, and only those across its sides are
    // cut by path arithmetic. A point's parity is the sum of the figures'
    // around it, so the parts together give what cutting all of them gives.
    if (clip && Mode == TGPCombineMode::Intersect && Device.fillRule() == Qt::OddEvenFill &&
        Device.elementCount() > 64 && clip->elementCount() <= 5) {
        const QRectF clipBounds = clip->controlPointRect();
        QPainterPath kept, across;
        kept.setFillRule(Qt::OddEvenFill);
        across.setFillRule(Qt::OddEvenFill);
        for (const QPainterPath& figure : DeviceCut::Figures(Device)) {
            if (InsideQuadrilateral(figure, *clip))
                kept.addPath(figure);
            else if (figure.controlPointRect().intersects(clipBounds))
                across.addPath(figure);
        }
        if (!across.isEmpty())
            kept.addPath(across.intersected(*clip));
        clip = kept;
        return;
    }
    // A figure taken out of a clip rectangle that holds it (one member of a
    // ring put under its neighbour) is the rectangle with the figure as a
    // hole: with the even-odd rule that needs no path arithmetic.
    if (clip && Mode == TGPCombineMode::Exclude && Device.fillRule() == Qt::OddEvenFill && !Device.isEmpty()) {
        RectFigures::TArea a;
        if (RectFigures::FromPath(*clip, a) && a.Rects.size() == 1 && a.Rects.front().contains(Device.controlPointRect())) {
            QPainterPath holed;
            holed.setFillRule(Qt::OddEvenFill);
            holed.addRect(a.Rects.front());
            holed.addPath(Device);
            clip = holed;
            return;
        }
    }
    switch (Mode) {
    case TGPCombineMode::Replace:
        clip = Device;
        break;
    case TGPCombineMode::Intersect:
        clip = clip ? clip->intersected(Device) : Device;
        break;
    case TGPCombineMode::Union:
        if (clip)
            clip = clip->united(Device);
        break;
    case TGPCombineMode::Xor: {
        const QPainterPath a = clip ? *clip : HugeDeviceArea();
        clip = a.subtracted(Device).united(Device.subtracted(a));
        break;
    }
    case TGPCombineMode::Exclude:
        clip = (clip ? *clip : HugeDeviceArea()).subtracted(Device);
        break;
    case TGPCombineMode::Complement:
        clip = clip ? Device.subtracted(*clip) : QPainterPath();
        break;
    }
}

void TGPGraphics::SetClip(const TGPRectF& Rect, TGPCombineMode Mode)
{
    // A clip that already lies inside the rectangle (a form built in the
    // rectangle its fill covers) stays as it is: no combination of two areas
    // whose shared edges lie a rounding error apart in a turned world.
    QPainterPath p;
    if (!Rect.IsEmptyArea())
        p.addRect(Rect.ToQRectF());
    if (Mode == TGPCombineMode::Intersect && FState.Clip && !Rect.IsEmptyArea()) {
        bool invertible = false;
        const QTransform toWorld = WorldToDevice().inverted(&invertible);
        if (invertible) {
            const QPainterPath inWorld = toWorld.map(*FState.Clip);
            // Clips lie on a grid of 1/64 device pixel: a clip whose edge
            // lies on the rectangle's is inside it.
            const double gridSlack = 1.0 / 32 / std::max(TransformScale(WorldToDevice()), 1e-12);
            const double slack = std::max(
                1e-6 * std::max({1.0, double(std::abs(Rect.Width)), double(std::abs(Rect.Height))}), gridSlack);
            if (Rect.ToQRectF().adjusted(-slack, -slack, slack, slack).contains(inWorld.boundingRect()))
                return;
            // A rectangle that lies inside a clip of few figures (a cell
            // inside its table's area, the area inside its field) becomes
            // the clip.
            if (inWorld.elementCount() <= 64 && inWorld.contains(Rect.ToQRectF())) {
                CombineClip(WorldToDevice().map(p), TGPCombineMode::Replace);
                return;
            }
        }
    }
    CombineClip(WorldToDevice().map(p), Mode);
}

void TGPGraphics::SetClip(const TGPGraphicsPath& Path, TGPCombineMode Mode)
{
    CombineClip(WorldToDevice().map(Path.ToQPainterPath()), Mode);
}

void TGPGraphics::SetClip(const TGPRegion& Region, TGPCombineMode Mode)
{
    if (Region.IsInfinite()) {
        switch (Mode) {
        case TGPCombineMode::Replace:
        case TGPCombineMode::Union: FState.Clip.reset(); return;
        case TGPCombineMode::Intersect: return;
        default: CombineClip(HugeDeviceArea(), Mode); return;
        }
    }
    CombineClip(WorldToDevice().map(Region.GetArea()), Mode);
}

void TGPGraphics::SetClip(const TGPGraphics& Other, TGPCombineMode Mode)
{
    if (!Other.FState.Clip) {
        SetClip(TGPRegion(), Mode);
        return;
    }
    CombineClip(*Other.FState.Clip, Mode);
}

void TGPGraphics::ResetClip()
{
    FState.Clip.reset();
}

void TGPGraphics::TranslateClip(float DX, float DY)
{
    if (!FState.Clip)
        return;
    const QTransform t = WorldToDevice();
    const QPointF d = t.map(QPointF(DX, DY)) - t.map(QPointF(0, 0));
    FState.Clip->translate(d);
}

TGPRegion TGPGraphics::GetClip() const
{
    if (!FState.Clip)
        return TGPRegion();
    bool ok = false;
    const QTransform inv = WorldToDevice().inverted(&ok);
    if (!ok)
        return TGPRegion();
    return TGPRegion::FromQPainterPath(inv.map(*FState.Clip));
}

TGPRectF TGPGraphics::GetClipBounds() const
{
    return GetClip().GetBounds();
}

TGPRectF TGPGraphics::GetVisibleClipBounds() const
{
    QPainterPath area;
    if (FPainter && FPainter->device())
        area.addRect(QRectF(0, 0, FPainter->device()->width(), FPainter->device()->height()));
    if (FState.Clip)
        area = area.intersected(*FState.Clip);
    bool ok = false;
    const QTransform inv = WorldToDevice().inverted(&ok);
    if (!ok)
        return TGPRectF();
    return TGPRectF(inv.map(area).boundingRect());
}

bool TGPGraphics::IsClipEmpty() const
{
    return FState.Clip && FState.Clip->simplified().isEmpty();
}

bool TGPGraphics::IsVisible(const TGPPointF& P) const
{
    const QPointF d = WorldToDevice().map(P.ToQPointF());
    if (FState.Clip && !FState.Clip->contains(d))
        return false;
    if (FBaseClip && !FBaseClip->contains(d))
        return false;
    if (FPainter && FPainter->device())
        return QRectF(0, 0, FPainter->device()->width(), FPainter->device()->height()).contains(d);
    return true;
}

bool TGPGraphics::IsVisible(const TGPRectF& R) const
{
    QPainterPath p;
    p.addRect(R.ToQRectF());
    p = WorldToDevice().map(p);
    if (FState.Clip && !FState.Clip->intersects(p))
        return false;
    if (FPainter && FPainter->device())
        return p.intersects(QRectF(0, 0, FPainter->device()->width(), FPainter->device()->height()));
    return true;
}

// ---------------------------------------------------------------- painting

void TGPGraphics::PreparePainter(bool ForText, const QRectF* DeviceBounds, bool Unclipped) const
{
    if (!FPainter)
        return;
    FPainter->setTransform(QTransform());
    std::optional<QPainterPath> clip = FState.Clip;
    if (Unclipped)
        clip.reset();
    // A drawing that lies well inside the clip (by a pixel, so its smoothed
    // edge too) is not cut by it: no clip is set up for it. Setting up a
    // large clip that is no rectangle of whole pixels (in a turned table)
    // costs more than drawing a cell.
    if (DeviceBounds && (clip || FBaseClip)) {
        const QRectF reach = DeviceBounds->adjusted(-1, -1, 1, 1);
        const bool finite = std::isfinite(reach.left()) && std::isfinite(reach.top()) && std::isfinite(reach.right())
            && std::isfinite(reach.bottom());
        if (finite && (!clip || clip->contains(reach)) && (Unclipped || !FBaseClip || FBaseClip->contains(reach))) {
            clip.reset();
        } else {
            if (!clip)
                clip = FBaseClip;
            else if (FBaseClip)
                clip = clip->intersected(*FBaseClip);
            // Only the part of the clip around the drawing is set up: the
            // painter's work on a smoothed clip grows with its size.
            RectFigures::TArea rects;
            if (finite && clip->elementCount() > 5 && !RectFigures::FromPath(*clip, rects)
                && !reach.contains(clip->controlPointRect())) {
                // (Cut on a grid of 128 pixels: drawings one beside the other,
                // such as the layers of an extrusion, get the same clip,
                // which the painter then keeps.)
                const auto down = [](double V) { return std::floor(V / 128) * 128; };
                const auto up = [](double V) { return std::ceil(V / 128) * 128; };
                QPainterPath around;
                around.addRect(QRectF(QPointF(down(reach.left()), down(reach.top())),
                                      QPointF(up(reach.right()), up(reach.bottom()))));
                clip = clip->intersected(around);
            }
        }
    } else if (FBaseClip && !Unclipped) {
        clip = clip ? clip->intersected(*FBaseClip) : *FBaseClip;
    }
    // A clip far larger than the raster device (a field of metres turned on
    // the page) is cut to the device first: the painter lays a smoothed
    // clip out over its whole extent, also where nothing can show.
    if (clip && FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster) {
        const QPaintDevice* target = FPainter->device();
        QRectF shows(-2, -2, target->width() + 4, target->height() + 4);
        const QRectF extent = clip->controlPointRect();
        RectFigures::TArea rects;
        if (!shows.contains(extent)
            && (extent.width() > 2 * shows.width() + 256 || extent.height() > 2 * shows.height() + 256)
            && !RectFigures::FromPath(*clip, rects)) {
            if (DeviceBounds && std::isfinite(DeviceBounds->left()) && std::isfinite(DeviceBounds->top())
                && std::isfinite(DeviceBounds->right()) && std::isfinite(DeviceBounds->bottom()))
                shows &= DeviceBounds->adjusted(-1, -1, 1, 1);
            QPainterPath around;
            around.addRect(shows);
            clip = clip->intersected(around);
        }
    }
    bool aa;
    if (ForText) {
        const TGPTextRenderingHint h = FState.TextHint;
        aa = h != TGPTextRenderingHint::SingleBitPerPixel && h != TGPTextRenderingHint::SingleBitPerPixelGridFit;
    } else {
        const TGPSmoothingMode m = FState.Smoothing;
        aa = m == TGPSmoothingMode::AntiAlias || m == TGPSmoothingMode::AntiAlias8x8 || m == TGPSmoothingMode::HighQuality;
    }
    // The raster engine lays its clip out anew whenever smoothing is
    // switched: it is switched while no clip is set, before the clip of
    // this drawing (which it then lays out with or without smoothing).
    if (FPainter->testRenderHint(QPainter::Antialiasing) != aa) {
        FPainter->setClipping(false);
        FPainter->setRenderHint(QPainter::Antialiasing, aa);
    }
    FPainter->setRenderHint(QPainter::TextAntialiasing, aa);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform,
        FState.Interpolation != TGPInterpolationMode::NearestNeighbor);
    // A clip of many rectangles along the axes (the cells of a table or
    // the gaps between them) clips to whole pixels, as one rectangle does
    // on the painter: the painter's smoothed clip of such a path costs
    // time with every cell.
    RectFigures::TArea rects;
    if (!clip) {
        FPainter->setClipping(false);
    } else if (clip->elementCount() > 5 && RectFigures::FromPath(*clip, rects)) {
        // Qt's raster engine keeps the clip that setClipping(false) switched
        // off and sets a region of several rectangles into that same clip
        // without switching it on again: the fill would then cover what the
        // region leaves out (the cells under the gaps of a table once a
        // turned text was drawn unclipped). A rectangle clip first gives it
        // a clip that is on.
        if (!FPainter->hasClipping())
            FPainter->setClipRect(QRect(0, 0, 1, 1));
        FPainter->setClipRegion(RectFigures::PixelRegion(rects));
    } else if (!FPainter->hasClipping() || FPainter->clipPath() != *clip) {
        // The same clip for the next drawing (the elements of a pattern,
        // the layers of an extrusion under a turned field's clip) is kept
        // as the painter laid it out: laying out a smoothed clip costs with
        // its size, the comparison with its elements.
        FPainter->setClipPath(*clip);
    }
    FPainter->setCompositionMode(FState.Compositing == TGPCompositingMode::SourceCopy ? QPainter::CompositionMode_Source
                                                                                        : QPainter::CompositionMode_SourceOver);
    FPainter->setPen(Qt::NoPen);
}

void TGPGraphics::FillDevice(const TGPBrush& Brush, const QPainterPath& Device, bool ForText)
{
    BeginDrawing();
    if (!FPainter)
        return;
    QRectF bounds = Device.controlPointRect();
    // A path that reaches far beyond what can show (a band, a line or a fill
    // of damaged sizes) is cut to the visible part first: the painter's work
    // grows with the rows the path covers, also those it cannot show.
    // (On a raster device, whose size is the part that shows.)
    const QPaintDevice* target = FPainter->device();
    QRectF visible(-2, -2, target->width() + 4, target->height() + 4);
    if (FState.Clip)
        visible &= FState.Clip->controlPointRect().adjusted(-2, -2, 2, 2);
    if (FBaseClip)
        visible &= FBaseClip->controlPointRect().adjusted(-2, -2, 2, 2);
    const QPaintEngine* engine = FPainter->paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster && !visible.contains(bounds)
        && (bounds.width() > 2 * visible.width() + 256 || bounds.height() > 2 * visible.height() + 256)) {
        QPainterPath cut;
        cut.addRect(visible);
        QPainterPath inside = Device.intersected(cut);
        inside.setFillRule(Device.fillRule());
        bounds = inside.controlPointRect();
        PreparePainter(ForText, &bounds);
        Brush.FillDevicePath(*FPainter, inside, WorldToDevice());
        return;
    }
    // A drawing inside a clip of one convex figure of four corners (a turned
    // table's area) needs no clip.
    const bool inside = FState.Clip && !FBaseClip && InsideQuadrilateral(Device, *FState.Clip);
    PreparePainter(ForText, &bounds, inside);
    Brush.FillDevicePath(*FPainter, Device, WorldToDevice());
}

void TGPGraphics::FillWorldArea(const TGPBrush& Brush, const QPainterPath& World, bool ForText)
{
    FillDevice(Brush, WorldToDevice().map(World), ForText);
}

void TGPGraphics::Clear(ARGB Color)
{
    BeginDrawing();
    if (!FPainter)
        return;
    PreparePainter();
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    const QPaintDevice* d = FPainter->device();
    FPainter->fillRect(QRectF(0, 0, d->width(), d->height()), ARGBToQColor(Color));
}

void TGPGraphics::FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path)
{
    // A large path of straight figures (a merged text outline) in one
    // colour on a raster device: its figures go to the painter as device
    // polygons in narrow batches, without a painter path of the whole.
    const auto& types = Path.GetPathTypes();
    if (Path.GetPointCount() > 4000 && Brush.GetType() == TGPBrushType::Solid
        && FState.Compositing == TGPCompositingMode::SourceOver && FPainter && FPainter->paintEngine()
        && FPainter->paintEngine()->type() == QPaintEngine::Raster
        && std::none_of(types.begin(), types.end(), [](quint8 t) {
               return (t & PathPointTypePathTypeMask) == PathPointTypeBezier;
           })) {
        const ARGB color = static_cast<const TGPSolidBrush&>(Brush).GetColor();
        BeginDrawing();
        if (!FPainter || GetAlpha(color) == 0)
            return;
        PreparePainter(false);
        const QTransform t = WorldToDevice();
        const auto& pts = Path.GetPathPoints();
        std::vector<QPolygonF> figures;
        bool finite = true;
        for (size_t i = 0; i < pts.size() && finite;) {
            size_t end = i + 1;
            while (end < pts.size() && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
                ++end;
            if (end - i > 1) {
                QPolygonF& poly = figures.emplace_back();
                poly.reserve(qsizetype(end - i));
                for (size_t k = i; k < end; ++k) {
                    const QPointF p = t.map(pts[k].ToQPointF());
                    finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
                    poly.append(p);
                }
            }
            i = end;
        }
        // Damaged points go the painter path's way, which drops them.
        if (!finite) {
            FillWorldArea(Brush, Path.ToQPainterPath());
            return;
        }
        FillPolygonGroups(*FPainter, QBrush(ARGBToQColor(color)), figures, 1,
                          Path.GetFillMode() == TGPFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
        return;
    }
    FillWorldArea(Brush, Path.ToQPainterPath());
}

void TGPGraphics::FillTextPath(const TGPBrush& Brush, const TGPGraphicsPath& Path)
{
    if (FVectorText && DrawPathGlyphs(Brush, Path))
        return;
    FillPath(Brush, Path);
}

bool TGPGraphics::DrawPathGlyphs(const TGPBrush& Brush, const TGPGraphicsPath& Path)
{
    // A text path in one opaque colour goes to a printer or PDF as its
    // glyphs, so it stays text with its characters; the glyphs cover what
    // the outlines filled with the winding rule cover.
    if (Brush.GetType() != TGPBrushType::Solid || Path.GetFillMode() != TGPFillMode::Winding)
        return false;
    const ARGB color = static_cast<const TGPSolidBrush&>(Brush).GetColor();
    if (GetAlpha(color) != 255)
        return false;
    const std::vector<TGPPathGlyph>* glyphs = Path.GetGlyphs();
    const QTransform world = WorldToDevice();
    if (!glyphs || world.type() > QTransform::TxShear)
        return false;
    BeginDrawing();
    if (!FPainter)
        return true;
    PreparePainter(true);
    const QTransform before = FPainter->transform();
    FPainter->setPen(ARGBToQColor(color));
    // Glyphs of one font turned and sized alike go in one run: the size in
    // device pixels, the turn and slant in the painter's transform.
    const size_t n = glyphs->size();
    size_t i = 0;
    while (i < n) {
        const TGPPathGlyph& first = (*glyphs)[i];
        const QTransform t = first.ToPath * world;
        const double s = std::sqrt(std::abs(t.determinant()));
        if (!(s > 0) || !std::isfinite(s) || !first.Font.isValid()) {
            ++i;
            continue;
        }
        const QTransform turn(t.m11() / s, t.m12() / s, t.m21() / s, t.m22() / s, t.dx(), t.dy());
        const QTransform back = turn.inverted();
        QList<quint32> indexes;
        QList<QPointF> positions;
        size_t j = i;
        for (; j < n; ++j) {
            const TGPPathGlyph& g = (*glyphs)[j];
            const QTransform u = g.ToPath * world;
            const double tol = 1e-6 * s;
            if (!(g.Font == first.Font) || std::abs(u.m11() - t.m11()) > tol || std::abs(u.m12() - t.m12()) > tol
                || std::abs(u.m21() - t.m21()) > tol || std::abs(u.m22() - t.m22()) > tol)
                break;
            indexes.append(g.Index);
            positions.append(back.map(QPointF(u.dx(), u.dy())));
        }
        const QRawFont font = SizedRawFont(first.Font, first.Font.pixelSize() * s);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        FPainter->setTransform(turn);
        FPainter->drawGlyphRun(QPointF(0, 0), run);
        i = j;
    }
    FPainter->setTransform(before);
    return true;
}

void TGPGraphics::FillRectangle(const TGPBrush& Brush, const TGPRectF& Rect)
{
    QPainterPath p;
    p.addRect(Rect.ToQRectF());
    FillWorldArea(Brush, p);
}

void TGPGraphics::FillRectangles(const TGPBrush& Brush, std::span<const TGPRectF> Rects)
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    for (const TGPRectF& r : Rects)
        p.addRect(r.ToQRectF());
    FillWorldArea(Brush, p);
}

void TGPGraphics::FillEllipse(const TGPBrush& Brush, const TGPRectF& Rect)
{
    TGPGraphicsPath p;
    p.AddEllipse(Rect);
    FillPath(Brush, p);
}

void TGPGraphics::FillPie(const TGPBrush& Brush, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    p.AddPie(Rect, StartAngle, SweepAngle);
    FillPath(Brush, p);
}

void TGPGraphics::FillPolygon(const TGPBrush& Brush, std::span<const TGPPointF> Points, TGPFillMode Mode)
{
    TGPGraphicsPath p(Mode);
    p.AddPolygon(Points);
    FillPath(Brush, p);
}

void TGPGraphics::FillClosedCurve(const TGPBrush& Brush, std::span<const TGPPointF> Points, TGPFillMode Mode, float Tension)
{
    TGPGraphicsPath p(Mode);
    p.AddClosedCurve(Points, Tension);
    FillPath(Brush, p);
}

void TGPGraphics::FillRegion(const TGPBrush& Brush, const TGPRegion& Region)
{
    if (Region.IsInfinite()) {
        if (!FPainter)
            return;
        const QPaintDevice* d = FPainter->device();
        QPainterPath p;
        p.addRect(QRectF(0, 0, d->width(), d->height()));
        FillDevice(Brush, p, false);
        return;
    }
    FillWorldArea(Brush, Region.GetArea());
}

// ---------------------------------------------------------------- lines

namespace {

// The painter's device, two pixels to spare, in world units through
// ToDevice; none without a device.
std::optional<QRectF> DashedDeviceInWorld(const QPainter* Painter, const QTransform& ToDevice)
{
    if (!Painter || !Painter->device())
        return std::nullopt;
    QRectF device(0, 0, Painter->device()->width(), Painter->device()->height());
    device.adjust(-2, -2, 2, 2);
    bool ok = false;
    const QTransform toWorld = ToDevice.inverted(&ok);
    if (!ok)
        return std::nullopt;
    const QRectF world = toWorld.mapRect(device);
    if (!std::isfinite(world.left()) || !std::isfinite(world.top()) || !std::isfinite(world.right())
        || !std::isfinite(world.bottom()))
        return std::nullopt;
    return world;
}

} // namespace

void TGPGraphics::DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path)
{
    if (!FPainter || Path.GetPointCount() < 2)
        return;
    const QTransform t = WorldToDevice();
    const double scale = TransformScale(t);
    // Pens thinner than one device pixel draw one pixel wide.
    const double minWidth = scale > 0 ? 1.0 / scale : 0;
    // A thin plain solid pen along closed figures (a text's outline) on a
    // raster device: the sides of its band are built and filled directly,
    // the area the stroker gives without building and regrouping a large
    // path. (Where the stroker's sides loop back on the inner side of a
    // turn, the smoothing counted those pixels twice; they are counted once.)
    const double width = std::max(double(Pen.GetWidth()), minWidth);
    const double reach = width * std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    if (reach <= 2 && Pen.GetBrush().GetType() == TGPBrushType::Solid && Pen.GetDashPattern().empty()
        && Pen.GetCompoundArray().size() < 2 && Pen.GetAlignment() == TGPPenAlignment::Center
        && Pen.GetStartCap() == Pen.GetEndCap()
        && (Pen.GetStartCap() == TGPLineCap::Flat || Pen.GetStartCap() == TGPLineCap::Square
            || Pen.GetStartCap() == TGPLineCap::Round)
        && FState.Compositing == TGPCompositingMode::SourceOver && FPainter->paintEngine()
        && FPainter->paintEngine()->type() == QPaintEngine::Raster) {
        // Mitred corners that all lie within the pen's limit are mitred in
        // full, as a clipped mitre is (a cell's frame, a rectangle).
        TGPLineJoin join = Pen.GetLineJoin();
        if (join == TGPLineJoin::Miter && CornersWithinMiterLimit(Path, Pen.GetMiterLimit()))
            join = TGPLineJoin::MiterClipped;
        TClosedStroke stroke;
        if (stroke.Build(Path, WorldFlatness(), width, join, Pen.GetMiterLimit(), t)) {
            const ARGB color = static_cast<const TGPSolidBrush&>(Pen.GetBrush()).GetColor();
            BeginDrawing();
            if (!FPainter || GetAlpha(color) == 0)
                return;
            // As a fill: no clip for a stroke well inside it.
            const QRectF bounds = stroke.Bounds();
            QPainterPath around;
            around.addRect(bounds);
            PreparePainter(false, &bounds, FState.Clip && !FBaseClip && InsideQuadrilateral(around, *FState.Clip));
            stroke.Fill(*FPainter, QBrush(ARGBToQColor(color)));
            return;
        }
    }
    if (StrokesNatively(Pen, Path)) {
        // A page of vectors gets the device's own stroke along the path:
        // the same band in a few bytes, curves kept, where the band's
        // outline would be a finely flattened figure of thousands of points.
        const ARGB color = static_cast<const TGPSolidBrush&>(Pen.GetBrush()).GetColor();
        const QPainterPath device = t.map(Path.ToQPainterPath());
        const double deviceWidth = width * scale;
        const bool mitred = Pen.GetLineJoin() == TGPLineJoin::Miter || Pen.GetLineJoin() == TGPLineJoin::MiterClipped;
        const double miterLimit = mitred ? std::max(double(Pen.GetMiterLimit()), 1.0) : 1.0;
        const double reachOut = deviceWidth * miterLimit + 2;
        QRectF bounds = device.controlPointRect().adjusted(-reachOut, -reachOut, reachOut, reachOut);
        if (std::isfinite(bounds.left()) && std::isfinite(bounds.right()) && std::isfinite(bounds.top())
            && std::isfinite(bounds.bottom()) && std::isfinite(deviceWidth)) {
            BeginDrawing();
            if (!FPainter || GetAlpha(color) == 0)
                return;
            PreparePainter(false, &bounds);
            QPen pen(QBrush(ARGBToQColor(color)), deviceWidth, Qt::SolidLine,
                     Pen.GetStartCap() == TGPLineCap::Round    ? Qt::RoundCap
                         : Pen.GetStartCap() == TGPLineCap::Square ? Qt::SquareCap
                                                                   : Qt::FlatCap,
                     Pen.GetLineJoin() == TGPLineJoin::Round   ? Qt::RoundJoin
                         : Pen.GetLineJoin() == TGPLineJoin::Bevel ? Qt::BevelJoin
                                                                   : Qt::MiterJoin);
            // Every corner is within the pen's limit (see StrokesNatively):
            // a limit above it on either reading mitres them all in full.
            pen.setMiterLimit(2 * miterLimit + 1);
            if (mitred && !CornersWithinMiterLimit(Path, Pen.GetMiterLimit())) {
                // Sharper corners: bevelled, each mitre (whole, cut off at
                // the limit or none, as the pen's join has it) filled on.
                pen.setJoinStyle(Qt::BevelJoin);
                FPainter->strokePath(device, pen);
                const QPainterPath corners = t.map(MiterCorners(Path, width, Pen.GetMiterLimit(),
                                                                Pen.GetLineJoin() == TGPLineJoin::Miter));
                FPainter->fillPath(corners, pen.brush());
                return;
            }
            FPainter->strokePath(device, pen);
            return;
        }
    }
    // Dashes are built only where they can show: a dashed outline of a
    // field far larger than the page would otherwise be built dash by dash
    // all round.
    const TDashesShown shows(Pen.GetDashPattern().empty() ? std::nullopt : DashedDeviceInWorld(FPainter, t));
    const QPainterPath area = Pen.StrokeArea(Path, WorldFlatness(), minWidth);
    FillDevice(Pen.GetBrush(), t.map(area), false);
}

bool TGPGraphics::StrokesNatively(const TGPPen& Pen, const TGPGraphicsPath& Path) const
{
    if (!FVectorText || !FPainter || FState.Compositing != TGPCompositingMode::SourceOver)
        return false;
    if (Pen.GetBrush().GetType() != TGPBrushType::Solid || !Pen.GetDashPattern().empty()
        || Pen.GetCompoundArray().size() >= 2 || Pen.GetAlignment() != TGPPenAlignment::Center
        || !Pen.GetTransform().isIdentity() || Pen.GetStartCap() != Pen.GetEndCap()
        || !(Pen.GetStartCap() == TGPLineCap::Flat || Pen.GetStartCap() == TGPLineCap::Square
             || Pen.GetStartCap() == TGPLineCap::Round))
        return false;
    // A world that keeps circles round (moves, turns, mirrors and scales
    // alike both ways): a pen of one width stays of one width on the device.
    const QTransform t = WorldToDevice();
    const double a = std::hypot(t.m11(), t.m12()), b = std::hypot(t.m21(), t.m22());
    const double across = t.m11() * t.m21() + t.m12() * t.m22();
    if (t.type() >= QTransform::TxProject || !(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)
        || std::abs(a - b) > 1e-6 * std::max(a, b) || std::abs(across) > 1e-6 * a * b)
        return false;
    switch (Pen.GetLineJoin()) {
    case TGPLineJoin::Round:
    case TGPLineJoin::Bevel: return true;
    case TGPLineJoin::Miter:
    case TGPLineJoin::MiterClipped:
        // Sharper corners: a bevelled stroke with the mitres filled on, where
        // an opaque colour lets them lie over the stroke.
        return CornersWithinMiterLimit(Path, Pen.GetMiterLimit())
            || GetAlpha(static_cast<const TGPSolidBrush&>(Pen.GetBrush()).GetColor()) == 255;
    }
    return false;
}

void TGPGraphics::DrawLine(const TGPPen& Pen, const TGPPointF& P1, const TGPPointF& P2)
{
    TGPGraphicsPath p;
    p.AddLine(P1, P2);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawLines(const TGPPen& Pen, std::span<const TGPPointF> Points)
{
    TGPGraphicsPath p;
    p.AddLines(Points);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawRectangle(const TGPPen& Pen, const TGPRectF& Rect)
{
    TGPGraphicsPath p;
    p.AddRectangle(Rect);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawRectangles(const TGPPen& Pen, std::span<const TGPRectF> Rects)
{
    TGPGraphicsPath p;
    p.AddRectangles(Rects);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawEllipse(const TGPPen& Pen, const TGPRectF& Rect)
{
    TGPGraphicsPath p;
    p.AddEllipse(Rect);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawArc(const TGPPen& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    p.AddArc(Rect, StartAngle, SweepAngle);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawPie(const TGPPen& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    p.AddPie(Rect, StartAngle, SweepAngle);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawBezier(const TGPPen& Pen, const TGPPointF& P1, const TGPPointF& P2, const TGPPointF& P3, const TGPPointF& P4)
{
    TGPGraphicsPath p;
    p.AddBezier(P1, P2, P3, P4);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawBeziers(const TGPPen& Pen, std::span<const TGPPointF> Points)
{
    TGPGraphicsPath p;
    p.AddBeziers(Points);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawCurve(const TGPPen& Pen, std::span<const TGPPointF> Points, float Tension)
{
    TGPGraphicsPath p;
    p.AddCurve(Points, Tension);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawClosedCurve(const TGPPen& Pen, std::span<const TGPPointF> Points, float Tension)
{
    TGPGraphicsPath p;
    p.AddClosedCurve(Points, Tension);
    DrawPath(Pen, p);
}

void TGPGraphics::DrawPolygon(const TGPPen& Pen, std::span<const TGPPointF> Points)
{
    TGPGraphicsPath p;
    p.AddPolygon(Points);
    DrawPath(Pen, p);
}

// ---------------------------------------------------------------- pictures

void TGPGraphics::DrawImageMapped(const TGPImage& Image, const QTransform& SourceToWorld, const TGPRectF& Source,
    const TGPImageAttributes* Attributes)
{
    if (const auto* Meta = dynamic_cast<const TGPMetafile*>(&Image)) {
        // Metafiles are played as vectors; only the source part shows.
        BeginDrawing();
        if (!FPainter || Source.IsEmptyArea() || Meta->GetLastStatus() != TGPStatus::Ok)
            return;
        PreparePainter();
        FPainter->save();
        FPainter->setTransform(SourceToWorld * WorldToDevice());
        FPainter->setClipRect(Source.ToQRectF(), Qt::IntersectClip);
        Meta->Play(*FPainter, Meta->GetBounds().ToQRectF());
        FPainter->restore();
        FPainter->setTransform(QTransform());
        return;
    }
    const QImage& picture = Image.GetQImage(); // brings pending drawing in first
    BeginDrawing();
    if (!FPainter || picture.isNull() || Source.IsEmptyArea())
        return;
    PreparePainter();
    FPainter->setTransform(SourceToWorld * WorldToDevice());
    const QRectF src = Source.ToQRectF();
    // The step holds its own copy of the picture: events served while it
    // runs elsewhere may let the caller's copy go.
    const auto Step = [Painter = FPainter, picture, src, Attributes] {
        if (Attributes && Attributes->HasEffect()) {
            const QRect part = src.toAlignedRect().intersected(picture.rect());
            const QImage img = Attributes->Apply(picture.copy(part));
            Painter->drawImage(src, img, src.translated(-part.topLeft()));
        } else {
            Painter->drawImage(src, picture, src);
        }
    };
    if (FPutPicture && qint64(picture.width()) * picture.height() >= PutBesidePixels)
        FPutPicture(Step);
    else
        Step();
    FPainter->setTransform(QTransform());
}

void TGPGraphics::DrawDeviceImage(const QImage& Image, const QRectF& Device)
{
    BeginDrawing();
    if (!FPainter || Image.isNull() || Device.isEmpty())
        return;
    PreparePainter();
    const QPoint At = Device.topLeft().toPoint();
    if (Device.size() == QSizeF(Image.size()) && QPointF(At) == Device.topLeft())
        FPainter->drawImage(At, Image);
    else
        FPainter->drawImage(Device, Image);
}

void TGPGraphics::DrawImage(const TGPImage& Image, float X, float Y)
{
    // Physical size: pixels / picture resolution in inches, in page units.
    const double perInch = PixelsPerUnit(TGPUnit::Inch) / (PixelsPerUnit(FState.PageUnit) * FState.PageScale);
    const double w = Image.GetWidth() / double(Image.GetHorizontalResolution()) * perInch;
    const double h = Image.GetHeight() / double(Image.GetVerticalResolution()) * perInch;
    DrawImage(Image, TGPRectF(X, Y, float(w), float(h)));
}

void TGPGraphics::DrawImage(const TGPImage& Image, const TGPRectF& Dest)
{
    DrawImage(Image, Dest, Image.GetBounds(), nullptr);
}

void TGPGraphics::DrawImage(const TGPImage& Image, const TGPRectF& Dest, const TGPRectF& Source,
    const TGPImageAttributes* Attributes)
{
    if (Source.Width == 0 || Source.Height == 0)
        return;
    const QTransform sourceToWorld = QTransform::fromTranslate(-Source.X, -Source.Y)
        * QTransform::fromScale(Dest.Width / Source.Width, Dest.Height / Source.Height)
        * QTransform::fromTranslate(Dest.X, Dest.Y);
    DrawImageMapped(Image, sourceToWorld, Source, Attributes);
}

void TGPGraphics::DrawImage(const TGPImage& Image, const TGPPointF Dest[3], const TGPRectF& Source,
    const TGPImageAttributes* Attributes)
{
    const TGPMatrix m(Source, Dest);
    DrawImageMapped(Image, m.ToQTransform(), Source, Attributes);
}

// ---------------------------------------------------------------- text

static const TGPStringFormat& FormatOrDefault(const TGPStringFormat* Format)
{
    static const TGPStringFormat def = TGPStringFormat::GenericDefault();
    return Format ? *Format : def;
}

void TGPGraphics::DrawString(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
    const TGPStringFormat* Format, const TGPBrush& Brush)
{
    if (!FPainter || Text.isEmpty())
        return;
    const TGPStringFormat& fmt = FormatOrDefault(Format);
    const auto kept = TGPTextLayout::Kept(Text, Font.GetFamily(), Font.GetStyle(), Font.GetEmSizeInWorld(*this), Layout, fmt);
    const TGPTextLayout& layout = *kept;
    std::optional<TGPGraphicsState> state;
    if (layout.ClipsToLayout()) {
        state = Save();
        SetClip(Layout, TGPCombineMode::Intersect);
    }
    // A solid colour on an upright, evenly scaled surface goes through the
    // glyph cache; on a printer or PDF it goes as glyph runs however the
    // surface is turned, so the PDF holds text with its characters.
    // Everything else fills the glyph outlines with the brush.
    const QTransform t = WorldToDevice();
    const bool upright = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0
        && std::abs(t.m11() - t.m22()) <= 1e-6 * t.m11();
    bool drawn = false;
    if (FVectorText && t.type() <= QTransform::TxShear && std::abs(t.determinant()) > 0
        && Brush.GetType() == TGPBrushType::Solid && FPainter) {
        const ARGB color = static_cast<const TGPSolidBrush&>(Brush).GetColor();
        BeginDrawing();
        const QPainterPath bars = layout.Decorations();
        // A see-through colour with bars keeps one fill, so the bars do not
        // darken the letters they cross.
        if (GetAlpha(color) == 0) {
            drawn = true;
        } else if (FPainter && (bars.isEmpty() || GetAlpha(color) == 255)) {
            PreparePainter(true);
            if (layout.DrawGlyphRuns(*FPainter, t, ARGBToQColor(color))) {
                if (!bars.isEmpty())
                    FillWorldArea(Brush, bars, true);
                drawn = true;
            }
        }
    } else if (upright && Brush.GetType() == TGPBrushType::Solid && FPainter) {
        const ARGB color = static_cast<const TGPSolidBrush&>(Brush).GetColor();
        BeginDrawing();
        if (FPainter) {
            PreparePainter(true);
            drawn = GetAlpha(color) == 0 || layout.DrawGlyphs(*FPainter, t, ARGBToQColor(color));
        }
    }
    if (!drawn)
        FillWorldArea(Brush, layout.Outlines(), true);
    if (state)
        Restore(*state);
}

void TGPGraphics::DrawString(const QString& Text, const TGPFont& Font, const TGPPointF& Origin,
    const TGPStringFormat* Format, const TGPBrush& Brush)
{
    DrawString(Text, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), Format, Brush);
}

void TGPGraphics::DrawTextPieces(TGPTextPieces& Pieces, const TGPBrush& Brush)
{
    if (!FPainter || Pieces.IsEmpty()) {
        Pieces.Clear();
        return;
    }
    // The glyph-cache branch of DrawString for all pieces at once; what
    // DrawString would draw another way it draws piece by piece.
    const QTransform t = WorldToDevice();
    const bool upright = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0
        && std::abs(t.m11() - t.m22()) <= 1e-6 * t.m11();
    bool drawn = false;
    if (!FVectorText && upright && Brush.GetType() == TGPBrushType::Solid && Pieces.CanDrawGlyphs()) {
        const ARGB color = static_cast<const TGPSolidBrush&>(Brush).GetColor();
        BeginDrawing();
        if (FPainter) {
            PreparePainter(true);
            if (GetAlpha(color) != 0)
                Pieces.DrawGlyphs(*FPainter, t, ARGBToQColor(color));
            drawn = true;
        }
    }
    if (!drawn)
        Pieces.ForEach([&](QStringView Text, const TGPPointF& Origin) {
            DrawString(Text.toString(), Pieces.Font(), Origin, &Pieces.Format(), Brush);
        });
    Pieces.Clear();
}

TGPRectF TGPGraphics::MeasureString(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
    const TGPStringFormat* Format, int* CodepointsFitted, int* LinesFilled) const
{
    const TGPStringFormat& fmt = FormatOrDefault(Format);
    const TGPTextLayout layout(Text, Font.GetFamily(), Font.GetStyle(), Font.GetEmSizeInWorld(*this), Layout, fmt);
    if (CodepointsFitted)
        *CodepointsFitted = layout.GetCodepointsFitted();
    if (LinesFilled)
        *LinesFilled = layout.GetLinesFilled();
    return layout.GetBounds();
}

float TGPGraphics::MeasureStringHeight(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
    const TGPStringFormat* Format) const
{
    const TGPStringFormat& fmt = FormatOrDefault(Format);
    const double filled = TGPTextLayout::FilledHeight(Text, Font.GetFamily(), Font.GetStyle(),
        Font.GetEmSizeInWorld(*this), Layout, fmt);
    if (filled >= 0)
        return float(filled);
    return MeasureString(Text, Font, Layout, Format).Height;
}

TGPRectF TGPGraphics::MeasureString(const QString& Text, const TGPFont& Font, const TGPPointF& Origin,
    const TGPStringFormat* Format) const
{
    return MeasureString(Text, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), Format);
}

std::vector<TGPRegion> TGPGraphics::MeasureCharacterRanges(const QString& Text, const TGPFont& Font,
    const TGPRectF& Layout, const TGPStringFormat& Format) const
{
    const TGPTextLayout layout(Text, Font.GetFamily(), Font.GetStyle(), Font.GetEmSizeInWorld(*this), Layout, Format);
    return layout.RangeRegions(Format.GetMeasurableCharacterRanges());
}
