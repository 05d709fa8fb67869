/*
 * Joins a numeric edit, spin buttons and an optional value bar into one input widget, in an
 * integer and a floating-point form. Wire connects the callbacks of both parts to the input's own
 * handlers, which pass them on with the input as the sender, so it has to run before other methods
 * use the parts. Page keys and bar dragging set the spin part's position and report through
 * DoChangeValue; leaving the edit validates first and reports if something is still unreported.
 * Three states are kept apart: the start value, the last reported value and the committed value
 * that Escape restores.
 */
#include "controls/NumInputs.h"

#include "foundation/drawing/PlatformColors.h"

#include "foundation/drawing/NamedColors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <climits>
#include <cmath>

namespace {

// Looks at the direct parent alone, so it finds the input for its edit or spin part; a null
// Control or any other widget gives null.
TCustomInput* InputOf(QWidget* Control)
{
    return Control ? qobject_cast<TCustomInput*>(Control->parentWidget()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------

TCustomInput::TCustomInput(QWidget* Parent) : QWidget(Parent)
{
    resize(62, 22);
    // Qt then does not erase the background, so paintEvent has to cover the whole widget, which
    // its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

TCustomInput::~TCustomInput()
{
    // An input destroyed while it has the focus (its dialog closed by
    // Escape) loses the focus in the platform's destructor, when the input
    // is half gone: its leaving must neither check, commit nor report.
    if (FEdit) {
        if (FSpin)
            FEdit->removeEventFilter(FSpin);
        // With the check off, RangeCheckOnExit returns true at once and neither sounds nor takes
        // the focus back.
        FEdit->SetCheckRange(false);
        FEdit->OnExit = nullptr;
    }
}

void TCustomInput::Wire(TCustomNumEdit* Edit, TCustomUpDown* Spin)
{
    FEdit = Edit;
    FSpin = Spin;
    Edit->SetAlignment(taRightAligned);
    Edit->setFrame(false);
    Edit->SetCheckRange(true);
    Edit->setGeometry(0, 0, 49, 14);
    Edit->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    Edit->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    Edit->OnEnter = [this](QObject*) { EditEnter(); };
    Edit->OnExit = [this](QObject*) { EditExit(); };
    Edit->OnKeyDown = [this](QObject*, int& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
    Edit->OnKeyPress = [this](QObject*, QChar& Key) { EditKeyPress(Key); };
    Edit->OnKeyUp = [this](QObject*, int& Key, TShiftState Shift) { EditKeyUp(Key, Shift); };
    // The parts report points in their own coordinates while FBarRect is in the input's, so the
    // event is mapped before the shared mouse handlers see it.
    Edit->OnMouseDown = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseDown(&M);
    };
    Edit->OnMouseMove = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseMove(&M);
    };
    Edit->OnMouseUp = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseUp(&M);
    };

    Spin->setGeometry(62 - Spin->width(), 0, Spin->width(), 22);
    // Comes before the spin callbacks are set, so text written while associating does not reach
    // OnChangeText and does not count as typed.
    Spin->SetAssociate(Edit);
    Spin->OnAfterChanging = [this](QObject*) {
        if (OnAfterChanging)
            OnAfterChanging(this);
    };
    Spin->OnChangeText = [this](QObject*) {
        // Remembered until the value is written or reported; EditExit reports a value when this is
        // set.
        FTyped = true;
        update();
        if (OnChangeText)
            OnChangeText(this);
    };
    Spin->OnChangeValue = [this](QObject*) { DoChangeValue(); };
    Spin->OnChanging = [this](QObject*, bool& Allow) {
        // Allow keeps the value it came with when the focus is on its way to the cancel button,
        // and the handler is not asked.
        if (!IsCancelFocusing() && OnChanging)
            OnChanging(this, Allow);
    };
    Spin->OnClick = [this](QObject*, TUDBtnType Button) { DoBtnClick(Button); };
    Spin->OnMouseDown = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseDown(&M);
    };
    Spin->OnMouseMove = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseMove(&M);
    };
    Spin->OnMouseUp = [this](QObject* S, QMouseEvent* E) {
        QMouseEvent M = Mapped(static_cast<QWidget*>(S), E);
        MouseUp(&M);
    };
    setFocusProxy(Edit);
    // Replaces the provisional geometry set above and needs FEdit and FSpin, so it comes last.
    UpdateLayout();
}

