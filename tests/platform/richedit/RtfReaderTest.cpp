// The RTF reader: paragraphs, runs and formats from rich text as editors
// write it, escapes, tables, and damaged input read without harm.
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"
#include "common/RtfModelSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace {

QStringList RunTexts(const TRtfParagraph& P)
{
    QStringList texts;
    for (const TRtfRun& r : P.Runs)
        if (!r.Text.isEmpty())
            texts << r.Text;
    return texts;
}

std::optional<TRtfRun> RunWith(const TRtfDocument& D, const QString& Text)
{
    for (const TRtfParagraph& p : D.Paragraphs)
        for (const TRtfRun& r : p.Runs)
            if (r.Text == Text)
                return r;
    return std::nullopt;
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
    // the last paragraph without \par is kept, with the formats in effect;
    // text of one format is one run
    EXPECT_EQ(d.Paragraphs[2].Runs.front().Text, QStringLiteral("letzter Absatz ohne par"));
    EXPECT_EQ(d.PlainText().section(QLatin1Char('\n'), -1), QStringLiteral("letzter Absatz ohne par"));
    EXPECT_EQ(d.FontNameAt(7), QStringLiteral("Arial"));
    EXPECT_EQ(d.TextColorAt(9), 0xFF000000u);
    EXPECT_EQ(d.HighlightColorAt(9), 0xFFFFFFFFu);
}

// Text of one format is one run however many groups hold it (tabs and line
// breaks stay runs of their own), a paragraph without text keeps its format
// in an empty run, and the runs read without copies say what the copies
// say: the document holds a text of tiny groups, formats or paragraphs in a
// few bytes per run and paragraph.
TEST(RtfReader, TextOfOneFormatIsOneRunHoweverManyGroupsHoldIt)
{
    const TRtfDocument d = ParseRtf(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0 {a}{b}{\\b c}{d}\\tab\\tab{e}{\\line}{f}\\par"
        "\\fs40\\par {\\f1 g}{\\f1 h}\\f1 i\\par}"));
    ASSERT_EQ(d.Paragraphs.size(), 4u);
    EXPECT_EQ(RunTexts(d.Paragraphs[0]), (QStringList{QStringLiteral("ab"), QStringLiteral("c"), QStringLiteral("d"),
                                                      QStringLiteral("\t"), QStringLiteral("\t"), QStringLiteral("e"),
                                                      QStringLiteral("\n"), QStringLiteral("f")}));
    EXPECT_EQ(RunWith(d, QStringLiteral("c"))->Flags, rfBold);
    // the empty paragraph: one run of the size set in it
    const TRtfParagraph empty = d.Paragraphs[1];
    ASSERT_EQ(empty.Runs.size(), 1u);
    EXPECT_TRUE(empty.Runs[0].Text.isEmpty());
    EXPECT_EQ(empty.Runs[0].Size, 20.0f);
    EXPECT_EQ(RunTexts(d.Paragraphs[2]), QStringList{QStringLiteral("ghi")});
    // without copies
    const TRtfParagraphs& store = d.Paragraphs;
    for (size_t p = 0; p < store.size(); ++p) {
        const TRtfParagraph copy = store[p];
        EXPECT_EQ(copy.Alignment, store.Format(p).Alignment);
        ASSERT_EQ(copy.Runs.size(), store.EndRun(p) - store.FirstRun(p));
        for (size_t r = store.FirstRun(p); r < store.EndRun(p); ++r) {
            const TRtfRun& run = copy.Runs[r - store.FirstRun(p)];
            EXPECT_EQ(run.Text, store.RunText(r).toString());
            EXPECT_TRUE(static_cast<const TRtfCharFormat&>(run) == store.RunFormat(r));
            if (!run.Text.isEmpty()) {
                EXPECT_EQ(store.RunAt(store.RunStart(r)), r);
                EXPECT_EQ(store.RunAt(store.RunEnd(r) - 1), r);
            }
        }
    }
    EXPECT_EQ(store.Text(), QStringLiteral("abcd\t\te\nfghi"));
    // a format is kept once
    EXPECT_EQ(&store.RunFormat(store.RunAt(0)), &store.RunFormat(store.RunAt(3)));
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
        {"{\\rtf1 \\u8364 a}", u"\u20AC"},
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

