// The keyboard in the controls that hold text and cells: Tab leaves a memo
// and a grid as it leaves every other control, Ctrl+Tab and the arrow keys
// move between a grid's cells, and the letters underlined in a menu lead
// to one item each.
#include "controls/Accelerators.h"
#include "controls/ButtonControls.h"
#include "controls/TEditGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with an edit before and after the control under test, shown and
// active so that the focus moves as the user moves it.
struct TFocusRow
{
    QWidget Window;
    QLineEdit* Before = new QLineEdit(&Window);
    QLineEdit* After = nullptr;
    explicit TFocusRow(QWidget* Control)
    {
        auto* Layout = new QVBoxLayout(&Window);
        Layout->addWidget(Before);
        Control->setParent(&Window);
        Layout->addWidget(Control);
        After = new QLineEdit(&Window);
        Layout->addWidget(After);
        Window.show();
        QApplication::setActiveWindow(&Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
};

void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QWidget* Focused = QApplication::focusWidget();
    ASSERT_NE(Focused, nullptr);
    QTest::keyClick(Focused, Key, Modifiers);
    QApplication::processEvents();
}

} // namespace

TEST(KeyboardControls, TabPassesThroughAPromptMemoAndLeavesItsTextAlone)
{
    auto* Memo = new TPromptMemo;
    Memo->setPlainText(QStringLiteral("Erste Zeile\nzweite Zeile"));
    TFocusRow Row(Memo);
    Row.Before->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Memo);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Row.After);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Memo);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Row.Before);
    EXPECT_EQ(Memo->toPlainText(), QStringLiteral("Erste Zeile\nzweite Zeile"));
    // Typing and Return still write into the memo.
    Memo->setFocus(Qt::TabFocusReason);
    Memo->moveCursor(QTextCursor::End);
    QTest::keyClick(Memo, Qt::Key_Return);
    QTest::keyClicks(Memo, QStringLiteral("dritte"));
    EXPECT_EQ(Memo->toPlainText(), QStringLiteral("Erste Zeile\nzweite Zeile\ndritte"));
}

TEST(KeyboardControls, TabLeavesAGridAndCtrlTabMovesBetweenItsCells)
{
    auto* Grid = new TEditGrid(2, 3);
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 3; ++C)
            Grid->setItem(R, C, new QTableWidgetItem(QStringLiteral("%1/%2").arg(R).arg(C)));
    TFocusRow Row(Grid);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Row.Before->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Grid);
    Grid->setCurrentCell(0, 0);

    // Inside: the arrow keys and Ctrl+Tab move the current cell.
    PressKey(Qt::Key_Right);
    EXPECT_EQ(Grid->currentColumn(), 1);
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Grid->currentColumn(), 2);
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Grid->currentRow(), 1);
    EXPECT_EQ(Grid->currentColumn(), 0);
    PressKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid->currentRow(), 0);
    EXPECT_EQ(Grid->currentColumn(), 2);
    EXPECT_EQ(QApplication::focusWidget(), Grid);

    // Tab and Shift+Tab leave it, wherever the current cell is.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Row.After);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Grid);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Row.Before);
}

TEST(KeyboardControls, TabLeavesAGridFromTheEditorOfACellAndKeepsWhatWasTyped)
{
    auto* Grid = new TEditGrid(2, 2);
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 2; ++C)
            Grid->setItem(R, C, new QTableWidgetItem(QString()));
    TFocusRow Row(Grid);
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid->setFocus(Qt::TabFocusReason);
    Grid->setCurrentCell(0, 0);
    QApplication::processEvents();

    // With Ctrl the editor's Tab goes on to the next cell and edits it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Eins"));
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Grid->item(0, 0)->text(), QStringLiteral("Eins"));
    EXPECT_EQ(Grid->currentColumn(), 1);
    EXPECT_TRUE(Grid->isAncestorOf(QApplication::focusWidget()));

    // Without, the focus leaves the grid with the text taken.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zwei"));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Row.After);
    EXPECT_EQ(Grid->item(0, 1)->text(), QStringLiteral("Zwei"));
    EXPECT_EQ(Grid->currentColumn(), 1);

    // Shift+Tab from an editor goes back to the control before the grid.
    Grid->setFocus(Qt::TabFocusReason);
    Grid->setCurrentCell(1, 0);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Drei"));
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Row.Before);
    EXPECT_EQ(Grid->item(1, 0)->text(), QStringLiteral("Drei"));
}

TEST(KeyboardControls, EveryLetterOfAMenuLeadsToOneItem)
{
    struct TCase
    {
        QStringList Captions;
        bool AddMissing;
        QStringList Expected;
    };
    const TCase Cases[] = {
        // The first item keeps its letter, a later one takes its next free one.
        {{"&Datei", "&Bearbeiten", "&Anzeige", "&Datenquelle", "Verwaltung", "&?"},
         false,
         {"&Datei", "&Bearbeiten", "&Anzeige", "Da&tenquelle", "Verwaltung", "&?"}},
        // Upper and lower case are one letter; "&&" is an ampersand.
        {{"&Exportieren", "Drucker &einrichten", "Text && &Schrift", "&sichern"},
         false,
         {"&Exportieren", "&Drucker einrichten", "Text && &Schrift", "s&ichern"}},
        // Items without a letter get one only when asked.
        {{"Text", "Textformatierung", "Schatten"}, true, {"&Text", "T&extformatierung", "&Schatten"}},
        {{"Text", "Textformatierung"}, false, {"Text", "Textformatierung"}},
    };
    for (const TCase& Case : Cases) {
        QMenu Menu;
        for (const QString& Caption : Case.Captions)
            Menu.addAction(Caption);
        Menu.addSeparator();
        MakeAcceleratorsUnique(&Menu, Case.AddMissing);
        QStringList Shown;
        for (QAction* A : Menu.actions())
            if (!A->isSeparator())
                Shown << A->text();
        EXPECT_EQ(Shown, Case.Expected) << Case.Captions.join(QLatin1Char('|')).toStdString();
    }
}

TEST(KeyboardControls, AMenuBarAndMenusWhoseItemsChangeKeepTheirLettersUnique)
{
    QWidget Window;
    QMenuBar Bar(&Window);
    QMenu* File = Bar.addMenu(QStringLiteral("&Datei"));
    Bar.addMenu(QStringLiteral("&Datenquelle"));
    QAction* First = File->addAction(QStringLiteral("&Neu"));
    QAction* Later = File->addAction(QString());
    KeepMenuAcceleratorsUnique(&Window);
    EXPECT_EQ(Bar.actions().at(1)->text(), QStringLiteral("D&atenquelle"));
    // An item that changes its caption to a taken letter gets another when
    // the menu opens.
    Later->setText(QStringLiteral("&Nochmals"));
    emit File->aboutToShow();
    EXPECT_EQ(First->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(Later->text(), QStringLiteral("N&ochmals"));
}
