// Glyph outlines, advances, kerning pairs and metrics read from the test
// fonts made by tests/data/fonts/make_test_font.py, and font lookup through
// fontconfig.
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdi/TGdiFont.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <cstring>
#include <set>
#include <tuple>

using namespace gdi;

namespace {

// A file that cannot be opened is recorded as a failure, but the null face is still returned.
std::shared_ptr<const TFontFace> TestFace(const char* file)
{
    auto face = TFontFace::Open(testDataPath(QStringLiteral("fonts/") + QLatin1String(file)));
    EXPECT_TRUE(face) << file;
    return face;
}

// A negative height asks for the em height, a positive one for the whole cell. The test fonts have
// 1000 units to the em, so at the default size logical units equal font units.
std::unique_ptr<TGdiFont> TestFont(const char* file, int emHeight = 1000)
{
    TLogFont lf;
    lf.Height = -emHeight;
    return TGdiFont::CreateOnFace(lf, TestFace(file));
}

// Native outline buffer as text: "M x,y" per polygon, "L x,y ..." per line
// record, "Q x,y ..." per quadratic record, "Z" at the end of a polygon.
QString Decode(const std::vector<uint8_t>& buf)
{
    // Copied byte by byte with memcpy, since an offset into the buffer promises no alignment for a
    // direct read.
    auto rd32 = [&](size_t o) { uint32_t v; std::memcpy(&v, buf.data() + o, 4); return v; };
    auto rd16 = [&](size_t o) { uint16_t v; std::memcpy(&v, buf.data() + o, 2); return v; };
    // A point is 8 bytes: x, then y, both in 16.16 fixed point.
    auto pt = [&](size_t o) {
        TFixed x, y;
        std::memcpy(&x, buf.data() + o, 4);
        std::memcpy(&y, buf.data() + o + 4, 4);
        return QStringLiteral("%1,%2").arg(FixedToDouble(x)).arg(FixedToDouble(y));
    };
    QStringList out;
    size_t at = 0;
    while (at < buf.size()) {
        // The polygon's size in bytes, counting its 16-byte header (size, type, start point) and
        // all its records; the next polygon starts right behind it.
        const uint32_t cb = rd32(at);
        EXPECT_EQ(rd32(at + 4), TtPolygonType);
        out << QStringLiteral("M ") + pt(at + 8);
        size_t r = at + 16;
        while (r < at + cb) {
            // A record is its type, its point count and then the points, 4 + 8 * n bytes. The A
            // has one line record of two points, so its polygon takes 16 + 20 = 36 bytes.
            const uint16_t type = rd16(r), n = rd16(r + 2);
            QString rec = type == TtPrimLine ? QStringLiteral("L") : type == TtPrimQSpline ? QStringLiteral("Q") : QStringLiteral("C");
            for (uint16_t i = 0; i < n; ++i)
                rec += QLatin1Char(' ') + pt(r + 4 + 8 * i);
            out << rec;
            r += 4 + 8 * n;
        }
        out << QStringLiteral("Z");
        at += cb;
    }
    return out.join(QLatin1Char(' '));
}

// Asks for the size with no buffer, then fetches the outline into a buffer of just that size; both
// calls must report the same size. A glyph without contours, such as the space, has size 0 and
// gives empty text.
QString Outline(const TGdiFont& font, uint32_t ch, const TMat2& m, TGlyphMetrics* metrics = nullptr)
{
    TGlyphMetrics gm;
    const uint32_t size = font.GetGlyphOutline(ch, GgoNative | GgoUnhinted, gm, 0, nullptr, m);
    EXPECT_NE(size, GdiError);
    std::vector<uint8_t> buf(size);
    if (size) {
        EXPECT_EQ(font.GetGlyphOutline(ch, GgoNative | GgoUnhinted, gm, size, buf.data(), m), size);
    }
    if (metrics)
        *metrics = gm;
    return Decode(buf);
}

const TMat2 Identity;

TLogFont Em1000()
{
    TLogFont lf;
    lf.Height = -1000;
    return lf;
}
// The -1 negates y, for surfaces whose y grows downward.
const TMat2 Mirror{1, 0, 0, -1};

} // namespace

