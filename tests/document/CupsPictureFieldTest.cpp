// A picture field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the picture of a 50 x 50 mm field
// measures 50 mm on the page.
#include "CupsTestSupport.h"

#include "document/TFeldBild.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsPictureField, APrintedPictureFieldKeepsItsSize)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    // a black picture of 3:2 in a field of 50 x 50 mm, 30 mm from the
    // corner: optimal size fills the width
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    auto feld = TFeldBild::CreateFromBitmap(picture, &area, nullptr, 300, 300);
    feld->Width = 500;
    feld->Height = 500;
    const QString pdf = PrintedPdf(queue, QStringLiteral("Bild"), [&](TMyGraphics& g, int) { feld->Draw(g); });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    // the part of the page from 20 to 90 mm across and down, at 600 dpi
    QTemporaryDir dir;
    const double mm = 25.4 / 600;
    const TRasterPart raster = RasterPdfPart(pdf, dir.path(), 600, QRectF(20, 20, 70, 70));
    ASSERT_TRUE(raster.Finished);
    QFile::remove(pdf);
    const QImage page(raster.File);
    ASSERT_FALSE(page.isNull()) << raster.Errors.toStdString();
    const QRect box = DarkBox(page);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR((box.width()) * mm, 50.0, 0.2);
    EXPECT_NEAR((box.height()) * mm, 50.0 * 2 / 3, 0.2);
    EXPECT_NEAR(20 + box.left() * mm, 30.0, 0.2);
    EXPECT_NEAR(20 + box.top() * mm, 30.0 + 50.0 / 6, 0.2);
}
