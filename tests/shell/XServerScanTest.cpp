// A long scan in the picture dialog (200 x 200 mm at 600 dpi from SANE's
// test backend) on a real X server with a window manager: the user stops it
// with a click on the status window's "Abbrechen", with Escape, and with
// Alt+F4 (which the window manager gives to the status window) followed by
// a click on the main window's close button. Each time the scan stops, the
// dialog keeps its picture and takes the user's input again; at the end
// Escape closes it without a change.
#include "MainWindowFixture.h"
#include "common/SaneTestSupport.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "pictures/TBild.h"
#include "platform/scanner/TTwain32.h"
#include "shell/TFrmStatus.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The scanner of this program run sees only the backends a test names.
[[maybe_unused]] const bool SanePrivate = TSaneConfig::UsePrivateFolder();

// Runs xdotool with Arguments and waits until it has ended.
void SendXInput(const QStringList& Arguments)
{
    QProcess P;
    P.start(QStringLiteral("xdotool"), Arguments);
    ASSERT_TRUE(P.waitForFinished(10000)) << Arguments.join(QLatin1Char(' ')).toStdString();
}

// A click of the left button at the global point.
QStringList PressAt(const QPoint& Global)
{
    return {QStringLiteral("mousemove"), QString::number(Global.x()), QString::number(Global.y()),
            QStringLiteral("click"), QStringLiteral("1")};
}

QStringList PressOn(const QWidget* W)
{
    return PressAt(W->mapToGlobal(W->rect().center()));
}

struct XServerScan : TMainWindowFixture
{
};

} // namespace

TEST_F(XServerScan, AbbrechenEscapeAndAltF4StopALongScanAndTheDialogGoesOn)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    FreeSharedTwain();
    TSaneConfig Sane("test\n", "mode Color\ndepth 8\nthree-pass false\n", "resolution 600.0\nbr_x 200.0\nbr_y 200.0\n");
    CreateSharedTwain(QStringLiteral("Mervalo"));
    ASSERT_FALSE(SharedTwain().GetSources().isEmpty());

    QImage Red(160, 100, QImage::Format_RGB32);
    Red.fill(Qt::red);
    const QString File = Dir.filePath(QStringLiteral("rot.png"));
    ASSERT_TRUE(Red.save(File));
    TBild Picture;
    ASSERT_TRUE(Picture.LoadBildFile(File));
    const QString Name = Picture.DateiName;

    Main->SetDocumentModified(true);
    Main->show();
    Main->raise();
    Main->activateWindow();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });
    RunUntil([M] { return M->geometry().top() - M->frameGeometry().top() > 4; });
    const QRect Frame = Main->frameGeometry();
    const int TitleHeight = Main->geometry().top() - Frame.top();
    ASSERT_GT(TitleHeight, 4) << "the window has no title bar";
    const QPoint CloseButton(Frame.right() - TitleHeight / 2, Frame.top() + TitleHeight / 2);

    const QStringList Ways = {QStringLiteral("Abbrechen"), QStringLiteral("Escape"), QStringLiteral("Alt+F4")};
    enum { Opening, Scanning, Stopping, Closing } Phase = Opening;
    int Round = 0;
    QElapsedTimer Clock, Stop;
    Clock.start();
    QList<int> Percents;
    QStringList Sources, Others;
    TDlgBilder& D = TDlgBilder::Instance();
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        TFrmStatus* S = StatusWindow();
        ASSERT_NE(S, nullptr);
        // Any other modal window (a message, the question to save) is noted
        // and left with its cancelling choice.
        if (auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget()); W && W != &D && W->isVisible()) {
            Others << W->windowTitle();
            W->done(QDialog::Rejected);
            return;
        }
        if (Clock.elapsed() > 90000) {
            QWidget* Active = QApplication::activeWindow();
            ADD_FAILURE() << "stuck in round " << Round << " at phase " << int(Phase) << "; status window shown "
                          << S->Shown() << ", visible " << S->isVisible() << ", text \"" << S->Text().toStdString()
                          << "\", " << S->ShownPercent() << " %; active window: "
                          << (Active ? Active->metaObject()->className() : "none") << " \""
                          << (Active ? Active->windowTitle().toStdString() : std::string()) << "\"";
            Driver.stop();
            // A scan that still runs is stopped, so that the dialog can end.
            if (S->Shown() && S->CancelButton()->isVisible())
                S->CancelButton()->click();
            D.done(QDialog::Rejected);
            return;
        }
        const bool Ready = D.isVisible() && QApplication::activeModalWidget() == &D && QApplication::activeWindow() == &D;
        switch (Phase) {
        case Opening:
            if (!Ready) {
                // The dialog is the window the user works in again.
                if (D.isVisible() && QApplication::activeModalWidget() == &D && !QApplication::activeWindow())
                    D.activateWindow();
                return;
            }
            if (Round == Ways.size()) {
                // The dialog answers its keys again: Escape closes it.
                Phase = Closing;
                SendXInput({QStringLiteral("key"), QStringLiteral("Escape")});
                return;
            }
            Sources << D.TxtBQDatei->text();
            Phase = Scanning;
            SendXInput(PressOn(D.BtnBQScanner));
            return;
        case Scanning:
            if (!S->Shown() || !S->isVisible() || S->Text() != QStringLiteral("Einscannen ...") || S->ShownPercent() <= 0
                || QApplication::activeWindow() != S)
                return;
            Percents << S->ShownPercent();
            Phase = Stopping;
            Stop.start();
            if (Ways[Round] == QLatin1String("Abbrechen")) {
                SendXInput(PressOn(S->CancelButton()));
            } else if (Ways[Round] == QLatin1String("Escape")) {
                SendXInput({QStringLiteral("key"), QStringLiteral("Escape")});
            } else {
                SendXInput({QStringLiteral("key"), QStringLiteral("alt+F4")});
                SendXInput(PressAt(CloseButton));
            }
            return;
        case Stopping:
            if (S->Shown())
                return;
            std::printf("[          ] %s at %d %%: the status window went %lld ms after the input was sent\n",
                        qPrintable(Ways[Round]), int(Percents.back()), static_cast<long long>(Stop.elapsed()));
            ++Round;
            Phase = Opening;
            return;
        case Closing:
            return;
        }
    });
    Driver.start(10);
    const bool Taken = TDlgBilder::Execute(&Picture, true);
    Driver.stop();

    EXPECT_EQ(Round, Ways.size());
    // The dialog closed at the Escape sent to it.
    EXPECT_EQ(Phase, Closing);
    EXPECT_FALSE(Taken);
    ASSERT_EQ(Percents.size(), Ways.size());
    for (int P : Percents)
        EXPECT_LT(P, 100);
    // Before every round the dialog still showed its picture, never a scan.
    for (const QString& Shown : Sources)
        EXPECT_TRUE(Shown.endsWith(Name)) << Shown.toStdString();
    EXPECT_EQ(Picture.DateiName, Name);
    // A close that reached the main window is answered as usual once the
    // dialog has closed, with the question to save.
    EXPECT_TRUE(Others.isEmpty() || Others == QStringList{QStringLiteral("Änderungen speichern?")})
        << Others.join(u',').toStdString();
    FreeSharedTwain();
}
