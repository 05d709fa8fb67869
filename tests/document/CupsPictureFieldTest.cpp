// A picture field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the picture of a 50 x 50 mm field
// measures 50 mm on the page.
#include "DocumentTestSupport.h"

#include "document/TFeldBild.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsPictureField, APrintedPictureFieldKeepsItsSize)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    TPrinter& printer = TestQueuePrinter(queue, QStringLiteral("Bild"));
    // a black picture of 3:2 in a field of 50 x 50 mm, 30 mm from the
    // corner: optimal size fills the width
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    auto feld = TFeldBild::CreateFromBitmap(picture, &area, nullptr, 300, 300);
    feld->Width = 500;
    feld->Height = 500;
    printer.BeginDoc();
    {
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        feld->Draw(*graphics);
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    // the part of the page from 20 to 90 mm across and down, at 600 dpi
    QTemporaryDir dir;
    const double mm = 25.4 / 600;
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-x"), QString::number(int(20 / mm)), QStringLiteral("-y"), QString::number(int(20 / mm)),
                  QStringLiteral("-W"), QString::number(int(70 / mm)), QStringLiteral("-H"), QString::number(int(70 / mm)),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QFile::remove(pdf);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull()) << raster.readAllStandardError().toStdString();
    const QRect box = DarkBox(page);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR((box.width()) * mm, 50.0, 0.2);
    EXPECT_NEAR((box.height()) * mm, 50.0 * 2 / 3, 0.2);
    EXPECT_NEAR(20 + box.left() * mm, 30.0, 0.2);
    EXPECT_NEAR(20 + box.top() * mm, 30.0 + 50.0 / 6, 0.2);
}
