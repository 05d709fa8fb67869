// The document and edit commands of the main window, driven through their
// actions and shortcuts: the copy buffer and its paste targets, groups,
// undo with its hint, the history, cloning, the drawing order, the
// object-layout dialog of an area, and a document made this way saved and
// opened again.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "common/PixelSupport.h"
#include "controls/NumInputs.h"
#include "dialogs/layout/TDlgEinfuegen.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "dialogs/layout/TDlgObjektLayout.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/EditCommands.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "fills/TFillInfo.h"
#include "text/TTextInfo.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/services/ShellServices.h"
#include "controls/Panels.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

// The buffer of copied fields is reached through EditCommands() and not through the window, so it
// would carry over from one test to the next. SetUp and TearDown both empty it, which lets each
// test start with nothing to paste. Tests drive commands in two ways: Run triggers an action by
// name, Keys sends its shortcut.
struct TMainCommands : TMainWindowFixture
{

    void SetUp() override
    {
        EditCommands().ClearFeldClipboard();
        TMainWindowFixture::SetUp();
        // Qt matches a window's shortcuts only while that window is active, so the tests that use
        // Keys depend on this. The wait's result is dropped: a window that does not become active
        // shows up later as a shortcut without effect, not as a failure here.
        QApplication::setActiveWindow(Main.get());
        (void)QTest::qWaitForWindowActive(Main.get());
    }
    void TearDown() override
    {
        // The buffer's fields belong to the document of the window, so they are released while the
        // window still exists, before the base class takes its part down.
        EditCommands().ClearFeldClipboard();
        TMainWindowFixture::TearDown();
    }

    QAction* Act(const char* Name) const { return Main->Action(QString::fromLatin1(Name)); }

    // Runs the action as the user would: enabled, then triggered.
    void Run(const char* Name)
    {
        // Triggering a disabled QAction does nothing and reports nothing, hence the check before
        // it. A failed ASSERT leaves only this helper; the calling test goes on. The call returns
        // when the command is done, including any modal dialog it opens, so a test must register
        // its WhenShown handler before calling Run.
        QAction* A = Act(Name);
        ASSERT_NE(A, nullptr) << Name;
        ASSERT_TRUE(A->isEnabled()) << Name;
        A->trigger();
    }

    void Keys(QKeyCombination Combination)
    {
        // Takes the combination apart for QTest: Ctrl+C becomes the key C with the Control
        // modifier. Unlike Run this does not notice a disabled action, so the caller has to check
        // the effect of the keys.
        QTest::keyClick(Main.get(), Combination.key(), Combination.keyboardModifiers());
    }
};

} // namespace

