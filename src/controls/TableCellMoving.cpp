#include "controls/TableCellMoving.h"

#include <QMouseEvent>
#include <QTableWidget>

namespace {

class TCellMover : public QObject
{
public:
    TCellMover(QTableWidget* Grid, bool Rows, int First, std::function<void(int, int)> Moved)
        : QObject(Grid), FGrid(Grid), FRows(Rows), FFirst(First), FMoved(std::move(Moved))
    {
        Grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FGrid->viewport())
            return false;
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            const int Index = MovableAt(Mouse->position().toPoint());
            if (Mouse->button() != Qt::LeftButton || Index < 0)
                return false;
            // The press still reaches the grid, so a click on a fixed cell
            // keeps making its row or column current.
            FFrom = Index;
            FGrid->viewport()->setCursor(FRows ? Qt::SizeVerCursor : Qt::SizeHorCursor);
            return false;
        }
        case QEvent::MouseMove:
            return FFrom >= 0;
        case QEvent::MouseButtonRelease: {
            if (FFrom < 0)
                return false;
            const int From = FFrom;
            FFrom = -1;
            FGrid->viewport()->unsetCursor();
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            const int To = FRows ? FGrid->rowAt(At.y()) : FGrid->columnAt(At.x());
            if (To < FFirst || To == From)
                return false;
            FMoved(From, To);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The row or column whose fixed cell lies at Pos, or -1.
    int MovableAt(const QPoint& Pos) const
    {
        const int Row = FGrid->rowAt(Pos.y());
        const int Col = FGrid->columnAt(Pos.x());
        if (Row < 0 || Col < 0)
            return -1;
        if (FRows)
            return Col == 0 && Row >= FFirst ? Row : -1;
        return Row == 0 && Col >= FFirst ? Col : -1;
    }

    QTableWidget* FGrid;
    bool FRows;
    int FFirst;
    std::function<void(int, int)> FMoved;
    int FFrom = -1;
};

} // namespace

void EnableRowMoving(QTableWidget* Grid, int FirstRow, std::function<void(int From, int To)> Moved)
{
    new TCellMover(Grid, true, FirstRow, std::move(Moved));
}

void EnableColumnMoving(QTableWidget* Grid, int FirstCol, std::function<void(int From, int To)> Moved)
{
    new TCellMover(Grid, false, FirstCol, std::move(Moved));
}
