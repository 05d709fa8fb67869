#include "foundation/runtime/TLongOperation.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<TLongOperation*>& Operations()
{
    static std::vector<TLongOperation*> List;
    return List;
}

// The windows whose close was refused while an operation ran.
QList<QPointer<QWidget>>& PendingCloses()
{
    static QList<QPointer<QWidget>> List;
    return List;
}

bool IsRefusedInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// The top-level widget an event for Receiver reaches: the window of a
// widget, the widget of a platform window, the window of an action's or a
// shortcut's owner.
QWidget* TopLevelOf(QObject* Receiver)
{
    if (auto* Action = qobject_cast<QAction*>(Receiver); Action && !Action->parent()) {
        for (QObject* O : Action->associatedObjects())
            if (QWidget* W = TopLevelOf(O))
                return W;
        return nullptr;
    }
    for (QObject* O = Receiver; O; O = O->parent()) {
        if (auto* W = qobject_cast<QWidget*>(O))
            return W->window();
        if (auto* Window = qobject_cast<QWindow*>(O)) {
            while (Window->parent())
                Window = Window->parent();
            for (QWidget* W : QApplication::topLevelWidgets())
                if (W->windowHandle() == Window)
                    return W;
            return nullptr;
        }
    }
    return nullptr;
}

// Keeps Window's close to be asked again once the operations have ended.
void KeepClose(QWidget* Window)
{
    if (!PendingCloses().contains(Window))
        PendingCloses().append(Window);
}

// The closes the window manager asks of the program's windows (the close
// button of the title bar, Alt+F4), seen as the X server delivers them: Qt
// drops the close of a window that a modal window blocks (the status window
// of a transfer is modal) before any event filter could keep it. Such a
// close of a window the running operation refuses is kept here instead.
class TWindowManagerCloses : public QAbstractNativeEventFilter
{
public:
    explicit TWindowManagerCloses(xcb_connection_t* Connection)
        : FProtocols(Atom(Connection, "WM_PROTOCOLS")), FDelete(Atom(Connection, "WM_DELETE_WINDOW"))
    {
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t" || !FProtocols || !FDelete || !TLongOperation::Running())
            return false;
        const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
        if ((Event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* Client = static_cast<const xcb_client_message_event_t*>(Message);
        if (Client->format != 32 || Client->type != FProtocols || Client->data.data32[0] != FDelete)
            return false;
        for (QWidget* W : QApplication::topLevelWidgets()) {
            if (!W->testAttribute(Qt::WA_WState_Created) || W->internalWinId() != Client->window)
                continue;
            // Closes that Qt delivers reach the guard's event filter.
            const QWidget* Modal = QApplication::activeModalWidget();
            if (!TLongOperation::Refuses(W) || !Modal || Modal == W)
                return false;
            KeepClose(W);
            return true;
        }
        return false;
    }

private:
    static xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name)
    {
        const xcb_intern_atom_cookie_t Cookie = xcb_intern_atom(Connection, 1, uint16_t(qstrlen(Name)), Name);
        xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(Connection, Cookie, nullptr);
        const xcb_atom_t Result = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(Reply);
        return Result;
    }

    xcb_atom_t FProtocols;
    xcb_atom_t FDelete;
};

// Installed once, the first time an operation runs on an X server.
void WatchWindowManagerCloses()
{
    static bool Tried = false;
    if (Tried)
        return;
    auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!App)
        return;
    Tried = true;
    auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
    if (!X11 || !X11->connection())
        return;
    static TWindowManagerCloses Closes(X11->connection());
    App->installNativeEventFilter(&Closes);
}

// Asks the window to close again, once no modal window of the command that
// ran is open any more (a backup's dialog stays open after its progress
// window has gone).
void AskCloseAgain(const QPointer<QWidget>& Window)
{
    if (!Window)
        return;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != Window) {
        QTimer::singleShot(200, Window, [Window] { AskCloseAgain(Window); });
        return;
    }
    Window->close();
}

} // namespace

// Installed on the application while an operation runs.
class TLongOperationFilter : public QObject
{
public:
    bool eventFilter(QObject* Receiver, QEvent* Event) override
    {
        if (!IsRefusedInput(Event->type()))
            return false;
        QWidget* Top = TopLevelOf(Receiver);
        if (!Top || !TLongOperation::Refuses(Top))
            return false;
        // Refused: a drag sees a target that takes nothing, a close stays
        // asked for until the operations have ended, a shortcut counts as
        // taken by the window, so that no action runs.
        Event->ignore();
        if (Event->type() == QEvent::ShortcutOverride)
            Event->accept();
        if (Event->type() == QEvent::Close)
            KeepClose(Top);
        return true;
    }
};

namespace {
TLongOperationFilter* Filter = nullptr;
}

TLongOperation::TLongOperation(std::initializer_list<QWidget*> OwnWindows)
{
    for (QWidget* W : OwnWindows)
        AddOwnWindow(W);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* W : QApplication::topLevelWidgets())
            if (W->isVisible() && !FOwn.contains(W))
                FBlocked.append(W);
    Operations().push_back(this);
    if (!Filter && QCoreApplication::instance()) {
        WatchWindowManagerCloses();
        Filter = new TLongOperationFilter;
        QCoreApplication::instance()->installEventFilter(Filter);
    }
}

TLongOperation::~TLongOperation()
{
    auto& List = Operations();
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
    if (!List.empty())
        return;
    if (Filter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(Filter);
        delete Filter;
        Filter = nullptr;
    }
    // The closes asked for meanwhile are asked again, each once; the window
    // answers as it would have (it may ask to save first).
    for (const QPointer<QWidget>& W : std::exchange(PendingCloses(), {}))
        if (W)
            QTimer::singleShot(0, W, [W] { AskCloseAgain(W); });
}

void TLongOperation::AddOwnWindow(QWidget* Window)
{
    if (Window && !FOwn.contains(Window->window()))
        FOwn.append(Window->window());
}

bool TLongOperation::Running()
{
    return !Operations().empty();
}

bool TLongOperation::CloseWaiting()
{
    for (const QPointer<QWidget>& W : PendingCloses())
        if (W)
            return true;
    return false;
}

bool TLongOperation::Refuses(const QWidget* Window)
{
    const auto& List = Operations();
    if (!Window || List.empty())
        return false;
    if (std::any_of(List.begin(), List.end(), [Window](const TLongOperation* O) { return O->Owns(Window); }))
        return false;
    return std::any_of(List.begin(), List.end(), [Window](const TLongOperation* O) { return O->Blocks(Window); });
}

bool TLongOperation::Blocks(const QWidget* Window) const
{
    return qobject_cast<const QMainWindow*>(Window) != nullptr ||
           std::any_of(FBlocked.begin(), FBlocked.end(), [Window](const QPointer<QWidget>& W) { return W == Window; });
}

bool TLongOperation::Owns(const QWidget* Window) const
{
    return std::any_of(FOwn.begin(), FOwn.end(), [Window](const QPointer<QWidget>& W) { return W == Window; });
}
