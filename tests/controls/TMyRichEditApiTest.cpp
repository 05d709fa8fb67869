// The rich edit control's attribute views, its lines, streams and files, and
// its events: selection change, resize request, protected text and the
// clipboard it leaves behind.
#include "common/FifoSpy.h"
#include "common/ShownAsText.h"
#include "controls/TMyRichEdit.h"
#include "foundation/runtime/Basics.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/richedit/HtmlSubset.h"
#include "foundation/settings/TMyMemIniFile.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextFrame>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The first position becomes the anchor and the second the caret, so equal values give a bare
// caret without a selection. textCursor() hands out a copy, which is why the changed cursor has to
// be set back into the edit.
void Select(TMyRichEdit& Edit, int From, int To)
{
    QTextCursor c = Edit.textCursor();
    c.setPosition(From);
    c.setPosition(To, QTextCursor::KeepAnchor);
    Edit.setTextCursor(c);
}

// TextLength() is also the last caret position, where SetSelStart() stops when given more, so this
// range reaches the end of the text.
void SelectAll(TMyRichEdit& Edit)
{
    Select(Edit, 0, Edit.TextLength());
}

} // namespace

TEST(MyRichEditAttributes, SettersReadBackThroughTheView)
{
    // Set and Check get separately fetched views: Set writes through one, Check reads what the
    // edit itself gives back afterwards. A case may therefore expect something other than what was
    // set, as with the two underlines, of which the single one remains.
    struct TCase
    {
        const char* Name;
        std::function<void(TTextAttributes2&)> Set;
        std::function<bool(TTextAttributes2&)> Check;
    } cases[] = {
        {"automatic text colour", [](auto& a) { a.SetColor(RichWindowTextColor); },
         [](auto& a) { return a.Color() == RichWindowTextColor; }},
        {"a text colour", [](auto& a) { a.SetColor(0x0000FFu); }, [](auto& a) { return a.Color() == 0x0000FFu; }},
        {"automatic background", [](auto& a) { a.SetBackColor(RichAutoBackColor); },
         [](auto& a) { return a.BackColor() == RichAutoBackColor; }},
        {"a background", [](auto& a) { a.SetBackColor(0x00FFFFu); }, [](auto& a) { return a.BackColor() == 0x00FFFFu; }},
        {"name sets character set 2", [](auto& a) { a.SetName(QStringLiteral("Liberation Mono")); },
         [](auto& a) {
             // The case sets nothing but the name, so the character set and the fixed pitch have
             // to come along with it.
             return a.Name() == QStringLiteral("Liberation Mono") && a.Charset() == 2 && a.Pitch() == TFontPitch::fpFixed;
         }},
        {"size in points", [](auto& a) { a.SetSize(17); }, [](auto& a) { return a.Size() == 17; }},
        {"both underlines give the single one", [](auto& a) { a.SetStyle(rsUnderline | rsDottedUnderline | rsBold); },
         [](auto& a) { return a.Style() == (rsUnderline | rsBold); }},
        {"dotted underline and subscript", [](auto& a) { a.SetStyle(rsDottedUnderline | rsSubscript); },
         [](auto& a) { return a.Style() == (rsDottedUnderline | rsSubscript); }},
        {"superscript, italic, strike-out", [](auto& a) { a.SetStyle(rsSuperscript | rsItalic | rsStrikeOut); },
         [](auto& a) { return a.Style() == (rsSuperscript | rsItalic | rsStrikeOut); }},
        {"protected", [](auto& a) { a.SetProtected(true); }, [](auto& a) { return a.Protected(); }},
    };
    for (const TCase& c : cases) {
        TMyRichEdit edit;
        edit.setPlainText(QStringLiteral("Wort"));
        SelectAll(edit);
        c.Set(edit.SelAttributes());
        EXPECT_TRUE(c.Check(edit.SelAttributes())) << c.Name;
        // the caret's format takes it too
        Select(edit, 2, 2);
        // Position 2 lies inside "Wort", with formatted characters on both sides, so the caret's
        // format has to agree with them.
        EXPECT_TRUE(c.Check(edit.SelAttributes())) << c.Name << " (caret)";
    }
}

TEST(MyRichEditAttributes, ViewIsASnapshotUntilFetchedAgain)
{
    TMyRichEdit edit;
    edit.setPlainText(QStringLiteral("Wort"));
    SelectAll(edit);
    TTextAttributes2& view = edit.SelAttributes();
    const int before = view.Style();
    // The setter changes the edit but not the values this view already holds. The old view is
    // therefore read first, and the bold style appears with the next SelAttributes() call. Code
    // that sets and then reads must fetch the view again in between.
    view.SetStyle(rsBold);
    EXPECT_EQ(view.Style(), before);
    EXPECT_EQ(edit.SelAttributes().Style(), rsBold);
}

