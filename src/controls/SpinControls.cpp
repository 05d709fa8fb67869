/*
 * Draws and drives a pair of arrow buttons that step a number, usually shown in an associated
 * edit. A press or repeat tick on a TSpinBtn calls OnClick, which TCustomUpDown turns into Step,
 * then StepBy, CanChange and UpdateText; arrow keys reach the same Step through an event filter on
 * the edit. With an edit attached, its content is the position that is read, and FPosition is the
 * last stored value and the fallback for text that does not parse. The float and int descendants
 * supply reading, writing, the Ctrl step and the exit handling that ends in Commit.
 */
#include "controls/SpinControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

// ---------------------------------------------------------------------------
// Spin button

TSpinBtn::TSpinBtn(QWidget* Parent, int Direction) : QWidget(Parent), FDirection(qBound(0, Direction, 3))
{
    // Directions 0 and 1 point up and down and get a wide, low face; 2 and 3 point right and left
    // and get a tall, narrow one.
    if (FDirection <= 1)
        resize(14, 11);
    else
        resize(11, 22);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Taking the focus would pull it out of the edit and set off the exit handling there on every
    // click.
    setFocusPolicy(Qt::NoFocus);
}

TSpinBtn::~TSpinBtn()
{
    // The tick stored in the shared timer captures this button, so its series must end with it,
    // while the series of another button runs on.
    TRepeatTimer::Instance().StopFor(this);
}

void TSpinBtn::SetState(int S)
{
    if (S != FState) {
        FState = S;
        update();
    }
}

void TSpinBtn::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) {
        FState = isEnabled() ? Normal : Disabled;
        update();
    }
}

// Reached from enter events and from mouseMoveEvent, so FMouseInside turns repeated calls into
// no-ops. Coming back with the button still held restores Pressed, the state RepeatTick asks for.
void TSpinBtn::MouseEntered()
{
    if (FMouseInside)
        return;
    FMouseInside = true;
    if (isEnabled())
        SetState(FPressed ? Pressed : Hot);
}

void TSpinBtn::MouseLeft()
{
    if (!FMouseInside)
        return;
    FMouseInside = false;
    if (isEnabled())
        SetState(Normal);
}

void TSpinBtn::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    MouseEntered();
}

void TSpinBtn::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    MouseLeft();
}

void TSpinBtn::mousePressEvent(QMouseEvent* Event)
{
    if (OnMouseDown)
        OnMouseDown(this, Event);
    if (!isEnabled())
        return;
    FMouseInside = rect().contains(Event->position().toPoint());
    // The click happens on the press, not on the release.
    if (Event->button() == Qt::LeftButton && !FPressed) {
        FPressed = true;
        SetState(Pressed);
        if (OnClick)
            OnClick(this);
        update();
        // Sent after OnClick, and so after the first step; TCustomUpDown opens its series from
        // here.
        if (OnMouseDownNotify)
            OnMouseDownNotify(this);
    }
    if (FAutoRepeat)
        TRepeatTimer::Instance().Start(this, [this] { RepeatTick(); });
}

void TSpinBtn::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A quick second press is a press of its own.
    mousePressEvent(Event);
}

void TSpinBtn::mouseMoveEvent(QMouseEvent* Event)
{
    if (OnMouseMove)
        OnMouseMove(this, Event);
    // While the button holds the mouse, leaving it pauses the repeats and
    // coming back resumes them.
    if (FPressed) {
        // While a pressed button holds the mouse no enter or leave events arrive, so the position
        // is tested by hand.
        if (rect().contains(Event->position().toPoint()))
            MouseEntered();
        else
            MouseLeft();
    }
}

void TSpinBtn::mouseReleaseEvent(QMouseEvent* Event)
{
    // A failing OnMouseUp handler must not keep the lines below from stopping the timer and
    // clearing FPressed, or the button would go on repeating after the release.
    try {
        if (OnMouseUp)
            OnMouseUp(this, Event);
    } catch (...) {
    }
    TRepeatTimer::Instance().Stop();
    if (!isEnabled())
        return;
    FPressed = false;
    FMouseInside = rect().contains(Event->position().toPoint());
    SetState(FMouseInside ? Hot : Normal);
    update();
    if (OnMouseUpNotify)
        OnMouseUpNotify(this);
}

// The timer is not paused when the mouse is dragged off: the state becomes Normal and its ticks
// pass without a click. Dragging back sets Pressed, and the next tick clicks again.
void TSpinBtn::RepeatTick()
{
    if (FState == Pressed && FPressed && OnClick)
        OnClick(this);
}

