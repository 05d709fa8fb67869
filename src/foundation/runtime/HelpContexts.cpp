#include "foundation/runtime/HelpContexts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>

#include <utility>

namespace {

const char* const ContextProperty = "HelpContext";

// The pages a host follows, kept as a child of the host.
class THelpPagesLink : public QObject
{
public:
    THelpPagesLink(QWidget* Host, QWidget* Pages) : QObject(Host), FPages(Pages) {}
    QWidget* Pages() const { return FPages; }

private:
    QPointer<QWidget> FPages;
};

THelpPagesLink* LinkOf(const QWidget* Host)
{
    for (QObject* Child : Host->children())
        if (auto* Link = dynamic_cast<THelpPagesLink*>(Child))
            return Link;
    return nullptr;
}

std::function<void(int)>& HelpHandler()
{
    static std::function<void(int)> Handler;
    return Handler;
}

int OwnContext(const QWidget* W)
{
    return W->property(ContextProperty).toInt();
}

// The pages W follows: those named for it, a tab widget its own.
const QWidget* PagesOf(const QWidget* W)
{
    if (const THelpPagesLink* Link = LinkOf(W); Link && Link->Pages())
        return Link->Pages();
    if (qobject_cast<const QTabWidget*>(W))
        return W;
    return nullptr;
}

// The page that Pages shows.
const QWidget* ShownPage(const QWidget* Pages)
{
    if (const auto* Tabs = qobject_cast<const QTabWidget*>(Pages))
        return Tabs->currentWidget();
    if (const auto* Stack = qobject_cast<const QStackedWidget*>(Pages))
        return Stack->currentWidget();
    return nullptr;
}

// The nearest pages shown inside Page, nearer levels first: a page that
// itself follows pages, else the first host of pages below it that is not
// hidden (windows of their own left out).
const QWidget* InnerPages(const QWidget* Page)
{
    if (const QWidget* Own = PagesOf(Page))
        return Own;
    QList<const QWidget*> Level{Page};
    while (!Level.isEmpty()) {
        QList<const QWidget*> Next;
        for (const QWidget* Parent : std::as_const(Level))
            for (const QObject* Child : Parent->children()) {
                const auto* W = qobject_cast<const QWidget*>(Child);
                if (!W || W->isWindow() || W->isHidden())
                    continue;
                if (const QWidget* Pages = PagesOf(W))
                    return Pages;
                Next.append(W);
            }
        Level = std::move(Next);
    }
    return nullptr;
}

// The context of the innermost page shown below Pages: that page's own, else
// the nearest of its parents' up to (not including) Host.
int ShownContext(const QWidget* Pages, const QWidget* Host)
{
    const QWidget* Deepest = ShownPage(Pages);
    if (!Deepest)
        return 0;
    // A page may hold pages of its own, and they may again.
    for (int Depth = 0; Depth < 16; ++Depth) {
        const QWidget* Inner = InnerPages(Deepest);
        const QWidget* Page = Inner ? ShownPage(Inner) : nullptr;
        if (!Page)
            break;
        Deepest = Page;
    }
    for (const QWidget* W = Deepest; W && W != Host; W = W->parentWidget())
        if (const int Context = OwnContext(W); Context != 0)
            return Context;
    return 0;
}

} // namespace

void SetHelpContext(QWidget* Control, int Context)
{
    if (Control)
        Control->setProperty(ContextProperty, Context);
}

void SetHelpPages(QWidget* Host, QWidget* Pages)
{
    if (!Host)
        return;
    delete LinkOf(Host);
    if (Pages)
        new THelpPagesLink(Host, Pages);
}

int HelpContextOf(const QWidget* Control)
{
    for (const QWidget* W = Control; W; W = W->parentWidget()) {
        // Met from outside its pages (a tab bar, a button beside them), a
        // host of pages answers with the page it shows.
        if (const QWidget* Pages = PagesOf(W)) {
            const QWidget* Page = ShownPage(Pages);
            const bool Inside = Page && (Page == Control || Page->isAncestorOf(Control));
            if (!Inside)
                if (const int Context = ShownContext(Pages, W); Context != 0)
                    return Context;
        }
        if (const int Context = OwnContext(W); Context != 0)
            return Context;
    }
    return 0;
}

void SetHelpContextHandler(std::function<void(int)> Handler)
{
    HelpHandler() = std::move(Handler);
}

void ShowHelpContext(int Context)
{
    if (HelpHandler())
        HelpHandler()(Context);
}

void ShowHelpOf(const QWidget* Control)
{
    ShowHelpContext(HelpContextOf(Control));
}

void ConnectHelpButton(QAbstractButton* Button)
{
    QObject::connect(Button, &QAbstractButton::clicked, Button, [Button] { ShowHelpOf(Button); });
}
