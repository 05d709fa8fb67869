// A new user types a title: the text field drawn on the page opens its
// dialog with the keys in the memo, and a double click on a placed text
// field opens it again; text, font and shadow changed there are one undo
// step; a drawn line field opens the line dialog. All on the main window as
// the program starts it, by mouse and keys.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ComboBoxes.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/TDlgFeldLinie.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldLinie.h"
#include "document/TFeldText.h"
#include "document/TUndoList.h"
#include "fills/TFeldSchatten.h"
#include "text/TFontInfo.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using TTextFieldFixture = TFieldPageFixture;

} // namespace

TEST_F(TTextFieldFixture, ADrawnTextFieldOpensItsDialogAndTakesTheTypedTitle)
{
    // Both counts are taken before the drawing, so the checks below measure only what this test
    // adds, whatever the window holds at the start.
    const int Steps = Main->Undo()->Count();
    const int Count = List().Count();
    bool Accepted = false;
    // The handler is set up before the field is drawn, because the drawing itself brings up the
    // dialog and the handler has to answer it.
    WhenDialogShown<TDlgFeldText>(
        [&](TDlgFeldText* Dialog) {
            EXPECT_EQ(Dialog->PCTextQuelle->currentIndex(), TDlgFeldText::tabFixText);
            EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
            // The keys go to the memo at once.
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog, 2000));
            // A failed ASSERT leaves only this lambda. Accepted then stays false, and the
            // ASSERT_TRUE after the wait ends the test before a field is read.
            ASSERT_EQ(Dialog->focusWidget(), Dialog->FraText->MmText);
            QTest::keyClicks(Dialog->focusWidget(), QStringLiteral("Sommerfest"));
            Accepted = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldText"));
    DrawField(QStringLiteral("AcFelderText"), 100, 100, 300, 200, 600, 300);
    RunUntilClosed(Accepted);
    ASSERT_TRUE(Accepted);
    ASSERT_EQ(List().Count(), Count + 1);
    // The new field is expected at the end of the list. The cast checks nothing, so Typ is
    // asserted before Text is read through the pointer.
    auto* Feld = static_cast<TFeldText*>(List().Items(List().Count() - 1));
    ASSERT_EQ(Feld->Typ, int(ftText));
    EXPECT_EQ(Feld->Text, QStringLiteral("Sommerfest"));
    EXPECT_FALSE(Feld->IsNew);
    // Drawing the field and typing its title count as one step together, under the caption of a
    // new field and not that of a change.
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Textfeld"));
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-textfeld"));
}

