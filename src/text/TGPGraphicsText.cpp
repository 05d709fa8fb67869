/*
 * Turns characters into positioned outline paths with one current font. Setting a font goes
 * through ResetFont, which drops the glyphs and kerning of the font before it and then loads the
 * new pairs. A character is looked for in the glyph used last, then in the cache, and is converted
 * from the font's native outline only when both miss. Measuring adds the kerning with the
 * character before, drawing adds that with the character after, so each pair inside a line counts
 * once either way.
 */
#include "text/TGPGraphicsText.h"
#include "platform/base/Cp1252.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/gdi/NativeOutline.h"


#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const gdi::TMat2 IdentityMatrix{1, 0, 0, 1};
// Negates y: native outlines have y pointing up, the page has it pointing down.
const gdi::TMat2 MirrorMatrix{1, 0, 0, -1};

// The characters of the Windows-1252 code page from 0x20 on: the pairs the
// kerning list holds.
const std::vector<uint16_t>& KerningCharacters()
{
    // Decoded once, on the first call; later font changes reuse the list.
    static const std::vector<uint16_t> chars = [] {
        QByteArray bytes;
        for (int b = 0x20; b <= 0xFF; ++b)
            bytes.append(char(b));
        const QString text = DecodeCp1252(bytes);
        std::vector<uint16_t> v;
        for (QChar c : text)
            v.push_back(c.unicode());
        return v;
    }();
    return chars;
}

} // namespace

void TGPGraphicsText::ResetFont(std::unique_ptr<gdi::TGdiFont> Font, bool FlipY)
{
    FFlipY = FlipY;
    FCache.Clear();
    FKernings.Clear();
    // FLast points into the cache just emptied, so it has to be dropped together with it.
    FLast = nullptr;
    FFont = std::move(Font);
    // The raw font stays invalid without a font or with a simulated style, and RememberGlyph then
    // returns at once.
    FRaw = QRawFont();
    if (FFont && !FFont->SimulatesStyle()) {
        // The raw font of the face's own file (a printer embeds it as text);
        // RememberGlyph checks that the glyphs agree.
        const gdi::TFontFace& face = FFont->Face();
        FRaw = gdi::RawFontOfFace(face, std::max(1, int(face.UnitsPerEm())));
    }
    if (FFont) {
        const std::vector<gdi::TKerningPair> pairs = FFont->GetKerningPairs(KerningCharacters());
        if (!pairs.empty())
            FKernings.Load(pairs);
    }
}

void TGPGraphicsText::SetFont(const gdi::TLogFont& LogFont, bool FlipY)
{
    ResetFont(gdi::TGdiFont::Create(LogFont), FlipY);
}

void TGPGraphicsText::SetFontOnFace(const gdi::TLogFont& LogFont, std::shared_ptr<const gdi::TFontFace> Face, bool FlipY)
{
    ResetFont(gdi::TGdiFont::CreateOnFace(LogFont, std::move(Face)), FlipY);
}

void TGPGraphicsText::ConvertNativeOutline(std::span<const quint8> Buffer, TGPGraphicsPath& Path)
{
    gdi::NativeOutlineToPath(Buffer, Path);
}

void TGPGraphicsText::RememberGlyph(TGlyphData& Glyph, quint32 Index) const
{
    // The outline is the raw font's glyph scaled to the font height (and
    // turned upside down without FlipY); it is kept only where the two agree.
    if (!FRaw.isValid() || Glyph.Outline.GetPointCount() == 0)
        return;
    const double s = FFont->Scale();
    const QTransform toPath = QTransform::fromScale(s, FFlipY ? s : -s);
    const QRectF raw = toPath.mapRect(FRaw.boundingRect(Index));
    const TGPRectF outline = Glyph.Outline.GetBounds();
    // Half a unit, or one per cent of the em size in path units where that is more: an em of 200
    // units allows a difference of 2, one of 30 still allows 0.5.
    const double tolerance = std::max(0.5, 0.01 * s * FRaw.pixelSize());
    if (std::abs(raw.left() - outline.X) > tolerance || std::abs(raw.top() - outline.Y) > tolerance
        || std::abs(raw.right() - (outline.X + outline.Width)) > tolerance
        || std::abs(raw.bottom() - (outline.Y + outline.Height)) > tolerance)
        return;
    Glyph.Outline.SetGlyphs({TGPPathGlyph{FRaw, Index, toPath, 0, Glyph.Outline.GetPointCount()}});
}

const TGlyphData& TGPGraphicsText::LoadGlyph(quint16 Char)
{
    auto glyph = std::make_unique<TGlyphData>();
    glyph->Char = Char;
    if (FFont) {
        // Symbol fonts map the character in the font layer.
        const quint32 code = Char;
        const gdi::TMat2& m = FFlipY ? MirrorMatrix : IdentityMatrix;
        const quint32 format = gdi::GgoNative | gdi::GgoUnhinted;
        gdi::TGlyphMetrics gm;
        // The first call has no buffer and asks for the size. Size 0, a character without contours
        // such as a space, leaves the outline empty and keeps the metrics of this call; an error
        // asks once more for the metrics alone.
        const quint32 size = FFont->GetGlyphOutline(code, format, gm, 0, nullptr, m);
        if (size != gdi::GdiError && size != 0) {
            std::vector<quint8> buffer(size);
            if (FFont->GetGlyphOutline(code, format, gm, size, buffer.data(), m) == size)
                ConvertNativeOutline(buffer, glyph->Outline);
        } else if (size == gdi::GdiError) {
            FFont->GetGlyphOutline(code, gdi::GgoMetrics, gm, 0, nullptr, m);
        }
        RememberGlyph(*glyph, FFont->Face().GlyphIndex(code));
        glyph->BlackBox = TGPPointF(float(gm.BlackBoxX), float(gm.BlackBoxY));
        glyph->Advance = TGPPointF(float(gm.CellIncX), float(gm.CellIncY));
    }
    return *FCache.Add(std::move(glyph));
}

const TGlyphData& TGPGraphicsText::Glyph(QChar Character)
{
    const quint16 ch = Character.unicode();
    // Saves the search when the same character is asked for again, as when it is measured and then
    // drawn.
    if (FLast && FLast->Char == ch)
        return *FLast;
    const TGlyphData* g = FCache.Find(ch);
    FLast = g ? g : &LoadGlyph(ch);
    return *FLast;
}

float TGPGraphicsText::CharAdvance(QChar Previous, QChar Character)
{
    return Glyph(Character).Advance.X + float(FKernings.GetKerning(Previous.unicode(), Character.unicode()));
}

void TGPGraphicsText::AddGlyph(QChar Character, QChar Next, TGPGraphicsPath& Path, TGPPointF& Pen)
{
    const TGlyphData& g = Glyph(Character);
    Path.AddPathTranslated(g.Outline, Pen.X, Pen.Y);
    Pen.X += g.Advance.X + float(FKernings.GetKerning(Character.unicode(), Next.unicode()));
    Pen.Y += g.Advance.Y;
}

float TGPGraphicsText::LineWidth(QStringView Text)
{
    float width = 0;
    QChar previous;
    for (QChar c : Text) {
        width += CharAdvance(previous, c);
        previous = c;
    }
    return width;
}

void TGPGraphicsText::AddLine(QStringView Text, TGPGraphicsPath& Path, TGPPointF& Pen)
{
    // Room for the line at an average of 24 points a glyph.
    Path.Reserve(size_t(Text.size()) * 24);
    for (qsizetype i = 0; i < Text.size(); ++i)
        AddGlyph(Text[i], i + 1 < Text.size() ? Text[i + 1] : QChar(), Path, Pen);
}
