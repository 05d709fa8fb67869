#include "fills/TPatternBasic.h"

#include "fills/FillSupport.h"
#include "fills/PatternKinds.h"
#include "fills/PatternRanges.h"
#include "fills/PatternSupport.h"
#include "fills/TFillBasic.h"
#include "fills/TPatternFill.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPRasterTarget.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QImage>
#include <QPainter>
#include <QPaintEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct TPatternKind
{
    TPatternReader Reader;
    TPatternCopier Copier;
};

// Starts with the program's own kinds, so that every reader of documents
// knows them without further set-up.
std::array<TPatternKind, ptLastKind + 1>& Kinds()
{
    static std::array<TPatternKind, ptLastKind + 1> Table = [] {
        std::array<TPatternKind, ptLastKind + 1> T;
        for (quint8 Code = 1; Code <= ptLastKind; ++Code)
            StandardPatternKind(Code, T[Code].Reader, T[Code].Copier);
        return T;
    }();
    return Table;
}

// Appends every figure of Source to Dest turning the same way (clockwise
// on the page), so that under the winding rule overlapping figures join
// instead of cancelling each other out.
void AddFiguresClockwise(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest)
{
    const std::vector<TGPPointF>& Points = Source.GetPathPoints();
    const std::vector<quint8>& Types = Source.GetPathTypes();
    const size_t N = Points.size();
    size_t Start = 0;
    while (Start < N) {
        size_t End = Start + 1;
        while (End < N && (Types[End] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++End;
        // Twice the signed area of the polygon through the figure's points
        // (control points included): its sign is the figure's turn.
        double Area = 0;
        for (size_t I = Start; I < End; ++I) {
            const TGPPointF& A = Points[I];
            const TGPPointF& B = Points[I + 1 < End ? I + 1 : Start];
            Area += double(A.X) * B.Y - double(B.X) * A.Y;
        }
        TGPGraphicsPath Figure(std::span<const TGPPointF>(Points.data() + Start, End - Start),
                               std::span<const quint8>(Types.data() + Start, End - Start));
        if (Area < 0)
            Figure.Reverse();
        Dest.AddPath(Figure, false);
        Start = End;
    }
}

// Sets the most members an element shows for the scope of one draw.
class TMostMembers
{
public:
    TMostMembers(int& Most, int Value) : FMost(Most) { FMost = Value; }
    ~TMostMembers() { FMost = 0; }
    TMostMembers(const TMostMembers&) = delete;
    TMostMembers& operator=(const TMostMembers&) = delete;

private:
    int& FMost;
};

// Sets a surface on an image up to draw in the image's pixels with the
// smoothing and interpolation of Like.
void DrawLike(TGPGraphics& Surface, const TGPGraphics& Like)
{
    Surface.SetPageUnit(TGPUnit::Pixel);
    Surface.SetSmoothingMode(Like.GetSmoothingMode());
    Surface.SetInterpolationMode(Like.GetInterpolationMode());
}

// The place of a colour list's cycle, and how far one element moves it.
struct TCycle
{
    TPatternFill* Paint;
    int Start;
    int Step;
};

} // namespace

void TPatternDeleter::operator()(TPatternBasic* Pattern) const
{
    if (Pattern != NoPattern())
        delete Pattern;
}

TPatternBasic* NoPattern()
{
    // Never freed: every holder compares against it.
    static TPatternBasic* const None = new TPatternBasic(ptNone, false);
    return None;
}

TPatternPtr NoPatternPtr()
{
    return TPatternPtr(NoPattern());
}

void RegisterPatternKind(quint8 Code, TPatternReader Reader, TPatternCopier Copier)
{
    if (Code == ptNone || Code > ptLastKind)
        return;
    Kinds()[Code] = TPatternKind{std::move(Reader), std::move(Copier)};
}

bool IsPatternKindRegistered(quint8 Code)
{
    return Code != ptNone && Code <= ptLastKind && Kinds()[Code].Reader && Kinds()[Code].Copier;
}

// ---------------------------------------------------------------- TPatternBasic

TPatternBasic::~TPatternBasic() = default;

TPatternPtr TPatternBasic::ReadPattern(TReader& Reader)
{
    const quint8 Code = quint8(Reader.ReadInteger() & 0x7F);
    if (Code == ptNone)
        return NoPatternPtr();
    if (!IsPatternKindRegistered(Code))
        throw EReadError();
    return Kinds()[Code].Reader(Reader);
}

TPatternPtr TPatternBasic::Clone(const TPatternBasic* Pattern)
{
    if (Pattern == nullptr || Pattern->Type == ptNone || !IsPatternKindRegistered(Pattern->Type))
        return NoPatternPtr();
    return Kinds()[Pattern->Type].Copier(*Pattern);
}

void TPatternBasic::AssignCommon(const TPatternBasic& Source)
{
    UseSecondLayer = Source.UseSecondLayer;
}

void TPatternBasic::ReadFrom(TReader& Reader)
{
    UseSecondLayer = Reader.ReadBoolean();
}

void TPatternBasic::Draw(TGPGraphics&, const TGPRectF&) {}

void TPatternBasic::DrawWithFill(TGPGraphics&, const TGPRectF&, TFillBasic&) {}

void TPatternBasic::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Type);
    if (Type != ptNone)
        Writer.WriteBoolean(UseSecondLayer);
}

