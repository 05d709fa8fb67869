// The rich edit shows a text in the faces the page draws it with: the same
// font file for every family (installed, twinned or missing), the same bold
// decision (a bold face, or bold simulated on the regular one) and so the
// same line breaks.
#include "common/LineBreakTable.h"
#include "common/RtfLaidLines.h"
#include "controls/TRichEditLayout.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/richedit/RichFaces.h"
#include "platform/richedit/RichTextDocument.h"
#include "text/RtfLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

const QString kFacesWords = QStringLiteral(
    "Die Donaudampfschifffahrtsgesellschaft verschiffte Äpfel, Birnen und Zwetschgen über "
    "Grenzübergänge hinweg; Qualitätssicherungsmaßnahmen begleiteten jede Lieferung bis zum Hafen.");

QString FacesRtf(const QString& Family, bool Bold, const QString& Text = kFacesWords)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 %1;}}\\pard\\f0\\fs24%2 %3\\par}")
        .arg(Family, Bold ? QStringLiteral("\\b") : QString(), Text);
}

// The page: 10 pixels per millimetre, a rectangle Width tenths of a
// millimetre wide.
struct TFacesPage
{
    QImage Image;
    std::vector<TRtfLaidLine> Lines;
    TFacesPage(const QString& Rtf, float Width, float Height = 860) : Image(int(Width) + 40, 900, QImage::Format_ARGB32)
    {
        Image.fill(Qt::white);
        Image.setDotsPerMeterX(10000);
        Image.setDotsPerMeterY(10000);
        TGPGraphics g(&Image);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        DrawRtfText(g, Rtf, TGPRectF(20, 20, Width, Height), 0, 0, &Lines);
    }
    QStringList LineTexts() const { return RtfLineTexts(Lines); }
};

// The edit's document as the rich edit holds it: read from the RTF, shown
// through the face highlighter, wrapped at the page's width in pixels of 96
// per inch.
struct TFacesEdit
{
    QTextDocument Doc;
    TFacesEdit(const QString& Rtf, float Width, bool OwnLayout = false)
    {
        if (OwnLayout)
            Doc.setDocumentLayout(new TRichEditLayout(&Doc));
        new TRichFaceHighlighter(&Doc);
        RichDocumentFromRtf(Doc, Rtf);
        Doc.setDocumentMargin(0);
        Doc.setTextWidth(Width / 254.0 * 96.0);
        (void)Doc.documentLayout()->documentSize();
    }
    QStringList LineTexts() const
    {
        QStringList r;
        const QTextBlock b = Doc.begin();
        // the edit's layout keeps a long paragraph's lines itself
        if (const auto* own = qobject_cast<const TRichEditLayout*>(Doc.documentLayout())) {
            for (const auto& [start, length] : own->LineSpans(b))
                r << b.text().mid(start, length).trimmed();
            return r;
        }
        const QTextLayout* l = b.layout();
        for (int i = 0; i < l->lineCount(); ++i)
            r << b.text().mid(l->lineAt(i).textStart(), l->lineAt(i).textLength()).trimmed();
        return r;
    }
    // The fonts Qt draws the block's lines with: the faces of their glyphs.
    std::vector<QRawFont> Fonts() const
    {
        std::vector<QRawFont> r;
        const QTextLayout* l = Doc.begin().layout();
        for (int i = 0; i < l->lineCount(); ++i)
            for (const QGlyphRun& run : l->lineAt(i).glyphRuns())
                r.push_back(run.rawFont());
        return r;
    }
    QImage Picture()
    {
        QImage image(int(Doc.textWidth()) + 20, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        Doc.drawContents(&p);
        return image;
    }
};

int RichFacesInk(const QImage& Image)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += 255 - qGray(Image.pixel(x, y));
    return n;
}

