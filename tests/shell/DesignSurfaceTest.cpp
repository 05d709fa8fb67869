// Editing on the page view, driven as a user does: mouse events on the
// page view and key events on the main window, offscreen.
#include "FieldPageFixture.h"
#include "common/ModalWindow.h"
#include "common/PixelSupport.h"
#include "common/Screenshot.h"
#include "controls/TZoomTrackBar.h"
#include "document/EditCommands.h"
#include "document/FeldFactory.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldForm.h"
#include "document/TFeldLinie.h"
#include "document/TFeldSammel.h"
#include "document/TMVL_FeldTabelle.h"
#include "datasources/MediumData.h"
#include "foundation/services/TDataID.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "fills/TFillInfo.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/FeldInspektorFrm.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TSurfaceFixture : TFieldPageFixture
{
    void TearDown() override
    {
        for (int Kind : {ftText, ftFlaeche, ftForm, ftLinie})
            TFrmMain::RegisterFieldDialog(Kind, {});
        TFieldPageFixture::TearDown();
    }

    TUndoList& Undo() const { return *Main->Undo(); }

    // Makes the main window the active one for key events, tall enough that
    // at the highest zoom every model unit has a pixel of its own.
    void Activate()
    {
        Main->activateWindow();
        QApplication::setActiveWindow(Main.get());
        Main->resize(2400, 2000);
        QCoreApplication::processEvents();
        Main->ZoomBar()->SetPosition(400);
        View()->SetScrollX(0);
        View()->SetScrollY(0);
        View()->grab();
    }

    // The pixel of the page view that reports exactly this model point.
    QPoint PixelOf(int X, int Y) const { return PixelOfModelPoint(View(), X, Y); }

    void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button = Qt::LeftButton,
               Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick)
            Held |= Button;
        else if (Type == QEvent::MouseButtonRelease)
            Held &= ~Qt::MouseButtons(Button);
        const QPoint P = PixelOf(X, Y);
        QMouseEvent E(Type, QPointF(P), QPointF(View()->mapToGlobal(P)), Type == QEvent::MouseMove ? Qt::NoButton : Button,
                      Held, Mods);
        QApplication::sendEvent(View(), &E);
    }
    void Press(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, X, Y, B, Mods);
    }
    void Move(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, Mods); }
    void Release(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonRelease, X, Y, B, Mods);
    }
    void Click(int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        Press(X, Y, Mods);
        Release(X, Y, Mods);
    }
    void Drag(QPoint From, std::initializer_list<QPoint> Path, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        Press(From.x(), From.y(), Mods);
        QPoint Last = From;
        for (QPoint P : Path) {
            Move(P.x(), P.y(), Mods);
            Last = P;
        }
        Release(Last.x(), Last.y(), Mods);
    }
    void Key(QEvent::Type Type, int Code, Qt::KeyboardModifiers Mods, bool Repeat = false, QWidget* To = nullptr)
    {
        QKeyEvent E(Type, Code, Mods, QString(), Repeat);
        QApplication::sendEvent(To ? To : static_cast<QWidget*>(Main.get()), &E);
    }

    // A stub of a kind's dialog: confirming clears the new-field flag as
    // the real dialogs do.
    int DialogCalls = 0;
    int DialogPage = -2;
    void StubDialog(int Kind, bool Confirm, std::function<void(TFeldBasis*)> Edit = {})
    {
        TFrmMain::RegisterFieldDialog(Kind, {[this, Confirm, Edit](TFeldBasis* Feld, TLayoutWindow*, int Page) {
                                                 ++DialogCalls;
                                                 DialogPage = Page;
                                                 if (Confirm) {
                                                     if (Edit)
                                                         Edit(Feld);
                                                     Feld->IsNew = false;
                                                 }
                                                 return Confirm;
                                             },
                                             [] { return QStringList{QStringLiteral("Position")}; }});
        Main->UpdateActions();
    }
};

} // namespace

TEST_F(TSurfaceFixture, ADraggedTextFieldIsOneUndoStepAndItsCancelledDialogLeavesNothing)
{
    StubDialog(ftText, true);
    const int Steps = Undo().Count();
    ASSERT_TRUE(Main->Action(QStringLiteral("AcFelderText"))->isEnabled());
    Main->Action(QStringLiteral("AcFelderText"))->trigger();
    EXPECT_EQ(Main->NewFieldKind(), int(ftText));
    EXPECT_FALSE(Main->Action(QStringLiteral("AcFelderPfeil"))->isChecked());
    AddArea(50, 50, 600, 600, 0xFFC0C0C0u);
    const int Count = List().Count();

    Drag({100, 120}, {{250, 200}, {400, 320}});
    ASSERT_EQ(List().Count(), Count + 1);
    TFeldBasis* Feld = List().Items(List().Count() - 1);
    EXPECT_EQ(Feld->Typ, int(ftText));
    EXPECT_FLOAT_EQ(Feld->Width, 300.0f);
    EXPECT_FLOAT_EQ(Feld->Height, 200.0f);
    EXPECT_FLOAT_EQ(Feld->GetAbsX(), 100.0f);
    EXPECT_EQ(DialogCalls, 1);
    EXPECT_EQ(DialogPage, -1);
    EXPECT_EQ(Main->CurrentFeld(), Feld);
    EXPECT_TRUE(Main->Action(QStringLiteral("AcFelderPfeil"))->isChecked());
    EXPECT_FALSE(Main->Action(QStringLiteral("AcFelderText"))->isChecked());
    EXPECT_EQ(Main->NewFieldKind(), 0);
    // Creation and size are one step.
    EXPECT_EQ(Undo().Count(), Steps + 1);
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Neues Textfeld"));

    // A click without a drag makes a field of the default 50 mm, also in
    // one step.
    Main->Action(QStringLiteral("AcFelderText"))->trigger();
    Click(200, 700);
    EXPECT_EQ(List().Count(), Count + 2);
    EXPECT_FLOAT_EQ(List().Items(List().Count() - 1)->Width, 500.0f);
    EXPECT_EQ(Undo().Count(), Steps + 2);

    // Cancelling the dialog of a new field leaves the document and the undo
    // list as before the gesture.
    StubDialog(ftText, false);
    Main->SetDocumentModified(false);
    Main->Action(QStringLiteral("AcFelderText"))->trigger();
    Drag({300, 300}, {{500, 450}});
    EXPECT_EQ(List().Count(), Count + 2);
    EXPECT_EQ(Undo().Count(), Steps + 2);
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Neues Textfeld"));
    EXPECT_FALSE(Main->DocumentModified());
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    EXPECT_TRUE(EditCommands().Selection().empty());
    EXPECT_TRUE(Main->Action(QStringLiteral("AcFelderPfeil"))->isChecked());
}