TEST_F(TMainCommands, ShortcutsOfTheCommands)
{
    // The names go to the lookup exactly as written, including the capital C in ACAnordnenHinten.
    // A command whose shortcut is meant to change needs its row changed here as well.
    const struct
    {
        const char* Name;
        QKeySequence Keys;
    } Cases[] = {
        {"AcDateiNeu", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"AcDateiOeffnen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"AcDateiSpeichern", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"AcEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"AcEditCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"AcEditCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"AcEditPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"AcEditDelete", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"AcEditDuplicate", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"AcEditClone", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"AcEditClipCopy", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {"AcEditClipPaste", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
        {"AcAnordnenVorne", QKeySequence(Qt::SHIFT | Qt::Key_PageUp)},
        {"ACAnordnenHinten", QKeySequence(Qt::SHIFT | Qt::Key_PageDown)},
        {"AcAnordnen1Vorne", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {"AcAnordnen1Hinten", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Act(C.Name)->shortcut(), C.Keys) << C.Name;
}

TEST_F(TMainCommands, CopyThenPasteTwiceGivesTwoCopiesOffsetFromTheCopiedField)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(100, 150, 300, 200, 0xFFFF0000u);
    Main->SetCurrentFeld(F);
    // With an empty buffer there is nothing to paste; the copy below is what enables the command.
    EXPECT_FALSE(Act("AcEditPaste")->isEnabled());
    Keys(Qt::CTRL | Qt::Key_C);
    ASSERT_EQ(EditCommands().Clipboard().size(), 1u);
    EXPECT_TRUE(Act("AcEditPaste")->isEnabled());
    Keys(Qt::CTRL | Qt::Key_V);
    Keys(Qt::CTRL | Qt::Key_V);
    ASSERT_EQ(List().Count(), 3);
    // Both copies lie 20 units right of and below the copied field: 100 + 20 = 120 and 150 + 20 =
    // 170. The offset is taken from the copied field and does not add up, so the second paste
    // lands exactly on the first.
    for (int I : {1, 2}) {
        EXPECT_FLOAT_EQ(List().Items(I)->PosX, 120) << I;
        EXPECT_FLOAT_EQ(List().Items(I)->PosY, 170) << I;
        EXPECT_EQ(List().Items(I)->Bereich, F->Bereich);
    }
    // The last copy is the one selection and current.
    EXPECT_EQ(Main->CurrentFeld(), List().Items(2));
    EXPECT_EQ(Main->SelectedFelder().size(), 1u);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Fläche einfügen"));

    // Cut takes the field into the buffer; delete and duplicate act on the
    // selection.
    Keys(Qt::CTRL | Qt::Key_X);
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    Main->SetCurrentFeld(List().Items(1));
    Keys(Qt::CTRL | Qt::Key_D);
    ASSERT_EQ(List().Count(), 3);
    EXPECT_FLOAT_EQ(List().Items(2)->PosX, 140);
    EXPECT_EQ(Main->CurrentFeld(), List().Items(2));
    Keys(Qt::CTRL | Qt::Key_L);
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Fläche löschen"));

    // The buffer's fields belong to the document: they go when the window
    // closes, not after the application.
    ASSERT_FALSE(EditCommands().Clipboard().empty());
    // Main is null from here on, so nothing below may go through it. The buffer can still be
    // asked, because it is not held by the window.
    Main.reset();
    EXPECT_TRUE(EditCommands().Clipboard().empty());
}

TEST_F(TMainCommands, TheSystemClipboardCarriesFieldsIntoTheCurrentArea)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(120, 140, 300, 200, 0xFF0000FFu);
    Main->SetCurrentFeld(F);
    Keys(Qt::CTRL | Qt::ALT | Qt::Key_C);
    // The paste command follows the state of the system clipboard, and news of a change there can
    // arrive through the event loop, after the key press has returned. The assertion below
    // decides, however the wait ended.
    RunUntil([this] { return Act("AcEditClipPaste")->isEnabled(); });
    ASSERT_TRUE(Act("AcEditClipPaste")->isEnabled());
    // Another area is made current between copy and paste, which shows that the field goes to the
    // area on view and not back to the one it came from. Its position stays at 120, without the 20
    // units that a paste into the same area adds.
    Main->AreaTabs()->setCurrentIndex(1);
    Keys(Qt::CTRL | Qt::ALT | Qt::Key_V);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Items(1)->Bereich, Main->CurrentBereich());
    EXPECT_FLOAT_EQ(List().Items(1)->PosX, 120);
    EXPECT_EQ(Main->CurrentFeld(), List().Items(1));
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Feld(er) aus Zwischenablage einfügen"));
}

TEST_F(TMainCommands, PastingIntoAnotherAreaKeepsTheCoordinates)
{
    // Covercards: front and back both take fields.
    UseKinds({2});
    TFeldFlaeche* F = AddArea(210, 330, 300, 200, 0xFFFF0000u);
    TFeldBereich* Front = F->Bereich;
    Main->SetCurrentFeld(F);
    Run("AcEditCopy");
    Main->AreaTabs()->setCurrentIndex(1);
    // Without a real change of area the paste would count as one into the source area and shift
    // the field to 230 and 350. In a different area the copy cannot cover its original, and 210
    // and 330 are kept.
    ASSERT_NE(Main->CurrentBereich(), Front);
    Run("AcEditPaste");
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Items(1)->Bereich, Main->CurrentBereich());
    EXPECT_FLOAT_EQ(List().Items(1)->PosX, 210);
    EXPECT_FLOAT_EQ(List().Items(1)->PosY, 330);
}

