// A graphic field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the page holds the metafile as vector
// paths, not as a picture (pdftocairo turns the page into SVG, pdfimages
// lists its pictures), and the drawing fills the stretched field where the
// layout puts it.
#include "CupsTestSupport.h"

#include "common/TestSupport.h"
#include "document/TFeldGrafik.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray RunTool(const QString& Tool, const QStringList& Args)
{
    QProcess P;
    P.start(Tool, Args);
    P.waitForFinished(60000);
    return P.readAllStandardOutput();
}

} // namespace

TEST(CupsGrafikField, APrintedGraphicFieldIsVectorPathsWhereTheLayoutPutsIt)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdftocairo") || !HaveTool("pdfimages"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("poppler-utils missing");
    QFile Source(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));

    // 60 x 45 mm, 30 mm from the corner, the metafile stretched into it.
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    TFeldGrafik feld(&area, nullptr, 300, 300);
    feld.Stretch = true;
    feld.Data = Source.readAll();
    PlaceFeld(feld, 300, 300, 600, 450);
    const QString pdf = PrintedPdf(queue, QStringLiteral("Grafik"), [&](TMyGraphics& g, int) { feld.Draw(g); });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";

    QTemporaryDir dir;
    // Vector paths and no picture on the page.
    RunTool(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), pdf, dir.filePath(QStringLiteral("page.svg"))});
    QFile svg(dir.filePath(QStringLiteral("page.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray Svg = svg.readAll();
    EXPECT_GE(Svg.count("<path"), 5);
    EXPECT_EQ(Svg.count("<image"), 0);
    const QByteArray Images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_LE(Images.count('\n'), 2) << Images.toStdString(); // the two header lines only

    // The drawing's extent from 20 to 100 mm across and down, at 600 dpi.
    const double mm = 25.4 / 600;
    const QImage page(RasterPdfPart(pdf, dir.path(), 600, QRectF(20, 20, 80, 80)).File);
    QFile::remove(pdf);
    ASSERT_FALSE(page.isNull());
    auto Inked = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) > 128 && qGray(p) < 240)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    const QRect box = Inked(page);
    ASSERT_FALSE(box.isEmpty());
    // Where the drawing lies inside its own frame, drawn at the same scale:
    // the printed drawing lies there inside the field.
    const TGPMetafile meta(feld.Data);
    const QRect own = Inked(meta.Render(int(60 / mm), int(45 / mm)));
    ASSERT_FALSE(own.isEmpty());
    ExpectEdgesNear(BoxInMm(box, mm, {20, 20}), BoxInMm(own, mm, {30, 30}));
    // and it fills most of the field
    EXPECT_GT(box.width() * mm, 55);
    EXPECT_GT(box.height() * mm, 40);
    if (!qEnvironmentVariableIsEmpty("MV_SCREENSHOT_DIR"))
        page.save(qEnvironmentVariable("MV_SCREENSHOT_DIR") + QStringLiteral("/graphic-field-printed.png"));
}
