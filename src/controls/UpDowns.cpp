/*
 * Runs a pair of spin buttons over an integer position, and joins such a pair with a number edit
 * into one field. A button press, or an arrow key caught in the buddy edit, ends in Step, which
 * reads the position back from the edit's text, asks the change handlers, writes the new number
 * into the edit and only then stores it. The joined field passes the events of both halves on as
 * its own. It also keeps a committed value with the text that shows it, which Escape goes back to.
 */
#include "controls/UpDowns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <climits>

int ScrollArrowSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// ---------------------------------------------------------------------------

TMyUpDown::TMyUpDown(QWidget* Parent) : QWidget(Parent)
{
    const int H = ScrollArrowSize();
    // An extent of 16 gives a control of 16 by 24 with two buttons of 16 by 12.
    resize(H, H + H / 2);
    setFocusPolicy(Qt::NoFocus);
    FUpBtn = new TSpinBtn(this, 0);
    FDownBtn = new TSpinBtn(this, 1);
    WireButton(FUpBtn, true);
    WireButton(FDownBtn, false);
    // A hidden widget gets its resize event only shortly before it is shown, so the buttons are
    // placed here at once.
    LayoutButtons();
}

// Forward passes a button's mouse event to this control's own handler, with the position mapped
// from the button's coordinates to the control's. The handler is looked up when the event comes,
// so one assigned after the wiring is found too.
void TMyUpDown::WireButton(TSpinBtn* B, bool Up)
{
    auto Forward = [this](const std::function<void(QObject*, QMouseEvent*)>& Handler, QObject* Sender, QMouseEvent* E) {
        if (Handler) {
            QMouseEvent Mapped(E->type(), static_cast<QWidget*>(Sender)->mapTo(this, E->position()), E->globalPosition(),
                E->button(), E->buttons(), E->modifiers());
            Handler(this, &Mapped);
        }
    };
    // The first step comes with the press, the repeats with the shared
    // timer: 400 ms, then every 100 ms.
    B->OnMouseDown = [this, Forward](QObject* Sender, QMouseEvent* E) {
        // The click that comes with the press raises this to 0, which gives Step a hold time of 0
        // ms.
        FTicks = -1;
        Forward(OnMouseDown, Sender, E);
    };
    B->OnMouseMove = [this, Forward](QObject* Sender, QMouseEvent* E) { Forward(OnMouseMove, Sender, E); };
    B->OnMouseUp = [this, Forward](QObject* Sender, QMouseEvent* E) { Forward(OnMouseUp, Sender, E); };
    B->OnClick = [this, Up](QObject*) {
        ++FTicks;
        // Tick 1 stands for 400 ms, tick 2 for 500, tick 17 for 2000, where the steps of 5 begin,
        // and tick 47 for 5000, where the steps of 20 begin.
        Step(Up, FTicks <= 0 ? 0 : 400 + 100 * (FTicks - 1));
    };
}

TMyUpDown::~TMyUpDown()
{
    if (FAssociate)
        FAssociate->removeEventFilter(this);
}

void TMyUpDown::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutButtons();
    update();
}

void TMyUpDown::LayoutButtons()
{
    if (FOrientation == udVertical) {
        // An odd height leaves the extra pixel to the lower button: 23 is split into 11 and 12.
        const int H = height() / 2;
        FUpBtn->setGeometry(0, 0, width(), H);
        FDownBtn->setGeometry(0, H, width(), height() - H);
    } else {
        // Left: back, right: forward.
        const int W = width() / 2;
        FDownBtn->setGeometry(0, 0, W, height());
        FUpBtn->setGeometry(W, 0, width() - W, height());
    }
}

void TMyUpDown::SetOrientation(TUDOrientation Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    // A button gets its kind when it is constructed, so both are built and wired anew. Pointers
    // taken earlier from UpButton or DownButton are invalid from here on.
    delete FUpBtn;
    delete FDownBtn;
    FUpBtn = new TSpinBtn(this, Value == udVertical ? 0 : 2);
    FDownBtn = new TSpinBtn(this, Value == udVertical ? 1 : 3);
    WireButton(FUpBtn, true);
    WireButton(FDownBtn, false);
    // Children created after their parent was shown stay hidden until they are shown themselves.
    FUpBtn->show();
    FDownBtn->show();
    resize(height(), width());
    // Needed besides the resize, which sends a hidden control no event yet, and none at all when
    // width and height are equal.
    LayoutButtons();
}

