// The rich edit control: its RTF round trip through the program's reader,
// the character and paragraph formats it sets, the soft-hyphen key, the
// German popup menu and the text width in millimetres.
#include "controls/TMyRichEdit.h"
#include "controls/TRichParaFormat.h"
#include "platform/richedit/RichFaces.h"
#include "platform/richedit/RtfWriter.h"
#include "common/RtfModelSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// textCursor() hands out a copy, so selecting on it changes nothing in the edit until
// setTextCursor gives the copy back. The caret ends after the last character, with the anchor at
// the start.
void SelectAllText(TMyRichEdit& Edit)
{
    QTextCursor c = Edit.textCursor();
    c.select(QTextCursor::Document);
    Edit.setTextCursor(c);
}

} // namespace

// Each case formats the word in a fresh edit, takes the edit's RTF and parses it with the
// program's reader, so writer and reader are checked against each other. The same RTF then goes
// into a second edit, which must write it out again character for character.
TEST(MyRichEdit, FormatsSetInTheEditReadBackFromItsRtf)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TMyRichEdit&)> Set;
        // Check gets the whole document besides the paragraph and the run, because a run stores
        // its colours and font as indexes into the document's tables.
        std::function<bool(const TRtfDocument&, const TRtfParagraph&, const TRtfRun&)> Check;
    } cases[] = {
        {"bold", [](TMyRichEdit& e) { e.SetSelStyle(rsBold); }, [](auto&, auto&, auto& r) { return r.Flags == rfBold; }},
        {"italic strike", [](TMyRichEdit& e) { e.SetSelStyle(rsItalic | rsStrikeOut); },
         [](auto&, auto&, auto& r) { return r.Flags == (rfItalic | rfStrikeout); }},
        {"both underlines give the single one", [](TMyRichEdit& e) { e.SetSelStyle(rsUnderline | rsDottedUnderline); },
         [](auto&, auto&, auto& r) { return r.Flags == rfUnderline; }},
        {"dotted", [](TMyRichEdit& e) { e.SetSelStyle(rsDottedUnderline); },
         [](auto&, auto&, auto& r) { return r.Flags == rfDottedUnderline; }},
        {"superscript", [](TMyRichEdit& e) { e.SetSelStyle(rsSuperscript); },
         [](auto&, auto&, auto& r) { return r.Flags == rfSuperscript; }},
        {"subscript", [](TMyRichEdit& e) { e.SetSelStyle(rsSubscript); },
         [](auto&, auto&, auto& r) { return r.Flags == rfSubscript; }},
        {"colours", [](TMyRichEdit& e) { e.SetSelColor(0xFFFF0000u); e.SetSelBackColor(0xFFFFFF00u); },
         [](auto& d, auto&, auto& r) {
             // The index alone says nothing, as its value depends on the order of the table.
             // Resolving it through the document gives the colour to compare.
             return d.TextColorAt(r.ColorIndex) == 0xFFFF0000u && d.HighlightColorAt(r.HighlightIndex) == 0xFFFFFF00u;
         }},
        {"font with umlauts and size", [](TMyRichEdit& e) { e.SetSelFontName(QStringLiteral("Grüne Schrift")); e.SetSelFontSize(17); },
         [](auto& d, auto&, auto& r) { return d.FontNameAt(r.FontIndex) == QStringLiteral("Grüne Schrift") && r.Size == 17; }},
        {"justified with indents",
         [](TMyRichEdit& e) {
             // The two indents depend on each other: the left indent counts from the first line's.
             // A first indent of 48 and a left indent of 24 pixels put the other lines at 48 + 24
             // = 72 pixels, which is 1080 twips at 15 twips a pixel. The first line is then stored
             // relative to that, as -24 pixels or -360 twips.
             e.SetAlignment(TRichAlignment::raJustify);
             e.SetFirstIndent(48);
             e.SetLeftIndent(24);
             e.SetRightIndent(12);
         },
         [](auto&, auto& p, auto&) {
             return p.Alignment == 3 && p.FirstIndent == -24 * 15 && p.LeftIndent == 72 * 15 && p.RightIndent == 12 * 15;
         }},
        {"tabs with leaders", [](TMyRichEdit& e) { e.SetTabStops({{1440, 2, 1}, {2880, 3, 5}}); },
         [](auto&, auto& p, auto&) { return p.TabStops == std::vector<TRtfTabStop>{{1440, 2, 1}, {2880, 3, 5}}; }},
        {"numbered", [](TMyRichEdit& e) { e.SetNumbering(TRichNumbering::rnNumber); },
         [](auto&, auto& p, auto&) { return p.BulletText == QStringLiteral("1."); }},
    };
    for (const TCase& c : cases) {
        // A new edit for each case keeps the formats of the case before out of the result.
        TMyRichEdit edit;
        edit.setPlainText(QStringLiteral("Wort"));
        SelectAllText(edit);
        c.Set(edit);
        const QString rtf = edit.RtfText();
        const TRtfDocument d = ParseRtf(rtf);
        // This has to stop the test on failure, since the lines below index the first paragraph
        // and then its first run.
        ASSERT_EQ(RtfTextParagraphCount(d), 1u) << c.Name;
        // The checks look at a single run, so the paragraph's runs are joined first and one run
        // must be left for the whole word.
        const std::vector<TRtfRun> runs = JoinRuns(d.Paragraphs[0].Runs);
        ASSERT_EQ(runs.size(), 1u) << c.Name;
        EXPECT_EQ(runs[0].Text, QStringLiteral("Wort")) << c.Name;
        EXPECT_TRUE(c.Check(d, d.Paragraphs[0], runs[0])) << c.Name << "\n" << qPrintable(rtf);
        // and the text set again gives the same RTF
        TMyRichEdit again;
        again.SetRtfText(rtf);
        EXPECT_EQ(again.RtfText(), rtf) << c.Name;
    }
}

