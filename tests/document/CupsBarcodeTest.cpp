// A barcode field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the page, rasterised at 600 dpi, scans.
#include "document/TFeldStrichcode.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsBarcode, APrintedBarcodeScansFromThePdf)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("zbarimg"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or zbarimg missing (poppler-utils, zbar-tools)");
    TPrinter& printer = TestQueuePrinter(queue, QStringLiteral("Strichcode"));
    TFeldStrichcode feld(nullptr, nullptr, 0, 0);
    feld.Symbology = scCode128Auto;
    feld.CodeText = QStringLiteral("Mervalo 2026");
    printer.BeginDoc();
    {
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        feld.DrawBarcode(*graphics, QRectF(300, 300, 700, 250)); // 70 x 25 mm, 30 mm from the corner
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    // the part of the page from 20 to 110 mm across and 20 to 70 mm down,
    // rasterised at 600 dpi
    QTemporaryDir dir;
    const double mm = 25.4 / 600;
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-x"), QString::number(int(20 / mm)), QStringLiteral("-y"), QString::number(int(20 / mm)),
                  QStringLiteral("-W"), QString::number(int(90 / mm)), QStringLiteral("-H"), QString::number(int(50 / mm)),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QFile::remove(pdf);
    const QString png = dir.filePath(QStringLiteral("page.png"));
    const QImage page(png);
    ASSERT_FALSE(page.isNull()) << raster.readAllStandardError().toStdString();
    // the bars lie where the field put them: margin 2.5 mm, then 10 of the
    // 11 * 14 + 33 modules of the 65 mm left (within 0.2 mm)
    const QRect box = DarkBox(page);
    EXPECT_NEAR(20 + box.left() * mm, 30 + 2.5 + 10 * 65.0 / 187, 0.2);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("Mervalo 2026"));
}