TEST(MyRichEditAttributes, ConsistentAttributes)
{
    TMyRichEdit edit;
    edit.SetRtfText(QStringLiteral("{\\rtf1\\pard\\b fett \\ul und unterstrichen\\par}"));
    SelectAll(edit);
    // A bit is set when the whole selection agrees on that attribute. Bold covers both runs;
    // italic and protected are absent throughout, and agreeing on "off" counts as well. Underline
    // starts at the second run, so its bit is missing.
    const int mixed = edit.SelAttributes().ConsistentAttributes();
    EXPECT_TRUE(mixed & rcaBold);
    EXPECT_TRUE(mixed & rcaItalic);
    EXPECT_TRUE(mixed & rcaProtected);
    EXPECT_FALSE(mixed & rcaUnderline);
    // dotted against single underline differs too
    edit.setPlainText(QStringLiteral("ab"));
    // A setter writes to the whole selection, so each character is selected on its own to give the
    // two different underlines.
    Select(edit, 0, 1);
    edit.SelAttributes().SetStyle(rsDottedUnderline);
    Select(edit, 1, 2);
    edit.SelAttributes().SetStyle(rsUnderline);
    SelectAll(edit);
    EXPECT_FALSE(edit.SelAttributes().ConsistentAttributes() & rcaUnderline);
    // protected in part
    edit.SelAttributes().SetStyle(rsUnderline);
    Select(edit, 0, 1);
    edit.SelAttributes().SetProtected(true);
    SelectAll(edit);
    // The mask leaves two bits to compare: underline is back, since both characters now have the
    // single one, and protected is gone, since just the first character has it.
    EXPECT_EQ(edit.SelAttributes().ConsistentAttributes() & (rcaUnderline | rcaProtected), rcaUnderline);
    // the default text has none
    EXPECT_EQ(edit.DefAttributes().ConsistentAttributes(), 0);
}

