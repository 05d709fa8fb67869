// The RTF writer: what it writes reads back through the reader to the same
// paragraphs, runs, formats, tab stops and tables.
#include "platform/richedit/RtfWriter.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe plain text in font 0 at size 12 with colour 0 and no highlight index, so a
// case names only what differs from that.
TRtfRun R(const QString& Text, quint8 Flags = 0, int Font = 0, float Size = 12, int Color = 0, int Highlight = 0)
{
    TRtfRun r;
    r.Text = Text;
    r.Flags = Flags;
    r.FontIndex = Font;
    r.Size = Size;
    r.ColorIndex = Color;
    r.HighlightIndex = Highlight;
    return r;
}

// Takes plain literals as UTF-8, so the umlauts in the cases arrive whole. It passes on a QString,
// which picks the overload above rather than this one again.
TRtfRun R(const char* Utf8, quint8 Flags = 0, int Font = 0, float Size = 12, int Color = 0, int Highlight = 0)
{
    return R(QString::fromUtf8(Utf8), Flags, Font, Size, Color, Highlight);
}

void ExpectSameParagraph(const TRtfParagraph& A, const TRtfParagraph& B, const char* Name)
{
    EXPECT_EQ(A.Alignment, B.Alignment) << Name;
    EXPECT_EQ(A.RightToLeft, B.RightToLeft) << Name;
    EXPECT_EQ(A.FirstIndent, B.FirstIndent) << Name;
    EXPECT_EQ(A.LeftIndent, B.LeftIndent) << Name;
    EXPECT_EQ(A.RightIndent, B.RightIndent) << Name;
    EXPECT_EQ(A.TabStops, B.TabStops) << Name;
    EXPECT_EQ(A.BulletText, B.BulletText) << Name;
    // The bullet's font counts only where there is a bullet; without one the two sides may differ
    // in it.
    if (!A.BulletText.isEmpty()) {
        EXPECT_EQ(A.BulletFont, B.BulletFont) << Name;
    }
    // Runs are compared after JoinRuns on both sides, so a text built from several runs of one
    // format, such as the line break and tab case, need not come back cut at the same places.
    const std::vector<TRtfRun> a = JoinRuns(A.Runs), b = JoinRuns(B.Runs);
    // The loop uses one index for both lists, so the sizes must agree first. A failure here leaves
    // just this function, and the caller goes on with the next paragraph.
    ASSERT_EQ(a.size(), b.size()) << Name;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Text, b[i].Text) << Name;
        EXPECT_EQ(a[i].Flags, b[i].Flags) << Name << " " << qPrintable(a[i].Text);
        EXPECT_EQ(a[i].FontIndex, b[i].FontIndex) << Name;
        EXPECT_EQ(a[i].Size, b[i].Size) << Name;
        EXPECT_EQ(a[i].ColorIndex, b[i].ColorIndex) << Name;
        EXPECT_EQ(a[i].HighlightIndex, b[i].HighlightIndex) << Name;
    }
}

} // namespace

