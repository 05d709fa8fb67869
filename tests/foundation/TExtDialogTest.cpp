/*
 * Runs the modal message window and the input query without a user. A callback given to WhenShown
 * receives the window once it is up, finds its widgets by object name, checks them and then clicks
 * a button or sends a key. Execute or ExtInputQuery blocks until the window closes, so the
 * callback has to be registered before that call and must itself bring about the closing. The
 * tests then compare the returned result and the values handed back. Both sound flags are switched
 * off on each TExtDialog.
 */
#include "foundation/messages/TExtDialog.h"

#include "common/ModalWindow.h"
#include "common/ShownAsText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Positions count from 1, matching the object names Button1, Button2 and so on. Returns null when
// there is no such button, which tests use to prove that a window has no further one.
QPushButton* ButtonAt(QDialog* W, int Position)
{
    return W->findChild<QPushButton*>(QStringLiteral("Button%1").arg(Position));
}

// Leaves the window closed in either case, so that Execute returns even when Escape has no effect.
void PressEscape(QDialog* W)
{
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent rather than posted: the window handles the key before the call returns, so the event
    // can live on the stack.
    QApplication::sendEvent(W, &Press);
    // A window that ignores Escape stays open: close it through its first button.
    QTimer::singleShot(50, W, [W] {
        // Clicks only if Escape did not close the window already. With W as its context, the timer
        // is dropped when the window is destroyed.
        if (W->isVisible())
            ButtonAt(W, 1)->click();
    });
}

} // namespace

TEST(TExtDialog, EveryButtonReturnsItsModalResult)
{
    // The position follows the dialog's own button order, not the order in which the flags are
    // written: mbAll | mbOK and mbOK | mbAll are the same value, with OK first (result 1) and All
    // second (result 8).
    const struct
    {
        TMsgDlgButtons System;
        int Position;
        int Expected;
    } Cases[] = {
        {mbYes | mbNo | mbCancel, 1, 6}, {mbYes | mbNo | mbCancel, 2, 7}, {mbYes | mbNo | mbCancel, 3, 2},
        {mbOK, 1, 1},                    {mbAbort | mbRetry | mbIgnore, 1, 3}, {mbAbort | mbRetry | mbIgnore, 2, 4},
        {mbAbort | mbRetry | mbIgnore, 3, 5}, {mbAll | mbOK, 2, 8},   {mbOK | mbAll, 1, 1},
    };
    for (const auto& C : Cases) {
        TExtDialog Dialog;
        Dialog.Sound = false;
        Dialog.ModulSound = false;
        Dialog.Info = {QStringLiteral("Frage?")};
        Dialog.SetBtnSystem(C.System);
        // Runs inside Execute below, while C still exists, so it can be captured by reference.
        WhenShown([&](QDialog* W) { ButtonAt(W, C.Position)->click(); });
        EXPECT_EQ(Dialog.Execute(), C.Expected) << C.System << " " << C.Position;
    }
}

TEST(TExtDialog, CustomButtonsReturnPositionOrKindResult)
{
    TExtDialog Dialog;
    Dialog.ModulSound = false;
    Dialog.Sound = false;
    Dialog.SetBtnSystem(0);
    for (const char* Caption : {"Eins", "Zwei", "Drei"}) {
        TExtDlgButton B;
        B.Caption = QString::fromUtf8(Caption);
        Dialog.DlgButtons.append(B);
    }
    // Only the kind is set; the caption "Drucken" and the result 27 follow from it.
    TExtDlgButton Print;
    Print.Kind = bkPrinter;
    Dialog.DlgButtons.append(Print);
    Dialog.SetBtnSystem(0);
    // The set stays empty although custom buttons are present: no standard button is slipped in.
    EXPECT_EQ(Dialog.BtnSystem(), 0u);
    // Captioned buttons return their position, 1 to 3, while the fourth returns 27 for its kind.
    // The same dialog runs four times, so its buttons must outlast an Execute.
    for (int Position = 1; Position <= 4; ++Position) {
        WhenShown([&](QDialog* W) {
            EXPECT_EQ(ButtonAt(W, 1)->text(), "Eins");
            EXPECT_EQ(ButtonAt(W, 4)->text(), "Drucken");
            ButtonAt(W, Position)->click();
        });
        EXPECT_EQ(Dialog.Execute(), Position == 4 ? 27 : Position);
    }
}

