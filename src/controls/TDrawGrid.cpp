#include "controls/TDrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// One pixel of grid line follows every cell.
int GridLineWidth(bool GridLines)
{
    return GridLines ? 1 : 0;
}

} // namespace

TDrawGrid::TDrawGrid(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    SetColCount(5);
    SetRowCount(5);
}

void TDrawGrid::SetColCount(int Value)
{
    Value = std::max(Value, 0);
    while (FColWidths.size() > Value)
        FColWidths.removeLast();
    while (FColWidths.size() < Value)
        FColWidths.append(FDefaultColWidth);
    FCol = std::clamp(FCol, 0, std::max(Value - 1, 0));
    UpdateScrollBars();
    Invalidate();
}

void TDrawGrid::SetRowCount(int Value)
{
    Value = std::max(Value, 0);
    while (FRowHeights.size() > Value)
        FRowHeights.removeLast();
    while (FRowHeights.size() < Value)
        FRowHeights.append(FDefaultRowHeight);
    FRow = std::clamp(FRow, 0, std::max(Value - 1, 0));
    UpdateScrollBars();
    Invalidate();
}

void TDrawGrid::SetFixedRows(int Value)
{
    FFixedRows = std::max(Value, 0);
    UpdateScrollBars();
    Invalidate();
}

void TDrawGrid::SetFixedCols(int Value)
{
    FFixedCols = std::max(Value, 0);
    UpdateScrollBars();
    Invalidate();
}

void TDrawGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = Value;
    for (int& W : FColWidths)
        W = Value;
    UpdateScrollBars();
    Invalidate();
}

void TDrawGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = Value;
    for (int& H : FRowHeights)
        H = Value;
    UpdateScrollBars();
    Invalidate();
}

int TDrawGrid::ColWidth(int Col) const
{
    return Col >= 0 && Col < FColWidths.size() ? FColWidths[Col] : FDefaultColWidth;
}

void TDrawGrid::SetColWidth(int Col, int Width)
{
    if (Col >= 0 && Col < FColWidths.size())
        FColWidths[Col] = Width;
    UpdateScrollBars();
    Invalidate();
}

int TDrawGrid::RowHeight(int Row) const
{
    return Row >= 0 && Row < FRowHeights.size() ? FRowHeights[Row] : FDefaultRowHeight;
}

void TDrawGrid::SetRowHeight(int Row, int Height)
{
    if (Row >= 0 && Row < FRowHeights.size())
        FRowHeights[Row] = Height;
    UpdateScrollBars();
    Invalidate();
}

int TDrawGrid::ColLeft(int Col) const
{
    int X = 0;
    for (int C = 0; C < Col && C < FColWidths.size(); ++C)
        X += FColWidths[C] + GridLineWidth(GridLines);
    return X;
}

int TDrawGrid::RowTop(int Row) const
{
    int Y = 0;
    for (int R = 0; R < Row && R < FRowHeights.size(); ++R)
        Y += FRowHeights[R] + GridLineWidth(GridLines);
    return Y;
}

int TDrawGrid::FixedWidth() const
{
    return ColLeft(std::min(FFixedCols, ColCount()));
}

int TDrawGrid::FixedHeight() const
{
    return RowTop(std::min(FFixedRows, RowCount()));
}

QRect TDrawGrid::CellRect(int Col, int Row) const
{
    if (Col < 0 || Row < 0 || Col >= ColCount() || Row >= RowCount())
        return {};
    int X = ColLeft(Col);
    int Y = RowTop(Row);
    if (Col >= FFixedCols)
        X -= horizontalScrollBar()->value();
    if (Row >= FFixedRows)
        Y -= verticalScrollBar()->value();
    const QRect Cell(X, Y, FColWidths[Col], FRowHeights[Row]);
    // A scrolled cell that went under the fixed cells is hidden.
    if ((Col >= FFixedCols && Cell.right() < FixedWidth()) || (Row >= FFixedRows && Cell.bottom() < FixedHeight()))
        return {};
    return Cell;
}

