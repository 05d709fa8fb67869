// Entry point of Mervalo.
#include "foundation/TPrinter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));

    // The shared printer works in tenths of a millimetre and landscape from
    // the start. Without a usable printer the program runs on; printing
    // reports the printer's failure when it is asked for.
    try {
        TPrinter& Printer = SharedPrinter();
        if (!Printer.GetPrinters().isEmpty()) {
            Printer.SetUnits(puTenthMM);
            Printer.SetOrientation(TPrinterOrientation::Landscape);
        }
    } catch (const Exception&) {
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Mervalo"));
    window.resize(1024, 700);
    window.show();
    const int Result = app.exec();
    FreeSharedPrinter();
    return Result;
}
