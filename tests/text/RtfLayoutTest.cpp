// Layout and drawing of rich text: where lines and pieces land (tabs,
// alignments, wrapping, vertical alignment) and what reaches the pixels.
#include "text/RtfLayout.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/richedit/RichTextDocument.h"
#include "common/Screenshot.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// A bitmap of 10 pixels per millimetre drawn in tenths of a millimetre, as
// the program's sheets are: one world unit is one pixel.
struct TSurface
{
    QImage Image;
    std::unique_ptr<TGPGraphics> G;
    explicit TSurface(int W = 800, int H = 600) : Image(W, H, QImage::Format_ARGB32)
    {
        Image.fill(Qt::white);
        Image.setDotsPerMeterX(10000);
        Image.setDotsPerMeterY(10000);
        G = std::make_unique<TGPGraphics>(&Image);
        G->SetPageUnit(TGPUnit::Millimeter);
        G->SetPageScale(0.1f);
    }
    ~TSurface() { G.reset(); }
};

constexpr float kTwipsPerPixel = 1440.0f / 254;

std::vector<TRtfLaidLine> Lay(const QString& Body, float WidthPx = 700, float HeightPx = 500, int VAlign = 0)
{
    TSurface s;
    std::vector<TRtfLaidLine> lines;
    DrawRtfText(*s.G,
                QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red255\\green0\\blue0;}") + Body
                    + QStringLiteral("}"),
                TGPRectF(50, 50, WidthPx, HeightPx), VAlign, 0, &lines);
    return lines;
}

const TRtfLaidPiece* PieceWith(const std::vector<TRtfLaidLine>& Lines, const QString& Text)
{
    for (const TRtfLaidLine& l : Lines)
        for (const TRtfLaidPiece& p : l.Pieces)
            if (p.Text == Text)
                return &p;
    return nullptr;
}