bool TDrawGrid::CellAt(const QPoint& Point, int& Col, int& Row) const
{
    const auto Find = [](int Pos, int FixedCount, int FixedSize, int Offset, const QList<int>& Sizes, int Gap) {
        const bool InFixed = Pos < FixedSize;
        int At = InFixed ? Pos : Pos + Offset;
        int Start = 0;
        for (int I = 0; I < Sizes.size(); ++I) {
            if ((I < FixedCount) == InFixed && At >= Start && At < Start + Sizes[I] + Gap)
                return I;
            Start += Sizes[I] + Gap;
        }
        return -1;
    };
    Col = Find(Point.x(), FFixedCols, FixedWidth(), horizontalScrollBar()->value(), FColWidths, GridLineWidth(GridLines));
    Row = Find(Point.y(), FFixedRows, FixedHeight(), verticalScrollBar()->value(), FRowHeights, GridLineWidth(GridLines));
    return Col >= 0 && Row >= 0;
}

void TDrawGrid::InvalidateCell(int Col, int Row)
{
    const QRect R = CellRect(Col, Row);
    if (!R.isEmpty())
        viewport()->update(R);
}

void TDrawGrid::Invalidate()
{
    viewport()->update();
}

void TDrawGrid::SetCurrent(int Col, int Row)
{
    FCol = std::clamp(Col, 0, std::max(ColCount() - 1, 0));
    FRow = std::clamp(Row, 0, std::max(RowCount() - 1, 0));
    ScrollIntoView(FCol, FRow);
    Invalidate();
}

bool TDrawGrid::SelectCell(int Col, int Row)
{
    if (Col < FFixedCols || Row < FFixedRows || Col >= ColCount() || Row >= RowCount())
        return false;
    bool CanSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, Col, Row, CanSelect);
    if (!CanSelect)
        return false;
    SetCurrent(Col, Row);
    return true;
}

void TDrawGrid::ScrollIntoView(int Col, int Row)
{
    if (Row >= FFixedRows && Row < RowCount()) {
        const int Top = RowTop(Row) - FixedHeight();
        const int Visible = viewport()->height() - FixedHeight();
        QScrollBar* Bar = verticalScrollBar();
        if (Top < Bar->value())
            Bar->setValue(Top);
        else if (Top + RowHeight(Row) > Bar->value() + Visible)
            Bar->setValue(Top + RowHeight(Row) - Visible);
    }
    if (Col >= FFixedCols && Col < ColCount()) {
        const int Left = ColLeft(Col) - FixedWidth();
        const int Visible = viewport()->width() - FixedWidth();
        QScrollBar* Bar = horizontalScrollBar();
        if (Left < Bar->value())
            Bar->setValue(Left);
        else if (Left + ColWidth(Col) > Bar->value() + Visible)
            Bar->setValue(Left + ColWidth(Col) - Visible);
    }
}

void TDrawGrid::UpdateScrollBars()
{
    const int ScrollWidth = ColLeft(ColCount()) - FixedWidth();
    const int ScrollHeight = RowTop(RowCount()) - FixedHeight();
    const int ViewWidth = std::max(viewport()->width() - FixedWidth(), 0);
    const int ViewHeight = std::max(viewport()->height() - FixedHeight(), 0);
    horizontalScrollBar()->setRange(0, std::max(ScrollWidth - ViewWidth, 0));
    horizontalScrollBar()->setPageStep(std::max(ViewWidth, 1));
    horizontalScrollBar()->setSingleStep(std::max(FDefaultColWidth, 1));
    verticalScrollBar()->setRange(0, std::max(ScrollHeight - ViewHeight, 0));
    verticalScrollBar()->setPageStep(std::max(ViewHeight, 1));
    verticalScrollBar()->setSingleStep(std::max(FDefaultRowHeight, 1));
}