// The words of a line that every surface writes alike, sorted: words of
// Latin letters, umlauts, digits and inner hyphens between blanks and
// signs, their leading and trailing hyphens (and a soft hyphen's sign at
// a break) and combining marks left off. Emoji, Hebrew and Arabic are left out (a PDF reader gives them
// in its own order and composition), as are the words of the table's
// stretch in another face and their parts, which a symbol face shows in
// its own signs.
QStringList PlainWords(const QString& Line)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9\\x{E4}\\x{F6}\\x{FC}\\x{DF}\\x{C4}\\x{D6}\\x{DC}]"
                                                         "([A-Za-z0-9\\x{E4}\\x{F6}\\x{FC}\\x{DF}\\x{C4}\\x{D6}\\x{DC}-]*"
                                                         "[A-Za-z0-9\\x{E4}\\x{F6}\\x{FC}\\x{DF}\\x{C4}\\x{D6}\\x{DC}])?$"));
    static const QRegularExpression blanks(QStringLiteral("[\\s,;.:()]+"));
    QStringList words;
    QString line = Line;
    line.removeIf([](QChar C) { return C.isMark() || C == QChar(0xAD); });
    for (QString w : line.split(blanks, Qt::SkipEmptyParts)) {
        static const QString signs = QStringLiteral("-");
        while (!w.isEmpty() && signs.contains(w.back()))
            w.chop(1);
        while (!w.isEmpty() && signs.contains(w.front()))
            w.remove(0, 1);
        if (plain.match(w).hasMatch() && !QStringLiteral("Grenz\u00FCberg\u00E4nge").contains(w) &&
            !QStringLiteral("hinweg").contains(w))
            words << w;
    }
    words.sort();
    return words;
}

// A word pdftotext found on a page: its text and box in points.
struct TPdfWord
{
    int Page = 0;
    QRectF Box;
    QString Text;
};

// The words of every page of a PDF as pdftotext reads them from the glyphs
// drawn (empty when pdftotext is missing or fails).
std::vector<TPdfWord> PdfWords(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), File, QStringLiteral("-")});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<TPdfWord> words;
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words.push_back({page, QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0), text});
    }
    return words;
}

} // namespace

TEST(RichFaces, TheEditShowsEachFamilyInThePagesFaceAndBreaksItsLinesAlike)
{
    RegisterProgramFonts();
    const float width = 1000; // 100 mm: the longest word fits a line
    const struct
    {
        const char* Family;
        bool Bold;
    } cases[] = {{"Tahoma", true}, {"Tahoma", false}, {"Calibri", false}, {"Verdana", false},
                 {"Georgia", false}, {"Georgia", true}, {"Arial", true}, {"Unbekannte Schrift", false}};
    for (const auto& c : cases) {
        const QString family = QString::fromUtf8(c.Family);
        SCOPED_TRACE(family.toStdString() + (c.Bold ? " fett" : ""));
        const auto face = TGPFontFamily::OfDocumentFont(family).Face(c.Bold ? FontStyleBold : 0);
        ASSERT_TRUE(face);
        const TFacesEdit edit(FacesRtf(family, c.Bold), width);
        const std::vector<QRawFont> fonts = edit.Fonts();
        ASSERT_FALSE(fonts.empty());
        for (const QRawFont& f : fonts) {
            EXPECT_EQ(f.fontTable("head"), face->TableData("head")) << f.familyName().toStdString();
            EXPECT_EQ(f.fontTable("cmap"), face->TableData("cmap"));
        }
        const TFacesPage page(FacesRtf(family, c.Bold), width);
        EXPECT_EQ(edit.LineTexts().join(QLatin1Char('|')).toStdString(),
                  page.LineTexts().join(QLatin1Char('|')).toStdString());
        EXPECT_GE(page.LineTexts().size(), 3);
    }
}

// Bold of a family is bold on the page and in the edit alike, also where the
// family has no bold face of its own (it is simulated then).
TEST(RichFaces, BoldIsBoldInTheEditAndOnThePageAlsoWithoutABoldFace)
{
    RegisterProgramFonts();
    const float width = 1400;
    for (const char* name : {"Tahoma", "Symbol", "Wingdings", "Georgia"}) {
        const QString family = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        const QString text = QStringLiteral("lllll IIIII abcde");
        const int pageRegular = RichFacesInk(TFacesPage(FacesRtf(family, false, text), width).Image);
        const int pageBold = RichFacesInk(TFacesPage(FacesRtf(family, true, text), width).Image);
        EXPECT_GT(pageBold, pageRegular * 1.15);
        const int editRegular = RichFacesInk(TFacesEdit(FacesRtf(family, false, text), width).Picture());
        const int editBold = RichFacesInk(TFacesEdit(FacesRtf(family, true, text), width).Picture());
        EXPECT_GT(editBold, editRegular * 1.15);
        // the simulated face is the regular one, emboldened
        const TRichFace& bold = RichFaceOf(family, true, false);
        const TRichFace& regular = RichFaceOf(family, false, false);
        if (bold.SimulatedBold) {
            EXPECT_EQ(bold.FilePath, regular.FilePath);
        }
    }
}