void TMyUpDown::SetAssociate(QWidget* Value)
{
    // The old buddy is let go before the new one is checked, so a refused widget leaves the
    // control without a buddy.
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = nullptr;
    if (!Value || Value->parentWidget() != parentWidget() || qobject_cast<QAbstractItemView*>(Value))
        return;
    FAssociate = Value;
    // A widget of another kind is kept as the associate but gets neither text nor arrow key
    // handling. The edit's own text is overwritten with the stored position, not read.
    if (qobject_cast<QLineEdit*>(Value)) {
        WriteBuddy(FPosition, true);
        Value->installEventFilter(this);
    }
}

void TMyUpDown::WriteBuddy(int V, bool Plain)
{
    if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data()))
        Edit->setText(!Plain && FThousands ? IntToStrThousands(V) : IntToStr(V));
}

// Reading also stores: a number typed into the buddy becomes FPosition here. It is not held to the
// range, so 500 typed with a maximum of 100 comes back as 500.
int TMyUpDown::Position()
{
    if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate.data())) {
        const QString Text = Edit->text();
        FPosition = FThousands ? GroupedStrToIntDef(Text, FPosition) : StrToIntDef(Text, FPosition);
    }
    return FPosition;
}

void TMyUpDown::SetPosition(int V)
{
    // The comparison is with the stored position, not with the buddy's text, so a caller that
    // wants typed text replaced calls Position first. V is not clamped here.
    if (V == FPosition || !DoCanChange(V, V - FPosition))
        return;
    FPosition = V;
    WriteBuddy(V, false);
}

bool TMyUpDown::DoCanChange(int NewValue, int Delta)
{
    FNewValue = NewValue;
    FDelta = Delta;
    return CanChange();
}

bool TMyUpDown::CanChange()
{
    bool Allow = true;
    TUpDownDirection Direction = updNone;
    // With a range of 0 to 100, a step from 100 to 101 gives updNone, while a step from 150 to 149
    // gives updDown, because it leads back towards the range.
    if ((FNewValue >= FMin || FDelta >= 0) && (FNewValue <= FMax || FDelta <= 0))
        Direction = FDelta < 0 ? updDown : FDelta > 0 ? updUp : updNone;
    // Both handlers get the same Allow, so OnChangingEx sees the answer of OnChanging and can
    // overrule it.
    if (OnChanging)
        OnChanging(this, Allow);
    if (OnChangingEx)
        OnChangingEx(this, Allow, FNewValue, Direction);
    return Allow;
}

void TMyUpDown::Step(bool Up, int HeldMs)
{
    const int Current = Position();
    // Held buttons speed up: the increment at first, 5 after two seconds,
    // 20 after five.
    const qint64 Inc = HeldMs >= 5000 ? 20 : HeldMs >= 2000 ? 5 : FIncrement;
    // With the minimum above the maximum the buttons run the other way.
    const int Sign = (Up ? 1 : -1) * (FMin <= FMax ? 1 : -1);
    // Computed in 64 bits, so that a step near the ends of the int range is cut off by the bound
    // below and does not overflow.
    const qint64 Delta = Sign * Inc;
    const qint64 Asked = qBound(qint64(INT_MIN), Current + Delta, qint64(INT_MAX));
    // A handler may destroy the control, so the pointer is tested after the calls and before
    // members are used again.
    QPointer<TMyUpDown> Self(this);
    if (!DoCanChange(static_cast<int>(Asked), static_cast<int>(Delta)) || !Self)
        return;
    const qint64 Lo = qMin(FMin, FMax), Hi = qMax(FMin, FMax);
    // The handlers were asked about the unclamped value. In a range of 0 to 100, a step of 5 from
    // 98 asks for 103 and ends at 100, or at 0 with wrapping; the excess is not carried over.
    qint64 New = Asked;
    if (New > Hi)
        New = FWrap ? Lo : Hi;
    if (New < Lo)
        New = FWrap ? Hi : Lo;
    WriteBuddy(static_cast<int>(New), false);
    // FPosition still holds the old value here, which the comparison needs. The button reported
    // follows the actual move: wrapping from 100 to 0 gives btPrev. At a limit without wrapping
    // there is no click, but OnChange below still comes.
    if (New > FPosition) {
        if (OnClick)
            OnClick(this, btNext);
    } else if (New < FPosition) {
        if (OnClick)
            OnClick(this, btPrev);
    }
    if (!Self)
        return;
    FPosition = static_cast<int>(New);
    if (OnChange)
        OnChange(this);
}