void TDrawGrid::paintEvent(QPaintEvent*)
{
    QPainter P(viewport());
    const QColor LineColour = palette().color(QPalette::Mid);
    // Scrolled cells first, then the fixed ones over them.
    for (int Pass = 0; Pass < 2; ++Pass)
        for (int Row = 0; Row < RowCount(); ++Row)
            for (int Col = 0; Col < ColCount(); ++Col) {
                const bool Fixed = Row < FFixedRows || Col < FFixedCols;
                if (Fixed != (Pass == 1))
                    continue;
                const QRect R = CellRect(Col, Row);
                if (R.isEmpty() || !R.intersects(viewport()->rect()))
                    continue;
                unsigned State = Fixed ? unsigned(dgFixed) : 0u;
                if (!Fixed && Row == FRow && (RowSelect || Col == FCol))
                    State |= dgSelected;
                if (!Fixed && Row == FRow && Col == FCol && hasFocus())
                    State |= dgFocused;
                P.save();
                P.setClipRect(R);
                if (OnDrawCell)
                    OnDrawCell(this, P, Col, Row, R, State);
                else
                    P.fillRect(R, palette().color(Fixed ? QPalette::Button : QPalette::Base));
                P.restore();
                if (GridLines) {
                    P.setPen(LineColour);
                    P.drawLine(R.right() + 1, R.top(), R.right() + 1, R.bottom() + 1);
                    P.drawLine(R.left(), R.bottom() + 1, R.right() + 1, R.bottom() + 1);
                }
            }
}

void TDrawGrid::mousePressEvent(QMouseEvent* Event)
{
    setFocus(Qt::MouseFocusReason);
    FDragRow = FDragCol = -1;
    int Col = -1, Row = -1;
    if (Event->button() != Qt::LeftButton || !CellAt(Event->position().toPoint(), Col, Row))
        return;
    if (RowMoving && Col < FFixedCols && Row >= FFixedRows) {
        FDragRow = Row;
        return;
    }
    if (ColMoving && Row < FFixedRows && Col >= FFixedCols) {
        FDragCol = Col;
        return;
    }
    if (SelectCell(Col, Row) && OnClick)
        OnClick(this);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    const int From = FDragRow >= 0 ? FDragRow : FDragCol;
    const bool Rows = FDragRow >= 0;
    FDragRow = FDragCol = -1;
    int Col = -1, Row = -1;
    if (From < 0 || !CellAt(Event->position().toPoint(), Col, Row))
        return;
    const int To = Rows ? Row : Col;
    if (To < (Rows ? FFixedRows : FFixedCols))
        return;
    if (To == From) {
        // A click on the fixed cell without moving selects its row or
        // column.
        if (Rows ? SelectCell(std::max(FCol, FFixedCols), To) : SelectCell(To, std::max(FRow, FFixedRows)))
            if (OnClick)
                OnClick(this);
        return;
    }
    if (Rows) {
        FRowHeights.move(From, To);
        if (OnRowMoved)
            OnRowMoved(this, From, To);
    } else {
        FColWidths.move(From, To);
        if (OnColumnMoved)
            OnColumnMoved(this, From, To);
    }
    Invalidate();
}

void TDrawGrid::keyPressEvent(QKeyEvent* Event)
{
    int Col = FCol, Row = FRow;
    switch (Event->key()) {
    case Qt::Key_Up: --Row; break;
    case Qt::Key_Down: ++Row; break;
    case Qt::Key_Left: --Col; break;
    case Qt::Key_Right: ++Col; break;
    case Qt::Key_Home: Col = FFixedCols; break;
    case Qt::Key_End: Col = ColCount() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(Event); return;
    }
    if (RowSelect)
        Col = std::max(FCol, FFixedCols);
    if (SelectCell(Col, Row) && OnClick)
        OnClick(this);
}

void TDrawGrid::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TDrawGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}
