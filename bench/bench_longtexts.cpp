// A form field and a text field of 60 x 30 mm holding a text of a million
// characters (words and line breaks), on an A4 page at 100 % (96 dpi): the
// first paint and a repaint of the same field. Goal: a repaint within 50 ms
// after the first paint.
#include "BenchMain.h"
#include "BenchPage.h"
#include "document/TFeldForm.h"
#include "document/TFeldText.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

TBenchPage Area;

QString LongText()
{
    const QString words = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n");
    return words.repeated(1000000 / int(words.size()) + 1).left(1000000);
}

std::unique_ptr<TFeldTextBasis> Field(int kind)
{
    std::unique_ptr<TFeldTextBasis> f;
    if (kind == 0)
        f = std::make_unique<TFeldForm>(&Area, nullptr, 300, 400);
    else
        f = std::make_unique<TFeldText>(&Area, nullptr, 300, 400);
    f->PosX = 300;
    f->PosY = 400;
    f->Width = 600;
    f->Height = 300;
    f->SetText(LongText());
    f->UpdateGeometry();
    return f;
}

void Paint(TFeldTextBasis& f, QImage& page)
{
    TMyGraphics g(&page, false, false);
    g.Scale = 0.1f;
    g.ScaleTransform(96.0f / 254, 96.0f / 254);
    f.Draw(g);
}

// range(0): 0 a form field, 1 a text field; range(1): 0 the first paint of
// a new field, 1 a repaint.
void BM_LongTextField(benchmark::State& state)
{
    const bool repaint = state.range(1) != 0;
    state.SetLabel(std::string(state.range(0) == 0 ? "Form" : "Textfeld") + ", 1 MB Text, " +
                   (repaint ? "erneut" : "erstes Mal"));
    QImage page(794, 1123, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    auto f = Field(int(state.range(0)));
    if (repaint)
        Paint(*f, page);
    for (auto _ : state) {
        if (!repaint) {
            state.PauseTiming();
            f = Field(int(state.range(0)));
            state.ResumeTiming();
        }
        Paint(*f, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_LongTextField)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithProgramFonts(argc, argv);
}
