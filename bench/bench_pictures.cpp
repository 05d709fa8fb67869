// Memory of pictures. Goals: loading a document's texture and structure
// sections of 1 MB of large pictures stays under 100 MB; drawing 200
// distinct 2000 x 1500 JPEG photos once each stays under 600 MB peak
// resident memory (the photos' encoded bytes, EncodedMB, included). The peak
// is reported as the counter PeakMB (the process's peak resident memory,
// reset to the current one before each case; the texture case runs first,
// before the photos have taken memory).
//
// BM_RefuseBomb: every kind of picture file that would cost a decoder
// gigabytes or minutes (tests/common/BadPictures.h, a JPEG of 20000 scans,
// a PNG of 1,000,000 gamma chunks, a text named like a PNG and an empty
// JPEG; one case an argument), through every way a picture comes in: read
// as a file, as the picture dialog's preview of it, as a document's picture
// bytes, as a stored picture field's, as a gallery download (the gallery's
// check of it, the picture dialog's reading of it, and its thumbnail), dropped on the page (a
// picture file taken as a field's picture), linked in the picture store,
// taken as a graphic font's character and pasted from another program's
// clipboard. Each refusal is timed on its own (the mean of the runs; the
// slowest is SlowestMs) and its peak taken above the resident memory just
// before it (the largest is PeakMB), apart from what the process holds
// from its start. Goal: each refused in 50 ms and 50 MB.
//
// BM_RefuseNoRegularFile: a pipe, a socket, a folder and a device named
// like pictures, through every way that reads a file. Goal: refused at
// once, the pipe never opened.
//
// BM_ReadLargePicture: a PNG of 12000 x 12000 pixels (some 440 KB) read as
// the picture dialog reads a chosen file, on a worker, while the interface
// thread serves its events; LongestWaitMs is the longest the interface
// thread waited for its event loop meanwhile. Goal: the interface answers
// within 100 ms throughout.
#include "BenchMain.h"
#include "../tests/common/BadPictures.h"
#include "../tests/common/PngBytes.h"
#include "pictures/OffThread.h"
#include "pictures/TExtClipboard.h"
#include "pictures/gallery/TThumbnailDecoder.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/Basics.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBildBasis.h"
#include "pictures/TMemBilder.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "../tests/common/FifoSpy.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A memory figure of the process's status in MB: its peak resident memory
// (VmHWM) or its resident memory now (VmRSS).
double StatusMB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double PeakMB()
{
    return StatusMB("VmHWM");
}

double ResidentMB()
{
    return StatusMB("VmRSS");
}

// Starts a new peak at the current resident memory.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A photo-like picture: colour gradients with fine detail, different per
// index.
QByteArray Photo(int index)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int detail = int(40 * std::sin((x * 7 + y * 3 + index * 13) * 0.05));
            row[x] = qRgb((x / 8 + index * 5 + detail) & 255, (y / 6 + detail) & 255, (x + y + index * 31) / 14 & 255);
        }
    }
    return Encode(image, "jpg", 85);
}

// A texture section and a structure section of 512 KB each: large solid
// PNGs (4000 x 4000 pixels compress to a few KB each).
QByteArray TextureDocument()
{
    QByteArray doc;
    QBuffer buffer(&doc);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(buffer);
    for (int section = 0; section < 2; ++section) {
        qint64 written = 0;
        for (int i = 0; written < 512 * 1024; ++i) {
            QImage tile(4000, 4000, QImage::Format_RGB32);
            tile.fill(qRgb(section * 100 + 7, i & 255, (i >> 8) & 255));
            tile.setPixel(i % 4000, 0, qRgb(1, 2, 3)); // a distinct picture each
            const QByteArray png = Encode(tile, "png");
            written += png.size();
            writer.WriteBoolean(true);
            if (section == 0) {
                writer.WriteInteger(qint32(StreamChecksum(png)));
                writer.WriteString(QStringLiteral("T%1").arg(i));
                writer.WriteString(QStringLiteral("T%1.png").arg(i));
            } else {
                writer.WriteInt64(qint64(quint32(StreamChecksum(png))));
            }
            writer.WriteInteger(qint32(png.size()));
            writer.Write(png);
        }
        writer.WriteBoolean(false);
    }
    return doc;
}