TEST_F(TSurfaceFixture, ClicksOnOneSpotCycleThroughStackedFieldsFromTheTop)
{
    TFeldFlaeche* A = AddArea(100, 100, 300, 300, 0xFFFF0000u);
    TFeldFlaeche* B = AddArea(150, 150, 300, 300, 0xFF00FF00u);
    TFeldFlaeche* C = AddArea(200, 200, 300, 300, 0xFF0000FFu);
    const int Steps = Undo().Count();
    std::vector<TFeldBasis*> Seen;
    for (int I = 0; I < 5; ++I) {
        Click(300, 300);
        Seen.push_back(Main->CurrentFeld());
        EXPECT_EQ(EditCommands().Selection(), std::vector<TFeldBasis*>{Main->CurrentFeld()});
    }
    EXPECT_EQ(Seen, (std::vector<TFeldBasis*>{C, B, A, C, B}));
    // Clicks change nothing and leave no undo step.
    EXPECT_EQ(Undo().Count(), Steps);

    // A double click means the field under the first click, not the one
    // that click passed on to.
    StubDialog(ftFlaeche, true);
    TFeldBasis* Opened = nullptr;
    TFrmMain::RegisterFieldDialog(ftFlaeche, {[&](TFeldBasis* F, TLayoutWindow*, int) {
                                                  Opened = F;
                                                  return false;
                                              },
                                              [] { return QStringList{QStringLiteral("Position")}; }});
    Press(300, 300);
    Release(300, 300);
    ASSERT_EQ(Main->CurrentFeld(), A);
    Mouse(QEvent::MouseButtonDblClick, 300, 300);
    Release(300, 300);
    EXPECT_EQ(Opened, B);
    EXPECT_EQ(Main->CurrentFeld(), B);

    // A click on the empty sheet and a band around two fields.
    Click(900, 900);
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    TFeldFlaeche* D = AddArea(700, 100, 100, 100, 0xFF808080u);
    Drag({640, 60}, {{700, 100}, {920, 260}});
    EXPECT_EQ(EditCommands().Selection(), std::vector<TFeldBasis*>{D});
    Drag({50, 50}, {{300, 300}, {820, 560}});
    EXPECT_EQ(EditCommands().SelectionCount(), 4);
    EXPECT_EQ(Main->CurrentFeld(), A);
    // Shift-click takes one out again.
    Click(300, 120, Qt::ShiftModifier);
    EXPECT_EQ(EditCommands().SelectionCount(), 3);
    EXPECT_FALSE(EditCommands().IsSelected(A));
    EXPECT_EQ(Undo().Count(), Steps);
}

