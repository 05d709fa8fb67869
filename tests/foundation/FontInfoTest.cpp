// The font description: defaults, styles a family offers, family classes,
// the logical font, style names and the fallback for missing families.
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/fonts/TFontCatalog.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The fonts are registered once, before the first test of the suite. The added file supplies the
// family "Mervalo Test Boldonly", which has a bold face and no other, for the cases where a
// requested style is missing.
class FontInfo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramFonts();
        gdi::TFontCatalog::AddFontFile(testDataPath("fonts/MervaloTestBoldOnly.ttf"));
    }
};
} // namespace

TEST_F(FontInfo, DefaultsAndClear)
{
    TGPFontInfo f;
    EXPECT_EQ(f.GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(f.GetSize(), 10.0f);
    EXPECT_EQ(f.GetColor(), 0xFF000000u);
    EXPECT_EQ(f.GetStyle(), 0);
    EXPECT_TRUE(f.HasRegular() && f.HasBold() && f.HasItalic() && f.HasBoldItalic());
    EXPECT_EQ(f.GetFamilyClass(), FontClassSwiss);

    f.SetName(QStringLiteral("Courier New"));
    f.SetSize(12);
    f.SetBold(true);
    f.SetUnderline(true);
    f.SetColor(0xFF112233u);
    // GetStyle returns all the style bits, while GetFamilyStyle keeps the part that selects a
    // face: bold gives 1 and the underline bit drops out.
    EXPECT_EQ(f.GetStyle(), FontBitBold | FontBitUnderline);
    EXPECT_EQ(f.GetFamilyStyle(), 1);
    f.Clear();
    EXPECT_EQ(f.GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(f.GetSize(), 10.0f);
    EXPECT_EQ(f.GetStyle(), 0);
    EXPECT_EQ(f.GetColor(), 0xFF000000u);
}

TEST_F(FontInfo, FamilyClasses)
{
    // The last case is a family with no well-known name, which is expected to be classed as Swiss.
    struct Case { const char* family; quint8 cls; };
    const Case cases[] = {
        {"Arial", FontClassSwiss},
        {"Times New Roman", FontClassRoman},
        {"Courier New", FontClassModern},
        {"Wingdings", FontClassSymbol},
        {"Symbol", FontClassSymbol},
        {"Mervalo Test Boldonly", FontClassSwiss},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGPFontInfo::CreateWith(QString::fromLatin1(c.family), 10, 0xFF000000u).GetFamilyClass(), c.cls)
            << c.family;
}

TEST_F(FontInfo, FamilyWithOnlyABoldFace)
{
    const TGPFontInfo f = TGPFontInfo::CreateWith(QStringLiteral("Mervalo Test Boldonly"), 10, 0xFF000000u);
    EXPECT_FALSE(f.HasRegular());
    EXPECT_TRUE(f.HasBold());
    EXPECT_FALSE(f.HasItalic());
    EXPECT_FALSE(f.HasBoldItalic());
    // No style was asked for, yet bold is on: without a regular face the description takes the
    // style the family does have.
    EXPECT_TRUE(f.GetBold());
    EXPECT_FALSE(f.GetItalic());

    // Assign takes the bold-italic flag with the other three.
    TGPFontInfo arial;
    ASSERT_TRUE(arial.HasBoldItalic());
    arial.Assign(f);
    EXPECT_FALSE(arial.HasBoldItalic());
    EXPECT_FALSE(arial.HasRegular());
    EXPECT_EQ(arial.GetName(), f.GetName());
    EXPECT_EQ(arial.GetStyle(), f.GetStyle());

    // Asking for italic on a family without italic: the bit is cleared again.
    TGPFontInfo g = f;
    g.SetItalic(true);
    g.UpdateFamilyInfo();
    EXPECT_FALSE(g.GetItalic());
}

TEST_F(FontInfo, AvailableStyles)
{
    // The four flags stand for regular, bold, italic and bold italic, and the styles are numbered
    // 0 to 3 in the same order. With only bold there, asking for 0 gives 1. Values outside 0 to 3,
    // such as 7 and -1, give 0 even when the family has every face.
    struct Case { TFontStyleAvailability has; int asked; int got; };
    const Case cases[] = {
        {{true, true, false, false}, 2, 0},   // italic missing, regular there
        {{true, true, true, true}, 3, 3},
        {{false, true, false, false}, 0, 1},
        {{false, false, true, false}, 0, 2},
        {{false, false, false, true}, 0, 3},  // neither alternative: the fourth style
        {{true, false, false, false}, 3, 0},
        {{false, false, false, true}, 1, 3},
        {{true, false, false, false}, 1, 0},
        {{true, true, true, true}, 7, 0},
        {{true, true, true, true}, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAvailableFontStyle(c.has, c.asked), c.got) << c.asked;
    // The overloads taking a family name or a family object find out the available faces
    // themselves.
    EXPECT_EQ(GetAvailableFontStyle(QStringLiteral("Mervalo Test Boldonly"), 0), 1);
    EXPECT_EQ(GetAvailableFontStyle(TGPFontFamily(QStringLiteral("Arial")), 3), 3);
}

TEST_F(FontInfo, StyleNames)
{
    // Underline and strikeout have names only on their own: 5, bold with underline, falls back to
    // "Standard" just like the invalid -1.
    const std::pair<int, const char*> cases[] = {
        {0, "Standard"}, {1, "Fett"}, {2, "Kursiv"}, {3, "Fett Kursiv"}, {4, "Unterstrichen"},
        {8, "Durchgestrichen"}, {5, "Standard"}, {-1, "Standard"},
    };
    for (const auto& [style, name] : cases)
        EXPECT_EQ(FontStyleName(style), QString::fromUtf8(name)) << style;
}

TEST_F(FontInfo, LogicalFont)
{
    // The height is the point size times 254 / 72, rounded and negated: 12 points give 42.33 and
    // so -42, 36 points exactly -127. That 0.5 points give -2 and not -1 shows rounding instead of
    // truncation. In a logical font a negative height means the character height without the
    // internal leading.
    struct Case { float size; bool bold; bool italic; int height; int weight; };
    const Case cases[] = {
        {10, false, false, -35, 400},   // 35.28 tenths of a millimetre
        {12, true, false, -42, 700},
        {36, false, true, -127, 400},
        {0.5f, false, false, -2, 400},  // 1.76
    };
    for (const Case& c : cases) {
        TGPFontInfo f = TGPFontInfo::CreateWith(QStringLiteral("Times New Roman"), c.size, 0xFF000000u);
        f.SetBold(c.bold);
        f.SetItalic(c.italic);
        // Underline is switched on so that the check for 0 below proves it is left out of the
        // logical font.
        f.SetUnderline(true);
        const gdi::TLogFont lf = f.GetLogFont();
        EXPECT_EQ(lf.Height, c.height) << c.size;
        EXPECT_EQ(lf.Weight, c.weight);
        EXPECT_EQ(lf.Italic, c.italic ? 1 : 0);
        EXPECT_EQ(lf.Underline, 0);
        EXPECT_EQ(lf.StrikeOut, 0);
        EXPECT_EQ(lf.CharSet, gdi::DefaultCharset);
        EXPECT_EQ(lf.OutPrecision, gdi::OutTtPrecis);
        EXPECT_EQ(lf.PitchAndFamily, gdi::VariablePitch);
        EXPECT_EQ(lf.FaceName, QStringLiteral("Times New Roman"));
    }
}

TEST_F(FontInfo, MissingFamilyFallsBack)
{
    const TGPFontInfo f = TGPFontInfo::CreateWith(QStringLiteral("Keine Solche Schrift 4711"), 10, 0xFF000000u);
    // The requested name is kept although no such family is installed; only the faces come from a
    // substitute, which is why a regular style is reported.
    EXPECT_EQ(f.GetName(), QStringLiteral("Keine Solche Schrift 4711"));
    EXPECT_TRUE(f.HasRegular());
    EXPECT_EQ(f.GetStyle(), 0);
}
