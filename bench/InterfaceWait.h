// The one measure of how long the interface thread keeps the user waiting:
// a timer on that thread notes every turn of its event loop, and the
// longest time between two turns (or between the start, a turn and the
// stop) is the longest wait. Work done on the interface thread in one go
// counts whole; work on a worker while the thread serves its events counts
// only as long as one turn takes.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// From Start to Stop: the longest time the interface thread did not serve
// its events, into Longest (a timer of 5 ms notes its turns).
struct TWaitMeter
{
    double& Longest;
    QElapsedTimer Clock;
    qint64 Last = 0;
    QTimer Tick;

    explicit TWaitMeter(double& L) : Longest(L)
    {
        Tick.setInterval(5);
        QObject::connect(&Tick, &QTimer::timeout, [this] { Note(); });
    }
    void Start()
    {
        Clock.start();
        Last = 0;
        Tick.start();
    }
    void Note()
    {
        Longest = std::max(Longest, double(Clock.nsecsElapsed() - Last) / 1e6);
        Last = Clock.nsecsElapsed();
    }
    void Stop()
    {
        Note();
        Tick.stop();
    }
};

// The longest wait (ms) while Action runs on the interface thread.
inline double LongestInterfaceWaitMs(const std::function<void()>& Action)
{
    double Longest = 0;
    TWaitMeter Meter(Longest);
    Meter.Start();
    Action();
    Meter.Stop();
    return Longest;
}
