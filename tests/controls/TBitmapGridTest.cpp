// The bitmap grid as the shape picker uses it: items row by row, the
// selection moved by mouse and arrow keys (with wrap-around), empty cells
// refused, quiet selection by data, a white background with a red frame.
#include "common/Screenshot.h"
#include "controls/TBitmapGrid.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TGridScene
{
    TBitmapGrid Grid;
    QList<int> Selected;  // data reported by OnSelectCell
    int Clicks = 0;

    explicit TGridScene(int Items = 10, int Columns = 4)
    {
        Grid.SetColCount(Columns);
        QList<int> Data;
        for (int I = 0; I < Items; ++I)
            Data += 100 + I;
        Grid.SetDataArray(Data);
        Grid.resize(Columns * 40 + 20, 3 * 40 + 4);
        Grid.OnDrawCell = [](TBitmapGrid*, QPainter& P, int, int, int Data, const QRect& R, int) {
            if (Data >= 0) {
                P.fillRect(R, QColor(0, 0, 200));
                P.setPen(Qt::white);
                P.drawText(R, Qt::AlignCenter, QString::number(Data));
            }
        };
        Grid.OnSelectCell = [this](TBitmapGrid*, int, int, int Data) { Selected += Data; };
        Grid.OnClick = [this](TBitmapGrid*) { ++Clicks; };
        Grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        Grid.setFocus();
    }
    void ClickCell(int C, int R)
    {
        QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::NoModifier, Grid.CellRect(C, R).center());
    }
    void Key(Qt::Key K) { QTest::keyClick(&Grid, K); }
};

} // namespace

TEST(BitmapGrid, ItemsFillRowsAndEmptyCellsCannotBeChosen)
{
    TGridScene S;
    EXPECT_EQ(S.Grid.RowCount(), 3);
    EXPECT_EQ(S.Grid.GetCellData(1, 2), 109);
    EXPECT_EQ(S.Grid.GetCellData(2, 2), -1);
    EXPECT_EQ(S.Grid.GetCellData(4, 0), -1);
    EXPECT_EQ(S.Grid.GetCellData(0, 3), -1);

    S.ClickCell(2, 1);
    EXPECT_EQ(S.Grid.SelectedIndex(), 6);
    EXPECT_EQ(S.Selected, QList<int>{106});
    EXPECT_EQ(S.Clicks, 1);
    S.ClickCell(3, 2);  // beyond the last item
    EXPECT_EQ(S.Grid.SelectedIndex(), 6);
    S.Key(Qt::Key_Down);  // row 2 of column 2 holds no item either
    EXPECT_EQ(S.Grid.SelectedIndex(), 6);
    S.Key(Qt::Key_Up);
    EXPECT_EQ(S.Grid.SelectedIndex(), 2);
}

TEST(BitmapGrid, ArrowKeysWrapAround)
{
    TGridScene S;
    S.Key(Qt::Key_Left);  // no selection: the last item
    EXPECT_EQ(S.Grid.SelectedIndex(), 9);
    EXPECT_EQ(S.Grid.Col(), 1);
    EXPECT_EQ(S.Grid.Row(), 2);
    S.Key(Qt::Key_Right);
    EXPECT_EQ(S.Grid.SelectedIndex(), 0);
    S.Key(Qt::Key_Left);
    EXPECT_EQ(S.Grid.SelectedIndex(), 9);
    S.Key(Qt::Key_Left);
    EXPECT_EQ(S.Grid.SelectedIndex(), 8);
    EXPECT_EQ(S.Selected, (QList<int>{109, 100, 109, 108}));
}

TEST(BitmapGrid, SelectingByDataIsQuietAndPaintsTheFrame)
{
    TGridScene S;
    const QImage None = SaveScreenshot(&S.Grid, QStringLiteral("bitmap-grid-none"));
    S.Grid.SelectData(105);
    EXPECT_EQ(S.Grid.SelectedIndex(), 5);
    EXPECT_TRUE(S.Selected.isEmpty());
    EXPECT_EQ(S.Clicks, 0);
    const QImage Picked = SaveScreenshot(&S.Grid, QStringLiteral("bitmap-grid-selected"));
    const QRect Cell = S.Grid.CellRect(1, 1).translated(S.Grid.viewport()->pos());
    // The selected cell: white edge, red frame, then the owner's picture.
    EXPECT_EQ(QColor(Picked.pixel(Cell.left() + 1, Cell.center().y())), QColor(Qt::white));
    EXPECT_EQ(QColor(Picked.pixel(Cell.left() + 2, Cell.center().y())), QColor(Qt::red));
    EXPECT_EQ(QColor(Picked.pixel(Cell.center())), QColor(0, 0, 200));
    // Without a selection there is no white background.
    EXPECT_NE(QColor(None.pixel(Cell.left() + 1, Cell.center().y())), QColor(Qt::white));

    S.Grid.SelectData(4711);
    EXPECT_EQ(S.Grid.SelectedIndex(), -1);
    const QImage Cleared = S.Grid.grab().toImage();
    EXPECT_NE(QColor(Cleared.pixel(Cell.left() + 1, Cell.center().y())), QColor(Qt::white));
}

// A grid of zero columns keeps one column, so the items still have rows.
TEST(BitmapGrid, ZeroColumnsMeansOneColumn)
{
    TBitmapGrid Grid;
    Grid.SetColCount(0);
    EXPECT_EQ(Grid.ColCount(), 1);
    Grid.SetDataArray({1, 2, 3});
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.GetCellData(0, 2), 3);
    Grid.SetSelectedIndex(2);
    EXPECT_EQ(Grid.Row(), 2);
}
