/*
 * Keeps the text of a line edit a number and reads the value back from that text, which is where
 * the value is stored: the setters write text and Value() parses it. Typed keys run through
 * keyPressEvent and the key filter, while pasted, dropped and input method text runs through
 * InsertOutsideText and AfterPaste. Losing the focus leads to DoExitEdit, which checks the range,
 * calls OnExit and then rewrites the text in its final format; FEntered pairs the entering with
 * the leaving. Several callbacks may destroy the edit, so a QPointer is tested after them before a
 * member is touched again.
 */
#include "controls/NumEdits.h"

#include "controls/LineEditing.h"

#include "platform/base/Graphemes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

void PlayErrorSound(TSoundType Sound)
{
    // The platform has one beep for every kind of message.
    if (Sound != sndNone)
        QApplication::beep();
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers)
{
    TShiftState S = 0;
    if (Modifiers & Qt::ShiftModifier)
        S |= ssShift;
    if (Modifiers & Qt::AltModifier)
        S |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        S |= ssCtrl;
    return S;
}

namespace {

// Focus changes that do not leave the control: another window became active
// or a popup (the context menu) opened.
bool LeavesControl(const QFocusEvent* Event)
{
    // Any other reason counts as leaving, so the FocusOut that CommitActiveInput sends with
    // Qt::OtherFocusReason runs the exit handling even though the focus itself has not moved.
    return Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason;
}

// Removes the group separators of a number text. A group separator stands
// only between groups of three digits of the integer part ("1.234.567,5"
// under German settings); anywhere else ("2.5", "1.50", a separator in the
// decimals) the text is no number and false comes back.
bool RemoveDigitGroups(QString& Text, QChar Group, QChar Decimal)
{
    if (!Text.contains(Group))
        return true;
    const qsizetype Point = Text.indexOf(Decimal);
    const QString Integer = Point < 0 ? Text : Text.left(Point);
    // With "." as Group and "," as Decimal, "1,500.0" is refused here because a separator follows
    // the decimal point.
    if (Point >= 0 && Text.indexOf(Group, Point) >= 0)
        return false;
    // The minus sign comes off first: "-1.234" has to split into "1" and "234", as a group "-1"
    // would fail the digit test.
    const QStringList Groups = (Integer.startsWith(QLatin1Char('-')) ? Integer.mid(1) : Integer).split(Group);
    for (qsizetype I = 0; I < Groups.size(); ++I) {
        const QString& G = Groups.at(I);
        const bool Digits = !G.isEmpty() && std::all_of(G.begin(), G.end(), [](QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); });
        // The first group may have one to three digits, the later ones exactly three: "12.34"
        // fails at its second group, "1234.567" at its first.
        if (!Digits || G.size() > 3 || (I > 0 && G.size() != 3))
            return false;
    }
    // Reached when no group was refused, so after a false result the caller's text is still
    // unchanged.
    Text.remove(Group);
    return true;
}

// A new limit or check flag for the integer or the float edit; a change
// writes the value again when Reclamp says so, clamping it anew. True when
// the setting changed.
template <class TEditT, class T>
bool ChangeSetting(TEditT* Edit, T& Field, T Value, bool Reclamp)
{
    if (Value == Field)
        return false;
    // Stored before the rewrite, because SetValue() and Value() read the limits and flags from the
    // fields.
    Field = Value;
    if (Reclamp)
        Edit->SetValue(Edit->Value());
    return true;
}

// Leaving the integer or the float edit with a value outside its range:
// OnRangeError may correct the value and decide whether to accept it (the
// handler may also destroy the edit, which then counts as accepted);
// without a handler the edit sounds and takes the value clamped.
template <class TEditT>
bool AcceptOutOfRange(TEditT* Edit)
{
    auto V = Edit->Value();
    if (Edit->MinValue() <= V && V <= Edit->MaxValue())
        return true;
    bool Accept = false;
    if (Edit->OnRangeError) {
        QPointer<TEditT> Self(Edit);
        // V and Accept go in by reference. Accept starts as false, so a handler that leaves it
        // alone refuses the value, and DoExitEdit then takes the focus back.
        Edit->OnRangeError(Edit, V, Accept);
        if (!Self)
            return true;
        // The handler's correction is written whether or not it accepted the value.
        Edit->SetValue(V);
    } else {
        PlayErrorSound(Edit->SoundOnError());
        Edit->SetValue(V);
        Accept = true;
    }
    return Accept;
}

} // namespace

