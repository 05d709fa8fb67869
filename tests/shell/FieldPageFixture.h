// The main window as the shell tests start it, showing a sheet of kind 2
// zoomed in and scrolled to its top left corner; and the user's steps on
// that page by which the field tests draw, place, select and open fields:
// mouse events at model points, the field popup's "Eigenschaften" submenu,
// the tabs of a field dialog.
#pragma once

#include "MainWindowFixture.h"
#include "controls/TZoomTrackBar.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

// Drags the files over the page view and drops them at its pixel P, as the
// window system delivers a drop from the file manager; true when the view
// took the drag.
inline bool DropFilesAt(TPreview* View, const QStringList& Files, QPoint P)
{
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& F : Files)
        Urls.append(QUrl::fromLocalFile(F));
    Data.setUrls(Urls);
    QDragEnterEvent Enter(P, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDropEvent DropEvent(QPointF(P), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View, &DropEvent);
    return true;
}

struct TFieldPageFixture : TMainWindowFixture
{
    Qt::MouseButtons Held;

    // At 300 % every model unit has a pixel of its own.
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ShowSheet(300);
    }

    // The document gets sheet kind 2; the page view shows it at Zoom per
    // cent from its top left corner.
    void ShowSheet(int Zoom)
    {
        UseKinds({2});
        Main->ZoomBar()->SetPosition(Zoom);
        View()->SetScrollX(0);
        View()->SetScrollY(0);
    }

    TPreview* View() const { return Main->PageView()->Preview(); }
    void Mouse(QEvent::Type Type, int X, int Y) { SendViewMouse(View(), Held, Type, X, Y); }

    // Draws a field with the tool of the action Tool: pressed at (X0, Y0),
    // dragged over (X1, Y1) and released at (X2, Y2).
    void DrawField(const QString& Tool, int X0, int Y0, int X1, int Y1, int X2, int Y2)
    {
        Main->Action(Tool)->trigger();
        Mouse(QEvent::MouseButtonPress, X0, Y0);
        Mouse(QEvent::MouseMove, X1, Y1);
        Mouse(QEvent::MouseMove, X2, Y2);
        Mouse(QEvent::MouseButtonRelease, X2, Y2);
    }

    // A left click at the model point (X, Y).
    void ClickAt(int X, int Y)
    {
        Mouse(QEvent::MouseButtonPress, X, Y);
        Mouse(QEvent::MouseButtonRelease, X, Y);
    }

    // A double click at the model point (X, Y), after the click before it.
    void DoubleClickAt(int X, int Y)
    {
        Mouse(QEvent::MouseButtonDblClick, X, Y);
        Mouse(QEvent::MouseButtonRelease, X, Y);
    }

    // Made, W × H large and no longer new, appended to the list of the
    // current sheet kind once the page view shows.
    template <class TFeld> TFeld* Place(std::unique_ptr<TFeld> Made, float W, float H)
    {
        Made->SetWidth(W);
        Made->SetHeight(H);
        Made->IsNew = false;
        auto* Feld = static_cast<TFeld*>(List().AddFeld(std::move(Made)));
        Main->UpdateActions();
        RunUntil([this] { return View()->isVisible(); });
        return Feld;
    }

    // A right click at the pixel P of the page view.
    void RightClick(QPoint P)
    {
        QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, P);
        QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, P);
    }

    // The "Eigenschaften" submenu of the field popup, once it shows.
    QMenu* PropertiesMenu() const
    {
        RunUntil([this] { return Main->FieldPopup()->isVisible(); });
        return Main->FieldPopup()->findChild<QMenu*>(QStringLiteral("MIFeldEigenschaften"));
    }

    // The items of Menu as the user reads them, without their "&".
    static QStringList ItemTexts(const QMenu* Menu)
    {
        QStringList Items;
        for (QAction* A : Menu->actions())
            Items << QString(A->text()).remove(QLatin1Char('&'));
        return Items;
    }

    // Runs events until Done holds and no modal dialog is left open.
    static void RunUntilClosed(const bool& Done)
    {
        RunUntil([&] { return Done && !QApplication::activeModalWidget(); });
    }

    // Clicks the tab Index of Tabs.
    static void ShowTab(QTabWidget* Tabs, int Index)
    {
        QTabBar* Bar = Tabs->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Index).center());
    }
};

// Runs Act on the dialog of object name Name once it shows, as WhenShown
// does; a dialog of another class than TDialog fails the test.
template <class TDialog, class TAct> void WhenDialogShown(TAct Act, int TimeoutMs, const QString& Name)
{
    WhenShown(
        [Act](QDialog* D) {
            auto* Dialog = qobject_cast<TDialog*>(D);
            ASSERT_NE(Dialog, nullptr);
            Act(Dialog);
        },
        TimeoutMs, nullptr, Name);
}