// The steps build on one another in a single edit: the indent that the bullets bring is the one
// that must go again when the numbering is taken off.
TEST(MyRichEdit, AutomaticColoursNumberingIndentAndPlainText)
{
    TMyRichEdit edit;
    edit.setPlainText(QStringLiteral("Text"));
    SelectAllText(edit);
    // The automatic colours are markers of their own: the getters must return the same marker, not
    // the actual colour the text happens to show in.
    edit.SetSelBackColor(RichAutoBackColor);
    EXPECT_EQ(edit.SelBackColor(), RichAutoBackColor);
    edit.SetSelColor(RichAutoTextColor);
    EXPECT_EQ(edit.SelColor(), RichAutoTextColor);
    // a bullet list moves a paragraph without left indent to 360 twips
    edit.SetNumbering(TRichNumbering::rnBullet);
    EXPECT_EQ(edit.Numbering(), TRichNumbering::rnBullet);
    // Where 15 twips make a pixel, as in the first test, 360 twips are 24 pixels.
    EXPECT_EQ(edit.LeftIndent(), edit.TwipsToPixels(360));
    edit.SetNumbering(TRichNumbering::rnNone);
    EXPECT_EQ(edit.Numbering(), TRichNumbering::rnNone);
    // Taking the numbering off also takes back the indent that came with it.
    EXPECT_EQ(edit.LeftIndent(), 0);
    // a text that is not RTF loads as plain text, and setting empties undo
    edit.SetRtfText(QStringLiteral("nur Text"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("nur Text"));
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

// An attribute is consistent when it has the same value over the whole selection, whether that
// value is on or off.
TEST(MyRichEdit, ConsistentAttributesAndLineCount)
{
    TMyRichEdit edit;
    // Bold runs from the first word to the last, while the underline begins in the middle; italic
    // does not occur.
    edit.SetRtfText(QStringLiteral("{\\rtf1\\pard\\b fett \\ul und unterstrichen\\par}"));
    SelectAllText(edit);
    const int consistent = edit.SelConsistentAttributes();
    EXPECT_TRUE(consistent & rcaBold);
    // Italic counts as consistent because no character has it. A set bit therefore does not mean
    // that the text is italic.
    EXPECT_TRUE(consistent & rcaItalic);
    EXPECT_FALSE(consistent & rcaUnderline);
    struct TCase
    {
        const char* Text;
        // The count differs from the number of text blocks. A break at the very end opens no
        // further line, so "eins\nzwei\n" gives 2, and an empty text gives 0 although the document
        // still holds one empty block.
        int Lines;
    } cases[] = {{"eins", 1}, {"eins\nzwei", 2}, {"eins\nzwei\n", 2}, {"", 0}};
    for (const TCase& c : cases) {
        edit.setPlainText(QString::fromUtf8(c.Text));
        EXPECT_EQ(edit.LineCount(), c.Lines) << c.Text;
    }
}

// The key must replace the selection, not just insert beside it, and the hyphen must be the
// character U+00AD in the text itself so that it survives the way through RTF.
TEST(MyRichEdit, CtrlMinusPutsASoftHyphenInPlaceOfTheSelection)
{
    TMyRichEdit edit;
    edit.setPlainText(QStringLiteral("Silbentrennung"));
    QTextCursor c = edit.textCursor();
    // Positions 6 to 7 enclose the "t" of "Silbentrennung", so the result is "Silben", the soft
    // hyphen and "rennung".
    c.setPosition(6);
    c.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    QTest::keyClick(&edit, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Silben") + QChar(0xAD) + QStringLiteral("rennung"));
    // the RTF keeps it
    EXPECT_EQ(ParseRtf(edit.RtfText()).PlainText().section(QLatin1Char('\n'), 0, 0), edit.toPlainText());
}

// The menu belongs to the edit and is there from the start, but its actions take their state from
// UpdateDefaultPopup, which has to run after each change of text or selection before the states
// are read.
TEST(MyRichEdit, GermanPopupMenuFollowsTheState)
{
    TMyRichEdit edit;
    QMenu* menu = edit.DefaultPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("RichEditDefaultPopup"));
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Rückgängig"), QStringLiteral("-"), QStringLiteral("&Auschneiden"),
                                     QStringLiteral("&Kopieren"), QStringLiteral("&Einfügen"), QStringLiteral("&Löschen"),
                                     QStringLiteral("-"), QStringLiteral("Alles &markieren")}));
    // The index counts separators too: 0 is undo, 2 cut, 3 copy, 4 paste, 5 delete and 7 select
    // all.
    auto enabled = [&](int I) { return menu->actions()[I]->isEnabled(); };
    edit.UpdateDefaultPopup();
    EXPECT_FALSE(enabled(0));
    EXPECT_FALSE(enabled(2));
    // With no text there is nothing to select, so even the last entry is off.
    EXPECT_FALSE(enabled(7));
    // Inserting through a cursor edits the document as typing does and leaves a step to undo;
    // setPlainText would have emptied the undo history and left entry 0 off.
    edit.textCursor().insertText(QStringLiteral("abc"));
    SelectAllText(edit);
    edit.UpdateDefaultPopup();
    EXPECT_TRUE(enabled(0));
    EXPECT_TRUE(enabled(2));
    EXPECT_TRUE(enabled(3));
    EXPECT_TRUE(enabled(5));
    EXPECT_TRUE(enabled(7));
    // delete acts on the control
    menu->actions()[5]->trigger();
    EXPECT_TRUE(edit.toPlainText().isEmpty());
}

