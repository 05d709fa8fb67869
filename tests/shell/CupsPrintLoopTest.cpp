// Copies printed by the page loop through the CUPS PDF queue of the private
// scheduler that scripts/test runs: five disc labels at two per sheet make
// three pages with the labels where the sheet type puts them.
#include "shell/PrintLoop.h"

#include "common/PrintingRequired.h"
#include "document/SheetTestSupport.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

TEST(CupsPrintLoop, FiveLabelsAtTwoPerSheetMakeThreePages)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    TSheetFixture sheet;
    sheet.Use(skLabel, 2100, 2970);
    sheet.Doc.Layout().ApplyBlattInfo(*sheet.Info);
    sheet.Fill(skLabel, 0, 0xFF000000u);
    TPrinter& printer = SharedPrinter();
    printer.SetPrinterName(queue);
    printer.SetUnits(puTenthMM);
    printer.SetOrientation(TPrinterOrientation::Portrait);
    printer.Title = QStringLiteral("MervaloTest-Kopien-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDateTime::currentMSecsSinceEpoch());
    TPrintLoop loop(printer, *sheet.Info, sheet.Doc, sheet.Lines);
    loop.ItemExists = [](int index) { return index < 5; };
    loop.PrintSheets(true);
    const QString pdf = WaitForJobPdf(printer.LastJobId());
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), 3);
    // two labels on the full sheets, the fifth alone at the first position (0.1 mm)
    const QRectF expected[] = {{460, 215, 1170, 2535}, {460, 215, 1170, 2535}, {460, 215, 1170, 1170}};
    for (int page = 1; page <= 3; ++page) {
        const QImage image = PdfPageImage(pdf, page, 300);
        ASSERT_FALSE(image.isNull()) << page;
        const QRect box = DarkBox(image);
        const QRectF& e = expected[page - 1];
        EXPECT_NEAR(PxToMm(box.left()), e.left() / 10, 0.2) << page;
        EXPECT_NEAR(PxToMm(box.top()), e.top() / 10, 0.2) << page;
        EXPECT_NEAR(PxToMm(box.right() + 1), e.right() / 10, 0.2) << page;
        EXPECT_NEAR(PxToMm(box.bottom() + 1), e.bottom() / 10, 0.2) << page;
    }
    QFile::remove(pdf);
}

namespace {

// The states of the jobs of Queue titled Title, finished ones too.
std::vector<ipp_jstate_t> JobStates(const QString& Queue, const QString& Title)
{
    cups_job_t* Jobs = nullptr;
    const int Count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &Jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<ipp_jstate_t> States;
    for (int I = 0; I < Count; ++I)
        if (Jobs[I].title && QString::fromUtf8(Jobs[I].title) == Title)
            States.push_back(Jobs[I].state);
    cupsFreeJobs(Count, Jobs);
    return States;
}

} // namespace

// The user stops a print of six labels at two per sheet: while the second
// sheet is drawn, the job goes at the next sheet and never reaches the
// queue; while the finished job is handed to the queue, the queue cancels
// it. Either way nothing prints, the printer is free for the next print, and
// that print reaches the queue whole.
TEST(CupsPrintLoop, AStopDropsTheJobOrCancelsItOnItsWayToTheQueue)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !PrintDevice().PrinterNames().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdfinfo missing (poppler-utils)");

    TSheetFixture Sheet;
    Sheet.Use(skLabel, 2100, 2970);
    Sheet.Doc.Layout().ApplyBlattInfo(*Sheet.Info);
    Sheet.Fill(skLabel, 0, 0xFF000000u);
    enum TWhen { WhileDrawing, WhileHandingOver };
    for (const TWhen When : {WhileDrawing, WhileHandingOver}) {
        SCOPED_TRACE(When == WhileDrawing ? "while drawing" : "while handing over");
        TPrinter& Printer = TestQueuePrinter(Queue, QStringLiteral("Stopp%1").arg(int(When)));
        const QString Title = Printer.Title;
        const int LastJob = Printer.LastJobId();
        Printer.Stop = std::make_shared<std::atomic<bool>>(false);
        TPrintLoop Loop(Printer, *Sheet.Info, Sheet.Doc, Sheet.Lines);
        Loop.ItemExists = [](int Index) { return Index < 6; };
        if (When == WhileDrawing)
            Loop.Status = [&Printer](const QString& Text) {
                if (Text.contains(QStringLiteral("Blatt 2")))
                    *Printer.Stop = true;
            };
        else
            Printer.HandOff = [&Printer](const std::function<void()>& Work) {
                *Printer.Stop = true;
                Work();
            };
        EXPECT_THROW(Loop.PrintSheets(true), EPrintStopped);
        EXPECT_FALSE(Printer.Printing());
        EXPECT_EQ(Printer.LastJobId(), LastJob);
        const std::vector<ipp_jstate_t> States = JobStates(Queue, Title);
        if (When == WhileDrawing)
            EXPECT_TRUE(States.empty());
        else
            EXPECT_EQ(States, std::vector<ipp_jstate_t>{IPP_JSTATE_CANCELED});

        // The next print goes through whole.
        Printer.Stop.reset();
        Printer.HandOff = nullptr;
        TPrintLoop Again(Printer, *Sheet.Info, Sheet.Doc, Sheet.Lines);
        Again.ItemExists = [](int Index) { return Index < 6; };
        Again.PrintSheets(true);
        const QString Pdf = WaitForJobPdf(Printer.LastJobId());
        ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
        EXPECT_EQ(PdfPages(Pdf), 3);
        QFile::remove(Pdf);
    }
    FreeSharedPrinter();
}