TEST(MyRichEditAttributes, DefaultTextAndFonts)
{
    TMyRichEdit edit;
    TTextAttributes2& def = edit.DefAttributes();
    QFont font(QStringLiteral("Liberation Serif"), 15);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    // The colour is a separate argument because a QFont carries none.
    def.Assign(font, 0x0000C0u);
    TTextAttributes2& now = edit.DefAttributes();
    EXPECT_EQ(now.Name(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(now.Size(), 15);
    // every style member of the font is kept
    EXPECT_EQ(now.Style(), rsBold | rsItalic | rsUnderline);
    EXPECT_EQ(now.Color(), 0x0000C0u);
    // Taking over a font gives character set 1, while SetName() alone gives 2, as the setter cases
    // expect.
    EXPECT_EQ(now.Charset(), 1);
    // text without a format of its own takes the default
    edit.textCursor().insertText(QStringLiteral("neu"));
    SelectAll(edit);
    EXPECT_EQ(edit.SelAttributes().Name(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(edit.SelAttributes().Size(), 15);
    EXPECT_EQ(edit.SelAttributes().Style(), rsBold | rsItalic | rsUnderline);
    // and its RTF says so
    {
        const TRtfDocument d = ParseRtf(edit.RtfText());
        ASSERT_FALSE(d.Paragraphs.empty());
        ASSERT_FALSE(d.Paragraphs[0].Runs.empty());
        // Of the run and paragraph lists the first entries are enough: the edit holds the one word
        // "neu". The two assertions before keep the indexing from reaching into empty lists.
        const TRtfRun r = d.Paragraphs[0].Runs[0];
        EXPECT_EQ(r.Flags, rfBold | rfItalic | rfUnderline);
        EXPECT_EQ(d.FontNameAt(r.FontIndex), QStringLiteral("Liberation Serif"));
        // The attribute colours have red in the lowest byte, the RTF document's colours are opaque
        // ARGB: 0x0000C0 becomes 0xFFC00000, both a red of 0xC0.
        EXPECT_EQ(d.TextColorAt(r.ColorIndex), 0xFFC00000u);
    }

    // selection to a font and to another view: a dotted underline stays back
    edit.SelAttributes().SetStyle(rsDottedUnderline | rsBold);
    QFont out;
    quint32 color = 0;
    edit.SelAttributes().AssignTo(out, &color);
    EXPECT_TRUE(out.bold());
    EXPECT_FALSE(out.underline());
    EXPECT_EQ(out.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(out.pointSize(), 15);
    TMyRichEdit other;
    other.setPlainText(QStringLiteral("x"));
    SelectAll(other);
    // Between two views the dotted underline is kept, unlike on the way into a QFont, which came
    // out above with no underline at all.
    other.SelAttributes().Assign(edit.SelAttributes());
    EXPECT_EQ(other.SelAttributes().Style(), rsDottedUnderline | rsBold);
    EXPECT_EQ(other.SelAttributes().Name(), QStringLiteral("Liberation Serif"));
}

TEST(MyRichEditParagraph, NumberingIndentsAndConsistency)
{
    TMyRichEdit edit;
    edit.setPlainText(QStringLiteral("eins\nzwei"));
    // The caret stays in the first paragraph for all the changes that follow, so "zwei" keeps its
    // defaults. The consistency check at the end depends on this.
    Select(edit, 0, 0);
    TParaAttributes2& p = edit.Paragraph();
    EXPECT_EQ(p.LeftIndent(), 0);
    p.SetNumbering(TRichNumbering::rnBullet);
    EXPECT_EQ(edit.Paragraph().Numbering(), TRichNumbering::rnBullet);
    // 360 twips in screen pixels: 24 at 96 pixels per inch
    EXPECT_EQ(edit.Paragraph().LeftIndent(), edit.TwipsToPixels(360));
    // A twip is 1/1440 inch, so 360 of them are a quarter inch: 96 / 4 = 24 pixels. At another
    // resolution the count differs, hence the condition.
    if (edit.ScreenLogPixels() == 96) {
        EXPECT_EQ(edit.Paragraph().LeftIndent(), 24);
    }
    // Taking the numbering away also takes back the indent that came with it, from 360 twips to 0.
    edit.Paragraph().SetNumbering(TRichNumbering::rnNone);
    EXPECT_EQ(edit.Paragraph().Numbering(), TRichNumbering::rnNone);
    EXPECT_EQ(edit.Paragraph().LeftIndent(), 0);
    // a larger indent stays
    edit.Paragraph().SetLeftIndent(40);
    // Numbering raises the left indent to its own minimum but does not lower it: at 96 pixels per
    // inch it would need 24, and the 40 set before is more.
    edit.Paragraph().SetNumbering(TRichNumbering::rnNumber);
    EXPECT_EQ(edit.Paragraph().LeftIndent(), 40);
    EXPECT_EQ(edit.Paragraph().Numbering(), TRichNumbering::rnNumber);

    edit.Paragraph().SetAlignment(TRichAlignment::raJustify);
    edit.Paragraph().SetFirstIndent(10);
    edit.Paragraph().SetRightIndent(7);
    EXPECT_EQ(edit.Paragraph().Alignment(), TRichAlignment::raJustify);
    EXPECT_EQ(edit.Paragraph().FirstIndent(), 10);
    EXPECT_EQ(edit.Paragraph().RightIndent(), 7);
    // over both paragraphs only the unchanged attributes are consistent
    SelectAll(edit);
    // Alignment, the three indents and the numbering were changed in the first paragraph alone, so
    // they differ across the selection. The tabs were left alone in both and are the one bit that
    // remains. With the caret in a single paragraph nothing can differ, and all bits come back.
    EXPECT_EQ(edit.Paragraph().ConsistentAttributes(), pcaTabs);
    Select(edit, 0, 0);
    EXPECT_EQ(edit.Paragraph().ConsistentAttributes(),
              pcaAlignment | pcaFirstIndent | pcaLeftIndent | pcaRightIndent | pcaNumbering | pcaTabs);
}

TEST(MyRichEditSelection, StartLengthTextAndBuffer)
{
    TMyRichEdit edit;
    edit.setPlainText(QStringLiteral("eins\nzwei"));
    edit.SetSelStart(2);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 0);
    // The paragraph break counts as one position: from 2 on, five units are "n", "s", the break,
    // "z" and "w". SelText() gives the break as a carriage return, not as the line feed the text
    // was set with.
    edit.SetSelLength(5);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 5);
    EXPECT_EQ(edit.SelText(), QStringLiteral("ns\rzw"));
    QChar buffer[4];
    // The size given includes the terminating null: room for 4 takes three characters, and the
    // result, 3, leaves the null out.
    EXPECT_EQ(edit.GetSelTextBuf(buffer, 4), 3);
    EXPECT_EQ(QString(buffer, 3), QStringLiteral("ns\r"));
    EXPECT_EQ(buffer[3], QChar(0));
    // The replaced range contains the paragraph break, so the two lines join: "ei", "X" and "ei"
    // become one.
    edit.SetSelText(QStringLiteral("X"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("eiXei"));
    // A start beyond the end is cut to the end of the text rather than refused.
    edit.SetSelStart(1000);
    EXPECT_EQ(edit.SelStart(), edit.TextLength());
    // the caret position is a place in the text area
    edit.resize(300, 100);
    edit.show();
    edit.SetSelStart(0);
    const QPoint home = edit.CaretPos();
    edit.SetSelStart(3);
    EXPECT_GT(edit.CaretPos().x(), home.x());
    // This is the way back from a point to a text position: the point taken at position 0 moves
    // the caret from 3 to 0 again.
    edit.SetCaretPos(home);
    EXPECT_EQ(edit.SelStart(), 0);
    // clearing empties the text and the modified flag
    edit.textCursor().insertText(QStringLiteral("a"));
    EXPECT_TRUE(edit.Modified());
    edit.Clear();
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_FALSE(edit.Modified());
}

TEST(MyRichEditSelection, MaxLengthLimitsTypingAndPasting)
{
    TMyRichEdit edit;
    edit.SetMaxLength(5);
    QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abcde"));
    // The clipboard takes ownership of the data object, so it isn't deleted here, and the next
    // paste below needs a new one.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("XYZ"));
    QApplication::clipboard()->setMimeData(data);
    // The limit counts the text as it is after the selection has gone: 5 characters less 2
    // selected leave 3, which gives room for 2, so "XYZ" arrives as "XY".
    Select(edit, 0, 2);
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("XYcde"));
    // What does not fit is left out in whole characters: room for two
    // units takes "1" of "1😀2", not "1" and half the smile.
    Select(edit, 3, 5);
    data = new QMimeData;
    data->setText(QString::fromUtf8("1\U0001F6002"));
    QApplication::clipboard()->setMimeData(data);
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("XYc1"));
    edit.SetMaxLength(0);
    // A limit of 0 means none: the 4 characters present and 3 typed ones make 7, past the former
    // limit of 5.
    QTest::keyClicks(&edit, QStringLiteral("123"));
    EXPECT_EQ(edit.TextLength(), 7);
}

// HTML pasted from another program goes through the bounded import: what
// it names (pictures, style sheets, backgrounds, links) is never loaded, and
// beyond its size and nesting the text the other program offers beside it
// is pasted instead.
TEST(MyRichEditSelection, PastedHtmlIsBoundedAndLoadsNothing)
{
    QTemporaryDir Dir;
    TFifoSpy Spy(Dir.filePath(QStringLiteral("spy.png")));
    // Without a working spy the check at the end, that nothing opened it, would pass for no
    // reason, so the test stops here.
    ASSERT_TRUE(Spy.Ready());
    const QString Url = Spy.Url();
    // The table limit is tried at its exact value, which must still be taken, and the element
    // limit at one more than allowed, which must fall back. The first case names the spy's URL as
    // a background, a link, a picture and a style sheet, and still has to show its text.
    const struct
    {
        const char* Case;
        QString Html;
        QString Shown; // the edit's text afterwards
        // How deep tables are nested in the result; 0 also when the plain text was taken instead.
        int Tables;
    } Cases[] = {
        {"resources",
         QStringLiteral("<p style=\"background-image:url(%1)\"><b>fett</b> <a href=\"%1\">Link</a><img src=\"%1\">"
                        "<img src=\"https://127.0.0.1:1/x.png\"></p><link rel=\"stylesheet\" href=\"%1\">")
             .arg(Url),
         QStringLiteral("fett Link"), 0},
        {"tables within the bounds", NestedTables(MaxPastedTableDepth), QStringLiteral("Tief"), MaxPastedTableDepth},
        {"tables beyond the bounds", NestedTables(20), QStringLiteral("Ersatztext"), 0},
        {"elements beyond the bounds", QStringLiteral("<div>").repeated(MaxPastedHtmlDepth + 1) + QStringLiteral("x"),
         QStringLiteral("Ersatztext"), 0},
    };
    for (const auto& C : Cases) {
        TMyRichEdit Edit;
        Edit.resize(300, 200);
        Edit.show();
        auto* Data = new QMimeData;
        Data->setHtml(C.Html);
        // Both forms are offered together, so "Ersatztext" in the edit shows that the HTML was
        // turned down.
        Data->setText(QStringLiteral("Ersatztext"));
        QApplication::clipboard()->setMimeData(Data);
        Edit.paste();
        // Painting is part of the test: a picture or background fetched only when it is drawn
        // would open the spy here.
        Edit.grab();
        EXPECT_EQ(Edit.toPlainText().simplified(), C.Shown) << C.Case;
        int Tables = 0;
        // The walk goes from the root frame down through each first child. The root isn't counted,
        // so a table within a table gives 2.
        for (QTextFrame* F = Edit.document()->rootFrame(); F && !F->childFrames().isEmpty(); F = F->childFrames().first())
            ++Tables;
        EXPECT_EQ(Tables, C.Tables) << C.Case;
    }
    // One spy serves all the cases, so it is asked after the last of them has been pasted and
    // painted.
    EXPECT_FALSE(Spy.Opened());
    QApplication::clipboard()->clear();
}

TEST(MyRichEditLines, CountReadWriteInsertDelete)
{
    // A final line break ends the last line and starts no new one: "eins\nzwei\n" has 2 lines. The
    // third in the last case is the empty line between two breaks. CR LF counts as one break.
    struct TCount
    {
        const char* Text;
        int Lines;
    } counts[] = {{"", 0}, {"eins", 1}, {"eins\nzwei", 2}, {"eins\nzwei\n", 2}, {"eins\r\nzwei\r\n\r\n", 3}};
    TMyRichEdit edit;
    for (const TCount& c : counts) {
        edit.Lines().SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(edit.Lines().Count(), c.Lines) << c.Text;
    }

    // Text() puts CR LF after every line, the last included, so "a" reads as "a\r\n" while an
    // empty edit reads as "". Insert() accepts an index equal to the number of lines and appends
    // there; a larger or negative one changes nothing, as does deleting a line that doesn't exist.
    struct TCase
    {
        const char* Name;
        const char* Start;
        std::function<void(TRichEditStrings&)> Do;
        const char* Result; // the lines joined by CR LF as Text gives them
    } cases[] = {
        {"write a line", "a\nb\nc", [](auto& l) { l.SetStrings(1, QStringLiteral("B")); }, "a\r\nB\r\nc\r\n"},
        {"insert before a line", "a\nb", [](auto& l) { l.Insert(1, QStringLiteral("x")); }, "a\r\nx\r\nb\r\n"},
        {"insert after a last line", "a\nb", [](auto& l) { l.Insert(2, QStringLiteral("x")); }, "a\r\nb\r\nx\r\n"},
        {"insert into the empty last line", "a\n", [](auto& l) { l.Insert(1, QStringLiteral("x")); }, "a\r\nx\r\n"},
        {"insert far beyond does nothing", "a", [](auto& l) { l.Insert(5, QStringLiteral("x")); }, "a\r\n"},
        {"insert at a negative index does nothing", "a", [](auto& l) { l.Insert(-1, QStringLiteral("x")); }, "a\r\n"},
        {"add twice", "", [](auto& l) { l.Add(QStringLiteral("a")); l.Add(QStringLiteral("b")); }, "a\r\nb\r\n"},
        {"delete the middle line", "a\nb\nc", [](auto& l) { l.Delete(1); }, "a\r\nc\r\n"},
        {"delete the last line", "a\nb", [](auto& l) { l.Delete(1); }, "a\r\n"},
        {"delete an unknown line does nothing", "a", [](auto& l) { l.Delete(3); l.Delete(-1); }, "a\r\n"},
        {"clear", "a\nb", [](auto& l) { l.Clear(); }, ""},
        {"add strings", "a", [](auto& l) { l.AddStrings({QStringLiteral("b"), QStringLiteral("c")}); }, "a\r\nb\r\nc\r\n"},
    };
    for (const TCase& c : cases) {
        TMyRichEdit e;
        e.Lines().SetText(QString::fromUtf8(c.Start));
        c.Do(e.Lines());
        EXPECT_EQ(e.Lines().Text(), QString::fromUtf8(c.Result)) << c.Name;
    }

    // a long line reads cut at 4096 characters
    edit.Lines().SetText(QString(5000, QLatin1Char('x')) + QStringLiteral("\nb"));
    // The cut affects what one read returns; the remaining 904 characters don't turn up as a line
    // of their own, so index 1 is still "b". An index past the end gives an empty string.
    EXPECT_EQ(edit.Lines().Strings(0).size(), 4096);
    EXPECT_EQ(edit.Lines().Strings(1), QStringLiteral("b"));
    EXPECT_TRUE(edit.Lines().Strings(7).isEmpty());
}

TEST(MyRichEditLines, NotificationsWhileChanging)
{
    TMyRichEdit edit;
    int changes = 0, selections = 0;
    edit.OnChange = [&](QObject*) { ++changes; };
    edit.OnSelectionChange = [&](QObject*) { ++selections; };
    // Both handlers are already set here, so the zero below means that SetText() itself reports no
    // change. The selection counter is cleared afterwards to count AddStrings() alone.
    edit.Lines().SetText(QStringLiteral("eins\nzwei"));
    EXPECT_EQ(changes, 0);
    selections = 0;
    edit.Lines().AddStrings({QStringLiteral("drei"), QStringLiteral("vier")});
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(changes, 3); // two adds and the end of the update
    // AddStrings() reported no selection change, yet the handler must still be in place
    // afterwards, or the caret moves below would go unnoticed.
    EXPECT_TRUE(bool(edit.OnSelectionChange));
    // one notification per move of the caret or the selection
    selections = 0;
    edit.SetSelStart(3);
    EXPECT_EQ(selections, 1);
    edit.SetSelLength(2);
    EXPECT_EQ(selections, 2);
    // Setting the length it already has moves nothing, so no notification follows.
    edit.SetSelLength(2);
    EXPECT_EQ(selections, 2);
    changes = 0;
    // Updates nest: the inner EndUpdate() stays silent, and the outermost one gives a single
    // change notification.
    edit.Lines().BeginUpdate();
    edit.Lines().BeginUpdate();
    edit.Lines().EndUpdate();
    EXPECT_EQ(changes, 0);
    edit.Lines().EndUpdate();
    EXPECT_EQ(changes, 1);
}

TEST(MyRichEditLines, StreamsFallBackAndFail)
{
    // \'fc and \'df are the Windows-1252 bytes of "ü" and "ß", written as RTF hex escapes.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\b Gr\\'fc\\'dfe\\b0\\par zwei\\par}";
    struct TCase
    {
        const char* Name;
        // The literals are split before the "e" because a hex escape takes in every hex digit that
        // follows: "\x9Fe" would be read as one number.
        QByteArray Bytes;
        // Passed to SetPlainText(). When false, RTF is recognised by the content and anything else
        // is read as plain text; when true, even "{\rtf1 x}" stays as it is written. Plain bytes
        // that are valid UTF-8 are read as such, and FC DF, which isn't, as Windows-1252.
        bool Plain;
        QString Text; // what the lines give
        bool Bold;    // the first character is bold
    } cases[] = {
        {"RTF", rtf, false, QStringLiteral("Grüße\r\nzwei\r\n"), true},
        {"not RTF reads as plain text", "eins\rzwei\ndrei\r\n", false, QStringLiteral("eins\r\nzwei\r\ndrei\r\n"), false},
        {"plain text as asked", "{\\rtf1 x}", true, QStringLiteral("{\\rtf1 x}\r\n"), false},
        {"plain UTF-8", "Gr\xC3\xBC\xC3\x9F" "e", true, QStringLiteral("Grüße\r\n"), false},
        {"plain Windows-1252", "Gr\xFC\xDF" "e", false, QStringLiteral("Grüße\r\n"), false},
    };
    for (const TCase& c : cases) {
        TMyRichEdit edit;
        edit.SetPlainText(c.Plain);
        QBuffer buffer;
        // Four bytes stand before the content and are skipped by the seek. Loading from the start
        // of the buffer would show "vorn" in the text and hide the RTF signature behind it.
        buffer.setData(QByteArray("vorn") + c.Bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4); // from the stream's position on
        edit.Lines().LoadFromStream(buffer);
        EXPECT_EQ(edit.Lines().Text(), c.Text) << c.Name;
        Select(edit, 0, 1);
        EXPECT_EQ((edit.SelAttributes().Style() & rsBold) != 0, c.Bold) << c.Name;
    }

    // saved and read back, RTF and plain
    TMyRichEdit edit;
    edit.SetRtfText(QString::fromLatin1(rtf));
    for (bool plain : {false, true}) {
        edit.SetPlainText(plain);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        edit.Lines().SaveToStream(out);
        EXPECT_EQ(out.data().startsWith("{\\rtf"), !plain);
        if (plain) {
            // Plain text is saved as UTF-8 with CR LF between the lines but none after the last,
            // although Text() gives one there. Reading it back still yields the same two lines.
            EXPECT_EQ(out.data(), QByteArray("Gr\xC3\xBC\xC3\x9F" "e\r\nzwei"));
        }
        TMyRichEdit again;
        again.SetPlainText(plain);
        // Reopening switches the buffer from writing to reading and puts its position back to 0;
        // closing it keeps the bytes.
        out.close();
        out.open(QIODevice::ReadOnly);
        again.Lines().LoadFromStream(out);
        EXPECT_EQ(again.Lines().Text(), QStringLiteral("Grüße\r\nzwei\r\n")) << plain;
    }

    // a stream that cannot be read or written: the German messages, the
    // text as it was
    QBuffer closed;
    // The buffer was not opened, so both directions must throw. ADD_FAILURE() is reached only when
    // no exception came.
    try {
        edit.Lines().LoadFromStream(closed);
        ADD_FAILURE() << "loading a closed stream";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Laden des Streams ist misslungen"));
    }
    EXPECT_EQ(edit.Lines().Count(), 2);
    try {
        edit.Lines().SaveToStream(closed);
        ADD_FAILURE() << "saving to a closed stream";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Speichern des Streams ist misslungen"));
    }
}

TEST(MyRichEditLines, Files)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("text.rtf"));
    TMyRichEdit edit;
    edit.Lines().SetText(QStringLiteral("eins\nzwei"));
    edit.Lines().SaveToFile(name);
    TMyRichEdit again;
    // The limit of 3 is less than the file's text, so this shows that loading ignores it: both
    // lines arrive whole, and the limit has been raised to 0x7FFFFFF0.
    again.SetMaxLength(3);
    again.Lines().LoadFromFile(name);
    EXPECT_EQ(again.Lines().Text(), QStringLiteral("eins\r\nzwei\r\n"));
    EXPECT_EQ(again.MaxLength(), 0x7FFFFFF0);
    // Opening fails before the text is touched, so the two lines loaded earlier are still counted
    // below.
    EXPECT_THROW(again.Lines().LoadFromFile(dir.filePath(QStringLiteral("fehlt.rtf"))), EFOpenError);
    EXPECT_EQ(again.Lines().Count(), 2);
    // The folder "kein" doesn't exist in the temporary directory, so the file can't be created in
    // it.
    EXPECT_THROW(again.Lines().SaveToFile(dir.filePath(QStringLiteral("kein/Ordner.rtf"))), EFCreateError);
}