TEST_F(TTextFieldFixture, DoubleClickChangeTextFontAndShadowAcceptThenUndoLeavesTheFieldAsBefore)
{
    auto Placed = std::make_unique<TFeldText>(Main->CurrentBereich(), View(), 200, 200);
    Placed->SetText(QStringLiteral("Alt"));
    auto* Feld = Place(std::move(Placed), 500, 200);
    // The whole record is kept, not just the text, font and shadow, so the comparison after
    // undoing also catches a side effect on any other recorded property.
    const QByteArray Before = FeldRecord(*Feld);
    const int Steps = Main->Undo()->Count();

    bool Done = false;
    WhenDialogShown<TDlgFeldText>(
        [&](TDlgFeldText* Dialog) {
            ShowTab(Dialog->PageControl1, TDlgFeldText::pgTextInfos);
            TTextMemo* Memo = Dialog->FraText->MmText;
            Memo->setFocus();
            // Ctrl+A selects the old "Alt", so the typed keys replace it. Without the selection
            // the memo would hold a mix of both texts instead of "Neu".
            QTest::keyClick(Memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Memo, QStringLiteral("Neu"));
            ShowTab(Dialog->PageControl1, TDlgFeldText::pgSchrift);
            Click(Dialog->FraSchrift->RBFontDefined);
            const int Serif = Dialog->FraSchrift->CBFontName->findText(QStringLiteral("Liberation Serif"));
            // findText gives -1 when the list lacks the font. Stopping here keeps that -1 from
            // being used as a choice, and Done stays false, so the test fails outside the lambda
            // too.
            ASSERT_GE(Serif, 0);
            ChooseComboItem(Dialog->FraSchrift->CBFontName, Serif);
            ShowTab(Dialog->PageControl1, TDlgFeldText::pgSchatten);
            ChooseComboItem(Dialog->FraSchatten->CBSchattenArt, 1);
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldText"));
    ClickAt(400, 300);
    // The single click must have made this field the current one; otherwise the double click at
    // the same point would test something else.
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    DoubleClickAt(400, 300);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    EXPECT_EQ(Feld->Text, QStringLiteral("Neu"));
    EXPECT_FALSE(Feld->BereichsSchrift);
    EXPECT_EQ(Feld->Font->GetName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Feld->Schatten.Kind, 1);
    // The changes were made on three pages of the dialog, yet accepting them once adds one step,
    // so a single undo has to take all of them back.
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Textfeld"));

    // "Rückgängig" is offered at once after the dialog.
    ASSERT_TRUE(Main->Action(QStringLiteral("AcEditUndo"))->isEnabled());
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    ASSERT_EQ(List().Count(), 1);
    // The field is fetched from the list again instead of through Feld, so the check holds even if
    // undoing puts another object in its place.
    EXPECT_EQ(FeldRecord(*List().Items(0)), Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
}

TEST_F(TTextFieldFixture, EigenschaftenOfATextFieldListsTheTextPagesAndOpensTheChosenOne)
{
    auto* Feld = Place(std::make_unique<TFeldText>(Main->CurrentBereich(), View(), 200, 200), 500, 200);
    // The right click is given in pixels of the view, so the point on the page is converted first.
    const QPoint P = PixelOfModelPoint(View(), 400, 300);
    RightClick(P);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    auto* Sub = PropertiesMenu();
    ASSERT_NE(Sub, nullptr);
    // The order matters as well as the texts, since the entry triggered below is picked by its
    // position.
    EXPECT_EQ(ItemTexts(Sub), (QStringList{QStringLiteral("Zuletzt ausgewählte Eigenschaft"),
                                  QStringLiteral("Eigenschaften des Textes"), QStringLiteral("Textformatierung"),
                                  QStringLiteral("Schrifteffekte"), QStringLiteral("Schrift"),
                                  QStringLiteral("Rahmen + Füllung"), QStringLiteral("Feldschatten"),
                                  QStringLiteral("Lage + Größe des Feldes")}));
    Main->FieldPopup()->hide();

    // If the dialog never appears, Page keeps -1 and the comparison at the end fails.
    int Page = -1;
    WhenDialogShown<TDlgFeldText>(
        [&](TDlgFeldText* Dialog) {
            Page = Dialog->PageControl1->currentIndex();
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        5000, QStringLiteral("DlgFeldText"));
    // Positions count from 0, so 3 is the fourth entry, "Schrifteffekte". No wait follows: the
    // check relies on the handler having run by the time trigger() returns.
    Sub->actions().at(3)->trigger();
    EXPECT_EQ(Page, TDlgFeldText::pgEffekte);
}

TEST_F(TTextFieldFixture, ADrawnLineFieldOpensTheLineDialogAndDoubleClickOpensItAgain)
{
    bool Accepted = false;
    WhenDialogShown<TDlgFeldLinie>(
        [&](TDlgFeldLinie* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Linie-Feldes:"));
            Click(Dialog->RBVertikal);
            Accepted = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldLinie"));
    DrawField(QStringLiteral("AcFelderLinie"), 100, 100, 300, 200, 600, 300);
    RunUntilClosed(Accepted);
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = static_cast<TFeldLinie*>(List().Items(0));
    ASSERT_EQ(Feld->Typ, int(ftLinie));
    EXPECT_EQ(Feld->LineKind, lkVertikal);
    EXPECT_FALSE(Feld->IsNew);

    // A double click opens it again; "Verwerfen" leaves the field and the
    // undo list as they were.
    const QByteArray Before = FeldRecord(*Feld);
    // Taken after the drawing, so the step of the new field is already included and discarding
    // must leave the number exactly as it is.
    const int Steps = Main->Undo()->Count();
    bool Seen = false;
    WhenDialogShown<TDlgFeldLinie>(
        [&](TDlgFeldLinie* Dialog) {
            // The kind is switched away from the vertical line first, so that "Verwerfen" has a
            // change to throw away.
            Click(Dialog->RBRahmen);
            Seen = true;
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        10000, QStringLiteral("DlgFeldLinie"));
    ClickAt(350, 200);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    DoubleClickAt(350, 200);
    RunUntilClosed(Seen);
    // Without this check the two comparisons below would also pass if the dialog had never opened.
    EXPECT_TRUE(Seen);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
}