TEST(RtfReader, TextAsOtherProgramsWriteIt)
{
    struct Case { const char* Rtf; const char16_t* Text; };
    const Case cases[] = {
        // an escaped zero byte (list tables carry them) is no end of the text
        {"{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01\\'00;}}}}eins\\par zwei}", u"eins\nzwei"},
        {"{\\rtf1 a\\'00b}", u"ab"},
        // a raw line break ends a control word or its number
        {"{\\rtf1 Menge\\par\n12 St\\'fcck\\par\r\nund mehr}", u"Menge\n12 St\u00FCck\nund mehr"},
        {"{\\rtf1\\fs2\n4 x}", u"4 x"},
        {"{\\rtf1 a\\\nb}", u"a\nb"},
        // \uN skips as many fallback characters as \ucN says
        {"{\\rtf1\\uc2 \\u228\\'61\\'62c}", u"\u00E4c"},
        {"{\\rtf1\\uc0 \\u228 x}", u"\u00E4x"},
        {"{\\rtf1 {\\uc2 \\u8364 xx}\\u8364 yz}", u"\u20AC\u20ACz"},
        {"{\\rtf1 {\\b \\u228}x}", u"\u00E4x"},
        {"{\\rtf1 \\u252\\'fc\\u223\\'df}", u"\u00FC\u00DF"},
        // destinations without "\\*" hold no text of the document
        {"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titel}{\\author A}}{\\header Kopf}{\\footer Fu\\'df}"
         "{\\pict\\wmetafile8 0102}{\\nonshppict{\\pict 0A}}Text}", u"Text"},
        {"{\\rtf1 a{\\*\\x \\bin3 }}{b}c}", u"ac"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRtf(QString::fromLatin1(c.Rtf)).PlainText(), QString::fromUtf16(c.Text)) << c.Rtf;
    // a bold group ends before the character after \u's fallback
    const TRtfDocument u = ParseRtf(QStringLiteral("{\\rtf1 {\\b \\u228}x}"));
    EXPECT_FALSE(RunWith(u, QStringLiteral("x"))->Flags & rfBold);

    // font entries: keywords before the name wherever spaces stand, escaped
    // names, numbers that are not positions
    const TRtfDocument f = ParseRtf(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 \\fswiss\\fcharset0 Helvetica;}{\\f1\\fnil Gr\\'f6\\'dfe\\\\\\{x\\};}"
        "{\\f31500\\froman\\fprq2{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}"
        "\\f2\\fnil \\u937?mega;}\\f31500 a\\f1 b\\f2 c}"));
    const QStringList fonts{QStringLiteral("Helvetica"), QStringLiteral("Gr\u00F6\u00DFe\\{x}"),
                            QStringLiteral("Times New Roman"), QStringLiteral("\u03A9mega")};
    EXPECT_EQ(f.FontTable, fonts);
    EXPECT_EQ(RunWith(f, QStringLiteral("a"))->FontIndex, 2);
    EXPECT_EQ(RunWith(f, QStringLiteral("b"))->FontIndex, 1);
    EXPECT_EQ(RunWith(f, QStringLiteral("c"))->FontIndex, 3);
    // written and read again, twice, the names stay as they are
    EXPECT_EQ(ParseRtf(WriteRtf(ParseRtf(WriteRtf(f)))).FontTable, fonts);

    // paragraph formats end with their group
    const TRtfDocument p = ParseRtf(QStringLiteral("{\\rtf1 {\\qc\\li200\\tx500 Mitte\\par}links\\par}"));
    ASSERT_GE(p.Paragraphs.size(), 2u);
    EXPECT_EQ(p.Paragraphs[0].Alignment, 2);
    EXPECT_EQ(p.Paragraphs[0].LeftIndent, 200);
    EXPECT_EQ(p.Paragraphs[1].Alignment, 0);
    EXPECT_EQ(p.Paragraphs[1].LeftIndent, 0);
    EXPECT_TRUE(p.Paragraphs[1].TabStops.empty());
}

