// Which printer a print goes to, on a made-up printer system: the check
// before every print moves from a printer that cannot print to one that can
// and says why in "Hinweis!" (a running queue without papers and settings is
// not called "derzeit nicht verfügbar"); the document keeps the printer it
// was printed on and offers it again when it is opened; a print on one of
// the print button's printer items leaves both as they were; the sheet-type
// test print asks for a disc printer that is gone as the print command does.
#include "MainWindowFixture.h"
#include "PrintDialogSupport.h"
#include "common/ModalWindow.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintCommand.h"
#include "shell/PrinterMenu.h"
#include "shell/TDlgBlattTypen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// "Gesperrt" refuses jobs, "Rohdruck" (the default) reports no papers and
// settings, "Laser" and "Tinte" print.
struct PrinterChoice : TMainWindowFixture
{
    TFakePrintDevice Device;
    TProgramSettings Saved;
    void SetUp() override
    {
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Gesperrt"), QStringLiteral("Laser"), QStringLiteral("Rohdruck"),
                        QStringLiteral("Tinte")};
        Device.Default = QStringLiteral("Rohdruck");
        Device.Caps[QStringLiteral("Gesperrt")] = TestCaps();
        Device.Caps[QStringLiteral("Laser")] = TestCaps();
        Device.Caps[QStringLiteral("Tinte")] = TestCaps();
        Device.Refusing = {QStringLiteral("Gesperrt")};
        SetPrintDevice(&Device);
        TMainWindowFixture::SetUp();
        Saved = ProgramSettings;
        UseKinds({skLabel});
        Main->SetDocumentModified(false);
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        ProgramSettings = Saved;
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
    // The print command as the user starts it, with OK in the print dialog.
    void PrintWithOk(QString& Shown)
    {
        OkInPrintDialog(Shown);
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    }
};

} // namespace

TEST_F(PrinterChoice, APrinterThatCannotPrintGivesWayToOneThatCanAndTheDocumentKeepsIt)
{
    struct Case
    {
        const char* Selected;
        const char* Why;
    };
    const Case cases[] = {
        {"Rohdruck", "meldet keine Papierformate und Einstellungen."},
        {"Gesperrt", "ist derzeit nicht verfügbar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Selected);
        SharedPrinter().SetPrinterName(QString::fromLatin1(c.Selected));
        Main->Document().Layout().PreferredPrinter = QString::fromLatin1(c.Selected);
        Main->SetDocumentModified(false);
        const int Jobs = int(Device.Jobs.size());
        QString Title, Text, Shown;
        WhenShown([&](QDialog* D) {
            Title = D->windowTitle();
            Text = MessageText(D);
            OkInPrintDialog(Shown, D);
            D->done(QDialog::Accepted);
        });
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
        RunUntil([&] { return int(Device.Jobs.size()) > Jobs; });
        EXPECT_EQ(Title, QStringLiteral("Hinweis!"));
        EXPECT_TRUE(Text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.Selected)))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QString::fromUtf8(c.Why))) << Text.toStdString();
        EXPECT_EQ(Text.contains(QStringLiteral("nicht verfügbar")), c.Selected == std::string("Gesperrt"));
        EXPECT_TRUE(Text.contains(QStringLiteral("Es wurde automatisch der Drucker \"Laser\" ausgewählt.")))
            << Text.toStdString();
        // The print dialog shows the printer the sheet goes to, and the
        // document keeps it.
        EXPECT_EQ(Shown, QStringLiteral("Laser"));
        ASSERT_EQ(int(Device.Jobs.size()), Jobs + 1);
        EXPECT_EQ(Device.JobPrinters.last(), QStringLiteral("Laser"));
        EXPECT_EQ(Main->Document().Layout().PreferredPrinter, QStringLiteral("Laser"));
        EXPECT_TRUE(Main->DocumentModified());
        EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Laser"));
    }

    // Printed again on the same printer: no message, nothing changed.
    Main->SetDocumentModified(false);
    {
        QString Shown;
        PrintWithOk(Shown);
        EXPECT_EQ(Shown, QStringLiteral("Laser"));
    }
    EXPECT_EQ(Device.JobPrinters.last(), QStringLiteral("Laser"));
    EXPECT_FALSE(Main->DocumentModified());

    // A print on the item "Drucken auf Tinte" of the print button leaves
    // the document's printer and the selection as they were.
    QMenu* Items = PrinterMenu();
    ASSERT_NE(Items, nullptr);
    QAction* Tinte = nullptr;
    for (QAction* A : Items->actions())
        if (A->text() == QStringLiteral("Drucken auf Tinte"))
            Tinte = A;
    ASSERT_NE(Tinte, nullptr);
    QString Shown;
    OkInPrintDialog(Shown);
    Tinte->trigger();
    EXPECT_EQ(Shown, QStringLiteral("Tinte"));
    EXPECT_EQ(Device.JobPrinters.last(), QStringLiteral("Tinte"));
    EXPECT_EQ(Main->Document().Layout().PreferredPrinter, QStringLiteral("Laser"));
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Laser"));
    EXPECT_FALSE(Main->DocumentModified());
}

