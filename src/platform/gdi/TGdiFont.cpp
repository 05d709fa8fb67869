/*
 * Realises a logical font on a face and serves its outlines, kerning and metrics in logical units.
 * Create or CreateOnFace fixes the scale and the simulated styles once, and the later calls only
 * read that state. For an outline, the face's contours or cubic path are emboldened in font units
 * if needed, then pass through TOutlineWriter, which scales, slants and transforms each point,
 * writes it as fixed point and widens the extents. NativeOutline derives the glyph metrics from
 * those extents for GetGlyphOutline.
 */
#include "platform/gdi/TGdiFont.h"
#include "platform/fonts/SimulatedStyle.h"
#include "platform/fonts/TFontCatalog.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace gdi {
namespace {

// Builds the native outline buffer. The order of calls is BeginPolygon, any number of Record
// calls, then EndPolygon, which fills in the length that BeginPolygon could not know yet. The
// extents start inverted, so they mean something only once a point was written.
class TOutlineWriter
{
public:
    explicit TOutlineWriter(const TMat2& m, double scale, double shear) : M(m), S(scale), Shear(shear) {}

    void BeginPolygon(double x, double y)
    {
        Header = Bytes.size();
        Put32(0);
        Put32(TtPolygonType);
        PutPoint(x, y);
    }
    void Record(uint16_t type, const std::vector<std::pair<double, double>>& points)
    {
        // An empty run leaves no record, so the contour writers can flush without checking first.
        if (points.empty())
            return;
        Put16(type);
        Put16(uint16_t(points.size()));
        for (const auto& [x, y] : points)
            PutPoint(x, y);
    }
    void EndPolygon()
    {
        const uint32_t cb = uint32_t(Bytes.size() - Header);
        std::memcpy(Bytes.data() + Header, &cb, 4);
    }