TEST(TExtDialog, EscapeAndTheCloseButtonPressTheCancellingButton)
{
    TExtDlgButton Weiter;
    Weiter.Caption = QStringLiteral("Weiter");
    TExtDlgButton Abbrechen;
    Abbrechen.Caption = QStringLiteral("Abbrechen");
    Abbrechen.Cancel = true;
    // Same caption as the cancelling button but without the flag: the caption alone must not make
    // a button cancel.
    TExtDlgButton Unmarked;
    Unmarked.Caption = QStringLiteral("Abbrechen");
    const struct
    {
        TMsgDlgButtons System;
        QList<TExtDlgButton> Custom;
        int Expected;  // what Escape and closing give
        bool Cancels;  // false: both do nothing, the first button then closes
    } Cases[] = {
        {mbYes | mbNo | mbCancel, {}, 2, true}, // No is not the cancelling button beside Cancel
        {mbYes | mbNo, {}, 7, true},
        {mbOK | mbCancel, {}, 2, true},
        // The only button of a message: closing it is all it asks.
        {mbOK, {}, 1, true},
        {0, {Weiter}, 1, true},
        {mbAbort | mbRetry | mbIgnore, {}, 3, false},
        // Only custom buttons: the one marked as cancelling, by its position.
        {0, {Weiter, Abbrechen}, 2, true},
        {0, {Weiter, Unmarked}, 1, false},
        // Beside No the marked custom button is not the cancelling one.
        {mbYes | mbNo, {Abbrechen}, 7, true},
    };
    // Each case runs with Escape first and then with closing, and both must give the same result.
    // Abort, Retry and Ignore include no cancelling button, so the window ignores both, the
    // delayed click presses Button1, and the result is 3 for Abort.
    for (bool Close : {false, true})
        for (const auto& C : Cases) {
            TExtDialog Dialog;
            Dialog.ModulSound = false;
            Dialog.Sound = false;
            Dialog.Info = {QStringLiteral("Weiter?")};
            Dialog.SetBtnSystem(C.System);
            Dialog.DlgButtons = C.Custom;
            Dialog.SetBtnDefault(1);
            // Filled in by the callback and checked after Execute, when the window can no longer
            // be asked.
            bool CloseOffered = false;
            WhenShown([&](QDialog* W) {
                EXPECT_TRUE(ButtonAt(W, 1)->isDefault());
                // The title bar offers its close button only when closing would do something, that
                // is, when a button can take the cancelling role.
                CloseOffered = W->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                if (Close) {
                    // What the window manager sends for the title bar's
                    // close button.
                    W->close();
                    // The same way out as in PressEscape, for a window that refuses to close.
                    QTimer::singleShot(50, W, [W] {
                        if (W->isVisible())
                            ButtonAt(W, 1)->click();
                    });
                } else {
                    PressEscape(W);
                }
            });
            EXPECT_EQ(Dialog.Execute(), C.Expected) << C.System << " close " << Close;
            EXPECT_EQ(CloseOffered, C.Cancels) << C.System;
        }
}

TEST(TExtDialog, EmptyButtonSetShowsOneOk)
{
    TExtDialog Dialog;
    Dialog.ModulSound = false;
    Dialog.Sound = false;
    Dialog.SetBtnSystem(0);
    // The OK button is added for the window only; the stored set still reads 0.
    EXPECT_EQ(Dialog.BtnSystem(), 0u);
    // The default is kept within the buttons there are. With the single OK, both 5 and -3 become
    // 1.
    Dialog.SetBtnDefault(5);
    EXPECT_EQ(Dialog.BtnDefault(), 1);
    Dialog.SetBtnDefault(-3);
    EXPECT_EQ(Dialog.BtnDefault(), 1);
    WhenShown([&](QDialog* W) {
        EXPECT_EQ(ButtonAt(W, 1)->text(), "OK");
        EXPECT_EQ(ButtonAt(W, 2), nullptr);
        ButtonAt(W, 1)->click();
    });
    EXPECT_EQ(Dialog.Execute(), 1);
}

