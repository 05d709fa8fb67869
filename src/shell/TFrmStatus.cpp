#include "shell/TFrmStatus.h"

#include "controls/TExtProgressBar.h"
#include "controls/TProgressLine.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TLongOperation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int StatusAnimationMs = 200;
constexpr int StatusWidth = 441;
constexpr int StatusHeight = 92;
// The height with the row of "Abbrechen".
constexpr int StatusTransferHeight = 128;
}

TFrmStatus* StatusWindow()
{
    return dynamic_cast<TFrmStatus*>(FrmStatus);
}

TFrmStatus::TFrmStatus(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("FrmStatus"));
    setWindowTitle(QStringLiteral("Status ..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(StatusWidth, StatusHeight);

    // The thin border of the popup window.
    auto* Border = new QFrame(this);
    Border->setFrameShape(QFrame::Box);
    Border->setLineWidth(1);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(Border);

    PnStatus = new QFrame(Border);
    PnStatus->setObjectName(QStringLiteral("PnStatus"));
    PnStatus->setFrameShape(QFrame::Panel);
    PnStatus->setFrameShadow(QFrame::Sunken);
    auto* BorderLayout = new QVBoxLayout(Border);
    BorderLayout->setContentsMargins(4, 4, 4, 4);
    BorderLayout->addWidget(PnStatus);

    TxtMsg = NewPlainLabel(QString(), PnStatus);
    TxtMsg->setObjectName(QStringLiteral("TxtMsg"));
    TxtMsg->setAlignment(Qt::AlignCenter);
    MyProgressBar = new TExtProgressBar(PnStatus);
    MyProgressBar->setObjectName(QStringLiteral("MyProgressBar"));
    MyProgressBar->SetRange(0, 100);
    MyProgressBar->SetSmooth(true);
    auto* Inner = new QVBoxLayout(PnStatus);
    Inner->setContentsMargins(12, 10, 12, 12);
    Inner->setSpacing(8);
    Inner->addWidget(TxtMsg);
    Inner->addWidget(MyProgressBar);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), PnStatus);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnAbbrechen->hide();
    Inner->addWidget(BtnAbbrechen, 0, Qt::AlignRight);
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { RequestCancel(); });

    if (!FrmStatus)
        FrmStatus = this;
}

TFrmStatus::~TFrmStatus()
{
    FOperation.reset();
    StopAnimation();
    if (ProgressBarTarget == MyProgressBar)
        ProgressBarTarget = nullptr;
    if (FrmStatus == this)
        FrmStatus = nullptr;
}

QString TFrmStatus::Text() const
{
    return TxtMsg->text();
}

void TFrmStatus::StopAnimation()
{
    if (FAnimation) {
        FAnimation->stop();
        delete FAnimation;
    }
    setWindowOpacity(1.0);
}

void TFrmStatus::RequestCancel()
{
    if (!FShown)
        return;
    FCancelRequested = true;
    // The callback may end the wait that shows this window.
    if (const std::function<void()> Cancel = FOnCancel)
        Cancel();
}

void TFrmStatus::closeEvent(QCloseEvent* Event)
{
    // A hidden window closes as any other.
    if (!FShown) {
        QWidget::closeEvent(Event);
        return;
    }
    // The window stays until its operation has ended: hidden meanwhile, it
    // would leave the other windows waiting without a way out.
    Event->ignore();
    RequestCancel();
}

