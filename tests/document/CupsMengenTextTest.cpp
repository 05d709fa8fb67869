// A quantity text field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: its three paragraphs come out of the PDF
// one below the other, each aligned as its paragraph says, and as text that
// pdftotext reads back in their order, as does a plain text field below it.
#include "CupsTestSupport.h"

#include "document/TFeldMengenText.h"
#include "document/TFeldText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(CupsMengenText, ThreeParagraphsPrintInOrderWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdftotext missing (poppler-utils)");
    // a field of 100 x 50 mm, 30 mm from the page's corner, text 2 mm inside
    TTestBereich area{0, 0, QRectF(0, 0, 2000, 2000)};
    TFeldMengenText feld(&area, nullptr, 300, 300);
    feld.Inset = 20;
    PlaceFeld(feld, 300, 300, 1000, 500);
    feld.RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs28 Erste Zeile\\par"
                                  "\\qc Zweite Zeile\\par\\qr Dritte Zeile f\\'fcr \\u8364?\\par}");
    // a text field of 100 x 20 mm at 120 mm down, below the part rastered
    TFeldText text(&area, nullptr, 300, 1200);
    PlaceFeld(text, 300, 1200, 1000, 200);
    text.SetText(QStringLiteral("Ein Textfeld"));
    const QString pdf = PrintedPdf(queue, QStringLiteral("Mengentext"), [&](TMyGraphics& g, int) {
        feld.Draw(g);
        text.Draw(g);
    });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    // the letters are text with their characters, not pictures of them
    QStringList lines = PdfText(pdf).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    EXPECT_EQ(lines.join(QStringLiteral(" | ")).toStdString(),
              "Erste Zeile | Zweite Zeile | Dritte Zeile für € | Ein Textfeld");
    // the part of the page from 20 to 140 mm across and 20 to 100 mm down
    QTemporaryDir dir;
    const double mm = 25.4 / 300;
    const TRasterPart raster = RasterPdfPart(pdf, dir.path(), 300, QRectF(20, 20, 120, 80));
    ASSERT_TRUE(raster.Finished);
    QFile::remove(pdf);
    const QImage page(raster.File);
    ASSERT_FALSE(page.isNull()) << raster.Errors.toStdString();
    // three bands of text one below the other: the first starting at the
    // inner margin (the "E" 0.5 mm into it), the second centred in the field,
    // the third ending at the inner margin on the right
    struct TBand
    {
        int Top = -1, Bottom = -1, Left = 1 << 30, Right = -1;
    };
    std::vector<TBand> bands;
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        int left = -1, right = -1;
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left < 0)
            continue;
        if (bands.empty() || y > bands.back().Bottom + 3)
            bands.push_back(TBand{y, y});
        TBand& b = bands.back();
        b.Bottom = y;
        b.Left = std::min(b.Left, left);
        b.Right = std::max(b.Right, right);
    }
    ASSERT_EQ(bands.size(), 3u);
    auto at = [&](int px) { return 20 + px * mm; };
    EXPECT_GT(at(bands[0].Left), 31.9);
    EXPECT_LT(at(bands[0].Left), 33);
    EXPECT_NEAR((at(bands[1].Left) + at(bands[1].Right)) / 2, 80, 1);
    EXPECT_GT(at(bands[2].Right), 127);
    EXPECT_LT(at(bands[2].Right), 128.1);
    // the first line's letters below the field's top inner margin, all three
    // lines in the upper half of the field
    EXPECT_GT(at(bands[0].Top), 32);
    EXPECT_LT(at(bands[0].Top), 34);
    EXPECT_LT(at(bands[2].Bottom), 55);
}