// ---------------------------------------------------------------- TPatternRepeat

void TPatternRepeat::AssignCommon(const TPatternBasic& Source)
{
    TPatternBasic::AssignCommon(Source);
    if (const auto* S = dynamic_cast<const TPatternRepeat*>(&Source)) {
        OffsetX = S->OffsetX;
        OffsetY = S->OffsetY;
        SpacingX = S->SpacingX;
        SpacingY = S->SpacingY;
        Staggered = S->Staggered;
    }
}

void TPatternRepeat::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    // An offset or spacing that is no finite number reads as the default.
    OffsetX = float(RepeatRanges::Offset.Finite(Reader.ReadFloat()));
    OffsetY = float(RepeatRanges::Offset.Finite(Reader.ReadFloat()));
    SpacingX = float(RepeatRanges::Spacing.Finite(Reader.ReadFloat()));
    SpacingY = float(RepeatRanges::Spacing.Finite(Reader.ReadFloat()));
    Staggered = Reader.ReadBoolean();
}

void TPatternRepeat::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Writer.WriteFloat(OffsetX);
    Writer.WriteFloat(OffsetY);
    Writer.WriteFloat(SpacingX);
    Writer.WriteFloat(SpacingY);
    Writer.WriteBoolean(Staggered);
}

void TPatternRepeat::AddElement(const TGPPointF&, TGPGraphicsPath&) {}

void TPatternRepeat::DrawElement(TGPGraphics&, TGPGraphicsPath&, const TGPPointF&) {}

TGPRectF TPatternRepeat::GetElementSize() const
{
    return TGPRectF();
}

void TPatternRepeat::ReachLengths(std::vector<float*>& Lengths)
{
    Lengths.insert(Lengths.end(), {&OffsetX, &OffsetY, &SpacingX, &SpacingY});
}

void TPatternRepeat::WalkForDevice(TGPGraphics& Graphics, const TGPRectF& Rect,
                                   const std::function<void(const TGPPointF&)>& Visit) const
{
    const TGPRectF Size = GetElementSize();
    if (!RepeatResolves(Graphics, double(SpacingX) + Size.Width, double(SpacingY) + Size.Height))
        return;
    WalkGrid(Rect, Visit, DeviceCellBound(Graphics, Rect));
}

void TPatternRepeat::WalkGrid(const TGPRectF& Rect, const std::function<void(const TGPPointF&)>& Visit,
                              long long MaxPoints) const
{
    const TGPRectF Size = GetElementSize();
    const double EW = Size.Width;
    const double EH = Size.Height;
    double StepX = double(SpacingX) + EW;
    const double StepY = double(SpacingY) + EH;
    // An element of no size, or a step that does not move forward, would
    // never leave the rectangle: nothing is drawn.
    if (!(EW > 0) || !(EH > 0) || !(StepX > 0) || !(StepY > 0) || !std::isfinite(StepX) || !std::isfinite(StepY))
        return;
    const double X0 = double(Rect.X) + EW / 2;
    const double X0b = X0 - StepX;
    const double Y0 = double(Rect.Y) + EH / 2;
    const double XEnd = double(Rect.X) + Rect.Width + StepX;
    const double YEnd = double(Rect.Y) + Rect.Height + StepY;
    if (Staggered)
        StepX = 2 * StepX;
    const double YStart = Y0 + OffsetY;
    if (!std::isfinite(YStart) || !std::isfinite(X0 + OffsetX))
        return;
    long long Points = 0;
    bool Toggle = false;
    for (long long Row = 0;; ++Row) {
        const double Y = YStart + double(Row) * StepY;
        if (!(Y < YEnd))
            break;
        const double XStart = (Staggered && Toggle ? X0b : X0) + OffsetX;
        Toggle = !Toggle;
        for (long long Col = 0;; ++Col) {
            const double X = XStart + double(Col) * StepX;
            if (!(X < XEnd))
                break;
            if (++Points > MaxPoints)
                return;
            Visit(TGPPointF(float(X), float(Y)));
        }
    }
}

