// The rich edit's own document layout against Qt's: the same text in two
// documents, one laid out by each, must give the same lines, paragraph
// rectangles, document size, hit tests and drawn pixels (caret, selection,
// list markers), before and after every kind of edit.
#include "controls/TRichEditLayout.h"
#include "controls/TMyRichEdit.h"
#include "platform/richedit/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using TFill = std::function<void(QTextDocument&)>;

// Two documents with the same text: one under Qt's layout, one under ours,
// set up as the rich edit sets its document up.
struct TTwin
{
    // The member has the name of Qt's namespace. Qt::LeftToRight below still works, because a name
    // before :: is looked up among namespaces, types and templates only, while a plain Qt means
    // this document.
    QTextDocument Qt;
    QTextDocument Own;

    // Both documents get the same font, wrapping, direction and width before the text goes in, so
    // that any difference found later comes from the layouts alone. Fill runs once for each
    // document and must build the same text both times.
    TTwin(qreal Width, const TFill& Fill)
    {
        // The document takes ownership of the layout. It is installed before the text, so it sees
        // the filling as changes too, as it would in the edit.
        Own.setDocumentLayout(new TRichEditLayout(&Own));
        for (QTextDocument* doc : {&Qt, &Own}) {
            doc->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
            QTextOption option = doc->defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTextDirection(Qt::LeftToRight);
            doc->setDefaultTextOption(option);
            doc->setTextWidth(Width);
            Fill(*doc);
        }
    }
    // Runs an edit on both documents, which keeps them equal in text. An edit that depends on
    // anything besides the document passed in would break the comparison.
    void Both(const TFill& Do)
    {
        Do(Qt);
        Do(Own);
    }
};