// The program's own questions clear the standard buttons first and add their
// custom buttons afterwards: the window shows those alone, in their order,
// and Enter presses the chosen default.
TEST(TExtDialog, CustomButtonsAddedAfterAnEmptySetStandAlone)
{
    const struct
    {
        const char* First;
        const char* Second;
    } Cases[] = {{"&Überschreiben", "&Ändern"}, {"OK", "Hilfe-Thema anzeigen"}};
    for (const auto& C : Cases) {
        TExtDialog Dialog;
        Dialog.ModulSound = false;
        Dialog.Sound = false;
        Dialog.DialogType = mtConfirmation;
        Dialog.Info = {QStringLiteral("Frage?")};
        Dialog.SetBtnSystem(0);
        TExtDlgButton First, Second;
        First.Caption = QString::fromUtf8(C.First);
        Second.Caption = QString::fromUtf8(C.Second);
        Dialog.DlgButtons = {First, Second};
        Dialog.SetBtnDefault(1);
        // Once custom buttons exist, the empty standard set adds no OK of its own: the count is
        // two, not three.
        EXPECT_EQ(Dialog.ButtonCount(), 2) << C.First;
        WhenShown([&](QDialog* W) {
            // The ampersand that marks the shortcut key is still part of the button's text, so the
            // whole caption is compared.
            EXPECT_EQ(ButtonAt(W, 1)->text(), QString::fromUtf8(C.First));
            EXPECT_EQ(ButtonAt(W, 2)->text(), QString::fromUtf8(C.Second));
            EXPECT_EQ(ButtonAt(W, 3), nullptr);
            EXPECT_TRUE(ButtonAt(W, 1)->isDefault());
            // Goes to the window, not to the button: QDialog answers Return by clicking its
            // default button, which is the link under test.
            QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(W, &Enter);
        });
        EXPECT_EQ(Dialog.Execute(), 1) << C.First;
    }
}

TEST(TExtDialog, SilencingCheckBoxHandsItsStateBack)
{
    TExtDialog Dialog;
    Dialog.ModulSound = false;
    Dialog.Sound = false;
    Dialog.DialogType = mtInformation;
    Dialog.Info = {QStringLiteral("Wichtiger Hinweis!")};
    Dialog.CheckBoxCaption = QStringLiteral("Dieses Meldungsfenster in Zukunft nicht mehr anzeigen.");
    // The ticked round comes first, so a state carried over from it would show in the second.
    for (const bool Tick : {true, false}) {
        // The field works in both directions: it sets the box when the window opens and takes its
        // state on closing. The first round leaves it true, hence the reset.
        Dialog.CheckBoxChecked = false;
        WhenShown([&](QDialog* W) {
            auto* Box = W->findChild<QCheckBox*>(QStringLiteral("CheckBox"));
            // A failed ASSERT returns from this callback only; the test itself goes on.
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->text(), Dialog.CheckBoxCaption);
            EXPECT_FALSE(Box->isChecked());
            if (Tick)
                Box->click();
            ButtonAt(W, 1)->click();
        });
        EXPECT_EQ(Dialog.Execute(), 1);
        EXPECT_EQ(Dialog.CheckBoxChecked, Tick);
    }
}

TEST(TExtDialog, CaptionsSymbolAndWrapping)
{
    const struct
    {
        TMsgDlgType Type;
        const char* Caption;
        bool Symbol;
    } Cases[] = {
        {mtWarning, "Warnung!", true},       {mtError, "Fehler!", true},
        {mtInformation, "Hinweis:", true},   {mtConfirmation, "Bestätigung:", true},
        {mtCustom, "Information:", false},
    };
    // The upper limit for the text's width, taken from the primary screen so that the test does
    // not depend on one resolution.
    const int HalfScreen = QApplication::primaryScreen()->geometry().width() / 2;
    for (const auto& C : Cases) {
        TExtDialog Dialog;
        Dialog.ModulSound = false;
        Dialog.Sound = false;
        Dialog.DialogType = C.Type;
        // 200 times five characters make a single line of 1000, which has to wrap to stay within
        // half the screen. The height check below then expects more than three lines of text.
        Dialog.Info = {QString(QStringLiteral("Wort ")).repeated(200), QStringLiteral("Ende")};
        WhenShown([&](QDialog* W) {
            EXPECT_EQ(W->windowTitle(), QString::fromUtf8(C.Caption));
            // mtCustom has no symbol, so the widget must be absent, not merely hidden or empty.
            EXPECT_EQ(W->findChild<QWidget*>(QStringLiteral("Symbol")) != nullptr, C.Symbol);
            QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
            ASSERT_NE(Text, nullptr);
            EXPECT_LE(Text->width(), HalfScreen);
            EXPECT_GT(Text->height(), 3 * Text->fontMetrics().height());
            EXPECT_LE(Text->geometry().right(), W->width());
            ButtonAt(W, 1)->click();
        });
        Dialog.Execute();
    }
    TExtDialog Titled;
    Titled.Sound = Titled.ModulSound = false;
    Titled.Title = QStringLiteral("Eigener Titel");
    // A title that is set replaces the caption derived from the dialog type.
    WhenShown([](QDialog* W) {
        EXPECT_EQ(W->windowTitle(), "Eigener Titel");
        ButtonAt(W, 1)->click();
    });
    Titled.Execute();
}

