// A graphic-text field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: its glyph pictures stand on the page
// where the layout puts them, each in its own colour.
#include "CupsTestSupport.h"

#include "common/GraphicFontFixtures.h"
#include "document/TFeldGrafikText.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CupsGrafikText, PrintedGlyphPicturesStandWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("poppler-utils missing");
    GraphicFontPool().Clear();
    GraphicFontPool().Add(SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC")));

    // 60 x 30 mm, 30 mm from the corner; pictures 10 x 20 mm, 1 mm apart.
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    TFeldGrafikText feld(&area, nullptr, 300, 300);
    feld.Text = QStringLiteral("ABC");
    feld.FontName = QStringLiteral("Probe");
    feld.TextInfo->OldHorzAlign = 0;
    feld.TextInfo->VertAlign = 0;
    PlaceFeld(feld, 300, 300, 600, 300);
    const QString pdf = PrintedPdf(queue, QStringLiteral("Grafiktext"), [&](TMyGraphics& g, int) { feld.Draw(g); });
    GraphicFontPool().Clear();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";

    // The page from 20 to 100 mm across and down at 254 dpi: 0.1 mm a pixel.
    QTemporaryDir dir;
    const QImage page(RasterPdfPart(pdf, dir.path(), 254, QRectF(20, 20, 80, 80), true).File);
    QFile::remove(pdf);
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
