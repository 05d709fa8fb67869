/*
 * Drives a TCheckPageControl with synthetic mouse events and direct calls, then reads back the
 * active page, the tick states, the callbacks, the tab geometry and a rendered picture. ClickAt
 * delivers its events straight to the control, so the expectations can follow at once. Each test
 * builds its own control, and within a test the steps build on the state left by the earlier ones.
 * The scrolling test also switches the shared repeat timer to simulated time and has to switch it
 * back.
 */
#include "controls/ButtonPictures.h"
#include "controls/CheckPageControl.h"
#include "controls/RepeatTimer.h"
#include "controls/TMyImageList.h"
#include "controls/Panels.h"
#include "foundation/runtime/TList.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <gtest/gtest.h>

namespace {

// Clicks W with the left button at a point in W's own coordinates. sendEvent calls the widget
// before it returns, so no event loop has to run between the click and the checks.
void ClickAt(QWidget* W, QPoint At)
{
    for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The release carries NoButton because Qt's buttons() gives the state after the event,
        // when the button is already up.
        QMouseEvent Event(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
            Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &Event);
    }
}

} // namespace

// Takes three pages through clicks and setters. The order counts: clicked and changes accumulate,
// so a later count includes earlier clicks until clicked is cleared.
TEST(CheckPageControl, TabCheckBoxesToggleEnableAndReport)
{
    TCheckPageControl control;
    control.resize(400, 200);
    control.show();
    TCheckTabSheet* lines = control.AddPage("Linienfüllung");
    TCheckTabSheet* inverse = control.AddPage("Inverse Füllung");
    TCheckTabSheet* over = control.AddPage("Überlagerte Linien");
    auto* edit = new QLineEdit(lines);
    auto* panel = new TVarnPanel(lines);
    auto* inner = new QCheckBox(panel);
    // The children were added after AddPage, so the page's unticked state is applied to them here.
    // The inner box is a grandchild and has to be reached through the panel.
    lines->EnableChildren();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(panel->Enabled());
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(control.ScrollMode());
    EXPECT_EQ(control.LeftTab(), 0);

    control.SetActivePage(lines);
    EXPECT_EQ(control.TabIndex(), 0);
    EXPECT_TRUE(lines->isVisible());

    // A click on the second tab's box selects the page and ticks the box.
    std::vector<TCheckTabSheet*> clicked;
    // All three pages report into one list, so a report from the wrong page would show up too.
    for (TCheckTabSheet* page : {lines, inverse, over})
        page->OnClickCheck = [&](TCheckTabSheet* Sender) { clicked.push_back(Sender); };
    int changes = 0;
    control.OnChange = [&](QObject*) { ++changes; };
    const QRect box = control.CheckBoxRect(1);
    ClickAt(&control, box.center() + QPoint(0, 2)); // unselected tabs sit 2 pixels lower than the selected box
    EXPECT_EQ(control.TabIndex(), 1);
    EXPECT_EQ(control.ActivePage(), inverse);
    EXPECT_TRUE(inverse->isVisible());
    EXPECT_FALSE(lines->isVisible());
    EXPECT_TRUE(inverse->Checked());
    // Stops the test when the list is empty, because clicked[0] below would then read past its
    // end.
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], inverse);
    EXPECT_EQ(changes, 1);

    // A click on the caption only selects.
    ClickAt(&control, control.GetTabRect(0).adjusted(30, 0, 0, 0).center());
    EXPECT_EQ(control.ActivePage(), lines);
    EXPECT_FALSE(lines->Checked());
    EXPECT_EQ(clicked.size(), 1u);

    // Ticking the selected tab's box enables its contents; the panel passes it on.
    ClickAt(&control, control.CheckBoxRect(0).center());
    EXPECT_TRUE(lines->Checked());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(inner->isEnabled());

    // With AllowGrayed: unchecked → grayed → checked → unchecked.
    over->SetAllowGrayed(true);
    // The page starts unchecked, so three toggles run the whole cycle and end where they began.
    const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState state : expected) {
        over->ToggleCheck();
        EXPECT_EQ(over->CheckBoxState(), state);
    }

    // Setting Checked from code updates the contents but does not report.
    clicked.clear();
    lines->SetChecked(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(clicked.empty());

    // Hidden middle tab: the second tab is the third page.
    inverse->SetTabVisible(false);
    EXPECT_EQ(control.Tabs(), QStringList({"Linienfüllung", "Überlagerte Linien"}));
    // Tab rectangles count visible tabs, so index 1 is now the third page. Moving the left edge 30
    // pixels in shifts the centre 15 to the right, away from the tick box.
    ClickAt(&control, control.GetTabRect(1).adjusted(30, 0, 0, 0).center());
    EXPECT_EQ(control.ActivePage(), over);
    EXPECT_FALSE(inverse->isVisible());

    // PageIndex counts hidden pages too: only two tabs show, yet the three pages give the range 0
    // to 2, and 3 is the first value refused.
    try {
        over->SetPageIndex(3);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "3 ist ein ungültiger Wert für PageIndex. PageIndex muß zwischen 0 und 2 liegen");
    }
    // Moving the active page changes its place among the tabs but not the selection.
    over->SetPageIndex(0);
    EXPECT_EQ(control.Tabs().first(), "Überlagerte Linien");
    EXPECT_EQ(control.ActivePage(), over);
}

