#include "shell/HelpRequests.h"

#include "foundation/messages/TExtDialog.h"
#include "platform/help/THelpViewer.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// F1 asks for the help of the control that has the focus.
class THelpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1
            && static_cast<QKeyEvent*>(Event)->modifiers() == Qt::NoModifier && Watched->isWidgetType()) {
            // Key events go to the control that has the focus.
            ShowHelpContext(HelpContextOf(static_cast<QWidget*>(Watched)));
            return true;
        }
        return false;
    }
};

} // namespace

void InitHelpRequests()
{
    static bool Done = false;
    if (Done)
        return;
    Done = true;
    SetHelpContextHandler([](int Context) { HelpViewer().ShowContext(Context); });
    qApp->installEventFilter(new THelpKey(qApp));
}
