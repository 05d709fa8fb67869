// The six tile pages of the fill dialog's "Kacheln" page, one per tile
// shape, each editing the dialog's working tile of its shape.
#pragma once

class QWidget;
class TPatternRowsPage;

// The page of tile kind Kind (0 rectangles ... 5 parquet).
TPatternRowsPage* MakeTilePage(int Kind, QWidget* Parent);