int DarkPixels(const QImage& Image, const QRect& Area)
{
    int n = 0;
    for (int y = std::max(0, Area.top()); y <= std::min(Image.height() - 1, Area.bottom()); ++y)
        for (int x = std::max(0, Area.left()); x <= std::min(Image.width() - 1, Area.right()); ++x)
            if (qGray(Image.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

TEST(RtfLayout, TabStopsAlignTheFollowingText)
{
    struct TCase
    {
        const char* Body;
        const char* Text;
        float AlignedEnd; // where the text's aligned part ends, twips
        bool WholeText;   // the whole text, or its integer part
    } cases[] = {
        {"\\pard\\tqr\\tx2880\\f0\\fs24 A\\tab 42\\par", "42", 2880, true},
        {"\\pard\\tqc\\tx2880\\f0\\fs24 A\\tab Mitte\\par", "Mitte", 2880, true},
        {"\\pard\\tqdec\\tx2500\\f0\\fs24 A\\tab -1.234,56\\par", "-1.234,56", 2500, false},
    };
    for (const TCase& c : cases) {
        const auto lines = Lay(QString::fromLatin1(c.Body));
        const TRtfLaidPiece* p = PieceWith(lines, QString::fromLatin1(c.Text));
        ASSERT_NE(p, nullptr) << c.Body;
        if (QByteArray(c.Text) == "Mitte")
            EXPECT_NEAR(p->X + p->Width / 2, c.AlignedEnd, 2) << c.Body;
        else if (c.WholeText)
            EXPECT_NEAR(p->X + p->Width, c.AlignedEnd, 2) << c.Body;
        else // the integer part with its sign and separators ends at the stop
            EXPECT_NEAR(p->X + Lay(QStringLiteral("\\pard\\f0\\fs24 -1.234\\par"))[0].Pieces[0].Width, c.AlignedEnd, 2)
                << c.Body;
    }
    // a default stop every half inch, a leader filling the gap before its stop
    const auto lines = Lay(QStringLiteral("\\pard\\tldot\\tx3000\\f0\\fs24 A\\tab B\\tab C\\par"));
    ASSERT_EQ(lines.size(), 1u);
    const auto& pieces = lines[0].Pieces;
    const TRtfLaidPiece* b = PieceWith(lines, QStringLiteral("B"));
    const TRtfLaidPiece* c = PieceWith(lines, QStringLiteral("C"));
    ASSERT_TRUE(b && c);
    EXPECT_FLOAT_EQ(b->X, 3000);
    EXPECT_FLOAT_EQ(c->X, 3600);
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                            [](const TRtfLaidPiece& p) { return p.Text.startsWith(QLatin1String("....")); }));
}

TEST(RtfLayout, AlignmentsJustificationAndWrapping)
{
    const float width = 700 * kTwipsPerPixel;
    const QString words = QStringLiteral("eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn "
                                         "vierzehn fünfzehn sechzehn siebzehn achtzehn");
    // justified: every line but the last ends at the right edge
    const auto j = Lay(QStringLiteral("\\pard\\qj\\f0\\fs24 ") + words + QStringLiteral("\\par"));
    ASSERT_GE(j.size(), 2u);
    for (size_t i = 0; i + 1 < j.size(); ++i)
        EXPECT_NEAR(j[i].Pieces.back().X + j[i].Pieces.back().Width, width, 2) << i;
    EXPECT_LT(j.back().Pieces.back().X + j.back().Pieces.back().Width, width - 200);
    EXPECT_FLOAT_EQ(j[1].Top, j[0].Top + std::round(j[0].Height));
    // right and centred lines
    const auto r = Lay(QStringLiteral("\\pard\\qr\\f0\\fs24 rechts\\par\\qc mitte\\par"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].Pieces[0].X + r[0].Pieces[0].Width, width, 1);
    EXPECT_NEAR(r[1].Pieces[0].X + r[1].Pieces[0].Width / 2, width / 2, 1);
    // a single justified word stays where it is
    const auto one = Lay(QStringLiteral("\\pard\\qj\\f0\\fs24 Wort\\line zwei\\par"));
    EXPECT_FLOAT_EQ(one[0].Pieces[0].X, 0);
    // a word too long for a line is cut where the line ends and goes on below
    const QString longWord(60, QLatin1Char('W'));
    const auto cut = Lay(QStringLiteral("\\pard\\f0\\fs24 ") + longWord + QStringLiteral("\\par"));
    ASSERT_GE(cut.size(), 2u);
    EXPECT_TRUE(longWord.startsWith(cut[0].Pieces[0].Text));
    EXPECT_LE(cut[0].Pieces[0].Width, width);
    EXPECT_EQ(cut[0].Pieces[0].Text + cut[1].Pieces[0].Text + (cut.size() > 2 ? cut[2].Pieces[0].Text : QString()),
              longWord.left(cut[0].Pieces[0].Text.size() + cut[1].Pieces[0].Text.size()
                            + (cut.size() > 2 ? cut[2].Pieces[0].Text.size() : 0)));
    // indents
    const auto ind = Lay(QStringLiteral("\\pard\\li1000\\fi500\\f0\\fs24 ") + words + QStringLiteral("\\par"));
    EXPECT_FLOAT_EQ(ind[0].Pieces[0].X, 1500);
    EXPECT_FLOAT_EQ(ind[1].Pieces[0].X, 1000);
}

// Lines broken where the words stand two spaces apart: the spaces at the
// break are no part of either line, so a justified or right-aligned line's
// last word ends at the right edge and the next line's first word starts at
// the left one.
TEST(RtfLayout, SpacesAtALineBreakBelongToNoLine)
{
    const float width = 690 * kTwipsPerPixel;
    const QString words = QStringLiteral("eins  zwei  drei  vier  fünf  sechs  sieben  acht  neun  zehn  elf  zwölf  "
                                         "dreizehn  vierzehn  fünfzehn  sechzehn  siebzehn  achtzehn  neunzehn");
    for (const char* align : {"\\qj", "\\qr", "\\ql"}) {
        SCOPED_TRACE(align);
        const auto lines = Lay(QStringLiteral("\\pard%1\\f0\\fs24 ").arg(QLatin1String(align)) + words
                                   + QStringLiteral("\\par"),
                               690);
        ASSERT_GE(lines.size(), 3u);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<TRtfLaidPiece> visible;
            for (const TRtfLaidPiece& p : lines[i].Pieces)
                if (!p.Text.trimmed().isEmpty())
                    visible.push_back(p);
            ASSERT_FALSE(visible.empty()) << i;
            const float end = visible.back().X + visible.back().Width;
            if (QLatin1String(align) == QLatin1String("\\ql")) {
                EXPECT_FLOAT_EQ(visible.front().X, 0) << i;
            } else if (i + 1 < lines.size() || QLatin1String(align) == QLatin1String("\\qr")) {
                EXPECT_NEAR(end, width, 0.5) << i;
            }
            EXPECT_LE(end, width + 0.5f) << i;
        }
    }
}

