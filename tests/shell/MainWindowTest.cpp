#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "document/TLayoutDocument.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/services/ShellServices.h"
#include "foundation/printer/TPrinter.h"
#include "platform/paradox/TMyTable.h"
#include "shell/TFrmMain.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmStatus.h"
#include "shell/TFrmWillkommen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

QString ReadText(const QString& FileName)
{
    QFile F(FileName);
    if (!F.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(F.readAll());
}

struct TMainFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    bool StartWindowShown = false;
    bool MainVisibleAtStartWindow = true;
    QString Proposal;
    int OfferedChoice = -1;

    // A fresh settings file: no printer warning, the data root in the
    // temporary folder, an empty history.
    void SetUp() override { ResetShellSettings(Dir.path()); }

    // The start window's answer: start with this choice (a new document
    // unless a test chooses otherwise).
    int Chosen = scNewLayout;

    std::unique_ptr<TFrmMain> Make(bool Start = true, const QStringList& Params = {},
                                   TFrmMain::TInterfaceBuild Build = TFrmMain::TInterfaceBuild::Now)
    {
        auto Main = std::make_unique<TFrmMain>(nullptr, Build);
        Main->Params = Params;
        Main->Terminate = [] {};
        TFrmMain* M = Main.get();
        Main->StartWindow = [this, M, Start](const QString& Name, int& Choice, const std::function<void()>&) {
            StartWindowShown = true;
            MainVisibleAtStartWindow = M->isVisible();
            Proposal = Name;
            OfferedChoice = Choice;
            Choice = Chosen;
            return Start;
        };
        return Main;
    }

    std::unique_ptr<TFrmMain> Started(const QStringList& Params = {})
    {
        auto Main = Make(true, Params);
        RunStartup(Main.get());
        return Main;
    }
};

QStringList MenuTitles(QMainWindow& Window)
{
    QStringList Titles;
    for (QAction* A : Window.menuBar()->actions())
        Titles << A->text();
    return Titles;
}

