/*
 * Pushes a wait cursor onto Qt's stack of override cursors and pops it again, so nested objects
 * pair up.
 */
#include "foundation/runtime/TWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor()
{
    FActive = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (FActive)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor()
{
    if (FActive)
        QGuiApplication::restoreOverrideCursor();
}
