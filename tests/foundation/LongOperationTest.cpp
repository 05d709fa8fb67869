// The guard of a long operation: input for the windows open when it began
// (and for the main window) waits, the operation's own window and the
// windows it opens take input, a close asked for meanwhile is asked again
// once the last guard has ended.
#include "foundation/runtime/TLongOperation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QShortcutEvent>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A widget that counts the input it receives.
struct TCounting : QWidget
{
    // Qt passes drag events only to widgets that accept drops; without this the "drop" input would
    // never be counted.
    explicit TCounting(QWidget* Parent = nullptr) : QWidget(Parent) { setAcceptDrops(true); }
    int Received = 0;
    // Counts before the base class handles the event, so Received tells whether the input was
    // delivered, not whether it was accepted.
    bool event(QEvent* E) override
    {
        switch (E->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::Close:
            ++Received;
            break;
        default:
            break;
        }
        return QWidget::event(E);
    }
};

struct TMainCounting : QMainWindow
{
    // Stands for the main window's content: input goes to this child, while the operation is asked
    // about its window.
    TCounting* Child = new TCounting(this);
    int Closes = 0;
    TMainCounting() { setCentralWidget(Child); }
    // Counts the closes that reach the window. The base class accepts them, so a counted close
    // also hides it.
    void closeEvent(QCloseEvent* E) override
    {
        ++Closes;
        QMainWindow::closeEvent(E);
    }
};

// The kinds of input a user gives, each sent to Target.
struct TInput
{
    const char* Name;
    // Sends synchronously, so the counters can be checked right after the call.
    std::function<void(QObject* Target)> Send;
};