TEST(RtfWriter, WhatIsWrittenReadsBackTheSame)
{
    struct TCase
    {
        const char* Name;
        TRtfParagraph Paragraph;
    };
    std::vector<TCase> cases;
    // Setup runs after the runs are in place and before the paragraph is moved into the list.
    auto add = [&](const char* Name, std::vector<TRtfRun> Runs, auto&& Setup) {
        TRtfParagraph p;
        p.Runs = std::move(Runs);
        Setup(p);
        cases.push_back({Name, std::move(p)});
    };
    auto none = [](TRtfParagraph&) {};
    add("bold", {R("normal "), R("fett", rfBold), R(" normal")}, none);
    add("italic", {R("kursiv", rfItalic), R(" gerade")}, none);
    add("underline", {R("unterstrichen", rfUnderline), R(" gepunktet", rfDottedUnderline), R(" ohne")}, none);
    add("strikeout", {R("durch", rfStrikeout)}, none);
    add("scripts", {R("x"), R("2", rfSuperscript), R("H"), R("2", rfSubscript), R("O")}, none);
    add("bold italic", {R("beides", rfBold | rfItalic | rfUnderline)}, none);
    // RTF counts font sizes in half points, so 18.5 is the whole number 37 there and can be
    // compared exactly.
    add("font size colour", {R("groß ", 0, 1, 18.5f, 1), R("markiert", 0, 0, 9, 2, 1)}, none);
    add("umlauts and escapes", {R(QStringLiteral("Größe {Klammer} \\ Äöü ß € „Zitat“ – Ende"))}, none);
    // The last character, U+1D11E, lies beyond 16 bits: QString holds it as the pair D834 DD1E,
    // and both halves must come back in order.
    add("outside the code page", {R(QStringLiteral("Ωmega ✓ 𝄞"))}, none);
    add("line break and tab", {R("eins"), R("\n"), R("zwei"), R("\t"), R("drei")}, none);
    add("right", {R("rechts")}, [](TRtfParagraph& p) { p.Alignment = 1; });
    add("centre", {R("mitte")}, [](TRtfParagraph& p) { p.Alignment = 2; });
    add("justified indents", {R("Blocksatz")}, [](TRtfParagraph& p) {
        p.Alignment = 3;
        p.FirstIndent = -360;
        p.LeftIndent = 720;
        p.RightIndent = 144;
    });
    add("right to left", {R("\u05E9\u05DC\u05D5\u05DD 42 "), R("Ende", rfBold)}, [](TRtfParagraph& p) {
        p.RightToLeft = true;
        p.Alignment = 1;
        p.FirstIndent = 360;
    });
    // Alignment stays at its default here, while the case before sets 1, so direction and
    // alignment are checked apart from each other.
    add("right to left, left aligned", {R("\u0645\u0631\u062D\u0628\u0627")}, [](TRtfParagraph& p) { p.RightToLeft = true; });
    // Follows two right-to-left paragraphs, so a direction that carried over would show here.
    add("left to right again", {R("links")}, none);
    add("tabs with leaders", {R("a"), R("\t"), R("b")}, [](TRtfParagraph& p) {
        // Between them the six stops use the values 0 to 3 in the second place and 0 to 5 in the
        // third.
        p.TabStops = {{1000, 0, 0}, {2000, 1, 1}, {3000, 2, 2}, {4000, 3, 3}, {5000, 0, 4}, {6000, 2, 5}};
    });
    add("bullet", {R("Punkt")}, [](TRtfParagraph& p) {
        p.BulletText = QString(QChar(0x2022));
        p.BulletFont = 2;
        p.LeftIndent = 360;
        p.FirstIndent = -360;
    });
    add("numbered", {R("Zweiter")}, [](TRtfParagraph& p) {
        p.BulletText = QStringLiteral("2.");
        p.LeftIndent = 360;
    });
    TRtfDocument doc;
    // The cases use font indexes 0 to 2 and colour indexes 0 to 2, so each table needs three
    // entries. The second font name also takes an umlaut through the font table.
    doc.FontTable = {QStringLiteral("Arial"), QStringLiteral("Überschrift Grotesk"), QStringLiteral("Symbol")};
    doc.ColorTable = {0xFF000000u, 0xFFFF0000u, 0xFFFFFF00u};
    for (const TCase& c : cases)
        doc.Paragraphs.push_back(c.Paragraph);
    // The cases share one document, so formatting left over from one paragraph would show up in
    // the next.
    const QString rtf = WriteRtf(doc);
    const TRtfDocument back = ParseRtf(rtf);
    EXPECT_EQ(back.FontTable, doc.FontTable);
    EXPECT_EQ(back.ColorTable, doc.ColorTable);
    // The loop below indexes both documents and the case names alike, so a wrong count has to end
    // the test here.
    ASSERT_EQ(RtfTextParagraphCount(back), doc.Paragraphs.size()) << qPrintable(rtf);
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectSameParagraph(doc.Paragraphs[i], back.Paragraphs[i], cases[i].Name);
    // written again, the text is the same
    EXPECT_EQ(WriteRtf(back), rtf);
    // only ASCII is written: umlauts as \'hh, other characters as \uN?
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](QChar c) { return c.unicode() < 128; }));
    // The ö of "Größe" is F6 in the Windows code page 1252.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\'f6")));
    // Ω is U+03A9, decimal 937; the question mark is what a reader without Unicode support shows
    // instead.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\u937?")));
}

TEST(RtfWriter, ATextReadFromAnotherProgramWritesAndReadsBackTheSame)
{
    // The first paragraph gives its bullet twice, as ready text and as a numbering description,
    // and hangs by 360. The colour table starts with an empty entry, so \cf1 means the green one.
    // Bold ends by \b0, italic by the end of its group.
    const TRtfDocument d = ParseRtf(QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
        "{\\colortbl ;\\red0\\green128\\blue0;}\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}"
        "\\fi-360\\li360\\cf1\\b Liste\\b0  weiter\\par\\pard\\qc{\\i Mitte} Ende"));
    // The parsed paragraphs are compared, not the RTF texts, since the writer may word the same
    // content differently from the fixture.
    const TRtfDocument back = ParseRtf(WriteRtf(d));
    ASSERT_EQ(RtfTextParagraphCount(back), d.Paragraphs.size());
    for (size_t i = 0; i < d.Paragraphs.size(); ++i)
        ExpectSameParagraph(d.Paragraphs[i], back.Paragraphs[i], "fixture");
}
