// A sleeve with line frames printed through the CUPS PDF queue of the
// private scheduler that scripts/test runs: the frames lie on paper where
// they lie on screen (within 0.2 mm).
#include "SheetTestSupport.h"

#include "document/TFeldRahmen.h"
#include "foundation/printer/TPrinter.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

TEST(CupsFrame, PrintedLineFramesLieWhereTheLayoutPutsThem)
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    // One sheet per corner kind: a black frame of 1 mm lines, 60 x 40 mm.
    const int kinds[] = {0, 2, 11};
    auto sheetWith = [](int corner) {
        auto s = std::make_unique<TSheetFixture>();
        s->Lines.CutLinesOn = s->Lines.FoldLinesOn = false;
        s->Use(skSleeve, 2100, 2970);
        s->Doc.Layout().ApplyBlattInfo(*s->Info);
        s->Fill(skSleeve, 0, 0);
        TFeldBereich* area = s->Doc.Layout().GetBereich(skSleeve, 0);
        auto f = std::make_unique<TFeldRahmen>(area, nullptr, 0, 0);
        f->Lines = {{0x000000, 255, 10, 20, quint8(corner), 80}, {0x000000, 255, 10, 20, quint8(corner), 60}};
        f->PosX = 150;
        f->PosY = 200;
        f->Width = 600;
        f->Height = 400;
        f->UpdateGeometry();
        s->Doc.Felder(skSleeve).AddFeld(std::move(f));
        return s;
    };
    TPrinter& printer = SharedPrinter();
    printer.SetPrinterName(queue);
    printer.SetUnits(puTenthMM);
    printer.SetOrientation(TPrinterOrientation::Portrait);
    printer.Title = QStringLiteral("MervaloTest-Rahmen-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDateTime::currentMSecsSinceEpoch());
    std::vector<std::unique_ptr<TSheetFixture>> sheets;
    printer.BeginDoc();
    for (int corner : kinds) {
        sheets.push_back(sheetWith(corner));
        if (sheets.size() > 1)
            printer.NewPage();
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        sheets.back()->Info->DrawItem(*graphics, sheets.back()->Doc, sheets.back()->Lines, false, 0, 0);
    }
    printer.EndDoc();
    const QString pdf = WaitForPdf(printer.Title);
    FreeSharedPrinter();
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), int(std::size(kinds)));
    for (int page = 1; page <= int(std::size(kinds)); ++page) {
        SCOPED_TRACE(page);
        TSheetFixture& s = *sheets[size_t(page - 1)];
        s.Zoom = 2;
        const QImage screen = s.Render(false, 0, 0);
        const QRect px = NonWhiteBox(screen);
        ASSERT_FALSE(px.isEmpty());
        const QRectF drawn(px.left() / 20.0, px.top() / 20.0, px.width() / 20.0, px.height() / 20.0);
        // The outer line runs along the field's 60 x 40 mm (kind 2 rounds
        // the corners only).
        EXPECT_NEAR(drawn.width(), 60, 0.3);
        EXPECT_NEAR(drawn.height(), 40, 0.3);
        const QImage image = PdfPageImage(pdf, page, 300);
        ASSERT_FALSE(image.isNull());
        const QRect box = DarkBox(image);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(PxToMm(box.left()), drawn.left(), 0.2);
        EXPECT_NEAR(PxToMm(box.top()), drawn.top(), 0.2);
        EXPECT_NEAR(PxToMm(box.right() + 1), drawn.right(), 0.2);
        EXPECT_NEAR(PxToMm(box.bottom() + 1), drawn.bottom(), 0.2);
        // Inside the inner line the paper stays white.
        const int inset = int(std::lround((30 + 30 + 60 + 2) / 10.0 * 300 / 25.4));
        EXPECT_TRUE(DarkBox(image.copy(box.adjusted(inset, inset, -inset, -inset))).isEmpty());
    }
    QFile::remove(pdf);
}
