/*
 * Shows one tool-tip style label for a control on request and takes it away again. ShowHintFor
 * stores control and text, then either starts FTimer in mode tmShow or goes straight to
 * ShowHintAt. ShowHintAt places the window and restarts the same single-shot timer in mode tmHide,
 * so FMode decides what HintTimerFired does. Independently, FWatcher polls the cursor and calls
 * CancelHint.
 */
#include "controls/HintWindow.h"

#include "foundation/drawing/PlatformColors.h"
#include "foundation/messages/TTextPool.h"

#include <algorithm>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Rows of the cursor's visible image below its hot spot: the standard arrow
// ends about 20 pixels below its tip.
int CursorHeightBelowHotSpot()
{
    const QCursor cursor = QCursor(Qt::ArrowCursor);
    const QPixmap pixmap = cursor.pixmap();
    if (!pixmap.isNull()) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // Scans from the bottom row up, so the first pixel that is not fully transparent marks the
        // last visible row. With that row at 19 and the hot spot at 0 the result is 20.
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return std::max(y - cursor.hotSpot().y() + 1, 0);
    }
    return 20;
}

} // namespace

THintSettings& ApplicationHintSettings()
{
    static THintSettings settings;
    return settings;
}

TMyHintWindow::TMyHintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    const THintSettings& settings = ApplicationHintSettings();
    FHintColor = PlatformQColor(settings.Color);
    // With the default HidePause of 12500 this gives 62500 ms.
    FHideDelay = settings.HidePause * 5;
    FShortPause = settings.ShortPause;
    FShowPause = settings.Pause;
    // Hints are text; the program's hint texts hold no markup.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setMargin(3);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setWordWrap(false);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { HintTimerFired(); });
    ApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive || QApplication::activeWindow();
    };
    // The hint window itself does not count as a program window here.
    OverProgramWindow = [this](const QPoint& Point) {
        QWidget* widget = QApplication::widgetAt(Point);
        return widget && widget->window() != this;
    };
    FWatcher.setInterval(100);
    connect(&FWatcher, &QTimer::timeout, this, [this] { WatcherTick(QCursor::pos()); });
    FWatcher.start();
}

TMyHintWindow::~TMyHintWindow()
{
    FWatcher.stop();
    CancelHint();
}

void TMyHintWindow::ShowHintFor(QWidget* Control, const QString& Text, quint32 Color)
{
    // FControl outlives the timed hide, so asking again for the same control does not bring an
    // expired hint back.
    if (Control == FControl)
        return;
    FText = Text;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Color == 0x1FFFFFFFu ? FHintColor : PlatformQColor(Color));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    // FHintShowing survives CancelHint, so after a shown hint the short pause applies. At 0 the
    // hint moves to the new control without being hidden first.
    const int pause = FHintShowing ? FShortPause : FShowPause;
    if (!FHintShowing || pause != 0) {
        // CancelHint clears FControl, so the new control must be stored after it.
        CancelHint();
        FControl = Control;
        StartHintTimer(pause, tmShow);
    } else {
        FControl = Control;
        ShowHintAt(QCursor::pos());
    }
}

void TMyHintWindow::CancelHint()
{
    FControl = nullptr;
    if (isVisible())
        hide();
    StopHintTimer();
}

void TMyHintWindow::StartHintTimer(int Delay, TTimerMode Mode)
{
    StopHintTimer();
    FMode = Mode;
    FTimerDelay = Delay;
    FTimer.start(Delay);
}

void TMyHintWindow::StopHintTimer()
{
    FTimer.stop();
}

void TMyHintWindow::HintTimerFired()
{
    StopHintTimer();
    if (FMode == tmShow)
        ShowHintAt(QCursor::pos());
    else if (isVisible())
        hide(); // the hinted control stays
}

void TMyHintWindow::ShowHintAt(const QPoint& Point)
{
    // Dropped first, so that an early return makes the next request wait the full show pause
    // again.
    FHintShowing = false;
    if (!FControl || !(ApplicationActive && ApplicationActive()))
        return;
    setText(HintForDisplay(FText));
    QRect screenRect(0, 0, 1 << 16, 1 << 16);
    if (QScreen* screen = QGuiApplication::screenAt(Point))
        screenRect = screen->geometry();
    // The width limit must be set before adjustSize, which then sizes the label within it.
    setMaximumWidth(screenRect.width());
    adjustSize();
    move(Point.x(), Point.y() + CursorHeightBelowHotSpot());
    FControlBounds = QRect(FControl->mapToGlobal(QPoint(0, 0)), FControl->size());
    show();
    raise();
    FHintShowing = true;
    StartHintTimer(FHideDelay, tmHide);
}

void TMyHintWindow::WatcherTick(const QPoint& Cursor)
{
    if (!FControl)
        return;
    if (!(OverProgramWindow && OverProgramWindow(Cursor)))
        CancelHint();
}

TMyHintWindow* GlobalHintWindow()
{
    static QPointer<TMyHintWindow> window;
    // The QPointer turns null once the window is deleted. Without an application object the
    // function returns null.
    if (!window && QCoreApplication::instance()) {
        window = new TMyHintWindow();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window.data(),
                         &QObject::deleteLater);
    }
    return window;
}
