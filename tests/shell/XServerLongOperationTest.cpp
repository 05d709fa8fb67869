// The user's keys, clicks and closes during a long print, sent as a real X
// server and its window manager deliver them: the print of many sheets lets
// events run once per sheet, but no other command may run inside it. New,
// open, print again, delete, a sheet change, the close button and Alt+F4 all
// wait; the print ends with all its pages, the document is the same with its
// field, and the close asked for is answered once the print has ended. A
// backup clicked again while it runs runs once.
#include "FieldPageFixture.h"
#include "MainWindowFixture.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupFrm.h"
#include "PrintDialogSupport.h"
#include "common/GalleryServer.h"
#include "common/PrintingRequired.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/TLongOperation.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryEntry.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "shell/PrintLoop.h"
#include "shell/TDataSourcePanel.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTabBar>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <optional>
#include <random>

#include <xcb/xcb.h>

namespace {

// What reached the program while a long operation ran, seen before any
// filter of the program.
struct TInputWhilePrinting : QObject
{
    QStringList Keys;
    int Closes = 0;
    QWidget* Main = nullptr;
    bool eventFilter(QObject* Receiver, QEvent* Event) override
    {
        if (!TLongOperation::Running() || !Event->spontaneous())
            return false;
        // Counted once, where the platform delivers it: at the window.
        if (!Receiver->isWindowType())
            return false;
        if (Event->type() == QEvent::KeyPress) {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            Keys << QKeySequence(Key->keyCombination()).toString();
        } else if (Event->type() == QEvent::Close && Receiver == Main->windowHandle()) {
            ++Closes;
        }
        return false;
    }
};

// Runs xdotool with Arguments and waits until it has ended.
void SendUserInput(const QStringList& Arguments)
{
    QProcess P;
    P.start(QStringLiteral("xdotool"), Arguments);
    ASSERT_TRUE(P.waitForFinished(10000)) << Arguments.join(QLatin1Char(' ')).toStdString();
}

QStringList MouseTo(const QPoint& Global)
{
    return {QStringLiteral("mousemove"), QString::number(Global.x()), QString::number(Global.y())};
}

// Whether Window shows and holds the focus the window manager gave it.
bool Focused(const QWidget* Window)
{
    return Window->isVisible() && Window->windowHandle() && Window->windowHandle()->isExposed() &&
           QGuiApplication::focusWindow() == Window->windowHandle();
}

// Alt+F4 as the user presses it in Window: the window manager makes Window
// its active window first (as a click into it would), then closes it.
void AltF4In(const QWidget* Window)
{
    SendUserInput({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Window->winId()),
                   QStringLiteral("key"), QStringLiteral("alt+F4")});
}

// The window manager's close of Window, as its close button or a task bar
// asks it: the request goes to the window manager, which asks the window.
void CloseThroughWindowManager(const QWidget* Window)
{
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(X11);
    xcb_connection_t* Connection = X11->connection();
    static constexpr char Name[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* Atom =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof Name - 1, Name), nullptr);
    ASSERT_TRUE(Atom);
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = xcb_window_t(Window->winId());
    Event.type = Atom->atom;
    free(Atom);
    Event.data.data32[0] = XCB_CURRENT_TIME;
    // From a pager or task bar: the window manager does as asked.
    Event.data.data32[1] = 2;
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Event));
    xcb_flush(Connection);
}

// Media 1 to Count in the data files, the data source of a series print:
// the print dialog's choice of media takes them all. What it changed is put
// back when it goes.
struct TSeriesMedia
{
    TSeriesMedia(const QString& Folder, TFrmMain* Main, int Count)
    {
        std::vector<int> Numbers(static_cast<size_t>(Count));
        std::iota(Numbers.begin(), Numbers.end(), 1);
        WriteMediumFiles(Folder, Numbers, [](int N) {
            CurrentMedium = TMediumData();
            CurrentMedium.KassPraefix = QStringLiteral("T");
            CurrentMedium.KassZiffern = QString::number(N);
            CurrentMedium.KassTitel = QStringLiteral("Band %1").arg(N);
        }, QStringLiteral("K_T1.pvd"));
        // The main window was started before the files were written: it
        // reads them from the data folder.
        MediumFolder = Folder + QStringLiteral("/Daten-Root/Daten/");
        DatenQuelle = dqDateien;
        EXPECT_NE(Main->DataSources(), nullptr);
        // The print dialog offers the series once a data source is
        // connected; the media come from the data files.
        if (Main->DataSources())
            Main->DataSources()->KSVConnected = true;
        TDlgDrucken::PickMedia = [Count](std::vector<TMediumChoice>& Chosen, QWidget*) {
            Chosen.clear();
            for (int N = 1; N <= Count; ++N)
                Chosen.push_back({QStringLiteral("T%1").arg(N), nullptr});
            return true;
        };
    }
    ~TSeriesMedia()
    {
        TDlgDrucken::PickMedia = Picker;
        CurrentMedium = TMediumData();
        MediumFolder.clear();
    }
    TSeriesMedia(const TSeriesMedia&) = delete;
    TSeriesMedia& operator=(const TSeriesMedia&) = delete;

    std::function<bool(std::vector<TMediumChoice>&, QWidget*)> Picker = TDlgDrucken::PickMedia;
};

struct XServerLongOperation : TMainWindowFixture
{
    // Skips or fails unless the X server, xdotool, the CUPS test queue
    // (returned in Queue) and pdfinfo are there.
    void NeedPrinting(QString& Queue);
    void PrintWhileTheUserActs(const QString& Queue, int Items, const std::function<void(TDlgDrucken*)>& Choose);
};

} // namespace

void XServerLongOperation::NeedPrinting(QString& Queue)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdfinfo missing (poppler-utils)");
}

