// Outline text on the test fonts: exact outlines (quadratic pieces turned
// into cubic Béziers, y mirrored), integer advances, kerning, the glyph cache.
#include "text/TGPGraphicsText.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

namespace {

// Opens a face straight from the test data, so the exact numbers below do not depend on the fonts
// installed on the machine.
std::shared_ptr<const gdi::TFontFace> Face(const char* file)
{
    return gdi::TFontFace::Open(testDataPath(QStringLiteral("fonts/") + QLatin1String(file)));
}

// A negative height asks for the em size and not the cell height. At 1000 an A advances by 600, at
// 500 by 300. The ASSERT leaves only this helper, the calling test goes on.
void UseTestFont(TGPGraphicsText& text, const char* file, bool flipY = true, int em = 1000)
{
    gdi::TLogFont lf;
    lf.Height = -em;
    text.SetFontOnFace(lf, Face(file), flipY);
    ASSERT_TRUE(text.Font());
}

// "M x,y" starts a figure, "L x,y" a line, "C x,y x,y x,y" a Bézier; "Z" marks
// a closed figure and "|" a marker.
QString Describe(const TGPGraphicsPath& path)
{
    QStringList out;
    const auto& pts = path.GetPathPoints();
    const auto& types = path.GetPathTypes();
    // Rounds to thousandths, so a third such as 583.3333 prints as 583.333 and can be compared as
    // text.
    auto num = [](float v) { return QString::number(std::round(v * 1000) / 1000); };
    auto pt = [&](size_t i) { return num(pts[i].X) + QLatin1Char(',') + num(pts[i].Y); };
    for (size_t i = 0; i < pts.size(); ++i) {
        // The type byte also carries the close and marker flags, which have to be masked off
        // before the kinds are compared.
        const quint8 kind = types[i] & PathPointTypePathTypeMask;
        size_t last = i;
        if (kind == PathPointTypeStart) {
            out << QStringLiteral("M ") + pt(i);
        } else if (kind == PathPointTypeLine) {
            out << QStringLiteral("L ") + pt(i);
        } else {
            // A Bézier is stored as three entries, two control points and the end point; its start
            // is the point before them. Its flags sit on the end point, so last moves on by two.
            out << QStringLiteral("C ") + pt(i) + QLatin1Char(' ') + pt(i + 1) + QLatin1Char(' ') + pt(i + 2);
            last = i + 2;
        }
        if (types[last] & PathPointTypeCloseSubpath)
            out << QStringLiteral("Z");
        if (types[last] & PathPointTypePathMarker)
            out << QStringLiteral("|");
        // Skips the points already printed; the loop's own increment then steps to the next piece.
        i = last;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(GraphicsText, OutlinesAreConvertedExactly)
{
    struct Case { bool flipY; QChar ch; const char* expected; };
    // A quadratic piece becomes cubic by moving each end two thirds of the way to the control
    // point. O starts at 0,350 with control 0,700 and end 350,700, which gives 0,583.333 and
    // 116.667,700. In S the controls 100,400 and 500,400 meet at their midpoint 300,400. T has two
    // closed figures but one marker, since the marker ends the glyph, and a space yields no marker
    // at all.
    const Case cases[] = {
        {true, QChar('A'), "M 100,0 L 300,-700 L 500,0 Z |"},
        {false, QChar('A'), "M 100,0 L 300,700 L 500,0 Z |"},
        // a record of two points: one Bézier ending at the second point
        {false, QChar('O'), "M 0,350 C 0,583.333 116.667,700 350,700 C 583.333,700 700,583.333 700,350 "
                            "C 700,116.667 583.333,0 350,0 C 116.667,0 0,116.667 0,350 Z |"},
        // a record of three points: the first Bézier ends at the midpoint of the first two
        {false, QChar('S'), "M 100,0 C 100,266.667 166.667,400 300,400 C 433.333,400 500,266.667 500,0 Z |"},
        {true, QChar('S'), "M 100,0 C 100,-266.667 166.667,-400 300,-400 C 433.333,-400 500,-266.667 500,0 Z |"},
        {true, QChar('T'), "M 0,-700 L 600,-700 L 600,-600 L 0,-600 Z M 250,-600 L 350,-600 L 350,0 L 250,0 Z |"},
        {true, QChar(' '), ""},
    };
    for (const Case& c : cases) {
        TGPGraphicsText text;
        UseTestFont(text, "MervaloTestKern.ttf", c.flipY);
        EXPECT_EQ(Describe(text.Glyph(c.ch).Outline), QString::fromLatin1(c.expected)) << c.ch.toLatin1() << c.flipY;
    }
}

TEST(GraphicsText, AdvancesKerningAndThePen)
{
    // Both files must produce identical widths, so one table of expectations serves for the two.
    for (const char* file : {"MervaloTestKern.ttf", "MervaloTestGpos.ttf"}) {
        TGPGraphicsText text;
        UseTestFont(text, file);
        struct Case { const char* line; float width; };
        // Widths are the advances plus the kerning of each neighbouring pair. AV is 600 - 80 + 600
        // = 1120, but VA is 600 - 60 + 600 = 1140, so the order within a pair matters. "A A" is
        // 600 + 250 + 600, with no kerning against the space.
        const Case cases[] = {
            {"A", 600}, {"AV", 600 - 80 + 600}, {"VA", 1140}, {"To", 600 - 120 + 500}, {"TAV", 600 - 40 + 600 - 80 + 600},
            {"A A", 1450}, {"", 0}, {"AVA", 600 - 80 + 600 - 60 + 600},
        };
        for (const Case& c : cases) {
            const QString line = QString::fromLatin1(c.line);
            EXPECT_EQ(text.LineWidth(line), c.width) << file << " " << c.line;
            TGPGraphicsPath path;
            // A start away from the origin shows that the line moves the pen on from where it
            // stood: AV ends at 10 + 1120 = 1130, with y unchanged.
            TGPPointF pen(10, 20);
            text.AddLine(line, path, pen);
            EXPECT_EQ(pen.X, 10 + c.width) << file << " " << c.line;
            EXPECT_EQ(pen.Y, 20);
        }
        EXPECT_EQ(text.CharAdvance(QChar('A'), QChar('V')), 520);
        // A null character stands for no neighbour, so no pair is formed and the full 600 remains
        // instead of 520.
        EXPECT_EQ(text.CharAdvance(QChar(), QChar('V')), 600);
        EXPECT_EQ(text.GetKerning(QChar('V'), QChar()), 0);
        // A pair the font does not list has kerning 0.
        EXPECT_EQ(text.GetKerning(QChar('V'), QChar('T')), 0);
    }
}

TEST(GraphicsText, GlyphsArePlacedAtThePenAsSeparateFigures)
{
    TGPGraphicsText text;
    UseTestFont(text, "MervaloTestKern.ttf");
    TGPGraphicsPath path;
    TGPPointF pen(0, 0);
    // The second character only supplies the kerning and is not drawn: 600 - 80 moves the pen to
    // 520.
    text.AddGlyph(QChar('A'), QChar('V'), path, pen);
    EXPECT_EQ(pen.X, 520);
    text.AddGlyph(QChar(' '), QChar('A'), path, pen); // appends nothing, still moves
    EXPECT_EQ(pen.X, 770);
    text.AddGlyph(QChar('A'), QChar(), path, pen);
    EXPECT_EQ(pen.X, 1370);
    // The second A was placed with the pen at 770, so its first point 100 lands at 870. Each glyph
    // keeps its own marker.
    EXPECT_EQ(Describe(path), QStringLiteral("M 100,0 L 300,-700 L 500,0 Z | M 870,0 L 1070,-700 L 1270,0 Z |"));
}

TEST(GraphicsText, EachGlyphIsConvertedOncePerFont)
{
    TGPGraphicsText text;
    UseTestFont(text, "MervaloTestKern.ttf");
    // The address is kept to prove that a repeated request returns the same entry, and that adding
    // V in between does not move it.
    const TGlyphData* first = &text.Glyph(QChar('A'));
    text.Glyph(QChar('V'));
    EXPECT_EQ(&text.Glyph(QChar('A')), first);
    EXPECT_EQ(text.Cache().Count(), 2);
    // Setting a font empties the cache, because outlines and advances hold for one size only. The
    // pointer first must not be used from here on. At half the em, advance and kerning halve too:
    // 300 and -40.
    UseTestFont(text, "MervaloTestKern.ttf", true, 500);
    EXPECT_EQ(text.Cache().Count(), 0);
    EXPECT_EQ(text.Glyph(QChar('A')).Advance.X, 300);
    EXPECT_EQ(text.Cache().Count(), 1);
    EXPECT_EQ(text.GetKerning(QChar('A'), QChar('V')), -40);
}

TEST(GraphicsText, SymbolFontsTakeTheCodePageByte)
{
    TGPGraphicsText text;
    UseTestFont(text, "MervaloTestSymbol.ttf", false);
    // The same triangle as A in the unmirrored case of the first test, so the plain letter has to
    // lead to the symbol font's glyph.
    EXPECT_EQ(Describe(text.Glyph(QChar('A')).Outline), QStringLiteral("M 100,0 L 300,700 L 500,0 Z |"));
    EXPECT_EQ(text.Glyph(QChar('A')).Advance.X, 600);
}

TEST(GraphicsText, NativeOutlineRecordsAndDamage)
{
    auto put16 = [](std::vector<quint8>& b, quint16 v) { b.push_back(quint8(v)); b.push_back(quint8(v >> 8)); };
    auto put32 = [&](std::vector<quint8>& b, quint32 v) { put16(b, quint16(v)); put16(b, quint16(v >> 16)); };
    // Coordinates are 16.16 fixed point with the whole number in the upper half, written low byte
    // first: 1 becomes the bytes 00 00 01 00.
    auto putPt = [&](std::vector<quint8>& b, int x, int y) { put32(b, quint32(x) << 16); put32(b, quint32(y) << 16); };
    // polygon: start (0,0), cubic record (1,0) (2,0) (3,3), line record (0,3)
    std::vector<quint8> poly;
    // The length covers the polygon with its 16 byte header: 16, then 4 + 3 * 8 for the cubic
    // record and 4 + 8 for the line record, 56 in all.
    put32(poly, 16 + 4 + 24 + 4 + 8);
    put32(poly, gdi::TtPolygonType);
    putPt(poly, 0, 0);
    put16(poly, gdi::TtPrimCSpline);
    put16(poly, 3);
    putPt(poly, 1, 0);
    putPt(poly, 2, 0);
    putPt(poly, 3, 3);
    put16(poly, gdi::TtPrimLine);
    put16(poly, 1);
    putPt(poly, 0, 3);
    ASSERT_EQ(poly.size(), 16u + 4 + 24 + 4 + 8);

    struct Case { std::vector<quint8> buffer; const char* expected; };
    std::vector<quint8> other = poly;
    other[4] = 25; // another polygon kind ends the outline
    std::vector<quint8> twoThenOther = poly;
    twoThenOther.insert(twoThenOther.end(), other.begin(), other.end());
    // The header still promises 56 bytes but 53 are left, so the polygon gives nothing.
    std::vector<quint8> truncated(poly.begin(), poly.end() - 3);
    std::vector<quint8> hugeCount = poly;
    // Byte 19 is the upper half of the first record's count, which turns 3 into 0xFF03 = 65283
    // points.
    hugeCount[16 + 3] = 0xFF; // count beyond the polygon: the record is dropped
    const Case cases[] = {
        {poly, "M 0,0 C 1,0 2,0 3,3 L 0,3 Z |"},
        {other, ""},
        {twoThenOther, "M 0,0 C 1,0 2,0 3,3 L 0,3 Z |"},
        {truncated, ""},
        {hugeCount, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TGPGraphicsPath path;
        // Works on the bare buffer without any font, and y is not mirrored: 3,3 stays 3,3.
        TGPGraphicsText::ConvertNativeOutline(c.buffer, path);
        EXPECT_EQ(Describe(path), QString::fromLatin1(c.expected));
    }
}

TEST(GraphicsText, InstalledFontGivesOutlinesForEveryCharacter)
{
    TGPGraphicsText text;
    gdi::TLogFont lf;
    lf.Height = -100;
    lf.FaceName = QStringLiteral("Arial");
    text.SetFont(lf);
    ASSERT_TRUE(text.Font());
    // Kerning pairs are already there after SetFont, before any glyph has been requested.
    EXPECT_GT(text.Kernings().Count(), 0);
    for (QChar c : QStringLiteral("Äöü߀A")) {
        const TGlyphData& g = text.Glyph(c);
        EXPECT_GT(g.Outline.GetPointCount(), 0) << int(c.unicode());
        EXPECT_GT(g.Advance.X, 0);
        // mirrored: the glyph lies above the baseline at negative y
        EXPECT_LT(g.Outline.GetBounds().Y, 0);
    }
}

TEST(GraphicsText, InstalledSymbolFontsDrawTheirSymbols)
{
    // Has to run before SetFont, which looks the families up by name.
    RegisterProgramFonts();
    struct Case { const char* family; QChar ch; };
    const Case cases[] = {{"Wingdings", QChar('G')}, {"Symbol", QChar('a')}, {"Wingdings", QChar(0xFC)}};
    for (const Case& c : cases) {
        TGPGraphicsText text;
        gdi::TLogFont lf;
        lf.Height = -100;
        lf.FaceName = QString::fromLatin1(c.family);
        text.SetFont(lf);
        ASSERT_TRUE(text.Font()) << c.family;
        // Rules out a substitute font, which could pass the outline checks with other shapes.
        EXPECT_EQ(text.Font()->FaceName(), QString::fromLatin1(c.family));
        EXPECT_TRUE(text.Font()->IsSymbol()) << c.family;
        // Index 0 is the glyph for missing characters. It may have an outline of its own, so the
        // point count alone would not show that the symbol was found.
        EXPECT_NE(text.Font()->Face().GlyphIndex(c.ch.unicode()), 0) << c.family;
        EXPECT_GT(text.Glyph(c.ch).Outline.GetPointCount(), 0) << c.family;
        EXPECT_GT(text.Glyph(c.ch).Advance.X, 0) << c.family;
    }
}

TEST(GraphicsText, SimulatedBoldEmboldensTheOutline)
{
    RegisterProgramFonts();
    // Wingdings has no bold face: bold is simulated, the outline grows by a
    // 24th of the em to the right and up and keeps its left edge.
    gdi::TLogFont lf;
    // Chosen so that a 24th of the em is a round number: 2400 / 24 = 100, the growth expected
    // below within a tolerance of 6.
    lf.Height = -2400;
    lf.FaceName = QStringLiteral("Wingdings");
    TGPGraphicsText regular, bold;
    regular.SetFont(lf, false);
    lf.Weight = 700;
    bold.SetFont(lf, false);
    ASSERT_TRUE(regular.Font() && bold.Font());
    const TGPRectF r = regular.Glyph(QChar(0xA5)).Outline.GetBounds(); // a target of rings
    const TGPRectF b = bold.Glyph(QChar(0xA5)).Outline.GetBounds();
    EXPECT_NEAR(b.X, r.X, 3);
    EXPECT_NEAR(b.Y, r.Y, 3);
    EXPECT_NEAR(b.Width - r.Width, 100, 6);
    EXPECT_NEAR(b.Height - r.Height, 100, 6);
    // a face that is bold itself is not emboldened again
    lf.FaceName = QStringLiteral("Liberation Sans");
    TGPGraphicsText realBold;
    // lf still carries the weight 700 set for the simulated case, so this asks for a bold face
    // that really exists.
    realBold.SetFont(lf, false);
    ASSERT_TRUE(realBold.Font());
    EXPECT_TRUE(realBold.Font()->Face().IsBoldFace());
    EXPECT_EQ(realBold.Font()->GetTextMetrics().Weight, 700);
}
