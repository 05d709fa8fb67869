// A new user prints a disc label with an EAN-13, a turned rounded rectangle
// and a text through the private CUPS scheduler that scripts/test runs,
// whose default queue reports no papers and settings: the print command
// says so and prints on the PDF queue, and the document keeps that queue.
// Saved, the program quit and started again (its settings written and read
// back, a new printer object on the default queue), the document reopened
// from the history prints again on the same queue without a message. Each
// PDF is found by its job's id and carries all thirteen digits.
#include "MainWindowFixture.h"
#include "PrintDialogSupport.h"
#include "common/PrintingRequired.h"
#include "document/TFeldForm.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldText.h"
#include "fills/TFillInfo.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "text/TFontInfo.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

struct CupsPrintAgain : TMainWindowFixture
{
    QString Pdf, Raw;
    void SetUp() override
    {
        // The program starts with a printer object of its own.
        FreeSharedPrinter();
        TMainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        FreeSharedPrinter();
    }

    // Quits the program as the user does, and starts it again: settings
    // written and read back, a new printer object, the start with a new
    // document.
    void Restart()
    {
        Main->close();
        Main.reset();
        CloseSettings();
        RecentFiles.clear();
        ProgramSettings = TProgramSettings();
        FreeSharedPrinter();
        OpenSettings(SettingsFileName);
        StartMain();
    }

    // The PDF of the print command's job, once cups-pdf made it; the job's
    // id in Id.
    QString PrintedJob(int& Id)
    {
        Id = SharedPrinter().LastJobId();
        return WaitForJobPdf(Id);
    }

    // The text of a PDF without blanks.
    static QString TextOf(const QString& File)
    {
        QString Text = PdfText(File);
        Text.remove(QRegularExpression(QStringLiteral("\\s")));
        return Text;
    }
};

} // namespace

TEST_F(CupsPrintAgain, PrintQuitRestartReopenAndPrintAgainOnTheSameQueue)
{
    Pdf = qEnvironmentVariable("MV_CUPS_QUEUE");
    Raw = qEnvironmentVariable("MV_CUPS_RAW_QUEUE");
    if (Pdf.isEmpty() || !SharedPrinter().GetPrinters().contains(Pdf) || !SharedPrinter().GetPrinters().contains(Raw))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queues (scripts/test runs a private scheduler with them)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    ASSERT_EQ(SharedPrinter().GetPrinterName(), Raw);

    // A disc label: an EAN-13 at its nominal width, a rounded rectangle
    // turned by 30 degrees and a text. The new document prefers the printer
    // selected at the start, the raw default queue.
    UseKinds({skLabel});
    ASSERT_EQ(Main->CurrentBlattArt(), skLabel);
    EXPECT_EQ(Main->Document().Layout().PreferredPrinter, Raw);
    TLayoutBereich* Label = Main->CurrentBereich();
    ASSERT_NE(Label, nullptr);
    {
        auto Code = std::make_unique<TFeldStrichcode>(Label, Main->PageView()->Preview(), 0, 0);
        Code->CodeText = QStringLiteral("400638133393?");
        Code->MarginH = Code->MarginV = 10;
        Code->UseAreaFont = false;
        Code->BarcodeFont = TFontInfo(QStringLiteral("Arial"), 8, 0xFF000000u);
        Code->PosX = 380;
        Code->PosY = 600;
        Code->SetWidth(393);
        Code->SetHeight(260);
        List().AddFeld(std::move(Code));
        auto Form = std::make_unique<TFeldForm>(Label, Main->PageView()->Preview(), 0, 0);
        Form->FormKind = fkAbgerundet;
        Form->PosX = 420;
        Form->PosY = 250;
        Form->SetWidth(300);
        Form->SetHeight(200);
        Form->SetAngle(30);
        List().AddFeld(std::move(Form));
        auto Text = std::make_unique<TFeldText>(Label, Main->PageView()->Preview(), 0, 0);
        Text->BereichsSchrift = false;
        Text->Font->Assign(TFontInfo(QStringLiteral("Arial"), 12, 0xFF000000u));
        Text->SetText(QStringLiteral("Mervalo"));
        Text->PosX = 400;
        Text->PosY = 920;
        Text->SetWidth(400);
        Text->SetHeight(100);
        List().AddFeld(std::move(Text));
    }
    Main->UpdateActions();
    Main->PageView()->InvalidatePage();

    // The first print: the raw queue is named with the reason and the PDF
    // queue taken; the print dialog shows it.
    QString Title, Message, Shown;
    WhenShown([&](QDialog* D) {
        Title = D->windowTitle();
        Message = MessageText(D);
        OkInPrintDialog(Shown, D, 10000);
        D->done(QDialog::Accepted);
    }, 10000);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    EXPECT_EQ(Title, QStringLiteral("Hinweis!"));
    EXPECT_TRUE(Message.contains(QStringLiteral("\"%1\"").arg(Raw))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("meldet keine Papierformate und Einstellungen."))) << Message.toStdString();
    EXPECT_FALSE(Message.contains(QStringLiteral("nicht verfügbar"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("Es wurde automatisch der Drucker \"%1\" ausgewählt.").arg(Pdf)))
        << Message.toStdString();
    EXPECT_EQ(Shown, Pdf);
    int FirstJob = 0;
    const QString First = PrintedJob(FirstJob);
    ASSERT_FALSE(First.isEmpty()) << "cups-pdf wrote no file for job " << FirstJob;
    EXPECT_TRUE(TextOf(First).contains(QStringLiteral("4006381333931"))) << PdfText(First).toStdString();
    EXPECT_TRUE(TextOf(First).contains(QStringLiteral("Mervalo")));
    QFile::remove(First);
    // The document keeps the printer it was printed on.
    EXPECT_EQ(Main->Document().Layout().PreferredPrinter, Pdf);
    EXPECT_TRUE(Main->DocumentModified());

    // Saved with Ctrl+S in the layouts folder, the program quit and
    // started again, the document reopened from the history.
    Main->activateWindow();
    QApplication::setActiveWindow(Main.get());
    Main->Document().BasePath = LayoutsFolder + QStringLiteral("Etikett");
    QTest::keyClick(Main.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(LayoutsFolder + QStringLiteral("Etikett.mvk")));
    ASSERT_FALSE(Main->DocumentModified());
    Restart();
    ASSERT_TRUE(Main->WasShown());
    EXPECT_EQ(Main->History(), QStringList{QStringLiteral("Etikett")});
    Main->Action(QStringLiteral("MIHistory1"))->trigger();
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Etikett"));
    EXPECT_EQ(SharedPrinter().GetPrinterName(), Pdf);

    // The second print goes to the same queue without a message.
    Shown.clear();
    OkInPrintDialog(Shown, nullptr, 10000);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    EXPECT_EQ(Shown, Pdf);
    int SecondJob = 0;
    const QString Second = PrintedJob(SecondJob);
    EXPECT_NE(SecondJob, FirstJob);
    ASSERT_FALSE(Second.isEmpty()) << "cups-pdf wrote no file for job " << SecondJob;
    if (const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR"); !Folder.isEmpty())
        PdfPageImage(Second, 1, 150, true).save(QDir(Folder).filePath(QStringLiteral("etikett-zweiter-druck.png")));
    EXPECT_TRUE(TextOf(Second).contains(QStringLiteral("4006381333931"))) << PdfText(Second).toStdString();
    QFile::remove(Second);
    EXPECT_FALSE(Main->DocumentModified());
}