// The window a start with a new document shows: caption, menus, tool bars,
// the commands' states and the view options of the run.
void ExpectTheStartedWindow(TFrmMain* Main)
{
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: <Ohne Namen>"));

    EXPECT_EQ(MenuTitles(*Main), (QStringList{"&Datei", "&Bearbeiten", "&Felder", "&Position", "&Gruppe", "B&lätter",
                                             "&Eigenschaften", "&Anzeige", "Da&tenquelle", "Verwaltung", "E&xtras",
                                             "&?"}));
    const auto Bars = Main->findChildren<QToolBar*>();
    ASSERT_GE(Bars.size(), 3);
    for (QToolBar* Bar : Bars)
        EXPECT_FALSE(Bar->actions().isEmpty()) << Bar->objectName().toStdString();

    // Commands whose work the program has are enabled; the others are there
    // and disabled.
    const struct
    {
        const char* Name;
        bool Enabled;
    } Actions[] = {
        {"AcDateiNeu", true},        {"AcDateiOeffnen", true},     {"AcDateiBeenden", true},
        {"AcAnzeigeVorschau", true}, {"MIDlgAutoUpdate", true},    {"AcEditCut", false},
        {"AcFelderText", false},     {"AcGruppeGruppiert", false}, {"MIDatensicherung", true},
        {"AcDateiSpeichern", false}, // no sheet kind yet
    };
    for (const auto& A : Actions) {
        QAction* Action = Main->Action(QString::fromLatin1(A.Name));
        ASSERT_NE(Action, nullptr) << A.Name;
        EXPECT_EQ(Action->isEnabled(), A.Enabled) << A.Name;
    }
    EXPECT_EQ(Main->Action(QStringLiteral("AcAnordnenVorne"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_PageUp));
    EXPECT_EQ(Main->Action(QStringLiteral("AcAnordnen1Hinten"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // The view options of this run.
    EXPECT_TRUE(Main->Action(QStringLiteral("AcAnzeigeVorschau"))->isChecked());
    EXPECT_TRUE(Main->Action(QStringLiteral("AcAnzeigeKnick"))->isChecked());
    EXPECT_TRUE(Main->Action(QStringLiteral("AcAnzeigeMarkI"))->isChecked());
}

} // namespace

TEST_F(TMainFixture, StartsHiddenAndShowsAfterTheSecondStepWithMenusAndToolBars)
{
    auto Main = Make();
    EXPECT_FALSE(Main->isVisible());
    RunStartup(Main.get());

    ASSERT_TRUE(Main->isVisible());
    EXPECT_TRUE(StartWindowShown);
    EXPECT_FALSE(MainVisibleAtStartWindow);
    // An empty history proposes a new document.
    EXPECT_TRUE(Proposal.isEmpty());
    EXPECT_EQ(OfferedChoice, scNewLayout);
    ExpectTheStartedWindow(Main.get());
}

// At the program's start the window's interface is built while the start
// window waits for the answer, once it has painted, so that the start window
// shows sooner; the window the answer leads to is the same. A start ended at
// the start window, and one with a document named on the command line, work
// with the interface built late or never.
TEST_F(TMainFixture, AtTheProgramsStartTheInterfaceIsBuiltWhileTheStartWindowWaits)
{
    const TFrmMain::TInterfaceBuild Late = TFrmMain::TInterfaceBuild::WhileStartWindowShows;
    {
        auto Main = Make(true, {}, Late);
        TFrmMain* M = Main.get();
        EXPECT_FALSE(M->InterfaceBuilt());
        EXPECT_EQ(M->PageView(), nullptr);
        bool BuiltAtStartWindow = true;
        bool BuiltBeforeTheAnswer = false;
        Main->StartWindow = [&](const QString& Name, int& Choice, const std::function<void()>& WhileShown) {
            BuiltAtStartWindow = M->InterfaceBuilt();
            WhenShown([&](QDialog* W) {
                auto* Poll = new QTimer(W);
                auto Started = std::make_shared<QElapsedTimer>();
                Started->start();
                QObject::connect(Poll, &QTimer::timeout, W, [W, Poll, Started, M, &BuiltBeforeTheAnswer] {
                    if (!M->InterfaceBuilt() && Started->elapsed() < 5000)
                        return;
                    Poll->stop();
                    BuiltBeforeTheAnswer = M->InterfaceBuilt();
                    static_cast<TFrmWillkommen*>(W)->RBNewLayout->click();
                });
                Poll->start(10);
            });
            return ShowStartWindow(Name, Choice, WhileShown);
        };
        RunStartup(M);
        EXPECT_FALSE(BuiltAtStartWindow);
        EXPECT_TRUE(BuiltBeforeTheAnswer);
        ASSERT_TRUE(M->isVisible());
        ExpectTheStartedWindow(M);
    }
    {
        // "Beenden" before the window painted: nothing was built.
        auto Main = Make(false, {}, Late);
        RunStartup(Main.get());
        EXPECT_TRUE(Main->Terminated());
        EXPECT_FALSE(Main->InterfaceBuilt());
        EXPECT_FALSE(Main->isVisible());
    }
    const QString Base = Dir.path() + QStringLiteral("/Probe");
    {
        TLayoutDocument Document;
        Document.Save(Base, false);
    }
    StartWindowShown = false;
    auto Main = Make(true, {Base + LayoutExtension}, Late);
    RunStartup(Main.get());
    EXPECT_FALSE(StartWindowShown);
    ASSERT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Probe"));
    EXPECT_EQ(Main->History().value(0), Base);
    ASSERT_NE(Main->PageView(), nullptr);
}

// The new document's sheet step, left with "Verwerfen", is not asked a
// second time: the window shows the empty page with its invitation, and a
// click on the page asks again.
TEST_F(TMainFixture, TheNewDocumentsSheetStepAsksOnceAndTheEmptyPageInvites)
{
    auto Main = Make();
    EXPECT_EQ(RunStartup(Main.get()), 1);
    ASSERT_TRUE(Main->isVisible());
    EXPECT_EQ(CurrentBlattInfo, Main->Document().Layout().Pool().EmptyDefault());
    SizeAsOnALargeScreen(Main.get());
    TPreview* View = Main->PageView()->Preview();
    RunUntil([View] { return View->isVisible() && View->width() > 200; });
    // The invitation's grey letters in the middle of the page.
    const QImage Page = View->grab().toImage();
    const QRect Box = View->PageRect();
    int Grey = 0;
    for (int X = Box.left(); X <= Box.right(); ++X)
        if (Page.pixel(X, Box.center().y()) == qRgb(0x80, 0x80, 0x80))
            ++Grey;
    EXPECT_GT(Grey, 20);
    bool Asked = false;
    WhenShown([&Asked](QDialog* W) {
        Asked = W->objectName() == QLatin1String("DlgLayoutBlatt");
        W->reject();
    });
    QTest::mouseClick(View, Qt::LeftButton, {}, Box.center());
    RunUntil([&Asked] { return Asked; });
    EXPECT_TRUE(Asked);
}

TEST_F(TMainFixture, TheWindowStartsWideEnoughForItsControls)
{
    // The design size suits a narrower font than this platform's: the
    // window grows to what its layout needs instead of clipping buttons.
    auto Main = Started();
    const QSize Needed = Main->minimumSizeHint();
    EXPECT_GE(Main->width(), Needed.width());
    EXPECT_GE(Main->minimumWidth(), Needed.width());
    for (QPushButton* B : {Main->DataSources()->BtnDQBearbeiten, Main->DataSources()->BtnDQLoeschen})
        EXPECT_GE(B->width(), B->minimumSizeHint().width()) << B->text().toStdString();
}

TEST_F(TMainFixture, SettingsAreWrittenAtExitThePlacementOnlyAfterTheWindowShowed)
{
    for (const bool Start : {false, true}) {
        SetUp();
        {
            auto Main = Make(Start);
            RunStartup(Main.get());
            // "Beenden" in the start window ends the program before the
            // window shows.
            EXPECT_EQ(Main->Terminated(), !Start);
            EXPECT_EQ(Main->isVisible(), Start);
            ProgramSettings.DQVariabel = true; // a change made during the run
        }
        CloseSettings();
        const QString Text = ReadText(SettingsFileName);
        EXPECT_TRUE(Text.contains(QStringLiteral("DQVariabel=1"))) << Start;
        EXPECT_EQ(Text.contains(QStringLiteral("[FrmMain]")), Start);
        EXPECT_EQ(Text.contains(QStringLiteral("WinWidth=")), Start);
        OpenSettings(SettingsFileName);
    }
}

TEST_F(TMainFixture, ExceptionsFromEventHandlersReachTheOneHandler)
{
    auto Main = Started();
    const struct
    {
        std::function<void()> Throw;
        const char* Title;
        const char* Text;
    } Cases[] = {
        {[] { throw ETabError(QStringLiteral("Tabelle gesperrt")); }, "Im Programm ist ein Fehler aufgetreten!",
         "Tabelle gesperrt"},
        {[] { throw EPrinter(QStringLiteral("Drucker belegt")); }, "Fehler bei Zugriff auf Drucker!", "Drucker belegt"},
        {[] { throw Exception(QStringLiteral("Ungültiger Zustand")); }, "Schwerer Programm-Fehler", "Ungültiger Zustand"},
        {[] { throw std::runtime_error("kaputt"); }, "Schwerer Programm-Fehler", "kaputt"},
    };
    for (const auto& C : Cases) {
        QString Title, Text;
        bool Closed = false;
        WhenShown([&](QDialog* W) {
            Title = W->windowTitle();
            Text = MessageText(W);
            W->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            Closed = true;
        });
        QTimer::singleShot(1, Main.get(), C.Throw);
        RunUntil([&] { return Closed; });
        EXPECT_EQ(Title, QString::fromUtf8(C.Title));
        EXPECT_TRUE(Text.contains(QString::fromUtf8(C.Text))) << Text.toStdString();
    }
    // The program goes on afterwards.
    bool Later = false;
    QTimer::singleShot(0, Main.get(), [&] { Later = true; });
    RunUntil([&] { return Later; });
    EXPECT_TRUE(Later);
    EXPECT_TRUE(Main->isVisible());
}

TEST_F(TMainFixture, TheSaveQuestionSavesDiscardsOrCancels)
{
    auto Main = Started();
    const struct
    {
        bool Named;
        int Button; // 1 Yes, 2 No, 3 Cancel; 0: no question expected
        bool Result;
        bool ModifiedAfter;
        bool Saved;
    } Cases[] = {
        {true, 0, true, false, false}, // not modified: no question
        {true, 1, true, false, true},
        {true, 2, true, false, false},
        {true, 3, false, true, false},
        {false, 2, true, false, false},
    };
    int Row = 0;
    for (const auto& C : Cases) {
        const QString Base = Dir.path() + QStringLiteral("/Probe%1").arg(Row++);
        Main->Document().BasePath = C.Named ? Base : QString();
        Main->Document().DocumentName = C.Named ? QFileInfo(Base).fileName() : QString();
        Main->SetDocumentModified(C.Button != 0);
        QString Text;
        bool Asked = false;
        if (C.Button != 0) {
            WhenShown([&](QDialog* W) {
                Asked = true;
                Text = MessageText(W);
                W->findChild<QPushButton*>(QStringLiteral("Button%1").arg(C.Button))->click();
            });
        }
        EXPECT_EQ(Main->QuerySave(), C.Result) << Row;
        EXPECT_EQ(Asked, C.Button != 0) << Row;
        EXPECT_EQ(Main->DocumentModified(), C.ModifiedAfter) << Row;
        EXPECT_EQ(QFile::exists(Base + LayoutExtension), C.Saved) << Row;
        if (C.Button != 0) {
            const QString Name = C.Named ? QFileInfo(Base).fileName() : QStringLiteral("<ohne Namen>");
            EXPECT_TRUE(Text.contains(QStringLiteral("Möchten Sie die Änderungen in \"%1\" speichern?").arg(Name)))
                << Text.toStdString();
        }
    }
}

TEST_F(TMainFixture, CancelInTheSaveQuestionKeepsTheWindowOpen)
{
    auto Main = Started();
    bool ClosedSignal = false;
    QObject::connect(Main.get(), &TFrmMain::Closed, [&] { ClosedSignal = true; });
    Main->SetDocumentModified(true);
    WhenShown([](QDialog* W) { W->findChild<QPushButton*>(QStringLiteral("Button3"))->click(); });
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    EXPECT_FALSE(ClosedSignal);

    WhenShown([](QDialog* W) { W->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); });
    EXPECT_TRUE(Main->close());
    EXPECT_TRUE(ClosedSignal);
}

TEST_F(TMainFixture, TheHistoryHoldsTheFourNewestDocuments)
{
    auto Main = Started();
    EXPECT_EQ(Main->OpenButton()->menu(), nullptr);
    const QString Other = Dir.path() + QStringLiteral("/Anderswo/");
    const struct
    {
        QString Added;
        QStringList Expected;
    } Steps[] = {
        {Other + "a.mvk", {Other + "a.mvk"}},
        {Other + "b.mvk", {Other + "b.mvk", Other + "a.mvk"}},
        {LayoutsFolder + "c.mvk", {"c.mvk", Other + "b.mvk", Other + "a.mvk"}},
        {Other + "d.mvk", {Other + "d.mvk", "c.mvk", Other + "b.mvk", Other + "a.mvk"}},
        {Other + "e.mvk", {Other + "e.mvk", Other + "d.mvk", "c.mvk", Other + "b.mvk"}}, // the oldest goes
        {LayoutsFolder + "c.mvk", {"c.mvk", Other + "e.mvk", Other + "d.mvk", Other + "b.mvk"}}, // moves up
    };
    for (const auto& S : Steps) {
        Main->AddToHistory(S.Added);
        EXPECT_EQ(Main->History(), S.Expected) << S.Added.toStdString();
    }
    EXPECT_EQ(Main->Action(QStringLiteral("MIHistory1"))->text(), QStringLiteral("&1 c.mvk"));
    EXPECT_EQ(Main->Action(QStringLiteral("MIHistory4"))->text(), QStringLiteral("&4 ") + Other + "b.mvk");
    EXPECT_TRUE(Main->Action(QStringLiteral("MIHistory4"))->isVisible());
    EXPECT_EQ(Main->OpenButton()->menu(), Main->HistoryMenu());
}

TEST_F(TMainFixture, ACommandLineDocumentOpensWithoutTheStartWindow)
{
    const QString Base = Dir.path() + QStringLiteral("/Probe");
    {
        TLayoutDocument Document;
        Document.Save(Base, false);
    }
    auto Main = Started({Base + LayoutExtension});
    EXPECT_FALSE(StartWindowShown);
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Probe"));
    // Listed by its base path: the history names documents without ".mvk".
    EXPECT_EQ(Main->History().value(0), Base);
    EXPECT_FALSE(Main->DocumentModified());
}

TEST_F(TMainFixture, ADamagedCommandLineDocumentIsReportedAndTheProgramStarts)
{
    const QString Bad = Dir.path() + QStringLiteral("/Kaputt.mvk");
    {
        QFile F(Bad);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("Das ist kein Layout.");
    }
    QString Title;
    WhenShown([&](QDialog* W) {
        Title = W->windowTitle();
        W->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    auto Main = Started({Bad});
    EXPECT_TRUE(Title == MsgLayoutErrorTitle() || Title == MsgReadErrorTitle()) << Title.toStdString();
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: <Ohne Namen>"));
    EXPECT_TRUE(Main->History().isEmpty());
}

TEST_F(TMainFixture, TheStartWindowOffersTheLastDocumentOfTheHistory)
{
    const QString Base = Dir.path() + QStringLiteral("/Zuletzt");
    {
        TLayoutDocument Document;
        Document.Save(Base, false);
    }
    RecentFiles = {Base + LayoutExtension};
    ProgramSettings.ProgrammStart = scLastLayout;
    SaveSettings();
    Chosen = scLastLayout;
    auto Main = Started();
    EXPECT_TRUE(StartWindowShown);
    EXPECT_EQ(Proposal, Base + LayoutExtension);
    EXPECT_EQ(OfferedChoice, scLastLayout);
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Zuletzt"));
}

// A new user takes a sheet at start, saves, makes a new document and reopens
// the saved one from the history, and after a restart from the start window.
TEST_F(TMainFixture, ADocumentSavedInTheLayoutsFolderReopensFromTheHistoryAndTheStartWindow)
{
    {
        auto Main = Make();
        TakeFirstSheetWhenAsked();
        TFrmMain* Started = Main.get();
        RunUntil([Started] { return Started->WasShown(); });
        ASSERT_TRUE(Main->WasShown());
        Main->activateWindow();
        QApplication::setActiveWindow(Main.get());
        // No message may show, but the sheet step of "Neu" below is a
        // dialog of its own: the watch pauses for it.
        std::optional<TMessageWatch> Messages(std::in_place);
        QStringList Shown;
        // Saved with Ctrl+S under a name in the layouts folder.
        Main->Document().BasePath = LayoutsFolder + QStringLiteral("Test1");
        Main->SetDocumentModified(true);
        QTest::keyClick(Main.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFileInfo::exists(LayoutsFolder + QStringLiteral("Test1.mvk")));
        EXPECT_EQ(Main->History(), QStringList{QStringLiteral("Test1")});

        // A new document with Ctrl+N, then the first item of the open
        // button's history menu.
        Shown += Messages->Titles;
        Messages.reset();
        TakeFirstSheetWhenAsked();
        QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
        RunUntil([&Main] { return !QApplication::activeModalWidget(); });
        Messages.emplace();
        EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: <Ohne Namen>"));
        QMenu* Menu = Main->OpenButton()->menu();
        ASSERT_NE(Menu, nullptr);
        Menu->popup(Main->OpenButton()->mapToGlobal(QPoint(0, Main->OpenButton()->height())));
        RunUntil([Menu] { return Menu->isVisible(); });
        QAction* First = Main->Action(QStringLiteral("MIHistory1"));
        EXPECT_EQ(First->text(), QStringLiteral("&1 Test1"));
        QTest::mouseClick(Menu, Qt::LeftButton, Qt::NoModifier, Menu->actionGeometry(First).center());
        RunUntil([&Main] { return Main->windowTitle() == QStringLiteral("Mervalo: Test1"); });
        EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Test1"));
        EXPECT_EQ(Main->History(), QStringList{QStringLiteral("Test1")});
        Shown += Messages->Titles;
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(", ")).toStdString();
    }
    // After a restart the start window offers it, and a click on that choice
    // opens it.
    CloseSettings();
    RecentFiles.clear();
    OpenSettings(SettingsFileName);
    auto Main = Make();
    bool Offered = false;
    Main->StartWindow = [&Offered](const QString& Proposal, int& Choice, const std::function<void()>&) {
        WhenShown([&Offered](QDialog* D) {
            auto* Window = static_cast<TFrmWillkommen*>(D);
            Offered = Window->RBLastLayout->isEnabled() && Window->RBLastLayout->text().contains(QStringLiteral("Test1"));
            if (Offered)
                QTest::mouseClick(Window->RBLastLayout, Qt::LeftButton, Qt::NoModifier, QPoint(6, Window->RBLastLayout->height() / 2));
            else
                Window->BtnStart->click();
        });
        return ShowStartWindow(Proposal, Choice);
    };
    TFrmMain* M = Main.get();
    RunUntil([M] { return M->WasShown(); });
    EXPECT_TRUE(Offered);
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Test1"));
}

// Documents whose names hold dots, blanks and umlauts, in the layouts
// folder and outside it, reopen from the history and are offered by the
// start window.
TEST_F(TMainFixture, DocumentsWithDotsInTheirNamesReopenFromTheHistoryAndTheStartWindow)
{
    auto Main = Started();
    const QString Outside = Dir.path() + QStringLiteral("/Außen Ordner.1/");
    QDir().mkpath(Outside);
    const struct
    {
        QString Folder;
        QString Name;
    } Cases[] = {
        {LayoutsFolder, QStringLiteral("Fest.2026")},       {Outside, QStringLiteral("Fest.2026")},
        {LayoutsFolder, QStringLiteral("Grüße v1.2 Ä")},    {Outside, QStringLiteral("Sommer Fest ä.v2")},
        {Outside, QStringLiteral("Urlaub")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE((C.Folder + C.Name).toStdString());
        {
            TLayoutDocument Document;
            Document.Save(C.Folder + C.Name, false);
        }
        ASSERT_TRUE(QFileInfo::exists(C.Folder + C.Name + LayoutExtension));
        // Opened once, then a new document, then the history's first item.
        ASSERT_TRUE(Main->LoadLayout(C.Folder + C.Name + LayoutExtension));
        Main->Document().BasePath.clear();
        Main->UpdateCaption();
        TMessageWatch Messages;
        Main->Action(QStringLiteral("MIHistory1"))->trigger();
        EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: ") + C.Name);
        EXPECT_TRUE(Messages.Titles.isEmpty()) << Messages.Titles.join(QStringLiteral(", ")).toStdString();
        // The start window of the next start offers it.
        TFrmWillkommen Window(Main->History().value(0), scLastLayout);
        EXPECT_TRUE(Window.RBLastLayout->isEnabled()) << Main->History().value(0).toStdString();
    }
}

TEST_F(TMainFixture, AMissingDocumentIsReportedAsMissing)
{
    auto Main = Started();
    TMessageWatch Messages;
    Main->AddToHistory(LayoutsFolder + QStringLiteral("Fort"));
    Main->Action(QStringLiteral("MIHistory1"))->trigger();
    RunUntil([&Messages] { return !Messages.Titles.isEmpty(); });
    EXPECT_EQ(Messages.Titles, QStringList{QStringLiteral("Datei nicht gefunden!")});
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: <Ohne Namen>"));
}

TEST_F(TMainFixture, ADocumentNamedOnTheCommandLineIsTakenFromTheStartFolder)
{
    // mervalo Hier.mvk, started in a folder that holds it.
    const QString Folder = Dir.path() + QStringLiteral("/Arbeit");
    QDir().mkpath(Folder);
    {
        TLayoutDocument Document;
        Document.Save(Folder + QStringLiteral("/Hier"), false);
    }
    const QString Before = QDir::currentPath();
    QDir::setCurrent(Folder);
    auto Main = Started({QStringLiteral("Hier.mvk")});
    QDir::setCurrent(Before);
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Hier"));
    EXPECT_EQ(Main->History().value(0), Folder + QStringLiteral("/Hier"));
}

using TReadmeFixture = TMainWindowFixture;

// The README's list of what the program does not do names the commands the
// program shows disabled for want of their work; each named one is a command
// of the menus and is disabled while a document with a sheet kind shows.
TEST_F(TReadmeFixture, TheReadmeNamesTheCommandsShownDisabled)
{
    UseKinds({skCover});
    Main->UpdateActions();
    const QString Readme = ReadText(QStringLiteral(MV_SOURCE_DIR "/README.md"));
    const qsizetype Section = Readme.indexOf(QStringLiteral("## What the program does not do"));
    ASSERT_GE(Section, 0);
    // The bullet that says which commands are shown disabled, up to that
    // phrase: the captions in double quotes.
    const QString Text = QString(Readme.mid(Section)).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    const qsizetype Said = Text.indexOf(QStringLiteral("are shown disabled"));
    ASSERT_GE(Said, 0);
    const QString Named = Text.left(Said).mid(Text.left(Said).lastIndexOf(QStringLiteral(" - ")));
    int Found = 0;
    for (const QRegularExpressionMatch& M : QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(Named))
        for (QMenu* Menu : Main->findChildren<QMenu*>())
            for (QAction* A : Menu->actions())
                if (QString(A->text()).remove(QLatin1Char('&')) == M.captured(1)) {
                    ++Found;
                    EXPECT_FALSE(A->isEnabled()) << M.captured(1).toStdString();
                }
    EXPECT_GE(Found, 2) << Named.toStdString();
}
