// Keys as a real X server delivers them (run under xvfb-run with the xcb
// platform): a held key arrives as the server's own auto-repeat, which the
// platform layer reports as releases and presses.
#include "MainWindowFixture.h"
#include "document/TUndoList.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using XServerKeys = TMainWindowFixture;

} // namespace

TEST_F(XServerKeys, AHeldCtrlArrowMovesTheFieldInOneUndoStep)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    UseKinds({2});
    TFeldFlaeche* F = AddArea(100, 100, 200, 100, 0xFF3060C0u);
    Main->SetCurrentFeld(F);
    Main->show();
    Main->raise();
    Main->activateWindow();
    Main->PageView()->Preview()->setFocus();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });
    ASSERT_EQ(QApplication::activeWindow(), Main.get());
    const int Steps = Main->Undo()->Count();

    // Ctrl+Right held for a second and a half: past the server's repeat
    // delay, so that several repeats arrive.
    QProcess Keys;
    Keys.start(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+Right"), QStringLiteral("sleep"),
                                           QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("Right"),
                                           QStringLiteral("keyup"), QStringLiteral("ctrl")});
    ASSERT_TRUE(Keys.waitForStarted());
    RunUntil([&Keys] { return Keys.state() == QProcess::NotRunning; });
    // The held-back release ends the step a little later.
    QElapsedTimer Wait;
    Wait.start();
    while (Wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_GT(F->GetAbsX(), 120.0f) << "the server repeated the key";
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung der Position"));

    // Pressed once more: a step of its own.
    const float X = F->GetAbsX();
    Keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Right")});
    ASSERT_TRUE(Keys.waitForStarted());
    RunUntil([&Keys] { return Keys.state() == QProcess::NotRunning; });
    Wait.restart();
    while (Wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FLOAT_EQ(F->GetAbsX(), X + 10.0f);
    EXPECT_EQ(Main->Undo()->Count(), Steps + 2);
}
