// A fan of colour triangles around a centre, rendered pixel by pixel through
// the raster target: each device pixel takes the colour of the triangle its
// centre lies in. Triangle k (1 to 128) spans the angles (k - 1) x pi / 128
// to k x pi / 128 from the right of the centre, above and, mirrored, below
// the horizontal line through it; on that line the right side takes colour 0
// and the left side colour 128. Nothing is painted beyond Radius. Translucent
// triangles filled one by one would cost a blending pass each and leave
// seams; the fan blends each pixel once.
#pragma once
#include "platform/gdiplus/TGPBrush.h"

#include <array>

class TGPFanBrush : public TGPBrush
{
public:
    TGPFanBrush(const std::array<ARGB, 129>& Colors, const TGPPointF& Centre, double Radius)
        : FColors(Colors), FCentre(Centre), FRadius(Radius)
    {
    }

    TGPBrushType GetType() const override { return TGPBrushType::PathGradient; }
    std::unique_ptr<TGPBrush> Clone() const override { return std::make_unique<TGPFanBrush>(*this); }
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

private:
    std::array<ARGB, 129> FColors;
    TGPPointF FCentre;
    double FRadius;
};
