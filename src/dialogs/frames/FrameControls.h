// Controls the frames of the field property dialogs share: number inputs
// set up in one line, colour boxes whose button opens the colour chooser
// with opacity, speed buttons in a group with a drawn picture, and the range
// message a frame shows for its inputs.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TCustomInput;
class TExtDialog;
class TFloatInput;
class TImgSpeedBtn;
class TIntInput;
class TMyImageList;
class TVarnColorBox;

// A float input with range, step and decimals; no scroll bar.
TFloatInput* MakeFloatInput(QWidget* Parent, const char* Name, double Min, double Max, double Step, int Precision);
TIntInput* MakeIntInput(QWidget* Parent, const char* Name, int Min, int Max, int Step);
// A colour box whose button opens the colour chooser with opacity on the
// box's colour; the box takes the result when it is confirmed and then
// calls Changed.
TVarnColorBox* MakeColourBox(QWidget* Parent, const char* Name, std::function<void()> Changed);
// A speed button of a group showing picture Index of List.
TImgSpeedBtn* MakeGroupButton(QWidget* Parent, const char* Name, int Group, TMyImageList* List, int Index,
                              const QString& Hint = QString());
// The range message of the field dialogs, owned by Owner.
std::unique_ptr<TExtDialog> MakeFrameRangeMessage(QWidget* Owner);
// Binds an input's range report to Message (the bounds fill its lines).
void ReportRange(TCustomInput* Input, TExtDialog* Message);
