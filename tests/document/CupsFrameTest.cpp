// A sleeve with line frames printed through the CUPS PDF queue of the
// private scheduler that scripts/test runs: the frames lie on paper where
// they lie on screen (within 0.2 mm).
#include "CupsTestSupport.h"

#include "document/TFeldRahmen.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <gtest/gtest.h>

TEST(CupsFrame, PrintedLineFramesLieWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");

    // One sheet per corner kind: a black frame of 1 mm lines, 60 x 40 mm.
    const int kinds[] = {0, 2, 11};
    auto sheetWith = [](int corner) {
        auto s = PlainSleeve();
        TFeldBereich* area = s->Doc.Layout().GetBereich(skSleeve, 0);
        auto f = std::make_unique<TFeldRahmen>(area, nullptr, 0, 0);
        f->Lines = {{0x000000, 255, 10, 20, quint8(corner), 80}, {0x000000, 255, 10, 20, quint8(corner), 60}};
        PlaceFeld(*f, 150, 200, 600, 400);
        s->Doc.Felder(skSleeve).AddFeld(std::move(f));
        return s;
    };
    std::vector<std::unique_ptr<TSheetFixture>> sheets;
    for (int corner : kinds)
        sheets.push_back(sheetWith(corner));
    const QString pdf = PrintedPdf(
        queue, QStringLiteral("Rahmen"),
        [&](TMyGraphics& g, int page) {
            TSheetFixture& s = *sheets[size_t(page)];
            s.Info->DrawItem(g, s.Doc, s.Lines, false, 0, 0);
        },
        int(std::size(kinds)));
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), int(std::size(kinds)));
    for (int page = 1; page <= int(std::size(kinds)); ++page) {
        SCOPED_TRACE(page);
        const QRectF drawn = ScreenInkMm(*sheets[size_t(page - 1)]);
        ASSERT_FALSE(drawn.isEmpty());
        // The outer line runs along the field's 60 x 40 mm (kind 2 rounds
        // the corners only).
        EXPECT_NEAR(drawn.width(), 60, 0.3);
        EXPECT_NEAR(drawn.height(), 40, 0.3);
        const QImage image = PdfPageImage(pdf, page, 300);
        ASSERT_FALSE(image.isNull());
        const QRect box = DarkBox(image);
        ASSERT_FALSE(box.isEmpty());
        ExpectEdgesNear(BoxInMm(box, PxToMm(1)), drawn);
        // Inside the inner line the paper stays white.
        const int inset = int(std::lround((30 + 30 + 60 + 2) / 10.0 * 300 / 25.4));
        EXPECT_TRUE(DarkBox(image.copy(box.adjusted(inset, inset, -inset, -inset))).isEmpty());
    }
    QFile::remove(pdf);
}

namespace {

// Bounds of the pixels darker than light grey inside a rectangle of the
// picture, in the picture's pixels; empty when there are none.
QRect InkBox(const QImage& image, const QRect& within)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    const QRect r = within & g.rect();
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            if (line[x] < 200)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

} // namespace

