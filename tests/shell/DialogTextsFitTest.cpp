// Every text of the field dialogs and of the program's other dialogs fits
// the control that shows it: each page of each dialog is shown, and every
// label, button, group title and tab is measured with its own font against
// the room it gets; no two controls side by side overlap, and no label shows
// an "&" meant as an underlined letter. The same walk runs again in a
// program scaled to 150 %, as a screen of that scale shows it.
#include "MainWindowFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/PageWalk.h"
#include "common/ShownControls.h"
#include "controls/TVarnSaveDialog.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "fills/TFillInfo.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/TDlgBlattTypen.h"
#include "shell/TDlgLayoutBlatt.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// With MV_SCREENSHOT_DIR set, a picture of the window as it shows now,
// named after the page ("-150" added in the scaled run).
void SaveShot(const QString& Where, QWidget* Window)
{
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (Folder.isEmpty())
        return;
    const QString Scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("-150") : QString();
    QString File = Where;
    File.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    Window->grab().save(QDir(Folder).filePath(File + Scale + QStringLiteral(".png")));
}

void WalkWindow(const QString& Where, QWidget* Window, TFindings& Found, QWidget* Scope = nullptr)
{
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    QWidget* CheckScope = Scope ? Scope : Window;
    WalkPages(CheckScope, Where, [&](const QString& Page, QWidget*) {
        CheckShown(Page, Window, CheckScope, Found);
        SaveShot(Page, Window);
    });
}

struct TDialogTextsFit : TMainWindowFixture
{
};

} // namespace

TEST_F(TDialogTextsFit, EveryFieldDialogPage)
{
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    TFindings Found;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        SCOPED_TRACE(Case.Name);
        TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
        ASSERT_NE(Feld, nullptr);
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        bool Walked = false;
        WhenShown([&](QDialog* D) {
            WalkWindow(QString::fromLatin1(Case.Name), D, Found);
            Walked = true;
            // The dialog remembers its page for the next opening: the first.
            if (auto* Dialog = qobject_cast<TFeldDialog*>(D))
                Dialog->SelectPage(0);
            D->done(7);
        });
        Entry->Execute(Feld, &Scene.View, 0);
        EXPECT_TRUE(Walked);
    }
    ReportFindings(Found);
}

TEST_F(TDialogTextsFit, TheProgramsOtherDialogs)
{
    TFindings Found;
    UseKinds({skInlay});
    // The sheet layout dialog, and the sheet types dialog from its "Neu".
    bool Layout = false, Types = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Blattlayout"), D, Found);
        Layout = true;
        auto* Sheet = qobject_cast<TDlgLayoutBlatt*>(D);
        WhenShown(
            [&](QDialog* T) {
                WalkWindow(QStringLiteral("Blatttypen"), T, Found);
                Types = true;
                T->done(QDialog::Rejected);
            },
            5000, D);
        if (Sheet)
            QTest::mouseClick(Sheet->BtnNeu, Qt::LeftButton);
        RunUntil([&] { return Types; });
        D->done(QDialog::Rejected);
    });
    Main->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_TRUE(Layout);
    EXPECT_TRUE(Types);

    // The backup dialog with all its pages.
    bool Backup = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Datensicherung"), D, Found);
        Backup = true;
        D->done(QDialog::Rejected);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    EXPECT_TRUE(Backup);

    // The fill dialog with every fill and pattern page.
    const auto Fill = TFillInfo::CreateBlend(4, 0xFF2040C0u, 0xFFFFFFFFu, true, 1);
    bool Filled = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Fuellung"), D, Found);
        Filled = true;
        D->done(QDialog::Rejected);
    });
    TDlgFuellung::Execute(*Fill, nullptr, Main.get());
    EXPECT_TRUE(Filled);

    // The picture save dialog's quality panel with JPEG chosen.
    TVarnSaveDialog Save(Main.get());
    Save.SetFilter(QStringLiteral("Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|"
                                  "JPEG-Grafikdatei (*.jpg)|*.jpg"));
    Save.show();
    Save.SetFilterIndex(3);
    WalkWindow(QStringLiteral("Bild speichern"), &Save, Found, Save.PnlJpeg);
    Save.hide();
    ReportFindings(Found);
}

// The same walks in a program scaled to 150 %: this test binary once more,
// with Qt's scale factor, as a screen of that scale runs the program.
TEST(DialogTextsFitScaled, AtOneHundredAndFiftyPercent)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "already scaled";
    QProcess Run;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    Run.setProcessEnvironment(Environment);
    Run.setProcessChannelMode(QProcess::MergedChannels);
    Run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TDialogTextsFit.*")});
    ASSERT_TRUE(Run.waitForFinished(600000));
    const QString Output = QString::fromLocal8Bit(Run.readAll());
    EXPECT_EQ(Run.exitCode(), 0) << Output.toStdString();
    EXPECT_TRUE(Output.contains(QStringLiteral("[  PASSED  ]")) && !Output.contains(QStringLiteral("[  FAILED  ]")))
        << Output.toStdString();
}
