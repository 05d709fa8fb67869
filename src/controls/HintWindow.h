// The on-demand hint window. The platform shows hints only over enabled
// controls; dialogs also explain why a control is disabled: when the mouse
// is over a disabled option they ask the one program-wide hint window to
// show a text for that control, and cancel it when the mouse reaches an
// enabled control or empty space. A first hint waits the show pause, later
// ones follow at once; a hint hides after five times the hint hide pause;
// a watcher on the user-interface thread cancels the hint within 100 ms once
// the cursor is over none of the program's windows.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>

class TMyHintWindow : public QLabel
{
    Q_OBJECT

public:
    // Timer modes.
    enum TTimerMode { tmShow = 0, tmHide = 1 };

    TMyHintWindow();
    ~TMyHintWindow() override;

    // Nothing when Control is already hinted. Color is a platform colour
    // (0x00BBGGRR); the no-colour marker gives the hint colour.
    void ShowHintFor(QWidget* Control, const QString& Text, quint32 Color);
    void CancelHint();

    QWidget* HintedControl() const { return FControl; }
    QString HintText() const { return FText; }
    bool HintShowing() const { return FHintShowing; }
    QRect HintedBounds() const { return FControlBounds; }
    // The pending timer: active, its delay in milliseconds and its mode.
    bool TimerActive() const { return FTimer.isActive(); }
    int TimerDelay() const { return FTimerDelay; }
    TTimerMode TimerMode() const { return FMode; }
    int HideDelay() const { return FHideDelay; }
    int ShowPause() const { return FShowPause; }

    // The timer's work, also called directly to run time forward.
    void HintTimerFired();
    // One look of the watcher: cancels the hint when Cursor (screen
    // coordinates) is over none of the program's windows.
    void WatcherTick(const QPoint& Cursor);

    // Whether the program is in the foreground; replaceable for tests.
    std::function<bool()> ApplicationActive;
    // Whether a screen point lies over one of the program's windows.
    std::function<bool(const QPoint&)> OverProgramWindow;

private:
    void StartHintTimer(int Delay, TTimerMode Mode);
    void StopHintTimer();
    void ShowHintAt(const QPoint& Point);

    QColor FHintColor;
    QPointer<QWidget> FControl;
    QRect FControlBounds;
    int FHideDelay;
    int FShortPause;
    QString FText;
    int FShowPause;
    TTimerMode FMode = tmShow;
    int FTimerDelay = 0;
    bool FHintShowing = false;
    QTimer FTimer;
    QTimer FWatcher;
};

// The application's hint settings that the hint window takes when created.
struct THintSettings
{
    quint32 Color = 0xE0FFFF;
    int Pause = 500;
    int ShortPause = 0;
    int HidePause = 12500;
};
THintSettings& ApplicationHintSettings();

// The single program-wide hint window, created at the first use and freed
// when the application ends.
TMyHintWindow* GlobalHintWindow();