// Opening a document selects its preferred printer where it is installed
// and can print; the print dialog then offers it. A preferred printer that
// is gone or cannot print leaves the selection as it was.
TEST_F(PrinterChoice, AnOpenedDocumentOffersItsPreferredPrinter)
{
    struct Case
    {
        const char* Preferred;
        const char* Selected;
    };
    const Case cases[] = {{"Tinte", "Tinte"}, {"Weg", "Laser"}, {"Gesperrt", "Laser"}, {"Rohdruck", "Laser"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Preferred);
        Main->SetDocumentModified(false);
        Main->Document().Layout().PreferredPrinter = QString::fromLatin1(c.Preferred);
        const QString Base = LayoutsFolder + QStringLiteral("Bevorzugt");
        Main->Document().Save(Base, false);
        SharedPrinter().SetPrinterName(QStringLiteral("Laser"));
        Main->AddToHistory(Base);
        Main->Action(QStringLiteral("MIHistory1"))->trigger();
        EXPECT_EQ(Main->Document().Layout().PreferredPrinter, QString::fromLatin1(c.Preferred));
        EXPECT_EQ(SharedPrinter().GetPrinterName(), QString::fromLatin1(c.Selected));
        QString Shown;
        PrintWithOk(Shown);
        EXPECT_EQ(Shown, QString::fromLatin1(c.Selected));
        EXPECT_EQ(Device.JobPrinters.value(Device.JobPrinters.size() - 1), QString::fromLatin1(c.Selected));
    }
}

// The test print of the sheet types dialog checks its printer as the print
// command does: a remembered disc printer that is gone is asked for again
// (never the default printer), and a selected printer that cannot print
// gives way to one that can.
TEST_F(PrinterChoice, TheSheetTypeTestPrintChecksItsPrinterAsThePrintCommandDoes)
{
    ProgramSettings.DiscPrinter = QStringLiteral("Entfernt");
    {
        auto Disc = TBlattInfo::CreateForKind(skDisc);
        QString Asked;
        WhenShown([&](QDialog* D) {
            auto* Types = qobject_cast<TDlgBlattTypen*>(D);
            ASSERT_NE(Types, nullptr);
            WhenShown([&Asked](QDialog* Q) {
                Asked = QString::fromLatin1(Q->metaObject()->className());
                Q->reject();
            }, 5000, Types);
            QTest::mouseClick(Types->BtnTestdruck, Qt::LeftButton);
            Types->reject();
        });
        TDlgBlattTypen::Execute(*Disc, Main.get());
        EXPECT_EQ(Asked, QStringLiteral("TDlgVerwCDDruck"));
        EXPECT_TRUE(Device.Jobs.isEmpty());
    }

    SharedPrinter().SetPrinterName(QStringLiteral("Gesperrt"));
    auto Label = TBlattInfo::CreateForKind(skLabel);
    QString Title;
    WhenShown([&](QDialog* D) {
        auto* Types = qobject_cast<TDlgBlattTypen*>(D);
        ASSERT_NE(Types, nullptr);
        WhenShown([&Title](QDialog* Q) {
            Title = Q->windowTitle();
            Q->done(QDialog::Accepted);
        }, 5000, Types);
        QTest::mouseClick(Types->BtnTestdruck, Qt::LeftButton);
        Types->reject();
    });
    TDlgBlattTypen::Execute(*Label, Main.get());
    EXPECT_EQ(Title, QStringLiteral("Hinweis!"));
    ASSERT_EQ(Device.JobPrinters.size(), 1);
    EXPECT_EQ(Device.JobPrinters[0], QStringLiteral("Laser"));
}

