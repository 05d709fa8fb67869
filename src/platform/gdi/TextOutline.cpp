/*
 * Lays out text as outline paths. AddTextOutline reads each glyph at a fixed em of 2048 units from
 * one TGdiFont, lets NativeOutlineToPath turn the buffer into a path, then scales that path to the
 * wanted size and moves it to the pen position. Font measures go through the same two steps, first
 * the font's scale and then EmSize / OutlineEm, so glyphs, advances and line spacing stay in
 * proportion.
 */
#include "platform/gdi/TextOutline.h"
#include "platform/gdi/TGdiFont.h"

#include <cstring>
#include <vector>

namespace gdi {
namespace {

struct TBufferReader
{
    std::span<const quint8> B;
    // Compared by subtraction because at + n could wrap around. The readers below do no checks of
    // their own, so Has must come first.
    bool Has(size_t at, size_t n) const { return at <= B.size() && n <= B.size() - at; }
    quint32 U32(size_t at) const { quint32 v; std::memcpy(&v, B.data() + at, 4); return v; }
    quint16 U16(size_t at) const { quint16 v; std::memcpy(&v, B.data() + at, 2); return v; }
    TGPPointF Point(size_t at) const
    {
        TFixed x, y;
        std::memcpy(&x, B.data() + at, 4);
        std::memcpy(&y, B.data() + at + 4, 4);
        return TGPPointF(float(FixedToDouble(x)), float(FixedToDouble(y)));
    }
};

// The em height at which text outlines are read; scaled to the wanted size
// afterwards, so sizes that are no whole number of units stay exact.
constexpr int OutlineEm = 2048;

std::unique_ptr<TGdiFont> OutlineFont(const QString& Family, int Style)
{
    TLogFont lf;
    // A negative height asks for the em, not the cell height, so OutlineEm units are one em in any
    // font.
    lf.Height = -OutlineEm;
    lf.Weight = (Style & 1) ? WeightBold : WeightNormal;
    lf.Italic = (Style & 2) ? 1 : 0;
    lf.FaceName = Family;
    return TGdiFont::Create(lf);
}

float LineSpacingUnits(const TGdiFont& font)
{
    const TFontFace& f = font.Face();
    return float((double(f.WinAscent()) + f.WinDescent()) * font.Scale());
}

} // namespace

void NativeOutlineToPath(std::span<const quint8> Buffer, TGPGraphicsPath& Path)
{
    const TBufferReader r{Buffer};
    size_t at = 0;
    while (at < Buffer.size()) {
        if (!r.Has(at, PolygonHeaderSize))
            break;
        const quint32 cb = r.U32(at);
        // A length below the header size must stop the loop: with a cb of 0, at would never
        // advance.
        if (r.U32(at + 4) != TtPolygonType || cb < PolygonHeaderSize || !r.Has(at, cb))
            break;
        TGPPointF a = r.Point(at + 8);
        size_t rec = at + PolygonHeaderSize;
        const size_t end = at + cb;
        while (rec + CurveHeaderSize <= end) {
            const quint16 type = r.U16(rec), count = r.U16(rec + 2);
            const size_t size = CurveHeaderSize + size_t(PointFxSize) * count;
            if (size > end - rec)
                break;
            const size_t pts = rec + CurveHeaderSize;
            auto point = [&](int i) { return r.Point(pts + PointFxSize * size_t(i)); };
            if (type == TtPrimLine) {
                for (int i = 0; i < count; ++i) {
                    const TGPPointF p = point(i);
                    Path.AddLine(a, p);
                    a = p;
                }
            } else if (type == TtPrimQSpline) {
                for (int i = 0; i + 1 < count; ++i) {
                    const TGPPointF b = point(i);
                    const TGPPointF next = point(i + 1);
                    // Of the points B1, B2, C only the last is on the curve. With B1 (0, 10) and
                    // B2 (10, 10) the first piece ends at their midpoint (5, 10) and the second at
                    // C.
                    const TGPPointF c = (i + 1 == count - 1) ? next : TGPPointF((b.X + next.X) / 2, (b.Y + next.Y) / 2);
                    // From a (0, 0) with b (3, 3) and c (6, 0), c1 is (2, 2) and c2 is (4, 2).
                    const TGPPointF c1(a.X + 2.0f / 3.0f * (b.X - a.X), a.Y + 2.0f / 3.0f * (b.Y - a.Y));
                    const TGPPointF c2(b.X + 1.0f / 3.0f * (c.X - b.X), b.Y + 1.0f / 3.0f * (c.Y - b.Y));
                    Path.AddBezier(a, c1, c2, c);
                    a = c;
                }
            } else if (type == TtPrimCSpline) {
                // Cubic outlines (CFF fonts): control, control, end.
                for (int i = 0; i + 2 < count; i += 3) {
                    const TGPPointF c = point(i + 2);
                    Path.AddBezier(a, point(i), point(i + 1), c);
                    a = c;
                }
            }
            rec += size;
        }
        // Draws the last straight line that the outline records leave implied.
        Path.CloseFigure();
        at = end;
    }
    Path.SetMarker();
}

float TextLineSpacing(const QString& Family, int Style, float EmSize)
{
    auto font = OutlineFont(Family, Style);
    return font ? LineSpacingUnits(*font) * EmSize / OutlineEm : EmSize;
}

bool AddTextOutline(TGPGraphicsPath& Path, QStringView Text, const QString& Family, int Style, float EmSize,
                    const TGPPointF& Origin, TTextOutlineAnchor Anchor)
{
    auto font = OutlineFont(Family, Style);
    if (!font)
        return false;
    const TFontFace& face = font->Face();
    const float scale = EmSize / OutlineEm;
    const float spacing = LineSpacingUnits(*font) * scale;
    const float ascent = float(face.WinAscent() * font->Scale()) * scale;
    // Lines are counted up front because centring needs the whole height. A CR LF pair counts
    // once, at the LF.
    int lines = 1;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i] == QLatin1Char('\n') || (Text[i] == QLatin1Char('\r') && (i + 1 >= Text.size() || Text[i + 1] != QLatin1Char('\n'))))
            ++lines;
    float top = Origin.Y;
    if (Anchor == TTextOutlineAnchor::Centre)
        top -= spacing * lines / 2;
    float x = Origin.X;
    float baseline = top + ascent;
    // Font y grows upward and the path's y downward, so the matrix flips y; afterwards a scale and
    // a shift suffice.
    const TMat2 mirror{1, 0, 0, -1};
    std::vector<quint8> buffer;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            x = Origin.X;
            baseline += spacing;
            continue;
        }
        TGlyphMetrics gm;
        const quint32 size = font->GetGlyphOutline(c.unicode(), GgoNative | GgoUnhinted, gm, 0, nullptr, mirror);
        // A space has size 0: it adds no figure and no marker, but x still advances below.
        if (size != GdiError && size > 0) {
            buffer.resize(size);
            if (font->GetGlyphOutline(c.unicode(), GgoNative | GgoUnhinted, gm, size, buffer.data(), mirror) == size) {
                // A path of its own, so that Transform does not move the glyphs already in Path.
                TGPGraphicsPath glyph;
                NativeOutlineToPath(buffer, glyph);
                glyph.Transform(TGPMatrix(scale, 0, 0, scale, x, baseline));
                Path.AddPath(glyph, false);
            }
        }
        x += float(face.AdvanceWidth(face.GlyphIndex(c.unicode())) * font->Scale()) * scale;
    }
    return true;
}

} // namespace gdi
