// The main window as the shell tests start it: a fresh settings file (no
// printer warning, the data root in a temporary folder, an empty history),
// the start window answered with a new document, the window shown at
// 1000 × 760; and the helpers that give its document sheet kinds and fields.
#pragma once

#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldFlaeche.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "common/ModalWindow.h"
#include "shell/PrintCommand.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

// The main window's size in the tests: as on a large screen, wide enough for
// the panels below the page view to lie side by side.
inline constexpr QSize MainTestSize(1114, 760);

// The bytes of the file at Path; empty where it cannot be read.
inline QByteArray FileBytes(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Runs events until Done holds or five seconds have passed.
inline void RunUntil(const std::function<bool()>& Done)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The program fits its window onto the (small) test screen once the window
// has a frame; the tests size it after that.
inline void SizeAsOnALargeScreen(QWidget* Main)
{
    RunUntil([Main] { return !Main->findChild<QTimer*>(QStringLiteral("FitWhenFramed")); });
    Main->resize(MainTestSize);
}

// The pixel of the page view that reports exactly this model point.
inline QPoint PixelOfModelPoint(const TPreview* View, int X, int Y)
{
    const QPoint Guess = View->PageMapping().map(QPoint(X, Y));
    for (int Dy = -3; Dy <= 3; ++Dy)
        for (int Dx = -3; Dx <= 3; ++Dx) {
            const QPoint P = Guess + QPoint(Dx, Dy);
            if (View->PixelToLogicalX(P.x()) == X && View->PixelToLogicalY(P.y()) == Y)
                return P;
        }
    ADD_FAILURE() << "no pixel reports " << X << "/" << Y << " guess " << Guess.x() << "," << Guess.y() << " gives " << View->PixelToLogicalX(Guess.x()) << "/" << View->PixelToLogicalY(Guess.y()) << " size " << View->width() << "x" << View->height();
    return Guess;
}

// Runs the start-up of Main until its window shows or the program ended.
// A start with a new document asks for its sheet kind in the sheet-layout
// dialog; the user leaves every such step with "&Verwerfen", so the window
// shows an empty document. The result is the number of steps left so.
inline int RunStartup(TFrmMain* Main)
{
    int Declined = 0;
    QTimer Decline;
    QObject::connect(&Decline, &QTimer::timeout, [&Declined] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Dialog || !Dialog->isVisible() || Dialog->objectName() != QLatin1String("DlgLayoutBlatt"))
            return;
        if (auto* Button = Dialog->findChild<QPushButton*>(QStringLiteral("BtnVerwerfen"))) {
            ++Declined;
            QTest::mouseClick(Button, Qt::LeftButton);
        }
    });
    Decline.start(5);
    RunUntil([Main] { return Main->WasShown() || Main->Terminated(); });
    return Declined;
}

// When a new document asks for its sheet, the user steps the kind list to
// Kind with the arrow keys, clicks the first sheet offered and "Übernehmen".
inline void TakeFirstSheetWhenAsked(int Kind = 2)
{
    WhenShown([Kind](QDialog* W) {
        auto* D = qobject_cast<TDlgLayoutBlatt*>(W);
        QListWidget* Sheets = D ? D->LBBlaetter : nullptr;
        if (D) {
            QComboBox* Box = D->CBBlattTyp;
            Box->setFocus();
            QTest::keyClick(Box, Qt::Key_Home);
            for (int I = 0; I < Box->count() && Box->currentData().toInt() != Kind; ++I)
                QTest::keyClick(Box, Qt::Key_Down);
        }
        if (!Sheets || Sheets->count() == 0) {
            ADD_FAILURE() << "no sheet offered in " << W->objectName().toStdString();
            W->done(QDialog::Rejected);
            return;
        }
        Sheets->scrollToItem(Sheets->item(0));
        QTest::mouseClick(Sheets->viewport(), Qt::LeftButton, {}, Sheets->visualItemRect(Sheets->item(0)).center());
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
}

// Types Text over the selected value of a numeric input of a dialog, with
// "," for the decimal separator in effect.
template <class TInput> void TypeInto(TInput* Input, const QString& Text)
{
    Input->setFocus();
    Input->Edit()->selectAll();
    QString Typed = Text;
    Typed.replace(QLatin1Char(','), FormatSettings().DecimalSeparator);
    QTest::keyClicks(Input->Edit(), Typed);
}

// Sends a mouse event at the model point (X, Y) to the page view as the
// user's mouse does; Held keeps the buttons pressed from one event to the
// next.
inline void SendViewMouse(TPreview* View, Qt::MouseButtons& Held, QEvent::Type Type, int X, int Y,
                          Qt::MouseButton Button = Qt::LeftButton)
{
    if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick)
        Held |= Button;
    else if (Type == QEvent::MouseButtonRelease)
        Held &= ~Qt::MouseButtons(Button);
    const QPoint P = PixelOfModelPoint(View, X, Y);
    QMouseEvent E(Type, QPointF(P), QPointF(View->mapToGlobal(P)), Type == QEvent::MouseMove ? Qt::NoButton : Button,
                  Held, Qt::NoModifier);
    QApplication::sendEvent(View, &E);
}

// A fresh settings file with the data root below Folder.
inline void ResetShellSettings(const QString& Folder)
{
    try {
        CloseSettings();
    } catch (const Exception&) {
    }
    QFile::remove(SettingsFileName);
    OpenSettings(SettingsFileName);
    ProgramSettings = TProgramSettings();
    // The print dialog's choices of this run (copies, items, sheets) as the
    // program starts with them, whatever an earlier test chose.
    PrintSettings() = TPrintSettings();
    ProgramSettings.WarnKeinDrucker = false;
    ProgramSettings.RootPath = Folder + QStringLiteral("/Daten-Root/");
    // An existing data root: the start asks for none.
    for (const char* Sub : {"Daten", "Layouts"})
        QDir().mkpath(ProgramSettings.RootPath + QLatin1String(Sub));
    RecentFiles.clear();
    SaveSettings();
    SaveRootPath();
    // No update search at start.
    SettingsStore()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 4);
    SettingsStore()->UpdateFile();
}

