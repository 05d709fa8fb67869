// The keys of every window of the program: no underlined letter leads to
// two things at once (the main window's menu bar, every menu and every page
// of every dialog as it shows), and every message and question of the
// program closes with Escape and with the close button of its frame.
#include "ProgramWindows.h"
#include "common/PageWalk.h"
#include "controls/Accelerators.h"
#include "controls/NumEdits.h"
#include "controls/NumInputs.h"
#include "controls/UpDowns.h"
#include "foundation/messages/TExtDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QPointer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

QString Describe(const QWidget* W, const QString& Caption)
{
    return QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(' ') + W->objectName() +
           QStringLiteral(" \"") + Caption + QLatin1Char('"');
}

// The letters underlined in what Window shows now, with the controls that
// carry each.
std::map<QChar, QStringList> ShownAccelerators(QWidget* Window)
{
    std::map<QChar, QStringList> Keys;
    const auto Add = [&Keys](const QWidget* W, const QString& Caption) {
        const QChar Key = AcceleratorOf(Caption);
        if (!Key.isNull())
            Keys[Key] << Describe(W, Caption);
    };
    for (QWidget* W : Window->findChildren<QWidget*>()) {
        if (W->window() != Window || !W->isVisible())
            continue;
        if (auto* Button = qobject_cast<QAbstractButton*>(W))
            Add(W, Button->text());
        else if (auto* Group = qobject_cast<QGroupBox*>(W))
            Add(W, Group->title());
        else if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->buddy() && Label->textFormat() != Qt::PlainText)
            Add(W, Label->text());
        else if (auto* Bar = qobject_cast<QTabBar*>(W))
            for (int I = 0; I < Bar->count(); ++I)
                if (Bar->isTabVisible(I))
                    Add(W, Bar->tabText(I));
    }
    return Keys;
}

// The letters of a menu (or menu bar) that lead to more than one item.
QStringList MenuDuplicates(QWidget* Menu)
{
    std::map<QChar, QStringList> Keys;
    for (QAction* A : Menu->actions())
        if (!A->isSeparator() && A->isVisible())
            if (const QChar Key = AcceleratorOf(A->text()); !Key.isNull())
                Keys[Key] << A->text();
    QStringList Found;
    for (const auto& [Key, Items] : Keys)
        if (Items.size() > 1)
            Found << Items.join(QStringLiteral(" / "));
    return Found;
}

struct TProgramWindowKeys : TMainWindowFixture
{
    std::set<std::string> Faults;

    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        UseKinds({skInlay});
    }

    // Every menu of Window, as it shows when opened.
    void CheckMenus(const QString& Name, QWidget* Window)
    {
        if (auto* Main = qobject_cast<QMainWindow*>(Window))
            for (const QString& Twice : MenuDuplicates(Main->menuBar()))
                Faults.insert((Name + QStringLiteral(" menu bar: ") + Twice).toStdString());
        for (QMenu* Menu : Window->findChildren<QMenu*>()) {
            emit Menu->aboutToShow();
            for (const QString& Twice : MenuDuplicates(Menu))
                Faults.insert((Name + QStringLiteral(" menu ") + Menu->title() + QStringLiteral(": ") + Twice).toStdString());
        }
    }

    // Every page of Window.
    void CheckPages(const QString& Name, QWidget* Window)
    {
        WalkPages(Window, Name, [&](const QString& Where, QWidget*) {
            for (const auto& [Key, Controls] : ShownAccelerators(Window))
                if (Controls.size() > 1)
                    Faults.insert(
                        (Where + QStringLiteral(": Alt+") + Key + QStringLiteral(" on ") + Controls.join(QStringLiteral(", ")))
                            .toStdString());
        });
    }

    void Report()
    {
        for (const std::string& Fault : Faults)
            ADD_FAILURE() << Fault;
    }
};

// The number boxes Window shows now, each as the control that takes the
// keys: the edits of the number inputs and up-down fields, plain number
// edits and spin boxes, where they can be typed into.
std::vector<QWidget*> NumberBoxes(QWidget* Window)
{
    std::vector<QWidget*> Boxes;
    for (QWidget* W : Window->findChildren<QWidget*>()) {
        if (W->window() != Window || !W->isVisible() || !W->isEnabled())
            continue;
        if (auto* Edit = qobject_cast<TCustomNumEdit*>(W); Edit && !Edit->isReadOnly())
            Boxes.push_back(W);
        else if (auto* Spin = qobject_cast<QAbstractSpinBox*>(W); Spin && !Spin->isReadOnly())
            Boxes.push_back(W);
    }
    return Boxes;
}

// The text a number box shows.
QString BoxText(QWidget* Box)
{
    if (auto* Spin = qobject_cast<QAbstractSpinBox*>(Box))
        return Spin->text();
    return static_cast<QLineEdit*>(Box)->text();
}

// The number box as a fault names it: the input it belongs to.
QString DescribeBox(QWidget* Box)
{
    QWidget* Control = Box;
    if (Box->parentWidget() && (qobject_cast<TCustomInput*>(Box->parentWidget())
                                || qobject_cast<TNumUpDown*>(Box->parentWidget())))
        Control = Box->parentWidget();
    return Describe(Control, BoxText(Box));
}

// Keeps the Escape keys that reach the window it watches (and swallows
// them, so that the window stays open).
struct TEscapeWatch : QObject
{
    bool Seen = false;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            Seen = true;
            return true;
        }
        return false;
    }
};