TEST(RtfLayout, VerticalAlignmentAndLastParagraph)
{
    const float h = 500 * kTwipsPerPixel;
    const auto top = Lay(QStringLiteral("\\pard\\f0\\fs24 Zeile\\par"));
    const auto mid = Lay(QStringLiteral("\\pard\\f0\\fs24 Zeile\\par"), 700, 500, 1);
    const auto bottom = Lay(QStringLiteral("\\pard\\f0\\fs24 Zeile\\par"), 700, 500, 2);
    ASSERT_EQ(top.size(), 1u);
    const float lineH = std::round(top[0].Height);
    EXPECT_FLOAT_EQ(top[0].Top, 0);
    EXPECT_NEAR(mid[0].Top, (h - lineH) / 2, 0.5);
    EXPECT_NEAR(bottom[0].Top, h - lineH, 0.5);
    // a last paragraph without \par is drawn; the one a closing \par opens is not
    EXPECT_EQ(Lay(QStringLiteral("\\pard\\f0 eins\\par zwei")).size(), 2u);
    EXPECT_EQ(Lay(QStringLiteral("\\pard\\f0 eins\\par")).size(), 1u);
    EXPECT_TRUE(Lay(QString()).empty());
}

TEST(RtfLayout, DrawsTextHighlightsAndUnderlinesWhereTheLayoutPutsThem)
{
    TSurface s;
    std::vector<TRtfLaidLine> lines;
    const QString rtf = QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\f0\\fs48\\highlight1 Rot\\highlight0\\par\\ul Linie\\ulnone\\par\\cf2 Blau\\par}");
    DrawRtfText(*s.G, rtf, TGPRectF(50, 50, 700, 500), 0, 0, &lines);
    ASSERT_EQ(lines.size(), 3u);
    auto px = [](float Twips) { return Twips / kTwipsPerPixel; };
    // the highlight fills the first line behind its word
    const TRtfLaidPiece& red = lines[0].Pieces[0];
    const QPoint inRed(int(50 + px(red.X + red.Width / 2)), int(50 + px(lines[0].Top + 3)));
    EXPECT_EQ(QColor(s.Image.pixel(inRed)).red(), 255);
    EXPECT_LT(QColor(s.Image.pixel(inRed)).green(), 100);
    // nothing is highlighted right of it
    EXPECT_EQ(s.Image.pixel(int(50 + px(red.X + red.Width) + 20), inRed.y()), QColor(Qt::white).rgb());
    // the underline runs below the baseline of the second line
    const TRtfLaidPiece& ul = lines[1].Pieces[0];
    const int baseline = int(50 + px(lines[1].Baseline));
    EXPECT_GT(DarkPixels(s.Image, QRect(int(50 + px(ul.X + ul.Width / 2)), baseline, 1, int(px(lines[1].Height)) / 4)), 0);
    // the blue word is blue and lies within its line
    const TRtfLaidPiece& blue = lines[2].Pieces[0];
    const QRect box(int(50 + px(blue.X)), int(50 + px(lines[2].Top)), int(px(blue.Width)) + 1, int(px(lines[2].Height)));
    int bluePixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c(s.Image.pixel(x, y));
            bluePixels += c.blue() > 200 && c.red() < 60;
        }
    EXPECT_GT(bluePixels, 20);
    EXPECT_EQ(DarkPixels(s.Image, QRect(box.right() + 5, box.top(), 200, box.height())), 0);
}