// The width is given in millimetres and turned into pixels by the screen's resolution, rounded up,
// with 2 pixels added for the viewport. At 96 dots per inch, 50 mm are 188.98, so 189 pixels of
// text and a viewport of 191.
TEST(MyRichEdit, TextWidthInMillimetres)
{
    TMyRichEdit edit;
    edit.show();
    edit.SetTextWidth(50);
    const int pixels = int(std::ceil(50 * edit.ScreenLogPixels() / 25.4));
    EXPECT_EQ(edit.viewport()->width(), pixels + 2);
    // a ruler over the edit takes the width
    TRichParaFormat ruler;
    // The link works both ways: the ruler gets its width from the edit, and the edit holds a
    // pointer to the ruler. The ruler is declared after the edit and so destroyed before it.
    ruler.SetAssociate(&edit);
    edit.SetTextWidth(40);
    EXPECT_EQ(ruler.TextWidth(), edit.viewport()->width());
    EXPECT_EQ(edit.ParaRuler, &ruler);
}

// The alignment places the text vertically in a rectangle from row 10 to row 190: 0 at the top, 1
// in the middle around row 100, and 2 at the bottom.
TEST(MyRichEdit, DrawsRichTextIntoARectangle)
{
    const QString rtf = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs24 Zeile\\par}");
    struct TCase
    {
        int Align;
        // Each range is 50 rows high, which leaves a 12 point line room for differences between
        // fonts.
        int From, To; // rows that hold the text
    } cases[] = {{0, 10, 60}, {1, 75, 125}, {2, 140, 190}};
    for (const TCase& c : cases) {
        QImage image(300, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it needs the white ground before dark pixels can
        // be taken for text.
        image.fill(Qt::white);
        int h = 0;
        {
            // The painter lives in a block of its own, so that it has finished with the image
            // before the pixels are read.
            QPainter p(&image);
            h = DrawRichEditText(&p, rtf, QRect(10, 10, 280, 180), 0, c.Align);
        }
        EXPECT_GT(h, 10) << c.Align;
        EXPECT_LT(h, 50) << c.Align;
        int top = 1000, bottom = -1;
        // Pixels darker than a grey of 128 count as text, which leaves out the pale edges of
        // smoothed letters. Top and bottom close in on the first and last such row.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(top, c.From) << c.Align;
        EXPECT_LE(bottom, c.To) << c.Align;
    }
    // the shared edit is empty again
    EXPECT_TRUE(GetSharedRichEdit()->toPlainText().isEmpty());
}