TEST_F(TMainCommands, AContainerAreaAsksForThePasteTarget)
{
    // Inlaycards: the outer sides hold the spines and the back.
    UseKinds({1});
    ASSERT_EQ(Main->AreaTabs()->tabText(0), QStringLiteral("Außenseiten"));
    Main->AreaTabs()->setCurrentIndex(1);
    TFeldFlaeche* F = AddArea(100, 120, 200, 100, 0xFF00FF00u);
    Main->SetCurrentFeld(F);
    Run("AcEditCopy");
    Main->AreaTabs()->setCurrentIndex(0);
    // This is the precondition of the whole test: an area that holds no fields itself cannot be
    // the target, so the paste has to ask for one of the areas inside it.
    ASSERT_FALSE(Main->CurrentBereich()->HoldsFields);

    // Cancel leaves the list alone.
    QString Label;
    // Starts as true, the opposite of what is expected, so that the check below also fails when
    // the dialog does not appear and the handler does not run. The empty Label works the same way.
    bool OkAtFirst = true;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgEinfuegen*>(W);
        ASSERT_NE(D, nullptr);
        Label = D->LbZiel->text();
        OkAtFirst = D->BtnOK->isEnabled();
        D->BtnAbbruch->click();
    });
    Run("AcEditPaste");
    EXPECT_EQ(Label, QStringLiteral("Das Feld in den folgenden Bereich kopieren:"));
    EXPECT_FALSE(OkAtFirst);
    EXPECT_EQ(List().Count(), 1);

    QStringList Names;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgEinfuegen*>(W);
        for (int I = 0; I < D->CBZiel->count(); ++I)
            Names << D->CBZiel->itemText(I);
        // Index 1 is the second name in the list, "Rückseite", and the field is expected in
        // GetBereich(1) below. The order of the names therefore has to match the order of the
        // areas. Making the choice is also what enables the OK button, which was disabled when the
        // dialog opened.
        D->CBZiel->setCurrentIndex(1);
        EXPECT_TRUE(D->BtnOK->isEnabled());
        D->BtnOK->click();
    });
    Run("AcEditPaste");
    EXPECT_EQ(Names, QStringList({"SchmalS. - links", "Rückseite", "SchmalS. - rechts"}));
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Items(1)->Bereich, Main->Document().Layout().Seite(1)->GetBereich(1));
    EXPECT_FLOAT_EQ(List().Items(1)->PosX, 100);
    EXPECT_FLOAT_EQ(List().Items(1)->PosY, 120);
}

TEST_F(TMainCommands, GroupingThreeAndUngroupingLeavesThemSelectedAtTheEnd)
{
    UseKinds({2});
    TFeldFlaeche* Other = AddArea(700, 700, 100, 100, 0xFF000000u);
    TFeldFlaeche* A = AddArea(100, 100, 100, 100, 0xFFFF0000u);
    TFeldFlaeche* B = AddArea(300, 100, 100, 100, 0xFF00FF00u);
    TFeldFlaeche* C = AddArea(500, 100, 100, 100, 0xFF0000FFu);
    // A field in front of the three, so that "at the end" is visible.
    List().SendToBack(Other);
    List().BringToFront(Other);
    // The last of these calls decides: Other ends at index 0, with A, B and C behind it at 1 to 3.
    // After ungrouping the list has to show this same order again.
    List().SendToBack(Other);
    // The first call replaces the selection, the two with true add to it. Grouping then takes
    // three of the four fields out of the list and puts one group in, which leaves two entries.
    Main->SetCurrentFeld(A);
    Main->SetCurrentFeld(B, true);
    Main->SetCurrentFeld(C, true);
    EXPECT_FALSE(Act("AcGruppeGruppiert")->isChecked());
    Run("AcGruppeGruppiert");
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(Main->CurrentFeld()->Typ, ftGruppe);
    EXPECT_TRUE(Act("AcGruppeGruppiert")->isChecked());
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neue Gruppierung"));

    // The same action works as a switch: with a group current it is checked and dissolves the
    // group. The members come back to the list in their old order, all selected, with the first of
    // them current.
    Run("AcGruppeGruppiert");
    ASSERT_EQ(List().Count(), 4);
    EXPECT_EQ(List().Items(0), Other);
    EXPECT_EQ(List().Items(1), A);
    EXPECT_EQ(List().Items(2), B);
    EXPECT_EQ(List().Items(3), C);
    EXPECT_EQ(Main->SelectedFelder(), (std::vector<TFeldBasis*>{A, B, C}));
    EXPECT_EQ(Main->CurrentFeld(), A);
    EXPECT_FALSE(Act("AcGruppeGruppiert")->isChecked());
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Gruppierung aufheben"));
    EXPECT_TRUE(Main->DocumentModified());
}

