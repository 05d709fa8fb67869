#include "controls/TZoomTrackBar.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// The track bar with its style options open to the panel, which places the
// labels at the tick pixels.
class TTrackBarSlider : public QSlider
{
public:
    using QSlider::QSlider;
    void StyleOption(QStyleOptionSlider* Option) const { initStyleOption(Option); }
};

} // namespace

TZoomTrackBar::TZoomTrackBar(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    FTrackBar = new TTrackBarSlider(Qt::Horizontal, this);
    FTrackBar->setRange(0, 100);
    FTrackBar->setSingleStep(10);
    FTrackBar->setPageStep(20);
    ApplyTicks();
    QObject::connect(FTrackBar, &QAbstractSlider::actionTriggered, this, &TZoomTrackBar::SliderAction);
    QObject::connect(FTrackBar, &QAbstractSlider::sliderReleased, this, [this] {
        int P = FTrackBar->sliderPosition();
        DoScroll(scPosition, P);
        P = FTrackBar->sliderPosition();
        DoScroll(scEndScroll, P);
    });
    AlignBar();
}

void TZoomTrackBar::SliderAction(int Action)
{
    TScrollCode Code;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: Code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: Code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: Code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: Code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: Code = scTop; break;
    case QAbstractSlider::SliderToMaximum: Code = scBottom; break;
    case QAbstractSlider::SliderMove: Code = scTrack; break;
    default: return;
    }
    // The handler sees the new position; what it makes of it is not applied
    // here.
    int P = FTrackBar->sliderPosition();
    DoScroll(Code, P);
    if (Code != scTrack) {
        P = FTrackBar->sliderPosition();
        DoScroll(scEndScroll, P);
    }
}

void TZoomTrackBar::DoScroll(TScrollCode ScrollCode, int& ScrollPos)
{
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}

void TZoomTrackBar::SetPosition(int V)
{
    if (V == FTrackBar->value())
        return;
    const QSignalBlocker Block(FTrackBar);
    FTrackBar->setValue(V);
    int P = FTrackBar->value();
    DoScroll(scEndScroll, P);
    FTrackBar->setValue(P);
    update();
}

void TZoomTrackBar::SetMin(int V)
{
    FTrackBar->setMinimum(V);
    update();
}

void TZoomTrackBar::SetMax(int V)
{
    FTrackBar->setMaximum(V);
    update();
}

void TZoomTrackBar::SetFrequency(int V)
{
    FFrequency = qMax(1, V);
    ApplyTicks();
    update();
}

void TZoomTrackBar::SetTickStyle(TTickStyle V)
{
    FTickStyle = V;
    ApplyTicks();
    update();
}

void TZoomTrackBar::SetTickMarks(TTickMark V)
{
    if (V == FTickMarks)
        return;
    FTickMarks = V;
    ApplyTicks();
    AlignBar();
}

void TZoomTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    FTrackBar->setOrientation(Value == trHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The minimum lies at the top of a vertical bar.
    FTrackBar->setInvertedAppearance(Value == trVertical);
    ApplyTicks();
    AlignBar();
}

void TZoomTrackBar::SetThumbLength(int V)
{
    FThumbLength = qMax(1, V);
    AlignBar();
}

void TZoomTrackBar::SetSliderVisible(bool V)
{
    FSliderVisible = V;
    update();
}

void TZoomTrackBar::ApplyTicks()
{
    if (FTickStyle == tsNone) {
        FTrackBar->setTickPosition(QSlider::NoTicks);
        return;
    }
    FTrackBar->setTickInterval(FFrequency);
    switch (FTickMarks) {
    case tmBottomRight: FTrackBar->setTickPosition(QSlider::TicksBelow); break;
    case tmTopLeft: FTrackBar->setTickPosition(QSlider::TicksAbove); break;
    case tmBoth: FTrackBar->setTickPosition(QSlider::TicksBothSides); break;
    }
}

void TZoomTrackBar::SetLabels(const QStringList& Value)
{
    FLabels = Value;
    update();
}

void TZoomTrackBar::SetLabelsVisible(bool Value)
{
    if (Value != FLabelsVisible) {
        FLabelsVisible = Value;
        update();
    }
}

void TZoomTrackBar::SetEnabled(bool Value)
{
    TCustomVarnPanel::SetEnabled(Value);
    FTrackBar->setEnabled(Value);
    update();
}

