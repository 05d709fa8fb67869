// Entry point of Mervalo.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Mervalo"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
