#include "platform/gdiplus/MetafileCanvas.h"

#include "platform/gdiplus/DeviceCut.h"

#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/SimulatedStyle.h"
#include "platform/fonts/TFontCatalog.h"

#include <QCoreApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QThread>
#include <cmath>
#include <limits>

namespace {

constexpr quint32 StockBit = 0x80000000u;
// Device pixels of a cosmetic pen and a bound on pen widths and text sizes,
// so that a damaged file cannot ask the painter for absurd work.
constexpr double MaxDeviceLength = 1e6;
constexpr double RawFontSize = 256;
// The widest pen the painter takes; a wider pen strokes the path drawn
// smaller by the factor that brings it within.
constexpr double MaxPainterPenWidth = 16384;

// The least a unit length grows by T in any direction (its smallest
// singular value).
double SmallestStretch(const QTransform& T)
{
    const double A = T.m11(), B = T.m12(), C = T.m21(), D = T.m22();
    const double Sum = A * A + B * B + C * C + D * D;
    const double Det = std::fabs(A * D - B * C);
    const double Largest = std::sqrt((Sum + std::sqrt(std::max(0.0, Sum * Sum - 4 * Det * Det))) / 2);
    return Largest > 0 ? Det / Largest : 0;
}

// How many times more T stretches in its most stretched direction than in
// its least (infinite where it flattens a direction away).
double StretchRatio(const QTransform& T)
{
    const double A = T.m11(), B = T.m12(), C = T.m21(), D = T.m22();
    const double Sum = A * A + B * B + C * C + D * D;
    const double Det = std::fabs(A * D - B * C);
    const double Largest2 = (Sum + std::sqrt(std::max(0.0, Sum * Sum - 4 * Det * Det))) / 2;
    return Det > 0 ? Largest2 / Det : std::numeric_limits<double>::infinity();
}

// A mapping that stretches a thousand times more one way than the other
// makes no drawing anyone designs: there the round ends of dashes, each a
// sliver across the whole page, are drawn square (Qt's raster fill takes
// seconds for thousands of them, whatever their slope).
constexpr double MostStretchForRoundEnds = 1000;

// Whether round ends of a pen Width wide on the straight lines of Path show
// as square ends wherever Reach device units from the lines can show: a pen
// stretched far more across its line than the device reaches leaves only
// the flat middle of each round end in view, less than a quarter of a
// device pixel from the square end. Qt's raster fill takes seconds for
// thousands of such ends on a dashed line (a metafile's pen of a few units
// in a mapping stretched ten thousand times in one direction).
bool RoundEndsShowSquare(const QPainterPath& Path, double Width, const QTransform& T, double Reach)
{
    const double Half = Width / 2;
    for (int I = 1; I < Path.elementCount(); ++I) {
        const QPainterPath::Element E = Path.elementAt(I);
        if (E.isMoveTo())
            continue;
        const QPointF D = QPointF(E) - QPointF(Path.elementAt(I - 1));
        const double Length = std::hypot(D.x(), D.y());
        if (!(Length > 0))
            continue;
        const double Ux = D.x() / Length, Uy = D.y() / Length;
        const double Along = std::hypot(T.m11() * Ux + T.m21() * Uy, T.m12() * Ux + T.m22() * Uy);
        const double Across = std::hypot(T.m21() * Ux - T.m11() * Uy, T.m22() * Ux - T.m12() * Uy);
        if (!(Across > 0) || !std::isfinite(Along))
            return false;
        const double Shown = std::min(Half, Reach / Across);
        const double Gap = (Half - std::sqrt(std::max(0.0, Half * Half - Shown * Shown))) * Along;
        if (!(Gap < 0.25))
            return false;
    }
    return true;
}

// Whether Path holds straight lines only.
bool IsStraight(const QPainterPath& Path)
{
    for (int I = 0; I < Path.elementCount(); ++I)
        if (Path.elementAt(I).type == QPainterPath::CurveToElement)
            return false;
    return true;
}

// Path with its curves as lines, flattened as they show through T (which
// is invertible), in Path's own coordinates.
QPainterPath Flattened(const QPainterPath& Path, const QTransform& T)
{
    bool Invertible = false;
    const QTransform Back = T.inverted(&Invertible);
    if (!Invertible)
        return Path;
    QPainterPath Lines;
    Lines.setFillRule(Path.fillRule());
    for (const QPolygonF& Figure : Path.toSubpathPolygons(T)) {
        Lines.addPolygon(Back.map(Figure));
        if (Figure.size() > 2 && Figure.isClosed())
            Lines.closeSubpath();
    }
    return Lines;
}

bool Finite(double V)
{
    return std::isfinite(V) && std::fabs(V) < 1e12;
}

// The font of a metafile's text: the face the catalog answers for the
// family, its raw font from the platform font layer (the one shared face
// font, unhinted) at RawFontSize, and what of bold and italic the face lacks
// and the glyphs get simulated.
struct TMfFace
{
    QRawFont Raw;
    gdi::TSimulatedStyle Simulated;
    std::shared_ptr<const gdi::TFontFace> File; // the face the raw font is made of
};

// One face per family and style for the whole run of the program, kept on
// the interface thread (raw fonts belong to the thread that made them);
// emptied when the application ends, before the font machinery is gone.
QHash<QString, TMfFace>* FaceCache = nullptr;

TMfFace BuildFace(const TMfFont& F, bool Bold)
{
    TMfFace Result;
    gdi::TFontMatch M;
    if (!gdi::TFontCatalog::Match(F.Face.isEmpty() ? QStringLiteral("Arial") : F.Face, Bold, F.Italic, M))
        return Result;
    const std::shared_ptr<const gdi::TFontFace> Face = gdi::TFontFace::Open(M.FilePath, M.Index);
    if (!Face)
        return Result;
    Result.Raw = gdi::RawFontOfFace(*Face, RawFontSize);
    Result.File = Face;
    Result.Simulated = gdi::SimulatedStyleOf(*Face, Bold, F.Italic);
    return Result;
}

TMfFace FaceFor(const TMfFont& F)
{
    const bool Bold = F.Weight >= 600;
    const QCoreApplication* App = QCoreApplication::instance();
    if (!App || QThread::currentThread() != App->thread())
        return BuildFace(F, Bold);
    if (!FaceCache) {
        FaceCache = new QHash<QString, TMfFace>;
        qAddPostRoutine([] {
            delete FaceCache;
            FaceCache = nullptr;
        });
    }
    const QString Key = F.Face + QLatin1Char('|') + QString::number(int(Bold)) + QString::number(int(F.Italic));
    auto It = FaceCache->constFind(Key);
    if (It != FaceCache->constEnd())
        return *It;
    const TMfFace Face = BuildFace(F, Bold);
    if (FaceCache->size() > 64)
        FaceCache->clear();
    FaceCache->insert(Key, Face);
    return Face;
}

} // namespace

