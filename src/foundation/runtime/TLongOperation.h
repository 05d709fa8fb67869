// The guard of a long operation that lets the event loop run (a print, a
// backup, a save with its status window, a waited transfer): while one lives,
// windows still paint and timers still fire, but the user's input never
// reaches the windows that were open when the operation began (and never the
// program's main window), so that no other command can change or free what
// the running one holds. The operation's own windows (its status window with
// "Abbrechen") and every window opened while it runs (its questions and
// messages) take input as usual.
//
// Refused are keys and shortcuts, mouse buttons, moves and the wheel,
// context menus, drag and drop, and closing (the close button, Alt+F4): a
// close asked for meanwhile is asked again when the last operation has ended
// and no modal window is open, so that the window then answers it as it
// always does.
//
// Guards nest; a window is refused while any running guard refuses it and
// no running guard counts it as its own.
#pragma once

#include "platform/base/Exception.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

// The user ended a running operation (its window's close, Escape or
// "Abbrechen") at one of its steps: what it had begun is undone. Not a
// failure; the command ends quietly.
class EOperationCancelled : public Exception
{
public:
    EOperationCancelled() : Exception(QStringLiteral("Der Vorgang wurde abgebrochen.")) {}
};

class TLongOperation
{
public:
    explicit TLongOperation(std::initializer_list<QWidget*> OwnWindows = {});
    ~TLongOperation();
    TLongOperation(const TLongOperation&) = delete;
    TLongOperation& operator=(const TLongOperation&) = delete;

    // A further window of the operation that takes input.
    void AddOwnWindow(QWidget* Window);

    // Whether an operation runs.
    static bool Running();
    // Whether a close refused meanwhile waits to be asked again (an
    // operation the user may break off ends then).
    static bool CloseWaiting();
    // Whether input to the top-level window Window is refused now.
    static bool Refuses(const QWidget* Window);

private:
    friend class TLongOperationFilter;
    bool Blocks(const QWidget* Window) const;
    bool Owns(const QWidget* Window) const;

    QList<QPointer<QWidget>> FBlocked;
    QList<QPointer<QWidget>> FOwn;
};
