// Scanning through SANE's test backend, a real device without hardware,
// with a private SANE configuration that enables only that backend.
#include "platform/scanner/TTwain32.h"
#include "common/SaneTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>


TEST(Scanner, AcquiresAPictureWithItsResolutionFromTheTestBackend)
{
    TSaneConfig config("test\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    ASSERT_TRUE(twain.IsLoaded());
    const QStringList sources = twain.GetSources();
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(twain.GetSourceIndex(), 0);
    twain.SetSourceIndex(int(sources.size()) + 3); // outside: the source stays
    EXPECT_EQ(twain.GetSourceIndex(), 0);

    int done = 0;
    twain.OnTransferDone = [&] { ++done; };
    QImage picture;
    ASSERT_TRUE(twain.Acquire(picture));
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(picture.isNull());
    // 80 x 100 mm at 75 dpi
    EXPECT_NEAR(picture.width(), 80 / 25.4 * 75, 2);
    EXPECT_NEAR(picture.height(), 100 / 25.4 * 75, 2);
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 75, 0.5);
    // a colour pattern: more than grey
    bool colour = false;
    for (int x = 0; x < picture.width() && !colour; ++x) {
        const QRgb c = picture.pixel(x, picture.height() / 2);
        colour = qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
    }
    EXPECT_TRUE(colour);
    EXPECT_EQ(picture.dotsPerMeterX(), picture.dotsPerMeterY());
}

