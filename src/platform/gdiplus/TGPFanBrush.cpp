#include "platform/gdiplus/TGPFanBrush.h"

#include "platform/gdiplus/TGPRasterTarget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Cotangents of k x pi / 128: triangle k covers, at the distance Dy from the
// centre line, the offsets from Dy x Cot[k] up to Dy x Cot[k - 1].
const std::array<double, 129>& Cotangents()
{
    static const std::array<double, 129> T = [] {
        std::array<double, 129> C{};
        for (int K = 1; K < 128; ++K)
            C[size_t(K)] = 1 / std::tan(K * std::numbers::pi / 128);
        return C;
    }();
    return T;
}

int TriangleAt(double Dx, double Dy)
{
    return std::clamp(int(std::ceil(std::atan2(Dy, Dx) * 128 / std::numbers::pi)), 1, 128);
}

} // namespace

void TGPFanBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const
{
    const QRect DevRect = TGPRasterTarget::DeviceRect(Painter, DeviceArea);
    if (DevRect.isEmpty())
        return;
    bool Invertible = false;
    const QTransform DeviceToWorld = WorldToDevice.inverted(&Invertible);
    if (!Invertible)
        return;
    const double Scale = TGPRasterTarget::RenderScale(DevRect);
    const QRect Rect = TGPRasterTarget::ScaledRect(DevRect, Scale);
    const QTransform ImageToWorld = TGPRasterTarget::DeviceToImage(DevRect, Scale).inverted() * DeviceToWorld;
    QImage Image = TGPRasterTarget::MakeImage(Rect, false);
    if (Image.isNull())
        return;

    std::array<QRgb, 129> Colors;
    for (size_t I = 0; I < Colors.size(); ++I)
        Colors[I] = qPremultiply(FColors[I]);
    const auto& Cot = Cotangents();
    const double R2 = FRadius * FRadius;
    const double CX = FCentre.X, CY = FCentre.Y;
    const bool Straight = ImageToWorld.type() <= QTransform::TxScale;

    TGPRasterTarget::ForBands(Rect.height(), qsizetype(Rect.width()) * Rect.height(), [&](int First, int End) {
        for (int Y = First; Y < End; ++Y) {
            QRgb* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            const QPointF Start = ImageToWorld.map(QPointF(0.5, Y + 0.5));
            const QPointF Next = ImageToWorld.map(QPointF(1.5, Y + 0.5));
            const double StepX = Next.x() - Start.x(), StepY = Next.y() - Start.y();
            double Dx = Start.x() - CX, SignedDy = Start.y() - CY;
            if (!Straight) {
                // Turned or sheared: every pixel finds its triangle by its angle.
                for (int X = 0; X < Rect.width(); ++X, Dx += StepX, SignedDy += StepY) {
                    const double Dy = std::abs(SignedDy);
                    if (Dx * Dx + Dy * Dy > R2)
                        Line[X] = 0;
                    else
                        Line[X] = Colors[size_t(Dy == 0 ? (Dx < 0 ? 128 : 0) : TriangleAt(Dx, Dy))];
                }
                continue;
            }
            // Along a row the distance from the centre line stays; the triangle moves step by step.
            const double Dy = std::abs(SignedDy);
            const auto Low = [&](int K) { return K >= 128 ? -HUGE_VAL : Dy * Cot[size_t(K)]; };
            const auto High = [&](int K) { return K <= 1 ? HUGE_VAL : Dy * Cot[size_t(K - 1)]; };
            int K = TriangleAt(Dx, Dy);
            for (int X = 0; X < Rect.width(); ++X, Dx += StepX) {
                if (Dx * Dx + Dy * Dy > R2) {
                    Line[X] = 0;
                    continue;
                }
                if (Dy == 0) {
                    Line[X] = Colors[Dx < 0 ? 128 : 0];
                    continue;
                }
                while (K < 128 && Dx < Low(K))
                    ++K;
                while (K > 1 && Dx >= High(K))
                    --K;
                Line[X] = Colors[size_t(K)];
            }
        }
    });
    TGPRasterTarget::Paint(Painter, DeviceArea, Image, DevRect, Scale);
}