TEST(GdiFont, OutlinesAreTheFontsContours)
{
    auto font = TestFont("MervaloTestKern.ttf");
    ASSERT_TRUE(font);
    struct Case { char32_t ch; const char* expected; };
    const Case cases[] = {
        {'A', "M 100,0 L 300,700 500,0 Z"},
        {'T', "M 0,700 L 600,700 600,600 0,600 Z M 250,600 L 350,600 350,0 250,0 Z"},
        // one off-curve point per spline piece
        {'O', "M 0,350 Q 0,700 350,700 Q 700,700 700,350 Q 700,0 350,0 Q 0,0 0,350 Z"},
        // two off-curve points in a row: one record, the midpoint implied
        {'S', "M 100,0 Q 100,400 500,400 500,0 Z"},
        // the contour's first point is off the curve: it starts at the next on-curve point
        {'o', "M 450,500 L 450,0 50,0 50,500 Q 250,500 450,500 Z"},
        // composite: the A and the period moved by (250, 800)
        {0xC4, "M 100,0 L 300,700 500,0 Z M 300,800 L 300,900 400,900 400,800 Z"},
        // no contours
        {' ', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outline(*font, c.ch, Identity), QString::fromLatin1(c.expected)) << char(c.ch);

    // mirrored: y grows downward, so the A lies at negative y
    EXPECT_EQ(Outline(*font, 'A', Mirror), QStringLiteral("M 100,0 L 300,-700 500,0 Z"));
    // scaled to an em of 500 logical units
    auto half = TestFont("MervaloTestKern.ttf", 500);
    // Half the em halves each coordinate: 100 becomes 50 and 400 becomes 200.
    EXPECT_EQ(Outline(*half, 'S', Identity), QStringLiteral("M 50,0 Q 50,200 250,200 250,0 Z"));
    auto small = TestFont("MervaloTestKern.ttf", 3);
    // 16.16 fixed point: each coordinate is the nearest multiple of 1/65536
    auto fx = [](double v) { return FixedToDouble(FixedFromDouble(v)); };
    // At an em of 3 the font's 100, 300, 700 and 500 become 0.3, 0.9, 2.1 and 1.5. None is a whole
    // multiple of 1/65536 except 1.5: 0.3 * 65536 = 19660.8 is stored as 19661, so the expected
    // values are rounded in the same way.
    EXPECT_EQ(Outline(*small, 'A', Identity), QStringLiteral("M %1,0 L %2,%3 %4,0 Z")
                                                  .arg(fx(0.3)).arg(fx(0.9)).arg(fx(2.1)).arg(fx(1.5)));
}

TEST(GdiFont, AdvancesAreRoundedToLogicalUnits)
{
    struct Case { int em; char32_t ch; int advance; };
    // The advance is scaled by em / 1000 and then rounded, not cut off: the O at an em of 7 gives
    // 700 * 7 / 1000 = 4.9, thus 5.
    const Case cases[] = {
        {1000, 'A', 600}, {1000, 'O', 700}, {1000, ' ', 250}, {1000, 0xC4, 600}, {1000, 'x', 500},
        {100, 'A', 60}, {100, ' ', 25}, {30, 'o', 15}, {7, 'O', 5}, {7, '.', 2},
    };
    for (const Case& c : cases) {
        auto font = TestFont("MervaloTestKern.ttf", c.em);
        TGlyphMetrics gm;
        // Asks for metrics alone, so no buffer is needed. The mirror matrix turns y only and must
        // leave the advance positive.
        font->GetGlyphOutline(c.ch, GgoMetrics, gm, 0, nullptr, Mirror);
        EXPECT_EQ(gm.CellIncX, c.advance) << c.em << " " << char(c.ch);
        EXPECT_EQ(gm.CellIncY, 0);
    }
    auto font = TestFont("MervaloTestKern.ttf");
    TGlyphMetrics gm;
    Outline(*font, 'A', Identity, &gm);
    // The A reaches from x 100 to 500 and from y 0 to 700, so its box is 400 by 700; the advance
    // of 600 also counts the space beside it.
    EXPECT_EQ(gm.BlackBoxX, 400u);
    EXPECT_EQ(gm.BlackBoxY, 700u);
}

TEST(GdiFont, KerningPairsFromKernTableAndFromGpos)
{
    using Pair = std::tuple<uint16_t, uint16_t, int32_t>;
    // Pairs are asked for among these characters only; a kerning pair added to the fonts shows up
    // here once both its characters are listed.
    const std::vector<uint16_t> chars = {' ', 'A', 'O', 'S', 'T', 'V', 'o', '.', 0xC4, 'x'};
    for (const char* file : {"MervaloTestKern.ttf", "MervaloTestGpos.ttf"}) {
        for (int em : {1000, 500}) {
            auto font = TestFont(file, em);
            // A set, so the order in which the pairs are reported does not matter.
            std::set<Pair> got;
            for (const TKerningPair& p : font->GetKerningPairs(chars))
                got.insert({p.First, p.Second, p.Amount});
            // At an em of 500 the divisor is 2 and -80 becomes -40. The amounts are all even, so
            // the integer division loses nothing.
            const int s = 1000 / em;
            const std::set<Pair> expected = {
                {'A', 'V', -80 / s}, {'V', 'A', -60 / s}, {'T', 'o', -120 / s}, {'T', 'A', -40 / s}};
            EXPECT_EQ(got, expected) << file << " " << em;
        }
    }
    // Makes sure that the two fonts really differ in where their kerning comes from; otherwise the
    // loop above could test one source twice.
    EXPECT_TRUE(TestFace("MervaloTestKern.ttf")->HasKernTable());
    EXPECT_FALSE(TestFace("MervaloTestGpos.ttf")->HasKernTable());
}

TEST(GdiFont, TextMetricsAndKinds)
{
    struct Case { const char* file; uint8_t family; uint8_t charset; };
    const Case cases[] = {
        {"MervaloTestKern.ttf", FamilySwiss, AnsiCharset},
        {"MervaloTestGpos.ttf", FamilyRoman, AnsiCharset},
        {"MervaloTestSymbol.ttf", FamilyDecorative, SymbolCharset},
    };
    for (const Case& c : cases) {
        auto font = TestFont(c.file);
        const TTextMetric tm = font->GetTextMetrics();
        EXPECT_EQ(tm.Ascent, 900) << c.file;
        EXPECT_EQ(tm.Descent, 250);
        // Ascent plus descent, 900 + 250. What exceeds the em of 1000 is the internal leading,
        // 150.
        EXPECT_EQ(tm.Height, 1150);
        EXPECT_EQ(tm.InternalLeading, 150);
        EXPECT_EQ(tm.PitchAndFamily & 0xF0, c.family) << c.file;
        // In GDI the fixed-pitch bit means the opposite of its name: set, the widths vary. The low
        // four bits hold such flags, the high four the family.
        EXPECT_EQ(tm.PitchAndFamily & 0x0F, TmpfFixedPitch | TmpfVector | TmpfTrueType);
        EXPECT_EQ(tm.CharSet, c.charset);
        const TOutlineTextMetric otm = font->GetOutlineTextMetrics();
        EXPECT_EQ(otm.EmSquare, 1000u);
        EXPECT_EQ(otm.Ascent, 800);
        // Signed here, negative below the baseline, while the descent in the text metrics above is
        // a positive distance. The two structures also carry different values, 800 and -200
        // against 900 and 250.
        EXPECT_EQ(otm.Descent, -200);
        EXPECT_EQ(otm.XHeight, 500);
        EXPECT_EQ(otm.CapEmHeight, 700);
    }
}

TEST(GdiFont, SymbolFontsMapCodesIntoTheirPrivateRange)
{
    auto face = TestFace("MervaloTestSymbol.ttf");
    EXPECT_TRUE(face->IsSymbol());
    EXPECT_TRUE(face->UsesSymbolRange());
    // Symbol fonts keep their glyphs from U+F000 on, so the code 0x41 of the A is looked up as
    // 0xF000 + 0x41 = 0xF041.
    EXPECT_EQ(face->GlyphIndex('A'), face->GlyphIndex(0xF041));
    EXPECT_NE(face->GlyphIndex('A'), 0);
    // Glyph 0 stands for a missing character; the mapping must not invent a glyph for a code the
    // font lacks.
    EXPECT_EQ(face->GlyphIndex(0x10), 0);
    auto font = TestFont("MervaloTestSymbol.ttf");
    EXPECT_EQ(Outline(*font, 'A', Identity), QStringLiteral("M 100,0 L 300,700 500,0 Z"));
    EXPECT_FALSE(TestFace("MervaloTestKern.ttf")->IsSymbol());
}

TEST(GdiFont, DamagedFontDataIsRefused)
{
    QFile f(testDataPath("fonts/MervaloTestKern.ttf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    EXPECT_TRUE(TFontFace::FromData(good));
    EXPECT_FALSE(TFontFace::FromData(QByteArray()));
    // A font file starts with 12 bytes and then 16 for each table, so 40 bytes end within the
    // second entry of the table list.
    EXPECT_FALSE(TFontFace::FromData(good.left(40)));
    // Every truncation and a byte flipped at many places: never a crash, and
    // whatever loads still answers outline requests.
    for (int cut = 0; cut < good.size(); cut += 7) {
        QByteArray bad = good;
        // XOR with a value other than zero changes the byte in each case, so this copy always
        // differs from the good font.
        bad[cut] = char(bad[cut] ^ 0xA5);
        for (const QByteArray& data : {good.left(cut), bad}) {
            auto face = TFontFace::FromData(data);
            // Refusing damaged data is a valid outcome, and so is loading it when the damage does
            // no harm; only what loads is tried further.
            if (!face)
                continue;
            auto font = TGdiFont::CreateOnFace(Em1000(), face);
            // These glyphs take different paths through the outline code: lines only, a contour
            // starting off the curve, a composite that refers to other glyphs, and two off-curve
            // points in a row.
            for (uint32_t ch : {uint32_t('A'), uint32_t('o'), 0xC4u, uint32_t('S')}) {
                TGlyphMetrics gm;
                const uint32_t size = font->GetGlyphOutline(ch, GgoNative, gm, 0, nullptr, Identity);
                // The error value is no size, so it becomes an empty buffer and the second call is
                // then made with size 0.
                std::vector<uint8_t> buf(size == GdiError ? 0 : size);
                font->GetGlyphOutline(ch, GgoNative, gm, uint32_t(buf.size()), buf.data(), Identity);
            }
            font->GetKerningPairs({'A', 'V', 'T', 'o'});
        }
    }
}

TEST(GdiFont, WindowsFamiliesResolveToInstalledTwins)
{
    // Has to come before the lookups below, which expect Wingdings and Symbol under their own
    // names.
    for (const char* file : {"wingding.ttf", "symbol.ttf"})
        TFontCatalog::AddFontFile(QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file));
    struct Case { const char* asked; const char* found; };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Wingdings", "Wingdings"},
        {"Symbol", "Symbol"},
    };
    for (const Case& c : cases) {
        TFontMatch m;
        // The first flag asks for bold, as the lookup after the loop shows; here the plain face is
        // wanted.
        ASSERT_TRUE(TFontCatalog::Match(QString::fromLatin1(c.asked), false, false, m)) << c.asked;
        EXPECT_EQ(m.Family, QString::fromLatin1(c.found)) << c.asked;
    }
    TFontMatch bold;
    ASSERT_TRUE(TFontCatalog::Match(QStringLiteral("Arial"), true, false, bold));
    // Opens the file that was found and asks the face itself, so a match that merely claims to be
    // bold fails. The index picks the face, as one font file can hold several.
    EXPECT_TRUE(TFontFace::Open(bold.FilePath, bold.Index)->IsBoldFace());

    TLogFont lf;
    lf.Height = -100;
    lf.FaceName = QStringLiteral("Wingdings");
    // Unlike TestFont, this goes by the face name, so the lookup and the metrics are tested
    // together.
    auto wingdings = TGdiFont::Create(lf);
    ASSERT_TRUE(wingdings);
    EXPECT_TRUE(wingdings->IsSymbol());
    EXPECT_EQ(wingdings->GetTextMetrics().CharSet, SymbolCharset);
    // 'G' is a drawn symbol (a hand), reached through U+F047
    EXPECT_NE(wingdings->Face().GlyphIndex('G'), 0);
    // The same mapping as in the test symbol font: 0xF000 + 0x47.
    EXPECT_EQ(wingdings->Face().GlyphIndex('G'), wingdings->Face().GlyphIndex(0xF047));
    TGlyphMetrics gm;
    EXPECT_GT(wingdings->GetGlyphOutline('G', GgoNative, gm, 0, nullptr, Mirror), 0u);

    lf.FaceName = QStringLiteral("Courier New");
    auto courier = TGdiFont::Create(lf);
    ASSERT_TRUE(courier);
    EXPECT_EQ(courier->GetTextMetrics().PitchAndFamily & 0xF0, FamilyModern);
    // The bit is clear because the widths are all equal.
    EXPECT_EQ(courier->GetTextMetrics().PitchAndFamily & TmpfFixedPitch, 0);
}

TEST(GdiFont, MissingFamilyFallsBack)
{
    TLogFont lf;
    lf.Height = -100;
    lf.FaceName = QStringLiteral("Keine Solche Schrift 4711");
    // An unknown name must still give a font that can draw, not a null pointer.
    auto font = TGdiFont::Create(lf);
    ASSERT_TRUE(font);
    TGlyphMetrics gm;
    EXPECT_GT(font->GetGlyphOutline('A', GgoNative, gm, 0, nullptr, Mirror), 0u);
    EXPECT_GT(gm.CellIncX, 0);
    // HasFamily tells whether the family itself is there, without the substitution Create has just
    // made; the next line shows that it ignores case.
    EXPECT_FALSE(TFontCatalog::HasFamily(lf.FaceName));
    EXPECT_TRUE(TFontCatalog::HasFamily(QStringLiteral("liberation sans")));
}

TEST(GdiFont, FamilyListHasOutlineFontsWithTheirStyles)
{
    const auto families = TFontCatalog::OutlineFamilies();
    auto it = std::find_if(families.begin(), families.end(),
        [](const TFontFamilyEntry& e) { return e.Family == QLatin1String("Liberation Sans"); });
    ASSERT_NE(it, families.end());
    EXPECT_TRUE(it->Regular && it->Bold && it->Italic && it->BoldItalic);
    // Strictly less: the list is sorted without regard to case, and no two names may differ in
    // case alone.
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(families[i - 1].Family.compare(families[i].Family, Qt::CaseInsensitive), 0);
}

