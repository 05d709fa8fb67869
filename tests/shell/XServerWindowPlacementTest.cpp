// Where the program's windows open on a real X server with a window manager
// (run under scripts/xserver-run, on a 1600 x 1000 screen and once more on
// 1024 x 768 and on 800 x 600): every window of the program, with the frame the window
// manager gives it, lies on the screen, and so does every button in it.
// The program itself, started and ended as the user does, opens its main
// window where it closed.
#include "ProgramWindows.h"
#include "RunningProgram.h"
#include "foundation/runtime/FitScrollArea.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TPreview.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString Text(const QRect& R)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// Waits until the window manager framed Window (frameless windows have no
// frame to wait for).
void WaitForFrame(QWidget* Window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window, 3000)) << Window->windowTitle().toStdString();
    if (Window->windowFlags() & Qt::FramelessWindowHint)
        return;
    RunUntil([Window] { return Window->windowHandle() && !Window->windowHandle()->frameMargins().isNull(); });
    // The manager may still move the frame into its place.
    QTest::qWait(50);
}

// What lies off the screen's work area: the window with its frame, and each
// button shown in it.
QStringList OffScreen(QWidget* Window)
{
    QStringList Faults;
    const QRect Area = Window->screen()->availableGeometry();
    const QRect Frame = Window->frameGeometry();
    if (!Area.contains(Frame))
        Faults << QStringLiteral("window %1 outside the screen %2").arg(Text(Frame), Text(Area));
    for (QAbstractButton* Button : Window->findChildren<QAbstractButton*>()) {
        if (!Button->isVisible() || Button->window() != Window || Button->size().isEmpty())
            continue;
        // The part the window shows: a button scrolled out of its scroll
        // area is reached by scrolling, not by moving the window.
        const QRect Shown = Button->visibleRegion().boundingRect();
        if (Shown.isEmpty())
            continue;
        const QRect OnScreen(Button->mapToGlobal(Shown.topLeft()), Shown.size());
        if (!Area.contains(OnScreen))
            Faults << QStringLiteral("button %1 \"%2\" at %3").arg(Button->objectName(), Button->text(), Text(OnScreen));
    }
    return Faults;
}

// The controls of the main window's panels below the page view that the
// window does not show whole.
QStringList ClippedIn(QWidget* Window)
{
    QStringList Faults;
    for (const char* Panel : {"PnZoomAuswahl", "PnDatenQuelle"}) {
        auto* Part = Window->findChild<QWidget*>(QString::fromLatin1(Panel));
        if (!Part || !Part->isVisible()) {
            Faults << QStringLiteral("%1 not shown").arg(QString::fromLatin1(Panel));
            continue;
        }
        for (QWidget* Control : Part->findChildren<QWidget*>()) {
            if (!Control->isVisible() || Control->size().isEmpty() || qobject_cast<QLabel*>(Control))
                continue;
            const QRect Shown = Control->visibleRegion().boundingRect();
            if (Shown != Control->rect())
                Faults << QStringLiteral("%1 \"%2\" shown %3 of %4")
                              .arg(Control->metaObject()->className(), Control->objectName(), Text(Shown),
                                   Text(Control->rect()));
        }
    }
    return Faults;
}

// The whole screen as the user sees it, frames included, where the run asks
// for pictures.
void SaveScreen(QWidget* Window, const QString& Name)
{
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (Folder.isEmpty())
        return;
    const QSize Size = Window->screen()->size();
    QString File = QStringLiteral("%1x%2-%3").arg(Size.width()).arg(Size.height()).arg(Name);
    File.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9äöüÄÖÜß+-]+")), QStringLiteral("_"));
    Window->screen()->grabWindow(0).save(QDir(Folder).filePath(File + QStringLiteral(".png")));
}

struct XServerWindowPlacement : TMainWindowFixture
{
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver runs)";
        TMainWindowFixture::SetUp();
        // The main window as a user leaves it on this screen: framed first,
        // so that its place is the frame's.
        WaitForFrame(Main.get());
        const QRect Area = Main->screen()->availableGeometry();
        Main->resize(std::min(1000, Area.width() - 40), std::min(700, Area.height() - 60));
        // 10 pixels from the corner where the screen has room for the frame
        // (the window keeps its minimum size).
        const QSize Framed = Main->size().grownBy(Main->windowHandle()->frameMargins());
        const QPoint At = Area.topLeft() + QPoint(std::clamp(Area.width() - Framed.width(), 0, 10),
                                                  std::clamp(Area.height() - Framed.height(), 0, 10));
        Main->move(At);
        UseKinds({skInlay});
        Main->activateWindow();
        RunUntil([this, At] { return Main->frameGeometry().topLeft() == At; });
        ASSERT_EQ(Main->frameGeometry().topLeft(), At);
    }
};

} // namespace

