// A realised logical font: the face that serves a TLogFont, scaled to its
// height in logical units. Gives native glyph outlines (polygon records of
// lines and quadratic or cubic splines in 16.16 fixed point), kerning pairs and
// text metrics, the way the program's outline text code reads them.
#pragma once
#include "platform/gdi/GdiTypes.h"
#include "platform/fonts/TFontFace.h"

#include <memory>
#include <vector>

namespace gdi {

class TGdiFont
{
public:
    // Finds the face for the request; a family that is not installed falls
    // back to a substitute. nullptr only when no font can be found at all.
    static std::unique_ptr<TGdiFont> Create(const TLogFont& LogFont);
    // A font on a face the caller already has (used for fonts that are not
    // installed, such as test fixtures).
    static std::unique_ptr<TGdiFont> CreateOnFace(const TLogFont& LogFont, std::shared_ptr<const TFontFace> Face);

    const TLogFont& LogFont() const { return FLogFont; }
    const TFontFace& Face() const { return *FFace; }
    std::shared_ptr<const TFontFace> SharedFace() const { return FFace; }
    // Logical units per font unit.
    double Scale() const { return FScale; }
    // The family name of the face that was chosen.
    QString FaceName() const;
    bool IsSymbol() const { return FFace->IsSymbol(); }
    // Whether bold or italic is made from the regular outlines.
    bool SimulatesStyle() const { return FSimulatedBold || FSimulatedItalic; }

    // Outline of the glyph of Char (a Unicode code unit; symbol fonts map
    // 0x20..0xFF to their symbol range). Format GgoNative or GgoMetrics, each
    // optionally with GgoUnhinted (outlines are always unhinted). Without a
    // buffer (or with size 0) only the size is returned; GdiError when the
    // buffer is too small or the format unknown. A character the font lacks
    // gives the font's default glyph.
    uint32_t GetGlyphOutline(uint32_t Char, uint32_t Format, TGlyphMetrics& Metrics, uint32_t BufferSize,
                             void* Buffer, const TMat2& Matrix) const;

    // Kerning pairs among Characters, in logical units (non-zero amounts only).
    std::vector<TKerningPair> GetKerningPairs(const std::vector<uint16_t>& Characters) const;

    TTextMetric GetTextMetrics() const;
    TOutlineTextMetric GetOutlineTextMetrics() const;

private:
    TGdiFont() = default;
    std::vector<uint8_t> NativeOutline(uint16_t Glyph, const TMat2& Matrix, TGlyphMetrics& Metrics) const;

    TLogFont FLogFont;
    std::shared_ptr<const TFontFace> FFace;
    double FScale = 1;
    bool FSimulatedBold = false;
    bool FSimulatedItalic = false;
};

} // namespace gdi