TEST_F(TMainCommands, AlignmentsTakeTheCurrentFieldAsReference)
{
    UseKinds({2});
    TFeldFlaeche* A = AddArea(100, 100, 100, 100, 0xFFFF0000u);
    TFeldFlaeche* B = AddArea(300, 250, 200, 50, 0xFF00FF00u);
    // B is current: the others align to it.
    Main->SetCurrentFeld(A);
    Main->SetCurrentFeld(B, true);
    // Each row gives the bounds of A after one command, starting from 100, 100 with size 100 x
    // 100. B spans 300 to 500 across and 250 to 300 down, so aligning right gives 500 - 100 = 400
    // and aligning to the bottom gives 300 - 100 = 200. The two size commands change one measure
    // and leave the position.
    const struct
    {
        const char* Name;
        const char* Caption;
        float X, Y, W, H;
    } Cases[] = {
        {"AcGruppeHLeft", "Linksbündig ausrichten", 300, 100, 100, 100},
        {"AcGruppeVTop", "Nach oben ausrichten", 100, 250, 100, 100},
        {"AcGruppeHRight", "Rechtsbündig ausrichten", 400, 100, 100, 100},
        {"AcGruppeVBottom", "Nach unten ausrichten", 100, 200, 100, 100},
        {"ACGruppeBreite", "Gleiche Breite", 100, 100, 200, 100},
        {"AcGruppeHoehe", "Gleiche Höhe", 100, 100, 100, 50},
    };
    // The cases share one selection, with B as the reference that must stay where it is. A is put
    // back through its setters and not by undo, because an undo empties the selection and the next
    // case would have nothing to align.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Run(C.Name);
        EXPECT_EQ(Main->Undo()->LastCaption(), QString::fromUtf8(C.Caption));
        EXPECT_FLOAT_EQ(A->GetLeft(), C.X);
        EXPECT_FLOAT_EQ(A->GetTop(), C.Y);
        EXPECT_FLOAT_EQ(A->GetBoundsWidth(), C.W);
        EXPECT_FLOAT_EQ(A->GetBoundsHeight(), C.H);
        EXPECT_FLOAT_EQ(B->GetLeft(), 300);
        // Back to the start for the next case.
        A->SetLeft(100);
        A->SetTop(100);
        A->SetBoundsWidth(100);
        A->SetBoundsHeight(100);
    }
    // Placement in the area: one field, its type name in the caption.
    Main->SetCurrentFeld(A);
    Run("AcPosBereichLeft");
    EXPECT_FLOAT_EQ(A->PosX, 0);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Fläche - Position verändert"));
    // Fitting to the area counts as a change of size, so its undo caption differs from that of the
    // plain placement before it.
    Run("AcPosBereichHAuto");
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Fläche - Größe verändert"));
}

