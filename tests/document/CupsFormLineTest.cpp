// A sleeve with a form field and a line field printed through the CUPS PDF
// queue of the private scheduler that scripts/test runs: each field lies on
// paper where it lies on screen (within 0.2 mm).
#include "SheetTestSupport.h"

#include "document/TFeldForm.h"
#include "document/TFeldLinie.h"
#include "foundation/printer/TPrinter.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

TEST(CupsFormLine, PrintedFormAndLineFieldsLieWhereTheLayoutPutsThem)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    // one sheet per field: a black star and a black horizontal band
    auto sheetWith = [](int kind) {
        auto s = std::make_unique<TSheetFixture>();
        s->Lines.CutLinesOn = s->Lines.FoldLinesOn = false;
        s->Use(skSleeve, 2100, 2970);
        s->Doc.Layout().ApplyBlattInfo(*s->Info);
        s->Fill(skSleeve, 0, 0);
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
        feld->PosX = 150;
        feld->PosY = 200;
        feld->Width = 600;
        feld->Height = 400;
        feld->UpdateGeometry();
        s->Doc.Felder(skSleeve).AddFeld(std::move(feld));
        return s;
    };
    TPrinter& printer = TestQueuePrinter(queue, QStringLiteral("FormLinie"));
    std::vector<std::unique_ptr<TSheetFixture>> sheets;
    printer.BeginDoc();
    for (int kind : {ftForm, ftLinie}) {
        sheets.push_back(sheetWith(kind));
        if (sheets.size() > 1)
            printer.NewPage();
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        sheets.back()->Info->DrawItem(*graphics, sheets.back()->Doc, sheets.back()->Lines, false, 0, 0);
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        TSheetFixture& s = *sheets[size_t(page - 1)];
        // where the field lies on screen, in millimetres
        s.Zoom = 2;
        const QImage screen = s.Render(false, 0, 0);
        const QRect px = NonWhiteBox(screen);
        ASSERT_FALSE(px.isEmpty());
        const QRectF drawn(px.left() / 20.0, px.top() / 20.0, (px.width()) / 20.0, (px.height()) / 20.0);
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
        EXPECT_NEAR(PxToMm(box.left()), drawn.left(), 0.2);
        EXPECT_NEAR(PxToMm(box.top()), drawn.top(), 0.2);
        EXPECT_NEAR(PxToMm(box.right() + 1), drawn.right(), 0.2);
        EXPECT_NEAR(PxToMm(box.bottom() + 1), drawn.bottom(), 0.2);
    }
    QFile::remove(pdf);
}
