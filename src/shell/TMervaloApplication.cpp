#include "shell/TMervaloApplication.h"

#include "foundation/runtime/RtlFunctions.h"
#include "platform/base/Exception.h"
#include "shell/TProgramStyle.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstdio>

namespace {

TExceptionHandler& Handler()
{
    static TExceptionHandler Value;
    return Value;
}

// A handler that throws itself must not take the event loop down either.
bool InHandler = false;

} // namespace

void SetApplicationExceptionHandler(TExceptionHandler Value)
{
    Handler() = std::move(Value);
}

void HandleStrayException(QObject* Sender, const std::exception& E)
{
    if (!Handler() || InHandler) {
        std::fprintf(stderr, "Mervalo: %s\n", E.what());
        return;
    }
    InHandler = true;
    try {
        Handler()(Sender, E);
    } catch (const std::exception& Inner) {
        std::fprintf(stderr, "Mervalo: %s\n", Inner.what());
    } catch (...) {
        std::fprintf(stderr, "Mervalo: unknown failure in the exception handler\n");
    }
    InHandler = false;
}

TMervaloApplication::TMervaloApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv)
{
    // Qt takes the machine's locale for the C library too; the program and
    // the libraries it reads files with expect numbers with a decimal point
    // there, so only the numbers go back to the C locale.
    std::setlocale(LC_NUMERIC, "C");
    setStyle(new TProgramStyle);
    // The program is German whatever the machine's language: its own numbers
    // and dates, and the texts of Qt's own dialogs (file, colour, print).
    const QLocale German(QLocale::German, QLocale::Germany);
    QLocale::setDefault(German);
    SetFormatSettings(TFormatSettings::German());
    const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* Translator = new QTranslator(this);
    if (Translator->load(German, QStringLiteral("qtbase"), QStringLiteral("_"), Folder))
        installTranslator(Translator);
}

TMervaloApplication::~TMervaloApplication() = default;

bool TMervaloApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& E) {
        HandleStrayException(Receiver, E);
    } catch (...) {
        HandleStrayException(Receiver, Exception(QStringLiteral("Unbekannter Fehler")));
    }
    return false;
}