TEST_F(TSurfaceFixture, DragsMoveAndSizeBeyondTheThresholdInOneStepAndCtrlLocksTheAxis)
{
    TFeldFlaeche* F = AddArea(100, 100, 200, 200, 0xFF0000FFu);
    Click(200, 200);
    ASSERT_EQ(Main->CurrentFeld(), F);
    const int Steps = Undo().Count();

    // Within half a millimetre nothing moves and no step stays.
    Drag({200, 200}, {{203, 205}, {205, 195}});
    EXPECT_FLOAT_EQ(F->GetAbsX(), 100.0f);
    EXPECT_FLOAT_EQ(F->GetAbsY(), 100.0f);
    EXPECT_EQ(Undo().Count(), Steps);
    // That was a click on the current field, alone under the pointer: it
    // shows the turning handles; the next click the sizing ones again.
    EXPECT_TRUE(F->RotateMode);
    Click(200, 200);
    EXPECT_FALSE(F->RotateMode);

    // A plain drag moves in one step.
    Drag({200, 200}, {{215, 210}, {230, 220}});
    EXPECT_FLOAT_EQ(F->GetAbsX(), 130.0f);
    EXPECT_FLOAT_EQ(F->GetAbsY(), 120.0f);
    EXPECT_EQ(Undo().Count(), Steps + 1);
    EXPECT_EQ(Undo().LastCaption(), F->GetTypName() + QStringLiteral(" - Position verändert"));

    // With Ctrl, a first step of 8 right and 12 down chooses the vertical.
    Drag({230, 220}, {{238, 232}, {280, 260}, {330, 300}}, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(F->GetAbsX(), 130.0f);
    EXPECT_FLOAT_EQ(F->GetAbsY(), 200.0f);
    EXPECT_EQ(Undo().Count(), Steps + 2);

    // The bottom-right handle sizes the field; the handle lies just outside
    // the corner.
    Main->PageView()->Preview()->grab();
    const int Right = int(F->GetAbsX() + F->Width), Bottom = int(F->GetAbsY() + F->Height);
    Move(Right + 2, Bottom + 2);
    EXPECT_EQ(Main->EditZone(), 9);
    EXPECT_EQ(Main->SurfaceCursor(), -8);
    Drag({Right + 2, Bottom + 2}, {{Right + 52, Bottom + 32}});
    EXPECT_FLOAT_EQ(F->Width, 250.0f);
    EXPECT_FLOAT_EQ(F->Height, 230.0f);
    EXPECT_EQ(Undo().Count(), Steps + 3);
    EXPECT_EQ(Undo().LastCaption(), F->GetTypName() + QStringLiteral(" - Größe verändert"));
    EXPECT_TRUE(Main->DocumentModified());
    // The view shows the field where it went.
    const QImage Shot = View()->grab().toImage();
    const QPoint Inside = View()->PageMapping().map(QPoint(int(F->GetAbsX()) + 240, int(F->GetAbsY()) + 20));
    const QPoint Old = View()->PageMapping().map(QPoint(110, 110));
    EXPECT_LT(ColorDistance(PixelAt(Shot, Inside.x(), Inside.y()), 0xFF0000FFu), 40);
    EXPECT_GT(ColorDistance(PixelAt(Shot, Old.x(), Old.y()), 0xFF0000FFu), 100);

    // A fixed field stays where it is, and a click beside it still selects
    // elsewhere.
    F->Fixiert = true;
    const float X = F->GetAbsX();
    Drag({int(X) + 50, 250}, {{int(X) + 100, 300}});
    EXPECT_FLOAT_EQ(F->GetAbsX(), X);
    EXPECT_EQ(Main->CurrentFeld(), F);
    Click(30, 30);
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    EXPECT_EQ(Undo().Count(), Steps + 3);
}

TEST_F(TSurfaceFixture, CornersTurnAFieldInTurningModeAndEqualSidesTieTheCorner)
{
    TFeldFlaeche* F = AddArea(200, 150, 200, 100, 0xFF0000FFu);
    Click(300, 200);
    Click(300, 200);
    ASSERT_TRUE(F->RotateMode);
    View()->grab();
    const int Steps = Undo().Count();
    // The top-right turning handle lies beyond the corner.
    const QPoint Grip = F->HandleRects[2].ToQRect().center();
    Move(Grip.x(), Grip.y());
    EXPECT_EQ(Main->EditZone(), 10);
    EXPECT_EQ(Main->SurfaceCursor(), 101);
    Drag(Grip, {Grip + QPoint(0, 30), Grip + QPoint(-20, 110)});
    EXPECT_NE(double(F->AngleRad), 0.0);
    EXPECT_TRUE(F->IsRotated);
    EXPECT_EQ(Undo().Count(), Steps + 1);
    EXPECT_EQ(Undo().LastCaption(), F->GetTypName() + QStringLiteral(" - Drehung verändert"));

    // A field of equal sides: the larger step chooses the axis, the corner
    // follows it on both.
    TFeldFlaeche* G = AddArea(450, 250, 80, 80, 0xFF00FF00u);
    G->KeepSquare = true;
    Click(490, 290);
    ASSERT_EQ(Main->CurrentFeld(), G);
    View()->grab();
    Drag({532, 332}, {{572, 342}});
    EXPECT_FLOAT_EQ(G->Width, 120.0f);
    EXPECT_FLOAT_EQ(G->Height, 120.0f);

    // Delete takes the selection away.
    if (Main->Action(QStringLiteral("AcEditDelete"))->isEnabled()) {
        const int Count = List().Count();
        Key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        Key(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        EXPECT_EQ(List().Count(), Count - 1);
        EXPECT_EQ(List().IndexOf(F), 0);
    }
}

TEST_F(TSurfaceFixture, TheHandleUnderTheMouseOfATurnedFieldShowsItsDirection)
{
    const auto SolidLines = [this] {
        std::vector<QLineF> Lines;
        for (const TOverlayMark& M : View()->Overlay())
            if (M.Solid)
                Lines.emplace_back(M.Rect.topLeft(), M.Rect.bottomRight());
        return Lines;
    };
    TFeldFlaeche* F = AddArea(300, 250, 200, 100, 0xFF0000FFu);
    F->SetAngleRad(30.0L * M_PI / 180.0L);
    ASSERT_TRUE(F->IsRotated);
    Click(400, 300);
    ASSERT_EQ(Main->CurrentFeld(), F);
    ASSERT_FALSE(F->RotateMode);
    View()->grab();
    // The right edge's handle: a double arrow across it, along the field's
    // turned horizontal axis.
    const QPoint Grip = F->HandleRects[3].ToQRect().center();
    Move(Grip.x(), Grip.y());
    ASSERT_EQ(Main->EditZone(), 6);
    const std::vector<QLineF> Arrow = SolidLines();
    ASSERT_EQ(Arrow.size(), 5u);
    const QLineF Axis(QPointF(F->Corners[0]), QPointF(F->Corners[1]));
    const QLineF Shaft(View()->PageMapping().inverted().map(Arrow[0].p1()),
                       View()->PageMapping().inverted().map(Arrow[0].p2()));
    const double Turn = std::fmod(std::abs(Shaft.angleTo(Axis)), 180.0);
    EXPECT_TRUE(Turn < 8 || Turn > 172) << Turn;
    EXPECT_LT(QLineF(Shaft.center(), QPointF(Grip)).length(), 6.0);
    // Inside the field (moving) and off the surface the mark is gone; an
    // unturned field gets none.
    Move(400, 300);
    EXPECT_TRUE(SolidLines().empty());
    Move(Grip.x(), Grip.y());
    EXPECT_EQ(SolidLines().size(), 5u);
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(View(), &Leave);
    EXPECT_TRUE(SolidLines().empty());
    TFeldFlaeche* G = AddArea(100, 500, 100, 100, 0xFF00FF00u);
    Click(150, 550);
    ASSERT_EQ(Main->CurrentFeld(), G);
    View()->grab();
    const QPoint Edge = G->HandleRects[3].ToQRect().center();
    Move(Edge.x(), Edge.y());
    EXPECT_EQ(Main->EditZone(), 6);
    EXPECT_TRUE(SolidLines().empty());
}

TEST_F(TSurfaceFixture, ADocumentChangedUnderAGestureEndsIt)
{
    // Undo or a new document replace the fields while the mouse is still
    // held on one of them, or on a field being drawn; the gesture's further
    // events and the next presses must not reach the fields that are gone.
    const auto At = [this](QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
        QMouseEvent E(Type, QPointF(P), QPointF(View()->mapToGlobal(P)),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(View(), &E);
    };
    for (const char* Command : {"AcEditUndo", "AcDateiNeu"}) {
        for (bool Drawing : {false, true}) {
            SCOPED_TRACE(std::string(Command) + (Drawing ? " while drawing" : " while moving"));
            UseKinds({2});
            Main->ZoomBar()->SetPosition(300);
            View()->SetScrollX(0);
            View()->SetScrollY(0);
            AddArea(200, 150, 200, 100, 0xFF0000FFu);
            View()->grab();
            StubDialog(ftText, true);
            if (Drawing)
                Main->Action(QStringLiteral("AcFelderText"))->trigger();
            else
                Click(300, 200);
            // Something to undo besides the gesture's own step.
            Main->Undo()->PushUndo(QStringLiteral("Vorher"));
            QPoint P0 = PixelOf(300, 200), P1 = PixelOf(360, 240), P2 = PixelOf(380, 260);
            At(QEvent::MouseButtonPress, P0, Qt::LeftButton);
            At(QEvent::MouseMove, P1, Qt::LeftButton);
            QAction* A = Main->Action(QString::fromLatin1(Command));
            Main->SetDocumentModified(false);
            ASSERT_TRUE(A->isEnabled());
            // A new document asks for its sheet first; the user takes the
            // first one offered.
            if (std::string(Command) == "AcDateiNeu")
                TakeFirstSheetWhenAsked();
            A->trigger();
            At(QEvent::MouseMove, P2, Qt::LeftButton);
            At(QEvent::MouseButtonRelease, P2, Qt::NoButton);
            // Undo took back the gesture's own step and nothing more; a new
            // document starts with no steps.
            if (std::string(Command) == "AcEditUndo") {
                EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Vorher"));
                // The restored view has its own zoom.
                Main->ZoomBar()->SetPosition(300);
                View()->SetScrollX(0);
                View()->SetScrollY(0);
                View()->grab();
                P0 = PixelOf(300, 200);
                P1 = PixelOf(360, 240);
            } else {
                EXPECT_TRUE(Undo().IsEmpty());
            }
            At(QEvent::MouseButtonPress, P0, Qt::LeftButton);
            At(QEvent::MouseMove, P1, Qt::LeftButton);
            At(QEvent::MouseButtonRelease, P1, Qt::NoButton);
            // The next gesture adds its own step and takes none away.
            if (std::string(Command) == "AcEditUndo") {
                ASSERT_GE(Undo().Count(), 2);
                EXPECT_EQ(Undo().Caption(Undo().Count() - 2), QStringLiteral("Vorher"));
            }
            Main->Action(QStringLiteral("AcFelderPfeil"))->trigger();
        }
    }
}

TEST_F(TSurfaceFixture, HeldArrowKeysNudgeTheSelectionInOneStepPerHold)
{
    TFeldFlaeche* F = AddArea(300, 300, 200, 100, 0xFF0000FFu);
    TFeldFlaeche* G = AddArea(600, 300, 100, 100, 0xFF00FF00u);
    Click(400, 350);
    const int Steps = Undo().Count();

    // Ctrl+Left held: one press and three repeats move 4 mm in one step.
    Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, false, View());
    for (int I = 0; I < 3; ++I) {
        Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier, true, View());
        Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, true, View());
    }
    EXPECT_FLOAT_EQ(F->GetAbsX(), 260.0f);
    Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier, false, View());
    EXPECT_EQ(Undo().Count(), Steps + 1);
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Änderung der Position"));
    EXPECT_FLOAT_EQ(F->GetAbsX(), 260.0f);
    EXPECT_FLOAT_EQ(G->GetAbsX(), 600.0f);

    // Pressed again after the release: a second step.
    Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Undo().Count(), Steps + 2);
    EXPECT_FLOAT_EQ(F->GetAbsX(), 250.0f);

    // Shift+Down on two fields: each 1 mm higher, one step "Änderung der Größe".
    Click(650, 350, Qt::ShiftModifier);
    ASSERT_EQ(EditCommands().SelectionCount(), 2);
    Key(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(F->Height, 110.0f);
    EXPECT_FLOAT_EQ(G->Height, 110.0f);
    EXPECT_EQ(Undo().Count(), Steps + 3);
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Änderung der Größe"));

    // Keys typed into a text input stay there.
    auto* Edit = new QLineEdit(Main.get());
    Edit->setText(QStringLiteral("abc"));
    Edit->setCursorPosition(3);
    Edit->show();
    Activate();
    Edit->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), Edit);
    if (QApplication::focusWidget() == Edit) {
        Key(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier, false, Edit);
        Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier, false, Edit);
        EXPECT_EQ(Edit->selectedText(), QStringLiteral("c"));
        EXPECT_FLOAT_EQ(F->Height, 110.0f);
    }
    delete Edit;

    // Arrows alone reach the focused control and move nothing.
    Key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    Key(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    EXPECT_FLOAT_EQ(F->GetAbsX(), 250.0f);
    EXPECT_EQ(Undo().Count(), Steps + 3);

    // Ctrl+Tab walks to the next field, with Shift back again.
    Main->SetCurrentFeld(F);
    Key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Main->CurrentFeld(), G);
    EXPECT_EQ(EditCommands().SelectionCount(), 1);
    Key(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Main->CurrentFeld(), F);
}

