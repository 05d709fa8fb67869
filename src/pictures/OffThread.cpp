#include "pictures/OffThread.h"

#include "foundation/runtime/TLongOperation.h"
#include "foundation/services/ShellServices.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {

QThreadPool* Workers = nullptr;
// Set once the application object has ended: no job starts after that.
bool WorkersEnded = false;
// The process that made the workers.
pid_t WorkersProcess = 0;

// How long the end of the application waits for the jobs that run.
constexpr int EndWaitMs = 1500;

// A wait the user may break off shows the status window once it has lasted
// this long; how often it looks at its job.
constexpr qint64 StatusAfterMs = 300;
constexpr int LookEveryMs = 20;

} // namespace

QThreadPool* PictureWorkers()
{
    if (WorkersEnded || !QCoreApplication::instance())
        return nullptr;
    // A child process made by fork has none of its parent's threads: its
    // work runs where it is asked for.
    if (Workers && WorkersProcess != ::getpid())
        return nullptr;
    if (!Workers) {
        WorkersProcess = ::getpid();
        Workers = new QThreadPool;
        // Two at least, so that a picture the page view waits for is not
        // queued behind a dialog's decode on a machine of one processor.
        Workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        Workers->setObjectName(QStringLiteral("PictureWorkers"));
        qAddPostRoutine([] {
            WorkersEnded = true;
            QThreadPool* Pool = std::exchange(Workers, nullptr);
            Pool->clear();
            // A job that takes longer (a decode of minutes) is left to run
            // out with the process: the pool is not deleted then, as that
            // would wait for it.
            if (Pool->waitForDone(EndWaitMs))
                delete Pool;
        });
    }
    return Workers;
}

TKeptPictureCopies::~TKeptPictureCopies()
{
    for (TCopy& C : FCopies)
        ReleaseOffInterfaceThread(std::move(C.Copy));
}

QImage TKeptPictureCopies::Find(const QImage& Picture, const QRect& Source, QSize Pixels)
{
    for (TCopy& C : FCopies)
        if (C.Key == Picture.cacheKey() && C.Source == Source && C.Pixels == Pixels) {
            C.Used = ++FClock;
            return C.Copy;
        }
    return {};
}

void TKeptPictureCopies::Keep(const QImage& Picture, const QRect& Source, QSize Pixels, const QImage& Copy)
{
    FCopies.push_back({Picture.cacheKey(), Source, Pixels, Copy, ++FClock});
    qint64 Bytes = 0;
    for (const TCopy& C : FCopies)
        Bytes += C.Copy.sizeInBytes();
    // The copy just made stays whatever its size.
    while (Bytes > BudgetBytes && FCopies.size() > 1) {
        const auto Oldest = std::min_element(FCopies.begin(), FCopies.end(),
                                             [](const TCopy& A, const TCopy& B) { return A.Used < B.Used; });
        Bytes -= Oldest->Copy.sizeInBytes();
        ReleaseOffInterfaceThread(std::move(Oldest->Copy));
        FCopies.erase(Oldest);
    }
}

TPicturesOffInterfaceThread::TPicturesOffInterfaceThread(bool ServeInput, TKeptPictureCopies* Kept,
                                                         std::shared_ptr<const std::atomic<bool>> Stop)
    : FServeInput(ServeInput), FStop(std::move(Stop)), FOuter(std::exchange(Current(), this)),
      FOwnCopies(Kept ? nullptr : std::make_unique<TKeptPictureCopies>()), FCopies(Kept ? Kept : FOwnCopies.get())
{
}

TPicturesOffInterfaceThread::~TPicturesOffInterfaceThread()
{
    Current() = FOuter;
}

TPicturesOffInterfaceThread*& TPicturesOffInterfaceThread::Current()
{
    static thread_local TPicturesOffInterfaceThread* Scope = nullptr;
    return Scope;
}

TPicturesOffInterfaceThread* TPicturesOffInterfaceThread::Active()
{
    TPicturesOffInterfaceThread* Scope = Current();
    return Scope && !Scope->FWaiting ? Scope : nullptr;
}

