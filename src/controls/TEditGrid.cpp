#include "controls/TEditGrid.h"

#include <QGuiApplication>
#include <QKeyEvent>

TEditGrid::TEditGrid(QWidget* Parent) : TEditGrid(0, 0, Parent)
{
}

TEditGrid::TEditGrid(int Rows, int Columns, QWidget* Parent) : QTableWidget(Rows, Columns, Parent)
{
    setTabKeyNavigation(false);
}

bool TEditGrid::StepCell(bool Next)
{
    const QModelIndex Current = currentIndex();
    const QModelIndex Moved = moveCursor(Next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!Moved.isValid() || Moved == Current)
        return false;
    setCurrentIndex(Moved);
    return true;
}

void TEditGrid::keyPressEvent(QKeyEvent* Event)
{
    const bool Tab = Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab;
    if (Tab && (Event->modifiers() & Qt::ControlModifier)) {
        StepCell(Event->key() == Qt::Key_Tab && !(Event->modifiers() & Qt::ShiftModifier));
        Event->accept();
        return;
    }
    QTableWidget::keyPressEvent(Event);
}

void TEditGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // The editor's Tab asks for the next cell: with Ctrl held it gets it,
    // without, the focus leaves the grid.
    const bool Step = Hint == QAbstractItemDelegate::EditNextItem || Hint == QAbstractItemDelegate::EditPreviousItem;
    if (!Step || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        QTableWidget::closeEditor(Editor, Hint);
        return;
    }
    QTableWidget::closeEditor(Editor, QAbstractItemDelegate::NoHint);
    QWidget::focusNextPrevChild(Hint == QAbstractItemDelegate::EditNextItem);
}
