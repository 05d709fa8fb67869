// The character grid: fixed size, mouse picks, arrow keys with wrap-around,
// the picked character drawn enlarged with a tint that follows the focus.
#include "common/Screenshot.h"
#include "controls/TCharListBox.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(CharListBox, MouseAndArrowKeysPickCharacters)
{
    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    auto* Grid = new TCharListBox(&Window);
    auto* Other = new QLineEdit(&Window);
    Layout->addWidget(Grid);
    Layout->addWidget(Other);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_EQ(Grid->size(), QSize(664, 199));
    EXPECT_EQ(Grid->SelectedChar(), 0);
    EXPECT_EQ(Grid->CellRect(32), QRect(12, 12, 20, 25));
    EXPECT_EQ(Grid->CellRect(255), QRect(12 + 31 * 20, 12 + 6 * 25, 20, 25));

    QTest::mouseClick(Grid, Qt::LeftButton, Qt::NoModifier, Grid->CellRect('A').center());
    EXPECT_EQ(Grid->SelectedChar(), 'A');
    EXPECT_TRUE(Grid->hasFocus());
    // A press on the margin picks the nearest cell.
    QTest::mouseClick(Grid, Qt::LeftButton, Qt::NoModifier, QPoint(3, 195));
    EXPECT_EQ(Grid->SelectedChar(), 224);

    const struct
    {
        int From;
        Qt::Key Key;
        int To;
    } Moves[] = {
        {255, Qt::Key_Right, 32}, {32, Qt::Key_Left, 255}, {40, Qt::Key_Up, 232}, {232, Qt::Key_Down, 40},
        {0, Qt::Key_Right, 32},   {0, Qt::Key_Left, 255},  {0, Qt::Key_Up, 32},   {100, Qt::Key_Down, 132},
    };
    for (const auto& M : Moves) {
        Grid->SetSelectedChar(quint8(M.From));
        QTest::keyClick(Grid, M.Key);
        EXPECT_EQ(Grid->SelectedChar(), M.To) << M.From << " " << M.Key;
    }

    Grid->SetSelectedChar('M');
    const QImage Focused = SaveScreenshot(Grid, QStringLiteral("char-grid-focused"));
    Other->setFocus();
    QTest::qWait(20);
    const QImage Unfocused = SaveScreenshot(Grid, QStringLiteral("char-grid-unfocused"));
    const QRect Cell = Grid->CellRect('M');
    // A corner of the enlarged box: highlight tint with the focus, yellow
    // without it.
    const QColor WithFocus = Focused.pixelColor(Cell.x() - 8, Cell.y() - 8);
    const QColor WithoutFocus = Unfocused.pixelColor(Cell.x() - 8, Cell.y() - 8);
    EXPECT_NE(WithFocus, WithoutFocus);
    EXPECT_GT(WithoutFocus.red(), WithoutFocus.blue() + 20);
    EXPECT_GT(WithoutFocus.green(), WithoutFocus.blue() + 20);
}

TEST(CharListBox, WithoutASelectionEveryCellIsPlain)
{
    TCharListBox Grid;
    Grid.SetFontName(QStringLiteral("Liberation Serif"));
    const QImage Picture = Grid.grab().toImage();
    // The grid area is white, its lines grey, and no cell is tinted.
    for (int Code : {32, 77, 200, 255}) {
        const QRect Cell = Grid.CellRect(quint8(Code));
        EXPECT_EQ(Picture.pixelColor(Cell.x() + 2, Cell.y() + 2), QColor(Qt::white)) << Code;
    }
    EXPECT_EQ(Picture.pixelColor(12 + 20, 12 + 5), QColor(0x80, 0x80, 0x80));
}
