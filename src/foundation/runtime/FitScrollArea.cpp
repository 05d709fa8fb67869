#include "foundation/runtime/FitScrollArea.h"

#include <QEvent>
#include <QScrollBar>

TFitScrollArea::TFitScrollArea(QWidget* Content, QWidget* Parent) : QScrollArea(Parent)
{
    setObjectName(QStringLiteral("FitScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab goes from control to control inside, never to the area itself.
    setFocusPolicy(Qt::NoFocus);
    setWidget(Content);
}

void TFitScrollArea::SetShrinkable(bool On)
{
    if (On == FShrinkable)
        return;
    FShrinkable = On;
    updateGeometry();
}

QSize TFitScrollArea::minimumSizeHint() const
{
    const QWidget* Content = widget();
    if (!Content)
        return QScrollArea::minimumSizeHint();
    const QSize Whole = Content->minimumSizeHint().expandedTo(Content->minimumSize());
    if (!FShrinkable)
        return Whole;
    // Room for both scroll bars and a part of the contents.
    const int Bar = verticalScrollBar()->sizeHint().width();
    return Whole.boundedTo(QSize(160 + Bar, 120 + Bar));
}

QSize TFitScrollArea::sizeHint() const
{
    const QWidget* Content = widget();
    if (!Content)
        return QScrollArea::sizeHint();
    const QSize Whole = Content->sizeHint().expandedTo(Content->minimumSizeHint()).expandedTo(Content->minimumSize());
    if (!FShrinkable)
        return Whole;
    // Scrolling one way, the area keeps the room for its bar the other way.
    return Whole + QSize(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
}

bool TFitScrollArea::eventFilter(QObject* Watched, QEvent* Event)
{
    // The contents' layout changed: so does the room this area asks for.
    if (Watched == widget() && Event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(Watched, Event);
}
