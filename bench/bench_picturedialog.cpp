// A photo chosen in the picture field's dialog: a 24-megapixel JPEG
// (6000 x 4000 of photo-like content, a fractal plasma with fine grain, 6 to
// 8 MB, made at start in a temporary folder that holds only it, and written
// anew before each repetition with bytes nothing has decoded yet), taken
// into a picture field of 50 x 40 mm on an inlay card's outer side and
// drawn for the first time in a 1000 x 700 page view at 100 % zoom.
//
// BM_DialogShowsPhoto: in the open picture dialog "Bild-Datei ...", the
// photo chosen in the open dialog as soon as it shows, the dialog painted
// with its previews; timed from the choice to the painted previews, and
// with the open dialog's own building in the counter MitDateidialog_ms.
// Goal: within half the time of BM_ReferenceDecode, with a peak memory of
// at most 250 MB (the counter Spitze_MB, read with the benchmark run
// alone).
// BM_ChoosePhotoInDialog: "Bild-Infos" clicked in the open dialog, in the
// picture dialog "Bild-Datei ...", the photo chosen in the open dialog as
// soon as it shows, its previews drawn, "Übernehmen", the field's picture
// loaded and the page drawn as the dialog asks for it.
// BM_LoadPhotoAndFirstDraw: the same without the open dialog: the field
// loads the file and the page is drawn.
// BM_ReferenceDecode: the JPEG decoded whole by Qt's reader, the work no
// picture program can avoid. BM_ReferencePngEncode: the decoded photo
// encoded as PNG by Qt's writer, the form in which a picture taken from a
// file is stored.
// Goal: a chosen photo shows within 1 s (median of five) on one core.
#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/frames/TFraBild.h"
#include "controls/TImgButton.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "pictures/TBild.h"
#include "document/BlattDrawing.h"
#include "document/FeldFactory.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBild.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"
#include "BenchProgram.h"
#include "controls/TZoomTrackBar.h"
#include "document/TBlaetterPool.h"
#include "document/TFelder.h"
#include "document/TUndoList.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TPictureView.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchPicturePage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Photo-like content: value noise of several octaves per channel (the
// smooth fields and edges of a scene) and a fine grain, 6000 x 4000, as a
// JPEG of quality 90 (some 7 MB).
void MakePhoto(const QString& Path)
{
    constexpr int W = 6000, H = 4000;
    std::mt19937 Random(11);
    std::uniform_real_distribution<float> Unit(0.0f, 1.0f);
    // One octave: a grid of random values every Cell pixels, blended.
    const auto Octave = [&](int Cell) {
        const int GW = W / Cell + 2, GH = H / Cell + 2;
        std::vector<float> Grid(size_t(GW) * size_t(GH) * 3);
        for (float& V : Grid)
            V = Unit(Random);
        return std::make_pair(Cell, Grid);
    };
    std::vector<std::pair<int, std::vector<float>>> Octaves;
    for (int Cell : {700, 260, 90, 30, 9})
        Octaves.push_back(Octave(Cell));
    const float Weights[] = {0.45f, 0.28f, 0.15f, 0.08f, 0.04f};
    std::normal_distribution<float> Grain(0.0f, 7.0f);
    QImage Photo(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Photo.scanLine(Y));
        for (int X = 0; X < W; ++X) {
            float C[3] = {0, 0, 0};
            for (size_t O = 0; O < Octaves.size(); ++O) {
                const int Cell = Octaves[O].first, GW = W / Cell + 2;
                const float FX = float(X) / float(Cell), FY = float(Y) / float(Cell);
                const int IX = int(FX), IY = int(FY);
                const float TX = FX - float(IX), TY = FY - float(IY);
                const float SX = TX * TX * (3 - 2 * TX), SY = TY * TY * (3 - 2 * TY);
                for (int K = 0; K < 3; ++K) {
                    const auto At = [&](int GX, int GY) {
                        return Octaves[O].second[(size_t(GY) * size_t(GW) + size_t(GX)) * 3 + size_t(K)];
                    };
                    const float Top = At(IX, IY) + (At(IX + 1, IY) - At(IX, IY)) * SX;
                    const float Bottom = At(IX, IY + 1) + (At(IX + 1, IY + 1) - At(IX, IY + 1)) * SX;
                    C[K] += Weights[O] * (Top + (Bottom - Top) * SY);
                }
            }
            const float G = Grain(Random);
            const auto Channel = [&](int K) { return std::clamp(int(C[K] * 255 + G), 0, 255); };
            Row[X] = qRgb(Channel(0), Channel(1), Channel(2));
        }
    }
    Photo.save(Path, "JPEG", 90);
}

// The folder with the one photo, made once. Fresh() writes it anew with a
// comment of its own, so that every repetition chooses a photo whose bytes
// nothing has decoded before.
struct TPhotoFolder
{
    QTemporaryDir Dir;
    QString Path;
    QByteArray Jpeg;
    mutable int Written = 0;

    QString Fresh() const
    {
        // A comment segment right after the start marker: FF FE, its length
        // (two bytes and the text), the text.
        const QByteArray Text = QByteArray::number(++Written).rightJustified(8, '0');
        const int Length = 2 + int(Text.size());
        const QByteArray Comment = QByteArray("\xFF\xFE", 2) + char(Length >> 8) + char(Length & 0xFF) + Text;
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly) || File.write(Jpeg.left(2) + Comment + Jpeg.mid(2)) < Jpeg.size())
            return {};
        return Path;
    }

    // The photo is made by a process of its own (the program started with
    // --make-photo), so that the 96 MB of its pixels count in no peak here.
    TPhotoFolder()
    {
        Path = Dir.filePath(QStringLiteral("urlaub.jpg"));
        QProcess Maker;
        Maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-photo"), Path});
        Maker.waitForFinished(-1);
        QFile File(Path);
        if (File.open(QIODevice::ReadOnly))
            Jpeg = File.readAll();
        Fresh();
    }
};

