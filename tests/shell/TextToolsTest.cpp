// The text-path and text-rectangle tools on the real main window, driven by
// mouse and keys: the window locks while a tool runs, the path's points
// move on the page and "Verwerfen" brings them back, Shift presses the add
// button, and the text rectangle's buttons and "Verwerfen". The path of a
// text field and of a graphic-text field, and a shape's text rectangle,
// keep what the tool made through saving and opening the document.
#include "MainWindowFixture.h"
#include "common/Screenshot.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldShape.h"
#include "document/TFeldText.h"
#include "document/TUndoList.h"
#include "foundation/startup/ProductConstants.h"
#include "shapes/TGPExtPolygons.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmEditTextRect.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct TTextTools : TMainWindowFixture
{
    QTemporaryDir Common;

    void SetUp() override
    {
        // The shipped graphic fonts, for graphic-text fields.
        StartGraphicFonts(Common.path() + QLatin1Char('/'), QStringLiteral(MV_SOURCE_DIR "/data/"));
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

    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        StopGraphicFonts();
    }

    // Path point Index of the field's layout on the page view: the field
    // lays its path out in its content rectangle (Content, around the
    // field's centre).
    QPoint PathPoint(TFeldBasis* F, TTextInfo& Layout, size_t Index, const TGPRectF& Content) const
    {
        const TGPPointF Abs = TTextInfo::RelToAbs(Layout.CurvePoints[Index], Content);
        return Pixel(QPointF(Abs.X + F->EditRect.center().x(), Abs.Y + F->EditRect.center().y()));
    }

    // Drags the path's second point with the mouse and takes the change
    // with "Übernehmen"; the points after it. Content gives the content
    // rectangle the page drew the path in.
    std::vector<TGPPointF> MoveSecondPoint(TFeldBasis* F, TTextInfo& Layout, const std::function<TGPRectF()>& Content)
    {
        QAction* Tool = Main->Action(QStringLiteral("AcEditTextPath"));
        EXPECT_TRUE(Tool->isEnabled());
        Tool->trigger();
        TFrmEditTextPath* W = Main->TextPathWindow();
        EXPECT_TRUE(W->isVisible());
        EXPECT_TRUE(Main->EditingTextPath());
        EXPECT_TRUE(Tool->isChecked());
        EXPECT_TRUE(Main->MainWindowLocked());
        View()->RenderPage();
        const QPoint From = PathPoint(F, Layout, 1, Content());
        const std::vector<TGPPointF> Before = Layout.CurvePoints;
        const auto Send = [this](QEvent::Type Type, QPoint At, Qt::MouseButtons Held) {
            QMouseEvent E(Type, QPointF(At), QPointF(View()->mapToGlobal(At)),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
            QApplication::sendEvent(View(), &E);
        };
        Send(QEvent::MouseMove, From, Qt::NoButton);
        Send(QEvent::MouseButtonPress, From, Qt::LeftButton);
        Send(QEvent::MouseMove, From + QPoint(8, 6), Qt::LeftButton);
        Send(QEvent::MouseMove, From + QPoint(15, 12), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, From + QPoint(15, 12), Qt::NoButton);
        EXPECT_FALSE(Layout.CurvePoints == Before);
        QTest::mouseClick(W->BtnUebernehmen, Qt::LeftButton);
        EXPECT_FALSE(W->isVisible());
        EXPECT_FALSE(Main->MainWindowLocked());
        EXPECT_TRUE(Main->DocumentModified());
        return Layout.CurvePoints;
    }

    // Saves the document, opens it again and returns its first field.
    TFeldBasis* SaveAndReopen(const QString& Name)
    {
        const QString Base = Dir.filePath(Name);
        Main->Document().BasePath = Base;
        EXPECT_TRUE(Main->SaveLayout(0));
        Main->NewDocument();
        EXPECT_TRUE(Main->LoadLayout(Base + LayoutExtension));
        return List().Count() > 0 ? List().Items(0) : nullptr;
    }
};

void ExpectSamePoints(const std::vector<TGPPointF>& A, const std::vector<TGPPointF>& B)
{
    ASSERT_EQ(A.size(), B.size());
    for (size_t I = 0; I < A.size(); ++I) {
        EXPECT_NEAR(A[I].X, B[I].X, 1e-4) << I;
        EXPECT_NEAR(A[I].Y, B[I].Y, 1e-4) << I;
    }
}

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

TEST_F(TTextTools, TheTextPathOfATextFieldIsEditedAndKept)
{
    TFeldText* F = AddSelected<TFeldText>();
    F->Text = QStringLiteral("Schiffsschraubenwerkstatt");
    F->TextInfo->LayoutMode = tlmPath;
    F->TextInfo->PathKind = 4;
    F->TextChanged();
    Main->UpdateActions();
    ASSERT_EQ(Main->CurrentFeld(), F);
    const std::vector<TGPPointF> Moved = MoveSecondPoint(F, *F->TextInfo, [F] { return F->TextRect; });

    auto* Read = dynamic_cast<TFeldText*>(SaveAndReopen(QStringLiteral("Textpfad")));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->TextInfo->PathKind, 4);
    ExpectSamePoints(Read->TextInfo->CurvePoints, Moved);
}