// A paragraph's reading direction: "\rtlpar" reads it right to left,
// "\ltrpar" and "\pard" left to right again; the next paragraph keeps it,
// a group's end gives back the one before.
TEST(RtfReader, AParagraphReadsInTheDirectionItsTextSays)
{
    const TRtfDocument d = ParseRtf(QStringLiteral(
        "{\\rtf1\\ansi\\pard\\rtlpar\\qr\\fi360 \\u1513?\\u1500?\\u1493?\\u1501?\\par "
        "kept\\par\\ltrpar back\\par\\rtlpar again\\par\\pard reset\\par"
        "{\\rtlpar grouped\\par}after}"));
    struct TExpected
    {
        const char16_t* Text;
        bool RightToLeft;
    };
    const TExpected expected[] = {{u"\u05E9\u05DC\u05D5\u05DD", true}, {u"kept", true},     {u"back", false},
                                  {u"again", true},                      {u"reset", false},   {u"grouped", true},
                                  {u"after", false}};
    ASSERT_EQ(d.Paragraphs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(RunTexts(d.Paragraphs[i]).join(QString()), QString::fromUtf16(expected[i].Text)) << i;
        EXPECT_EQ(d.Paragraphs[i].RightToLeft, expected[i].RightToLeft) << i;
    }
    EXPECT_EQ(d.Paragraphs[0].Alignment, 1);
    EXPECT_EQ(d.Paragraphs[0].FirstIndent, 360);
}

TEST(RtfReader, DamagedTextReadsWithoutHarm)
{
    // unbalanced braces, huge numbers, a cut escape
    const TRtfDocument n = ParseRtf(QStringLiteral("{\\rtf1\\fs99999999999999\\li-99999999999\\tx123456789012 x\\'4}"));
    EXPECT_EQ(n.Paragraphs[0].LeftIndent, -2147483647);
    EXPECT_GT(n.Paragraphs[0].Runs.front().Size, 0.0f);
    EXPECT_EQ(ParseRtf(QStringLiteral("{{{}}}}}}}\\")).Paragraphs.size(), 1u);
    QString noise;
    for (int i = 0; i < 5000; ++i)
        noise += QChar(char16_t((i * 7919) % 128));
    ParseRtf(QStringLiteral("{") + noise);
}

