/*
 * Turns blend factors or preset colours into a table of premultiplied colours. Build steps the
 * parameter from 0 to 1 and reads the value at each step through BlendFactor or PresetColor, which
 * both use Locate to find the segment and the share within it. That lookup relies on sorted
 * positions, which the validity checks establish for lists from callers and the shape functions
 * produce themselves.
 */
#include "platform/gdiplus/TGPGradientTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Linear interpolation in a sorted table of positions: the index of the segment holding T and the
// share of its end.
void Locate(const std::vector<float>& Positions, float T, size_t& Index, float& Share)
{
    // Searching for the first position above T makes the later of two equal positions win: with 0,
    // 0.5, 0.5, 1 and T = 0.5 the index is 2 and the share 0, so a repeated position gives a hard
    // step.
    const auto It = std::upper_bound(Positions.begin(), Positions.end(), T);
    if (It == Positions.begin()) {
        Index = 0;
        Share = 0.0f;
        return;
    }
    // At or past the last position there is no next entry; callers see Index + 1 reach the size
    // and return the last value.
    if (It == Positions.end()) {
        Index = Positions.size() - 1;
        Share = 0.0f;
        return;
    }
    Index = static_cast<size_t>(It - Positions.begin()) - 1;
    const float Width = Positions[Index + 1] - Positions[Index];
    Share = Width > 0.0f ? (T - Positions[Index]) / Width : 0.0f;
}

} // namespace

bool GPPositionsAreValid(const float* Positions, int Count)
{
    if (Positions == nullptr || Count < 2)
        return false;
    if (Positions[0] != 0.0f || Positions[Count - 1] != 1.0f)
        return false;
    for (int I = 1; I < Count; ++I)
        if (!std::isfinite(Positions[I]) || Positions[I] < Positions[I - 1])
            return false;
    return true;
}

bool GPBlendIsValid(const float* Factors, const float* Positions, int Count)
{
    if (Factors == nullptr || !GPPositionsAreValid(Positions, Count))
        return false;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    for (int I = 0; I < Count; ++I)
        if (!(Factors[I] >= 0.0f && Factors[I] <= 1.0f))
            return false;
    return true;
}

TGPBlend GPTriangularShapeBlend(float Focus, float Scale)
{
    Focus = std::clamp(Focus, 0.0f, 1.0f);
    Scale = std::clamp(Scale, 0.0f, 1.0f);
    TGPBlend Blend;
    // With the peak at either end only one flank remains, so two points are enough and no position
    // repeats.
    if (Focus <= 0.0f) {
        Blend.Positions = {0.0f, 1.0f};
        Blend.Factors = {Scale, 0.0f};
    } else if (Focus >= 1.0f) {
        Blend.Positions = {0.0f, 1.0f};
        Blend.Factors = {0.0f, Scale};
    } else {
        Blend.Positions = {0.0f, Focus, 1.0f};
        Blend.Factors = {0.0f, Scale, 0.0f};
    }
    return Blend;
}

TGPBlend GPBellShapeBlend(float Focus, float Scale)
{
    Focus = std::clamp(Focus, 0.0f, 1.0f);
    Scale = std::clamp(Scale, 0.0f, 1.0f);
    // Each flank is the normal distribution's cumulative curve over +-2 standard deviations,
    // stretched so that it runs from exactly 0 at the flank's outer end to exactly Scale at Focus.
    constexpr int Steps = 32;
    // Lo is about -0.954, so the raw curve spans -0.954 to 0.954; shifting and dividing by that
    // span gives 0 at X = 0, 0.5 at the middle and 1 at X = 1.
    const auto Flank = [](float X) { // X in 0..1 -> 0..1, S-shaped
        const double Lo = std::erf(-2.0 / std::sqrt(2.0));
        const double V = std::erf((X * 4.0 - 2.0) / std::sqrt(2.0));
        return static_cast<float>((V - Lo) / (-2.0 * Lo));
    };
    TGPBlend Blend;
    if (Focus > 0.0f)
        for (int I = 0; I <= Steps; ++I) {
            const float X = static_cast<float>(I) / Steps;
            Blend.Positions.push_back(I == Steps ? Focus : X * Focus);
            Blend.Factors.push_back(Scale * Flank(X));
        }
    // The rising flank already stored the point at Focus, so the falling one then starts at step
    // 1: 65 points in all, or 33 when Focus is 0 or 1.
    if (Focus < 1.0f)
        for (int I = Focus > 0.0f ? 1 : 0; I <= Steps; ++I) {
            const float X = static_cast<float>(I) / Steps;
            // Focus + (1 - Focus) can round to something other than 1, so the last position is set
            // outright.
            Blend.Positions.push_back(I == Steps ? 1.0f : Focus + X * (1.0f - Focus));
            Blend.Factors.push_back(Scale * Flank(1.0f - X));
        }
    Blend.Positions.front() = 0.0f;
    return Blend;
}

quint32 GPLerpArgb(quint32 From, quint32 To, float F)
{
    quint32 Result = 0;
    for (int Shift = 0; Shift < 32; Shift += 8) {
        const float A = static_cast<float>((From >> Shift) & 0xFF);
        const float B = static_cast<float>((To >> Shift) & 0xFF);
        // Alpha is mixed like the colour channels, and halves round away from zero: 0 to 255 at F
        // = 0.5 gives 127.5, stored as 128.
        const long V = std::lround(A + (B - A) * F);
        Result |= static_cast<quint32>(std::clamp(V, 0L, 255L)) << Shift;
    }
    return Result;
}

float TGPGradientTable::BlendFactor(const TGPBlend& Blend, float T)
{
    if (Blend.IsEmpty())
        return T;
    size_t Index;
    float Share;
    Locate(Blend.Positions, T, Index, Share);
    if (Index + 1 >= Blend.Factors.size())
        return Blend.Factors.back();
    return Blend.Factors[Index] + (Blend.Factors[Index + 1] - Blend.Factors[Index]) * Share;
}

// The list must not be empty; Build calls this only when presets exist.
quint32 TGPGradientTable::PresetColor(const TGPPresetColors& Presets, float T)
{
    size_t Index;
    float Share;
    Locate(Presets.Positions, T, Index, Share);
    if (Index + 1 >= Presets.Colors.size())
        return Presets.Colors.back();
    return GPLerpArgb(Presets.Colors[Index], Presets.Colors[Index + 1], Share);
}

void TGPGradientTable::Build(quint32 From, quint32 To, const TGPBlend& Blend, const TGPPresetColors& Presets)
{
    FOpaque = true;
    for (int I = 0; I < Size; ++I) {
        const float T = static_cast<float>(I) / Last;
        const float F = std::clamp(BlendFactor(Blend, T), 0.0f, 1.0f);
        // A factor of 0.5 becomes 128 and 1 becomes 256, which needs more than eight bits.
        FFactors[I] = static_cast<quint16>(std::lround(F * 256.0f));
        const quint32 Argb = Presets.IsEmpty() ? GPLerpArgb(From, To, F) : PresetColor(Presets, T);
        if (qAlpha(Argb) != 255)
            FOpaque = false;
        // Premultiplying comes last because the mixing works on straight channels.
        FColors[I] = qPremultiply(static_cast<QRgb>(Argb));
    }
}
