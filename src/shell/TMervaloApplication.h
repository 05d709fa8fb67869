// The program's application object. Exceptions never cross Qt's event loop:
// whatever escapes an event handler is caught in notify and handed to the one
// exception handler the main window installs; the program goes on afterwards
// (unless the handler ends it).
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class TMervaloApplication : public QApplication
{
    Q_OBJECT

public:
    TMervaloApplication(int& Argc, char** Argv);
    ~TMervaloApplication() override;

    bool notify(QObject* Receiver, QEvent* Event) override;
};

// The handler of exceptions that no command caught (the application's
// exception event). Without one, the message is written to the error output.
using TExceptionHandler = std::function<void(QObject* Sender, const std::exception& E)>;
void SetApplicationExceptionHandler(TExceptionHandler Handler);
// Delivers an exception to the installed handler, as notify does.
void HandleStrayException(QObject* Sender, const std::exception& E);
