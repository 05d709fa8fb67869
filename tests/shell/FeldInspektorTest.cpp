// The field inspector of the main window: its tree of the current sheet
// kind's fields, selection by click, Shift-click and double click on its
// nodes, docking back when it is closed floating, and Ctrl+Tab's stepping
// through the fields.
#include "MainWindowFixture.h"
#include "common/Screenshot.h"
#include "document/EditCommands.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/FeldInspektorFrm.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct TInspectorFixture : TMainWindowFixture
{

    void TearDown() override
    {
        TFrmMain::RegisterFieldDialog(ftFlaeche, {});
        TMainWindowFixture::TearDown();
    }

    TFrmFeldInspektor* Inspector() const { return Main->FeldInspektor(); }
    QMainWindow* Panel() const { return Main->findChild<QMainWindow*>(QStringLiteral("PnFeldInspektor")); }
    TInspectorTree* Tree() const { return Inspector()->TVFelder(); }
    TEditCommands& Edit() const { return EditCommands(); }

    // Covercards: the areas "Vorderseite" and "Rückseite".
    void UseCovercards() { UseKinds({2}); }

    TLayoutBereich* Area(int Number) const { return Main->Document().Layout().Seite(2)->GetBereich(Number); }

    // A filled area field appended to the list of the current sheet kind and
    // shown in the inspector, as a field drawn on the page view is.
    TFeldFlaeche* AddField(float X, float Y, TLayoutBereich* Bereich = nullptr)
    {
        TFeldFlaeche* Added = AddArea(X, Y, 200, 150, 0xFF3070C0u, Bereich);
        FeldInspector->AddFeld(Added);
        return Added;
    }

    QTreeWidgetItem* Node(const TFeldBasis* F) const { return static_cast<QTreeWidgetItem*>(F->TreeNode); }

    QPoint NodePoint(const TFeldBasis* F) const
    {
        Tree()->expandAll();
        Tree()->scrollToItem(Node(F));
        return Tree()->visualItemRect(Node(F)).center();
    }

    void Click(const TFeldBasis* F, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Keys, NodePoint(F));
    }

    // A double click as the system delivers it: press, release, the second
    // press as a double click, release.
    void DoubleClick(const TFeldBasis* F, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        const QPoint P = NodePoint(F);
        QWidget* V = Tree()->viewport();
        QTest::mousePress(V, Qt::LeftButton, Keys, P);
        QTest::mouseRelease(V, Qt::LeftButton, Keys, P);
        QMouseEvent Dbl(QEvent::MouseButtonDblClick, QPointF(P), QPointF(V->mapToGlobal(P)), Qt::LeftButton,
                        Qt::LeftButton, Keys);
        QApplication::sendEvent(V, &Dbl);
        QTest::mouseRelease(V, Qt::LeftButton, Keys, P);
    }

    int FieldNodes() const
    {
        int N = 0;
        for (int I = 0; I < Tree()->topLevelItemCount(); ++I)
            N += Tree()->topLevelItem(I)->childCount();
        return N;
    }

    std::vector<TFeldBasis*> Selection() const { return Edit().Selection(); }
};

} // namespace

