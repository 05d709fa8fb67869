/*
 * Reports the progress of a long operation, either to a registered bar or as a line over a
 * widget's top edge. Start resets the counts and has Show choose the target; SetPosition and
 * StepIt then advance, and Draw hands length and colours to the overlay, which paints them once
 * events run. ProgressBarTarget takes precedence whenever it is set. Bar, target and overlay are
 * held in QPointers, so a widget destroyed while events run reads as null afterwards.
 */
#include "controls/TProgressLine.h"

#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

QPointer<TExtProgressBar> ProgressBarTarget;

// The line itself: a child widget along the top edge of the target window
// that lets mouse events through and paints the line in its paint event.
class TProgressLineOverlay : public QWidget
{
public:
    explicit TProgressLineOverlay(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background the window shows through to the right of the line, where
        // paintEvent fills nothing unless Erase is set.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    int Length = 0;
    bool Erase = false;
    QColor Line;
    QColor Background;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (Erase)
            p.fillRect(rect(), Background);
        if (Length >= 1)
            p.fillRect(QRect(0, 0, qMin(Length, width()), 2), Line);
    }
};

TProgressLine::TProgressLine()
{
    FBackground = QApplication::palette().color(QPalette::Button);
}

TProgressLine::~TProgressLine()
{
    delete FOverlay.data();
}

TProgressLine& ProgressLine()
{
    // Never deleted, so the pointer captured by the step hook stays valid until the program ends.
    static TProgressLine* line = [] {
        auto* l = new TProgressLine;
        ProgressLineStepHook = [l] { l->StepIt(); };
        return l;
    }();
    return *line;
}

void TProgressLine::LetMessagesRun()
{
    // Repaints and timers run; user input waits until the work is done, so
    // that no command starts in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TProgressLine::GetPercent() const
{
    if (FPosition >= FStepCount)
        return 100;
    if (FPosition <= 0 || FStepCount <= 0)
        return 0;
    // Rounding can give 100 before the last step: 996 of 1000 is 99.6, which becomes 100.
    return Round(static_cast<double>(FPosition) / FStepCount * 100.0);
}

void TProgressLine::Start(int Count, bool UseForm, bool ProcessMessages)
{
    FStepCount = Count > 0 ? Count : 1;
    FPosition = 0;
    Show(UseForm, ProcessMessages);
}

void TProgressLine::Show(bool UseForm, bool ProcessMessages)
{
    if (ProgressBarTarget) {
        ProgressBarTarget->SetPosition(0);
        // The bar counts in percent, because SetPosition hands it GetPercent and not the step
        // number.
        ProgressBarTarget->SetMax(100);
        ProgressBarTarget->SetMarquee(false);
        ProgressBarTarget->SetAnimateMarquee(false);
        ProgressBarTarget->setVisible(true);
        LetMessagesRun();
        return;
    }
    QWidget* active = QApplication::activeWindow();
    // With UseForm false the line goes on the focused child; if nothing has the focus the target
    // is null, Draw does nothing and StepIt no longer counts.
    QWidget* target = UseForm || !active ? active : active->focusWidget();
    if (target != FTarget)
        Hide();
    FTarget = target;
    if (FTarget) {
        FTarget->update();
        SampleBackground();
    } else {
        FBackground = QApplication::palette().color(QPalette::Button);
    }
    Draw(true);
    if (ProcessMessages)
        LetMessagesRun();
}

void TProgressLine::SampleBackground()
{
    // Needs a non-null FTarget; Show calls it only then.
    const QImage pixel = FTarget->grab(QRect(2, 1, 1, 1)).toImage();
    FBackground = pixel.isNull() ? QApplication::palette().color(QPalette::Button) : pixel.pixelColor(0, 0);
}

void TProgressLine::SetPosition(int Value)
{
    const int old = GetPercent();
    FPosition = Value;
    const int now = GetPercent();
    // Only a changed whole percentage redraws and runs events, so 10000 steps cause about 100
    // updates.
    if (now == old)
        return;
    if (ProgressBarTarget) {
        ProgressBarTarget->SetPosition(now);
    } else {
        if (now < old)
            Draw(true);
        Draw(false);
    }
    LetMessagesRun();
}

void TProgressLine::StepIt()
{
    if ((ProgressBarTarget || FTarget) && FPosition < FStepCount)
        SetPosition(FPosition + 1);
}

void TProgressLine::Draw(bool Erase)
{
    if (!FTarget)
        return;
    // The overlay is a child of its target and dies with it; a new target gets a new overlay.
    if (!FOverlay || FOverlay->parentWidget() != FTarget) {
        delete FOverlay.data();
        FOverlay = new TProgressLineOverlay(FTarget);
    }
    const int width = FTarget->width();
    FOverlay->setGeometry(0, 0, width, 2);
    FOverlay->Line = FLineColor;
    FOverlay->Background = FBackground;
    FOverlay->Erase = Erase;
    // Whole pixels, rounded down: 50 percent of 333 gives 166. At 100 percent the length equals
    // the width, which the timer below tests.
    FOverlay->Length = Erase ? 0 : GetPercent() * width / 100;
    FOverlay->raise();
    FOverlay->show();
    FOverlay->update();
    if (GetPercent() >= 100 && !Erase) {
        // The finished line goes away shortly after, as a repaint of the
        // window would have erased it.
        QPointer<TProgressLineOverlay> overlay = FOverlay;
        // A Start within the 500 ms sets Length back to 0, so the check keeps the new run's line
        // from being hidden.
        QTimer::singleShot(500, overlay, [overlay] {
            if (overlay && overlay->Length >= overlay->width())
                overlay->hide();
        });
    }
}

int TProgressLine::LineLength() const
{
    return FOverlay && FOverlay->isVisible() ? qMin(FOverlay->Length, FOverlay->width()) : 0;
}

void TProgressLine::Hide()
{
    if (FOverlay)
        FOverlay->hide();
}
