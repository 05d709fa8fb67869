/*
 * Exercises the integer and float edits and the up-down controls that step them, first as plain
 * text converters and then through real key, mouse, clipboard, drop and focus events. The tests
 * run under German number settings, which the fixture installs and takes back. Tests that depend
 * on focus build a TForm, whose second edit gives the focus somewhere to go. Tests with held
 * buttons switch the shared repeat timer to simulated time and must switch it back before they
 * end.
 */
#include "controls/NumEdits.h"
#include "controls/SpinControls.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

namespace {

// German number settings for the duration of a test.
class GermanNumbers : public ::testing::Test
{
protected:
    // The number settings are shared by the whole process, so the old ones are saved before they
    // are replaced. Without the restore in TearDown, tests that run later would read and write
    // numbers in the German format.
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::German());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

// A shown, active form with a second edit to move the focus to.
struct TForm
{
    QWidget Window;
    QLineEdit* Other;
    TForm()
    {
        Window.resize(300, 200);
        // The window owns the edit and deletes it, as it does the edits the tests create with it
        // as parent. None of them may be used once the form is gone.
        Other = new QLineEdit(&Window);
        Other->setGeometry(150, 150, 100, 22);
    }
    void Show(QWidget* First)
    {
        // The window has to be active before the focus is set. In an inactive window hasFocus()
        // stays false and no focus change reaches the edits, so the checks made on leaving would
        // not run.
        Window.show();
        QApplication::setActiveWindow(&Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        First->setFocus(Qt::TabFocusReason);
    }
};

// An empty, focused number box of up to seven digits shown with thousands
// separators.
TNumEdit* EmptyWithThousands(TForm& Form)
{
    auto* Edit = new TNumEdit(&Form.Window);
    Edit->SetMaxValue(9999999);
    Edit->SetThousands(true);
    Form.Show(Edit);
    // Clearing comes last because a new edit already shows a number. Keys typed or text pasted by
    // the caller would otherwise be added to it.
    Edit->clear();
    return Edit;
}

} // namespace

using NumEdit = GermanNumbers;
using SpinControl = GermanNumbers;

TEST_F(NumEdit, IntegerTextsInTheGermanFormat)
{
    TNumEdit Edit;
    EXPECT_EQ(Edit.text(), "0");
    Edit.SetMaxValue(9999999);
    // The length limit counts the digits of the maximum, not the separators: 9999999 gives 7,
    // although the formatted value below takes nine characters.
    EXPECT_EQ(Edit.MaxLength(), 7);
    Edit.SetThousands(true);
    Edit.SetValue(1234567);
    EXPECT_EQ(Edit.text(), "1.234.567");
    EXPECT_EQ(Edit.Value(), 1234567);

    TNumEdit Zeros;
    Zeros.SetMaxValue(999);
    // The padding follows the width of the maximum: 999 has three digits, so 7 becomes "007".
    Zeros.SetLeadingZeros(true);
    Zeros.SetValue(7);
    EXPECT_EQ(Zeros.text(), "007");

    // Leading digits count; no digits at all read MinValue.
    struct Case { const char* Text; int Min; int Expected; };
    // The point is read as a group separator, so "1.234" gives 1234. The maximum is still the
    // default here, which LeavingChecksTheRange shows to be below 150, so reading a value does not
    // cut it down to the upper bound.
    for (const Case& C : {Case{"12abc", 0, 12}, Case{"abc", 3, 3}, Case{"-45", -100, -45}, Case{"1.234", 0, 1234}}) {
        TNumEdit E;
        E.SetMinValue(C.Min);
        E.setText(C.Text);
        EXPECT_EQ(E.Value(), C.Expected) << C.Text;
    }
}

TEST_F(NumEdit, EmptyTextsWithBlankAllowed)
{
    struct Case { int Min; int Max; bool MaxInt; int Expected; };
    // A blank reads as INT_MAX if that option is on. Otherwise it reads as 0 where the range holds
    // 0, as in -3..10, and as the minimum where it does not. For -10..-2 that is -10, not the
    // bound nearer to 0.
    for (const Case& C : {Case{0, 100, true, INT_MAX}, Case{5, 10, false, 5}, Case{-3, 10, false, 0}, Case{-10, -2, false, -10}}) {
        TNumEdit E;
        E.SetMaxValue(C.Max);
        E.SetMinValue(C.Min);
        E.SetBlankAllowed(true);
        E.SetBlankIsMaxInt(C.MaxInt);
        E.setText(QString());
        EXPECT_EQ(E.Value(), C.Expected) << C.Min << ".." << C.Max;
    }
    // The other direction: setting INT_MAX has to show a blank, so that the value survives a round
    // trip through the text.
    TNumEdit E;
    E.SetBlankAllowed(true);
    E.SetBlankIsMaxInt(true);
    E.SetValue(INT_MAX);
    EXPECT_EQ(E.text(), "");
}

TEST_F(NumEdit, TypingIsFilteredAndLimited)
{
    TForm Form;
    auto* Edit = new TNumEdit(&Form.Window);
    Edit->SetMinValue(-1000);
    Edit->SetMaxValue(5);
    // The limit fits the longer end of the range: "-1000" can be typed.
    EXPECT_EQ(Edit->MaxLength(), 5);
    Form.Show(Edit);
    Edit->clear();
    // The letters are refused one by one while the digits around them go in. After "-1000" the
    // five characters are used up, so the last 0 is refused by the length limit and not by the
    // filter.
    QTest::keyClicks(Edit, "-10a00x0");
    EXPECT_EQ(Edit->text(), "-1000");
    EXPECT_EQ(Edit->Value(), -1000);

    // A minus sign only at the start.
    Edit->setText("12");
    Edit->setCursorPosition(2);
    QTest::keyClicks(Edit, "-");
    EXPECT_EQ(Edit->text(), "12");
    // The same key is accepted now only because the cursor stands before the first digit. Both
    // cursor moves are needed to tell the two cases apart.
    Edit->setCursorPosition(0);
    QTest::keyClicks(Edit, "-");
    EXPECT_EQ(Edit->text(), "-12");

    // Enter with leading zeros rewrites the text and selects it.
    auto* Zeros = new TNumEdit(&Form.Window);
    Zeros->move(0, 40);
    Zeros->SetMaxValue(999);
    Zeros->SetLeadingZeros(true);
    Zeros->show();
    Zeros->setFocus();
    Zeros->clear();
    QTest::keyClicks(Zeros, "7");
    QTest::keyClick(Zeros, Qt::Key_Return);
    EXPECT_EQ(Zeros->text(), "007");
    EXPECT_EQ(Zeros->selectedText(), "007");
}

TEST_F(NumEdit, PastingAllowsSeparatorsAndShowsThePlainNumber)
{
    TForm Form;
    TNumEdit* Edit = EmptyWithThousands(Form);
    // The clipboard text has nine characters and the limit is seven. The separators must go before
    // the length is checked, or the end of the number would be cut off.
    QApplication::clipboard()->setText("1.234.567");
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit->text(), "1234567");
    EXPECT_EQ(Edit->Value(), 1234567);
    // Typing without separators stops at seven characters.
    Edit->clear();
    QTest::keyClicks(Edit, "123456789");
    EXPECT_EQ(Edit->text(), "1234567");
}