// The print of the label sheet with Items items as Choose sets them in the
// print dialog, to Queue: the user's keys, clicks and closes arrive while it
// runs, one each time it lets events run. Nothing opens inside the print, it
// ends with all its sheets, the document is the same with its field, and the
// close asked for is answered afterwards.
void XServerLongOperation::PrintWhileTheUserActs(const QString& Queue, int Items,
                                                 const std::function<void(TDlgDrucken*)>& Choose)
{
    // Labels and inlays; on the label a selected field, that Delete would
    // remove.
    UseKinds({skLabel, skInlay});
    QTabBar* Tabs = Main->SheetTabs();
    int InlayTab = -1;
    for (int I = 0; I < Tabs->count(); ++I) {
        if (!Tabs->tabData(I).isValid())
            continue;
        if (Tabs->tabData(I).toInt() == skLabel)
            Tabs->setCurrentIndex(I);
        else if (Tabs->tabData(I).toInt() == skInlay)
            InlayTab = I;
    }
    ASSERT_EQ(Main->CurrentBlattArt(), skLabel);
    ASSERT_GE(InlayTab, 0);
    TFeldFlaeche* Field = AddArea(100, 100, 600, 400, 0xFF3060C0u);
    Main->SetCurrentFeld(Field);
    TLayoutDocument* Document = &Main->Document();
    const int Fields = List().Count();
    const int Positions = std::max(1, Main->Document().Layout().GetBlattInfo(skLabel)->ItemCount());
    SharedPrinter().SetPrinterName(Queue);
    // The document keeps no printer yet (an earlier print may have left one
    // in the layout): the print stores Queue in it and so changes it.
    Main->Document().Layout().PreferredPrinter.clear();
    // Nothing to save yet: a new document would follow at once.
    Main->SetDocumentModified(false);

    Main->show();
    Main->raise();
    Main->activateWindow();
    Main->PageView()->Preview()->setFocus();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });
    ASSERT_EQ(QApplication::activeWindow(), Main.get());

    // Where the user clicks: the inlay's sheet tab and the close button of
    // the window's frame (the rightmost button of the title bar).
    const QPoint TabPoint = Tabs->mapToGlobal(Tabs->tabRect(InlayTab).center());
    RunUntil([M] { return M->geometry().top() - M->frameGeometry().top() > 4; });
    const QRect Frame = Main->frameGeometry();
    const int TitleHeight = Main->geometry().top() - Frame.top();
    ASSERT_GT(TitleHeight, 4) << "the window has no title bar";
    const QPoint CloseButton(Frame.right() - TitleHeight / 2, Frame.top() + TitleHeight / 2);

    // The user's steps, one each time the print lets events run.
    const QList<QStringList> Steps = {
        {QStringLiteral("key"), QStringLiteral("ctrl+n")},
        {QStringLiteral("key"), QStringLiteral("ctrl+o")},
        {QStringLiteral("key"), QStringLiteral("ctrl+p")},
        {QStringLiteral("key"), QStringLiteral("Delete")},
        MouseTo(TabPoint) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
        MouseTo(CloseButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
        {QStringLiteral("key"), QStringLiteral("alt+F4")},
    };
    int Step = 0;
    bool Printed = false;
    QStringList DuringPrint, Afterwards;
    TInputWhilePrinting Seen;
    Seen.Main = Main.get();
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        const bool Printing = StatusWindow() && StatusWindow()->Shown();
        if (!Printing && !Printed)
            return;
        // Any window that shows is left with its cancelling choice, as a
        // user would who did not mean to start anything; a sheet-layout
        // dialog of a new document is answered.
        if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
            (Printing ? DuringPrint : Afterwards) << D->windowTitle();
            if (D->objectName() == QLatin1String("DlgLayoutBlatt")) {
                auto* Layout = qobject_cast<TDlgLayoutBlatt*>(D);
                if (Layout && Layout->LBBlaetter->count() > 0) {
                    Layout->LBBlaetter->setCurrentRow(0);
                    QTest::mouseClick(Layout->BtnUebernehmen, Qt::LeftButton);
                    return;
                }
            }
            D->done(QDialog::Rejected);
            return;
        }
        if (!Printing)
            return;
        // Installed once the print runs, so that it sees the input before
        // any filter of the program.
        if (Step == 0)
            qApp->installEventFilter(&Seen);
        if (Step < Steps.size())
            SendUserInput(Steps[Step++]);
    });
    Driver.start(0);

    QString Shown;
    WhenShown(
        [&](QDialog* D) {
            auto* Print = qobject_cast<TDlgDrucken*>(D);
            ASSERT_NE(Print, nullptr) << D->windowTitle().toStdString();
            Choose(Print);
            Shown = Print->TxtDrucker->text();
            QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
        },
        10000);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    Printed = true;
    // The close asked for during the print is answered now: the window asks
    // to save the document (the print stored its printer in it); the user
    // cancels and keeps working.
    QElapsedTimer Clock;
    Clock.start();
    while (Afterwards.isEmpty() && Clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Driver.stop();
    qApp->removeEventFilter(&Seen);

    EXPECT_EQ(Shown, Queue);
    EXPECT_EQ(Step, Steps.size()) << "the print ended before all steps were taken";
    // All input arrived while the print ran, and nothing opened inside it.
    for (const QString& Key : {QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+O"), QStringLiteral("Ctrl+P"),
                               QStringLiteral("Del")})
        EXPECT_TRUE(Seen.Keys.contains(Key)) << Key.toStdString() << " in " << Seen.Keys.join(u' ').toStdString();
    EXPECT_GE(Seen.Closes, 1);
    EXPECT_TRUE(DuringPrint.isEmpty()) << DuringPrint.join(u',').toStdString();
    EXPECT_EQ(Afterwards, QStringList{QStringLiteral("Änderungen speichern?")});

    // The document is the same, with its field, on the label sheet; the
    // window is still open.
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(&Main->Document(), Document);
    EXPECT_EQ(Main->CurrentBlattArt(), skLabel);
    EXPECT_EQ(List().Count(), Fields);
    EXPECT_EQ(List().IndexOf(Field), Fields - 1);

    // The print ended with all its sheets.
    const QString Pdf = WaitForJobPdf(SharedPrinter().LastJobId());
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    // cups-pdf may still be writing the last pages.
    const int Sheets = PrintSheetCountFor(Items, Positions);
    Clock.restart();
    while (PdfPages(Pdf) != Sheets && Clock.elapsed() < 60000)
        QThread::msleep(300);
    EXPECT_EQ(PdfPages(Pdf), Sheets);

    QFile::remove(Pdf);
}

