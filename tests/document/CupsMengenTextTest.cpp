// A quantity text field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: its three paragraphs come out of the PDF
// as text in their order, and the first line starts where the layout puts it.
#include "DocumentTestSupport.h"

#include "document/TFeldMengenText.h"
#include "foundation/TMyGraphics.h"
#include "foundation/TPrinter.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsMengenText, ThreeParagraphsPrintInOrderWhereTheLayoutPutsThem)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdftotext missing (poppler-utils)");
    TPrinter& printer = SharedPrinter();
    printer.SetPrinterName(queue);
    printer.SetUnits(puTenthMM);
    printer.SetOrientation(TPrinterOrientation::Portrait);
    printer.Title = QStringLiteral("MervaloTest-Mengentext-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDateTime::currentMSecsSinceEpoch());
    // a field of 100 x 50 mm, 30 mm from the page's corner, text 2 mm inside
    TTestBereich area{0, 0, QRectF(0, 0, 2000, 2000)};
    TFeldMengenText feld(&area, nullptr, 300, 300);
    feld.PosX = 300;
    feld.PosY = 300;
    feld.Width = 1000;
    feld.Height = 500;
    feld.Inset = 20;
    feld.UpdateGeometry();
    feld.RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs28 Erste Zeile\\par"
                                  "\\qc Zweite Zeile\\par\\qr Dritte Zeile\\par}");
    printer.BeginDoc();
    {
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        feld.Draw(*graphics);
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_EQ(words, QStringLiteral("Erste Zeile Zweite Zeile Dritte Zeile"));
    // the part of the page from 20 to 140 mm across and 20 to 100 mm down
    QTemporaryDir dir;
    const double mm = 25.4 / 300;
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-x"), QString::number(int(20 / mm)), QStringLiteral("-y"), QString::number(int(20 / mm)),
                  QStringLiteral("-W"), QString::number(int(120 / mm)), QStringLiteral("-H"), QString::number(int(80 / mm)),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QFile::remove(pdf);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull()) << raster.readAllStandardError().toStdString();
    // the text starts at the inner margin (the "E" stands within 0.5 mm of
    // it), the first line at the field's top and the last one right-aligned
    // at the inner margin on the other side
    const QRect box = DarkBox(page);
    EXPECT_NEAR(20 + box.left() * mm, 32, 0.5);
    EXPECT_NEAR(20 + box.right() * mm, 128, 0.5);
    EXPECT_GT(20 + box.top() * mm, 32);
    EXPECT_LT(20 + box.top() * mm, 34);
    EXPECT_LT(20 + box.bottom() * mm, 60);
}