TEST_F(TMainCommands, PlacementWithShiftAlsoAlignsTheText)
{
    UseKinds({2});
    auto Owned = std::make_unique<TFeldText>(Main->CurrentBereich(), Main->PageView()->Preview(), 300, 300);
    Owned->IsNew = false;
    // The list takes over ownership of the field, and Owned is empty afterwards. The pointer it
    // returns is what the test works with from here on.
    auto* Text = static_cast<TFeldText*>(List().AddFeld(std::move(Owned)));
    ASSERT_NE(Text->TextInfo, nullptr);
    // Starts from alignment 0, so that the first placement can show the text untouched and the
    // second, with Shift held, can show a change to 2.
    Text->TextInfo->SetHorzAlignment(0);
    Main->SetCurrentFeld(Text);
    Run("AcPosBereichRight");
    EXPECT_EQ(Text->RelHPos, faGegen);
    EXPECT_EQ(Text->TextInfo->Alignment, 0);
    // A triggered action carries no modifiers, so the command can learn of Shift only from the
    // state of the keyboard. The key is therefore pressed and kept down over both commands. The
    // release must follow, or Shift would still count as held afterwards; a failed assertion
    // inside Run does not skip it.
    QTest::keyPress(Main.get(), Qt::Key_Shift, Qt::ShiftModifier);
    Run("AcPosBereichRight");
    Run("AcPosBereichBottom");
    QTest::keyRelease(Main.get(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(Text->TextInfo->Alignment, 2);
    EXPECT_EQ(Text->TextInfo->VertAlign, 2);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Textfeld - Position verändert"));
}

TEST_F(TMainCommands, UndoRestoresTheStepNamedInItsHintAndClearsTheModifiedFlagAtTheEnd)
{
    UseKinds({2});
    TFeldFlaeche* A = AddArea(100, 100, 100, 100, 0xFFFF0000u);
    TFeldFlaeche* B = AddArea(300, 250, 100, 100, 0xFF00FF00u);
    // Adding the fields directly leaves no undo step, but may mark the document as modified.
    // Clearing the flag here gives the state that the last undo has to bring back.
    Main->SetDocumentModified(false);
    EXPECT_FALSE(Act("AcEditUndo")->isEnabled());
    Main->SetCurrentFeld(A);
    Main->SetCurrentFeld(B, true);
    // First step: B is current, so A moves from 100 to 300. The copy further down makes no step of
    // its own, and the paste is the second one.
    Run("AcGruppeHLeft");
    Main->SetCurrentFeld(A);
    Run("AcEditCopy");
    Run("AcEditPaste");
    EXPECT_TRUE(Main->DocumentModified());
    EXPECT_EQ(Act("AcEditUndo")->toolTip(), QStringLiteral("Rückgängig: Fläche einfügen"));

    // Takes back the paste, so the count drops from three to two. The alignment is still on the
    // stack, which is why the document stays modified and the hint now names that step.
    Keys(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    EXPECT_TRUE(Main->SelectedFelder().empty());
    EXPECT_TRUE(Main->DocumentModified());
    EXPECT_EQ(Act("AcEditUndo")->toolTip(), QStringLiteral("Rückgängig: Linksbündig ausrichten"));

    Keys(Qt::CTRL | Qt::Key_Z);
    ASSERT_EQ(List().Count(), 2);
    // The field is read from the list again and not through A, so the test does not depend on
    // field pointers outliving an undo. Its left edge is back from 300 to 100.
    EXPECT_FLOAT_EQ(List().Items(0)->GetLeft(), 100);
    EXPECT_FALSE(Main->DocumentModified());
    EXPECT_FALSE(Act("AcEditUndo")->isEnabled());
    EXPECT_EQ(Act("AcEditUndo")->toolTip(), QStringLiteral("Rückgängig"));
    // The inspector shows the restored fields.
    for (int I = 0; I < List().Count(); ++I)
        EXPECT_NE(List().Items(I)->TreeNode, nullptr) << I;
    // The page view shows the restored fields and the tabs are rebuilt.
    EXPECT_EQ(Main->AreaTabs()->count(), 3);
    EXPECT_NE(Main->CurrentBereich(), nullptr);

    // The copy buffer follows the restored areas: pasting still works.
    Main->SetCurrentFeld(List().Items(0));
    // The field was copied before both undo steps. Its buffer entry must still lead to an area of
    // the restored document, or the copy would not share the area of the first field.
    Run("AcEditPaste");
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(List().Items(2)->Bereich, List().Items(0)->Bereich);
}

TEST_F(TMainCommands, AHistoryItemWhoseEntryIsGoneHidesItself)
{
    RecentFiles = QStringList{QStringLiteral("eins.mvk"), QStringLiteral("zwei.mvk")};
    Main->UpdateHistoryMenu();
    QAction* Second = Act("MIHistory2");
    EXPECT_TRUE(Second->isVisible());
    // The entry is removed without calling UpdateHistoryMenu, so the menu still shows an item with
    // nothing behind it. Triggering it must then hide the item and leave the open document alone.
    RecentFiles.removeLast();
    const QString Name = Main->DocumentName();
    Second->trigger();
    EXPECT_FALSE(Second->isVisible());
    EXPECT_EQ(Main->DocumentName(), Name);
}

TEST_F(TMainCommands, CloneMakesTheCopiesTheDialogAsksFor)
{
    UseKinds({2});
    TFeldFlaeche* A = AddArea(0, 0, 50, 50, 0xFFFF0000u);
    Main->SetCurrentFeld(A);
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgKlonen*>(W);
        ASSERT_NE(D, nullptr);
        D->IIKopien->SetValue(3);
        // The distance is entered in a unit ten times that of the field positions: 2.5 becomes 25.
        // With the field's height of 50 each copy lies 75 below the one before, at 75, 150 and
        // 225.
        D->FIAbstand->SetValue(2.5);
        D->RBVertikal->setChecked(true);
        D->BtnOK->click();
    });
    Keys(Qt::CTRL | Qt::Key_K);
    ASSERT_EQ(List().Count(), 4);
    for (int I = 1; I <= 3; ++I)
        EXPECT_FLOAT_EQ(List().Items(I)->PosY, I * 75.0f) << I;
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Fläche klonen"));

    // Copies that would leave the area are not made; the message says how
    // many were.
    TFeldFlaeche* Wide = AddArea(0, 300, 500, 50, 0xFF00FF00u);
    Main->SetCurrentFeld(Wide);
    QString Text;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgKlonen*>(W);
        D->IIKopien->SetValue(9);
        D->FIAbstand->SetValue(0);
        D->RBHorizontal->setChecked(true);
        // The message appears as a result of the OK click below, while this outer handler is still
        // in charge of the dialog, so its own handler has to be waiting before the click.
        WhenShown([&](QDialog* M) {
            Text = M->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        D->BtnOK->click();
    });
    // Counted after the wide field was added, so the difference is the number of copies alone.
    // Nine copies 500 wide without a gap would reach to 5000. The test does not fix how many fit,
    // only that there are fewer than nine and that the message gives the number really made.
    const int Before = List().Count();
    Run("AcEditClone");
    const int Made = List().Count() - Before;
    EXPECT_LT(Made, 9);
    EXPECT_TRUE(Text.contains(QStringLiteral("Es wurden nur %1 Kopien erstellt,").arg(Made))) << Text.toStdString();
}

TEST_F(TMainCommands, DrawingOrderCommandsMoveTheCurrentField)
{
    UseKinds({2});
    TFeldFlaeche* A = AddArea(100, 100, 100, 100, 0xFFFF0000u);
    TFeldFlaeche* B = AddArea(150, 150, 100, 100, 0xFF00FF00u);
    TFeldFlaeche* C = AddArea(200, 200, 100, 100, 0xFF0000FFu);
    Main->SetCurrentFeld(A);
    // Index 0 is the back. From A, B, C the four commands lead to B, C, A (to the front), B, A, C
    // (one back), A, B, C (to the back) and B, A, C (one forward).
    Keys(Qt::SHIFT | Qt::Key_PageUp);
    EXPECT_EQ(List().Items(2), A);
    Keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(List().Items(1), A);
    Keys(Qt::SHIFT | Qt::Key_PageDown);
    EXPECT_EQ(List().Items(0), A);
    Keys(Qt::CTRL | Qt::Key_PageUp);
    EXPECT_EQ(List().Items(1), A);
    EXPECT_EQ(List().Items(0), B);
    EXPECT_EQ(List().Items(2), C);
    EXPECT_TRUE(Main->DocumentModified());
}

TEST_F(TMainCommands, ObjectLayoutOfTheAreaIsOneUndoStepDroppedWhenDiscarded)
{
    UseKinds({2});
    auto* Bereich = Main->CurrentBereich();
    ASSERT_NE(Bereich, nullptr);
    EXPECT_EQ(Act("AcLayoutObjekt")->text(), Bereich->Name);
    const bool WasFilled = Bereich->GetFill().Filled;
    // The address is kept as well as the value: after discarding, the area must still have the
    // same fill object, not merely an equal one.
    TFillInfo* Before = &Bereich->GetFill();
    const int Steps = Main->Undo()->Count();
    QString Caption;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgObjektLayout*>(W);
        ASSERT_NE(D, nullptr);
        Caption = D->windowTitle();
        EXPECT_FALSE(D->CBAlleSeiten->isVisible());
        // A real change is made before discarding, otherwise unchanged values and an unchanged
        // step count would prove nothing.
        D->FraFuellung->CPFuellung->CheckBox()->click();
        D->BtnVerwerfen->click();
    });
    Run("AcLayoutObjekt");
    EXPECT_EQ(Caption, QStringLiteral("Eigenschaften: ") + Bereich->Name);
    EXPECT_EQ(&Bereich->GetFill(), Before);
    EXPECT_EQ(Bereich->GetFill().Filled, WasFilled);
    EXPECT_EQ(Main->Undo()->Count(), Steps);

    // Cleared so that the flag checked at the end can come only from the accepted dialog. The
    // discarded one left the fill as it was, so the same single click now gives the opposite of
    // WasFilled.
    Main->SetDocumentModified(false);
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgObjektLayout*>(W);
        D->FraFuellung->CPFuellung->CheckBox()->click();
        D->BtnUebernehmen->click();
    });
    Run("AcLayoutObjekt");
    EXPECT_EQ(Bereich->GetFill().Filled, !WasFilled);
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderungen ") + Bereich->Name);
    EXPECT_TRUE(Main->DocumentModified());
}

