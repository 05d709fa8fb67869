// Repainting the page view at 100 % zoom: an inlay card's outer side with
// 200 fields (100 area fields, 100 text fields) in a 1000 x 700 view, drawn
// the way the main window draws an area: cleared, clipped to the sheet
// shape, background, fields, fold marks and margin lines. Goal: at most
// 16 ms (median).
#include "document/BlattDrawing.h"
#include "document/TBlattInfo.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_RepaintBusyPage100(benchmark::State& state)
{
    TLayoutDocument doc;
    auto info = TBlattInfo::CreateForKind(skInlay);
    doc.Layout().ApplyBlattInfo(*info);
    TLayoutBereich* area = doc.Layout().GetBereich(skInlay, 3);
    TLayoutBereich* back = doc.Layout().GetBereich(skInlay, 1);
    back->GetFill().SetSolidColor(0xFFFFF0C0u);
    back->GetFill().Filled = true;
    TLayoutWindow view;
    view.SetPrinterPage(false);
    view.SetLogicalUnitsPerMM(10);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    view.SetUserPage(int(area->Height / 10), int(area->Width / 10), 0, 0);
    for (int i = 0; i < 200; ++i) {
        const float x = 80 + float(i % 10) * 130, y = 60 + float(i / 10) * 52;
        std::unique_ptr<TFeldBasis> feld;
        if (i % 2 == 0) {
            auto f = std::make_unique<TFeldFlaeche>(back, view.Preview(), x, y);
            f->Fuellung->Filled = true;
            f->Fuellung->SetSolidColor(0xFF000000u | quint32(i * 0x010305));
            f->LinieAn = i % 4 == 0;
            feld = std::move(f);
        } else {
            auto t = std::make_unique<TFeldText>(back, view.Preview(), x, y);
            t->SetText(QStringLiteral("Titel %1").arg(i));
            feld = std::move(t);
        }
        feld->PosX = x;
        feld->PosY = y;
        feld->Width = 120;
        feld->Height = 45;
        feld->SetAngle(float(i % 3) * 10);
        feld->UpdateGeometry();
        doc.Felder(skInlay).AddFeld(std::move(feld));
    }
    view.OnPaint = [&](TLayoutWindow*, QPainter& canvas) {
        TMyGraphics g(&canvas, false, false);
        g.Clear(0xFFE0FFFFu);
        area->DrawSheetShape(g, true);
        area->DrawBackground(g, 0);
        doc.Felder(skInlay).DrawFelder(g, area);
        DrawFoldMarks(*area, g);
        g.ResetClip();
        area->DrawMarginLines(g, false, false);
    };
    TPreview* preview = view.Preview();
    for (auto _ : state) {
        preview->InvalidatePage();
        preview->RenderPage();
        benchmark::DoNotOptimize(preview->GetPageCanvas().constBits());
    }
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE"))
        preview->GetPageCanvas().save(qEnvironmentVariable("MV_BENCH_PICTURE"));
}
BENCHMARK(BM_RepaintBusyPage100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