TMetafileCanvas::TMetafileCanvas(QPainter& Painter, const QRectF& Frame, const QRectF& Target) : FPainter(Painter)
{
    FPainter.save();
    const QTransform Orig = FPainter.transform();
    if (FPainter.hasClipping()) {
        FBaseClip = Orig.map(FPainter.clipPath());
        FHasBaseClip = true;
    }
    const double Fw = Frame.width() != 0 ? Frame.width() : 1;
    const double Fh = Frame.height() != 0 ? Frame.height() : 1;
    const QTransform FrameToTarget = QTransform::fromTranslate(-Frame.left(), -Frame.top())
        * QTransform::fromScale(Target.width() / Fw, Target.height() / Fh)
        * QTransform::fromTranslate(Target.left(), Target.top());
    FDeviceToPainter = FrameToTarget * Orig;
    FPainter.setRenderHint(QPainter::Antialiasing, true);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Playing starts with the clip of the target rectangle, as the picture
    // never draws outside its frame.
    S.HasClip = true;
    S.Clip.addRect(Frame);
    ApplyClip();
}

TMetafileCanvas::~TMetafileCanvas()
{
    FPainter.restore();
}

void TMetafileCanvas::SetDeviceResolution(double PixelsPerMMX, double PixelsPerMMY)
{
    if (Finite(PixelsPerMMX) && PixelsPerMMX > 0)
        FPxPerMMX = PixelsPerMMX;
    if (Finite(PixelsPerMMY) && PixelsPerMMY > 0)
        FPxPerMMY = PixelsPerMMY;
}

// ------------------------------------------------------------------ objects

void TMetafileCanvas::SetObjectCount(quint32 Count)
{
    FObjects.assign(std::min<quint32>(Count, 65536), TObject());
}

void TMetafileCanvas::CreatePen(quint32 Index, const TMfPen& Pen)
{
    if (Index < FObjects.size()) {
        FObjects[Index] = TObject();
        FObjects[Index].K = TObject::Pen;
        FObjects[Index].P = Pen;
    }
}

void TMetafileCanvas::CreateBrush(quint32 Index, const TMfBrush& Brush)
{
    if (Index < FObjects.size()) {
        FObjects[Index] = TObject();
        FObjects[Index].K = TObject::Brush;
        FObjects[Index].B = Brush;
    }
}

void TMetafileCanvas::CreateFont(quint32 Index, const TMfFont& Font)
{
    if (Index < FObjects.size()) {
        FObjects[Index] = TObject();
        FObjects[Index].K = TObject::Font;
        FObjects[Index].F = Font;
    }
}

void TMetafileCanvas::CreatePlaceholder(quint32 Index)
{
    if (Index < FObjects.size()) {
        FObjects[Index] = TObject();
        FObjects[Index].K = TObject::Other;
    }
}

void TMetafileCanvas::CreateRegion(quint32 Index, const QPainterPath& Region)
{
    if (Index < FObjects.size()) {
        FObjects[Index] = TObject();
        FObjects[Index].K = TObject::Region;
        FObjects[Index].R = Region;
    }
}

quint32 TMetafileCanvas::FirstFreeSlot() const
{
    for (size_t I = 0; I < FObjects.size(); ++I)
        if (FObjects[I].K == TObject::None)
            return quint32(I);
    return quint32(FObjects.size());
}

void TMetafileCanvas::SelectObject(quint32 Index)
{
    if (Index & StockBit) {
        switch (Index & ~StockBit) {
        case 0: S.Brush = TMfBrush{0, Qt::white, 0, {}}; break;
        case 1: S.Brush = TMfBrush{0, QColor(192, 192, 192), 0, {}}; break;
        case 2: S.Brush = TMfBrush{0, QColor(128, 128, 128), 0, {}}; break;
        case 3: S.Brush = TMfBrush{0, QColor(64, 64, 64), 0, {}}; break;
        case 4: S.Brush = TMfBrush{0, Qt::black, 0, {}}; break;
        case 5: S.Brush = TMfBrush{1, Qt::black, 0, {}}; break;
        case 6: S.Pen = TMfPen{0, 0, Qt::white, {}}; break;
        case 7: S.Pen = TMfPen{0, 0, Qt::black, {}}; break;
        case 8: S.Pen = TMfPen{5, 0, Qt::black, {}}; break;
        case 10: case 11: case 12: case 13: case 14: case 16: case 17: S.Font = TMfFont(); break;
        default: break;
        }
        return;
    }
    if (Index >= FObjects.size())
        return;
    const TObject& O = FObjects[Index];
    switch (O.K) {
    case TObject::Pen: S.Pen = O.P; break;
    case TObject::Brush: S.Brush = O.B; break;
    case TObject::Font: S.Font = O.F; break;
    case TObject::Region: SelectClipRegion(O.R, 5); break;
    default: break;
    }
}

void TMetafileCanvas::DeleteObject(quint32 Index)
{
    if (!(Index & StockBit) && Index < FObjects.size())
        FObjects[Index] = TObject();
}

// -------------------------------------------------------------------- state

void TMetafileCanvas::SaveDC()
{
    if (FSaved.size() < 4096)
        FSaved.push_back(S);
}

void TMetafileCanvas::RestoreDC(int Which)
{
    const qint64 N = qint64(FSaved.size());
    const qint64 Index = Which < 0 ? N + Which : qint64(Which) - 1;
    if (Index < 0 || Index >= N)
        return;
    S = FSaved[size_t(Index)];
    FSaved.resize(size_t(Index));
    ApplyClip();
}

void TMetafileCanvas::SetMapMode(int Mode)
{
    if (Mode >= 1 && Mode <= 8)
        S.MapMode = Mode;
}

namespace {

void SetOrigin(QPointF& Origin, double X, double Y)
{
    if (Finite(X) && Finite(Y))
        Origin = QPointF(X, Y);
}

void SetExtent(QSizeF& Extent, double X, double Y)
{
    if (Finite(X) && Finite(Y) && X != 0 && Y != 0)
        Extent = QSizeF(X, Y);
}

} // namespace

