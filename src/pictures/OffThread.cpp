#include "pictures/OffThread.h"

#include <QThread>

#include <algorithm>

namespace {

QThreadPool* Workers = nullptr;
// Set once the application object has ended: no job starts after that.
bool WorkersEnded = false;

// How long the end of the application waits for the jobs that run.
constexpr int EndWaitMs = 1500;

} // namespace

QThreadPool* PictureWorkers()
{
    if (WorkersEnded || !QCoreApplication::instance())
        return nullptr;
    if (!Workers) {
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

TPicturesOffInterfaceThread::TPicturesOffInterfaceThread(bool ServeInput)
    : FServeInput(ServeInput), FOuter(std::exchange(Current(), this))
{
}

TPicturesOffInterfaceThread::~TPicturesOffInterfaceThread()
{
    Current() = FOuter;
    for (TFitted& F : FFitted)
        ReleaseOffInterfaceThread(std::move(F.Copy));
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
    for (const TFitted& F : FFitted)
        if (F.Key == Picture.cacheKey() && F.Source == Source && F.Pixels == Pixels)
            return F.Copy;
    QImage Copy = Run<QImage>([Picture, Source, Pixels] {
        const QImage Part = Source == Picture.rect() ? Picture : Picture.copy(Source);
        return Part.scaled(Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    FFitted.push_back({Picture.cacheKey(), Source, Pixels, Copy});
    return Copy;
}
