// A barcode field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the page, rasterised at 600 dpi, scans.
#include "CupsTestSupport.h"

#include "common/BarcodeScan.h"
#include "document/TFeldStrichcode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsBarcode, APrintedBarcodeScansFromThePdf)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("zbarimg"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or zbarimg missing (poppler-utils, zbar-tools)");
    TFeldStrichcode feld(nullptr, nullptr, 0, 0);
    feld.Symbology = scCode128Auto;
    feld.CodeText = QStringLiteral("Mervalo 2026");
    const QString pdf = PrintedPdf(queue, QStringLiteral("Strichcode"), [&](TMyGraphics& g, int) {
        feld.DrawBarcode(g, QRectF(300, 300, 700, 250)); // 70 x 25 mm, 30 mm from the corner
    });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    // the part of the page from 20 to 110 mm across and 20 to 70 mm down,
    // rasterised at 600 dpi
    QTemporaryDir dir;
    const double mm = 25.4 / 600;
    const TRasterPart raster = RasterPdfPart(pdf, dir.path(), 600, QRectF(20, 20, 90, 50));
    ASSERT_TRUE(raster.Finished);
    QFile::remove(pdf);
    const QImage page(raster.File);
    ASSERT_FALSE(page.isNull()) << raster.Errors.toStdString();
    // the bars lie where the field put them: margin 2.5 mm, then 10 of the
    // 11 * 14 + 33 modules of the 65 mm left (within 0.2 mm)
    const QRect box = DarkBox(page);
    EXPECT_NEAR(20 + box.left() * mm, 30 + 2.5 + 10 * 65.0 / 187, 0.2);
    bool scanned = false;
    const QString code = ScannedCodesIn(raster.File, &scanned);
    ASSERT_TRUE(scanned);
    EXPECT_EQ(code, QStringLiteral("Mervalo 2026"));
}