// One sheet with a frame of every kind: lines, a band, characters,
// metafiles, a pattern and a colour sequence, each where the layout puts it
// on paper (within 0.2 mm).
TEST(CupsFrame, PrintedFramesOfEveryKindLieWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");
    QFile emf(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    const QByteArray metafile = emf.readAll();

    const auto sleeve = PlainSleeve();
    TSheetFixture& s = *sleeve;
    TFeldBereich* area = s.Doc.Layout().GetBereich(skSleeve, 0);
    const std::function<void(TFeldRahmen&)> kinds[] = {
        [](TFeldRahmen& f) { f.Lines = {{0x000000, 255, 10, 20, 13, 80}, {0x000000, 255, 10, 20, 5, 60}}; },
        [](TFeldRahmen& f) {
            f.FrameKind = rkBilder;
            f.BandColour = 0x000000;
        },
        [](TFeldRahmen& f) {
            f.FrameKind = rkSymbol;
            f.SymbolChar = {QStringLiteral("DejaVu Sans"), 24, 0x000000, 'M'};
        },
        [&metafile](TFeldRahmen& f) {
            f.FrameKind = rkSymbol;
            f.SymbolSource = 1;
            f.SetSymbolHorz(metafile, 90, 60);
        },
        [](TFeldRahmen& f) {
            f.FrameKind = rkMuster;
            f.Patterns.front().Colour = 0x000000;
            f.Patterns.front().Thickness = 8;
        },
        [](TFeldRahmen& f) {
            f.FrameKind = rkMuster;
            f.Patterns.front().UseColourSequence = true;
            f.Patterns.front().Colours = {0x0000FF, 0xFF0000};
            f.Patterns.front().Thickness = 8;
        },
    };
    // Two columns of three frames on the sleeve's page.
    const QRectF page = area->GetRect();
    const float w = float(page.width()) / 2 - 60, h = float(page.height()) / 3 - 60;
    std::vector<QRectF> places; // field rectangles in model units
    for (size_t i = 0; i < std::size(kinds); ++i) {
        auto f = std::make_unique<TFeldRahmen>(area, nullptr, 0, 0);
        kinds[i](*f);
        PlaceFeld(*f, 30 + (w + 60) * float(i % 2), 30 + (h + 60) * float(i / 2), w, h);
        places.push_back(f->FeldRect);
        s.Doc.Felder(skSleeve).AddFeld(std::move(f));
    }
    const QString pdf = PrintedPdf(queue, QStringLiteral("Rahmenarten"),
                                   [&](TMyGraphics& g, int) { s.Info->DrawItem(g, s.Doc, s.Lines, false, 0, 0); });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(pdf), 1);
    const QImage paper = PdfPageImage(pdf, 1, 300);
    ASSERT_FALSE(paper.isNull());
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        paper.save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("frames-printed.png")));
    s.Zoom = 2;
    const QImage screen = s.Render(false, 0, 0);
    // Where the screen drawing puts the ink of the whole sheet, in mm, and
    // the ink of each field with a 2.5 mm margin on screen and on paper.
    const QRect sheetInk = NonWhiteBox(screen);
    const QRect paperInk = DarkBox(paper);
    ASSERT_FALSE(sheetInk.isEmpty());
    ASSERT_FALSE(paperInk.isEmpty());
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF& p = places[i];
        // The field's place in screen pixels (20 per mm) relative to the
        // sheet's ink, and the same place on paper.
        const QRectF mm(p.x() / 10 - 2.5, p.y() / 10 - 2.5, p.width() / 10 + 5, p.height() / 10 + 5);
        const QPointF origin = places.front().topLeft() / 10;
        const QRect onScreen = InkBox(screen, QRect(int((mm.x() - origin.x()) * 20) + sheetInk.left() + 0,
                                                    int((mm.y() - origin.y()) * 20) + sheetInk.top(),
                                                    int(mm.width() * 20), int(mm.height() * 20)));
        const QRect onPaper = InkBox(paper, QRect(int((mm.x() - origin.x()) / 25.4 * 300) + paperInk.left(),
                                                  int((mm.y() - origin.y()) / 25.4 * 300) + paperInk.top(),
                                                  int(mm.width() / 25.4 * 300), int(mm.height() / 25.4 * 300)));
        ASSERT_FALSE(onScreen.isEmpty());
        ASSERT_FALSE(onPaper.isEmpty());
        // Both relative to the first frame's top-left ink, in mm.
        const double sx = (onScreen.left() - sheetInk.left()) / 20.0, sy = (onScreen.top() - sheetInk.top()) / 20.0;
        const double px = PxToMm(onPaper.left() - paperInk.left()), py = PxToMm(onPaper.top() - paperInk.top());
        EXPECT_NEAR(px, sx, 0.2);
        EXPECT_NEAR(py, sy, 0.2);
        EXPECT_NEAR(PxToMm(onPaper.width()), onScreen.width() / 20.0, 0.2);
        EXPECT_NEAR(PxToMm(onPaper.height()), onScreen.height() / 20.0, 0.2);
        // The frame runs along the field: about its size.
        EXPECT_NEAR(onScreen.width() / 20.0, p.width() / 10, 6);
    }
    QFile::remove(pdf);
}
