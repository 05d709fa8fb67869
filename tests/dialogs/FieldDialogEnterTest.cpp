// Enter in a field dialog presses no button the user did not aim at: every
// registered kind's dialog is opened as the main window opens it, on a real
// field of its kind, and on every page Enter goes to every control that
// takes the focus; the field's record stays as it was, the dialog stays
// open and no other window shows.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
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
    return (Plain && !Plain->isReadOnly()) || (Rich && !Rich->isReadOnly());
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

} // namespace

TEST(FieldDialogEnter, EnterOnEveryPageOfEveryFieldDialogLeavesTheFieldAsItWas)
{
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        SCOPED_TRACE(Case.Name);
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
        ASSERT_NE(Feld, nullptr);
        const QByteArray Before = FeldRecord(*Feld);

        int Pressed = 0;
        bool Ran = false;
        WhenShown([&](QDialog* Shown) {
            auto* Dialog = qobject_cast<TFeldDialog*>(Shown);
            if (!Dialog) {
                ADD_FAILURE() << "no field dialog: " << Shown->metaObject()->className() << " " << Shown->windowTitle().toStdString();
                Shown->done(7);
                return;
            }
            Ran = true;
            for (int Page = 0; Page < Dialog->PageControl1->count() && Dialog->isVisible(); ++Page) {
                if (!Dialog->PageControl1->isTabVisible(Page))
                    continue;
                ShowPage(*Dialog, Page);
                const QString PageName = Dialog->PageControl1->tabText(Page);
                for (QWidget* Control : FocusableControls(Dialog->PageControl1->widget(Page))) {
                    if (TakesEnterAsText(Control) || !Control->isVisible())
                        continue;
                    SCOPED_TRACE((PageName + QStringLiteral(": ") + Describe(Control)).toStdString());
                    // Taken before the focus moves: leaving the last
                    // control and entering this one change nothing either.
                    const QByteArray AtFocus = FeldRecord(*Feld);
                    Control->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                    TOtherWindowWatch Watch(Dialog);
                    QWidget* Focused = QApplication::focusWidget();
                    QTest::keyClick(Focused ? Focused : Control, Qt::Key_Return);
                    QApplication::processEvents();
                    ++Pressed;
                    EXPECT_TRUE(Watch.Titles.isEmpty()) << Watch.Titles.join(QLatin1Char(',')).toStdString();
                    const bool Kept = FeldRecord(*Feld) == AtFocus;
                    EXPECT_TRUE(Kept || EnterIsTheControlsOwn(Control)) << "the focus or Enter changed the field";
                    // A popup that Enter opened closes again.
                    if (QWidget* Popup = QApplication::activePopupWidget())
                        Popup->close();
                    if (!Dialog->isVisible()) {
                        ADD_FAILURE() << "Enter closed the dialog";
                        break;
                    }
                }
            }
            // The dialog remembers its page for the next opening: the first.
            Dialog->SelectPage(0);
            if (Dialog->isVisible())
                Click(Dialog->FraDlgButtons->BtnVerwerfen);
        });
        EXPECT_FALSE(Entry->Execute(Feld, &Scene.View, 0));
        EXPECT_TRUE(Ran);
        EXPECT_GT(Pressed, 0);
        EXPECT_TRUE(FeldRecord(*Feld) == Before);
    }
}