// The comparison is between the models that the reader makes of both files, not between their
// bytes, since the edit writes RTF in its own way.
TEST(MyRichEdit, RtfFilesOfOtherProgramsLoadAndSaveToTheSameText)
{
    const QStringList names = RtfFixtureNames();
    // Without a least number of files, a missing fixture folder would let the loop run zero times
    // and the test pass.
    ASSERT_GE(names.size(), 6);
    for (const QString& name : names) {
        TMyRichEdit edit;
        edit.Lines().LoadFromFile(testDataPath(QStringLiteral("rtf/") + name));
        // Each file is saved under the same name, so a pass overwrites what the one before left.
        const QString saved = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("saved.rtf"));
        edit.Lines().SaveToFile(saved);
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const TRtfDocument read = ParseRtf(ReadRtfFixture(name));
        ExpectSameRtfModel(read, ParseRtf(DecodeCp1252(f.readAll())), name);
        EXPECT_TRUE(edit.toPlainText().contains(QStringLiteral("Grüße aus Köln"))) << qPrintable(name);
    }
}

// The edit shows a font name in the face the page draws it with (a family
// that is not installed in the page's stand-in), whichever way the name came
// in: read from RTF, set on the selection or typed after it. The text keeps
// the name it was given, and showing it is no change of the text.
TEST(MyRichEdit, ShowsTheFacesOfThePageAndKeepsTheNamesOfTheText)
{
    TMyRichEdit edit;
    int changes = 0;
    edit.OnChange = [&](QObject*) { ++changes; };
    edit.SetRtfText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\pard\\f0\\fs24\\b Kalkulation\\par}"));
    // Loading may report changes of its own; the count starts after it.
    changes = 0;
    // The shown face is not in the character format but in formats laid over the block's layout.
    // Their ranges count from the start of the block, hence the subtraction, and end before start
    // + length. Where no range covers the position, the result is empty.
    auto shownFamily = [&](int Position) {
        const QTextBlock b = edit.document()->findBlock(Position);
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (Position - b.position() >= r.start && Position - b.position() < r.start + r.length)
                return r.format.fontFamilies().toStringList().value(0);
        return QString();
    };
    const QString standIn = RichFaceOf(QStringLiteral("Calibri"), true, false).Font.family();
    EXPECT_FALSE(standIn.isEmpty());
    EXPECT_NE(standIn, QStringLiteral("Calibri"));
    EXPECT_EQ(shownFamily(2), standIn);
    // a name set on the selection, and text typed with it
    SelectAllText(edit);
    edit.SetSelFontName(QStringLiteral("Georgia"));
    QTextCursor c = edit.textCursor();
    // Moving without KeepAnchor drops the selection, otherwise the first typed letter would
    // replace the word.
    c.movePosition(QTextCursor::End);
    edit.setTextCursor(c);
    const int before = changes;
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    EXPECT_EQ(changes - before, 3);
    // "Kalkulation" fills positions 0 to 10, so position 12 is the typed "y".
    EXPECT_EQ(shownFamily(12), RichFaceOf(QStringLiteral("Georgia"), true, false).Font.family());
    const TRtfDocument doc = ParseRtf(edit.RtfText());
    ASSERT_FALSE(doc.Paragraphs.empty());
    QString text;
    for (const TRtfRun& r : doc.Paragraphs[0].Runs) {
        text += r.Text;
        // Runs without text may carry another font and show nothing, so they are passed over.
        if (!r.Text.isEmpty()) {
            EXPECT_EQ(doc.FontNameAt(r.FontIndex), QStringLiteral("Georgia"));
        }
    }
    EXPECT_EQ(text, QStringLiteral("Kalkulationxyz"));
}

