// A sleeve with a form field and a line field printed through the CUPS PDF
// queue of the private scheduler that scripts/test runs: each field lies on
// paper where it lies on screen (within 0.2 mm).
#include "CupsTestSupport.h"

#include "document/TFeldForm.h"
#include "document/TFeldLinie.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CupsFormLine, PrintedFormAndLineFieldsLieWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    // one sheet per field: a black star and a black horizontal band
    auto sheetWith = [](int kind) {
        auto s = PlainSleeve();
        TFeldBereich* area = s->Doc.Layout().GetBereich(skSleeve, 0);
        std::unique_ptr<TFeldBasis> feld;
        if (kind == ftForm) {
            auto f = std::make_unique<TFeldForm>(area, nullptr, 0, 0);
            f->FormKind = fkStern;
            f->LinieAn = false;
            f->Fuellung->SetSolidColor(0xFF000000u);
            feld = std::move(f);
        } else {
            auto f = std::make_unique<TFeldLinie>(area, nullptr, 0, 0);
            f->LineBlend = {0x000000, 255, 0x000000, 255, 0, true};
            feld = std::move(f);
        }
        PlaceFeld(*feld, 150, 200, 600, 400);
        s->Doc.Felder(skSleeve).AddFeld(std::move(feld));
        return s;
    };
    std::vector<std::unique_ptr<TSheetFixture>> sheets;
    for (int kind : {ftForm, ftLinie})
        sheets.push_back(sheetWith(kind));
    const QString pdf = PrintedPdf(
        queue, QStringLiteral("FormLinie"),
        [&](TMyGraphics& g, int page) {
            TSheetFixture& s = *sheets[size_t(page)];
            s.Info->DrawItem(g, s.Doc, s.Lines, false, 0, 0);
        },
        2);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        // where the field lies on screen, in millimetres
        const QRectF drawn = ScreenInkMm(*sheets[size_t(page - 1)]);
        ASSERT_FALSE(drawn.isEmpty());
        if (page == 1) {
            // the five-pointed star of radius 20 mm: 38.0 x 36.2 mm
            EXPECT_NEAR(drawn.width(), 40 * std::sin(72 * M_PI / 180), 0.3);
            EXPECT_NEAR(drawn.height(), 20 + 20 * std::cos(36 * M_PI / 180), 0.3);
        } else {
            // the band of 5 mm across the field's 60 mm
            EXPECT_NEAR(drawn.width(), 60, 0.3);
            EXPECT_NEAR(drawn.height(), 5, 0.3);
        }
        const QImage image = PdfPageImage(pdf, page, 300);
        ASSERT_FALSE(image.isNull());
        const QRect box = DarkBox(image);
        ASSERT_FALSE(box.isEmpty());
        ExpectEdgesNear(BoxInMm(box, PxToMm(1)), drawn);
    }
    QFile::remove(pdf);
}
