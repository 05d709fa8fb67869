// Start-up of the shape model: all 411 shape types built and their 32 x 32
// picker previews rendered. Goal: under 100 ms in total.
#include "shapes/TGPExtPolygons.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

static void BM_ShapeModelStartUp(benchmark::State& State)
{
    RegisterShapeCatalogue();
    for (auto _ : State) {
        InitShapeModel();
        benchmark::DoNotOptimize(PolygonBitmaps());
        DoneShapeModel();
    }
}
BENCHMARK(BM_ShapeModelStartUp)->Unit(benchmark::kMillisecond);

// Building the outlines of all types without previews.
static void BM_BuildAllTypes(benchmark::State& State)
{
    RegisterShapeCatalogue();
    TGPExtPolygons Shape;
    for (auto _ : State)
        for (int Type = 1; Type <= 411; ++Type) {
            Shape.Clear();
            Shape.SetShapeType(Type);
            benchmark::DoNotOptimize(Shape.Outlines.Count());
        }
}
BENCHMARK(BM_BuildAllTypes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