// Paints a document through its layout as an edit would, with caret and selection. A cursor
// position of -1 draws no caret, and an invalid clip means the whole document.
QImage Drawn(QTextDocument& Doc, int CursorPosition, int SelectionStart, int SelectionEnd, const QRectF& Clip)
{
    const QSizeF size = Doc.documentLayout()->documentSize();
    // The 20 extra pixels show anything drawn beyond the document's size. The height is capped at
    // 4000 rows to bound the memory for long texts.
    QImage image(int(size.width()) + 20, std::min(int(size.height()) + 20, 4000), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.cursorPosition = CursorPosition;
    ctx.clip = Clip;
    // The last valid cursor position is one less than the character count, so a selection reaching
    // past a short text is cut there. If nothing remains of it, no selection is drawn.
    SelectionEnd = std::min(SelectionEnd, Doc.characterCount() - 1);
    if (SelectionEnd > SelectionStart) {
        QTextCursor c(&Doc);
        c.setPosition(SelectionStart);
        c.setPosition(SelectionEnd, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setBackground(QColor(0, 0, 160));
        f.setForeground(Qt::white);
        ctx.selections.append({c, f});
    }
    // The clip in the context only tells the layout what it may skip; the painter's own clip cuts
    // the pixels. With both set, a layout that skips a paragraph too many leaves a visible gap.
    if (Clip.isValid())
        p.setClipRect(Clip);
    Doc.documentLayout()->draw(&p, ctx);
    return image;
}

// Everything a user can see or reach of the layout, compared paragraph by
// paragraph, point by point and pixel by pixel.
void ExpectSameLayout(TTwin& T, const std::string& Step)
{
    SCOPED_TRACE(Step);
    QAbstractTextDocumentLayout* qt = T.Qt.documentLayout();
    QAbstractTextDocumentLayout* own = T.Own.documentLayout();
    // Must stop on failure: the loop below tests only the first document's block for its end and
    // moves the other along with it.
    ASSERT_EQ(T.Qt.blockCount(), T.Own.blockCount());
    const QSizeF size = qt->documentSize();
    EXPECT_EQ(size, own->documentSize());
    EXPECT_EQ(qt->pageCount(), own->pageCount());

    for (QTextBlock a = T.Qt.begin(), b = T.Own.begin(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(testing::Message() << "paragraph " << a.blockNumber() << " \"" << a.text().left(30).toStdString() << "\"");
        EXPECT_EQ(qt->blockBoundingRect(a), own->blockBoundingRect(b));
        // Must stop too, because the lines of both paragraphs are fetched by the same index.
        ASSERT_EQ(a.layout()->lineCount(), b.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            const QTextLine la = a.layout()->lineAt(i), lb = b.layout()->lineAt(i);
            EXPECT_EQ(la.textStart(), lb.textStart()) << "line " << i;
            EXPECT_EQ(la.textLength(), lb.textLength()) << "line " << i;
            EXPECT_EQ(la.position(), lb.position()) << "line " << i;
            // The natural width is that of the text itself, without the room left at the end of
            // the line, so it shows differences in shaping that equal line breaks would hide.
            EXPECT_EQ(la.naturalTextWidth(), lb.naturalTextWidth()) << "line " << i;
        }
    }

    // Hit tests end after five misses; a single displaced paragraph would otherwise report
    // hundreds of points.
    int misses = 0;
    // The grid begins above and left of the text and ends beyond it, since a click outside must
    // also find the same position. The steps of 3.5 and 7.5 land between whole pixels as well, and
    // the height is limited to 3000 to bound the time.
    for (qreal y = -7; y < std::min<qreal>(size.height() + 9, 3000) && misses < 5; y += 3.5)
        for (qreal x = -9; x < size.width() + 9 && misses < 5; x += 7.5)
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int expected = qt->hitTest(QPointF(x, y), accuracy);
                const int got = own->hitTest(QPointF(x, y), accuracy);
                if (expected != got) {
                    ++misses;
                    ADD_FAILURE() << "hit test at " << x << ", " << y << (accuracy == Qt::ExactHit ? " exact" : "")
                                  << ": " << got << " instead of " << expected;
                }
            }

    const int length = T.Qt.characterCount();
    // The middle third of the document, so that the clipped drawing has paragraphs to leave out
    // both above and below.
    const QRectF middle(0, size.height() / 3, size.width() + 20, size.height() / 3);
    for (const QRectF& clip : {QRectF(), middle}) {
        const QImage a = Drawn(T.Qt, length / 2, length / 5, length / 5 + 40, clip);
        const QImage b = Drawn(T.Own, length / 2, length / 5, length / 5 + 40, clip);
        // The row comparison below is valid only for images of equal size.
        ASSERT_EQ(a.size(), b.size());
        // Holds the first row that differs, or -1. Comparing whole rows as bytes works because a
        // pixel takes 32 bits, which leaves no undefined filler at the end of a row.
        int differ = -1;
        for (int y = 0; y < a.height() && differ < 0; ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
                differ = y;
        EXPECT_EQ(differ, -1) << "pixels differ, the first in row " << differ << (clip.isValid() ? " (clipped)" : "");
    }
}

// The head of the RTF texts below (Arial and Times New Roman, one red) and
// their German sentences in runs of other faces, sizes and colours.
const QString GermanRtfHead = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}\\pard\\qj\\f0\\fs20 ");
const QString GermanSentences[] = {
    QStringLiteral("Die H\\'fclle f\\'fcr die neue Sammlung tr\\'e4gt den Titel \\b W\\'fcstenwind\\b0  und zeigt "
                   "alle St\\'fccke mit ihrer L\\'e4nge. "),
    QStringLiteral("Die Donaudampfschifffahrtsgesellschaft l\\'e4dt zur \\cf1 Jubil\\'e4umsfahrt\\cf0  ein. "),
    QStringLiteral("\\f1\\fs28 Gr\\'fc\\'dfe aus K\\'f6ln\\f0\\fs20 , wo die \\i Stra\\'dfen\\i0  voller G\\'e4ste sind. "),
};

// Paragraph p gets p % 4 + 1 sentences, beginning with sentence p % 3, so lengths and beginnings
// change from one paragraph to the next. Paragraph 3, for example, has the sentences 0, 1, 2 and
// 0.
QString GermanRtf(int Paragraphs)
{
    QString rtf = GermanRtfHead;
    const auto& sentences = GermanSentences;
    for (int p = 0; p < Paragraphs; ++p) {
        for (int s = 0; s <= p % 4; ++s)
            rtf += sentences[(p + s) % 3];
        // The break after a paragraph sets the format of the next one: after p = 3 comes a
        // paragraph aligned right, after p = 4 a justified one again. The other breaks keep the
        // format they find.
        rtf += p % 5 == 3 ? QStringLiteral("\\par\\pard\\qr ") : p % 5 == 4 ? QStringLiteral("\\par\\pard\\qj ")
                                                                             : QStringLiteral("\\par ");
    }
    return rtf + QStringLiteral("}");
}

// Paragraph formats of every kind the layout reads.
void FormattedParagraphs(QTextDocument& Doc)
{
    QTextCursor c(&Doc);
    // Starts from an empty format for each paragraph, so that nothing carries over from the one
    // before, and appends at the cursor, which stays at the end of the text.
    auto paragraph = [&](const QString& Text, const std::function<void(QTextBlockFormat&)>& Format) {
        QTextBlockFormat f;
        Format(f);
        c.insertBlock(f);
        c.insertText(Text);
    };
    const QString words = QStringLiteral("Gestaltung der Hülle mit langen Wörtern wie Donaudampfschifffahrt und kurzen "
                                         "Wörtern, die über mehrere Zeilen laufen und umbrechen.");
    c.insertText(QStringLiteral("Erster Absatz ohne Format"));
    // The bottom margin of 5 here meets the top margin of 3 in the next paragraph, so the way two
    // neighbouring margins combine is compared as well.
    paragraph(words, [](QTextBlockFormat& f) { f.setTopMargin(12); f.setBottomMargin(5); });
    paragraph(words, [](QTextBlockFormat& f) { f.setTopMargin(3); f.setLeftMargin(30); f.setRightMargin(20); });
    // A hanging indent: the first line starts at 40 - 25 = 15, the others at 40.
    paragraph(words, [](QTextBlockFormat& f) { f.setLeftMargin(40); f.setTextIndent(-25); });
    paragraph(words, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignRight); f.setIndent(1); });
    paragraph(words, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignHCenter); f.setTextIndent(15); });
    paragraph(words, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignJustify); });
    paragraph(QStringLiteral("Titel\tLänge\tPreis\n1\tWüstenwind\t3,50 €"), [](QTextBlockFormat& f) {
        // The three kinds of tab place their text differently: it starts at 60, ends at 200, and
        // has its comma at 260. The line of text after the break has the tabs applied to real
        // columns.
        f.setTabPositions({QTextOption::Tab(60, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab),
                           QTextOption::Tab(260, QTextOption::DelimiterTab, QChar(','))});
    });
    // From here on come the line height types, one each, and the fixed one twice: with 30, which
    // spreads the lines, and with 9, which is tight for 10 point text and pushes the lines
    // together.
    paragraph(words, [](QTextBlockFormat& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
    paragraph(words, [](QTextBlockFormat& f) { f.setLineHeight(30, QTextBlockFormat::FixedHeight); });
    paragraph(words, [](QTextBlockFormat& f) { f.setLineHeight(9, QTextBlockFormat::FixedHeight); });
    paragraph(words, [](QTextBlockFormat& f) { f.setLineHeight(20, QTextBlockFormat::MinimumHeight); });
    paragraph(words, [](QTextBlockFormat& f) { f.setLineHeight(6, QTextBlockFormat::LineDistanceHeight); });
    paragraph(words, [](QTextBlockFormat& f) { f.setNonBreakableLines(true); });
    paragraph(words, [](QTextBlockFormat& f) { f.setBackground(QColor(255, 240, 200)); f.setBottomMargin(8); });
    paragraph(QString(), [](QTextBlockFormat&) {});
    // The first word is wider than the wrapped widths used below, so it has to be broken inside,
    // which the wrap mode allows only where no word boundary fits.
    paragraph(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller"
                             "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller kurz danach"),
              [](QTextBlockFormat&) {});
    // In a paragraph running right to left the indent counts from the right side, so it tests the
    // mirrored case of the margins above.
    paragraph(QStringLiteral("שלום עולם, זהו טקסט בעברית שנכתב מימין לשמאל ועובר שורה"), [](QTextBlockFormat& f) {
        f.setLayoutDirection(Qt::RightToLeft);
        f.setLeftMargin(10);
        f.setIndent(1);
    });
    // A line separator starts a new line without ending the paragraph: one block with two forced
    // lines.
    paragraph(QStringLiteral("Zeile eins") + QChar(QChar::LineSeparator) + QStringLiteral("Zeile zwei im Absatz"),
              [](QTextBlockFormat& f) { f.setTopMargin(4); });
    paragraph(QStringLiteral("      "), [](QTextBlockFormat&) {});

    // lists of every marker
    const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListCircle,
                                             QTextListFormat::ListSquare,     QTextListFormat::ListDecimal,
                                             QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperRoman};
    for (QTextListFormat::Style style : styles) {
        paragraph(QStringLiteral("Punkt eins mit etwas mehr Text, damit er umbricht und die zweite Zeile einrückt"),
                  [](QTextBlockFormat&) {});
        QTextListFormat lf;
        lf.setStyle(style);
        // Qt's style values are negative, and the remainder keeps the sign: the disc is -1 and
        // gives an indent of 1 - 1 = 0, the circle is -2 and gives 1. The lists so alternate
        // between no indent and one.
        lf.setIndent(1 + int(style) % 2);
        // Makes the paragraph just written the first item. The blocks inserted after it without a
        // format take over its format and with it the membership in the list.
        c.createList(lf);
        c.insertBlock();
        c.insertText(QStringLiteral("Punkt zwei"));
        c.insertBlock();
        c.insertText(QStringLiteral("Punkt drei"));
        // An empty format names no list, which ends the membership; without it the next text would
        // be one more item.
        c.insertBlock(QTextBlockFormat()); // out of the list
        c.insertText(QStringLiteral("Nach der Liste"));
    }
}

} // namespace