    std::vector<uint8_t> Bytes;
    double MinX = std::numeric_limits<double>::max(), MinY = MinX;
    double MaxX = std::numeric_limits<double>::lowest(), MaxY = MaxX;

private:
    void Put16(uint16_t v) { Bytes.push_back(uint8_t(v)); Bytes.push_back(uint8_t(v >> 8)); }
    void Put32(uint32_t v) { Put16(uint16_t(v)); Put16(uint16_t(v >> 16)); }
    void PutPoint(double fx, double fy)
    {
        // font units -> logical units, simulated slant, then the caller's matrix
        const double x0 = (fx + Shear * fy) * S, y0 = fy * S;
        const double x = M.M11 * x0 + M.M21 * y0;
        const double y = M.M12 * x0 + M.M22 * y0;
        // Control points count too, so the extents can reach beyond the drawn curve.
        MinX = std::min(MinX, x); MaxX = std::max(MaxX, x);
        MinY = std::min(MinY, y); MaxY = std::max(MaxY, y);
        for (double v : {x, y}) {
            const TFixed f = FixedFromDouble(v);
            // Fraction first, then whole part: 1.5 becomes fraction 0x8000 and value 1, stored as
            // 00 80 01 00.
            Put16(f.Fract);
            Put16(uint16_t(f.Value));
        }
    }
    TMat2 M;
    double S;
    double Shear;
    size_t Header = 0;
};

// One contour of on- and off-curve points as polygon records: runs of
// on-curve points become line records, runs of off-curve points with the
// on-curve point that ends them become quadratic spline records (the
// midpoints between two off-curve points stay implied). The polygon starts
// at an on-curve point; a closing straight line back to the start is left to
// the polygon's implied close.
void WriteQuadraticContour(TOutlineWriter& w, const TContour& c)
{
    const size_t n = c.size();
    if (n < 2)
        return;
    size_t first = n;
    for (size_t i = 0; i < n; ++i)
        if (c[i].OnCurve) {
            first = i;
            break;
        }
    std::vector<TContourPoint> seq;
    TContourPoint start;
    if (first == n) {
        // With no on-curve point to start from, the implied midpoint between the last and first
        // control points serves: (0, 0) and (10, 4) give (5, 2).
        start = {(c[n - 1].X + c[0].X) / 2, (c[n - 1].Y + c[0].Y) / 2, true};
        seq.assign(c.begin(), c.end());
    } else {
        start = c[first];
        for (size_t k = 1; k < n; ++k)
            seq.push_back(c[(first + k) % n]);
    }
    // Ending on the start point gives a spline that wraps around its end point, so no run of
    // control points is left open after the loop.
    seq.push_back(start);
    w.BeginPolygon(start.X, start.Y);
    std::vector<std::pair<double, double>> run;
    bool spline = false;
    for (size_t k = 0; k < seq.size(); ++k) {
        const TContourPoint& p = seq[k];
        const bool last = k + 1 == seq.size();
        if (p.OnCurve) {
            // With on-curve A and C and off-curve B, seq is B, C, A: B opens a spline, C ends it
            // as the record B, C, and the final A writes nothing, since the implied close draws C
            // to A.
            if (spline) {
                run.push_back({p.X, p.Y});
                w.Record(TtPrimQSpline, run);
                run.clear();
                spline = false;
            } else if (!last) {
                run.push_back({p.X, p.Y});
            }
        } else {
            if (!spline) {
                w.Record(TtPrimLine, run);
                run.clear();
                spline = true;
            }
            run.push_back({p.X, p.Y});
        }
    }
    if (!spline)
        w.Record(TtPrimLine, run);
    w.EndPolygon();
}

// A cubic outline (CFF fonts) as polygon records of lines and cubic splines.
void WriteCubicPath(TOutlineWriter& w, const QPainterPath& path)
{
    bool open = false;
    std::vector<std::pair<double, double>> run;
    uint16_t runType = 0;
    QPointF start;
    auto flush = [&] {
        w.Record(runType, run);
        run.clear();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (open) {
                flush();
                w.EndPolygon();
            }
            w.BeginPolygon(e.x, e.y);
            start = e;
            open = true;
            runType = TtPrimLine;
        } else if (e.isLineTo()) {
            if (runType != TtPrimLine)
                flush();
            runType = TtPrimLine;
            run.push_back({e.x, e.y});
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Curves in a row share one record, three points each; a change of kind writes the run
            // first.
            if (runType != TtPrimCSpline)
                flush();
            runType = TtPrimCSpline;
            for (int k = 0; k < 3; ++k) {
                const QPainterPath::Element p = path.elementAt(i + k);
                run.push_back({p.x, p.y});
            }
            // QPainterPath stores a cubic as three elements, two controls and the end point.
            // Stepping over the other two keeps them from being read again.
            i += 2;
        }
    }
    if (open) {
        flush();
        w.EndPolygon();
    }
}

} // namespace

std::unique_ptr<TGdiFont> TGdiFont::Create(const TLogFont& LogFont)
{
    // CreateOnFace uses the same threshold of 600, so the face asked for and the style simulated
    // on it agree; change both together.
    const bool bold = LogFont.Weight >= 600;
    const bool italic = LogFont.Italic != 0;
    TFontMatch match;
    if (!TFontCatalog::Match(LogFont.FaceName.left(31), bold, italic, match))
        return nullptr;
    auto face = TFontFace::Open(match.FilePath, match.Index);
    if (!face && TFontCatalog::Match(QStringLiteral("sans-serif"), bold, italic, match))
        face = TFontFace::Open(match.FilePath, match.Index);
    if (!face)
        return nullptr;
    return CreateOnFace(LogFont, face);
}

std::unique_ptr<TGdiFont> TGdiFont::CreateOnFace(const TLogFont& LogFont, std::shared_ptr<const TFontFace> Face)
{
    if (!Face)
        return nullptr;
    std::unique_ptr<TGdiFont> font(new TGdiFont);
    font->FLogFont = LogFont;
    font->FFace = std::move(Face);
    const double upem = font->FFace->UnitsPerEm();
    // A negative height is the em height, a positive one the cell height of ascent plus descent,
    // and zero gives an em of 16 units. With 1000 units per em, ascent 900 and descent 300, a
    // height of -24 gives a scale of 0.024 and 24 gives 0.02.
    if (LogFont.Height < 0) {
        font->FScale = -double(LogFont.Height) / upem;
    } else if (LogFont.Height > 0) {
        const double cell = double(font->FFace->WinAscent()) + font->FFace->WinDescent();
        font->FScale = LogFont.Height / (cell > 0 ? cell : upem);
    } else {
        font->FScale = 16.0 / upem;
    }
    const TSimulatedStyle simulated = SimulatedStyleOf(*font->FFace, LogFont.Weight >= 600, LogFont.Italic != 0);
    font->FSimulatedBold = simulated.Bold;
    font->FSimulatedItalic = simulated.Italic;
    return font;
}

