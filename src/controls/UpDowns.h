// The up-down control and the numeric up-down. TMyUpDown is a pair of arrow
// buttons with a 32-bit range and position, an optional buddy edit whose text
// shows the position (with or without thousands separators) and an extended
// change event that reports the direction of a change. A held button repeats
// like the spin buttons and accelerates: steps of Increment at first, of 5
// after two seconds and of 20 after five. TNumUpDown joins a TNumEdit and a
// TMyUpDown into one integer field without the colour bar of the inputs.
#pragma once

#include "controls/NumEdits.h"
#include "controls/SpinControls.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

enum TUDOrientation { udHorizontal, udVertical };
enum TUpDownDirection { updNone, updUp, updDown };

using TMyUDChangingEventEx =
    std::function<void(QObject* Sender, bool& AllowChange, int NewValue, TUpDownDirection Direction)>;

// The height of a scroll bar's arrow button (and the width of a vertical
// scroll bar) on this platform.
int ScrollArrowSize();

class TMyUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TMyUpDown(QWidget* Parent = nullptr);
    ~TMyUpDown() override;

    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool Value) { FArrowKeys = Value; }
    QWidget* Associate() const { return FAssociate; }
    // An edit of the same parent (tree and list views are refused); it
    // shows the position as plain decimal text.
    void SetAssociate(QWidget* Value);
    int Min() const { return FMin; }
    // Stored as written, also above Max (the buttons then run backwards).
    void SetMin(int Value) { FMin = Value; }
    int Max() const { return FMax; }
    void SetMax(int Value) { FMax = Value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    bool Thousands() const { return FThousands; }
    void SetThousands(bool Value) { FThousands = Value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    TUDAlignButton AlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton Value) { FAlignButton = Value; }
    TUDOrientation Orientation() const { return FOrientation; }
    // Swaps width and height.
    void SetOrientation(TUDOrientation Value);

    // Read from the buddy's text when there is one (a text that is no
    // number leaves the last known position).
    virtual int Position();
    // Asked through CanChange; the buddy shows the new value.
    void SetPosition(int V);

    // Stores the asked change and fires OnChanging, then OnChangingEx (also
    // when OnChanging refused). The direction is updNone when the value
    // would leave the range.
    bool DoCanChange(int NewValue, int Delta);
    bool CanChange();

    // One press of a button or an arrow key; Held is how long the button has
    // been held (acceleration).
    void Step(bool Up, int HeldMs = 0);

    TSpinBtn* UpButton() const { return FUpBtn; }
    TSpinBtn* DownButton() const { return FDownBtn; }

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TMyUDChangingEventEx OnChangingEx;
    std::function<void(QObject* Sender, QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void WriteBuddy(int V, bool Plain);
    void WireButton(TSpinBtn* B, bool Up);
    void LayoutButtons();

    bool FArrowKeys = true;
    QPointer<QWidget> FAssociate;
    int FMin = 0;
    int FMax = 100;
    int FIncrement = 1;
    int FNewValue = 0;
    int FDelta = 0;
    int FPosition = 0;
    bool FThousands = true;
    bool FWrap = false;
    TUDAlignButton FAlignButton = udRight;
    TUDOrientation FOrientation = udVertical;
    TSpinBtn* FUpBtn;
    TSpinBtn* FDownBtn;
    int FTicks = 0;
};

class TNumUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TNumUpDown(QWidget* Parent = nullptr);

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
    TSoundType SoundOnError() const { return FSoundOnError; }
    void SetSoundOnError(TSoundType Value) { FSoundOnError = Value; }
    QAbstractButton* CancelButton() const { return FCancelButton; }
    void SetCancelButton(QAbstractButton* Value) { FCancelButton = Value; }
    // bsSingle (true) or none.
    bool BorderSingle() const { return FBorderSingle; }
    void SetBorderSingle(bool Value);

    int Value() const { return FEdit->Value(); }
    void SetValue(int V);
    int Min() const { return FUpDown->Min(); }
    void SetMin(int V);
    int Max() const { return FUpDown->Max(); }
    void SetMax(int V);
    int Increment() const { return FUpDown->Increment(); }
    void SetIncrement(int V) { FUpDown->SetIncrement(V); }
    bool ArrowKeys() const { return FUpDown->ArrowKeys(); }
    void SetArrowKeys(bool V) { FUpDown->SetArrowKeys(V); }
    bool Wrap() const { return FUpDown->Wrap(); }
    void SetWrap(bool V) { FUpDown->SetWrap(V); }
    bool Thousands() const { return FUpDown->Thousands(); }
    void SetThousands(bool Value);
    int CommittedValue() const { return FCommittedValue; }

    TNumEdit* Edit() const { return FEdit; }
    TMyUpDown* UpDown() const { return FUpDown; }
    void setFocus() { FEdit->setFocus(Qt::OtherFocusReason); }

    TUDClickEvent OnBtnClick;
    TNotifyEvent OnChange;
    TUDChangingEvent OnChanging;
    TMyUDChangingEventEx OnChangingEx;
    TIntRangeError OnRangeError;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void UpdateLayout();
    void BtnClick(TUDBtnType Button);
    void EditEnter();
    void EditKeyDown(int& Key, TShiftState Shift);
    void EditKeyUp(int& Key, TShiftState Shift);
    void EditExit();

    bool FAcceptReturn = false;
    bool FAutoRange = false;
    TNumEdit* FEdit;
    TMyUpDown* FUpDown;
    bool FReadOnly = false;
    bool FNoEditing = false;
    bool FShowButtons = true;
    TSoundType FSoundOnError = sndNone;
    QPointer<QAbstractButton> FCancelButton;
    bool FBorderSingle = true;
    int FCommittedValue = 0;
    // What the committed value shows: Escape restores it, and goes on to
    // the dialog when the edit shows it already.
    QString FCommittedText;
    bool FButtonUsed = false;
};
