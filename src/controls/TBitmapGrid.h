// A picker grid: integer data values laid out row by row over a fixed
// number of columns, each cell painted by its owner (typically a preview
// picture), the selected item on a white background with a red frame.
#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <functional>

class TBitmapGrid;

// Cell states handed to the painter.
enum TGridDrawStateFlag
{
    gdSelected = 1,
    gdFocused = 2,
};

using TDrawBmpCellEvent =
    std::function<void(TBitmapGrid* Sender, QPainter& Canvas, int ACol, int ARow, int Data, const QRect& OutRect, int State)>;
using TSelectBmpCellEvent = std::function<void(TBitmapGrid* Sender, int ACol, int ARow, int Data)>;

class TBitmapGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TBitmapGrid(QWidget* Parent = nullptr);

    int ColCount() const { return FColCount; }
    // At least one column.
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    int DefaultColWidth() const { return FColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int Value);
    // The first row shown.
    int TopRow() const;
    void SetTopRow(int Row);
    // The focused cell.
    int Col() const { return FCol; }
    int Row() const { return FRow; }

    // The items in display order; the row count follows, the selection
    // stays.
    void SetDataArray(const QList<int>& Values);
    int Count() const { return int(FData.size()); }
    // The data of a cell, -1 outside the grid or beyond the last item.
    int GetCellData(int ACol, int ARow) const;

    int SelectedIndex() const { return FSelectedIndex; }
    // Selects quietly (no OnClick, no OnSelectCell); a negative index
    // clears the selection.
    void SetSelectedIndex(int Index);
    // EmptyData clears the selection; otherwise the first item with Data is
    // selected, none when no item carries it.
    void SelectData(int Data);
    int EmptyData = -1;

    // The cell rectangle in viewport coordinates.
    QRect CellRect(int ACol, int ARow) const;

    TDrawBmpCellEvent OnDrawCell;
    TSelectBmpCellEvent OnSelectCell;
    std::function<void(TBitmapGrid* Sender)> OnTopLeftChanged;
    std::function<void(TBitmapGrid* Sender)> OnClick;
    std::function<void(TBitmapGrid* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    // Asked before the focus moves to a cell: refuses cells beyond the last
    // item, else takes the cell's index as the selection.
    bool SelectCell(int ACol, int ARow);
    // Moves the focus to a cell when SelectCell allows it, scrolling it
    // into view; fires OnClick unless quiet.
    void FocusCell(int ACol, int ARow, bool ByUser);
    void UpdateScrollRange();

    QList<int> FData;
    int FColCount = 5;
    int FRowCount = 5;
    int FColWidth = 40;
    int FRowHeight = 40;
    int FCol = 0;
    int FRow = 0;
    int FSelectedIndex = -1;
    bool FQuiet = false;
};