void TMetafileCanvas::SetWindowOrg(double X, double Y) { SetOrigin(S.WinOrg, X, Y); }
void TMetafileCanvas::SetWindowExt(double X, double Y) { SetExtent(S.WinExt, X, Y); }
void TMetafileCanvas::SetViewportOrg(double X, double Y) { SetOrigin(S.VpOrg, X, Y); }
void TMetafileCanvas::SetViewportExt(double X, double Y) { SetExtent(S.VpExt, X, Y); }

void TMetafileCanvas::ScaleWindowExt(double XNum, double XDen, double YNum, double YDen)
{
    if (XDen != 0 && YDen != 0)
        SetWindowExt(S.WinExt.width() * XNum / XDen, S.WinExt.height() * YNum / YDen);
}

void TMetafileCanvas::ScaleViewportExt(double XNum, double XDen, double YNum, double YDen)
{
    if (XDen != 0 && YDen != 0)
        SetViewportExt(S.VpExt.width() * XNum / XDen, S.VpExt.height() * YNum / YDen);
}

QTransform TMetafileCanvas::MakeSafe(const QTransform& T)
{
    const double V[] = {T.m11(), T.m12(), T.m21(), T.m22(), T.dx(), T.dy()};
    for (double X : V)
        if (!Finite(X))
            return QTransform();
    if (std::fabs(T.determinant()) < 1e-12)
        return QTransform();
    return T;
}

void TMetafileCanvas::SetWorldTransform(const QTransform& T)
{
    S.World = MakeSafe(T);
}

void TMetafileCanvas::ModifyWorldTransform(const QTransform& T, int Mode)
{
    switch (Mode) {
    case 1: S.World = QTransform(); break;
    case 2: S.World = MakeSafe(T * S.World); break;
    case 3: S.World = MakeSafe(S.World * T); break;
    case 4: S.World = MakeSafe(T); break;
    default: break;
    }
}

QTransform TMetafileCanvas::LogicalToDevice() const
{
    double Sx = 1, Sy = 1;
    switch (S.MapMode) {
    case 2: Sx = FPxPerMMX * 0.1; Sy = -FPxPerMMY * 0.1; break;
    case 3: Sx = FPxPerMMX * 0.01; Sy = -FPxPerMMY * 0.01; break;
    case 4: Sx = FPxPerMMX * 0.254; Sy = -FPxPerMMY * 0.254; break;
    case 5: Sx = FPxPerMMX * 0.0254; Sy = -FPxPerMMY * 0.0254; break;
    case 6: Sx = FPxPerMMX * 25.4 / 1440; Sy = -FPxPerMMY * 25.4 / 1440; break;
    case 7:
    case 8:
        Sx = S.VpExt.width() / S.WinExt.width();
        Sy = S.VpExt.height() / S.WinExt.height();
        if (S.MapMode == 7) {
            const double M = std::min(std::fabs(Sx), std::fabs(Sy));
            Sx = std::copysign(M, Sx);
            Sy = std::copysign(M, Sy);
        }
        break;
    default: break;
    }
    const QTransform Page = QTransform::fromTranslate(-S.WinOrg.x(), -S.WinOrg.y()) * QTransform::fromScale(Sx, Sy)
        * QTransform::fromTranslate(S.VpOrg.x(), S.VpOrg.y());
    return MakeSafe(S.World * Page);
}

double TMetafileCanvas::LogicalToDeviceScaleY() const
{
    const QTransform T = LogicalToDevice();
    return std::hypot(T.m21(), T.m22());
}

void TMetafileCanvas::UsePainterTransform()
{
    FPainter.setTransform(LogicalToDevice() * FDeviceToPainter);
}

// --------------------------------------------------------------------- clip

void TMetafileCanvas::ApplyClip()
{
    FPainter.setTransform(QTransform());
    const QPaintDevice* Device = FPainter.device();
    FShows = Device ? QRectF(0, 0, Device->width(), Device->height()) : QRectF(-MaxDeviceLength, -MaxDeviceLength,
                                                                                2 * MaxDeviceLength,
                                                                                2 * MaxDeviceLength);
    const QRectF Whole = FShows.adjusted(-2, -2, 2, 2);
    if (!S.HasClip) {
        if (FHasBaseClip) {
            FPainter.setClipPath(FBaseClip);
            FShows &= FBaseClip.controlPointRect();
        } else {
            FPainter.setClipping(false);
        }
        FShows.adjust(-2, -2, 2, 2);
        return;
    }
    QPainterPath Clip = FDeviceToPainter.map(S.Clip);
    // A clip reaching far beyond the device is cut to it, as the painter
    // turns the clip into rows of the device.
    if (DeviceCut::ReachesFar(Clip.controlPointRect(), Whole))
        Clip = DeviceCut::Area(Clip, QTransform(), Whole);
    FShows &= Clip.controlPointRect();
    // The painter intersects the picture's clip with the clip it was played
    // under: the two are often the same figure (the frame of a picture
    // stretched over its field), and in a turned world a path intersection
    // of two figures whose edges lie a rounding error apart cuts or moves
    // those edges, differently on every device.
    if (FHasBaseClip) {
        FShows &= FBaseClip.controlPointRect();
        FPainter.setClipPath(FBaseClip);
        FPainter.setClipPath(Clip, Qt::IntersectClip);
    } else {
        FPainter.setClipPath(Clip);
    }
    FShows.adjust(-2, -2, 2, 2);
}

void TMetafileCanvas::SelectClipRegion(const QPainterPath& DeviceRegion, int Mode, bool IsNull)
{
    if (Mode == 5 && IsNull) {
        S.HasClip = false;
        S.Clip = QPainterPath();
        ApplyClip();
        return;
    }
    QPainterPath Old = S.Clip;
    if (!S.HasClip) {
        // No clip is the whole plane: operations with it reduce to these.
        Old = QPainterPath();
        Old.addRect(QRectF(-MaxDeviceLength, -MaxDeviceLength, 2 * MaxDeviceLength, 2 * MaxDeviceLength));
    }
    switch (Mode) {
    case 1: S.Clip = Old.intersected(DeviceRegion); break;
    case 2: S.Clip = Old.united(DeviceRegion); break;
    case 3: S.Clip = Old.united(DeviceRegion).subtracted(Old.intersected(DeviceRegion)); break;
    case 4: S.Clip = Old.subtracted(DeviceRegion); break;
    case 5: S.Clip = DeviceRegion; break;
    default: return;
    }
    S.HasClip = true;
    ApplyClip();
}

void TMetafileCanvas::IntersectClipRect(const QRectF& Logical)
{
    QPainterPath P;
    P.addRect(Logical.normalized());
    SelectClipRegion(LogicalToDevice().map(P), 1);
}