TEST(RtfLayout, TurnedText)
{
    const QString rtf = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs48 Kopf\\par}");
    const QRect topLeft(100, 100, 150, 60), bottomRight(350, 240, 150, 60);
    // upright: the word at the rectangle's top left
    TSurface upright;
    DrawRtfText(*upright.G, rtf, TGPRectF(100, 100, 400, 200), 0, 0);
    EXPECT_GT(DarkPixels(upright.Image, topLeft), 50);
    EXPECT_EQ(DarkPixels(upright.Image, bottomRight), 0);
    // turned by 180 degrees it stands upside down at the bottom right
    TSurface turned;
    DrawRtfText(*turned.G, rtf, TGPRectF(100, 100, 400, 200), 0, 180);
    EXPECT_EQ(DarkPixels(turned.Image, topLeft), 0);
    EXPECT_GT(DarkPixels(turned.Image, bottomRight), 50);
    // a surface turned upside down turns the text with it, in the rectangle
    TSurface flipped;
    flipped.G->SetTransform(TGPMatrix(-1, 0, 0, -1, 0, 0));
    DrawRtfText(*flipped.G, rtf, TGPRectF(100, 100, 400, 200), 0, 0);
    EXPECT_EQ(DarkPixels(flipped.Image, topLeft), 0);
    EXPECT_GT(DarkPixels(flipped.Image, bottomRight), 50);
}

namespace {

// The dark pixels of Area: their bounding box and count.
struct TRtfInk
{
    QRect Box;
    int Count = 0;
};

TRtfInk InkIn(const QImage& Image, const QRect& Area)
{
    TRtfInk ink;
    for (int y = std::max(0, Area.top()); y <= std::min(Image.height() - 1, Area.bottom()); ++y)
        for (int x = std::max(0, Area.left()); x <= std::min(Image.width() - 1, Area.right()); ++x)
            if (qGray(Image.pixel(x, y)) < 128) {
                ink.Box |= QRect(x, y, 1, 1);
                ++ink.Count;
            }
    return ink;
}

} // namespace

TEST(RtfLayout, BulletsAndStrikeOutOfTheEditDrawAsThemselves)
{
    // the edit's bullets are the Symbol font's (the program's own copy)
    RegisterProgramFonts();
    ASSERT_TRUE(TGPFontFamily(QStringLiteral("Symbol")).IsAvailable());
    // a bullet list and a bold struck-out word as the rich edit writes them
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Punkt"));
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock(QTextBlockFormat()); // a block of its own format is no list item
    QTextCharFormat struck;
    struck.setFontWeight(QFont::Bold);
    struck.setFontStrikeOut(true);
    cursor.insertText(QStringLiteral("gestrichen"), struck);
    const QString rtf = RichDocumentToRtf(document);

    TSurface s;
    std::vector<TRtfLaidLine> lines;
    DrawRtfText(*s.G, rtf, TGPRectF(50, 50, 700, 500), 0, 0, &lines);
    ASSERT_EQ(lines.size(), 2u);
    auto px = [](float Twips) { return Twips / kTwipsPerPixel; };

    // the bullet is a round dot left of the item's text
    const TRtfLaidLine& item = lines[0];
    const TRtfInk dot = InkIn(s.Image, QRect(50, int(50 + px(item.Top)), int(px(item.Pieces[0].X)) - 2,
                                          int(px(item.Height))));
    ASSERT_GT(dot.Count, 4) << qPrintable(rtf);
    const double aspect = double(dot.Box.width()) / dot.Box.height();
    EXPECT_GT(aspect, 0.6) << dot.Box.width() << "x" << dot.Box.height();
    EXPECT_LT(aspect, 1.6) << dot.Box.width() << "x" << dot.Box.height();
    EXPECT_GT(double(dot.Count) / (dot.Box.width() * dot.Box.height()), 0.55);

    // the struck-out word keeps its bold face and has a line through it
    const TRtfLaidPiece& word = lines[1].Pieces[0];
    const auto bold = Lay(QStringLiteral("\\pard\\f0\\fs48\\b gestrichen\\par"));
    EXPECT_NEAR(word.Width, bold[0].Pieces[0].Width, 1);
    int longestRow = 0;
    const int left = int(50 + px(word.X)), right = int(50 + px(word.X + word.Width));
    for (int y = int(50 + px(lines[1].Top)); y < int(50 + px(lines[1].Baseline)); ++y)
        longestRow = std::max(longestRow, InkIn(s.Image, QRect(left, y, right - left, 1)).Count);
    EXPECT_GE(longestRow, (right - left) * 9 / 10);
}