// A character the text's face lacks (Arabic in a face of Latin letters) is
// drawn on the page from the installed face that has it, the face the edit
// shows it in, not as the face's empty box; the rest of the text keeps its
// own face.
TEST(RichFaces, ACharacterTheFaceLacksIsDrawnFromTheFaceTheEditShows)
{
    RegisterProgramFonts();
    const float width = 1400;
    // "marhaban" in Arabic letters
    const QString arabic = QStringLiteral("\\u1605?\\u1585?\\u1581?\\u1576?\\u1575?");
    gdi::TFontMatch fallback;
    if (!gdi::TFontCatalog::MatchCharacter(QStringLiteral("Arial"), false, false, 0x0645, fallback))
        GTEST_SKIP() << "no installed face has Arabic letters";
    const auto own = TGPFontFamily::OfDocumentFont(QStringLiteral("Arial")).Face(0);
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->HasGlyphFor(0x0645));
    ASSERT_NE(fallback.FilePath, own->FilePath());

    // the page: the glyphs of the fallback face where the face has none,
    // as the text in that face itself draws them (the line's height and
    // baseline stay the face's), and not the face's empty boxes
    const QImage page = TFacesPage(FacesRtf(QStringLiteral("Arial"), false, arabic), width).Image;
    const QImage inFallback = TFacesPage(FacesRtf(fallback.Family, false, arabic), width).Image;
    const QImage boxes =
        TFacesPage(FacesRtf(QStringLiteral("Arial"), false, QStringLiteral("\\u888?\\u888?\\u888?\\u888?\\u888?")), width).Image;
    auto inkBox = [](const QImage& Image) {
        QRect box;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (qGray(Image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect drawn = inkBox(page), wanted = inkBox(inFallback);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NEAR(drawn.width(), wanted.width(), 1);
    EXPECT_NEAR(drawn.height(), wanted.height(), 1);
    EXPECT_NEAR(RichFacesInk(page), RichFacesInk(inFallback), RichFacesInk(inFallback) * 0.03);
    EXPECT_GT(std::abs(drawn.width() - inkBox(boxes).width()), 5);

    // the edit shows the letters in the same face
    TFacesEdit edit(FacesRtf(QStringLiteral("Arial"), false, arabic), width);
    const QTextBlock b = edit.Doc.begin();
    bool seen = false;
    ASSERT_GT(b.layout()->lineCount(), 0);
    for (const QGlyphRun& run : b.layout()->lineAt(0).glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.supportsCharacter(QChar(0x0645)))
            continue;
        seen = true;
        const auto face = gdi::TFontFace::Open(fallback.FilePath, fallback.Index);
        ASSERT_TRUE(face);
        EXPECT_EQ(raw.fontTable("cmap"), face->TableData("cmap")) << raw.familyName().toStdString();
    }
    EXPECT_TRUE(seen);
}

// The edit's own layout ends each line where the page ends it, whatever
// the face, style, size and width, and with words longer than a line.
TEST(RichFaces, TheEditsLayoutBreaksEveryLineWhereThePageBreaksIt)
{
    RegisterProgramFonts();
    TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    const char* families[] = {"Arial",   "Times New Roman", "Courier New", "Tahoma",    "Verdana",
                              "Calibri", "Georgia",         "Symbol",      "Wingdings", "Unbekannte Schrift"};
    const char* styles[] = {"", "\\b", "\\i", "\\b\\i"};
    const int halfPoints[] = {16, 19, 20, 22, 24, 29};
    const float widths[] = {500, 637, 873, 1234}; // tenths of a millimetre
    const QString words = kFacesWords + QStringLiteral(
        " Rechtsschutzversicherungsgesellschaftenvorstandsvorsitzendenstellvertreterinnen"
        "wahlvorschlagslisten, kurz.");
    for (const char* family : families)
        for (const char* style : styles)
            for (const int size : halfPoints)
                for (const float width : widths) {
                    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 %1;}}\\pard\\f0\\fs%2%3 %4\\par}")
                                            .arg(QString::fromUtf8(family))
                                            .arg(size)
                                            .arg(QString::fromUtf8(style), words);
                    const QStringList page = TFacesPage(rtf, width, 100000).LineTexts();
                    const QStringList edit = TFacesEdit(rtf, width, true).LineTexts();
                    EXPECT_EQ(edit.join(u'|').toStdString(), page.join(u'|').toStdString()) << family << " " << style << " " << size / 2.0 << " pt, " << width / 10
                                          << " mm";
                }

    // the caret finds every position of lines laid out this way
    const QString rtf = FacesRtf(QStringLiteral("Georgia"), true, words);
    const TFacesEdit edit(rtf, 500, true);
    const QTextBlock block = edit.Doc.begin();
    const QTextLayout* layout = block.layout();
    ASSERT_GT(layout->lineCount(), 3);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal y = layout->position().y() + line.y() + line.height() / 2;
        for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
            const qreal x = layout->position().x() + line.cursorToX(at);
            EXPECT_EQ(edit.Doc.documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit), block.position() + at)
                << "line " << i << ", position " << at;
        }
    }
    TRichEditLayout::SetLineStarts(nullptr);
}