// ---------------------------------------------------------------------------

TCustomNumEdit::TCustomNumEdit(QWidget* Parent) : QLineEdit(Parent)
{
    // textChanged also comes for texts written by the program, so OnChange fires for setText() as
    // well as for typing.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void TCustomNumEdit::SetAlignment(TLeftRight Value)
{
    FAlignment = Value;
    setAlignment((Value == taRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TCustomNumEdit::SetMaxLength(int Value)
{
    // The limit applies to typing and pasting only: a longer text written by
    // the program (grouped digits) stays whole.
    FMaxLength = qMax(0, Value);
}

// Selected characters count as free because the insertion replaces them: with a limit of 5, a text
// of five characters and two of them selected, 2 come back. A text already longer than the limit
// gives 0, not a negative number.
int TCustomNumEdit::Room(int Limit) const
{
    if (Limit <= 0)
        return INT_MAX;
    return qMax(0, Limit - static_cast<int>(text().size() - selectedText().size()));
}

void TCustomNumEdit::SetTextKeepSelection(const QString& Text)
{
    // Writing the text that is shown would drop the selection.
    if (Text != text())
        setText(Text);
}

void TCustomNumEdit::Changed()
{
    if (OnChange)
        OnChange(this);
}

bool TCustomNumEdit::event(QEvent* Event)
{
    // Text dropped from elsewhere and the text an input method commits are
    // filtered as pasted text is; a drag inside the edit moves its own text.
    if (Event->type() == QEvent::Drop) {
        auto* Drop = static_cast<QDropEvent*>(Event);
        if (Drop->source() != this) {
            if (!isReadOnly() && Drop->mimeData()->hasText()) {
                // Without this the insertion would replace the current selection instead of going
                // in at the drop point.
                deselect();
                setCursorPosition(cursorPositionAt(Drop->position().toPoint()));
                InsertOutsideText(Drop->mimeData()->text(), true);
                Drop->acceptProposedAction();
            } else {
                Drop->ignore();
            }
            return true;
        }
    }
    if (Event->type() == QEvent::InputMethod) {
        auto* Input = static_cast<QInputMethodEvent*>(Event);
        // The event does not go on to QLineEdit, so text still being composed is not shown; the
        // committed string is what gets in. A read-only edit swallows the event too.
        if (!isReadOnly() && !Input->commitString().isEmpty())
            InsertOutsideText(Input->commitString(), true);
        Event->accept();
        return true;
    }
    // QWidget::event would turn Tab and Backtab into a focus change before keyPressEvent saw them,
    // so they are handed over directly here.
    if (FWantTabs && Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
            keyPressEvent(Key);
            return true;
        }
    }
    return QLineEdit::event(Event);
}

void TCustomNumEdit::keyPressEvent(QKeyEvent* Event)
{
    int Key = Event->key();
    if (OnKeyDown) {
        QPointer<TCustomNumEdit> Self(this);
        OnKeyDown(this, Key, ShiftStateOf(Event->modifiers()));
        if (!Self)
            return;
        // Clearing the key is the one change that has an effect: the code below reads the key from
        // Event again, not from Key.
        if (Key == 0) {
            Event->accept();
            return;
        }
    }
    // Caught here because QLineEdit's own paste would bypass the paste limit and AfterPaste.
    if (Event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteText();
        Event->accept();
        return;
    }

    // The typed character, if the key makes one.
    QChar C;
    if (Event->key() == Qt::Key_Backspace)
        C = QChar(8);
    else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        C = QChar(13);
    else if (Event->text().size() == 1 && Event->text()[0].isPrint()
             && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        C = Event->text()[0];
    // Arrow keys, Delete and shortcuts such as Ctrl+C make no character here and go to QLineEdit
    // without the filter.
    if (C.isNull()) {
        QLineEdit::keyPressEvent(Event);
        return;
    }

    // A typed character replaces the selection, so the start of the selection is the position that
    // counts: with the whole text selected a "-" is accepted even if the cursor stands at the end.
    const bool Accepted = C == QChar(8) || C == QChar(13)
                          || KeyFilterAccepts(C, hasSelectedText() ? selectionStart() : cursorPosition());
    if (!Accepted) {
        Event->accept();
        return;
    }
    if (OnKeyPress) {
        QPointer<TCustomNumEdit> Self(this);
        OnKeyPress(this, C);
        if (!Self)
            return;
    }
    // OnKeyPress drops the key by setting it to a null QChar. Otherwise Event goes on to QLineEdit
    // unchanged.
    bool Pass = !C.isNull();
    if (Pass && C != QChar(8) && C != QChar(13) && Room(FMaxLength) == 0) {
        QApplication::beep();
        Pass = false;
    }
    // Enter ends here: QLineEdit does not get it, so returnPressed is not emitted, and as the
    // event is accepted it does not reach a dialog's default button.
    if (C == QChar(13)) {
        EnterPressed();
        selectAll();
        Pass = false;
    }
    // Runs before QLineEdit has the key, so OnChange still sees the old text at this point; when
    // the character goes in, textChanged calls it once more.
    Changed();
    if (!Pass) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TCustomNumEdit::keyReleaseEvent(QKeyEvent* Event)
{
    int Key = Event->key();
    if (OnKeyUp) {
        QPointer<TCustomNumEdit> Self(this);
        OnKeyUp(this, Key, ShiftStateOf(Event->modifiers()));
        if (!Self)
            return;
    }
    QLineEdit::keyReleaseEvent(Event);
}

void TCustomNumEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    // Entered once until it is left: the window becoming active again is
    // no new entering.
    if (FEntered)
        return;
    FEntered = true;
    if (OnEnter)
        OnEnter(this);
    // Follows OnEnter, because a handler that writes the text would drop the selection.
    if (FAutoSelect)
        selectAll();
}

void TCustomNumEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    if (LeavesControl(Event) && FEntered) {
        // Cleared before DoExitEdit, so that focusInEvent counts it as a new entering if a refused
        // value brings the focus back.
        FEntered = false;
        DoExitEdit();
    }
}

// The order is range check, OnExit, reformatting. A refused value brings the focus back but does
// not stop the other two steps, so OnExit runs in that case too.
void TCustomNumEdit::DoExitEdit()
{
    QPointer<TCustomNumEdit> Self(this);
    if (!RangeCheckOnExit()) {
        if (!Self)
            return;
        setFocus(Qt::OtherFocusReason);
    }
    if (!Self)
        return;
    if (OnExit)
        OnExit(this);
    // An allowed blank stays blank; reformatting would put a number in its place.
    if (Self && !(FBlankAllowed && TextIsBlank()))
        ReformatOnExit();
}

void TCustomNumEdit::PasteText()
{
    if (isReadOnly())
        return;
    // Pasted text is not filtered by character; it goes in as it is up to the limit, and
    // AfterPaste deals with the result.
    InsertOutsideText(QApplication::clipboard()->text(), false);
}

bool TCustomNumEdit::KeyFilterAccepts(QChar C, int Position) const
{
    if (C == QLatin1Char('-'))
        return Position == 0;
    // Compares with "0" to "9" directly, so digits of other scripts are refused.
    return (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || AcceptsExtraChar(C);
}

void TCustomNumEdit::InsertOutsideText(QString Text, bool KeyFilter)
{
    const qsizetype Break = Text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (Break >= 0)
        Text.truncate(Break);
    if (KeyFilter) {
        const int Start = hasSelectedText() ? selectionStart() : cursorPosition();
        QString Kept;
        // The position counts the characters kept so far, not those read. At the start of the text
        // "a-5" becomes "-5", because the "-" would land first, while "5-3" becomes "53".
        for (const QChar C : std::as_const(Text))
            if (KeyFilterAccepts(C, Start + int(Kept.size())))
                Kept += C;
        Text = Kept;
    }
    // Cut to the limit after the filter, so characters the filter dropped use up no room. insert()
    // replaces the selection, which Room() has already counted as free.
    insert(LeftWhole(Text, Room(PasteMaxLength())));
    AfterPaste();
    if (FAutoSelect)
        selectAll();
}

void TCustomNumEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    // The menu's paste goes through the edit's own paste handling.
    QMenu* Menu = createStandardContextMenu();
    RouteMenuPaste(this, Menu, [this] { PasteText(); });
    // popup() returns at once, so the menu has to delete itself when it closes.
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Event->globalPos());
}

void TCustomNumEdit::mousePressEvent(QMouseEvent* Event)
{
    QLineEdit::mousePressEvent(Event);
    FPressedInside = Event->button() == Qt::LeftButton;
    if (OnMouseDown)
        OnMouseDown(this, Event);
}

void TCustomNumEdit::mouseMoveEvent(QMouseEvent* Event)
{
    QLineEdit::mouseMoveEvent(Event);
    if (OnMouseMove)
        OnMouseMove(this, Event);
}

void TCustomNumEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    QLineEdit::mouseReleaseEvent(Event);
    // A click needs the left button pressed and released inside the edit; dragging out before the
    // release gives none. The second release of a double click gives none either, since
    // mouseDoubleClickEvent does not set FPressedInside.
    const bool Click = FPressedInside && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    FPressedInside = false;
    if (Click && OnClick)
        OnClick(this);
    if (OnMouseUp)
        OnMouseUp(this, Event);
}

void TCustomNumEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QLineEdit::mouseDoubleClickEvent(Event);
    if (OnDblClick)
        OnDblClick(this);
}