void BM_LoadTextureSections(benchmark::State& state)
{
    const QByteArray doc = TextureDocument();
    for (auto _ : state) {
        ResetPeak();
        QBuffer buffer;
        buffer.setData(doc);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(buffer);
        ReadTextureSection(reader);
        ReadStructureSection(reader);
        CommitTextureSection();
        CommitStructureSection();
        state.counters["PeakMB"] = PeakMB();
        state.counters["DocumentKB"] = double(doc.size()) / 1024.0;
        Textures().Clear();
        Strukturen().Clear();
    }
}
BENCHMARK(BM_LoadTextureSections)->Iterations(1)->Unit(benchmark::kMillisecond);


void BM_Draw200Photos(benchmark::State& state)
{
    std::vector<QByteArray> photos;
    for (int i = 0; i < 200; ++i)
        photos.push_back(Photo(i));
    for (auto _ : state) {
        ResetPeak();
        {
            std::vector<std::unique_ptr<TBildBasis>> bilder;
            TGPBitmap canvas(800, 600);
            TMyGraphics g(&canvas);
            for (const QByteArray& photo : photos) {
                auto bild = std::make_unique<TBildBasis>();
                bild->LoadStream(photo);
                bild->Draw(g, TGPRectF(0, 0, 800, 600));
                bilder.push_back(std::move(bild));
            }
        }
        state.counters["PeakMB"] = PeakMB();
    }
    qint64 encoded = 0;
    for (const QByteArray& photo : photos)
        encoded += photo.size();
    state.counters["EncodedMB"] = double(encoded) / (1024 * 1024);
}
BENCHMARK(BM_Draw200Photos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cases of BadPictures and a progressive JPEG of 20000 scans (some
// 1.7 MB).
std::vector<BadPictures::TCase> Bombs()
{
    std::vector<BadPictures::TCase> cases = BadPictures::Cases();
    cases.push_back(BadPictures::Damaged("progressive JPEG of 20000 scans", ".jpg", BadPictures::JpegOfScans(20000)));
    cases.push_back(BadPictures::Damaged("PNG of 16 x 16 pixels with 1,000,000 gamma chunks", ".png",
                                         BadPictures::PngOfGammaChunks(16, 16, 1000000)));
    cases.push_back(BadPictures::Damaged("text named like a PNG", ".png", "Kein Bild, nur ein Text.\n"));
    cases.push_back(BadPictures::Damaged("empty JPEG", ".jpg", QByteArray()));
    return cases;
}

// Each way in timed on its own (the mean of the runs) and its peak taken
// above the resident memory just before it; the counters name each way's
// milliseconds, the slowest (SlowestMs) and the largest peak (PeakMB).
void RefuseEveryWay(benchmark::State& state, const std::vector<std::pair<const char*, std::function<bool()>>>& ways)
{
    std::vector<double> ms(ways.size(), 0);
    double peak = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < ways.size(); ++i) {
            ResetPeak();
            const double before = ResidentMB();
            QElapsedTimer clock;
            clock.start();
            if (!ways[i].second())
                state.SkipWithError("the picture was taken");
            ms[i] += clock.nsecsElapsed() / 1e6 / double(state.max_iterations);
            peak = std::max(peak, PeakMB() - before);
        }
    }
    for (size_t i = 0; i < ways.size(); ++i)
        state.counters[ways[i].first] = ms[i];
    state.counters["SlowestMs"] = *std::max_element(ms.begin(), ms.end());
    state.counters["PeakMB"] = std::max(0.0, peak);
}

// The ways in that read a picture file, each true when it refused Path.
std::vector<std::pair<const char*, std::function<bool()>>> FileWays(const QString& path)
{
    return {
        {"File", [path] { return LoadPictureFile(path).isNull(); }},
        {"Preview", [path] { return ReadPictureFilePreview(path, QSize(300, 300)).Preview.isNull(); }},
        {"Drop",
         [path] {
             TBildBasis dropped;
             return !dropped.LoadBildFile(path);
         }},
        {"Store", [path] { return MemBilder().AddFile(path) == nullptr; }},
        {"Glyph",
         [path] {
             QByteArray bytes;
             return !TGFCharInfo::ReadPictureFile(path, bytes);
         }},
    };
}