TEST_F(XServerWindowPlacement, EveryWindowAndItsButtonsLieOnTheScreen)
{
    QStringList Missing;
    std::map<QString, QStringList> Faults;
    const auto Check = [&](const QString& Name, QWidget* Window) {
        WaitForFrame(Window);
        SaveScreen(Window, Name);
        const QStringList Found = OffScreen(Window);
        if (!Found.isEmpty())
            Faults[Name] = Found;
    };
    // The main window first, as the user left it: on this screen, at most
    // as large as the screen allows, with every control below the page view
    // whole in it.
    Check(QStringLiteral("Hauptfenster"), Main.get());
    const QStringList Clipped = ClippedIn(Main.get());
    if (!Clipped.isEmpty())
        Faults[QStringLiteral("Hauptfenster")] << Clipped;
    // Where the screen has room the panels lie side by side, as they always
    // did; on a small screen the data source goes below the zoom.
    const auto* Zoom = Main->findChild<QWidget*>(QStringLiteral("PnZoomAuswahl"));
    const auto* Sources = Main->findChild<QWidget*>(QStringLiteral("PnDatenQuelle"));
    ASSERT_TRUE(Zoom && Sources);
    const QRect ZoomAt(Zoom->mapTo(Main.get(), QPoint()), Zoom->size());
    const QRect SourcesAt(Sources->mapTo(Main.get(), QPoint()), Sources->size());
    if (Main->screen()->availableGeometry().width() >= 1200)
        EXPECT_TRUE(SourcesAt.left() > ZoomAt.right() && SourcesAt.top() < ZoomAt.bottom())
            << "side by side: zoom " << Text(ZoomAt).toStdString() << ", data source " << Text(SourcesAt).toStdString();
    else
        EXPECT_GT(SourcesAt.top(), ZoomAt.bottom());
    VisitProgramWindows(*Main, Check, Missing);
    EXPECT_TRUE(Missing.isEmpty()) << "never shown: " << Missing.join(QStringLiteral(", ")).toStdString();
    const QSize Screen = Main->screen()->size();
    for (const auto& [Name, Found] : Faults)
        ADD_FAILURE() << Screen.width() << " x " << Screen.height() << ": " << Name.toStdString() << ": "
                      << Found.join(QStringLiteral("; ")).toStdString();
}