// Settings of a first start: as ResetShellSettings, but without the data
// root, so that the start asks for one.
inline void ResetToFirstStart(const QString& Folder)
{
    ResetShellSettings(Folder);
    QDir(ProgramSettings.RootPath).removeRecursively();
    SaveRootPath();
}

struct TMainWindowFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    std::unique_ptr<TFrmMain> Main;

    void SetUp() override
    {
        ResetShellSettings(Dir.path());
        StartMain();
    }
    // Starts the main window as the program does, with a new document.
    void StartMain()
    {
        Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
            Choice = scNewLayout;
            return true;
        };
        RunStartup(Main.get());
        SizeAsOnALargeScreen(Main.get());
    }
    void TearDown() override { Main.reset(); }

    // Gives the document sheet types of the kinds and rebuilds the view.
    void UseKinds(std::initializer_list<int> Kinds)
    {
        for (int Kind : Kinds) {
            TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(Kind));
            Main->Document().Layout().SetBlattInfo(Kind, Info);
            Main->Document().Layout().ApplyBlattInfo(*Info);
        }
        Main->ResetDocumentView();
    }

    TFelder& List() const { return Main->Document().Felder(Main->CurrentBlattArt()); }

    // A filled area field appended to the list of the current sheet kind,
    // with the actions and the page view brought up to date.
    TFeldFlaeche* AddArea(float X, float Y, float W, float H, ARGB Color, TLayoutBereich* Bereich = nullptr)
    {
        auto F = std::make_unique<TFeldFlaeche>(Bereich ? Bereich : Main->CurrentBereich(),
                                                Main->PageView()->Preview(), X, Y);
        F->SetWidth(W);
        F->SetHeight(H);
        F->Fuellung->Filled = true;
        F->Fuellung->SetSolidColor(Color);
        F->IsNew = false;
        auto* Added = static_cast<TFeldFlaeche*>(List().AddFeld(std::move(F)));
        Main->UpdateActions();
        Main->PageView()->InvalidatePage();
        return Added;
    }
};

// One medium file per number in the medium folder of the data root below
// Folder, each written after SetMedium made it the current medium; then
// no current medium, and CurrentFile the file the file source starts with.
inline void WriteMediumFiles(const QString& Folder, const std::vector<int>& Numbers,
                             const std::function<void(int)>& SetMedium, const QString& CurrentFile)
{
    const QString Media = Folder + QStringLiteral("/Daten-Root/Daten");
    QDir().mkpath(Media);
    MediumFolder = Media + QLatin1Char('/');
    for (int N : Numbers) {
        SetMedium(N);
        WriteMediumFile();
    }
    MediumFolder.clear();
    CurrentMedium = TMediumData();
    ProgramSettings.DatKassNr = CurrentFile;
    SaveSettings();
}

// The main window as the program starts when the user answers the start
// window with a new document (run up to its showing, see RunStartup).
inline std::unique_ptr<TFrmMain> StartMainWithNewDocument()
{
    auto Main = std::make_unique<TFrmMain>();
    Main->Terminate = [] {};
    Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
        Choice = scNewLayout;
        return true;
    };
    RunStartup(Main.get());
    return Main;
}

// The main window as the program starts with File on its command line.
inline std::unique_ptr<TFrmMain> StartMainWithDocument(const QString& File)
{
    auto Main = std::make_unique<TFrmMain>();
    Main->Params = {File};
    Main->Terminate = [] {};
    Main->StartWindow = [](const QString&, int&, const std::function<void()>&) { return true; };
    TFrmMain* M = Main.get();
    RunUntil([M] { return M->WasShown(); });
    SizeAsOnALargeScreen(Main.get());
    return Main;
}
