// Repainting the page view at 100 % zoom: an inlay card's outer side in a
// 1000 x 700 view, drawn the way the main window draws an area: cleared,
// clipped to the sheet shape, background, fields, fold marks and margin
// lines.
//
// BM_RepaintBusyPage100: 200 fields, area and text fields in turn.
// BM_RepaintPage100/<kind>: 200 fields of one built kind and of all of them
// mixed, made as a drawn field is
// made. Goal: a full repaint under 50 ms (median) on one core.
// BM_RepaintAfterSelecting: the mixed page drawn once, then a field selected
// after another: the handles are marks over the page picture, the picture
// is not drawn again. Goal: under 16 ms (median).
//
// MV_BENCH_PICTURE=<file.png> saves the mixed page with the handles of one
// selected field.
#include "BenchPageView.h"
#include "document/BlattDrawing.h"
#include "document/FeldFactory.h"
#include "document/FieldHandles.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBasis.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The kinds of the mixed page, in turn.
constexpr int MixedKinds[] = {ftText,  ftSammel, ftBild,    ftFlaeche, ftForm,       ftLinie,
                               ftGrafik, ftRahmen, ftTabelle, ftShape,   ftStrichcode};

struct TBusyPage
{
    TLayoutDocument Doc;
    TLayoutWindow View;
    TLayoutBereich* Area = nullptr;
    TLayoutBereich* Back = nullptr;

    // Kind 0: area and text fields in turn; -1: every built kind in turn.
    explicit TBusyPage(int Kind)
    {
        Area = ShowInlayPage(Doc, View, 3);
        Back = Doc.Layout().GetBereich(skInlay, 1);
        Back->GetFill().SetSolidColor(0xFFFFF0C0u);
        Back->GetFill().Filled = true;
        for (int i = 0; i < 200; ++i) {
            const float x = 80 + float(i % 10) * 130, y = 60 + float(i / 10) * 52;
            std::unique_ptr<TFeldBasis> feld;
            if (Kind == 0 && i % 2 == 0) {
                auto f = std::make_unique<TFeldFlaeche>(Back, View.Preview(), x, y);
                f->Fuellung->Filled = true;
                f->Fuellung->SetSolidColor(0xFF000000u | quint32(i * 0x010305));
                f->LinieAn = i % 4 == 0;
                feld = std::move(f);
            } else if (Kind == 0) {
                auto t = std::make_unique<TFeldText>(Back, View.Preview(), x, y);
                t->SetText(QStringLiteral("Titel %1").arg(i));
                feld = std::move(t);
            } else {
                const int k = Kind > 0 ? Kind : MixedKinds[size_t(i) % std::size(MixedKinds)];
                feld = CreateNewFeld(k, Back, View.Preview(), x, y);
                if (auto* t = dynamic_cast<TFeldText*>(feld.get()))
                    t->SetText(QStringLiteral("Titel %1").arg(i));
            }
            feld->IsNew = false;
            feld->PosX = x;
            feld->PosY = y;
            feld->Width = 120;
            feld->Height = 45;
            feld->SetAngle(float(i % 3) * 10);
            feld->UpdateGeometry();
            Doc.Felder(skInlay).AddFeld(std::move(feld));
        }
        View.OnPaint = [this](TLayoutWindow*, QPainter& canvas) {
            TMyGraphics g(&canvas, false, false);
            g.Clear(0xFFE0FFFFu);
            Area->DrawSheetShape(g, true);
            Area->DrawBackground(g, 0);
            Doc.Felder(skInlay).DrawFelder(g, Area);
            DrawFoldMarks(*Area, g);
            g.ResetClip();
            Area->DrawMarginLines(g, false, false);
        };
    }

    TPreview* Preview() const { return View.Preview(); }
};

void BM_RepaintBusyPage100(benchmark::State& state)
{
    TBusyPage page(0);
    TPreview* preview = page.Preview();
    for (auto _ : state) {
        preview->InvalidatePage();
        preview->RenderPage();
        benchmark::DoNotOptimize(preview->GetPageCanvas().constBits());
    }
}
BENCHMARK(BM_RepaintBusyPage100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RepaintPage100(benchmark::State& state)
{
    const int kind = int(state.range(0));
    TBusyPage page(kind);
    state.SetLabel(kind == -1 ? "alle Arten" : FeldTypName(kind).toStdString());
    TPreview* preview = page.Preview();
    for (auto _ : state) {
        preview->InvalidatePage();
        preview->RenderPage();
        benchmark::DoNotOptimize(preview->GetPageCanvas().constBits());
    }
}
BENCHMARK(BM_RepaintPage100)
    ->Arg(ftText)
    ->Arg(ftSammel)
    ->Arg(ftBild)
    ->Arg(ftFlaeche)
    ->Arg(ftForm)
    ->Arg(ftLinie)
    ->Arg(ftGrafik)
    ->Arg(ftRahmen)
    ->Arg(ftTabelle)
    ->Arg(ftShape)
    ->Arg(ftStrichcode)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RepaintAfterSelecting(benchmark::State& state)
{
    TBusyPage page(-1);
    TPreview* preview = page.Preview();
    TFelder& list = page.Doc.Felder(skInlay);
    // The main window's marks: the handles of the one selected field.
    TFeldBasis* selected = nullptr;
    preview->OnMarks = [&](TPreview* sender, std::vector<TOverlayMark>& marks) {
        if (!selected)
            return;
        PlaceHandles(*selected, 1.0 / sender->PageMapping().m11());
        const QTransform map = sender->PageMapping();
        for (const TRect& r : selected->HandleRects) {
            if (r == NoHandleRect)
                continue;
            TOverlayMark m;
            m.Solid = true;
            m.Color = Qt::black;
            m.Rect = map.mapRect(QRectF(r.ToQRect())).toRect();
            marks.push_back(m);
            m.Kind = TOverlayMark::mkBox;
            m.Rect = m.Rect.adjusted(3, 3, -3, -3);
            marks.push_back(m);
        }
    };
    preview->repaint();
    int next = 0;
    for (auto _ : state) {
        selected = list.Items(next);
        next = (next + 37) % list.Count();
        preview->repaint();
    }
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE"))
        preview->grab().save(qEnvironmentVariable("MV_BENCH_PICTURE"));
}
BENCHMARK(BM_RepaintAfterSelecting)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterStandardFeldKinds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
