// A panel that holds the platform's track bar and writes text labels at its
// tick marks: the zoom slider of the main window and the opacity, threshold
// and colour sliders of the dialogs. The track bar lies along one side of the
// panel by the side on which its ticks are drawn; the labels use the free
// space on the other side. Every scroll is reported through OnScroll.
#pragma once

#include "controls/Panels.h"

#include <QSlider>
#include <QStringList>
#include <functional>

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };

using TScrollEvent = std::function<void(QObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TZoomTrackBar : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TZoomTrackBar(QWidget* Parent = nullptr);

    QSlider* TrackBar() const { return FTrackBar; }

    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    int Position() const { return FTrackBar->value(); }
    // Limited to the range; OnScroll (scEndScroll) may replace the value.
    void SetPosition(int V);
    int Min() const { return FTrackBar->minimum(); }
    void SetMin(int V);
    int Max() const { return FTrackBar->maximum(); }
    void SetMax(int V);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int V);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle V);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark V);
    int LineSize() const { return FTrackBar->singleStep(); }
    void SetLineSize(int V) { FTrackBar->setSingleStep(V); }
    int PageSize() const { return FTrackBar->pageStep(); }
    void SetPageSize(int V) { FTrackBar->setPageStep(V); }
    int ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int V);
    bool SliderVisible() const { return FSliderVisible; }
    void SetSliderVisible(bool V);
    int SelStart() const { return FSelStart; }
    void SetSelStart(int V) { FSelStart = V; }
    int SelEnd() const { return FSelEnd; }
    void SetSelEnd(int V) { FSelEnd = V; }

    const QStringList& Labels() const { return FLabels; }
    void SetLabels(const QStringList& Value);
    bool LabelsVisible() const { return FLabelsVisible; }
    void SetLabelsVisible(bool Value);

    void SetEnabled(bool Value) override;

    // The ticks between the two ends: tick I marks the position Min + I + 1;
    // -1 for an index without a tick.
    int TickPosition(int Index) const;
    // The pixel of tick Index along the track bar; -1 when there is none.
    int TickPixel(int Index) const;
    // The texts of the labels in order.
    QStringList LabelTexts() const;
    // Where label K is drawn along the track bar (tick pixel less 2); -1
    // when it has no tick.
    int LabelX(int K) const;

    TScrollEvent OnScroll;

protected:
    virtual void DoScroll(TScrollCode ScrollCode, int& ScrollPos);
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void AlignBar();
    void ApplyTicks();
    void SliderAction(int Action);
    void DrawLabel(QPainter& P, int X, const QString& Text);

    QSlider* FTrackBar;
    QStringList FLabels;
    bool FLabelsVisible = true;
    TTrackBarOrientation FOrientation = trHorizontal;
    int FFrequency = 20;
    TTickStyle FTickStyle = tsAuto;
    TTickMark FTickMarks = tmBottomRight;
    int FThumbLength = 20;
    bool FSliderVisible = true;
    int FSelStart = 0;
    int FSelEnd = 0;
    int FPendingCode = -1;
};
