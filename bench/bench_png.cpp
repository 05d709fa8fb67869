// The program's own PNG codec next to Qt's PNG reader and writer on a
// photo-like 4000 x 3000 picture (smooth colour fields with noise), in the
// same run. Goal: within 2x of Qt's figures.
//
// BM_RefuseDamaged: a file of 44 bytes whose second chunk claims two
// gigabytes, loaded as a picture file named .png and as a document's
// picture bytes. Goal: refused within 50 ms.
#include "pictures/PictureFormats.h"
#include "pictures/PngStuff.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

const QImage& Photo()
{
    static const QImage photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB888);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-6, 6);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const double fx = x / 4000.0, fy = y / 3000.0;
                const int r = int(128 + 100 * std::sin(fx * 5 + fy * 2)) + noise(random);
                const int g = int(120 + 90 * std::cos(fx * 3 - fy * 4)) + noise(random);
                const int b = int(110 + 80 * std::sin((fx + fy) * 6)) + noise(random);
                line[x * 3] = uchar(std::clamp(r, 0, 255));
                line[x * 3 + 1] = uchar(std::clamp(g, 0, 255));
                line[x * 3 + 2] = uchar(std::clamp(b, 0, 255));
            }
        }
        return image;
    }();
    return photo;
}

const QByteArray& PhotoPng()
{
    static const QByteArray bytes = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        Photo().save(&buffer, "PNG");
        return data;
    }();
    return bytes;
}

void BM_DecodeOwn(benchmark::State& state)
{
    for (auto _ : state) {
        TPNGImage png;
        png.LoadFromData(PhotoPng());
        benchmark::DoNotOptimize(png.Bitmap().width());
    }
}
BENCHMARK(BM_DecodeOwn)->Unit(benchmark::kMillisecond);

void BM_DecodeQt(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = QImage::fromData(PhotoPng(), "PNG");
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(BM_DecodeQt)->Unit(benchmark::kMillisecond);

void BM_EncodeOwn(benchmark::State& state)
{
    TPNGImage png;
    png.SetBitmap(Photo(), 24);
    for (auto _ : state)
        benchmark::DoNotOptimize(png.SaveToData().size());
}
BENCHMARK(BM_EncodeOwn)->Unit(benchmark::kMillisecond);

void BM_EncodeQt(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        Photo().save(&buffer, "PNG");
        benchmark::DoNotOptimize(data.size());
    }
}
BENCHMARK(BM_EncodeQt)->Unit(benchmark::kMillisecond);

void BM_RefuseDamaged(benchmark::State& state)
{
    const bool asFile = state.range(0) != 0;
    state.SetLabel(asFile ? "Datei .png" : "Bild eines Dokuments");
    // signature, a 1 x 1 header, then a chunk claiming 0x7FFFFFF0 bytes
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90\x77\x53\xDE", 33);
    bytes.append("\x7F\xFF\xFF\xF0IDATabc", 11);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaputt.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        state.SkipWithError("no file");
    file.close();
    for (auto _ : state) {
        QString error;
        const QImage image = asFile ? LoadPictureFile(path, &error) : DecodePicture(bytes, &error);
        if (!image.isNull() || error.isEmpty())
            state.SkipWithError("the damaged file was taken");
    }
}
BENCHMARK(BM_RefuseDamaged)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PhotoPng(); // the picture is made before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
