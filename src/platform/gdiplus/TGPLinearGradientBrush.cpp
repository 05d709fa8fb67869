#include "platform/gdiplus/TGPLinearGradientBrush.h"

#include <QPaintEngine>

#include "platform/gdiplus/RowBands.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// Parameter of a gradient along Direction through a unit frame: 0 on the colour line through the
// first corner the direction meets, 1 on the line through the last one. Corners are given relative
// to the frame's centre.
struct TAxis
{
    double Dx, Dy, Min, Range;
};

TAxis AxisThroughCorners(double AngleDegrees, double HalfW, double HalfH)
{
    const double Dx = std::cos(AngleDegrees * DegToRad);
    const double Dy = std::sin(AngleDegrees * DegToRad);
    double Min = 0.0, Max = 0.0;
    bool First = true;
    for (const double Sx : {-1.0, 1.0})
        for (const double Sy : {-1.0, 1.0}) {
            const double P = Dx * Sx * HalfW + Dy * Sy * HalfH;
            Min = First ? P : std::min(Min, P);
            Max = First ? P : std::max(Max, P);
            First = false;
        }
    return {Dx, Dy, Min, Max - Min};
}

template <typename TWrap>
void RenderRows(QImage& Image, const QRect& Rect, double Tx, double Ty, double T0, const QRgb* Colors, TWrap Wrap)
{
    constexpr double Last = TGPGradientTable::Last;
    uchar* Bits = Image.bits();
    const qsizetype Stride = Image.bytesPerLine();
    const int Width = Image.width();
    TGPRasterTarget::ForBands(Image.height(), qsizetype(Width) * Image.height(), [&](int First, int End) {
        for (int Row = First; Row < End; ++Row) {
            QRgb* Line = reinterpret_cast<QRgb*>(Bits + Row * Stride);
            const double Y = Rect.y() + Row + 0.5;
            const double Start = T0 + Ty * Y + Tx * (Rect.x() + 0.5);
            for (int Col = 0; Col < Width; ++Col) {
                const double T = Wrap(Start + Tx * Col);
                Line[Col] = Colors[static_cast<int>(T * Last + 0.5)];
            }
        }
    });
}

} // namespace

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPointF& Point1, const TGPPointF& Point2, ARGB Color1,
                                               ARGB Color2)
    : FColor1(Color1), FColor2(Color2),
      FRect(std::min(Point1.X, Point2.X), std::min(Point1.Y, Point2.Y), std::abs(Point2.X - Point1.X),
            std::abs(Point2.Y - Point1.Y))
{
    const double Dx = double(Point2.X) - Point1.X;
    const double Dy = double(Point2.Y) - Point1.Y;
    const double Len2 = Dx * Dx + Dy * Dy;
    FValid = Len2 > 0.0 && std::isfinite(Len2) && std::isfinite(Point1.X) && std::isfinite(Point1.Y);
    if (FValid) {
        FGx = Dx / Len2;
        FGy = Dy / Len2;
        FG0 = -(Point1.X * Dx + Point1.Y * Dy) / Len2;
    } else {
        FGx = FGy = FG0 = 0.0;
    }
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2,
                                               TGPLinearGradientMode Mode)
    : TGPLinearGradientBrush(Rect, Color1, Color2,
                             Mode == TGPLinearGradientMode::Horizontal        ? 0.0f
                             : Mode == TGPLinearGradientMode::Vertical        ? 90.0f
                             : Mode == TGPLinearGradientMode::ForwardDiagonal ? 45.0f
                                                                              : 135.0f,
                             Mode == TGPLinearGradientMode::ForwardDiagonal ||
                                 Mode == TGPLinearGradientMode::BackwardDiagonal)
{
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2,
                                               float AngleDegrees, bool IsAngleScalable)
    : FColor1(Color1), FColor2(Color2), FRect(Rect)
{
    const double W = Rect.Width;
    const double H = Rect.Height;
    const double Cx = Rect.X + W / 2.0;
    const double Cy = Rect.Y + H / 2.0;
    // A rectangle of no width or height spans no gradient.
    FValid = W != 0.0 && H != 0.0 && std::isfinite(Cx) && std::isfinite(Cy) && std::isfinite(W) &&
             std::isfinite(H) && std::isfinite(AngleDegrees);
    if (!FValid) {
        FGx = FGy = FG0 = 0.0;
        return;
    }
    if (IsAngleScalable) {
        const TAxis A = AxisThroughCorners(AngleDegrees, 0.5, 0.5);
        // t = (Dx * (x - Cx) / W + Dy * (y - Cy) / H - Min) / Range
        FGx = A.Dx / W / A.Range;
        FGy = A.Dy / H / A.Range;
        FG0 = (-A.Dx * Cx / W - A.Dy * Cy / H - A.Min) / A.Range;
        return;
    }
    const TAxis A = AxisThroughCorners(AngleDegrees, W / 2.0, H / 2.0);
    if (!(A.Range > 0.0)) {
        FValid = false;
        FGx = FGy = FG0 = 0.0;
        return;
    }
    FGx = A.Dx / A.Range;
    FGy = A.Dy / A.Range;
    FG0 = (-(A.Dx * Cx + A.Dy * Cy) - A.Min) / A.Range;
}

