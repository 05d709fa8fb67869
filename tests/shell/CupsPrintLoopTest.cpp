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
