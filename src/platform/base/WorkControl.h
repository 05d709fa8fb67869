// What a long job on a worker (a decode, an encode, a metafile's walk) is
// told and tells while it runs: whether its owner has asked it to stop, and
// how far it has come. The owner makes a TWorkControl and binds it to the
// worker's thread with a TWorkScope around the job; the readers and writers
// deep inside ask the scope of their thread, so that the calls between them
// need not carry it. Without a scope nothing is ever asked to stop and
// nothing is told.
#pragma once

#include "platform/base/Exception.h"

#include <algorithm>
#include <atomic>
#include <utility>

struct TWorkControl
{
    // Set by the owner: the job is to stop as soon as it can.
    std::atomic<bool> Stop{false};
    // Set by the job: per mille done, -1 while unknown.
    std::atomic<int> PerMille{-1};
    // The share of the whole job the running step takes (the job's own).
    int From = 0;
    int To = 1000;
};

// A job that stopped because its owner asked it to; its owner drops what
// it made.
class EWorkStopped : public Exception
{
public:
    EWorkStopped() : Exception(QStringLiteral("Abgebrochen.")) {}
};

class TWorkScope
{
public:
    explicit TWorkScope(TWorkControl* Control)
        : FOuter(std::exchange(Current(), TBound{Control, Control ? &Control->Stop : nullptr}))
    {
    }
    // A job that is only asked to stop and tells nothing.
    explicit TWorkScope(const std::atomic<bool>& Stop) : FOuter(std::exchange(Current(), TBound{nullptr, &Stop})) {}
    ~TWorkScope() { Current() = FOuter; }
    TWorkScope(const TWorkScope&) = delete;
    TWorkScope& operator=(const TWorkScope&) = delete;

    // Whether the job this thread runs has been asked to stop.
    static bool StopAsked()
    {
        const std::atomic<bool>* Stop = Current().Stop;
        return Stop && Stop->load(std::memory_order_relaxed);
    }
    // Throws EWorkStopped when the job has been asked to stop.
    static void StopHere()
    {
        if (StopAsked())
            throw EWorkStopped();
    }
    // Tells how far the job has come: Done of Total of the step it runs.
    static void Tell(long long Done, long long Total)
    {
        TWorkControl* Control = Current().Control;
        if (!Control || Total <= 0)
            return;
        const long long Share = Control->From + (Control->To - Control->From) * std::min(Done, Total) / Total;
        Control->PerMille.store(int(Share), std::memory_order_relaxed);
    }
    // The step that runs next takes the share from From to To per mille of
    // the whole job (a job of several steps: a decode, then an encode).
    static void Step(int From, int To)
    {
        if (TWorkControl* Control = Current().Control) {
            Control->From = From;
            Control->To = To;
            Control->PerMille.store(From, std::memory_order_relaxed);
        }
    }

private:
    struct TBound
    {
        TWorkControl* Control = nullptr;
        const std::atomic<bool>* Stop = nullptr;
    };
    static TBound& Current()
    {
        static thread_local TBound Bound;
        return Bound;
    }
    TBound FOuter;
};
