// The program's own PNG codec next to Qt's PNG reader and writer on a
// photo-like 4000 x 3000 picture (smooth colour fields with noise), in the
// same run. Goal: within 2x of Qt's figures.
//
// BM_RefuseDamaged: a file of 44 bytes whose second chunk claims two
// gigabytes, loaded as a picture file named .png and as a document's
// picture bytes. Goal: refused within 50 ms.
//
// BM_RefuseGammaChunks: a 16 x 16 PNG file with 1,000,000 gamma chunks
// (16 MB), loaded as a picture file named .png: the gate refuses it before
// the own codec reads it. Goal: refused within 50 ms and 50 MB.
//
// BM_ManyChunks: a sound 16 x 16 PNG file of 60,000 empty texts and its
// image data in 60,000 one-byte pieces (1.4 MB), read by the own codec.
// Goal: in the time Qt's reader takes (75-214 ms).
#include "pictures/PictureFormats.h"
#include "pictures/PngStuff.h"
#include "BenchMemory.h"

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

// One chunk of the PNG format.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    const quint32 n = quint32(data.size());
    out[0] = char(n >> 24), out[1] = char(n >> 16), out[2] = char(n >> 8), out[3] = char(n);
    out.append(type, 4).append(data);
    const quint32 crc = PngCrc(out.constData() + 4, data.size() + 4);
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return out;
}

// A 16 x 16 RGB PNG with Gammas gamma chunks and Texts empty texts ahead
// of its image data, which stand in Pieces pieces (one byte each, then
// empty ones) when Pieces is more than one.
QByteArray ChunkyPng(int gammas, int texts, int pieces)
{
    QByteArray raw;
    for (int y = 0; y < 16; ++y) {
        raw.append('\0');
        for (int x = 0; x < 16; ++x)
            raw.append(char(x * 16)).append(char(y * 16)).append(char(128));
    }
    const QByteArray stream = qCompress(raw).mid(4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", QByteArray::fromHex("00000010000000100802000000"));
    png += PngChunk("gAMA", QByteArray::fromHex("0000b18f")).repeated(gammas);
    png += PngChunk("tEXt", QByteArray()).repeated(texts);
    if (pieces <= 1) {
        png += PngChunk("IDAT", stream);
    } else {
        for (const char byte : stream)
            png += PngChunk("IDAT", QByteArray(1, byte));
        png += PngChunk("IDAT", QByteArray()).repeated(std::max<qsizetype>(0, pieces - stream.size()));
    }
    return png + PngChunk("IEND", QByteArray());
}

void LoadPngFile(benchmark::State& state, const QByteArray& bytes, bool taken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chunks.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        state.SkipWithError("no file");
    file.close();
    PeakMegabytesSinceReset();
    for (auto _ : state) {
        QString error;
        const QImage image = LoadPictureFile(path, &error);
        if (image.isNull() == taken)
            state.SkipWithError(taken ? "the sound file was refused" : "the damaged file was taken");
    }
    state.counters["peak_MB"] = PeakMegabytesSinceReset();
}

void BM_RefuseGammaChunks(benchmark::State& state)
{
    LoadPngFile(state, ChunkyPng(1000000, 0, 1), false);
}
BENCHMARK(BM_RefuseGammaChunks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ManyChunks(benchmark::State& state)
{
    LoadPngFile(state, ChunkyPng(0, 60000, 60000), true);
}
BENCHMARK(BM_ManyChunks)->Unit(benchmark::kMillisecond)->Iterations(5);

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
