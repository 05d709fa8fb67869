// Work that takes long (decoding a large picture) run on a worker thread
// while the interface thread serves its event loop, so that the interface
// answers the user's input throughout.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// Runs Work on a worker thread and returns its result; meanwhile the
// calling thread serves its events (the user's input too, unless
// ServeInput is false) and the mouse shows the busy cursor. A caller that
// is entered again from the events it serves must expect that (a later
// load supersedes an earlier one). Work must not touch widgets.
template <typename T>
T RunOffInterfaceThread(std::function<T()> Work, bool ServeInput = true)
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
    QThreadPool::globalInstance()->start([State, Work = std::move(Work)] {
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
    QThreadPool* Pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
    if (!Pool || Picture.sizeInBytes() < (qint64(1) << 25))
        return;
    Pool->start([Picture = std::move(Picture)]() mutable { Picture = QImage(); });
}