QString TGdiFont::FaceName() const
{
    return FFace->FamilyName();
}

// Emboldening works on the outline in font units, so it comes before the writer's scale and slant.
// A glyph without an outline returns no bytes and keeps the default origin and black box, but
// still gets its cell increments.
std::vector<uint8_t> TGdiFont::NativeOutline(uint16_t Glyph, const TMat2& Matrix, TGlyphMetrics& Metrics) const
{
    TOutlineWriter w(Matrix, FScale, FSimulatedItalic ? ItalicShear : 0.0);
    const double boldStrength = FSimulatedBold ? BoldStrength(FFace->UnitsPerEm()) : 0.0;
    if (FFace->IsCff()) {
        QPainterPath path = FFace->CffGlyphPath(Glyph);
        if (boldStrength > 0)
            EmboldenPath(path, boldStrength);
        WriteCubicPath(w, path);
    } else {
        std::vector<TContour> contours;
        if (FFace->GlyphContours(Glyph, contours)) {
            if (boldStrength > 0)
                EmboldenContours(contours, boldStrength);
            for (const TContour& c : contours)
                WriteQuadraticContour(w, c);
        }
    }
    // The advance is a vector along x, so only M11 and M12 act on it. Simulated bold does not
    // widen it.
    const double advance = FFace->AdvanceWidth(Glyph) * FScale;
    // metrics of absurd fonts or sizes saturate instead of overflowing
    auto clamp = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
    Metrics = {};
    Metrics.CellIncX = int16_t(clamp(std::round(Matrix.M11 * advance), -32768, 32767));
    Metrics.CellIncY = int16_t(clamp(std::round(Matrix.M12 * advance), -32768, 32767));
    if (!w.Bytes.empty()) {
        constexpr double limit = 1e9;
        Metrics.OriginX = int32_t(clamp(std::floor(w.MinX), -limit, limit));
        Metrics.OriginY = int32_t(clamp(std::ceil(w.MaxY), -limit, limit));
        // Both edges are rounded outward, and a box is at least 1 wide and high: 1.2 to 5.5 runs
        // from 1 to 6 and gives 5.
        Metrics.BlackBoxX = uint32_t(clamp(std::ceil(w.MaxX) - std::floor(w.MinX), 1, limit));
        Metrics.BlackBoxY = uint32_t(clamp(std::ceil(w.MaxY) - std::floor(w.MinY), 1, limit));
    }
    return std::move(w.Bytes);
}

// Callers ask for the size first and call again with a buffer; the outline is built anew both
// times. Metrics are filled even when the buffer is too small, but not for an unknown format.
uint32_t TGdiFont::GetGlyphOutline(uint32_t Char, uint32_t Format, TGlyphMetrics& Metrics, uint32_t BufferSize,
                                   void* Buffer, const TMat2& Matrix) const
{
    const uint32_t kind = Format & ~GgoUnhinted;
    if (kind != GgoNative && kind != GgoMetrics)
        return GdiError;
    const uint16_t glyph = FFace->GlyphIndex(Char); // 0, the default glyph, when missing
    const std::vector<uint8_t> bytes = NativeOutline(glyph, Matrix, Metrics);
    if (kind == GgoMetrics)
        return 0;
    const uint32_t size = uint32_t(bytes.size());
    if (BufferSize == 0 || Buffer == nullptr)
        return size;
    if (BufferSize < size)
        return GdiError;
    std::memcpy(Buffer, bytes.data(), size);
    return size;
}

std::vector<TKerningPair> TGdiFont::GetKerningPairs(const std::vector<uint16_t>& Characters) const
{
    std::vector<TKerningPair> pairs;
    for (const TCodeKern& k : FFace->KerningPairs(Characters)) {
        // Rounding can leave nothing: -10 font units at a scale of 0.04 are -0.4, which rounds to
        // zero and drops the pair.
        const int32_t amount = int32_t(std::clamp(std::round(k.Value * FScale), -1e9, 1e9));
        if (amount != 0)
            pairs.push_back({k.First, k.Second, amount});
    }
    return pairs;
}

