/*
 * Checks a progress bar and a thin progress line that is drawn along the top of the active window.
 * The bar is tried on its own, first for ranges and positions, then for the marquee, whose block
 * moves only while events are processed. The line is a single object shared by the whole program:
 * Start sets the step count, later steps move it, and a global pointer can send its progress to a
 * bar instead. That pointer and the line outlive a test, so the last test clears the one and hides
 * the other.
 */
#include "controls/TExtProgressBar.h"
#include "controls/TProgressLine.h"
#include "foundation/runtime/Basics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop for the time instead of sleeping, since timers, and with them the marquee,
// fire only while events are processed.
void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Gives the message of the program's own exception, or an empty string when nothing was thrown.
// Exceptions of other types pass through and fail the test.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(TExtProgressBar, RangeChecksAndPositions)
{
    TExtProgressBar bar;
    EXPECT_EQ(bar.width(), 150);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Step(), 10);
    EXPECT_EQ(MessageOf([&] { bar.SetMax(-1); }), QString::fromUtf8("Eigenschaft TExtProgressBar außerhalb des gültigen Bereichs"));
    // The refused value must leave the old maximum in place.
    EXPECT_EQ(bar.Max(), 100);
    bar.SetPosition(50);
    EXPECT_EQ(bar.value(), 50);
    bar.SetPosition(100);
    EXPECT_EQ(bar.value(), 100);
    // A position beyond the range is cut to the maximum without an exception, unlike a bad
    // maximum.
    bar.SetPosition(250);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetMax(200);
    bar.StepIt();
    // The step of 10 starts from the cut position: 100 + 10 = 110, not 250 + 10.
    EXPECT_EQ(bar.Position(), 110);
    bar.SetMin(150);
    EXPECT_EQ(bar.Position(), 150);
    // Lowering the minimum moves the position to the new minimum; raising
    // the maximum keeps it.
    bar.SetPosition(180);
    bar.SetMin(20);
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(bar.value(), 20);
    bar.SetPosition(120);
    bar.SetRange(20, 300);
    EXPECT_EQ(bar.Position(), 120);

    // With false as second argument the bar has limits of 0 to 65535 and throws for values beyond
    // them, where the other bar cuts the position. The limit itself is still accepted.
    TExtProgressBar old(nullptr, false);
    EXPECT_EQ(MessageOf([&] { old.SetPosition(70000); }), "Wert muss zwischen 0 und 65535 liegen");
    EXPECT_EQ(MessageOf([&] { old.SetMax(70000); }), "Wert muss zwischen 0 und 65535 liegen");
    EXPECT_EQ(old.Max(), 100);
    old.SetMax(65535);
    old.SetPosition(65535);
    EXPECT_EQ(old.Position(), 65535);
}

TEST(TExtProgressBar, MarqueeRunsOnTheUserInterfaceThread)
{
    TExtProgressBar bar;
    bar.resize(202, 12); // marquee picture 200 wide, block 50
    bar.show();
    EXPECT_FALSE(bar.MarqueeRunning());
    bar.SetMarquee(true);
    EXPECT_TRUE(bar.MarqueeRunning());
    // The block starts with its left edge at the picture's width, just out of sight, so the first
    // step already wraps it round.
    EXPECT_EQ(bar.MarqueeBlockX(), 200);
    bar.SetMarquee(true); // unchanged: still the one animation
    EXPECT_TRUE(bar.MarqueeRunning());

    // The block leaves at the right edge and re-enters at -(W / 4).
    bar.MarqueeStep();
    EXPECT_EQ(bar.MarqueeBlockX(), -50);
    bar.MarqueeStep();
    EXPECT_EQ(bar.MarqueeBlockX(), -49);
    // The calls run without the event loop, so the timer adds no steps of its own and the count is
    // exact: -49 + 100 = 51.
    for (int i = 0; i < 100; ++i)
        bar.MarqueeStep();
    EXPECT_EQ(bar.MarqueeBlockX(), 51);
    const QImage shot = bar.grab().toImage();
    // The 1 is the bar's frame. The block is 50 wide, so 10 pixels in lies inside it and 60 pixels
    // in lies behind it.
    EXPECT_EQ(shot.pixelColor(1 + 51 + 10, 6), QColor(0, 0x80, 0)); // inside the block
    EXPECT_NE(shot.pixelColor(1 + 51 + 60, 6), QColor(0, 0x80, 0)); // after it

    // With interval 0 the block advances every 10 ms.
    const int start = bar.MarqueeBlockX();
    Wait(120);
    EXPECT_GT(bar.MarqueeBlockX(), start);
    bar.SetMarquee(false);
    EXPECT_FALSE(bar.MarqueeRunning());
    const int stopped = bar.MarqueeBlockX();
    Wait(40);
    EXPECT_EQ(bar.MarqueeBlockX(), stopped);
}

TEST(TProgressLine, PercentagesAndTargets)
{
    TProgressLine& line = ProgressLine();
    QWidget window;
    window.resize(300, 100);
    window.show();
    // The line picks the active window as its target at Start, so the window has to be active
    // before that.
    QApplication::setActiveWindow(&window);
    Wait(20);
    ASSERT_EQ(QApplication::activeWindow(), &window);

    line.Start(0, true, false);
    // A count of 0 is raised to 1, which keeps the percentage from dividing by zero.
    EXPECT_EQ(line.StepCount(), 1);
    line.Start(3, true, false);
    EXPECT_EQ(line.TargetWindow(), &window);
    struct Step { int percent; int length; };
    // The length follows from the rounded percentage, not from the exact share: two of three steps
    // are 67 percent, and 67 percent of 300 pixels are 201, not 200.
    const Step steps[] = {{33, 99}, {67, 201}, {100, 300}};
    for (const Step& s : steps) {
        line.StepIt();
        EXPECT_EQ(line.GetPercent(), s.percent);
        EXPECT_EQ(line.LineLength(), s.length);
    }
    line.StepIt(); // beyond the step count: nothing
    EXPECT_EQ(line.Position(), 3);
    // One of three steps gives 99 pixels. Column 50 lies on the line and column 150 beyond it; the
    // line covers rows 0 and 1 only.
    line.SetPosition(1);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 0), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(50, 1), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(150, 0), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(50, 2), QColor(255, 0, 0));

    // The file routines step the same line.
    line.Start(200, true, false);
    ProgressLineStepHook();
    ProgressLineStepHook();
    EXPECT_EQ(line.Position(), 2);
    EXPECT_EQ(line.GetPercent(), 1); // 1.0 exactly
    line.SetPosition(1);
    EXPECT_EQ(line.GetPercent(), 0); // 0.5 rounds to even

    // With the status window's bar the progress shows there.
    TExtProgressBar bar;
    bar.SetMarquee(true);
    // From here on Start and the steps work on the bar: a running marquee is switched off, the
    // maximum is 100, and positions arrive as percentages, so 1 of 4 steps shows as 25.
    ProgressBarTarget = &bar;
    line.Start(4, true, false);
    EXPECT_FALSE(bar.Marquee());
    EXPECT_EQ(bar.Max(), 100);
    line.StepIt();
    EXPECT_EQ(bar.Position(), 25);
    line.SetPosition(3);
    EXPECT_EQ(bar.Position(), 75);
    // The bar is local to the test, so the global pointer must not keep its address after the end.
    ProgressBarTarget = nullptr;
    line.Hide();
    EXPECT_EQ(line.LineLength(), 0);
}