QMouseEvent TCustomInput::Mapped(QWidget* From, QMouseEvent* Event) const
{
    // A new event with the local point moved and the rest copied; accepting or ignoring it does
    // not affect the original one.
    return QMouseEvent(Event->type(), From->mapTo(this, Event->position()), Event->globalPosition(), Event->button(),
        Event->buttons(), Event->modifiers());
}

void TCustomInput::UpdateLayout()
{
    if (!FEdit)
        return;
    // R: the client rectangle less 2 pixels on every side (right and
    // bottom exclusive).
    int L = 2, T = 2, R = width() - 2, B = height() - 2;
    const int SpinWidth = FShowButtons ? FSpin->width() : 0;
    const int H = (B - T) - (FShowScrollbar ? 4 : 0);
    // For an input of 62 by 22 with a spin part 13 wide, the edit gets 58 - 15 = 43 pixels in
    // width and 18 in height, or 14 with the bar shown.
    const int W = (R - L) - (FShowButtons ? SpinWidth + 2 : 0);
    FEdit->setGeometry(L, T, qMax(0, W), qMax(0, H));
    // The bar takes the 4 pixels below the edit and runs 2 pixels further right, up to the spin
    // part. In the same example it covers x 2 to 46, and the buttons start at 47.
    FBarRect = FShowScrollbar ? QRect(QPoint(L, T + H), QPoint(L + W + 2 - 1, B - 1)) : QRect();
    if (FShowButtons) {
        // Undoes the margin, since the buttons use the full height of the input.
        T -= 2;
        B += 2;
        const int S = B - T;
        if (S <= 33)
            FSpin->setGeometry(R - SpinWidth, T, SpinWidth, S);
        else
            FSpin->setGeometry(R - SpinWidth, (T + B - 33) / 2, SpinWidth, 33);
    }
    update();
}

void TCustomInput::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateLayout();
}

void TCustomInput::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange && FEdit) {
        FEdit->setFont(font());
        UpdateLayout();
    } else if (Event->type() == QEvent::EnabledChange) {
        update();
    }
}

void TCustomInput::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    // Either flag locks the edit, so clearing one must not unlock it while the other is still set.
    FEdit->setReadOnly(FReadOnly || FNoEditing);
    if (isEnabled())
        FSpin->setEnabled(!FReadOnly);
    update();
}

// Blocks typing but leaves the spin part enabled, unlike SetReadOnly; the button colour behind the
// text shows the difference.
void TCustomInput::SetNoEditing(bool Value)
{
    if (Value == FNoEditing)
        return;
    FNoEditing = Value;
    FEdit->setReadOnly(FReadOnly || FNoEditing);
    QPalette P = FEdit->palette();
    P.setColor(QPalette::Base, palette().color(FNoEditing ? QPalette::Button : QPalette::Base));
    FEdit->setPalette(P);
    update();
}

void TCustomInput::SetShowButtons(bool Value)
{
    if (Value == FShowButtons)
        return;
    FShowButtons = Value;
    FSpin->setVisible(Value);
    UpdateLayout();
}

void TCustomInput::SetShowScrollbar(bool Value)
{
    if (Value == FShowScrollbar)
        return;
    FShowScrollbar = Value;
    UpdateLayout();
}

void TCustomInput::SetSBColorMin(quint32 Value)
{
    if (Value != FSBColorMin) {
        FSBColorMin = Value;
        update();
    }
}

void TCustomInput::SetSBColorMax(quint32 Value)
{
    if (Value != FSBColorMax) {
        FSBColorMax = Value;
        update();
    }
}

// The argument is unused: the derived versions write the text first and then call this, because
// the bookkeeping has to see the result.
void TCustomInput::SetText(const QString&)
{
    ValueWritten();
    RememberCommittedText();
    if (FShowScrollbar)
        update();
}

void TCustomInput::DoChangeValue()
{
    // Done before the FLoading test, so a value that changes during loading counts as reported and
    // is not reported later when the edit is left.
    ValueWritten();
    if (FLoading)
        return;
    update();
    if (OnChangeValue)
        OnChangeValue(this);
}

