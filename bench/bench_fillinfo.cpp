// A composite fill of an A4 page at 300 dpi (2480 x 3508 pixels): a
// gradient first layer, a flower pattern over it (a centre circle and eight
// petals per element, painted with element paints) and a structure overlay.
// Goal: under 100 ms for the page. Also the field shadows of a field-sized
// rectangle.
#include "fills/FillsStartup.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "fills/TPatternFill.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/PathEffects.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int PageW = 2480, PageH = 3508;

QImage& Page()
{
    static QImage Image(PageW, PageH, QImage::Format_ARGB32_Premultiplied);
    return Image;
}

// A flower element: centre circle of radius 20, eight petals 40 long and
// 20 wide at a distance of 2, in model units; the petals share one colour
// of a three-colour list per flower.
class TBenchFlower : public TPatternRepeat
{
public:
    TBenchFlower() : TPatternRepeat(ptFlower, true)
    {
        Ring.Kind = pfColors;
        Ring.Colors = {0xFFBA55D3, 0xFFFFE4E1, 0xFF40A0FF};
        Ring.RebuildBrushes();
    }
    TGPRectF GetElementSize() const override
    {
        const float S = 2 * (Centre + Distance + Length);
        return TGPRectF(0, 0, S, S);
    }
    void AddElement(const TGPPointF& C, TGPGraphicsPath& Path) override
    {
        Path.AddEllipse(TGPRectF(C.X - Centre, C.Y - Centre, 2 * Centre, 2 * Centre));
        for (int K = 0; K < Count; ++K)
            AddPetalFigure(PetalRect(C), C, Path, Angle(K));
    }
    void DrawElement(TGPGraphics& G, TGPGraphicsPath& Path, const TGPPointF& C) override
    {
        const TGPBrush* Brush = Ring.NextBrush();
        for (int K = 0; K < Count; ++K) {
            Path.Reset();
            AddPetalFigure(PetalRect(C), C, Path, Angle(K));
            Ring.FillRectInPath(G, PetalRect(C), Path, true, Brush);
        }
        Path.Reset();
        Path.AddEllipse(TGPRectF(C.X - Centre, C.Y - Centre, 2 * Centre, 2 * Centre));
        CentrePaint.FillRectInPath(G, TGPRectF(C.X - Centre, C.Y - Centre, 2 * Centre, 2 * Centre), Path, false,
                                   nullptr);
    }

    float Centre = 20, Distance = 2, Length = 40, Width = 20;
    int Count = 8;
    TPatternFill Ring;
    TPatternFill CentrePaint;

private:
    TGPRectF PetalRect(const TGPPointF& C) const
    {
        return TGPRectF(C.X + Centre + Distance, C.Y - Width / 2, Length, Width);
    }
    float Angle(int K) const { return float((-90.0 - K * 360.0 / Count) * M_PI / 180.0); }
};

TStruktur* BenchStructure(QTemporaryDir& Dir)
{
    QImage Tile(64, 64, QImage::Format_ARGB32);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X)
            Tile.setPixel(X, Y, qRgba(0, 0, 0, ((X * 7 + Y * 3) % 64)));
    const QString File = Dir.path() + QStringLiteral("/Leinen.png");
    Tile.save(File);
    return Strukturen().AddFile(File);
}

void BM_CompositeFillA4(benchmark::State& State)
{
    QTemporaryDir Dir;
    auto Fill = TFillInfo::CreateBlend(bfVert, 0xFF0000FF, 0xFFFFC000, true, 1);
    TBenchFlower Flower;
    Fill->SetPattern(&Flower);
    Fill->StructureOn = true;
    Fill->Structure = BenchStructure(Dir);
    // Model units (0.1 mm) on the page at 300 dpi.
    const TGPRectF Rect(0, 0, 2100, 2970);
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        Fill->Draw(G, Rect, 0);
        benchmark::DoNotOptimize(Page().constBits());
    }
}
BENCHMARK(BM_CompositeFillA4)->Unit(benchmark::kMillisecond);

void BM_FieldShadow(benchmark::State& State)
{
    TFeldSchatten Shadow;
    Shadow.Kind = quint8(State.range(0));
    TGPGraphicsPath Field;
    Field.AddRectangle(TGPRectF(-400, -250, 800, 500));
    for (auto _ : State) {
        TGPGraphics G(&Page());
        G.SetDeviceResolution(300, 300);
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.1f);
        G.TranslateTransform(1000, 1400);
        Shadow.DrawShadow(G, Field, 15);
        benchmark::DoNotOptimize(Page().constBits());
    }
}
BENCHMARK(BM_FieldShadow)->Arg(fsShadow)->Arg(fsGlow)->Arg(fsFade)->Unit(benchmark::kMillisecond);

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
