// A grid whose cells its owner paints: columns and rows of their own
// widths and heights, an optional fixed header row and fixed first column
// that do not scroll, a current cell (or whole row), and rows or columns
// that the user moves by dragging their fixed cell onto another place.
#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <functional>

class TDrawGrid;

// Cell states handed to the painter.
enum TDrawGridState : unsigned
{
    dgSelected = 1,
    dgFocused = 2,
    dgFixed = 4,
};

class TDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TDrawGrid(QWidget* Parent = nullptr);

    int ColCount() const { return int(FColWidths.size()); }
    void SetColCount(int Value);
    int RowCount() const { return int(FRowHeights.size()); }
    void SetRowCount(int Value);
    // Fixed rows and columns (0 or more) stay in place while the rest
    // scrolls.
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int ColWidth(int Col) const;
    void SetColWidth(int Col, int Width);
    int RowHeight(int Row) const;
    void SetRowHeight(int Row, int Height);
    // The whole current row is drawn selected.
    bool RowSelect = false;
    // Dragging a cell of the fixed column onto another row moves the row;
    // dragging a cell of the fixed row onto another column moves the
    // column.
    bool RowMoving = false;
    bool ColMoving = false;
    bool GridLines = true;

    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // Makes a cell current without asking OnSelectCell; scrolls it into
    // view.
    void SetCurrent(int Col, int Row);
    // As a click does: asks OnSelectCell, then makes the cell current.
    bool SelectCell(int Col, int Row);

    // The cell's rectangle in viewport coordinates (empty when hidden by
    // scrolling); the cell at a viewport point, false outside the cells.
    QRect CellRect(int Col, int Row) const;
    bool CellAt(const QPoint& Point, int& Col, int& Row) const;
    // Repaints one cell or everything.
    void InvalidateCell(int Col, int Row);
    void Invalidate();

    std::function<void(TDrawGrid* Sender, QPainter& Canvas, int Col, int Row, const QRect& Rect, unsigned State)>
        OnDrawCell;
    // Asked before a cell becomes current; CanSelect false refuses it.
    std::function<void(TDrawGrid* Sender, int Col, int Row, bool& CanSelect)> OnSelectCell;
    // After the user dragged a row or a column (grid indexes) to its new
    // place; the owner reorders its data.
    std::function<void(TDrawGrid* Sender, int FromIndex, int ToIndex)> OnRowMoved;
    std::function<void(TDrawGrid* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
    std::function<void(TDrawGrid* Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    int ColLeft(int Col) const;
    int RowTop(int Row) const;
    int FixedWidth() const;
    int FixedHeight() const;
    void UpdateScrollBars();
    void ScrollIntoView(int Col, int Row);

    QList<int> FColWidths;
    QList<int> FRowHeights;
    int FFixedRows = 1;
    int FFixedCols = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FRow = 0;
    int FCol = 0;
    // The fixed cell a drag started on: a row (column 0) or a column.
    int FDragRow = -1;
    int FDragCol = -1;
};
