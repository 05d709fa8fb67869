/*
 * Forwards paint and mouse events to callbacks set by the owner; an event whose callback is unset
 * has no effect.
 */
#include "dialogs/pictures/TBilderBox.h"

#include <QMouseEvent>

TBilderBox::TBilderBox(QWidget* Parent, const char* Name) : QWidget(Parent)
{
    setObjectName(QString::fromLatin1(Name));
    // Moves without a button tell the cursor shape over the crop band.
    setMouseTracking(true);
}

void TBilderBox::paintEvent(QPaintEvent*)
{
    if (OnPaint)
        OnPaint();
}

void TBilderBox::mousePressEvent(QMouseEvent* Event)
{
    // QWidget's handler is not called, as it would ignore the press and pass it on to the parent.
    if (OnMouseDown)
        OnMouseDown(Event);
}

void TBilderBox::mouseMoveEvent(QMouseEvent* Event)
{
    if (OnMouseMove)
        OnMouseMove(Event);
}

void TBilderBox::mouseReleaseEvent(QMouseEvent* Event)
{
    if (OnMouseUp)
        OnMouseUp(Event);
}