// A paragraph with a tab after every sentence, as track lists are written,
// short and long enough to be laid out line by line: the edit's lines are
// the page's, though Qt counts a tab as many characters as its width holds.
TEST(RichFaces, AParagraphWithTabsBreaksItsLinesWhereThePageBreaksIt)
{
    RegisterProgramFonts();
    TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    for (const int sentences : {3, 80})
        for (const char* family : {"Arial", "Georgia", "Courier New"})
            for (const float width : {500.0f, 873.0f}) {
                QString words;
                for (int i = 0; i < sentences; ++i)
                    words += kFacesWords + QStringLiteral("\\tab %1:%2 ").arg(3 + i % 5).arg(i * 7 % 60);
                const QString rtf = FacesRtf(QString::fromUtf8(family), false, words);
                const QStringList page = TFacesPage(rtf, width, 1e7f).LineTexts();
                const TFacesEdit edit(rtf, width, true);
                ASSERT_EQ(edit.Doc.begin().length() > 4096, sentences > 3);
                // (the page's pieces hold no tabs)
                EXPECT_EQ(edit.LineTexts().join(u'|').remove(u'\t').toStdString(), page.join(u'|').toStdString())
                    << family << ", " << sentences << " sentences, " << width / 10 << " mm";
            }
    TRichEditLayout::SetLineStarts(nullptr);
}