void TPatternRepeat::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    // An empty rectangle never draws.
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height))
        return;
    std::vector<float*> Lengths, Across;
    ReachLengths(Lengths);
    const TLengthsWithinReach Clamp(Lengths, ReachOf(Rect));
    ElementLengths(Across);
    const TLengthsWithinReach ClampAcross(Across, std::fabs(double(GetElementSize().Width)));
    const TMostMembers Most(FMostMembers, RingMembersShown(Graphics, GetElementSize().Width));
    if (DrawThroughTile(Graphics, Rect))
        return;
    // Only elements that reach into what can show are drawn: an offset may
    // start the walk far off the rectangle, and a page of vectors keeps
    // every element drawn, seen or not. Colour lists move on over the
    // elements left out as if they had been drawn.
    double RX = 0, RY = 0;
    ElementReach(RX, RY);
    const double Scale = DevicePixelsPerUnit(Graphics);
    const double Spare = OutlineWidth() + (Scale > 0 ? 2 / Scale : 0);
    RX += Spare;
    RY += Spare;
    QRectF Shown = Rect.ToQRectF();
    if (TGPRasterTarget::HasDevicePixels(Graphics.GetPainter()))
        Shown &= Graphics.GetVisibleClipBounds().ToQRectF();
    const QRectF Into = Shown.adjusted(-RX, -RY, RX, RY);
    const bool Bounded = std::isfinite(RX) && std::isfinite(RY);
    std::vector<TCycle> Cycles;
    for (TPatternFill* Paint : ElementPaints())
        if (Paint->Kind == pfColors && Paint->ColorCount() > 1 && !Paint->RandomOrder && !Paint->HoldColor)
            Cycles.push_back({Paint, Paint->ColorIndex, -1});
    long long Skipped = 0;
    TGPGraphicsPath Scratch;
    WalkForDevice(Graphics, Rect, [&](const TGPPointF& P) {
        if (Bounded && !Into.contains(P.ToQPointF())) {
            ++Skipped;
            return;
        }
        if (Skipped > 0 && !Cycles.empty()) {
            // How far one element moves each cycle: one element drawn aside.
            if (Cycles.front().Step < 0) {
                for (TCycle& C : Cycles)
                    C.Start = C.Paint->ColorIndex;
                QImage Aside(1, 1, QImage::Format_ARGB32_Premultiplied);
                TGPGraphics AG(&Aside);
                DrawLike(AG, Graphics);
                AG.MultiplyTransform(TGPMatrix::FromQTransform(Graphics.WorldToDevice()));
                DrawElement(AG, Scratch, P);
                for (TCycle& C : Cycles) {
                    const int N = C.Paint->ColorCount();
                    C.Step = ((C.Paint->ColorIndex - C.Start) % N + N) % N;
                    C.Paint->ColorIndex = C.Start;
                }
            }
            for (TCycle& C : Cycles) {
                const long long N = C.Paint->ColorCount();
                C.Paint->ColorIndex = int(((C.Paint->ColorIndex % N + N) % N + Skipped % N * C.Step) % N);
            }
        }
        Skipped = 0;
        DrawElement(Graphics, Scratch, P);
    });
}

namespace {

// How many periods of Period device pixels (at most MaxSide pixels in all,
// a multiple of Step) come closest to a whole number of pixels: a tile of
// that many periods repeats with the least drift.
int PeriodsNearWholePixels(double Period, int Step, double MaxSide)
{
    int Best = Step;
    double BestMiss = 1;
    for (int K = Step; K * Period <= MaxSide || K == Step; K += Step) {
        const double Span = K * Period;
        const double Miss = std::fabs(Span - std::round(Span)) / Span;
        if (std::round(Span) >= 1 && Miss < BestMiss) {
            Best = K;
            BestMiss = Miss;
        }
    }
    return Best;
}

} // namespace

struct TPatternRepeat::TTileFrame
{
    // The element's size and the grid's steps, in world units.
    double EW = 0, EH = 0, SX = 0, SY = 0;
    // How far an element's outline (and its pen) reaches from its centre
    // each way, in world units.
    double RX = 0, RY = 0;
    // The walk's first point and the tile's corner.
    double X0 = 0, Y0 = 0, OX = 0, OY = 0;
    // World to tile pixels: X * A + TX, Y * D + TY.
    double A = 1, D = 1, TX = 0, TY = 0;
    // The tile's size in pixels and the world span it repeats by.
    double TW = 0, TH = 0, SpanX = 0, SpanY = 0;
    // The part of the rectangle the walk covers, in world units.
    QRectF Area;

    // The tile's pixels to world units.
    QTransform TileToWorld() const { return QTransform(1 / A, 0, 0, 1 / D, -TX / A, -TY / D); }
};

void TPatternRepeat::ElementReach(double& RX, double& RY) const
{
    // The outline of one element at the origin, which may reach beyond the
    // element's square (wide petals).
    TGPGraphicsPath Outline;
    const_cast<TPatternRepeat*>(this)->AddElement(TGPPointF(0, 0), Outline);
    const TGPRectF Size = GetElementSize();
    RX = Size.Width / 2;
    RY = Size.Height / 2;
    if (Outline.GetPointCount() > 0) {
        const TGPRectF B = Outline.GetBounds();
        RX = std::max({RX, -double(B.X), double(B.X) + B.Width});
        RY = std::max({RY, -double(B.Y), double(B.Y) + B.Height});
    }
}

