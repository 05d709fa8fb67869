// A print through the private CUPS scheduler of scripts/test to a queue
// that cannot print now: a stopped queue (which would keep the job without
// a word) and a queue that refuses jobs are named by the print command with
// their administrator's message before anything is sent, and the print goes
// to a queue that prints; a disc printer that refuses jobs is named before
// its settings open, and "Übernehmen" takes no queue that cannot print.
#include "MainWindowFixture.h"
#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintCommand.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What the user does with each modal window in turn: step I acts on the
// I-th window that shows (a window left open stays in line for the next).
using TStep = std::function<void(QDialog*)>;

void RunSteps(const std::shared_ptr<std::vector<TStep>>& Steps, size_t I = 0, QWidget* Except = nullptr)
{
    if (I >= Steps->size())
        return;
    WhenShown(
        [Steps, I](QDialog* D) {
            RunSteps(Steps, I + 1, D);
            (*Steps)[I](D);
        },
        15000, Except);
}

// The message that shows: its title and text kept, answered with OK.
TStep ReadMessage(QString& Title, QString& Text)
{
    return [&Title, &Text](QDialog* D) {
        Title = D->windowTitle();
        Text = MessageText(D);
        D->done(QDialog::Accepted);
    };
}

// The print dialog: the printer it shows kept in Shown, answered with OK.
TStep PrintWithOk(QString& Shown)
{
    return [&Shown](QDialog* D) {
        auto* Print = qobject_cast<TDlgDrucken*>(D);
        ASSERT_NE(Print, nullptr) << D->windowTitle().toStdString();
        Shown = Print->TxtDrucker->text();
        QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
    };
}

// The jobs a queue holds or held.
int JobsOf(const QString& Queue)
{
    cups_job_t* Jobs = nullptr;
    const int Count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &Jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(Count, Jobs);
    return Count;
}

struct CupsPrinterState : TMainWindowFixture
{
    QString Pdf, Refusing, Stopped;
    TProgramSettings Saved;
    void SetUp() override
    {
        FreeSharedPrinter();
        TMainWindowFixture::SetUp();
        Saved = ProgramSettings;
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        ProgramSettings = Saved;
        FreeSharedPrinter();
    }
    // False (and the test skipped or failed) without the scheduler's queues.
    bool HaveQueues()
    {
        Pdf = qEnvironmentVariable("MV_CUPS_QUEUE");
        Refusing = qEnvironmentVariable("MV_CUPS_REFUSING_QUEUE");
        Stopped = qEnvironmentVariable("MV_CUPS_STOPPED_QUEUE");
        const QStringList Names = SharedPrinter().GetPrinters();
        return !Pdf.isEmpty() && Names.contains(Pdf) && Names.contains(Refusing) && Names.contains(Stopped);
    }
};

// "Hinweis!" on Queue: not available, the queue's state in its words, and
// what happens now.
void ExpectNamed(const QString& Title, const QString& Text, const QString& Queue, const char* State,
                 const QString& Then)
{
    EXPECT_EQ(Title, QStringLiteral("Hinweis!"));
    EXPECT_TRUE(Text.contains(QStringLiteral("\"%1\"").arg(Queue))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("ist derzeit nicht verfügbar."))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QString::fromUtf8(State))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(Then)) << Text.toStdString();
}

} // namespace

TEST_F(CupsPrinterState, AStoppedOrRefusingQueueIsNamedWithItsMessageBeforeAnythingIsSent)
{
    if (!HaveQueues())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queues (scripts/test runs a private scheduler with them)");
    UseKinds({skLabel});
    AddArea(200, 200, 300, 200, 0xFF2040A0u);
    const struct
    {
        QString Queue;
        const char* State;
    } Cases[] = {
        {Stopped, "Die Warteschlange ist angehalten: Testwarteschlange ist angehalten"},
        {Refusing, "Die Warteschlange nimmt keine Aufträge an: Testwarteschlange nimmt keine Aufträge an"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Queue.toStdString());
        SharedPrinter().SetPrinterName(C.Queue);
        const int Before = JobsOf(C.Queue);
        const int LastJob = SharedPrinter().LastJobId();
        QString Title, Text, Shown;
        auto Steps = std::make_shared<std::vector<TStep>>(
            std::vector<TStep>{ReadMessage(Title, Text), PrintWithOk(Shown)});
        // Should the check let the print through, its dialog comes first.
        RunSteps(Steps);
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
        RunUntil([&] { return SharedPrinter().LastJobId() != LastJob; });
        ExpectNamed(Title, Text, C.Queue, C.State,
                    QStringLiteral("Es wurde automatisch der Drucker \"%1\" ausgewählt.").arg(Pdf));
        EXPECT_EQ(Shown, Pdf);
        EXPECT_EQ(JobsOf(C.Queue), Before) << "a job went to the queue that cannot print";
        const QString File = WaitForJobPdf(SharedPrinter().LastJobId());
        EXPECT_FALSE(File.isEmpty()) << "the print did not reach " << Pdf.toStdString();
        QFile::remove(File);
    }
}