TEST_F(TSurfaceFixture, PositionLabelsFollowTheMouseAndLeavingEmptiesThem)
{
    Move(125, 125);
    EXPECT_EQ(Main->PositionX()->text(), Format("%.1f", 12.5));
    EXPECT_EQ(Main->PositionY()->text(), Format("%.1f", 12.5));
    EXPECT_TRUE(Main->PositionX()->text() == QStringLiteral("12,5") ||
                Main->PositionX()->text() == QStringLiteral("12.5"));
    QEvent Leave(QEvent::Leave);
    View()->SetMouseCapture(true);
    QApplication::sendEvent(View(), &Leave);
    EXPECT_TRUE(Main->PositionX()->text().isEmpty());
}

TEST_F(TSurfaceFixture, FurtherFieldsShareOneButtonAndTheGraphicTextNeedsAFont)
{
    auto* Button = Main->findChild<QToolButton*>(QStringLiteral("TBFeldWeitere"));
    ASSERT_NE(Button, nullptr);
    // It starts with a kind the program makes, so a click draws a field.
    ASSERT_NE(Button->defaultAction(), nullptr);
    EXPECT_TRUE(Button->defaultAction()->isEnabled());
    QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, QPoint(4, Button->height() / 2));
    EXPECT_NE(Main->NewFieldKind(), 0);
    QMenu* Menu = Button->menu();
    ASSERT_NE(Menu, nullptr);
    emit Menu->aboutToShow();
    Menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
    RunUntil([Menu] { return Menu->isVisible(); });
    QTest::mouseClick(Menu, Qt::LeftButton, {},
                      Menu->actionGeometry(Main->Action(QStringLiteral("AcFelderFlaeche"))).center());
    EXPECT_EQ(Button->defaultAction(), Main->Action(QStringLiteral("AcFelderFlaeche")));
    EXPECT_EQ(Main->NewFieldKind(), int(ftFlaeche));
    emit Menu->aboutToShow();
    EXPECT_EQ(Menu->actions().size(), 4);
    EXPECT_FALSE(Menu->actions().contains(Main->Action(QStringLiteral("AcFelderFlaeche"))));

    // Without graphic fonts the message shows and the mode stays.
    QString Shown;
    WhenShown([&](QDialog* D) {
        Shown = D->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
        D->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    Main->Action(QStringLiteral("AcFelderGrafikText"))->trigger();
    EXPECT_TRUE(Shown.contains(QStringLiteral("Keine Grafik-Schriften gefunden!")));
    EXPECT_EQ(Main->NewFieldKind(), int(ftFlaeche));
    EXPECT_TRUE(Main->Action(QStringLiteral("AcFelderFlaeche"))->isChecked());
    EXPECT_FALSE(Main->Action(QStringLiteral("AcFelderGrafikText"))->isChecked());
}

// Choosing a field kind from the menu "Felder" enters its mode and may give
// the shared button of further fields that kind, but never moves a button of
// the tool bar, so that the user's next click lands where it was aimed.
TEST_F(TSurfaceFixture, ChoosingAFieldKindKeepsTheToolBarsButtonsInPlace)
{
    auto* Bar = Main->findChild<QToolBar*>(QStringLiteral("TBFelder"));
    ASSERT_NE(Bar, nullptr);
    RunUntil([Bar] { return Bar->isVisible(); });
    // Each visible button's place.
    auto Tools = [Main = Main.get(), Bar] {
        QCoreApplication::processEvents();
        QList<QRect> Result;
        for (QAction* A : Bar->actions())
            if (QWidget* W = Bar->widgetForAction(A); W && W->isVisible())
                Result.append(QRect(W->mapTo(Main, QPoint(0, 0)), W->size()));
        return Result;
    };
    auto* Shared = Main->findChild<QToolButton*>(QStringLiteral("TBFeldWeitere"));
    ASSERT_NE(Shared, nullptr);
    const auto Before = Tools();
    ASSERT_GE(Before.size(), 10);
    SaveScreenshot(Bar, QStringLiteral("field-tool-bar-before"));
    QMenu* Felder = nullptr;
    for (QAction* A : Main->menuBar()->actions())
        if (A->text() == QStringLiteral("&Felder"))
            Felder = A->menu();
    ASSERT_NE(Felder, nullptr);
    const struct
    {
        const char* Action;
        int Kind;
    } Kinds[] = {{"AcFelderLinie", ftLinie}, {"AcFelderStrichcode", ftStrichcode}, {"AcFelderFlaeche", ftFlaeche},
                 {"AcFelderText", ftText}};
    for (const auto& K : Kinds) {
        QAction* Chosen = Main->Action(QString::fromLatin1(K.Action));
        ASSERT_TRUE(Felder->actions().contains(Chosen)) << K.Action;
        // The user picks the item from the opened menu.
        Felder->popup(Main->mapToGlobal(QPoint(0, 0)));
        RunUntil([Felder] { return Felder->isVisible(); });
        QTest::mouseClick(Felder, Qt::LeftButton, {}, Felder->actionGeometry(Chosen).center());
        EXPECT_EQ(Main->NewFieldKind(), K.Kind) << K.Action;
        EXPECT_EQ(Tools(), Before) << K.Action;
        // One of the five further kinds becomes the shared button's tool.
        if (K.Kind != ftText) {
            EXPECT_EQ(Shared->defaultAction(), Chosen) << K.Action;
        }
    }
    SaveScreenshot(Bar, QStringLiteral("field-tool-bar-after"));

    // The shared button's own menu gives it the kind chosen there.
    QMenu* Own = Shared->menu();
    emit Own->aboutToShow();
    QAction* Linie = Main->Action(QStringLiteral("AcFelderLinie"));
    ASSERT_TRUE(Own->actions().contains(Linie));
    Own->popup(Shared->mapToGlobal(QPoint(0, Shared->height())));
    RunUntil([Own] { return Own->isVisible(); });
    QTest::mouseClick(Own, Qt::LeftButton, {}, Own->actionGeometry(Linie).center());
    EXPECT_EQ(Shared->defaultAction(), Linie);
    EXPECT_EQ(Main->NewFieldKind(), int(ftLinie));
}

TEST_F(TSurfaceFixture, ADocumentMadeByGesturesSavesReopensAndLooksTheSame)
{
    StubDialog(ftFlaeche, true, [](TFeldBasis* Feld) {
        auto* F = static_cast<TFeldFlaeche*>(Feld);
        F->Fuellung->Filled = true;
        F->Fuellung->SetSolidColor(F->Width > 200 ? 0xFFE02020u : 0xFF2020E0u);
    });
    for (QRect R : {QRect(50, 50, 250, 150), QRect(350, 200, 150, 150)}) {
        Main->Action(QStringLiteral("AcFelderFlaeche"))->trigger();
        Drag(R.topLeft(), {R.center(), R.topLeft() + QPoint(R.width(), R.height())});
    }
    ASSERT_EQ(List().Count(), 2);
    // The second one moved by 10 mm to the left.
    Drag({420, 270}, {{370, 270}, {320, 270}});
    EXPECT_FLOAT_EQ(List().Items(1)->GetAbsX(), 250.0f);

    const QString Base = Dir.filePath(QStringLiteral("Gesten"));
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    auto Probe = [this] {
        View()->InvalidatePage();
        const QImage Shot = View()->grab().toImage();
        std::vector<ARGB> Colours;
        for (QPoint P : {QPoint(150, 120), QPoint(300, 270), QPoint(450, 270), QPoint(550, 380)}) {
            const QPoint Px = View()->PageMapping().map(P);
            EXPECT_TRUE(Shot.rect().contains(Px));
            Colours.push_back(PixelAt(Shot, Px.x(), Px.y()));
        }
        return Colours;
    };
    Main->ClearSelection();
    const std::vector<ARGB> Before = Probe();
    EXPECT_LT(ColorDistance(Before[0], 0xFFE02020u), 40);
    EXPECT_LT(ColorDistance(Before[1], 0xFF2020E0u), 40);
    EXPECT_GT(ColorDistance(Before[2], 0xFF2020E0u), 100);

    Main->NewDocument();
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    Main->ZoomBar()->SetPosition(300);
    View()->SetScrollX(0);
    View()->SetScrollY(0);
    ASSERT_EQ(List().Count(), 2);
    const std::vector<ARGB> After = Probe();
    for (size_t I = 0; I < Before.size(); ++I)
        EXPECT_LT(ColorDistance(Before[I], After[I]), 8) << I;
}

TEST_F(TSurfaceFixture, RemovingFieldsUnderAHeldPressEndsTheGestureFirst)
{
    // Delete, Ctrl+X and Ctrl+L while the mouse button is still held on a
    // field being moved (with and without Shift) or on one being drawn:
    // the release afterwards touches nothing that is gone.
    Activate();
    struct TCommand
    {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Mods;
        const char* Caption;
    };
    const TCommand Commands[] = {{"Entf", Qt::Key_Delete, Qt::NoModifier, " löschen"},
                                 {"Strg+X", Qt::Key_X, Qt::ControlModifier, " ausschneiden"},
                                 {"Strg+L", Qt::Key_L, Qt::ControlModifier, " löschen"}};
    for (const TCommand& C : Commands) {
        for (Qt::KeyboardModifiers Mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            SCOPED_TRACE(std::string(C.Name) + (Mods ? " mit Umschalt" : ""));
            TFeldFlaeche* F = AddArea(200, 150, 200, 100, 0xFF0000FFu);
            const int Count = List().Count();
            Click(300, 200);
            ASSERT_EQ(Main->CurrentFeld(), F);
            const int Steps = Undo().Count();
            Press(300, 200, Mods);
            Move(360, 240, Mods);
            // The command's own keys: Shift only steers the move.
            QTest::keyClick(Main.get(), Qt::Key(C.Key), C.Mods);
            Move(380, 260, Mods);
            Release(380, 260, Mods);
            EXPECT_EQ(List().Count(), Count - 1);
            EXPECT_EQ(Main->CurrentFeld(), nullptr);
            EXPECT_TRUE(EditCommands().Selection().empty());
            // The move so far and the removal: two steps, undone in turn.
            ASSERT_EQ(Undo().Count(), Steps + 2);
            EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Fläche") + QString::fromUtf8(C.Caption));
            QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(List().Count(), Count);
            EXPECT_FLOAT_EQ(List().Items(Count - 1)->GetAbsX(), 260.0f);
            QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_FLOAT_EQ(List().Items(Count - 1)->GetAbsX(), 200.0f);
            EXPECT_EQ(Undo().Count(), Steps);
            List().Clear();
            Undo().ClearUndo();
        }
        // A field being drawn goes with its press's step; the field that
        // was selected before stays.
        SCOPED_TRACE(std::string(C.Name) + " beim Aufziehen");
        AddArea(200, 150, 200, 100, 0xFF0000FFu);
        Main->SetDocumentModified(false);
        Main->Action(QStringLiteral("AcFelderFlaeche"))->trigger();
        Press(500, 400);
        Move(600, 500);
        QTest::keyClick(Main.get(), Qt::Key(C.Key), C.Mods);
        Move(650, 520);
        Release(650, 520);
        EXPECT_EQ(List().Count(), 1);
        EXPECT_TRUE(Undo().IsEmpty());
        EXPECT_FALSE(Main->DocumentModified());
        Main->Action(QStringLiteral("AcFelderPfeil"))->trigger();
        List().Clear();
    }
}

TEST_F(TSurfaceFixture, ADrawnFieldIsInTheInspectorAtOnceAndNoLongerNew)
{
    // Once its dialog is confirmed, the drawn field is final.
    StubDialog(ftFlaeche, true);
    Main->Action(QStringLiteral("AcFelderFlaeche"))->trigger();
    Drag({100, 100}, {{200, 180}, {300, 250}});
    ASSERT_EQ(List().Count(), 1);
    TFeldBasis* Feld = List().Items(0);
    ASSERT_NE(Feld->TreeNode, nullptr);
    EXPECT_EQ(Main->FeldInspektor()->TVFelder()->currentItem(), Feld->TreeNode);
    EXPECT_FALSE(Feld->IsNew);
    // Made 2 mm small with its corner handle, it stays small (a new field
    // would jump to 50 mm).
    View()->grab();
    Drag({302, 252}, {{250, 200}, {120, 120}});
    EXPECT_LE(Feld->Width, 20.0f);
    EXPECT_LE(Feld->Height, 20.0f);
}

TEST_F(TSurfaceFixture, UndoingPastTheKeptStepsLeavesTheDocumentChanged)
{
    // 21 changes by keys, 20 of them undone: the first stays, so closing
    // asks to save.
    AddArea(100, 100, 200, 100, 0xFF0000FFu);
    Activate();
    Click(200, 150);
    Undo().ClearUndo();
    Main->SetDocumentModified(false);
    const auto Changes = [this](int N) {
        for (int I = 0; I < N; ++I) {
            Key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
            Key(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier);
        }
    };
    const auto Undos = [this](int N) {
        for (int I = 0; I < N; ++I)
            QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
    };
    Changes(3);
    Undos(3);
    EXPECT_FLOAT_EQ(List().Items(0)->GetAbsX(), 100.0f);
    EXPECT_FALSE(Main->DocumentModified());

    Click(200, 150);
    Changes(21);
    EXPECT_EQ(Undo().Count(), 20);
    Undos(20);
    EXPECT_FLOAT_EQ(List().Items(0)->GetAbsX(), 110.0f);
    EXPECT_TRUE(Main->DocumentModified());
    QString Title;
    WhenShown([&Title](QDialog* D) {
        Title = D->windowTitle();
        D->reject();
    });
    EXPECT_FALSE(Main->close());
    EXPECT_EQ(Title, QStringLiteral("Änderungen speichern?"));
}

TEST_F(TSurfaceFixture, ALineFieldAndAStarFormDrawnOnThePageAreEditedSavedAndReopened)
{
    // The form dialog offers the kinds; the user takes the star there.
    StubDialog(ftForm, true, [](TFeldBasis* Feld) { static_cast<TFeldForm*>(Feld)->FormKind = fkStern; });
    StubDialog(ftLinie, true);
    const int Steps = Undo().Count();
    for (const char* Name : {"AcFelderLinie", "AcFelderForm"})
        ASSERT_TRUE(Main->Action(QString::fromLatin1(Name))->isEnabled()) << Name;
    Main->Action(QStringLiteral("AcFelderLinie"))->trigger();
    Drag({50, 50}, {{250, 100}, {450, 150}});
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Neue Linie"));
    Main->Action(QStringLiteral("AcFelderForm"))->trigger();
    Drag({100, 250}, {{250, 400}, {400, 550}});
    EXPECT_EQ(Undo().LastCaption(), QStringLiteral("Neue Form"));
    EXPECT_EQ(Undo().Count(), Steps + 2);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Items(0)->Typ, int(ftLinie));
    EXPECT_EQ(List().Items(1)->Typ, int(ftForm));
    EXPECT_FLOAT_EQ(List().Items(1)->Width, 300.0f);

    // Pixels of the page view at model points: the band across the line
    // field, white above it; the star's top arm, its open centre, white
    // beside its arms.
    const std::vector<QPoint> Points = {{250, 100}, {250, 65}, {250, 300}, {250, 400}, {130, 270}};
    auto Probe = [&](int Dx) {
        Main->ClearSelection();
        View()->InvalidatePage();
        const QImage Shot = View()->grab().toImage();
        std::vector<ARGB> Colours;
        for (size_t I = 0; I < Points.size(); ++I) {
            const QPoint P = Points[I] + QPoint(I >= 2 ? Dx : 0, 0);
            const QPoint Px = View()->PageMapping().map(P);
            Colours.push_back(PixelAt(Shot, Px.x(), Px.y()));
        }
        return Colours;
    };
    const ARGB White = 0xFFFFFFFFu;
    std::vector<ARGB> Drawn = Probe(0);
    EXPECT_GT(ColorDistance(Drawn[0], White), 100);
    EXPECT_EQ(Drawn[1], White);
    EXPECT_GT(ColorDistance(Drawn[2], White), 100);
    EXPECT_EQ(Drawn[3], White);
    EXPECT_EQ(Drawn[4], White);
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        Main->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("form-line.png")));

    // The star dragged 10 mm to the right by its top arm, its outline as
    // the drag frame (ten edges and the corners of the line), and back by
    // undo.
    Press(250, 300);
    Move(300, 300);
    EXPECT_GE(View()->Overlay().size(), 10u);
    for (const TOverlayMark& M : View()->Overlay())
        EXPECT_EQ(M.Kind, TOverlayMark::mkLine);
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        Main->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("form-drag.png")));
    Move(350, 300);
    Release(350, 300);
    EXPECT_FLOAT_EQ(List().Items(1)->GetAbsX(), 200.0f);
    EXPECT_GT(ColorDistance(Probe(100)[2], White), 100);
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    ASSERT_EQ(List().Count(), 2);
    EXPECT_FLOAT_EQ(List().Items(1)->GetAbsX(), 100.0f);
    EXPECT_EQ(dynamic_cast<TFeldForm&>(*List().Items(1)).FormKind, fkStern);
    Drawn = Probe(0);
    EXPECT_GT(ColorDistance(Drawn[2], White), 100);

    const QString Base = Dir.filePath(QStringLiteral("FormLinie"));
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    Main->NewDocument();
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    Main->ZoomBar()->SetPosition(300);
    View()->SetScrollX(0);
    View()->SetScrollY(0);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(dynamic_cast<TFeldForm&>(*List().Items(1)).FormKind, fkStern);
    EXPECT_EQ(dynamic_cast<TFeldLinie&>(*List().Items(0)).LineKind, lkHorizontal);
    const std::vector<ARGB> Reopened = Probe(0);
    for (size_t I = 0; I < Drawn.size(); ++I)
        EXPECT_LT(ColorDistance(Drawn[I], Reopened[I]), 8) << I;
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        Main->grab().save(
            QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("form-line-reopened.png")));
}

