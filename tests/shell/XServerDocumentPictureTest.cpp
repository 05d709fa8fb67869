// A layout document holding a large picture, opened on a real X server with
// a window manager: reading it takes the picture's size from its head, the
// page view's first drawing has a worker decode the picture and shows its
// place meanwhile, and the keys the server delivers are handled until the
// page view shows the picture.
#include "FieldPageFixture.h"
#include "common/PngBytes.h"
#include "common/Screenshot.h"
#include "document/TFeldBild.h"
#include "pictures/TBild.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// While it lives: Tab is pressed on the server's keyboard whenever the
// picture is not made yet and no press is on its way, and the Tabs the
// application hands to a window meanwhile are counted.
struct TKeysUntilMade : QObject
{
    std::function<bool()> Waiting;
    QProcess Keys;
    QTimer Poll;
    int Answered = 0;

    explicit TKeysUntilMade(std::function<bool()> W) : Waiting(std::move(W))
    {
        qApp->installEventFilter(this);
        Poll.setInterval(5);
        connect(&Poll, &QTimer::timeout, this, [this] {
            if (Waiting() && Keys.state() == QProcess::NotRunning)
                Keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab")});
        });
        Poll.start();
    }
    ~TKeysUntilMade() override
    {
        Poll.stop();
        Keys.waitForFinished();
        qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && Watched->isWindowType()
            && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Tab && Waiting())
            ++Answered;
        return false;
    }
};

using XServerDocumentPicture = TFieldPageFixture;

} // namespace

// A document with a PNG of 12000 x 12000 pixels in a picture field is saved
// and opened again: once it is read, Tabs pressed on the server's keyboard
// are handled while the picture is not made yet, and the page view then
// shows it in the field.
TEST_F(XServerDocumentPicture, ThePageViewAnswersTheKeysWhileALargePictureOfAnOpenedDocumentIsMade)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    ShowSheet(100);
    auto* Made = Place(std::make_unique<TFeldBild>(Main->CurrentBereich(), View(), 100, 100), 600, 400);
    Made->Bild->LoadStream(PlainPng(12000, 12000, qRgb(30, 140, 200)));
    const QString Base = Dir.filePath(QStringLiteral("Riesenbild"));
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    Main->NewDocument();

    Main->show();
    Main->raise();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = dynamic_cast<TFeldBild*>(List().Items(0));
    ASSERT_NE(Feld, nullptr);
    const auto NotMade = [Feld] { return !Feld->Bild->Image || !Feld->Bild->Image->HasBitmap(); };
    // The picture's place is laid out by the size its head declares.
    EXPECT_EQ(Feld->BildRect.width(), Feld->BildRect.height());
    int Answered = 0;
    {
        TKeysUntilMade Keys(NotMade);
        View()->InvalidatePage();
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR") && NotMade())
            SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-grosses-bild-kommt"));
        QElapsedTimer Clock;
        Clock.start();
        while (NotMade() && Clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Answered = Keys.Answered;
    }
    EXPECT_GT(Answered, 0);
    ASSERT_FALSE(NotMade());
    EXPECT_EQ(Feld->Bild->Image->Processed().size(), QSize(12000, 12000));
    const QImage Shot = SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-grosses-bild"));
    const QImage Page = View()->grab().toImage();
    const QPointF Centre = Feld->BildRect.center();
    const QPoint Px = View()->PageMapping().map(Centre.toPoint());
    ASSERT_TRUE(Page.rect().contains(Px));
    EXPECT_EQ(QColor(Page.pixel(Px)), QColor(30, 140, 200));
}