TEST_F(XServerWindowPlacement, AScrollingDialogShowsTheTabAndTheControlTheKeysChoose)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    // The windows whose pages scroll on a small screen.
    TFrmMain* M = Main.get();
    const std::pair<const char*, std::function<void()>> Dialogs[] = {
        {"Feld Tabelle",
         [M] {
             ProgramWindows::AddField(*M, ftTabelle);
             M->Action(QStringLiteral("AcFelderEigenschaft"))->trigger();
         }},
        {"Füllung",
         [M] {
             const auto Fill = TFillInfo::CreateBlend(4, 0xFF2040C0u, 0xFFFFFFFFu, true, 1);
             TDlgFuellung::Execute(*Fill, nullptr, M);
         }},
    };
    const QSize Screen = Main->screen()->size();
    for (const auto& [Name, Open] : Dialogs) {
        SCOPED_TRACE(Name);
        QStringList Missing;
        ProgramWindows::Modal(
            QString::fromUtf8(Name),
            [&](const QString& Title, QWidget* Window) {
                WaitForFrame(Window);
                RunUntil([Window] { return QApplication::activeWindow() == Window; });
                auto* Area = Window->findChild<TFitScrollArea*>();
                // The pages with the widest tab bar: the one that scrolls.
                QWidget* Content = Area ? Area->widget() : nullptr;
                auto* Pages = qobject_cast<QTabWidget*>(Content);
                if (Content && !Pages)
                    for (QTabWidget* Tabs : Content->findChildren<QTabWidget*>())
                        if (Tabs->tabBar()->isVisible() && (!Pages || Tabs->tabBar()->width() > Pages->tabBar()->width()))
                            Pages = Tabs;
                ASSERT_TRUE(Pages);
                // On the small screen the pages scroll sideways.
                if (Screen.width() < 1200) {
                    EXPECT_GT(Area->horizontalScrollBar()->maximum(), 0);
                }
                const QRect Port = Area->viewport()->rect();
                const auto InView = [Area, Port](const QWidget* Part, const QRect& Rect) {
                    return Port.contains(QRect(Part->mapTo(Area->viewport(), Rect.topLeft()), Rect.size()));
                };
                const auto Press = [](const char* Keys) {
                    TRunningProgram::Xdo({QStringLiteral("key"), QString::fromLatin1(Keys)});
                    TRunningProgram::Wait(120);
                };
                const auto TabShown = [&](int Index) {
                    EXPECT_EQ(Pages->currentIndex(), Index);
                    const QTabBar* Bar = Pages->tabBar();
                    EXPECT_TRUE(InView(Bar, Bar->tabRect(Bar->currentIndex())))
                        << "tab " << Bar->tabText(Bar->currentIndex()).toStdString() << " out of view at scroll "
                        << Area->horizontalScrollBar()->value();
                };
                // From the control the window starts in (or the tabs, where
                // it starts outside the pages), Ctrl+Tab to the last page and
                // Ctrl+Shift+Tab back: the tab chosen comes into view each
                // time.
                if (!Pages->isAncestorOf(QApplication::focusWidget()))
                    Pages->tabBar()->setFocus(Qt::TabFocusReason);
                const int Last = Pages->count() - 1;
                ASSERT_GT(Last, 0);
                for (int Index = 1; Index <= Last; ++Index) {
                    Press("ctrl+Tab");
                    TabShown(Index);
                }
                SaveScreen(Window, Title + QStringLiteral(" letzte Seite"));
                // Tab through the controls of the last page: each control
                // that takes the focus shows whole where it fits the view.
                for (int Step = 0; Step < 25; ++Step) {
                    Press("Tab");
                    QWidget* Focus = QApplication::focusWidget();
                    if (!Focus || !Area->widget()->isAncestorOf(Focus) || qobject_cast<QTabBar*>(Focus))
                        continue;
                    if (Focus->width() <= Port.width() && Focus->height() <= Port.height()) {
                        EXPECT_TRUE(InView(Focus, Focus->rect()))
                            << Focus->metaObject()->className() << " " << Focus->objectName().toStdString() << " at "
                            << Text(QRect(Focus->mapTo(Area->viewport(), QPoint()), Focus->size())).toStdString()
                            << " in " << Text(Port).toStdString();
                    }
                }
                // Tab may have left the pages for the buttons beside them:
                // the walk back starts on the tabs.
                Pages->tabBar()->setFocus(Qt::TabFocusReason);
                for (int Index = Last - 1; Index >= 0; --Index) {
                    Press("ctrl+shift+Tab");
                    TabShown(Index);
                }
            },
            Missing, Open);
        EXPECT_TRUE(Missing.isEmpty());
    }
}

TEST_F(XServerWindowPlacement, TheMainWindowLeftOnALargerScreenOpensWholeOnThisOne)
{
    // The user closed the program with a large window far to the right and
    // down (as on a 1920 x 1200 screen) and starts it on this one.
    Main.reset();
    for (const auto& [Key, Value] : {std::pair{"WinState", 0}, {"WinLeft", 420}, {"WinTop", 260},
                                     {"WinWidth", 1480}, {"WinHeight", 900}})
        SettingsStore()->WriteInteger(QStringLiteral("FrmMain"), QString::fromLatin1(Key), Value);
    SettingsStore()->UpdateFile();
    Main = StartMainWithNewDocument();
    ASSERT_TRUE(Main->WasShown());
    WaitForFrame(Main.get());
    // The window manager and the window may still settle.
    TFrmMain* M = Main.get();
    RunUntil([M] { return OffScreen(M).isEmpty(); });
    SaveScreen(M, QStringLiteral("Hauptfenster wiederhergestellt"));
    const QSize Screen = M->screen()->size();
    for (const QStringList& Faults : {OffScreen(M), ClippedIn(M)})
        EXPECT_TRUE(Faults.isEmpty()) << Screen.width() << " x " << Screen.height() << ": "
                                      << Faults.join(QStringLiteral("; ")).toStdString();
}