TEST(Scanner, WithoutAnySourceTheAcquisitionSaysSo)
{
    TSaneConfig config("# no backends\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    EXPECT_TRUE(twain.GetSources().isEmpty());
    EXPECT_EQ(twain.GetSourceIndex(), -1);
    QImage picture;
    try {
        twain.Acquire(picture);
        FAIL();
    } catch (const ETwainError& e) {
        EXPECT_EQ(e.Message(), TTwain32::MsgNoSource());
    }
    EXPECT_TRUE(picture.isNull());
}

TEST(Scanner, ConditionTexts)
{
    EXPECT_EQ(TTwain32::ConditionText(0), QStringLiteral("Operation worked."));
    EXPECT_EQ(TTwain32::ConditionText(21), QStringLiteral("Transfer failed because of a feeder error"));
    EXPECT_EQ(TTwain32::ConditionText(7), QStringLiteral("Unknown Condition 0007"));
    EXPECT_EQ(TTwain32::ConditionText(0x1A2), QStringLiteral("Unknown Condition 01A2"));
}

// A scan whose picture the device already reports beyond the picture limits
// is refused with the size message before it starts, again and again, and
// the device scans normally afterwards. A scan started and broken off at once
// could leave the backend's reading thread cancelled inside the allocator and
// the next allocation waiting for ever.
TEST(Scanner, APictureBeyondTheLimitsIsRefusedBeforeTheScanStarts)
{
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // 1,500 x 1 mm at 1,200 dpi: 70,866 pixels wide.
        TSaneConfig config("test\n", "mode Color\ndepth 8\nthree-pass false\n",
                           "resolution 1200.0\ngeometry_max 2000.0\nbr_x 1500.0\nbr_y 1.0\n");
        TTwain32 twain(QStringLiteral("Mervalo"));
        QImage picture;
        try {
            twain.Acquire(picture);
            FAIL();
        } catch (const ETwainError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Das Bild ist mit 70")) && e.Message().contains(QStringLiteral("zu groß")))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(picture.isNull());
    }
    TSaneConfig config("test\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    QImage picture;
    ASSERT_TRUE(twain.Acquire(picture));
    EXPECT_NEAR(picture.width(), 80 / 25.4 * 75, 2);
}

// Every mode of the test backend: the picture equals what scanimage writes
// for the same settings, where scanimage can write it. scanimage refuses
// colour at one bit a sample; there each sample is off or full and the
// pattern keeps its colours instead of turning into a black-and-white
// checker.
TEST(Scanner, EveryModeOfTheTestBackendScansLikeScanimage)
{
    struct Case { const char* Mode; bool Scanimage; };
    const Case cases[] = {
        {"mode Gray\ndepth 1\nthree-pass false\n", true},  {"mode Gray\ndepth 8\nthree-pass false\n", true},
        {"mode Gray\ndepth 16\nthree-pass false\n", true}, {"mode Color\ndepth 8\nthree-pass false\n", true},
        {"mode Color\ndepth 16\nthree-pass false\n", true}, {"mode Color\ndepth 8\nthree-pass true\n", true},
        {"mode Color\ndepth 1\nthree-pass false\n", false}, {"mode Color\ndepth 1\nthree-pass true\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        TSaneConfig config("test\n", c.Mode);
        QImage picture;
        {
            TTwain32 twain(QStringLiteral("Mervalo"));
            ASSERT_TRUE(twain.Acquire(picture));
        }
        ASSERT_FALSE(picture.isNull());
        if (c.Scanimage) {
            QProcess scan;
            scan.start(QStringLiteral("scanimage"), {QStringLiteral("-d"), QStringLiteral("test"),
                                                     QStringLiteral("--format=pnm")});
            ASSERT_TRUE(scan.waitForFinished(60000));
            const QImage theirs = QImage::fromData(scan.readAllStandardOutput());
            ASSERT_FALSE(theirs.isNull());
            ASSERT_EQ(theirs.size(), picture.size());
            int worst = 0;
            for (int y = 0; y < theirs.height(); ++y)
                for (int x = 0; x < theirs.width(); ++x) {
                    const QRgb a = picture.pixel(x, y), b = theirs.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            EXPECT_LE(worst, 1);
        } else {
            bool colour = false, levels = true;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    for (int v : {qRed(p), qGreen(p), qBlue(p)})
                        levels = levels && (v == 0 || v == 255);
                    colour = colour || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
                }
            EXPECT_TRUE(levels);
            EXPECT_TRUE(colour);
        }
    }
}

// A device search whose backend waits (as network backends wait for their
// discovery) runs on the scanner's worker: the caller goes on at once and
// learns the list when it has ended. An object that goes while its search
// still waits inside the backend does not wait for it, so that the program
// ends promptly.
TEST(Scanner, ADeviceSearchThatWaitsRunsBesideTheCallerAndIsNotWaitedForAtTheEnd)
{
    UseSlowSearchBackend(2500);
    TSaneConfig config("slowsearch\ntest\n");
    std::shared_ptr<TScanJob> search;
    {
        TTwain32 twain(QStringLiteral("Mervalo"));
        ASSERT_TRUE(twain.IsLoaded());
        search = twain.SearchSources();
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(twain.SearchSources(), search) << "a second search started beside the first";
        EXPECT_FALSE(search->Finished()) << "the search did not wait in the backend";
        EXPECT_FALSE(twain.SourcesKnown());
        // The list once the search has ended: the test device.
        search->Wait();
        EXPECT_TRUE(twain.SourcesKnown());
        EXPECT_EQ(twain.SearchSources(), nullptr);
        ASSERT_EQ(twain.GetSources().size(), 1);
        EXPECT_EQ(twain.GetSourceIndex(), 0);
    }
    {
        TTwain32 twain(QStringLiteral("Mervalo"));
        search = twain.SearchSources();
        ASSERT_NE(search, nullptr);
    }
    // The object has gone while its search still waited in the backend.
    EXPECT_FALSE(search->Finished());
    search->Wait();
    EXPECT_EQ(search->Sources.size(), 1);
}

// A long scan (200 x 200 mm at 300 dpi, 16 MB) reports how far it is, and a
// cancel breaks it off at once: no picture, the source counts as closed, and
// the device scans again afterwards.
TEST(Scanner, AScanReportsItsProgressAndACancelBreaksItOff)
{
    TSaneConfig config("test\n", "mode Color\ndepth 8\nthree-pass false\n",
                       "resolution 300.0\nbr_x 200.0\nbr_y 200.0\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    ASSERT_FALSE(twain.GetSources().isEmpty());
    int closed = 0, done = 0;
    twain.OnClosed = [&] { ++closed; };
    twain.OnTransferDone = [&] { ++done; };
    const std::shared_ptr<TScanJob> scan = twain.StartAcquire();
    ASSERT_NE(scan, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (scan->Percent() < 5 && !scan->Finished())
        QThread::msleep(5);
    ASSERT_FALSE(scan->Finished()) << "the scan ended before it could be cancelled";
    EXPECT_LE(scan->Percent(), 100);
    const int reached = scan->Percent();
    QElapsedTimer stopping;
    stopping.start();
    scan->Cancel();
    scan->Wait();
    const long long took = stopping.elapsed();
    std::printf("[          ] cancelled at %d %% after %lld ms; it stopped %lld ms later\n", reached,
                static_cast<long long>(clock.elapsed()) - took, took);
    EXPECT_LT(scan->Percent(), 100);
    EXPECT_TRUE(scan->Picture.isNull());
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(twain.FinishAcquire(*scan, picture));
    EXPECT_EQ(picture.size(), QSize(3, 3)) << "the target was touched";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(done, 0);

    // The whole scan afterwards, with its progress at the end.
    const std::shared_ptr<TScanJob> again = twain.StartAcquire();
    again->Wait();
    EXPECT_EQ(again->Percent(), 100);
    ASSERT_TRUE(twain.FinishAcquire(*again, picture));
    EXPECT_NEAR(picture.width(), 200 / 25.4 * 300, 2);
    EXPECT_NEAR(picture.height(), 200 / 25.4 * 300, 2);
    EXPECT_EQ(done, 1);
}

namespace {

// The process ids of this process's children named Name (as /proc gives
// the name: its first 15 characters).
std::vector<pid_t> ChildrenNamed(const QByteArray& Name)
{
    std::vector<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[0] != "Z" && rest[1].toInt() == getpid() && line.mid(open + 1, close - open - 1) == Name.left(15))
            found.push_back(pid);
    }
    return found;
}

// Scanner objects made while it lives start the helper at Path.
struct TUseHelper
{
    explicit TUseHelper(const QString& Path) { TTwain32::UseHelper(Path); }
    ~TUseHelper() { TTwain32::UseHelper(QString()); }
};

} // namespace

// The backends run in a helper process: scans broken off at any point of a
// frame, many in a row, leave no lock held in the program (a backend stops
// its reading thread wherever it stands, which left the allocator, the
// locale or the loader locked in a process that scanned itself; the program
// then hung at its next use or at its end, which the test main watches).
// No helper stays behind, and the device scans whole afterwards.
TEST(Scanner, ScansBrokenOffAtAnyPointOfAFrameLeaveTheProgramWorking)
{
    TSaneConfig config("test\n", "mode Color\ndepth 8\nthree-pass false\n",
                       "resolution 300.0\nbr_x 200.0\nbr_y 200.0\n");
    std::mt19937 random(20261218);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // A scanner object of its own for each scan: SANE, or the helper,
        // started and ended around each broken-off scan.
        TTwain32 twain(QStringLiteral("Mervalo"));
        ASSERT_FALSE(twain.GetSources().isEmpty());
        const std::shared_ptr<TScanJob> scan = twain.StartAcquire();
        ASSERT_NE(scan, nullptr);
        // Broken off after a pause that may fall before the frame has
        // started, at a share of the frame, or near its end, where the
        // backend's reading thread ends by itself.
        const int at = round % 3 == 2 ? std::uniform_int_distribution<int>(95, 100)(random)
                                      : std::uniform_int_distribution<int>(0, 80)(random);
        if (round % 3 == 0)
            QThread::msleep(at / 2);
        else
            while (scan->Percent() < at && !scan->Finished())
                QThread::usleep(100);
        scan->Cancel();
        scan->Wait();
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_FALSE(twain.FinishAcquire(*scan, picture));
        EXPECT_EQ(picture.size(), QSize(3, 3));
        // The program's allocator and locale answer.
        std::vector<std::string> made(200, std::string(1000, 'x'));
        EXPECT_EQ(QLocale(QStringLiteral("de_DE")).toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    }
    EXPECT_TRUE(ChildrenNamed("mervalo-scanner").empty());
    TTwain32 twain(QStringLiteral("Mervalo"));
    QImage picture;
    ASSERT_TRUE(twain.Acquire(picture));
    EXPECT_NEAR(picture.width(), 200 / 25.4 * 300, 2);
}

// A helper killed in the middle of a scan gives the German message and no
// picture; the next scan starts a new helper and takes its picture.
TEST(Scanner, AHelperKilledInTheMiddleOfAScanIsReportedAndTheNextScanWorks)
{
    TSaneConfig config("test\n", "mode Color\ndepth 8\nthree-pass false\n",
                       "resolution 300.0\nbr_x 200.0\nbr_y 200.0\n");
    TTwain32 twain(QStringLiteral("Mervalo"));
    ASSERT_FALSE(twain.GetSources().isEmpty());
    const std::shared_ptr<TScanJob> scan = twain.StartAcquire();
    while (scan->Percent() < 5 && !scan->Finished())
        QThread::msleep(2);
    ASSERT_FALSE(scan->Finished());
    const std::vector<pid_t> helpers = ChildrenNamed("mervalo-scanner");
    ASSERT_EQ(helpers.size(), 1U);
    kill(helpers[0], SIGKILL);
    scan->Wait();
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    try {
        twain.FinishAcquire(*scan, picture);
        FAIL() << "a scan without its helper ended without a failure";
    } catch (const ETwainError& e) {
        EXPECT_EQ(e.Message(), TTwain32::MsgNoAnswer());
    }
    EXPECT_EQ(picture.size(), QSize(3, 3));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 0, 0));
    ASSERT_TRUE(twain.Acquire(picture));
    EXPECT_NEAR(picture.width(), 200 / 25.4 * 300, 2);
}

// What the helper sends is outside input: a helper that sends a message
// beyond the bounds, a block too large, the wrong answer, parameters cut
// short, or ends in the middle of a frame gives the German message; a frame
// beyond the picture limits gives their text; a helper that stops answering
// is waited for until the scan is broken off, and is then killed. Never a
// picture, and the target stays as it was. A helper that cannot be started
// leaves the scanner unloaded.
TEST(Scanner, AHelperThatGoesWrongGivesAGermanMessageAndNoPicture)
{
    TUseHelper fake(QStringLiteral(MV_FAKE_SCANNER_HELPER));
    struct TCase
    {
        const char* Mode;
        QString Message;
    };
    const TCase cases[] = {
        {"garbage", TTwain32::MsgNoAnswer()}, {"block", TTwain32::MsgNoAnswer()}, {"dies", TTwain32::MsgNoAnswer()},
        {"wrong", TTwain32::MsgNoAnswer()},   {"short", TTwain32::MsgNoAnswer()}, {"huge", QStringLiteral("zu groß")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        qputenv("MV_FAKE_SCANNER", c.Mode);
        TTwain32 twain(QStringLiteral("Mervalo"));
        ASSERT_TRUE(twain.IsLoaded());
        EXPECT_EQ(twain.GetSources(), QStringList{QStringLiteral("Fake Scanner")});
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        try {
            twain.Acquire(picture);
            FAIL() << "no failure";
        } catch (const ETwainError& e) {
            EXPECT_TRUE(e.Message().contains(c.Message)) << e.Message().toStdString();
        }
        EXPECT_EQ(picture.size(), QSize(3, 3));
        EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 0, 0));
        EXPECT_TRUE(ChildrenNamed("mv_fake_scanner").empty());
    }
    {
        qputenv("MV_FAKE_SCANNER", "hangs");
        TTwain32 twain(QStringLiteral("Mervalo"));
        ASSERT_FALSE(twain.GetSources().isEmpty());
        const std::shared_ptr<TScanJob> scan = twain.StartAcquire();
        EXPECT_FALSE(scan->WaitFor(300)) << "a helper that stopped answering ended the scan";
        scan->Cancel();
        scan->Wait();
        QImage picture(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(twain.FinishAcquire(*scan, picture));
        EXPECT_EQ(picture.size(), QSize(3, 3));
        EXPECT_TRUE(ChildrenNamed("mv_fake_scanner").empty()) << "the hanging helper was not killed";
    }
    {
        // The fake helper's good scan, as a check of the fake itself.
        qputenv("MV_FAKE_SCANNER", "");
        TTwain32 twain(QStringLiteral("Mervalo"));
        QImage picture;
        ASSERT_TRUE(twain.Acquire(picture));
        EXPECT_EQ(picture.size(), QSize(100, 100));
        EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 75, 0.5);
    }
    qunsetenv("MV_FAKE_SCANNER");
    TUseHelper missing(QStringLiteral("/nonexistent/mervalo-scanner"));
    TTwain32 twain(QStringLiteral("Mervalo"));
    EXPECT_FALSE(twain.IsLoaded());
    EXPECT_TRUE(twain.GetSources().isEmpty());
}
