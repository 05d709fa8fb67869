// The number fields of the dialogs: TIntInput and TFloatInput hold an
// integer or a floating-point value with a range, typed into a right-aligned
// edit, stepped with two spin buttons and shown on a thin colour bar under
// the text whose filled length and colour follow the value's place in the
// range; dragging the bar sets the value. TCustomInput owns the layout, the
// painting, the bar, the keys (Enter commits, Esc restores what was typed or
// stepped and otherwise goes on to the dialog, Page Up and Page Down jump to
// the limits) and the chain of change events:
//   OnChangeText    the user is typing;
//   OnChangeValue   a value was taken over (leaving the edit takes over
//                   only what was typed or changed since the last report:
//                   an input that was merely passed through reports
//                   nothing, even when it shows its value pulled into the
//                   range);
//   OnAfterChanging a spin series, a bar drag or a typed change has ended;
//   OnRangeError    a value outside Min..Max (the dialog shows its message).
// Dialogs call CommitActiveInput, RevertActiveInput and ReenterActiveInput
// with their focused control when they apply, discard or close.
#pragma once

#include "controls/NumEdits.h"
#include "controls/SpinControls.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

using TInputRangeError =
    std::function<void(QObject* Sender, const QString& MinValue, const QString& MaxValue, const QString& NewValue)>;