// ---------------------------------------------------------------------------

TNumEdit::TNumEdit(QWidget* Parent) : TCustomNumEdit(Parent)
{
    setText(QStringLiteral("0"));
}

int TNumEdit::Value() const
{
    if (BlankAllowed() && TextIsBlank()) {
        if (FBlankIsMaxInt)
            return INT_MAX;
        // The condition asks whether 0 lies in the range: 0 to 100 gives 0, 5 to 10 gives 5 and
        // -10 to -5 gives -10.
        return FMinValue < 1 && FMaxValue >= 0 ? 0 : FMinValue;
    }
    return GroupedStrToIntDef(text(), FMinValue);
}

void TNumEdit::SetValue(int V)
{
    if (V == Value()) {
        // A blank text can read as V without showing it, so here the number still has to be
        // written.
        if (TextIsBlank())
            FormatValue(V, true);
        return;
    }
    FormatValue(V, true);
}

void TNumEdit::FormatValue(int V, bool Clamp)
{
    // Tested before the clamp, which would turn INT_MAX into the maximum and lose the blank.
    if (BlankAllowed() && FBlankIsMaxInt && V == INT_MAX) {
        setText(QString());
        return;
    }
    if (Clamp && FCheckRange)
        V = qMax(FMinValue, qMin(V, FMaxValue));
    // SetThousands and SetLeadingZeros switch each other off, so the order of these branches
    // decides nothing between them.
    if (FThousands)
        SetTextKeepSelection(IntToStrThousands(V));
    else if (FLeadingZeros)
        SetTextKeepSelection(IntToStrZeroPad(V, MaxLength()));
    else
        SetTextKeepSelection(IntToStr(V));
}