// The menu under the right mouse button pastes as Ctrl+V does: the
// separators are dropped and the number keeps its length.
TEST_F(NumEdit, TheMenusPasteTakesTheWayOfCtrlV)
{
    TForm Form;
    TNumEdit* Edit = EmptyWithThousands(Form);
    // The words after the number check that the paste keeps the number alone. Cutting the raw text
    // at seven characters would leave "1.234.5" instead.
    QApplication::clipboard()->setText("1.234.567 und mehr");
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), Edit->mapToGlobal(QPoint(5, 5)));
    // The event is sent straight to the edit, which builds its menu as a child object. That is how
    // the test can find it with findChild.
    QApplication::sendEvent(Edit, &Event);
    QMenu* Menu = Edit->findChild<QMenu*>();
    ASSERT_NE(Menu, nullptr);
    // the entry named by the paste's keys, or by its name
    const QString Keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* Paste = nullptr;
    // Qt writes the shortcut behind a tab in the text of the action and marks the access key with
    // an ampersand. The ampersand is removed first, then the part after the tab is compared with
    // the paste keys and the part before it with the German and English names, so the test does
    // not depend on the language of the menu.
    for (QAction* A : Menu->actions()) {
        const QString Text = A->text().remove(QLatin1Char('&'));
        if (Text.section(QLatin1Char('\t'), 1) == Keys || Text.section(QLatin1Char('\t'), 0, 0) == "Einfügen" ||
            Text.section(QLatin1Char('\t'), 0, 0) == "Paste")
            Paste = A;
    }
    // A fatal check, since the next line uses the pointer.
    ASSERT_NE(Paste, nullptr);
    Paste->trigger();
    Menu->close();
    EXPECT_EQ(Edit->text(), "1234567");
}