// Each text goes through the whole series of edits in one pair of documents, compared after every
// step. That catches a layout that is right after loading but updates too little after a change.
TEST(RichEditLayout, LaysOutDrawsAndHitsAsQtsLayoutThroughEveryKindOfEdit)
{
    const struct
    {
        const char* Name;
        qreal Width;
        TFill Fill;
    } texts[] = {
        {"RTF", 420, [](QTextDocument& d) { RichDocumentFromRtf(d, GermanRtf(24)); }},
        {"formats", 380, FormattedParagraphs},
        {"formats narrow", 90, FormattedParagraphs},
        {"without wrapping", -1, FormattedParagraphs},
        {"empty", 300, [](QTextDocument&) {}},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.Name);
        TTwin twin(text.Width, text.Fill);
        ExpectSameLayout(twin, "loaded");
        // The positions below come from the length before the first edit, and later edits shorten
        // the text, so they are cut to the valid range from 0 to one less than the character
        // count.
        auto at = [](QTextDocument& d, int Position) {
            QTextCursor c(&d);
            c.setPosition(std::clamp(Position, 0, d.characterCount() - 1));
            return c;
        };
        const int length = twin.Qt.characterCount();
        // The order is part of the test: undoing works on the edits before it, redoing on what was
        // undone, and the settings of width, margin and fonts apply to the text these steps have
        // left.
        const struct
        {
            std::string Step;
            TFill Do;
        } edits[] = {
            {"a letter at the start", [&](QTextDocument& d) { at(d, 0).insertText(QStringLiteral("Ä")); }},
            {"a word in the middle", [&](QTextDocument& d) { at(d, length / 2).insertText(QStringLiteral(" Jubiläum ")); }},
            {"a letter taken back", [&](QTextDocument& d) { at(d, 0).deleteChar(); }},
            {"a paragraph split", [&](QTextDocument& d) { at(d, length / 3).insertBlock(); }},
            {"lines typed", [&](QTextDocument& d) { at(d, length / 4).insertText(QStringLiteral("eins\nzwei\ndrei")); }},
            {"paragraphs joined",
             [&](QTextDocument& d) {
                 // Removes up to two fifths of the text in one go, so many paragraphs vanish at
                 // once and those below move up.
                 QTextCursor c = at(d, length / 5);
                 c.setPosition(std::min(length * 3 / 5, d.characterCount() - 1), QTextCursor::KeepAnchor);
                 c.removeSelectedText();
             }},
            {"a margin below the first",
             [&](QTextDocument& d) {
                 QTextBlockFormat f;
                 f.setBottomMargin(17);
                 at(d, 0).mergeBlockFormat(f);
             }},
            {"bold over paragraphs",
             [&](QTextDocument& d) {
                 QTextCursor c = at(d, length / 6);
                 c.setPosition(std::min(length / 2, d.characterCount() - 1), QTextCursor::KeepAnchor);
                 QTextCharFormat f;
                 f.setFontWeight(QFont::Bold);
                 f.setFontPointSize(13);
                 c.mergeCharFormat(f);
             }},
            {"a list begun", [&](QTextDocument& d) { at(d, length / 7).createList(QTextListFormat::ListDecimal); }},
            {"the end typed at", [&](QTextDocument& d) { at(d, d.characterCount()).insertText(QStringLiteral(" Ende")); }},
            {"undone", [&](QTextDocument& d) { d.undo(); d.undo(); d.undo(); }},
            {"redone", [&](QTextDocument& d) { d.redo(); }},
            {"another width", [&](QTextDocument& d) { d.setTextWidth(d.textWidth() > 0 ? d.textWidth() * 0.7 : -1); }},
            {"a margin round the text", [&](QTextDocument& d) { d.setDocumentMargin(11); }},
            {"another font", [&](QTextDocument& d) { d.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 12)); }},
            {"another indent width", [&](QTextDocument& d) { d.setIndentWidth(25); }},
            {"all undone", [&](QTextDocument& d) { while (d.isUndoAvailable()) d.undo(); }},
            {"emptied", [&](QTextDocument& d) { d.clear(); }},
            {"plain text", [&](QTextDocument& d) { d.setPlainText(QStringLiteral("Eins\n\nDrei mit mehr Text")); }},
        };
        // An assertion that fails inside ExpectSameLayout leaves only that function. The check
        // after it ends the test, since further edits of unequal documents would only repeat the
        // failure.
        for (const auto& edit : edits) {
            twin.Both(edit.Do);
            ExpectSameLayout(twin, edit.Step);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(RichEditLayout, ATableShowsItsCellsOneUnderAnother)
{
    // paragraphs inside a table lie in the flow, as the field's text shows
    // them on the page; the layout neither crashes nor loses a paragraph
    QTextDocument doc;
    doc.setDocumentLayout(new TRichEditLayout(&doc));
    doc.setTextWidth(300);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Vor der Tabelle"));
    // The cursor moves into the table's first cell with this call, which is why it is sent to the
    // end of the document before more text follows.
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Äpfel"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("3,50 €"));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Nach der Tabelle"));

    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // Starts above the first paragraph. Each paragraph must then begin no higher than the last one
    // ended, which also rules out cells side by side.
    qreal bottom = -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        EXPECT_GE(r.top(), bottom) << b.text().toStdString();
        bottom = r.bottom();
        // The point lies half way down the paragraph and one pixel right of its left edge, so it
        // must hit the first position, in empty cells too.
        EXPECT_EQ(layout->hitTest(r.center() - QPointF(r.width() / 2 - 1, 0), Qt::FuzzyHit), b.position());
    }
    EXPECT_GE(layout->documentSize().height(), bottom);
    EXPECT_TRUE(layout->frameBoundingRect(table).isValid());
    QImage image(320, int(layout->documentSize().height()) + 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The picture is not looked at; the drawing only has to run through with a table in the
    // document.
    QPainter p(&image);
    doc.drawContents(&p);
}