bool TMyUpDown::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FAssociate && FArrowKeys && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
            // The hold time stays 0, so a key held down does not speed up. The key is consumed
            // even when a handler refuses the step.
            Step(Key == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------

TNumUpDown::TNumUpDown(QWidget* Parent) : QWidget(Parent)
{
    resize(62, 22);
    setFocusPolicy(Qt::NoFocus);
    FEdit = new TNumEdit(this);
    FEdit->SetAlignment(taRightAligned);
    FEdit->setGeometry(0, 0, 49, 22);
    FEdit->SetThousands(true);
    FEdit->OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
    };
    FEdit->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    FEdit->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    FEdit->OnEnter = [this](QObject*) { EditEnter(); };
    FEdit->OnExit = [this](QObject*) { EditExit(); };
    FEdit->OnKeyDown = [this](QObject*, int& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
    FEdit->OnKeyPress = [this](QObject*, QChar& Key) {
        if (OnKeyPress)
            OnKeyPress(this, Key);
    };
    FEdit->OnKeyUp = [this](QObject*, int& Key, TShiftState Shift) { EditKeyUp(Key, Shift); };

    FUpDown = new TMyUpDown(this);
    FUpDown->setGeometry(62 - 13, 0, 13, 22);
    FUpDown->SetThousands(true);
    // The buddy has to be a child of the same parent, which holds here because both halves are
    // created in this widget. Binding writes the starting position into the edit.
    FUpDown->SetAssociate(FEdit);
    FUpDown->OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
    };
    FUpDown->OnClick = [this](QObject*, TUDBtnType Button) { BtnClick(Button); };
    FUpDown->OnChanging = [this](QObject*, bool& Allow) {
        if (OnChanging)
            OnChanging(this, Allow);
    };
    FUpDown->OnChangingEx = [this](QObject*, bool& Allow, int NewValue, TUpDownDirection Direction) {
        if (OnChangingEx)
            OnChangingEx(this, Allow, NewValue, Direction);
    };
    setFocusProxy(FEdit);
    UpdateLayout();
    // Taken after the binding has written its text; otherwise the first Escape in an untouched
    // field would find a difference.
    FCommittedText = FEdit->text();
}

void TNumUpDown::UpdateLayout()
{
    const QRect R = rect();
    if (FShowButtons) {
        if (FUpDown->width() == 0)
            FUpDown->resize(ScrollArrowSize(), FUpDown->height());
        const int W = FUpDown->width();
        FEdit->setGeometry(R.left(), R.top(), R.width() - W, R.height());
        // Buttons grow no taller than 33 pixels and are centred beyond that: a height of 43 puts
        // them at 5. The added 1 is there because a QRect's right and bottom edges lie one pixel
        // inside.
        if (R.height() > 33)
            FUpDown->setGeometry(R.right() + 1 - W, (R.top() + R.bottom() + 1 - 33) / 2, W, 33);
        else
            FUpDown->setGeometry(R.right() + 1 - W, R.top(), W, R.height());
    } else {
        FEdit->setGeometry(R);
    }
}

void TNumUpDown::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateLayout();
}

void TNumUpDown::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        FEdit->setFont(font());
        UpdateLayout();
    }
}

void TNumUpDown::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    // Either flag makes the edit read only, but only FReadOnly also stops the buttons.
    FEdit->setReadOnly(FReadOnly || FNoEditing);
    if (isEnabled())
        FUpDown->setEnabled(!FReadOnly);
}

void TNumUpDown::SetNoEditing(bool Value)
{
    if (Value == FNoEditing)
        return;
    FNoEditing = Value;
    FEdit->setReadOnly(FNoEditing);
}

void TNumUpDown::SetShowButtons(bool Value)
{
    if (Value == FShowButtons)
        return;
    FShowButtons = Value;
    FUpDown->setVisible(Value);
    UpdateLayout();
}

void TNumUpDown::SetBorderSingle(bool Value)
{
    if (Value == FBorderSingle)
        return;
    FBorderSingle = Value;
    FEdit->setFrame(Value);
    UpdateLayout();
    update();
}

void TNumUpDown::SetThousands(bool Value)
{
    FUpDown->SetThousands(Value);
    FEdit->SetThousands(Value);
    UpdateLayout();
}

