// The program's own reader of HTML from outside: the update notes keep
// their flat subset and show everything else as the text it is written as;
// pasted HTML is measured and imported without loading anything.
#include "platform/richedit/HtmlSubset.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QString NestedTables(int Depth)
{
    return QStringLiteral("<table><tr><td>").repeated(Depth) + QStringLiteral("Tief");
}

// The notes as the update dialog shows them.
struct TShownNotes
{
    QString Text;
    int Frames = 0; // tables and other frames below the root
    int Pictures = 0;
    int Bold = 0, Italic = 0;
    int DeepestList = 0;
};

TShownNotes Show(const QString& Notes)
{
    QTextDocument Document;
    Document.setHtml(NotesToHtml(Notes));
    TShownNotes Shown;
    // Without the invisible break opportunities of long runs.
    Shown.Text = Document.toPlainText().remove(QChar(0x200B));
    Shown.Frames = int(Document.rootFrame()->childFrames().size());
    for (QTextBlock B = Document.begin(); B.isValid(); B = B.next()) {
        if (const QTextList* List = B.textList())
            Shown.DeepestList = std::max(Shown.DeepestList, List->format().indent());
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat F = It.fragment().charFormat();
            Shown.Pictures += F.isImageFormat();
            Shown.Bold += F.fontWeight() >= QFont::Bold;
            Shown.Italic += F.fontItalic();
        }
    }
    return Shown;
}

} // namespace

TEST(UpdateNotes, TheSubsetIsKeptAndEverythingElseShowsAsWritten)
{
    const struct
    {
        const char* Notes;
        const char* Shown; // the document's plain text
        int Bold, Italic;
    } Cases[] = {
        {"<p><b>Neu:</b> Drucken <i>auf</i> Rohlinge</p>", "Neu: Drucken auf Rohlinge", 1, 1},
        {"<STRONG>a</STRONG><em>b</em><br>c", "ab\nc", 1, 1},
        {"<ul><li>eins<li>zwei</ul>", "eins\nzwei", 0, 0},
        {"<table><tr><td>x</td></tr></table>", "<table><tr><td>x</td></tr></table>", 0, 0},
        {"<img src=\"file:///dev/zero\">Bild", "<img src=\"file:///dev/zero\">Bild", 0, 0},
        {"<a href=\"https://x\">Link</a> <font color=red>rot</font>",
         "<a href=\"https://x\">Link</a> <font color=red>rot</font>", 0, 0},
        {"<!-- leise --><style>p{}</style>", "<!-- leise --><style>p{}</style>", 0, 0},
        // End tags without their element, items outside a list.
        {"</b>x</ul><li>y", "</b>x</ul><li>y", 0, 0},
        // References: the markup characters, German letters, numbers.
        {"&lt;b&gt; &amp; &auml;&Ouml;&szlig; &#65;&#x42; &euro; &unbekannt; &#0; &", "<b> & äÖß AB € &unbekannt; \uFFFD &",
         0, 0},
        // A "<" that opens nothing, a tag that never closes.
        {"a < b <p", "a < b <p", 0, 0},
        // Bold runs end with their paragraph.
        {"<p><b>fett<p>normal</b>", "fett\nnormal</b>", 1, 0},
    };
    for (const auto& C : Cases) {
        const TShownNotes Shown = Show(QString::fromUtf8(C.Notes));
        EXPECT_EQ(Shown.Text, QString::fromUtf8(C.Shown)) << C.Notes;
        EXPECT_EQ(Shown.Frames, 0) << C.Notes;
        EXPECT_EQ(Shown.Pictures, 0) << C.Notes;
        EXPECT_EQ(Shown.Bold > 0, C.Bold > 0) << C.Notes;
        EXPECT_EQ(Shown.Italic > 0, C.Italic > 0) << C.Notes;
    }
}

TEST(UpdateNotes, NestingAndSizeStayWithinTheirBounds)
{
    // Tables of any depth are text.
    for (const int Depth : {1, 16, 20, 2000}) {
        const TShownNotes Shown = Show(NestedTables(Depth));
        EXPECT_EQ(Shown.Frames, 0) << Depth;
        EXPECT_EQ(Shown.Text, NestedTables(Depth)) << Depth;
    }
    // Lists nest to their depth; deeper ones are text.
    const QString Lists = QStringLiteral("<ul><li>").repeated(MaxNotesListDepth + 2) + QStringLiteral("innen");
    const TShownNotes Deep = Show(Lists);
    EXPECT_EQ(Deep.DeepestList, MaxNotesListDepth);
    EXPECT_EQ(Deep.Text.count(QStringLiteral("<ul>")), 2) << Deep.Text.toStdString();
    EXPECT_TRUE(Deep.Text.endsWith(QStringLiteral("innen"))) << Deep.Text.toStdString();
    // Bold and italic as deep as anyone likes: the output's nesting stays
    // within its bound and every element it opens is closed.
    const QString Html = NotesToHtml(QStringLiteral("<b><i>").repeated(5000));
    EXPECT_LE(Html.count(QStringLiteral("<b>")) + Html.count(QStringLiteral("<i>")), MaxNotesDepth);
    EXPECT_EQ(Html.count(QStringLiteral("<b>")), Html.count(QStringLiteral("</b>")));
    // A long run without a blank can break every 64 characters, never
    // inside a character.
    const QString Run = NotesToHtml(QString::fromUtf8("\U0001F600").repeated(100) + QStringLiteral(" kurz"));
    EXPECT_EQ(Run.count(QChar(0x200B)), 1);
    EXPECT_EQ(Run.indexOf(QChar(0x200B)), 128);
    EXPECT_EQ(NotesToHtml(QString(200, QLatin1Char('x'))).count(QChar(0x200B)), 3);
    // Beyond the size limit the rest is left out and a line says so.
    const QString Long = QStringLiteral("<p>") + QString(MaxNotesChars, QLatin1Char('x')) + QStringLiteral("ENDE</p>");
    const TShownNotes Cut = Show(Long);
    EXPECT_FALSE(Cut.Text.contains(QStringLiteral("ENDE")));
    EXPECT_TRUE(Cut.Text.endsWith(QStringLiteral("Weitere Änderungen werden hier nicht angezeigt.")));
}

