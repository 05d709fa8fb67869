// Tab and Enter in the field dialogs, on a real X server with a window
// manager: every registered kind's dialog is opened as the main window opens
// it, on a real field of its kind. On every page, and in every page of the
// tab controls inside it, the user presses Tab from the page's tab into the
// page and on from control to control until the focus leaves the page (out
// of the quantity text's editor, which keeps Tab for its text, with
// Ctrl+Tab), and Enter on every control that does not take Enter as text. Tab reaches every
// control that takes the focus, and neither key changes a byte of the
// field's record, opens another window or closes the dialog.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/PageWalk.h"
#include "controls/TLongTextEdit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The controls of Page that take the focus by Tab, in the focus order.
std::vector<QWidget*> FocusableControls(QWidget* Page)
{
    std::vector<QWidget*> Result;
    QWidget* W = Page;
    while ((W = W->nextInFocusChain()) != Page) {
        if (Page->isAncestorOf(W) && W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) &&
            W->window() == Page->window())
            Result.push_back(W);
        if (Result.size() > 400)
            break;
    }
    return Result;
}

// Where Enter is text: a line break in a text of several lines.
bool TakesEnterAsText(const QWidget* W)
{
    const auto* Plain = qobject_cast<const QPlainTextEdit*>(W);
    const auto* Rich = qobject_cast<const QTextEdit*>(W);
    return (Plain && !Plain->isReadOnly()) || (Rich && !Rich->isReadOnly()) || qobject_cast<const TLongTextEdit*>(W);
}

// A text editor that keeps Tab for its text (the quantity text's editor):
// the user leaves it with Ctrl+Tab.
bool KeepsTabForItsText(const QWidget* W)
{
    const auto* Plain = qobject_cast<const QPlainTextEdit*>(W);
    const auto* Rich = qobject_cast<const QTextEdit*>(W);
    return (Plain && !Plain->isReadOnly() && !Plain->tabChangesFocus()) ||
           (Rich && !Rich->isReadOnly() && !Rich->tabChangesFocus());
}

// Where Enter has a meaning of its own: the size box of the rich-text tool
// bar applies the size it shows to the selection.
bool EnterIsTheControlsOwn(const QWidget* W)
{
    for (const QWidget* Up = W; Up; Up = Up->parentWidget())
        if (Up->objectName() == QLatin1String("CBSize"))
            return true;
    return false;
}

QString Describe(const QWidget* W)
{
    QString Text = QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(' ') + W->objectName();
    if (const auto* B = qobject_cast<const QAbstractButton*>(W))
        Text += QStringLiteral(" \"") + B->text() + QLatin1Char('"');
    return Text;
}

QString Path(const std::vector<QWidget*>& Visited)
{
    QStringList Names;
    for (const QWidget* W : Visited)
        Names << W->objectName();
    return Names.join(QStringLiteral(" > "));
}

// Closes every modal window other than Over that shows while it lives and
// keeps the titles.
struct TOtherWindowWatch
{
    QStringList Titles;
    QTimer Poll;
    explicit TOtherWindowWatch(QWidget* Over)
    {
        QObject::connect(&Poll, &QTimer::timeout, [this, Over] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (W && W != Over && W->isVisible()) {
                Titles << W->windowTitle();
                W->done(QDialog::Rejected);
            }
        });
        Poll.start(5);
    }
};

// Whether the focus reached Control: the control itself, a part of it (the
// edit of an input) or the control it hands its focus to; a radio button
// counts as reached when a button of its group was, as Tab enters a group
// at its checked button and the arrow keys move inside.
bool Reached(const QWidget* Control, const std::vector<QWidget*>& Visited)
{
    for (const QWidget* V : Visited) {
        if (V == Control || Control->isAncestorOf(V) || V->isAncestorOf(Control) || Control->focusProxy() == V)
            return true;
        const auto* R = qobject_cast<const QRadioButton*>(Control);
        const auto* S = qobject_cast<const QRadioButton*>(V);
        if (R && S && ((R->group() && R->group() == S->group()) ||
                       (!R->group() && R->autoExclusive() && R->parentWidget() == S->parentWidget())))
            return true;
    }
    return false;
}

struct TKeyWalk
{
    TFeldDialog* Dialog;
    TFeldBasis* Feld;
    int Tabs = 0;
    int Enters = 0;

