// A large picture chosen in the picture dialog, on a real X server with a
// window manager: the picture is read on a worker while the dialog answers
// the keys the server delivers.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/PngBytes.h"
#include "common/Screenshot.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "pictures/TBild.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Notes the first Tab the application hands to a window and whether the
// dialog was reading a picture then.
struct TTabWatch : QObject
{
    const TDlgBilder* Dialog = nullptr;
    bool Seen = false;
    bool WhileLoading = false;

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (!Seen && Event->type() == QEvent::KeyPress && Watched->isWidgetType()
            && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Tab) {
            Seen = true;
            WhileLoading = Dialog->Loading();
        }
        return false;
    }
};

} // namespace

// "Bild-Datei ..." with a PNG of 12000 x 12000 pixels: a Tab pressed on
// the server's keyboard while the file is read is handled before the
// reading ends; then the dialog shows the picture's preview, and the picture
// at its own size is decoded only when needed.
TEST(XServerPictureLoading, TheDialogAnswersTheKeysWhileALargePictureIsRead)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_dialogs_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("riesig.png"));
    {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(PlainPng(12000, 12000, qRgb(30, 140, 200)));
    }
    TBildInfo Picture;
    TDlgBilder& D = TDlgBilder::Instance();
    D.Open(&Picture, true);
    D.show();
    D.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&D));

    TTabWatch Watch;
    Watch.Dialog = &D;
    qApp->installEventFilter(&Watch);
    // Once the reading has begun, the server's keyboard presses Tab.
    QProcess Keys;
    QTimer Poll;
    Poll.setInterval(5);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (D.Loading() && Keys.state() == QProcess::NotRunning && !Watch.Seen) {
            Poll.stop();
            if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                SaveScreenshot(&D, QStringLiteral("picture-dialog-reading"));
            Keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab")});
        }
    });
    Poll.start();
    bool Chosen = false;
    WhenShownOver(&D, [&](QDialog* Files) {
        Chosen = true;
        TypeFileName(Files, Path);
    });
    Click(D.BtnBQDatei);
    RunEventsUntil([&] { return Chosen && !D.Loading() && QApplication::activeModalWidget() == &D; }, 60000);
    Keys.waitForFinished();
    qApp->removeEventFilter(&Watch);

    EXPECT_TRUE(Watch.Seen);
    EXPECT_TRUE(Watch.WhileLoading);
    EXPECT_EQ(D.SourceSize(), QSize(12000, 12000));
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_LT(D.PreviewSource().width(), 12000);
    EXPECT_EQ(QColor(D.PreviewSource().pixel(10, 10)), QColor(30, 140, 200));
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        SaveScreenshot(&D, QStringLiteral("picture-dialog-read"));
    D.done(7);
    D.Finish(7);
}