QImage TPicturesOffInterfaceThread::Fitted(const QImage& Picture, const QRect& Source, QSize Pixels)
{
    QImage Copy = FCopies->Find(Picture, Source, Pixels);
    if (!Copy.isNull())
        return Copy;
    Copy = Run<QImage>([Picture, Source, Pixels] {
        const QImage Part = Source == Picture.rect() ? Picture : Picture.copy(Source);
        return Part.scaled(Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    FCopies->Keep(Picture, Source, Pixels, Copy);
    return Copy;
}

QImage TPicturesOffInterfaceThread::Part(const QImage& Picture, const QRect& Source)
{
    QImage Copy = FCopies->Find(Picture, Source, QSize());
    if (!Copy.isNull())
        return Copy;
    if (qint64(Source.width()) * Source.height() > LargePicturePixels)
        Copy = Run<QImage>([Picture, Source] { return Picture.copy(Source); });
    else
        Copy = Picture.copy(Source);
    if (!Copy.isNull())
        FCopies->Keep(Picture, Source, QSize(), Copy);
    return Copy;
}

TStatusWait::TStatusWait(const QString& Text, int Parts, bool AtOnce)
    : FText(Text), FParts(std::max(1, Parts)), FOperation(std::make_unique<TLongOperation>()),
      FStarted(QDateTime::currentMSecsSinceEpoch())
{
    if (AtOnce) {
        Show();
        if (FShown) {
            FrmStatus->ResetProgress(1000);
            FPercent = true;
        }
    }
}

TStatusWait::~TStatusWait()
{
    Hide();
}

void TStatusWait::Step()
{
    ++FDone;
    if (FShown && FPercent && FrmStatus)
        FrmStatus->SetProgress(std::min(FDone, FParts) * 1000 / FParts);
}

void TStatusWait::Hide()
{
    if (FShown && FrmStatus)
        FrmStatus->HideStatus(true);
    FShown = false;
    FPercent = false;
}

void TStatusWait::Break(TWorkControl* Control)
{
    FBroken = true;
    if (Control)
        Control->Stop = true;
    if (FLoop)
        FLoop->quit();
}

void TStatusWait::Show()
{
    if (FShown || !FrmStatus)
        return;
    FShown = true;
    FrmStatus->ShowTransfer(FText, [this] { Break(FRunning); });
}

bool TStatusWait::Wait(TWorkControl& Control, const std::function<bool()>& Done)
{
    FRunning = &Control;
    QEventLoop Loop;
    FLoop = &Loop;
    QTimer Look;
    Look.setInterval(LookEveryMs);
    const auto Looked = [&] {
        if (FBroken || Done()) {
            Loop.quit();
            return;
        }
        // A window closed meanwhile (the program quits): the job stops, and
        // the close is asked again once the wait has ended.
        if (TLongOperation::CloseWaiting()) {
            Break(&Control);
            return;
        }
        if (!FShown && QDateTime::currentMSecsSinceEpoch() - FStarted >= StatusAfterMs)
            Show();
        // The share of the parts done and of this one, once it tells one.
        const int Share = Control.PerMille.load(std::memory_order_relaxed);
        if (FShown && FrmStatus && (Share >= 0 || FDone > 0)) {
            if (!FPercent)
                FrmStatus->ResetProgress(1000);
            FPercent = true;
            FrmStatus->SetProgress(int((qint64(FDone) * 1000 + std::max(0, Share)) / FParts));
        }
    };
    QObject::connect(&Look, &QTimer::timeout, &Loop, Looked);
    Look.start();
    Looked();
    const bool Cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (Cursor)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    if (!FBroken && !Done())
        Loop.exec();
    if (Cursor)
        QGuiApplication::restoreOverrideCursor();
    FLoop = nullptr;
    FRunning = nullptr;
    // A loop ended from outside (the program quits) counts as broken off.
    if (FBroken || !Done()) {
        FBroken = true;
        return false;
    }
    ++FDone;
    return true;
}
