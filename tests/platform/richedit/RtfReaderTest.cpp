// The RTF reader: paragraphs, runs and formats from rich text as editors
// write it, escapes, tables, and damaged input read without harm.
#include "platform/richedit/RtfReader.h"

#include <gtest/gtest.h>

namespace {

QStringList RunTexts(const TRtfParagraph& P)
{
    QStringList texts;
    for (const TRtfRun& r : P.Runs)
        if (!r.Text.isEmpty())
            texts << r.Text;
    return texts;
}

const TRtfRun* RunWith(const TRtfDocument& D, const QString& Text)
{
    for (const TRtfParagraph& p : D.Paragraphs)
        for (const TRtfRun& r : p.Runs)
            if (r.Text == Text)
                return &r;
    return nullptr;
}

} // namespace

TEST(RtfReader, ParagraphsRunsAndFormats)
{
    const TRtfDocument d = ParseRtf(QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fswiss Times New Roman;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\qc\\li100\\ri200\\fi-50\\f0\\fs24 Hallo "
        "\\b fett\\b0  \\cf1 rot\\cf0\\par"
        "\\pard\\tqr\\tldot\\tx2000\\tx3000\\f1\\fs32\\i kursiv\\tab Ende\\line neu\\par"
        " letzter Absatz ohne par}"));
    EXPECT_EQ(d.FontTable, (QStringList{QStringLiteral("Arial"), QStringLiteral("Times New Roman")}));
    ASSERT_EQ(d.ColorTable.size(), 3u);
    EXPECT_EQ(d.ColorTable[0], 0xFF000000u);
    EXPECT_EQ(d.ColorTable[1], 0xFFFF0000u);
    ASSERT_EQ(d.Paragraphs.size(), 3u);
    const TRtfParagraph& p0 = d.Paragraphs[0];
    EXPECT_EQ(p0.Alignment, 2);
    EXPECT_EQ(p0.LeftIndent, 100);
    EXPECT_EQ(p0.RightIndent, 200);
    EXPECT_EQ(p0.FirstIndent, -50);
    EXPECT_EQ(RunTexts(p0), (QStringList{QStringLiteral("Hallo "), QStringLiteral("fett"), QStringLiteral(" "),
                                         QStringLiteral("rot")}));
    EXPECT_TRUE(RunWith(d, QStringLiteral("fett"))->Flags & rfBold);
    EXPECT_FALSE(RunWith(d, QStringLiteral("rot"))->Flags & rfBold);
    EXPECT_EQ(RunWith(d, QStringLiteral("rot"))->ColorIndex, 1);
    EXPECT_EQ(RunWith(d, QStringLiteral("Hallo "))->Size, 12.0f);
    const TRtfParagraph& p1 = d.Paragraphs[1];
    ASSERT_EQ(p1.TabStops.size(), 2u);
    EXPECT_EQ(p1.TabStops[0], (TRtfTabStop{2000, 2, 1}));
    EXPECT_EQ(p1.TabStops[1], (TRtfTabStop{3000, 0, 0}));
    EXPECT_EQ(RunTexts(p1), (QStringList{QStringLiteral("kursiv"), QStringLiteral("\t"), QStringLiteral("Ende"),
                                         QStringLiteral("\n"), QStringLiteral("neu")}));
    EXPECT_EQ(RunWith(d, QStringLiteral("kursiv"))->Size, 16.0f);
    EXPECT_EQ(RunWith(d, QStringLiteral("kursiv"))->FontIndex, 1);
    // the last paragraph without \par is kept, with the formats in effect
    EXPECT_EQ(d.Paragraphs[2].Runs.front().Text, QStringLiteral("letzter "));
    EXPECT_EQ(d.PlainText().section(QLatin1Char('\n'), -1), QStringLiteral("letzter Absatz ohne par"));
    EXPECT_EQ(d.FontNameAt(7), QStringLiteral("Arial"));
    EXPECT_EQ(d.TextColorAt(9), 0xFF000000u);
    EXPECT_EQ(d.HighlightColorAt(9), 0xFFFFFFFFu);
}

TEST(RtfReader, GroupsEscapesAndSpecialCharacters)
{
    // a bold word in braces leaves the rest of the text as it was
    const TRtfDocument g = ParseRtf(QStringLiteral("{\\rtf1 {\\b eins }zwei}"));
    EXPECT_TRUE(RunWith(g, QStringLiteral("eins "))->Flags & rfBold);
    EXPECT_FALSE(RunWith(g, QStringLiteral("zwei"))->Flags & rfBold);

    struct Case { const char* Rtf; const char16_t* Text; };
    const Case cases[] = {
        {"{\\rtf1 M\\'e4rz}", u"März"},
        {"{\\rtf1 \\'80 und \\'E4}", u"€ und ä"},
        {"{\\rtf1 \\u8364?}", u"€"},
        {"{\\rtf1 \\u8364 a}", u"?a"},
        {"{\\rtf1 \\u-4064?}", u"\xF020"},
        {"{\\rtf1 a\\unknown123 b}", u"ab"},
        {"{\\rtf1 \\bullet\\lquote x\\rquote\\ldblquote y\\rdblquote\\emdash\\endash}", u"\x2022\x2018x\x2019\x201Cy\x201D\x2014\x2013"},
        {"{\\rtf1 a\\\\b\\{c\\}}", u"a\\b{c}"},
        {"{\\rtf1 zeile\r\neins}", u"zeileeins"},
        {"kein rtf", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRtf(QString::fromLatin1(c.Rtf)).PlainText(), QString::fromUtf16(c.Text)) << c.Rtf;

    // bullets: the text of \pntext and its font
    const TRtfDocument b = ParseRtf(QStringLiteral("{\\rtf1 {\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt}Punkt}"));
    EXPECT_EQ(b.Paragraphs[0].BulletText, QStringLiteral("·"));
    EXPECT_EQ(b.Paragraphs[0].BulletFont, 1);
    EXPECT_EQ(b.PlainText(), QStringLiteral("Punkt"));
}

TEST(RtfReader, DamagedTextReadsWithoutHarm)
{
    // 10,000 nested groups, unbalanced braces, huge numbers, a cut escape
    QString deep = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral("{\\b ");
    deep += QStringLiteral("tief");
    const TRtfDocument d = ParseRtf(deep);
    EXPECT_TRUE(d.PlainText().isEmpty() || d.PlainText() == QStringLiteral("tief"));
    const TRtfDocument n = ParseRtf(QStringLiteral("{\\rtf1\\fs99999999999999\\li-99999999999\\tx123456789012 x\\'4}"));
    EXPECT_EQ(n.Paragraphs[0].LeftIndent, -2147483647);
    EXPECT_GT(n.Paragraphs[0].Runs.front().Size, 0.0f);
    EXPECT_EQ(ParseRtf(QStringLiteral("{{{}}}}}}}\\")).Paragraphs.size(), 1u);
    QString noise;
    for (int i = 0; i < 5000; ++i)
        noise += QChar(char16_t((i * 7919) % 128));
    ParseRtf(QStringLiteral("{") + noise);
}