// A print that fails at the printer names the printer it failed on in
// "Fehler bei Zugriff auf Drucker!", also where the print went to another
// printer than the selected one, which is selected again before the
// message shows: the disc printer of the print command and of the
// sheet-type test print, and a printer item of the print button.
TEST_F(PrinterChoice, AFailedPrintNamesThePrinterItFailedOn)
{
    ProgramSettings.DiscPrinter = QStringLiteral("Tinte");
    ProgramSettings.DiscSource = 7;
    ProgramSettings.DiscMedium = 1;
    ProgramSettings.DiscFormat = 9;
    SharedPrinter().SetPrinterName(QStringLiteral("Laser"));
    // The spooler turns the job down after the check found the printer ready.
    Device.RefuseJobs = true;
    UseKinds({skDisc});
    // The sheet kind chosen on its tab, as the user does.
    const auto ShowKind = [this](int Kind) {
        QTabBar* Tabs = Main->SheetTabs();
        for (int I = 0; I < Tabs->count(); ++I)
            if (Tabs->tabData(I).isValid() && Tabs->tabData(I).toInt() == Kind)
                Tabs->setCurrentIndex(I);
        ASSERT_EQ(Main->CurrentBlattArt(), Kind);
    };
    // Keeps the title and text of the message that shows over Over.
    const auto ReadMessage = [](QString& Title, QString& Text, QWidget* Over) {
        WhenShown([&Title, &Text](QDialog* M) {
            Title = M->windowTitle();
            Text = MessageText(M);
            M->done(QDialog::Accepted);
        }, 5000, Over);
    };
    // Answers the print dialog with OK and reads the message that follows.
    const auto PrintAndReadError = [ReadMessage](QString& Title, QString& Text) {
        WhenShown([&Title, &Text, ReadMessage](QDialog* D) {
            auto* Print = qobject_cast<TDlgDrucken*>(D);
            ASSERT_NE(Print, nullptr) << D->windowTitle().toStdString();
            ReadMessage(Title, Text, D);
            QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
        });
    };
    struct Case
    {
        const char* Path;
        std::function<void(QString&, QString&)> Print;
        const char* Failed;
    };
    const Case cases[] = {
        {"disc print",
         [&](QString& Title, QString& Text) {
             ShowKind(skDisc);
             PrintAndReadError(Title, Text);
             Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
         },
         "Tinte"},
        {"printer item",
         [&](QString& Title, QString& Text) {
             ShowKind(skLabel);
             QAction* Item = nullptr;
             for (QAction* A : PrinterMenu()->actions())
                 if (A->text() == QStringLiteral("Drucken auf Tinte"))
                     Item = A;
             ASSERT_NE(Item, nullptr);
             PrintAndReadError(Title, Text);
             Item->trigger();
         },
         "Tinte"},
        {"disc test print",
         [&](QString& Title, QString& Text) {
             auto Disc = TBlattInfo::CreateForKind(skDisc);
             WhenShown([&](QDialog* D) {
                 auto* Types = qobject_cast<TDlgBlattTypen*>(D);
                 ASSERT_NE(Types, nullptr);
                 ReadMessage(Title, Text, Types);
                 QTest::mouseClick(Types->BtnTestdruck, Qt::LeftButton);
                 Types->reject();
             });
             TDlgBlattTypen::Execute(*Disc, Main.get());
         },
         "Tinte"},
        {"label print",
         [&](QString& Title, QString& Text) {
             ShowKind(skLabel);
             PrintAndReadError(Title, Text);
             Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
         },
         "Laser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        QString Title, Text;
        c.Print(Title, Text);
        EXPECT_EQ(Title, QStringLiteral("Fehler bei Zugriff auf Drucker!"));
        EXPECT_TRUE(Text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.Failed)))) << Text.toStdString();
        // Why in German, never the spooler's own English words.
        EXPECT_TRUE(Text.contains(QStringLiteral("Das Drucksystem hat den Druckauftrag nicht angenommen.")))
            << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("refused"))) << Text.toStdString();
        EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Laser"));
    }
    EXPECT_TRUE(Device.Jobs.isEmpty());
}
