// Characters of symbol fonts as outlines: the font's own glyph where it has
// one, the same sign from an installed font where a Windows symbol font is
// missing or lacks it.
#include "platform/fonts/SymbolSigns.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdiplus/SymbolGlyphs.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString WineWingdings = QStringLiteral("/usr/share/wine/fonts/wingding.ttf");

TGPRectF Bounds(const QString& family, uint8_t byte, float em, QString* used = nullptr)
{
    TGPGraphicsPath path;
    const QString family_ = AddSymbolCharacter(path, family, byte, em);
    if (used)
        *used = family_;
    return path.GetPointCount() ? path.GetBounds() : TGPRectF();
}

} // namespace

TEST(SymbolGlyphs, SignsComeFromTheFontOrFromAnInstalledFontWithTheSameSign)
{
    if (QFile::exists(WineWingdings))
        gdi::TFontCatalog::AddFontFile(WineWingdings);
    // The Wingdings pencil, scissors and check mark are Unicode signs.
    EXPECT_EQ(gdi::WindowsSymbolSign(QStringLiteral("Wingdings"), '!'), 0x1F589u);
    EXPECT_EQ(gdi::WindowsSymbolSign(QStringLiteral("wingdings"), 0x22), 0x2702u);
    EXPECT_EQ(gdi::WindowsSymbolSign(QStringLiteral("Wingdings"), 0xFC), 0x2714u);
    EXPECT_EQ(gdi::WindowsSymbolSign(QStringLiteral("Wingdings"), 0xFF), 0u);
    EXPECT_EQ(gdi::WindowsSymbolSign(QStringLiteral("Arial"), '!'), 0u);

    struct Case
    {
        const char* family;
        uint8_t byte;
        const char* expected; // the family that gives the outline
    };
    const Case cases[] = {
        {"DejaVu Sans", 'A', "DejaVu Sans"},  // a text font's own glyph
        {"Wingdings", '!', "Symbola"},        // missing in the shipped Wingdings: the pencil sign
        {"Wingdings", 0x22, "Symbola"},       // the scissors
        {"Wingdings", 'n', "Wingdings"},      // the black square the shipped Wingdings has
        {"Nicht Installiert", 'W', "Symbola"}, // an unknown font: the character itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        SCOPED_TRACE(int(c.byte));
        QString used;
        const TGPRectF b = Bounds(QString::fromLatin1(c.family), c.byte, 100, &used);
        if (QString::fromLatin1(c.expected) == QLatin1String("Wingdings") && !QFile::exists(WineWingdings))
            continue;
        EXPECT_EQ(used, QString::fromLatin1(c.expected));
        // A sign of about the em size, its cell's top at y = 0.
        EXPECT_GT(b.Width, 20);
        EXPECT_GT(b.Height, 20);
        EXPECT_LT(b.Width, 160);
        EXPECT_GT(b.Y, -20);
        EXPECT_LT(b.GetBottom(), 140);
    }
    // The size scales the outline; no size, no outline.
    EXPECT_NEAR(Bounds(QStringLiteral("Wingdings"), '!', 200).Width, 2 * Bounds(QStringLiteral("Wingdings"), '!', 100).Width, 1);
    EXPECT_EQ(Bounds(QStringLiteral("Wingdings"), '!', 0).Width, 0);
    EXPECT_EQ(Bounds(QStringLiteral("DejaVu Sans"), ' ', 100).Width, 0);
}

// Text laid out in a Windows symbol font (ratings and separators ask for
// "Wingdings") draws each sign the installed font lacks from a font that has
// it, and draws signs where the font is not installed at all: never the
// letters of the byte values.
TEST(SymbolGlyphs, TextInAWindowsSymbolFontDrawsItsSigns)
{
    if (QFile::exists(WineWingdings))
        gdi::TFontCatalog::AddFontFile(WineWingdings);
    const TGPStringFormat Format = TGPStringFormat::GenericTypographic();
    const auto Outline = [&](const QString& Family, const QString& Text) {
        TGPGraphicsPath Path;
        Path.AddString(Text, TGPFontFamily(Family), 0, 100, TGPPointF(0, 0), &Format);
        return Path.GetPointCount() ? Path.GetBounds() : TGPRectF();
    };
    // 'J', 'K' and 'L' are the faces of the rating; the shipped Wingdings
    // lacks them.
    for (const char* Sign : {"J", "K", "L", "!"}) {
        SCOPED_TRACE(Sign);
        const QString Text = QString::fromLatin1(Sign);
        const char32_t Unicode = gdi::WindowsSymbolSign(QStringLiteral("Wingdings"), quint8(Sign[0]));
        const TGPRectF Drawn = Outline(QStringLiteral("Wingdings"), Text);
        const TGPRectF StandIn = Outline(QStringLiteral("Symbola"), QString::fromUcs4(&Unicode, 1));
        const TGPRectF Letter = Outline(QStringLiteral("DejaVu Sans"), Text);
        ASSERT_GT(Drawn.Width, 20);
        EXPECT_NEAR(Drawn.Width, StandIn.Width, 0.1 * StandIn.Width);
        EXPECT_NEAR(Drawn.Height, StandIn.Height, 0.1 * StandIn.Height);
        EXPECT_FALSE(std::abs(Drawn.Width - Letter.Width) < 1 && std::abs(Drawn.Height - Letter.Height) < 1);
    }
    EXPECT_TRUE(TGPFontFamily::IsWindowsSymbolFamily(QStringLiteral("Wingdings")));
    EXPECT_FALSE(TGPFontFamily::IsWindowsSymbolFamily(QStringLiteral("Arial")));
}

// The one search for a stand-in sign, used by the outlines and by the
// dialogs' corner buttons: the first listed family under its own name that
// has the sign's character.
TEST(SymbolGlyphs, TheStandInOfASignIsTheFirstListedFamilyThatHasIt)
{
    struct Case
    {
        const char* family;
        uint8_t byte;
        const char* standIn; // empty: none
        char32_t code;
    };
    const Case cases[] = {
        {"Wingdings", '!', "Symbola", 0x1F589},        // the pencil
        {"Wingdings", 0xEB, "Symbola", 0x1F87C},       // a corner arrow of the dialogs' buttons
        {"Nicht Installiert", 'W', "Symbola", U'W'},   // any other font: the character itself
        {"Nicht Installiert", 0xE4, "Symbola", U'ä'},  // read as Windows-1252
        {"Wingdings", 0xFF, "", 0},                    // the maker's logo has no character
        {"Wingdings", ' ', "", 0},                     // nothing visible
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        SCOPED_TRACE(int(c.byte));
        const gdi::TSymbolStandIn standIn = gdi::SymbolSignStandIn(QString::fromLatin1(c.family), c.byte);
        EXPECT_EQ(standIn.Family, QString::fromLatin1(c.standIn));
        if (*c.standIn)
            EXPECT_EQ(standIn.Code, c.code);
    }
}