// range(0): the index of the case in Bombs().
void BM_RefuseBomb(benchmark::State& state)
{
    const std::vector<BadPictures::TCase> cases = Bombs();
    const BadPictures::TCase& c = cases.at(size_t(state.range(0)));
    state.SetLabel(c.Name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bombe") + QLatin1String(c.Extension));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(c.Bytes) != c.Bytes.size()) {
        state.SkipWithError("no file");
        return;
    }
    file.close();
    std::vector<std::pair<const char*, std::function<bool()>>> ways = FileWays(path);
    const std::vector<std::pair<const char*, std::function<bool()>>> byteWays = {
        {"Document", [&] { return DecodePicture(c.Bytes).isNull(); }},
        {"Stored",
         [&] {
             TBildBasis stored;
             stored.LoadStream(c.Bytes);
             return stored.GetSourceBitmap().isNull();
         }},
        {"Download", [&] { return !CheckPicture(c.Bytes); }},
        {"Gallery", [&] { return ReadPictureBytesPreview(c.Bytes, QSize(300, 300)).Preview.isNull(); }},
        {"Thumbnail", [&] { return DecodeGalleryThumbnail(c.Bytes, QSize(190, 150), qint64(1) << 24).Image.isNull(); }},
        {"Paste",
         [&] {
             auto* offered = new QMimeData;
             offered->setData(QStringLiteral("image/png"), c.Bytes);
             QGuiApplication::clipboard()->setMimeData(offered);
             return ExtClipboard().GetBitmap().isNull();
         }},
    };
    ways.insert(ways.end(), byteWays.begin(), byteWays.end());
    RefuseEveryWay(state, ways);
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_RefuseBomb)
    ->DenseRange(0, int(Bombs().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// range(0): 0 a pipe, 1 a socket, 2 a folder, 3 a device.
void BM_RefuseNoRegularFile(benchmark::State& state)
{
    QTemporaryDir dir;
    std::unique_ptr<TFifoSpy> pipe;
    int socketFd = -1;
    QString path;
    switch (state.range(0)) {
    case 0:
        state.SetLabel("pipe");
        pipe = std::make_unique<TFifoSpy>(path = dir.filePath(QStringLiteral("rohr.png")));
        break;
    case 1: {
        state.SetLabel("socket");
        path = dir.filePath(QStringLiteral("steckdose.jpg"));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), std::min(size_t(native.size()), sizeof address.sun_path - 1));
        if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            state.SkipWithError("no socket");
        break;
    }
    case 2:
        state.SetLabel("folder");
        QDir().mkpath(path = dir.filePath(QStringLiteral("ordner.png")));
        break;
    default:
        state.SetLabel("device");
        QFile::link(QStringLiteral("/dev/null"), path = dir.filePath(QStringLiteral("geraet.bmp")));
        break;
    }
    RefuseEveryWay(state, FileWays(path));
    if (pipe && pipe->Opened())
        state.SkipWithError("the pipe was opened");
    if (socketFd >= 0)
        ::close(socketFd);
}
BENCHMARK(BM_RefuseNoRegularFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadLargePicture(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("riesig.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PlainPng(12000, 12000, qRgb(30, 140, 200))) <= 0) {
        state.SkipWithError("no file");
        return;
    }
    file.close();
    for (auto _ : state) {
        // A timer of the interface thread notes how long each of its turns
        // waited beyond its interval.
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        tick.start();
        const TPictureFilePreview read = RunOffInterfaceThread<TPictureFilePreview>(
            [path] { return ReadPictureFilePreview(path, QSize(1920, 1920)); });
        longest = std::max(longest, clock.elapsed() - last);
        if (read.Preview.isNull() || read.Size != QSize(12000, 12000))
            state.SkipWithError("not read");
        state.counters["LongestWaitMs"] = double(longest);
        state.counters["ReadMs"] = double(clock.elapsed());
    }
}
BENCHMARK(BM_ReadLargePicture)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