std::unique_ptr<TGPBrush> TGPLinearGradientBrush::Clone() const
{
    return std::make_unique<TGPLinearGradientBrush>(*this);
}

void TGPLinearGradientBrush::SetLinearColors(ARGB Color1, ARGB Color2)
{
    FColor1 = Color1;
    FColor2 = Color2;
}

namespace {

// Qt keeps one stop per position, but two colours at one position are a
// hard step: the later stop moves to the next representable position (at
// the end of the range the earlier ones move back instead).
void KeepHardSteps(QGradientStops& Stops)
{
    for (qsizetype I = 1; I < Stops.size(); ++I)
        if (Stops[I].first <= Stops[I - 1].first)
            Stops[I].first = std::nextafter(Stops[I - 1].first, 2.0);
    if (Stops.isEmpty() || Stops.back().first <= 1.0)
        return;
    Stops.back().first = 1.0;
    for (qsizetype I = Stops.size() - 2; I >= 0 && Stops[I].first >= Stops[I + 1].first; --I)
        Stops[I].first = std::nextafter(Stops[I + 1].first, -1.0);
}

} // namespace

void TGPLinearGradientBrush::FillWithQtGradient(QPainter& Painter, const QPainterPath& DeviceArea, double Tx,
                                                double Ty, double T0) const
{
    QGradientStops Stops;
    if (!FPresets.IsEmpty()) {
        for (size_t I = 0; I < FPresets.Colors.size(); ++I)
            Stops.append({FPresets.Positions[I], QColor::fromRgba(FPresets.Colors[I])});
    } else if (!FBlend.IsEmpty()) {
        for (size_t I = 0; I < FBlend.Factors.size(); ++I)
            Stops.append({FBlend.Positions[I], QColor::fromRgba(GPLerpArgb(FColor1, FColor2, FBlend.Factors[I]))});
    } else {
        Stops = {{0.0, QColor::fromRgba(FColor1)}, {1.0, QColor::fromRgba(FColor2)}};
    }
    KeepHardSteps(Stops);
    const QGradient::Spread Wrapped = FWrap == TGPWrapMode::Clamp ? QGradient::PadSpread
        : FWrap == TGPWrapMode::TileFlipX || FWrap == TGPWrapMode::TileFlipXY ? QGradient::ReflectSpread
                                                                             : QGradient::RepeatSpread;
    // The colour of the parameter T as the wrap mode shows it.
    const auto SolidAt = [&](double T) {
        if (FWrap == TGPWrapMode::Clamp)
            T = std::clamp(T, 0.0, 1.0);
        else if (Wrapped == QGradient::ReflectSpread)
            T = std::abs(T - 2.0 * std::floor((T + 1.0) / 2.0));
        else if (T < 0.0 || T > 1.0)
            T -= std::floor(T);
        if (!std::isfinite(T))
            T = 0.0;
        return QBrush(QColor::fromRgba(FPresets.IsEmpty()
                                           ? GPLerpArgb(FColor1, FColor2, TGPGradientTable::BlendFactor(FBlend, float(T)))
                                           : TGPGradientTable::PresetColor(FPresets, float(T))));
    };
    const auto FillSolid = [&](double T) {
        const QBrush Solid = SolidAt(T);
        if (!RowBands::Fill(Painter, DeviceArea, Solid))
            Painter.fillPath(DeviceArea, Solid);
    };
    const double L2 = Tx * Tx + Ty * Ty;
    if (!(L2 > 0.0)) {
        // The parameter is the same everywhere.
        FillSolid(T0);
        return;
    }
    // The device points where the parameter is 0 and 1 are taken on the
    // axis through the area's centre, moved by whole periods of a repeating
    // gradient towards it: an area far from the device's origin (a field
    // placed far off the page) or a parameter far from 0 there would
    // otherwise give two points that are one in double, an axis of no
    // length that Qt's PDF shading cannot take.
    const QPointF Centre = DeviceArea.boundingRect().center();
    const double TCentre = T0 + Tx * Centre.x() + Ty * Centre.y();
    const double Shift = Wrapped == QGradient::RepeatSpread    ? std::floor(TCentre)
        : Wrapped == QGradient::ReflectSpread ? 2.0 * std::floor(TCentre / 2.0)
                                                               : 0.0;
    const QPointF Axis(Tx / L2, Ty / L2);
    const QPointF Start = Centre - (TCentre - Shift) * Axis;
    const QPointF Stop = Start + Axis;
    const QPointF Span = Stop - Start;
    const double Slip = std::hypot(Span.x() - Axis.x(), Span.y() - Axis.y());
    if (!std::isfinite(Start.x()) || !std::isfinite(Start.y()) || !std::isfinite(Stop.x()) ||
        !std::isfinite(Stop.y()) || !std::isfinite(TCentre) || !(Slip <= 1e-6 * std::hypot(Axis.x(), Axis.y()))) {
        // No device point of the area is told apart from another along the
        // axis: it shows the colour at its centre.
        FillSolid(TCentre);
        return;
    }
    QLinearGradient Gradient(Start, Stop);
    Gradient.setStops(Stops);
    QGradient::Spread Spread = Wrapped;
    // A PDF or printer writes a repeating gradient as one piece per period
    // across the whole page: for a small shape (a petal of a pattern) that
    // is thousands of pieces for every fill. An area that lies within one
    // period shows the same colours without repeating.
    const QPaintEngine* Engine = Painter.paintEngine();
    if (Spread != QGradient::PadSpread && Engine && Engine->type() != QPaintEngine::Raster) {
        // The area in the gradient's own frame, the parameter along x: its
        // bounds are those of its curves, not of their control points.
        const QRectF Along = QTransform(Tx, -Ty, Ty, Tx, T0 - Shift, 0).map(DeviceArea).boundingRect();
        // (A rectangle the gradient spans has its ends on its edges, a
        // rounding error either way.)
        if (Along.left() >= -1e-3 && Along.right() <= 1 + 1e-3)
            Spread = QGradient::PadSpread;
    }
    Gradient.setSpread(Spread);
    const QBrush Brush(Gradient);
    if (!RowBands::Fill(Painter, DeviceArea, Brush))
        Painter.fillPath(DeviceArea, Brush);
}