void TSpinBtn::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QPalette& Pal = palette();
    QRect R = rect();
    P.fillRect(R, Pal.color(QPalette::Button));
    const bool Down = FState == Pressed;
    // A push-button frame, sunken while pressed.
    const QColor Outer1 = Down ? Pal.color(QPalette::Shadow) : Pal.color(QPalette::Light);
    const QColor Outer2 = Down ? Pal.color(QPalette::Light) : Pal.color(QPalette::Shadow);
    const QColor Inner2 = Pal.color(QPalette::Dark);
    P.setPen(Outer1);
    P.drawLine(R.left(), R.bottom(), R.left(), R.top());
    P.drawLine(R.left(), R.top(), R.right(), R.top());
    P.setPen(Outer2);
    P.drawLine(R.right(), R.top(), R.right(), R.bottom());
    P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    if (!Down) {
        P.setPen(Inner2);
        P.drawLine(R.right() - 1, R.top() + 1, R.right() - 1, R.bottom() - 1);
        P.drawLine(R.left() + 1, R.bottom() - 1, R.right() - 1, R.bottom() - 1);
    }
    // The right and bottom edges give up one pixel more than the left and top, which leaves room
    // for the inner dark line. When pressed, the face moves by one pixel and takes the arrow with
    // it.
    R.adjust(1, 1, -2, -2);
    if (Down)
        R.translate(1, 1);

    // The arrow: a small filled triangle centred in the face.
    const int Size = qMax(2, qMin(R.width(), R.height()) / 2 - (FDirection <= 1 ? 0 : 1));
    const QPointF C = QRectF(R).center();
    QPainterPath Arrow;
    // Size is half the base of the triangle and H half its depth. An up button of 13 by 9 pixels
    // has a face of 10 by 6, so Size is 3 and the arrow is 6 wide and 3 high.
    const double H = Size / 2.0;
    switch (FDirection) {
    case 0:
        Arrow.addPolygon(QPolygonF({{C.x() - Size, C.y() + H}, {C.x() + Size, C.y() + H}, {C.x(), C.y() - H}}));
        break;
    case 1:
        Arrow.addPolygon(QPolygonF({{C.x() - Size, C.y() - H}, {C.x() + Size, C.y() - H}, {C.x(), C.y() + H}}));
        break;
    case 2:
        Arrow.addPolygon(QPolygonF({{C.x() - H, C.y() - Size}, {C.x() - H, C.y() + Size}, {C.x() + H, C.y()}}));
        break;
    default:
        Arrow.addPolygon(QPolygonF({{C.x() + H, C.y() - Size}, {C.x() + H, C.y() + Size}, {C.x() - H, C.y()}}));
        break;
    }
    Arrow.closeSubpath();
    P.setPen(Qt::NoPen);
    if (FState == Disabled) {
        P.setBrush(Pal.color(QPalette::Light));
        // A light copy one pixel to the lower right, under the dark arrow, gives the engraved look
        // of a disabled button.
        P.drawPath(Arrow.translated(1, 1));
        P.setBrush(Pal.color(QPalette::Dark));
    } else {
        P.setBrush(Pal.color(QPalette::ButtonText));
    }
    P.drawPath(Arrow);
}

// ---------------------------------------------------------------------------
// Spin controls

TCustomUpDown::TCustomUpDown(QWidget* Parent) : QWidget(Parent)
{
    resize(13, 20);
    setFocusPolicy(Qt::NoFocus);
    FDownBtn = new TSpinBtn(this, 1);
    FUpBtn = new TSpinBtn(this, 0);
    for (TSpinBtn* B : {FDownBtn, FUpBtn}) {
        B->move(0, B->y());
        B->OnMouseDownNotify = [this](QObject*) {
            // The first step of this press has already been taken, so FSeriesStart holds the
            // position after it, and only the repeats fall inside the series.
            FSeriesStart = PositionF();
            FSeries = true;
        };
        B->OnMouseUpNotify = [this](QObject*) { FSeries = false; };
        B->OnMouseDown = [this](QObject* Sender, QMouseEvent* E) {
            if (OnMouseDown) {
                // The handler gets a copy with the position in this control's coordinates. The
                // copy lives on the stack, so its pointer must not be kept, and accepting or
                // ignoring it does not reach the button's own event.
                QMouseEvent Mapped(E->type(), static_cast<QWidget*>(Sender)->mapTo(this, E->position()),
                    E->globalPosition(), E->button(), E->buttons(), E->modifiers());
                OnMouseDown(this, &Mapped);
            }
        };
        B->OnMouseMove = [this](QObject* Sender, QMouseEvent* E) {
            if (OnMouseMove) {
                QMouseEvent Mapped(E->type(), static_cast<QWidget*>(Sender)->mapTo(this, E->position()),
                    E->globalPosition(), E->button(), E->buttons(), E->modifiers());
                OnMouseMove(this, &Mapped);
            }
        };
        B->OnMouseUp = [this](QObject* Sender, QMouseEvent* E) {
            if (OnMouseUp) {
                QMouseEvent Mapped(E->type(), static_cast<QWidget*>(Sender)->mapTo(this, E->position()),
                    E->globalPosition(), E->button(), E->buttons(), E->modifiers());
                OnMouseUp(this, &Mapped);
            }
        };
    }
    FDownBtn->OnClick = [this](QObject*) { StepDown(); };
    FUpBtn->OnClick = [this](QObject*) { StepUp(); };
}