TEST(RichEditLayout, TheEditTypesAndMovesTheCaretOverItsOwnLayout)
{
    // the edit, as the user works it: keys, arrows and clicks over the
    // edit's layout reach the paragraphs where they show
    TMyRichEdit edit;
    // Without this layout in place the rest would pass on Qt's own and say nothing about ours.
    ASSERT_NE(qobject_cast<TRichEditLayout*>(edit.document()->documentLayout()), nullptr);
    edit.resize(420, 200);
    edit.show();
    edit.SetRtfText(GermanRtf(60));
    edit.setFocus();
    edit.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&edit, QStringLiteral("Neu "));
    EXPECT_TRUE(edit.document()->begin().text().startsWith(QStringLiteral("Neu Die")));
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&edit, Qt::Key_Down);
    const QTextCursor caret = edit.textCursor();
    // Taken before the caret moves away. The rectangle is in viewport coordinates and fits the
    // click below only as long as the view has not scrolled in between.
    const QRect caretRect = edit.cursorRect();
    EXPECT_GT(caret.blockNumber(), 0);
    // a click where the caret shows puts it back there
    edit.moveCursor(QTextCursor::Start);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, caretRect.center());
    EXPECT_EQ(edit.textCursor().position(), caret.position());
    // the end of a long text: the view scrolls there and the caret shows
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // After the jump the caret must lie inside the view, and the position found at its place must
    // be its own, which ties the scrolling, the caret's rectangle and the hit test together.
    EXPECT_TRUE(edit.viewport()->rect().contains(edit.cursorRect().center()));
    EXPECT_EQ(edit.cursorForPosition(edit.cursorRect().center()).position(), edit.textCursor().position());
}