TEST_F(XServerLongOperation, CommandsKeysClicksAndClosesWaitUntilAPrintOfManySheetsHasEnded)
{
    QString Queue;
    NeedPrinting(Queue);
    if (IsSkipped() || HasFatalFailure())
        return;

    // 100 items: 50 sheets, each letting events run once.
    constexpr int Copies = 100;
    PrintWhileTheUserActs(Queue, Copies, [](TDlgDrucken* Print) { Print->IIKopien->setValue(Copies); });
}

// The same during a series print: one label for each of 100 media of the
// data files, each loaded in turn from the data-source panel.
TEST_F(XServerLongOperation, CommandsKeysClicksAndClosesWaitUntilASeriesPrintOfManyMediaHasEnded)
{
    QString Queue;
    NeedPrinting(Queue);
    if (IsSkipped() || HasFatalFailure())
        return;

    static constexpr int Media = 100;
    const TSeriesMedia Series(Dir.path(), Main.get(), Media);
    PrintWhileTheUserActs(Queue, Media, [](TDlgDrucken* Print) {
        Print->RBVideo->setChecked(true);
        Print->BtnVEAuswaehlen->click();
        ASSERT_EQ(Print->LVVEKassetten->count(), Media);
    });
}

// A backup of a large data file: while it runs, the user clicks "Sicherung
// starten" of the backup dialog again, the close button of the main window
// and presses Ctrl+N. The backup runs once to its end and says so once; the
// close is asked again once the backup's dialog has gone (the user cancels
// the question to save), and the document and the window stay.
TEST_F(XServerLongOperation, ClicksAndKeysDuringABackupWaitUntilItHasEnded)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    // Data that does not shrink, so that packing takes a while.
    {
        QFile Big(ProgramSettings.RootPath + QStringLiteral("Layouts/Gross.mvk"));
        ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
        QByteArray Block(1 << 20, Qt::Uninitialized);
        std::mt19937 Random(7);
        for (int I = 0; I < 48; ++I) {
            for (char& C : Block)
                C = char(Random());
            ASSERT_EQ(Big.write(Block), Block.size());
        }
    }
    const QString Target = Dir.path() + QStringLiteral("/Sicherungen/Sicherung.MVL");
    QDir().mkpath(QFileInfo(Target).absolutePath());
    TLayoutDocument* Document = &Main->Document();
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

    QStringList Messages, Asked;
    int Step = 0, StepsWhileRunning = 0;
    QTimer Driver;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        WhenShown([&](QDialog* F) {
            qobject_cast<QFileDialog*>(F)->selectFile(Target);
            F->accept();
        }, 5000, D);
        QTest::mouseClick(D->BtnZiel, Qt::LeftButton);
        ASSERT_TRUE(D->BtnBackupStart->isEnabled());
        auto* Copy = D->findChild<TFrmBackupCopy*>();
        ASSERT_NE(Copy, nullptr);
        const QPoint Start = D->BtnBackupStart->mapToGlobal(D->BtnBackupStart->rect().center());
        const QList<QStringList> Steps = {
            MouseTo(Start) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
            MouseTo(CloseButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
            {QStringLiteral("key"), QStringLiteral("ctrl+n")},
        };
        // Every window that shows meanwhile is read and answered with its
        // first choice; the steps go while the progress window shows. The
        // dialog and its progress window may be gone before the driver
        // stops.
        QObject::connect(&Driver, &QTimer::timeout, [&, D = QPointer<QDialog>(D), Copy = QPointer<QWidget>(Copy), Steps] {
            if (auto* Shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                Shown && Shown != D && Shown->isVisible()) {
                // The close of the main window, asked again once the
                // backup's dialog has gone, is cancelled.
                if (Shown->windowTitle() == QStringLiteral("Änderungen speichern?")) {
                    Asked << Shown->windowTitle();
                    Shown->reject();
                    return;
                }
                Messages << Shown->windowTitle() + QStringLiteral(": ") + MessageText(Shown);
                Shown->accept();
                return;
            }
            if (Copy && Copy->isVisible() && Step < Steps.size()) {
                SendUserInput(Steps[Step++]);
                if (Copy && Copy->isVisible())
                    ++StepsWhileRunning;
            }
        });
        Driver.start(0);
        QTest::mouseClick(D->BtnBackupStart, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    QElapsedTimer Clock;
    Clock.start();
    while (Asked.isEmpty() && Clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Driver.stop();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Änderungen speichern?")});

    EXPECT_EQ(StepsWhileRunning, 3) << "the backup ended before all steps were taken";
    ASSERT_EQ(Messages.size(), 1) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Die Sicherung der Datenbank"))) << Messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(Target).size() > (40 << 20));
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(&Main->Document(), Document);
}

// A restore of a large backup: while it runs, the user clicks "Einlesen der
// gesicherten Daten" again, the close button of the main window and presses
// Ctrl+N. The restore runs once and says so once; the restored file is whole;
// the close is asked again once the restore's dialog has gone (the user
// cancels the question to save), and the document and the window stay.
TEST_F(XServerLongOperation, ClicksAndKeysDuringARestoreWaitUntilItHasEnded)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    const QString Data = ProgramSettings.RootPath + QStringLiteral("Layouts/Gross.mvk");
    QByteArray Original;
    {
        QFile Big(Data);
        ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
        QByteArray Block(1 << 20, Qt::Uninitialized);
        std::mt19937 Random(11);
        for (int I = 0; I < 48; ++I) {
            for (char& C : Block)
                C = char(Random());
            Original += Block;
        }
        ASSERT_EQ(Big.write(Original), Original.size());
    }
    const QString Target = Dir.path() + QStringLiteral("/Sicherungen/Sicherung.MVL");
    QDir().mkpath(QFileInfo(Target).absolutePath());
    // The backup the restore reads, made through the dialog.
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        WhenShown([&](QDialog* F) {
            qobject_cast<QFileDialog*>(F)->selectFile(Target);
            F->accept();
        }, 5000, D);
        QTest::mouseClick(D->BtnZiel, Qt::LeftButton);
        WhenShown([](QDialog* M) { M->accept(); }, 60000, D);
        QTest::mouseClick(D->BtnBackupStart, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(Target));
    {
        QFile Changed(Data);
        ASSERT_TRUE(Changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Changed.write("verändert");
    }

    TLayoutDocument* Document = &Main->Document();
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

    QStringList Messages, Asked;
    int Step = 0, StepsWhileRunning = 0;
    QTimer Driver;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        D->PCAktion->setCurrentWidget(D->TSWiederherstellen);
        ASSERT_EQ(D->CB_Backups->count(), 1);
        ASSERT_TRUE(D->BtnRestoreStart->isEnabled());
        auto* Copy = D->findChild<TFrmBackupCopy*>();
        ASSERT_NE(Copy, nullptr);
        const QPoint Start = D->BtnRestoreStart->mapToGlobal(D->BtnRestoreStart->rect().center());
        const QList<QStringList> Steps = {
            MouseTo(Start) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
            MouseTo(CloseButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
            {QStringLiteral("key"), QStringLiteral("ctrl+n")},
        };
        // The question before the restore is answered "Ja", every other
        // window that shows is read and answered with its first choice; the
        // steps go while the progress window shows.
        QObject::connect(&Driver, &QTimer::timeout, [&, D = QPointer<QDialog>(D), Copy = QPointer<QWidget>(Copy), Steps] {
            if (auto* Shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                Shown && Shown != D && Shown->isVisible()) {
                // The close of the main window, asked again once the
                // restore's dialog has gone, is cancelled.
                if (Shown->windowTitle() == QStringLiteral("Änderungen speichern?")) {
                    Asked << Shown->windowTitle();
                    Shown->reject();
                    return;
                }
                Messages << Shown->windowTitle() + QStringLiteral(": ") + MessageText(Shown);
                QPushButton* Yes = nullptr;
                for (QPushButton* B : Shown->findChildren<QPushButton*>())
                    if (B->text().remove(QLatin1Char('&')) == QLatin1String("Ja"))
                        Yes = B;
                if (Yes)
                    QTest::mouseClick(Yes, Qt::LeftButton);
                else
                    Shown->accept();
                return;
            }
            if (Copy && Copy->isVisible() && Step < Steps.size()) {
                SendUserInput(Steps[Step++]);
                if (Copy && Copy->isVisible())
                    ++StepsWhileRunning;
            }
        });
        Driver.start(0);
        QTest::mouseClick(D->BtnRestoreStart, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    QElapsedTimer Clock;
    Clock.start();
    while (Asked.isEmpty() && Clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Driver.stop();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Änderungen speichern?")});

    EXPECT_EQ(StepsWhileRunning, 3) << "the restore ended before all steps were taken";
    ASSERT_EQ(Messages.size(), 2) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Wiederherstellen: "))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[1].contains(QStringLiteral("Die Wiederherstellung der Datenbank"))) << Messages[1].toStdString();
    QFile Restored(Data);
    ASSERT_TRUE(Restored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Restored.readAll() == Original) << "the restored file is not the one backed up";
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(&Main->Document(), Document);
}

// The save of a large document through Ctrl+S: while the status window of the
// save lets events run, the user presses Ctrl+N and Ctrl+O and clicks the
// close button. Nothing opens inside the save, the file holds the whole
// document and reads back with every field; the close asked for is answered
// once the save has ended.
TEST_F(XServerLongOperation, KeysAndClosesDuringTheSaveOfALargeDocumentWaitUntilItHasEnded)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    UseKinds({skLabel});
    for (int I = 0; I < 3000; ++I)
        AddArea(float(10 + I % 50 * 10), float(10 + I / 50 * 10), 8, 8, 0xFF000000u | ARGB(I * 2654435761u >> 8));
    const int Fields = List().Count();
    const QString Base = Dir.filePath(QStringLiteral("Gross"));
    Main->Document().BasePath = Base;
    Main->SetDocumentModified(true);

    Main->show();
    Main->raise();
    Main->activateWindow();
    Main->PageView()->Preview()->setFocus();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });
    ASSERT_EQ(QApplication::activeWindow(), Main.get());
    RunUntil([M] { return M->geometry().top() - M->frameGeometry().top() > 4; });
    const QRect Frame = Main->frameGeometry();
    const int TitleHeight = Main->geometry().top() - Frame.top();
    ASSERT_GT(TitleHeight, 4) << "the window has no title bar";
    const QPoint CloseButton(Frame.right() - TitleHeight / 2, Frame.top() + TitleHeight / 2);

    // The save lets events run once, when its status window shows: the
    // user's input is sent then and given time to arrive.
    bool Sent = false, Sending = false, Saved = false;
    QStringList DuringSave, Afterwards;
    TInputWhilePrinting Seen;
    Seen.Main = Main.get();
    const auto Saving = [&Sent] {
        const TFrmStatus* Status = StatusWindow();
        return Status && Status->Text().contains(QStringLiteral("wird gespeichert")) &&
               (!Sent || Status->Shown() || TLongOperation::Running());
    };
    // Any window that shows is left with its cancelling choice; a timer of
    // its own, so that it also answers windows opened while the input is
    // sent.
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
            (Sending || Saving() ? DuringSave : Afterwards) << D->windowTitle();
            D->done(QDialog::Rejected);
        }
    });
    Answer.start(0);
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        if (!Saving() || Sent)
            return;
        Sent = Sending = true;
        qApp->installEventFilter(&Seen);
        SendUserInput({QStringLiteral("key"), QStringLiteral("ctrl+n")});
        SendUserInput({QStringLiteral("key"), QStringLiteral("ctrl+o")});
        SendUserInput(MouseTo(CloseButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
        QElapsedTimer Wait;
        Wait.start();
        while (Wait.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Sending = false;
    });
    Driver.start(0);
    SendUserInput({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QElapsedTimer Clock;
    Clock.start();
    while (!Saved && Clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Saved = Sent && !TLongOperation::Running() && !StatusWindow()->Shown();
    }
    // Time for the close asked for meanwhile to be answered.
    Clock.restart();
    while (Clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Driver.stop();
    Answer.stop();
    qApp->removeEventFilter(&Seen);

    ASSERT_TRUE(Sent) << "the save let no events run";
    EXPECT_TRUE(Saved);
    // The input arrived while the save ran.
    for (const QString& Key : {QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+O")})
        EXPECT_TRUE(Seen.Keys.contains(Key)) << Key.toStdString() << " in " << Seen.Keys.join(u' ').toStdString();
    EXPECT_GE(Seen.Closes, 1);
    EXPECT_TRUE(DuringSave.isEmpty()) << DuringSave.join(u',').toStdString();
    // The document is saved: the close is answered without a question.
    EXPECT_TRUE(Afterwards.isEmpty()) << Afterwards.join(u',').toStdString();
    EXPECT_FALSE(Main->isVisible());

    // The file is whole and holds every field.
    const QString File = Base + LayoutExtension;
    ASSERT_TRUE(QFileInfo::exists(File));
    Main->NewDocument();
    ASSERT_TRUE(Main->LoadLayout(File));
    EXPECT_EQ(List().Count(), Fields);
}

// A close of the main window clicked while a message of the print command is
// open (the queue chosen began to refuse jobs while the print dialog was
// open): the program neither ends inside the command nor loses the
// document. The close waits until the command has ended; the window then
// asks to save the document.
TEST_F(XServerLongOperation, ACloseClickedWhileAMessageOfThePrintIsOpenNeitherEndsTheProgramNorLosesTheDocument)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    if (qEnvironmentVariable("MV_CUPS_QUEUE").isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    const auto Admin = [](const QString& Tool, const QStringList& Arguments) {
        QString Program = QStandardPaths::findExecutable(Tool);
        if (Program.isEmpty())
            Program = QStandardPaths::findExecutable(Tool, {QStringLiteral("/usr/sbin")});
        QProcess P;
        P.start(Program, Arguments);
        return P.waitForFinished(20000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
    };
    // A queue of the test's own, that begins to refuse jobs while the print
    // dialog is open.
    const QString Queue = QStringLiteral("MervaloTest-Schliessen-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(Admin(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), Queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                       testDataPath(QStringLiteral("printing/MervaloTestPDF.ppd")), QStringLiteral("-E")}));
    struct TRemove
    {
        std::function<void()> Do;
        ~TRemove() { Do(); }
    } Remove{[&] { Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue}); }};
    FreeSharedPrinter();
    ASSERT_TRUE(SharedPrinter().GetPrinters().contains(Queue));
    SharedPrinter().SetPrinterName(Queue);

    UseKinds({skLabel});
    TFeldFlaeche* Field = AddArea(100, 100, 600, 400, 0xFF3060C0u);
    TLayoutDocument* Document = &Main->Document();
    const int Fields = List().Count();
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

    QString Message;
    bool Returned = false;
    QStringList Afterwards;
    WhenShown([&](QDialog* D) {
        auto* Print = qobject_cast<TDlgDrucken*>(D);
        ASSERT_NE(Print, nullptr) << D->windowTitle().toStdString();
        ASSERT_TRUE(Admin(QStringLiteral("cupsreject"), {Queue}));
        WhenShown([&](QDialog* Shown) {
            Message = MessageText(Shown);
            // The user clicks the main window's close button while the
            // message is open, then answers the message.
            SendUserInput(MouseTo(CloseButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
            QElapsedTimer Wait;
            Wait.start();
            while (Wait.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            Shown->done(QDialog::Accepted);
        }, 10000, D);
        QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
    }, 10000);
    // The window's question once the command has ended is cancelled.
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        if (!Returned)
            return;
        if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
            Afterwards << D->windowTitle();
            D->done(QDialog::Rejected);
        }
    });
    Answer.start(0);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    Returned = true;
    QElapsedTimer Clock;
    Clock.start();
    while (Afterwards.isEmpty() && Clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Answer.stop();

    EXPECT_TRUE(Message.contains(Queue)) << Message.toStdString();
    EXPECT_TRUE(Afterwards.isEmpty() || Afterwards == QStringList{QStringLiteral("Änderungen speichern?")})
        << Afterwards.join(u',').toStdString();
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(&Main->Document(), Document);
    EXPECT_EQ(List().Count(), Fields);
    EXPECT_EQ(List().IndexOf(Field), Fields - 1);
    EXPECT_TRUE(Main->DocumentModified());
}

// A picture downloaded from the gallery: the server holds its answer, and
// while the download's status window shows, the user presses Ctrl+N in it
// and closes the main window. Nothing opens inside the download, it ends
// with the picture, and the document is the same with its field; the close
// of the main window is answered only afterwards (with the question to
// save, which the user cancels).
TEST_F(XServerLongOperation, KeysAndClosesDuringAGalleryDownloadWaitUntilItHasEnded)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    TGalleryServer Server(Dir);
    ASSERT_TRUE(Server.Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    struct TResetCatalogue
    {
        TResetCatalogue() { Gallery::GalleryCatalogue().reset(); }
        ~TResetCatalogue() { Gallery::GalleryCatalogue().reset(); }
    } ResetCatalogue;
    ProgramSettings.GalerieConfirm = false;
    Server.Publish({{QStringLiteral("Tiere"), QStringLiteral("tiere"),
                     {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}}}}});
    // The picture's answer waits until the user's input has arrived.
    Server.Hold = [](const QString& Target) { return Target.endsWith(GalleryProtocol::PictureSuffix); };

    UseKinds({skLabel});
    TFeldFlaeche* Field = AddArea(100, 100, 600, 400, 0xFF3060C0u);
    TLayoutDocument* Document = &Main->Document();
    const int Fields = List().Count();
    Main->SetDocumentModified(true);
    Main->show();
    Main->raise();
    Main->activateWindow();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });

    bool Sent = false;
    QStringList DuringDownload, Afterwards;
    TInputWhilePrinting Seen;
    Seen.Main = Main.get();
    const auto Downloading = [] {
        const TFrmStatus* Status = StatusWindow();
        return Status && Status->Shown() && Status->Text().contains(QStringLiteral("Download"));
    };
    // In the gallery the one theme and its one picture are chosen and
    // loaded with OK.
    bool Chose = false;
    WhenShown(
        [&](QDialog* Q) {
            auto* L = qobject_cast<TDlgLumirex*>(Q);
            ASSERT_NE(L, nullptr);
            QListWidget* Themes = L->LBThemen;
            ASSERT_EQ(Themes->count(), 1);
            QTest::mouseClick(Themes->viewport(), Qt::LeftButton, {}, Themes->visualItemRect(Themes->item(0)).center());
            ASSERT_EQ(L->PVBilder->Items().size(), 1);
            QTest::mouseClick(L->PVBilder, Qt::LeftButton, {}, L->PVBilder->CellRect(0).center());
            Chose = true;
            QTest::mouseClick(L->BtnOK, Qt::LeftButton);
        },
        10000, nullptr, QStringLiteral("DlgLumirex"));
    // Any other window that shows is left with its cancelling choice.
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!D || !D->isVisible() || D->objectName() == QLatin1String("DlgLumirex"))
            return;
        // A question of the main window may come as soon as the download
        // has ended, before the gallery's own wait has returned.
        (TLongOperation::Running() ? DuringDownload : Afterwards) << D->windowTitle();
        D->done(QDialog::Rejected);
    });
    Answer.start(0);
    // Once the picture's request waits at the server, the user's input is
    // sent and given time to arrive; then the server answers.
    QElapsedTimer Waiting;
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        // The key goes to the download's window, which the window manager
        // gives the focus when it shows, but not at once (and not always:
        // then the user clicks into its text).
        if (Sent || Server.HeldCount() == 0 || !Downloading())
            return;
        if (!Focused(StatusWindow())) {
            if (!Waiting.isValid())
                Waiting.start();
            if (Waiting.elapsed() > 1000) {
                const QWidget* Text = StatusWindow()->findChild<QWidget*>(QStringLiteral("TxtMsg"));
                SendUserInput(MouseTo(Text->mapToGlobal(Text->rect().center())) +
                              QStringList{QStringLiteral("click"), QStringLiteral("1")});
                Waiting.restart();
            }
            return;
        }
        Sent = true;
        qApp->installEventFilter(&Seen);
        SendUserInput({QStringLiteral("key"), QStringLiteral("ctrl+n")});
        CloseThroughWindowManager(Main.get());
        QElapsedTimer Wait;
        Wait.start();
        while (Wait.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(Downloading()) << "the download ended while the input arrived";
        Server.ReleaseHeld();
    });
    Driver.start(0);

    QByteArray Stream;
    QString Theme, Name;
    const bool Chosen = ChooseGalleryPicture(Stream, Theme, Name, Main.get());
    QElapsedTimer Clock;
    Clock.start();
    while (Afterwards.isEmpty() && Clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Driver.stop();
    Answer.stop();
    qApp->removeEventFilter(&Seen);

    ASSERT_TRUE(Chose) << "the gallery did not show";
    ASSERT_TRUE(Sent) << "the download's status window did not show";
    // The input arrived while the download ran.
    EXPECT_TRUE(Seen.Keys.contains(QStringLiteral("Ctrl+N"))) << Seen.Keys.join(u' ').toStdString();
    EXPECT_TRUE(Chosen);
    EXPECT_EQ(Name, QStringLiteral("LMX000012"));
    EXPECT_FALSE(Stream.isEmpty());
    EXPECT_TRUE(DuringDownload.isEmpty()) << DuringDownload.join(u',').toStdString();
    // The close asked for while the modal status window showed is answered.
    EXPECT_EQ(Afterwards, QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(&Main->Document(), Document);
    EXPECT_EQ(List().Count(), Fields);
    EXPECT_EQ(List().IndexOf(Field), Fields - 1);
    EXPECT_TRUE(Main->DocumentModified());
}

// Each long operation under the status window, its window closed as a user
// closes a window (the window manager's close, Alt+F4) while it runs, with
// a close of the main window asked for just before: the operation stops and
// leaves what it had not finished as it was (nothing sent to the queue, the
// old file whole with no temporary file beside it, the document shown before
// an open), the close of the main window is answered once it has ended (the
// question to save, which the user cancels), and the program takes the
// user's keys again. Each operation is made long by what the test gives it.
TEST_F(XServerLongOperation, ClosingTheWindowOfALongOperationStopsItAndKeepsTheMainWindowsClose)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        FAIL() << "xdotool is missing (scripts/setup installs it)";
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    const bool CanPrint = !Queue.isEmpty() && SharedPrinter().GetPrinters().contains(Queue);
    if (!CanPrint && PrintingRequired())
        FAIL() << "no CUPS test queue (printing is required: MV_REQUIRE_PRINTING=1)";

    // A document of many fields: its save and its open take a while.
    constexpr int ManyFields = 40000;
    const auto FillWithFields = [this](int Count) {
        UseKinds({skLabel});
        TLayoutBereich* Bereich = Main->CurrentBereich();
        for (int I = 0; I < Count; ++I) {
            auto F = std::make_unique<TFeldFlaeche>(Bereich, Main->PageView()->Preview(), float(10 + I % 50 * 10),
                                                    float(10 + I / 50 % 50 * 10));
            F->SetWidth(8);
            F->SetHeight(8);
            F->Fuellung->Filled = true;
            F->Fuellung->SetSolidColor(0xFF000000u | ARGB(I * 2654435761u >> 8));
            F->IsNew = false;
            List().AddFeld(std::move(F));
        }
        Main->UpdateActions();
        Main->PageView()->InvalidatePage();
    };
    const auto ReadBytes = [](const QString& Path) {
        QFile F(Path);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    };
    const auto Print = [this](const std::function<void(TDlgDrucken*)>& Choose) {
        WhenShown(
            [Choose](QDialog* D) {
                auto* Dialog = qobject_cast<TDlgDrucken*>(D);
                ASSERT_NE(Dialog, nullptr) << D->windowTitle().toStdString();
                Choose(Dialog);
                QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
            },
            10000);
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    };

    struct TOperation
    {
        const char* Name;
        // The name of its status window's screenshot.
        QString Shot;
        bool Prints;
        // Makes what the operation works on; once, before both ways.
        std::function<void()> Prepare;
        // Runs the command until it has ended.
        std::function<void()> Run;
        // The status window's text once the operation is well under way.
        QString Running;
        // What the stopped operation left.
        std::function<void()> CheckStopped;
    };
    std::optional<TSeriesMedia> Series;
    int LastJob = 0;
    QString SavedBase, SavedFile, OpenedFile;
    QByteArray SavedBytes;
    TLayoutDocument* Shown = nullptr;
    int ShownFields = 0;
    QStringList Pictures;
    const auto ExpectNothingPrinted = [&] {
        EXPECT_EQ(SharedPrinter().LastJobId(), LastJob);
        EXPECT_FALSE(SharedPrinter().Printing());
    };
    const std::vector<TOperation> Operations = {
        {"print of 100 labels", QStringLiteral("druck"), true,
         [&] {
             UseKinds({skLabel});
             AddArea(100, 100, 600, 400, 0xFF3060C0u);
             SharedPrinter().SetPrinterName(Queue);
         },
         [&] {
             LastJob = SharedPrinter().LastJobId();
             Print([](TDlgDrucken* D) { D->IIKopien->setValue(100); });
         },
         QStringLiteral("Blatt 3 "), ExpectNothingPrinted},
        {"series print of 100 media", QStringLiteral("serie"), true,
         [&] {
             Main->NewDocument();
             UseKinds({skLabel});
             AddArea(100, 100, 600, 400, 0xFF3060C0u);
             Series.emplace(Dir.path(), Main.get(), 100);
         },
         [&] {
             LastJob = SharedPrinter().LastJobId();
             Print([](TDlgDrucken* D) {
                 D->RBVideo->setChecked(true);
                 D->BtnVEAuswaehlen->click();
             });
         },
         QStringLiteral("Blatt 3 "), ExpectNothingPrinted},
        {"save of a large document", QStringLiteral("speichern"), false,
         [&] {
             Series.reset();
             Main->NewDocument();
             FillWithFields(ManyFields);
             SavedBase = Dir.filePath(QStringLiteral("Gross"));
             SavedFile = SavedBase + LayoutExtension;
             Main->Document().Save(SavedBase, false);
             SavedBytes = ReadBytes(SavedFile);
             ASSERT_FALSE(SavedBytes.isEmpty());
             // One more field: the save would change the file.
             AddArea(100, 100, 600, 400, 0xFF3060C0u);
         },
         [&] { Main->Action(QStringLiteral("AcDateiSpeichern"))->trigger(); },
         QStringLiteral("wird gespeichert"),
         [&] {
             // The old file is whole, and no temporary file is left.
             EXPECT_TRUE(ReadBytes(SavedFile) == SavedBytes) << "the file was changed";
             const QStringList Beside = QDir(Dir.path()).entryList({QStringLiteral("Gross*")}, QDir::Files);
             EXPECT_EQ(Beside, QStringList{QFileInfo(SavedFile).fileName()}) << Beside.join(u' ').toStdString();
             EXPECT_EQ(List().Count(), ManyFields + 1);
         }},
        {"open of a large document", QStringLiteral("laden"), false,
         [&] {
             // The large document of the save is opened from a small one.
             OpenedFile = SavedFile;
             Main->NewDocument();
             UseKinds({skLabel});
             AddArea(100, 100, 600, 400, 0xFF3060C0u);
             Main->Document().DocumentName = QStringLiteral("Klein");
             Shown = &Main->Document();
             ShownFields = List().Count();
         },
         [&] { Main->LoadLayout(OpenedFile); },
         QStringLiteral("wird geladen"),
         [&] {
             // The document shown before is the same, with its one field.
             EXPECT_EQ(&Main->Document(), Shown);
             EXPECT_EQ(Main->Document().DocumentName, QStringLiteral("Klein"));
             EXPECT_EQ(List().Count(), ShownFields);
         }},
        {"drop of 40 photos", QStringLiteral("fotos"), false,
         [&] {
             // Camera photos of 3000 x 2000 pixels.
             QImage Photo(3000, 2000, QImage::Format_RGB32);
             std::mt19937 Random(5);
             for (int Y = 0; Y < Photo.height(); ++Y) {
                 auto* Line = reinterpret_cast<QRgb*>(Photo.scanLine(Y));
                 for (int X = 0; X < Photo.width(); ++X)
                     Line[X] = qRgb((X / 7 + int(Random() % 32)) & 0xFF, (Y / 5 + int(Random() % 32)) & 0xFF,
                                    (X + Y) / 19 & 0xFF);
             }
             for (int I = 0; I < 40; ++I) {
                 Pictures << Dir.filePath(QStringLiteral("Foto%1.jpg").arg(I));
                 ASSERT_TRUE(Photo.save(Pictures.last(), "JPG", 90));
             }
             Main->NewDocument();
             UseKinds({skLabel});
             ShownFields = List().Count();
         },
         [&] {
             // On an empty page, so that each picture becomes a field of its
             // own.
             Main->NewDocument();
             UseKinds({skLabel});
             Main->SetDocumentModified(true);
             // Several pictures are asked about first.
             WhenShown([](QDialog* D) {
                 for (QPushButton* B : D->findChildren<QPushButton*>())
                     if (B->text().remove(QLatin1Char('&')) == QLatin1String("Bildfelder erzeugen"))
                         B->click();
             });
             TPreview* View = Main->PageView()->Preview();
             ASSERT_TRUE(DropFilesAt(View, Pictures, View->rect().center()));
         },
         QStringLiteral("Bildfelder erzeugen"),
         [&] {
             // The pictures placed before the stop stay; the rest are not.
             std::printf("[          ] %d of %lld pictures placed\n", List().Count(), static_cast<long long>(Pictures.size()));
             EXPECT_LT(List().Count(), ShownFields + int(Pictures.size()));
         }},
    };

    Main->show();
    Main->raise();
    Main->activateWindow();
    TFrmMain* M = Main.get();
    RunUntil([M] { return QApplication::activeWindow() == M; });

    enum TWay { WindowManager, AltF4 };
    for (const TOperation& Operation : Operations) {
        SCOPED_TRACE(Operation.Name);
        if (Operation.Prints && !CanPrint) {
            std::printf("[          ] left out without the CUPS test queue: %s\n", Operation.Name);
            continue;
        }
        Operation.Prepare();
        if (HasFatalFailure())
            return;
        for (const TWay Way : {WindowManager, AltF4}) {
            SCOPED_TRACE(Way == WindowManager ? "the window manager's close" : "Alt+F4");
            Main->SetDocumentModified(true);
            bool Closed = false, Ended = false;
            QElapsedTimer SinceClosed;
            QStringList During, Afterwards;
            // Dialogs the operation asks itself (the print dialog, the
            // question before a drop) are answered by its row.
            const auto OwnDialog = [](QDialog* D) {
                return qobject_cast<TDlgDrucken*>(D) || D->windowTitle() == QStringLiteral("Bilder einfügen ...");
            };
            QTimer Driver;
            QObject::connect(&Driver, &QTimer::timeout, [&] {
                TFrmStatus* Status = StatusWindow();
                const bool Running = Status && Status->Shown() && TLongOperation::Running();
                if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
                    if (OwnDialog(D))
                        return;
                    (Ended ? Afterwards : During) << D->windowTitle();
                    D->done(QDialog::Rejected);
                    return;
                }
                if (Closed || !Running || !Status->Text().contains(Operation.Running))
                    return;
                // The operation runs: the user closes the main window, then
                // the operation's own window.
                Closed = true;
                if (Way == WindowManager)
                    SaveScreenshot(Status, QStringLiteral("status-%1").arg(Operation.Shot));
                CloseThroughWindowManager(Main.get());
                SinceClosed.start();
                if (Way == WindowManager)
                    CloseThroughWindowManager(Status);
                else
                    AltF4In(Status);
            });
            Driver.start(0);
            Operation.Run();
            const qint64 EndedAfterMs = Closed ? SinceClosed.elapsed() : -1;
            Ended = true;
            QElapsedTimer Clock;
            Clock.start();
            while (Afterwards.isEmpty() && Clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_TRUE(Closed) << "the operation ended before its window was closed";
            std::printf("[          ] %s: ended %lld ms after its window was closed\n", Operation.Name,
                        static_cast<long long>(EndedAfterMs));
            EXPECT_FALSE(StatusWindow()->Shown());
            EXPECT_FALSE(TLongOperation::Running());
            EXPECT_TRUE(During.isEmpty()) << During.join(u',').toStdString();
            EXPECT_EQ(Afterwards, QStringList{QStringLiteral("Änderungen speichern?")});
            EXPECT_TRUE(Main->isVisible());
            Operation.CheckStopped();

            // The program takes the user's keys again: Ctrl+N in the main
            // window asks to save the document first.
            Afterwards.clear();
            SendUserInput({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Main->winId()),
                           QStringLiteral("key"), QStringLiteral("ctrl+n")});
            Clock.restart();
            while (Afterwards.isEmpty() && Clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            Driver.stop();
            EXPECT_EQ(Afterwards, QStringList{QStringLiteral("Änderungen speichern?")}) << "the key was not taken";
            if (HasFailure())
                return;
        }
    }
}