TEST_F(TInspectorFixture, TheInspectorDocksOnTheLeftAndListsTheSheetKindsFields)
{
    ASSERT_NE(Inspector(), nullptr);
    EXPECT_EQ(Inspector()->windowTitle(), QStringLiteral("Feldinspektor"));
    EXPECT_EQ(FeldInspector, &Inspector()->Tree());
    EXPECT_EQ(Tree()->indentation(), 19);
    EXPECT_FALSE(Inspector()->isFloating());
    EXPECT_EQ(Panel()->dockWidgetArea(Inspector()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Inspector()->isVisible());
    // The page view lies right of the inspector, the selection panel below.
    const QRect Box(Inspector()->mapTo(Main.get(), QPoint(0, 0)), Inspector()->size());
    EXPECT_GT(Main->PageView()->mapTo(Main.get(), QPoint(0, 0)).x(), Box.right());
    EXPECT_GT(Main->SelectionPanel()->mapTo(Main.get(), QPoint(0, 0)).y(), Box.bottom());
    EXPECT_GE(Box.width(), 200);

    UseCovercards();
    TFeldFlaeche* A = AddField(100, 100);
    AddField(400, 300);
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Flächen"));
    EXPECT_FALSE(Tree()->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(FieldNodes(), 2);
    EXPECT_EQ(TFrmFeldInspektor::FeldOfNode(Node(A)), A);
    EXPECT_EQ(TFrmFeldInspektor::FeldOfNode(Tree()->topLevelItem(0)), nullptr);
    EXPECT_FALSE(Node(A)->icon(0).isNull());
    EXPECT_FALSE(Node(A)->flags() & Qt::ItemIsEditable);

    // A field chosen on the page view gets its node marked and shown.
    TFeldBasis* Second = Main->Document().Felder(2).Items(1);
    Main->SetCurrentFeld(Second);
    Main->UpdateSelectionInfo();
    EXPECT_EQ(Tree()->currentItem(), Node(Second));
    EXPECT_TRUE(Tree()->isExpanded(Tree()->indexFromItem(Node(Second)->parent())));
    Main->ClearSelection();
    Main->UpdateSelectionInfo();
    EXPECT_EQ(Tree()->currentItem(), nullptr);

    // A new document and a reloaded view refill the tree from the list.
    Main->ResetDocumentView();
    EXPECT_EQ(FieldNodes(), 2);
    Main->NewDocument();
    EXPECT_EQ(FieldNodes(), 0);
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
}

TEST_F(TInspectorFixture, ClicksShiftClicksAndDoubleClicksOnNodesSelect)
{
    UseCovercards();
    TFeldFlaeche* A = AddField(100, 100);
    TFeldFlaeche* B = AddField(400, 300);
    TFeldFlaeche* C = AddField(700, 500);

    Click(A);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{A}));
    EXPECT_EQ(Main->CurrentFeld(), A);
    EXPECT_EQ(Node(A)->data(0, TFeldTree::ImageRole).toInt(), SelectedFeldImage);
    EXPECT_EQ(Tree()->currentItem(), Node(A));

    // Shift adds fields, and takes a selected one out again; the current
    // field stays one of the selected.
    Click(B, Qt::ShiftModifier);
    Click(C, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{A, B, C}));
    EXPECT_EQ(Main->CurrentFeld(), C);
    Click(B, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{A, C}));
    EXPECT_NE(Node(B)->data(0, TFeldTree::ImageRole).toInt(), SelectedFeldImage);
    Click(C, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{A}));
    EXPECT_EQ(Main->CurrentFeld(), A);

    // A plain click makes the field the only selected one, also when it is
    // the current field of a larger selection.
    Click(B, Qt::ShiftModifier);
    Click(C, Qt::ShiftModifier);
    Click(C);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{C}));
    EXPECT_EQ(Main->CurrentFeld(), C);
    EXPECT_EQ(Main->SelectionTexts().at(2), QStringLiteral("70,0 / 50,0"));
    // A click on a category node selects nothing.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree()->visualItemRect(Tree()->topLevelItem(0)).center());
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{C}));

    // A double click selects exclusively and opens the dialog on its last
    // page; the release of the second press selects nothing more, so even
    // with Shift held the field stays selected.
    int Calls = 0, Page = 0;
    TFeldBasis* Edited = nullptr;
    TFrmMain::RegisterFieldDialog(ftFlaeche, {[&](TFeldBasis* F, TLayoutWindow*, int P) {
                                                  ++Calls;
                                                  Page = P;
                                                  Edited = F;
                                                  return true;
                                              },
                                              [] { return QStringList{"Position"}; }});
    Click(A, Qt::ShiftModifier);
    DoubleClick(B);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Page, -1);
    EXPECT_EQ(Edited, B);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{B}));
    DoubleClick(B, Qt::ShiftModifier);
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{B}));
}