// The page breaks a text's lines alike on every surface it is drawn on: the
// screen at 96 dots per inch at three zooms, bitmaps of 150, 254, 300 and 600
// dots per inch, and PDF pages of 300 and 1200 dots per inch, for the
// table of faces, styles, sizes and widths the edit is compared on (some
// paragraphs justified).
TEST(RichFaces, ThePageBreaksEveryLineAlikeAtEveryResolutionAndZoomAndInAPdf)
{
    RegisterProgramFonts();
    const char* families[] = {"Arial",   "Times New Roman", "Courier New", "Tahoma",    "Verdana",
                              "Calibri", "Georgia",         "Symbol",      "Wingdings", "Unbekannte Schrift"};
    const char* styles[] = {"", "\\b", "\\i", "\\b\\i"};
    const int halfPoints[] = {16, 19, 20, 22, 24, 29};
    const float widths[] = {500, 637, 873, 1234}; // tenths of a millimetre
    // one paragraph per face, style and size, left aligned and justified
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl");
    for (int f = 0; f < 10; ++f)
        rtf += QStringLiteral("{\\f%1 %2;}").arg(f).arg(QString::fromUtf8(families[f]));
    rtf += u'}';
    const QString words = kFacesWords + QStringLiteral(
        " Rechtsschutzversicherungsgesellschaftenvorstandsvorsitzendenstellvertreterinnen"
        "wahlvorschlagslisten, kurz.");
    for (int f = 0; f < 10; ++f)
        for (const char* style : styles)
            for (const int size : halfPoints)
                rtf += QStringLiteral("\\pard%1\\plain\\f%2\\fs%3%4 %5\\par ")
                           .arg(size % 2 == 1 ? QStringLiteral("\\qj") : QString())
                           .arg(f)
                           .arg(size)
                           .arg(QString::fromUtf8(style), words);
    rtf += u'}';

    // the lines drawn on a surface in tenths of a millimetre at a zoom
    auto linesOn = [&](const QString& Rtf, QPaintDevice& Device, float Width, float Zoom) {
        TGPGraphics g(&Device);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f * Zoom);
        std::vector<TRtfLaidLine> lines;
        DrawRtfText(g, Rtf, TGPRectF(10, 10, Width, 1e8f), 0, 0, &lines);
        return RtfLineTexts(lines);
    };
    auto onBitmap = [&](const QString& Rtf, int Dpi, float Width, float Zoom) {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
        return linesOn(Rtf, image, Width, Zoom);
    };
    auto onPdf = [&](const QString& Rtf, int Dpi, float Width) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(Dpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        return linesOn(Rtf, writer, Width, 1);
    };
    // Every width of a table at every resolution and zoom; a PDF page at
    // the widths PdfWidths picks (a PDF takes its text slowly).
    auto expectAlike = [&](const QString& Rtf, qsizetype Paragraphs, const char* Table, auto PdfWidth) {
        for (const float width : widths) {
            const QStringList screen = onBitmap(Rtf, 96, width, 1);
            ASSERT_GT(screen.size(), Paragraphs) << Table;
            auto expectSame = [&](const QStringList& Other, const std::string& Where) {
                int differing = 0;
                for (qsizetype i = 0; i < std::max(screen.size(), Other.size()); ++i)
                    if (screen.value(i) != Other.value(i) && ++differing <= 3)
                        ADD_FAILURE() << Table << ", " << Where << ", " << width / 10 << " mm, line " << i
                                      << ":\n  96 dpi " << screen.value(i).toStdString() << "\n  here   "
                                      << Other.value(i).toStdString();
                EXPECT_EQ(differing, 0) << Table << ", " << Where << ", " << width / 10 << " mm";
            };
            expectSame(onBitmap(Rtf, 96, width, 0.5f), "96 dpi at 50 %");
            expectSame(onBitmap(Rtf, 96, width, 2.37f), "96 dpi at 237 %");
            for (const int dpi : {150, 254, 300, 600})
                expectSame(onBitmap(Rtf, dpi, width, 1), std::to_string(dpi) + " dpi");
            if (const int dpi = PdfWidth(width); dpi > 0)
                expectSame(onPdf(Rtf, dpi, width), "PDF at " + std::to_string(dpi) + " dpi");
        }
    };
    expectAlike(rtf, 240, "faces and stand-ins",
                [&](float Width) { return Width == widths[1] ? 300 : Width == widths[3] ? 1200 : 0; });
    // the generated table: installed faces, 7 to 72 points, tabs, hyphens,
    // ligatures, marks, emoji, Hebrew, Arabic and mixed faces; every width
    // also on a PDF page
    const TLineBreakTable table;
    expectAlike(table.Rtf, table.Names.size(), "generated table", [](float) { return 0; });

    // The generated table on the pages of a PDF at 300 and 1200 dpi, read
    // back from the glyphs drawn there: each line on paper holds the words
    // the 96-dpi layout gave it. A paragraph's lines do not depend on the
    // paragraphs around it, so each page holds the paragraphs that fill up
    // to 5 m of it, laid out by the PDF's own drawing.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "pdftotext missing";
    const qsizetype head = table.Rtf.indexOf(QStringLiteral("\\pard"));
    const QStringList paragraphs = table.Rtf.mid(head, table.Rtf.size() - 1 - head)
                                       .split(QStringLiteral("\\pard"), Qt::SkipEmptyParts);
    ASSERT_EQ(paragraphs.size(), table.Names.size());
    auto textOf = [&](int From, int To) {
        QString rtf = table.Rtf.left(head);
        for (int n = From; n < To; ++n)
            rtf += QStringLiteral("\\pard") + paragraphs[n];
        return rtf + u'}';
    };
    // each line's text, a tab read as a blank
    auto lineTexts = [](const std::vector<TRtfLaidLine>& Lines) {
        QStringList texts;
        for (const TRtfLaidLine& l : Lines) {
            QString t;
            for (const TRtfLaidPiece& p : l.Pieces)
                t += p.Text.isEmpty() ? QStringLiteral(" ") : p.Text;
            texts << t;
        }
        return texts;
    };
    QTemporaryDir dir;
    const float pageHeight = 50000; // tenths of a millimetre
    for (const float width : widths) {
        QElapsedTimer clock;
        clock.start();
        const int dpi = width == widths[0] || width == widths[2] ? 300 : 1200;
        const QStringList screen = onBitmap(table.Rtf, 96, width, 1);
        // the paragraphs of each page, by their heights on the screen
        std::vector<int> pageStarts{0};
        std::vector<int> paragraphOf; // of each line
        float filled = 0;
        for (int n = 0; n < int(paragraphs.size()); ++n) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
            TGPGraphics g(&image);
            g.SetPageUnit(TGPUnit::Millimeter);
            g.SetPageScale(0.1f);
            std::vector<TRtfLaidLine> lines;
            DrawRtfText(g, textOf(n, n + 1), TGPRectF(10, 10, width, 1e6f), 0, 0, &lines);
            ASSERT_FALSE(lines.empty());
            paragraphOf.insert(paragraphOf.end(), lines.size(), n);
            const float height = (lines.back().Top + lines.back().Height) * 254 / 1440;
            if (filled + height > pageHeight - 100 && n > pageStarts.back()) {
                pageStarts.push_back(n);
                filled = 0;
            }
            filled += height;
        }
        pageStarts.push_back(int(paragraphs.size()));
        const QString file = dir.filePath(QStringLiteral("table-%1.pdf").arg(width));
        std::vector<std::vector<TRtfLaidLine>> pages;
        {
            QPdfWriter writer(file);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QSizeF(width / 10 + 2, pageHeight / 10), QPageSize::Millimeter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            TGPGraphics g(&writer);
            g.SetPageUnit(TGPUnit::Millimeter);
            g.SetPageScale(0.1f);
            for (std::size_t page = 0; page + 1 < pageStarts.size(); ++page) {
                if (page > 0)
                    writer.newPage();
                DrawRtfText(g, textOf(pageStarts[page], pageStarts[page + 1]), TGPRectF(10, 10, width, pageHeight - 20),
                            0, 0, &pages.emplace_back());
            }
        }
        // the PDF's own layout: the lines of the screen
        QStringList printed;
        for (const std::vector<TRtfLaidLine>& lines : pages)
            printed += RtfLineTexts(lines);
        EXPECT_EQ(printed.size(), screen.size()) << "PDF at " << dpi << " dpi, " << width / 10 << " mm";
        for (qsizetype i = 0; i < std::min(printed.size(), screen.size()); ++i)
            if (printed[i] != screen[i]) {
                ADD_FAILURE() << "PDF at " << dpi << " dpi, " << width / 10 << " mm, line " << i << ":\n  screen "
                              << screen[i].toStdString() << "\n  PDF    " << printed[i].toStdString();
                break;
            }
        // and what pdftotext reads from its glyphs, line by line
        std::vector<std::vector<QStringList>> onPaper(pages.size());
        for (std::size_t page = 0; page < pages.size(); ++page)
            onPaper[page].resize(pages[page].size());
        for (const TPdfWord& w : PdfWords(file)) {
            ASSERT_LT(std::size_t(w.Page), pages.size()) << width / 10 << " mm";
            // twips below the rectangle's top, 1 mm below the page's
            const float y = float(w.Box.center().y()) * 20 - 1440 / 25.4f;
            const std::vector<TRtfLaidLine>& lines = pages[std::size_t(w.Page)];
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (y >= lines[i].Top && y < lines[i].Top + lines[i].Height) {
                    onPaper[std::size_t(w.Page)][i] << w.Text;
                    break;
                }
        }
        ASSERT_EQ(paragraphOf.size(), std::size_t(printed.size()));
        int differing = 0, read = 0, all = 0;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            const QStringList texts = lineTexts(pages[page]);
            for (std::size_t i = 0; i < pages[page].size(); ++i, ++all) {
                const QStringList& words = onPaper[page][i];
                const QStringList paper = PlainWords(words.join(u' '));
                // a line drawn as outlines (a simulated style, a face Qt
                // writes so) holds no words
                if (paper.isEmpty())
                    continue;
                ++read;
                if (paper != PlainWords(texts[qsizetype(i)]) && ++differing <= 5)
                    ADD_FAILURE() << "PDF at " << dpi << " dpi, " << width / 10 << " mm, "
                                  << table.Names[paragraphOf[std::size_t(all)]].toStdString() << ", page " << page << ", line " << i
                                  << ":\n  laid out " << texts[qsizetype(i)].toStdString() << "\n  on paper "
                                  << words.join(u' ').toStdString();
            }
        }
        EXPECT_EQ(differing, 0) << "PDF at " << dpi << " dpi, " << width / 10 << " mm";
        EXPECT_GT(read, all / 3) << "PDF at " << dpi << " dpi, " << width / 10 << " mm: lines read back";
        std::cout << "PDF of the table at " << dpi << " dpi, " << width / 10 << " mm wide: " << pages.size()
                  << " pages, " << all << " lines, " << read << " read back, " << clock.elapsed() << " ms\n";
    }
}

