// The program-wide progress indicator of long operations. While the status
// window is shown it registers its bar as ProgressBarTarget and the progress
// shows there as a percentage; otherwise a red line 2 pixels thick grows along
// the top edge of the active window (an overlay that the window paints last).
#pragma once

#include "controls/TExtProgressBar.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

// The status window's bar while it is shown; null otherwise.
extern QPointer<TExtProgressBar> ProgressBarTarget;

class TProgressLineOverlay;

class TProgressLine
{
public:
    TProgressLine();
    ~TProgressLine();

    // StepCount := Count (at least 1), position 0, then Show.
    void Start(int Count, bool UseForm, bool ProcessMessages);
    void Show(bool UseForm, bool ProcessMessages);
    void SetPosition(int Value);
    // One step more, while there is a target and the position is below the
    // step count.
    void StepIt();
    // 100 at or beyond the step count, 0 at or below 0, else the rounded
    // percentage (halves to even).
    int GetPercent() const;
    // Removes the line from its window.
    void Hide();

    int Position() const { return FPosition; }
    int StepCount() const { return FStepCount; }
    QWidget* TargetWindow() const { return FTarget; }
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& Value) { FLineColor = Value; }
    QColor BackgroundColor() const { return FBackground; }
    // Length of the line in pixels as last drawn (0 when none).
    int LineLength() const;

private:
    void Draw(bool Erase);
    void SampleBackground();
    static void LetMessagesRun();

    int FPosition = 0;
    int FStepCount = 1;
    QColor FLineColor = QColor(255, 0, 0);
    QColor FBackground;
    QPointer<QWidget> FTarget;
    QPointer<TProgressLineOverlay> FOverlay;
};

// The one progress line; created on first use (which also connects the file
// routines' progress hook to it).
TProgressLine& ProgressLine();