TEST_F(TTextTools, TheTextPathOfAGraphicTextFieldIsEditedAndKept)
{
    auto* F = AddSelected<TFeldGrafikText>();
    ASSERT_EQ(F->FontName, QStringLiteral("Bauklötze"));
    F->Text = QStringLiteral("Abc");
    F->TextInfo->LayoutMode = tlmPath;
    F->TextInfo->PathKind = 4;
    F->TextChanged();
    Main->UpdateActions();
    ASSERT_EQ(Main->CurrentFeld(), F);
    // The graphic text is an area field, not a text field: a shape's text
    // rectangle it has none.
    EXPECT_FALSE(Main->Action(QStringLiteral("AcEditTextRect"))->isEnabled());
    Main->Action(QStringLiteral("AcEditTextRect"))->trigger();
    EXPECT_FALSE(Main->EditingTextRect());
    EXPECT_FALSE(Main->TextRectWindow()->isVisible());

    QAction* Tool = Main->Action(QStringLiteral("AcEditTextPath"));
    Tool->trigger();
    TFrmEditTextPath* W = Main->TextPathWindow();
    ASSERT_TRUE(W->isVisible());
    EXPECT_EQ(W->CBTextPfadTyp->currentData().toInt(), 4);
    View()->RenderPage();
    SaveScreenshot(Main.get(), QStringLiteral("text-path-graphic-text"));
    SaveScreenshot(W, QStringLiteral("text-path-window"));
    QTest::mouseClick(W->BtnVerwerfen, Qt::LeftButton);
    ASSERT_FALSE(W->isVisible());

    // Its content rectangle is the field's rectangle around its centre.
    const TGPRectF Content(-F->EditRect.width() / 2, -F->EditRect.height() / 2, F->EditRect.width(),
                           F->EditRect.height());
    const std::vector<TGPPointF> Moved = MoveSecondPoint(F, *F->TextInfo, [Content] { return Content; });
    auto* Read = dynamic_cast<TFeldGrafikText*>(SaveAndReopen(QStringLiteral("Grafiktextpfad")));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->FontName, QStringLiteral("Bauklötze"));
    EXPECT_EQ(Read->TextInfo->PathKind, 4);
    ExpectSamePoints(Read->TextInfo->CurvePoints, Moved);
}

TEST_F(TTextTools, TheTextRectangleOfAShapeIsKept)
{
    TFeldShape* F = AddSelected<TFeldShape>();
    EXPECT_FALSE(Main->Action(QStringLiteral("AcEditTextPath"))->isEnabled());
    Main->Action(QStringLiteral("AcEditTextRect"))->trigger();
    TFrmEditTextRect* W = Main->TextRectWindow();
    ASSERT_TRUE(W->isVisible());
    QTest::mouseClick(W->BtnFeldRand, Qt::LeftButton);
    QTest::mouseClick(W->BtnUebernehmen, Qt::LeftButton);
    const TGPRectF Made = F->OuterShape->TextRect;
    const bool Default = F->OuterShape->DefaultTextRect();

    auto* Read = dynamic_cast<TFeldShape*>(SaveAndReopen(QStringLiteral("Textrechteck")));
    ASSERT_NE(Read, nullptr);
    EXPECT_FLOAT_EQ(Read->OuterShape->TextRect.X, Made.X);
    EXPECT_FLOAT_EQ(Read->OuterShape->TextRect.Y, Made.Y);
    EXPECT_FLOAT_EQ(Read->OuterShape->TextRect.Width, Made.Width);
    EXPECT_FLOAT_EQ(Read->OuterShape->TextRect.Height, Made.Height);
    EXPECT_EQ(Read->OuterShape->DefaultTextRect(), Default);
}

