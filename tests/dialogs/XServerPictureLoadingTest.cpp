// A large picture chosen in the picture dialog, on a real X server with a
// window manager: the picture is read, and made into what the picture
// object shows, on a worker while the dialog answers the keys the server
// delivers.
#include "common/FeldDialogKit.h"
#include "common/GalleryChoice.h"
#include "common/ModalWindow.h"
#include "common/PngBytes.h"
#include "common/Screenshot.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "pictures/TBild.h"
#include "pictures/gallery/GalleryProtocol.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// While it lives: Tab is pressed on the server's keyboard whenever the
// dialog reads or decodes a picture and no press is on its way, and the
// Tabs the application hands to a window while the dialog is at it are
// counted.
struct TKeysWhileLoading : QObject
{
    const TDlgBilder& Dialog;
    QProcess Keys;
    QTimer Poll;
    int Answered = 0;

    explicit TKeysWhileLoading(const TDlgBilder& D) : Dialog(D)
    {
        qApp->installEventFilter(this);
        Poll.setInterval(5);
        connect(&Poll, &QTimer::timeout, this, [this] {
            if (Dialog.Loading() && Keys.state() == QProcess::NotRunning) {
                if (Answered == 0 && qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                    SaveScreenshot(const_cast<TDlgBilder*>(&Dialog), QStringLiteral("picture-dialog-reading"));
                Keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab")});
            }
        });
        Poll.start();
    }
    ~TKeysWhileLoading() override
    {
        Poll.stop();
        Keys.waitForFinished();
        qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()
            && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Tab && Dialog.Loading())
            ++Answered;
        return false;
    }
};

bool XServerWithKeys()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

} // namespace

// "Bild-Datei ..." with a PNG of 12000 x 12000 pixels: Tabs pressed on the
// server's keyboard while the file is read are handled before the reading
// ends; then the dialog shows the picture's preview, and the picture at its
// own size is decoded only when needed.
TEST(XServerPictureLoading, TheDialogAnswersTheKeysWhileALargePictureIsRead)
{
    if (!XServerWithKeys())
        GTEST_SKIP() << "needs a real X server and xdotool (the test_dialogs_xserver run)";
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

    bool Chosen = false;
    int Answered = 0;
    {
        TKeysWhileLoading Keys(D);
        WhenShownOver(&D, [&](QDialog* Files) {
            Chosen = true;
            TypeFileName(Files, Path);
        });
        Click(D.BtnBQDatei);
        RunEventsUntil([&] { return Chosen && !D.Loading() && QApplication::activeModalWidget() == &D; }, 60000);
        Answered = Keys.Answered;
    }
    EXPECT_GT(Answered, 0);
    EXPECT_EQ(D.SourceSize(), QSize(12000, 12000));
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_LT(D.PreviewSource().width(), 12000);
    EXPECT_EQ(QColor(D.PreviewSource().pixel(10, 10)), QColor(30, 140, 200));
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        SaveScreenshot(&D, QStringLiteral("picture-dialog-read"));
    D.done(7);
    D.Finish(7);
}

// The same picture from the gallery: Tabs are handled while its preview is
// read after "Laden" and while "Übernehmen" decodes it whole and makes the
// bitmap the picture object shows, which then shows it without decoding or
// processing anything more.
TEST(XServerPictureLoading, TheDialogAnswersTheKeysWhileALargeGalleryPictureIsReadAndTaken)
{
    if (!XServerWithKeys())
        GTEST_SKIP() << "needs a real X server and xdotool (the test_dialogs_xserver run)";
    QTemporaryDir Dir;
    TTestGallery Gallery(Dir);
    ASSERT_TRUE(Gallery.Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    Gallery.Server->Publish({{QStringLiteral("Weite"), QStringLiteral("weite"),
                              {{5, QStringLiteral("Himmel"), 440, QColor(30, 140, 200), {40, 30}}}}});
    Gallery.Server->Serve(GalleryProtocol::PictureName(5) + GalleryProtocol::PictureSuffix,
                          TGalleryServer::PictureFile(PlainPng(12000, 12000, qRgb(30, 140, 200))));
    TBild Picture;
    TDlgBilder& D = OpenOnGalleryPage(Picture);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&D));

    int WhileRead = 0;
    {
        TKeysWhileLoading Keys(D);
        ASSERT_TRUE(ChooseTheOnlyPicture(D));
        RunEventsUntil([&] { return !D.Loading() && QApplication::activeModalWidget() == &D; }, 60000);
        WhileRead = Keys.Answered;
    }
    EXPECT_GT(WhileRead, 0);
    EXPECT_EQ(D.SourceSize(), QSize(12000, 12000));
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_EQ(QColor(D.PreviewSource().pixel(10, 10)), QColor(30, 140, 200));

    int WhileTaken = 0;
    {
        TKeysWhileLoading Keys(D);
        Click(D.BtnUebernehmen);
        RunEventsUntil([&] { return !D.Loading() && !D.isVisible(); }, 120000);
        WhileTaken = Keys.Answered;
    }
    EXPECT_GT(WhileTaken, 0);
    ASSERT_TRUE(D.Finish(D.result()));
    ASSERT_TRUE(Picture.Image);
    ASSERT_TRUE(Picture.Image->HasBitmap());
    EXPECT_EQ(Picture.Image->Processed().size(), QSize(12000, 12000));
    EXPECT_EQ(QColor(Picture.Image->Processed().pixel(11999, 11999)), QColor(30, 140, 200));
}