void TZoomTrackBar::AlignBar()
{
    const QRect R = GetCaptionRect();
    const int T = FThumbLength;
    const bool Horizontal = FOrientation == trHorizontal;
    int Size = 0;
    switch (FTickMarks) {
    case tmBottomRight: Size = T + (Horizontal ? 7 : 9); break;
    case tmTopLeft: Size = T + (Horizontal ? 10 : 12); break;
    case tmBoth: Size = T + 15; break;
    }
    if (Horizontal) {
        const int Top = FTickMarks == tmTopLeft ? R.bottom() + 1 - Size : R.top();
        FTrackBar->setGeometry(R.left(), Top, R.width(), Size);
    } else {
        const int Left = FTickMarks == tmTopLeft ? R.right() + 1 - Size : R.left();
        FTrackBar->setGeometry(Left, R.top(), Size, R.height());
    }
    update();
}

void TZoomTrackBar::resizeEvent(QResizeEvent* Event)
{
    TCustomVarnPanel::resizeEvent(Event);
    AlignBar();
}

int TZoomTrackBar::TickPosition(int Index) const
{
    const int P = Min() + Index + 1;
    return Index >= 0 && P < Max() ? P : -1;
}

int TZoomTrackBar::TickPixel(int Index) const
{
    const int P = TickPosition(Index);
    if (P < 0)
        return -1;
    QStyleOptionSlider Option;
    static_cast<TTrackBarSlider*>(FTrackBar)->StyleOption(&Option);
    QStyle* Style = FTrackBar->style();
    const QRect Groove = Style->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderGroove, FTrackBar);
    const QRect Handle = Style->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, FTrackBar);
    if (FOrientation == trHorizontal) {
        const int Span = Groove.width() - Handle.width();
        return Groove.x() + Handle.width() / 2 + QStyle::sliderPositionFromValue(Min(), Max(), P, Span, Option.upsideDown);
    }
    const int Span = Groove.height() - Handle.height();
    return Groove.y() + Handle.height() / 2 + QStyle::sliderPositionFromValue(Min(), Max(), P, Span, Option.upsideDown);
}

QStringList TZoomTrackBar::LabelTexts() const
{
    if (!FLabels.isEmpty())
        return FLabels;
    QStringList Texts{QString::number(Min())};
    for (qint64 N = qint64(Min()) + FFrequency; N <= Max(); N += FFrequency)
        Texts << QString::number(N);
    return Texts;
}

int TZoomTrackBar::LabelX(int K) const
{
    const int Pixel = K == 0 ? TickPixel(0) : TickPixel(K * FFrequency - 2);
    return Pixel < 0 ? -1 : Pixel - 2;
}

void TZoomTrackBar::paintEvent(QPaintEvent* Event)
{
    TCustomVarnPanel::paintEvent(Event);
    if (!FLabelsVisible)
        return;
    QPainter P(this);
    P.setFont(font());
    const QStringList Texts = LabelTexts();
    for (int K = 0; K < Texts.size(); ++K) {
        const int X = LabelX(K);
        if (X >= 0)
            DrawLabel(P, X, Texts[K]);
    }
}

void TZoomTrackBar::DrawLabel(QPainter& P, int X, const QString& Text)
{
    const QFontMetrics FM = P.fontMetrics();
    const QRect Bar = FTrackBar->geometry();
    const int W = FM.horizontalAdvance(Text);
    const int H = FM.height();
    QRect R;
    if (FOrientation == trHorizontal) {
        // Centred on the tick.
        const int CX = Bar.left() + X + 2;
        const int Y = FTickMarks == tmTopLeft ? Bar.top() - H : Bar.bottom() + 1;
        R = QRect(CX - W / 2, Y, W, H);
    } else {
        const int Y = Bar.top() + X - FM.height() / 2 + 2;
        R = FTickMarks == tmTopLeft ? QRect(Bar.left() - W, Y, W, H) : QRect(Bar.right() + 1, Y, W, H);
    }
    if (Enabled()) {
        P.setPen(palette().color(QPalette::WindowText));
        P.drawText(R, Qt::AlignLeft | Qt::AlignTop, Text);
    } else {
        P.setPen(palette().color(QPalette::Light));
        P.drawText(R.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, Text);
        P.setPen(palette().color(QPalette::Dark));
        P.drawText(R, Qt::AlignLeft | Qt::AlignTop, Text);
    }
}
