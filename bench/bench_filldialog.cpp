// The fill dialog's preview (942 x 257 pixels at 0.4 pixels per tenth of a
// millimetre, over a gradient first layer) with each pattern kind at the
// settings its page's inputs allow at their minimum and at their maximum,
// beside the same kind at its defaults as the reference. Threads are
// measured drawing, and ("/Neu") with the new layout that each change of
// their page makes before the preview is drawn, with one colour, with
// three and with 600 (more than a 16-bit work pixel tells apart).
// Goal: every preview under 100 ms.
#include "dialogs/fill/TDlgFuellung.h"
#include "fills/FillsStartup.h"
#include "fills/TFillInfo.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using TSetup = std::function<TPatternPtr()>;

// A grid pattern with the grid inputs at one end: offsets and spacings of
// -100 mm (the elements overlap on a step of no length) or +100 mm.
template <class T>
std::unique_ptr<T> Grid(bool Low)
{
    auto P = std::make_unique<T>();
    P->OffsetX = P->OffsetY = Low ? -1000 : 1000;
    P->SpacingX = P->SpacingY = Low ? -1000 : 1000;
    P->Staggered = true;
    return P;
}

// The place of "Faeden/Maximum" in the list.
constexpr int FaedenMaximum = 14;

const std::vector<std::pair<const char*, TSetup>>& Cases()
{
    static const std::vector<std::pair<const char*, TSetup>> List = {
        {"Blumen/Standard", [] { return TPatternPtr(new TPatternFlower); }},
        {"Blumen/Minimum", [] {
             auto P = Grid<TPatternFlower>(true);
             P->CentreRadius = 0.5f; // 0.1 mm across
             P->RingDistance = -0.5f;
             P->PetalLength = P->PetalWidth = 1;
             P->RingCount = 40;
             return TPatternPtr(P.release());
         }},
        {"Blumen/Maximum", [] {
             auto P = Grid<TPatternFlower>(false);
             P->CentreRadius = 1000;
             P->RingDistance = 1000;
             P->PetalLength = P->PetalWidth = 2000;
             P->RingCount = 40;
             return TPatternPtr(P.release());
         }},
        {"Sterne/Standard", [] { return TPatternPtr(new TPatternStar); }},
        {"Sterne/Minimum", [] {
             auto P = Grid<TPatternStar>(true);
             P->SetCorners(40);
             P->SetConcavity(-100);
             P->SetRadius(0.5f);
             return TPatternPtr(P.release());
         }},
        {"Sterne/Maximum", [] {
             auto P = Grid<TPatternStar>(false);
             P->SetCorners(40);
             P->SetConcavity(100);
             P->SetRadius(2500);
             return TPatternPtr(P.release());
         }},
        {"Kreise/Standard", [] { return TPatternPtr(new TPatternCircles); }},
        {"Kreise/Minimum", [] {
             auto P = Grid<TPatternCircles>(true);
             P->CentreRadius = P->SatelliteRadius = 0.5f;
             P->RingDistance = -0.5f;
             P->RingCount = 40;
             return TPatternPtr(P.release());
         }},
        {"Kreise/Maximum", [] {
             auto P = Grid<TPatternCircles>(false);
             P->CentreRadius = P->SatelliteRadius = 1000;
             P->RingDistance = 1000;
             P->RingCount = 40;
             return TPatternPtr(P.release());
         }},
        {"Strahlen/Standard", [] { return TPatternPtr(new TPatternRays); }},
        {"Strahlen/Maximum", [] {
             auto P = std::make_unique<TPatternRays>();
             P->RayCount = 200;
             P->CentreSize = 0.5f;
             P->RayStart = 0.5f;
             P->RayEnd = 2;
             P->AutoLength = false;
             P->RayWidth = 1;
             return TPatternPtr(P.release());
         }},
        {"Streifen/Standard", [] { return TPatternPtr(new TPatternStripes); }},
        {"Streifen/Minimum", [] {
             auto P = std::make_unique<TPatternStripes>();
             P->SameWidth = P->SameGap = true;
             P->CommonWidth = 10; // 1 mm, the smallest width
             P->CommonGap = 0;
             P->Angle = 22.5f;
             return TPatternPtr(P.release());
         }},
        {"Faeden/Standard", [] { return TPatternPtr(new TPatternThreads); }},
        {"Faeden/Maximum", [] {
             auto P = std::make_unique<TPatternThreads>();
             P->Size = 1024;
             P->Count = 10000;
             P->MaxLength = 1000;
             P->Thickness = 10;
             P->Deviation = 45;
             P->Spread = P->Cross = true;
             return TPatternPtr(P.release());
         }},
        {"Faeden/Maximum/Neu", [] { return Cases()[size_t(FaedenMaximum)].second(); }},
        {"Faeden/Maximum/Drei Farben/Neu", [] {
             auto P = Cases()[size_t(FaedenMaximum)].second();
             auto& T = static_cast<TPatternThreads&>(*P);
             T.Colours = {0xFFFF0000, 0xFFFFFF00, 0xC0000080};
             return P;
         }},
        {"Faeden/Maximum/600 Farben/Neu", [] {
             auto P = Cases()[size_t(FaedenMaximum)].second();
             auto& T = static_cast<TPatternThreads&>(*P);
             T.Colours.clear();
             for (ARGB I = 0; I < 600; ++I)
                 T.Colours.push_back(0xFF000000u | I * 0x2F1Bu);
             return P;
         }},
        {"Kacheln/Rechtecke/Minimum", [] {
             TPatternTileRechteck T;
             T.TileWidth = T.TileHeight = 50; // 5 mm
             T.JointWidth = 0;
             return TPatternPtr(TPatternTiles::CreateWithTile(T).release());
         }},
        {"Kacheln/Parkett/Minimum", [] {
             TPatternTileParkett T;
             T.StoneLength = 50;
             return TPatternPtr(TPatternTiles::CreateWithTile(T).release());
         }},
    };
    return List;
}

void Preview(benchmark::State& State, const TSetup& Setup, bool Regenerate)
{
    auto Fill = TFillInfo::CreateBlend(4, 0xFF2040C0u, 0xFFFFFFFFu, true, 1);
    const TPatternPtr Pattern = Setup();
    Fill->SetPattern(Pattern.get());
    TDlgFuellung Dialog;
    Dialog.LoadFill(*Fill);
    QImage Box(942, 257, QImage::Format_ARGB32_Premultiplied);
    const bool Threads = Regenerate && Pattern->Type == ptThreads;
    for (auto _ : State) {
        if (Threads)
            static_cast<TPatternThreads*>(Dialog.WorkingPattern(ptThreads))->Regenerate();
        QPainter Canvas(&Box);
        Dialog.DrawPreview(Canvas, Box.rect());
        benchmark::DoNotOptimize(Box.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    LoadFillCatalogues();
    for (const auto& [Name, Setup] : Cases())
        benchmark::RegisterBenchmark(Name, [Setup = Setup, Neu = QByteArray(Name).endsWith("/Neu")](
                                               benchmark::State& S) { Preview(S, Setup, Neu); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
