#include "controls/TBitmapGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TBitmapGrid::TBitmapGrid(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    UpdateScrollRange();
}

void TBitmapGrid::SetColCount(int Value)
{
    // A grid without columns has no place for any item and the item
    // arithmetic would divide by zero: one column is the least.
    Value = std::max(1, Value);
    if (Value == FColCount)
        return;
    FColCount = Value;
    FCol = std::min(FCol, FColCount - 1);
    UpdateScrollRange();
    viewport()->update();
}

void TBitmapGrid::SetDefaultColWidth(int Value)
{
    FColWidth = std::max(1, Value);
    UpdateScrollRange();
    viewport()->update();
}

void TBitmapGrid::SetDefaultRowHeight(int Value)
{
    FRowHeight = std::max(1, Value);
    UpdateScrollRange();
    viewport()->update();
}

int TBitmapGrid::TopRow() const
{
    return verticalScrollBar()->value();
}

void TBitmapGrid::SetTopRow(int Row)
{
    verticalScrollBar()->setValue(Row);
}

void TBitmapGrid::SetDataArray(const QList<int>& Values)
{
    FData = Values;
    FRowCount = int(FData.size()) / FColCount + (FData.size() % FColCount ? 1 : 0);
    FRow = std::min(FRow, std::max(0, FRowCount - 1));
    UpdateScrollRange();
    viewport()->update();
}

int TBitmapGrid::GetCellData(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return -1;
    const qsizetype Index = qsizetype(ARow) * FColCount + ACol;
    return Index < FData.size() ? FData.at(Index) : -1;
}

void TBitmapGrid::SetSelectedIndex(int Index)
{
    if (Index >= FData.size())
        Index = -1;
    if (Index == FSelectedIndex)
        return;
    FSelectedIndex = Index;
    if (Index >= 0) {
        FQuiet = true;
        try {
            FocusCell(Index % FColCount, Index / FColCount, false);
        } catch (...) {
            FQuiet = false;
            throw;
        }
        FQuiet = false;
    }
    viewport()->update();
}

void TBitmapGrid::SelectData(int Data)
{
    if (Data == EmptyData) {
        SetSelectedIndex(-1);
        return;
    }
    SetSelectedIndex(int(FData.indexOf(Data)));
}

QRect TBitmapGrid::CellRect(int ACol, int ARow) const
{
    QRect R((ACol * FColWidth) - horizontalScrollBar()->value(), (ARow - TopRow()) * FRowHeight, FColWidth,
            FRowHeight);
    if (layoutDirection() == Qt::RightToLeft)
        R.moveLeft(viewport()->width() - R.right() - 1);
    return R;
}

bool TBitmapGrid::SelectCell(int ACol, int ARow)
{
    const int Index = ACol + ARow * FColCount;
    if (Index < 0 || Index >= FData.size())
        return false;
    FSelectedIndex = Index;
    if (!FQuiet && OnSelectCell)
        OnSelectCell(this, ACol, ARow, GetCellData(ACol, ARow));
    return true;
}

void TBitmapGrid::FocusCell(int ACol, int ARow, bool ByUser)
{
    if (!SelectCell(ACol, ARow))
        return;
    FCol = ACol;
    FRow = ARow;
    // Scroll the focused row into view.
    const int Visible = std::max(1, viewport()->height() / FRowHeight);
    if (FRow < TopRow())
        SetTopRow(FRow);
    else if (FRow >= TopRow() + Visible)
        SetTopRow(FRow - Visible + 1);
    viewport()->update();
    if (ByUser && !FQuiet && OnClick)
        OnClick(this);
}

void TBitmapGrid::UpdateScrollRange()
{
    const int VisibleRows = std::max(1, viewport()->height() / FRowHeight);
    verticalScrollBar()->setRange(0, std::max(0, FRowCount - VisibleRows));
    verticalScrollBar()->setPageStep(VisibleRows);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, FColCount * FColWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(FColWidth);
}

