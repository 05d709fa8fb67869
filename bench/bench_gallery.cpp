// The gallery's thumbnails: a screenful of six 8-megapixel camera JPEGs as
// the cells show them. Goal: the interface thread serves its events within
// 100 ms throughout while they are decoded (LongestGapMs of
// BM_InterfaceWhileAScreenfulDecodes). Beside it, the reference: the same
// screenful decoded whole and reduced on the interface thread, as a stall
// of the interface (BM_WholeDecodeOnTheInterfaceThread), and the worker's
// own time for it decoded at the cells' size (BM_ScaledDecodeOfAScreenful).
#include "BenchMain.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/TThumbnailDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QSize Cell(178, 118);
constexpr int Screenful = 6;

// A photo-like 8-megapixel JPEG, different per index.
QByteArray CameraJpeg(int Index)
{
    QImage Image(3456, 2304, QImage::Format_RGB32);
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            Line[X] = qRgb((X / 14 + Index * 40) & 255, (Y / 9) & 255,
                           int(128 + 90 * std::sin((X + Index * 7) * 0.031) * std::cos(Y * 0.047)));
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "JPG", 90);
    return Bytes;
}

const std::vector<QByteArray>& Photos()
{
    static const std::vector<QByteArray> All = [] {
        std::vector<QByteArray> Made;
        for (int I = 0; I < Screenful; ++I)
            Made.push_back(CameraJpeg(I));
        return Made;
    }();
    return All;
}

void BM_WholeDecodeOnTheInterfaceThread(benchmark::State& State)
{
    const auto& All = Photos();
    for (auto _ : State)
        for (const QByteArray& Photo : All) {
            const QImage Whole = DecodePicture(Photo);
            benchmark::DoNotOptimize(Whole.scaled(Cell, Qt::KeepAspectRatio, Qt::FastTransformation));
        }
}
BENCHMARK(BM_WholeDecodeOnTheInterfaceThread)->Unit(benchmark::kMillisecond);

void BM_ScaledDecodeOfAScreenful(benchmark::State& State)
{
    const auto& All = Photos();
    for (auto _ : State)
        for (const QByteArray& Photo : All)
            benchmark::DoNotOptimize(DecodeGalleryThumbnail(Photo, Cell, GalleryProtocol::MaxThumbnailPixels));
}
BENCHMARK(BM_ScaledDecodeOfAScreenful)->Unit(benchmark::kMillisecond);

// The interface thread's event loop while the thumbnail decoder works on a
// screenful: the longest time between two turns of the loop.
void BM_InterfaceWhileAScreenfulDecodes(benchmark::State& State)
{
    const auto& All = Photos();
    double Longest = 0;
    for (auto _ : State) {
        TThumbnailDecoder Decoder;
        int Arrived = 0;
        QObject::connect(&Decoder, &TThumbnailDecoder::Decoded, [&] { ++Arrived; });
        QElapsedTimer Clock;
        Clock.start();
        for (const QByteArray& Photo : All)
            Decoder.Decode(nullptr, Photo, Cell);
        qint64 Last = Clock.nsecsElapsed();
        while (Arrived < Screenful) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 Now = Clock.nsecsElapsed();
            Longest = std::max(Longest, double(Now - Last) / 1e6);
            Last = Now;
        }
    }
    State.counters["LongestGapMs"] = Longest;
}
BENCHMARK(BM_InterfaceWhileAScreenfulDecodes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