TEST(MyRichEditEvents, ResizeRequestFollowsTheContent)
{
    TMyRichEdit edit;
    edit.resize(200, 100);
    edit.show(); // the content is laid out from then on
    std::vector<QRect> asked;
    edit.OnResizeRequest = [&](QObject*, const QRect& r) { asked.push_back(r); };
    edit.Lines().SetText(QStringLiteral("eins\nzwei\ndrei"));
    ASSERT_FALSE(asked.empty());
    const int three = asked.back().height();
    EXPECT_EQ(asked.back().width(), edit.viewport()->width());
    edit.Lines().SetText(QStringLiteral("eins"));
    // One line is compared with three by doubling its height, which leaves room for margins that
    // don't grow with the number of lines.
    EXPECT_LT(asked.back().height() * 2, three);
    const size_t n = asked.size();
    // The text changes but still fills one line, so the number of requests has to stay at n.
    edit.Lines().SetStrings(0, QStringLiteral("EINS"));
    EXPECT_EQ(asked.size(), n); // same height: nothing to ask
}

TEST(MyRichEditEvents, ProtectedTextIsRefusedUnlessTheHandlerAllows)
{
    std::vector<std::pair<int, int>> asked;
    bool allow = false;
    // The protected word takes the positions 5 to 8. The handler reads allow when it is asked, so
    // a test can change the answer after the edit has been made.
    auto make = [&](TMyRichEdit& Edit) {
        Edit.setPlainText(QStringLiteral("frei FEST frei"));
        Select(Edit, 5, 9);
        Edit.SelAttributes().SetProtected(true);
        Edit.OnProtectChange = [&](QObject*, int s, int e, bool& a) {
            asked.emplace_back(s, e);
            a = allow;
        };
    };
    // What counts is the text an action would remove or split: Backspace at 9 takes the "T" at 8
    // and asks, Delete at 4 takes the blank before the word and doesn't, Delete at 5 takes the "F"
    // and does. The menu's delete is found by its place, actions()[5], where separators count too,
    // so a change to the menu's order must be followed here.
    struct TCase
    {
        const char* Name;
        int From, To;
        std::function<void(TMyRichEdit&)> Do;
        bool Asks;
    } cases[] = {
        {"typing over it", 6, 8, [](auto& e) { QTest::keyClick(&e, Qt::Key_X); }, true},
        {"typing inside it", 7, 7, [](auto& e) { QTest::keyClick(&e, Qt::Key_X); }, true},
        {"backspace into it", 9, 9, [](auto& e) { QTest::keyClick(&e, Qt::Key_Backspace); }, true},
        {"delete into it", 4, 4, [](auto& e) { QTest::keyClick(&e, Qt::Key_Delete); }, false},
        {"delete of it", 5, 5, [](auto& e) { QTest::keyClick(&e, Qt::Key_Delete); }, true},
        {"the menu's delete", 3, 7, [](auto& e) { e.DefaultPopup()->actions()[5]->trigger(); }, true},
        {"replacing the selection", 0, 6, [](auto& e) { e.SetSelText(QStringLiteral("y")); }, true},
        {"typing in free text", 1, 1, [](auto& e) { QTest::keyClick(&e, Qt::Key_X); }, false},
    };
    for (bool allowed : {false, true})
        for (const TCase& c : cases) {
            allow = allowed;
            TMyRichEdit edit;
            make(edit);
            asked.clear();
            Select(edit, c.From, c.To);
            c.Do(edit);
            EXPECT_EQ(!asked.empty(), c.Asks) << c.Name;
            const bool unchanged = edit.toPlainText() == QStringLiteral("frei FEST frei");
            // Each action alters the text when it goes through, so the text stays the same exactly
            // when the handler was asked and refused.
            EXPECT_EQ(unchanged, c.Asks && !allowed) << c.Name << " allowed " << allowed;
        }
    // the range asked about
    TMyRichEdit edit;
    make(edit);
    asked.clear();
    allow = false;
    Select(edit, 2, 7);
    // Replacing by nothing deletes the selection. The handler is asked once and gets the whole
    // range 2 to 7, not just its protected part from 5 on.
    edit.SetSelText(QString());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(2, 7));
}