bool TPatternRepeat::MakeTileFrame(const TGPGraphics& Graphics, const TGPRectF& Rect, TTileFrame& F,
                                   double MostFigures, bool Shown) const
{
    const TGPRectF Size = GetElementSize();
    F.EW = Size.Width;
    F.EH = Size.Height;
    F.SX = double(SpacingX) + F.EW;
    F.SY = double(SpacingY) + F.EH;
    if (!(F.EW > 0) || !(F.EH > 0) || !(F.SX > 0) || !(F.SY > 0) || !std::isfinite(F.SX) || !std::isfinite(F.SY) ||
        !RepeatResolves(Graphics, F.SX, F.SY))
        return false;
    // The elements the walk would visit over the rectangle, about, and
    // the device pixels it would paint: elements far larger than their
    // step paint every pixel many times over.
    const double Scale = DevicePixelsPerUnit(Graphics);
    const double Walked = (double(Rect.Width) / F.SX + 2) * (double(Rect.Height) / F.SY + 2);
    const double AreaPixels = double(Rect.Width) * Rect.Height * Scale * Scale;
    const double Painted = Walked * std::min(F.EW * F.EH * Scale * Scale, AreaPixels);
    // Rings of many members are as many figures each, and members far wider
    // than their turn cover one another, each painting its pixels again.
    const double Figures = Walked * double(std::max(ElementFigures(), 1LL));
    const double FiguresPainted =
        Walked * std::min(ElementFiguresArea() * Scale * Scale, double(std::max(ElementFigures(), 1LL)) * AreaPixels);
    const QTransform ToDevice = Graphics.WorldToDevice();
    const bool Upright = ToDevice.m12() == 0 && ToDevice.m21() == 0 && ToDevice.m11() > 0 && ToDevice.m22() > 0;
    // On a turned raster page each element is drawn through the turn: its
    // members' clips become turned paths intersected with the page's clip,
    // costing the page's rows every time. There one tile drawn upright and
    // laid out turned costs less wherever it holds fewer elements than the
    // page shows (weighed below).
    const QPainter* Painter = Graphics.GetPainter();
    const bool TurnedRaster = Shown && !Upright && Painter && Painter->paintEngine() &&
                              Painter->paintEngine()->type() == QPaintEngine::Raster;
    const bool ManyWalked = Walked > MaxWalkedElements || Figures > MostFigures ||
                            Painted > MaxPaintsPerPixel * AreaPixels ||
                            FiguresPainted > MaxFigurePaintsPerPixel * AreaPixels;
    if (!ManyWalked && !TurnedRaster)
        return false;
    ElementReach(F.RX, F.RY);
    const double Pen = OutlineWidth();
    // One period of the grid: a step each way, two for staggered rows (the
    // odd rows start a step to the left); with a colour list as many
    // periods each way as it has colours, so that the colours change from
    // element to element within the tile as along a walk.
    const int Colours = std::clamp(ElementColourCycle(), 1, 16);
    const double PW = Staggered ? 2 * F.SX : F.SX, PH = Staggered ? 2 * F.SY : F.SY;
    // On an upright device the tile is drawn at the device's own scale
    // from a whole device pixel, over as many periods as come closest to
    // whole pixels, so that it is laid out without resampling; on a turned
    // device at about the device's resolution. Elements far larger than
    // their step reach into the tile by the hundred: their tile is one
    // period, resampled, as every pixel of it costs them all.
    const bool Crowded = F.RX > 4 * F.SX || F.RY > 4 * F.SY;
    if (Upright && !Crowded) {
        F.A = ToDevice.m11();
        F.D = ToDevice.m22();
        F.TW = std::round(PeriodsNearWholePixels(PW * F.A, Colours, 256) * PW * F.A);
        F.TH = std::round(PeriodsNearWholePixels(PH * F.D, Colours, 256) * PH * F.D);
        F.SpanX = F.TW / F.A;
        F.SpanY = F.TH / F.D;
    } else {
        F.SpanX = PW * Colours;
        F.SpanY = PH * Colours;
        // A tile laid out turned only for the turn's sake has twice the
        // device's resolution each way: sampled at the turn, its edges
        // then blur no wider than the page's own smoothing.
        const double Fine = ManyWalked ? 1 : 2;
        F.TW = std::ceil(F.SpanX * Scale * Fine);
        F.TH = std::ceil(F.SpanY * Scale * Fine);
        F.A = F.TW / F.SpanX;
        F.D = F.TH / F.SpanY;
    }
    if (!(F.TW >= 1 && F.TH >= 1) || F.TW > MaxPatternTileSide || F.TH > MaxPatternTileSide ||
        F.TW * F.TH > double(MaxPatternTilePixels))
        return false;
    // A tile of more pixels than the rectangle has (than the part of it the
    // surface shows, where only that is walked) costs more to paint than
    // the rectangle's own elements, each of which paints at most what it
    // covers of it, when they are few enough to be drawn one by one: large
    // elements in a small field, or in what shows of a large one.
    QRectF Walk = Rect.ToQRectF();
    if (Shown && TGPRasterTarget::HasDevicePixels(Graphics.GetPainter()))
        Walk &= Graphics.GetVisibleClipBounds().ToQRectF();
    const double WalkPixels = Walk.width() * Walk.height() * Scale * Scale;
    const double WalkFigures =
        (Walk.width() / F.SX + 2) * (Walk.height() / F.SY + 2) * double(std::max(ElementFigures(), 1LL));
    if (!(WalkFigures > MostFigures) && F.TW * F.TH > WalkPixels * (ManyWalked ? 1 : 4))
        return false;
    if (!ManyWalked) {
        // Turned only: the tile must be made of fewer elements than the
        // page shows, those reaching into it from every side counted.
        const double ColumnStep = Staggered ? 2 * F.SX : F.SX;
        const double TileElements = ((F.SpanX + 2 * (F.RX + Pen)) / ColumnStep + 2) *
                                    ((F.SpanY + 2 * (F.RY + Pen)) / F.SY + 2);
        const double WalkElements = (Walk.width() / F.SX + 2) * (Walk.height() / F.SY + 2);
        if (!(TileElements < WalkElements))
            return false;
    }
    // Elements reach into the tile with their outlines' pens too.
    F.RX += Pen;
    F.RY += Pen;
    // The tile's corner half a step before the walk's first point (an
    // element that keeps within its step lies within its cell), moved onto
    // a whole device pixel on an upright device.
    F.X0 = double(Rect.X) + F.EW / 2 + OffsetX;
    F.Y0 = double(Rect.Y) + F.EH / 2 + OffsetY;
    F.OX = F.X0 - F.SX / 2;
    F.OY = F.Y0 - F.SY / 2;
    if (Upright) {
        F.OX = (std::floor(F.A * F.OX + ToDevice.dx()) - ToDevice.dx()) / F.A;
        F.OY = (std::floor(F.D * F.OY + ToDevice.dy()) - ToDevice.dy()) / F.D;
    }
    F.TX = -F.A * F.OX;
    F.TY = -F.D * F.OY;
    // The walk starts at its first point: the cells before the first row
    // and column stay empty.
    const double FirstX = (Staggered ? F.X0 - F.SX : F.X0) - std::max(F.SX, F.EW) / 2;
    const double FirstY = F.Y0 - std::max(F.SY, F.EH) / 2;
    const double Left = std::max(double(Rect.X), FirstX), Top = std::max(double(Rect.Y), FirstY);
    const double Right = double(Rect.X) + Rect.Width, Bottom = double(Rect.Y) + Rect.Height;
    F.Area = QRectF(QPointF(Left, Top), QPointF(Right, Bottom));
    return Right > Left && Bottom > Top;
}

