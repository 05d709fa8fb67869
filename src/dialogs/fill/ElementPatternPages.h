// The pages of the element patterns: flowers, polygons and stars, circles
// and rays, each editing the dialog's working pattern of its kind.
#pragma once

class QWidget;
class TPatternRowsPage;

TPatternRowsPage* MakeFlowerPage(QWidget* Parent);
TPatternRowsPage* MakeStarPage(QWidget* Parent);
TPatternRowsPage* MakeCirclesPage(QWidget* Parent);
TPatternRowsPage* MakeRaysPage(QWidget* Parent);
