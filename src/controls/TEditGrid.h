// A grid of cells in a dialog that Tab leaves like any other control: Tab and
// Shift+Tab move the focus to the next or previous control of the window,
// also from the editor of a cell (the typed text is kept). Inside the grid
// the arrow keys, and Ctrl+Tab and Ctrl+Shift+Tab, move from cell to cell.
#pragma once

#include <QTableWidget>

class TEditGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TEditGrid(QWidget* Parent = nullptr);
    TEditGrid(int Rows, int Columns, QWidget* Parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;

private:
    // Makes the next (or previous) cell current; false at the grid's end.
    bool StepCell(bool Next);
};
