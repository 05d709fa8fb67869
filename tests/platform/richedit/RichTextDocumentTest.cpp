// The rich-text layer: a text document's formats go out as RTF and come back
// from it unchanged, and plain text loads as plain text.
#include "platform/richedit/RichTextDocument.h"
#include "common/RtfModelSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

// Loads RTF into a QTextDocument, checks a few Qt formats directly, then writes it out and
// compares the parsed models, so a fault that loading and writing share cannot hide in the round
// trip.
TEST(RichTextDocument, FormatsGoOutAsRtfAndComeBack)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Gr\\'f6\\'dfe Schrift;}{\\f2\\fnil Symbol;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
        "\\pard\\qj\\fi-200\\li400\\ri300\\f0\\fs24 normal \\b fett\\b0  \\i kursiv\\i0  \\ul linie\\ulnone  \\uld punkte\\ulnone "
        " \\strike durch\\strike0  x\\super 2\\nosupersub  H\\sub 2\\nosupersub O\\par"
        "\\pard\\qc\\f1\\fs36\\cf1\\highlight2 farbig \\u937?mega\\cf0\\highlight0\\line neu\\par"
        "\\pard\\tqr\\tldot\\tx3000\\tqdec\\tleq\\tx4500\\tqc\\tx6000\\f0\\fs20 a\\tab b\\tab c\\par"
        "\\pard{\\pntext\\f2\\'b7\\tab}\\li360 Punkt eins\\par"
        "\\pard{\\pntext\\f2\\'b7\\tab}\\li360 Punkt zwei\\par"
        "\\pard{\\pntext\\f0 1.\\tab}\\li360 Nummer\\par}");
    // Six \par make six blocks: the one before the closing brace ends the last paragraph and opens
    // no empty seventh block.
    QTextDocument document;
    RichDocumentFromRtf(document, rtf);
    EXPECT_EQ(document.blockCount(), 6);
    // what Qt holds
    const QTextBlock first = document.begin();
    // alignment() may carry vertical flags too, so the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 400 / TwipsPerPixel);
    // This has to be asserted first: outside a list textList() is null, and two null pointers
    // would pass the equality check that follows.
    ASSERT_TRUE(document.findBlockByNumber(3).textList());
    EXPECT_EQ(document.findBlockByNumber(3).textList(), document.findBlockByNumber(4).textList());
    // The models are compared, not the RTF strings, because the same formats can be written with
    // other control words or in another order.
    EXPECT_EQ(document.findBlockByNumber(5).textList()->format().style(), QTextListFormat::ListDecimal);
    // and back: the same paragraphs, runs and formats
    ExpectSameRtfModel(ParseRtf(rtf), ParseRtf(RichDocumentToRtf(document)), QStringLiteral("own"));
}

TEST(RichTextDocument, RtfOfOtherProgramsGoesOutAndComesBack)
{
    const QStringList names = RtfFixtureNames();
    // With an empty list of names the loop would check nothing and the test would still pass.
    ASSERT_GE(names.size(), 6);
    for (const QString& name : names) {
        const QString rtf = ReadRtfFixture(name);
        QTextDocument document;
        RichDocumentFromRtf(document, rtf);
        ExpectSameRtfModel(ParseRtf(rtf), ParseRtf(RichDocumentToRtf(document)), name);
    }
}

TEST(RichTextDocument, PlainTextLoadsAsPlainText)
{
    QTextDocument document;
    // The braces must survive as characters and the line feed must start a second block. ParseRtf
    // alone gives no text for input that is not RTF, so the loader has to handle this case itself.
    RichDocumentFromRtf(document, QStringLiteral("kein {RTF}\nzweite Zeile"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("kein {RTF}\nzweite Zeile"));
    EXPECT_EQ(document.blockCount(), 2);
}

// A colour given as a system colour takes the colour's current value, as
// every other conversion of platform colours does; plain colours keep their
// channels and read back the same.
TEST(RichTextDocument, SystemColoursOfAFormatTakeThePalettesColour)
{
    const QPalette Palette = QGuiApplication::palette();
    struct Case
    {
        quint32 Color;
        QColor Expected;
    };
    // Plain values hold red in the lowest byte: 0x00336699 is red 0x99, green 0x66, blue 0x33. The
    // expected system colours are read from the running palette, so the test holds under any
    // theme.
    const Case Cases[] = {
        {0x80000008u, Palette.color(QPalette::Active, QPalette::Text)},   // window text
        {0x8000000Fu, Palette.color(QPalette::Active, QPalette::Button)}, // button face
        {0x80000005u, Palette.color(QPalette::Active, QPalette::Base)},   // window
        {0x00336699u, QColor(0x99, 0x66, 0x33)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Color);
        TRichCharFormat Format;
        Format.Mask = CFM_COLOR | CFM_BACKCOLOR;
        Format.TextColor = C.Color;
        Format.BackColor = C.Color;
        QTextCharFormat Applied;
        RichApplyCharFormat(Format, Applied);
        // rgb() compares the 8-bit channels, where comparing QColor objects would also depend on
        // how each stores its colour.
        EXPECT_EQ(Applied.foreground().color().rgb(), C.Expected.rgb());
        EXPECT_EQ(Applied.background().color().rgb(), C.Expected.rgb());
        const TRichCharFormat Back = RichCharFormatOf(Applied, QFont());
        // A system colour comes back as its resolved channels, not as its index; the plain one
        // packs to 0x99 | 0x6600 | 0x330000 = 0x336699, the value it started from.
        EXPECT_EQ(Back.TextColor, quint32(C.Expected.red() | C.Expected.green() << 8 | C.Expected.blue() << 16));
    }
}