// Six captions that do not fit into 400 pixels switch the control to scrolling. LeftTab then tells
// how far the tabs have moved, through single clicks, a held button and ScrollTabs.
TEST(CheckPageControl, ScrollsTabsThatDoNotFit)
{
    TCheckPageControl control;
    control.show();
    control.resize(400, 150);
    // Pages 0, 2 and 4 get a box, so tabs with and without one are laid out side by side.
    for (int i = 0; i < 6; ++i)
        control.AddPage(QStringLiteral("Seite mit Namen %1").arg(i))->SetShowCheckbox(i % 2 == 0);
    ASSERT_TRUE(control.ScrollMode());
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(control.GetTabRect(i).width(), 400 - 30);
    // The left button covers x 364 to 381, which leaves 18 pixels of the strip to its right.
    EXPECT_EQ(control.LeftButtonRect(), QRect(400 - 36, 2, 18, 18));

    // Holding the right button: one tab at once, the next after 600 ms,
    // then every 100 ms, stopping where the last tab ends left of width − 36.
    ClickAt(&control, control.RightButtonRect().center()); // press and release
    EXPECT_EQ(control.LeftTab(), 1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(control.RightButtonRect().center()),
                      control.mapToGlobal(QPointF(control.RightButtonRect().center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The program's one repeat timer runs the series, on simulated time.
    TRepeatTimer& timer = TRepeatTimer::Instance();
    // Must come before the press, which starts the series. From here time moves only through
    // Advance, so the limits can be checked to the millisecond: nothing at 599, a step at 600.
    timer.SetSimulated(true);
    QApplication::sendEvent(&control, &press);
    EXPECT_EQ(control.LeftTab(), 2);
    EXPECT_TRUE(timer.Active());
    EXPECT_EQ(timer.Owner(), &control);
    timer.Advance(599);
    EXPECT_EQ(control.LeftTab(), 2);
    timer.Advance(1);
    EXPECT_EQ(control.LeftTab(), 3);
    timer.Advance(99);
    EXPECT_EQ(control.LeftTab(), 3);
    timer.Advance(1);
    EXPECT_EQ(control.LeftTab(), 4);
    // Ten more periods of 100 ms are more than the remaining tabs can use, so the scrolling has to
    // stop by its own limit. The final index depends on the text widths, so the position of the
    // last tab is checked instead.
    timer.Advance(1000);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(control.RightButtonRect().center()),
                        control.mapToGlobal(QPointF(control.RightButtonRect().center())), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
    EXPECT_FALSE(timer.Active());
    // The timer is one shared instance; left on simulated time, it would stand still for later
    // tests in the same program.
    timer.SetSimulated(false);
    // left + width is the first pixel after the tab; QRect::right() would be one less.
    const int lastRight = control.GetTabRect(5).left() + control.GetTabRect(5).width();
    EXPECT_LE(lastRight, 400 - 36);
    // One step back must push the last tab past the limit again. This proves that the scrolling
    // stopped at the first position that fits and did not run further.
    control.ScrollTabs(-1);
    const int previousRight = control.GetTabRect(5).left() + control.GetTabRect(5).width();
    EXPECT_GT(previousRight, 400 - 36);
    control.ScrollTabs(1);

    // Widening until everything fits ends the scroll mode.
    control.resize(2000, 150);
    EXPECT_FALSE(control.ScrollMode());
    EXPECT_EQ(control.LeftTab(), 0);
}

TEST(CheckPageControl, TabPicturesWidenTheTabsAndComeFromThePages)
{
    TCheckPageControl control;
    control.resize(600, 150);
    TCheckTabSheet* first = control.AddPage("Eins");
    first->SetShowCheckbox(false);
    // Measured without box or picture, as the base for the width expected below.
    const int plain = control.GetTabRect(0).width();
    EXPECT_EQ(control.TabHeight(), 22);
    control.SetImages(&DefaultImageSeries(dsImages22));
    // The strip grows only when picture height plus 8 exceeds 22: a height of 14 still gives 22, a
    // height of 22 would give 30.
    EXPECT_EQ(control.TabHeight(), std::max(22, DefaultImageSeries(dsImages22).Height() + 8));
    EXPECT_EQ(control.GetTabRect(0).width(), plain + DefaultImageSeries(dsImages22).Width() + 4);
    first->SetImageIndex(5);
    struct Probe : TCheckPageControl { using TCheckPageControl::GetTabImageIndex; };
    EXPECT_EQ(static_cast<Probe&>(control).GetTabImageIndex(0), 5);
    // The handler has the last word over the page's own index: tab 0 gives 0 + 7 = 7, not the 5
    // set on the page.
    control.OnGetImageIndex = [](QObject*, int TabIndex, int& ImageIndex) { ImageIndex = TabIndex + 7; };
    EXPECT_EQ(static_cast<Probe&>(control).GetTabImageIndex(0), 7);
    // The picture is drawn at the tab's left, inside the strip.
    control.SetActivePage(first);
    const QImage image = control.grab().toImage();
    const QRect tab = control.GetTabRect(0);
    int coloured = 0;
    for (int x = tab.left() + 3; x < tab.left() + 3 + DefaultImageSeries(dsImages22).Width(); ++x)
        for (int y = tab.top(); y < tab.top() + tab.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Counts a pixel as coloured when its strongest and weakest channels differ by more
            // than 60. Grey text and frames have nearly equal channels and drop out: (128, 128,
            // 128) gives 0, while (200, 120, 100) gives 100.
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    EXPECT_GT(coloured, 10);
}

TEST(CheckPageControl, AcceleratorSelectsTheTabOfAnEnabledPage)
{
    TCheckPageControl control;
    control.resize(400, 150);
    TCheckTabSheet* first = control.AddPage("&Erste");
    TCheckTabSheet* second = control.AddPage("&Zweite");
    control.SetActivePage(first);
    // Each caption with an ampersand yields one shortcut, owned by the control.
    const QList<QShortcut*> shortcuts = control.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 2);
    QShortcut* toSecond = nullptr;
    for (QShortcut* s : shortcuts)
        if (s->key() == QKeySequence::mnemonic("&Zweite"))
            toSecond = s;
    ASSERT_NE(toSecond, nullptr);
    second->setEnabled(false);
    // Emitting the signal directly runs the control's handler without needing keyboard focus or an
    // active window.
    emit toSecond->activated();
    EXPECT_EQ(control.ActivePage(), first);
    second->setEnabled(true);
    // Captured by reference, so changing it later changes the handler's answer. A refusal in
    // OnChanging must leave the active page as it was.
    bool allow = false;
    control.OnChanging = [&](QObject*, bool& Allow) { Allow = allow; };
    emit toSecond->activated();
    EXPECT_EQ(control.ActivePage(), first);
    allow = true;
    emit toSecond->activated();
    EXPECT_EQ(control.ActivePage(), second);
}
