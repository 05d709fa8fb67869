#include "platform/help/THelpViewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

const char* const Namespace = "mervalo.hilfe";
const char* const Folder = "hilfe";

// A browser that reads the pages from the help collection.
class THelpBrowser : public QTextBrowser
{
public:
    THelpBrowser(QHelpEngine* Engine, QWidget* Parent) : QTextBrowser(Parent), FEngine(Engine) {}

    QVariant loadResource(int Type, const QUrl& Name) override
    {
        if (Name.scheme() == QLatin1String("qthelp"))
            return FEngine->fileData(Name);
        return QTextBrowser::loadResource(Type, Name);
    }

private:
    QHelpEngine* FEngine;
};

} // namespace

THelpViewer::THelpViewer(const QString& CollectionFile, QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Mervalo - Hilfe"));
    FEngine = new QHelpEngine(CollectionFile, this);
    FEngine->setReadOnly(true);
    FLoaded = QFileInfo::exists(CollectionFile) && FEngine->setupData();

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Split = new QSplitter(Qt::Horizontal, this);
    Layout->addWidget(Split);
    QHelpContentWidget* Contents = FEngine->contentWidget();
    Contents->setObjectName(QStringLiteral("HelpContents"));
    Split->addWidget(Contents);
    FBrowser = new THelpBrowser(FEngine, Split);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenExternalLinks(false);
    Split->addWidget(FBrowser);
    Split->setSizes({280, 540});
    connect(Contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl& Url) { FBrowser->setSource(Url); });
    // The table of contents is read in the background and shown opened.
    connect(FEngine->contentModel(), &QHelpContentModel::contentsCreated, Contents, &QTreeView::expandAll);
    if (FLoaded)
        FEngine->contentModel()->createContents(QString());
    resize(820, 560);
}

THelpViewer::~THelpViewer()
{
    if (FWatching)
        qApp->removeEventFilter(this);
}

void THelpViewer::StayBeside(QWidget* Modal)
{
    // Qt blocks the input of every window but a modal dialog's own: the help
    // window is made one of the dialog's (its transient parent), so it takes
    // the user's input beside the dialog, and as it is not modal itself the
    // dialog takes input beside it too. For the window system it stays a
    // window of its own (a plain window is no transient there), which the
    // user stacks and moves freely.
    QWidget* Owner = Modal && Modal != this && Modal->isVisible() ? Modal->window() : nullptr;
    winId();
    QWindow* Own = windowHandle();
    QWindow* Wanted = nullptr;
    if (Owner) {
        Owner->winId();
        Wanted = Owner->windowHandle();
    }
    if (Own && Own->transientParent() != Wanted)
        Own->setTransientParent(Wanted);
}

void THelpViewer::PlaceBeside(QWidget* Asking)
{
    if (!Asking || Asking == this)
        return;
    const QScreen* Screen = Asking->screen();
    if (!Screen)
        return;
    const QRect Beside = Asking->window()->frameGeometry();
    const QRect Free = Screen->availableGeometry();
    // The frame the window manager adds is about that of the window asking.
    const QSize Frame = Asking->window()->frameGeometry().size() - Asking->window()->size();
    // The side with more room; narrower down to a readable width where the
    // whole window does not fit there, else over the window asking.
    const int RoomRight = Free.right() - Beside.right() - 8;
    const int RoomLeft = Beside.left() - 8 - Free.left();
    const bool Right = RoomRight >= RoomLeft;
    const int Room = std::max(RoomRight, RoomLeft) - Frame.width();
    const int Readable = std::min(width(), 480);
    QSize Inner(Room >= Readable ? std::min(width(), Room) : width(), height());
    Inner = Inner.boundedTo(Free.size() - Frame);
    resize(Inner);
    const QSize Outer = Inner + Frame;
    int Left = Right ? Beside.right() + 8 : Beside.left() - 8 - Outer.width();
    // Always whole on the screen.
    Left = std::clamp(Left, Free.left(), std::max(Free.left(), Free.right() + 1 - Outer.width()));
    const int Top = std::clamp(Beside.top(), Free.top(), std::max(Free.top(), Free.bottom() + 1 - Outer.height()));
    move(Left, Top);
}

