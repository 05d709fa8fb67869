/*
 * Cuts a text into lines by adding up character widths, which the caller's measuring function
 * supplies. LayoutArcTextLines works out the room at the current radius and has BreakTextLine take
 * one line for it, until the text or the radius runs out. The 1-based position passed by reference
 * links these calls: each line starts where the one before stopped. The text and the width list of
 * a line are kept equally long, so that characters can be given back together with their widths.
 */
#include "foundation/textpaths/TTextLine.h"
#include "platform/base/LineBreaks.h"

#include <cmath>
#include <numbers>

int FindLastBreakPos(QStringView Line)
{
    static const QString breakChars = QStringLiteral(" -!%)?}]>°$({[<€");
    static const QString breakBefore = QStringLiteral(" $(<[{€");
    for (qsizetype i = Line.size() - 1; i >= 0; --i) {
        const QChar c = Line[i];
        if (!breakChars.contains(c))
            continue;
        // "ab (c" gives 3, the bracket moving on, and "ab-c" also gives 3, the hyphen staying. A
        // break-before character at index 0 gives 0, the same as no break.
        return breakBefore.contains(c) ? int(i) : int(i + 1);
    }
    return 0;
}

void BreakTextLine(const TCharMeasure& Measure, bool WordWrap, float MaxWidth, int& Position, QStringView Text,
                   std::vector<TTextLine>& Lines)
{
    TTextLine line;
    int p = std::max(Position, 1);
    const int length = int(Text.size());
    while (p <= length) {
        if (const int n = LineBreakLength(Text, p - 1)) {
            p += n;
            break;
        }
        const int units = p < length && Text[p - 1].isHighSurrogate() && Text[p].isLowSurrogate() ? 2 : 1;
        const QStringView c = Text.mid(p - 1, units);
        const float w = Measure(c);
        // An empty line takes its first character even when it is too wide,
        // so that every line makes progress.
        if (line.Width + w <= MaxWidth || line.Text.isEmpty()) {
            line.Text.append(c);
            line.CharWidths.push_back(w);
            if (units == 2)
                line.CharWidths.push_back(0);
            line.Width += w;
            p += units;
            continue;
        }
        if (WordWrap) {
            const int b = FindLastBreakPos(line.Text);
            if (b > 0) {
                // With characters 1 wide and room for 4, "ab cd" overflows at "d": the break is at
                // 2, " c" is given back, and the position goes from 5 to 3, then past the blank to
                // 4.
                const int giveBack = int(line.Text.size()) - b;
                for (int k = 0; k < giveBack; ++k) {
                    line.Width -= line.CharWidths.back();
                    line.CharWidths.pop_back();
                }
                p -= giveBack;
                line.Text.truncate(b);
                if (p <= length && Text[p - 1] == QLatin1Char(' '))
                    ++p;
            }
        } else {
            // The last character goes, both halves of one outside the basic plane.
            const qsizetype n = line.Text.size();
            const int drop = n >= 2 && line.Text[n - 1].isLowSurrogate() && line.Text[n - 2].isHighSurrogate() ? 2 : 1;
            for (int k = 0; k < drop; ++k) {
                line.Width -= line.CharWidths.back();
                line.CharWidths.pop_back();
            }
            line.Text.chop(drop);
            // The rest of the paragraph is dropped, its line break with it.
            while (p <= length && LineBreakLength(Text, p - 1) == 0)
                ++p;
            p += LineBreakLength(Text, p - 1);
            const QChar ellipsis(EllipsisChar);
            const float e = Measure(QStringView(&ellipsis, 1));
            line.Text.append(QChar(EllipsisChar));
            line.CharWidths.push_back(e);
            line.Width += e;
        }
        break;
    }
    Position = p;
    Lines.push_back(std::move(line));
}

void LayoutArcTextLines(const TCharMeasure& Measure, float LineHeight, bool WordWrap, float StartAngle,
                        float EndAngle, float Radius, QStringView Text, std::vector<TTextLine>& Lines)
{
    if (LineHeight <= 0 || Radius < LineHeight)
        return;
    int position = 1;
    do {
        // Half a circle at radius 100 has room for 314.16; with a line height of 20 the next line
        // gets 251.33.
        const float width = float((EndAngle - StartAngle) * 2 * std::numbers::pi * Radius / 360.0);
        BreakTextLine(Measure, WordWrap, width, position, Text, Lines);
        if (position > int(Text.size()))
            break;
        Radius -= LineHeight;
    } while (Radius >= LineHeight);
}
