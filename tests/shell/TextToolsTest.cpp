// The text-path and text-rectangle tools on the real main window, driven by
// mouse and keys: the window locks while a tool runs, the path's points
// move on the page and "Verwerfen" brings them back, Shift presses the add
// button, and the text rectangle's buttons and "Verwerfen".
#include "MainWindowFixture.h"
#include "document/TFeldShape.h"
#include "document/TFeldText.h"
#include "document/TUndoList.h"
#include "shapes/TGPExtPolygons.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TFrmEditTextRect.h"
#include "text/TTextInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TTextTools : TMainWindowFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        UseKinds({skCover});
        QApplication::setActiveWindow(Main.get());
        (void)QTest::qWaitForWindowActive(Main.get());
    }

    TPreview* View() const { return Main->PageView()->Preview(); }
    QPoint Pixel(QPointF Logical) const { return View()->PageMapping().map(Logical).toPoint(); }

    // A field of 60 x 30 mm at (30, 30) mm, selected with a click.
    template <class TFeld> TFeld* AddSelected()
    {
        auto F = std::make_unique<TFeld>(Main->CurrentBereich(), View(), 300, 300);
        F->SetWidth(600);
        F->SetHeight(300);
        F->IsNew = false;
        auto* Added = static_cast<TFeld*>(List().AddFeld(std::move(F)));
        Main->UpdateActions();
        View()->InvalidatePage();
        QTest::mouseClick(View(), Qt::LeftButton, {}, Pixel({450, 450}));
        return Added;
    }
};

} // namespace

TEST_F(TTextTools, PathPointsMoveAndDiscardBringsThemBack)
{
    TFeldText* F = AddSelected<TFeldText>();
    F->Text = QStringLiteral("Mervalo");
    F->TextInfo->LayoutMode = tlmPath;
    F->TextInfo->PathKind = 4;
    F->TextChanged();
    Main->UpdateActions();
    QAction* Tool = Main->Action(QStringLiteral("AcEditTextPath"));
    ASSERT_EQ(Main->CurrentFeld(), F);
    ASSERT_TRUE(Tool->isEnabled());
    EXPECT_FALSE(Main->Action(QStringLiteral("AcEditTextRect"))->isEnabled());
    const std::vector<TGPPointF> Before = F->TextInfo->CurvePoints;
    const int Steps = Main->Undo()->Count();

    Tool->trigger();
    TFrmEditTextPath* W = Main->TextPathWindow();
    ASSERT_TRUE(W->isVisible());
    EXPECT_TRUE(Main->EditingTextPath());
    EXPECT_FALSE(Main->menuBar()->isEnabled());
    EXPECT_EQ(W->CBTextPfadTyp->currentData().toInt(), 4);
    EXPECT_TRUE(W->PnAnkerpunkte->isEnabled());

    // Shift on the window presses the add button while it is held.
    QTest::keyPress(W, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(W->BtnPointAdd->isChecked());
    QTest::keyRelease(W, Qt::Key_Shift);
    EXPECT_FALSE(W->BtnPointAdd->isChecked());
    // Bézier curves have no points to add or delete.
    W->CBTextPfadTyp->setFocus();
    QTest::keyClick(W->CBTextPfadTyp, Qt::Key_Down);
    QTest::keyClick(W->CBTextPfadTyp, Qt::Key_Down);
    EXPECT_EQ(F->TextInfo->PathKind, 6);
    EXPECT_FALSE(W->PnAnkerpunkte->isEnabled());
    QTest::keyClick(W->CBTextPfadTyp, Qt::Key_Home);
    EXPECT_EQ(F->TextInfo->PathKind, 4);

    // The page paints the handles; then the second point is dragged.
    View()->RenderPage();
    const TGPPointF Abs = TTextInfo::RelToAbs(F->TextInfo->CurvePoints[1], F->TextRect);
    const QPointF Logical(Abs.X + F->EditRect.center().x(), Abs.Y + F->EditRect.center().y());
    const QPoint From = Pixel(Logical);
    QTest::mouseMove(View(), From);
    QTest::mousePress(View(), Qt::LeftButton, {}, From);
    QTest::mouseMove(View(), From + QPoint(15, 12));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, From + QPoint(15, 12));
    EXPECT_FALSE(F->TextInfo->CurvePoints == Before);

    QTest::mouseClick(W->BtnVerwerfen, Qt::LeftButton);
    EXPECT_FALSE(W->isVisible());
    EXPECT_FALSE(Main->EditingTextPath());
    EXPECT_FALSE(Tool->isChecked());
    EXPECT_TRUE(Main->menuBar()->isEnabled());
    ASSERT_EQ(F->TextInfo->CurvePoints.size(), Before.size());
    EXPECT_TRUE(F->TextInfo->CurvePoints == Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
}

TEST_F(TTextTools, TheTextRectangleTakesTheFieldAndDiscardReturnsIt)
{
    TFeldShape* F = AddSelected<TFeldShape>();
    QAction* Tool = Main->Action(QStringLiteral("AcEditTextRect"));
    ASSERT_EQ(Main->CurrentFeld(), F);
    ASSERT_TRUE(Tool->isEnabled());
    const TGPRectF Before = F->OuterShape->TextRect;
    const bool WasDefault = F->OuterShape->DefaultTextRect();
    Main->SetDocumentModified(false);

    Tool->trigger();
    TFrmEditTextRect* W = Main->TextRectWindow();
    ASSERT_TRUE(W->isVisible());
    EXPECT_TRUE(Main->EditingTextRect());
    QTest::mouseClick(W->BtnFeldRand, Qt::LeftButton);
    EXPECT_FLOAT_EQ(F->OuterShape->TextRect.X, 0);
    EXPECT_FLOAT_EQ(F->OuterShape->TextRect.Width, 1);
    QTest::mouseClick(W->BtnVerwerfen, Qt::LeftButton);
    EXPECT_FALSE(W->isVisible());
    EXPECT_FLOAT_EQ(F->OuterShape->TextRect.X, Before.X);
    EXPECT_FLOAT_EQ(F->OuterShape->TextRect.Width, Before.Width);
    EXPECT_EQ(F->OuterShape->DefaultTextRect(), WasDefault);
    EXPECT_FALSE(Main->DocumentModified());

    // "Übernehmen" keeps the rectangle in one undo step.
    Tool->trigger();
    QTest::mouseClick(W->BtnFeldRand, Qt::LeftButton);
    QTest::mouseClick(W->BtnUebernehmen, Qt::LeftButton);
    EXPECT_FLOAT_EQ(F->OuterShape->TextRect.Width, 1);
    EXPECT_TRUE(Main->DocumentModified());
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Text-Rechteck bearbeiten"));
}