// The paragraph of the caret keeps its shaped text between layouts (a key
// in a long paragraph would shape it anew for each paint and caret
// position), and only that one: the caret moving by keys and clicks,
// paragraphs joined and split and a new text leave no other paragraph
// holding its shaping.
TEST(MyRichEdit, OnlyTheCaretsParagraphKeepsItsShapedText)
{
    TMyRichEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.SetRtfText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 "
                                   "Erster Absatz mit W\\'f6rtern\\par Zweiter Absatz\\par Dritter\\par Vierter\\par}"));
    edit.setFocus();
    // Walks through all blocks and lists those whose layout has its cache switched on. A block
    // that wrongly kept its shaping shows up by number in a failure.
    auto kept = [&] {
        QList<int> numbers;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            if (b.layout() && b.layout()->cacheEnabled())
                numbers << b.blockNumber();
        return numbers;
    };
    auto caretParagraph = [&] { return QList<int>{edit.textCursor().blockNumber()}; };
    const struct
    {
        const char* Step;
        std::function<void()> Do;
    } steps[] = {
        {"start", [&] { edit.moveCursor(QTextCursor::Start); }},
        {"typed", [&] { QTest::keyClicks(&edit, QStringLiteral("Ä")); }},
        {"down", [&] { QTest::keyClick(&edit, Qt::Key_Down); }},
        {"clicked into the third",
         [&] {
             // The place to click comes from a cursor at the start of the third paragraph;
             // cursorRect gives it in viewport coordinates, which is where the click is sent.
             const QTextBlock third = edit.document()->findBlockByNumber(2);
             QTextCursor c(third);
             const QPoint at = edit.cursorRect(c).center();
             QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, at);
         }},
        {"joined with the second",
         [&] {
             // Backspace joins two paragraphs only with the caret at the very start of the lower
             // one.
             edit.moveCursor(QTextCursor::StartOfBlock);
             QTest::keyClick(&edit, Qt::Key_Backspace);
         }},
        {"split", [&] { QTest::keyClick(&edit, Qt::Key_Return); }},
        {"last", [&] { QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier); }},
        {"new text",
         [&] {
             // The new text replaces the blocks that the edit knew, so whatever it remembers of
             // the old caret paragraph must not be used after this.
             edit.SetRtfText(QStringLiteral("{\\rtf1\\ansi\\pard Eins\\par Zwei\\par}"));
             edit.moveCursor(QTextCursor::End);
         }},
    };
    // The steps share one edit and each starts from the state the last one left, so their order
    // matters. Events are processed before the check to let pending layout and painting happen
    // first.
    for (const auto& step : steps) {
        step.Do();
        QApplication::processEvents();
        EXPECT_EQ(kept(), caretParagraph()) << step.Step;
    }
    EXPECT_EQ(edit.document()->findBlockByNumber(1).text(), QStringLiteral("Zwei"));
}