TCustomUpDown::~TCustomUpDown()
{
    if (FAssociate)
        FAssociate->removeEventFilter(this);
}

void TCustomUpDown::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Without themes an even height leaves a gap between the buttons.
    int H = height() / 2;
    // At height 20 each button is 9 high and two rows stay free between them; at height 21 each is
    // 10 high and one row stays free.
    if (height() % 2 == 0)
        H -= 1;
    FUpBtn->setGeometry(0, 0, width(), H);
    FDownBtn->setGeometry(0, height() - H, width(), H);
}

// The descendant reads the edit, so text that was typed but not yet committed counts here, while
// FPosition may still hold the older value.
double TCustomUpDown::PositionF() const
{
    return ReadPosition();
}

void TCustomUpDown::SetPositionF(double X)
{
    // With a range of 0 to 100, 150 is stored as 100. The text is rewritten even when the value is
    // unchanged, which replaces typed text, and neither CanChange nor OnChangeValue is called on
    // this path.
    if (X != FPosition)
        FPosition = qBound(FMin, X, FMax);
    UpdateText();
}

void TCustomUpDown::SetMinF(double V)
{
    if (V == FMin)
        return;
    // With a maximum of 100, a minimum of 150 becomes 99. To move a range from 0..100 to 200..300,
    // set the maximum first, or the minimum ends at 99.
    FMin = V > FMax ? FMax - 1 : V;
}

void TCustomUpDown::SetMaxF(double V)
{
    if (V == FMax)
        return;
    // The range stays ordered: a maximum below the minimum becomes the
    // minimum plus 1, as a minimum above the maximum becomes the maximum
    // less 1, so some value is always valid.
    FMax = V < FMin ? FMin + 1 : V;
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value)
{
    if (Value == FAlignButton)
        return;
    FAlignButton = Value;
    MoveBesideAssociate();
}

// Both controls share one parent, as SetAssociate demands, so the coordinates can be used
// directly. Only x changes; y stays as laid out.
void TCustomUpDown::MoveBesideAssociate()
{
    if (!FAssociate)
        return;
    if (FAlignButton == udRight)
        move(FAssociate->x() + FAssociate->width(), y());
    else
        move(FAssociate->x() - width(), y());
}

void TCustomUpDown::SetAssociate(QWidget* Value)
{
    // This check comes before anything is changed, so the exception leaves the present association
    // intact. Only controls of the same family compete for an edit: a float and an int control do
    // not exclude each other.
    if (Value && parentWidget()) {
        for (QObject* Child : parentWidget()->children()) {
            auto* Other = qobject_cast<TCustomUpDown*>(Child);
            if (Other && Other != this && SameFamily(Other) && Other->Associate() == Value)
                throw Exception(Format("%s ist bereits mit %s verknüpft", Value->objectName(), Other->objectName()));
        }
    }
    // Both links to the old edit must go, or its keys and text changes would still act on this
    // control.
    if (FAssociate) {
        FAssociate->removeEventFilter(this);
        QObject::disconnect(FAssociate, nullptr, this, nullptr);
    }
    FAssociate = nullptr;
    // A control under another parent, one of the same family or an item view is refused without an
    // error, and this control is then left with no associate.
    if (!Value || Value->parentWidget() != parentWidget() || SameFamily(Value) || qobject_cast<QAbstractItemView*>(Value))
        return;
    FAssociate = Value;
    // The stored position overwrites whatever text the edit held, and it is written before the
    // signal is connected. An associate that is not a line edit is only placed beside and given
    // the focus.
    if (auto* Edit = qobject_cast<QLineEdit*>(Value)) {
        WriteAssociateText();
        Edit->installEventFilter(this);
        QObject::connect(Edit, &QLineEdit::textChanged, this, &TCustomUpDown::AssociateTextChanged);
    }
    MoveBesideAssociate();
}