TEST(PastedHtml, NestingIsMeasuredAsABrowserWouldTakeIt)
{
    const struct
    {
        const char* Html;
        int Elements, Tables;
    } Cases[] = {
        {"<p>a<p>b<p>c", 1, 0},
        {"<ul><li>a<li>b<li>c</ul>", 2, 0},
        {"<table><tr><td>a<td>b<tr><td>c</table>", 3, 1},
        {"<table><tr><td><table><tr><td>x</table></table>", 6, 2},
        {"<div><span>a<br><img src=x><b>b</b></span></div>", 3, 0},
        {"<b>a</i></b><i>", 1, 0},
        // Qt's importer reads "<b" as a tag that runs to the next ">" and
        // is closed by the "/" on the way
        {"<style>a<b<c{}</style><p>x", 2, 0},
        {"<br/><hr/><p/>x", 0, 0},
    };
    for (const auto& C : Cases) {
        const THtmlNesting N = MeasureHtmlNesting(QString::fromUtf8(C.Html), 100);
        EXPECT_EQ(N.Elements, C.Elements) << C.Html;
        EXPECT_EQ(N.Tables, C.Tables) << C.Html;
    }
    EXPECT_TRUE(PastedHtmlWithinBounds(NestedTables(MaxPastedTableDepth)));
    EXPECT_FALSE(PastedHtmlWithinBounds(NestedTables(MaxPastedTableDepth + 1)));
    EXPECT_FALSE(PastedHtmlWithinBounds(QStringLiteral("<div>").repeated(MaxPastedHtmlDepth + 1)));
    EXPECT_FALSE(PastedHtmlWithinBounds(QString(MaxPastedHtmlChars + 1, QLatin1Char('x'))));
    // However deep, the look ends at the cap.
    EXPECT_LE(MeasureHtmlNesting(QStringLiteral("<div>").repeated(1000000), 10).Elements, 11);
}

// Tags are read as Qt's importer reads them: a blank or a line break after
// "<" still opens a tag, and so does "<?x>" or a "<" before a digit; each
// nests as an element there.
TEST(PastedHtml, TagsAreReadAsQtsImporterReadsThem)
{
    const struct
    {
        const char* Html;
        int Elements, Tables;
    } Cases[] = {
        {"< table><tr><td>< table>x", 4, 2},
        {"<\ndiv>a<\tdiv>b", 2, 0},
        {"<?a><?a><?a>x", 3, 0},
        {"3 <4 und 5 > 2", 1, 0},
        {"<!-- <div> --><!doctype html><div>x", 1, 0},
        {"</ div><div>a", 1, 0},
    };
    for (const auto& C : Cases) {
        const THtmlNesting N = MeasureHtmlNesting(QString::fromUtf8(C.Html), 100);
        EXPECT_EQ(N.Elements, C.Elements) << C.Html;
        EXPECT_EQ(N.Tables, C.Tables) << C.Html;
    }
    EXPECT_FALSE(PastedHtmlWithinBounds(QStringLiteral("< table><tr><td>").repeated(MaxPastedTableDepth + 1)));
    EXPECT_FALSE(PastedHtmlWithinBounds(QStringLiteral("<?a>").repeated(MaxPastedHtmlDepth + 1)));
    EXPECT_FALSE(PastedHtmlFragment(QStringLiteral("< div>").repeated(4000)));
}

