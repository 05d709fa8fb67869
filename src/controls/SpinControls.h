// Spin buttons and spin controls. TSpinBtn is a small painted arrow button
// that clicks once when pressed and repeats while it is held (first repeat
// after 400 ms, then every 100 ms, driven by the program's one repeat timer,
// TRepeatTimer). Two of them form the spin controls
// TUpDownFloat and TUpDownInt: a value with a range, an increment and an
// optional wrap-around, bound to an associated edit whose text always shows
// the value. The control watches the edit's key, focus and text-change events
// before the edit handles them (an event filter) and derives its own events:
// OnChanging and OnBeforeChanging ask, OnChangeText reports typing,
// OnChangeValue a value taken over, OnAfterChanging the end of a series.
#pragma once

#include "controls/NumEdits.h"
#include "controls/RepeatTimer.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };

using TUDClickEvent = std::function<void(QObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;
using TUDFBeforeChanging = std::function<void(QObject* Sender, bool& AllowChange, double NewValue)>;
using TUDIBeforeChanging = std::function<void(QObject* Sender, bool& AllowChange, int NewValue)>;

class TSpinBtn : public QWidget
{
    Q_OBJECT

public:
    enum TState { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };

    // Direction 0 up, 1 down (14 x 11 pixels), 2 right, 3 left (11 x 22).
    TSpinBtn(QWidget* Parent, int Direction);
    ~TSpinBtn() override;

    int Direction() const { return FDirection; }
    int State() const { return FState; }
    void SetState(int S);
    bool IsPressed() const { return FPressed; }
    bool MouseInside() const { return FMouseInside; }
    bool AutoRepeat() const { return FAutoRepeat; }
    void SetAutoRepeat(bool Value) { FAutoRepeat = Value; }

    // A tick of the repeat timer.
    void RepeatTick();

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseDownNotify;
    TNotifyEvent OnMouseUpNotify;
    std::function<void(QObject* Sender, QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void MouseEntered();
    void MouseLeft();

    int FDirection;
    int FState = Normal;
    bool FPressed = false;
    bool FMouseInside = false;
    bool FAutoRepeat = true;
};

// What the float and the integer spin control share; values are held as
// doubles (an integer control's values are always whole numbers).
class TCustomUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomUpDown(QWidget* Parent = nullptr);
    ~TCustomUpDown() override;

    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool Value) { FArrowKeys = Value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    TUDAlignButton AlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton Value);
    QWidget* Associate() const { return FAssociate; }
    // Binds the control to an edit of the same parent. Throws Exception
    // ("<edit> ist bereits mit <control> verknüpft") when another control of
    // the same kind already uses it; an unsuitable control is ignored.
    void SetAssociate(QWidget* Value);

    TSpinBtn* UpButton() const { return FUpBtn; }
    TSpinBtn* DownButton() const { return FDownBtn; }

    void StepUp();
    void StepDown();
    // The position read from the edit lies in the range and the change
    // query allows it.
    bool IsPositionValid();
    // Asks OnChanging, then OnBeforeChanging.
    bool CanChange(double NewValue);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;
    TNotifyEvent OnChangeText;
    TNotifyEvent OnChangeValue;
    TNotifyEvent OnAfterChanging;
    std::function<void(QObject* Sender, QMouseEvent* Event)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    double PositionF() const;
    void SetPositionF(double X);
    double MinF() const { return FMin; }
    void SetMinF(double V);
    double MaxF() const { return FMax; }
    void SetMaxF(double V);
    double IncrementF() const { return FIncrement; }
    void SetIncrementF(double V) { FIncrement = V; }

    // The value shown by the associate (FPosition without one).
    virtual double ReadPosition() const = 0;
    virtual void UpdateText() = 0;
    virtual void WriteAssociateText() = 0;
    // The step for Ctrl held; the plain increment when none applies.
    virtual double CtrlStep() const = 0;
    virtual void FireBeforeChanging(bool& AllowChange, double NewValue) = 0;
    virtual bool SameFamily(const QObject* Other) const = 0;
    // Handles the associate's leaving; true when the event was handled.
    virtual bool HandleExit(QFocusEvent* Event) = 0;
    void Commit(double V);
    // Runs the associate's own focus-out handling now.
    void PassOn(QEvent* Event);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

    QPointer<QWidget> FAssociate;
    double FPosition = 0;
    bool FUpdating = false;

private:
    void StepBy(double D);
    void Step(bool Up);
    void Click(TUDBtnType Button);
    void MoveBesideAssociate();
    void AssociateTextChanged();

    bool FArrowKeys = true;
    TUDAlignButton FAlignButton = udRight;
    double FMin = 0;
    double FMax = 100;
    double FIncrement = 1;
    bool FWrap = false;
    bool FFocused = false;
    bool FTyped = false;
    bool FSeries = false;
    double FSeriesStart = 0;
    TSpinBtn* FDownBtn;
    TSpinBtn* FUpBtn;
};

class TCustomUpDownFloat : public TCustomUpDown
{
    Q_OBJECT

public:
    explicit TCustomUpDownFloat(QWidget* Parent = nullptr);

    double Position() const { return PositionF(); }
    void SetPosition(double X) { SetPositionF(X); }
    double Min() const { return MinF(); }
    // A minimum above the maximum becomes the maximum less 1.
    void SetMin(double V) { SetMinF(V); }
    double Max() const { return MaxF(); }
    // A maximum below the minimum becomes the minimum plus 1.
    void SetMax(double V) { SetMaxF(V); }
    double Increment() const { return IncrementF(); }
    void SetIncrement(double V) { SetIncrementF(V); }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value);

    TUDFBeforeChanging OnBeforeChanging;

protected:
    double ReadPosition() const override;
    void UpdateText() override;
    void WriteAssociateText() override;
    double CtrlStep() const override;
    void FireBeforeChanging(bool& AllowChange, double NewValue) override;
    bool SameFamily(const QObject* Other) const override;
    bool HandleExit(QFocusEvent* Event) override;

private:
    int FPrecision = 2;
    QString FFormat = QStringLiteral("#0.00");
};

class TUpDownFloat : public TCustomUpDownFloat
{
    Q_OBJECT
public:
    using TCustomUpDownFloat::TCustomUpDownFloat;
};

class TCustomUpDownInt : public TCustomUpDown
{
    Q_OBJECT

public:
    explicit TCustomUpDownInt(QWidget* Parent = nullptr);

    int Position() const;
    void SetPosition(int X) { SetPositionF(X); }
    int Min() const { return static_cast<int>(MinF()); }
    // A minimum above the maximum becomes the maximum less 1.
    void SetMin(int V) { SetMinF(V); }
    int Max() const { return static_cast<int>(MaxF()); }
    // A maximum below the minimum becomes the minimum plus 1.
    void SetMax(int V) { SetMaxF(V); }
    int Increment() const { return static_cast<int>(IncrementF()); }
    void SetIncrement(int V) { SetIncrementF(V); }

    TUDIBeforeChanging OnBeforeChanging;

protected:
    double ReadPosition() const override;
    void UpdateText() override;
    void WriteAssociateText() override;
    double CtrlStep() const override;
    void FireBeforeChanging(bool& AllowChange, double NewValue) override;
    bool SameFamily(const QObject* Other) const override;
    bool HandleExit(QFocusEvent* Event) override;
};

class TUpDownInt : public TCustomUpDownInt
{
    Q_OBJECT
public:
    using TCustomUpDownInt::TCustomUpDownInt;
};
