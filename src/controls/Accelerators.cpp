/*
 * Gives the items of a menu or menu bar distinct underlined letters by moving the '&' in their
 * captions. A first pass lets items keep their letter in menu order, and a second gives the
 * leftover ones the first free letter or digit of their caption. The set of used letters lives for
 * one call, so each menu is settled by itself. A window's menu bars are done at once, its menus
 * whenever they open.
 */
#include "controls/Accelerators.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

QChar AcceleratorOf(const QString& Caption)
{
    // Stopping one short of the end keeps a trailing '&' from reading past the caption. In "A &&
    // &B" the doubled mark is skipped whole and the result is 'b'.
    for (qsizetype I = 0; I + 1 < Caption.size(); ++I) {
        if (Caption[I] != QLatin1Char('&'))
            continue;
        if (Caption[I + 1] != QLatin1Char('&'))
            return Caption[I + 1].toLower();
        ++I;
    }
    return {};
}

namespace {

// The caption without its accelerator marks, with "&&" kept.
QString WithoutAccelerator(const QString& Caption)
{
    QString Result;
    for (qsizetype I = 0; I < Caption.size(); ++I) {
        if (Caption[I] == QLatin1Char('&') && I + 1 < Caption.size()) {
            if (Caption[I + 1] == QLatin1Char('&')) {
                Result += QStringLiteral("&&");
                ++I;
            }
            continue;
        }
        Result += Caption[I];
    }
    return Result;
}

} // namespace

void MakeAcceleratorsUnique(QWidget* Menu, bool AddMissing)
{
    if (!Menu)
        return;
    QSet<QChar> Used;
    QList<QAction*> Pending;
    for (QAction* A : Menu->actions()) {
        if (A->isSeparator() || !A->isVisible() || A->text().isEmpty())
            continue;
        const QChar Key = AcceleratorOf(A->text());
        if (!Key.isNull() && !Used.contains(Key)) {
            Used.insert(Key);
            continue;
        }
        if (!Key.isNull() || AddMissing)
            Pending.append(A);
    }
    // Reassigning waits until the kept letters are all known; otherwise an early item could take a
    // letter that a later one already holds.
    for (QAction* A : Pending) {
        QString Text = WithoutAccelerator(A->text());
        for (qsizetype I = 0; I < Text.size(); ++I) {
            if (Text[I] == QLatin1Char('&')) {
                ++I; // "&&"
                continue;
            }
            // With 'f' taken, "&Find" is tried as "Find" and becomes "F&ind". If no character is
            // free, the caption stays without a mark.
            const QChar C = Text[I].toLower();
            if (C.isLetterOrNumber() && !Used.contains(C)) {
                Used.insert(C);
                Text.insert(I, QLatin1Char('&'));
                break;
            }
        }
        A->setText(Text);
    }
}

void KeepMenuAcceleratorsUnique(QWidget* Window)
{
    if (!Window)
        return;
    for (QMenuBar* Bar : Window->findChildren<QMenuBar*>())
        MakeAcceleratorsUnique(Bar);
    // A menu is put right when it opens, with the items it shows then: its
    // items may still change until then (printers, the sides of a sheet).
    for (QMenu* Menu : Window->findChildren<QMenu*>()) {
        // The property marks menus already connected, so calling this again for the same window
        // adds no second connection.
        if (Menu->property("mvAcceleratorsKept").toBool())
            continue;
        Menu->setProperty("mvAcceleratorsKept", true);
        QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu] { MakeAcceleratorsUnique(Menu); });
    }
}