// "Wählen Sie die gewünschte Blattart aus:" grows by the preview of the
// sheet the user chooses: it still lies whole on the screen then.
TEST_F(XServerWindowPlacement, TheSheetChoiceStaysOnTheScreenWhenItsPreviewShows)
{
    TFrmMain* M = Main.get();
    QStringList Missing;
    ProgramWindows::Modal(
        QStringLiteral("Blattart wählen"),
        [&](const QString& Name, QWidget* Window) {
            WaitForFrame(Window);
            auto* Dialog = qobject_cast<TDlgLayoutBlatt*>(Window);
            ASSERT_TRUE(Dialog);
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Wählen Sie die gewünschte Blattart aus:"));
            EXPECT_TRUE(OffScreen(Window).isEmpty()) << OffScreen(Window).join(QStringLiteral("; ")).toStdString();
            ASSERT_GT(Dialog->LBBlaetter->count(), 0);
            // Near the bottom of the screen, as it is centred at the start
            // on a small one.
            const QRect Area = Window->screen()->availableGeometry();
            const int Bottom = Area.bottom() - 20;
            Window->move(Window->frameGeometry().left(), Bottom + 1 - Window->frameGeometry().height());
            RunUntil([Window, Bottom] { return Window->frameGeometry().bottom() == Bottom; });
            ASSERT_EQ(Window->frameGeometry().bottom(), Bottom);
            const int Before = Window->height();
            QListWidgetItem* First = Dialog->LBBlaetter->item(0);
            QTest::mouseClick(Dialog->LBBlaetter->viewport(), Qt::LeftButton, Qt::NoModifier,
                              Dialog->LBBlaetter->visualItemRect(First).center());
            ASSERT_TRUE(Dialog->Preview->isVisible());
            // The window manager and the window may still settle.
            RunUntil([Window] { return OffScreen(Window).isEmpty(); });
            QTest::qWait(100);
            SaveScreen(Window, Name + QStringLiteral(" mit Vorschau"));
            // Where the screen has room the preview shows whole, the window
            // grown as far as it needs.
            if (Before < Area.height() - (Window->frameGeometry().height() - Window->height())) {
                // Its scrolling part may still take its last width.
                RunUntil([Dialog] { return Dialog->Preview->visibleRegion().boundingRect() == Dialog->Preview->rect(); });
                EXPECT_EQ(Dialog->Preview->visibleRegion().boundingRect(), Dialog->Preview->rect());
            }
            const QSize Screen = Window->screen()->size();
            EXPECT_TRUE(OffScreen(Window).isEmpty()) << Screen.width() << " x " << Screen.height() << ": "
                                                     << OffScreen(Window).join(QStringLiteral("; ")).toStdString();
        },
        Missing, [M] { TDlgLayoutBlatt::Execute(M->Document().Layout(), nullptr, false, M); });
    EXPECT_TRUE(Missing.isEmpty());
}

// The special-character picker, one window kept for the program's run,
// opens on the main window each time, where it opened the first time.
TEST_F(XServerWindowPlacement, TheSpecialCharacterPickerOpensInOnePlaceEachTime)
{
    QStringList Missing;
    std::vector<QRect> Places;
    for (int Opening = 1; Opening <= 5; ++Opening) {
        ProgramWindows::Modal(
            QStringLiteral("Sonderzeichen"),
            [&](const QString& Name, QWidget* Window) {
                WaitForFrame(Window);
                // The place once the window manager has framed the window
                // and stopped moving it (a busy manager may take a while),
                // as the window's own handle has it: a widget shown again
                // may keep the frame it had while hidden.
                const QWindow* Handle = Window->windowHandle();
                QRect Last;
                QElapsedTimer Clock;
                Clock.start();
                for (int Still = 0; Still < 3 && Clock.elapsed() < 15000;) {
                    QTest::qWait(100);
                    const bool Framed = !Handle->frameMargins().isNull();
                    Still = Framed && Handle->frameGeometry() == Last ? Still + 1 : 0;
                    Last = Handle->frameGeometry();
                }
                Places.push_back(Last);
                if (Opening == 1)
                    SaveScreen(Window, Name);
                EXPECT_TRUE(OffScreen(Window).isEmpty()) << OffScreen(Window).join(QStringLiteral("; ")).toStdString();
            },
            Missing, [] {
                QString FontName = QStringLiteral("Liberation Sans");
                QString Character;
                TDlgSonderzeichen::Execute(FontName, Character, false, true);
            });
    }
    ASSERT_TRUE(Missing.isEmpty());
    ASSERT_EQ(Places.size(), 5u);
    for (size_t Opening = 1; Opening < Places.size(); ++Opening)
        EXPECT_EQ(Places[Opening], Places[0]) << "opening " << Opening + 1 << ": " << Text(Places[Opening]).toStdString()
                                              << ", first " << Text(Places[0]).toStdString();
    // Centred on the main window, as far as the screen lets it be.
    const QRect Area = Main->screen()->availableGeometry();
    const QRect Centred(Main->frameGeometry().center() - QPoint(Places[0].width() / 2, Places[0].height() / 2),
                        Places[0].size());
    if (Area.contains(Centred)) {
        EXPECT_LE((Places[0].center() - Main->frameGeometry().center()).manhattanLength(), 2)
            << Text(Places[0]).toStdString() << " on " << Text(Main->frameGeometry()).toStdString();
    }
}