void TNumUpDown::SetValue(int V)
{
    // Binding the edit again writes the plain position into it first.
    FUpDown->SetAssociate(FEdit);
    if (FAutoRange)
        V = qBound(qMin(Min(), Max()), V, qMax(Min(), Max()));
    FUpDown->SetPosition(V);
    FCommittedValue = V;
    FCommittedText = FEdit->text();
}

void TNumUpDown::SetMin(int V)
{
    FUpDown->SetMin(V);
    // Position reads the edit, so a number typed but not yet stored is brought into the new range
    // too.
    if (FAutoRange && FUpDown->Position() < V)
        FUpDown->SetPosition(V);
    FEdit->SetMinValue(V);
}

void TNumUpDown::SetMax(int V)
{
    FUpDown->SetMax(V);
    if (FAutoRange && FUpDown->Position() > V)
        FUpDown->SetPosition(V);
    FEdit->SetMaxValue(V);
}

void TNumUpDown::BtnClick(TUDBtnType Button)
{
    // Makes the next editing key in EditKeyDown take out the separators.
    FButtonUsed = true;
    if (!FEdit->hasFocus()) {
        FEdit->setFocus(Qt::OtherFocusReason);
        // Comes after the focus change, whose enter handling may itself write to the edit.
        FEdit->FormatValue(FEdit->Value(), false);
    }
    if (OnBtnClick)
        OnBtnClick(this, Button);
}

void TNumUpDown::EditEnter()
{
    if (FEdit->text().trimmed().isEmpty())
        FEdit->setText(IntToStr(Min()));
    if (OnEnter)
        OnEnter(this);
}

void TNumUpDown::EditKeyDown(int& Key, TShiftState Shift)
{
    switch (Key) {
    case Qt::Key_Escape:
        // Escape takes back what was typed or stepped; with nothing to take
        // back it goes on to the dialog, which closes.
        if (FEdit->text() != FCommittedText) {
            const QString Shown = FEdit->text();
            // The position is read first, so that a typed text is replaced too.
            FUpDown->Position();
            FUpDown->SetPosition(FCommittedValue);
            // The same number may now be written differently, with separators instead of plain. If
            // the text did not change, or a handler refused, the key goes on to OnKeyDown.
            FCommittedText = FEdit->text();
            if (FEdit->text() != Shown) {
                Key = 0;
                return;
            }
        }
        break;
    case Qt::Key_PageUp:
        FUpDown->SetPosition(Max());
        break;
    case Qt::Key_PageDown:
        FUpDown->SetPosition(Min());
        break;
    default:
        if (FButtonUsed) {
            const bool Editing = Key == Qt::Key_Backspace || Key == Qt::Key_End || Key == Qt::Key_Home
                                 || Key == Qt::Key_Left || Key == Qt::Key_Right || (Key >= Qt::Key_0 && Key <= Qt::Key_9);
            // The separators vanish before the user edits the number.
            if (Thousands() && Editing)
                FEdit->SetTextKeepSelection(IntToStr(FEdit->Value()));
            // Cleared by the first key that gets here, editing or not, so the separators are taken
            // out at most once per use of the buttons.
            FButtonUsed = false;
        }
        break;
    }
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TNumUpDown::EditKeyUp(int& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
    // OnKeyUp comes first and gets the key by reference, so it can change the key and so keep the
    // exit check from running.
    if (FAcceptReturn && (Key == Qt::Key_Return || Key == Qt::Key_Enter))
        EditExit();
}

void TNumUpDown::EditExit()
{
    if (FEdit->text().trimmed().isEmpty())
        FEdit->SetValue(Min());
    // Leaving towards the cancel button skips the range check and OnExit.
    if (FCancelButton && QApplication::focusWidget() == FCancelButton.data())
        return;
    int V = FEdit->Value();
    if (Min() <= V && V <= Max()) {
        if (OnExit)
            OnExit(this);
        return;
    }
    bool Accept = false;
    if (OnRangeError) {
        OnRangeError(this, V, Accept);
        // The handler may correct V, which is written back whether or not it is accepted.
        FEdit->SetValue(V);
    } else {
        PlayErrorSound(FSoundOnError);
        if (FAutoRange) {
            FEdit->SetValue(V < Min() ? Min() : Max());
            Accept = true;
        }
    }
    // A number not accepted brings the focus back, yet OnExit is still called. The committed value
    // is not touched here; SetValue alone sets it.
    if (!Accept)
        FEdit->setFocus(Qt::OtherFocusReason);
    if (OnExit)
        OnExit(this);
}
