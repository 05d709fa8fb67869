// Colour table of a gradient: maps the gradient parameter 0..1 to a colour,
// through blend factors or preset (interpolation) colours, interpolating the
// straight (not premultiplied) ARGB channels.
#pragma once
#include <QRgb>
#include <QtGlobal>

#include <vector>

// Blend factors at positions: the factor is the share of the end colour at that position.
struct TGPBlend
{
    std::vector<float> Factors;
    std::vector<float> Positions;
    bool IsEmpty() const { return Factors.empty(); }
};

// Preset colours at positions; when present they replace the two colours and the blend.
struct TGPPresetColors
{
    std::vector<quint32> Colors;
    std::vector<float> Positions;
    bool IsEmpty() const { return Colors.empty(); }
};

// Checks a list of positions as the brushes accept it: at least two, the first 0, the last 1,
// never decreasing, all finite. Factors must lie in 0..1.
bool GPBlendIsValid(const float* Factors, const float* Positions, int Count);
bool GPPositionsAreValid(const float* Positions, int Count);

// The blend of a bell curve centred on Focus (0..1) that peaks at Scale (0..1).
TGPBlend GPBellShapeBlend(float Focus, float Scale);
// The blend that rises linearly from 0 at position 0 to Scale at Focus and falls back to 0 at 1.
TGPBlend GPTriangularShapeBlend(float Focus, float Scale);

// Straight-ARGB interpolation: From at F = 0, To at F = 1.
quint32 GPLerpArgb(quint32 From, quint32 To, float F);

class TGPGradientTable
{
public:
    static constexpr int Size = 2048;
    static constexpr int Last = Size - 1;

    // Fills the table for the parameter t = i / Last. Without presets the colour at t is
    // From..To mixed by the blend factor at t (linear in t without blend).
    void Build(quint32 From, quint32 To, const TGPBlend& Blend, const TGPPresetColors& Presets);

    // Blend factor at t, scaled to 0..256 (for brushes that mix a colour per pixel).
    const quint16* Factors() const { return FFactors; }
    // Premultiplied colours at t.
    const QRgb* Colors() const { return FColors; }
    // Whether every colour of the table is opaque.
    bool IsOpaque() const { return FOpaque; }

    // Blend factor (0..1) of a blend at t; without factors, t itself.
    static float BlendFactor(const TGPBlend& Blend, float T);
    // Colour of a preset list at t.
    static quint32 PresetColor(const TGPPresetColors& Presets, float T);

private:
    QRgb FColors[Size];
    quint16 FFactors[Size];
    bool FOpaque = true;
};
