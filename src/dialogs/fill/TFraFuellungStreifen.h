// One stripe of the stripe page: its width and the gap after it, and
// buttons that move it up or down the list or remove it. The frame does
// not own its stripe.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class TExtDialog;
class TFloatInput;
class TPatternStripe;

class TFraFuellungStreifen : public QWidget
{
public:
    explicit TFraFuellungStreifen(QWidget* Parent = nullptr);
    ~TFraFuellungStreifen() override;

    // Binds Stripe (when it is another) and sets the buttons for its place
    // Index among Count stripes.
    void LoadStripe(TPatternStripe* Stripe, int Index, int Count);

    TFloatInput* FILineSize = nullptr;
    TFloatInput* FILineGap = nullptr;
    QToolButton* BtnMoveUp = nullptr;
    QToolButton* BtnMoveDown = nullptr;
    QToolButton* BtnDelete = nullptr;

    std::function<void()> OnChange;
    std::function<void(int Index)> OnDelete;
    std::function<void(int Index)> OnMoveUp;
    std::function<void(int Index)> OnMoveDown;

private:
    std::unique_ptr<TExtDialog> FMsgRangeError;
    TPatternStripe* FStripe = nullptr;
    int FIndex = 0;
};