void TFrmStatus::ShowWindow()
{
    const bool WasShown = FShown;
    if (!WasShown) {
        FCancelRequested = false;
        QWidget* Active = QApplication::activeWindow();
        if (Active != this)
            FActiveBefore = Active;
    }
    FShown = true;
    if (WasShown && isVisible() && !FAnimation)
        return;
    // The animation follows the system's setting each time the window shows.
    FAnimate = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    StopAnimation();
    if (QScreen* Screen = QGuiApplication::primaryScreen()) {
        const QRect Area = Screen->availableGeometry();
        move(Area.center() - QPoint(width() / 2, height() / 2));
    }
    if (FAnimate) {
        setWindowOpacity(0.0);
        show();
        FAnimation = new QPropertyAnimation(this, "windowOpacity", this);
        FAnimation->setDuration(StatusAnimationMs);
        FAnimation->setStartValue(0.0);
        FAnimation->setEndValue(1.0);
        FAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
}

void TFrmStatus::BeginOperation()
{
    if (!FOperation)
        FOperation = std::make_unique<TLongOperation>(std::initializer_list<QWidget*>{this});
}

void TFrmStatus::ShowStatus(const QString& Text, bool Marquee)
{
    BeginOperation();
    TxtMsg->setText(Text);
    QCoreApplication::processEvents();
    ShowWindow();
    ProgressBarTarget = MyProgressBar;
    ResetProgress(0);
    if (Marquee) {
        MyProgressBar->SetMarquee(true);
        MyProgressBar->SetAnimateMarquee(true);
    }
    TxtMsg->repaint();
}

void TFrmStatus::ShowProgress(const QString& Text, int Total)
{
    BeginOperation();
    TxtMsg->setText(Text);
    QCoreApplication::processEvents();
    ProgressBarTarget = MyProgressBar;
    ResetProgress(Total);
    ShowWindow();
    TxtMsg->repaint();
}

void TFrmStatus::ShowTransfer(const QString& Text, std::function<void()> OnCancel)
{
    FOnCancel = std::move(OnCancel);
    BeginOperation();
    if (!isModal()) {
        // Modality changes only while the window is hidden.
        StopAnimation();
        hide();
        setWindowModality(Qt::ApplicationModal);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        setFixedSize(StatusWidth, StatusTransferHeight);
        BtnAbbrechen->show();
    }
    // Shown before any event runs: the window is modal from then on.
    TxtMsg->setText(Text);
    ShowWindow();
    ProgressBarTarget = MyProgressBar;
    ResetProgress(0);
    MyProgressBar->SetMarquee(true);
    MyProgressBar->SetAnimateMarquee(true);
    activateWindow();
    BtnAbbrechen->setFocus();
}

void TFrmStatus::ShowCancel(std::function<void()> OnCancel)
{
    FOnCancel = std::move(OnCancel);
    if (!BtnAbbrechen->isHidden())
        return;
    setFixedSize(StatusWidth, StatusTransferHeight);
    BtnAbbrechen->show();
}

void TFrmStatus::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && FShown) {
        RequestCancel();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TFrmStatus::ResetProgress(int Count)
{
    FTotal = Count;
    FPosition = 0;
    FShownPercent = 0;
    MyProgressBar->SetPosition(0);
    MyProgressBar->SetAnimateMarquee(false);
    MyProgressBar->SetMarquee(false);
}

void TFrmStatus::StepProgress()
{
    FPosition += 1;
    RefreshBar();
}

void TFrmStatus::Step()
{
    if (!FShown)
        return;
    // A marquee (no number of steps) keeps running.
    if (FTotal > 0)
        StepProgress();
    // Often enough that the window answers at once, seldom enough that a
    // document of many small fields is not slowed by it.
    if (!FSinceEvents.isValid() || FSinceEvents.elapsed() >= 20) {
        QCoreApplication::processEvents();
        FSinceEvents.start();
    }
    if (FCancelRequested)
        throw EOperationCancelled();
}

void TFrmStatus::SetProgress(int Position)
{
    FPosition = Position < 0 ? 0 : Position;
    RefreshBar();
}

void TFrmStatus::RefreshBar()
{
    if (!FShown)
        return;
    if (FPosition > 0 && FTotal > 0) {
        // The bar is touched only when the whole percentage changes, so that
        // loops of many small steps do not repaint on every step.
        const int Percent = int(Round(FPosition / FTotal * 100.0));
        if (Percent == FShownPercent)
            return;
        FShownPercent = Percent;
        MyProgressBar->SetPosition(Percent);
    } else {
        MyProgressBar->SetPosition(0);
    }
}

void TFrmStatus::ReturnActivation()
{
    // The window the user worked in takes the keys again at once, also while
    // this one fades out: its shortcuts would otherwise not answer until the
    // window manager chose a window, and without one never.
    QWidget* Active = QApplication::activeWindow();
    if (FActiveBefore && FActiveBefore->isVisible() && (!Active || Active == this))
        FActiveBefore->activateWindow();
}

void TFrmStatus::HideStatus(bool NoAnimation)
{
    FOnCancel = nullptr;
    // The operation has ended; a close asked for meanwhile is asked again.
    FOperation.reset();
    const bool Transfer = isModal();
    if (NoAnimation || Transfer)
        FAnimate = false;
    FShown = false;
    ReturnActivation();
    MyProgressBar->SetAnimateMarquee(false);
    MyProgressBar->SetMarquee(false);
    MyProgressBar->SetPosition(0);
    if (ProgressBarTarget == MyProgressBar)
        ProgressBarTarget = nullptr;
    StopAnimation();
    if (Transfer) {
        hide();
        ReturnActivation();
        setWindowModality(Qt::NonModal);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        BtnAbbrechen->hide();
        setFixedSize(StatusWidth, StatusHeight);
        return;
    }
    if (!BtnAbbrechen->isHidden()) {
        BtnAbbrechen->hide();
        setFixedSize(StatusWidth, StatusHeight);
    }
    if (!isVisible())
        return;
    if (FAnimate) {
        FAnimation = new QPropertyAnimation(this, "windowOpacity", this);
        FAnimation->setDuration(StatusAnimationMs);
        FAnimation->setStartValue(1.0);
        FAnimation->setEndValue(0.0);
        connect(FAnimation, &QPropertyAnimation::finished, this, [this] {
            if (!FShown) {
                hide();
                setWindowOpacity(1.0);
                ReturnActivation();
            }
        });
        FAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        hide();
        ReturnActivation();
    }
}
