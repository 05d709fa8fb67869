// The status window of long operations: one line of text and a progress bar,
// either as a percentage of a known number of steps or as a running marquee
// when the amount of work is unknown. One instance lives for the whole run
// (FrmStatus of the shell services); the work runs on the user-interface
// thread, so the window repaints only when the caller lets events run. The
// show operations do that once themselves. Callers hide it in a finally
// block (or a scope guard), so that it also goes when the work fails.
// While the window shows, a long operation runs (TLongOperation): the user's
// input reaches only this window and the windows opened meanwhile. The
// window belongs to its operation: closing it (the window manager's close,
// Alt+F4) asks the operation to end, as Escape and "Abbrechen" do, and the
// window stays until the operation has ended and hides it.
#pragma once

#include "foundation/services/StatusHideGuard.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class TExtProgressBar;
class TLongOperation;

class TFrmStatus : public QWidget, public TFrmStatusInterface
{
    Q_OBJECT

public:
    explicit TFrmStatus(QWidget* Parent = nullptr);
    ~TFrmStatus() override;

    // Sets the text, lets pending events run once, shows the window,
    // publishes the bar as the program's progress bar and resets the
    // progress with total 0; with Marquee the bar runs as a marquee.
    void ShowStatus(const QString& Text, bool Marquee) override;
    // Sets the text, lets pending events run once, publishes the bar, resets
    // the progress with Total steps and shows the window.
    void ShowProgress(const QString& Text, int Total) override;
    // Total := Count; position and shown percentage 0; bar at 0; marquee off.
    void ResetProgress(int Count) override;
    void StepProgress();
    // Negative positions count as 0.
    void SetProgress(int Position) override;
    // The text with a marquee and "Abbrechen" (also the Escape key), which
    // calls OnCancel. The window is application-modal until HideStatus, so
    // that the rest of the program waits while the event loop runs.
    void ShowTransfer(const QString& Text, std::function<void()> OnCancel) override;
    // Shows "Abbrechen" in the window that shows now (not modal: the running
    // operation's guard keeps the other windows waiting), which calls
    // OnCancel, as Escape and closing the window do; HideStatus takes it away.
    void ShowCancel(std::function<void()> OnCancel);
    // Whether the user asked to end the operation shown (its window's close,
    // Escape or "Abbrechen") since the window last showed.
    bool CancelRequested() const { return FCancelRequested; }
    // One step of an operation that runs on the interface thread under this
    // window (a document read or written field by field): the bar moves one
    // step, pending events run now and then (the window repaints, its close,
    // Escape and "Abbrechen" arrive), and once the user asked to end the
    // operation it ends here with EOperationCancelled. Does nothing while
    // the window is hidden.
    void Step();
    // Hides the window; NoAnimation switches the closing animation off first.
    // A transfer's window hides at once and is no longer modal.
    void HideStatus(bool NoAnimation = false) override;

    // Whether the window is shown (logically: a closing animation may still run).
    bool Shown() const { return FShown; }
    bool Animate() const { return FAnimate; }
    int ShownPercent() const { return FShownPercent; }
    QString Text() const;
    TExtProgressBar* ProgressBar() const { return MyProgressBar; }
    QPushButton* CancelButton() const { return BtnAbbrechen; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The user's request to end the operation shown.
    void RequestCancel();
    void RefreshBar();
    void ShowWindow();
    void BeginOperation();
    void StopAnimation();

    QFrame* PnStatus;
    QLabel* TxtMsg;
    TExtProgressBar* MyProgressBar;
    QPushButton* BtnAbbrechen;
    std::function<void()> FOnCancel;
    std::unique_ptr<TLongOperation> FOperation;
    QPointer<QPropertyAnimation> FAnimation;
    // The window that was active when this one showed: it is active again
    // once the operation has ended.
    QPointer<QWidget> FActiveBefore;
    void ReturnActivation();
    // Since events last ran in Step.
    QElapsedTimer FSinceEvents;
    double FTotal = 0;
    double FPosition = 0;
    int FShownPercent = 0;
    bool FAnimate = false;
    bool FShown = false;
    bool FCancelRequested = false;
};

// The program's status window (the same object as FrmStatus); null before
// the main block created it.
TFrmStatus* StatusWindow();

