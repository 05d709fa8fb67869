// Outline text: one font, the outlines of its characters as GDI+ paths of
// lines and cubic Béziers (cached, each converted once) and its kerning
// pairs. Outlines are in the logical units of the font height, with the glyph
// origin on the baseline at the left of the character cell; with FlipY the y
// axis points down as on the page.
#pragma once
#include "platform/gdi/TGdiFont.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TETKernings.h"
#include "text/TGPGlyphCache.h"

#include <QChar>
#include <QRawFont>
#include <memory>
#include <span>

class TGPGraphicsText
{
public:
    TGPGraphicsText() = default;
    TGPGraphicsText(const TGPGraphicsText&) = delete;
    TGPGraphicsText& operator=(const TGPGraphicsText&) = delete;

    // Makes the font of LogFont current: empties the cache and the kerning
    // list and loads the font's kerning pairs.
    void SetFont(const gdi::TLogFont& LogFont, bool FlipY = true);
    // The same on a face the caller has opened (fonts that are not installed).
    void SetFontOnFace(const gdi::TLogFont& LogFont, std::shared_ptr<const gdi::TFontFace> Face, bool FlipY = true);

    const gdi::TGdiFont* Font() const { return FFont.get(); }
    bool FlipY() const { return FFlipY; }
    const TETKernings& Kernings() const { return FKernings; }
    const TGPGlyphCache& Cache() const { return FCache; }

    // The glyph of a character, from the cache or converted now.
    const TGlyphData& Glyph(QChar Character);

    qint32 GetKerning(QChar First, QChar Second) const { return FKernings.GetKerning(First.unicode(), Second.unicode()); }

    // The horizontal advance of Character plus the kerning after Previous.
    float CharAdvance(QChar Previous, QChar Character);

    // Appends the outline of Character at Pen to Path (as figures of its own)
    // and moves Pen by the advance and the kerning towards Next (a null Next,
    // at the end of a line, adds no kerning).
    void AddGlyph(QChar Character, QChar Next, TGPGraphicsPath& Path, TGPPointF& Pen);

    // The width of a line: the sum of the advances with kerning.
    float LineWidth(QStringView Text);
    // Appends the outlines of a whole line starting at Pen; Pen ends after it.
    void AddLine(QStringView Text, TGPGraphicsPath& Path, TGPPointF& Pen);

    // Converts a native outline buffer into Path: polygons become closed
    // figures of lines and cubic Béziers (quadratic splines converted
    // exactly), ending with a marker. Stops at a polygon of an unknown kind or
    // at damaged data; what was converted before stays.
    static void ConvertNativeOutline(std::span<const quint8> Buffer, TGPGraphicsPath& Path);

private:
    void ResetFont(std::unique_ptr<gdi::TGdiFont> Font, bool FlipY);
    const TGlyphData& LoadGlyph(quint16 Char);
    // Lets the glyph's outline remember glyph Index of the face.
    void RememberGlyph(TGlyphData& Glyph, quint32 Index) const;

    std::unique_ptr<gdi::TGdiFont> FFont;
    bool FFlipY = true;
    TETKernings FKernings;
    TGPGlyphCache FCache;
    const TGlyphData* FLast = nullptr; // the glyph asked for last
    // The face as a raw font at one pixel a font unit, for glyph outlines
    // that a printer draws as text (invalid for simulated styles).
    QRawFont FRaw;
};
