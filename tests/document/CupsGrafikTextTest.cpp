// A graphic-text field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: its glyph pictures stand on the page
// where the layout puts them, each in its own colour.
#include "DocumentTestSupport.h"

#include "common/GraphicFontFixtures.h"
#include "common/PrintingRequired.h"
#include "document/TFeldGrafikText.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsGrafikText, PrintedGlyphPicturesStandWhereTheLayoutPutsThem)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("poppler-utils missing");
    GraphicFontPool().Clear();
    GraphicFontPool().Add(SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC")));

    TPrinter& printer = TestQueuePrinter(queue, QStringLiteral("Grafiktext"));
    // 60 x 30 mm, 30 mm from the corner; pictures 10 x 20 mm, 1 mm apart.
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    TFeldGrafikText feld(&area, nullptr, 300, 300);
    feld.PosX = 300;
    feld.PosY = 300;
    feld.Width = 600;
    feld.Height = 300;
    feld.Text = QStringLiteral("ABC");
    feld.FontName = QStringLiteral("Probe");
    feld.TextInfo->OldHorzAlign = 0;
    feld.TextInfo->VertAlign = 0;
    feld.UpdateGeometry();
    printer.BeginDoc();
    {
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        feld.Draw(*graphics);
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    GraphicFontPool().Clear();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";

    // The page from 20 to 100 mm across and down at 254 dpi: 0.1 mm a pixel.
    QTemporaryDir dir;
    QProcess P;
    P.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-x"),
             QStringLiteral("200"), QStringLiteral("-y"), QStringLiteral("200"), QStringLiteral("-W"),
             QStringLiteral("800"), QStringLiteral("-H"), QStringLiteral("800"), QStringLiteral("-singlefile"), pdf,
             dir.filePath(QStringLiteral("page"))});
    P.waitForFinished(60000);
    QFile::remove(pdf);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    if (!qEnvironmentVariableIsEmpty("MV_SCREENSHOT_DIR"))
        page.save(qEnvironmentVariable("MV_SCREENSHOT_DIR") + QStringLiteral("/graphic-text-printed.png"));
    // Centres of A, B and C at 35, 46 and 57 mm across, 40 mm down; white
    // between the pictures and above them.
    const struct
    {
        int X, Y;
        QRgb Color;
    } Probes[] = {{150, 200, qRgb(255, 0, 0)}, {260, 200, qRgb(0, 160, 0)}, {370, 200, qRgb(0, 0, 255)},
                  {205, 200, qRgb(255, 255, 255)}, {150, 80, qRgb(255, 255, 255)}, {150, 320, qRgb(255, 255, 255)}};
    for (const auto& Probe : Probes) {
        const QRgb Got = page.pixel(Probe.X, Probe.Y);
        EXPECT_LE(std::abs(qRed(Got) - qRed(Probe.Color)) + std::abs(qGreen(Got) - qGreen(Probe.Color))
                      + std::abs(qBlue(Got) - qBlue(Probe.Color)),
                  60)
            << Probe.X << "," << Probe.Y << " got " << std::hex << Got;
    }
}