TEST(TExtDialog, ExecuteFmtFillsPlaceholdersOrRaisesWithoutWindow)
{
    TExtDialog Dialog;
    Dialog.ModulSound = false;
    Dialog.Sound = false;
    Dialog.Info = {QStringLiteral("Datei %s:"), QStringLiteral("%d Fehler, %3d %%")};
    QString Shown;
    WhenShown([&](QDialog* W) {
        // Read through the property system, so the test need not know the widget's class.
        Shown = W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
        ButtonAt(W, 1)->click();
    });
    EXPECT_EQ(Dialog.ExecuteFmtArgs(QStringLiteral("a.mvk"), 3, 25), 1);
    // Formatting leaves Info as it was: the placeholders are still there, and each line ends with
    // CR LF, the last one too.
    EXPECT_EQ(Dialog.InfoText(), "Datei %s:\r\n%d Fehler, %3d %%\r\n");
    // %3d pads 25 to " 25", hence two spaces after the comma, and %% becomes a single sign. The
    // shown text uses plain line feeds and drops the last line break.
    EXPECT_EQ(Shown, "Datei a.mvk:\n3 Fehler,  25 %");

    // Watches for a window that should not appear. It also closes such a window, because Execute
    // would otherwise block and the test would hang instead of failing.
    bool Opened = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            Opened = true;
            QApplication::activeModalWidget()->close();
        }
    });
    Watch.start(1);
    // The arguments do not fit the placeholders: a number meets %s, a text meets %d and the third
    // value is missing. The error must come before a window is made.
    EXPECT_THROW(Dialog.ExecuteFmtArgs(3, QStringLiteral("x")), EConvertError);
    // No modal loop has run, so the timer gets its turn only here.
    QApplication::processEvents();
    EXPECT_FALSE(Opened);
    EXPECT_EQ(Dialog.Window(), nullptr);
}

// Names from outside in a message show as they are: the placeholders' texts
// mark no shortcut key, the title keeps Qt's placeholder "[*]", the input's
// prompt is plain text.
TEST(TExtDialog, NamesFromOutsideShowAsTheyAre)
{
    TExtDialog Dialog;
    Dialog.ModulSound = false;
    Dialog.Sound = false;
    Dialog.Title = QStringLiteral("Datei [*]");
    Dialog.Info = {QStringLiteral("Die Datei \"%s\" fehlt.")};
    // Holds an ampersand, which Qt would take as a shortcut mark, and tags that a label with
    // automatic format detection could render as rich text.
    const QString Name = QStringLiteral("Tom & Jerry <table><tr><td>.mvk");
    QString Shown, Title;
    WhenShown([&](QDialog* W) {
        Shown = MessageText(W);
        // Reads the title as the native window has it. windowTitle() would return the string as
        // set, before Qt treats "[*]" as the mark for modified documents.
        Title = W->windowHandle()->title();
        ButtonAt(W, 1)->click();
    });
    Dialog.ExecuteFmtArgs(Name);
    EXPECT_TRUE(QKeySequence::mnemonic(Shown).isEmpty()) << Shown.toStdString();
    // A doubled ampersand is how Qt shows a single one, so the pairs are folded back before
    // comparing with the plain name.
    EXPECT_EQ(Shown.replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("Die Datei \"%1\" fehlt.").arg(Name));
    EXPECT_EQ(Title, QStringLiteral("Datei [*]"));

    bool Plain = false;
    WhenShown([&](QDialog* W) {
        Plain = ShowsAsText(W->findChild<QLabel*>(QStringLiteral("Prompt")));
        // Cancels, since only the prompt matters here.
        ButtonAt(W, 2)->click();
    });
    QString Value = QStringLiteral("x");
    ExtInputQuery(QStringLiteral("Umbenennen"), NestedTables(20), Value);
    EXPECT_TRUE(Plain);
}

