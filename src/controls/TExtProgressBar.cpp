#include "controls/TExtProgressBar.h"

#include "foundation/runtime/RtlFunctions.h"

#include <QPainter>
#include <QStyle>

TExtProgressBar::TExtProgressBar(QWidget* parent, bool Range32) : QProgressBar(parent), FRange32(Range32)
{
    setTextVisible(false);
    QProgressBar::setRange(FMin, FMax);
    QProgressBar::setValue(FPosition);
    resize(150, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(&FMarqueeTimer, &QTimer::timeout, this, &TExtProgressBar::MarqueeStep);
}

TExtProgressBar::~TExtProgressBar()
{
    FMarqueeTimer.stop();
}

void TExtProgressBar::SetRange(int NewMin, int NewMax)
{
    if (NewMax < NewMin)
        throw EInvalidOperation(Format("Eigenschaft %s außerhalb des gültigen Bereichs", "TExtProgressBar"));
    if (!FRange32 && (NewMin < 0 || NewMin > 65535 || NewMax < 0 || NewMax > 65535))
        throw EInvalidOperation(Format("Wert muss zwischen %d und %d liegen", 0, 65535));
    if (NewMin == FMin && NewMax == FMax)
        return;
    // A minimum lowered below the old one also moves the position to it.
    if (NewMin < FMin)
        FPosition = NewMin;
    FMin = NewMin;
    FMax = NewMax;
    QProgressBar::setRange(FMin, FMax);
    FPosition = qBound(FMin, FPosition, FMax);
    QProgressBar::setValue(FPosition);
}

void TExtProgressBar::SetPosition(int Value)
{
    if (!FRange32 && (Value < 0 || Value > 65535))
        throw EInvalidOperation(Format("Wert muss zwischen %d und %d liegen", 0, 65535));
    FPosition = qBound(FMin, Value, FMax);
    QProgressBar::setValue(FPosition);
}

void TExtProgressBar::SetBarOrientation(TProgressBarOrientation Value)
{
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    setOrientation(Value == pbVertical ? Qt::Vertical : Qt::Horizontal);
}

void TExtProgressBar::SetState(TProgressBarState Value)
{
    FState = Value;
    ApplyState();
}

void TExtProgressBar::ApplyState()
{
    QPalette p = palette();
    switch (FState) {
    case pbsError: p.setColor(QPalette::Highlight, QColor(0xD0, 0x00, 0x00)); break;
    case pbsPaused: p.setColor(QPalette::Highlight, QColor(0xD0, 0xC0, 0x00)); break;
    case pbsNormal: p.setColor(QPalette::Highlight, QColor(0x06, 0xB0, 0x25)); break;
    }
    setPalette(p);
    update();
}

void TExtProgressBar::SetText(const QString& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    update();
}

void TExtProgressBar::SetMarquee(bool Value)
{
    if (Value == FMarquee)
        return;
    FMarquee = Value;
    UpdateMarquee();
    update();
}

void TExtProgressBar::SetAnimateMarquee(bool Value)
{
    if (Value == FAnimateMarquee)
        return;
    FAnimateMarquee = Value;
    UpdateMarquee();
}

void TExtProgressBar::SetMarqueeInterval(unsigned Value)
{
    if (Value == FMarqueeInterval)
        return;
    FMarqueeInterval = Value;
    UpdateMarquee();
}

void TExtProgressBar::UpdateMarquee()
{
    if (!FMarquee) {
        FMarqueeTimer.stop();
        return;
    }
    FMarqueeTimer.setInterval(static_cast<int>(FMarqueeInterval == 0 ? 10 : qMin(FMarqueeInterval, 60000u)));
    if (!FMarqueeTimer.isActive()) {
        // The block starts at the right edge, so the first frame shows it
        // entering from the left.
        FBlockX = MarqueeWidth();
        FMarqueeTimer.start();
    }
}

void TExtProgressBar::MarqueeStep()
{
    const int w = MarqueeWidth();
    FBlockX += 1;
    if (FBlockX > w)
        FBlockX = -(w / 4);
    update();
}

void TExtProgressBar::resizeEvent(QResizeEvent* event)
{
    QProgressBar::resizeEvent(event);
    if (FBlockX > MarqueeWidth())
        FBlockX = MarqueeWidth();
}

void TExtProgressBar::paintEvent(QPaintEvent* event)
{
    if (FMarquee && MarqueeRunning()) {
        QPainter p(this);
        const int w = MarqueeWidth();
        const int h = qMax(0, height() - 2);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        const QRect inner(1, 1, w, h);
        p.fillRect(inner, palette().color(QPalette::Button));
        p.setClipRect(inner);
        p.fillRect(QRect(1 + FBlockX, 1, w / 4, h), QColor(0x00, 0x80, 0x00));
    } else {
        QProgressBar::paintEvent(event);
    }
    if (!FText.isEmpty()) {
        QPainter p(this);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(qMax(8, height() * 2 / 3));
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FText);
    }
}
