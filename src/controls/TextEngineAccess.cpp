#include "controls/TextEngineAccess.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtGui/private/qtextengine_p.h>

void KeepParagraphTextAtHand(const QTextBlock& Block)
{
    if (!Block.isValid())
        return;
    if (const QTextLayout* layout = Block.layout())
        layout->engine()->validate();
}
