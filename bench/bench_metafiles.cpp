// Painting a graphic field whose metafile is a LibreOffice drawing of
// gradients (some hundred polygons), 150 x 110 mm on an A4 page, at 100 %
// zoom on screen (96 dpi) and at 300 dpi. Goal: a repaint of the field at
// the same zoom, which shows the picture played before, within 5 ms
// (median of five) on one core. Reference, in the same run: the first
// paint of a new field, which parses and plays the records.
// MV_BENCH_EMF names another metafile to paint instead.
//
// The first paint of the same field holding a metafile whose records reach
// far beyond any page (a polygon with one point near the 32-bit limit, and
// every record kind of tests/common/FarMetafiles.h in turn), on screen, at
// 300 dpi and into a PDF. Goal: like the first paint of the drawing above,
// well under 100 ms. So is the first paint of an ellipse stroked with a
// pen a thousand kilometres wide.
#include "../tests/common/FarMetafiles.h"
#include "BenchMain.h"
#include "BenchPage.h"
#include "document/TFeldGrafik.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

TBenchPage Area;

QByteArray Drawing()
{
    QFile file(qEnvironmentVariableIsSet("MV_BENCH_EMF")
                   ? qEnvironmentVariable("MV_BENCH_EMF")
                   : QStringLiteral(MV_TEST_DATA "/metafiles/libreoffice-gradclip.emf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<TFeldGrafik> Field(const QByteArray& data)
{
    auto f = std::make_unique<TFeldGrafik>(&Area, nullptr, 300, 400);
    f->PosX = 300;
    f->PosY = 400;
    f->Width = 1500;
    f->Height = 1100;
    f->Stretch = true;
    f->Data = data;
    f->UpdateGeometry();
    return f;
}

void Paint(TFeldGrafik& f, QImage& page, float dpi)
{
    TMyGraphics g(&page, false, false);
    g.Scale = 0.1f;
    g.ScaleTransform(dpi / 254, dpi / 254);
    f.Draw(g);
}

// range(0): dots per inch; range(1): 0 the first paint of a new field,
// 1 a repaint.
void BM_GraphicFieldPaint(benchmark::State& state)
{
    const QByteArray data = Drawing();
    if (data.isEmpty()) {
        state.SkipWithError("metafile fixture missing");
        return;
    }
    const float dpi = float(state.range(0));
    const bool repaint = state.range(1) != 0;
    state.SetLabel(std::to_string(int(dpi)) + " dpi, " + (repaint ? "erneut" : "erstes Mal"));
    QImage page(int(2100 * dpi / 254), int(2970 * dpi / 254), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    auto f = Field(data);
    if (repaint)
        Paint(*f, page, dpi);
    for (auto _ : state) {
        if (!repaint)
            f = Field(data);
        Paint(*f, page, dpi);
        benchmark::DoNotOptimize(page.constBits());
    }
    if (repaint && !f->DrewPlayedMetafile())
        state.SkipWithError("the repaint played the metafile again");
}
BENCHMARK(BM_GraphicFieldPaint)
    ->Args({96, 0})
    ->Args({96, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// range(0): dots per inch, 0 a PDF page; range(1): 0 the polygon with one
// far point, 1 every far record kind one after the other.
void BM_GraphicFieldFarRecords(benchmark::State& state)
{
    const float dpi = float(state.range(0));
    std::vector<QByteArray> drawings;
    if (state.range(1) == 0)
        drawings.push_back(FarMetafiles::PolygonWithOneFarPoint());
    else
        for (const FarMetafiles::TCase& c : FarMetafiles::Cases())
            drawings.push_back(c.Bytes);
    state.SetLabel((dpi > 0 ? std::to_string(int(dpi)) + " dpi" : std::string("PDF")) +
                   (state.range(1) == 0 ? ", Vieleck mit fernem Punkt" : ", alle fernen Datensätze"));
    if (dpi > 0) {
        QImage page(int(2100 * dpi / 254), int(2970 * dpi / 254), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        for (auto _ : state) {
            for (const QByteArray& data : drawings) {
                auto f = Field(data);
                Paint(*f, page, dpi);
            }
            benchmark::DoNotOptimize(page.constBits());
        }
        return;
    }
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setResolution(254);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF());
        {
            TMyGraphics g(&pdf, false, false);
            g.SetDeviceResolution(254, 254);
            g.Scale = 0.1f;
            g.SetPageScale(0.1f);
            for (const QByteArray& data : drawings) {
                auto f = Field(data);
                f->Draw(g);
            }
        }
        benchmark::DoNotOptimize(out.data().size());
    }
}
BENCHMARK(BM_GraphicFieldFarRecords)
    ->Args({96, 0})
    ->Args({300, 0})
    ->Args({0, 0})
    ->Args({96, 1})
    ->Args({300, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first paint of the field holding an ellipse stroked with a pen a
// thousand kilometres wide (range(1) 1: dashed), which covers the whole
// drawing, at range(0) dots per inch. Goal: like the far records, well
// under 100 ms.
void BM_GraphicFieldWidePen(benchmark::State& state)
{
    const float dpi = float(state.range(0));
    const bool dashed = state.range(1) != 0;
    state.SetLabel(std::to_string(int(dpi)) + " dpi, Stift 1e9 breit" + (dashed ? ", gestrichelt" : ""));
    const QByteArray data = FarMetafiles::WidePenEllipse(dashed ? U_PS_DASH : U_PS_SOLID);
    QImage page(int(2100 * dpi / 254), int(2970 * dpi / 254), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    for (auto _ : state) {
        auto f = Field(data);
        Paint(*f, page, dpi);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_GraphicFieldWidePen)
    ->ArgsProduct({{96, 300}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithProgramFonts(argc, argv);
}