void TCustomInput::ValueWritten()
{
    FTyped = false;
    RememberReportedValue();
}

bool TCustomInput::IsCancelFocusing() const
{
    // The platform moves its focus record before it tells the edit that it
    // lost the focus: the cancel button already holds it then.
    return FCancelButton && QApplication::focusWidget() == FCancelButton.data();
}

bool TCustomInput::IsSpinValueValid()
{
    return FSpin->IsPositionValid();
}

float TCustomInput::BarFraction(int X) const
{
    if (FBarRect.width() <= 0)
        return 0.0f;
    // With a bar from x 2 to 46, 45 pixels wide, x 2 gives 0 and x 47 gives 1. A drag may go
    // beyond either end, hence the bounds.
    const float F = static_cast<float>(X - FBarRect.left()) / static_cast<float>(FBarRect.width());
    return qBound(0.0f, F, 1.0f);
}

QColor TCustomInput::BarColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::Text);
    return PlatformQColor(BlendColors(FSBColorMin, FSBColorMax, GetBarPercent()));
}

void TCustomInput::FireRangeError(const QString& Min, const QString& Max, const QString& New)
{
    if (OnRangeError)
        OnRangeError(this, Min, Max, New);
}

void TCustomInput::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QPalette& Pal = palette();
    P.fillRect(rect(), Pal.color(QPalette::Base));
    // A sunken edge round the edit and the bar; flat when the value cannot
    // be typed.
    QRect R = rect();
    // The edge ends where the buttons begin.
    if (FShowButtons)
        R.setRight(R.right() - FSpin->width());
    auto Lines = [&](const QColor& TopLeft, const QColor& BottomRight) {
        P.setPen(TopLeft);
        P.drawLine(R.left(), R.bottom(), R.left(), R.top());
        P.drawLine(R.left(), R.top(), R.right(), R.top());
        P.setPen(BottomRight);
        P.drawLine(R.right(), R.top(), R.right(), R.bottom());
        P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
        // Moves one pixel inwards, so that a second call draws its frame inside the first.
        R.adjust(1, 1, -1, -1);
    };
    if (FNoEditing) {
        Lines(Pal.color(QPalette::Dark), Pal.color(QPalette::Dark));
    } else {
        Lines(Pal.color(QPalette::Dark), Pal.color(QPalette::Light));
        Lines(Pal.color(QPalette::Shadow), Pal.color(QPalette::Midlight));
    }
    if (!FShowScrollbar || FBarRect.isEmpty())
        return;
    const QColor Background = Pal.color(FNoEditing ? QPalette::Base : QPalette::Button);
    // An allowed blank has no value to show, so the bar is drawn empty before a percentage is
    // asked for.
    if (GetBlankAllowed() && FEdit->text().isEmpty()) {
        P.fillRect(FBarRect, Background);
        return;
    }
    const int Percent = GetBarPercent();
    // Rounded down to whole pixels: 50 percent of 45 pixels fills 22 and leaves 23 for the
    // background.
    const int Filled = Percent * FBarRect.width() / 100;
    P.fillRect(QRect(FBarRect.left() + Filled, FBarRect.top(), FBarRect.width() - Filled, FBarRect.height()), Background);
    if (Percent > 0)
        P.fillRect(QRect(FBarRect.left(), FBarRect.top(), Filled, FBarRect.height()), BarColor());
}

// Bar dragging; the input's own mouse events follow.
void TCustomInput::MouseDown(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && FShowScrollbar && FBarRect.contains(Pos)) {
        // Has to come before SetValueFromBar, or the value picked by the press itself would be
        // taken as the start.
        RememberStartValue();
        SetValueFromBar(Pos.x());
        FDragging = true;
    }
    if (OnMouseDown)
        OnMouseDown(this, Event);
}

void TCustomInput::MouseMove(QMouseEvent* Event)
{
    // The point is not tested against the bar again: once begun, a drag goes on outside it, and
    // BarFraction limits the result.
    if ((Event->buttons() & Qt::LeftButton) && FDragging)
        SetValueFromBar(Event->position().toPoint().x());
    if (OnMouseMove)
        OnMouseMove(this, Event);
}