void TMetafileCanvas::ExcludeClipRect(const QRectF& Logical)
{
    QPainterPath P;
    P.addRect(Logical.normalized());
    SelectClipRegion(LogicalToDevice().map(P), 4);
}

void TMetafileCanvas::OffsetClip(double Dx, double Dy)
{
    if (!S.HasClip || !Finite(Dx) || !Finite(Dy))
        return;
    const QTransform T = LogicalToDevice();
    const QPointF D = T.map(QPointF(Dx, Dy)) - T.map(QPointF(0, 0));
    S.Clip.translate(D);
    ApplyClip();
}

void TMetafileCanvas::SelectClipPath(int Mode)
{
    QPainterPath P = FPath;
    P.setFillRule(S.FillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    FPath = QPainterPath();
    FInPath = false;
    SelectClipRegion(LogicalToDevice().map(P), Mode);
}

void TMetafileCanvas::SelectClipObject(quint32 Index)
{
    if (Index < FObjects.size() && FObjects[Index].K == TObject::Region)
        SelectClipRegion(FObjects[Index].R, 5);
}

// ------------------------------------------------------------------ drawing

bool TMetafileCanvas::PenVisible() const
{
    return (S.Pen.Style & 0x0F) != 5 && S.Rop2 != 11;
}

bool TMetafileCanvas::BrushVisible(const TMfBrush& B) const
{
    return B.Style != 1 && S.Rop2 != 11;
}

QPen TMetafileCanvas::MakePen() const
{
    if (!PenVisible())
        return Qt::NoPen;
    QColor C = S.Pen.Color;
    if (S.Rop2 == 1)
        C = Qt::black;
    else if (S.Rop2 == 16)
        C = Qt::white;
    QPen P(C);
    P.setWidthF(std::min(PenWidth(), MaxPainterPenWidth));
    const quint32 Style = S.Pen.Style;
    switch (Style & 0x0F) {
    case 1: P.setStyle(Qt::DashLine); break;
    case 2: P.setStyle(Qt::DotLine); break;
    case 3: P.setStyle(Qt::DashDotLine); break;
    case 4: P.setStyle(Qt::DashDotDotLine); break;
    case 7:
        if (!S.Pen.Dashes.empty() && S.Pen.Dashes.size() % 2 == 0)
            P.setDashPattern(QList<qreal>(S.Pen.Dashes.begin(), S.Pen.Dashes.end()));
        break;
    default: break;
    }
    switch (Style & 0x0F00) {
    case 0x100: P.setCapStyle(Qt::SquareCap); break;
    case 0x200: P.setCapStyle(Qt::FlatCap); break;
    default: P.setCapStyle(Qt::RoundCap); break;
    }
    switch (Style & 0xF000) {
    case 0x1000: P.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000:
        P.setJoinStyle(Qt::MiterJoin);
        P.setMiterLimit(S.MiterLimit > 0 && S.MiterLimit < 100 ? S.MiterLimit : 10);
        break;
    default: P.setJoinStyle(Qt::RoundJoin); break;
    }
    return P;
}

double TMetafileCanvas::PenWidth() const
{
    // A width of 0 is one pixel of the reference device.
    const double Scale = std::max(LogicalToDeviceScaleY(), 1e-9);
    double W = S.Pen.Width;
    if (!(W * Scale >= 1))
        W = 1 / Scale;
    return std::min(W, MaxDeviceLength / Scale);
}

void TMetafileCanvas::FillCut(const QPainterPath& Path, const QBrush& Brush)
{
    const QTransform T = FPainter.transform();
    const QRectF Bounds = T.mapRect(Path.controlPointRect());
    // What lies wholly beyond the device shows nothing.
    if (!DeviceCut::Meets(Bounds, FShows))
        return;
    if (DeviceCut::ReachesFar(Bounds, FShows))
        FPainter.fillPath(DeviceCut::Area(Path, T, FShows), Brush);
    else
        FPainter.fillPath(Path, Brush);
}

namespace {

// Whether every figure of the path ends where it starts.
bool AllClosed(const QPainterPath& Path)
{
    QPointF Start;
    for (int I = 0; I < Path.elementCount(); ++I) {
        const QPainterPath::Element E = Path.elementAt(I);
        if (E.isMoveTo()) {
            if (I > 0 && QPointF(Path.elementAt(I - 1)) != Start)
                return false;
            Start = E;
        }
    }
    return Path.elementCount() == 0 || QPointF(Path.elementAt(Path.elementCount() - 1)) == Start;
}

} // namespace

void TMetafileCanvas::StrokeCut(const QPainterPath& Path)
{
    QPen Pen = MakePen();
    QPainterPath P = Path;
    QTransform T = FPainter.transform();
    double Width = PenWidth();
    // A pen whose half reaches from every point of the path beyond all
    // that shows covers what any wider pen covers, and a stroke costs time
    // by its width (its round joins are built of segments by their
    // radius): a wider pen strokes at that width, its dashes as long as
    // they were.
    const double Least = SmallestStretch(T);
    const QRectF Around = T.mapRect(Path.controlPointRect()).united(FShows);
    const double Covering = 2 * (std::hypot(Around.width(), Around.height()) + 2) / Least;
    const bool Covers = Least > 0 && std::isfinite(Covering) && Width > Covering;
    if (Covers) {
        if (Pen.style() != Qt::SolidLine && Pen.style() != Qt::NoPen) {
            QList<qreal> Dashes = Pen.dashPattern();
            for (qreal& D : Dashes)
                D *= Width / Covering;
            Pen.setDashPattern(Dashes);
        }
        Width = Covering;
        Pen.setWidthF(std::min(Width, MaxPainterPenWidth));
    }
    // A first dash at least as long as the whole path draws it as one solid
    // line: the pieces of a path reaching far are then stroked at once, not
    // each on its own with its place in the pattern (seconds for a dashed
    // curve of a pen as wide as the page).
    if (Pen.style() != Qt::SolidLine && Pen.style() != Qt::NoPen && Pen.dashOffset() == 0) {
        const QList<qreal> Dashes = Pen.dashPattern();
        if (!Dashes.isEmpty() && Dashes.front() * Pen.widthF() >= P.length())
            Pen.setStyle(Qt::SolidLine);
    }
    // Such a solid pen covers all that shows: round and mitred joins (the
    // mitre reaches at least half the pen beyond its corner) and the ends of
    // closed figures or of square and round caps reach half the pen from
    // every point of the path. What shows is filled, not stroked (a second
    // at 300 dpi for a curve flattened into many pieces).
    if (Covers && Pen.style() == Qt::SolidLine && Pen.joinStyle() != Qt::BevelJoin &&
        Pen.brush().style() == Qt::SolidPattern && (Pen.capStyle() != Qt::FlatCap || AllClosed(P))) {
        FPainter.save();
        FPainter.resetTransform();
        FPainter.fillRect(FShows, Pen.brush());
        FPainter.restore();
        return;
    }
    // The painter offsets a curve by half the pen and leaves out the
    // pieces whose bend that half goes beyond: a pen wider than the path
    // strokes its curves as the lines of device precision they are drawn
    // with.
    if (Least > 0 && Width * Least > 2 && !IsStraight(P)) {
        const QRectF Extent = T.mapRect(P.controlPointRect());
        if (Width * Least > std::min(Extent.width(), Extent.height()))
            P = Flattened(P, T);
    }
    // A pen wider than the painter takes strokes the path drawn smaller.
    if (Width > MaxPainterPenWidth) {
        const double K = Width / MaxPainterPenWidth;
        P = QTransform::fromScale(1 / K, 1 / K).map(Path);
        T = QTransform::fromScale(K, K) * T;
        Pen.setWidthF(Width / K);
        FPainter.setTransform(T);
    }
    // Dashes of round ends that show as square ones are drawn with square
    // ends (the same picture to a quarter of a device pixel), and so are
    // those of a mapping stretched beyond any design.
    if (Pen.style() != Qt::SolidLine && Pen.capStyle() == Qt::RoundCap &&
        (StretchRatio(T) > MostStretchForRoundEnds ||
         (IsStraight(P) && RoundEndsShowSquare(P, Pen.widthF(), T, std::hypot(FShows.width(), FShows.height()) + 2))))
        Pen.setCapStyle(Qt::SquareCap);
    // What the stroke adds around its line on the device: half the pen
    // at its widest stretch, as far as a mitre or a square end reaches.
    const double Stretch = std::max(std::hypot(T.m11(), T.m12()), std::hypot(T.m21(), T.m22()));
    const double Reach = Pen.widthF() / 2 * Stretch
        * (Pen.joinStyle() == Qt::MiterJoin ? std::max(Pen.miterLimit(), M_SQRT2) : M_SQRT2) + 2;
    const QRectF Shows = FShows.adjusted(-Reach, -Reach, Reach, Reach);
    const QRectF Bounds = T.mapRect(P.controlPointRect());
    if (!DeviceCut::Meets(Bounds, Shows))
        return;
    if (!DeviceCut::ReachesFar(Bounds, Shows)) {
        FPainter.strokePath(P, Pen);
        return;
    }
    const DeviceCut::TLines Lines = DeviceCut::Lines(P, T, Shows);
    FPainter.strokePath(Lines.Whole, Pen);
    // Each piece keeps the place in the dash pattern it has in its figure.
    const bool Dashed = Pen.style() != Qt::SolidLine;
    QPainterPath Solid;
    for (const DeviceCut::TLines::TPiece& Piece : Lines.Pieces) {
        QPainterPath Line;
        Line.addPolygon(Piece.Points);
        if (!Dashed) {
            Solid.addPath(Line);
            continue;
        }
        Pen.setDashOffset(Piece.Start / Pen.widthF());
        FPainter.strokePath(Line, Pen);
    }
    if (!Solid.isEmpty())
        FPainter.strokePath(Solid, Pen);
}

QBrush TMetafileCanvas::MakeBrush(const TMfBrush& B) const
{
    switch (B.Style) {
    case 1: return Qt::NoBrush;
    case 2: {
        static const Qt::BrushStyle Hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(B.Color, B.Hatch >= 0 && B.Hatch < 6 ? Hatches[B.Hatch] : Qt::SolidPattern);
    }
    case 3:
        if (!B.Pattern.isNull())
            return QBrush(B.Pattern);
        return QBrush(B.Color);
    default: return QBrush(B.Color);
    }
}

void TMetafileCanvas::Draw(const QPainterPath& Path, bool Fill, bool Stroke)
{
    if (FInPath) {
        FPath.addPath(Path);
        return;
    }
    QPainterPath P = Path;
    P.setFillRule(S.FillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    UsePainterTransform();
    if (Fill && BrushVisible(S.Brush)) {
        if (S.Brush.Style == 2 && S.BkMode == 2)
            FillCut(P, S.BkColor);
        FillCut(P, MakeBrush(S.Brush));
    }
    if (Stroke && PenVisible())
        StrokeCut(P);
}

void TMetafileCanvas::MoveTo(QPointF P)
{
    S.Cur = P;
    if (FInPath)
        FPath.moveTo(P);
}

void TMetafileCanvas::LineTo(QPointF P)
{
    if (FInPath) {
        if (FPath.elementCount() == 0)
            FPath.moveTo(S.Cur);
        FPath.lineTo(P);
    } else {
        QPainterPath L(S.Cur);
        L.lineTo(P);
        Draw(L, false, true);
    }
    S.Cur = P;
}

namespace {

// The figures as lines, each closed or open.
QPainterPath Figures(const std::vector<std::vector<QPointF>>& Polys, bool Closed)
{
    QPainterPath P;
    for (const auto& Poly : Polys) {
        if (Poly.empty())
            continue;
        P.moveTo(Poly[0]);
        for (size_t I = 1; I < Poly.size(); ++I)
            P.lineTo(Poly[I]);
        if (Closed)
            P.closeSubpath();
    }
    return P;
}

} // namespace

void TMetafileCanvas::Polyline(const std::vector<QPointF>& Pts)
{
    PolyPolyline({Pts});
}

void TMetafileCanvas::PolylineTo(const std::vector<QPointF>& Pts)
{
    if (Pts.empty())
        return;
    std::vector<QPointF> Line{S.Cur};
    Line.insert(Line.end(), Pts.begin(), Pts.end());
    if (FInPath) {
        if (FPath.elementCount() == 0)
            FPath.moveTo(S.Cur);
        for (const QPointF& P : Pts)
            FPath.lineTo(P);
    } else {
        Draw(Figures({Line}, false), false, true);
    }
    S.Cur = Pts.back();
}

void TMetafileCanvas::Polygon(const std::vector<QPointF>& Pts)
{
    PolyPolygon({Pts});
}

void TMetafileCanvas::PolyPolygon(const std::vector<std::vector<QPointF>>& Polys)
{
    Draw(Figures(Polys, true), true, true);
}

void TMetafileCanvas::PolyPolyline(const std::vector<std::vector<QPointF>>& Polys)
{
    Draw(Figures(Polys, false), false, true);
}

void TMetafileCanvas::PolyBezier(const std::vector<QPointF>& Pts)
{
    if (Pts.empty())
        return;
    QPainterPath P(Pts[0]);
    for (size_t I = 1; I + 2 < Pts.size(); I += 3)
        P.cubicTo(Pts[I], Pts[I + 1], Pts[I + 2]);
    Draw(P, false, true);
}

void TMetafileCanvas::PolyBezierTo(const std::vector<QPointF>& Pts)
{
    if (Pts.size() < 3)
        return;
    QPainterPath Own(S.Cur);
    QPainterPath& P = FInPath ? FPath : Own;
    if (FInPath && FPath.elementCount() == 0)
        FPath.moveTo(S.Cur);
    for (size_t I = 0; I + 2 < Pts.size(); I += 3)
        P.cubicTo(Pts[I], Pts[I + 1], Pts[I + 2]);
    if (!FInPath)
        Draw(Own, false, true);
    S.Cur = Pts[(Pts.size() / 3) * 3 - 1];
}

void TMetafileCanvas::Rectangle(const QRectF& R)
{
    QPainterPath P;
    P.addRect(R.normalized());
    Draw(P, true, true);
}

void TMetafileCanvas::RoundRect(const QRectF& R, double W, double H)
{
    QPainterPath P;
    P.addRoundedRect(R.normalized(), std::fabs(W) / 2, std::fabs(H) / 2);
    Draw(P, true, true);
}

void TMetafileCanvas::Ellipse(const QRectF& R)
{
    QPainterPath P;
    P.addEllipse(R.normalized());
    Draw(P, true, true);
}

QPainterPath TMetafileCanvas::ArcPath(const QRectF& Box, QPointF Start, QPointF End, int Kind, QPointF* EndPoint) const
{
    const QRectF R = Box.normalized();
    const QPointF C = R.center();
    const double Rx = std::max(R.width() / 2, 1e-9), Ry = std::max(R.height() / 2, 1e-9);
    // Angles of the rays to the two points, as angles of the ellipse's
    // parameter, counter-clockwise on a y-down surface.
    const double A0 = std::atan2(-(Start.y() - C.y()) / Ry, (Start.x() - C.x()) / Rx) * 180 / M_PI;
    const double A1 = std::atan2(-(End.y() - C.y()) / Ry, (End.x() - C.x()) / Rx) * 180 / M_PI;
    double Sweep = A1 - A0;
    if (S.ArcClockwise) {
        while (Sweep >= 0)
            Sweep -= 360;
    } else {
        while (Sweep <= 0)
            Sweep += 360;
    }
    QPainterPath P;
    if (Kind == 3)
        P.moveTo(C);
    else
        P.arcMoveTo(R, A0);
    P.arcTo(R, A0, Sweep);
    if (Kind >= 2)
        P.closeSubpath();
    if (EndPoint) {
        QPainterPath E;
        E.arcMoveTo(R, A0 + Sweep);
        *EndPoint = E.currentPosition();
    }
    return P;
}

void TMetafileCanvas::Arc(const QRectF& R, QPointF Start, QPointF End, int Kind)
{
    QPointF EndPoint;
    QPainterPath P = ArcPath(R, Start, End, Kind, &EndPoint);
    if (Kind == 1) {
        QPainterPath L(S.Cur);
        L.lineTo(P.elementAt(0));
        L.connectPath(P);
        P = L;
        S.Cur = EndPoint;
    }
    if (FInPath && Kind == 1) {
        if (FPath.elementCount() == 0)
            FPath.moveTo(P.elementAt(0));
        FPath.connectPath(P);
        return;
    }
    Draw(P, Kind >= 2, true);
}

void TMetafileCanvas::AngleArc(QPointF Centre, double Radius, double Start, double Sweep)
{
    if (!Finite(Radius) || !Finite(Start) || !Finite(Sweep))
        return;
    const QRectF R(Centre.x() - Radius, Centre.y() - Radius, 2 * Radius, 2 * Radius);
    QPainterPath A;
    A.arcMoveTo(R, Start);
    QPainterPath P(S.Cur);
    P.lineTo(A.currentPosition());
    P.arcTo(R, Start, std::clamp(Sweep, -3600.0, 3600.0));
    S.Cur = P.currentPosition();
    if (FInPath) {
        if (FPath.elementCount() == 0)
            FPath.moveTo(P.elementAt(0));
        FPath.connectPath(P);
        return;
    }
    Draw(P, false, true);
}

void TMetafileCanvas::FillRegion(const QPainterPath& DeviceRegion, quint32 BrushIndex)
{
    if (BrushIndex >= FObjects.size() || FObjects[BrushIndex].K != TObject::Brush)
        return;
    FPainter.setTransform(FDeviceToPainter);
    FillCut(DeviceRegion, MakeBrush(FObjects[BrushIndex].B));
}

void TMetafileCanvas::FillRegionWithCurrentBrush(const QPainterPath& DeviceRegion)
{
    if (!BrushVisible(S.Brush))
        return;
    FPainter.setTransform(FDeviceToPainter);
    FillCut(DeviceRegion, MakeBrush(S.Brush));
}

void TMetafileCanvas::SetPixel(QPointF P, QColor C)
{
    FPainter.setTransform(FDeviceToPainter);
    const QPointF D = LogicalToDevice().map(P);
    FPainter.fillRect(QRectF(std::floor(D.x()), std::floor(D.y()), 1, 1), C);
}

void TMetafileCanvas::TextOut(QPointF P, const QString& Text, const std::vector<double>& Dx, quint32 Options,
                              const QRectF& Rect)
{
    const QTransform L2D = LogicalToDevice();
    if ((S.TextAlign & 1) != 0)
        P = S.Cur;
    if (Options & 2) {
        UsePainterTransform();
        const QRectF Part = ShownPart(Rect.normalized());
        if (!Part.isEmpty())
            FPainter.fillRect(Part, S.BkColor);
    }
    if (Text.isEmpty())
        return;
    const TMfFace Face = FaceFor(S.Font);
    const QRawFont& Raw = Face.Raw;
    if (!Raw.isValid())
        return;
    const QPointF O = L2D.map(QPointF(0, 0));
    const QPointF Xv = L2D.map(QPointF(1, 0)) - O;
    const double ScaleX = std::hypot(Xv.x(), Xv.y());
    const double ScaleY = LogicalToDeviceScaleY();
    const double Asc = Raw.ascent(), Desc = Raw.descent();
    double Em = S.Font.Height < 0 ? -S.Font.Height
        : S.Font.Height > 0 ? S.Font.Height * RawFontSize / std::max(Asc + Desc, 1.0)
                            : 12 / std::max(ScaleY, 1e-9);
    const double EmDev = Em * ScaleY;
    if (!(EmDev > 0) || EmDev > MaxDeviceLength)
        return;
    const double K = EmDev / RawFontSize;

    const QList<quint32> Glyphs = Raw.glyphIndexesForString(Text);
    const QList<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
    // Positions along the baseline in device units; the glyph count may
    // differ from the characters of a string with surrogate pairs.
    std::vector<double> X(size_t(Glyphs.size()) + 1, 0.0);
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        const double Adv = size_t(I) < Dx.size() ? Dx[size_t(I)] * ScaleX
                                                 : Advances.value(I).x() * K + S.CharExtra * ScaleX;
        X[size_t(I) + 1] = X[size_t(I)] + Adv;
    }
    const double Width = X.back();
    // A character whose given advance is 0 belongs to the glyph cluster of
    // the one before (a writer that drew a ligature such as "fi" gives the
    // cluster's advance to its first character): the cluster keeps its
    // place and width, its characters stand at their own advances in it.
    std::vector<double> At(X.begin(), X.end() - 1);
    for (qsizetype I = 1; I < Glyphs.size() && size_t(I) < Dx.size(); ++I)
        if (Dx[size_t(I)] == 0 && Dx[size_t(I) - 1] != 0)
            for (qsizetype J = I; J < Glyphs.size() && size_t(J) < Dx.size() && (J == I || Dx[size_t(J)] == 0); ++J)
                At[size_t(J)] = At[size_t(J) - 1] + Advances.value(J - 1).x() * K;
    double Xoff = 0, Yoff = 0;
    switch (S.TextAlign & 6) {
    case 6: Xoff = -Width / 2; break;
    case 2: Xoff = -Width; break;
    default: break;
    }
    switch (S.TextAlign & 24) {
    case 24: break; // baseline
    case 8: Yoff = -Desc * K; break;
    default: Yoff = Asc * K; break;
    }
    // Text stands upright on the device; it turns by the escapement and by
    // a turning world transform.
    double Angle = -S.Font.Escapement / 10.0;
    if (S.World.isRotating())
        Angle += std::atan2(Xv.y(), Xv.x()) * 180 / M_PI;
    const QPointF D = L2D.map(P);
    const QTransform TextToDevice = QTransform().rotate(Angle) * QTransform::fromTranslate(D.x(), D.y());

    QPainterPath Glyph;
    auto AddGlyph = [&](quint32 Index, double GlyphX, double GlyphY) {
        QPainterPath G = Raw.pathForGlyph(Index);
        if (G.isEmpty())
            return;
        gdi::SimulateStyle(G, Face.Simulated, RawFontSize);
        G = QTransform::fromScale(K, K).map(G);
        G.translate(GlyphX + Xoff, GlyphY + Yoff);
        Glyph.addPath(G);
    };
    if ((S.TextAlign & 0x100) != 0 && Face.File) {
        // Right-to-left reading: the text is in logical order, shaped right
        // to left (joining forms, ligatures, marks) and placed from the
        // right, each character's cluster in the span its given advance
        // gives it, the first character at the right end.
        const std::vector<gdi::TShapedGlyph> Shaped = Face.File->ShapeRun(Text, true);
        const double Kf = EmDev / std::max<int>(1, Face.File->UnitsPerEm());
        const size_t N = size_t(Text.size());
        std::vector<double> CharWidth(N, 0.0);
        if (Dx.size() >= N) {
            for (size_t I = 0; I < N; ++I)
                CharWidth[I] = Dx[I] * ScaleX;
        } else {
            for (const gdi::TShapedGlyph& G : Shaped)
                if (G.Cluster < N)
                    CharWidth[G.Cluster] += G.Advance * Kf + S.CharExtra * ScaleX;
        }
        // the right edge of each character's span, measured from the left
        std::vector<double> RightOf(N + 1, 0.0);
        double Total = 0;
        for (double W : CharWidth)
            Total += W;
        double Used = 0;
        for (size_t I = 0; I < N; ++I) {
            RightOf[I] = Total - Used;
            Used += CharWidth[I];
        }
        RightOf[N] = 0;
        // glyphs of one cluster stand together at its right edge
        size_t I = 0;
        while (I < Shaped.size()) {
            size_t J = I;
            double Advance = 0;
            while (J < Shaped.size() && Shaped[J].Cluster == Shaped[I].Cluster) {
                Advance += Shaped[J].Advance * Kf;
                ++J;
            }
            const size_t Cluster = std::min<size_t>(Shaped[I].Cluster, N);
            double GlyphX = RightOf[Cluster] - Advance;
            for (size_t G = I; G < J; ++G) {
                AddGlyph(Shaped[G].Glyph, GlyphX + Shaped[G].OffsetX * Kf, -Shaped[G].OffsetY * Kf);
                GlyphX += Shaped[G].Advance * Kf;
            }
            I = J;
        }
    } else {
        for (qsizetype I = 0; I < Glyphs.size(); ++I)
            AddGlyph(Glyphs[I], At[size_t(I)], 0);
    }
    const double Line = std::max(Raw.lineThickness() * K, 0.5);
    if (S.Font.Underline)
        Glyph.addRect(QRectF(Xoff, Yoff + Raw.underlinePosition() * K, Width, Line));
    if (S.Font.StrikeOut)
        Glyph.addRect(QRectF(Xoff, Yoff - Raw.xHeight() * K / 2, Width, Line));
    Glyph.setFillRule(Qt::WindingFill);

    FPainter.save();
    if (Options & 4) {
        QPainterPath Clip;
        Clip.addRect(Rect.normalized());
        UsePainterTransform();
        FPainter.setClipPath(Clip, Qt::IntersectClip);
    }
    FPainter.setTransform(TextToDevice * FDeviceToPainter);
    if (S.BkMode == 2 && !(Options & 2))
        FPainter.fillRect(QRectF(Xoff, Yoff - Asc * K, Width, (Asc + Desc) * K), S.BkColor);
    FillCut(Glyph, S.TextColor);
    FPainter.restore();
    if ((S.TextAlign & 1) != 0)
        S.Cur = L2D.inverted().map(TextToDevice.map(QPointF(X.back() + Xoff, 0)));
}

QRectF TMetafileCanvas::ShownPart(const QRectF& Rect, QRectF* Source) const
{
    const QTransform T = FPainter.transform();
    if (!DeviceCut::ReachesFar(T.mapRect(Rect), FShows))
        return Rect;
    bool Invertible = false;
    const QTransform Back = T.inverted(&Invertible);
    if (!Invertible)
        return Rect;
    const QRectF Part = Rect & Back.mapRect(FShows);
    if (Part.isEmpty())
        return {};
    if (Source && Rect.width() > 0 && Rect.height() > 0) {
        const double Sx = Source->width() / Rect.width(), Sy = Source->height() / Rect.height();
        *Source = QRectF(Source->x() + (Part.x() - Rect.x()) * Sx, Source->y() + (Part.y() - Rect.y()) * Sy,
                         Part.width() * Sx, Part.height() * Sy);
    }
    return Part;
}

void TMetafileCanvas::StretchBitmap(const QRectF& Dest, const QImage& Image, const QRectF& Source, quint32 Rop)
{
    UsePainterTransform();
    if (Image.isNull()) {
        const QRectF Part = ShownPart(Dest.normalized());
        if (Part.isEmpty())
            return;
        switch (Rop) {
        case 0x00F00021: // PATCOPY
            if (BrushVisible(S.Brush))
                FPainter.fillRect(Part, MakeBrush(S.Brush));
            break;
        case 0x00000042: FPainter.fillRect(Part, Qt::black); break;  // BLACKNESS
        case 0x00FF0062: FPainter.fillRect(Part, Qt::white); break;  // WHITENESS
        default: break;
        }
        return;
    }
    const QPainter::CompositionMode Old = FPainter.compositionMode();
    const bool Raster = FPainter.paintEngine() && FPainter.paintEngine()->type() == QPaintEngine::Raster;
    if (Raster && Rop == 0x008800C6) // SRCAND
        FPainter.setCompositionMode(QPainter::CompositionMode_Multiply);
    else if (Raster && Rop == 0x00EE0086) // SRCPAINT
        FPainter.setCompositionMode(QPainter::CompositionMode_Screen);
    FBlended = FBlended || (Raster && (Rop == 0x008800C6 || Rop == 0x00EE0086));
    // A mirrored destination draws the picture mirrored.
    const QRectF D = Dest.normalized();
    QTransform Mirror;
    if (Dest.width() < 0 || Dest.height() < 0)
        Mirror = QTransform::fromTranslate(-D.center().x(), -D.center().y())
            * QTransform::fromScale(Dest.width() < 0 ? -1 : 1, Dest.height() < 0 ? -1 : 1)
            * QTransform::fromTranslate(D.center().x(), D.center().y());
    FPainter.setTransform(Mirror * LogicalToDevice() * FDeviceToPainter);
    DrawImagePart(D, Image, Source);
    FPainter.setCompositionMode(Old);
}

void TMetafileCanvas::DrawImagePart(const QRectF& Dest, const QImage& Image, const QRectF& Source)
{
    QRectF Src = Source;
    const QRectF Part = ShownPart(Dest, &Src);
    if (Part.isEmpty() || Src.isEmpty())
        return;
    if (Src.width() >= 2 && Src.height() >= 2) {
        FPainter.drawImage(Part, Image, Src);
        return;
    }
    // Less than two pixels of the bitmap show, each stretched over much of
    // the device: each is filled as the rectangle it covers, as a part of a
    // pixel is no bitmap a device draws.
    const double Sx = Dest.width() / Source.width(), Sy = Dest.height() / Source.height();
    const QRect Pixels = Src.toAlignedRect() & Image.rect();
    for (int Y = Pixels.top(); Y <= Pixels.bottom(); ++Y)
        for (int X = Pixels.left(); X <= Pixels.right(); ++X) {
            const QRectF Covers(Dest.x() + (X - Source.x()) * Sx, Dest.y() + (Y - Source.y()) * Sy, Sx, Sy);
            const QRectF Shown = Covers.normalized() & Part;
            if (!Shown.isEmpty())
                FPainter.fillRect(Shown, Image.pixelColor(X, Y));
        }
}

void TMetafileCanvas::AlphaBlend(const QRectF& Dest, const QImage& Image, const QRectF& Source, int ConstantAlpha)
{
    if (Image.isNull())
        return;
    UsePainterTransform();
    FPainter.save();
    FPainter.setOpacity(std::clamp(ConstantAlpha, 0, 255) / 255.0);
    DrawImagePart(Dest.normalized(), Image, Source);
    FPainter.restore();
}

void TMetafileCanvas::GradientRect(const QRectF& R, QColor From, QColor To, bool Vertical)
{
    const QRectF N = R.normalized();
    QLinearGradient G(N.topLeft(), Vertical ? N.bottomLeft() : N.topRight());
    G.setColorAt(0, From);
    G.setColorAt(1, To);
    UsePainterTransform();
    const QRectF Part = ShownPart(N);
    if (!Part.isEmpty())
        FPainter.fillRect(Part, G);
}

void TMetafileCanvas::GradientTriangle(const QPointF P[3], const QColor C[3])
{
    // Shaded triangles are drawn in their mean colour.
    const QColor M((C[0].red() + C[1].red() + C[2].red()) / 3, (C[0].green() + C[1].green() + C[2].green()) / 3,
                   (C[0].blue() + C[1].blue() + C[2].blue()) / 3);
    QPainterPath T(P[0]);
    T.lineTo(P[1]);
    T.lineTo(P[2]);
    T.closeSubpath();
    UsePainterTransform();
    FillCut(T, M);
}

// ------------------------------------------------------------- path bracket

void TMetafileCanvas::BeginPath()
{
    FInPath = true;
    FPath = QPainterPath();
}

void TMetafileCanvas::EndPath()
{
    FInPath = false;
}

void TMetafileCanvas::AbortPath()
{
    FInPath = false;
    FPath = QPainterPath();
}

void TMetafileCanvas::CloseFigure()
{
    if (FInPath)
        FPath.closeSubpath();
}

void TMetafileCanvas::FillPath()
{
    FInPath = false;
    Draw(FPath, true, false);
    FPath = QPainterPath();
}

void TMetafileCanvas::StrokePath()
{
    FInPath = false;
    Draw(FPath, false, true);
    FPath = QPainterPath();
}

void TMetafileCanvas::StrokeAndFillPath()
{
    FInPath = false;
    Draw(FPath, true, true);
    FPath = QPainterPath();
}

void TMetafileCanvas::WidenPath()
{
    QPainterPathStroker St(MakePen());
    St.setWidth(PenWidth());
    FPath = St.createStroke(FPath);
}
