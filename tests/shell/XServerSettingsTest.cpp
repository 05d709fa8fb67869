// The program started as a user starts it, on a real X server (run under
// xvfb-run; xdotool reads the program's windows and types the user's
// answers): the questions of the first start are answered, an option is
// changed in the menu, and the program is then killed by a signal. Started
// again, it asks none of those questions and keeps the option.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The titles of the questions of a first start.
const QStringList FirstStartQuestions = {QStringLiteral("Automatisches Programm-Update:"),
                                         QStringLiteral("Kein Drucker gefunden!"),
                                         QStringLiteral("Verzeichnis auswählen")};
const QString MainTitle = QStringLiteral("Mervalo: <Ohne Namen>");

struct XServerSettings : ::testing::Test
{
    QTemporaryDir Home;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
    }

    // xdotool with the words; its output.
    static QString Xdo(const QStringList& Words)
    {
        QProcess Tool;
        Tool.start(QStringLiteral("xdotool"), Words);
        Tool.waitForFinished(10000);
        return QString::fromUtf8(Tool.readAllStandardOutput()).trimmed();
    }

    // The program with a home of its own and no printer.
    void Start(QProcess& Program)
    {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        const QString H = Home.path();
        Env.insert(QStringLiteral("HOME"), H);
        Env.insert(QStringLiteral("XDG_DATA_HOME"), H + QStringLiteral("/data"));
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), H + QStringLiteral("/config"));
        Env.insert(QStringLiteral("XDG_CACHE_HOME"), H + QStringLiteral("/cache"));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Env.insert(QStringLiteral("CUPS_SERVER"), H + QStringLiteral("/no-cups.sock"));
        Program.setProcessEnvironment(Env);
        Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Program.start(QStringLiteral(MV_PROGRAM), {});
        ASSERT_TRUE(Program.waitForStarted());
    }

    // Answers the program's windows as the user does until its main window
    // shows; the titles of the windows answered, in order.
    static QStringList AnswerUntilMainWindow(QProcess& Program, QString& MainWindow)
    {
        QStringList Seen;
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 60000 && Program.state() == QProcess::Running) {
            // The user looks at a window before answering it.
            QElapsedTimer Look;
            Look.start();
            while (Look.elapsed() < 400)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const QStringList Windows =
                Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                     QString::number(Program.processId()), QStringLiteral("--name"), QStringLiteral(".")})
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& W : Windows) {
                const QString Title = Xdo({QStringLiteral("getwindowname"), W});
                if (Title == MainTitle) {
                    MainWindow = W;
                    return Seen;
                }
                if (Seen.isEmpty() || Seen.last() != Title)
                    Seen << Title;
                QStringList Keys{QStringLiteral("Return")};
                if (Title == QStringLiteral("Automatisches Programm-Update:"))
                    // No search for updates: the last choice, then OK.
                    Keys = {QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Down"),
                            QStringLiteral("Return")};
                else if (Title == QStringLiteral("Wählen Sie die gewünschte Blattart aus:"))
                    // The empty document stays without a sheet.
                    Keys = {QStringLiteral("Escape")};
                Xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), W, QStringLiteral("key")} +
                    Keys);
            }
        }
        return Seen;
    }

    QString SettingsText() const
    {
        QFile F(Home.path() + QStringLiteral("/data/Varno/MVL.opt"));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    }
};

} // namespace

TEST_F(XServerSettings, AnswersAndOptionsOutliveAKilledProgram)
{
    QProcess First;
    Start(First);
    QString Window;
    const QStringList Asked = AnswerUntilMainWindow(First, Window);
    ASSERT_FALSE(Window.isEmpty()) << Asked.join(QStringLiteral(" | ")).toStdString();
    for (const QString& Question : FirstStartQuestions)
        EXPECT_TRUE(Asked.contains(Question)) << Question.toStdString();
    // "Automatisch aktualisieren", the last item of the view menu, off.
    Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Window, QStringLiteral("key"),
         QStringLiteral("alt+a"), QStringLiteral("Up"), QStringLiteral("Return")});
    QElapsedTimer Wait;
    Wait.start();
    while (Wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ::kill(pid_t(First.processId()), SIGKILL);
    ASSERT_TRUE(First.waitForFinished(10000));
    const QString Written = SettingsText();
    EXPECT_TRUE(Written.contains(QStringLiteral("DlgAutoUpdate=0"))) << Written.toStdString();

    QProcess Second;
    Start(Second);
    Window.clear();
    const QStringList AskedAgain = AnswerUntilMainWindow(Second, Window);
    ASSERT_FALSE(Window.isEmpty()) << AskedAgain.join(QStringLiteral(" | ")).toStdString();
    for (const QString& Question : FirstStartQuestions)
        EXPECT_FALSE(AskedAgain.contains(Question)) << Question.toStdString();
    ::kill(pid_t(Second.processId()), SIGKILL);
    Second.waitForFinished(10000);
    EXPECT_TRUE(SettingsText().contains(QStringLiteral("DlgAutoUpdate=0")));
}
