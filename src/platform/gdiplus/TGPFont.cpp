#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphics.h"

TGPFont::TGPFont(const TGPFontFamily& Family, float EmSize, int Style, TGPUnit Unit)
    : FFamily(Family), FSize(EmSize), FStyle(Style), FUnit(Unit)
{
}

TGPFont::TGPFont(const QString& FamilyName, float EmSize, int Style, TGPUnit Unit)
    : FFamily(FamilyName), FSize(EmSize), FStyle(Style), FUnit(Unit)
{
}

float TGPFont::GetEmSizeInWorld(const TGPGraphics& Graphics) const
{
    // A font in a physical unit keeps its physical size on the page: only
    // page unit and page scale convert it, the world transform then shapes
    // it like everything else. A font in world units is taken as it is.
    if (FUnit == TGPUnit::World)
        return FSize;
    const double pageUnitPixels = Graphics.PixelsPerUnit(Graphics.GetPageUnit()) * Graphics.GetPageScale();
    const double fontPixels = FUnit == TGPUnit::Display ? Graphics.PixelsPerUnit(TGPUnit::Point) * 72.0 / 96.0
                                                        : Graphics.PixelsPerUnit(FUnit);
    return pageUnitPixels > 0 ? float(FSize * fontPixels / pageUnitPixels) : FSize;
}

float TGPFont::GetHeight(const TGPGraphics& Graphics) const
{
    const int em = std::max(1, FFamily.GetEmHeight(FStyle));
    return float(double(FFamily.GetLineSpacing(FStyle)) * GetEmSizeInWorld(Graphics) / em);
}

float TGPFont::GetHeight(float Dpi) const
{
    double pixelsPerUnit = 1;
    switch (FUnit) {
    case TGPUnit::World:
    case TGPUnit::Pixel: pixelsPerUnit = 1; break;
    case TGPUnit::Display: pixelsPerUnit = Dpi / 96.0; break;
    case TGPUnit::Point: pixelsPerUnit = Dpi / 72.0; break;
    case TGPUnit::Inch: pixelsPerUnit = Dpi; break;
    case TGPUnit::Document: pixelsPerUnit = Dpi / 300.0; break;
    case TGPUnit::Millimeter: pixelsPerUnit = Dpi / 25.4; break;
    }
    const int em = std::max(1, FFamily.GetEmHeight(FStyle));
    return float(double(FFamily.GetLineSpacing(FStyle)) * FSize * pixelsPerUnit / em);
}