TEST_F(NumEdit, FloatTextsInTheGermanFormat)
{
    TFloatEdit Edit;
    EXPECT_EQ(Edit.text(), "0,00");
    Edit.SetPrecision(1);
    Edit.SetValue(2.3);
    EXPECT_EQ(Edit.text(), "2,3");
    EXPECT_DOUBLE_EQ(Edit.Value(), 2.3);
    Edit.SetThousands(true);
    Edit.SetMaxValue(10000);
    Edit.SetValue(1234.5);
    EXPECT_EQ(Edit.text(), "1.234,5");

    struct Case { const char* Text; double Expected; };
    // A lone minus sign has no digits and a second decimal comma makes the text unreadable, so
    // both read 0. Spaces around the number do no harm.
    for (const Case& C : {Case{"-", 0}, Case{"1.234,5", 1234.5}, Case{"  7,25 ", 7.25}, Case{"1,2,3", 0}}) {
        Edit.setText(C.Text);
        EXPECT_DOUBLE_EQ(Edit.Value(), C.Expected) << C.Text;
    }
    // The decimal comma can be typed, the point (the separator of thousands)
    // too; a point that does not separate groups of three digits makes the
    // text unreadable.
    TForm Form;
    auto* Typed = new TFloatEdit(&Form.Window);
    Form.Show(Typed);
    Typed->clear();
    // Only the x is filtered out while typing. The grouping is judged when the value is read: in
    // "1.50,75" just two digits follow the point, so the whole text reads 0.
    QTest::keyClicks(Typed, "1.5x0,75");
    EXPECT_EQ(Typed->text(), "1.50,75");
    EXPECT_DOUBLE_EQ(Typed->Value(), 0);
}

// A group separator is read only between groups of three digits; anywhere
// else the text is refused (read as 0) instead of losing the separator.
TEST_F(NumEdit, FloatGroupSeparatorOnlyBetweenGroupsOfThree)
{
    struct Case
    {
        bool German;
        const char* Text;
        double Expected;
    };
    // Both formats meet the same rules with point and comma swapped. "1.23,4" has a group that is
    // too short and "1.2345" one that is too long, ".123" has no digits before the separator, and
    // "1,234.5" in German has a group separator behind the decimal comma.
    const Case Cases[] = {
        {true, "2.5", 0},           {true, "1.234,5", 1234.5}, {true, "-12.345.678,25", -12345678.25},
        {true, "1.23,4", 0},        {true, "1.2345", 0},       {true, "1,234.5", 0},
        {true, ".123", 0},          {false, "1.234,5", 0},     {false, "1,234.5", 1234.5},
        {false, "2,5", 0},          {false, "1,234,567", 1234567}, {false, "2.5", 2.5},
    };
    TFloatEdit Edit;
    Edit.SetPrecision(3);
    for (const Case& C : Cases) {
        // One edit serves both formats, so it must use the settings in force when the text is set
        // and read, not those from its creation. TearDown brings back the settings from before the
        // test, whatever the last case has left.
        SetFormatSettings(C.German ? TFormatSettings::German() : EnglishFormatSettings);
        Edit.setText(C.Text);
        EXPECT_DOUBLE_EQ(Edit.Value(), C.Expected) << C.Text << (C.German ? " (German)" : " (English)");
    }
}

