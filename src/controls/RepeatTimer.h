// The repeat timer of every held button (spin buttons, speed buttons, the
// scroll buttons of the tab strip): the first tick 400 ms after the press
// (or the delay the button asks for), then one every 100 ms until the
// release. One timer serves the whole program on the user-interface thread;
// the last pressed button owns its ticks. In simulated mode no platform
// timer runs and Advance moves the timer's time forward by hand, so that
// tests count repeats over simulated time instead of waiting on the clock.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class TRepeatTimer : public QObject
{
    Q_OBJECT

public:
    static TRepeatTimer& Instance();

    // Starts the series for Owner, its first tick FirstDelay ms away; Tick
    // runs on every tick while Owner lives.
    void Start(QObject* Owner, std::function<void()> Tick, int FirstDelay = 400);
    void Stop();
    // Stops the series only while Owner owns it.
    void StopFor(const QObject* Owner);
    bool Active() const { return FActive; }
    int Interval() const { return FInterval; }
    QObject* Owner() const { return FOwner; }

    void SetSimulated(bool Value);
    bool Simulated() const { return FSimulated; }
    // Simulated mode: lets Ms milliseconds pass, ticking as often as the
    // intervals say.
    void Advance(int Ms);

private:
    TRepeatTimer();
    void Tick();

    QTimer FTimer;
    QPointer<QObject> FOwner;
    std::function<void()> FTick;
    bool FActive = false;
    bool FSimulated = false;
    int FInterval = 400;
    int FElapsed = 0;
};