// A long text is laid out only down to the rectangle's bottom; its parsed
// text and lines are kept for the next paint until the text or the size
// changes (the lines are the same at every zoom); a text beyond the reader's limits draws nothing and
// gives the reader's message.
TEST(RtfLayout, LongTextIsLaidOutToTheRectanglesBottomAndKeptForTheNextPaint)
{
    QString body = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\qj\\f0\\fs24 ");
    for (int i = 0; i < 3000; ++i)
        body += QStringLiteral("Absatz %1 mit Donaudampfschifffahrtsgesellschaftskapitänsmützen\\par ").arg(i);
    body += QLatin1Char('}');
    TRtfTextCache cache;
    auto paint = [&](const QString& Rtf, float HeightPx, float Zoom, std::vector<TRtfLaidLine>* Lines) {
        TSurface s;
        s.G->SetPageScale(0.1f * Zoom);
        return DrawRtfText(*s.G, Rtf, TGPRectF(50, 50, 400, HeightPx), 1, 0, Lines, &cache);
    };
    std::vector<TRtfLaidLine> lines;
    EXPECT_TRUE(paint(body, 200, 1, &lines).isEmpty());
    const float h = 200 * kTwipsPerPixel;
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 20u);
    for (const TRtfLaidLine& l : lines)
        EXPECT_LT(l.Top, h);
    EXPECT_GE(lines.back().Top + lines.back().Height + 1, h) << "the rectangle is filled";
    EXPECT_FLOAT_EQ(lines.front().Top, 0) << "a text that fills the rectangle is not moved down";
    // the same paint again, and with another surface of the same zoom
    std::vector<TRtfLaidLine> again;
    paint(body, 200, 1, &again);
    paint(body, 200, 1, nullptr);
    EXPECT_EQ(cache.Parses(), 1);
    EXPECT_EQ(cache.Layouts(), 1);
    ASSERT_EQ(again.size(), lines.size());
    EXPECT_EQ(again.back().Pieces.back().Text, lines.back().Pieces.back().Text);
    // another size is laid out again, another zoom keeps the lines, another
    // text is parsed again
    paint(body, 300, 1, nullptr);
    paint(body, 300, 2, nullptr);
    EXPECT_EQ(cache.Parses(), 1);
    EXPECT_EQ(cache.Layouts(), 2);
    paint(body + QStringLiteral(" "), 300, 2, nullptr);
    EXPECT_EQ(cache.Parses(), 2);
    EXPECT_EQ(cache.Layouts(), 3);

    // beyond the limits: the message, nothing drawn
    QString huge = QStringLiteral("{\\rtf1 ");
    for (size_t i = 0; i < RtfMaxParagraphs; ++i)
        huge += QStringLiteral("\\par ");
    TSurface s;
    std::vector<TRtfLaidLine> none;
    EXPECT_EQ(DrawRtfText(*s.G, huge + QStringLiteral("x}"), TGPRectF(50, 50, 400, 200), 0, 0, &none),
              QStringLiteral("Der formatierte Text hat zu viele Absätze (höchstens 100.000)."));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(DarkPixels(s.Image, s.Image.rect()), 0);
}