void TCustomUpDown::AssociateTextChanged()
{
    // Text counts as typed only while the edit has the focus and the change does not come from
    // this control's own writing. FTyped then tells Commit that there may be a change to report.
    if (FFocused && !FUpdating) {
        FTyped = true;
        if (OnChangeText)
            OnChangeText(this);
    }
}

bool TCustomUpDown::CanChange(double NewValue)
{
    // Two handlers can veto a change. A refusal by OnChanging skips the second one, which is the
    // only one that learns the new value. The range is not checked here.
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, Allow);
    if (Allow)
        FireBeforeChanging(Allow, NewValue);
    return Allow;
}

bool TCustomUpDown::IsPositionValid()
{
    // The veto handlers are asked as well, so even this query can run handler code.
    const double P = PositionF();
    return P >= FMin && P <= FMax && CanChange(P);
}

void TCustomUpDown::StepBy(double D)
{
    // In a range of 0 to 10, a step of 5 from 8 gives 13, which ends at 10, or at 0 with FWrap;
    // the overshoot is not carried over. The handlers are asked about this final value.
    double X = PositionF() + D;
    if (X < FMin)
        X = FWrap ? FMax : FMin;
    if (X > FMax)
        X = FWrap ? FMin : FMax;
    if (CanChange(X)) {
        FPosition = X;
        UpdateText();
    }
}

void TCustomUpDown::Step(bool Up)
{
    // A handler may delete this control, so Self is tested before going on to the next stage.
    QPointer<TCustomUpDown> Self(this);
    const double Old = PositionF();
    const TShiftState Shift = GetCurrentShiftState();
    double D = FIncrement;
    // Shift is tested first and wins when both keys are held.
    if (Shift & ssShift)
        D = FIncrement * 10;
    else if (Shift & ssCtrl)
        D = CtrlStep();
    StepBy(Up ? D : -D);
    if (!Self)
        return;
    Click(Up ? btNext : btPrev);
    if (!Self)
        return;
    // The position is read back instead of assumed: after a veto or at a limit it equals Old, and
    // OnChangeValue stays silent although OnClick has fired.
    const double New = PositionF();
    if (New != Old && OnChangeValue)
        OnChangeValue(this);
    // Inside a series OnAfterChanging is held back; for the arrow keys, eventFilter reports once
    // when the key is released.
    if (Self && !FSeries && New != FSeriesStart && OnAfterChanging)
        OnAfterChanging(this);
}

void TCustomUpDown::StepUp()
{
    Step(true);
}

void TCustomUpDown::StepDown()
{
    Step(false);
}

void TCustomUpDown::Click(TUDBtnType Button)
{
    QPointer<TCustomUpDown> Self(this);
    if (OnClick)
        OnClick(this, Button);
    if (Self && FAssociate)
        FAssociate->setFocus(Qt::OtherFocusReason);
}

void TCustomUpDown::Commit(double V)
{
    bool Changed = false;
    if (CanChange(V)) {
        // FPosition still holds the value from before the typing, so the comparison must come
        // before the assignment below.
        Changed = V != FPosition && V >= FMin && V <= FMax;
        FPosition = V;
        UpdateText();
    } else if (FAssociate) {
        // A refused value is not stored, and the focus goes back to the edit so that it can be
        // corrected.
        FAssociate->setFocus(Qt::OtherFocusReason);
    }
    // Steps have fired their own events, so only typed text is reported here. With 5 stored,
    // typing 7 and leaving fires OnChangeValue and then OnAfterChanging; typing 5 again fires
    // neither.
    if (FTyped) {
        FTyped = false;
        if (Changed) {
            QPointer<TCustomUpDown> Self(this);
            if (OnChangeValue)
                OnChangeValue(this);
            if (Self && OnAfterChanging)
                OnAfterChanging(this);
        }
    }
}

// The cast is needed because event is public in QObject but protected in QWidget.
void TCustomUpDown::PassOn(QEvent* Event)
{
    // Straight to the edit's handler: the filter does not see it again.
    static_cast<QObject*>(FAssociate.data())->event(Event);
}