TEST_F(TInspectorFixture, ClosingIsRefusedAndAFloatingInspectorDocksBackWithAllNodes)
{
    UseCovercards();
    TFeldFlaeche* A = AddField(100, 100);
    AddField(400, 300);
    Click(A);

    Inspector()->close();
    EXPECT_TRUE(Inspector()->isVisible());
    EXPECT_FALSE(Inspector()->isFloating());

    Inspector()->setFloating(true);
    EXPECT_TRUE(Inspector()->WasFloating());
    EXPECT_TRUE(Inspector()->features() & QDockWidget::DockWidgetClosable);
    EXPECT_EQ(FieldNodes(), 2);

    Inspector()->close();
    EXPECT_TRUE(Inspector()->isVisible());
    EXPECT_FALSE(Inspector()->isFloating());
    EXPECT_FALSE(Inspector()->WasFloating());
    EXPECT_EQ(Panel()->dockWidgetArea(Inspector()), Qt::LeftDockWidgetArea);
    // Refilled: every field has a live node again, the current one marked.
    EXPECT_EQ(FieldNodes(), 2);
    for (int I = 0; I < Main->Document().Felder(2).Count(); ++I)
        EXPECT_EQ(Node(Main->Document().Felder(2).Items(I))->treeWidget(), Tree());
    EXPECT_EQ(Tree()->currentItem(), Node(A));
    EXPECT_EQ(Node(A)->data(0, TFeldTree::ImageRole).toInt(), SelectedFeldImage);
}

TEST_F(TInspectorFixture, AFieldOfAnotherAreaShowsThatArea)
{
    UseCovercards();
    TFeldFlaeche* Front = AddField(100, 100, Area(0));
    TFeldFlaeche* Back = AddField(300, 200, Area(1));
    ASSERT_EQ(Main->CurrentBereich(), Area(0));

    Click(Back);
    EXPECT_EQ(Main->CurrentBereich(), Area(1));
    EXPECT_EQ(Main->AreaTabs()->currentIndex(), 1);
    EXPECT_EQ(Main->CurrentFeld(), Back);

    // From the complete sheet, too, and also for the current field.
    Main->AreaTabs()->setCurrentIndex(Main->AreaTabs()->count() - 1);
    ASSERT_EQ(Main->CurrentBereich(), nullptr);
    Click(Back);
    EXPECT_EQ(Main->CurrentBereich(), Area(1));
    Click(Front);
    EXPECT_EQ(Main->CurrentBereich(), Area(0));
    EXPECT_EQ(Main->AreaTabs()->currentIndex(), 0);
}

TEST_F(TInspectorFixture, FocusNextAndPreviousStepThroughTheListAndWrap)
{
    UseCovercards();
    Main->FocusNextFeld();
    EXPECT_EQ(Main->CurrentFeld(), nullptr);

    TFeldFlaeche* A = AddField(100, 100, Area(0));
    TFeldFlaeche* B = AddField(300, 200, Area(1));
    TFeldFlaeche* C = AddField(500, 300, Area(0));
    const struct
    {
        bool Next;
        TFeldBasis* Expected;
    } Steps[] = {{true, A}, {true, B}, {true, C}, {true, A}, {false, C}, {false, B}, {false, A}, {false, C}};
    for (const auto& S : Steps) {
        if (S.Next)
            Main->FocusNextFeld();
        else
            Main->FocusPreviousFeld();
        EXPECT_EQ(Main->CurrentFeld(), S.Expected);
        EXPECT_EQ(Selection(), (std::vector<TFeldBasis*>{S.Expected}));
        EXPECT_EQ(Main->CurrentBereich(), S.Expected->Bereich);
        EXPECT_EQ(Tree()->currentItem(), Node(S.Expected));
    }
    // Without a current field the previous one is the last.
    Main->ClearSelection();
    Main->FocusPreviousFeld();
    EXPECT_EQ(Main->CurrentFeld(), C);
}

// A screenshot of the main window with the inspector for looking at, into
// the folder MV_SCREENSHOT_DIR names (run with --gtest_also_run_disabled_tests).
TEST_F(TInspectorFixture, DISABLED_Screenshot)
{
    UseCovercards();
    AddField(100, 100, Area(0));
    TFeldFlaeche* B = AddField(600, 400, Area(0));
    AddField(300, 700, Area(0));
    AddField(200, 200, Area(1));
    Tree()->expandAll();
    Click(B);
    Main->PageView()->Preview()->InvalidatePage();
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("inspector-docked.png"));
    Inspector()->setFloating(true);
    Inspector()->resize(240, 260);
    SaveScreenshotFile(Inspector()->grab().toImage(), QStringLiteral("inspector-floating.png"));
}