TTextMetric TGdiFont::GetTextMetrics() const
{
    const TFontFace& f = *FFace;
    auto scaled = [&](double v) { return int32_t(std::clamp(std::round(v * FScale), -1e9, 1e9)); };
    TTextMetric tm;
    tm.Ascent = scaled(f.WinAscent());
    tm.Descent = scaled(f.WinDescent());
    // Summed from the rounded parts so that Height is exactly Ascent plus Descent: 10.4 and 3.4
    // give 10 + 3 = 13, not 14.
    tm.Height = tm.Ascent + tm.Descent;
    tm.InternalLeading = tm.Height - scaled(f.UnitsPerEm());
    const int hheaHeight = f.HheaAscender() - f.HheaDescender();
    const int winHeight = int(f.WinAscent()) + int(f.WinDescent());
    // What the win height has beyond the hhea height is taken off the line gap: a gap of 100, win
    // height 2440 and hhea height 2400 leave 60 font units before scaling.
    tm.ExternalLeading = std::max(0, scaled(f.HheaLineGap() - (winHeight - hheaHeight)));
    tm.AveCharWidth = f.XAvgCharWidth() > 0 ? scaled(f.XAvgCharWidth()) : scaled(f.AdvanceWidth(f.GlyphIndex('x')));
    tm.MaxCharWidth = scaled(f.XMax() - f.XMin());
    tm.Weight = FSimulatedBold ? WeightBold : (f.HasOs2() ? f.WeightClass() : ((f.MacStyle() & 1) ? WeightBold : WeightNormal));
    tm.Italic = (FSimulatedItalic || f.IsItalicFace()) ? 1 : 0;
    tm.Underlined = FLogFont.Underline ? 1 : 0;
    tm.StruckOut = FLogFont.StrikeOut ? 1 : 0;
    // In GDI this bit is set for variable pitch, the opposite of its name.
    tm.PitchAndFamily = uint8_t(f.FamilyKind() | TmpfVector | TmpfTrueType | (f.IsFixedPitch() ? 0 : TmpfFixedPitch));
    tm.CharSet = f.IsSymbol() ? SymbolCharset : AnsiCharset;
    tm.FirstChar = 0x20;
    tm.LastChar = 0xFF;
    tm.DefaultChar = 0x1F;
    tm.BreakChar = 0x20;
    return tm;
}

TOutlineTextMetric TGdiFont::GetOutlineTextMetrics() const
{
    const TFontFace& f = *FFace;
    auto scaled = [&](double v) { return int32_t(std::clamp(std::round(v * FScale), -1e9, 1e9)); };
    TOutlineTextMetric otm;
    // The nested metrics use the win ascent and descent, while Ascent and Descent here use the
    // typographic ones, so the two pairs can differ.
    otm.TextMetric = GetTextMetrics();
    otm.Panose = f.Panose();
    otm.FamilyClass = f.FamilyClass();
    otm.FsSelection = f.FsSelection();
    otm.EmSquare = f.UnitsPerEm();
    otm.Ascent = scaled(f.TypoAscender());
    otm.Descent = scaled(f.TypoDescender());
    otm.LineGap = uint32_t(std::max(0, scaled(f.TypoLineGap())));
    otm.CapEmHeight = scaled(f.CapHeight());
    otm.XHeight = scaled(f.XHeight());
    otm.FontBoxLeft = scaled(f.XMin());
    otm.FontBoxTop = scaled(f.YMax());
    otm.FontBoxRight = scaled(f.XMax());
    otm.FontBoxBottom = scaled(f.YMin());
    otm.UnderscoreSize = scaled(f.UnderlineThickness());
    otm.UnderscorePosition = scaled(f.UnderlinePosition());
    otm.StrikeoutSize = scaled(f.StrikeoutSize());
    otm.StrikeoutPosition = scaled(f.StrikeoutPosition());
    // In tenths of a degree and independent of the scale: -12 becomes -120.
    otm.ItalicAngle = int32_t(std::lround(f.ItalicAngle() * 10));
    otm.FamilyName = f.FamilyName();
    otm.FaceName = f.FullName();
    otm.StyleName = f.StyleName();
    return otm;
}

} // namespace gdi
