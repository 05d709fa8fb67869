// Redrawing table fields at 100 % zoom (96 dpi, as the page view draws an
// A4 page), the way the live preview of the table dialog redraws the field
// on every change: a table of fixed contents with N x N cells (10, 20, 30,
// 50), the new table's fills, lines and head row, a two-digit text in every
// cell, filling a field of 190 x 270 mm. Goal: the 50 x 50 table within
// 50 ms (median of five) on one core. Reference: the same field as an
// empty table of one column.
//
// BM_TableEffects100: the 50 x 50 table with everything the dialog adds to
// each cell: cell shadow, a raised cell frame, column fills over the whole
// column with their heads, the head fill over the whole row; also turned
// by 30 degrees. Goal: the turned row within 100 ms.
//
// BM_TableTexts100 and BM_TableTextsPdf: tables of 50 x 50 and 100 x 100
// cells that each hold a German text of 300 characters (long compound
// words), wrapped, with automatic row heights: redrawn at 100 % and printed
// into a PDF page at 254 dpi (one pixel per 0.1 mm, as the printer's page
// is set up). Goals: each redraw within 50 ms, each print within 1 s.
//
// BM_TableLongTextsAutoWidth and BM_TableTurned300: automatic column
// widths over cells of long texts, and a turned table at 300 dpi.
#include "BenchMain.h"
#include "BenchPage.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TTabSpalte.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

TBenchPage Area;

std::unique_ptr<TMVL_FeldTabelle> Table(int n)
{
    auto f = std::make_unique<TMVL_FeldTabelle>(&Area, nullptr, 100, 100);
    f->PosX = 100;
    f->PosY = 100;
    f->Width = 1900;
    f->Height = 2700;
    f->UpdateGeometry();
    if (n == 0)
        return f;
    while (f->GetSpaltenCount() < n)
        f->AddSpalte();
    for (int i = 0; i < n; ++i) {
        f->GetSpalte(i).WidthMode = twmRelative;
        f->GetSpalte(i).RelativeWidth = 0;
        f->GetSpalte(i).Caption = QString::number(i + 1);
    }
    f->FixedContent = true;
    f->RowCount = n;
    f->RowHeightAuto = false;
    f->RowHeightFixed = 2600.0f / float(n) - 10;
    f->Cells.assign(size_t(n), QStringList());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            f->Cells[size_t(i)].append(QString::number((i * 7 + j * 3) % 100));
    return f;
}

// A German text of 300 characters for cell (I, J): long compound words,
// each cell starting at another word.
QString CellText(int I, int J)
{
    static const QStringList Words = {
        QStringLiteral("Donaudampfschifffahrtsgesellschaft"), QStringLiteral("Rindfleischetikettierung"),
        QStringLiteral("Grundstücksverkehrsgenehmigungszuständigkeit"), QStringLiteral("und"),
        QStringLiteral("Kraftfahrzeughaftpflichtversicherung"), QStringLiteral("für"),
        QStringLiteral("Bezirksschornsteinfegermeister"), QStringLiteral("mit"),
        QStringLiteral("Aufmerksamkeitsdefizitsyndrom"), QStringLiteral("Straßenbahnhaltestelle"),
        QStringLiteral("Überschallflugzeug"), QStringLiteral("Eichhörnchen"), QStringLiteral("Zuckerwatte")};
    QString Text;
    for (int K = (I * 7 + J * 3) % int(Words.size()); Text.size() < 300; K = (K + 1) % int(Words.size()))
        Text += Words[K] + u' ';
    Text.truncate(300);
    return Text;
}

// An N x N table of the 300-character texts, wrapped, with automatic row
// heights, in the field of Table.
std::unique_ptr<TMVL_FeldTabelle> TextTable(int n)
{
    auto f = Table(n);
    f->RowHeightAuto = true;
    for (int i = 0; i < n; ++i) {
        f->GetSpalte(i).WordWrap = true;
        for (int j = 0; j < n; ++j)
            f->Cells[size_t(i)][j] = CellText(i, j);
    }
    return f;
}

// Draws the table on an A4 page at 100 % (96 dpi) as often as the state
// asks; the last picture drawn.
QImage Redraw(benchmark::State& state, TMVL_FeldTabelle& f)
{
    QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        TMyGraphics g(&image, false, false);
        g.Scale = 0.1f;
        g.ScaleTransform(96.0f / 254, 96.0f / 254);
        f.Draw(g);
        benchmark::DoNotOptimize(image.constBits());
    }
    return image;
}

