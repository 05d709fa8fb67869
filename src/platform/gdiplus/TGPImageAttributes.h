// How a picture's colours are changed while it is drawn: a colour key (a
// range of colours that are left out) and a 5x5 colour matrix in GDI+'s
// row-vector convention (rows are the inputs R, G, B, A, 1; columns the
// outputs R, G, B, A, w; values in 0..1). The key is tested on the
// picture's own colours, then the matrix applies.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include <QImage>
#include <array>
#include <memory>
#include <optional>

using TGPColorMatrix = std::array<std::array<float, 5>, 5>;

// A straight ARGB colour passed through the matrix: (R, G, B, A, 1) in
// fractions of full scale times the matrix, each result clamped to 0..1
// and rounded to a byte.
ARGB TransformColorByMatrix(const TGPColorMatrix& Matrix, ARGB Color);

class TGPImageAttributes
{
public:
    TGPImageAttributes() = default;
    std::unique_ptr<TGPImageAttributes> Clone() const { return std::make_unique<TGPImageAttributes>(*this); }

    TGPStatus SetColorMatrix(const TGPColorMatrix& Matrix, TGPColorMatrixFlags Flags = TGPColorMatrixFlags::Default,
        TGPColorAdjustType Type = TGPColorAdjustType::Default);
    void ClearColorMatrix() { FMatrix.reset(); }
    // Colours whose red, green and blue each lie between those of Low and
    // High (alpha ignored) are not drawn.
    void SetColorKey(ARGB Low, ARGB High) { FKeyLow = Low; FKeyHigh = High; FHasKey = true; }
    void ClearColorKey() { FHasKey = false; }
    void SetWrapMode(TGPWrapMode Mode, ARGB Color = 0) { FWrap = Mode; FWrapColor = Color; }
    TGPWrapMode GetWrapMode() const { return FWrap; }

    bool HasEffect() const { return FHasKey || FMatrix.has_value(); }
    // The picture with key and matrix applied (Format_ARGB32).
    QImage Apply(const QImage& Source) const;
    ARGB ApplyToColor(ARGB Color) const;

    static TGPColorMatrix IdentityMatrix();

private:
    std::optional<TGPColorMatrix> FMatrix;
    TGPColorMatrixFlags FFlags = TGPColorMatrixFlags::Default;
    bool FHasKey = false;
    ARGB FKeyLow = 0;
    ARGB FKeyHigh = 0;
    TGPWrapMode FWrap = TGPWrapMode::Clamp;
    ARGB FWrapColor = 0;
};