void TPatternRepeat::WalkTile(const TTileFrame& F, const std::function<bool(const std::vector<TGPPointF>&, long long)>& VisitRow) const
{
    // The elements that reach into the tile (their outline and pen, and a
    // pixel to spare), row by row from the last row up: later rows lie on
    // top. Each row goes in the walk's order, with the index in the walk
    // over the tile of its first element.
    const double PX = 2 / F.A, PY = 2 / F.D;
    const double ColumnStep = Staggered ? 2 * F.SX : F.SX;
    const long long FirstRow = (long long)std::floor((F.OY - F.RY - PY - F.Y0) / F.SY);
    const long long LastRow = (long long)std::ceil((F.OY + F.SpanY + F.RY + PY - F.Y0) / F.SY);
    const long long Columns = (long long)std::ceil((F.SpanX + 2 * (F.RX + PX)) / ColumnStep) + 1;
    std::vector<TGPPointF> Row;
    for (long long R = LastRow; R >= FirstRow; --R) {
        const double Y = F.Y0 + double(R) * F.SY;
        const double RowStart = (Staggered && (R & 1) != 0) ? F.X0 - F.SX : F.X0;
        const double First = RowStart + std::floor((F.OX - F.RX - PX - RowStart) / ColumnStep) * ColumnStep;
        Row.clear();
        for (long long C = 0; C < Columns; ++C)
            Row.emplace_back(float(First + double(C) * ColumnStep), float(Y));
        if (!VisitRow(Row, (R - FirstRow) * Columns))
            return;
    }
}

namespace {

// Whether every pixel of a premultiplied image is opaque.
bool AllOpaque(const QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y) {
        const QRgb* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Line[X]) != 255)
                return false;
    }
    return true;
}

} // namespace