void TCustomInput::MouseUp(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FDragging) {
        FEdit->setFocus(Qt::MouseFocusReason);
        FDragging = false;
        if (ChangedSinceStart() && OnAfterChanging)
            OnAfterChanging(this);
    }
    if (OnMouseUp)
        OnMouseUp(this, Event);
}

void TCustomInput::mousePressEvent(QMouseEvent* Event)
{
    MouseDown(Event);
}

void TCustomInput::mouseMoveEvent(QMouseEvent* Event)
{
    MouseMove(Event);
}

void TCustomInput::mouseReleaseEvent(QMouseEvent* Event)
{
    MouseUp(Event);
}

void TCustomInput::DoBtnClick(TUDBtnType Button)
{
    if (OnBtnClick)
        OnBtnClick(this, Button);
}

void TCustomInput::EditEnter()
{
    RememberStartValue();
    if (OnEnter)
        OnEnter(this);
}

void TCustomInput::EditExit()
{
    // Leaving through the cancel button neither checks nor reports the value, and OnExit is not
    // called either.
    if (IsCancelFocusing())
        return;
    // Validating may itself rewrite the edit, for example onto a limit, so it comes before the
    // test for changes. CommitValue is not called on leaving; Enter does that in EditKeyPress.
    if (ValidateValue()) {
        // Passing through reports nothing: a value that the spin part
        // pulled into the range when it was written stays unreported.
        if (FTyped || ChangedSinceReport())
            DoChangeValue();
    } else {
        FEdit->setFocus(Qt::OtherFocusReason);
        FEdit->selectAll();
    }
    // Fires after a failed check as well, when the focus has already been sent back to the edit.
    if (OnExit)
        OnExit(this);
}

void TCustomInput::EditKeyDown(int& Key, TShiftState Shift)
{
    // Escape takes back what was typed or stepped; with nothing to take
    // back it goes on to the dialog, which closes.
    if (Key == Qt::Key_Escape && FEdit->text() != FCommittedText) {
        const QString Shown = FEdit->text();
        RevertValue();
        // The key is swallowed if reverting really changed the text. Key 0 makes the edit's
        // keyPressEvent stop, so the dialog does not see this Escape.
        if (FEdit->text() != Shown) {
            Key = 0;
            return;
        }
    }
    // The page keys are not swallowed and still reach OnKeyDown after the jump.
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown)
        JumpToLimit(Key == Qt::Key_PageUp);
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomInput::EditKeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    // OnKeyPress ran first and may have cleared the key, which then prevents the commit. Enter on
    // a value unchanged since the start neither reports nor commits.
    if (Key == QChar(13) && ValidateValue() && ChangedSinceStart()) {
        DoChangeValue();
        CommitValue();
    }
}

void TCustomInput::EditKeyUp(int& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
    // With FAcceptReturn, releasing Enter runs the same check and report as leaving, while the
    // focus may stay where it is.
    if (FAcceptReturn && (Key == Qt::Key_Return || Key == Qt::Key_Enter))
        EditExit();
}

// ---------------------------------------------------------------------------

// A new lower or upper limit for the spin part; with AutoRange a position
// outside it moves onto it. The edit's range follows the spin part's, which
// stays ordered.
template <class TEditT, class TSpinT, class T>
void TCustomInput::ApplyRangeLimit(TEditT* Edit, TSpinT* Spin, T V, bool IsMin)
{
    if (IsMin) {
        Spin->SetMin(V);
        // The position is moved before the edit gets the new limits, and the move is reported as a
        // change of the value.
        if (AutoRange() && Spin->Position() < Spin->Min()) {
            Spin->SetPosition(Spin->Min());
            DoChangeValue();
        }
        // Both ends are copied, not just the one that was set, because keeping the range ordered
        // may have moved the other.
        Edit->SetMinValue(Spin->Min());
        Edit->SetMaxValue(Spin->Max());
    } else {
        Spin->SetMax(V);
        if (AutoRange() && Spin->Position() > Spin->Max()) {
            Spin->SetPosition(Spin->Max());
            DoChangeValue();
        }
        Edit->SetMaxValue(Spin->Max());
        Edit->SetMinValue(Spin->Min());
    }
    update();
}