// A change in a long paragraph breaks again only the lines it can move; the
// lines then are those of the same text laid out afresh, for changes at the
// start, in the middle and at the end, of words, spaces, line breaks, long
// words and formats, and for a change of the width.
TEST(RichFaces, AChangeInALongParagraphBreaksItsLinesAsAFreshLayoutDoes)
{
    RegisterProgramFonts();
    TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    QString words;
    for (int i = 0; words.size() < 9000; ++i)
        words += i % 7 == 3 ? QStringLiteral("{\\b %1} ").arg(kFacesWords) : kFacesWords + u' ';
    const QString rtf = FacesRtf(QStringLiteral("Arial"), false, words);
    const QString longWord = QStringLiteral("Rechtsschutzversicherungsgesellschaftenvorstandsvorsitzendenstellvertreterinnen"
                                            "wahlvorschlagslisten");
    using TChange = std::function<void(QTextCursor&)>;
    auto at = [](int Position, const TChange& Do) {
        return [=](QTextCursor& C) {
            C.setPosition(std::min(Position, C.document()->characterCount() - 1));
            Do(C);
        };
    };
    auto typing = [](const QString& Text) { return [=](QTextCursor& C) { C.insertText(Text); }; };
    auto deleting = [](int Count) {
        return [=](QTextCursor& C) {
            C.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, Count);
            C.removeSelectedText();
        };
    };
    auto bold = [](int Count) {
        return [=](QTextCursor& C) {
            C.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, Count);
            QTextCharFormat f;
            f.setFontWeight(QFont::Bold);
            C.mergeCharFormat(f);
        };
    };
    const std::vector<std::pair<const char*, TChange>> changes = {
        {"a letter at the start", at(0, typing(QStringLiteral("a")))},
        {"a letter taken at the start", at(0, deleting(1))},
        {"a word in the middle", at(4000, typing(QStringLiteral("Zwischenwort ")))},
        {"spaces in the middle", at(4100, typing(QStringLiteral("     ")))},
        {"a long word in the middle", at(4200, typing(longWord))},
        {"the long word taken", at(4200, deleting(int(longWord.size())))},
        {"a stretch over lines taken", at(3000, deleting(700))},
        {"a line break", at(5000, typing(QString(QChar::LineSeparator)))},
        {"a tab", at(5200, typing(QStringLiteral("\t")))},
        {"a stretch made bold", at(6000, bold(400))},
        {"a word at the end", at(1 << 30, typing(QStringLiteral(" Schluss")))},
        {"letters taken near the end", at(8800, deleting(30))},
        {"a word before the long word", at(4199, typing(QStringLiteral("x")))},
    };
    for (const int width : {500, 873}) {
        TFacesEdit edit(rtf, width, true);
        for (const auto& [name, change] : changes) {
            QTextCursor cursor(&edit.Doc);
            change(cursor);
            (void)edit.Doc.documentLayout()->documentSize();
            TFacesEdit fresh(rtf, width, true);
            fresh.Doc.clear();
            QTextCursor all(&fresh.Doc);
            all.insertFragment(QTextDocumentFragment(&edit.Doc));
            (void)fresh.Doc.documentLayout()->documentSize();
            ASSERT_GT(edit.Doc.begin().length(), 4096) << name;
            EXPECT_EQ(edit.LineTexts().join(u'|').toStdString(), fresh.LineTexts().join(u'|').toStdString())
                << name << ", " << width / 10.0 << " mm";
        }
        // the same text at another width
        edit.Doc.setTextWidth(700 / 254.0 * 96.0);
        const QStringList narrow = edit.LineTexts();
        TFacesEdit fresh(rtf, 700, true);
        fresh.Doc.clear();
        QTextCursor all(&fresh.Doc);
        all.insertFragment(QTextDocumentFragment(&edit.Doc));
        (void)fresh.Doc.documentLayout()->documentSize();
        EXPECT_EQ(narrow.join(u'|').toStdString(), fresh.LineTexts().join(u'|').toStdString());
    }
    TRichEditLayout::SetLineStarts(nullptr);
}

