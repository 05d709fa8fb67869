// The table, form and shape fields on the main window as the program starts
// it: a double click on a placed field opens its kind's dialog, what the
// user changes there is an undo step with the kind's caption, and undoing
// it gives the field back as it was.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TBitmapGrid.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/frames/TFraShape.h"
#include "document/TFeldForm.h"
#include "document/TFeldShape.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TUndoList.h"
#include "shapes/TGPExtPolygons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

struct TTableFormShapeFixture : TFieldPageFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ShowSheet(200);
    }
};

struct TKindCase
{
    const char* Name;
    std::function<std::unique_ptr<TFeldBasis>(TFeldBereich*, TPreview*)> Make;
    const char* DialogName;
    QString UndoCaption;
    // The user's change in the dialog; true when it reached the field.
    std::function<void(QDialog*)> Change;
    std::function<bool(TFeldBasis&)> Reached;
};

} // namespace

TEST_F(TTableFormShapeFixture, ADoubleClickOpensTheKindsDialogAndItsChangeIsUndone)
{
    const std::vector<TKindCase> Cases = {
        {"table", [](TFeldBereich* B, TPreview* V) { return std::make_unique<TMVL_FeldTabelle>(B, V, 200, 200); },
         "DlgFeldTabelle", QStringLiteral("Änderung Tabellenfeld"),
         [](QDialog* D) {
             auto* Dlg = qobject_cast<TDlgFeldTabelle*>(D);
             ASSERT_NE(Dlg, nullptr);
             ShowPage(*Dlg, TDlgFeldTabelle::pgInhalte);
             Click(Dlg->RBFesterInhalt);
             Click(Dlg->BtnZeHinzufuegen);
             QTableWidget* Grid = Dlg->SGInhalte;
             QLineEdit* Editor = nullptr;
             for (QLineEdit* E : Grid->findChildren<QLineEdit*>())
                 if (E->isVisible())
                     Editor = E;
             ASSERT_NE(Editor, nullptr);
             QTest::keyClicks(Editor, QStringLiteral("Brot"));
             QTest::keyClick(Editor, Qt::Key_Tab);
         },
         [](TFeldBasis& F) {
             auto& T = static_cast<TMVL_FeldTabelle&>(F);
             return T.FixedContent && T.RowCount == 1 && T.Cells[0].value(0) == QStringLiteral("Brot");
         }},
        {"form", [](TFeldBereich* B, TPreview* V) { return std::make_unique<TFeldForm>(B, V, 200, 200); },
         "DlgFeldForm", QStringLiteral("Änderung Form"),
         [](QDialog* D) {
             auto* Dlg = qobject_cast<TDlgFeldForm*>(D);
             ASSERT_NE(Dlg, nullptr);
             ChooseComboItem(Dlg->CBFormType, fkStern);
         },
         [](TFeldBasis& F) { return static_cast<TFeldForm&>(F).FormKind == fkStern; }},
        {"shape", [](TFeldBereich* B, TPreview* V) { return std::make_unique<TFeldShape>(B, V, 200, 200); },
         "DlgFeldShape", QStringLiteral("Änderung Shapefeld"),
         [](QDialog* D) {
             auto* Dlg = qobject_cast<TDlgFeldShape*>(D);
             ASSERT_NE(Dlg, nullptr);
             TBitmapGrid* Grid = Dlg->BGOuterForm;
             QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(2, 0).center());
         },
         [](TFeldBasis& F) { return static_cast<TFeldShape&>(F).GetOuterShape() != 1; }},
    };
    // Each kind's field right of the one before.
    int Left = 50;
    for (const TKindCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Made = Case.Make(Main->CurrentBereich(), View());
        Made->SetX(float(Left));
        Made->SetY(100);
        Made->SetWidth(300);
        Made->SetHeight(200);
        Made->IsNew = false;
        if (auto* S = dynamic_cast<TFeldShape*>(Made.get()))
            S->SetOuterShape(1);
        TFeldBasis* Feld = List().AddFeld(std::move(Made));
        Main->UpdateActions();
        RunUntil([&] { return View()->isVisible(); });
        const QByteArray Before = FeldRecord(*Feld);
        const int Steps = Main->Undo()->Count();

        bool Done = false;
        WhenShown(
            [&](QDialog* D) {
                Case.Change(D);
                Done = true;
                Click(static_cast<TFeldDialog*>(D)->FraDlgButtons->BtnUebernehmen);
            },
            10000, nullptr, QString::fromLatin1(Case.DialogName));
        Main->activateWindow();
        // A click near the field's middle, wherever the view maps it.
        const QPoint Middle = View()->PageMapping().map(QPoint(Left + 150, 200));
        QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Middle);
        ASSERT_EQ(Main->CurrentFeld(), Feld);
        QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, Middle);
        RunUntilClosed(Done);
        ASSERT_TRUE(Done);
        EXPECT_TRUE(Case.Reached(*Feld));
        // The click and the double click add nothing of their own: the
        // dialog's change is the one new step.
        EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
        EXPECT_EQ(Main->Undo()->LastCaption(), Case.UndoCaption);
        SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-") + QString::fromLatin1(Case.Name));

        Main->activateWindow();
        const int Count = List().Count();
        Main->Action(QStringLiteral("AcEditUndo"))->trigger();
        ASSERT_EQ(List().Count(), Count);
        EXPECT_EQ(FeldRecord(*List().Items(Count - 1)), Before);
        Left += 380;
    }
}
