// Helpers of the tests that print through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the queue, one print job as a PDF file,
// a sleeve to print fields on, rasterising part of a printed page with
// pdftoppm and comparing where ink lies, in millimetres.
#pragma once
#include "SheetTestSupport.h"

#include "common/PrintingRequired.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline constexpr const char* NoCupsTestQueue = "no CUPS test queue (scripts/test runs a private scheduler with one)";

// The name of the test queue, empty when the scheduler has none.
inline QString CupsTestQueue()
{
    const QString queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (queue.isEmpty() || !PrintDevice().PrinterNames().contains(queue))
        return QString();
    return queue;
}

// Prints Pages pages as one job titled after What on the queue, Draw drawing
// page Page (from 0) with the printer's graphics; the PDF file cups-pdf made
// of the job, empty when none came.
inline QString PrintedPdf(const QString& queue, const QString& what,
                          const std::function<void(TMyGraphics&, int page)>& draw, int pages = 1)
{
    TPrinter& printer = TestQueuePrinter(queue, what);
    printer.BeginDoc();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.NewPage();
        auto graphics = TMyGraphics::CreateForPrinter(printer, false);
        draw(*graphics, page);
    }
    printer.EndDoc();
    const QString pdf = WaitForJobPdf(printer.LastJobId());
    FreeSharedPrinter();
    return pdf;
}

// An A4 sleeve with no lines and no area fill.
inline std::unique_ptr<TSheetFixture> PlainSleeve()
{
    auto s = std::make_unique<TSheetFixture>();
    s->Lines.CutLinesOn = s->Lines.FoldLinesOn = false;
    s->Use(skSleeve, 2100, 2970);
    s->Doc.Layout().ApplyBlattInfo(*s->Info);
    s->Fill(skSleeve, 0, 0);
    return s;
}

// Where the sleeve's ink lies on screen, in millimetres from the sheet's
// corner (drawn at 20 pixels a millimetre); empty when nothing is drawn.
inline QRectF ScreenInkMm(TSheetFixture& s)
{
    s.Zoom = 2;
    const QRect px = NonWhiteBox(s.Render(false, 0, 0));
    return QRectF(px.left() / 20.0, px.top() / 20.0, px.width() / 20.0, px.height() / 20.0);
}

// A box of pixels in millimetres, at MmPerPx millimetres a pixel, the
// picture's corner lying at Origin.
inline QRectF BoxInMm(const QRect& box, double mmPerPx, QPointF origin = {})
{
    return QRectF(origin.x() + box.left() * mmPerPx, origin.y() + box.top() * mmPerPx, box.width() * mmPerPx,
                  box.height() * mmPerPx);
}

// Each edge of Got within Tolerance of the same edge of Expected.
inline void ExpectEdgesNear(const QRectF& got, const QRectF& expected, double tolerance = 0.2)
{
    EXPECT_NEAR(got.left(), expected.left(), tolerance);
    EXPECT_NEAR(got.top(), expected.top(), tolerance);
    EXPECT_NEAR(got.right(), expected.right(), tolerance);
    EXPECT_NEAR(got.bottom(), expected.bottom(), tolerance);
}

// A part of a printed page as pdftoppm rasterised it into a PNG file.
struct TRasterPart
{
    QString File;
    bool Finished = false; // pdftoppm ended within a minute
    QByteArray Errors;     // what pdftoppm complained of
};

// The part of a PDF file's page from (X, Y) millimetres off its corner,
// W x H millimetres, rasterised at Dpi (in grey unless Colour) into the PNG
// file page.png of Folder.
inline TRasterPart RasterPdfPart(const QString& pdf, const QString& folder, int dpi, const QRectF& part,
                                 bool colour = false)
{
    const double mm = 25.4 / dpi;
    QStringList args{QStringLiteral("-r"), QString::number(dpi)};
    if (!colour)
        args << QStringLiteral("-gray");
    args << QStringLiteral("-png") << QStringLiteral("-x") << QString::number(int(part.x() / mm))
         << QStringLiteral("-y") << QString::number(int(part.y() / mm)) << QStringLiteral("-W")
         << QString::number(int(part.width() / mm)) << QStringLiteral("-H") << QString::number(int(part.height() / mm))
         << QStringLiteral("-singlefile") << pdf << QDir(folder).filePath(QStringLiteral("page"));
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), args);
    TRasterPart result;
    result.Finished = raster.waitForFinished(60000);
    result.Errors = raster.readAllStandardError();
    result.File = QDir(folder).filePath(QStringLiteral("page.png"));
    return result;
}
