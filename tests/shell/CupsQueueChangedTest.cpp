// A queue of the private CUPS scheduler of scripts/test changes while the
// print dialog is open: stopped or made to refuse jobs by its administrator
// ("Wartung bis Montag"), or deleted. After "OK" the print command checks the
// queue again and names it with its state before anything is sent; a disc
// printer deleted after the start is chosen anew instead of being called a
// printer without papers.
#include "MainWindowFixture.h"
#include "common/PrintingRequired.h"
#include "common/TestSupport.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintCommand.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// Runs a CUPS administration tool on the private scheduler; true when it
// succeeded.
bool Admin(const QString& Tool, const QStringList& Arguments)
{
    QString Program = QStandardPaths::findExecutable(Tool);
    if (Program.isEmpty())
        Program = QStandardPaths::findExecutable(Tool, {QStringLiteral("/usr/sbin")});
    if (Program.isEmpty())
        return false;
    QProcess P;
    P.start(Program, Arguments);
    return P.waitForFinished(20000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
}

int JobsHeldBy(const QString& Queue)
{
    cups_job_t* Jobs = nullptr;
    const int Count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &Jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(Count, Jobs);
    return Count;
}

struct CupsQueueChanged : TMainWindowFixture
{
    QString Queue;
    TProgramSettings Saved;
    bool Made = false;

    // A queue of this test's own, printing to PDF like the tests' queue.
    bool MakeQueue()
    {
        return Admin(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), Queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                      testDataPath(QStringLiteral("printing/MervaloTestPDF.ppd")), QStringLiteral("-E")});
    }
    void SetUp() override
    {
        Queue = QStringLiteral("MervaloTest-Wechsel-%1").arg(QCoreApplication::applicationPid());
        if (!qEnvironmentVariable("MV_CUPS_QUEUE").isEmpty())
            Made = MakeQueue();
        // The program starts with the queue installed.
        FreeSharedPrinter();
        TMainWindowFixture::SetUp();
        Saved = ProgramSettings;
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        ProgramSettings = Saved;
        FreeSharedPrinter();
        if (Made)
            Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
    }
};

// The message that shows after "OK": its title and text.
struct TSaid
{
    QString Title, Text;
};

} // namespace

TEST_F(CupsQueueChanged, AQueueChangedWhileThePrintDialogIsOpenIsNamedWithItsStateAndNothingIsSent)
{
    if (!Made || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test scheduler to add a queue to (scripts/test runs one)");
    UseKinds({skLabel});
    AddArea(200, 200, 300, 200, 0xFF2040A0u);
    const QString Reason = QStringLiteral("Wartung bis Montag");
    const struct
    {
        const char* What;
        QString Tool;
        QStringList Arguments;
        QString State; // the line of the queue's state, empty for none
        QString Tool2; // puts the queue back
        QStringList Arguments2;
    } Cases[] = {
        {"stopped", QStringLiteral("cupsdisable"), {QStringLiteral("-r"), Reason, Queue},
         QStringLiteral("Die Warteschlange ist angehalten: Wartung bis Montag"), QStringLiteral("cupsenable"), {Queue}},
        {"refusing", QStringLiteral("cupsreject"), {QStringLiteral("-r"), Reason, Queue},
         QStringLiteral("Die Warteschlange nimmt keine Aufträge an: Wartung bis Montag"), QStringLiteral("cupsaccept"),
         {Queue}},
        {"deleted", QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue}, QString(), QString(), {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        SharedPrinter().SetPrinterName(Queue);
        ASSERT_EQ(SharedPrinter().GetPrinterName(), Queue);
        const int Jobs = JobsHeldBy(Queue);
        const int LastJob = SharedPrinter().LastJobId();
        QString Shown;
        bool Changed = false;
        TSaid Said;
        WhenShown([&](QDialog* D) {
            auto* Print = qobject_cast<TDlgDrucken*>(D);
            ASSERT_NE(Print, nullptr) << D->windowTitle().toStdString();
            Shown = Print->TxtDrucker->text();
            // The administrator changes the queue while the dialog is open.
            Changed = Admin(C.Tool, C.Arguments);
            WhenShown([&Said](QDialog* M) {
                Said = {M->windowTitle(), MessageText(M)};
                M->done(QDialog::Accepted);
            }, 10000, D);
            QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
        }, 10000);
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
        EXPECT_TRUE(Changed);
        EXPECT_EQ(Shown, Queue);
        EXPECT_EQ(Said.Title, QStringLiteral("Hinweis!"));
        EXPECT_TRUE(Said.Text.contains(QStringLiteral("\"%1\"").arg(Queue))) << Said.Text.toStdString();
        EXPECT_TRUE(Said.Text.contains(QStringLiteral("ist derzeit nicht verfügbar."))) << Said.Text.toStdString();
        if (!C.State.isEmpty()) {
            EXPECT_TRUE(Said.Text.contains(C.State)) << Said.Text.toStdString();
        }
        EXPECT_TRUE(Said.Text.contains(QStringLiteral("Es wurde nichts an den Drucker gesendet.")))
            << Said.Text.toStdString();
        EXPECT_FALSE(Said.Text.contains(QStringLiteral("accepting"))) << Said.Text.toStdString();
        EXPECT_EQ(SharedPrinter().LastJobId(), LastJob) << "a job was sent";
        if (!C.Tool2.isEmpty()) {
            EXPECT_EQ(JobsHeldBy(Queue), Jobs) << "a job went to the queue";
            EXPECT_TRUE(Admin(C.Tool2, C.Arguments2));
        }
    }
    Made = false;
}

TEST_F(CupsQueueChanged, ADiscPrinterDeletedAfterTheStartIsChosenAnew)
{
    if (!Made || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test scheduler to add a queue to (scripts/test runs one)");
    ProgramSettings.DiscPrinter = Queue;
    UseKinds({skDisc});
    ASSERT_EQ(Main->CurrentBlattArt(), skDisc);
    AddArea(300, 300, 400, 400, 0xFF20A040u);
    ASSERT_TRUE(Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue}));
    Made = false;
    const int LastJob = SharedPrinter().LastJobId();

    // The first window is the disc printer's settings, without a message
    // that the gone printer reports no papers; left, nothing prints.
    QStringList Shown;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&Shown] {
        if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget()); D && D->isVisible()) {
            Shown << (qobject_cast<TDlgVerwCDDruck*>(D) ? QStringLiteral("Einstellungen") : MessageText(D));
            D->done(QDialog::Rejected);
        }
    });
    Poll.start(5);
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    Poll.stop();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Einstellungen")});
    EXPECT_EQ(SharedPrinter().LastJobId(), LastJob);
}
