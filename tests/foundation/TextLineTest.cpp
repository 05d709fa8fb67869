// Line breaking character by character: break positions, word wrap, cutting
// with an ellipsis, line feeds and carriage returns, arc lines.
#include "foundation/textpaths/TTextLine.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// Every character 10 wide (also one outside the basic plane), "W" 25, the
// ellipsis 7; half a character outside the basic plane 99.
float Width(QStringView c)
{
    if (c.size() == 1 && c[0].isSurrogate())
        return 99;
    if (c == QLatin1String("W"))
        return 25;
    if (c == QStringView(u"\u2026"))
        return 7;
    return 10;
}

std::string Show(const QString& s)
{
    return s.toStdString();
}

} // namespace

TEST(TextLine, FindLastBreakPos)
{
    struct Case { const char16_t* line; int pos; };
    const Case cases[] = {
        {u"Preis 20 €", 9},      // before the euro sign
        {u"Halle-Neustadt", 6},  // after the hyphen
        {u"Wort", 0},
        {u"", 0},
        {u"ab cd", 2},           // before the blank
        {u"Ja! Nein", 3},        // the blank after "!" is the last one
        {u"a(b", 1},
        {u"(ab", 0},             // before the first character: no break
        {u"20%", 3},
        {u"x°y", 2},
        {u"a{b}c", 4},
        {u"€5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLastBreakPos(QString::fromUtf16(c.line)), c.pos) << Show(QString::fromUtf16(c.line));
}

TEST(TextLine, BreakTextLine)
{
    struct Case {
        bool wrap;
        float maxWidth;
        const char16_t* text;
        int start;
        const char16_t* line;
        float width;
        int next;
    };
    const Case cases[] = {
        {true, 40, u"ab cd", 1, u"ab", 20, 4},            // Position left on "c"
        {true, 30, u"ab cd", 1, u"ab", 20, 4},            // the blank fits, is given back and skipped
        {false, 30, u"abcdef", 1, u"ab…", 27, 7},         // cut with the ellipsis
        {false, 30, u"abcdef\r\nxy", 1, u"ab…", 27, 9},   // the paragraph's line break goes too
        {true, 100, u"\n\r", 1, u"", 0, 3},               // one empty line
        {true, 100, u"ab\r\ncd", 1, u"ab", 20, 5},        // CR LF, LF CR and a lone CR or LF are
        {true, 100, u"ab\n\rcd", 1, u"ab", 20, 5},        // one line break each
        {true, 100, u"ab\ncd", 1, u"ab", 20, 4},
        {true, 100, u"ab\r\ncd", 5, u"cd", 20, 7},
        {true, 40, u"abcdefgh", 1, u"abcd", 40, 5},       // no break character: cut where it is full
        {true, 60, u"Halle-Neustadt", 1, u"Halle-", 60, 7},
        {true, 90, u"Preis 20 €", 1, u"Preis 20", 80, 10},  // the blank before "€" is the break
        {true, 100, u"Preis 20 €x", 1, u"Preis 20 ", 90, 10}, // the line breaks before "€"
        {true, 20, u"Wx", 1, u"W", 25, 2},                // too wide alone: still taken
        {false, 20, u"Wx", 1, u"…", 7, 3},
        {true, 100, u"", 1, u"", 0, 1},
        {true, 35, u"ab cd ef", 4, u"cd", 20, 7},
        // characters outside the basic plane stay whole
        {true, 30, u"ab\U0001F600cd", 1, u"ab\U0001F600", 30, 5},
        {false, 30, u"ab\U0001F600cd", 1, u"ab\u2026", 27, 7},
        {false, 30, u"a\U0001F600\U0001F601c", 1, u"a\U0001F600\u2026", 27, 7},
        {true, 5, u"\U0001F600x", 1, u"\U0001F600", 10, 3},
    };
    for (const Case& c : cases) {
        std::vector<TTextLine> lines;
        int position = c.start;
        const QString text = QString::fromUtf16(c.text);
        BreakTextLine(Width, c.wrap, c.maxWidth, position, text, lines);
        ASSERT_EQ(lines.size(), 1u);
        const TTextLine& l = lines[0];
        const std::string name = Show(text) + " @" + std::to_string(c.start);
        EXPECT_EQ(Show(l.Text), Show(QString::fromUtf16(c.line))) << name;
        EXPECT_FLOAT_EQ(l.Width, c.width) << name;
        EXPECT_EQ(position, c.next) << name;
        ASSERT_EQ(l.CharWidths.size(), size_t(l.Text.size())) << name;
        float sum = 0;
        for (size_t i = 0; i < l.CharWidths.size(); ++i) {
            const QChar u = l.Text[qsizetype(i)];
            const float expected = u.isLowSurrogate() ? 0 : u.isHighSurrogate() ? 10 : Width(QStringView(&u, 1));
            EXPECT_FLOAT_EQ(l.CharWidths[i], expected) << name;
            sum += l.CharWidths[i];
        }
        EXPECT_FLOAT_EQ(sum, l.Width) << name;
    }
}

TEST(TextLine, WholeTextsBreakIntoLines)
{
    struct Case { bool wrap; float maxWidth; const char16_t* text; std::vector<const char16_t*> lines; };
    const Case cases[] = {
        {true, 60, u"Der Preis ist 20 € pro Stück", {u"Der", u"Preis", u"ist", u"20 €", u"pro", u"Stück"}},
        {true, 1000, u"eins\r\nzwei\r\n\r\ndrei", {u"eins", u"zwei", u"", u"drei"}},
        // the medium values join their lines with LF CR
        {true, 1000, u"eins\n\rzwei\n\r\n\rdrei\n\r", {u"eins", u"zwei", u"", u"drei"}},
        {false, 40, u"abcdefg\r\nhi\r\njklmnop", {u"abc…", u"hi", u"jkl…"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        std::vector<TTextLine> lines;
        int position = 1;
        while (position <= text.size())
            BreakTextLine(Width, c.wrap, c.maxWidth, position, text, lines);
        QStringList got, expected;
        for (const TTextLine& l : lines)
            got << l.Text;
        for (const char16_t* l : c.lines)
            expected << QString::fromUtf16(l);
        EXPECT_EQ(Show(got.join(u'|')), Show(expected.join(u'|')));
    }
}

TEST(TextLine, ArcLinesShrinkWithTheRadius)
{
    // A quarter circle: the line at radius r may be π r / 2 long.
    struct Case { float radius; bool wrap; const char16_t* text; std::vector<const char16_t*> lines; };
    const Case cases[] = {
        {30, true, u"abcdefghij", {u"abcd", u"efg", u"h"}},
        {30, true, u"ab", {u"ab"}},
        {9, true, u"abc", {}},                          // radius below the line height
        {30, false, u"abcdefghij\rxyz", {u"abc…", u"xyz"}},
    };
    for (const Case& c : cases) {
        std::vector<TTextLine> lines;
        LayoutArcTextLines(Width, 10, c.wrap, 0, 90, c.radius, QString::fromUtf16(c.text), lines);
        QStringList got, expected;
        for (const TTextLine& l : lines)
            got << l.Text;
        for (const char16_t* l : c.lines)
            expected << QString::fromUtf16(l);
        EXPECT_EQ(Show(got.join(u'|')), Show(expected.join(u'|'))) << c.radius;
    }
}