namespace {

// The paragraphs with text, a list item's text before it in brackets.
QStringList ParagraphTexts(const TRtfDocument& D)
{
    QStringList out;
    for (const TRtfParagraph& p : D.Paragraphs) {
        QString text;
        for (const TRtfRun& r : p.Runs)
            text += r.Text;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (!p.BulletText.isEmpty())
            text = QLatin1Char('[') + p.BulletText + QStringLiteral("] ") + text;
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

} // namespace

TEST(RtfReader, FilesOfOtherProgramsReadToTheirText)
{
    const QString head = QStringLiteral("Grüße aus Köln");
    const QString body = QStringLiteral("Der Bär schläft fett und kursiv über die Straße.");
    const QString code = QStringLiteral("// Grüße aus Köln: Bär, Öl, Straße");
    struct Case
    {
        const char* File;
        QStringList Paragraphs;
        QStringList Fonts; // the first entries of the font table
    };
    const Case cases[] = {
        {"pandoc.rtf",
         {head, body, QStringLiteral("•\tÄpfel"), QStringLiteral("•\tÖl und Übermaß"), QStringLiteral("1.\tErstens"),
          QStringLiteral("2.\tZweitens")},
         {QStringLiteral("Helvetica"), QStringLiteral("Courier")}},
        {"abiword.rtf",
         {head, body, QStringLiteral("[•] Äpfel"), QStringLiteral("[•] Öl und Übermaß"), QStringLiteral("[1.] Erstens"),
          QStringLiteral("[2.] Zweitens")},
         {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Courier New")}},
        {"perl-rtf-writer.rtf",
         {head, QStringLiteral("Der Bär schläft kursiv über die Straße."), QStringLiteral("•\tÄpfel"),
          QStringLiteral("Euro: €, Omega: Ω")},
         {QStringLiteral("Times New Roman"), QStringLiteral("Arial")}},
        {"highlight.rtf", {code, QStringLiteral("int main() { return 0; }")}, {QStringLiteral("Courier New")}},
        {"latex2rtf.rtf",
         {head, body, QStringLiteral("•\tÄpfel"), QStringLiteral("•\tÖl und Übermaß"), QStringLiteral("1.\tErstens"),
          QStringLiteral("2.\tZweitens")},
         {QStringLiteral("Times New Roman"), QStringLiteral("Arial")}},
        {"enscript.rtf", {QStringLiteral("Grüße aus Köln\nDer Bär schläft über die Straße.\n")},
         {QStringLiteral("Courier New")}},
        {"pygments.rtf", {code, QStringLiteral("int main() { return 0; }")}, {QString()}},
        {"libreoffice-table.rtf",
         {head, body, QStringLiteral("[•] Äpfel"), QStringLiteral("[•] Öl und Übermaß"), QStringLiteral("[1.] Erstens"),
          QStringLiteral("[2.] Zweitens"), QStringLiteral("Einkaufsliste für Samstag:"),
          QStringLiteral("1\tÄpfel\t12\t3,50 €"), QStringLiteral("2\tBirnen\t6\t2,80 €"),
          QStringLiteral("Summe nach der Tabelle: 6,30 €"), QStringLiteral("Außen\nInnen 1\tInnen 2\t\tEnde"),
          QStringLiteral("Schluss")},
         {QStringLiteral("Times New Roman"), QStringLiteral("Symbol"), QStringLiteral("Arial")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const TRtfDocument d = ParseRtf(ReadRtfFixture(QString::fromLatin1(c.File)));
        EXPECT_EQ(ParagraphTexts(d), c.Paragraphs);
        EXPECT_EQ(d.FontTable.mid(0, c.Fonts.size()), c.Fonts);
        if (const std::optional<TRtfRun> r = RunWith(d, QStringLiteral("fett"))) {
            EXPECT_EQ(r->Flags & (rfBold | rfItalic), rfBold);
        }
        if (const std::optional<TRtfRun> r = RunWith(d, QStringLiteral("kursiv"))) {
            EXPECT_EQ(r->Flags & (rfBold | rfItalic), rfItalic);
        }
    }
    // formats the files carry
    const TRtfDocument abi = ParseRtf(ReadRtfFixture(QStringLiteral("abiword.rtf")));
    EXPECT_TRUE(RunWith(abi, QStringLiteral("Straße"))->Flags & rfStrikeout);
    EXPECT_EQ(abi.Paragraphs[2].LeftIndent, 720);
    EXPECT_EQ(abi.Paragraphs[2].FirstIndent, -431);
    const TRtfDocument pandoc = ParseRtf(ReadRtfFixture(QStringLiteral("pandoc.rtf")));
    EXPECT_EQ(pandoc.Paragraphs[2].LeftIndent, 360);
    EXPECT_EQ(pandoc.Paragraphs[2].FirstIndent, -360);
    EXPECT_EQ(pandoc.Paragraphs[2].TabStops, (std::vector<TRtfTabStop>{{360, 0, 0}}));
    const TRtfDocument perl = ParseRtf(ReadRtfFixture(QStringLiteral("perl-rtf-writer.rtf")));
    EXPECT_TRUE(RunWith(perl, QStringLiteral("Grüße aus Köln"))->Flags & rfBold);
    const TRtfDocument highlight = ParseRtf(ReadRtfFixture(QStringLiteral("highlight.rtf")));
    EXPECT_EQ(highlight.FontNameAt(highlight.Paragraphs[0].Runs.front().FontIndex), QStringLiteral("Courier New"));
    EXPECT_EQ(highlight.Paragraphs[0].Runs.front().Size, 10.0f);
}

// Text that was lost: columns written with raw tabs, bullets given only by
// the paragraph numbering, "\u" without a character.
TEST(RtfReader, RawTabsNumberingBulletsAndStrayUnicodeKeepTheText)
{
    struct Case { const char* Rtf; const char16_t* Text; };
    const Case cases[] = {
        // a raw tab is a tab, as "\tab" is
        {"{\\rtf1 1\t\\'c4pfel\t12\t3,50 \\'80\\par}", u"1\t\u00C4pfel\t12\t3,50 \u20AC\n"},
        {"{\\rtf1\\b\tx}", u"\tx"},
        // a "\u" without a number, out of range or a non-character is no text
        {"{\\rtf1 a\\u b}", u"ab"},
        {"{\\rtf1 a\\u99999?b}", u"ab"},
        {"{\\rtf1 a\\u-1?b\\u65535?c}", u"abc"},
        {"{\\rtf1 a\\u-32769?b}", u"ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRtf(QString::fromLatin1(c.Rtf)).PlainText(), QString::fromUtf16(c.Text)) << c.Rtf;
    // the tab stands between the columns as a run of its own
    const TRtfDocument t = ParseRtf(QStringLiteral("{\\rtf1 1\t\\'c4pfel\t12\\par}"));
    EXPECT_EQ(RunTexts(t.Paragraphs[0]), (QStringList{QStringLiteral("1"), QStringLiteral("\t"),
                                                      QStringLiteral("Äpfel"), QStringLiteral("\t"),
                                                      QStringLiteral("12")}));

    // bullets of the numbering: "\pntxtb" of a bullet level, in "\pnf"'s
    // font, for the paragraphs up to "\pard"; numbered levels and a
    // paragraph's own "\pntext" keep theirs
    const TRtfDocument b = ParseRtf(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720 \\'c4pfel\\par \\'d6l\\par\\pard Ende\\par"
        "{\\pn\\pnlvlblt\\pnf0{\\pntxtb -}}Strich\\par\\pard"
        "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}Nummer\\par"
        "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Eigener\\par}"));
    ASSERT_GE(b.Paragraphs.size(), 6u);
    EXPECT_EQ(b.Paragraphs[0].BulletText, QStringLiteral("·"));
    EXPECT_EQ(b.Paragraphs[0].BulletFont, 1);
    EXPECT_EQ(b.Paragraphs[1].BulletText, QStringLiteral("·"));
    EXPECT_TRUE(b.Paragraphs[2].BulletText.isEmpty());
    EXPECT_EQ(b.Paragraphs[3].BulletText, QStringLiteral("-"));
    EXPECT_EQ(b.Paragraphs[3].BulletFont, 0);
    EXPECT_EQ(b.Paragraphs[4].BulletText, QStringLiteral("1."));
    EXPECT_EQ(b.Paragraphs[5].BulletText, QStringLiteral("1."));
    EXPECT_EQ(b.PlainText(), QStringLiteral("Äpfel\nÖl\nEnde\nStrich\nNummer\nEigener\n"));
}

// What the reader takes at most, each limit with its German message; a text
// at the limits reads, and paragraphs share their tab stops.
TEST(RtfReader, LimitsOfTheTextGiveTheirMessage)
{
    auto repeated = [](const QString& Head, const QString& Part, qsizetype Count) {
        QString text = Head;
        text.reserve(Head.size() + Part.size() * Count + 1);
        for (qsizetype i = 0; i < Count; ++i)
            text += Part;
        return text + QLatin1Char('}');
    };
    const QString rtf = QStringLiteral("{\\rtf1 ");
    // a table row of Count cells
    auto cells = [&](qsizetype Count) {
        QString text = rtf + QStringLiteral("\\trowd");
        for (qsizetype i = 1; i <= Count; ++i)
            text += QStringLiteral("\\cellx%1").arg(i * 100);
        return text + QStringLiteral(" a\\cell b\\cell\\row}");
    };
    struct Case
    {
        const char* What;
        QString Within, Beyond;
        QString Message;
    } cases[] = {
        {"length", rtf + QString(RtfMaxTextLength - 8, QLatin1Char('x')) + QLatin1Char('}'),
         rtf + QString(RtfMaxTextLength, QLatin1Char('x')) + QLatin1Char('}'),
         QStringLiteral("Der formatierte Text ist zu groß (höchstens 4 MB).")},
        {"paragraphs", repeated(rtf, QStringLiteral("\\par "), qsizetype(RtfMaxParagraphs) - 1),
         repeated(rtf, QStringLiteral("\\par "), qsizetype(RtfMaxParagraphs)),
         QStringLiteral("Der formatierte Text hat zu viele Absätze (höchstens 100.000).")},
        {"runs", repeated(rtf, QStringLiteral("a\\b "), qsizetype(RtfMaxRuns)),
         repeated(rtf, QStringLiteral("a\\b "), qsizetype(RtfMaxRuns) + 1),
         QStringLiteral("Der formatierte Text hat zu viele Formatwechsel (höchstens 500.000).")},
        {"tab stops", repeated(rtf, QStringLiteral("\\tx100"), qsizetype(RtfMaxTabStops)),
         repeated(rtf, QStringLiteral("\\tx100"), qsizetype(RtfMaxTabStops) + 1),
         QStringLiteral("Ein Absatz des formatierten Textes hat zu viele Tabstopps (höchstens 256).")},
        {"fonts", repeated(QStringLiteral("{\\rtf1{\\fonttbl"), QStringLiteral("{\\f0 Arial;}"), RtfMaxFonts),
         repeated(QStringLiteral("{\\rtf1{\\fonttbl"), QStringLiteral("{\\f0 Arial;}"), RtfMaxFonts + 1),
         QStringLiteral("Die Schrifttabelle des formatierten Textes ist zu groß (höchstens 5.000 Schriften).")},
        {"colours", repeated(QStringLiteral("{\\rtf1{\\colortbl"), QStringLiteral("\\red1;"), qsizetype(RtfMaxColors)),
         repeated(QStringLiteral("{\\rtf1{\\colortbl"), QStringLiteral("\\red1;"), qsizetype(RtfMaxColors) + 1),
         QStringLiteral("Die Farbtabelle des formatierten Textes ist zu groß (höchstens 5.000 Farben).")},
        // text in the innermost of the groups, which were read to their end
        {"groups", repeated(QString(), QStringLiteral("{\\b "), RtfMaxGroupDepth).chopped(1) + QStringLiteral("tief"),
         repeated(QString(), QStringLiteral("{\\b "), RtfMaxGroupDepth + 1).chopped(1) + QStringLiteral("tief"),
         QStringLiteral("Der formatierte Text ist zu tief verschachtelt (höchstens 1.024 Gruppen).")},
        {"cells of a row", cells(qsizetype(RtfMaxTabStops)), cells(qsizetype(RtfMaxTabStops) + 1),
         QStringLiteral("Ein Absatz des formatierten Textes hat zu viele Tabstopps (höchstens 256).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_NO_THROW(ParseRtf(c.Within));
        if (QLatin1String(c.What) == QLatin1String("groups")) {
            EXPECT_EQ(ParseRtf(c.Within).PlainText(), QStringLiteral("tief"));
        }
        try {
            ParseRtf(c.Beyond);
            ADD_FAILURE() << "no message";
        } catch (const ERtfTooLarge& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }

    // every paragraph after a list of 256 stops shares that one list
    const TRtfDocument d = ParseRtf(repeated(repeated(rtf, QStringLiteral("\\tx100"), 256).chopped(1),
                                             QStringLiteral("\\par "), 50000));
    ASSERT_EQ(d.Paragraphs.size(), 50001u);
    EXPECT_EQ(d.Paragraphs.back().TabStops.size(), 256u);
    for (const TRtfParagraph& p : d.Paragraphs)
        ASSERT_TRUE(p.TabStops.SharesWith(d.Paragraphs.front().TabStops));
}

// A table as a word processor writes it (LibreOffice Writer): each row is a
// paragraph whose cells stand apart at the tab stops of the cell positions
// (every cell paragraph's "\pard" notwithstanding), the last cell has no tab
// after it, and the paragraphs before and after the table stay apart; a
// nested table's rows are lines of the outer cell, and a nested row outside
// any row is a paragraph of its own.
TEST(RtfReader, TableRowsKeepTheirCellsApart)
{
    const TRtfDocument d = ParseRtf(ReadRtfFixture(QStringLiteral("libreoffice-table.rtf")));
    const QStringList texts = ParagraphTexts(d);
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Einkaufsliste für Samstag:"))),
              (QStringList{QStringLiteral("Einkaufsliste für Samstag:"), QStringLiteral("1\tÄpfel\t12\t3,50 €"),
                           QStringLiteral("2\tBirnen\t6\t2,80 €"), QStringLiteral("Summe nach der Tabelle: 6,30 €"),
                           QStringLiteral("Außen\nInnen 1\tInnen 2\t\tEnde"), QStringLiteral("Schluss")}));
    // the row's cells begin at the right ends of the cells before them
    std::optional<TRtfParagraph> row;
    for (const TRtfParagraph& p : d.Paragraphs)
        if (!p.Runs.empty() && p.Runs.front().Text == QLatin1String("1"))
            row = p;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->TabStops, (std::vector<TRtfTabStop>{{241, 0, 0}, {992, 0, 0}, {1338, 0, 0}}));
    EXPECT_EQ(RunTexts(*row), (QStringList{QStringLiteral("1"), QStringLiteral("\t"), QStringLiteral("Äpfel"),
                                           QStringLiteral("\t"), QStringLiteral("12"), QStringLiteral("\t"),
                                           QStringLiteral("3,50 €")}));

    // the room between cells moves each stop; a new row definition starts
    // its own cell positions; a nested row ends with its paragraph
    const TRtfDocument w = ParseRtf(QStringLiteral(
        "{\\rtf1\\trowd\\trgaph108\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\cellx500\\cellx900\\intbl x\\cell y\\cell\\row\\pard danach\\par"
        "\\intbl\\itap2 n1\\nestcell n2\\nestcell\\nestrow\\pard Ende\\par}"));
    EXPECT_EQ(w.PlainText(), QStringLiteral("a\tb\tc\nx\ty\ndanach\nn1\tn2\nEnde\n"));
    EXPECT_EQ(w.Paragraphs[0].TabStops, (std::vector<TRtfTabStop>{{1108, 0, 0}, {2108, 0, 0}}));
    EXPECT_EQ(w.Paragraphs[1].TabStops, (std::vector<TRtfTabStop>{{500, 0, 0}}));
    EXPECT_TRUE(w.Paragraphs[2].TabStops.empty());
    // the rows of one definition share one list of stops
    const TRtfDocument r = ParseRtf(
        QStringLiteral("{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row\\pard c\\cell d\\cell\\row}"));
    EXPECT_TRUE(r.Paragraphs[0].TabStops.SharesWith(r.Paragraphs[1].TabStops));
}

// Tables whose cells hold paragraphs, as converters ("{\pard\intbl ...
// \par}\cell") and word processors ("\intbl ...\cell" with the row's
// definition before and after its cells) write them: inside a row a
// paragraph end is a new line of the row, whose text starts in the cell's
// column; the end of a cell's last paragraph makes no empty line; each row
// keeps its cell stops; a footnote's text follows the text after its number.
TEST(RtfReader, CellsOfSeveralParagraphsStayInTheirColumnsAndFootnotesAreKept)
{
    struct Case
    {
        const char* Fixture;
        QStringList Paragraphs;
        std::vector<TRtfTabStop> Stops; // of every row
        QString Mark; // the footnote's mark in the text
    };
    const Case cases[] = {
        {"pandoc-table.rtf",
         {QStringLiteral("Grüße aus Köln"), QStringLiteral("Vorrat im Keller:"), QStringLiteral("Sorte\tMenge"),
          QStringLiteral("Äpfel\naus dem Garten\t12"), QStringLiteral("Birnen\t6\n\tdavon 2 reif"),
          QStringLiteral("Gezählt im Mai1."), QStringLiteral("1\u00A0Von Hand, ohne die Kiste im Flur.")},
         {{3000, 0, 0}},
         QStringLiteral("1")},
        {"wordprocessor-table.rtf",
         {QStringLiteral("Grüße aus Köln"), QStringLiteral("Vor der Tabelle"), QStringLiteral("Name\tOrt\tJahr"), QStringLiteral("Anna\tKöln\n\tDeutz\t1999"),
          QStringLiteral("Nach der Tabelle1"), QStringLiteral("1 Quelle: Stadtarchiv.")},
         {{3108, 0, 0}, {6108, 0, 0}},
         QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fixture);
        const QString rtf = ReadRtfFixture(QString::fromLatin1(c.Fixture));
        ASSERT_FALSE(rtf.isEmpty());
        const TRtfDocument d = ParseRtf(rtf);
        EXPECT_EQ(ParagraphTexts(d), c.Paragraphs);
        int rows = 0;
        for (const TRtfParagraph& p : d.Paragraphs) {
            QString text;
            for (const TRtfRun& r : p.Runs)
                text += r.Text;
            if (!text.contains(QLatin1Char('\t')))
                continue;
            ++rows;
            EXPECT_EQ(p.TabStops, c.Stops) << text.toStdString();
            // the line break and the tabs are runs of their own
            for (const TRtfRun& r : p.Runs) {
                if (r.Text.contains(QLatin1Char('\n')) || r.Text.contains(QLatin1Char('\t'))) {
                    EXPECT_EQ(r.Text.size(), 1) << text.toStdString();
                }
            }
        }
        EXPECT_EQ(rows, c.Paragraphs.size() - 4);
        // the footnote's mark is raised as the text around it has it
        const std::optional<TRtfRun> mark = RunWith(d, c.Mark);
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->Flags & rfSuperscript);
    }

    // a paragraph end that is no cell's last keeps its line; a row never
    // ended leaves the text after it in lines of its row, bounded as any text
    const TRtfDocument open = ParseRtf(QStringLiteral("{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\par\\par b\\cell c}"));
    EXPECT_EQ(open.PlainText(), QStringLiteral("a\n\nb\tc"));
}

// List items given only by the paragraph numbering: a numbered level
// numbers its paragraphs (digits, letters, Roman numerals, from its start,
// with the texts around the number), a list goes on over the paragraphs that
// repeat its numbering and starts again after other text; an empty list text
// ("{\pntext\tab}") leaves the item its bullet or number.
TEST(RtfReader, TheParagraphNumberingNumbersItsItems)
{
    struct Case
    {
        const char* Rtf;
        QStringList Bullets;
    };
    const Case cases[] = {
        {"{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}eins\\par zwei\\par drei\\par\\pard ohne\\par}",
         {"1.", "2.", "3.", ""}},
        {"{\\rtf1{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart25{\\pntxtb (}{\\pntxta )}}y\\par z\\par aa\\par}",
         {"(Y)", "(Z)", "(AA)"}},
        {"{\\rtf1{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart3{\\pntxta .}}a\\par b\\par}", {"iii.", "iv."}},
        {"{\\rtf1{\\pn\\pnlvlbody\\pnlcltr\\pnstart2}a\\par b\\par}", {"b", "c"}},
        // the numbering repeated in each paragraph goes on; after another
        // paragraph it starts again
        {"{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}b\\par\\pard x\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}c\\par}",
         {"1.", "2.", "", "1."}},
        // empty list texts before and after the numbering
        {"{\\rtf1{\\pntext\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}a\\par{\\pntext\\tab}b\\par}", {"·", "·"}},
        {"{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}{\\pntext\\f0 \\tab}a\\par}", {"·"}},
        {"{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext\\tab}a\\par{\\pntext\\tab}b\\par}", {"1.", "2."}},
        // a list text of its own stays and keeps the count
        {"{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}a\\par{\\pntext 2.\\tab}b\\par c\\par}",
         {"1.", "2.", "3."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rtf);
        const TRtfDocument d = ParseRtf(QString::fromLatin1(c.Rtf));
        QStringList bullets;
        for (size_t i = 0; i < RtfTextParagraphCount(d); ++i)
            bullets << d.Paragraphs[i].BulletText;
        EXPECT_EQ(bullets, c.Bullets);
    }
    // the bullet keeps the numbering's font
    const TRtfDocument f = ParseRtf(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\pntext\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}a\\par}"));
    EXPECT_EQ(f.Paragraphs[0].BulletFont, 1);
}
