// Start-up of the shape model: all 411 shape types built and their 32 x 32
// picker previews rendered. Goal: under 100 ms in total.
#include "shapes/TGPExtPolygons.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/CatalogueRows.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include "foundation/stream/TypedStream.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cmath>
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

// Warps a text of 200 boxes into Shape's outline, once per iteration.
static void WarpTwoHundredBoxes(benchmark::State& State, TGPExtPolygons& Shape)
{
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
    WarpTwoHundredBoxes(State, Shape);
}
BENCHMARK(BM_WarpAlongALongEdge)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);

// Text warped both ways into an outline whose left edge is a long list of
// parts: the second pass finds the height each column spans between the
// side guides for every point of the text.
static void BM_WarpBothWaysAlongALongSide(benchmark::State& State)
{
    const int N = int(State.range(0));
    TGPExtPolygons Shape;
    auto O = std::make_unique<TGPExtPolygon>(&Shape);
    const qint32 Top = O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(0, 0), TGPPointF(1, 0), O.get()));
    const qint32 Right = O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 0), TGPPointF(1, 1), O.get()));
    const qint32 Bottom = O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF(1, 1), TGPPointF(0, 1), O.get()));
    std::vector<qint32> Left;
    for (int i = N; i > 0; --i) {
        const float Y0 = float(i) / N, Y1 = float(i - 1) / N;
        Left.push_back(O->AddPart(std::make_unique<TGPPolyLinePart>(TGPPointF((i % 2) * 0.05f, Y0),
                                                                    TGPPointF(((i - 1) % 2) * 0.05f, Y1), O.get())));
    }
    O->SetTopEdgeParts({Top});
    O->SetRightEdgeParts({Right});
    O->SetBottomEdgeParts({Bottom});
    O->SetLeftEdgeParts(Left);
    O->WarpKind = wkBoth;
    O->TextRect = TGPRectF(0, 0, 1, 1);
    O->UpdatePath();
    Shape.AddOutline(std::move(O));
    WarpTwoHundredBoxes(State, Shape);
}
BENCHMARK(BM_WarpBothWaysAlongALongSide)->Arg(40)->Arg(4000)->Unit(benchmark::kMillisecond);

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

// Widening the outline of a shape (the fill area and the text clip a shape
// field makes when its contours are not current) in a 100 mm field with a
// 1 mm pen. The largest record the reader accepts, as a ring of line parts
// with a slight zigzag (no two neighbours in line) or of cubic parts, read
// back from its record; beside it the slowest catalogue type as the
// reference. Goal: the largest accepted record widens in under 50 ms.
static std::unique_ptr<TGPExtPolygons> LargestAcceptedRecord(bool Cubic)
{
    TGPExtPolygons Shape;
    auto O = std::make_unique<TGPExtPolygon>(&Shape);
    const int N = MaxStoredShapeParts;
    auto Corner = [N](double I) {
        const double A = 2 * 3.14159265358979 * I / N;
        const double R = 0.5 - 0.002 * (int(I) % 2);
        return TGPPointF(float(0.5 + R * std::cos(A)), float(0.5 + R * std::sin(A)));
    };
    for (int i = 0; i < N; ++i) {
        if (Cubic)
            O->AddPart(std::make_unique<TGPPolyBezier4Part>(Corner(i), Corner(i + 0.33), Corner(i + 0.67),
                                                            Corner((i + 1) % N), O.get()));
        else
            O->AddPart(std::make_unique<TGPPolyLinePart>(Corner(i), Corner((i + 1) % N), O.get()));
    }
    O->UpdatePath();
    Shape.AddOutline(std::move(O));
    QByteArray Bytes;
    {
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        TWriter W(Buffer);
        Shape.WriteTo(W);
    }
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TReader R(Buffer);
    auto Back = std::make_unique<TGPExtPolygons>();
    Back->ReadFrom(R);
    return Back;
}

static void WidenOnce(benchmark::State& State, const TGPExtPolygons& Shape)
{
    const TGPRectF Rect(0, 0, 1000, 1000);
    TGPGraphicsPath Outline;
    Shape.BuildOutlinePath(Outline, Rect);
    for (auto _ : State) {
        TGPGraphicsPath Fill;
        Shape.GetFirstWidenedContour(Outline, Fill, 10, Rect);
        benchmark::DoNotOptimize(Fill.GetPointCount());
    }
}

static void BM_WidenLargestAcceptedRecord(benchmark::State& State)
{
    WidenOnce(State, *LargestAcceptedRecord(State.range(0) != 0));
}
BENCHMARK(BM_WidenLargestAcceptedRecord)->ArgName("cubic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_WidenCatalogueType(benchmark::State& State)
{
    RegisterShapeCatalogue();
    WidenOnce(State, *TGPExtPolygons::CreateWithType(int(State.range(0))));
}
BENCHMARK(BM_WidenCatalogueType)->ArgName("type")->Arg(170)->Arg(142)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
