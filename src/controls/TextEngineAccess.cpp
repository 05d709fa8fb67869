#include "controls/TextEngineAccess.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtGui/private/qtextcursor_p.h>
#include <QtGui/private/qtextengine_p.h>

void KeepParagraphTextAtHand(const QTextBlock& Block)
{
    if (!Block.isValid())
        return;
    if (const QTextLayout* layout = Block.layout())
        layout->engine()->validate();
}

double CursorColumn(QTextCursor& Cursor)
{
    const QTextCursorPrivate* d = QTextCursorPrivate::getPrivate(&Cursor);
    return d ? d->x : -1;
}

void SetCursorColumn(QTextCursor& Cursor, double X)
{
    if (QTextCursorPrivate* d = QTextCursorPrivate::getPrivate(&Cursor))
        d->x = X;
}

void SetLineWidth(QTextLayout& Layout, int Line, double Width)
{
    QTextEngine* engine = Layout.engine();
    if (engine && Line >= 0 && Line < engine->lines.size())
        engine->lines[Line].width = QFixed::fromReal(Width);
}

void KeepLineUnjustified(QTextLayout& Layout, int Line)
{
    QTextEngine* engine = Layout.engine();
    if (!engine || Line < 0 || Line >= engine->lines.size())
        return;
    // taken as justified already: Qt neither stretches nor aligns it
    engine->lines[Line].justified = true;
    engine->lines[Line].gridfitted = true;
}