void TNumEdit::UpdateMaxLength()
{
    // The limit must let both ends of the range be typed: the longer of the
    // two decimal texts ("-1000" needs five characters even when the
    // maximum is 5).
    SetMaxLength(static_cast<int>(qMax(IntToStr(FMinValue).size(), IntToStr(FMaxValue).size())));
}

void TNumEdit::SetMaxValue(int V)
{
    if (ChangeSetting(this, FMaxValue, V, FCheckRange))
        UpdateMaxLength();
}

void TNumEdit::SetMinValue(int V)
{
    // MaxLength() is 0, no limit, until SetMaxLength or a changed maximum sets one. Changing the
    // minimum alone adjusts an existing limit but does not start one.
    if (ChangeSetting(this, FMinValue, V, FCheckRange) && MaxLength() > 0)
        UpdateMaxLength();
}

void TNumEdit::SetCheckRange(bool Value)
{
    ChangeSetting(this, FCheckRange, Value, true);
}

void TNumEdit::SetThousands(bool Value)
{
    if (Value == FThousands)
        return;
    FThousands = Value;
    // The parameter hides the method of the same name, hence this->. Reading does not depend on
    // the format flags, so it may follow their change.
    const int V = this->Value();
    if (Value) {
        FLeadingZeros = false;
        setText(IntToStrThousands(V));
    } else {
        setText(IntToStr(V));
    }
}

void TNumEdit::SetLeadingZeros(bool Value)
{
    if (Value == FLeadingZeros)
        return;
    FLeadingZeros = Value;
    const int V = this->Value();
    if (Value) {
        FThousands = false;
        // The width is the limit at this moment. A later change of the range does not pad the text
        // anew by itself, so the limits are best set first.
        setText(IntToStrZeroPad(V, MaxLength()));
    } else {
        setText(IntToStr(V));
    }
}

void TNumEdit::EnterPressed()
{
    if (FLeadingZeros)
        setText(IntToStrZeroPad(Value(), MaxLength()));
}

bool TNumEdit::RangeCheckOnExit()
{
    if ((BlankAllowed() && TextIsBlank()) || !FCheckRange)
        return true;
    return AcceptOutOfRange(this);
}

