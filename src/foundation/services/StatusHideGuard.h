// The one guard of the status window: hides it when the scope ends, also by
// an exception.
#pragma once

#include "foundation/services/ShellServices.h"

// Hides Status when the scope ends (NoAnimation as in HideStatus); a null
// Status hides nothing. A path that shows a message first hides the window
// at once with HideNow, after which the scope's end leaves it alone; a guard
// whose window is shown later takes it by setting Status.
struct TStatusHideGuard
{
    explicit TStatusHideGuard(TFrmStatusInterface* Window = FrmStatus, bool HideWithoutAnimation = false)
        : Status(Window), NoAnimation(HideWithoutAnimation)
    {
    }
    ~TStatusHideGuard()
    {
        if (Status)
            Status->HideStatus(NoAnimation);
    }
    TStatusHideGuard(const TStatusHideGuard&) = delete;
    TStatusHideGuard& operator=(const TStatusHideGuard&) = delete;

    void HideNow()
    {
        if (Status)
            Status->HideStatus(true);
        Status = nullptr;
    }

    TFrmStatusInterface* Status;
    bool NoAnimation;
};