TEST(MyRichEditEvents, ClipboardLeftBehindOnDestruction)
{
    for (bool keep : {true, false}) {
        QApplication::clipboard()->clear();
        // Starting at -1 tells a handler that wasn't called from one that reported 0 objects. The
        // variables stand outside the block because the handler writes to them while the edit is
        // being destroyed at its end.
        int objects = -1, chars = -1;
        {
            TMyRichEdit edit;
            edit.setPlainText(QStringLiteral("kopiert"));
            SelectAll(edit);
            edit.copy();
            edit.OnSaveClipboard = [&](QObject*, int o, int c, bool& save) {
                objects = o;
                chars = c;
                save = keep;
            };
        }
        EXPECT_EQ(objects, 0);
        EXPECT_EQ(chars, 7);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The clipboard may give no data at all once it has been emptied, so the pointer is tested
        // before its text.
        EXPECT_EQ(data && data->text() == QStringLiteral("kopiert"), keep);
    }
    // data of someone else: no question
    bool asked = false;
    {
        TMyRichEdit edit;
        edit.setPlainText(QStringLiteral("kopiert"));
        SelectAll(edit);
        edit.copy();
        // This replaces the edit's own copy on the clipboard, so at its destruction there is
        // nothing left of it to ask about, and the new text must survive.
        QApplication::clipboard()->setText(QStringLiteral("fremd"));
        edit.OnSaveClipboard = [&](QObject*, int, int, bool&) { asked = true; };
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("fremd"));
}