    // The user's Tab from the page's tab into the page and on until the
    // focus leaves it; Enter on the way.
    void TabThrough(QWidget* Page, const QString& Where)
    {
        SCOPED_TRACE(Where.toStdString());
        const std::vector<QWidget*> Expected = FocusableControls(Page);
        if (Expected.empty())
            return;
        // The page's tab has the focus, as after the user chose the page.
        Dialog->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        std::vector<QWidget*> Visited;
        for (int Step = 0; Step < 300; ++Step) {
            QWidget* Focused = QApplication::focusWidget();
            ASSERT_NE(Focused, nullptr) << "no focus after " << Step << " Tab presses";
            const QByteArray Record = FeldRecord(*Feld);
            QTest::keyClick(Focused, Qt::Key_Tab, KeepsTabForItsText(Focused) ? Qt::ControlModifier : Qt::NoModifier);
            QApplication::processEvents();
            ++Tabs;
            Focused = QApplication::focusWidget();
            ASSERT_NE(Focused, nullptr);
            if (!Page->isAncestorOf(Focused))
                break;
            if (std::find(Visited.begin(), Visited.end(), Focused) != Visited.end()) {
                ADD_FAILURE() << "Tab comes back to " << Describe(Focused).toStdString() << " inside the page";
                break;
            }
            Visited.push_back(Focused);
            EXPECT_TRUE(FeldRecord(*Feld) == Record) << "Tab to " << Describe(Focused).toStdString() << " changed the field";
            if (TakesEnterAsText(Focused))
                continue;
            SCOPED_TRACE(("Enter on " + Describe(Focused)).toStdString());
            const QByteArray AtEnter = FeldRecord(*Feld);
            TOtherWindowWatch Watch(Dialog);
            QTest::keyClick(Focused, Qt::Key_Return);
            QApplication::processEvents();
            ++Enters;
            EXPECT_TRUE(Watch.Titles.isEmpty()) << Watch.Titles.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(FeldRecord(*Feld) == AtEnter || EnterIsTheControlsOwn(Focused)) << "Enter changed the field";
            if (QWidget* Popup = QApplication::activePopupWidget())
                Popup->close();
            ASSERT_TRUE(Dialog->isVisible()) << "Enter closed the dialog";
            if (QApplication::focusWidget() != Focused && !EnterIsTheControlsOwn(Focused)) {
                ADD_FAILURE() << "Enter moved the focus";
                Focused->setFocus(Qt::TabFocusReason);
            }
            if (QApplication::focusWidget() != Focused)
                Focused->setFocus(Qt::TabFocusReason);
        }
        for (QWidget* Control : Expected) {
            if (Control->isVisible() && Control->isEnabled()) {
                EXPECT_TRUE(Reached(Control, Visited)) << "Tab never reaches " << Describe(Control).toStdString()
                                                       << "; it reaches " << Path(Visited).toStdString();
            }
        }
    }

};

} // namespace

TEST(XServerFieldDialogKeys, TabFromThePageReachesEveryControlAndTabAndEnterLeaveTheFieldAsItWas)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_dialogs_xserver run)";
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        SCOPED_TRACE(Case.Name);
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
        ASSERT_NE(Feld, nullptr);
        const QByteArray Before = FeldRecord(*Feld);

        TKeyWalk Walk{nullptr, Feld, 0, 0};
        WhenShown([&](QDialog* Shown) {
            auto* Dialog = qobject_cast<TFeldDialog*>(Shown);
            if (!Dialog) {
                ADD_FAILURE() << "no field dialog: " << Shown->metaObject()->className() << " "
                              << Shown->windowTitle().toStdString();
                Shown->done(7);
                return;
            }
            Walk.Dialog = Dialog;
            // The window manager activates the dialog; keys go to it then.
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog, 5000));
            for (int Page = 0; Page < Dialog->PageControl1->count() && Dialog->isVisible(); ++Page) {
                if (!Dialog->PageControl1->isTabVisible(Page))
                    continue;
                ShowPage(*Dialog, Page);
                QWidget* Widget = Dialog->PageControl1->widget(Page);
                // Every page of the tab controls inside, each chosen by a
                // click on its tab; the whole page is tabbed through for each.
                WalkPages(
                    Widget, Dialog->PageControl1->tabText(Page),
                    [&](const QString& Where, QWidget*) { Walk.TabThrough(Widget, Where); }, true);
            }
            // The dialog remembers its page for the next opening: the first.
            Dialog->SelectPage(0);
            if (Dialog->isVisible())
                Click(Dialog->FraDlgButtons->BtnVerwerfen);
        });
        EXPECT_FALSE(Entry->Execute(Feld, &Scene.View, 0));
        EXPECT_NE(Walk.Dialog, nullptr);
        EXPECT_GT(Walk.Enters, 0);
        EXPECT_EQ(FeldRecord(*Feld), Before);
    }
}