QRgb TGPLinearGradientBrush::MeanColor() const
{
    // A pattern fills thousands of small shapes, each with a brush of its
    // own, with the same colours: the mean of the last colours asked for
    // is kept.
    struct TKept
    {
        bool Valid = false;
        ARGB Color1 = 0, Color2 = 0;
        TGPBlend Blend;
        TGPPresetColors Presets;
        QRgb Mean = 0;
    };
    thread_local TKept Kept;
    if (Kept.Valid && Kept.Color1 == FColor1 && Kept.Color2 == FColor2 && Kept.Blend.Factors == FBlend.Factors &&
        Kept.Blend.Positions == FBlend.Positions && Kept.Presets.Colors == FPresets.Colors &&
        Kept.Presets.Positions == FPresets.Positions)
        return Kept.Mean;
    Kept.Valid = false;
    Kept.Color1 = FColor1;
    Kept.Color2 = FColor2;
    Kept.Blend = FBlend;
    Kept.Presets = FPresets;
    Kept.Mean = ComputeMeanColor();
    Kept.Valid = true;
    return Kept.Mean;
}

QRgb TGPLinearGradientBrush::ComputeMeanColor() const
{
    auto Table = std::make_unique<TGPGradientTable>();
    Table->Build(FColor1, FColor2, FBlend, FPresets);
    double Sum[4] = {0, 0, 0, 0};
    const QRgb* Colors = Table->Colors();
    for (int I = 0; I < TGPGradientTable::Size; ++I) {
        Sum[0] += qRed(Colors[I]);
        Sum[1] += qGreen(Colors[I]);
        Sum[2] += qBlue(Colors[I]);
        Sum[3] += qAlpha(Colors[I]);
    }
    const auto Channel = [&](int I) { return std::clamp(int(std::lround(Sum[I] / TGPGradientTable::Size)), 0, 255); };
    return qUnpremultiply(qRgba(Channel(0), Channel(1), Channel(2), Channel(3)));
}

void TGPLinearGradientBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea,
                                            const QTransform& WorldToDevice) const
{
    // A refused brush fills nothing.
    if (!FValid)
        return;
    bool Invertible = false;
    const QTransform ToBrush = (FTransform.ToQTransform() * WorldToDevice).inverted(&Invertible);
    if (!Invertible)
        return;
    // The parameter as an affine function of the device point.
    double Tx = FGx * ToBrush.m11() + FGy * ToBrush.m12();
    double Ty = FGx * ToBrush.m21() + FGy * ToBrush.m22();
    double T0 = FGx * ToBrush.dx() + FGy * ToBrush.dy() + FG0;
    // An axis that is no finite length on the device (a brush transform or world of no size or of
    // no number) has no colours to show.
    const double L2 = Tx * Tx + Ty * Ty;
    if (!std::isfinite(Tx) || !std::isfinite(Ty) || !std::isfinite(T0) || !std::isfinite(L2))
        return;
    // An axis far shorter than a device pixel (a rectangle a hair's breadth wide, or one seen from
    // far away) shows no gradient, and a PDF or printer would write one piece of it per period
    // across the page: a repeating gradient shows the mean of its colours, a clamped one its step
    // between the end colours on an axis of the least length drawn.
    if (L2 > 0.0 && L2 * MinAxisPixels * MinAxisPixels > 1.0) {
        if (FWrap != TGPWrapMode::Clamp) {
            const TGPSolidBrush Mean(MeanColor());
            Mean.FillDevicePath(Painter, DeviceArea, WorldToDevice);
            return;
        }
        const double K = 1.0 / (std::sqrt(L2) * MinAxisPixels);
        Tx *= K;
        Ty *= K;
        T0 = 0.5 + (T0 - 0.5) * K;
    }

    // Opaque end colours (or opaque preset colours) give an opaque table
    // whatever the blend: that is known without building it.
    const auto IsOpaqueColour = [](quint32 C) { return qAlpha(C) == 255; };
    const bool SurelyOpaque = FPresets.IsEmpty()
        ? IsOpaqueColour(FColor1) && IsOpaqueColour(FColor2)
        : std::all_of(FPresets.Colors.begin(), FPresets.Colors.end(), IsOpaqueColour);
    if (SurelyOpaque) {
        FillWithQtGradient(Painter, DeviceArea, Tx, Ty, T0);
        return;
    }
    auto Table = std::make_unique<TGPGradientTable>();
    Table->Build(FColor1, FColor2, FBlend, FPresets);
    if (Table->IsOpaque()) {
        // With opaque colours straight and premultiplied interpolation agree, and piecewise linear
        // blends are exact colour stops: Qt's own gradient paints the same colours, and faster.
        FillWithQtGradient(Painter, DeviceArea, Tx, Ty, T0);
        return;
    }
    // Rendered into an image of the device pixels of DevRect (coarser ones for very large areas).
    const QRect DevRect = TGPRasterTarget::DeviceRect(Painter, DeviceArea);
    if (DevRect.isEmpty())
        return;
    const double Scale = TGPRasterTarget::RenderScale(DevRect);
    const QRect Rect = TGPRasterTarget::ScaledRect(DevRect, Scale);
    const QTransform FromImage = TGPRasterTarget::DeviceToImage(DevRect, Scale).inverted();
    const double Ix = Tx * FromImage.m11() + Ty * FromImage.m12();
    const double Iy = Tx * FromImage.m21() + Ty * FromImage.m22();
    const double I0 = Tx * FromImage.dx() + Ty * FromImage.dy() + T0;
    QImage Image = TGPRasterTarget::MakeImage(Rect, Table->IsOpaque());
    if (Image.isNull())
        return;
    const QRgb* Colors = Table->Colors();
    switch (FWrap) {
    case TGPWrapMode::Clamp:
        RenderRows(Image, Rect, Ix, Iy, I0, Colors, [](double T) { return std::clamp(T, 0.0, 1.0); });
        break;
    case TGPWrapMode::TileFlipX:
    case TGPWrapMode::TileFlipXY:
        RenderRows(Image, Rect, Ix, Iy, I0, Colors, [](double T) {
            const double M = T - 2.0 * std::floor(T / 2.0);
            return std::clamp(M > 1.0 ? 2.0 - M : M, 0.0, 1.0);
        });
        break;
    default:
        RenderRows(Image, Rect, Ix, Iy, I0, Colors, [](double T) {
            // Exact ends stay on their own colour: 1 is the end colour, not the next start.
            if (T >= 0.0 && T <= 1.0)
                return T;
            return std::clamp(T - std::floor(T), 0.0, 1.0);
        });
        break;
    }
    TGPRasterTarget::Paint(Painter, DeviceArea, Image, DevRect, Scale);
}
