// The program's main window for benchmarks that work in it as the user does.
#pragma once

#include "BenchProgram.h"
#include "controls/TZoomTrackBar.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/startup/ProductConstants.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

// The main window as the program shows it after its start with a new
// document of sheet kind 2 at 100 % zoom, with its status window.
struct TMainWindow
{
    TFrmStatus Status;
    std::unique_ptr<TFrmMain> Main;

    TMainWindow()
    {
        PrepareReturningUserSettings(QDir::homePath());
        Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
            Choice = scNewLayout;
            return true;
        };
        // The new document's question for its sheet is left with
        // "Verwerfen"; the sheet is given below.
        QTimer Decline;
        QObject::connect(&Decline, &QTimer::timeout, [] {
            auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (D && D->isVisible() && D->objectName() == QLatin1String("DlgLayoutBlatt"))
                D->reject();
        });
        Decline.start(5);
        QElapsedTimer Clock;
        Clock.start();
        while (!Main->WasShown() && Clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        Decline.stop();
        Main->resize(1114, 760);
        TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(2));
        Main->Document().Layout().SetBlattInfo(2, Info);
        Main->Document().Layout().ApplyBlattInfo(*Info);
        Main->ResetDocumentView();
        Main->ZoomBar()->SetPosition(100);
        QApplication::processEvents();
    }
    TFelder& List() const { return Main->Document().Felder(Main->CurrentBlattArt()); }
    TPreview* View() const { return Main->PageView()->Preview(); }
};
