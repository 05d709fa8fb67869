// Each pattern kind, and each tile shape, filling an A4 page at 300 dpi
// (2480 x 3508 pixels; the pattern sees the page in tenths of a millimetre)
// with its default settings. Goal: every kind under 50 ms for the page.
// BM_ReferenceGradientPage, in the same run, shows the machine's speed at
// that moment: the page cleared and filled with one gradient by Qt.
// Kinds that draw from a prepared tile (threads, gingham, tartan, rhombus)
// are measured drawing; their tile is built once when they are made.
//
// Worst records: every kind with each extreme value its record can hold
// (lengths and radii of 1e30, counts of INT_MAX, sizes of a hair's breadth,
// of 0, -1 and no number, negative spacings) drawn into an 80 x 50 mm field
// at 300 dpi, with its own paints and over a layer. Goal: every one under
// 200 ms. BM_WorstRecordPage: the same records filling an A4 page at
// 300 dpi. Goal: every one under 1 s.
//
// MV_BENCH_PICTURE=<folder/prefix> saves each page drawn as
// <prefix><label>.png.
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "fills/FillsStartup.h"
#include "fills/PatternRanges.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"
#include "platform/gdiplus/TGPGraphics.h"

#include "foundation/stream/TypedStream.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QPdfWriter>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

void SavePage(const std::string& Label)
{
    if (qEnvironmentVariableIsSet("MV_BENCH_PICTURE"))
        Page().save(qEnvironmentVariable("MV_BENCH_PICTURE") + QString::fromStdString(Label) + QStringLiteral(".png"));
}

void FillPage(benchmark::State& State, TPatternBasic& Pattern)
{
    // A4 in tenths of a millimetre.
    const TGPRectF Rect(0, 0, 2100, 2970);
    for (auto _ : State) {
        Page().fill(Qt::white);
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        Pattern.Draw(G, Rect);
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}

const std::vector<std::pair<const char*, std::function<TPatternPtr()>>>& Kinds()
{
    static const std::vector<std::pair<const char*, std::function<TPatternPtr()>>> List = {
        {"Blumen", [] { return TPatternPtr(new TPatternFlower); }},
        {"Sterne", [] { return TPatternPtr(new TPatternStar); }},
        {"Kreise", [] { return TPatternPtr(new TPatternCircles); }},
        {"Strahlen", [] { return TPatternPtr(new TPatternRays); }},
        {"Streifen", [] { return TPatternPtr(new TPatternStripes); }},
        {"Fäden", [] { return TPatternPtr(new TPatternThreads); }},
        {"Vichy", [] { return TPatternPtr(new TPatternVichy); }},
        {"Tartan", [] { return TPatternPtr(new TPatternTartan); }},
        {"Rechtecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileRechteck()).release()); }},
        {"Rauten", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileRaute()).release()); }},
        {"Sechsecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileSechseck()).release()); }},
        {"Achtecke", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileAchteck()).release()); }},
        {"Ellenbogen", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileEllenbogen()).release()); }},
        {"Parkett", [] { return TPatternPtr(TPatternTiles::CreateWithTile(TPatternTileParkett()).release()); }},
    };
    return List;
}

void BM_Pattern(benchmark::State& State)
{
    const auto& Kind = Kinds()[size_t(State.range(0))];
    State.SetLabel(Kind.first);
    TPatternPtr Pattern = Kind.second();
    FillPage(State, *Pattern);
    SavePage(Kind.first);
}
BENCHMARK(BM_Pattern)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

// The reference beside the kinds, run with them: the page cleared and
// filled with one diagonal gradient of two colours by Qt's own painter, the
// least a pattern that paints the whole page pays.
void BM_ReferenceGradientPage(benchmark::State& State)
{
    QLinearGradient Gradient(0, 0, 60, 60);
    Gradient.setColorAt(0, QColor(0, 0, 255));
    Gradient.setColorAt(1, QColor(0, 255, 255));
    Gradient.setSpread(QGradient::RepeatSpread);
    for (auto _ : State) {
        Page().fill(Qt::white);
        QPainter Painter(&Page());
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.fillRect(Page().rect(), Gradient);
        Painter.end();
        benchmark::DoNotOptimize(Page().constBits());
    }
    State.SetItemsProcessed(State.iterations() * PageW * PageH);
}
BENCHMARK(BM_ReferenceGradientPage)->Unit(benchmark::kMillisecond);

