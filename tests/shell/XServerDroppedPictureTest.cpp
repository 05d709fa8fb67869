// A large picture dropped on the page view of the main window or pasted
// from the clipboard, on a real X server with a window manager: the picture
// is decoded on a worker while the program answers the keys the server
// delivers, no command runs inside the drop or the paste, and the new
// field then shows the picture.
#include "FieldPageFixture.h"
#include "common/ModalWindow.h"
#include "common/PngBytes.h"
#include "common/Screenshot.h"
#include "document/TFeldBild.h"
#include "document/TFeldFlaeche.h"
#include "document/TUndoList.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/TLongOperation.h"
#include "pictures/TBild.h"
#include "shell/TFrmStatus.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// While it lives and Busy holds: keys are pressed on the server's keyboard,
// one after the other (Ctrl+N, which would start a new document, and Tab),
// and the presses that reach a window of the program (seen before any
// filter of the program) are counted, with the longest time from a press's
// start to its arrival. Dialogs that open meanwhile are noted.
struct TKeysWhileBusy : QObject
{
    std::function<bool()> Busy;
    QProcess Keys;
    QTimer Poll;
    QElapsedTimer Sent;
    bool Waiting = false;
    int Pressed = 0;
    int Answered = 0;
    qint64 LongestMs = 0;
    QStringList Opened;

    explicit TKeysWhileBusy(std::function<bool()> B) : Busy(std::move(B))
    {
        Poll.setInterval(5);
        connect(&Poll, &QTimer::timeout, this, [this] {
            if (!Busy())
                return;
            // (The status window with "Abbrechen" is the work's own.)
            if (QWidget* Modal = QApplication::activeModalWidget(); Modal && Modal != StatusWindow())
                Opened << Modal->windowTitle();
            // Installed (again) while the work runs, so that it sees the
            // input before the filter of the long operation.
            qApp->installEventFilter(this);
            if (Waiting || Keys.state() != QProcess::NotRunning)
                return;
            Waiting = true;
            ++Pressed;
            Sent.start();
            Keys.start(QStringLiteral("xdotool"),
                       {QStringLiteral("key"), Pressed % 2 ? QStringLiteral("ctrl+n") : QStringLiteral("Tab")});
        });
        Poll.start();
    }
    ~TKeysWhileBusy() override
    {
        Poll.stop();
        Keys.waitForFinished();
        // The last press reaches the program.
        QElapsedTimer Clock;
        Clock.start();
        while (Waiting && Clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* Receiver, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
            return false;
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (!Waiting || (Key != Qt::Key_N && Key != Qt::Key_Tab))
            return false;
        if (!Busy()) {
            // A press that arrives once the work has ended was meant for the
            // time it ran: it is taken here, so that no command runs after
            // the test.
            if (Event->type() == QEvent::ShortcutOverride) {
                Event->accept();
            } else if (Receiver->isWindowType()) {
                Waiting = false;
            }
            return true;
        }
        if (Event->type() == QEvent::KeyPress && Receiver->isWindowType() && Event->spontaneous()) {
            ++Answered;
            LongestMs = std::max(LongestMs, Sent.elapsed());
            Waiting = false;
        }
        return false;
    }
};

struct XServerDroppedPicture : TFieldPageFixture
{
    QString BigPicture;
    // The colour of the large picture.
    const QRgb Colour = qRgb(30, 140, 200);

    void SetUp() override
    {
        TFieldPageFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        ShowSheet(100);
        BigPicture = Dir.filePath(QStringLiteral("riesig.png"));
        QFile File(BigPicture);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(PlainPng(12000, 12000, Colour));
        File.close();
        Main->show();
        Main->raise();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        View()->setFocus();
    }