// A change within a long paragraph lays the same faces over its pieces as
// highlighting the whole text afresh does: at the start, in the middle and
// at the end, of letters, stretches and formats.
TEST(RichFaces, AChangeInALongParagraphShowsTheFacesAFreshHighlightingShows)
{
    RegisterProgramFonts();
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Unbekannte Schrift;}{\\f1 Arial;}{\\f2 Georgia;}}\\pard\\f0\\fs24 ");
    for (int i = 0; rtf.size() < 9000; ++i)
        rtf += i % 4 == 1 ? QStringLiteral("{\\b %1} ").arg(kFacesWords)
             : i % 4 == 2 ? QStringLiteral("{\\f1 %1} ").arg(kFacesWords)
             : i % 4 == 3 ? QStringLiteral("{\\f2\\i %1} ").arg(kFacesWords)
                          : kFacesWords + u' ';
    rtf += QStringLiteral("\\par}");
    TFacesEdit edit(rtf, 873, true);
    auto* highlighter = edit.Doc.findChild<TRichFaceHighlighter*>();
    ASSERT_NE(highlighter, nullptr);
    using TChange = std::function<void(QTextCursor&)>;
    auto at = [](int Position, int Select, const TChange& Do) {
        return [=](QTextCursor& C) {
            C.setPosition(std::min(Position, C.document()->characterCount() - 1));
            C.setPosition(std::min(Position + Select, C.document()->characterCount() - 1), QTextCursor::KeepAnchor);
            Do(C);
        };
    };
    auto typing = [](const QString& Text) { return [=](QTextCursor& C) { C.insertText(Text); }; };
    auto format = [](const std::function<void(QTextCharFormat&)>& Set) {
        return [=](QTextCursor& C) {
            QTextCharFormat f;
            Set(f);
            C.mergeCharFormat(f);
        };
    };
    const std::vector<std::pair<const char*, TChange>> changes = {
        {"a letter at the start", at(0, 0, typing(QStringLiteral("a")))},
        {"a word in the middle", at(4000, 0, typing(QStringLiteral("Zwischenwort ")))},
        {"a stretch taken", at(3000, 700, typing(QString()))},
        {"a stretch made bold", at(5000, 300, format([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }))},
        {"a stretch in another font", at(6000, 200, format([](QTextCharFormat& f) {
             f.setFontFamilies(QStringList{QStringLiteral("Georgia")});
         }))},
        {"a word at the end", at(1 << 30, 0, typing(QStringLiteral(" Schluss")))},
    };
    for (const auto& [name, change] : changes) {
        QTextCursor cursor(&edit.Doc);
        change(cursor);
        ASSERT_GT(edit.Doc.begin().length(), 4096) << name;
        const QList<QTextLayout::FormatRange> shown = edit.Doc.begin().layout()->formats();
        highlighter->rehighlight();
        const QList<QTextLayout::FormatRange> fresh = edit.Doc.begin().layout()->formats();
        EXPECT_FALSE(fresh.isEmpty()) << name;
        EXPECT_TRUE(shown == fresh) << name << ": " << shown.size() << " formats instead of " << fresh.size();
    }
}
