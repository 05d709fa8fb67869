// Drawing an A4 sheet of two disc labels with 50 fields each (25 area
// fields, 25 text fields) at 300 dpi, as printing draws it. Goal: under
// 100 ms.
#include "BenchMain.h"
#include "document/BlattDrawing.h"
#include "document/FeldFactory.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Builds the document, its 50 fields and the image once, before the timing loop, so the reported
// time covers only clearing the image, setting up the graphics object and drawing the sheet items.
void BM_DrawLabelSheet300dpi(benchmark::State& state)
{
    TLayoutDocument doc;
    auto info = TBlattInfo::CreateForKind(skLabel);
    doc.Layout().ApplyBlattInfo(*info);
    TLayoutBereich* label = doc.Layout().GetBereich(skLabel, 0);
    label->GetFill().SetSolidColor(0xFFFFF0C0u);
    label->GetFill().Filled = true;
    TBlattLinien lines(skLabel);
    lines.CutLinesOn = true;
    for (int i = 0; i < 50; ++i) {
        // Five columns by ten rows; the integer division i / 5 picks the row. For i = 7 this gives
        // x = 150 + 2 * 170 = 490 and y = 150 + 1 * 85 = 235. With fields of 160 x 75, the steps
        // leave a gap of 10 between unturned neighbours.
        const float x = 150 + float(i % 5) * 170, y = 150 + float(i / 5) * 85;
        std::unique_ptr<TFeldBasis> feld;
        if (i % 2 == 0) {
            auto area = std::make_unique<TFeldFlaeche>(label, nullptr, x, y);
            // Only even i get here, so the lines are on for i = 0, 4, ... 48, which is 13 of the
            // 25 area fields.
            area->LinieAn = i % 4 == 0;
            feld = std::move(area);
        } else {
            auto text = std::make_unique<TFeldText>(label, nullptr, x, y);
            text->SetText(QStringLiteral("Titel %1").arg(i));
            feld = std::move(text);
        }
        feld->PosX = x;
        feld->PosY = y;
        feld->Width = 160;
        feld->Height = 75;
        // Cycles through 0, 15 and 30 degrees, so turned fields are part of the measured load.
        feld->SetAngle(float(i % 3) * 15);
        feld->UpdateGeometry();
        doc.Felder(skLabel).AddFeld(std::move(feld));
    }
    // A4 at 300 dpi
    QImage image(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clears the previous pass, so that each iteration draws onto the same white page; this
        // cost is part of the measured time.
        image.fill(Qt::white);
        TMyGraphics g(&image, false, false);
        g.SetDeviceResolution(300, 300);
        g.Scale = 0.1f;
        g.SetPageScale(0.1f);
        for (int position = 0; position < info->ItemCount(); ++position)
            info->DrawItem(g, doc, lines, false, 0, position);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawLabelSheet300dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
