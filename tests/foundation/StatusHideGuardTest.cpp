// The status window's guard hides the window once, at the end of its scope
// or at once with HideNow, also when the work fails.
#include "foundation/services/StatusHideGuard.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records how the window was hidden.
class TRecordingStatus : public TFrmStatusInterface
{
public:
    void ResetProgress(int) override {}
    void ShowStatus(const QString&, bool) override {}
    void ShowProgress(const QString&, int) override {}
    void SetProgress(int) override {}
    void ShowTransfer(const QString&, std::function<void()>) override {}
    void HideStatus(bool NoAnimation) override { Hidden.push_back(NoAnimation); }
    std::vector<bool> Hidden;
};

} // namespace

TEST(StatusHideGuard, HidesOnceAtTheEndOfItsScopeOrAtOnce)
{
    TRecordingStatus Status;
    { const TStatusHideGuard Guard(&Status, true); }
    EXPECT_EQ(Status.Hidden, std::vector<bool>{true});

    Status.Hidden.clear();
    EXPECT_THROW(
        {
            const TStatusHideGuard Guard(&Status);
            throw std::runtime_error("Abbruch");
        },
        std::runtime_error);
    EXPECT_EQ(Status.Hidden, std::vector<bool>{false});

    // Hidden at once before a message, not again at the end.
    Status.Hidden.clear();
    {
        TStatusHideGuard Guard(&Status, false);
        Guard.HideNow();
        EXPECT_EQ(Status.Hidden, std::vector<bool>{true});
    }
    EXPECT_EQ(Status.Hidden, std::vector<bool>{true});

    // Without a window, and for a window taken later.
    Status.Hidden.clear();
    { const TStatusHideGuard Guard(nullptr); }
    {
        TStatusHideGuard Guard(nullptr, true);
        Guard.Status = &Status;
    }
    EXPECT_EQ(Status.Hidden, std::vector<bool>{true});

    // By default the program's status window.
    TFrmStatusInterface* Before = FrmStatus;
    FrmStatus = &Status;
    Status.Hidden.clear();
    { const TStatusHideGuard Guard; }
    FrmStatus = Before;
    EXPECT_EQ(Status.Hidden, std::vector<bool>{false});
}
