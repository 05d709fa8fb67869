// Every generated row of field values at extremes (document/FieldValueRanges.h:
// tables, line fields, area outlines, text fields and frames, each value
// alone at every extreme), read back through its record and drawn on an A4
// page at 300 dpi, range(0) 0 on a raster page, 1 on a PDF page. Reports
// the five slowest rows with their time and the peak memory of the worst.
// Goal: each row within 1 s and 500 MB. The same for every drawing record
// of a metafile with one value at every extreme (common/ExtremeMetafiles.h),
// played into an 80 x 50 mm place.
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "common/ExtremeMetafiles.h"
#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/FieldValueRanges.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The A4 page the read fields are placed on.
class TPageArea : public TFeldBereich
{
public:
    QRectF GetRect() const override { return Rect; }
    QRectF GetDrawRect() const override { return Rect; }
    QRectF GetContentRect() const override { return Rect; }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return 0; }
    int GetIndex() const override { return 0; }
    int GetImageIndex() const override { return 40; }
    QRectF Rect{0, 0, 2100, 2970};
};

void DrawAt300(TFeldBasis& Field, QPaintDevice& Device)
{
    QPainter Painter(&Device);
    const auto G = TMyGraphics::CreateForPrinter(&Painter, false);
    Field.Draw(*G);
}

struct TTimed
{
    double Ms, Mb;
    std::string Label;
};

// The label with the five slowest rows, the worst time and the highest peak.
void Report(benchmark::State& State, std::vector<TTimed>& Times, size_t Rows, bool ToPdf)
{
    std::sort(Times.begin(), Times.end(), [](const TTimed& A, const TTimed& B) { return A.Ms > B.Ms; });
    std::string Label = std::to_string(Rows) + " Zeilen" + (ToPdf ? " (PDF)" : "") + "; langsamste:";
    for (size_t I = 0; I < std::min<size_t>(5, Times.size()); ++I)
        Label += " [" + Times[I].Label + ": " + std::to_string(int(Times[I].Ms)) + " ms, " +
                 std::to_string(int(Times[I].Mb)) + " MB]";
    State.SetLabel(Label);
    if (!Times.empty()) {
        State.counters["worst_ms"] = Times.front().Ms;
        State.counters["peak_MB"] =
            std::max_element(Times.begin(), Times.end(), [](const TTimed& A, const TTimed& B) { return A.Mb < B.Mb; })->Mb;
    }
}

void BM_FieldValueWorstRows(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    std::vector<TTimed> Times;
    const std::vector<TFieldValueRow> Rows = FieldValueRows();
    TPageArea Area;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    Page.setDotsPerMeterX(11811);
    Page.setDotsPerMeterY(11811);
    for (auto _ : State) {
        Times.clear();
        for (const TFieldValueRow& Row : Rows) {
            PeakMegabytesSinceReset();
            QElapsedTimer Clock;
            Clock.start();
            const std::unique_ptr<TFeldBasis> Field = Row.Make();
            Field->SetBereich(&Area);
            if (ToPdf) {
                QPdfWriter Writer(Name);
                SetA4At300(Writer);
                DrawAt300(*Field, Writer);
            } else {
                Page.fill(Qt::white);
                DrawAt300(*Field, Page);
            }
            Times.push_back({double(Clock.nsecsElapsed()) / 1e6, PeakMegabytesSinceReset(), Row.Label});
        }
    }
    Report(State, Times, Rows.size(), ToPdf);
}
BENCHMARK(BM_FieldValueWorstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MetafileValueWorstRows(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    std::vector<TTimed> Times;
    const std::vector<ExtremeMetafiles::TRow> Rows = ExtremeMetafiles::Rows();
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    const QRectF Place(236, 236, 945, 591);
    size_t Count = 0;
    for (auto _ : State) {
        Times.clear();
        for (const ExtremeMetafiles::TRow& Row : Rows)
            for (const double V : ExtremeMetafiles::Extremes()) {
                const TGPMetafile Meta(Row.Make(V));
                PeakMegabytesSinceReset();
                QElapsedTimer Clock;
                Clock.start();
                if (ToPdf) {
                    QPdfWriter Writer(Name);
                    SetA4At300(Writer);
                    QPainter Painter(&Writer);
                    Meta.Play(Painter, Place);
                } else {
                    Page.fill(Qt::white);
                    QPainter Painter(&Page);
                    Meta.Play(Painter, Place);
                }
                Times.push_back({double(Clock.nsecsElapsed()) / 1e6, PeakMegabytesSinceReset(),
                                 Row.Name + " = " + std::to_string(V)});
            }
        Count = Times.size();
    }
    Report(State, Times, Count, ToPdf);
}
BENCHMARK(BM_MetafileValueWorstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitFills();
    RegisterStandardFeldKinds();
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    // three recordings for the recordings list of the text field
    CurrentMedium.AufnAnzahl = 3;
    for (int i = 0; i < 3; ++i)
        CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Titel %1").arg(i + 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