// A word too long for a line is cut where a line ends, never inside a
// character shown as one: a letter with its combining accent (as pasted
// from many PDFs), a character beyond the basic plane (a pair of
// surrogates), an emoji with a skin tone.
TEST(RtfLayout, AWordCutAtTheLinesEndKeepsEachCharacterWhole)
{
    RegisterProgramFonts();
    const QString clusters[] = {QStringLiteral("e\u0301"), QString::fromUtf8("\xF0\x9D\x94\x84"),
                                QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")};
    for (const QString& cluster : clusters) {
        QString rtf = QStringLiteral("\\pard\\f0\\fs24 ");
        for (int i = 0; i < 60; ++i)
            for (const QChar c : cluster)
                rtf += QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
        rtf += QStringLiteral("\\par");
        for (int width = 150; width <= 260; width += 7) {
            const std::vector<TRtfLaidLine> lines = Lay(rtf, float(width), 5000);
            ASSERT_GT(lines.size(), 1u);
            QString all;
            for (const TRtfLaidLine& l : lines) {
                QString text;
                for (const TRtfLaidPiece& p : l.Pieces)
                    text += p.Text;
                EXPECT_EQ(text.size() % cluster.size(), 0)
                    << "a line of " << text.size() << " code units, " << width << " px wide";
                all += text;
            }
            EXPECT_EQ(all, cluster.repeated(60));
        }
    }
}

// Text of one format is one run however many lines it fills: a highlighted
// and underlined sentence is highlighted and underlined on every line, and
// its words are justified one by one.
TEST(RtfLayout, ARunOverSeveralLinesKeepsItsFormatOnEveryLine)
{
    TSurface s;
    std::vector<TRtfLaidLine> lines;
    const QString rtf = QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qj\\f0\\fs24\\highlight1\\ul eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf "
        "dreizehn vierzehn fünfzehn sechzehn siebzehn achtzehn\\par}");
    DrawRtfText(*s.G, rtf, TGPRectF(50, 50, 300, 500), 0, 0, &lines);
    ASSERT_GE(lines.size(), 3u);
    auto px = [](float Twips) { return Twips / kTwipsPerPixel; };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const TRtfLaidLine& l = lines[i];
        ASSERT_FALSE(l.Pieces.empty());
        const TRtfLaidPiece& first = l.Pieces.front();
        const QColor behind(s.Image.pixel(int(50 + px(first.X + first.Width / 2)), int(50 + px(l.Top + 2))));
        EXPECT_EQ(behind.red(), 255);
        EXPECT_LT(behind.green(), 100);
        const int baseline = int(50 + px(l.Baseline));
        EXPECT_GT(DarkPixels(s.Image, QRect(int(50 + px(first.X + first.Width / 2)), baseline, 1,
                                            int(px(l.Height)) / 4)),
                  0);
    }
    // a line of three words: a piece per word, the last one ending at the
    // right edge
    ASSERT_EQ(lines[0].Pieces.size(), 3u);
    EXPECT_NEAR(lines[0].Pieces.back().X + lines[0].Pieces.back().Width, 300 * kTwipsPerPixel, 2);
}

namespace {

// How far two pictures' ink (pixels darker than half) lies apart: the
// pixels inked in one and not the other over those inked in either, at the
// best of small shifts of B against A (the two draw with different glyph
// rasterisers).
double InkApart(const QImage& A, const QImage& B)
{
    double best = 1;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            int either = 0, one = 0;
            for (int y = 0; y < A.height(); ++y)
                for (int x = 0; x < A.width(); ++x) {
                    const bool a = qGray(A.pixel(x, y)) < 128;
                    const QPoint q(x + dx, y + dy);
                    const bool b = B.rect().contains(q) && qGray(B.pixel(q)) < 128;
                    either += a || b;
                    one += a != b;
                }
            if (either > 0)
                best = std::min(best, double(one) / either);
        }
    return best;
}

// The picture with the box of its ink mirrored left to right in place.
QImage MirroredInk(const QImage& Image)
{
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    QImage out = Image.copy();
    QPainter(&out).drawImage(box.topLeft(), Image.copy(box).mirrored(true, false));
    return out;
}

} // namespace