TEST(TExtDialog, InputQueryEnablesOkOnlyForText)
{
    // Three blanks count as no text, so OK starts out disabled.
    QString Value = QStringLiteral("   ");
    WhenShown([](QDialog* W) {
        auto* Edit = W->findChild<QLineEdit*>(QStringLiteral("Edit"));
        QPushButton* Ok = ButtonAt(W, 1);
        EXPECT_FALSE(Ok->isEnabled());
        Edit->setText(QStringLiteral("Neuer Name"));
        EXPECT_TRUE(Ok->isEnabled());
        EXPECT_GE(W->width(), 232);
        Ok->click();
    });
    EXPECT_TRUE(ExtInputQuery(QStringLiteral("Umbenennen"), QStringLiteral("Name:"), Value, 40));
    EXPECT_EQ(Value, "Neuer Name");

    // Cancelling discards the edit: the field holds "Anders", but Value keeps the text accepted
    // before.
    WhenShown([](QDialog* W) {
        W->findChild<QLineEdit*>(QStringLiteral("Edit"))->setText(QStringLiteral("Anders"));
        ButtonAt(W, 2)->click();
    });
    EXPECT_FALSE(ExtInputQuery(QStringLiteral("Umbenennen"), QStringLiteral("Name:"), Value));
    EXPECT_EQ(Value, "Neuer Name");
}

// The input's length limit keeps whole characters: a character outside
// the basic plane or a letter with its mark that would end beyond the limit
// is left out whole, whether typed, pasted or given as the value.
TEST(TExtDialog, InputQueryLimitKeepsWholeCharacters)
{
    // Each looks like one character but takes two QChar units: a surrogate pair, and a letter
    // followed by its combining mark.
    const QString smile = QString::fromUtf8("\U0001F600"), accent = QString::fromUtf8("e\u0301");
    struct Case
    {
        QString Start, Inserted, Expected;
    };
    // The limit of 4 counts QChar units. "123" and the smile need 5, so the smile goes whole and
    // only 3 remain; "12" and one smile fill exactly 4, and the second is dropped. The last case
    // shortens a value that is too long from the start.
    const Case cases[] = {
        {QString(), QStringLiteral("123") + smile, QStringLiteral("123")},
        {QStringLiteral("12"), smile + smile, QStringLiteral("12") + smile},
        {QStringLiteral("1"), QStringLiteral("2") + accent + QStringLiteral("x"), QStringLiteral("12") + accent},
        {QStringLiteral("12345") + smile, QString(), QStringLiteral("1234")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Start + QLatin1Char('|') + c.Inserted).toStdString());
        QString Value = c.Start;
        WhenShown([&c](QDialog* W) {
            auto* Edit = W->findChild<QLineEdit*>(QStringLiteral("Edit"));
            // Moves the cursor to the end and clears any selection; insert() would otherwise
            // replace the selected text instead of adding to it.
            Edit->end(false);
            if (!c.Inserted.isEmpty())
                Edit->insert(c.Inserted);
            ButtonAt(W, 1)->click();
        });
        EXPECT_TRUE(ExtInputQuery(QStringLiteral("Umbenennen"), QStringLiteral("Name:"), Value, 4));
        EXPECT_EQ(Value, c.Expected);
    }
}

TEST(TExtDialog, NewStyleSymbolsAndBevel)
{
    ASSERT_GE(SymbolImages().size(), 40);
    TExtDialog Dialog;
    Dialog.Sound = Dialog.ModulSound = false;
    Dialog.Info = {QStringLiteral("Kurz")};
    Dialog.NewStyle = true;
    Dialog.SymbolIndex = 3;
    Dialog.Bevel = bsAll;
    WhenShown([](QDialog* W) {
        QWidget* Symbol = W->findChild<QWidget*>(QStringLiteral("Symbol"));
        ASSERT_NE(Symbol, nullptr);
        EXPECT_EQ(Symbol->size(), QSize(32, 32));
        EXPECT_EQ(Symbol->pos(), QPoint(10, 8)); // a short text is centred on the symbol
        QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
        // The symbol ends at 10 + 32 = 42, which leaves a gap of 10 before the text.
        EXPECT_EQ(Text->x(), 52);
        // The buttons start at 54 or below. The symbol's bottom edge at 8 + 32 = 40 sets this, as
        // the text is short.
        EXPECT_GE(ButtonAt(W, 1)->y(), 8 + 32 + 8 + 6);
        EXPECT_NE(W->findChild<QFrame*>(), nullptr);
        ButtonAt(W, 1)->click();
    });
    EXPECT_EQ(Dialog.Execute(), 1);

    // An own symbol picture takes precedence over the built-in one.
    QImage Own(48, 40, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    Own.fill(Qt::red);
    // NewStyle and SymbolIndex stay set from above, so the picture has to win over them. It keeps
    // its own 48 by 40 and is not scaled to 32 by 32.
    Dialog.Symbol = Own;
    WhenShown([](QDialog* W) {
        EXPECT_EQ(W->findChild<QWidget*>(QStringLiteral("Symbol"))->size(), QSize(48, 40));
        ButtonAt(W, 1)->click();
    });
    Dialog.Execute();
}
