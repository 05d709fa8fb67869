// The questions of the automatic backup on a real X server with a window
// manager: Escape, typed on the keyboard, and the close command of the
// window's frame (Alt+F4 of the window manager) answer them as their
// cancelling buttons do. Changed settings of the automatic backup are
// dropped ("Verwerfen"), a due backup is put off ("Verschieben").
#include "MainWindowFixture.h"
#include "RunningProgram.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"

#include <QGuiApplication>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The user's answer to the message W: a key typed into the focused window,
// or the window manager's close command.
void AnswerThroughTheServer(QDialog* W, const QString& Key)
{
    EXPECT_TRUE(QTest::qWaitForWindowActive(W, 5000)) << W->windowTitle().toStdString();
    QProcess Tool;
    Tool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), Key});
    RunUntil([&Tool] { return Tool.state() == QProcess::NotRunning; });
    RunUntil([W] { return !W->isVisible(); });
}

struct XServerBackupQuestions : TMainWindowFixture
{
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        TMainWindowFixture::SetUp();
        AutoBackupSettings = TAutoBackupSettings();
        AutoBackupSettings.Folder = Dir.path() + QStringLiteral("/Automatisch/");
        AutoBackupSettings.Generations = 3;
        // On, so that its inputs can be changed.
        AutoBackupSettings.Timing = 2;
    }
};

} // namespace

TEST_F(XServerBackupQuestions, EscapeAndTheFrameCloseDropChangedAutomaticSettings)
{
    for (const QString& Key : {QStringLiteral("Escape"), QStringLiteral("alt+F4")}) {
        SCOPED_TRACE(Key.toStdString());
        QString Asked;
        int Shown = -1;
        WhenShown([&](QDialog* D) {
            auto* Backup = qobject_cast<TDlgDatensicherung*>(D);
            ASSERT_NE(Backup, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(D, 5000));
            QTabBar* Tabs = Backup->PCAktion->tabBar();
            const int Auto = Backup->PCAktion->indexOf(Backup->TSAutosicherung);
            QTest::mouseClick(Tabs, Qt::LeftButton, Qt::NoModifier, Tabs->tabRect(Auto).center());
            // A further generation, then another page: the question.
            Backup->NUDGenerationen->setFocus();
            QTest::keyClick(Backup->NUDGenerationen, Qt::Key_Up);
            EXPECT_EQ(Backup->NUDGenerationen->value(), 4);
            WhenShown(
                [&](QDialog* Question) {
                    Asked = Question->windowTitle();
                    AnswerThroughTheServer(Question, Key);
                },
                5000, D);
            QTest::mouseClick(Tabs, Qt::LeftButton, Qt::NoModifier, Tabs->tabRect(Auto == 0 ? 1 : 0).center());
            RunUntil([&] { return !Asked.isEmpty() && QApplication::activeModalWidget() == D; });
            Shown = Backup->NUDGenerationen->value();
            D->done(QDialog::Rejected);
        });
        Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
        EXPECT_EQ(Asked, QStringLiteral("Automatische Sicherung"));
        EXPECT_EQ(Shown, 3) << "the page shows the settings as they were";
        EXPECT_EQ(AutoBackupSettings.Generations, 3);
    }
}

TEST_F(XServerBackupQuestions, EscapeAndTheFrameCloseDelayADueBackup)
{
    AutoBackupSettings.Interval = 1;
    AutoBackupSettings.LastDate = 0;
    for (const QString& Key : {QStringLiteral("Escape"), QStringLiteral("alt+F4")}) {
        SCOPED_TRACE(Key.toStdString());
        QString Asked;
        WhenShown([&](QDialog* Question) {
            Asked = Question->windowTitle();
            AnswerThroughTheServer(Question, Key);
        });
        RemindAutoBackup(Main.get(), AtProgramEnd);
        EXPECT_EQ(Asked, QStringLiteral("Automatische Datensicherung"));
        EXPECT_FALSE(QDir(AutoBackupSettings.Folder).exists()) << "no backup was made";
        EXPECT_EQ(AutoBackupSettings.LastDate, 0);
    }
}
