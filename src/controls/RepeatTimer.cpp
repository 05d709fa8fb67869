/*
 * Runs one shared tick series for whichever object called Start last, with the platform timer or,
 * in simulated mode, Advance leading to the same Tick, which calls the stored callback while its
 * owner lives.
 */
#include "controls/RepeatTimer.h"

#include <QCoreApplication>

TRepeatTimer& TRepeatTimer::Instance()
{
    // Owned by the application object; made again should it be gone.
    static QPointer<TRepeatTimer> Timer;
    if (!Timer)
        Timer = new TRepeatTimer();
    return *Timer;
}

TRepeatTimer::TRepeatTimer() : QObject(QCoreApplication::instance())
{
    FTimer.setSingleShot(false);
    QObject::connect(&FTimer, &QTimer::timeout, this, &TRepeatTimer::Tick);
}

void TRepeatTimer::Start(QObject* Owner, std::function<void()> Tick, int FirstDelay)
{
    FOwner = Owner;
    FTick = std::move(Tick);
    FInterval = FirstDelay;
    FElapsed = 0;
    FActive = true;
    if (!FSimulated)
        FTimer.start(FInterval);
}

void TRepeatTimer::Stop()
{
    FActive = false;
    FElapsed = 0;
    FTimer.stop();
}

void TRepeatTimer::StopFor(const QObject* Owner)
{
    if (FOwner == Owner)
        Stop();
}

void TRepeatTimer::SetSimulated(bool Value)
{
    Stop();
    FSimulated = Value;
}

void TRepeatTimer::Tick()
{
    FInterval = 100;
    if (!FSimulated)
        FTimer.setInterval(FInterval);
    if (!FOwner || !FTick)
        return;
    try {
        FTick();
    } catch (...) {
        Stop();
        throw;
    }
}

void TRepeatTimer::Advance(int Ms)
{
    if (!FSimulated)
        return;
    // Advancing 650 ms right after a default Start ticks at 400, 500 and 600 and leaves 50 in
    // FElapsed. The callback may stop the series, so FActive is tested again before each round.
    while (FActive && Ms > 0) {
        const int Left = FInterval - FElapsed;
        if (Ms < Left) {
            FElapsed += Ms;
            return;
        }
        Ms -= Left;
        FElapsed = 0;
        Tick();
    }
}