const TInput Inputs[] = {
    {"key", [](QObject* T) {
         QKeyEvent E(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
         QCoreApplication::sendEvent(T, &E);
     }},
    {"mouse button", [](QObject* T) {
         QMouseEvent E(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
         QCoreApplication::sendEvent(T, &E);
     }},
    {"wheel", [](QObject* T) {
         QWheelEvent E(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(T, &E);
     }},
    {"drop", [](QObject* T) {
         // Both events keep only a pointer to the data, which therefore has to outlive them.
         QMimeData Data;
         Data.setText(QStringLiteral("x"));
         QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(T, &Enter);
         QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(T, &Drop);
     }},
};

} // namespace

TEST(LongOperation, InputForTheWindowsOpenAtItsStartWaitsWhileOwnAndNewWindowsTakeIt)
{
    TMainCounting Main;
    TCounting Tool; // a further window open at the start
    TCounting Own;  // the operation's status window
    // These three must be shown before the guard begins, because the windows open at that moment
    // are the ones it refuses, except its own.
    Main.show();
    Tool.show();
    Own.show();
    for (const TInput& Input : Inputs) {
        SCOPED_TRACE(Input.Name);
        // Declared outside the guard's scope, so this window outlives the operation and goes at
        // the end of each round.
        std::unique_ptr<TCounting> Later;
        {
            // The operation lasts as long as this object. Own was open already and takes input
            // only because it is named here.
            const TLongOperation Operation{&Own};
            EXPECT_TRUE(TLongOperation::Running());
            // Opened by the operation: a question it asks.
            Later = std::make_unique<TCounting>();
            Later->show();
            // Refused for the main window's child and for the other window.
            for (QObject* Target : {static_cast<QObject*>(Main.Child), static_cast<QObject*>(&Tool)})
                Input.Send(Target);
            EXPECT_EQ(Main.Child->Received, 0);
            EXPECT_EQ(Tool.Received, 0);
            EXPECT_TRUE(TLongOperation::Refuses(&Main));
            EXPECT_TRUE(TLongOperation::Refuses(&Tool));
            EXPECT_FALSE(TLongOperation::Refuses(&Own));
            EXPECT_FALSE(TLongOperation::Refuses(Later.get()));
            Input.Send(&Own);
            Input.Send(Later.get());
            // More than zero rather than one, since the "drop" input sends two events.
            EXPECT_GT(Own.Received, 0);
            EXPECT_GT(Later->Received, 0);
        }
        EXPECT_FALSE(TLongOperation::Running());
        EXPECT_FALSE(TLongOperation::Refuses(&Main));
        Main.Child->Received = Tool.Received = Own.Received = 0;
        // The same input now arrives, which shows that the guard held it back before and not a
        // wrong target.
        Input.Send(Main.Child);
        Input.Send(&Tool);
        EXPECT_GT(Main.Child->Received, 0);
        EXPECT_GT(Tool.Received, 0);
        // The next round expects zero during its operation, so nothing may be left over from this
        // one.
        Main.Child->Received = Tool.Received = Own.Received = 0;
    }
}

TEST(LongOperation, ShortcutsOfTheMainWindowDoNotRun)
{
    TMainCounting Main;
    Main.show();
    auto* New = new QAction(QStringLiteral("Neu"), &Main);
    New->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Main.addAction(New);
    int Triggered = 0;
    QObject::connect(New, &QAction::triggered, [&Triggered] { ++Triggered; });
    // Sends the action the event a matching shortcut causes. The last argument says the shortcut
    // is not ambiguous; an ambiguous one would not trigger the action.
    auto Shortcut = [New] {
        QShortcutEvent E(New->shortcut(), 0, false);
        QCoreApplication::sendEvent(New, &E);
    };
    {
        const TLongOperation Operation;
        // The window takes the keys over the shortcut, and the key itself
        // reaches nobody.
        QKeyEvent Override(QEvent::ShortcutOverride, Qt::Key_N, Qt::ControlModifier);
        // Events start out accepted, so without this the check below would prove nothing.
        Override.ignore();
        QCoreApplication::sendEvent(Main.Child, &Override);
        EXPECT_TRUE(Override.isAccepted());
        Shortcut();
        EXPECT_EQ(Triggered, 0);
    }
    // The total is 1 and not 2: the shortcut refused during the operation was not run when the
    // guard ended.
    Shortcut();
    EXPECT_EQ(Triggered, 1);
}

TEST(LongOperation, ACloseAskedForMeanwhileIsAskedAgainOnceTheLastOperationHasEnded)
{
    TMainCounting Main;
    Main.show();
    // The close event below goes to the platform window, which exists only once the widget has
    // been shown.
    ASSERT_NE(Main.windowHandle(), nullptr);
    {
        const TLongOperation Outer;
        {
            const TLongOperation Inner;
            // The close button (through the platform window) and a second
            // close: one answer afterwards.
            QCloseEvent E;
            QCoreApplication::sendEvent(Main.windowHandle(), &E);
            EXPECT_FALSE(E.isAccepted());
            Main.close();
            EXPECT_TRUE(Main.isVisible());
        }
        // Gives a postponed close the chance to run after the inner guard has ended; the outer one
        // must still hold it back.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Main.isVisible()) << "the outer operation still runs";
        EXPECT_EQ(Main.Closes, 0);
    }
    // Ending the last guard does not close the window on the spot; the close comes through the
    // event loop run below.
    EXPECT_TRUE(Main.isVisible());
    QElapsedTimer Clock;
    Clock.start();
    // Ends as soon as the close arrives and gives up after two seconds, so a lost close fails the
    // test instead of hanging it.
    while (Main.Closes == 0 && Clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Two closes were asked for, but the window is asked only once.
    EXPECT_EQ(Main.Closes, 1);
    EXPECT_FALSE(Main.isVisible());
}

TEST(LongOperation, ACloseIsAskedAgainOnlyOnceNoModalWindowOfTheCommandIsOpen)
{
    TMainCounting Main;
    Main.show();
    QDialog Question(&Main);
    Question.setModal(true);
    {
        const TLongOperation Operation;
        Main.close();
        // The command's dialog outlives its operation.
        Question.show();
    }
    QElapsedTimer Clock;
    Clock.start();
    // Runs the full half second, because a close that must not come offers nothing to wait for.
    while (Clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Main.Closes, 0);
    // With the dialog hidden no modal window is left, and the remembered close may go ahead.
    Question.hide();
    // Restarted so that the second wait has its whole two seconds.
    Clock.restart();
    while (Main.Closes == 0 && Clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Main.Closes, 1);
}

TEST(LongOperation, AWindowClosedDuringTheOperationIsNotAskedAgain)
{
    // Held by pointer so that the window can be destroyed while the guard still exists.
    auto Main = std::make_unique<TMainCounting>();
    Main->show();
    {
        const TLongOperation Operation;
        Main->close();
        // The close just asked for is still pending when its window goes.
        Main.reset();
    }
    // A repeated close would run here. It must not touch the destroyed window, so getting past
    // this call is the whole test.
    QCoreApplication::processEvents();
    SUCCEED();
}
