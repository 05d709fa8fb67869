// The common part of the linear and path gradient brushes: blend factors or
// preset colours along the gradient parameter, and the brush transform.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGradientTable.h"

// A gradient brush: blend factors or preset colours along its parameter.
class TGPGradientBrush : public TGPTransformedBrush
{
public:
    // Factors (share of the end colour) at positions 0..1; false and no change for an invalid list.
    bool SetBlend(const float* Factors, const float* Positions, int Count);
    const TGPBlend& GetBlend() const { return FBlend; }
    void SetBlendBellShape(float Focus, float Scale = 1.0f);
    void SetBlendTriangularShape(float Focus, float Scale = 1.0f);
    // Preset colours at positions 0..1; they replace the brush's own colours and the blend.
    bool SetInterpolationColors(const ARGB* Colors, const float* Positions, int Count);
    const TGPPresetColors& GetInterpolationColors() const { return FPresets; }

protected:
    TGPBlend FBlend;
    TGPPresetColors FPresets;
};