// The messages of the program, each as the program configured it.
std::vector<TExtDialog*> MessagesOf(QWidget* Window)
{
    std::vector<TExtDialog*> Result;
    for (TExtDialog* Message : Window->findChildren<TExtDialog*>())
        Result.push_back(Message);
    return Result;
}

} // namespace

TEST_F(TProgramWindowKeys, NoUnderlinedLetterLeadsToTwoControls)
{
    CheckMenus(QStringLiteral("Hauptfenster"), Main.get());
    CheckPages(QStringLiteral("Hauptfenster"), Main.get());
    QStringList Missing;
    VisitProgramWindows(
        *Main,
        [&](const QString& Name, QWidget* Window) {
            CheckMenus(Name, Window);
            CheckPages(Name, Window);
        },
        Missing);
    EXPECT_TRUE(Missing.isEmpty()) << "never shown: " << Missing.join(QStringLiteral(", ")).toStdString();
    Report();
}

TEST_F(TProgramWindowKeys, EveryMessageClosesWithEscapeAndTheCloseButton)
{
    // Shows Message over Over and presses Escape or its frame's close
    // button; whether the message closed.
    const auto Closes = [](TExtDialog* Message, bool CloseButton, QWidget* Over) {
        bool Closed = false;
        WhenShown(
            [&](QDialog* W) {
                if (CloseButton)
                    W->close(); // what the window manager sends for the close button
                else
                    QTest::keyClick(W, Qt::Key_Escape);
                QApplication::processEvents();
                Closed = !W->isVisible();
                if (!Closed)
                    W->done(QDialog::Rejected);
            },
            5000, Over);
        Message->Execute();
        return Closed;
    };
    const auto Check = [&](const QString& Where, QWidget* Window) {
        for (TExtDialog* Message : MessagesOf(Window))
            for (bool CloseButton : {false, true})
                EXPECT_TRUE(Closes(Message, CloseButton, Window))
                    << Where.toStdString() << ": \"" << Message->Title.toStdString() << "\" stays open after "
                    << (CloseButton ? "the close button" : "Escape");
    };
    // The messages of the main window and of every window it opens, each
    // asked while its window shows.
    Check(QStringLiteral("Hauptfenster"), Main.get());
    QStringList Missing;
    VisitProgramWindows(*Main, Check, Missing);
    EXPECT_TRUE(Missing.isEmpty()) << "never shown: " << Missing.join(QStringLiteral(", ")).toStdString();
}

// With nothing typed, Escape in a number box reaches its window: in every
// number box of every page of every window of the program the box keeps
// what it shows and passes the key on, and a dialog closes with it as with
// its cancel button, without a question.
TEST_F(TProgramWindowKeys, EscapeInANumberBoxWithNothingTypedReachesTheWindow)
{
    int Boxes = 0;
    const auto Check = [&](const QString& Name, QWidget* Window) {
        TEscapeWatch Watch;
        // Filters run newest first: the watch sees the key before the
        // window's cancel button does.
        Window->installEventFilter(&Watch);
        QPointer<QWidget> Last;
        WalkPages(Window, Name, [&](const QString& Where, QWidget*) {
            for (QWidget* Box : NumberBoxes(Window)) {
                Box->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                const QString Shown = BoxText(Box);
                Watch.Seen = false;
                QTest::keyClick(Box, Qt::Key_Escape);
                if (!Watch.Seen)
                    Faults.insert((Where + QStringLiteral(": ") + DescribeBox(Box) + QStringLiteral(" keeps Escape"))
                                      .toStdString());
                if (BoxText(Box) != Shown)
                    Faults.insert((Where + QStringLiteral(": ") + DescribeBox(Box) + QStringLiteral(" changed to \"")
                                   + BoxText(Box) + QLatin1Char('"'))
                                      .toStdString());
                Last = Box;
                ++Boxes;
            }
        });
        Window->removeEventFilter(&Watch);
        // The dialog itself, from the box last visited: Escape closes it,
        // not as OK, and asks nothing.
        auto* Dialog = qobject_cast<QDialog*>(Window);
        if (!Dialog || !Last || !Last->isVisible())
            return;
        // A question is a window that opens after the key; the windows
        // already open below the dialog (the one it was opened from) become
        // the active modal window again once it closes and are no question.
        QStringList Asked;
        QList<QPointer<QWidget>> OpenBefore;
        for (QWidget* W : QApplication::topLevelWidgets())
            if (W->isVisible())
                OpenBefore << W;
        QTimer Decline;
        QObject::connect(&Decline, &QTimer::timeout, [&] {
            auto* Other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (Other && Other != Dialog && Other->isVisible() && !OpenBefore.contains(Other)) {
                Asked << Other->windowTitle();
                Other->done(QDialog::Rejected);
            }
        });
        Decline.start(5);
        Last->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(Last, Qt::Key_Escape);
        QApplication::processEvents();
        Decline.stop();
        if (Dialog->isVisible())
            Faults.insert((Name + QStringLiteral(": stays open after Escape in ") + DescribeBox(Last)).toStdString());
        else if (Dialog->result() == QDialog::Accepted)
            Faults.insert((Name + QStringLiteral(": taken as OK by Escape")).toStdString());
        if (!Asked.isEmpty())
            Faults.insert((Name + QStringLiteral(": asks ") + Asked.join(QStringLiteral(", "))).toStdString());
    };
    QStringList Missing;
    VisitProgramWindows(*Main, Check, Missing);
    EXPECT_TRUE(Missing.isEmpty()) << "never shown: " << Missing.join(QStringLiteral(", ")).toStdString();
    // The walk met number boxes at all.
    EXPECT_GT(Boxes, 0);
    Report();
}