void TBitmapGrid::paintEvent(QPaintEvent*)
{
    QPainter P(viewport());
    P.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    if (!OnDrawCell)
        return;
    const int Visible = viewport()->height() / FRowHeight + 1;
    const int Last = std::min(FRowCount, TopRow() + Visible + 1);
    for (int R = TopRow(); R < Last; ++R)
        for (int C = 0; C < FColCount; ++C) {
            QRect Cell = CellRect(C, R);
            if (!Cell.intersects(viewport()->rect()))
                continue;
            const int Index = C + R * FColCount;
            int State = 0;
            if (Index == FSelectedIndex)
                State |= gdSelected;
            if (C == FCol && R == FRow && hasFocus())
                State |= gdFocused;
            P.save();
            if (FSelectedIndex < 0) {
                Cell.adjust(4, 4, -4, -4);
            } else {
                P.fillRect(Cell, Qt::white);
                Cell.adjust(2, 2, -2, -2);
                if (State & gdSelected) {
                    P.setPen(QPen(Qt::red, 1));
                    P.setBrush(Qt::NoBrush);
                    P.drawRect(Cell.adjusted(0, 0, -1, -1));
                }
                Cell.adjust(2, 2, -2, -2);
            }
            OnDrawCell(this, P, C, R, GetCellData(C, R), Cell, State);
            P.restore();
        }
}

void TBitmapGrid::mousePressEvent(QMouseEvent* Event)
{
    setFocus(Qt::MouseFocusReason);
    QPoint Pos = Event->position().toPoint();
    if (layoutDirection() == Qt::RightToLeft)
        Pos.setX(viewport()->width() - Pos.x() - 1);
    const int X = Pos.x() + horizontalScrollBar()->value();
    if (Pos.x() < 0 || Pos.y() < 0 || X >= FColCount * FColWidth)
        return;
    const int C = X / FColWidth;
    const int R = TopRow() + Pos.y() / FRowHeight;
    // A press only moves the focus: it never starts a range selection or
    // scrolling.
    if (R < FRowCount)
        FocusCell(C, R, true);
}

void TBitmapGrid::keyPressEvent(QKeyEvent* Event)
{
    int Key = Event->key();
    const Qt::KeyboardModifiers Shift = Event->modifiers();
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == 0)
        return;
    const int Count = int(FData.size());
    if ((Key == Qt::Key_Left || Key == Qt::Key_Right) && !(Shift & Qt::ControlModifier)) {
        if (Count == 0)
            return;
        int Index;
        if (Key == Qt::Key_Left)
            Index = FSelectedIndex <= 0 ? Count - 1 : FSelectedIndex - 1;
        else
            Index = FSelectedIndex < 0 || FSelectedIndex >= Count - 1 ? 0 : FSelectedIndex + 1;
        SetSelectedIndex(Index);
        if (OnSelectCell)
            OnSelectCell(this, FCol, FRow, GetCellData(FCol, FRow));
        return;
    }
    const int Page = std::max(1, viewport()->height() / FRowHeight);
    switch (Key) {
    case Qt::Key_Up: FocusCell(FCol, std::max(0, FRow - 1), true); break;
    case Qt::Key_Down: FocusCell(FCol, std::min(FRowCount - 1, FRow + 1), true); break;
    case Qt::Key_PageUp: FocusCell(FCol, std::max(0, FRow - Page), true); break;
    case Qt::Key_PageDown: FocusCell(FCol, std::min(FRowCount - 1, FRow + Page), true); break;
    case Qt::Key_Home:
        if (Shift & Qt::ControlModifier)
            FocusCell(0, 0, true);
        else
            FocusCell(0, FRow, true);
        break;
    case Qt::Key_End:
        if (Count > 0 && (Shift & Qt::ControlModifier))
            FocusCell((Count - 1) % FColCount, (Count - 1) / FColCount, true);
        else
            FocusCell(FColCount - 1, FRow, true);
        break;
    default: QAbstractScrollArea::keyPressEvent(Event); return;
    }
}

void TBitmapGrid::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollRange();
}

void TBitmapGrid::scrollContentsBy(int, int)
{
    viewport()->update();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}