// Besides size and nesting the bound counts what Qt's importer and the edit
// take at a cost that grows faster than the text: elements (paragraphs,
// line breaks, format runs), list items and table cells. At each bound the
// HTML is taken, one more is pasted as plain text.
TEST(PastedHtml, ListItemsParagraphsAndFormatRunsAreCounted)
{
    const auto Repeat = [](const char* Unit, qsizetype Count, const char* Before = "", const char* After = "") {
        return QString::fromUtf8(Before) + QString::fromUtf8(Unit).repeated(Count) + QString::fromUtf8(After);
    };
    const struct
    {
        const char* Name;
        std::function<QString(qsizetype)> Html;
        qsizetype Most;
    } Cases[] = {
        {"list items", [&](qsizetype N) { return Repeat("<li>Titel</li>", N, "<ul>", "</ul>"); },
         MaxPastedHtmlListItems},
        {"list items without end tags", [&](qsizetype N) { return Repeat("<li>Titel", N, "<ol>"); },
         MaxPastedHtmlListItems},
        {"table cells", [&](qsizetype N) { return Repeat("<td>a</td>", N, "<table><tr>"); }, MaxPastedHtmlCells},
        {"paragraphs", [&](qsizetype N) { return Repeat("<p>Zeile", N); }, MaxPastedHtmlTags},
        {"line breaks", [&](qsizetype N) { return Repeat("Zeile<br>", N); }, MaxPastedHtmlTags},
        {"format runs", [&](qsizetype N) { return Repeat("<b>x</b>", N); }, MaxPastedHtmlTags},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_TRUE(PastedHtmlWithinBounds(C.Html(C.Most)));
        EXPECT_FALSE(PastedHtmlWithinBounds(C.Html(C.Most + 1)));
    }
    // 10,000 items of 160 KB: well within the size, beyond the count
    EXPECT_FALSE(PastedHtmlFragment(Repeat("<li>Titel Nr. 1</li>", 10000, "<ul>", "</ul>")));
}

// Notes made of lists: the items shown are bounded as the text is, and
// a line says that more follows.
TEST(UpdateNotes, ListItemsBeyondWhatIsShownAreLeftOut)
{
    const QString Flat = NotesToHtml(QStringLiteral("<ul>") + QStringLiteral("<li>Fehler behoben</li>").repeated(6500)
                                     + QStringLiteral("</ul>"));
    EXPECT_EQ(Flat.count(QStringLiteral("<li>")), MaxNotesListItems);
    EXPECT_TRUE(Flat.endsWith(QStringLiteral("Weitere Änderungen werden hier nicht angezeigt.</i></p>")));
    QString Nested;
    while (Nested.size() < MaxNotesChars)
        Nested += QStringLiteral("<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul>");
    const QString Shown = NotesToHtml(Nested);
    EXPECT_LE(Shown.count(QStringLiteral("<li>")), MaxNotesListItems);
    EXPECT_LE(Shown.count(QLatin1Char('<')) / 2, MaxNotesElements + MaxNotesDepth + 4);
    // a few items are shown whole
    const QString Few = NotesToHtml(QStringLiteral("<ul><li>eins</li><li>zwei</li></ul>"));
    EXPECT_EQ(Few, QStringLiteral("<ul><li>eins</li><li>zwei</li></ul>"));
}

TEST(PastedHtml, TheImportKeepsTheTextAndLoadsNothing)
{
    // (Qt's importer hides what follows a "<link>", as the head it belongs
    // in: the style sheet comes last.)
    const QString Html = QStringLiteral(
        "<a href=\"https://127.0.0.1:1/z\" title=\"Tipp\"><p>Absatz im Link</p><p></p></a>"
        "<p style=\"background-image:url(file:///dev/zero)\" title=\"&lt;table&gt;\">"
        "<b>fett</b> <a href=\"https://127.0.0.1:1/x\">Link</a><img src=\"file:///dev/zero\" width=10 height=10>"
        "<img src=\"https://127.0.0.1:1/y.png\">Ende</p>"
        "<table background=\"file:///dev/zero\"><tr><td>Zelle</td></tr></table>"
        "<link rel=\"stylesheet\" href=\"file:///dev/zero\">");
    const auto Fragment = PastedHtmlFragment(Html);
    ASSERT_TRUE(Fragment);
    QTextDocument Document;
    QTextCursor(&Document).insertFragment(*Fragment);
    EXPECT_TRUE(Document.toPlainText().contains(QStringLiteral("fett Link"))) << Document.toPlainText().toStdString();
    EXPECT_TRUE(Document.toPlainText().contains(QStringLiteral("Ende")));
    EXPECT_TRUE(Document.toPlainText().contains(QStringLiteral("Zelle")));
    for (QTextBlock B = Document.begin(); B.isValid(); B = B.next()) {
        EXPECT_FALSE(B.blockFormat().hasProperty(QTextFormat::BackgroundImageUrl));
        // The block's own character format is what text typed into an
        // empty block, or pasted there as plain text, takes.
        EXPECT_FALSE(B.charFormat().hasProperty(QTextFormat::TextToolTip)) << B.text().toStdString();
        EXPECT_FALSE(B.charFormat().isAnchor()) << B.text().toStdString();
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat F = It.fragment().charFormat();
            EXPECT_FALSE(F.isImageFormat()) << It.fragment().text().toStdString();
            EXPECT_FALSE(F.hasProperty(QTextFormat::TextToolTip));
            EXPECT_FALSE(F.isAnchor());
        }
    }
    for (QTextFrame* Frame : Document.rootFrame()->childFrames())
        EXPECT_FALSE(Frame->frameFormat().hasProperty(QTextFormat::BackgroundImageUrl));
    EXPECT_FALSE(PastedHtmlFragment(NestedTables(MaxPastedTableDepth + 1)));
}
