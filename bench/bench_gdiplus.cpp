// Everyday drawing through the GDI+ layer on a bitmap: lines, dashed and
// solid outlines, fills under a clip, text drawing and measuring.
#include "platform/gdiplus/TGPGraphics.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

struct TSurface
{
    TGPBitmap Bitmap{1000, 1000};
    TGPGraphics Graphics{&Bitmap};
    TSurface() { Graphics.SetSmoothingMode(TGPSmoothingMode::AntiAlias); }
};

void BM_ShortLines(benchmark::State& State)
{
    TSurface s;
    TGPPen pen(0xFF000000u, 1);
    int i = 0;
    for (auto _ : State) {
        s.Graphics.DrawLine(pen, float(i % 900), 10, float(i % 900) + 80, 90);
        ++i;
    }
}
BENCHMARK(BM_ShortLines);

void BM_DashedEllipse(benchmark::State& State)
{
    TSurface s;
    TGPPen pen(0xFF000000u, 5);
    pen.SetDashStyle(TGPDashStyle::DashDot);
    for (auto _ : State)
        s.Graphics.DrawEllipse(pen, TGPRectF(100, 100, 600, 400));
}
BENCHMARK(BM_DashedEllipse);

void BM_InsetCompoundRectangle(benchmark::State& State)
{
    TSurface s;
    TGPPen pen(0xFF000000u, 12);
    pen.SetAlignment(TGPPenAlignment::Inset);
    pen.SetCompoundArray({0, 0.3f, 0.6f, 1});
    for (auto _ : State)
        s.Graphics.DrawRectangle(pen, TGPRectF(100, 100, 600, 400));
}
BENCHMARK(BM_InsetCompoundRectangle);

void BM_FillUnderXorClip(benchmark::State& State)
{
    TSurface s;
    TGPGraphicsPath hole;
    hole.AddEllipse(200, 200, 400, 400);
    s.Graphics.SetClip(TGPRectF(0, 0, 800, 800));
    s.Graphics.SetClip(hole, TGPCombineMode::Xor);
    TGPSolidBrush brush(0xFF336699u);
    for (auto _ : State)
        s.Graphics.FillRectangle(brush, TGPRectF(50, 50, 700, 700));
}
BENCHMARK(BM_FillUnderXorClip);

void BM_DrawString(benchmark::State& State)
{
    TSurface s;
    const TGPFont font(QStringLiteral("Arial"), 12, FontStyleRegular, TGPUnit::Point);
    TGPSolidBrush brush(0xFF000000u);
    for (auto _ : State)
        s.Graphics.DrawString(QStringLiteral("The quick brown fox jumps over the lazy dog"), font,
            TGPRectF(10, 10, 300, 200), nullptr, brush);
}
BENCHMARK(BM_DrawString);

void BM_MeasureString(benchmark::State& State)
{
    TSurface s;
    const TGPFont font(QStringLiteral("Arial"), 12, FontStyleRegular, TGPUnit::Point);
    for (auto _ : State)
        benchmark::DoNotOptimize(s.Graphics.MeasureString(QStringLiteral("The quick brown fox jumps over the lazy dog"),
            font, TGPRectF(10, 10, 300, 200)));
}
BENCHMARK(BM_MeasureString);

// 5,000 characters drawn into a 200 x 30 box with an ellipsis: the last
// visible line is cut by one binary search over one laid-out line.
void BM_TrimLongTextToABox(benchmark::State& State)
{
    TSurface s;
    const TGPFont font(QStringLiteral("Arial"), 12, FontStyleRegular, TGPUnit::Pixel);
    TGPStringFormat format;
    format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
    TGPSolidBrush brush(0xFF000000u);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("Wort ");
    for (auto _ : State)
        s.Graphics.DrawString(text, font, TGPRectF(10, 10, 200, 30), &format, brush);
}
BENCHMARK(BM_TrimLongTextToABox)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
