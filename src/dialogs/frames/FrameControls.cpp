/*
 * Factory functions that give dialog frames uniformly sized and named inputs, colour boxes and
 * image buttons, plus the wiring for range errors. The widgets are created with the given parent,
 * which owns them; the range message instead goes to the caller as a unique pointer. A frame makes
 * one such message and passes it to ReportRange for each input that should use it.
 */
#include "dialogs/frames/FrameControls.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "foundation/messages/TExtDialog.h"

TFloatInput* MakeFloatInput(QWidget* Parent, const char* Name, double Min, double Max, double Step, int Precision)
{
    auto* Input = new TFloatInput(Parent);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetPrecision(Precision);
    Input->SetMin(Min);
    Input->SetMax(Max);
    Input->SetIncrement(Step);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(72, 22);
    return Input;
}

TIntInput* MakeIntInput(QWidget* Parent, const char* Name, int Min, int Max, int Step)
{
    auto* Input = new TIntInput(Parent);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetMin(Min);
    Input->SetMax(Max);
    Input->SetIncrement(Step);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(56, 22);
    return Input;
}

// Changed may be empty; the box then works without reporting.
TVarnColorBox* MakeColourBox(QWidget* Parent, const char* Name, std::function<void()> Changed)
{
    auto* Box = new TVarnColorBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumSize(90, 24);
    // Color and Alpha are references, so the dialog works directly on the box's values, and Chosen
    // tells the box whether a colour was picked. The box captures itself, which holds because the
    // handler is stored in it.
    Box->OnBtnClick = [Box](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
        Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, Box->window());
    };
    Box->OnChanged = [Changed](TVarnColorBox*) {
        if (Changed)
            Changed();
    };
    return Box;
}

TImgSpeedBtn* MakeGroupButton(QWidget* Parent, const char* Name, int Group, TMyImageList* List, int Index,
                              const QString& Hint)
{
    auto* Button = new TImgSpeedBtn(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->SetGroupIndex(Group);
    Button->SetEnabledImages(List);
    Button->SetEnabledIndex(Index);
    Button->setFixedSize(28, 26);
    if (!Hint.isEmpty())
        Button->setToolTip(Hint);
    return Button;
}

std::unique_ptr<TExtDialog> MakeFrameRangeMessage(QWidget* Owner)
{
    auto Message = MakeRangeErrorMessage(Owner, FeldRangeFirstLine);
    Message->Position = poActiveCenter;
    return Message;
}

// The handler keeps a bare pointer, so Message must outlive every range error the input can raise.
// Several inputs can share one message, as the limits are filled in at each call. Assigning the
// handler replaces an earlier one.
void ReportRange(TCustomInput* Input, TExtDialog* Message)
{
    Input->OnRangeError = [Message](QObject*, const QString& Min, const QString& Max, const QString&) {
        Message->ExecuteFmtArgs(Min, Max);
    };
}