void TNumEdit::ReformatOnExit()
{
    // Written without clamping: correcting the value is the job of RangeCheckOnExit, and a refused
    // value has to stay visible for the user to change.
    FormatValue(Value(), false);
}

int TNumEdit::PasteMaxLength() const
{
    const int Limit = MaxLength();
    // Leaves room for the separators: a limit of 7 digits becomes 7 + 6 / 3 = 9 characters, enough
    // for "1.234.567".
    return Limit > 0 && FThousands ? Limit + (Limit - 1) / 3 : Limit;
}

void TNumEdit::AfterPaste()
{
    // Leaves the plain number without separators or leading zeros and without a range check; both
    // come when the edit is left.
    setText(IntToStr(Value()));
}

// ---------------------------------------------------------------------------

TFloatEdit::TFloatEdit(QWidget* Parent) : TCustomNumEdit(Parent)
{
    BuildFormat();
    // This text whatever the locale, until a value is written.
    setText(QStringLiteral("0,00"));
}

void TFloatEdit::BuildFormat()
{
    // Two decimals with thousands give ",#0.00", no decimals without thousands give "#0". The
    // pattern uses "." and "," whatever the locale.
    FFormat = QStringLiteral("#0");
    if (FPrecision > 0)
        FFormat += QLatin1Char('.') + QString(FPrecision, QLatin1Char('0'));
    if (FThousands)
        FFormat.prepend(QLatin1Char(','));
}

QString TFloatEdit::FormatValueText(double X) const
{
    return FormatFloat(FFormat, X);
}

double TFloatEdit::Value() const
{
    QString T = text();
    // Tested before trimming, so a text of spaces is not a blank; it reads as 0 further down.
    if (BlankAllowed() && T.isEmpty())
        return FMinValue > 0 || FMaxValue < 0 ? FMinValue : 0.0;
    T = T.trimmed();
    // With German separators "1.50" is refused here and reads as 0, not as 150.
    if (!RemoveDigitGroups(T, FormatSettings().ThousandSeparator, FormatSettings().DecimalSeparator))
        return 0.0;
    if (T.isEmpty() || T == QLatin1String("-"))
        return 0.0;
    double V = 0;
    return TryStrToFloat(T, V) ? V : 0.0;
}

void TFloatEdit::SetValue(double X)
{
    // Keeps what the user typed while the number is the same: "1,5" stays until leaving the edit
    // makes it "1,50".
    if (!text().trimmed().isEmpty() && Value() == X)
        return;
    if (FCheckRange)
        X = qMax(FMinValue, qMin(X, FMaxValue));
    // Decimals beyond FPrecision are lost, since Value() reads this text back.
    setText(FormatFloat(FFormat, X));
}

void TFloatEdit::SetMinValue(double V)
{
    ChangeSetting(this, FMinValue, V, FCheckRange);
}

void TFloatEdit::SetMaxValue(double V)
{
    ChangeSetting(this, FMaxValue, V, FCheckRange);
}

void TFloatEdit::SetCheckRange(bool Value)
{
    ChangeSetting(this, FCheckRange, Value, true);
}

void TFloatEdit::SetPrecision(int Value)
{
    Value = qBound(0, Value, 7);
    if (Value == FPrecision)
        return;
    FPrecision = Value;
    BuildFormat();
    // The value comes from the shown text, so going from 2 decimals to 0 and back does not restore
    // the old decimals.
    setText(FormatFloat(FFormat, this->Value()));
}

void TFloatEdit::SetThousands(bool Value)
{
    if (Value == FThousands)
        return;
    FThousands = Value;
    BuildFormat();
    setText(FormatFloat(FFormat, this->Value()));
}

bool TFloatEdit::AcceptsExtraChar(QChar C) const
{
    // Lets a separator in at any position and more than once; whether the whole text is a number
    // is decided in Value(). The group separator may be typed even with Thousands off.
    return C == FormatSettings().DecimalSeparator || C == FormatSettings().ThousandSeparator;
}

bool TFloatEdit::RangeCheckOnExit()
{
    if ((BlankAllowed() && TextIsBlank()) || !FCheckRange)
        return true;
    return AcceptOutOfRange(this);
}

void TFloatEdit::ReformatOnExit()
{
    SetTextKeepSelection(FormatFloat(FFormat, Value()));
}

void TFloatEdit::AfterPaste()
{
    SetValue(Value());
}
