// The help window beside a modal dialog on a real X server (run under
// xvfb-run with the xcb platform), driven by the server's own key presses
// and mouse clicks: F1 in the dialog opens the dialog's page beside the
// dialog, a click in the dialog reaches the dialog while the help stays
// open, a click on a link of the help reaches the help, and Escape closes the
// help but not the dialog.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "platform/help/THelpViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using XServerHelp = TMainWindowFixture;

// Runs xdotool with Arguments and waits for it.
bool XDoTool(const QStringList& Arguments)
{
    QProcess Tool;
    Tool.start(QStringLiteral("xdotool"), Arguments);
    if (!Tool.waitForStarted())
        return false;
    RunUntil([&Tool] { return Tool.state() == QProcess::NotRunning; });
    return Tool.exitStatus() == QProcess::NormalExit && Tool.exitCode() == 0;
}

// A click of the server's mouse at the screen point Global.
bool ClickAt(QPoint Global)
{
    return XDoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(Global.x()),
                    QString::number(Global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool PressKey(const QString& Key)
{
    return XDoTool({QStringLiteral("key"), Key});
}

// The screen point inside the link of the help page that reads Text.
QPoint LinkPoint(THelpViewer& Viewer, const QString& Text)
{
    QTextBrowser* Browser = Viewer.Browser();
    const QTextCursor Link = Browser->document()->find(Text);
    QTextCursor Inside(Browser->document());
    Inside.setPosition(Link.selectionStart() + 2);
    return Browser->viewport()->mapToGlobal(Browser->cursorRect(Inside).center() + QPoint(2, 0));
}

} // namespace

TEST_F(XServerHelp, TheHelpAndTheModalDialogBelowItBothTakeTheUsersInput)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    THelpViewer& Viewer = HelpViewer();
    ASSERT_TRUE(Viewer.IsLoaded());
    UseKinds({2});
    Main->show();
    Main->move(0, 0);

    bool Done = false;
    WhenShown([&](QDialog* D) {
        auto* Sheet = qobject_cast<TDlgLayoutBlatt*>(D);
        ASSERT_NE(Sheet, nullptr);
        // The dialog at the left, where the help does not cover it.
        Sheet->move(10, 10);
        Sheet->activateWindow();
        RunUntil([D] { return QApplication::activeWindow() == D; });
        ASSERT_EQ(QApplication::activeWindow(), D);

        // F1, pressed on the server's keyboard, opens the dialog's page.
        ASSERT_TRUE(PressKey(QStringLiteral("F1")));
        RunUntil([&Viewer] { return Viewer.isVisible(); });
        ASSERT_TRUE(Viewer.isVisible());
        EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContextUrl(158));
        // It opens beside the dialog, where the screen has room.
        RunUntil([&] { return !Viewer.frameGeometry().intersects(Sheet->frameGeometry()); });
        EXPECT_FALSE(Viewer.frameGeometry().intersects(Sheet->frameGeometry()))
            << "help " << Viewer.frameGeometry().x() << "," << Viewer.frameGeometry().width() << " dialog "
            << Sheet->frameGeometry().right();

        // A click in the dialog reaches it while the help stays open.
        QCheckBox* Lines = Sheet->CBSLPaint;
        const bool Before = Lines->isChecked();
        ASSERT_TRUE(ClickAt(Lines->mapToGlobal(QPoint(8, Lines->height() / 2))));
        RunUntil([&] { return Lines->isChecked() != Before; });
        EXPECT_NE(Lines->isChecked(), Before) << "the dialog took no click beside the help";
        EXPECT_TRUE(Viewer.isVisible());
        // A click on a link of the help reaches the help beside the dialog.
        // The help is a window of its own: a window manager may have put
        // the program's windows over it, so the user brings it up first.
        ASSERT_TRUE(XDoTool({QStringLiteral("windowraise"), QString::number(Viewer.winId())}));
        ASSERT_TRUE(ClickAt(LinkPoint(Viewer, QStringLiteral("Inhalt der Hilfe"))));
        RunUntil([&Viewer] { return Viewer.CurrentUrl() == Viewer.ContentsUrl(); });
        EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl()) << "the help took no click beside the dialog";
        // With MV_SCREENSHOT_DIR set, the screen as the user sees it now.
        if (const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR"); !Folder.isEmpty())
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         Folder + QStringLiteral("/help-beside-dialog.png")});

        // Escape in the help closes the help, not the dialog.
        RunUntil([&Viewer] { return QApplication::activeWindow() == &Viewer; });
        ASSERT_TRUE(PressKey(QStringLiteral("Escape")));
        RunUntil([&Viewer] { return !Viewer.isVisible(); });
        EXPECT_FALSE(Viewer.isVisible());
        EXPECT_TRUE(D->isVisible());
        Done = true;
        ASSERT_TRUE(ClickAt(Sheet->BtnVerwerfen->mapToGlobal(Sheet->BtnVerwerfen->rect().center())));
        RunUntil([D] { return !D->isVisible(); });
        if (D->isVisible())
            D->done(QDialog::Rejected);
    }, 10000);
    Main->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    RunUntil([&] { return Done && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(Done);
    Viewer.close();
}