    // Runs Act while the keys are pressed, as long as Act runs and the
    // program decodes; checks that keys were answered meanwhile, that none
    // started a command and that no dialog opened.
    void WhileTheUserTypes(const QString& What, const std::function<void()>& Act)
    {
        TLayoutDocument* Document = &Main->Document();
        bool Acting = false;
        {
            TKeysWhileBusy Keys([&Acting] { return Acting && TLongOperation::Running(); });
            Acting = true;
            Act();
            Acting = false;
            EXPECT_GT(Keys.Answered, 0) << What.toStdString() << ": no key was answered while the picture was decoded";
            EXPECT_TRUE(Keys.Opened.isEmpty()) << Keys.Opened.join(u',').toStdString();
            RecordProperty((What + QStringLiteral("_LongestKeyMs")).toStdString(), int(Keys.LongestMs));
            std::printf("%s: %d keys answered while decoding, the longest after %lld ms\n",
                        What.toUtf8().constData(), Keys.Answered, static_cast<long long>(Keys.LongestMs));
        }
        // The keys refused meanwhile do not run afterwards either.
        QTest::qWait(200);
        EXPECT_EQ(&Main->Document(), Document);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Drops the files on the page view at the pixel of the model point.
    void Drop(const QStringList& Files, int X, int Y)
    {
        ASSERT_TRUE(DropFilesAt(View(), Files, View()->PageMapping().map(QPoint(X, Y))));
    }

    // Waits until the page view has made the field's picture, then checks
    // that it shows the picture's colour in the middle of the picture.
    void ExpectShown(TFeldBild* Feld, const QString& Shot)
    {
        ASSERT_NE(Feld, nullptr);
        ASSERT_TRUE(Feld->HasBild());
        const auto Made = [Feld] { return Feld->Bild->Image && Feld->Bild->Image->HasBitmap(); };
        QElapsedTimer Clock;
        Clock.start();
        while (!Made() && Clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(Made());
        EXPECT_EQ(Feld->Bild->Image->Processed().size(), QSize(12000, 12000));
        View()->repaint();
        SaveScreenshot(Main.get(), Shot);
        const QImage Page = View()->grab().toImage();
        const QPoint Px = View()->PageMapping().map(Feld->BildRect.center().toPoint());
        ASSERT_TRUE(Page.rect().contains(Px));
        EXPECT_EQ(QColor(Page.pixel(Px)), QColor(Colour));
    }
};

} // namespace

// A PNG of 12000 x 12000 pixels dropped on the page: the keys are answered
// while it is decoded; the new field holds the picture with its own undo
// step, and the page view shows it.
TEST_F(XServerDroppedPicture, KeysAreAnsweredWhileADroppedLargePictureIsDecoded)
{
    WhileTheUserTypes(QStringLiteral("drop"), [&] { Drop({BigPicture}, 200, 150); });
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = dynamic_cast<TFeldBild*>(List().Items(0));
    ASSERT_NE(Feld, nullptr);
    EXPECT_EQ(Feld->Bild->DateiName, QStringLiteral("riesig.png"));
    EXPECT_EQ(Feld->Bild->Ausschnitt, (TAusschnitt{0, 0, 12000, 12000}));
    EXPECT_FLOAT_EQ(Feld->Width, 500);
    EXPECT_EQ(Main->Undo()->Count(), 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Bildfeld"));
    EXPECT_EQ(Main->CurrentFeld(), Feld);
    ExpectShown(Feld, QStringLiteral("hauptfenster-grosses-bild-abgelegt"));

    // Dropped on a filled area field and confirmed, it becomes the field's
    // fill.
    TFeldFlaeche* Area = AddArea(800, 150, 400, 300, 0xFF00FF00u);
    Main->SetCurrentFeld(Area);
    WhenShown([](QDialog* W) {
        for (QPushButton* B : W->findChildren<QPushButton*>())
            if (B->text().remove(QLatin1Char('&')) == QLatin1String("Ja")) {
                B->click();
                return;
            }
        ADD_FAILURE() << "no button Ja";
        W->done(QDialog::Rejected);
    });
    WhileTheUserTypes(QStringLiteral("fill"), [&] { Drop({BigPicture}, 900, 250); });
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Füllung durch Bild ersetzt"));
    auto* Fill = dynamic_cast<TFillImage*>(Area->Fuellung->FirstLayer());
    ASSERT_NE(Fill, nullptr);
    EXPECT_EQ(Fill->Picture().DateiName, QStringLiteral("riesig.png"));
    EXPECT_EQ(Fill->Picture().Ausschnitt, (TAusschnitt{0, 0, 12000, 12000}));
}

// The same picture pasted with "Bild aus Zwischenablage einfügen", as
// another program's PNG and as a copied file: the keys are answered while
// it is decoded, and the new field shows it.
TEST_F(XServerDroppedPicture, KeysAreAnsweredWhileAPastedLargePictureIsDecoded)
{
    QFile File(BigPicture);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Png = File.readAll();
    QAction* Paste = Main->Action(QStringLiteral("AcEditPasteBild"));
    struct TCase
    {
        const char* Name;
        std::function<QMimeData*()> Offer;
        const char* DateiName;
    };
    const TCase Cases[] = {
        {"bytes",
         [&] {
             auto* Data = new QMimeData;
             Data->setData(QStringLiteral("image/png"), Png);
             return Data;
         },
         "(über Zwischenablage)"},
        {"file",
         [&] {
             auto* Data = new QMimeData;
             Data->setUrls({QUrl::fromLocalFile(BigPicture)});
             return Data;
         },
         "riesig.png"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Before = List().Count();
        const int Undos = Main->Undo()->Count();
        QApplication::clipboard()->setMimeData(C.Offer());
        RunUntil([Paste] { return Paste->isEnabled(); });
        ASSERT_TRUE(Paste->isEnabled());
        WhileTheUserTypes(QStringLiteral("paste-%1").arg(QLatin1String(C.Name)), [&] { Paste->trigger(); });
        ASSERT_EQ(List().Count(), Before + 1);
        auto* Feld = dynamic_cast<TFeldBild*>(List().Items(Before));
        ASSERT_NE(Feld, nullptr);
        EXPECT_EQ(Feld->Bild->DateiName, QString::fromUtf8(C.DateiName));
        EXPECT_EQ(Main->Undo()->Count(), Undos + 1);
        ExpectShown(Feld, QStringLiteral("hauptfenster-grosses-bild-eingefuegt-%1").arg(QLatin1String(C.Name)));
    }
    QApplication::clipboard()->clear();
}
