// The program started as a user starts it, on a real X server (run under
// xvfb-run; xdotool reads the program's windows and types the user's
// answers): the questions of the first start are answered, an option is
// changed in the menu, and the program is then killed by a signal. Started
// again, it asks none of those questions and keeps the option.
#include "RunningProgram.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// The titles of the questions of a first start.
const QStringList FirstStartQuestions = {QStringLiteral("Automatisches Programm-Update:"),
                                         QStringLiteral("Kein Drucker gefunden!"),
                                         QStringLiteral("Verzeichnis auswählen")};

struct XServerSettings : ::testing::Test
{
    TRunningProgram Run;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
    }
};

} // namespace

TEST_F(XServerSettings, AnswersAndOptionsOutliveAKilledProgram)
{
    Run.Start();
    QString Window;
    const QStringList Asked = Run.AnswerUntilMainWindow(Window);
    ASSERT_FALSE(Window.isEmpty()) << Asked.join(QStringLiteral(" | ")).toStdString();
    for (const QString& Question : FirstStartQuestions)
        EXPECT_TRUE(Asked.contains(Question)) << Question.toStdString();
    // "Automatisch aktualisieren", the last item of the view menu, off.
    TRunningProgram::Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Window, QStringLiteral("key"),
                          QStringLiteral("alt+a"), QStringLiteral("Up"), QStringLiteral("Return")});
    TRunningProgram::Wait(1000);
    ::kill(pid_t(Run.Program.processId()), SIGKILL);
    ASSERT_TRUE(Run.Program.waitForFinished(10000));
    const QString Written = Run.SettingsText();
    EXPECT_TRUE(Written.contains(QStringLiteral("DlgAutoUpdate=0"))) << Written.toStdString();

    Run.Start();
    Window.clear();
    const QStringList AskedAgain = Run.AnswerUntilMainWindow(Window);
    ASSERT_FALSE(Window.isEmpty()) << AskedAgain.join(QStringLiteral(" | ")).toStdString();
    for (const QString& Question : FirstStartQuestions)
        EXPECT_FALSE(AskedAgain.contains(Question)) << Question.toStdString();
    ::kill(pid_t(Run.Program.processId()), SIGKILL);
    Run.Program.waitForFinished(10000);
    EXPECT_TRUE(Run.SettingsText().contains(QStringLiteral("DlgAutoUpdate=0")));
}
