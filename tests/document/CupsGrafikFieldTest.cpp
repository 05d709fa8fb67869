// A graphic field printed through the CUPS PDF queue of the private
// scheduler that scripts/test runs: the page holds the metafile as vector
// paths, not as a picture (pdftocairo turns the page into SVG, pdfimages
// lists its pictures), and the drawing fills the stretched field where the
// layout puts it.
#include "CupsTestSupport.h"

#include "common/FarMetafiles.h"
#include "common/PixelSupport.h"
#include "common/TestSupport.h"
#include "document/TFeldGrafik.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QFile>
#include <QFileInfo>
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

// Graphic fields whose metafiles reach far beyond any page, printed as one
// page: each draws its near part where the layout puts it, the page is a
// small file, and it is rasterised in moments.
TEST(CupsGrafikField, RecordsReachingFarBeyondThePagePrintTheirNearPart)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("poppler-utils missing");
    // Fields of 40 x 30 mm in rows of four, 10 mm apart, from (10, 10) mm.
    const std::vector<FarMetafiles::TCase> Cases = FarMetafiles::Cases();
    TTestBereich area(0, 0, QRectF(0, 0, 2000, 2800));
    std::vector<std::unique_ptr<TFeldGrafik>> Fields;
    const auto Corner = [](size_t I) { return QPointF(10 + 50 * double(I % 4), 10 + 40 * double(I / 4)); };
    for (size_t I = 0; I < Cases.size(); ++I) {
        auto feld = std::make_unique<TFeldGrafik>(&area, nullptr, 0, 0);
        feld->Stretch = true;
        feld->Data = Cases[I].Bytes;
        PlaceFeld(*feld, float(Corner(I).x() * 10), float(Corner(I).y() * 10), 400, 300);
        Fields.push_back(std::move(feld));
    }
    const QString pdf = PrintedPdf(queue, QStringLiteral("GrafikFern"), [&](TMyGraphics& g, int) {
        for (const auto& feld : Fields)
            feld->Draw(g);
    });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    EXPECT_LT(QFileInfo(pdf).size(), 1024 * 1024);
    QTemporaryDir dir;
    const TRasterPart part = RasterPdfPart(pdf, dir.path(), 100, QRectF(0, 0, 210, 200), true);
    QFile::remove(pdf);
    ASSERT_TRUE(part.Finished);
    const QImage page(part.File);
    ASSERT_FALSE(page.isNull());
    const double px = 100 / 25.4; // pixels a millimetre
    for (size_t I = 0; I < Cases.size(); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        // The drawing's 400 x 300 pixels lie on the field's 40 x 30 mm.
        const auto At = [&](QPoint P) {
            return QPoint(int((Corner(I).x() + (P.x() + 0.5) / 10) * px), int((Corner(I).y() + (P.y() + 0.5) / 10) * px));
        };
        EXPECT_LT(ColorDistance(page.pixel(At(Cases[I].Inside)), Cases[I].Colour.rgba()), 60);
        if (Cases[I].Outside.x() >= 0) {
            EXPECT_LT(ColorDistance(page.pixel(At(Cases[I].Outside)), 0xFFFFFFFFu), 60);
        }
    }
}
