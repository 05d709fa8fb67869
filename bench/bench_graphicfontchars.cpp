// A folder of 2,000 pictures (640 x 480 JPEGs, made once in a temporary
// folder) opened for assigning pictures to the characters of a graphic
// font: the folder is listed and the thumbnails of its first screen of
// tiles (three rows of six) are made, each decoded at its 100 x 100 size.
//
// BM_FirstScreenOfThumbnails: the list of files and the 18 thumbnails.
// BM_ReferenceWholeDecode: the same 18 files decoded whole by Qt's reader
// and scaled, the work a loader that decodes whole files does.
// BM_WindowFirstScreen: the same folder opened in the assignment window:
// its 2,000 tiles made and the thumbnails of the tiles in view loaded by
// the window's background loader, the rest still waiting.
// BM_WindowFirstScreenOfPhotos: the same window on a folder of 500 camera
// photos (JPEGs of 4000 x 3000 and of 6000 x 4000 pixels, the first two
// arguments; the files are links to one photo, so that the folder costs no
// disk space). With the third argument 1 the photo carries a 160 x 120
// preview in an Exif block as camera photos do (a 3:2 photo's with black
// bars above and below); with 0 it has none, as an edited photo may.
// BM_ReferencePhotoDecode: one such photo decoded whole by Qt's reader and
// scaled to 100 x 100, times the 18 tiles of the first screen.
// Goal: the first screen of thumbnails within 1 s (median) on one core.
#include "../tests/common/ExifFixtures.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontChars.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "foundation/settings/SettingsStore.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

constexpr int FileCount = 2000;
constexpr int FirstScreen = 18;

struct TPictureFolder
{
    QTemporaryDir Dir;

    TPictureFolder()
    {
        QImage Picture(640, 480, QImage::Format_RGB32);
        for (int I = 0; I < FileCount; ++I) {
            for (int Y = 0; Y < Picture.height(); ++Y) {
                auto* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
                for (int X = 0; X < Picture.width(); ++X)
                    Row[X] = qRgb((X + I) & 255, (Y * 2 + I) & 255, int(127 + 120 * std::sin((X + Y) * 0.03)));
            }
            Picture.save(Dir.filePath(QStringLiteral("bild%1.jpg").arg(I, 4, 10, QLatin1Char('0'))), "JPEG", 85);
        }
    }
};

TPictureFolder& Folder()
{
    static TPictureFolder F;
    return F;
}

constexpr int PhotoCount = 500;

// A folder of PhotoCount names for one photo of Width x Height pixels, with
// or without a camera's preview.
struct TPhotoFolder
{
    QTemporaryDir Dir;
    QString First;

    TPhotoFolder(int Width, int Height, bool Preview)
    {
        QImage Photo(Width, Height, QImage::Format_RGB32);
        for (int Y = 0; Y < Height; ++Y) {
            auto* Row = reinterpret_cast<QRgb*>(Photo.scanLine(Y));
            for (int X = 0; X < Width; ++X) {
                const int Detail = int(40 * std::sin((X * 7 + Y * 3) * 0.05));
                Row[X] = qRgb((X / 24 + Detail) & 255, (Y / 16 + Detail) & 255, (X + Y) / 40 & 255);
            }
        }
        First = Dir.filePath(QStringLiteral("foto0000.jpg"));
        QFile File(First);
        if (File.open(QIODevice::WriteOnly))
            File.write(Preview ? ExifFixtures::CameraPhoto(Photo) : ExifFixtures::Jpeg(Photo));
        File.close();
        for (int I = 1; I < PhotoCount; ++I) {
            const QString Name = Dir.filePath(QStringLiteral("foto%1.jpg").arg(I, 4, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(First).constData(), QFile::encodeName(Name).constData()) != 0)
                QFile::copy(First, Name);
        }
    }
};

TPhotoFolder& Photos(int Width, int Height, bool Preview)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<TPhotoFolder>> Folders;
    auto& F = Folders[{Width, Preview}];
    if (!F)
        F = std::make_unique<TPhotoFolder>(Width, Height, Preview);
    return *F;
}

void BM_FirstScreenOfThumbnails(benchmark::State& State)
{
    const QString Path = Folder().Dir.path();
    for (auto _ : State) {
        TGraphicsFontCharsInfos Files;
        Files.ScanFolder(Path);
        for (int I = 0; I < FirstScreen && I < Files.Count(); ++I)
            Files.Item(I)->MakeThumbnail();
        benchmark::DoNotOptimize(Files.Item(FirstScreen - 1)->Thumbnail.constBits());
        if (Files.Count() != FileCount)
            State.SkipWithError("folder incomplete");
    }
}
BENCHMARK(BM_FirstScreenOfThumbnails)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReferenceWholeDecode(benchmark::State& State)
{
    const QDir Dir(Folder().Dir.path());
    const QStringList Names = Dir.entryList(QDir::Files, QDir::Name);
    for (auto _ : State) {
        for (int I = 0; I < FirstScreen; ++I) {
            QImageReader Reader(Dir.filePath(Names[I]));
            const QImage Whole = Reader.read();
            benchmark::DoNotOptimize(Whole.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation).constBits());
        }
    }
}
BENCHMARK(BM_ReferenceWholeDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The folder opened in the assignment window until the thumbnails of the
// tiles in view are loaded; Count files expected.
void RunWindowFirstScreen(benchmark::State& State, const QString& Path, int Count)
{
    TGraphicFont Font;
    TDlgGraphicsFontChars Window;
    // The window opens on the folder (its own scan of the last folder would
    // otherwise replace the tiles while the benchmark waits for them).
    ProgramSettings.GSPath = Path;
    Window.Prepare(Font);
    Window.show();
    QCoreApplication::processEvents();
    for (auto _ : State) {
        State.PauseTiming();
        Window.FreeFileTiles();
        State.ResumeTiming();
        Window.ScanFolder(Path);
        while (!Window.VisibleThumbnailsLoaded())
            QCoreApplication::processEvents();
        if (Window.Tiles.size() != size_t(Count) || Window.AllThumbnailsLoaded())
            State.SkipWithError("not the first screen of the whole folder");
    }
    Window.FreeFileTiles();
}

void BM_WindowFirstScreen(benchmark::State& State)
{
    RunWindowFirstScreen(State, Folder().Dir.path() + QLatin1Char('/'), FileCount);
}
BENCHMARK(BM_WindowFirstScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WindowFirstScreenOfPhotos(benchmark::State& State)
{
    RunWindowFirstScreen(
        State, Photos(int(State.range(0)), int(State.range(1)), State.range(2) != 0).Dir.path() + QLatin1Char('/'),
        PhotoCount);
}
BENCHMARK(BM_WindowFirstScreenOfPhotos)
    ->Args({4000, 3000, 1})
    ->Args({6000, 4000, 1})
    ->Args({4000, 3000, 0})
    ->Args({6000, 4000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_ReferencePhotoDecode(benchmark::State& State)
{
    const QString Path = Photos(int(State.range(0)), int(State.range(1)), false).First;
    for (auto _ : State) {
        for (int I = 0; I < FirstScreen; ++I) {
            QImageReader Reader(Path);
            Reader.setAllocationLimit(0);
            const QImage Whole = Reader.read();
            benchmark::DoNotOptimize(Whole.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation).constBits());
        }
    }
}
BENCHMARK(BM_ReferencePhotoDecode)->Args({4000, 3000})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    Folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
