// Start-up of the shape model: all 411 shape types built and their 32 x 32
// picker previews rendered. Goal: under 100 ms in total.
#include "shapes/TGPExtPolygons.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/CatalogueRows.h"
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

// Text warp into an outline whose top edge is a long list of parts (as a
// large document record may hold): the guide is searched by halving, so the
// time grows with the text, not with text times guide. Goal: a 4,000-part
// edge warps a text of 200 boxes in well under 100 ms.
static void BM_WarpAlongALongEdge(benchmark::State& State)
{
    const int N = int(State.range(0));
    TGPExtPolygons Shape;
    auto O = std::make_unique<TGPExtPolygon>(&Shape);
    std::vector<qint32> Top;
    for (int i = 0; i < N; ++i) {
        const float X0 = float(i) / N, X1 = float(i + 1) / N;
        Top.push_back(O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(X0, (i % 2) * 0.05f),
                                                                   TGPPointF(X1, ((i + 1) % 2) * 0.05f), O.get())));
    }
    O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 0), TGPPointF(1, 1), O.get()));
    const qint32 Bottom = O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 1), TGPPointF(0, 1), O.get()));
    O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(0, 1), TGPPointF(0, 0), O.get()));
    O->SetTopEdgeParts(Top);
    O->SetBottomEdgeParts({Bottom});
    O->WarpKind = wkTopBottom;
    O->TextRect = TGPRectF(0, 0, 1, 1);
    O->UpdatePath();
    Shape.AddOutline(std::move(O));
    const TGPRectF Rect(0, 0, 400, 200);
    TGPGraphicsPath Text;
    for (int i = 0; i < 200; ++i)
        Text.AddRectangle(TGPRectF(float(i % 20) * 20 + 2, float(i / 20) * 20 + 2, 15, 15));
    for (auto _ : State) {
        TGPGraphicsPath Dest;
        Shape.WarpTextPath(Rect, Text, Dest);
        benchmark::DoNotOptimize(Dest.GetPointCount());
    }
}
BENCHMARK(BM_WarpAlongALongEdge)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);

// Reading every row of the catalogue, as start-up does once before the
// previews are made (part of the same 100 ms goal).
static void BM_ParseCatalogueRows(benchmark::State& State)
{
    RegisterShapeCatalogue();
    const TOutlineResolver Resolve = [](int Type, int Outline) {
        if (Outline == 0)
            if (const TCatalogueType* T = FindCatalogueType(Type))
                return T->Spec;
        if (const TCompoundType* C = FindCompoundType(Type); C && Outline >= 1 && size_t(Outline) <= C->Outlines.size())
            return C->Outlines[size_t(Outline - 1)];
        return TOutlineSpec();
    };
    const std::span<const TCatalogueEntry> Files[] = {RowsOfTypes001To020(), RowsOfTypes021To142(),
                                                      RowsOfTypes143To219(), RowsOfTypes220To320(),
                                                      RowsOfTypes321To411()};
    for (auto _ : State) {
        for (const auto& Rows : Files)
            for (const TCatalogueEntry& E : Rows)
                benchmark::DoNotOptimize(ParseCatalogueEntry(E, Resolve).Spec.size());
        for (const TCompoundEntry& E : RowsOfCompoundTypes())
            benchmark::DoNotOptimize(ParseCompoundEntry(E, Resolve).Outlines.size());
    }
}
BENCHMARK(BM_ParseCatalogueRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