bool TCustomUpDown::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FAssociate)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::KeyPress:
        if (FArrowKeys) {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // A held key arrives as a run of presses. Only the first may record the start, or the
            // release would compare with a value from the middle of the series.
            if (!FSeries) {
                FSeriesStart = PositionF();
                FSeries = true;
            }
            if (Key->key() == Qt::Key_Up) {
                // This only shows the button sunken. FPressed stays as it is and no timer starts;
                // the keyboard's own repeat drives the stepping.
                FUpBtn->SetState(TSpinBtn::Pressed);
                StepUp();
            } else if (Key->key() == Qt::Key_Down) {
                FDownBtn->SetState(TSpinBtn::Pressed);
                StepDown();
            }
        }
        break;
    case QEvent::KeyRelease:
        if (FArrowKeys) {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // The platform reports a held key as releases and presses; only
            // the real release ends the series.
            if (Key->isAutoRepeat())
                break;
            FSeries = false;
            if (Key->key() == Qt::Key_Up || Key->key() == Qt::Key_Down) {
                (Key->key() == Qt::Key_Up ? FUpBtn : FDownBtn)->SetState(TSpinBtn::Normal);
                // Holding Up from 5 to 9 with an increment of 1 fires OnChangeValue four times but
                // OnAfterChanging once, here.
                if (PositionF() != FSeriesStart && OnAfterChanging)
                    OnAfterChanging(this);
            }
        }
        break;
    case QEvent::FocusIn:
        FFocused = true;
        break;
    case QEvent::FocusOut: {
        auto* Focus = static_cast<QFocusEvent*>(Event);
        // Another window becoming active or a popup menu do not leave.
        if (Focus->reason() == Qt::ActiveWindowFocusReason || Focus->reason() == Qt::PopupFocusReason || !FFocused)
            break;
        // Cleared before HandleExit because Commit may put the focus back into the edit, and the
        // flag set by that FocusIn must last.
        FFocused = false;
        return HandleExit(Focus);
    }
    default:
        break;
    }
    // False lets the edit handle the event too, so an arrow key that has stepped the value still
    // reaches it.
    return false;
}

// ---------------------------------------------------------------------------

TCustomUpDownFloat::TCustomUpDownFloat(QWidget* Parent) : TCustomUpDown(Parent) {}

void TCustomUpDownFloat::SetPrecision(int Value)
{
    Value = qBound(0, Value, 7);
    if (Value == FPrecision)
        return;
    FPrecision = Value;
    // Precision 2 builds "#0.00" and precision 0 leaves "#0".
    FFormat = QStringLiteral("#0");
    if (Value > 0)
        FFormat += QLatin1Char('.') + QString(Value, QLatin1Char('0'));
    UpdateText();
}

double TCustomUpDownFloat::ReadPosition() const
{
    if (!FAssociate)
        return FPosition;
    if (auto* Float = qobject_cast<TFloatEdit*>(FAssociate.data()))
        return Float->Value();
    QString Text;
    if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data()))
        Text = Edit->text().trimmed();
    else
        return FPosition;
    // Empty text reads as 0 even when 0 lies outside the range; HandleExit or the next step brings
    // it back within the limits.
    if (Text.isEmpty())
        return 0;
    double V = 0;
    return TryStrToFloat(Text, V) ? V : FPosition;
}

void TCustomUpDownFloat::UpdateText()
{
    auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data());
    if (!Edit)
        return;
    // Marks the change as this control's own, so that AssociateTextChanged does not take it for
    // typing.
    FUpdating = true;
    if (auto* Float = qobject_cast<TFloatEdit*>(Edit))
        Float->SetValue(FPosition);
    else if (auto* Num = qobject_cast<TNumEdit*>(Edit))
        Num->SetValue(Round(FPosition));
    else
        Edit->setText(FormatFloat(FFormat, FPosition));
    FUpdating = false;
}

// Used when an edit is attached. Unlike UpdateText, it sets plain text even on a TFloatEdit or
// TNumEdit.
void TCustomUpDownFloat::WriteAssociateText()
{
    if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data())) {
        FUpdating = true;
        Edit->setText(FormatFloat(FFormat, FPosition));
        FUpdating = false;
    }
}

