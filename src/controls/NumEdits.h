// Single-line edits that accept only number characters and keep their text in
// one canonical number format: TNumEdit for integers (with thousands
// separators or leading zeros when asked), TFloatEdit for floating-point
// values with a fixed number of decimals. Value is read from the text on
// every access; a range (MinValue, MaxValue) is enforced when CheckRange is
// on, and leaving the edit runs a range check with OnRangeError. Number texts
// follow the separators of FormatSettings().
//
// Events are plain callbacks in the old style; the key events see the key
// before the edit handles it and may clear it (0) to swallow it.
#pragma once

#include "foundation/runtime/Basics.h"

#include <QLineEdit>
#include <functional>

enum TSoundType { sndNone, sndWarning, sndError, sndInformation, sndConfirmation };
enum TLeftRight { taLeftAligned, taRightAligned };

// Sounds the system beep of the type; nothing for sndNone.
void PlayErrorSound(TSoundType Sound);

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TIntRangeError = std::function<void(QObject* Sender, int& NewValue, bool& Accept)>;
using TFloatRangeError = std::function<void(QObject* Sender, double& NewValue, bool& Accept)>;

// The shift state of a key or mouse event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers);

// What the two numeric edits share: the key filter, the events, the focus
// handling, alignment, BlankAllowed, CheckRange and the paste handling, which
// dropped text and the text of an input method go through too.
class TCustomNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TCustomNumEdit(QWidget* Parent = nullptr);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool BlankAllowed() const { return FBlankAllowed; }
    // Stores the flag; the text is not touched.
    void SetBlankAllowed(bool Value) { FBlankAllowed = Value; }
    bool CheckRange() const { return FCheckRange; }
    virtual void SetCheckRange(bool Value) = 0;
    TSoundType SoundOnError() const { return FSoundOnError; }
    void SetSoundOnError(TSoundType Value) { FSoundOnError = Value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    // The character limit; 0 is no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);

    // Pastes the clipboard's text as the edit's paste command does.
    void PasteText();
    // Runs the leaving of the edit (range check, OnExit, canonical text) as
    // the focus moving away does.
    void DoExitEdit();
    // Writes Text unless it is shown already (which keeps the selection).
    void SetTextKeepSelection(const QString& Text);
    // The platform's own handling of losing the focus, without the exit
    // handling (for a spin control that swallows the leaving).
    void PlatformFocusOut(QFocusEvent* Event)
    {
        FEntered = false;
        QLineEdit::focusOutEvent(Event);
    }
    // Between the entering and the leaving of the edit.
    bool Entered() const { return FEntered; }

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    // Mouse events with the point in the edit's client coordinates.
    std::function<void(QObject* Sender, QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    // The characters the key filter lets through besides Backspace, Enter,
    // "-" and the digits.
    virtual bool AcceptsExtraChar(QChar C) const { Q_UNUSED(C); return false; }
    // Enter after the accepted key went through OnKeyPress.
    virtual void EnterPressed() {}
    // The range check of leaving (DoExit); true when Value lies in the range
    // or the handler or beep accepted it.
    virtual bool RangeCheckOnExit() = 0;
    // The canonical text after leaving.
    virtual void ReformatOnExit() = 0;
    // The text after a paste.
    virtual void AfterPaste() = 0;
    // The limit during a paste.
    virtual int PasteMaxLength() const { return FMaxLength; }
    // Fires OnChange (the change notification).
    void Changed();
    bool TextIsBlank() const { return text().isEmpty(); }

    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

    bool FCheckRange = false;

private:
    // How many characters may still be typed or pasted under Limit.
    int Room(int Limit) const;
    // Inserts text that comes from outside the keyboard (the clipboard, a
    // drop, an input method) the way a paste does: up to the first line
    // break, within the paste limit, then the number is read and written
    // back (AfterPaste). With KeyFilter only the characters the key filter
    // lets through are inserted, as if they had been typed.
    void InsertOutsideText(QString Text, bool KeyFilter);
    bool KeyFilterAccepts(QChar C, int Position) const;

    TLeftRight FAlignment = taLeftAligned;
    bool FBlankAllowed = false;
    TSoundType FSoundOnError = sndNone;
    bool FAutoSelect = true;
    bool FWantTabs = false;
    int FMaxLength = 0;
    bool FPressedInside = false;
    bool FEntered = false;
};

class TNumEdit : public TCustomNumEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* Parent = nullptr);

    // Read from the text: the empty text (with BlankAllowed) is 2147483647
    // with BlankIsMaxInt, else 0 when 0 lies in the range, else MinValue;
    // otherwise the leading digits (thousands separators skipped), MinValue
    // when there are none.
    int Value() const;
    // Writing the value the text already shows leaves the text untouched.
    void SetValue(int V);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int V);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int V);
    void SetCheckRange(bool Value) override;
    bool BlankIsMaxInt() const { return FBlankIsMaxInt; }
    void SetBlankIsMaxInt(bool Value) { FBlankIsMaxInt = Value; }
    bool Thousands() const { return FThousands; }
    void SetThousands(bool Value);
    bool LeadingZeros() const { return FLeadingZeros; }
    void SetLeadingZeros(bool Value);
    // The text of V in the current format, clamped to the range with Clamp
    // and CheckRange; the empty text for 2147483647 with BlankAllowed and
    // BlankIsMaxInt.
    void FormatValue(int V, bool Clamp);

    TIntRangeError OnRangeError;

protected:
    void EnterPressed() override;
    bool RangeCheckOnExit() override;
    void ReformatOnExit() override;
    void AfterPaste() override;
    int PasteMaxLength() const override;

private:
    void UpdateMaxLength();

    int FMinValue = 0;
    int FMaxValue = 100;
    bool FBlankIsMaxInt = false;
    bool FThousands = false;
    bool FLeadingZeros = false;
};

class TFloatEdit : public TCustomNumEdit
{
    Q_OBJECT

public:
    explicit TFloatEdit(QWidget* Parent = nullptr);

    // Read from the text: the empty text (with BlankAllowed) is MinValue when
    // 0 lies outside the range, else 0; a lone "-", an empty or unreadable
    // text is 0. A group separator is read only between groups of three
    // digits of the integer part; anywhere else the text is unreadable.
    double Value() const;
    // Nothing when the text is not empty and already reads X; otherwise X,
    // clamped with CheckRange, in the current format.
    void SetValue(double X);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double V);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double V);
    void SetCheckRange(bool Value) override;
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value); // 0 to 7
    bool Thousands() const { return FThousands; }
    void SetThousands(bool Value);
    // The FormatFloat pattern: "#0" with Precision decimals, "," in front
    // with Thousands.
    const QString& NumberFormat() const { return FFormat; }
    QString FormatValueText(double X) const;

    TFloatRangeError OnRangeError;

protected:
    bool AcceptsExtraChar(QChar C) const override;
    bool RangeCheckOnExit() override;
    void ReformatOnExit() override;
    void AfterPaste() override;
    int PasteMaxLength() const override { return 0; }

private:
    void BuildFormat();

    double FMinValue = 0;
    double FMaxValue = 100;
    int FPrecision = 2;
    bool FThousands = false;
    QString FFormat;
};
