// Tests that drive a modal window: the action runs on the window once it
// shows. A window that does not show within a few seconds fails the test,
// and every dialog still open is closed, so that a waiting test never blocks
// the suite until its timeout.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Except: a modal window already showing that the action is not meant for.
// With Name, only the window of that object name counts (a dialog opened
// from another modal dialog).
inline void WhenShown(std::function<void(QDialog*)> Action, int TimeoutMs = 5000, QWidget* Except = nullptr,
                      const QString& Name = QString())
{
    auto* Poll = new QTimer(QCoreApplication::instance());
    QElapsedTimer Clock;
    Clock.start();
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Clock, Action, TimeoutMs, Except, Name] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (W && W->isVisible() && W != Except && (Name.isEmpty() || W->objectName() == Name)) {
            Poll->stop();
            Poll->deleteLater();
            Action(W);
        } else if (Clock.elapsed() > TimeoutMs) {
            Poll->stop();
            Poll->deleteLater();
            ADD_FAILURE() << "no modal window showed within " << TimeoutMs << " ms";
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (auto* D = qobject_cast<QDialog*>(Top); D && D->isVisible())
                    D->done(QDialog::Rejected); // closes even a message without a cancelling button
        }
    });
    Poll->start(5);
}

// Closes every modal window that shows while it lives and keeps the titles,
// so that a test sees an unexpected message instead of blocking on it.
struct TMessageWatch
{
    QStringList Titles;
    QTimer Poll;
    TMessageWatch()
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            if (auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget()); W && W->isVisible()) {
                Titles << W->windowTitle();
                W->done(QDialog::Rejected); // also a message without a cancelling button
            }
        });
        Poll.start(5);
    }
};

// The lines of a message window (TExtDialog) as the user reads them.
inline QString MessageText(QDialog* W)
{
    QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
    return Text ? Text->property("text").toString() : QString();
}