namespace {

struct XServerMainWindowPlacement : ::testing::Test
{
    TRunningProgram Run;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
    }

    // Starts the program and answers it until its main window shows; the
    // main window's inner rectangle once the window manager placed it.
    QRect StartAndPlace(QString& Window)
    {
        Run.Start();
        Window.clear();
        const QStringList Asked = Run.AnswerUntilMainWindow(Window);
        EXPECT_FALSE(Window.isEmpty()) << Asked.join(QStringLiteral(" | ")).toStdString();
        return Window.isEmpty() ? QRect() : TRunningProgram::SettledRect(Window);
    }

    // The main window's placement as the program stored it: its keys of the
    // settings file in their order, "key=value; ...".
    QString StoredPlacement() const
    {
        QStringList Keys;
        bool InSection = false;
        for (const QString& Line : Run.SettingsText().split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
            if (Line.startsWith(QLatin1Char('[')))
                InSection = Line.compare(QStringLiteral("[FrmMain]"), Qt::CaseInsensitive) == 0;
            else if (InSection && Line.startsWith(QStringLiteral("Win")))
                Keys << Line;
        }
        return Keys.join(QStringLiteral("; "));
    }

    static bool Maximised(const QString& Window)
    {
        QProcess Prop;
        Prop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), Window, QStringLiteral("_NET_WM_STATE")});
        Prop.waitForFinished(10000);
        const QString Out = QString::fromUtf8(Prop.readAllStandardOutput());
        return Out.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               Out.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    // A double click on the window's title bar, which maximises a window
    // and restores a maximised one; waits until the window manager has.
    static bool ToggleMaximised(const QString& Window)
    {
        const bool Was = Maximised(Window);
        const QRect Frame = TRunningProgram::FrameRect(Window);
        const QRect Inner = TRunningProgram::WindowRect(Window);
        TRunningProgram::Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                              QString::number(Frame.center().x()),
                              QString::number((Frame.top() + Inner.top()) / 2), QStringLiteral("click"),
                              QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                              QStringLiteral("80"), QStringLiteral("1")});
        QElapsedTimer Clock;
        Clock.start();
        while (Maximised(Window) == Was && Clock.elapsed() < 5000)
            TRunningProgram::Wait(50);
        return Maximised(Window) != Was;
    }

    // Ends the program as the user does: "Beenden" of the menu "Datei".
    void Quit(const QString& Window)
    {
        TRunningProgram::Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Window, QStringLiteral("key"),
                              QStringLiteral("alt+d")});
        TRunningProgram::Wait(300);
        TRunningProgram::Xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
        EXPECT_TRUE(Run.Program.waitForFinished(20000));
    }
};

} // namespace