TEST_F(TTextTools, TheLockedWindowOffersNoCommandAndTakesNoEditingKeys)
{
    TFeldText* F = AddSelected<TFeldText>();
    F->Text = QStringLiteral("Mervalo");
    F->TextInfo->LayoutMode = tlmPath;
    F->TextInfo->PathKind = 5;
    F->TextChanged();
    // A second field, so that the alignment of several fields is on too.
    auto* Other = AddArea(700, 500, 100, 100, 0xFF3060C0u);
    Main->SetCurrentFeld(Other);
    Main->SetCurrentFeld(F, true);
    ASSERT_EQ(Main->SelectedFelder().size(), 2u);
    Main->SetCurrentFeld(F);
    Main->UpdateActions();
    // Something to undo.
    Main->Undo()->PushUndo(QStringLiteral("Probe"));
    Main->UpdateActions();
    QHash<QString, bool> Before;
    for (QAction* A : Main->Actions())
        Before.insert(A->objectName(), A->isEnabled());
    // The controls of the window beside the page view and its zoom, and
    // which of them the user could use.
    const auto Controls = [this] {
        QHash<QWidget*, bool> Usable;
        for (QWidget* W : Main->findChildren<QWidget*>()) {
            const bool Control = qobject_cast<QAbstractButton*>(W) || qobject_cast<QAbstractSpinBox*>(W) ||
                                 qobject_cast<QComboBox*>(W) || qobject_cast<QLineEdit*>(W) ||
                                 qobject_cast<QAbstractItemView*>(W) || qobject_cast<QTabBar*>(W);
            if (Control && W->isVisible() && W->window() == Main.get() && !Main->PageView()->isAncestorOf(W) &&
                W->objectName() != QLatin1String("ZTBZoom") && !W->objectName().startsWith(QLatin1String("qt_")))
                Usable.insert(W, W->isEnabled());
        }
        return Usable;
    };
    const QHash<QWidget*, bool> UsableBefore = Controls();
    ASSERT_TRUE(UsableBefore.value(Main->DataSources()->BtnDQNeu));
    for (const char* Name : {"AcEditUndo", "AcPosBereichLeft", "AcPosBereichBottom", "AcEditDelete", "AcFelderText",
                             "AcDateiNeu", "AcEditTextPath"})
        ASSERT_TRUE(Before.value(QString::fromLatin1(Name))) << Name;

    Main->Action(QStringLiteral("AcEditTextPath"))->trigger();
    ASSERT_TRUE(Main->MainWindowLocked());
    for (QAction* A : Main->Actions())
        EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
    EXPECT_FALSE(Main->menuBar()->isEnabled());
    for (QToolBar* Bar : Main->findChildren<QToolBar*>())
        EXPECT_FALSE(Bar->isEnabled()) << Bar->objectName().toStdString();
    EXPECT_FALSE(Main->SheetTabs()->isEnabled());
    // Nor does any other control: the buttons of the data sources, the
    // selection panel.
    for (auto [W, Usable] : Controls().asKeyValueRange())
        EXPECT_FALSE(Usable) << W->metaObject()->className() << " " << W->objectName().toStdString();
    // A change of the clipboard or the selection state turns nothing on.
    Main->UpdateActions();
    for (QAction* A : Main->Actions())
        EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();

    // Keys on the page view: undo, delete, move and the next field.
    const int Steps = Main->Undo()->Count();
    const float X = F->GetAbsX();
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Delete);
    QTest::keyClick(View(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
    EXPECT_EQ(List().IndexOf(F), 0);
    EXPECT_FLOAT_EQ(F->GetAbsX(), X);
    EXPECT_EQ(Main->CurrentFeld(), F);

    QTest::mouseClick(Main->TextPathWindow()->BtnVerwerfen, Qt::LeftButton);
    EXPECT_FALSE(Main->MainWindowLocked());
    for (QAction* A : Main->Actions())
        EXPECT_EQ(A->isEnabled(), Before.value(A->objectName())) << A->objectName().toStdString();
    EXPECT_EQ(Controls(), UsableBefore);
}
