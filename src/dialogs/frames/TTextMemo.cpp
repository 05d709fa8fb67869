#include "dialogs/frames/TTextMemo.h"

#include "platform/base/Cp1252.h"

#include <QKeyEvent>
#include <QTextDocument>

TTextMemo::TTextMemo(QWidget* Parent) : TPromptMemo(Parent)
{
    setObjectName(QStringLiteral("MmText"));
}

QString TTextMemo::FieldText() const
{
    QString Text = document()->toRawText();
    Text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    Text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return Text;
}

void TTextMemo::SetFieldText(const QString& Text)
{
    QString Plain = Text;
    Plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(Plain);
}

void TTextMemo::InsertSoftHyphen()
{
    textCursor().insertText(QString(SoftHyphenChar));
}

void TTextMemo::keyPressEvent(QKeyEvent* Event)
{
    if ((Event->modifiers() & Qt::ControlModifier) && Event->key() == Qt::Key_Minus) {
        InsertSoftHyphen();
        Event->accept();
        return;
    }
    TPromptMemo::keyPressEvent(Event);
}