double TCustomUpDownFloat::CtrlStep() const
{
    // Tenths of the increment, as far as the shown decimals can carry them.
    static const double Least[4] = {10, 1, 0.1, 0.01};
    const double Inc = IncrementF();
    // With one decimal, an increment of 1 steps by 0.1, but 0.5 stays 0.5 because its tenth needs
    // a second decimal. The tolerance absorbs binary rounding, and testing FPrecision first keeps
    // the index inside the table.
    if (FPrecision <= 3 && Inc >= Least[FPrecision] - 1e-12)
        return Inc / 10;
    return Inc;
}

void TCustomUpDownFloat::FireBeforeChanging(bool& AllowChange, double NewValue)
{
    if (OnBeforeChanging)
        OnBeforeChanging(this, AllowChange, NewValue);
}

bool TCustomUpDownFloat::SameFamily(const QObject* Other) const
{
    return qobject_cast<const TCustomUpDownFloat*>(Other) != nullptr;
}

bool TCustomUpDownFloat::HandleExit(QFocusEvent* Event)
{
    auto* Float = qobject_cast<TFloatEdit*>(FAssociate.data());
    // When CheckRange returns true, the edit handles the loss of focus first and Commit takes the
    // value it leaves behind, without clamping here. Returning true keeps the event from being
    // delivered a second time.
    if (Float && Float->CheckRange()) {
        QPointer<TCustomUpDown> Self(this);
        PassOn(Event);
        // The edit's own exit handling can run other code, so this control and the association are
        // checked again before Commit.
        if (Self && FAssociate)
            Commit(PositionF());
        return true;
    }
    // Typed text is pulled to the nearer limit: in a range of 0 to 100, 250 is committed as 100
    // and the edit is rewritten to match.
    Commit(qBound(MinF(), PositionF(), MaxF()));
    return false;
}

// ---------------------------------------------------------------------------

TCustomUpDownInt::TCustomUpDownInt(QWidget* Parent) : TCustomUpDown(Parent) {}

int TCustomUpDownInt::Position() const
{
    return static_cast<int>(PositionF());
}

double TCustomUpDownInt::ReadPosition() const
{
    auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data());
    if (!Edit)
        return FPosition;
    QString Text = Edit->text().trimmed();
    // With a comma as the separator, 1,234 is read as 1234.
    Text.remove(FormatSettings().ThousandSeparator);
    if (Text.isEmpty())
        return 0;
    int V = 0;
    return TryStrToInt(Text, V) ? V : FPosition;
}

void TCustomUpDownInt::UpdateText()
{
    auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data());
    if (!Edit)
        return;
    FUpdating = true;
    if (auto* Num = qobject_cast<TNumEdit*>(Edit))
        Num->SetValue(static_cast<int>(FPosition));
    else
        Edit->setText(IntToStr(static_cast<qint64>(FPosition)));
    FUpdating = false;
}

void TCustomUpDownInt::WriteAssociateText()
{
    if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data())) {
        FUpdating = true;
        Edit->setText(IntToStr(static_cast<qint64>(FPosition)));
        FUpdating = false;
    }
}

double TCustomUpDownInt::CtrlStep() const
{
    // The division keeps whole numbers, so 25 gives 2; below 10 a tenth would be 0 and the step
    // would do nothing, so the full increment is used.
    const int Inc = Increment();
    return Inc >= 10 ? Inc / 10 : Inc;
}

void TCustomUpDownInt::FireBeforeChanging(bool& AllowChange, double NewValue)
{
    if (OnBeforeChanging)
        OnBeforeChanging(this, AllowChange, static_cast<int>(NewValue));
}

bool TCustomUpDownInt::SameFamily(const QObject* Other) const
{
    return qobject_cast<const TCustomUpDownInt*>(Other) != nullptr;
}

bool TCustomUpDownInt::HandleExit(QFocusEvent* Event)
{
    if (auto* Num = qobject_cast<TNumEdit*>(FAssociate.data())) {
        // This must return before Commit, because ReadPosition would turn the empty text into 0
        // and write it into the edit. FPosition keeps its last value.
        if (Num->BlankAllowed() && Num->text().isEmpty()) {
            // An empty allowed text is left as it is: no exit handling.
            Num->PlatformFocusOut(Event);
            return true;
        }
        // The order is that of the float control: the edit settles its value first, then Commit
        // reads it.
        if (Num->CheckRange()) {
            QPointer<TCustomUpDown> Self(this);
            PassOn(Event);
            if (Self && FAssociate)
                Commit(PositionF());
            return true;
        }
    }
    // The clamped value goes through Commit, which can still be refused by a handler; false then
    // lets the edit do its own exit handling.
    Commit(qBound(MinF(), PositionF(), MaxF()));
    return false;
}