TEST_F(TMainCommands, ADocumentMadeByTheCommandsSavesReopensAndDrawsTheSame)
{
    UseKinds({2});
    // The area's background through the object-layout dialog: a green fill.
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgObjektLayout*>(W);
        D->FraFuellung->Fill()->Filled = true;
        D->FraFuellung->Fill()->SetSolidColor(0xFF20C040u);
        D->BtnUebernehmen->click();
    });
    Run("AcLayoutObjekt");
    TFeldFlaeche* A = AddArea(100, 100, 200, 150, 0xFFFF0000u);
    Main->SetCurrentFeld(A);
    Run("AcEditCopy");
    Run("AcEditPaste");
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgKlonen*>(W);
        D->IIKopien->SetValue(2);
        D->FIAbstand->SetValue(5);
        D->BtnOK->click();
    });
    Run("AcEditClone");
    Main->SetCurrentFeld(List().Items(0));
    Main->SetCurrentFeld(List().Items(1), true);
    Run("AcGruppeGruppiert");
    // The field, its pasted copy and two clones make four; grouping the first two leaves three
    // entries.
    ASSERT_EQ(List().Count(), 3);

    TPreview* P = Main->PageView()->Preview();
    // Points in page units. The first lies in the red field, which spans 100 to 300 by 100 to 250,
    // and the last on the green background; these two are checked for their colour. The other two
    // are only compared before saving and after reopening.
    const QPoint Probes[] = {{150, 130}, {310, 280}, {600, 280}, {800, 800}};
    auto Shoot = [&] {
        // The selection is dropped and the page invalidated first, so that the picture shows the
        // document drawn afresh and without selection marks over a probe. Each probe goes through
        // the current mapping, so a different zoom or scroll position after reopening does not
        // matter.
        Main->ClearSelection();
        P->InvalidatePage();
        const QImage Shot = P->grab().toImage();
        QList<ARGB> Colours;
        for (QPoint L : Probes) {
            const QPoint Px = P->PageMapping().map(L);
            Colours << PixelAt(Shot, Px.x(), Px.y());
        }
        return Colours;
    };
    const QList<ARGB> Drawn = Shoot();
    EXPECT_LT(ColorDistance(Drawn[0], 0xFFFF0000u), 40);
    EXPECT_LT(ColorDistance(Drawn[3], 0xFF20C040u), 40);

    // Saved outside the layouts folder: the question, "No" offers the
    // layouts folder.
    const QString Outside = Dir.filePath(QStringLiteral("anderswo.mvk"));
    QString Question;
    QString Offered;
    // Three windows follow one another: the file dialog, the question about the folder, and a
    // second file dialog. Each handler sets up the next one, and the whole chain runs inside the
    // SaveLayout call below, which must therefore come after this registration.
    WhenShown([&](QDialog* W) {
        auto* F = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(F, nullptr);
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Speichern unter ..."));
        WhenShown([&](QDialog* M) {
            Question = M->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            M->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
            WhenShown([&](QDialog* W2) {
                auto* F2 = qobject_cast<QFileDialog*>(W2);
                Offered = F2->selectedFiles().value(0);
                F2->selectFile(Offered);
                // QFileDialog declares accept as protected, while it is public in QDialog. The
                // cast makes the call possible, and being virtual it still runs the file dialog's
                // own version.
                static_cast<QDialog*>(F2)->accept();
            });
        });
        F->selectFile(Outside);
        static_cast<QDialog*>(F)->accept();
    });
    ASSERT_TRUE(Main->SaveLayout(1));
    EXPECT_TRUE(Question.contains(Dir.path())) << Question.toStdString();
    EXPECT_EQ(QFileInfo(Offered).absolutePath() + QLatin1Char('/'), QDir(LayoutsFolder).absolutePath() + QLatin1Char('/'));
    const QString Saved = QDir(LayoutsFolder).filePath(QStringLiteral("anderswo.mvk"));
    EXPECT_TRUE(QFile::exists(Saved));
    // Answering the question with its second button must leave no file in the folder chosen first;
    // the layout exists only under the same name in the layouts folder.
    EXPECT_FALSE(QFile::exists(Outside));
    EXPECT_FALSE(Main->DocumentModified());
    EXPECT_EQ(Main->History().value(0), QStringLiteral("anderswo"));

    TakeFirstSheetWhenAsked();
    // A new, empty document comes between saving and loading, so the three fields counted
    // afterwards can only come from the file.
    Run("AcDateiNeu");
    EXPECT_EQ(Main->Document().Felder(2).Count(), 0);
    ASSERT_TRUE(Main->LoadLayout(QStringLiteral("anderswo")));
    EXPECT_TRUE(Main->Undo()->IsEmpty());
    ASSERT_EQ(Main->Document().Felder(2).Count(), 3);
    // The limit of 8 is tighter than the 40 used above: there a drawn colour is held against an
    // ideal one, here two drawings of the same page are compared.
    const QList<ARGB> Reopened = Shoot();
    for (int I = 0; I < Drawn.size(); ++I)
        EXPECT_LT(ColorDistance(Drawn[I], Reopened[I]), 8) << I;
}

// Screenshots of the clone and object-layout dialogs and of the main window
// for looking at, into the folder MV_SCREENSHOT_DIR names (run with
// --gtest_also_run_disabled_tests).
TEST_F(TMainCommands, DISABLED_Screenshots)
{
    UseKinds({2});
    Main->SetCurrentFeld(AddArea(100, 100, 300, 200, 0xFF3060C0u));
    Main->SetCurrentFeld(AddArea(500, 300, 300, 200, 0xFFE0A020u), true);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("maincommands-main.png"));
    // Nothing is asserted in this test. Each handler takes its picture while the dialog is open
    // and then rejects it, so that no copies are made and the area keeps its layout.
    WhenShown([&](QDialog* W) {
        SaveScreenshotFile(W->grab().toImage(), QStringLiteral("maincommands-klonen.png"));
        W->reject();
    });
    Run("AcEditClone");
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgObjektLayout*>(W);
        D->FraFuellung->CPFuellung->CheckBox()->click();
        D->FraSchrift->RBFontDefined->click();
        SaveScreenshotFile(W->grab().toImage(), QStringLiteral("maincommands-objektlayout.png"));
        W->reject();
    });
    Run("AcLayoutObjekt");
}