// Printable discs go to the disc printer: one that refuses jobs is named
// (not the selected printer) before its settings open; there "Übernehmen"
// says why the refusing and the stopped queue cannot print and keeps the
// dialog open, until a queue that prints is taken and the disc prints there.
TEST_F(CupsPrinterState, ADiscPrinterThatCannotPrintIsNamedAndNotTakenOver)
{
    if (!HaveQueues())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queues (scripts/test runs a private scheduler with them)");
    UseKinds({skDisc});
    ASSERT_EQ(Main->CurrentBlattArt(), skDisc);
    AddArea(300, 300, 400, 400, 0xFF20A040u);
    ProgramSettings.DiscPrinter = Refusing;
    const QString Selected = SharedPrinter().GetPrinterName();
    ASSERT_NE(Selected, Refusing);
    const int RefusingJobs = JobsOf(Refusing), StoppedJobs = JobsOf(Stopped);
    const int LastJob = SharedPrinter().LastJobId();

    struct TSaid
    {
        QString Title, Text;
    };
    TSaid Said[3];
    QString InDialog, Shown;
    const auto TakeOver = [&InDialog](const QString& Queue) {
        return [&InDialog, Queue](QDialog* D) {
            auto* Disc = qobject_cast<TDlgVerwCDDruck*>(D);
            ASSERT_NE(Disc, nullptr) << D->windowTitle().toStdString();
            if (InDialog.isEmpty())
                InDialog = Disc->CBDrucker->currentText();
            Disc->CBDrucker->setCurrentIndex(Disc->CBDrucker->findText(Queue));
            QTest::mouseClick(Disc->BtnUebernehmen, Qt::LeftButton);
        };
    };
    auto Steps = std::make_shared<std::vector<TStep>>(std::vector<TStep>{
        ReadMessage(Said[0].Title, Said[0].Text),
        TakeOver(Refusing),
        ReadMessage(Said[1].Title, Said[1].Text),
        TakeOver(Stopped),
        ReadMessage(Said[2].Title, Said[2].Text),
        TakeOver(Pdf),
        PrintWithOk(Shown),
    });
    RunSteps(Steps);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    RunUntil([&] { return SharedPrinter().LastJobId() != LastJob; });

    ExpectNamed(Said[0].Title, Said[0].Text, Refusing,
                "Die Warteschlange nimmt keine Aufträge an: Testwarteschlange nimmt keine Aufträge an",
                QStringLiteral("Wählen Sie bitte einen Drucker für den CD-Druck, der jetzt drucken kann."));
    EXPECT_FALSE(Said[0].Text.contains(QStringLiteral("\"%1\"").arg(Selected))) << Said[0].Text.toStdString();
    EXPECT_EQ(InDialog, Refusing);
    ExpectNamed(Said[1].Title, Said[1].Text, Refusing,
                "Die Warteschlange nimmt keine Aufträge an: Testwarteschlange nimmt keine Aufträge an",
                QStringLiteral("Wählen Sie bitte einen anderen Drucker für den CD-Druck aus."));
    ExpectNamed(Said[2].Title, Said[2].Text, Stopped, "Die Warteschlange ist angehalten: Testwarteschlange ist angehalten",
                QStringLiteral("Wählen Sie bitte einen anderen Drucker für den CD-Druck aus."));
    EXPECT_EQ(Shown, Pdf);
    EXPECT_EQ(ProgramSettings.DiscPrinter, Pdf);
    EXPECT_EQ(JobsOf(Refusing), RefusingJobs);
    EXPECT_EQ(JobsOf(Stopped), StoppedJobs);
    const QString File = WaitForJobPdf(SharedPrinter().LastJobId());
    EXPECT_FALSE(File.isEmpty()) << "the disc did not print on " << Pdf.toStdString();
    QFile::remove(File);
    EXPECT_EQ(SharedPrinter().GetPrinterName(), Selected);
}
