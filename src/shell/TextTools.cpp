// The text-path and text-rectangle tools of the main window: the action
// starts editing one property of the current field on the page view, with
// its stay-on-top tool window; the page shows faded behind the field's
// handles and the rest of the window is locked until the window hides.
#include "shell/TFrmMain.h"

#include "document/TFeldBasis.h"
#include "document/TFeldShape.h"
#include "document/TUndoList.h"
#include "shapes/TGPExtPolygons.h"
#include "shell/FeldInspektorFrm.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TFrmEditTextRect.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>
#include <utility>

void TFrmMain::ConnectTextTools()
{
    FFrmEditTextPath = new TFrmEditTextPath(this);
    FFrmEditTextRect = new TFrmEditTextRect(this);
    FFrmEditTextPath->OnHide = [this] { TextToolHidden(true, FFrmEditTextPath->Accepted); };
    FFrmEditTextRect->OnHide = [this] { TextToolHidden(false, FFrmEditTextRect->Accepted); };
    // The point buttons change the cursor over the page at once.
    FFrmEditTextPath->OnModeChanged = [this] { ToolMouseMove(-1, -1); };
    for (const auto& [Name, Path] : {std::pair{"AcEditTextPath", true}, std::pair{"AcEditTextRect", false}}) {
        QAction* A = Action(QString::fromLatin1(Name));
        A->setCheckable(true);
        const bool TextPath = Path;
        connect(A, &QAction::triggered, this, [this, TextPath] { RunCommand([this, TextPath] { StartTextTool(TextPath); }); });
        MarkBuilt(QString::fromLatin1(Name));
    }
}

void TFrmMain::StartTextTool(bool TextPath)
{
    QAction* A = Action(TextPath ? QStringLiteral("AcEditTextPath") : QStringLiteral("AcEditTextRect"));
    if (!A->isChecked() || FEditingTextPath || FEditingTextRect) {
        // The tool ends through its window only.
        A->setChecked(FEditingTextPath || FEditingTextRect);
        return;
    }
    // The field hands over the layout its text is set with: a text field's
    // own, a graphic-text field's that of its graphic text.
    TTextInfo* Layout = TextPath && FCurrentFeld ? FCurrentFeld->EditableTextLayout() : nullptr;
    auto* ShapeFeld = dynamic_cast<TFeldShape*>(FCurrentFeld);
    if ((TextPath && !Layout) || (!TextPath && (!ShapeFeld || !ShapeFeld->OuterShape))) {
        A->setChecked(false);
        return;
    }
    EndSurfaceGesture();
    // One undo step for the tool run; "Verwerfen" drops it again.
    PushUndo(A->text());
    SetToolMode(TextPath, !TextPath);
    const auto Repaint = [this] { LWPreview->InvalidatePage(); };
    if (TextPath)
        FFrmEditTextPath->Execute(Layout, Repaint);
    else
        FFrmEditTextRect->Execute(ShapeFeld->OuterShape.get(), Repaint);
    LockMainWindow(true);
}

void TFrmMain::TextToolHidden(bool TextPath, bool Accepted)
{
    if (TextPath ? !FEditingTextPath : !FEditingTextRect)
        return;
    Action(TextPath ? QStringLiteral("AcEditTextPath") : QStringLiteral("AcEditTextRect"))->setChecked(false);
    SetToolMode(false, false);
    LockMainWindow(false);
    if (Accepted)
        SetDocumentModified(true);
    else
        DropLastUndo();
    // The text is laid out anew.
    if (FCurrentFeld)
        FCurrentFeld->TextChanged();
    LWPreview->Preview()->unsetCursor();
    LWPreview->InvalidatePage();
    UpdateActions();
}

void TFrmMain::LockMainWindow(bool Lock)
{
    if (Lock == FLocked)
        return;
    FLocked = Lock;
    // Every command goes off, so that neither a menu, a tool button nor a
    // shortcut reaches the document while a tool edits one of its fields;
    // the commands that were on come back with the unlock.
    if (Lock) {
        FLockedActions.clear();
        for (QAction* A : std::as_const(FActions))
            if (A->isEnabled()) {
                FLockedActions.insert(A);
                A->setEnabled(false);
            }
    } else {
        for (QAction* A : std::exchange(FLockedActions, {}))
            A->setEnabled(true);
    }
    menuBar()->setEnabled(!Lock);
    for (QToolBar* Bar : findChildren<QToolBar*>())
        Bar->setEnabled(!Lock);
    TCBlaetter->setEnabled(!Lock);
    TCBereiche->setEnabled(!Lock);
    if (FFeldInspektor)
        FFeldInspektor->setEnabled(!Lock);
    // The data-source panel (its buttons change the medium the fields show)
    // and the selection panel (its list focuses fields) rest as well; their
    // controls keep their own states for the unlock.
    FDataSources->setEnabled(!Lock);
    NBAuswahl->setEnabled(!Lock);
}

void TFrmMain::ToolMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton || !FCurrentFeld)
        return;
    FLeftButtonDown = true;
    // A press outside the visible page counts at its nearest edge point.
    const QRect V = LWPreview->Preview()->GetVisibleLogicalRect();
    const QPointF P(std::clamp(X, V.left(), V.left() + V.width()), std::clamp(Y, V.top(), V.top() + V.height()));
    FLastMouseX = int(P.x());
    FLastMouseY = int(P.y());
    if (FEditingTextPath) {
        const bool Adding = FFrmEditTextPath->AddMode();
        const int Flags = (Adding ? tpfAdd : 0) | (FFrmEditTextPath->DeleteMode() ? tpfDelete : 0);
        if (FCurrentFeld->TextPathClick(P, Flags)) {
            FFrmEditTextPath->PointsChanged();
            if (Adding)
                SetSurfaceCursor(tpcMovePoint);
        }
    } else {
        FCurrentFeld->ShapeHandleHit(P);
    }
    LWPreview->InvalidatePage();
}

void TFrmMain::ToolMouseMove(int X, int Y)
{
    if (X >= 0) {
        FLastMouseX = X;
        FLastMouseY = Y;
    }
    if (!FCurrentFeld || !(FEditingTextPath || FEditingTextRect))
        return;
    const QRect V = LWPreview->Preview()->GetVisibleLogicalRect();
    const QPointF P(std::clamp(FLastMouseX, V.left(), V.left() + V.width()),
                    std::clamp(FLastMouseY, V.top(), V.top() + V.height()));
    if (FLeftButtonDown) {
        if (FEditingTextPath)
            FCurrentFeld->TextPathDrag(P);
        else
            FCurrentFeld->ShapeHandleDrag(P);
        LWPreview->InvalidatePage();
        return;
    }
    if (FEditingTextPath) {
        const int Flags = (FFrmEditTextPath->AddMode() ? tpfAdd : 0) | (FFrmEditTextPath->DeleteMode() ? tpfDelete : 0);
        SetSurfaceCursor(FCurrentFeld->TextPathHitTest(QPointF(FLastMouseX, FLastMouseY), Flags));
    } else {
        FCurrentFeld->ShapeHandleHit(QPointF(FLastMouseX, FLastMouseY));
        SetSurfaceCursor(FCurrentFeld->ShapeHandleCursor());
    }
}
