// Entry point of Mervalo: the program-wide start-up in the order the parts
// depend on each other, the main window (created hidden: its two start-up
// steps show it once the event loop runs; its interface is built while the
// start window waits for the answer), and the matching shutdown.
#include "foundation/messages/TExtDialog.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/ProgramStartup.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TFrmWillkommen.h"
#include "shell/TMervaloApplication.h"

#include <QApplication>
#include <QStringList>

#include <memory>

namespace {

// Writes the settings file; a failure is shown, the program still ends.
void SaveProgramSettings()
{
    try {
        CloseSettings();
    } catch (const Exception& E) {
        TExtDialog Dialog;
        Dialog.DialogType = mtError;
        Dialog.Info = {QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:"), QStringLiteral("%s")};
        Dialog.ExecuteFmtArgs(E.Message());
    }
}

} // namespace

int main(int argc, char** argv)
{
    TMervaloApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));
    // The main window stays hidden while the start-up steps show their
    // windows; the program ends when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    StartProgram();

    int Result = 0;
    {
        auto Main = std::make_unique<TFrmMain>(nullptr, TFrmMain::TInterfaceBuild::WhileStartWindowShows);
        auto Status = std::make_unique<TFrmStatus>();
        Main->Params = QCoreApplication::arguments().mid(1);
        Main->StartWindow = ShowStartWindow;
        QObject::connect(Main.get(), &TFrmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        Result = app.exec();
        Status.reset();
        Main.reset();
    }

    SaveProgramSettings();
    EndProgram();
    return Result;
}