QImage TPatternRepeat::RenderTile(const TTileFrame& F, const TGPGraphics& Graphics,
                                  const std::function<void(TGPGraphics&, const TGPPointF&)>& Draw,
                                  bool Cover) const
{
    QImage Tile(int(F.TW), int(F.TH), QImage::Format_ARGB32_Premultiplied);
    if (Tile.isNull())
        return Tile;
    Tile.fill(Qt::transparent);
    const auto SetUp = [&](TGPGraphics& G) {
        DrawLike(G, Graphics);
        G.TranslateTransform(float(F.TX), float(F.TY));
        G.ScaleTransform(float(F.A), float(F.D));
    };
    // The rows are drawn from the last up, each under those drawn before,
    // until the tile is covered: an element that later ones cover all
    // over is never drawn. Colour lists take their colours as a walk of
    // the tile from its first row gives them: how far one element moves a
    // cycle is found by drawing one element aside.
    std::vector<TCycle> Cycles;
    if (!Cover) {
        for (TPatternFill* Paint : ElementPaints())
            if (Paint->Kind == pfColors && Paint->ColorCount() > 1 && !Paint->RandomOrder && !Paint->HoldColor)
                Cycles.push_back({Paint, Paint->ColorIndex, 0});
        if (!Cycles.empty()) {
            QImage Aside(1, 1, QImage::Format_ARGB32_Premultiplied);
            TGPGraphics AG(&Aside);
            SetUp(AG);
            Draw(AG, TGPPointF(float(F.X0), float(F.Y0)));
            for (TCycle& C : Cycles) {
                const int N = C.Paint->ColorCount();
                C.Step = ((C.Paint->ColorIndex - C.Start) % N + N) % N;
            }
        }
    }
    QImage RowImage;
    if (!Cover) {
        RowImage = QImage(Tile.size(), QImage::Format_ARGB32_Premultiplied);
        if (RowImage.isNull())
            return QImage();
    }
    long long Drawn = 0;
    TGPGraphics Covered(&Tile);
    SetUp(Covered);
    WalkTile(F, [&](const std::vector<TGPPointF>& Row, long long Index) {
        if (Cover) {
            for (const TGPPointF& P : Row)
                Draw(Covered, P);
        } else if (!Row.empty()) {
            // A row's elements reach no further up or down than their
            // outlines and pens, and two pixels to spare: only that band of
            // the row's image is cleared and laid under the tile.
            const double Y = double(Row.front().Y) * F.D + F.TY;
            const double Reach = std::fabs(F.RY * F.D) + 2;
            const int Top = int(std::clamp(std::floor(Y - Reach), 0.0, F.TH));
            const int Bottom = int(std::clamp(std::ceil(Y + Reach), 0.0, F.TH));
            const int Rows = std::isfinite(Y) && std::isfinite(Reach) ? Bottom - Top : RowImage.height();
            const int From = Rows == RowImage.height() ? 0 : Top;
            for (int L = From; L < From + Rows; ++L)
                std::fill_n(reinterpret_cast<QRgb*>(RowImage.scanLine(L)), RowImage.width(), QRgb(0));
            {
                TGPGraphics RG(&RowImage);
                SetUp(RG);
                for (size_t I = 0; I < Row.size(); ++I) {
                    for (const TCycle& C : Cycles) {
                        const long long N = C.Paint->ColorCount();
                        C.Paint->ColorIndex = int((C.Start + (Index + (long long)I) % N * C.Step) % N);
                    }
                    Draw(RG, Row[I]);
                }
            }
            QPainter* Painter = Covered.GetPainter();
            Painter->save();
            Painter->resetTransform();
            Painter->setClipping(false);
            Painter->setCompositionMode(QPainter::CompositionMode_DestinationOver);
            if (Rows > 0)
                Painter->drawImage(QPoint(0, From), RowImage, QRect(0, From, RowImage.width(), Rows));
            Painter->restore();
        }
        Drawn += (long long)Row.size();
        return Drawn < MaxTileElements && !AllOpaque(Tile);
    });
    return Tile;
}

bool TPatternRepeat::DrawThroughTile(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    // A figure with a gradient, texture or hatch of its own costs a printed
    // page far more than a raster page; one of a colour does not.
    bool OwnPatterns = false;
    for (const TPatternFill* Paint : ElementPaints())
        OwnPatterns = OwnPatterns || (Paint && Paint->Kind != pfColors && Paint->Kind != pfNone);
    TTileFrame F;
    if (!MakeTileFrame(Graphics, Rect, F, Graphics.KeepsVectors() && OwnPatterns ? MaxPrintedFigures : MaxWalkedFigures,
                       true))
        return false;
    TGPGraphicsPath Scratch;
    const QImage Tile = RenderTile(
        F, Graphics, [&](TGPGraphics& TG, const TGPPointF& P) { DrawElement(TG, Scratch, P); }, false);
    if (Tile.isNull())
        return false;
    TGPTextureBrush Brush(Tile, TGPWrapMode::Tile);
    Brush.SetTransform(TGPMatrix::FromQTransform(F.TileToWorld()));
    Graphics.FillRectangle(Brush, TGPRectF(F.Area.x(), F.Area.y(), F.Area.width(), F.Area.height()));
    return true;
}

