// A font: family, em size, style bits and the unit of the em size.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include <memory>

class TGPGraphics;

class TGPFont
{
public:
    TGPFont(const TGPFontFamily& Family, float EmSize, int Style = FontStyleRegular, TGPUnit Unit = TGPUnit::Point);
    TGPFont(const QString& FamilyName, float EmSize, int Style = FontStyleRegular, TGPUnit Unit = TGPUnit::Point);

    std::unique_ptr<TGPFont> Clone() const { return std::make_unique<TGPFont>(*this); }
    TGPStatus GetLastStatus() const { return FFamily.GetLastStatus(); }
    bool IsAvailable() const { return FFamily.IsAvailable(); }
    const TGPFontFamily& GetFamily() const { return FFamily; }
    float GetSize() const { return FSize; }
    int GetStyle() const { return FStyle; }
    TGPUnit GetUnit() const { return FUnit; }

    // The em size in world units of Graphics (page unit and page scale
    // taken into account, not the world transform).
    float GetEmSizeInWorld(const TGPGraphics& Graphics) const;
    // Line spacing in world units of Graphics.
    float GetHeight(const TGPGraphics& Graphics) const;
    // Line spacing in pixels at a resolution.
    float GetHeight(float Dpi) const;

private:
    TGPFontFamily FFamily;
    float FSize;
    int FStyle;
    TGPUnit FUnit;
};