// Text dropped on a numeric edit and text an input method commits pass the
// same filter as typed text.
TEST_F(NumEdit, DroppedAndInputMethodTextIsFilteredLikeTypedText)
{
    TForm Form;
    auto* Int = new TNumEdit(&Form.Window);
    // The maximum has six digits and "12abc0" has six characters. The length limit alone would let
    // the raw text through, so missing letters can only be the work of the filter.
    Int->SetMaxValue(100000);
    auto* Float = new TFloatEdit(&Form.Window);
    Float->move(0, 40);
    Form.Show(Int);
    Float->show();
    enum TWay { Typed, Dropped, Composed };
    for (TCustomNumEdit* Edit : {static_cast<TCustomNumEdit*>(Int), static_cast<TCustomNumEdit*>(Float)}) {
        QString Results[3];
        for (TWay Way : {Typed, Dropped, Composed}) {
            Edit->setFocus();
            Edit->setText("12");
            // With the cursor at the end, the three ways insert at the same place and their
            // results can be compared directly.
            Edit->setCursorPosition(2);
            if (Way == Typed) {
                QTest::keyClicks(Edit, "abc0");
            } else if (Way == Dropped) {
                // The data may live on the stack because sendEvent returns only after the edit has
                // handled the event.
                QMimeData Data;
                Data.setText("abc0");
                // A drag from elsewhere enters, moves over the edit and drops.
                const QPoint At(Edit->width() - 2, Edit->height() / 2);
                // The edit has to see the drag enter and move before the drop, as in a real drag.
                // The point near the right edge lies behind the short text, so the drop lands
                // after "12" like the typed text.
                QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(Edit, &Enter);
                QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(Edit, &Move);
                QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(Edit, &Drop);
            } else {
                QInputMethodEvent Input;
                // A commit string reaches the edit without any key press, so a filter that looked
                // only at keys would miss it.
                Input.setCommitString("abc0");
                QApplication::sendEvent(Edit, &Input);
            }
            Results[Way] = Edit->text();
            EXPECT_FALSE(Results[Way].contains(QLatin1Char('a'))) << Way << " " << Results[Way].toStdString();
        }
        EXPECT_EQ(Results[Typed], "120");
        EXPECT_EQ(Results[Dropped], Results[Typed]);
        EXPECT_EQ(Results[Composed], Results[Typed]);
    }
}

TEST_F(NumEdit, LeavingChecksTheRange)
{
    TForm Form;
    auto* Edit = new TNumEdit(&Form.Window);
    Edit->SetCheckRange(true);
    int Reported = 0;
    bool AcceptIt = false;
    // The handler may replace the value as well as accept or refuse it. The replacement 42 is
    // written to the edit even when the answer is a refusal.
    Edit->OnRangeError = [&](QObject*, int& V, bool& Accept) {
        Reported = V;
        V = 42;
        Accept = AcceptIt;
    };
    Form.Show(Edit);
    Edit->setText("150");
    // Moving the focus away starts the check. The results are read right after it with no event
    // processing between, so the report, the new text and the return of the focus must all happen
    // inside this call.
    Form.Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Reported, 150);
    EXPECT_EQ(Edit->text(), "42");
    EXPECT_TRUE(Edit->hasFocus()); // refused: the edit keeps the focus

    AcceptIt = true;
    Edit->setText("-7");
    Form.Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Reported, -7);
    EXPECT_TRUE(Form.Other->hasFocus());
}

// ---------------------------------------------------------------------------
// Spin controls

TEST_F(SpinControl, StepsWrapAndStopAtTheBounds)
{
    struct Case { double Pos; bool Wrap; bool Up; double Expected; };
    // The range is 0 to 100 and the step 1. From 99.5 a step up would give 100.5: without wrapping
    // it stops at 100, with wrapping it goes on at 0, not at 0.5. Downwards 0.5 stops at 0 in the
    // same way.
    for (const Case& C : {Case{99.5, false, true, 100}, Case{99.5, true, true, 0}, Case{0, true, false, 100},
             Case{0, false, false, 0}, Case{0.5, false, false, 0}}) {
        QWidget Parent;
        auto* Spin = new TUpDownFloat(&Parent);
        Spin->SetPrecision(1);
        Spin->SetWrap(C.Wrap);
        Spin->SetPosition(C.Pos);
        C.Up ? Spin->StepUp() : Spin->StepDown();
        EXPECT_DOUBLE_EQ(Spin->Position(), C.Expected) << C.Pos << (C.Up ? " up" : " down");
    }
}