namespace {

// The device image a draw renders into instead of the page: the device
// pixels Rect covers, at Scale image pixels per device pixel, handled
// BandRows rows at a time. Bands are small enough for the allocator to
// reuse their memory, where an image of a whole page would be fresh memory
// (and a fresh copy in the PDF writer) on every draw.
struct TDeviceImage
{
    static constexpr int BandRows = 512;

    TDeviceImage(TGPGraphics& Graphics, const QRectF& Area)
    {
        QPainterPath Path;
        Path.addRect(Area);
        DevRect = TGPRasterTarget::DeviceRect(*Graphics.GetPainter(), Graphics.WorldToDevice().map(Path));
        if (DevRect.isEmpty())
            return;
        Scale = TGPRasterTarget::RenderScale(DevRect);
        ImageRect = TGPRasterTarget::ScaledRect(DevRect, Scale);
        DeviceToImage = TGPRasterTarget::DeviceToImage(DevRect, Scale);
        WorldToImage = Graphics.WorldToDevice() * DeviceToImage;
    }
    bool IsEmpty() const { return ImageRect.isEmpty(); }
    int Width() const { return ImageRect.width(); }
    int Height() const { return ImageRect.height(); }
    // World units to the pixels of a band from image row Top.
    QTransform WorldToBand(int Top) const { return WorldToImage * QTransform::fromTranslate(0, -Top); }
    // The device pixels a band of Rows rows from image row Top covers.
    QRectF DeviceOfBand(int Top, int Rows) const
    {
        return DeviceToImage.inverted().mapRect(QRectF(0, Top, ImageRect.width(), Rows));
    }
    // The image rows [Top, Bottom) the world rectangle Area covers, cut to
    // the image (Top >= Bottom when it lies outside).
    void RowsOf(const QRectF& Area, int& Top, int& Bottom) const
    {
        const QRectF R = WorldToImage.mapRect(Area);
        const double T = std::clamp(std::floor(R.top()) - 1, 0.0, double(Height()));
        const double B = std::clamp(std::ceil(R.bottom()) + 1, 0.0, double(Height()));
        Top = std::isfinite(T) ? int(T) : 0;
        Bottom = std::isfinite(B) ? int(B) : Height();
    }

    QRect DevRect, ImageRect;
    double Scale = 1;
    QTransform DeviceToImage, WorldToImage;
};

} // namespace

bool TPatternRepeat::LayerThroughMask(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill,
                                      const QRectF& Area, const std::function<void(QPainter&, const QTransform&, int)>& Keep)
{
    const TDeviceImage Target(Graphics, Area);
    if (Target.IsEmpty())
        return true;
    for (int Top = 0; Top < Target.Height(); Top += TDeviceImage::BandRows) {
        const int Rows = std::min(TDeviceImage::BandRows, Target.Height() - Top);
        QImage Layer(Target.Width(), Rows, QImage::Format_ARGB32_Premultiplied);
        if (Layer.isNull())
            return false;
        Layer.fill(Qt::transparent);
        {
            TGPGraphics LG(&Layer);
            DrawLike(LG, Graphics);
            LG.MultiplyTransform(TGPMatrix::FromQTransform(Target.WorldToBand(Top)));
            Fill.Draw(LG, Rect, 0);
        }
        {
            QPainter Painter(&Layer);
            Painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            Keep(Painter, Target.WorldToBand(Top), Top);
        }
        Graphics.DrawDeviceImage(Layer, Target.DeviceOfBand(Top, Rows));
    }
    return true;
}

bool TPatternRepeat::FillThroughTile(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    // Only on surfaces of known pixels (a raster, a printer or a PDF page):
    // a recorded picture has no pixels to render the layer through.
    TTileFrame F;
    if (!TGPRasterTarget::HasDevicePixels(Graphics.GetPainter()) || !MakeTileFrame(Graphics, Rect, F, MaxWalkedFigures))
        return false;
    // The outlines of one tile, joined: opaque where an element covers.
    const QImage Mask = RenderTile(F, Graphics, [&](TGPGraphics& TG, const TGPPointF& P) { FillOutline(TG, P); }, true);
    if (Mask.isNull())
        return false;
    // The other fill kept where the outlines cover.
    return LayerThroughMask(Graphics, Rect, Fill, F.Area, [&](QPainter& Keep, const QTransform& WorldToBand, int) {
        Keep.setRenderHint(QPainter::SmoothPixmapTransform);
        QBrush Covered(Mask);
        Covered.setTransform(F.TileToWorld() * WorldToBand);
        Keep.fillRect(Keep.viewport(), Covered);
    });
}