// A picture of the main window with a rubber band and one with handles,
// for looking at (run with --gtest_also_run_disabled_tests; the folder is
// MV_SCREENSHOT_DIR).
TEST_F(TSurfaceFixture, DISABLED_Screenshots)
{
    AddArea(50, 50, 200, 150, 0xFF3060C0u);
    AddArea(300, 200, 150, 120, 0xFFE0A020u);
    Press(20, 20);
    Move(100, 100);
    Move(350, 250);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("surface-band.png"));
    Release(350, 250);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("surface-handles.png"));
    Press(150, 120);
    Move(170, 140);
    Move(190, 150);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("surface-dragframe.png"));
    Release(190, 150);
    Click(100, 100);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("surface-rotate.png"));
}

// The page view's commands for a collection field and a table: each is
// drawn with the mouse, sized by the drag, in one undo step; the table
// comes with one column bound to nothing. Both show the recordings of the
// current medium (a picture of the window goes to MV_SCREENSHOT_DIR).
TEST_F(TSurfaceFixture, CollectionAndTableFieldsAreDrawnWithTheirCommands)
{
    BuildDataFieldCatalogue();
    CurrentMedium = TMediumData();
    CurrentMedium.AufnAnzahl = 3;
    for (int I = 0; I < 3; ++I) {
        CurrentMedium.AufnInfos[size_t(I)].Titel = QStringLiteral("Aufnahme %1").arg(I + 1);
        CurrentMedium.AufnInfos[size_t(I)].Laenge = QStringLiteral("%1 min").arg(40 + I);
    }
    struct TCase
    {
        const char* Command;
        int Kind;
        const char* Caption;
        QPoint From, To;
    };
    const TCase Cases[] = {{"AcFelderSammel", ftSammel, "Neues Sammelfeld", {60, 60}, {460, 260}},
                           {"AcFelderTabelle", ftTabelle, "Neues Tabellenfeld", {60, 320}, {560, 620}}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Command);
        QAction* A = Main->Action(QString::fromLatin1(C.Command));
        ASSERT_TRUE(A->isEnabled());
        A->trigger();
        EXPECT_EQ(Main->NewFieldKind(), C.Kind);
        const int Count = List().Count();
        const int Steps = Undo().Count();
        // The drawn field opens its dialog, taken as it is.
        WhenShown([](QDialog* D) { D->done(6); }, 10000, nullptr,
                  C.Kind == ftSammel ? QStringLiteral("DlgFeldSammel") : QStringLiteral("DlgFeldTabelle"));
        Drag(C.From, {C.To});
        ASSERT_EQ(List().Count(), Count + 1);
        TFeldBasis* Feld = List().Items(List().Count() - 1);
        EXPECT_EQ(Feld->Typ, C.Kind);
        EXPECT_FLOAT_EQ(Feld->Width, float(C.To.x() - C.From.x()));
        EXPECT_FLOAT_EQ(Feld->Height, float(C.To.y() - C.From.y()));
        EXPECT_EQ(Undo().Count(), Steps + 1);
        EXPECT_EQ(Undo().LastCaption(), QString::fromUtf8(C.Caption));
        if (auto* S = dynamic_cast<TFeldSammel*>(Feld)) {
            S->AddItem(FindDataField(0xF201), 2, 0, QStringLiteral(" "), 0, QString());
            S->AddItem(FindDataField(0xF206), 0, 0, QStringLiteral("-"), 0, QString());
            S->AufnAbst = 20;
            S->RahmenArt = 1;
            S->Trenner = true;
        } else {
            auto* T = dynamic_cast<TMVL_FeldTabelle*>(Feld);
            ASSERT_NE(T, nullptr);
            ASSERT_EQ(T->GetSpaltenCount(), 1);
            EXPECT_EQ(T->GetSpalte(0).DataField, nullptr);
            T->GetSpalte(0).SetDataCode(0xF201);
            T->GetSpalte(0).Caption = QStringLiteral("Titel");
            T->AddSpalte();
            T->GetSpalte(1).SetDataCode(0xF206);
            T->GetSpalte(1).Caption = QString::fromUtf8("Länge");
        }
    }
    Main->ZoomBar()->SetPosition(150);
    View()->SetScrollX(0);
    View()->SetScrollY(0);
    Main->PageView()->InvalidatePage();
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("surface-collection-table.png"));
    CurrentMedium = TMediumData();
}
