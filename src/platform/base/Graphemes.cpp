#include "platform/base/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

qsizetype GraphemeCutAtOrBefore(QStringView Text, qsizetype Position)
{
    Position = std::clamp<qsizetype>(Position, 0, Text.size());
    if (Position == 0 || Position == Text.size())
        return Position;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Text.data(), Text.size());
    finder.setPosition(Position);
    if (finder.isAtBoundary())
        return Position;
    const qsizetype before = finder.toPreviousBoundary();
    return before < 0 ? 0 : before;
}

QStringView GraphemeAt(QStringView Text, qsizetype Index)
{
    if (Index < 0 || Index >= Text.size())
        return {};
    const qsizetype start = GraphemeCutAtOrBefore(Text, Index);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Text.data(), Text.size());
    finder.setPosition(start);
    qsizetype end = finder.toNextBoundary();
    if (end <= start)
        end = Text.size();
    return Text.mid(start, end - start);
}

QString LeftWhole(const QString& Text, qsizetype Max)
{
    return Text.left(GraphemeCutAtOrBefore(Text, Max));
}

void ChopLastGrapheme(QString& Text)
{
    if (!Text.isEmpty())
        Text.truncate(GraphemeCutAtOrBefore(Text, Text.size() - 1));
}