void TPatternRepeat::FillOutline(TGPGraphics& G, const TGPPointF& P)
{
    // Every figure turned the same way: under the winding rule the
    // element's members join.
    const TGPSolidBrush Cover(0xFF000000);
    TGPGraphicsPath Element, Outline(TGPFillMode::Winding);
    AddElement(P, Element);
    AddFiguresClockwise(Element, Outline);
    G.FillPath(Cover, Outline);
}

bool TPatternRepeat::ManyFigures(const TGPGraphics& Graphics, const TGPRectF& Rect) const
{
    const TGPRectF Size = GetElementSize();
    const double SX = double(SpacingX) + Size.Width, SY = double(SpacingY) + Size.Height;
    if (!(SX > 0) || !(SY > 0) || !RepeatResolves(Graphics, SX, SY))
        return false;
    const double Walked = (double(Rect.Width) / SX + 2) * (double(Rect.Height) / SY + 2);
    return Walked * double(std::max(ElementFigures(), 1LL)) > MaxFiguresApart;
}

bool TPatternRepeat::FillThroughMask(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    // Only on a raster page: on a printer or PDF page the page's own fill
    // of the joined outlines is the quicker and the sharper.
    const QPainter* Painter = Graphics.GetPainter();
    if (!Painter || !Painter->paintEngine() || Painter->paintEngine()->type() != QPaintEngine::Raster ||
        !ManyFigures(Graphics, Rect))
        return false;
    // The centres of the elements that can reach into the rectangle, with
    // the rows of the device image they reach.
    const TGPRectF Size = GetElementSize();
    const QRectF Into = Rect.ToQRectF().adjusted(-std::fabs(Size.Width), -std::fabs(Size.Height),
                                                 std::fabs(Size.Width), std::fabs(Size.Height));
    double RX = 0, RY = 0;
    ElementReach(RX, RY);
    const TDeviceImage Target(Graphics, Rect.ToQRectF());
    struct TPlaced
    {
        TGPPointF At;
        int Top, Bottom;
    };
    std::vector<TPlaced> Elements;
    WalkForDevice(Graphics, Rect, [&](const TGPPointF& P) {
        if (!Into.contains(P.ToQPointF()))
            return;
        TPlaced E{P, 0, 0};
        Target.RowsOf(QRectF(double(P.X) - RX, double(P.Y) - RY, 2 * RX, 2 * RY), E.Top, E.Bottom);
        if (E.Top < E.Bottom)
            Elements.push_back(E);
    });
    // A band's mask: opaque where an element covers, each element's
    // figures joined by the winding rule, the elements laid over each
    // other.
    return LayerThroughMask(Graphics, Rect, Fill, Rect.ToQRectF(),
                            [&](QPainter& Keep, const QTransform& WorldToBand, int Top) {
        const QSize BandSize = Keep.viewport().size();
        QImage Mask(BandSize, QImage::Format_Alpha8);
        if (Mask.isNull())
            return;
        Mask.fill(0);
        {
            TGPGraphics MG(&Mask);
            DrawLike(MG, Graphics);
            MG.MultiplyTransform(TGPMatrix::FromQTransform(WorldToBand));
            for (const TPlaced& E : Elements)
                if (E.Bottom > Top && E.Top < Top + BandSize.height())
                    FillOutline(MG, E.At);
        }
        Keep.drawImage(0, 0, Mask);
    });
}

void TPatternRepeat::DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    // Elements and their members may overlap (wide petals, rings closer
    // than their size, negative spacing): the outlines are joined by the
    // winding rule, every figure turning the same way.
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height))
        return;
    std::vector<float*> Lengths, Across;
    ReachLengths(Lengths);
    const TLengthsWithinReach Clamp(Lengths, ReachOf(Rect));
    ElementLengths(Across);
    const TLengthsWithinReach ClampAcross(Across, std::fabs(double(GetElementSize().Width)));
    const TMostMembers Most(FMostMembers, RingMembersShown(Graphics, GetElementSize().Width));
    if (FillThroughTile(Graphics, Rect, Fill) || FillThroughMask(Graphics, Rect, Fill))
        return;
    TGPGraphicsPath Outlines(TGPFillMode::Winding);
    TGPGraphicsPath Element;
    // Outlines only of elements that can reach into the rectangle: the
    // walk may start far off it (offsets beyond the rectangle's reach).
    const TGPRectF Size = GetElementSize();
    const QRectF Into = Rect.ToQRectF().adjusted(-std::fabs(Size.Width), -std::fabs(Size.Height), std::fabs(Size.Width),
                                                 std::fabs(Size.Height));
    WalkForDevice(Graphics, Rect, [&](const TGPPointF& P) {
        if (!Into.contains(P.ToQPointF()))
            return;
        Element.Reset();
        AddElement(P, Element);
        AddFiguresClockwise(Element, Outlines);
    });
    Fill.FillPath(Graphics, Rect, Outlines);
}
