// Files dragged from a file manager and dropped on a widget, as the window
// system delivers the drag's events.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Drags Paths over the middle of W and drops them there; false when W did
// not take the drag (nothing is dropped then).
inline bool DropFilesOnWidget(QWidget* W, const QStringList& Paths)
{
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& P : Paths)
        Urls << QUrl::fromLocalFile(P);
    Data.setUrls(Urls);
    const QPointF At(W->width() / 2.0, W->height() / 2.0);
    QDragEnterEvent Enter(At.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDragMoveEvent Move(At.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &Move);
    QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &Drop);
    return true;
}