// An empty edit takes the lower limit; a value outside the range goes to
// OnRangeError when set (texts made by Format), else sounds and, with
// AutoRange, moves onto the nearer limit.
template <class TEditT, class TSpinT, class Fmt>
bool TCustomInput::CheckEditRange(TEditT* Edit, TSpinT* Spin, Fmt Format)
{
    // Callers that allow a blank have to return before this, as TIntInput::ValidateValue does.
    if (Edit->text().isEmpty())
        Edit->SetValue(Spin->Min());
    const auto V = Edit->Value();
    if (Spin->Min() <= V && V <= Spin->Max())
        return true;
    // A handler takes over completely: no sound and no correction, and false keeps the user in the
    // edit.
    if (OnRangeError) {
        FireRangeError(Format(Spin->Min()), Format(Spin->Max()), Format(V));
        return false;
    }
    PlayErrorSound(SoundOnError());
    if (!AutoRange())
        return false;
    // With a range of 0 to 100, an entered 250 becomes 100 and the check passes.
    Edit->SetValue(V < Spin->Min() ? Spin->Min() : Spin->Max());
    return true;
}

// Page Up and Page Down: the limit as the new position, asked through
// OnBeforeChanging; a real move ends as a change.
template <class TSpinT, class T>
void TCustomInput::JumpSpinTo(TSpinT* Spin, T Target)
{
    bool Allow = true;
    FireBeforeChanging(Allow, Target);
    if (!Allow)
        return;
    const T Old = Spin->Position();
    Spin->SetPosition(Target);
    // Compares what the spin part really holds, so a jump to the limit it already stands on is not
    // reported, although OnBeforeChanging was asked.
    if (Spin->Position() != Old) {
        DoChangeValue();
        if (OnAfterChanging)
            OnAfterChanging(this);
    }
}

// A value picked on the bar, asked through OnBeforeChanging; SetSpinValue
// sets it and returns the value the input then holds.
template <class T, class SetSpin>
void TCustomInput::MoveToBarValue(T Old, T New, SetSpin SetSpinValue)
{
    bool Allow = true;
    FireBeforeChanging(Allow, New);
    if (!Allow)
        return;
    // Uses the returned value and not New, since setting may have pulled New into the range.
    if (SetSpinValue(New) != Old)
        DoChangeValue();
}

// ---------------------------------------------------------------------------

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::SetMin(T V)
{
    ApplyRangeLimit(TypedEdit(), UpDown(), V, true);
}

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::SetMax(T V)
{
    ApplyRangeLimit(TypedEdit(), UpDown(), V, false);
}

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::RevertValue()
{
    UpDown()->SetPosition(FCommittedValue);
    ForgetTyping();
    // The rewritten text may be formatted differently from the one remembered. Taking it over lets
    // a second Escape find nothing to revert and go on to the dialog.
    RememberCommittedText();
}

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::WireTyped(TEditT* Edit, TSpinT* Spin)
{
    // Set here and not in Wire because its signature depends on T.
    Spin->OnBeforeChanging = [this](QObject*, bool& Allow, T NewValue) {
        if (!IsCancelFocusing() && OnBeforeChanging)
            OnBeforeChanging(this, Allow, NewValue);
    };
    Wire(Edit, Spin);
}

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::JumpToLimit(bool Up)
{
    JumpSpinTo(UpDown(), Up ? Max() : Min());
}

template <class T, class TEditT, class TSpinT, class TBeforeChanging>
void TRangeInput<T, TEditT, TSpinT, TBeforeChanging>::FireBeforeChanging(bool& Allow, double NewValue)
{
    // The value travels as a double for both kinds of input; a double holds every 32-bit integer
    // exactly, so the cast back loses nothing.
    if (!IsCancelFocusing() && OnBeforeChanging)
        OnBeforeChanging(this, Allow, static_cast<T>(NewValue));
}

// The member bodies live in this source file, so the two instances other files link against have
// to be generated here.
template class TRangeInput<int, TNumEdit, TUpDownInt, TUDIBeforeChanging>;
template class TRangeInput<double, TFloatEdit, TUpDownFloat, TUDFBeforeChanging>;

// ---------------------------------------------------------------------------