// Hebrew and Arabic on the page stand right to left, the Arabic letters
// joined, as Qt's own shaping shows them in the edit: a Hebrew word, an
// Arabic phrase, and a German line with a Hebrew phrase in it (its words in
// turn from the right) look like the same text laid out by Qt in the same
// face, on a bitmap and on a PDF page read back by pdftoppm.
TEST(RtfLayout, HebrewAndArabicStandRightToLeftAndJoinedAsTheEditShowsThem)
{
    RegisterProgramFonts();
    const auto face = TGPFontFamily::OfDocumentFont(QStringLiteral("DejaVu Sans")).Face(0);
    ASSERT_TRUE(face);
    const QString texts[] = {QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
                             QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
                             QStringLiteral("Ab \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 42 zu")};
    const char* names[] = {"hebraeisch", "arabisch", "gemischt"};
    constexpr int kPoints = 36;
    const QRect area(0, 0, 1400, 220);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(names[t]);
        const QString& text = texts[t];
        QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs%1 ").arg(kPoints * 2);
        for (const QChar c : text)
            rtf += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
        rtf += QStringLiteral("\\par}");
        // the page on a bitmap of 10 pixels per millimetre, the text 2 mm
        // from the left and the top
        TSurface page(area.width(), area.height());
        std::vector<TRtfLaidLine> lines;
        DrawRtfText(*page.G, rtf, TGPRectF(20, 20, 2000, 1000), 0, 0, &lines);
        ASSERT_EQ(lines.size(), 1u);
        const double baseline = 20 + lines[0].Baseline / kTwipsPerPixel;
        // the same text laid out by Qt in the face's own file
        QImage qt(area.size(), QImage::Format_ARGB32);
        qt.fill(Qt::white);
        {
            QFont font = gdi::QtFontOfFace(*face);
            font.setPixelSize(int(std::lround(kPoints / 72.0 * 25.4 * 10)));
            font.setHintingPreference(QFont::PreferNoHinting);
            QTextLayout layout(text, font);
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(2000);
            layout.endLayout();
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            layout.draw(&p, QPointF(20, baseline - line.ascent()));
        }
        // the text mirrored in its place tells apart
        const QImage mirrored = MirroredInk(page.Image);
        EXPECT_LT(InkApart(page.Image, qt), 0.1);
        EXPECT_GT(InkApart(mirrored, qt), 0.5) << "(the comparison tells mirrored text apart)";

        // a PDF page of 300 dots per inch read back at 10 pixels per millimetre
        const QString pdf = dir.filePath(QString::fromLatin1(names[t]) + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            writer.setPageSize(QPageSize(QSizeF(140, 22), QPageSize::Millimeter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            TGPGraphics g(&writer);
            g.SetPageUnit(TGPUnit::Millimeter);
            g.SetPageScale(0.1f);
            DrawRtfText(g, rtf, TGPRectF(20, 20, 2000, 1000), 0, 0);
        }
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, pdf});
        ASSERT_TRUE(render.waitForFinished(60000));
        const QImage printed(pdf + QStringLiteral(".png"));
        ASSERT_FALSE(printed.isNull());
        EXPECT_LT(InkApart(printed.copy(area), qt), 0.3);
        SaveScreenshotFile(page.Image, QStringLiteral("rtl-%1-seite.png").arg(QString::fromLatin1(names[t])));
        SaveScreenshotFile(printed, QStringLiteral("rtl-%1-pdf.png").arg(QString::fromLatin1(names[t])));
        SaveScreenshotFile(qt, QStringLiteral("rtl-%1-qt.png").arg(QString::fromLatin1(names[t])));
    }
}

