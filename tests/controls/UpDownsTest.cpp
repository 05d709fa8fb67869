/*
 * Drives the numeric controls through simulated clicks, keys and focus changes and checks their
 * values, texts and events. A shared fixture sets the German number format before each test and
 * restores the earlier one afterwards, because expected texts such as 12.345 and 3,25 depend on
 * it. Held-button repeats run on simulated time from the shared repeat timer, which has to be
 * switched back at the end. Checks that depend on focus need an active window first. The last test
 * grabs a form full of controls as a picture and samples one pixel of it.
 */
#include "common/Screenshot.h"
#include "controls/NumInputs.h"
#include "controls/TZoomTrackBar.h"
#include "controls/UpDowns.h"
#include "foundation/drawing/NamedColors.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class UpDown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::German());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

// Focus events need an active window, so this waits until the window is reported as active. A
// failed wait marks the test as failed but lets it run on.
void ShowActive(QWidget& Window)
{
    Window.resize(300, 200);
    Window.show();
    QApplication::setActiveWindow(&Window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
}

// The step happens on the press; the release follows before a first repeat is due, so one call is
// one step.
void ClickButton(TSpinBtn* Button)
{
    QTest::mousePress(Button, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(Button, Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace

TEST_F(UpDown, SizeAndChangeQuery)
{
    TMyUpDown Control;
    const int S = ScrollArrowSize();
    EXPECT_EQ(Control.width(), S);
    EXPECT_EQ(Control.height(), S + S / 2);

    // Only the limit in the direction of the delta counts. With the default range, 101 upwards and
    // -1 downwards give updNone, but -1 upwards is still reported as updUp.
    struct Case { int New; int Delta; TUpDownDirection Expected; };
    for (const Case& C : {Case{101, 1, updNone}, Case{99, -1, updDown}, Case{50, 1, updUp}, Case{-1, -1, updNone},
             Case{-1, 1, updUp}}) {
        TUpDownDirection Seen = updUp;
        Control.OnChangingEx = [&](QObject*, bool&, int, TUpDownDirection D) { Seen = D; };
        Control.DoCanChange(C.New, C.Delta);
        EXPECT_EQ(Seen, C.Expected) << C.New << " " << C.Delta;
    }
    // A refusal by OnChanging still reaches OnChangingEx and keeps the position.
    int ExCalls = 0;
    Control.OnChanging = [](QObject*, bool& Allow) { Allow = false; };
    Control.OnChangingEx = [&](QObject*, bool& Allow, int, TUpDownDirection) {
        ++ExCalls;
        EXPECT_FALSE(Allow);
    };
    Control.SetPosition(7);
    EXPECT_EQ(ExCalls, 1);
    EXPECT_EQ(Control.Position(), 0);

    // Min above Max is kept: the buttons run the other way.
    TMyUpDown Reversed;
    Reversed.SetMin(10);
    Reversed.SetMax(0);
    EXPECT_EQ(Reversed.Min(), 10);
    EXPECT_EQ(Reversed.Max(), 0);
    Reversed.SetPosition(5);
    // Up moves towards Max, here the lower number, so 5 becomes 4.
    Reversed.Step(true);
    EXPECT_EQ(Reversed.Position(), 4);
}

TEST_F(UpDown, HeldButtonAccelerates)
{
    TRepeatTimer& Timer = TRepeatTimer::Instance();
    // Advance then fires the due repeats at once, without waiting. The timer is one shared
    // instance, so the end of the test sets it back.
    Timer.SetSimulated(true);
    QWidget Parent;
    auto* Control = new TMyUpDown(&Parent);
    Control->SetMax(10000);
    Parent.show();
    QStringList Clicks;
    Control->OnClick = [&](QObject*, TUDBtnType B) { Clicks << (B == btNext ? "next" : "prev"); };
    QTest::mousePress(Control->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Control->Position(), 1);
    // The press made the first step. From 400 to 1900 ms, every 100 ms, come 16 repeats: 1 + 16 =
    // 17.
    Timer.Advance(1900); // repeats at 400, 500 .. 1900 ms: steps of 1
    EXPECT_EQ(Control->Position(), 17);
    Timer.Advance(3000); // 2000 .. 4900 ms: steps of 5
    EXPECT_EQ(Control->Position(), 17 + 30 * 5);
    Timer.Advance(100); // from 5000 ms: steps of 20
    EXPECT_EQ(Control->Position(), 17 + 150 + 20);
    QTest::mouseRelease(Control->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
    // OnClick fires for repeats too: 1 press + 16 + 30 + 1 = 48.
    EXPECT_EQ(Clicks.size(), 48);
    EXPECT_EQ(Clicks.first(), "next");

    // Wrap-around at the ends.
    Control->SetMax(3);
    Control->SetPosition(3);
    Control->SetWrap(true);
    // One step beyond Max 3 lands on Min 0; with wrapping off, a step below 0 stays at 0.
    ClickButton(Control->UpButton());
    EXPECT_EQ(Control->Position(), 0);
    Control->SetWrap(false);
    Control->SetPosition(0);
    ClickButton(Control->DownButton());
    EXPECT_EQ(Control->Position(), 0);
    Timer.SetSimulated(false);
}

TEST_F(UpDown, NumUpDownEditing)
{
    QWidget Window;
    auto* Field = new TNumUpDown(&Window);
    Field->SetMax(100000);
    auto* Other = new QLineEdit(&Window);
    Other->move(0, 100);
    Field->SetValue(12345);
    EXPECT_EQ(Field->Edit()->text(), "12.345");
    ShowActive(Window);

    // After a spin click the separators vanish before the first edit key.
    ClickButton(Field->UpDown()->UpButton());
    EXPECT_TRUE(Field->Edit()->hasFocus());
    EXPECT_EQ(Field->Edit()->text(), "12.346");
    // The cursor goes behind the last digit, so that Backspace turns 12346 into 1234.
    Field->Edit()->end(false);
    QTest::keyClick(Field->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Field->Edit()->text(), "1234");

    // Esc returns to the value last written, after spinning and after typing.
    ClickButton(Field->UpDown()->UpButton());
    // Spinning and typing do not count as writing: the last SetValue gave 12345, and Esc goes back
    // to that.
    QTest::keyClick(Field->Edit(), Qt::Key_Escape);
    EXPECT_EQ(Field->Value(), 12345);
    Field->Edit()->selectAll();
    QTest::keyClicks(Field->Edit(), "99");
    QTest::keyClick(Field->Edit(), Qt::Key_Escape);
    EXPECT_EQ(Field->Value(), 12345);

    // Arrow keys step; Page Up and Down jump to the limits.
    QTest::keyClick(Field->Edit(), Qt::Key_Up);
    EXPECT_EQ(Field->Value(), 12346);
    QTest::keyClick(Field->Edit(), Qt::Key_PageUp);
    EXPECT_EQ(Field->Value(), 100000);
    QTest::keyClick(Field->Edit(), Qt::Key_PageDown);
    EXPECT_EQ(Field->Value(), 0);

    // Out of range on leaving: the handler's value, or the nearer limit with
    // AutoRange; otherwise the edit keeps the focus.
    int Reported = 0;
    // The handler gets the value by reference and may replace it: 2000 arrives, and 500 with
    // Accept set is what the field takes.
    Field->OnRangeError = [&](QObject*, int& V, bool& Accept) {
        Reported = V;
        V = 500;
        Accept = true;
    };
    Field->SetMax(1000);
    Field->Edit()->selectAll();
    QTest::keyClicks(Field->Edit(), "2000");
    Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Reported, 2000);
    EXPECT_EQ(Field->Value(), 500);

    // Without a handler or AutoRange, 5000 against a Max of 1000 sends the focus back to the edit.
    // The text stays for the second try below, where AutoRange clamps it to 1000 and lets the
    // focus go.
    Field->OnRangeError = nullptr;
    Field->setFocus();
    Field->Edit()->selectAll();
    QTest::keyClicks(Field->Edit(), "5000");
    Other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Field->Edit()->hasFocus());
    Field->SetAutoRange(true);
    Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Field->Value(), 1000);
    EXPECT_TRUE(Other->hasFocus());
}

// ---------------------------------------------------------------------------

TEST_F(UpDown, ZoomSliderLabelsSitAtTheTicks)
{
    QWidget Parent;
    auto* Bar = new TZoomTrackBar(&Parent);
    Bar->resize(320, 50);
    Bar->SetMax(400);
    Bar->SetMin(100);
    Bar->SetFrequency(50);
    Bar->SetLabels({"100", "", "200", "", "300", "", "400"});
    Parent.show();
    EXPECT_EQ(Bar->TrackBar()->height(), 20 + 7);
    // Tick indexes leave out both ends: 101 to 399 gives 299 ticks, 0 to 298, and 299 yields -1.
    EXPECT_EQ(Bar->TickPosition(0), 101);
    EXPECT_EQ(Bar->TickPosition(298), 399); // the last tick, one before Max
    EXPECT_EQ(Bar->TickPosition(299), -1);
    // Labels stand 50 positions apart. Label n after the first takes tick n * 50 - 2, so label 1
    // takes 48 and label 6 takes 298; the first takes tick 0.
    EXPECT_EQ(Bar->LabelX(0), Bar->TickPixel(0) - 2);
    EXPECT_EQ(Bar->LabelX(1), Bar->TickPixel(48) - 2);
    EXPECT_EQ(Bar->LabelX(2), Bar->TickPixel(98) - 2);
    EXPECT_EQ(Bar->LabelX(6), Bar->TickPixel(298) - 2);
    EXPECT_LT(Bar->TickPixel(0), Bar->TickPixel(98));
    EXPECT_LT(Bar->TickPixel(98), Bar->TickPixel(298));

    // Without own labels: the tick numbers.
    Bar->SetLabels({});
    EXPECT_EQ(Bar->LabelTexts(), QStringList({"100", "150", "200", "250", "300", "350", "400"}));

    // The label band under the bar holds text only while labels are visible.
    auto InkIn = [&](QWidget* W) {
        const QImage Image = W->grab().toImage();
        const QRect Band(0, Bar->TrackBar()->geometry().bottom() + 1, Bar->width(), 14);
        // The background is sampled in the lowest row near the left edge, where no label may
        // reach, or text and background would change places in the count.
        const QColor Back = Image.pixelColor(Band.left() + 2, Band.bottom());
        int Ink = 0;
        for (int Y = Band.top(); Y <= Band.bottom(); ++Y)
            for (int X = Band.left() + 2; X < Band.right() - 2; ++X)
                Ink += Image.pixelColor(X, Y) != Back;
        return Ink;
    };
    EXPECT_GT(InkIn(Bar), 0);
    Bar->SetLabelsVisible(false);
    EXPECT_EQ(InkIn(Bar), 0);
}

TEST_F(UpDown, ZoomSliderReportsScrolls)
{
    QWidget Parent;
    auto* Bar = new TZoomTrackBar(&Parent);
    Bar->resize(300, 50);
    Parent.show();
    QList<std::pair<TScrollCode, int>> Seen;
    Bar->OnScroll = [&](QObject*, TScrollCode Code, int& Pos) { Seen << std::pair{Code, Pos}; };
    // A position set by the program is reported as well, once and after clamping to the default
    // Max of 100.
    Bar->SetPosition(150);
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_EQ(Seen[0].first, scEndScroll);
    EXPECT_EQ(Seen[0].second, 100); // clamped
    Bar->OnScroll = [&](QObject*, TScrollCode, int& Pos) { Pos = 40; };
    Bar->SetPosition(90);
    EXPECT_EQ(Bar->Position(), 40); // the handler replaced it

    // Dragging the thumb: track, then position and end scroll.
    Seen.clear();
    Bar->OnScroll = [&](QObject*, TScrollCode Code, int& Pos) { Seen << std::pair{Code, Pos}; };
    QSlider* Slider = Bar->TrackBar();
    // setSliderDown marks the drag, so the move is reported as scTrack and letting go ends it.
    Slider->setSliderDown(true);
    Slider->setSliderPosition(60);
    Slider->setSliderDown(false);
    ASSERT_GE(Seen.size(), 2);
    EXPECT_EQ(Seen.first().first, scTrack);
    EXPECT_EQ(Seen.first().second, 60);
    EXPECT_EQ(Seen.last().first, scEndScroll);
    EXPECT_EQ(Seen.last().second, 60);
}

// All numeric controls on one form, saved as a picture next to the test
// program for a look at them.
TEST_F(UpDown, FormWithEveryNumericControl)
{
    QWidget Form;
    Form.resize(360, 250);
    Form.setAutoFillBackground(true);
    auto* Num = new TNumEdit(&Form);
    Num->setGeometry(10, 10, 80, 22);
    Num->SetMaxValue(9999999);
    Num->SetThousands(true);
    Num->SetValue(1234567);
    auto* Float = new TFloatEdit(&Form);
    Float->setGeometry(100, 10, 80, 22);
    Float->SetMaxValue(10000);
    Float->SetValue(2.5);
    for (int D = 0; D < 4; ++D)
        new TSpinBtn(&Form, D);
    // Taking direct children yields the four buttons just made, and not ones nested in other
    // controls.
    const QList<TSpinBtn*> Buttons = Form.findChildren<TSpinBtn*>(Qt::FindDirectChildrenOnly);
    for (int I = 0; I < Buttons.size(); ++I)
        Buttons[I]->move(200 + I * 18, 10);
    auto* IntBuddy = new TNumEdit(&Form);
    IntBuddy->setGeometry(10, 45, 60, 20);
    auto* IntSpin = new TUpDownInt(&Form);
    IntSpin->SetAssociate(IntBuddy);
    // The x that SetAssociate left is kept and only the row is set.
    IntSpin->move(IntSpin->x(), 45);
    IntSpin->SetPosition(42);
    auto* FloatBuddy = new TFloatEdit(&Form);
    FloatBuddy->setGeometry(100, 45, 60, 20);
    auto* FloatSpin = new TUpDownFloat(&Form);
    FloatSpin->SetAssociate(FloatBuddy);
    FloatSpin->move(FloatSpin->x(), 45);
    FloatSpin->SetPosition(3.25);
    auto* IntInput = new TIntInput(&Form);
    IntInput->setGeometry(10, 80, 90, 24);
    IntInput->SetValue(50);
    auto* FloatInput = new TFloatInput(&Form);
    FloatInput->setGeometry(110, 80, 90, 24);
    FloatInput->SetValue(75);
    auto* Alone = new TMyUpDown(&Form);
    Alone->move(220, 80);
    auto* NumUpDown = new TNumUpDown(&Form);
    NumUpDown->setGeometry(250, 80, 90, 22);
    NumUpDown->SetMax(100000);
    NumUpDown->SetValue(12345);
    auto* Zoom = new TZoomTrackBar(&Form);
    Zoom->setGeometry(10, 130, 330, 52);
    Zoom->SetMax(400);
    Zoom->SetMin(100);
    Zoom->SetFrequency(50);
    Zoom->SetLabels({"100", "", "200", "", "300", "", "400"});
    Zoom->SetPosition(200);
    Form.show();

    const QImage Shot = Form.grab().toImage();
    SaveScreenshotFile(Shot, "numeric-controls.png");
    // The half-filled bar of the integer input shows the blended colour.
    const quint32 Mid = BlendColors(0x808000, 0x0000FF, 50);
    // BarRect counts from the input's own corner, so it is moved to the form's coordinates before
    // it is used on the grabbed picture.
    const QRect Bar = IntInput->BarRect().translated(IntInput->pos());
    // Red sits in the low byte and blue in the third, so 0x0000FF is pure red; the shifts unpack
    // the blend in that order for QColor.
    EXPECT_EQ(Shot.pixelColor(Bar.left() + 2, Bar.center().y()), QColor(Mid & 0xFF, (Mid >> 8) & 0xFF, (Mid >> 16) & 0xFF));
    EXPECT_EQ(IntBuddy->text(), "42");
    EXPECT_EQ(FloatBuddy->text(), "3,25");
    EXPECT_EQ(NumUpDown->Edit()->text(), "12.345");
}
