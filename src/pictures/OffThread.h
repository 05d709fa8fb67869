// Work that takes long (decoding a large picture) run on a worker thread
// while the interface thread serves its event loop, so that the interface
// answers the user's input throughout.
#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include "platform/base/WorkControl.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TLongOperation;

// The program's own workers for its long picture jobs. Qt's global pool is
// left to Qt: its image conversions and smooth scaling on the interface
// thread hand slices of a large picture to that pool and wait for them, so
// a decode of seconds there would hold the interface as long. Null before
// the application object is made and once it has ended; the end waits a
// short while for the jobs that run, and lets the ones that take longer
// run out with the process instead of holding its exit.
QThreadPool* PictureWorkers();

// Runs Work on a worker thread and returns its result; meanwhile the
// calling thread serves its events (the user's input too, unless
// ServeInput is false) and the mouse shows the busy cursor. A caller that
// is entered again from the events it serves must expect that (a later
// load supersedes an earlier one). Work must not touch widgets. Once Stop
// is set, the readers and writers inside Work give up (TWorkScope) and Work
// ends soon, with whatever result it then has.
template <typename T>
T RunOffInterfaceThread(std::function<T()> Work, bool ServeInput = true,
                        std::shared_ptr<const std::atomic<bool>> Stop = nullptr)
{
    struct TState
    {
        QMutex Lock;
        std::optional<T> Result;
        QEventLoop* Loop = nullptr;
    };
    auto State = std::make_shared<TState>();
    QEventLoop Loop;
    {
        QMutexLocker Locked(&State->Lock);
        State->Loop = &Loop;
    }
    QThreadPool* Pool = PictureWorkers();
    if (!Pool)
        return Work();
    Pool->start([State, Work = std::move(Work), Stop = std::move(Stop)] {
        static const std::atomic<bool> Never{false};
        const TWorkScope Scope(Stop ? *Stop : Never);
        T Result = Work();
        QMutexLocker Locked(&State->Lock);
        State->Result.emplace(std::move(Result));
        if (State->Loop)
            QMetaObject::invokeMethod(State->Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const bool Cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (Cursor)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    for (;;) {
        {
            QMutexLocker Locked(&State->Lock);
            if (State->Result) {
                State->Loop = nullptr;
                break;
            }
        }
        Loop.exec(ServeInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (Cursor)
        QGuiApplication::restoreOverrideCursor();
    return std::move(*State->Result);
}

// Lets a picture go on a worker when it holds much memory: giving back the
// pages of a picture of hundreds of megabytes keeps the system busy for a
// tenth of a second. Where another copy shares its pixels, they go with the
// last copy.
inline void ReleaseOffInterfaceThread(QImage Picture)
{
    QThreadPool* Pool = PictureWorkers();
    if (!Pool || Picture.sizeInBytes() < (qint64(1) << 25))
        return;
    Pool->start([Picture = std::move(Picture)]() mutable { Picture = QImage(); });
}

// Pictures of more pixels than this are decoded on a worker where the
// interface would otherwise wait for them.
inline constexpr qint64 LargePicturePixels = qint64(1) << 22;
// Within a scope of TPicturesOffInterfaceThread (an open, a print), where
// the interface serves its events while a worker works, pictures of more
// pixels than this are made on a worker: a decode of a few megapixels
// takes a tenth of a second.
inline constexpr qint64 BesidePicturePixels = qint64(1) << 20;

// A picture its owner has a worker make, taken back on the interface
// thread. The owner holds the only reference: when it lets the job go
// (the work is superseded, or the owner is gone), the worker skips what is
// left of the work and the result is dropped. Waiters are told on the
// interface thread once the owner has taken the result.
struct TPictureJob
{
    std::shared_ptr<std::atomic<bool>> Dropped = std::make_shared<std::atomic<bool>>(false);
    // Whom to tell, once each (by the key they gave).
    using TWaiters = std::vector<std::pair<const void*, std::function<void()>>>;
    TWaiters Waiters;
    ~TPictureJob() { *Dropped = true; }
    void AddWaiter(const void* Key, std::function<void()> Tell)
    {
        for (const auto& W : Waiters)
            if (W.first == Key)
                return;
        Waiters.emplace_back(Key, std::move(Tell));
    }
};

// Runs Work on a worker (it may give up early once the flag it gets is
// set), then Take with its result on the interface thread while Job lives,
// then Job's waiters. A result nobody takes is let go on a worker.
inline void StartPictureJob(const std::shared_ptr<TPictureJob>& Job,
                            std::function<QImage(const std::atomic<bool>& Dropped)> Work,
                            std::function<void(QImage)> Take)
{
    std::weak_ptr<TPictureJob> Weak = Job;
    QThreadPool* Pool = PictureWorkers();
    if (!Pool)
        return;
    Pool->start([Weak, Dropped = Job->Dropped, Work = std::move(Work),
                                          Take = std::move(Take)]() mutable {
        QImage Result = *Dropped ? QImage() : Work(*Dropped);
        Work = nullptr;
        QCoreApplication* App = QCoreApplication::instance();
        if (!App)
            return;
        QMetaObject::invokeMethod(
            App,
            [Weak, Take = std::move(Take), Result = std::move(Result)]() mutable {
                const std::shared_ptr<TPictureJob> Held = Weak.lock();
                if (!Held) {
                    ReleaseOffInterfaceThread(std::move(Result));
                    return;
                }
                auto Waiters = std::move(Held->Waiters);
                Take(std::move(Result));
                for (auto& W : Waiters)
                    W.second();
            },
            Qt::QueuedConnection);
    });
}

// While it lives, pictures are drawn for the screen (the page view's
// painting): a large picture that is not made yet is made on a worker
// (StartPictureJob) instead of here, its place drawn plainly meanwhile, and
// Ready is called on the interface thread when it can be drawn. Printing,
// files and every other drawing have no such scope and make every picture
// at once, as before.
class TDeferLargePictures
{
public:
    TDeferLargePictures(const void* Key, std::function<void()> Ready)
        : FKey(Key), FReady(std::move(Ready)), FOuter(std::exchange(Current(), this))
    {
    }
    ~TDeferLargePictures() { Current() = FOuter; }
    TDeferLargePictures(const TDeferLargePictures&) = delete;
    TDeferLargePictures& operator=(const TDeferLargePictures&) = delete;

    // The innermost scope of this thread, or null.
    static const TDeferLargePictures* Active() { return Current(); }
    // Lets the scope's owner know when Job has ended.
    void WaitFor(TPictureJob& Job) const { Job.AddWaiter(FKey, FReady); }

private:
    static TDeferLargePictures*& Current()
    {
        static thread_local TDeferLargePictures* Scope = nullptr;
        return Scope;
    }
    const void* FKey;
    std::function<void()> FReady;
    TDeferLargePictures* FOuter;
};

// While it lives, pictures are drawn for a page other than the page view's
// (a printer's page, a document's preview picture): a large picture not
// made yet, or the vignette copy of one, is made on a worker while the
// interface thread serves its events (its input too, when ServeInput), and
// a large picture drawn on far fewer device pixels than it has is drawn
// from a copy scaled on a worker to those pixels. What the page shows stays
// what it showed; only the work leaves the interface thread.
// Copies of pictures made for drawings under TPicturesOffInterfaceThread
// (a part cut out, a large picture scaled to the device's pixels), kept
// for as long as their owner lives, up to a budget of memory (the copies
// drawn longest ago go first). A print keeps them over all its sheets:
// each label then draws the same copy, which the printer's job packs and
// holds once for the whole job instead of once for every label.
class TKeptPictureCopies
{
public:
    TKeptPictureCopies() = default;
    ~TKeptPictureCopies();
    TKeptPictureCopies(const TKeptPictureCopies&) = delete;
    TKeptPictureCopies& operator=(const TKeptPictureCopies&) = delete;

    // The kept copy of part Source of Picture at Pixels (empty: unscaled),
    // or null.
    QImage Find(const QImage& Picture, const QRect& Source, QSize Pixels);
    // Keeps Copy, letting the copies drawn longest ago go beyond the budget.
    void Keep(const QImage& Picture, const QRect& Source, QSize Pixels, const QImage& Copy);
    int Count() const { return int(FCopies.size()); }

private:
    struct TCopy
    {
        qint64 Key = 0;
        QRect Source;
        QSize Pixels;
        QImage Copy;
        quint64 Used = 0;
    };
    static constexpr qint64 BudgetBytes = qint64(256) << 20;
    std::vector<TCopy> FCopies;
    quint64 FClock = 0;
};

class TPicturesOffInterfaceThread
{
public:
    // Kept: where the copies made within the scope are kept (they outlive
    // it); none: the scope keeps its own while it lives. Once Stop is set,
    // the readers and writers of the work running on a worker give up.
    explicit TPicturesOffInterfaceThread(bool ServeInput, TKeptPictureCopies* Kept = nullptr,
                                         std::shared_ptr<const std::atomic<bool>> Stop = nullptr);
    ~TPicturesOffInterfaceThread();
    TPicturesOffInterfaceThread(const TPicturesOffInterfaceThread&) = delete;
    TPicturesOffInterfaceThread& operator=(const TPicturesOffInterfaceThread&) = delete;

    // The innermost scope of this thread, or null; null too while that
    // scope waits for a worker, so that what the events served meanwhile
    // draw makes its pictures as it always does.
    static TPicturesOffInterfaceThread* Active();

    // RunOffInterfaceThread within this scope.
    template <typename T>
    T Run(std::function<T()> Work)
    {
        const bool Outer = std::exchange(FWaiting, true);
        struct TRestore
        {
            bool& Waiting;
            bool Old;
            ~TRestore() { Waiting = Old; }
        } Restore{FWaiting, Outer};
        return RunOffInterfaceThread<T>(std::move(Work), FServeInput, FStop);
    }
    // Whether the scope's Stop is set.
    bool Stopped() const { return FStop && *FStop; }

    // Part Source of Picture scaled smoothly to Pixels, made on a worker
    // once for each picture, part and size while the scope lives; null when
    // it cannot be made.
    QImage Fitted(const QImage& Picture, const QRect& Source, QSize Pixels);
    // Part Source of Picture (Source may reach beyond the picture, as
    // QImage::copy allows), copied once for each picture and part; a large
    // part is copied on a worker. Null when it cannot be made.
    QImage Part(const QImage& Picture, const QRect& Source);

private:
    static TPicturesOffInterfaceThread*& Current();
    bool FServeInput;
    bool FWaiting = false;
    std::shared_ptr<const std::atomic<bool>> FStop;
    TPicturesOffInterfaceThread* FOuter;
    std::unique_ptr<TKeptPictureCopies> FOwnCopies;
    TKeptPictureCopies* FCopies;
};


// The wait for one or more long jobs the user started and may break off (a
// dropped or pasted picture decoded, a metafile read): each job runs on a
// worker while the user's input waits (TLongOperation); once the wait has
// lasted a moment, the status window shows Text with the share done (the
// jobs' TWorkScope::Tell, Parts jobs in all) and "Abbrechen" (also Escape
// and closing the window). "Abbrechen" asks the running job to stop (the
// readers and writers look at TWorkScope::StopAsked) and ends the wait at
// once; what the job still makes is let go on its worker. The window hides
// when the wait ends.
class TStatusWait
{
public:
    // AtOnce: the window shows from the start (a count of parts the user
    // sees go by).
    explicit TStatusWait(const QString& Text, int Parts = 1, bool AtOnce = false);
    ~TStatusWait();
    TStatusWait(const TStatusWait&) = delete;
    TStatusWait& operator=(const TStatusWait&) = delete;

    // Runs Work as the next part; its result, or nothing when the user
    // broke the wait off (now or before). An exception of Work is thrown
    // here.
    template <typename T>
    std::optional<T> Run(std::function<T()> Work)
    {
        if (FBroken)
            return std::nullopt;
        struct TState
        {
            TWorkControl Control;
            QMutex Lock;
            std::optional<T> Result;
            std::exception_ptr Failure;
            std::atomic<bool> Done{false};
        };
        auto State = std::make_shared<TState>();
        QThreadPool* Pool = PictureWorkers();
        if (!Pool) {
            Step();
            return Work();
        }
        Pool->start([State, Work = std::move(Work)]() mutable {
            {
                const TWorkScope Scope(&State->Control);
                try {
                    T Result = Work();
                    QMutexLocker Locked(&State->Lock);
                    State->Result.emplace(std::move(Result));
                } catch (...) {
                    QMutexLocker Locked(&State->Lock);
                    State->Failure = std::current_exception();
                }
            }
            // What Work holds goes here, on the worker; so does its result
            // when the wait was broken off and this is the last hold.
            Work = nullptr;
            State->Done = true;
        });
        if (!Wait(State->Control, [State] { return State->Done.load(); })) {
            State->Control.Stop = true;
            return std::nullopt;
        }
        QMutexLocker Locked(&State->Lock);
        if (State->Failure)
            std::rethrow_exception(State->Failure);
        return std::move(State->Result);
    }
    // A part done here, not on a worker.
    void Step();
    // Whether the user broke the wait off.
    bool Broken() const { return FBroken; }
    // Hides the window now (before a message is shown); a later part shows
    // it again.
    void Hide();

private:
    bool Wait(TWorkControl& Control, const std::function<bool()>& Done);
    void Show();
    void Break(TWorkControl* Control);

    QString FText;
    int FParts;
    int FDone = 0;
    bool FBroken = false;
    bool FShown = false;
    bool FPercent = false;
    TWorkControl* FRunning = nullptr;
    QEventLoop* FLoop = nullptr;
    std::unique_ptr<TLongOperation> FOperation;
    qint64 FStarted = 0;
};
