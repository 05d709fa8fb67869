/*
 * Keeps the blend or preset colours of a gradient in the form TGPGradientTable::Build takes, and
 * checks lists from the caller before storing them.
 */
#include "platform/gdiplus/TGPGradientBrush.h"

bool TGPGradientBrush::SetBlend(const float* Factors, const float* Positions, int Count)
{
    if (!GPBlendIsValid(Factors, Positions, Count))
        return false;
    FBlend.Factors.assign(Factors, Factors + Count);
    FBlend.Positions.assign(Positions, Positions + Count);
    // Build prefers presets to a blend, so presets left from an earlier call would hide the new
    // factors.
    FPresets = {};
    return true;
}

void TGPGradientBrush::SetBlendBellShape(float Focus, float Scale)
{
    FBlend = GPBellShapeBlend(Focus, Scale);
    FPresets = {};
}

void TGPGradientBrush::SetBlendTriangularShape(float Focus, float Scale)
{
    FBlend = GPTriangularShapeBlend(Focus, Scale);
    FPresets = {};
}

bool TGPGradientBrush::SetInterpolationColors(const ARGB* Colors, const float* Positions, int Count)
{
    if (Colors == nullptr || !GPPositionsAreValid(Positions, Count))
        return false;
    FPresets.Colors.assign(Colors, Colors + Count);
    FPresets.Positions.assign(Positions, Positions + Count);
    return true;
}