const TPhotoFolder& Folder()
{
    static const TPhotoFolder F;
    return F;
}

void BM_ChoosePhotoInDialog(benchmark::State& State)
{
    TPage Page;
    TDlgFeldBild Dialog(&Page.View);
    for (auto _ : State) {
        State.PauseTiming();
        const QString Path = Folder().Fresh();
        TFeldBild* Feld = Page.NewField();
        Dialog.Prepare(Feld, &Page, 0);
        Dialog.show();
        QApplication::processEvents();
        const int Draws = Page.Draws;
        State.ResumeTiming();
        // "Bild-Infos" opens the picture dialog: there "Bild-Datei ...", the
        // open dialog takes the photo as soon as its loop runs, the picture
        // dialog shows it and "Übernehmen" puts it into the field.
        QTimer::singleShot(0, &Dialog, [Path] {
            auto* Pictures = qobject_cast<TDlgBilder*>(QApplication::activeModalWidget());
            if (!Pictures)
                return;
            QTimer::singleShot(0, Pictures, [Path] {
                if (auto* Files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    Files->selectFile(Path);
                    static_cast<QDialog*>(Files)->accept();
                }
            });
            Pictures->BtnBQDatei->click();
            Pictures->repaint();
            Pictures->BtnUebernehmen->click();
        });
        Dialog.FraBild->BtnBild->click();
        State.PauseTiming();
        if (!Feld->HasBild() || Page.Draws == Draws)
            State.SkipWithError("the photo was not taken or not drawn");
        Dialog.done(7);
        Dialog.Finish(7);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ChoosePhotoInDialog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_DialogShowsPhoto(benchmark::State& State)
{
    TBild Picture;
    TDlgBilder& Pictures = TDlgBilder::Instance();
    double WithOpenDialog = 0;
    for (auto _ : State) {
        const QString Path = Folder().Fresh();
        Pictures.Open(&Picture, true);
        Pictures.show();
        QApplication::processEvents();
        // "Bild-Datei ...": the open dialog takes the photo as soon as its
        // loop runs; the picture dialog shows it. The time counts from the
        // photo's choice to the painted previews; the counter
        // MitDateidialog_ms also holds the open dialog's own building.
        QElapsedTimer Chosen, Clicked;
        QTimer::singleShot(0, &Pictures, [Path, &Chosen] {
            if (auto* Files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                Files->selectFile(Path);
                Chosen.start();
                static_cast<QDialog*>(Files)->accept();
            }
        });
        Clicked.start();
        Pictures.BtnBQDatei->click();
        Pictures.repaint();
        State.SetIterationTime(double(Chosen.nsecsElapsed()) / 1e9);
        WithOpenDialog += double(Clicked.nsecsElapsed()) / 1e6;
        if (Pictures.SourceSize() != QSize(6000, 4000))
            State.SkipWithError("the photo was not shown");
        Pictures.done(7);
        Pictures.Finish(7);
    }
    State.counters["MitDateidialog_ms"] = WithOpenDialog / double(State.iterations());
    State.counters["Spitze_MB"] = PeakMB();
}
BENCHMARK(BM_DialogShowsPhoto)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

void BM_LoadPhotoAndFirstDraw(benchmark::State& State)
{
    TPage Page;
    for (auto _ : State) {
        State.PauseTiming();
        const QString Path = Folder().Fresh();
        TFeldBild* Feld = Page.NewField();
        State.ResumeTiming();
        if (!Feld->LoadFile(Path))
            State.SkipWithError("the photo was not loaded");
        Page.RepaintPage();
    }
}
BENCHMARK(BM_LoadPhotoAndFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);


void BM_ReferenceDecode(benchmark::State& State)
{
    const QString Path = Folder().Path;
    State.SetLabel(QStringLiteral("%1 MB").arg(double(QFileInfo(Path).size()) / (1 << 20), 0, 'f', 1).toStdString());
    for (auto _ : State) {
        QImageReader Reader(Path);
        Reader.setAllocationLimit(0);
        const QImage Decoded = Reader.read();
        if (Decoded.isNull())
            State.SkipWithError("the photo was not decoded");
        benchmark::DoNotOptimize(Decoded.constBits());
    }
}
BENCHMARK(BM_ReferenceDecode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReferencePngEncode(benchmark::State& State)
{
    QImageReader Reader(Folder().Path);
    Reader.setAllocationLimit(0);
    const QImage Decoded = Reader.read();
    for (auto _ : State) {
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        if (!Decoded.save(&Buffer, "PNG"))
            State.SkipWithError("the photo was not encoded");
        benchmark::DoNotOptimize(Png.constData());
    }
}
BENCHMARK(BM_ReferencePngEncode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    if (argc == 3 && QByteArray(argv[1]) == "--make-photo") {
        QGuiApplication Maker(argc, argv);
        MakePhoto(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // The program's start-up and its main window work in a home of their
    // own.
    QTemporaryDir Home;
    for (const char* Name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(Name, QFile::encodeName(Home.path()));
    QApplication App(argc, argv);
    StartProgramForBenchmarks();
    Folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
