// Main of every test executable. Points HOME and the XDG folders at a private
// temporary folder before Qt starts, so no test reads or writes the real
// user's files, and runs the tests inside a QApplication.
#include "common/TestApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Suites whose names end in "Child" hold the work of child processes that
// other tests start (and kill) with a filter naming the suite; run on their
// own they have nothing to do and would pass trivially. A run leaves them
// out unless its filter names such a suite among the tests to run.
void LeaveOutChildSuites()
{
    std::string Filter = ::testing::GTEST_FLAG(filter);
    const std::size_t Dash = Filter.find('-');
    std::string Positive = Filter.substr(0, Dash);
    if (Positive.find("Child.") != std::string::npos)
        return;
    const std::string Negative = Dash == std::string::npos ? std::string() : Filter.substr(Dash + 1);
    if (Positive.empty())
        Positive = "*";
    ::testing::GTEST_FLAG(filter) = Positive + "-" + (Negative.empty() ? "" : Negative + ":") + "*Child.*";
}

// A test program whose tests have ended but which does not end itself (a
// clean-up that waits for a thread or a job that never comes back) would sit
// until ctest's limit and say nothing of why. Once the tests have ended, a
// watcher gives the program this long to end; then it prints every thread's
// stack (through gdb where there is one) and ends the program as failed.
constexpr int EndLimitSeconds = 60;

void WatchTheEnd()
{
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(EndLimitSeconds));
        std::fprintf(stderr, "MV-TEST-END-HANG: the tests ended %d s ago, but the program did not end; its threads:\n",
                     EndLimitSeconds);
        std::fflush(stdout);
        std::fflush(stderr);
        const std::string Command = "env -u LD_PRELOAD timeout 120 gdb -p " + std::to_string(::getpid())
                                    + " -batch -nx -ex 'thread apply all bt' </dev/null 1>&2 2>&1";
        [[maybe_unused]] const int Shown = std::system(Command.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    LeaveOutChildSuites();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home(QDir::tempPath() + "/mervalo-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    const char* subdirs[] = {"data", "config", "cache", "state", "runtime"};
    for (const char* sub : subdirs)
        QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + "/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());

    int Result = 0;
    {
        std::unique_ptr<QApplication> app(TestApplicationFactory() ? TestApplicationFactory()(argc, argv)
                                                                   : new QApplication(argc, argv));
        QApplication::setApplicationName("Mervalo");
        Result = RUN_ALL_TESTS();
        WatchTheEnd();
    }
    // ctest reports a run as skipped when this line appears (the tests'
    // SKIP_REGULAR_EXPRESSION): only when tests were skipped and none failed,
    // so that a skip never hides a failure.
    const int Skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (Result == 0 && Skipped > 0)
        std::printf("MV-TESTS-SKIPPED: %d test(s) skipped\n", Skipped);
    return Result;
}

std::function<QApplication*(int&, char**)>& TestApplicationFactory()
{
    static std::function<QApplication*(int&, char**)> Factory;
    return Factory;
}