void BM_TableRedraw100(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto f = Table(n);
    state.SetLabel(n == 0 ? "leere Tabelle" : std::to_string(n) + " x " + std::to_string(n));
    const QImage image = Redraw(state, *f);
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE") && n == 50)
        image.save(qEnvironmentVariable("MV_BENCH_PICTURE"));
}
BENCHMARK(BM_TableRedraw100)
    ->Arg(0)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TableEffects100(benchmark::State& state)
{
    auto f = Table(50);
    const bool turned = state.range(0) != 0;
    state.SetLabel(turned ? "50 x 50, alle Effekte, gedreht" : "50 x 50, alle Effekte");
    f->CellShadow = true;
    f->CellFrame = tcfRaised;
    f->HeadFillWholeRow = true;
    for (int i = 0; i < f->GetSpaltenCount(); ++i) {
        f->GetSpalte(i).FillWholeColumn = true;
        f->GetSpalte(i).FillHead = i % 2 == 0;
    }
    if (turned)
        f->SetAngle(30);
    const QImage image = Redraw(state, *f);
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE")) {
        QString path = qEnvironmentVariable("MV_BENCH_PICTURE");
        path.insert(path.lastIndexOf(u'.') < 0 ? path.size() : path.lastIndexOf(u'.'),
                    turned ? QStringLiteral("-effekte-gedreht") : QStringLiteral("-effekte"));
        image.save(path);
    }
}
BENCHMARK(BM_TableEffects100)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TableTexts100(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto f = TextTable(n);
    state.SetLabel(std::to_string(n) + " x " + std::to_string(n) + ", Texte mit 300 Zeichen");
    const QImage image = Redraw(state, *f);
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE")) {
        QString path = qEnvironmentVariable("MV_BENCH_PICTURE");
        path.insert(path.lastIndexOf(u'.') < 0 ? path.size() : path.lastIndexOf(u'.'),
                    QStringLiteral("-texte-%1").arg(n));
        image.save(path);
    }
}
BENCHMARK(BM_TableTexts100)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TableTextsPdf(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto f = TextTable(n);
    state.SetLabel(std::to_string(n) + " x " + std::to_string(n) + ", Texte mit 300 Zeichen, PDF");
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setResolution(254);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            const auto g = TMyGraphics::CreateForPrinter(&painter, false);
            f->Draw(*g);
        }
        bytes = pdf.size();
    }
    state.counters["PDF-Bytes"] = double(bytes);
}
BENCHMARK(BM_TableTextsPdf)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Tables with automatic column widths whose cells hold long texts: 10 x 10
// cells of 100,000 characters and 3 x 3 cells of a million, the first paint
// at 100 %. Goal: each within 1 s.
void BM_TableLongTextsAutoWidth(benchmark::State& state)
{
    const int n = int(state.range(0));
    const int chars = int(state.range(1));
    state.SetLabel(std::to_string(n) + " x " + std::to_string(n) + ", automatische Breiten, Zellen mit " +
                   std::to_string(chars) + " Zeichen");
    const QString long_text = CellText(0, 0).repeated(chars / 300 + 1).left(chars);
    for (auto _ : state) {
        state.PauseTiming();
        auto f = Table(n);
        for (int i = 0; i < n; ++i) {
            f->GetSpalte(i).WidthMode = twmAuto;
            f->GetSpalte(i).WordWrap = true;
            for (int j = 0; j < n; ++j)
                f->Cells[size_t(i)][j] = long_text;
        }
        state.ResumeTiming();
        QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics g(&image, false, false);
        g.Scale = 0.1f;
        g.ScaleTransform(96.0f / 254, 96.0f / 254);
        f->Draw(g);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TableLongTextsAutoWidth)
    ->Args({10, 100000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The 100 x 100 table of two-digit texts turned by 30 degrees on a raster
// page at 300 dpi. Goal: within 1 s.
void BM_TableTurned300(benchmark::State& state)
{
    auto f = Table(100);
    f->SetAngle(30);
    state.SetLabel("100 x 100, gedreht, 300 dpi");
    QImage image(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        TMyGraphics g(&image, false, false);
        g.Scale = 0.1f;
        g.ScaleTransform(300.0f / 254, 300.0f / 254);
        f->Draw(g);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TableTurned300)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithProgramFonts(argc, argv);
}
