#include "foundation/runtime/FitScrollArea.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>

TFitScrollArea::TFitScrollArea(QWidget* Content, QWidget* Parent) : QScrollArea(Parent)
{
    setObjectName(QStringLiteral("FitScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab goes from control to control inside, never to the area itself.
    setFocusPolicy(Qt::NoFocus);
    setWidget(Content);
    // The focus moving to a control inside (Tab, a mnemonic, a click, a
    // page that comes to the front) brings the control into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && widget() && widget()->isAncestorOf(Now))
            ShowFocus(Now);
    });
}

void TFitScrollArea::SetShrinkable(bool On)
{
    if (On == FShrinkable)
        return;
    FShrinkable = On;
    updateGeometry();
}

QSize TFitScrollArea::minimumSizeHint() const
{
    const QWidget* Content = widget();
    if (!Content)
        return QScrollArea::minimumSizeHint();
    const QSize Whole = Content->minimumSizeHint().expandedTo(Content->minimumSize());
    if (!FShrinkable)
        return Whole;
    // Room for both scroll bars and a part of the contents.
    const int Bar = verticalScrollBar()->sizeHint().width();
    return Whole.boundedTo(QSize(160 + Bar, 120 + Bar));
}

QSize TFitScrollArea::sizeHint() const
{
    const QWidget* Content = widget();
    if (!Content)
        return QScrollArea::sizeHint();
    const QSize Whole = Content->sizeHint().expandedTo(Content->minimumSizeHint()).expandedTo(Content->minimumSize());
    if (!FShrinkable)
        return Whole;
    // Scrolling one way, the area keeps the room for its bar the other way.
    return Whole + QSize(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
}

bool TFitScrollArea::eventFilter(QObject* Watched, QEvent* Event)
{
    // The contents' layout changed: so does the room this area asks for.
    if (Watched == widget() && Event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(Watched, Event);
}

void TFitScrollArea::showEvent(QShowEvent* Event)
{
    QScrollArea::showEvent(Event);
    FollowTabBars();
}

void TFitScrollArea::FollowTabBars()
{
    if (!widget())
        return;
    for (QTabBar* Bar : widget()->findChildren<QTabBar*>())
        connect(Bar, &QTabBar::currentChanged, this, &TFitScrollArea::CurrentTabChanged, Qt::UniqueConnection);
}

void TFitScrollArea::CurrentTabChanged()
{
    // Runs after the page changed and took the focus: where the focused
    // control and the tab do not both fit in view, the tab the user chose
    // shows.
    if (const auto* Bar = qobject_cast<const QTabBar*>(sender()))
        ShowCurrentTab(Bar);
}

void TFitScrollArea::ShowCurrentTab(const QTabBar* Bar)
{
    if (!widget() || !Bar->isVisible() || Bar->currentIndex() < 0)
        return;
    const QRect Tab = Bar->tabRect(Bar->currentIndex());
    const QPoint Centre = Bar->mapTo(widget(), Tab.center());
    ensureVisible(Centre.x(), Centre.y(), Tab.width() / 2 + 4, Tab.height() / 2 + 4);
}

void TFitScrollArea::ShowFocus(QWidget* Focus)
{
    // A tab bar with the focus: its current tab.
    if (const auto* Bar = qobject_cast<const QTabBar*>(Focus)) {
        ShowCurrentTab(Bar);
        return;
    }
    // The whole control (a text box's own hint is only its cursor), as far
    // as the view holds it.
    if (!Focus->isVisible())
        return;
    const QRect Place(Focus->mapTo(widget(), QPoint(0, 0)), Focus->size());
    ensureVisible(Place.center().x(), Place.center().y(), Place.width() / 2 + 8, Place.height() / 2 + 8);
}
