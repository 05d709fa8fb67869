// Moving rows or columns of a table widget the way a grid with a fixed
// header row and a fixed first column does: the user drags a row's cell of
// the fixed first column onto another row, or a column's cell of the fixed
// header row onto another column, and the owner moves its data.
#pragma once

#include <functional>

class QTableWidget;

// Dragging a cell of column 0 (rows from FirstRow on) onto another row
// calls Moved(from row, to row).
void EnableRowMoving(QTableWidget* Grid, int FirstRow, std::function<void(int From, int To)> Moved);
// Dragging a cell of row 0 (columns from FirstCol on) onto another column
// calls Moved(from column, to column).
void EnableColumnMoving(QTableWidget* Grid, int FirstCol, std::function<void(int From, int To)> Moved);
