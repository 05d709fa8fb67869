/*
 * Tests the number inputs that combine an edit, a spin part and a colour bar, mainly for when a
 * value counts as changed, committed or refused. Typed text first exists only in the edit; leaving
 * the input, Enter or CommitActiveInput turns it into a value, and Escape goes back. The handlers
 * write what they see to lists, so the tests can compare the order of the reports as well as their
 * number. German number settings are in force in the fixture, and tests of focus need an active
 * window.
 */
#include "controls/NumInputs.h"
#include "controls/UpDowns.h"
#include "foundation/drawing/NamedColors.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

// GoogleTest finds this by the namespace of its argument. QString is a global type, so the
// function has to stay outside the unnamed namespace below; there it would not be found and
// failures would not show readable text.
inline void PrintTo(const QString& S, std::ostream* Out)
{
    *Out << '"' << S.toStdString() << '"';
}

namespace {

class NumInput : public ::testing::Test
{
protected:
    // Keeps the process-wide settings for TearDown, since the tests read and write decimal commas.
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::German());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

// A dialog with an input, a second input to tab to and a discard button.
struct TDialog
{
    QWidget Window;
    TIntInput* Input;
    TIntInput* Next;
    QPushButton* Cancel;
    QStringList Events;

    TDialog()
    {
        Window.resize(300, 200);
        Input = new TIntInput(&Window);
        Input->move(10, 10);
        Next = new TIntInput(&Window);
        Next->move(10, 50);
        Cancel = new QPushButton("Abbrechen", &Window);
        Cancel->move(10, 100);
        // The order joins the inner edits, because they take the keyboard focus and not the inputs
        // around them.
        QWidget::setTabOrder(Input->Edit(), Next->Edit());
        // The handlers hold a pointer to this dialog and write to its Events list, so a dialog
        // must not be copied or moved after construction.
        Input->OnChangeValue = [this](QObject*) { Events << "value " + QString::number(Input->Value()); };
        Input->OnAfterChanging = [this](QObject*) { Events << "after"; };
        Input->OnChangeText = [this](QObject*) { Events << "text"; };
        // Logs only an Escape that gets as far as this handler. One that the input uses up itself
        // leaves no entry, which CommitModel relies on.
        Input->OnKeyDown = [this](QObject*, int& Key, TShiftState) {
            if (Key == Qt::Key_Escape)
                Events << "esc seen";
        };
        Window.show();
        QApplication::setActiveWindow(&Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Input->setFocus();
    }
    // Types Text over the selected value.
    void Type(const char* Text)
    {
        // The selection makes the first key replace the old text. Each accepted key then reports
        // one "text", so "42" gives two.
        Input->Edit()->selectAll();
        QTest::keyClicks(Input->Edit(), Text);
    }
};

QColor Pixel(QWidget* W, QPoint P)
{
    // Renders the widget into an image and reads the colour there. The point is in widget
    // coordinates, which match the image at a device pixel ratio of 1.
    return W->grab().toImage().pixelColor(P);
}

} // namespace

TEST_F(NumInput, NewInputsAndTheirLayout)
{
    TIntInput Int;
    EXPECT_EQ(Int.Text(), "0");
    EXPECT_EQ(Int.Min(), 0);
    EXPECT_EQ(Int.Max(), 100);
    const TFormatSettings German = FormatSettings();
    // The float input is created under English settings on purpose: its decimal comma must not
    // come from them.
    SetFormatSettings(EnglishFormatSettings);
    TFloatInput Float;
    EXPECT_EQ(Float.Text(), "0,00"); // whatever the locale
    SetFormatSettings(German);

    QWidget Parent;
    auto* Input = new TIntInput(&Parent);
    Input->resize(62, 24);
    Parent.show();
    // The parts fill the 62 by 24 pixels with a margin of 2: the edit takes rows 2 to 17, the bar
    // rows 18 to 21. The spin part starts at 47, where the bar ends, uses the full height and
    // leaves 2 pixels on the right.
    EXPECT_EQ(Input->Edit()->geometry(), QRect(2, 2, 43, 16));
    EXPECT_EQ(Input->BarRect(), QRect(2, 18, 45, 4));
    EXPECT_EQ(Input->Spin()->geometry(), QRect(47, 0, 13, 24));
    Input->resize(62, 60);
    // The spin part is centred: 60 less 33 leaves 27 rows, and half of that, rounded down, is 13.
    EXPECT_EQ(Input->Spin()->geometry(), QRect(47, 13, 13, 33)); // never taller than 33
    Input->SetShowScrollbar(false);
    EXPECT_TRUE(Input->BarRect().isEmpty());
    // Without the bar the edit gets its rows too: 60 less the margins of 2 above and below.
    EXPECT_EQ(Input->Edit()->height(), 56);
}

TEST_F(NumInput, ColourBarFollowsTheValue)
{
    QWidget Parent;
    auto* Input = new TIntInput(&Parent);
    Input->resize(100, 24);
    Parent.show();
    const QRect Bar = Input->BarRect();
    // Both samples lie two pixels inside the bar, clear of its ends. At 50 percent the left one
    // must be filled and the right one empty.
    const QPoint Left(Bar.left() + 2, Bar.center().y());
    const QPoint Right(Bar.right() - 2, Bar.center().y());
    const QColor Empty = Input->palette().color(QPalette::Button);
    const quint32 Mid = BlendColors(0x808000, 0x0000FF, 50);
    // BlendColors works with red in the low byte, while QColor takes red first, so the bytes are
    // taken apart from the low end.
    const QColor Half(Mid & 0xFF, (Mid >> 8) & 0xFF, (Mid >> 16) & 0xFF);

    Input->SetValue(50);
    EXPECT_EQ(Pixel(Input, Left), Half);
    EXPECT_EQ(Pixel(Input, Right), Empty);
    Input->SetValue(0);
    EXPECT_EQ(Pixel(Input, Left), Empty);
    // The text goes directly into the inner edit, as typing does, so it can exceed the maximum.
    // The percentage is capped at 100 and the colour reaches the pure red end of the blend.
    Input->NumEdit()->setText("150"); // typed above Max: the bar is full
    EXPECT_EQ(Input->GetBarPercent(), 100);
    EXPECT_EQ(Pixel(Input, Right), QColor(255, 0, 0));
    Input->SetMax(-5);
    EXPECT_EQ(Input->Max(), 1); // the range stays ordered
}

TEST_F(NumInput, DraggingTheBarRoundsHalvesToEven)
{
    QWidget Parent;
    auto* Input = new TIntInput(&Parent);
    Input->resize(103, 24); // a bar 86 pixels wide
    Input->SetMax(3);
    Parent.show();
    const QRect Bar = Input->BarRect();
    QStringList Events;
    Input->OnAfterChanging = [&](QObject*) { Events << "after"; };
    Input->OnChangeValue = [&](QObject*) { Events << "value"; };
    const int Middle = Bar.left() + Bar.width() / 2; // 1.5 of 0..3
    // The width must be even, or the middle would not be exactly half the range and the test would
    // not hit a tie.
    ASSERT_EQ(Bar.width() % 2, 0);
    // 43 of 86 pixels on the range 0..3 are 1.5, which goes up to the even 2. With the range 0..1
    // further down, the same point gives 0.5, which goes down to the even 0.
    QTest::mousePress(Input, Qt::LeftButton, {}, QPoint(Middle, Bar.center().y()));
    EXPECT_EQ(Input->Value(), 2);
    QTest::mouseRelease(Input, Qt::LeftButton, {}, QPoint(Middle, Bar.center().y()));
    EXPECT_EQ(Events, QStringList({"value", "after"}));
    EXPECT_EQ(Input->CommittedValue(), 0); // a drag commits nothing by itself

    Input->SetMax(1);
    // Starts from 1 so that the expected 0 can only come from the press.
    Input->SetValue(1);
    QTest::mousePress(Input, Qt::LeftButton, {}, QPoint(Middle, Bar.center().y()));
    QTest::mouseRelease(Input, Qt::LeftButton, {}, QPoint(Middle, Bar.center().y()));
    EXPECT_EQ(Input->Value(), 0); // 0.5 goes to 0
}

TEST_F(NumInput, OutOfRangeValueOnLeaving)
{
    TDialog D;
    QStringList Texts;
    D.Input->OnRangeError = [&](QObject*, const QString& Min, const QString& Max, const QString& New) {
        Texts << Min << Max << New;
    };
    D.Type("150");
    // A handler alone means refusal: it is told both bounds and the typed value as texts, and the
    // input keeps the focus with the text selected for retyping.
    QTest::keyClick(D.Input->Edit(), Qt::Key_Tab);
    EXPECT_EQ(Texts, QStringList({"0", "100", "150"}));
    EXPECT_TRUE(D.Input->Edit()->hasFocus());
    EXPECT_EQ(D.Input->Edit()->selectedText(), "150");

    // Without a handler but with AutoRange the value ends at the bound.
    D.Input->OnRangeError = nullptr;
    D.Input->SetAutoRange(true);
    // The list still holds the reports of the first attempt, which would hide a missing "value
    // 100".
    D.Events.clear();
    D.Type("150");
    QTest::keyClick(D.Input->Edit(), Qt::Key_Tab);
    EXPECT_EQ(D.Input->Text(), "100");
    EXPECT_TRUE(D.Next->Edit()->hasFocus());
    EXPECT_TRUE(D.Events.contains("value 100"));

    // Pasted past the lower bound: the same.
    D.Input->setFocus();
    D.Input->SetMin(-50);
    QApplication::clipboard()->setText("-999");
    D.Input->Edit()->selectAll();
    QTest::keyClick(D.Input->Edit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(D.Input->Edit(), Qt::Key_Tab);
    EXPECT_EQ(D.Input->Value(), -50);
}

TEST_F(NumInput, CommitModel)
{
    TDialog D;
    D.Input->SetValue(10);
    D.Input->setFocus();
    // Setting the value and the focus may already have reported something, and the list is
    // compared as a whole below.
    D.Events.clear();

    // Leaving by Tab: the edit's exit check, then the spin part's take-over.
    D.Type("42");
    QTest::keyClick(D.Input->Edit(), Qt::Key_Tab);
    // Two keys give two "text" entries. Leaving then reports the value twice, once for each of the
    // two stages, and only the second stage adds "after".
    EXPECT_EQ(D.Events, QStringList({"text", "text", "value 42", "value 42", "after"}));
    EXPECT_EQ(D.Input->UpDown()->Position(), 42);

    // Enter commits: Escape afterwards comes back to it, unseen by OnKeyDown.
    D.Input->setFocus();
    D.Events.clear();
    D.Type("77");
    QTest::keyClick(D.Input->Edit(), Qt::Key_Return);
    // Enter reports the value once and without "after", since the focus stays and the spin part's
    // stage is not run.
    EXPECT_EQ(D.Events, QStringList({"text", "text", "value 77"}));
    EXPECT_EQ(D.Input->CommittedValue(), 77);
    // The 5 has only been typed, never committed, so Escape has something to undo and returns to
    // the 77 that Enter committed.
    D.Type("5");
    QTest::keyClick(D.Input->Edit(), Qt::Key_Escape);
    EXPECT_EQ(D.Input->Text(), "77");
    EXPECT_FALSE(D.Events.contains("esc seen"));

    // Page Up and Page Down jump to the limits.
    D.Events.clear();
    QTest::keyClick(D.Input->Edit(), Qt::Key_PageUp);
    EXPECT_EQ(D.Input->Value(), 100);
    QTest::keyClick(D.Input->Edit(), Qt::Key_PageDown);
    EXPECT_EQ(D.Input->Value(), 0);
    // Each jump is a finished change of its own, with "value" and "after" at once and no need to
    // leave the input.
    EXPECT_EQ(D.Events, QStringList({"value 100", "after", "value 0", "after"}));

    // Closing the dialog: a valid typed value is taken over at once.
    D.Type("33");
    // Cleared after typing, so the list shows only what the commit reports. That is the same
    // sequence as on leaving by Tab.
    D.Events.clear();
    EXPECT_TRUE(CommitActiveInput(QApplication::focusWidget()));
    EXPECT_EQ(D.Events, QStringList({"value 33", "value 33", "after"}));
    ReenterActiveInput(QApplication::focusWidget());
    QApplication::processEvents();

    // An invalid one stops the close; the check runs from the event queue.
    QStringList Texts;
    D.Input->OnRangeError = [&](QObject*, const QString&, const QString&, const QString& New) { Texts << New; };
    D.Type("500");
    EXPECT_FALSE(CommitActiveInput(QApplication::focusWidget()));
    // The handler must not have run inside the call. The caller learns of the refusal from the
    // return value first, and the message follows when the events are processed.
    EXPECT_TRUE(Texts.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(Texts, QStringList({"500"}));

    // Discarding returns to the committed value.
    RevertActiveInput(QApplication::focusWidget());
    QApplication::processEvents();
    EXPECT_EQ(D.Input->Value(), D.Input->CommittedValue());

    // With another kind of widget in focus, or none, there is nothing to commit and closing is
    // allowed. The edit is declared after the dialog and so destroyed before it, which takes it
    // off the window's list of children in time.
    QLineEdit Plain(&D.Window);
    EXPECT_TRUE(CommitActiveInput(&Plain));
    EXPECT_TRUE(CommitActiveInput(nullptr));
}

// A width input from 0.1 to 2 that was given 0.01: it shows its lowest
// value, which its owner does not hold. Only what the user does with the
// value is reported, leaving alone reports nothing.
TEST_F(NumInput, LeavingReportsOnlyWhatTheUserChanged)
{
    // One row of the table: what the user does between entering and leaving, and the reports
    // expected from it, joined with commas.
    struct TCase
    {
        const char* Name;
        std::function<void(TCustomNumEdit* Edit)> Do;
        const char* Reported;
    };
    const auto Type = [](TCustomNumEdit* Edit, const char* Text) {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    };
    // What counts is the act, not the difference: typing the shown 0,1 again is reported, Enter
    // alone is not. The value 0,05 is raised to the minimum and reported as 0.1. Typing undone by
    // Escape has never been reported, so nothing follows.
    const std::vector<TCase> Cases = {
        {"passed through", [](TCustomNumEdit*) {}, ""},
        {"Enter on the shown value", [](TCustomNumEdit* Edit) { QTest::keyClick(Edit, Qt::Key_Return); }, ""},
        {"typed what it shows", [&](TCustomNumEdit* Edit) { Type(Edit, "0,1"); }, "value 0.1"},
        {"typed below the range", [&](TCustomNumEdit* Edit) { Type(Edit, "0,05"); }, "value 0.1"},
        {"typed, then Esc", [&](TCustomNumEdit* Edit) {
             Type(Edit, "1,5");
             QTest::keyClick(Edit, Qt::Key_Escape);
         }, ""},
        {"stepped up, then Esc", [](TCustomNumEdit* Edit) {
             // A step is reported at once. The owner already holds 0.2 when Escape comes, so the
             // way back to 0.1 has to be reported as well.
             QTest::keyClick(Edit, Qt::Key_Up);
             QTest::keyClick(Edit, Qt::Key_Escape);
         }, "value 0.2, value 0.1"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QWidget Window;
        auto* Input = new TFloatInput(&Window);
        auto* Next = new TFloatInput(&Window);
        Next->move(0, 40);
        for (TFloatInput* I : {Input, Next}) {
            I->SetPrecision(1);
            I->SetMin(0.1);
            I->SetMax(2);
            I->SetIncrement(0.1);
            I->SetAutoRange(true);
        }
        QWidget::setTabOrder(Input->Edit(), Next->Edit());
        // The value is set before the handler is attached, so raising 0.01 to 0.1 cannot show up
        // in the list. The check of the text makes sure that the case starts from the raised
        // value.
        Input->SetValue(0.01);
        ASSERT_EQ(Input->Text(), "0,1");
        QStringList Reported;
        Input->OnChangeValue = [&](QObject*) { Reported << "value " + QString::number(Input->Value()); };
        Window.show();
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
        Input->setFocus();
        Case.Do(Input->Edit());
        // Leaving is part of every case, including those that have already ended with Enter or
        // Escape.
        QTest::keyClick(Input->Edit(), Qt::Key_Tab);
        EXPECT_TRUE(Next->Edit()->hasFocus());
        EXPECT_EQ(Reported.join(", ").toStdString(), Case.Reported);
    }
}

TEST_F(NumInput, DiscardButtonSkipsTheCheck)
{
    TDialog D;
    // Moving the focus to this button means discarding. Without the link, 999 would be reported
    // and the focus held back, as in OutOfRangeValueOnLeaving.
    D.Input->SetCancelButton(D.Cancel);
    int Errors = 0;
    D.Input->OnRangeError = [&](QObject*, const QString&, const QString&, const QString&) { ++Errors; };
    D.Type("999");
    D.Cancel->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Errors, 0);
    EXPECT_TRUE(D.Cancel->hasFocus());
}

TEST_F(NumInput, SpinButtonsAndFloatValues)
{
    // Puts the shared timer on simulated time; the last line of the test has to undo this for the
    // tests that follow.
    TRepeatTimer::Instance().SetSimulated(true);
    QWidget Parent;
    auto* Input = new TFloatInput(&Parent);
    Input->SetPrecision(1);
    Input->SetMax(2);
    Input->SetIncrement(0.5);
    Parent.show();
    QList<TUDBtnType> Clicks;
    Input->OnBtnClick = [&](QObject*, TUDBtnType B) { Clicks << B; };
    TSpinBtn* Up = Input->UpDown()->UpButton();
    QTest::mousePress(Up, Qt::LeftButton, {}, QPoint(3, 3));
    // Four steps of 0.5 lead from 0 to 2, and the time allows many more, so the value has to stop
    // at the bound while the button is still down.
    TRepeatTimer::Instance().Advance(2000);
    QTest::mouseRelease(Up, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Input->Text(), "2,0"); // spun past the bound: ends at it
    EXPECT_EQ(Clicks.first(), btNext);

    Input->SetPrecision(2);
    Input->SetValue(1.234);
    // The value is rounded to the shown decimals, so reading it gives what the user sees and not
    // the 1.234 that was set.
    EXPECT_DOUBLE_EQ(Input->Value(), 1.23);
    // SetText takes the point as a decimal point even under German settings and shows a comma. The
    // plain TFloatEdit reads a text like this as 0.
    Input->SetText("1.5");
    EXPECT_EQ(Input->Text(), "1,50");
    TRepeatTimer::Instance().SetSimulated(false);
}

TEST_F(NumInput, BlankStandsForTheLargestInteger)
{
    TIntInput Input;
    Input.SetBlankAllowed(true);
    Input.SetBlankIsMaxInt(true);
    Input.SetValue(INT_MAX);
    // INT_MAX lies far above the default maximum of 100, yet it is kept and not cut to the bound,
    // because the blank stands for it.
    EXPECT_EQ(Input.Text(), "");
    EXPECT_EQ(Input.Value(), INT_MAX);
    // A dollar sign marks a hexadecimal number: 1F is 16 + 15. Text that cannot be read, as below,
    // leaves the input blank.
    Input.SetText("$1F");
    EXPECT_EQ(Input.Value(), 31);
    Input.SetText("abc");
    EXPECT_EQ(Input.Text(), "");
}

// Escape in a number box takes back what was typed or stepped and ends
// there; with nothing to take back it goes on to the window, where a
// dialog closes with it. The box keeps what it shows then.
TEST_F(NumInput, EscapeRevertsOrGoesOnToTheWindow)
{
    // Keeps the Escape keys that reach the window.
    struct TWatch : QObject
    {
        int Seen = 0;
        // Sits on the window, which gets a key press only if the edit has not accepted it.
        // Returning false lets the event go on, so watching does not change the outcome. Only
        // presses count, so one keyClick adds one at most.
        bool eventFilter(QObject*, QEvent* Event) override
        {
            if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
                ++Seen;
            return false;
        }
    };
    // Each entry builds a box as a child of the given window and returns its inner edit, through
    // which the same actions can be applied to the different kinds.
    const std::pair<const char*, std::function<TCustomNumEdit*(QWidget*)>> Boxes[] = {
        {"integer input",
         [](QWidget* W) {
             auto* I = new TIntInput(W);
             I->SetMax(100);
             I->SetValue(12);
             return I->Edit();
         }},
        {"float input",
         [](QWidget* W) {
             auto* I = new TFloatInput(W);
             I->SetMax(100);
             I->SetValue(1.5);
             return I->Edit();
         }},
        {"blank for the largest integer",
         [](QWidget* W) {
             auto* I = new TIntInput(W);
             I->SetMax(100);
             I->SetBlankAllowed(true);
             I->SetBlankIsMaxInt(true);
             I->SetValue(INT_MAX);
             return I->Edit();
         }},
        {"up-down field",
         [](QWidget* W) {
             auto* I = new TNumUpDown(W);
             I->SetMax(100000);
             I->SetValue(12345);
             return I->Edit();
         }},
    };
    const std::pair<const char*, std::function<void(TCustomNumEdit*)>> Actions[] = {
        {"nothing", [](TCustomNumEdit*) {}},
        {"typed",
         [](TCustomNumEdit* Edit) {
             Edit->selectAll();
             QTest::keyClicks(Edit, "7");
         }},
        {"stepped", [](TCustomNumEdit* Edit) { QTest::keyClick(Edit, Qt::Key_Up); }},
    };
    // Runs each box with each action in a window of its own, so no value, focus or count is
    // carried from one combination to the next.
    for (const auto& [BoxName, Make] : Boxes)
        for (const auto& [ActionName, Act] : Actions) {
            SCOPED_TRACE(std::string(BoxName) + ", " + ActionName);
            QWidget Window;
            // Destroyed before the window because it is declared after it; Qt drops a filter
            // object that no longer exists.
            TWatch Watch;
            Window.installEventFilter(&Watch);
            TCustomNumEdit* Edit = Make(&Window);
            Window.show();
            QApplication::setActiveWindow(&Window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
            Edit->setFocus();
            // Read after the focus is set, so that a change of the text on entering would not be
            // taken for the action's work.
            const QString Shown = Edit->text();
            Act(Edit);
            const bool Changed = Edit->text() != Shown;
            // Guards the test itself: an action that had no effect would turn the case into a
            // second "nothing" and prove little.
            EXPECT_EQ(Changed, std::string(ActionName) != "nothing");
            QTest::keyClick(Edit, Qt::Key_Escape);
            EXPECT_EQ(Edit->text(), Shown);
            // An Escape that took something back stops at the box, so the window has seen none.
            // With nothing to take back it arrives, and the second Escape adds one in both cases.
            EXPECT_EQ(Watch.Seen, Changed ? 0 : 1);
            // Nothing to take back now: the next Escape goes on.
            QTest::keyClick(Edit, Qt::Key_Escape);
            EXPECT_EQ(Edit->text(), Shown);
            EXPECT_EQ(Watch.Seen, Changed ? 1 : 2);
        }
}
