// Sheets of labels, inlays, a booklet and a sleeve printed through the CUPS
// PDF queue of the private scheduler that scripts/test runs: each item lies
// where its sheet type puts it.
#include "CupsTestSupport.h"

#include <gtest/gtest.h>

TEST(CupsSheet, PrintedItemsLieWhereTheSheetTypePutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    // Each sheet: the sheet type, the area filled black, and the box (in
    // 0.1 mm) the black items must cover.
    struct Sheet
    {
        int kind, area;
        QRectF expected;
    };
    const Sheet sheets[] = {
        {skLabel, 0, QRectF(460, 215, 1170, 1580 + 1170 - 215)},
        {skInlay, 3, QRectF(300, 210, 1500, 1590 + 1170 - 210)},
        {skBooklet, 4, QRectF(285, 450, 1600, 1000)},
        {skSleeve, 0, QRectF(425, 235, 1250, 1250)},
    };
    std::vector<std::unique_ptr<TSheetFixture>> fixtures;
    for (const Sheet& sheet : sheets) {
        auto s = std::make_unique<TSheetFixture>();
        s->Use(sheet.kind, 2100, 2970);
        s->Info->Booklet = {800, 1000, false};
        s->Info->Inlay.InnerSideMode = 1;
        s->Doc.Layout().ApplyBlattInfo(*s->Info);
        s->Fill(sheet.kind, sheet.area, 0xFF000000u);
        fixtures.push_back(std::move(s));
    }
    const QString pdf = PrintedPdf(
        queue, QStringLiteral("Bogen"),
        [&](TMyGraphics& g, int page) {
            const TSheetFixture& s = *fixtures[size_t(page)];
            for (int i = 0; i < s.Info->ItemCount(); ++i)
                s.Info->DrawItem(g, s.Doc, s.Lines, false, 0, i);
        },
        int(std::size(sheets)));
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), 4);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const QImage image = PdfPageImage(pdf, page, 300);
        ASSERT_FALSE(image.isNull());
        const QRect box = DarkBox(image);
        const QRectF& e = sheets[page - 1].expected;
        // millimetres, within 0.2 mm
        ExpectEdgesNear(BoxInMm(box, PxToMm(1)), QRectF(e.topLeft() / 10, e.size() / 10));
    }
    QFile::remove(pdf);
}
