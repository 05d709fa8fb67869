#include "controls/LineEditing.h"

#include <QKeyEvent>
#include <QTextOption>

#include <algorithm>

namespace {

// Characters looked at for one step of the caret over characters or words.
constexpr qsizetype CharStepChars = 256;
constexpr qsizetype WordStepChars = 1000;

} // namespace

bool IsTypedCharacter(QKeyEvent* Event)
{
    const QString Text = Event->text();
    if (Text.isEmpty())
        return false;
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier))
        return false;
    const QChar First = Text.at(0);
    return First.isPrint() || First.isSurrogate() || First.unicode() == 0x200C || First.unicode() == 0x200D;
}

qsizetype WholeCharacter(const QString& Text, qsizetype Position)
{
    Position = std::clamp<qsizetype>(Position, 0, Text.size());
    if (Position > 0 && Position < Text.size() && Text.at(Position).isLowSurrogate() &&
        Text.at(Position - 1).isHighSurrogate())
        --Position;
    return Position;
}

qsizetype NextCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode)
{
    if (Position >= Text.size())
        return Text.size();
    const qsizetype End =
        WholeCharacter(Text, Position + (Mode == QTextLayout::SkipWords ? WordStepChars : CharStepChars));
    QTextLayout Part(Text.mid(Position, End - Position));
    return WholeCharacter(Text, Position + Part.nextCursorPosition(0, Mode));
}

qsizetype PreviousCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode)
{
    if (Position <= 0)
        return 0;
    const qsizetype Start =
        WholeCharacter(Text, Position - (Mode == QTextLayout::SkipWords ? WordStepChars : CharStepChars));
    QTextLayout Part(Text.mid(Start, Position - Start));
    return WholeCharacter(Text, Start + Part.previousCursorPosition(int(Position - Start), Mode));
}

void LayOutSingleLine(QTextLayout& Layout, const QString& Text, const QFont& Font, Qt::LayoutDirection Direction,
                      int PreeditAt, const QString& Preedit, const QList<QTextLayout::FormatRange>& Formats)
{
    Layout.clearLayout();
    Layout.setText(Text);
    Layout.setFont(Font);
    Layout.setPreeditArea(PreeditAt, Preedit);
    Layout.setFormats(Formats);
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Direction);
    Layout.setTextOption(Option);
    Layout.setCacheEnabled(true);
    Layout.beginLayout();
    Layout.createLine();
    Layout.endLayout();
}