class TCustomInput : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomInput(QWidget* Parent = nullptr);
    ~TCustomInput() override;

    bool AcceptReturn() const { return FAcceptReturn; }
    void SetAcceptReturn(bool Value) { FAcceptReturn = Value; }
    bool AutoRange() const { return FAutoRange; }
    void SetAutoRange(bool Value) { FAutoRange = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool NoEditing() const { return FNoEditing; }
    void SetNoEditing(bool Value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    bool ShowScrollbar() const { return FShowScrollbar; }
    void SetShowScrollbar(bool Value);
    TSoundType SoundOnError() const { return FSoundOnError; }
    void SetSoundOnError(TSoundType Value) { FSoundOnError = Value; }
    QAbstractButton* CancelButton() const { return FCancelButton; }
    void SetCancelButton(QAbstractButton* Value) { FCancelButton = Value; }
    // Bar colours as platform colour values (red in the lowest byte).
    quint32 SBColorMin() const { return FSBColorMin; }
    void SetSBColorMin(quint32 Value);
    quint32 SBColorMax() const { return FSBColorMax; }
    void SetSBColorMax(quint32 Value);
    bool AutoSelect() const { return FEdit->AutoSelect(); }
    void SetAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
    QString Text() const { return FEdit->text(); }
    virtual void SetText(const QString& Value);
    // Forms being loaded fire no OnChangeValue.
    void SetLoading(bool Value) { FLoading = Value; }

    TCustomNumEdit* Edit() const { return FEdit; }
    TCustomUpDown* Spin() const { return FSpin; }
    QRect BarRect() const { return FBarRect; }
    bool Dragging() const { return FDragging; }

    // The value in the edit lies in the range and the change query allows
    // it.
    virtual bool IsSpinValueValid();
    // Returns to the last committed value.
    virtual void RevertValue() = 0;
    // Filled part of the bar, 0 to 100.
    virtual int GetBarPercent() const = 0;
    // The colour of the filled part of the bar.
    QColor BarColor() const;
    // (X - left of the bar) / width of the bar, clamped to 0..1.
    float BarFraction(int X) const;
    // The handling of leaving the edit (also after Enter with AcceptReturn).
    void EditExit();
    // True while the cancel button is taking the focus: no check runs then.
    bool IsCancelFocusing() const;

    void setFocus() { FEdit->setFocus(Qt::OtherFocusReason); }

    TNotifyEvent OnAfterChanging;
    TNotifyEvent OnChangeText;
    TNotifyEvent OnChangeValue;
    TUDClickEvent OnBtnClick;
    TUDChangingEvent OnChanging;
    TInputRangeError OnRangeError;
    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    std::function<void(QObject* Sender, QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    // Connects the edit and the spin part; the descendants create them.
    void Wire(TCustomNumEdit* Edit, TCustomUpDown* Spin);
    void DoChangeValue();
    void UpdateLayout();
    void FireRangeError(const QString& Min, const QString& Max, const QString& New);

    virtual void DoBtnClick(TUDBtnType Button);
    virtual void EditEnter();
    virtual bool ValidateValue() = 0;
    virtual void RememberStartValue() = 0;
    virtual void CommitValue() = 0;
    virtual void SetValueFromBar(int X) = 0;
    virtual bool ChangedSinceStart() const = 0;
    // The value last reported through OnChangeValue or written by code, and
    // whether the shown value now differs from it.
    virtual void RememberReportedValue() = 0;
    virtual bool ChangedSinceReport() const = 0;
    // Written by code: what was typed is gone and the owner knows the value
    // shown. Reverted: what was typed is gone, but the owner may still hold
    // a value reported since, so leaving reports the reverted one.
    void ValueWritten();
    void ForgetTyping() { FTyped = false; }
    // The text the committed value shows: Escape restores it, and goes on
    // to the dialog when the edit shows it already.
    void RememberCommittedText() { FCommittedText = FEdit->text(); }
    virtual bool GetBlankAllowed() const { return false; }
    // Page Up and Page Down: the spin part's limit, asked through
    // OnBeforeChanging.
    virtual void JumpToLimit(bool Up) = 0;
    virtual void FireBeforeChanging(bool& Allow, double NewValue) = 0;

    // The steps the integer and the float input share, over their edit,
    // spin part and value type.
    template <class TEditT, class TSpinT, class T>
    void ApplyRangeLimit(TEditT* Edit, TSpinT* Spin, T V, bool IsMin);
    template <class TEditT, class TSpinT, class Fmt>
    bool CheckEditRange(TEditT* Edit, TSpinT* Spin, Fmt Format);
    template <class TSpinT, class T>
    void JumpSpinTo(TSpinT* Spin, T Target);
    template <class T, class SetSpin>
    void MoveToBarValue(T Old, T New, SetSpin SetSpinValue);

    void EditKeyDown(int& Key, TShiftState Shift);
    void EditKeyPress(QChar& Key);
    void EditKeyUp(int& Key, TShiftState Shift);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

    TCustomNumEdit* FEdit = nullptr;
    TCustomUpDown* FSpin = nullptr;

private:
    void MouseDown(QMouseEvent* Event);
    void MouseMove(QMouseEvent* Event);
    void MouseUp(QMouseEvent* Event);
    QMouseEvent Mapped(QWidget* From, QMouseEvent* Event) const;

    bool FAcceptReturn = false;
    bool FAutoRange = false;
    bool FReadOnly = false;
    bool FNoEditing = false;
    bool FShowButtons = true;
    bool FShowScrollbar = true;
    bool FLoading = false;
    // Typed since the value was last reported or written.
    bool FTyped = false;
    QString FCommittedText;
    TSoundType FSoundOnError = sndNone;
    QPointer<QAbstractButton> FCancelButton;
    quint32 FSBColorMin = 0x808000;
    quint32 FSBColorMax = 0x0000FF;
    QRect FBarRect;
    bool FDragging = false;
};

// What the integer and the float input share over their value type, their
// edit and their spin part: the range, the value committed last and the one
// an edit started from, the limit jumps and the change query.
template <class T, class TEditT, class TSpinT, class TBeforeChanging>
class TRangeInput : public TCustomInput
{
public:
    using TCustomInput::TCustomInput;

    // The float input carries only the decimals the text shows.
    T Value() const { return TypedEdit()->Value(); }
    T Min() const { return UpDown()->Min(); }
    void SetMin(T V);
    T Max() const { return UpDown()->Max(); }
    void SetMax(T V);
    T Increment() const { return UpDown()->Increment(); }
    void SetIncrement(T V) { UpDown()->SetIncrement(V); }
    bool Thousands() const { return TypedEdit()->Thousands(); }
    void SetThousands(bool Value) { TypedEdit()->SetThousands(Value); }
    bool BlankAllowed() const { return TypedEdit()->BlankAllowed(); }
    void SetBlankAllowed(bool Value) { TypedEdit()->SetBlankAllowed(Value); }
    bool ArrowKeys() const { return UpDown()->ArrowKeys(); }
    void SetArrowKeys(bool Value) { UpDown()->SetArrowKeys(Value); }
    bool Wrap() const { return UpDown()->Wrap(); }
    void SetWrap(bool Value) { UpDown()->SetWrap(Value); }

    T CommittedValue() const { return FCommittedValue; }
    TSpinT* UpDown() const { return static_cast<TSpinT*>(FSpin); }

    void RevertValue() override;

    TBeforeChanging OnBeforeChanging;

protected:
    TEditT* TypedEdit() const { return static_cast<TEditT*>(FEdit); }
    // The spin part's change query goes to OnBeforeChanging; then Wire.
    void WireTyped(TEditT* Edit, TSpinT* Spin);
    void RememberStartValue() override { FStartValue = Value(); }
    void CommitValue() override
    {
        FCommittedValue = Value();
        RememberCommittedText();
    }
    bool ChangedSinceStart() const override { return Value() != FStartValue; }
    void RememberReportedValue() override { FReportedValue = Value(); }
    bool ChangedSinceReport() const override { return Value() != FReportedValue; }
    void JumpToLimit(bool Up) override;
    void FireBeforeChanging(bool& Allow, double NewValue) override;

    T FCommittedValue = 0;
    T FStartValue = 0;
    T FReportedValue = 0;
};

using TIntInputBase = TRangeInput<int, TNumEdit, TUpDownInt, TUDIBeforeChanging>;
using TFloatInputBase = TRangeInput<double, TFloatEdit, TUpDownFloat, TUDFBeforeChanging>;
extern template class TRangeInput<int, TNumEdit, TUpDownInt, TUDIBeforeChanging>;
extern template class TRangeInput<double, TFloatEdit, TUpDownFloat, TUDFBeforeChanging>;

class TIntInput : public TIntInputBase
{
    Q_OBJECT

public:
    explicit TIntInput(QWidget* Parent = nullptr);

    void SetValue(int V);
    bool LeadingZeros() const { return NumEdit()->LeadingZeros(); }
    void SetLeadingZeros(bool Value) { NumEdit()->SetLeadingZeros(Value); }
    bool BlankIsMaxInt() const { return NumEdit()->BlankIsMaxInt(); }
    void SetBlankIsMaxInt(bool Value) { NumEdit()->SetBlankIsMaxInt(Value); }
    // Whole numbers; "$" or "0x" introduce hexadecimal digits.
    void SetText(const QString& Value) override;

    TNumEdit* NumEdit() const { return TypedEdit(); }

    // A committed blank (the largest integer) comes back blank.
    void RevertValue() override;
    int GetBarPercent() const override;

protected:
    void DoBtnClick(TUDBtnType Button) override;
    void EditEnter() override;
    bool ValidateValue() override;
    void SetValueFromBar(int X) override;
    bool GetBlankAllowed() const override { return BlankAllowed(); }

private:
    void SetSpinValue(int V);
};

class TFloatInput : public TFloatInputBase
{
    Q_OBJECT

public:
    explicit TFloatInput(QWidget* Parent = nullptr);

    void SetValue(double V);
    int Precision() const { return FloatEdit()->Precision(); }
    void SetPrecision(int Value);
    // Read with "." as the decimal separator (the stored form).
    void SetText(const QString& Value) override;

    TFloatEdit* FloatEdit() const { return TypedEdit(); }

    int GetBarPercent() const override;

protected:
    void DoBtnClick(TUDBtnType Button) override;
    void EditEnter() override;
    bool ValidateValue() override;
    void SetValueFromBar(int X) override;

private:
    void SetSpinValue(double V);
};

// Before applying or closing: true at once when Control is not the edit of
// an input. Otherwise whether the input's value is valid; a valid value is
// taken over now, an invalid one runs the exit check (and its message)
// from the event queue. A false result stops the apply or the close.
bool CommitActiveInput(QWidget* Control);
// On discard: the input returns to its committed value and is left.
void RevertActiveInput(QWidget* Control);
// After apply and discard: the input is entered again.
void ReenterActiveInput(QWidget* Control);
