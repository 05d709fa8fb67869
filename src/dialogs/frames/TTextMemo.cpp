/*
 * Extends a plain text editor into the input for a field's text. The editor separates lines by a
 * line feed alone, which FieldText widens on the way out; SetFieldText hands its text to the
 * editor as it comes. Keys and painting pass through the base class, with one key combination
 * taken out beforehand and the prompt drawn on top afterwards.
 */
#include "dialogs/frames/TTextMemo.h"

#include "controls/ButtonControls.h"
#include "platform/base/Cp1252.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

TTextMemo::TTextMemo(QWidget* Parent) : TLongTextEdit(Parent)
{
    setObjectName(QStringLiteral("MmText"));
}

QString TTextMemo::FieldText() const
{
    // in one pass: a replacement of each line break after the other moves
    // the rest of a text of megabytes again and again, at every key
    const QString& Text = this->Text();
    const qsizetype Breaks = Text.count(QLatin1Char('\n'));
    if (Breaks == 0)
        return Text;
    // Each break adds one character, so "a\nb" with 3 characters and 1 break gets 4. The buffer
    // starts uninitialized: the loop and the copy after it must together fill exactly this size.
    QString Result(Text.size() + Breaks, Qt::Uninitialized);
    QChar* Out = Result.data();
    // the lines copied whole between the breaks
    qsizetype From = 0;
    for (qsizetype Break = Text.indexOf(QLatin1Char('\n')); Break >= 0;
         From = Break + 1, Break = Text.indexOf(QLatin1Char('\n'), From)) {
        Out = std::copy(Text.constData() + From, Text.constData() + Break, Out);
        *Out++ = QLatin1Char('\r');
        *Out++ = QLatin1Char('\n');
    }
    // The rest after the last break, which is nothing when the text ends with one.
    std::copy(Text.constData() + From, Text.constData() + Text.size(), Out);
    return Result;
}

void TTextMemo::SetFieldText(const QString& Text)
{
    SetText(Text);
}

void TTextMemo::InsertSoftHyphen()
{
    InsertText(QString(SoftHyphenChar));
}

void TTextMemo::SetPrompt(const QString& Value)
{
    if (Value != FPrompt) {
        FPrompt = Value;
        viewport()->update();
    }
}

void TTextMemo::SetPromptFocused(bool Value)
{
    if (Value != FPromptFocused) {
        FPromptFocused = Value;
        viewport()->update();
    }
}

void TTextMemo::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    viewport()->update();
}

bool TTextMemo::ShowPrompt() const
{
    // Unless FPromptFocused is set, the focus alone hides the prompt, before anything is typed.
    return IsEmpty() && (!hasFocus() || FPromptFocused);
}

void TTextMemo::keyPressEvent(QKeyEvent* Event)
{
    if ((Event->modifiers() & Qt::ControlModifier) && Event->key() == Qt::Key_Minus) {
        InsertSoftHyphen();
        Event->accept();
        return;
    }
    TLongTextEdit::keyPressEvent(Event);
}

void TTextMemo::paintEvent(QPaintEvent* Event)
{
    TLongTextEdit::paintEvent(Event);
    if (!ShowPrompt() || FPrompt.isEmpty())
        return;
    QPainter Painter(viewport());
    Painter.setFont(PromptFont());
    Painter.setPen(PromptColor());
    // Any alignment other than right or centre falls back to left.
    const int Align = FAlignment == taRightJustify ? Qt::AlignRight
                      : FAlignment == taCenter     ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
    Painter.drawText(viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin),
                     Align | Qt::AlignTop | Qt::TextWordWrap, FPrompt);
}