namespace {

// A stand-in for the page's line breaker: lines of at most 64 characters,
// each ending after its last space where it has one.
std::vector<int> SixtyFourColumns(const QTextBlock& Block, qreal, const TRichLineEdit*)
{
    std::vector<int> starts;
    const QString text = Block.text();
    int start = 0;
    while (text.size() - start > 64) {
        int end = start + 64;
        // Searches back from the last character that still fits. With a space at 60 the next line
        // starts at 61. A space at the line's own start does not count, and without any the line
        // is cut at 64.
        const int space = int(text.lastIndexOf(QLatin1Char(' '), end - 1));
        if (space > start)
            end = space + 1;
        starts.push_back(end);
        start = end;
    }
    return starts;
}

// One paragraph of some 9000 characters (justified, in runs of other faces,
// sizes and colours) between two short ones; the second face is Face.
QString LongParagraphRtf(const QString& Face)
{
    // The face is replaced in a copy, so the head shared by the other texts stays as it is.
    QString rtf = QString(GermanRtfHead).replace(QStringLiteral("Times New Roman"), Face) +
                  QStringLiteral("Vorher ein kurzer Absatz.\\par ");
    const auto& sentences = GermanSentences;
    // No break is written between the 110 sentences, so they form a single paragraph.
    for (int i = 0; i < 110; ++i)
        rtf += sentences[i % 3];
    return rtf + QStringLiteral("\\par Danach noch ein kurzer Absatz.\\par}");
}

// The same text in two edits: one whose layout keeps the long paragraph's
// lines itself, one whose layout leaves them to Qt (the paragraph counts as
// short there).
struct TLongTwin
{
    TMyRichEdit Long, Whole;
    explicit TLongTwin(const QString& Face = QStringLiteral("Times New Roman"))
    {
        // The line breaker is set for all layouts at once, so both edits break lines alike. It has
        // to be in place before any text is laid out, and the destructor takes it out again for
        // the tests that follow.
        TRichEditLayout::SetLineStarts(&SixtyFourColumns);
        // No paragraph can be longer than INT_MAX, so this edit leaves each one to Qt. It too must
        // be set before the text is loaded.
        qobject_cast<TRichEditLayout*>(Whole.document()->documentLayout())->SetLongParagraph(INT_MAX);
        for (TMyRichEdit* e : {&Long, &Whole}) {
            e->resize(520, 260);
            e->show();
            e->SetRtfText(LongParagraphRtf(Face));
            QTextCursor c(e->document());
            // The caret starts 3000 characters into the middle paragraph, far from both of its
            // ends, so the first steps have lines above and below to move over.
            c.setPosition(e->document()->begin().next().position() + 3000);
            e->setTextCursor(c);
        }
        QApplication::processEvents();
    }
    ~TLongTwin() { TRichEditLayout::SetLineStarts(nullptr); }
    // The result of the cast is used without a check, so both helpers rely on the edit having its
    // own layout installed.
    TRichEditLayout& LongLayout() { return *qobject_cast<TRichEditLayout*>(Long.document()->documentLayout()); }
    TRichEditLayout& WholeLayout() { return *qobject_cast<TRichEditLayout*>(Whole.document()->documentLayout()); }
};

// What the user sees and reaches of both edits: the text, the caret and the
// selection, the caret's rectangle and the scrolled view, the lines, the
// paragraphs' places, hit tests and the drawn pixels.
void ExpectSameEdit(TLongTwin& T, const std::string& Step)
{
    SCOPED_TRACE(Step);
    QApplication::processEvents();
    ASSERT_TRUE(T.LongLayout().IsLong(T.Long.document()->begin().next()));
    ASSERT_FALSE(T.WholeLayout().HasLongParagraphs());
    EXPECT_EQ(T.Long.toPlainText(), T.Whole.toPlainText());
    EXPECT_EQ(T.Long.textCursor().position(), T.Whole.textCursor().position());
    EXPECT_EQ(T.Long.textCursor().anchor(), T.Whole.textCursor().anchor());
    // The first check holds our caret rectangle against Qt's own one for the whole paragraph, the
    // second against ours in the other edit.
    EXPECT_EQ(T.Long.CaretRect(), T.Whole.cursorRect());
    EXPECT_EQ(T.Long.CaretRect(), T.Whole.CaretRect());
    EXPECT_EQ(T.Long.verticalScrollBar()->value(), T.Whole.verticalScrollBar()->value());
    EXPECT_EQ(T.Long.inputMethodQuery(Qt::ImCursorRectangle).toRectF(),
              T.Whole.inputMethodQuery(Qt::ImCursorRectangle).toRectF());
    QAbstractTextDocumentLayout* own = T.Long.document()->documentLayout();
    // Named after who lays out the lines: this is the same layout class, but with the lines of its
    // paragraphs left to Qt.
    QAbstractTextDocumentLayout* qt = T.Whole.document()->documentLayout();
    EXPECT_EQ(own->documentSize(), qt->documentSize());
    for (QTextBlock a = T.Long.document()->begin(), b = T.Whole.document()->begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next()) {
        EXPECT_EQ(own->blockBoundingRect(a), qt->blockBoundingRect(b)) << "paragraph " << a.blockNumber();
        // A span holds a line's start within the paragraph and its length. Only the first
        // difference is reported, because one wrong break shifts the lines after it. The numbers
        // of lines are compared separately, since the loop ends with the shorter list.
        const auto spansA = T.LongLayout().LineSpans(a), spansB = T.WholeLayout().LineSpans(b);
        for (std::size_t i = 0; i < std::min(spansA.size(), spansB.size()); ++i)
            if (spansA[i] != spansB[i]) {
                ADD_FAILURE() << "line " << i << " of paragraph " << a.blockNumber() << ": " << spansA[i].first << "+"
                              << spansA[i].second << " instead of " << spansB[i].first << "+" << spansB[i].second << " \""
                              << a.text().mid(spansA[i].first - 5, 20).toStdString() << "\"";
                break;
            }
        EXPECT_EQ(spansA.size(), spansB.size()) << "paragraph " << a.blockNumber();
    }
    const QSizeF size = qt->documentSize();
    int misses = 0;
    // Wider steps than in the comparison of small documents, as the text is long and this runs
    // after each step. The offsets of 13.5 and 23.5 still reach different heights and letters from
    // line to line.
    for (qreal y = 3; y < size.height() && misses < 5; y += 13.5)
        for (qreal x = -4; x < size.width() + 4 && misses < 5; x += 23.5)
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit})
                if (own->hitTest(QPointF(x, y), accuracy) != qt->hitTest(QPointF(x, y), accuracy)) {
                    ++misses;
                    ADD_FAILURE() << "hit test at " << x << ", " << y << ": " << own->hitTest(QPointF(x, y), accuracy)
                                  << " instead of " << qt->hitTest(QPointF(x, y), accuracy);
                }
    // the part of the text in view, with the caret and the selection (the
    // caret at the start of one of the long paragraph's lines other than
    // its first takes the height of the line's first character, where Qt's
    // takes the one of the character before)
    const QTextCursor caret = T.Whole.textCursor();
    const QTextBlock caretBlock = T.Long.textCursor().block();
    // Becomes true when the caret stands at the start of a line other than the first. With lines
    // starting at 0, 61 and 120, that is the case for offsets 61 and 120 but not for 0.
    bool lineStart = false;
    for (const auto& [start, length] : T.LongLayout().LineSpans(caretBlock))
        lineStart = lineStart || (start > 0 && caretBlock.position() + start == caret.position());
    // A value of -1 leaves the caret out of both pictures, so the rest of the view is still
    // compared in the case described above.
    const int caretAt = lineStart && T.LongLayout().IsLong(caretBlock) ? -1 : caret.position();
    const QRectF shown(0, T.Whole.verticalScrollBar()->value(), size.width() + 20, 400);
    // The second strip begins 37 pixels lower and ends 150 higher. Its edges fall inside lines,
    // which checks that lines only partly in the clip are drawn as well.
    for (const QRectF& clip : {shown, shown.adjusted(0, 37, 0, -150)}) {
        const QImage a = Drawn(*T.Long.document(), caretAt, caret.selectionStart(), caret.selectionEnd(), clip);
        const QImage b = Drawn(*T.Whole.document(), caretAt, caret.selectionStart(), caret.selectionEnd(), clip);
        EXPECT_TRUE(a == b) << "pixels differ in " << clip.top() << " to " << clip.bottom();
    }
}

