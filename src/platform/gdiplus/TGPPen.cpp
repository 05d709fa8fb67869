#include "platform/gdiplus/TGPPen.h"
#include <cmath>

TGPPen::TGPPen(ARGB Color, float Width) : FWidth(Width), FBrush(std::make_unique<TGPSolidBrush>(Color)) {}

TGPPen::TGPPen(const TGPBrush& Brush, float Width) : FWidth(Width), FBrush(Brush.Clone()) {}

TGPPen::TGPPen(const TGPPen& Other)
    : FWidth(Other.FWidth), FBrush(Other.FBrush->Clone()), FStartCap(Other.FStartCap), FEndCap(Other.FEndCap),
      FDashCap(Other.FDashCap), FLineJoin(Other.FLineJoin), FMiterLimit(Other.FMiterLimit),
      FAlignment(Other.FAlignment), FDashStyle(Other.FDashStyle), FDashOffset(Other.FDashOffset),
      FDashPattern(Other.FDashPattern), FCompound(Other.FCompound), FTransform(Other.FTransform)
{
}

TGPPen& TGPPen::operator=(const TGPPen& Other)
{
    if (this != &Other) {
        TGPPen copy(Other);
        std::swap(FBrush, copy.FBrush);
        FWidth = copy.FWidth;
        FStartCap = copy.FStartCap;
        FEndCap = copy.FEndCap;
        FDashCap = copy.FDashCap;
        FLineJoin = copy.FLineJoin;
        FMiterLimit = copy.FMiterLimit;
        FAlignment = copy.FAlignment;
        FDashStyle = copy.FDashStyle;
        FDashOffset = copy.FDashOffset;
        FDashPattern = std::move(copy.FDashPattern);
        FCompound = std::move(copy.FCompound);
        FTransform = copy.FTransform;
    }
    return *this;
}

TGPPen::~TGPPen() = default;

ARGB TGPPen::GetColor() const
{
    if (FBrush->GetType() == TGPBrushType::Solid)
        return static_cast<const TGPSolidBrush&>(*FBrush).GetColor();
    return aclBlack;
}

void TGPPen::SetColor(ARGB Color)
{
    FBrush = std::make_unique<TGPSolidBrush>(Color);
}

void TGPPen::SetLineCap(TGPLineCap StartCap, TGPLineCap EndCap, TGPDashCap DashCap)
{
    FStartCap = StartCap;
    FEndCap = EndCap;
    FDashCap = DashCap;
}

void TGPPen::SetDashStyle(TGPDashStyle Style)
{
    FDashStyle = Style;
    switch (Style) {
    case TGPDashStyle::Solid: FDashPattern.clear(); break;
    case TGPDashStyle::Dash: FDashPattern = {3, 1}; break;
    case TGPDashStyle::Dot: FDashPattern = {1, 1}; break;
    case TGPDashStyle::DashDot: FDashPattern = {3, 1, 1, 1}; break;
    case TGPDashStyle::DashDotDot: FDashPattern = {3, 1, 1, 1, 1, 1}; break;
    case TGPDashStyle::Custom:
        if (FDashPattern.empty())
            FDashPattern = {1, 1};
        break;
    }
}

TGPStatus TGPPen::SetDashPattern(const std::vector<float>& Pattern)
{
    if (Pattern.empty())
        return TGPStatus::InvalidParameter;
    for (float v : Pattern)
        if (!(v > 0) || !std::isfinite(v))
            return TGPStatus::InvalidParameter;
    FDashPattern = Pattern;
    FDashStyle = TGPDashStyle::Custom;
    return TGPStatus::Ok;
}

TGPStatus TGPPen::SetCompoundArray(const std::vector<float>& Fractions)
{
    if (Fractions.size() % 2 != 0)
        return TGPStatus::InvalidParameter;
    for (size_t i = 0; i < Fractions.size(); ++i) {
        if (!(Fractions[i] >= 0 && Fractions[i] <= 1))
            return TGPStatus::InvalidParameter;
        if (i > 0 && Fractions[i] < Fractions[i - 1])
            return TGPStatus::InvalidParameter;
    }
    FCompound = Fractions;
    return TGPStatus::Ok;
}