TIntInput::TIntInput(QWidget* Parent) : TIntInputBase(Parent)
{
    // As a child of the input the edit is deleted with it, and InputOf finds the input through
    // this parent.
    auto* Edit = new TNumEdit(this);
    Edit->SetThousands(false);
    WireTyped(Edit, new TUpDownInt(this));
    RememberCommittedText();
}

void TIntInput::SetSpinValue(int V)
{
    // INT_MAX stands for the blank here and is no position, so the spin part gets 0, which
    // AutoRange may still move to a limit.
    if (BlankAllowed() && BlankIsMaxInt() && V == INT_MAX)
        V = 0;
    if (AutoRange())
        V = qBound(Min(), V, Max());
    UpDown()->SetPosition(V);
    update();
}

void TIntInput::SetValue(int V)
{
    SetSpinValue(V);
    // Keeps INT_MAX for a blank, which is how RevertValue later knows that it has to empty the
    // edit again.
    FCommittedValue = V;
    // Follows SetSpinValue, so that the edit ends up empty whatever setting the position wrote.
    if (BlankAllowed() && BlankIsMaxInt() && V == INT_MAX)
        NumEdit()->setText(QString());
    ValueWritten();
    RememberCommittedText();
}

void TIntInput::SetText(const QString& Value)
{
    const QString T = Value.trimmed();
    int V = 0;
    // An empty or unreadable text empties the edit, and the spin part's position is not set.
    if (!T.isEmpty() && TryStrToInt(T, V))
        UpDown()->SetPosition(V);
    else
        NumEdit()->setText(QString());
    TCustomInput::SetText(Value);
}

void TIntInput::RevertValue()
{
    // Runs first because it sets the position; the edit is emptied after that, and the new text
    // has to be remembered once more.
    TIntInputBase::RevertValue();
    if (BlankAllowed() && BlankIsMaxInt() && CommittedValue() == INT_MAX) {
        NumEdit()->setText(QString());
        ForgetTyping();
        RememberCommittedText();
        update();
    }
}

int TIntInput::GetBarPercent() const
{
    // Computed in 64 bits, as Max() - Min() can exceed an int and the product with 100 even more
    // so. From -100 to 100 a value of 50 gives 150 * 100 / 200 = 75.
    const qint64 Range = static_cast<qint64>(Max()) - Min();
    if (Range == 0)
        return 0;
    const qint64 P = (static_cast<qint64>(Value()) - Min()) * 100 / Range;
    return static_cast<int>(qBound(qint64(0), P, qint64(100)));
}

void TIntInput::DoBtnClick(TUDBtnType Button)
{
    // The buttons can be pressed while the focus is elsewhere. The edit takes it, so that leaving
    // it later runs EditExit.
    if (!NumEdit()->hasFocus()) {
        NumEdit()->setFocus(Qt::OtherFocusReason);
        NumEdit()->FormatValue(Value(), false);
    }
    TCustomInput::DoBtnClick(Button);
}

void TIntInput::EditEnter()
{
    RememberStartValue();
    // A blank that is not allowed becomes 0 on entering, or the nearer limit with AutoRange when 0
    // lies outside the range.
    if (NumEdit()->text().trimmed().isEmpty() && !BlankAllowed())
        SetValue(0);
    if (OnEnter)
        OnEnter(this);
}

bool TIntInput::ValidateValue()
{
    // Has to come before CheckEditRange, which would write the lower limit into the empty edit.
    if (BlankAllowed() && NumEdit()->text().isEmpty())
        return true;
    return CheckEditRange(NumEdit(), UpDown(), [](int V) { return IntToStr(V); });
}

void TIntInput::SetValueFromBar(int X)
{
    const int Old = Value();
    const double F = BarFraction(X);
    // Subtracts in double, since the width of the range may not fit an int. From -100 to 100 a
    // fraction of 0.75 gives 150 - 100 = 50.
    const int New = Round((static_cast<double>(Max()) - Min()) * F) + Min();
    MoveToBarValue(Old, New, [this](int V) {
        SetSpinValue(V);
        return Value();
    });
}

// ---------------------------------------------------------------------------

