// Walks the pages of a window as a user shows them: every page of every tab
// widget, and the tab widgets inside each page on each of their pages; while
// a walk runs, a page that asks at once (the tartan's new band asks for its
// colour) is answered with "Abbrechen".
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "common/PageWalk.h"

#include <functional>
#include <vector>

// A page reached by a walk: its widget, the captions of the tabs that
// showed it (outermost first) and the nearest visible tab bar above it.
using TPageVisit = std::function<void(QWidget* Page, const QStringList& Tabs, QTabBar* Bar)>;

// Shows every page of the tab widgets below Scope (those that show in
// Shown's window, with Shown) and runs Visit on each page that holds no tab
// widget of its own; Scope itself when it holds none.
inline void WalkTabPages(QWidget* Scope, const TPageVisit& Visit, QWidget* Shown = nullptr,
                         const QStringList& Tabs = {}, QTabBar* Bar = nullptr)
{
    const std::vector<QTabWidget*> Widgets = DirectTabWidgets(Scope, Shown);
    if (Widgets.empty()) {
        Visit(Scope, Tabs, Bar);
        return;
    }
    for (QTabWidget* Widget : Widgets)
        for (int I = 0; I < Widget->count(); ++I) {
            if (!Widget->isTabVisible(I) || !Widget->isTabEnabled(I))
                continue;
            Widget->setCurrentIndex(I);
            QApplication::processEvents();
            WalkTabPages(Widget->widget(I), Visit, Shown, Tabs + QStringList{Widget->tabText(I)},
                         Widget->tabBar()->isVisible() ? Widget->tabBar() : Bar);
        }
}

// While it lives, every modal window other than Window that shows is
// answered with "Abbrechen".
class TDeclineOthers
{
public:
    explicit TDeclineOthers(QWidget* Window)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [Window] {
            auto* Other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (Other && Other != Window && Other->isVisible())
                Other->done(QDialog::Rejected);
        });
        FTimer.start(5);
    }

private:
    QTimer FTimer;
};
