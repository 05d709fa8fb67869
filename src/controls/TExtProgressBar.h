// Progress bar with a marquee mode, a state (normal, error, paused) and a
// text drawn over the bar. The marquee is a green block a quarter of the
// bar wide that moves one pixel per interval (10 ms by default) and
// re-enters from the left; a timer on the user-interface thread moves it and
// the bar paints it in its paint event.
#pragma once

#include "platform/base/Exception.h"

#include <QProgressBar>
#include <QTimer>

MV_DECLARE_EXCEPTION(EInvalidOperation, Exception)

enum TProgressBarOrientation { pbHorizontal, pbVertical };
enum TProgressBarState { pbsNormal, pbsError, pbsPaused };

class TExtProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    // Range32 false limits Min, Max and Position to 0 .. 65535 as the old
    // 16-bit control did.
    explicit TExtProgressBar(QWidget* parent = nullptr, bool Range32 = true);
    ~TExtProgressBar() override;

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    // Throw EInvalidOperation ("Eigenschaft %s außerhalb des gültigen
    // Bereichs" when Max < Min; "Wert muss zwischen %d und %d liegen" outside
    // 0 .. 65535 without the 32-bit range).
    void SetMin(int Value) { SetRange(Value, FMax); }
    void SetMax(int Value) { SetRange(FMin, Value); }
    void SetRange(int NewMin, int NewMax);
    int Position() const { return FPosition; }
    // Values outside Min .. Max are shown at the nearer bound.
    void SetPosition(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    void StepIt() { SetPosition(FPosition + FStep); }
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }

    TProgressBarOrientation BarOrientation() const { return FOrientation; }
    void SetBarOrientation(TProgressBarOrientation Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }
    bool SmoothReverse() const { return FSmoothReverse; }
    void SetSmoothReverse(bool Value) { FSmoothReverse = Value; }
    TProgressBarState State() const { return FState; }
    void SetState(TProgressBarState Value);
    QString Text() const { return FText; }
    void SetText(const QString& Value);

    bool Marquee() const { return FMarquee; }
    void SetMarquee(bool Value);
    // Kept for the status window; the bar's own marquee runs whenever
    // Marquee is on.
    bool AnimateMarquee() const { return FAnimateMarquee; }
    void SetAnimateMarquee(bool Value);
    // Milliseconds between marquee steps; 0 means 10.
    unsigned MarqueeInterval() const { return FMarqueeInterval; }
    void SetMarqueeInterval(unsigned Value);

    // State of the marquee animation.
    bool MarqueeRunning() const { return FMarqueeTimer.isActive(); }
    int MarqueeBlockX() const { return FBlockX; }
    // One frame of the marquee: the block moves one pixel.
    void MarqueeStep();
    // Width of the marquee picture (the bar less 2 pixels each way).
    int MarqueeWidth() const { return qMax(0, width() - 2); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMarquee();
    void ApplyState();

    bool FRange32;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
    bool FSmoothReverse = false;
    bool FMarquee = false;
    bool FAnimateMarquee = false;
    unsigned FMarqueeInterval = 0;
    TProgressBarState FState = pbsNormal;
    QString FText;
    QTimer FMarqueeTimer;
    int FBlockX = 0;
};