TFloatInput::TFloatInput(QWidget* Parent) : TFloatInputBase(Parent)
{
    auto* Edit = new TFloatEdit(this);
    Edit->SetPrecision(2);
    auto* Spin = new TUpDownFloat(this);
    Spin->SetPrecision(2);
    // Associating writes the spin part's text; a new input shows "0,00"
    // whatever the locale until a value is set.
    WireTyped(Edit, Spin);
    Edit->setText(QStringLiteral("0,00"));
    RememberCommittedText();
}

void TFloatInput::SetSpinValue(double V)
{
    if (AutoRange())
        V = qBound(Min(), V, Max());
    UpDown()->SetPosition(V);
    update();
}

void TFloatInput::SetValue(double V)
{
    SetSpinValue(V);
    FCommittedValue = V;
    ValueWritten();
    RememberCommittedText();
}

void TFloatInput::SetPrecision(int Value)
{
    // Both parts are set together so that they agree on the number of decimals.
    FloatEdit()->SetPrecision(Value);
    UpDown()->SetPrecision(Value);
}

void TFloatInput::SetText(const QString& Value)
{
    double V = 0;
    // Reads with the English settings whatever the locale, so "1.5" is one and a half here, while
    // typed text follows FormatSettings().
    if (TryStrToFloat(Value.trimmed(), V, EnglishFormatSettings))
        UpDown()->SetPosition(V);
    else
        FloatEdit()->setText(QString());
    TCustomInput::SetText(Value);
}

int TFloatInput::GetBarPercent() const
{
    const double Range = Max() - Min();
    if (Range == 0)
        return 0;
    const double P = (Value() - Min()) * 100 / Range;
    // A value or range that is not finite must not reach Round, whose result has to fit an int.
    if (!std::isfinite(P))
        return 0;
    return qBound(0, Round(P), 100);
}

void TFloatInput::DoBtnClick(TUDBtnType Button)
{
    if (!FloatEdit()->hasFocus())
        FloatEdit()->setFocus(Qt::OtherFocusReason);
    TCustomInput::DoBtnClick(Button);
}

void TFloatInput::EditEnter()
{
    RememberStartValue();
    // Unlike the integer input, this one fills a blank with the lower limit and does not ask
    // whether blanks are allowed.
    if (FloatEdit()->text().trimmed().isEmpty())
        SetValue(Min());
    if (OnEnter)
        OnEnter(this);
}

bool TFloatInput::ValidateValue()
{
    // The texts for OnRangeError are made with the edit's own format, so they show the same
    // decimals as the edit.
    return CheckEditRange(
        FloatEdit(), UpDown(), [this](double V) { return FloatEdit()->FormatValueText(V); });
}

void TFloatInput::SetValueFromBar(int X)
{
    const double Old = Value();
    const double New = (Max() - Min()) * BarFraction(X) + Min();
    MoveToBarValue(Old, New, [this](double V) {
        SetSpinValue(V);
        return Value();
    });
}

// ---------------------------------------------------------------------------

bool CommitActiveInput(QWidget* Control)
{
    TCustomInput* Input = InputOf(Control);
    // With no input there is nothing to commit, so the caller may go on.
    if (!Input)
        return true;
    const bool Valid = Input->IsSpinValueValid();
    if (Valid) {
        QFocusEvent Exit(QEvent::FocusOut, Qt::OtherFocusReason);
        // Sent and not posted: the edit's exit handling has finished when this returns, so the
        // caller can read the value right after it.
        QApplication::sendEvent(Control, &Exit);
    } else {
        // Here the leaving is handled later from the event loop, after the caller has received
        // false. Qt deletes the posted event.
        QApplication::postEvent(Control, new QFocusEvent(QEvent::FocusOut, Qt::OtherFocusReason));
    }
    return Valid;
}

void RevertActiveInput(QWidget* Control)
{
    if (TCustomInput* Input = InputOf(Control)) {
        // Comes before the posted FocusOut, so that the exit handling finds the committed value
        // and not the typed one.
        Input->RevertValue();
        QApplication::postEvent(Control, new QFocusEvent(QEvent::FocusOut, Qt::OtherFocusReason));
    }
}

void ReenterActiveInput(QWidget* Control)
{
    if (InputOf(Control))
        QApplication::postEvent(Control, new QFocusEvent(QEvent::FocusIn, Qt::OtherFocusReason));
}