// Stripes at 0, 45 and 90 degrees, with the default gradient paint and
// with a plain colour.
void BM_StripesAngle(benchmark::State& State)
{
    TPatternStripes Stripes;
    Stripes.Angle = float(State.range(0));
    if (State.range(1) != 0)
        Stripes.GetStripe(0)->Paint = TPatternFill::CreateColor(0xFF0000FF);
    State.SetLabel(State.range(1) != 0 ? "Farbe" : "Verlauf");
    FillPage(State, Stripes);
}
BENCHMARK(BM_StripesAngle)->ArgsProduct({{0, 45, 90}, {0, 1}})->Unit(benchmark::kMillisecond);

template <class T>
std::function<TPatternPtr()> With(std::function<void(T&)> Change)
{
    return [Change] {
        auto P = std::make_unique<T>();
        Change(*P);
        return TPatternPtr(P.release());
    };
}

template <class T>
std::function<TPatternPtr()> WithTile(std::function<void(T&)> Change)
{
    return [Change] {
        auto Tile = std::make_unique<T>();
        Change(*Tile);
        Tile->PrepareTexture();
        auto P = std::make_unique<TPatternTiles>();
        P->Tile = std::move(Tile);
        return TPatternPtr(P.release());
    };
}

constexpr float Huge = 1e30f, Hair = 1e-30f;