TEST_F(XServerMainWindowPlacement, TheMainWindowOpensWhereItClosed)
{
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString Window;
    const QRect First = StartAndPlace(Window);
    ASSERT_FALSE(Window.isEmpty());
    EXPECT_TRUE(Screen.contains(TRunningProgram::FrameRect(Window)))
        << Text(TRunningProgram::FrameRect(Window)).toStdString() << " on " << Text(Screen).toStdString();
    Quit(Window);
    // Ended and started again, four times: the window neither moves nor
    // grows, and its frame stays on the screen.
    for (int Start = 2; Start <= 5; ++Start) {
        const QRect Again = StartAndPlace(Window);
        ASSERT_FALSE(Window.isEmpty());
        EXPECT_EQ(Again, First) << "start " << Start << ": " << Text(Again).toStdString() << " after "
                                << Text(First).toStdString();
        EXPECT_TRUE(Screen.contains(TRunningProgram::FrameRect(Window)))
            << "start " << Start << ": " << Text(TRunningProgram::FrameRect(Window)).toStdString() << " on "
            << Text(Screen).toStdString();
        Quit(Window);
    }
    // Moved and sized by the user: it comes back there. The size suits this
    // screen (the window keeps its minimum), and the frame lies on it.
    StartAndPlace(Window);
    ASSERT_FALSE(Window.isEmpty());
    TRunningProgram::Xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), Window,
                          QString::number(std::min(900, Screen.width() - 80)),
                          QString::number(std::min(640, Screen.height() - 80))});
    const QSize Framed = TRunningProgram::FrameRect(Window).size();
    const QPoint FrameAt(Screen.left() + std::max(0, std::min(40, Screen.width() - Framed.width())),
                         Screen.top() + std::max(0, std::min(50, Screen.height() - Framed.height())));
    const auto MoveTo = [&Window](const QPoint& At) {
        TRunningProgram::Xdo({QStringLiteral("windowmove"), QStringLiteral("--sync"), Window, QString::number(At.x()),
                              QString::number(At.y())});
        TRunningProgram::SettledRect(Window);
    };
    MoveTo(FrameAt);
    // The window manager may place the inner window where the frame was
    // asked for.
    if (const QRect Frame = TRunningProgram::FrameRect(Window); Frame.topLeft() != FrameAt)
        MoveTo(FrameAt + (TRunningProgram::WindowRect(Window).topLeft() - Frame.topLeft()));
    const QRect Moved = TRunningProgram::SettledRect(Window);
    EXPECT_TRUE(Screen.contains(TRunningProgram::FrameRect(Window)))
        << Text(TRunningProgram::FrameRect(Window)).toStdString() << " on " << Text(Screen).toStdString();
    EXPECT_NE(Moved, First);
    Quit(Window);
    const QRect Back = StartAndPlace(Window);
    EXPECT_EQ(Back, Moved);
    Quit(Window);
}

TEST_F(XServerMainWindowPlacement, AMaximisedWindowKeepsItsNormalPlaceOverFiveStarts)
{
    QString Window;
    const QRect Normal = StartAndPlace(Window);
    ASSERT_FALSE(Window.isEmpty());
    const QRect NormalFrame = TRunningProgram::FrameRect(Window);
    // Maximised by the user, and ended so.
    ASSERT_TRUE(ToggleMaximised(Window));
    TRunningProgram::SettledRect(Window);
    Quit(Window);
    // The normal place: the frame's corner and the inner size the window
    // had before it was maximised.
    const QString Stored = QStringLiteral("WinState=2; WinLeft=%1; WinTop=%2; WinHeight=%3; WinWidth=%4")
                               .arg(NormalFrame.left())
                               .arg(NormalFrame.top())
                               .arg(Normal.height())
                               .arg(Normal.width());
    EXPECT_EQ(StoredPlacement().toStdString(), Stored.toStdString());
    // Five starts of the maximised window, each ended as it opened: the
    // normal place stays.
    for (int Start = 1; Start <= 5; ++Start) {
        StartAndPlace(Window);
        ASSERT_FALSE(Window.isEmpty());
        EXPECT_TRUE(Maximised(Window)) << "start " << Start;
        Quit(Window);
        EXPECT_EQ(StoredPlacement().toStdString(), Stored.toStdString()) << "after start " << Start;
    }
    // Restored by the user, the window lies where it lay before.
    StartAndPlace(Window);
    ASSERT_FALSE(Window.isEmpty());
    ASSERT_TRUE(ToggleMaximised(Window));
    EXPECT_EQ(TRunningProgram::SettledRect(Window), Normal)
        << Text(TRunningProgram::SettledRect(Window)).toStdString() << ", before " << Text(Normal).toStdString();
    Quit(Window);
    EXPECT_EQ(StoredPlacement().toStdString(),
              QString(Stored).replace(QStringLiteral("WinState=2"), QStringLiteral("WinState=0")).toStdString());
}
