// Acquiring a picture from a scanner or camera. The program's scanner object
// keeps the list of sources, the chosen source and acquires one picture at a
// time; on Linux the devices are reached through SANE. A picture arrives as
// a bitmap with the resolution it was scanned at. Failures of a source
// raise ETwainError with the program's German texts and the condition text
// of what went wrong.
//
// The SANE backends run in a helper process of the program's own
// (mervalo-scanner, next to the program): many backends read in a thread
// they stop wherever it stands when a scan is broken off, and a thread
// stopped inside the C library or the loader leaves its lock held; in the
// helper that can only hang the helper, which is killed and started again.
// The program talks to it from one worker thread of its own: looking for
// devices can wait seconds for network discovery, and a scan lasts as long
// as the device takes. The interface starts the search or the
// scan as a job (SearchSources, StartAcquire), watches it and may cancel it;
// the blocking forms (GetSources, Acquire) start the job and wait for it.
#pragma once
#include "platform/base/Exception.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

MV_DECLARE_EXCEPTION(ETwainError, Exception)

class TScanWorker;
class TScanHelper;

// A device search or a scan running on the scanner's worker. The thread that
// started it reads its results once Finished() is true.
class TScanJob
{
public:
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    // Waits until the job has ended.
    void Wait();
    // Waits at most that long; whether it has ended.
    bool WaitFor(int Milliseconds);
    // Asks the job to stop: a scan breaks off at its next block of data
    // (a tenth of a second at most while the device delivers nothing) and
    // closes the device; a device search cannot be broken off inside the
    // backends and ends on its own, its list kept for the next use.
    void Cancel() { FCancelled.store(true, std::memory_order_release); }
    bool Cancelled() const { return FCancelled.load(std::memory_order_acquire); }
    // The received share of the picture in percent; -1 while unknown.
    int Percent() const { return FPercent.load(std::memory_order_relaxed); }
    // Set by the job's work as it goes.
    void SetPercent(int Value) { FPercent.store(Value, std::memory_order_relaxed); }

    // Results, valid once finished: the scanned picture (null when there was
    // none) and what the caller's preparation made of it, the message of a
    // failure, the sources found.
    QImage Picture;
    QImage Preview;
    QString Error;
    QStringList Sources;
    QStringList SourceIds;

private:
    friend class TTwain32;
    friend class TScanWorker;
class TScanHelper;
    void Finish();

    std::atomic<bool> FFinished{false};
    std::atomic<bool> FCancelled{false};
    std::atomic<int> FPercent{-1};
    std::mutex FLock;
    std::condition_variable FEnded;
};

class TTwain32
{
public:
    // Starts the device layer; without it the object stays unloaded and
    // every operation does nothing.
    explicit TTwain32(const QString& ProductName);
    ~TTwain32();
    TTwain32(const TTwain32&) = delete;
    TTwain32& operator=(const TTwain32&) = delete;

    bool IsLoaded() const { return FLoaded; }
    const QString& ProductName() const { return FProductName; }

    // Whether the sources have been looked for (a search that ended is
    // taken over here).
    bool SourcesKnown();
    // The search for sources on the worker: the one that runs, or a new one;
    // null when they are known already or the object is unloaded. Once it
    // has finished, SourcesKnown() takes its list.
    std::shared_ptr<TScanJob> SearchSources();
    // The names of all sources (made on first use; empty when unloaded);
    // waits for the search when they are not known yet.
    const QStringList& GetSources();
    // The current source's index in the list; -1 when unloaded or none.
    int GetSourceIndex();
    // Chooses a source; an index outside the list keeps the default source.
    void SetSourceIndex(int Index);

    // Acquires one picture from the current source into Target. True when a
    // picture was transferred (OnTransferDone is called then); false when
    // unloaded, or when the source closed without a picture (OnClosed).
    // Raises ETwainError when there is no source at all or the source fails,
    // and, with the German text of the picture limits, when the picture
    // would be larger than they allow.
    bool Acquire(QImage& Target);
    // Starts the scan of the current source on the worker; the sources must
    // be known (SourcesKnown). Prepare, when given, runs on the worker with
    // the picture scanned and gives the job's Preview. Null when unloaded;
    // raises ETwainError when there is no source.
    std::shared_ptr<TScanJob> StartAcquire(std::function<QImage(const QImage&)> Prepare = {});
    // The end of a scan started with StartAcquire, as Acquire ends: true
    // with the picture in Target (OnTransferDone), false when the scan was
    // cancelled or the source closed (OnClosed); raises the job's failure.
    bool FinishAcquire(const TScanJob& Job, QImage& Target);

    std::function<void()> OnClosed;
    std::function<void()> OnTransferDone;

    // "Es wurde kein Scanner und keine Kamera gefunden."
    static QString MsgNoSource();
    // "Der Scanner antwortet nicht.": the helper is missing, has gone or
    // sent what is no answer.
    static QString MsgNoAnswer();
    // For tests: the helper program that scanner objects made from now on
    // start (empty: the one next to the program).
    static void UseHelper(const QString& Path);
    // The condition texts of failures, by condition code.
    static QString ConditionText(int Code);

private:
    QString FProductName;
    std::shared_ptr<TScanHelper> FHelper;
    std::shared_ptr<TScanJob> FSearch;
    std::shared_ptr<TScanJob> FScan;
    bool FLoaded = false;
    bool FSourcesMade = false;
    QStringList FSources;
    QStringList FSourceIds; // device names
    int FSourceIndex = -1;
};

// The program's one scanner object, made by the start-up with the product's
// name (or on first use) and freed at exit.
TTwain32& SharedTwain();
void CreateSharedTwain(const QString& ProductName);
void FreeSharedTwain();
