// The field dialogs as the main window opens them: a right click on a field
// of the page view, "Eigenschaften" in its popup, the area field's dialog
// with its frames, and the undo step of one opening.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TUndoList.h"
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>

namespace {

struct TDispatchFixture : TMainWindowFixture
{
    TPreview* View() const { return Main->PageView()->Preview(); }

    // A right click on the model point, as the user does it.
    void RightClick(int X, int Y)
    {
        const QPoint P = View()->PageMapping().map(QPoint(X, Y));
        QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, P);
        QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, P);
    }
    QMenu* Submenu() const { return Main->FieldPopup()->findChild<QMenu*>(QStringLiteral("MIFeldEigenschaften")); }
};

} // namespace

TEST_F(TDispatchFixture, EigenschaftenOnAnAreaFieldOpensItsDialogWithTheSharedFrames)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(200, 200, 400, 300, 0xFF3060C0u);
    RunEventsUntil([&] { return View()->isVisible(); });
    RightClick(400, 350);
    ASSERT_EQ(Main->CurrentFeld(), F);
    RunEventsUntil([&] { return Main->FieldPopup()->isVisible(); });
    ASSERT_TRUE(Main->FieldPopup()->isVisible());
    QMenu* Sub = Submenu();
    ASSERT_NE(Sub, nullptr);
    EXPECT_TRUE(Sub->menuAction()->isEnabled());
    QStringList Items;
    for (QAction* A : Sub->actions())
        Items << QString(A->text()).remove(QLatin1Char('&'));
    EXPECT_EQ(Items, (QStringList{QStringLiteral("Zuletzt ausgewählte Eigenschaft"), QStringLiteral("Rahmen + Füllung"),
                                  QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes")}));
    Main->FieldPopup()->hide();
}

TEST_F(TDispatchFixture, ApplyThenDiscardFromThePopupKeepsOneUndoStep)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(200, 200, 400, 300, 0xFF3060C0u);
    RunEventsUntil([&] { return View()->isVisible(); });
    RightClick(400, 350);
    QMenu* Sub = Submenu();
    ASSERT_NE(Sub, nullptr);
    Main->FieldPopup()->hide();
    const QStringList Items = {QStringLiteral("Zuletzt ausgewählte Eigenschaft"), QStringLiteral("Rahmen + Füllung"),
                               QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes")};

    const int Steps = Main->Undo()->Count();
    QStringList Pages;
    bool Frames = false;
    WhenShown([&](QDialog* D) {
        auto* Dialog = qobject_cast<TDlgFeldFlaeche*>(D);
        ASSERT_NE(Dialog, nullptr);
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Flächenfeldes:"));
        for (int I = 0; I < Dialog->PageControl1->count(); ++I)
            Pages << Dialog->PageControl1->tabText(I);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 1);
        // The shared frames, each on its page; the opened page's shows.
        QTabWidget* Tabs = Dialog->PageControl1;
        Frames = Tabs->widget(0)->isAncestorOf(Dialog->FraRahmen) && Tabs->widget(1)->isAncestorOf(Dialog->FraSchatten) &&
                 Tabs->widget(2)->isAncestorOf(Dialog->FraLageGroesse) && Dialog->FraSchatten->isVisible();
        // Apply a change, change more, discard: the applied state stays.
        Dialog->SelectPage(0);
        Click(Dialog->CBMitDrehen);
        Click(Dialog->FraDlgButtons->BtnZuweisen);
        Click(Dialog->CBMitDrehen);
        Click(Dialog->FraDlgButtons->BtnVerwerfen);
    });
    // The submenu's second entry is the dialog's page 1.
    Sub->actions().at(2)->trigger();
    EXPECT_EQ(Pages, Items.mid(1));
    EXPECT_TRUE(Frames);
    EXPECT_FALSE(F->MitDrehen);
    // One undo step for the opening, kept because of the applied change.
    ASSERT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Fläche"));
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    TFeldFlaeche* Restored = static_cast<TFeldFlaeche*>(List().Count() ? List().Items(0) : nullptr);
    ASSERT_NE(Restored, nullptr);
    EXPECT_TRUE(Restored->MitDrehen);
}

TEST_F(TDispatchFixture, DlgAutoUpdateIsAMenuItemOfTheView)
{
    QAction* Item = Main->Action(QStringLiteral("MIDlgAutoUpdate"));
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->text(), QStringLiteral("Automatisch aktualisieren"));
    EXPECT_TRUE(Item->isChecked());
    Item->trigger();
    EXPECT_FALSE(ProgramSettings.DlgAutoUpdate);
    Item->trigger();
    EXPECT_TRUE(ProgramSettings.DlgAutoUpdate);
}