// A step done in both edits of a twin, then compared.
struct TTwinStep
{
    std::string Step;
    std::function<void(TMyRichEdit&)> Do;
};

// The steps carry on from one another, each done completely in one edit and then in the other. The
// series ends at the first fatal failure, as edits that have drifted apart would fail in each
// later step.
void RunTwinSteps(TLongTwin& Twin, const std::vector<TTwinStep>& Steps)
{
    for (const TTwinStep& step : Steps) {
        step.Do(Twin.Long);
        step.Do(Twin.Whole);
        ExpectSameEdit(Twin, step.Step);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace

TEST(RichEditLayout, ALongParagraphLaidOutLineByLineActsAsOneLaidOutByQt)
{
    TLongTwin twin;
    ExpectSameEdit(twin, "opened");
    // The returned step copies the key and modifiers, because it runs only after this call has
    // ended.
    auto key = [](Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
        return [=](TMyRichEdit& E) { QTest::keyClick(&E, Key, Modifiers); };
    };
    auto keys = [](std::initializer_list<Qt::Key> Keys) {
        // An initializer list does not own its elements and they are gone after the call, so the
        // keys are copied into a vector that the step can keep.
        const std::vector<Qt::Key> all(Keys);
        return [=](TMyRichEdit& E) {
            for (Qt::Key k : all)
                QTest::keyClick(&E, k);
        };
    };
    auto at = [](int Position) {
        return [=](TMyRichEdit& E) {
            QTextCursor c(E.document());
            c.setPosition(Position);
            E.setTextCursor(c);
        };
    };
    // the long paragraph's end as the steps before left it
    auto longEnd = [](TMyRichEdit& E) {
        const QTextBlock block = E.document()->begin().next();
        // A block's length counts the separator at its end, so one less gives the position after
        // the last character.
        return block.position() + block.length() - 1;
    };
    // Most steps rely on the caret and selection left by the one before: going down from a line's
    // end, for example, starts where the End key put the caret. Moving one to another place
    // changes what it tests.
    const std::vector<TTwinStep> steps = {
        {"down three lines", keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})},
        {"up one line", key(Qt::Key_Up)},
        {"to the line's end", key(Qt::Key_End)},
        {"down from a line's end", keys({Qt::Key_Down, Qt::Key_Down})},
        {"to the line's start", key(Qt::Key_Home)},
        {"two lines selected", [](TMyRichEdit& E) {
             // Going down with Shift keeps the anchor, so the two steps after it, End and Home
             // with Shift, move only the far end of this selection.
             QTest::keyClick(&E, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(&E, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"the selection to the line's end", key(Qt::Key_End, Qt::ShiftModifier)},
        {"the selection to the line's start", key(Qt::Key_Home, Qt::ShiftModifier)},
        {"a page down", key(Qt::Key_PageDown)},
        {"a page up with the selection", key(Qt::Key_PageUp, Qt::ShiftModifier)},
        {"letters typed", [](TMyRichEdit& E) {
             for (const QChar c : QStringLiteral("Neue Wörter ")) {
                 // The letter travels as the event's text and the key code is left unknown, so the
                 // ö arrives like any other letter whatever the keyboard layout.
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                 QApplication::sendEvent(&E, &press);
             }
         }},
        {"one taken back", key(Qt::Key_Backspace)},
        {"one deleted", key(Qt::Key_Delete)},
        {"a line break typed", key(Qt::Key_Return, Qt::ShiftModifier)},
        {"undone", key(Qt::Key_Z, Qt::ControlModifier)},
        {"redone", key(Qt::Key_Y, Qt::ControlModifier)},
        {"a word left and right", [](TMyRichEdit& E) {
             QTest::keyClick(&E, Qt::Key_Left, Qt::ControlModifier);
             QTest::keyClick(&E, Qt::Key_Right);
         }},
        {"up from the paragraph below", [&](TMyRichEdit& E) {
             // One position after the paragraph's end is the start of the next, so 5 after it is
             // four letters into the short paragraph below. The first Up enters the long paragraph
             // from there, and the second moves within it.
             at(longEnd(E) + 5)(E);
             QTest::keyClick(&E, Qt::Key_Up);
             QTest::keyClick(&E, Qt::Key_Up);
         }},
        {"down out of the paragraph", [&](TMyRichEdit& E) {
             QTest::keyClick(&E, Qt::Key_Down);
             QTest::keyClick(&E, Qt::Key_Down);
             QTest::keyClick(&E, Qt::Key_Down);
         }},
        {"down from the paragraph above", [&](TMyRichEdit& E) {
             // Position 3 lies in the short first paragraph, so the first Down crosses into the
             // long one and the second moves on inside it.
             at(3)(E);
             QTest::keyClick(&E, Qt::Key_Down);
             QTest::keyClick(&E, Qt::Key_Down);
         }},
        {"up out of the paragraph", keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up})},
        {"the end of the text", key(Qt::Key_End, Qt::ControlModifier)},
        {"the last line's end", [&](TMyRichEdit& E) {
             // The caret is set to the end, then sent to the start of the last line and back. End
             // must find the paragraph's end, although no further line follows to mark it.
             at(longEnd(E))(E);
             QTest::keyClick(&E, Qt::Key_Home);
             QTest::keyClick(&E, Qt::Key_End);
         }},
        {"a click in the paragraph", [](TMyRichEdit& E) {
             E.moveCursor(QTextCursor::Start);
             QTest::mouseClick(E.viewport(), Qt::LeftButton, {}, QPoint(200, 120));
         }},
        {"a drag over lines", [](TMyRichEdit& E) {
             QTest::mousePress(E.viewport(), Qt::LeftButton, {}, QPoint(60, 40));
             // The event names the left button as held; the edit extends the selection only for
             // moves with the button down.
             QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), E.viewport()->mapToGlobal(QPointF(300, 150)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(E.viewport(), &move);
             QTest::mouseRelease(E.viewport(), Qt::LeftButton, {}, QPoint(300, 150));
         }},
        {"the composed text taken", [](TMyRichEdit& E) {
             // while it is composed, the text shows in the caret's line, and
             // the caret in it where a click there puts it (Qt's own
             // paragraph moves its line ends)
             E.moveCursor(QTextCursor::Right);
             // The step before left a selection, and moving right has dropped it, so this is the
             // rectangle of a bare caret to compare with.
             const QRect before = E.CaretRect();
             // The nine letters are shown but not yet in the document, and the caret is asked for
             // after the fourth of them.
             QInputMethodEvent compose(QStringLiteral("Vorschlag"),
                                       {{QInputMethodEvent::Cursor, 4, 1},
                                        {QInputMethodEvent::TextFormat, 0, 9, QVariant::fromValue(QTextFormat(QTextCharFormat()))}});
             QApplication::sendEvent(&E, &compose);
             QApplication::processEvents();
             const QRect during = E.CaretRect();
             EXPECT_EQ(during.top(), before.top());
             // The caret's rectangle is in viewport coordinates and the hit test wants document
             // ones, hence the scroll value. The result counts the composed letters as if they
             // were in the text, so it must be 4 beyond the document's own caret.
             EXPECT_EQ(E.document()->documentLayout()->hitTest(QPointF(during.center()) + QPointF(0, E.verticalScrollBar()->value()),
                                                               Qt::FuzzyHit) - E.textCursor().block().position(),
                       E.textCursor().positionInBlock() + 4);
             // An event without composed text but with a commit string ends the composing and puts
             // the word into the document, so the edits can be compared as usual afterwards.
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("Vorschlag"));
             QApplication::sendEvent(&E, &commit);
         }},
        {"a word double-clicked and dragged over lines", [](TMyRichEdit& E) {
             // the selection grows word by word, back and forth from the word
             const QPoint word(150, 60);
             QTest::mousePress(E.viewport(), Qt::LeftButton, {}, word);
             QTest::mouseRelease(E.viewport(), Qt::LeftButton, {}, word);
             QTest::mousePress(E.viewport(), Qt::LeftButton, {}, word);
             // The double-click is sent with the left button held, which makes the moves after it
             // go on selecting by words until the release.
             QMouseEvent twice(QEvent::MouseButtonDblClick, word, E.viewport()->mapToGlobal(QPointF(word)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(E.viewport(), &twice);
             // The word is at a height of 60, so the targets lie below it, above it and below it
             // again. The selection has to turn round at the word and still contain it.
             for (const QPointF to : {QPointF(330, 170), QPointF(40, 30), QPointF(400, 100)}) {
                 QMouseEvent move(QEvent::MouseMove, to, E.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                                  Qt::NoModifier);
                 QApplication::sendEvent(E.viewport(), &move);
             }
             QTest::mouseRelease(E.viewport(), Qt::LeftButton, {}, QPoint(400, 100));
         }},
    };
    RunTwinSteps(twin, steps);
}

// A face that is not installed shows through formats laid over its runs, and
// they move with every change of the text before them: the lines whose text
// and formats stayed are kept, the others shaped again, as Qt shows them.
TEST(RichEditLayout, ALongParagraphInAFaceNotInstalledShowsEachChangeAsQtDoes)
{
    TLongTwin twin(QStringLiteral("Nirgendwo Serif"));
    // Without formats laid over the text the face would count as installed, and the steps would
    // not reach the case this is about.
    ASSERT_FALSE(twin.Long.document()->begin().next().layout()->formats().isEmpty());
    ExpectSameEdit(twin, "opened");
    auto type = [](const QString& Text) {
        return [=](TMyRichEdit& E) {
            // Sends the letters one event at a time, so the laid formats must move along after
            // each of them.
            for (const QChar c : Text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&E, &press);
            }
        };
    };
    // The offsets count from the start of the long paragraph, whatever stands before it. Do gets
    // the selection to change; afterwards the caret stays at To without a selection, and there the
    // next step types.
    auto select = [](int From, int To, const std::function<void(QTextCursor&)>& Do) {
        return [=](TMyRichEdit& E) {
            const int start = E.document()->begin().next().position();
            QTextCursor c(E.document());
            c.setPosition(start + From);
            c.setPosition(start + To, QTextCursor::KeepAnchor);
            Do(c);
            c.clearSelection();
            E.setTextCursor(c);
        };
    };
    auto face = [](const QString& Family) {
        return [=](QTextCursor& C) {
            QTextCharFormat f;
            // Only the family is set and merged, so sizes, colours and weights within the stretch
            // stay as they were.
            f.setFontFamilies(QStringList{Family});
            C.mergeCharFormat(f);
        };
    };
    // The stretches overlap in what they disturb: the first adds laid formats in the middle of the
    // text, the second takes some away further on, and undoing brings those back.
    const std::vector<TTwinStep> steps = {
        {"letters typed", type(QStringLiteral("Neue Wörter "))},
        {"a stretch in the face not installed", select(2500, 2900, face(QStringLiteral("Nirgendwo Serif")))},
        {"letters typed over it", type(QStringLiteral("Ersatz"))},
        {"a stretch in an installed face", select(3100, 3300, face(QStringLiteral("Arial")))},
        {"undone", [](TMyRichEdit& E) { QTest::keyClick(&E, Qt::Key_Z, Qt::ControlModifier); }},
        {"sentences pasted over many lines", [](TMyRichEdit& E) {
             // The pasted text has no line break, so it stays within the long paragraph and shifts
             // all the lines after it at once.
             QGuiApplication::clipboard()->setText(
                 QStringLiteral("Eingefügt wird ein langer Satz ohne Zeilenumbruch, der viele Zeilen füllt. ").repeated(40));
             QTest::keyClick(&E, Qt::Key_V, Qt::ControlModifier);
         }},
        {"letters typed at the start", [&](TMyRichEdit& E) {
             // An empty range with nothing to do only places the caret at the start of the
             // paragraph. Typing there moves the whole text behind it, so the lines are worked out
             // anew from the first on.
             select(0, 0, [](QTextCursor&) {})(E);
             type(QStringLiteral("Vorne "))(E);
         }},
    };
    RunTwinSteps(twin, steps);
}
