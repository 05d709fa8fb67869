// Long picture jobs run on the program's own workers, so that Qt's global
// pool stays free for the slices that Qt's image conversions on the
// interface thread hand to it and wait for.
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "platform/base/WorkControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Qt's pool as on a machine of one processor while the test runs.
struct TOneThreadInQtsPool
{
    int Old = QThreadPool::globalInstance()->maxThreadCount();
    TOneThreadInQtsPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }
    ~TOneThreadInQtsPool() { QThreadPool::globalInstance()->setMaxThreadCount(Old); }
};

// A job that runs until it is let go, and what the interface thread did
// meanwhile.
struct TBlockingJob
{
    std::atomic<bool> Started{false};
    std::atomic<bool> LetGo{false};
    void Run()
    {
        Started = true;
        while (!LetGo)
            QThread::msleep(2);
    }
};

// Converts and scales a large picture as the interface thread does when it
// paints; Qt works on both in slices on its global pool. True when that
// ended while Job still ran, i.e. without waiting for the job.
bool ConvertedBesideJob(TBlockingJob& Job)
{
    while (!Job.Started)
        QThread::msleep(1);
    // Should the conversion wait for the job after all, a watchdog lets the
    // job go after a while, so that the test ends and fails.
    std::thread Watchdog([&Job] {
        for (int I = 0; I < 1000 && !Job.LetGo; ++I)
            QThread::msleep(10);
        Job.LetGo = true;
    });
    QImage Large(3000, 3000, QImage::Format_ARGB32);
    Large.fill(0xFF336699u);
    const QImage Converted = Large.convertToFormat(QImage::Format_RGB888);
    const QImage Scaled = Large.scaled(1000, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool Beside = !Job.LetGo;
    Job.LetGo = true;
    Watchdog.join();
    EXPECT_EQ(Converted.pixel(10, 10), 0xFF336699u);
    EXPECT_EQ(Scaled.size(), QSize(1000, 1000));
    return Beside;
}

} // namespace

TEST(PictureWorkersTest, LongJobsLeaveQtsPoolToTheInterfaceThreadsConversions)
{
    const TOneThreadInQtsPool OneThread;
    {
        // A job made for the page view, taken back on the interface thread.
        TBlockingJob Job;
        auto Owner = std::make_shared<TPictureJob>();
        bool Taken = false;
        StartPictureJob(
            Owner,
            [&Job](const std::atomic<bool>&) {
                Job.Run();
                return QImage(4, 4, QImage::Format_RGB32);
            },
            [&Taken](QImage) { Taken = true; });
        EXPECT_TRUE(ConvertedBesideJob(Job));
        for (int I = 0; I < 1000 && !Taken; ++I) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        EXPECT_TRUE(Taken);
    }
    {
        // A decode the interface thread waits for while it serves its
        // events, which paint meanwhile.
        TBlockingJob Job;
        bool Beside = false;
        QTimer::singleShot(0, [&] { Beside = ConvertedBesideJob(Job); });
        const int Result = RunOffInterfaceThread<int>([&Job] {
            Job.Run();
            return 7;
        });
        EXPECT_EQ(Result, 7);
        EXPECT_TRUE(Beside);
    }
}

// A job asked to stop ends inside the decoders and encoders it runs: the
// program's own PNG codec, the platform's readers (JPEG, a PNG read by its
// content) and the PNG writer give no picture; without the request each
// makes its picture, and the codec tells how far it has come.
TEST(PictureWorkersTest, DecodersAndEncodersStopWhenTheirJobIsAskedTo)
{
    QTemporaryDir Dir;
    QImage Photo(1600, 1200, QImage::Format_RGB32);
    for (int Y = 0; Y < Photo.height(); ++Y)
        for (int X = 0; X < Photo.width(); ++X)
            Photo.setPixel(X, Y, qRgb(X % 256, Y % 256, (X * Y) % 256));
    const QString Png = Dir.filePath(QStringLiteral("foto.png"));
    const QString Jpeg = Dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(Photo.save(Png, "PNG"));
    ASSERT_TRUE(Photo.save(Jpeg, "JPEG", 90));
    QFile Bytes(Png);
    ASSERT_TRUE(Bytes.open(QIODevice::ReadOnly));
    const QByteArray PngBytes = Bytes.readAll();

    const struct
    {
        const char* Name;
        std::function<bool()> Made;
    } Cases[] = {
        {"PNG-Datei (eigener Codec)", [&] { return !LoadPictureFile(Png).isNull(); }},
        {"JPEG-Datei", [&] { return !LoadPictureFile(Jpeg).isNull(); }},
        {"PNG-Bytes", [&] { return !DecodePicture(PngBytes).isNull(); }},
        {"PNG schreiben", [&] { return !EncodePicturePNG(Photo).isEmpty(); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWorkControl Going;
        {
            const TWorkScope Scope(&Going);
            EXPECT_TRUE(C.Made());
        }
        TWorkControl Stopped;
        Stopped.Stop = true;
        {
            const TWorkScope Scope(&Stopped);
            EXPECT_FALSE(C.Made());
        }
    }
    // The codec's rows tell the share done.
    TWorkControl Told;
    {
        const TWorkScope Scope(&Told);
        TWorkScope::Step(0, 500);
        ASSERT_FALSE(LoadPictureFile(Png).isNull());
    }
    EXPECT_GT(Told.PerMille.load(), 400);
    EXPECT_LE(Told.PerMille.load(), 500);
}