TEST(MyRichEditLook, ScrollBarsSelectionAndTransparency)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::red);
    parent.setPalette(pal);
    TMyRichEdit edit(&parent);
    edit.setGeometry(10, 10, 200, 100);
    edit.setFrameStyle(QFrame::NoFrame);
    parent.show();
    // scroll bars: hidden without content, or shown disabled
    EXPECT_FALSE(edit.verticalScrollBar()->isVisible());
    edit.SetHideScrollBars(false);
    EXPECT_TRUE(edit.verticalScrollBar()->isVisible());
    EXPECT_FALSE(edit.verticalScrollBar()->isEnabled());
    // Thirty lines don't fit into a height of 100 pixels, so the bar that was shown disabled
    // becomes usable.
    edit.Lines().SetText(QString(QStringLiteral("Zeile\n")).repeated(30));
    EXPECT_TRUE(edit.verticalScrollBar()->isEnabled());
    edit.Lines().Clear();
    EXPECT_FALSE(edit.verticalScrollBar()->isEnabled());
    edit.SetHideScrollBars(true);
    EXPECT_FALSE(edit.verticalScrollBar()->isVisible());

    // transparent: the parent shows through the text area
    auto probe = [&] { return parent.grab().toImage().pixelColor(100, 60); };
    EXPECT_NE(probe(), QColor(Qt::red));
    edit.SetTransparent(true);
    EXPECT_EQ(probe(), QColor(Qt::red));
    edit.SetTransparent(false);
    EXPECT_NE(probe(), QColor(Qt::red));

    // the selection shows without focus only when it is not hidden; a
    // hidden one keeps the text's own background
    edit.Lines().SetText(QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\pard\\fs48 "
                                        "\\highlight1 MMMMMMMM\\par}"));
    SelectAll(edit);
    ASSERT_FALSE(edit.hasFocus());
    // Pixels are counted when they match one of the two colours exactly, so the blended edges of
    // the letters fall out and the limits below are loose. The highlight is taken from the
    // inactive palette group because the edit has no focus, as asserted above.
    auto background = [&] {
        const QImage image = edit.viewport()->grab().toImage();
        int yellow = 0, highlight = 0;
        const QColor mark = edit.palette().color(QPalette::Inactive, QPalette::Highlight);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                yellow += c == QColor(Qt::yellow);
                highlight += c == mark;
            }
        return std::make_pair(yellow, highlight);
    };
    EXPECT_TRUE(edit.HideSelection());
    const auto hidden = background();
    EXPECT_GT(hidden.first, 100);
    EXPECT_EQ(hidden.second, 0);
    edit.SetHideSelection(false);
    const auto shown = background();
    EXPECT_LT(shown.first, 10);
    EXPECT_GT(shown.second, 100);
}

// Pasted HTML may ask for a size no face can be made at: the edit shows the
// text (Qt draws it from a font of no file, which the faces of the page are
// not compared with).
TEST(MyRichEditSelection, PastedTextOfASizeNoFaceIsMadeAtIsShown)
{
    for (const char* Size : {"16666666666666666662pt", "1e30pt", "99999999px"}) {
        SCOPED_TRACE(Size);
        TMyRichEdit Edit;
        Edit.resize(300, 200);
        // "Titel" occurs in the HTML alone, so finding it below shows that the HTML was used and
        // not the plain text beside it. The edit isn't shown in this test; asking for the
        // document's size is what makes it lay out the text at the huge size.
        auto* Data = new QMimeData;
        Data->setHtml(QStringLiteral("<table><tr><td><font style=\"font-size: %1\"><b>Titel</b></font> Text</td></tr></table>")
                          .arg(QString::fromLatin1(Size)));
        Data->setText(QStringLiteral("Ersatztext"));
        QApplication::clipboard()->setMimeData(Data);
        Edit.paste();
        (void)Edit.document()->documentLayout()->documentSize();
        EXPECT_TRUE(Edit.toPlainText().contains(QStringLiteral("Titel")));
    }
}