// An optional hyphen ("\-") lets a line end inside a word, where the line
// shows a hyphen within its width, and shows nothing elsewhere (the page
// draws the text as it draws it without the optional hyphens where no line
// ends after one); a word is cut anywhere after other words of its line
// only where no part of it up to a hyphen fits a line.
TEST(RtfLayout, AnOptionalHyphenEndsALineWithAHyphenWithinItsWidthAndShowsNothingElsewhere)
{
    RegisterProgramFonts();
    const QString words =
        QStringLiteral("Die Flussschifffahrts%1gesellschaften%1vorstandssitzungen tagten in %2 Binnenschifffahrts%1verb\\'e4nde");
    auto rtf = [&](const QString& Hyphen, const QString& Face) {
        return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 %1;}}\\pard\\f0\\fs28 %2\\par}").arg(Face, words.arg(Hyphen, Face));
    };
    auto draw = [&](const QString& Rtf, float Width, std::vector<TRtfLaidLine>* Lines = nullptr) {
        TSurface s(1200, 800);
        DrawRtfText(*s.G, Rtf, TGPRectF(50, 50, Width, 700), 0, 0, Lines);
        s.G.reset();
        return s.Image;
    };
    for (const char* face : {"DejaVu Sans", "Liberation Serif", "C059"}) {
        const QString f = QString::fromLatin1(face);
        int hyphenated = 0;
        for (float width = 250; width <= 1100; width += 10) {
            SCOPED_TRACE(std::string(face) + ", " + std::to_string(int(width)) + " px");
            std::vector<TRtfLaidLine> lines;
            const QImage soft = draw(rtf(QStringLiteral("\\-"), f), width, &lines);
            bool endsInHyphen = false;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TRtfLaidLine& l = lines[i];
                ASSERT_FALSE(l.Pieces.empty());
                const TRtfLaidPiece& p = l.Pieces.back();
                // a word is cut after other words of its line only where
                // its part up to the first optional hyphen (with the hyphen)
                // does not fit a line of its own
                if (i + 1 < lines.size() && l.Pieces.size() > 1 && p.Text.back().isLetter()) {
                    QString after;
                    for (std::size_t k = i + 1; k < lines.size(); ++k)
                        for (const TRtfLaidPiece& q : lines[k].Pieces)
                            after += q.Text;
                    if (!after.isEmpty() && after.front().isLetter()) {
                        const qsizetype end = std::min(after.indexOf(QChar(0xAD)) + 1 > 0 ? after.indexOf(QChar(0xAD)) + 1
                                                                                          : after.size(),
                                                       after.indexOf(u' ') >= 0 ? after.indexOf(u' ') : after.size());
                        // (the hyphen at its end as it shows there)
                        QString part = p.Text + after.left(end);
                        if (part.endsWith(QChar(0xAD)))
                            part.back() = u'-';
                        std::vector<TRtfLaidLine> alone;
                        draw(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 %1;}}\\pard\\f0\\fs28 %2\\par}")
                                 .arg(f, QString(part).replace(QChar(0xAD), QStringLiteral("\\-"))),
                             width, &alone);
                        EXPECT_GT(alone.size(), 1u) << "cut inside " << part.toStdString();
                    }
                }
                if (p.Text.endsWith(QChar(0xAD))) {
                    endsInHyphen = true;
                    EXPECT_LE(p.X + p.Width, width * kTwipsPerPixel + 0.5f) << p.Text.toStdString();
                }
            }
            if (endsInHyphen) {
                ++hyphenated;
                // the hyphen shows at the line's end: ink in its last 8 pixels
                for (const TRtfLaidLine& l : lines) {
                    const TRtfLaidPiece& p = l.Pieces.back();
                    if (!p.Text.endsWith(QChar(0xAD)))
                        continue;
                    const int right = 50 + int((p.X + p.Width) / kTwipsPerPixel);
                    const int top = 50 + int(l.Top / kTwipsPerPixel);
                    EXPECT_GT(DarkPixels(soft, QRect(right - 8, top, 8, int(l.Height / kTwipsPerPixel))), 10)
                        << p.Text.toStdString();
                }
            } else {
                EXPECT_TRUE(draw(rtf(QString(), f), width) == soft);
            }
        }
        EXPECT_GT(hyphenated, 5) << face;
    }
}
