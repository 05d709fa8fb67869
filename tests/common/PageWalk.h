// Walks the pages of a window: every page of every tab widget, and in each
// page every page of the tab widgets inside it, so that each control shows
// once. Pages whose tab is hidden or disabled are left out.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

// The tab widgets directly in Scope: not inside another one below Scope.
// With Shown, only those that show in Shown's window.
inline std::vector<QTabWidget*> DirectTabWidgets(QWidget* Scope, QWidget* Shown = nullptr)
{
    std::vector<QTabWidget*> Result;
    for (QTabWidget* Tabs : Scope->findChildren<QTabWidget*>()) {
        if (Shown && (Tabs->window() != Shown || !Tabs->isVisibleTo(Shown)))
            continue;
        QWidget* Up = Tabs->parentWidget();
        while (Up && Up != Scope && !qobject_cast<QTabWidget*>(Up))
            Up = Up->parentWidget();
        if (Up == Scope)
            Result.push_back(Tabs);
    }
    return Result;
}

// Shows each combination of pages below Scope and calls Visit with the
// path of tab texts ("Where / page / inner page") and the innermost page.
// With Click the pages are chosen by a click on their tab, as the user
// chooses them (a tab widget whose bar is hidden keeps its page); else
// they are set.
// A page that asks at once when it shows (the tartan's new band asks for its
// colour) is answered with "Abbrechen".
inline void WalkPages(QWidget* Scope, const QString& Where,
                      const std::function<void(const QString& Where, QWidget* Page)>& Visit, bool Click = false)
{
    QTimer Decline;
    QWidget* Window = Scope->window();
    QObject::connect(&Decline, &QTimer::timeout, [Window] {
        auto* Other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Other && Other != Window && Other->isVisible())
            Other->done(QDialog::Rejected);
    });
    Decline.start(5);
    std::vector<QTabWidget*> Tabs;
    for (QTabWidget* T : DirectTabWidgets(Scope))
        if (T->isVisible())
            Tabs.push_back(T);
    if (Tabs.empty()) {
        Visit(Where, Scope);
        return;
    }
    for (QTabWidget* Widget : Tabs)
        for (int I = 0; I < Widget->count(); ++I) {
            if (!Widget->isTabVisible(I) || !Widget->isTabEnabled(I))
                continue;
            if (!Click)
                Widget->setCurrentIndex(I);
            else if (Widget->tabBar()->isVisible())
                QTest::mouseClick(Widget->tabBar(), Qt::LeftButton, Qt::NoModifier, Widget->tabBar()->tabRect(I).center());
            else if (Widget->currentIndex() != I)
                continue;
            QApplication::processEvents();
            WalkPages(Widget->widget(I), Where + QStringLiteral(" / ") + Widget->tabText(I), Visit, Click);
        }
}