TEST_F(SpinControl, RangeStaysOrdered)
{
    QWidget Parent;
    auto* Spin = new TUpDownInt(&Parent);
    Spin->SetMin(10);
    Spin->SetMax(5); // below the minimum: the minimum plus 1
    EXPECT_EQ(Spin->Max(), 11);
    Spin->SetMax(100);
    Spin->SetMin(200); // above the maximum: the maximum less 1
    EXPECT_EQ(Spin->Min(), 99);
    // The two corrections above have left the range 99..100, so any position is pulled to one of
    // these two values.
    Spin->SetPosition(500);
    EXPECT_EQ(Spin->Position(), 100);
    Spin->SetPosition(-5);
    EXPECT_EQ(Spin->Position(), 99);
}

TEST_F(SpinControl, HeldButtonRepeatsAndAccelerates)
{
    // There is one timer for all spin buttons. Simulated time makes the repeats exact and spares
    // the test the waiting, but the mode has to be reset at the end, since other tests share the
    // instance.
    TRepeatTimer& Timer = TRepeatTimer::Instance();
    Timer.SetSimulated(true);
    QWidget Parent;
    auto* Edit = new TNumEdit(&Parent);
    Edit->SetMaxValue(1000);
    auto* Spin = new TUpDownInt(&Parent);
    Spin->SetMax(1000);
    Spin->SetAssociate(Edit);
    Spin->resize(13, 20);
    int Values = 0, After = 0;
    Spin->OnChangeValue = [&](QObject*) { ++Values; };
    Spin->OnAfterChanging = [&](QObject*) { ++After; };
    Parent.show();

    QTest::mousePress(Spin->UpButton(), Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(Spin->Position(), 1); // one step at once
    Timer.Advance(399);
    EXPECT_EQ(Spin->Position(), 1);
    Timer.Advance(1);
    EXPECT_EQ(Spin->Position(), 2); // the first repeat after 400 ms
    // 1000 ms at one step per 100 ms are ten steps, from 2 to 12.
    Timer.Advance(1000);
    EXPECT_EQ(Spin->Position(), 12); // then one every 100 ms
    QTest::mouseRelease(Spin->UpButton(), Qt::LeftButton, {}, QPoint(5, 4));
    // Time goes on after the release, but no further step may come: the release must have ended
    // the repeat.
    Timer.Advance(1000);
    EXPECT_EQ(Spin->Position(), 12);
    EXPECT_EQ(Edit->text(), "12");
    EXPECT_EQ(Values, 12);
    EXPECT_EQ(After, 1); // the first step of the press only

    // Held against the bound: the value ends at the bound.
    Spin->SetPosition(995);
    QTest::mousePress(Spin->UpButton(), Qt::LeftButton, {}, QPoint(5, 4));
    Timer.Advance(2000);
    QTest::mouseRelease(Spin->UpButton(), Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(Spin->Position(), 1000);
    Timer.SetSimulated(false);
}

TEST_F(SpinControl, ShiftAndCtrlChangeTheStep)
{
    struct Case { int Precision; double Increment; Qt::KeyboardModifiers Mods; double Expected; };
    // Ctrl takes a tenth of the step and Shift ten times the step. A tenth finer than the shown
    // decimals is not used: with one decimal 0.1 stays 0.1, and with none 10 becomes 1 but 5 stays
    // 5.
    for (const Case& C : {Case{1, 1, Qt::ControlModifier, 0.1}, Case{1, 0.1, Qt::ControlModifier, 0.1},
             Case{2, 0.5, Qt::ShiftModifier, 5}, Case{0, 10, Qt::ControlModifier, 1}, Case{0, 5, Qt::ControlModifier, 5}}) {
        QWidget Parent;
        auto* Edit = new TFloatEdit(&Parent);
        Edit->SetPrecision(C.Precision);
        auto* Spin = new TUpDownFloat(&Parent);
        Spin->SetPrecision(C.Precision);
        Spin->SetIncrement(C.Increment);
        Spin->SetAssociate(Edit);
        Spin->SetPosition(0);
        Parent.show();
        QTest::mousePress(Spin->UpButton(), Qt::LeftButton, C.Mods, QPoint(5, 4));
        QTest::mouseRelease(Spin->UpButton(), Qt::LeftButton, C.Mods, QPoint(5, 4));
        EXPECT_NEAR(Spin->Position(), C.Expected, 1e-9) << C.Precision << " " << C.Increment;
    }
    // Whole numbers follow the same rule. A tenth of 5 is less than 1, so the step stays 5; a
    // tenth of 25 is 2.5, of which 2 is left.
    for (const auto& [Increment, Expected] : {std::pair{5, 5}, std::pair{25, 2}}) {
        QWidget Parent;
        auto* Spin = new TUpDownInt(&Parent);
        Spin->SetIncrement(Increment);
        Parent.show();
        QTest::mousePress(Spin->UpButton(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 4));
        QTest::mouseRelease(Spin->UpButton(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 4));
        EXPECT_EQ(Spin->Position(), Expected);
    }
}

TEST_F(SpinControl, ArrowKeySeriesAndTyping)
{
    TForm Form;
    auto* Edit = new TNumEdit(&Form.Window);
    auto* Spin = new TUpDownInt(&Form.Window);
    Spin->SetAssociate(Edit);
    Spin->SetPosition(10);
    QStringList Events;
    Spin->OnChangeValue = [&](QObject*) { Events << "value"; };
    Spin->OnAfterChanging = [&](QObject*) { Events << "after"; };
    Spin->OnChangeText = [&](QObject*) { Events << "text"; };
    Form.Show(Edit);
    // Drops whatever setting the focus has reported, so that the list holds the key series alone.
    Events.clear();
    for (int I = 0; I < 3; ++I)
        QTest::keyPress(Edit, Qt::Key_Down, {}, -1);
    // Three presses without a release between them stand for a held key. Each press reports a
    // value, but the series counts as one change, so "after" comes once, with the release.
    QTest::keyRelease(Edit, Qt::Key_Down);
    EXPECT_EQ(Spin->Position(), 7);
    EXPECT_EQ(Events, QStringList({"value", "value", "value", "after"}));

    // Typing reports each change; leaving takes the value over.
    Events.clear();
    Edit->selectAll();
    QTest::keyClicks(Edit, "42");
    EXPECT_EQ(Events, QStringList({"text", "text"}));
    Form.Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Events, QStringList({"text", "text", "value", "after"}));
    EXPECT_EQ(Spin->Position(), 42);
}

TEST_F(SpinControl, AnEditServesOneControl)
{
    QWidget Parent;
    auto* Edit = new QLineEdit(&Parent);
    Edit->setObjectName("Edit1");
    auto* First = new TUpDownInt(&Parent);
    First->setObjectName("UpDown1");
    auto* Second = new TUpDownInt(&Parent);
    First->SetAssociate(Edit);
    // The names set above matter here, as the message is built from the object names of the edit
    // and of the control that holds it.
    try {
        Second->SetAssociate(Edit);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Edit1 ist bereits mit UpDown1 verknüpft");
    }
    EXPECT_EQ(First->Associate(), Edit);
    // An edit of another parent is ignored.
    QLineEdit Elsewhere;
    Second->SetAssociate(&Elsewhere);
    EXPECT_EQ(Second->Associate(), nullptr);
}

TEST_F(SpinControl, ButtonLayoutLeavesAGap)
{
    QWidget Parent;
    auto* Spin = new TUpDownInt(&Parent);
    Spin->resize(13, 20);
    Parent.show();
    // Of the 20 rows each button gets 9, which leaves rows 9 and 10 free between them.
    EXPECT_EQ(Spin->UpButton()->geometry(), QRect(0, 0, 13, 9));
    EXPECT_EQ(Spin->DownButton()->geometry(), QRect(0, 11, 13, 9));
}
