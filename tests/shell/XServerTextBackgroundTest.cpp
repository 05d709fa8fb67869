// The text background "Fläche" set through the text field's dialog on a
// track list of 40 lines in the booklet sheet, as a real X server delivers
// the clicks (run under xvfb-run with the xcb platform and a window manager;
// xdotool clicks and turns the wheel): the dialog's "Schrifteffekte" page,
// its "Texthintergrund" tab, "Fläche:" and "Übernehmen", then the page view
// scrolled down and back (the wheel with Ctrl). The longest pause of the interface at every step
// is printed (bench_fieldvalues measures the drawing), and the page view
// shows after the scroll back exactly what it showed before it.
#include "MainWindowFixture.h"
#include "controls/ImageButtons.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldText.h"
#include "text/TSchriftInfo.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The longest time between two ticks of a 10 ms timer while it lives: how
// long the interface was held at most.
struct TPauses : QObject
{
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 Longest = 0;
    TPauses()
    {
        Clock.start();
        connect(&Timer, &QTimer::timeout, this, [this] { Longest = std::max(Longest, Clock.restart()); });
        Timer.start(10);
    }
};

struct XServerTextBackground : TMainWindowFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        UseKinds({skBooklet});
        Main->move(0, 0);
        Main->show();
        Main->raise();
        Main->activateWindow();
        TFrmMain* M = Main.get();
        RunUntil([M] { return QApplication::activeWindow() == M; });
        RunUntil([M] { return M->windowHandle() && !M->windowHandle()->frameMargins().isNull(); });
        QTest::qWait(200);
    }

    // Runs xdotool with the words of Commands while the program's events go
    // on; then events for 150 ms more. The longest pause of the interface
    // meanwhile, in ms.
    qint64 Xdo(const QString& Commands)
    {
        TPauses Pauses;
        QProcess Tool;
        Tool.start(QStringLiteral("xdotool"), Commands.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        EXPECT_TRUE(Tool.waitForStarted());
        QElapsedTimer Clock;
        Clock.start();
        while (Tool.state() != QProcess::NotRunning && Clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(Tool.state(), QProcess::NotRunning) << Commands.toStdString();
        EXPECT_EQ(Tool.exitCode(), 0) << Commands.toStdString();
        QElapsedTimer Wait;
        Wait.start();
        while (Wait.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Pauses.Longest;
    }

    // A click in the middle of Rect of Widget.
    qint64 ClickAt(QWidget* Widget, const QRect& Rect)
    {
        const QPoint P = Widget->mapToGlobal(Rect.center());
        if (QCursor::pos() == P)
            return Xdo(QStringLiteral("click 1"));
        return Xdo(QStringLiteral("mousemove --sync %1 %2 click 1").arg(P.x()).arg(P.y()));
    }
    qint64 Click(QWidget* Widget) { return ClickAt(Widget, Widget->rect()); }

    // The wheel turned Steps notches over the page view with Ctrl held,
    // which scrolls it (down: 5, up: 4).
    qint64 Wheel(int Button, int Steps)
    {
        // A move to where the pointer stands already never ends with
        // --sync: the pointer is moved there once.
        const QPoint P = Main->PageView()->mapToGlobal(Main->PageView()->rect().center());
        if (QCursor::pos() != P)
            Xdo(QStringLiteral("mousemove --sync %1 %2").arg(P.x()).arg(P.y()));
        return Xdo(QStringLiteral("keydown ctrl click --repeat %1 --delay 80 %2 keyup ctrl").arg(Steps).arg(Button));
    }

    // The page view as the screen shows it, once its paints have settled.
    QImage Shown()
    {
        QTest::qWait(300);
        return Main->PageView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

void Print(const char* Step, qint64 Ms)
{
    std::printf("[ %s ] longest pause of the interface: %lld ms\n", Step, static_cast<long long>(Ms));
}

} // namespace

TEST_F(XServerTextBackground, FlaecheOnFortyLinesSetInTheDialogAndThePageScrolledBackShowsTheSame)
{
    // A track list of 40 lines over the booklet's page.
    auto Made = std::make_unique<TFeldText>(Main->CurrentBereich(), Main->PageView()->Preview(), 50, 50);
    QStringList Lines;
    for (int I = 1; I <= 40; ++I)
        Lines << QStringLiteral("%1. Titel der Aufnahme Nummer %1").arg(I);
    Made->SetText(Lines.join(QLatin1Char('\n')));
    Made->BereichsSchrift = false;
    Made->Font->SetSize(7);
    Made->SetWidth(1100);
    Made->SetHeight(1100);
    Made->IsNew = false;
    Made->UpdateGeometry();
    auto* Field = static_cast<TFeldText*>(List().AddFeld(std::move(Made)));
    Main->SetCurrentFeld(Field);
    Main->UpdateActions();
    Main->PageView()->InvalidatePage();
    QTest::qWait(300);

    bool Opened = false;
    WhenShown(
        [&](QDialog* D) {
            auto* Dialog = qobject_cast<TDlgFeldText*>(D);
            ASSERT_NE(Dialog, nullptr);
            Opened = true;
            D->activateWindow();
            RunUntil([D] { return QApplication::activeWindow() == D; });
            QTest::qWait(200);
            QTabBar* Pages = Dialog->PageControl1->tabBar();
            int Effects = -1;
            for (int I = 0; I < Pages->count(); ++I)
                if (Pages->tabText(I).remove(QLatin1Char('&')) == QStringLiteral("Schrifteffekte"))
                    Effects = I;
            ASSERT_GE(Effects, 0);
            Print("Schrifteffekte", ClickAt(Pages, Pages->tabRect(Effects)));
            ASSERT_EQ(Dialog->PageControl1->currentIndex(), Effects);
            TFraSchriftEffekte* Frame = Dialog->FraSchriftEffekte;
            QTabBar* Tabs = Frame->PCSchriftEffekte->tabBar();
            int Back = -1;
            for (int I = 0; I < Tabs->count(); ++I)
                if (Tabs->tabText(I).remove(QLatin1Char('&')) == QStringLiteral("Texthintergrund"))
                    Back = I;
            ASSERT_GE(Back, 0);
            Print("Texthintergrund", ClickAt(Tabs, Tabs->tabRect(Back)));
            QRadioButton* Flaeche = Frame->RBHintergrund[3];
            ASSERT_EQ(Flaeche->text().remove(QLatin1Char('&')), QStringLiteral("Fläche:"));
            ASSERT_TRUE(Flaeche->isVisible());
            // The button's own mark: a click on the text alone also checks it.
            Print("Fläche:", ClickAt(Flaeche, QRect(Flaeche->rect().topLeft(), QSize(14, Flaeche->height()))));
            EXPECT_TRUE(Flaeche->isChecked());
            // The dialog's preview of the page follows.
            Print("preview", Xdo(QStringLiteral("sleep 0.7")));
            if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                D->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("text-background-dialog.png")));
            Print("Übernehmen", Click(Dialog->FraDlgButtons->BtnUebernehmen));
            if (D->isVisible())
                D->reject();
        },
        20000);
    Main->EditFieldProperties(0);
    ASSERT_TRUE(Opened);
    EXPECT_EQ(Field->SchriftInfo->BackgroundKind, 3);

    // Zoomed in by the wheel, so that the page view scrolls.
    const QPoint Middle = Main->PageView()->mapToGlobal(Main->PageView()->rect().center());
    Xdo(QStringLiteral("mousemove --sync %1 %2").arg(Middle.x()).arg(Middle.y()));
    for (int I = 0; I < 3; ++I)
        Print(("zoom in " + std::to_string(I + 1)).c_str(), Xdo(QStringLiteral("click 4")));
    std::printf("zoom %d %%\n", Main->PageView()->Zoom());
    // Up to the page's top, where the view stands before and after.
    Print("scroll to the top", Wheel(4, 6));
    const QImage Before = Shown();
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        Main->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("text-background-page.png")));
    // Down by four notches, two at a time, then up by as many: back at the
    // top.
    const TPreview* View = Main->PageView()->Preview();
    const int Top = View->PixelToLogicalY(0);
    for (int I = 0; I < 2; ++I)
        Print(("scroll down " + std::to_string(I + 1)).c_str(), Wheel(5, 2));
    EXPECT_GT(View->PixelToLogicalY(0), Top) << "the page view did not scroll";
    for (int I = 0; I < 2; ++I)
        Print(("scroll up " + std::to_string(I + 1)).c_str(), Wheel(4, 2));
    ASSERT_EQ(View->PixelToLogicalY(0), Top);
    const QImage After = Shown();
    ASSERT_EQ(After.size(), Before.size());
    int Differing = 0;
    for (int Y = 0; Y < After.height(); ++Y)
        for (int X = 0; X < After.width(); ++X)
            Differing += After.pixel(X, Y) != Before.pixel(X, Y);
    EXPECT_EQ(Differing, 0) << "of " << After.width() << " x " << After.height() << " pixels";
}
