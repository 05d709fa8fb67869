#include "shell/TScrollBar95.h"

#include <algorithm>

TScrollBar95::TScrollBar95(Qt::Orientation Orientation, QWidget* Parent)
    : QScrollBar(Orientation, Parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    ApplyRange();
    connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar95::Action);
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { Report(scEndScroll, sliderPosition()); });
}

int TScrollBar95::Limit() const
{
    return FMax <= FPageSize ? 0 : FMax - FPageSize + 1;
}

void TScrollBar95::ApplyRange()
{
    blockSignals(true);
    setRange(0, Limit());
    blockSignals(false);
}

void TScrollBar95::SetMax(int Value)
{
    if (Value == FMax)
        return;
    FMax = Value;
    ApplyRange();
}

void TScrollBar95::SetPageSize(int Value)
{
    FPageSize = std::max(0, Value);
    ApplyRange();
}

void TScrollBar95::SetPosition(int Value)
{
    Value = std::clamp(Value, 0, Limit());
    blockSignals(true);
    setValue(Value);
    blockSignals(false);
}

void TScrollBar95::SetFocus(bool Value)
{
    FFocus = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TScrollBar95::Report(TScrollCode Code, int Pos)
{
    Pos = std::clamp(Pos, 0, Limit());
    if (OnScroll)
        OnScroll(this, Code, Pos);
    Pos = std::clamp(Pos, 0, Limit());
    if (Pos != value())
        SetPosition(Pos);
}

void TScrollBar95::Action(int Act)
{
    if (FInAction)
        return;
    FInAction = true;
    // The slider's position after the action is the requested one.
    const int Pos = sliderPosition();
    TScrollCode Code = scPosition;
    switch (Act) {
    case SliderSingleStepAdd:
        Code = scLineDown;
        break;
    case SliderSingleStepSub:
        Code = scLineUp;
        break;
    case SliderPageStepAdd:
        Code = scPageDown;
        break;
    case SliderPageStepSub:
        Code = scPageUp;
        break;
    case SliderToMinimum:
        Code = scTop;
        break;
    case SliderToMaximum:
        Code = scBottom;
        break;
    case SliderMove:
        Code = isSliderDown() ? scTrack : scPosition;
        break;
    default:
        break;
    }
    Report(Code, Pos);
    // Steps by buttons, keys and the wheel end at once.
    if (Code != scTrack)
        Report(scEndScroll, Pos);
    FInAction = false;
}

void TScrollBar95::ScrollBy(int Delta)
{
    Report(scEndScroll, value() + Delta);
}