void THelpViewer::keyPressEvent(QKeyEvent* Event)
{
    // Escape, which neither the page nor the contents use, closes the help
    // as it closes a dialog.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void THelpViewer::showEvent(QShowEvent* Event)
{
    // While the help shows, every modal dialog that opens or closes takes
    // it along.
    if (!FWatching) {
        qApp->installEventFilter(this);
        FWatching = true;
    }
    QWidget::showEvent(Event);
}

void THelpViewer::hideEvent(QHideEvent* Event)
{
    if (FWatching) {
        qApp->removeEventFilter(this);
        FWatching = false;
    }
    QWidget::hideEvent(Event);
}

bool THelpViewer::eventFilter(QObject* Watched, QEvent* Event)
{
    if ((Event->type() == QEvent::Show || Event->type() == QEvent::Hide) && Watched != this && Watched->isWidgetType()
        && static_cast<QWidget*>(Watched)->isWindow() && static_cast<QWidget*>(Watched)->isModal())
        // Once Qt has taken the dialog into account or out of it.
        QMetaObject::invokeMethod(
            this, [this] { StayBeside(QApplication::activeModalWidget()); }, Qt::QueuedConnection);
    return QWidget::eventFilter(Watched, Event);
}

QUrl THelpViewer::ContentsUrl() const
{
    return TopicUrl(QStringLiteral("index.html"));
}

QUrl THelpViewer::TopicUrl(const QString& Topic) const
{
    if (!FLoaded)
        return {};
    const QString Name = Topic.trimmed();
    if (Name.isEmpty() || Name.contains(QLatin1String("..")))
        return {};
    QUrl Url;
    Url.setScheme(QStringLiteral("qthelp"));
    Url.setHost(QString::fromLatin1(Namespace));
    Url.setPath(QLatin1Char('/') + QString::fromLatin1(Folder) + QLatin1Char('/') + Name);
    return FEngine->fileData(Url).isEmpty() ? QUrl() : Url;
}

QUrl THelpViewer::ContextUrl(int Context) const
{
    if (!FLoaded || Context <= 0)
        return {};
    const QList<QHelpLink> Links = FEngine->documentsForIdentifier(QStringLiteral("kontext-%1").arg(Context));
    return Links.isEmpty() ? QUrl() : Links.first().url;
}

QUrl THelpViewer::KeywordUrl(const QString& Keyword) const
{
    if (!FLoaded)
        return {};
    const QList<QHelpLink> Links = FEngine->documentsForKeyword(Keyword.trimmed());
    return Links.isEmpty() ? QUrl() : Links.first().url;
}

QUrl THelpViewer::CurrentUrl() const
{
    return FBrowser->source();
}

bool THelpViewer::Show(const QUrl& Url)
{
    if (!FLoaded)
        return false;
    const QUrl Page = Url.isEmpty() ? ContentsUrl() : Url;
    if (Page.isEmpty())
        return false;
    FBrowser->setSource(Page);
    StayBeside(QApplication::activeModalWidget());
    if (!FPlaced) {
        // The first time beside the window asking, where it covers nothing
        // of it; afterwards where the user left it.
        PlaceBeside(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
    return true;
}

bool THelpViewer::ShowContext(int Context)
{
    return Show(ContextUrl(Context));
}

bool THelpViewer::ShowTopic(const QString& Topic)
{
    return Show(TopicUrl(Topic));
}

bool THelpViewer::ShowKeyword(const QString& Keyword)
{
    return Show(KeywordUrl(Keyword));
}

bool THelpViewer::ShowContents()
{
    return Show(ContentsUrl());
}

QString HelpCollectionFile()
{
    const QString Installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("../share/mervalo/help/mervalo.qhc"));
    if (QFileInfo::exists(Installed))
        return QDir::cleanPath(Installed);
    if (QFileInfo::exists(QStringLiteral(MV_HELP_COLLECTION)))
        return QStringLiteral(MV_HELP_COLLECTION);
    return QStringLiteral(MV_INSTALL_HELP_COLLECTION);
}

THelpViewer& HelpViewer()
{
    static THelpViewer* Viewer = new THelpViewer(HelpCollectionFile());
    return *Viewer;
}
