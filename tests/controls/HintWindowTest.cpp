#include "controls/HintWindow.h"

#include <QWidget>
#include <gtest/gtest.h>

// Time is run forward by firing the pending timer by hand after checking
// its delay, so the test waits for nothing.
TEST(HintWindow, ShowsAndHidesAfterItsDelays)
{
    QWidget dialog;
    QWidget first(&dialog), second(&dialog);
    TMyHintWindow hint;
    bool active = true;
    hint.ApplicationActive = [&] { return active; };
    bool overProgram = true;
    hint.OverProgramWindow = [&](const QPoint&) { return overProgram; };

    hint.ShowHintFor(&first, "Option ist nur bei~einzeiligem Text verfügbar!", 0xA6A6FF);
    EXPECT_FALSE(hint.isVisible());
    ASSERT_TRUE(hint.TimerActive());
    EXPECT_EQ(hint.TimerMode(), TMyHintWindow::tmShow);
    EXPECT_EQ(hint.TimerDelay(), 500);
    hint.HintTimerFired();
    EXPECT_TRUE(hint.isVisible());
    EXPECT_TRUE(hint.HintShowing());
    EXPECT_EQ(hint.text(), "Option ist nur bei\neinzeiligem Text verfügbar!");
    EXPECT_EQ(hint.palette().color(QPalette::Window), QColor(0xFF, 0xA6, 0xA6));
    EXPECT_EQ(hint.TimerMode(), TMyHintWindow::tmHide);
    EXPECT_EQ(hint.TimerDelay(), 62500);

    // The same control again changes nothing, not even the text.
    hint.ShowHintFor(&first, "anders", 0x00FF00);
    EXPECT_EQ(hint.HintText(), "Option ist nur bei~einzeiligem Text verfügbar!");

    // Another control while a hint shows: at once, with the new text and colour.
    hint.ShowHintFor(&second, "Zweite", 0x1FFFFFFF);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.text(), "Zweite");
    EXPECT_EQ(hint.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE0));
    EXPECT_EQ(hint.HintedControl(), &second);

    // The hide timer ends the hint; the control stays hinted.
    hint.HintTimerFired();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(hint.HintedControl(), &second);

    // The watcher cancels as soon as the cursor has left the program's windows.
    // Hiding kept HintShowing, so the next hint shows at once.
    hint.CancelHint();
    hint.ShowHintFor(&first, "Erste", 0x1FFFFFFF);
    EXPECT_TRUE(hint.isVisible());
    hint.WatcherTick(QPoint(5, 5));
    EXPECT_TRUE(hint.isVisible());
    overProgram = false;
    hint.WatcherTick(QPoint(5, 5));
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(hint.HintedControl(), nullptr);
    EXPECT_FALSE(hint.TimerActive());

    // Not in the foreground: nothing shows, and the next attempt waits the full pause.
    active = false;
    hint.ShowHintFor(&second, "Zweite", 0x1FFFFFFF);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(hint.HintShowing());
    hint.ShowHintFor(&first, "Erste", 0x1FFFFFFF);
    EXPECT_EQ(hint.TimerDelay(), 500);
}
