// A named pipe that tells whether anything opened it for reading: the file
// a text from outside names (a picture, a style sheet) and that must never
// be read. A reader that opens it finds it empty at once, so the test
// neither hangs nor runs out of memory on code that does read it.
#pragma once

#include <QFile>
#include <QString>
#include <QUrl>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TFifoSpy
{
public:
    explicit TFifoSpy(const QString& Path) : FPath(Path), FNative(QFile::encodeName(Path))
    {
        FReady = ::mkfifo(FNative.constData(), 0600) == 0;
        if (!FReady)
            return;
        FWriter = std::thread([this] {
            // Blocks until someone opens the pipe for reading.
            const int Fd = ::open(FNative.constData(), O_WRONLY);
            if (!FStopping)
                FOpened = true;
            if (Fd >= 0)
                ::close(Fd);
        });
    }
    ~TFifoSpy()
    {
        if (!FReady)
            return;
        FStopping = true;
        // Lets the waiting writer go.
        const int Fd = ::open(FNative.constData(), O_RDONLY | O_NONBLOCK);
        FWriter.join();
        if (Fd >= 0)
            ::close(Fd);
        ::unlink(FNative.constData());
    }
    TFifoSpy(const TFifoSpy&) = delete;
    TFifoSpy& operator=(const TFifoSpy&) = delete;

    bool Ready() const { return FReady; }
    bool Opened() const { return FOpened; }
    QString Path() const { return FPath; }
    QString Url() const { return QUrl::fromLocalFile(FPath).toString(); }

private:
    QString FPath;
    QByteArray FNative;
    bool FReady = false;
    std::atomic<bool> FOpened{false};
    std::atomic<bool> FStopping{false};
    std::thread FWriter;
};
