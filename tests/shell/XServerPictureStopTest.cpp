// A large picture dropped on the page or pasted, and a picture pasted in the
// picture dialog, broken off as the user does it on a real X server with a
// window manager: "Abbrechen" of the status window, Escape in it, or the
// close of the main window. The work stops soon, nothing is added, and the
// program goes on: the page takes the next drop, and a close asked for
// meanwhile asks "Änderungen speichern?".
#include "FieldPageFixture.h"
#include "common/ModalWindow.h"
#include "common/WindowManagerClose.h"
#include "common/PngBytes.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldBild.h"
#include "document/TUndoList.h"
#include "foundation/runtime/TLongOperation.h"
#include "pictures/TBild.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>


namespace {

// Runs xdotool with Arguments and waits until it has ended.
void Xdotool(const QStringList& Arguments)
{
    QProcess P;
    P.start(QStringLiteral("xdotool"), Arguments);
    ASSERT_TRUE(P.waitForFinished(10000)) << Arguments.join(QLatin1Char(' ')).toStdString();
}

// How the user breaks the work off.
enum class TStop
{
    Abbrechen, // a click on the status window's "Abbrechen"
    Escape,    // Escape in the status window
    Close,     // the main window's close through the window manager
};

const char* StopName(TStop Stop)
{
    switch (Stop) {
    case TStop::Abbrechen: return "Abbrechen";
    case TStop::Escape: return "Escape";
    case TStop::Close: return "Schließen";
    }
    return "";
}

struct XServerPictureStop : TFieldPageFixture
{
    QString BigPicture;
    QString SmallPicture;
    QByteArray BigPng;

    void SetUp() override
    {
        TFieldPageFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        ShowSheet(100);
        BigPng = PlainPng(12000, 12000, qRgb(30, 140, 200));
        BigPicture = Dir.filePath(QStringLiteral("riesig.png"));
        SmallPicture = Dir.filePath(QStringLiteral("klein.png"));
        for (const auto& [Path, Bytes] :
             {std::pair{BigPicture, BigPng}, std::pair{SmallPicture, PlainPng(40, 30, qRgb(200, 40, 40))}}) {
            QFile File(Path);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(Bytes);
        }
        Main->show();
        Main->raise();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        RunUntil([this] { return Main->geometry().top() - Main->frameGeometry().top() > 4; });
        View()->setFocus();
    }

    void Drop(const QStringList& Files, int X, int Y)
    {
        ASSERT_TRUE(DropFilesAt(View(), Files, View()->PageMapping().map(QPoint(X, Y))));
    }

