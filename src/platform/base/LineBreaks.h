// The one rule by which every text path splits a text into paragraphs: a
// carriage return, a line feed, or one of the pairs CR LF and LF CR is one
// line break. Typed texts carry CR LF; the medium values join their lines
// with LF CR; pasted texts may carry a lone LF.
#pragma once
#include <QString>
#include <QStringView>

// The length of the line break that starts at Index: 2 for a CR LF or LF CR
// pair, 1 for a lone CR or LF, 0 when no line break starts there.
inline int LineBreakLength(QStringView Text, qsizetype Index)
{
    if (Index < 0 || Index >= Text.size())
        return 0;
    const QChar C = Text[Index];
    if (C != QLatin1Char('\r') && C != QLatin1Char('\n'))
        return 0;
    if (Index + 1 < Text.size()) {
        const QChar Next = Text[Index + 1];
        if (Next != C && (Next == QLatin1Char('\r') || Next == QLatin1Char('\n')))
            return 2;
    }
    return 1;
}

// True when the text holds a line break.
inline bool HasLineBreak(QStringView Text)
{
    return Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
}

// The text with every line break written as Break.
QString NormalizeLineBreaks(QStringView Text, QStringView Break);