// The record of a tartan of 300 bands of 1.3 mm, each with 300 stripes of
// 0.1 mm.
QByteArray ManyBandTartanRecord()
{
    TPatternTartan T;
    T.Bands.clear();
    for (int B = 0; B < 300; ++B) {
        auto Band = std::make_unique<TPatternTartanBand>(0x90000000u | ARGB(B * 0x010305));
        Band->Width = 13;
        Band->Overlap = 0;
        Band->ClearStripes();
        for (int S = 0; S < 300; ++S) {
            auto Stripe = std::make_unique<TPatternTartanStripe>(0x90FFFFFFu);
            Stripe->Position = float(S) / 300;
            Band->AddStripe(std::move(Stripe));
        }
        T.AddBand(std::move(Band));
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    {
        TWriter Writer(Buffer);
        T.WriteTo(Writer);
    }
    return Bytes;
}

// The pattern of a record, read as a document reads it.
TPatternPtr ReadRecord(QByteArray Bytes)
{
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TReader Reader(Buffer);
    return TPatternBasic::ReadPattern(Reader);
}

const std::vector<std::pair<const char*, std::function<TPatternPtr()>>>& WorstRecords()
{
    static const std::vector<std::pair<const char*, std::function<TPatternPtr()>>> List = {
        {"Blumen: Zentrum 1e30", With<TPatternFlower>([](auto& P) { P.CentreRadius = Huge; })},
        {"Blumen: Blätter 1e30", With<TPatternFlower>([](auto& P) { P.PetalLength = P.PetalWidth = Huge; })},
        {"Blumen: Abstand -1e30", With<TPatternFlower>([](auto& P) { P.RingDistance = -Huge; })},
        {"Blumen: Anzahl INT_MAX", With<TPatternFlower>([](auto& P) { P.RingCount = INT_MAX; })},
        {"Blumen: Anzahl INT_MAX, Blattbreite INT_MAX", With<TPatternFlower>([](auto& P) {
             P.RingCount = INT_MAX;
             P.PetalWidth = float(INT_MAX);
         })},
        {"Blumen: Haarbreite",
         With<TPatternFlower>([](auto& P) { P.CentreRadius = P.RingDistance = P.PetalLength = P.PetalWidth = Hair; })},
        {"Blumen: Rasterabstand -Element", With<TPatternFlower>([](auto& P) { P.SpacingX = P.SpacingY = -123.99f; })},
        {"Blumen: Rasterabstand -Element + 4",
         With<TPatternFlower>([](auto& P) { P.SpacingX = P.SpacingY = -(2 * (P.CentreRadius + P.RingDistance + P.PetalLength) - 4); })},
        {"Blumen: Zwerge", With<TPatternFlower>([](auto& P) { P.CentreRadius = P.RingDistance = P.PetalLength = P.PetalWidth = 1; })},
        {"Kreise: Zwerge", With<TPatternCircles>([](auto& P) { P.CentreRadius = 2; P.RingDistance = P.SatelliteRadius = 1; })},
        {"Kreise: Zwerge bunt", With<TPatternCircles>([](auto& P) {
             P.CentreRadius = 2;
             P.RingDistance = P.SatelliteRadius = 1;
             P.EachOwnColour = true;
             P.RingPaint = TPatternFill::CreateColor(0xFF0000FF);
             P.RingPaint->AddColor(0xFFFF0000);
             P.RingPaint->AddColor(0xFF00FF00);
         })},
        {"Blumen: kegelförmig", With<TPatternFlower>([](auto& P) { P.RingPaint->Blend.Mode = P.CentrePaint->Blend.Mode = bfConic; })},
        {"Kreise: Satelliten 1e30", With<TPatternCircles>([](auto& P) { P.SatelliteRadius = Huge; })},
        {"Kreise: Anzahl INT_MAX", With<TPatternCircles>([](auto& P) { P.RingCount = INT_MAX; })},
        {"Kreise: Versatz 1e30", With<TPatternCircles>([](auto& P) { P.OffsetX = P.OffsetY = -Huge; })},
        {"Sterne: Radius 1e30", With<TPatternStar>([](auto& P) { P.SetRadius(Huge); })},
        {"Sterne: Wölbung -1e30", With<TPatternStar>([](auto& P) { P.SetConcavity(-Huge); })},
        {"Sterne: Ecken 360", With<TPatternStar>([](auto& P) { P.SetCorners(360); })},
        {"Sterne: Haarbreite", With<TPatternStar>([](auto& P) { P.SetRadius(Hair); })},
        {"Sterne: Zwerge", With<TPatternStar>([](auto& P) { P.SetRadius(2); })},
        {"Strahlen: Länge 1e30", With<TPatternRays>([](auto& P) { P.RayEnd = Huge; P.RayLine.Visible = true; })},
        {"Strahlen: Zentrum 1e6", With<TPatternRays>([](auto& P) { P.CentreSize = 1e6f; })},
        {"Strahlen: Mitte 1e30", With<TPatternRays>([](auto& P) { P.CentreX = P.CentreY = Huge; })},
        {"Strahlen: Balken 1e30", With<TPatternRays>([](auto& P) { P.AsLines = true; P.LineWidth = Huge; })},
        {"Strahlen: Anzahl INT_MAX", With<TPatternRays>([](auto& P) { P.RayCount = INT_MAX; })},
        {"Strahlen: Anzahl INT_MAX, Breite 1e30", With<TPatternRays>([](auto& P) {
             P.RayCount = INT_MAX;
             P.RayWidth = Huge;
         })},
        {"Streifen: Breite 1e30", With<TPatternStripes>([](auto& P) { P.GetStripe(0)->Width = Huge; })},
        {"Streifen: Haarbreite",
         With<TPatternStripes>([](auto& P) { P.GetStripe(0)->Width = P.GetStripe(0)->Gap = Hair; })},
        {"Streifen: Lücke 1e30", With<TPatternStripes>([](auto& P) { P.GetStripe(0)->Gap = Huge; })},
        {"Streifen: Breite keine Zahl, Rechteck mittig", With<TPatternStripes>([](auto& P) {
             P.GetStripe(0)->Width = std::nanf("");
             P.GetStripe(0)->Paint->Kind = pfGradient;
             P.GetStripe(0)->Paint->Blend.Mode = bfRectM;
         })},
        {"Streifen: Breite keine Zahl, nach innen", With<TPatternStripes>([](auto& P) {
             P.GetStripe(0)->Width = std::nanf("");
             P.GetStripe(0)->Paint->Kind = pfGradient;
             P.GetStripe(0)->Paint->Blend.Mode = bfToInner;
         })},
        {"Fäden: Anzahl INT_MAX",
         With<TPatternThreads>([](auto& P) {
             P.Count = INT_MAX;
             P.MaxLength = INT_MAX;
             P.Thickness = INT_MAX;
             P.Size = 16;
             P.Regenerate();
         })},
        {"Vichy: Breite 1e30", With<TPatternVichy>([](auto& P) { P.GetVStripe(0)->Width = Huge; P.PrepareTexture(); })},
        {"Tartan: Breite 1e30", With<TPatternTartan>([](auto& P) { P.GetBand(0)->Width = Huge; P.PrepareTexture(); })},
        {"Rechtecke: 1e30", WithTile<TPatternTileRechteck>([](auto& T) { T.TileWidth = T.TileHeight = Huge; })},
        {"Rechtecke: Fuge 1e30", WithTile<TPatternTileRechteck>([](auto& T) { T.JointWidth = Huge; })},
        {"Rechtecke: Haarbreite", WithTile<TPatternTileRechteck>([](auto& T) { T.TileWidth = T.TileHeight = Hair; T.JointWidth = 0; })},
        {"Rauten: 1e30", WithTile<TPatternTileRaute>([](auto& T) { T.RhombusWidth = T.RhombusHeight = Huge; })},
        {"Rauten: Haarbreite", WithTile<TPatternTileRaute>([](auto& T) { T.RhombusWidth = T.RhombusHeight = Hair; T.JointWidth = 0; })},
        {"Sechsecke: 1e30", WithTile<TPatternTileSechseck>([](auto& T) { T.Size = Huge; })},
        {"Sechsecke: Haarbreite", WithTile<TPatternTileSechseck>([](auto& T) { T.Size = Hair; T.JointWidth = 0; })},
        {"Sechsecke: 0", WithTile<TPatternTileSechseck>([](auto& T) { T.Size = 0; })},
        {"Sechsecke: keine Zahl", WithTile<TPatternTileSechseck>([](auto& T) { T.Size = std::nanf(""); })},
        {"Sechsecke: -1", WithTile<TPatternTileSechseck>([](auto& T) { T.Size = -1; })},
        {"Achtecke: 1e30", WithTile<TPatternTileAchteck>([](auto& T) { T.Size = Huge; })},
        {"Achtecke: Fuge 1e30", WithTile<TPatternTileAchteck>([](auto& T) { T.JointWidth = Huge; })},
        {"Achtecke: 0", WithTile<TPatternTileAchteck>([](auto& T) { T.Size = 0; })},
        {"Achtecke: keine Zahl", WithTile<TPatternTileAchteck>([](auto& T) { T.Size = std::nanf(""); })},
        {"Achtecke: -1", WithTile<TPatternTileAchteck>([](auto& T) { T.Size = -1; })},
        {"Rechtecke: 0", WithTile<TPatternTileRechteck>([](auto& T) { T.TileWidth = T.TileHeight = 0; })},
        {"Ellenbogen: 0", WithTile<TPatternTileEllenbogen>([](auto& T) { T.StoneLength = 0; })},
        {"Parkett: 0", WithTile<TPatternTileParkett>([](auto& T) { T.StoneLength = 0; })},
        {"Ellenbogen: 1e30", WithTile<TPatternTileEllenbogen>([](auto& T) { T.StoneLength = Huge; })},
        {"Parkett: 1e30", WithTile<TPatternTileParkett>([](auto& T) { T.StoneLength = Huge; })},
        {"Parkett: Fuge fast Stein", WithTile<TPatternTileParkett>([](auto& T) { T.JointWidth = T.StoneLength * 0.9999f; })},
        // Petals of no width, of no number and of a hair's breadth: their
        // gradient has an axis of no length.
        {"Blumen: Blattbreite 0", With<TPatternFlower>([](auto& P) { P.PetalWidth = 0; })},
        {"Blumen: Blattbreite keine Zahl", With<TPatternFlower>([](auto& P) { P.PetalWidth = std::nanf(""); })},
        {"Blumen: Blattbreite 1e-30", With<TPatternFlower>([](auto& P) { P.PetalWidth = Hair; })},
        {"Blumen: Blattbreite 1e30", With<TPatternFlower>([](auto& P) { P.PetalWidth = Huge; })},
        {"Blumen: Blattbreite -1e30", With<TPatternFlower>([](auto& P) { P.PetalWidth = -Huge; })},
        {"Blumen: Umrandung 1e6", With<TPatternFlower>([](auto& P) {
             P.CentreLine.Visible = P.RingLine.Visible = true;
             P.CentreLine.Width = P.RingLine.Width = 1e6f;
         })},
        // Overlapping grids the dialog allows: elements a hundred millimetres
        // across, a millimetre or two apart.
        {"Kreise: 40 und 30 mm, Abstand -99,7 mm", With<TPatternCircles>([](auto& P) {
             P.CentreRadius = 200;
             P.SatelliteRadius = 150;
             P.SpacingX = P.SpacingY = -997;
         })},
        {"Kreise: 10 und 5 mm, Abstand -19,7 mm", With<TPatternCircles>([](auto& P) {
             P.CentreRadius = 50;
             P.SatelliteRadius = 25;
             P.SpacingX = P.SpacingY = -197;
         })},
        {"Blumen: 40 mm, Blätter 32,5 x 20 mm, Abstand -100 mm", With<TPatternFlower>([](auto& P) {
             P.CentreRadius = 200;
             P.PetalLength = 325;
             P.PetalWidth = 200;
             P.SpacingX = P.SpacingY = -1000;
         })},
        {"Tartan: 300 Bänder zu 300 Streifen", [] { return ReadRecord(ManyBandTartanRecord()); }},
        // Two extremes at once: each alone draws at once.
        {"Kreise: Satelliten 1e-30, Anzahl INT_MAX", With<TPatternCircles>([](auto& P) {
             P.SatelliteRadius = Hair;
             P.RingCount = INT_MAX;
         })},
        // The dialog's largest ring count alone.
        {"Kreise: Anzahl 40", With<TPatternCircles>([](auto& P) { P.RingCount = 40; })},
        {"Blumen: Blattlänge 1e-30, 100000 Blätter", With<TPatternFlower>([](auto& P) {
             P.PetalLength = Hair;
             P.RingCount = 100000;
         })},
        {"Blumen: Blattlänge -0,5, 100000 Blätter", With<TPatternFlower>([](auto& P) {
             P.PetalLength = -0.5f;
             P.RingCount = 100000;
         })},
    };
    return List;
}

const int WorstRecordCount = int(WorstRecords().size());

// Draws the record of the state's first argument into Image, over a layer
// when its second argument is not 0, Rect filling the image at 300 dpi.
void DrawWorstRecord(benchmark::State& State, QImage& Image, const TGPRectF& Rect)
{
    const auto& Record = WorstRecords()[size_t(State.range(0))];
    const bool OverLayer = State.range(1) != 0;
    State.SetLabel(std::string(Record.first) + (OverLayer ? " (2. Ebene)" : ""));
    const TPatternPtr Pattern = Record.second();
    auto Layer = TFillBlending::CreateSolid(0xFF0000FF);
    for (auto _ : State) {
        Image.fill(Qt::white);
        TGPGraphics G(&Image);
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        if (OverLayer)
            Pattern->DrawWithFill(G, Rect, *Layer);
        else
            Pattern->Draw(G, Rect);
        benchmark::DoNotOptimize(Image.constBits());
    }
}

void BM_WorstRecord(benchmark::State& State)
{
    // An 80 x 50 mm field at 300 dpi.
    static QImage Field(945, 591, QImage::Format_ARGB32_Premultiplied);
    DrawWorstRecord(State, Field, TGPRectF(0, 0, 800, 500));
}
BENCHMARK(BM_WorstRecord)
    ->ArgsProduct({benchmark::CreateDenseRange(0, WorstRecordCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_WorstRecordPage(benchmark::State& State)
{
    DrawWorstRecord(State, Page(), TGPRectF(0, 0, 2100, 2970));
    SavePage(State.range(1) != 0 ? std::string(WorstRecords()[size_t(State.range(0))].first) + " (2. Ebene)"
                                 : std::string(WorstRecords()[size_t(State.range(0))].first));
}
BENCHMARK(BM_WorstRecordPage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, WorstRecordCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same records filling an A4 page of a PDF at 300 dpi, written to a
// file as a printer gets them. Goal: every one under 1 s.
void BM_WorstRecordPdf(benchmark::State& State)
{
    const auto& Record = WorstRecords()[size_t(State.range(0))];
    const bool OverLayer = State.range(1) != 0;
    State.SetLabel(std::string(Record.first) + (OverLayer ? " (2. Ebene)" : ""));
    const TPatternPtr Pattern = Record.second();
    auto Layer = TFillBlending::CreateSolid(0xFF0000FF);
    qint64 Bytes = 0;
    // Into a temporary file, as the printer's page goes to the queue.
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    for (auto _ : State) {
        {
            QPdfWriter Writer(Name);
            SetA4At300(Writer);
            TGPGraphics G(&Writer);
            G.SetDeviceResolution(300, 300);
            G.SetPageUnit(TGPUnit::Millimeter);
            G.SetPageScale(0.1f);
            const TGPRectF Rect(0, 0, 2100, 2970);
            if (OverLayer)
                Pattern->DrawWithFill(G, Rect, *Layer);
            else
                Pattern->Draw(G, Rect);
        }
        Bytes = QFileInfo(Name).size();
    }
    State.counters["PDF_MB"] = double(Bytes) / (1024 * 1024);
}
BENCHMARK(BM_WorstRecordPdf)
    ->ArgsProduct({benchmark::CreateDenseRange(0, WorstRecordCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every generated row of pattern values at extremes (fills/PatternRanges.h:
// each value alone at every extreme, sizes with counts two at once), read
// back through its record and filling an A4 page at 300 dpi, range(0) 0 on
// a raster page, 1 on a PDF page. Reports the five slowest rows with their
// time and the peak memory of the worst. Goal: each row within 1 s and
// 500 MB.
void BM_EveryValueWorstRows(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    struct TTimed
    {
        double Ms, Mb;
        std::string Label;
    };
    std::vector<TTimed> Times;
    const std::vector<TPatternValueRow> Rows = PatternValueRows();
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    const TGPRectF Rect(0, 0, 2100, 2970);
    for (auto _ : State) {
        Times.clear();
        for (const TPatternValueRow& Row : Rows) {
            const std::unique_ptr<TPatternBasic> P = Row.Make();
            PeakMegabytesSinceReset();
            QElapsedTimer Clock;
            Clock.start();
            if (ToPdf) {
                QPdfWriter Writer(Name);
                SetA4At300(Writer);
                TGPGraphics G(&Writer);
                G.SetDeviceResolution(300, 300);
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(0.1f);
                P->Draw(G, Rect);
            } else {
                Page().fill(Qt::white);
                TGPGraphics G(&Page());
                G.SetDeviceResolution(300, 300);
                G.SetPageUnit(TGPUnit::Millimeter);
                G.SetPageScale(0.1f);
                P->Draw(G, Rect);
            }
            Times.push_back({double(Clock.nsecsElapsed()) / 1e6, PeakMegabytesSinceReset(), Row.Label});
        }
    }
    std::sort(Times.begin(), Times.end(), [](const TTimed& A, const TTimed& B) { return A.Ms > B.Ms; });
    std::string Label = std::to_string(Rows.size()) + " Zeilen" + (ToPdf ? " (PDF)" : "") + "; langsamste:";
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
BENCHMARK(BM_EveryValueWorstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a record with a large tile: its tile is built while reading.
// Goal: under 1 s.
void BM_ReadTartanOfManyBands(benchmark::State& State)
{
    const QByteArray Record = ManyBandTartanRecord();
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadRecord(Record));
}
BENCHMARK(BM_ReadTartanOfManyBands)->Unit(benchmark::kMillisecond)->Iterations(1);

// Building the thread tile, which happens when the pattern is made or read.
void BM_ThreadTile(benchmark::State& State)
{
    TPatternThreads Threads;
    Threads.Bent = State.range(0) != 0;
    for (auto _ : State)
        Threads.Regenerate();
}
BENCHMARK(BM_ThreadTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitFills();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