    // Runs Act, which starts the long work and returns when it has ended;
    // once the status window shows, breaks the work off as Stop says.
    // Returns the time from the stop to Act's return (ms) and the titles of
    // the windows that asked something afterwards (each answered with
    // "Abbrechen", so that the program stays).
    std::pair<qint64, QStringList> BreakOff(TStop Stop, const std::function<void()>& Act)
    {
        QElapsedTimer Since, Showing;
        bool Sent = false;
        bool Clicked = false;
        QStringList Asked;
        QTimer Driver;
        QObject::connect(&Driver, &QTimer::timeout, [&] {
            TFrmStatus* Status = StatusWindow();
            if (auto* Shown = qobject_cast<QDialog*>(QApplication::activeModalWidget()); Shown && Shown->isVisible()) {
                Asked << Shown->windowTitle();
                Shown->reject();
                return;
            }
            if (Sent || !Status->Shown() || !Status->isVisible() || !Status->windowHandle()
                || !Status->windowHandle()->isExposed())
                return;
            // A key goes to the window that holds the focus: the status
            // window, once the window manager has given it; after a second
            // without, a click into it gives it.
            if (Stop == TStop::Escape && QGuiApplication::focusWindow() != Status->windowHandle()) {
                if (!Showing.isValid())
                    Showing.start();
                if (Showing.elapsed() > 1000 && !Clicked) {
                    Clicked = true;
                    const QPoint At = Status->mapToGlobal(QPoint(10, 10));
                    Xdotool({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
                }
                return;
            }
            Sent = true;
            Since.start();
            switch (Stop) {
            case TStop::Abbrechen: {
                const QPoint At = Status->CancelButton()->mapToGlobal(Status->CancelButton()->rect().center());
                Xdotool({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
                break;
            }
            case TStop::Escape:
                Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
                break;
            case TStop::Close:
                WindowManagerClose(Main.get());
                break;
            }
        });
        Driver.start(10);
        Act();
        const qint64 Stopped = Sent ? Since.elapsed() : -1;
        // A close asked for meanwhile is asked again now.
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < (Stop == TStop::Close ? 2000 : 300) && Asked.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Driver.stop();
        EXPECT_TRUE(Sent) << "the status window did not show";
        return {Stopped, Asked};
    }
};

} // namespace

// The 12000 x 12000 PNG dropped on the page, pasted as another program's
// PNG and pasted as a copied file, each broken off by "Abbrechen", Escape
// and the main window's close: the work stops, no field and no undo step
// is added, the status window has gone, a close asks "Änderungen
// speichern?" (cancelled here), and the page then takes a small picture.
TEST_F(XServerPictureStop, AbbrechenEscapeAndClosingStopALargePictureAndTheProgramGoesOn)
{
    QAction* Paste = Main->Action(QStringLiteral("AcEditPasteBild"));
    struct TCase
    {
        const char* Name;
        std::function<void()> Act;
    };
    const TCase Cases[] = {
        {"abgelegt", [&] { Drop({BigPicture}, 200, 150); }},
        {"eingefügt",
         [&] {
             auto* Data = new QMimeData;
             Data->setData(QStringLiteral("image/png"), BigPng);
             QApplication::clipboard()->setMimeData(Data);
             RunUntil([Paste] { return Paste->isEnabled(); });
             Paste->trigger();
         }},
        {"Datei eingefügt",
         [&] {
             auto* Data = new QMimeData;
             Data->setUrls({QUrl::fromLocalFile(BigPicture)});
             QApplication::clipboard()->setMimeData(Data);
             RunUntil([Paste] { return Paste->isEnabled(); });
             Paste->trigger();
         }},
    };
    for (const TCase& C : Cases)
        for (const TStop Stop : {TStop::Abbrechen, TStop::Escape, TStop::Close}) {
            SCOPED_TRACE(std::string(C.Name) + ", " + StopName(Stop));
            Main->SetDocumentModified(true);
            const int Before = List().Count();
            const int Undos = Main->Undo()->Count();
            const auto [StoppedMs, Asked] = BreakOff(Stop, C.Act);
            std::printf("%s, %s: ended %lld ms after the stop\n", C.Name, StopName(Stop),
                        static_cast<long long>(StoppedMs));
            ASSERT_EQ(List().Count(), Before);
            ASSERT_EQ(Main->Undo()->Count(), Undos);
            EXPECT_FALSE(StatusWindow()->Shown());
            EXPECT_FALSE(TLongOperation::Running());
            if (Stop == TStop::Close)
                EXPECT_EQ(Asked, QStringList{QStringLiteral("Änderungen speichern?")});
            else
                EXPECT_TRUE(Asked.isEmpty()) << Asked.join(u',').toStdString();
            EXPECT_TRUE(Main->isVisible());
            // The program goes on: a small picture dropped becomes a field,
            // which Undo takes away again.
            Drop({SmallPicture}, 600, 150);
            ASSERT_EQ(List().Count(), Before + 1);
            EXPECT_EQ(dynamic_cast<TFeldBild*>(List().Items(Before))->Bild->DateiName, QStringLiteral("klein.png"));
            Main->Action(QStringLiteral("AcEditUndo"))->trigger();
            ASSERT_EQ(List().Count(), Before);
        }
    QApplication::clipboard()->clear();
    Main->SetDocumentModified(false);
}
