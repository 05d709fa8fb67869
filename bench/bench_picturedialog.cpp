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
// BM_LargePictureHoldsTheInterface: a PNG of 12000 x 12000 pixels (some
// 440 KB) taken into the field as the user does it: "Bild-Infos", in the
// picture dialog "Bild-Datei ..." (argument 0) or the gallery's "Laden"
// (argument 1, from a gallery server of its own on 127.0.0.1), the preview
// shown, "Übernehmen", the page drawn. LongestWaitMs is the longest time
// the interface thread did not serve its events meanwhile (a timer of
// 5 ms notes its turns). Goal: within 100 ms. (Its longest waits, some
// 40 to 100 ms on a busy machine, are the first use of the open
// dialog, which loads Qt's plugins, icons and MIME database, and the first
// matching of fonts, on the interface thread; no picture's pixels.)
// BM_LargePictureOfAnOpenedDocument: a layout document whose picture field
// holds that PNG is opened and its page view drawn, as the window system
// asks for it, until it shows the picture (argument 1: with a vignette).
// LongestWaitMs as above (the document's reading counts as one wait).
// Goal: within 100 ms.
// BM_LargePictureDroppedOrPasted: that PNG as a file dropped on the main
// window's page view (argument 0), pasted as another program's PNG with
// "Bild aus Zwischenablage einfügen" (argument 1) or pasted as a copied
// file (argument 2), until the page view shows the new field's picture.
// LongestWaitMs as above. Goal: within 100 ms. UndoSchrittMs: the undo
// step of the next command afterwards, which writes the picture's bytes.
// BM_ScannerHoldsTheInterface: "Scanner" clicked in the open picture
// dialog with the program's status window, until the dialog has what the
// click brings: argument 0 a device search whose backend waits 5 s (the
// tests' backend "slowsearch", as network backends wait for their
// discovery), ended by "Es wurde kein Scanner und keine Kamera gefunden.";
// argument 1 a scan of 200 x 200 mm at 600 dpi from SANE's test backend
// (4724 x 4724 pixels), until the dialog shows it. LongestWaitMs as above;
// Dauer_ms the whole wait. Goal: within 100 ms. Arguments 2 and 3: the same
// search and scan through the scanner's blocking calls on the interface
// thread, as the dialog made them before they moved to the scanner's worker
// (the interface waits for all of it).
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
#include "common/GalleryServer.h"
#include "common/PngBytes.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "platform/scanner/TTwain32.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchMainWindow.h"
#include "InterfaceWait.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

// An inlay card's outer side in a page view, with the field dialog's view
// on it: the dialog's repaint draws the page at once, as the paint event
// that follows it does.
struct TPage : TFeldDialogView
{
    TLayoutDocument Doc;
    TLayoutWindow View;
    TLayoutBereich* Area = nullptr;
    int Draws = 0;

    TPage()
    {
        auto Info = TBlattInfo::CreateForKind(skInlay);
        Doc.Layout().ApplyBlattInfo(*Info);
        Area = Doc.Layout().GetBereich(skInlay, 1);
        View.SetPrinterPage(false);
        View.SetLogicalUnitsPerMM(10);
        View.resize(1000, 700);
        View.show();
        QApplication::processEvents();
        View.SetUserPage(int(Area->Height / 10), int(Area->Width / 10), 0, 0);
        View.OnPaint = [this](TLayoutWindow*, QPainter& Canvas) {
            TMyGraphics G(&Canvas, false, false);
            G.Clear(0xFFE0FFFFu);
            Area->DrawSheetShape(G, true);
            Area->DrawBackground(G, 0);
            Doc.Felder(skInlay).DrawFelder(G, Area);
        };
    }
    void RepaintPage() override
    {
        View.Preview()->InvalidatePage();
        View.Preview()->RenderPage();
        ++Draws;
    }
    QWidget* ViewWindow() const override { return const_cast<TLayoutWindow*>(&View); }

    // A new picture field without a picture, the only field of the page.
    TFeldBild* NewField()
    {
        Doc.Felder(skInlay).Clear();
        auto F = std::make_unique<TFeldBild>(Area, View.Preview(), 100, 100);
        F->PosX = 100;
        F->PosY = 100;
        F->Width = 500;
        F->Height = 400;
        F->IsNew = false;
        F->UpdateGeometry();
        return static_cast<TFeldBild*>(Doc.Felder(skInlay).AddFeld(std::move(F)));
    }
};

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

// The process's peak memory so far, in MB.
double PeakMB()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}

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


// Writes the bytes as the file; false when it cannot.
bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

void BM_LargePictureHoldsTheInterface(benchmark::State& State)
{
    const bool FromGallery = State.range(0) == 1;
    State.SetLabel(FromGallery ? "Galerie" : "Datei");
    QTemporaryDir Dir;
    const QByteArray Png = PlainPng(12000, 12000, qRgb(30, 140, 200));
    const QString Path = Dir.filePath(QStringLiteral("riesig.png"));
    if (!WriteFile(Path, Png)) {
        State.SkipWithError("no file");
        return;
    }
    TGalleryServer Server(Dir);
    if (FromGallery) {
        if (!Server.Ready()) {
            State.SkipWithError("no local HTTPS server");
            return;
        }
        Server.Publish({{QStringLiteral("Weite"), QStringLiteral("weite"),
                         {{5, QStringLiteral("Himmel"), 440, QColor(30, 140, 200), {40, 30}}}}});
        Server.Serve(GalleryProtocol::PictureName(5) + GalleryProtocol::PictureSuffix, TGalleryServer::PictureFile(Png));
        ProgramSettings.GalerieConfirm = false;
    }
    TPage Page;
    TDlgFeldBild Dialog(&Page.View);
    double Longest = 0;
    for (auto _ : State) {
        Gallery::GalleryCatalogue().reset();
        TFeldBild* Feld = Page.NewField();
        Dialog.Prepare(Feld, &Page, 0);
        Dialog.show();
        QApplication::processEvents();
        const int Draws = Page.Draws;
        TWaitMeter Meter(Longest);
        // In the picture dialog: the file chosen in the open dialog, or in
        // the gallery its one theme and picture loaded; the preview shown,
        // "Übernehmen".
        QTimer::singleShot(0, &Dialog, [&] {
            auto* Pictures = qobject_cast<TDlgBilder*>(QApplication::activeModalWidget());
            if (!Pictures)
                return;
            // The open dialog or the gallery, once it shows (the gallery
            // after the status windows of its connection).
            auto* Wait = new QTimer(Pictures);
            Wait->setInterval(10);
            QObject::connect(Wait, &QTimer::timeout, Wait, [&, Wait] {
                QWidget* Shown = QApplication::activeModalWidget();
                if (auto* Files = qobject_cast<QFileDialog*>(Shown)) {
                    Wait->stop();
                    Wait->deleteLater();
                    Files->selectFile(Path);
                    static_cast<QDialog*>(Files)->accept();
                } else if (auto* Choice = qobject_cast<TDlgLumirex*>(Shown)) {
                    Wait->stop();
                    Wait->deleteLater();
                    Choice->LBThemen->setCurrentRow(0);
                    if (!Choice->PVBilder->Items().isEmpty())
                        Choice->PVBilder->SetCurrentItem(Choice->PVBilder->Items().constFirst());
                    Choice->BtnOK->click();
                }
            });
            Wait->start();
            if (FromGallery) {
                Pictures->PCBildQuelle->setCurrentWidget(Pictures->TSLMX);
                Pictures->BtnLMXDatei->click();
            } else {
                Pictures->BtnBQDatei->click();
            }
            Pictures->repaint();
            Pictures->BtnUebernehmen->click();
        });
        Meter.Start();
        Dialog.FraBild->BtnBild->click();
        QApplication::processEvents();
        Meter.Stop();
        if (!Feld->HasBild() || Page.Draws == Draws || !Feld->Bild->Image
            || Feld->Bild->Image->ProcessedSize() != QSize(12000, 12000))
            State.SkipWithError("the picture was not taken or not drawn");
        Dialog.done(7);
        Dialog.Finish(7);
        Page.NewField();
    }
    Gallery::GalleryCatalogue().reset();
    State.counters["LongestWaitMs"] = Longest;
    State.counters["Spitze_MB"] = PeakMB();
}
BENCHMARK(BM_LargePictureHoldsTheInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePictureOfAnOpenedDocument(benchmark::State& State)
{
    const bool Vignette = State.range(0) == 1;
    State.SetLabel(Vignette ? "Vignette" : "Bild");
    QTemporaryDir Dir;
    TPage Page;
    const QString Base = Dir.filePath(QStringLiteral("riesig"));
    {
        TFeldBild* Feld = Page.NewField();
        Feld->Bild->LoadStream(PlainPng(12000, 12000, qRgb(30, 140, 200)));
        Feld->Bild->Vignette = Vignette;
        Feld->UpdateBildRect(Feld->EditRect);
        Page.Doc.Save(Base, false);
        Page.Doc.Felder(skInlay).Clear();
    }
    double Longest = 0;
    double Reading = 0;
    for (auto _ : State) {
        TWaitMeter Meter(Longest);
        Meter.Start();
        Page.Doc.Load(Base + QStringLiteral(".mvk"));
        Reading = std::max(Reading, double(Meter.Clock.nsecsElapsed()) / 1e6);
        Page.Area = Page.Doc.Layout().GetBereich(skInlay, 1);
        auto* Feld = Page.Doc.Felder(skInlay).Count() == 1 ? dynamic_cast<TFeldBild*>(Page.Doc.Felder(skInlay).Items(0))
                                                          : nullptr;
        // The page view is drawn as the window system asks for it.
        Page.View.Preview()->InvalidatePage();
        const auto Shown = [Feld, Vignette] {
            const TBildInfo* B = Feld ? Feld->Bild.get() : nullptr;
            const QImage* P = !B ? nullptr : Vignette ? B->VignetteBitmap.get() : B->Bitmap;
            return P && !P->isNull();
        };
        while (!Shown() && Meter.Clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The drawing that shows it.
        QApplication::processEvents();
        Meter.Stop();
        if (!Shown() || !Feld->Bild->Image || Feld->Bild->Image->ProcessedSize() != QSize(12000, 12000))
            State.SkipWithError("the picture was not shown");
        Page.Doc.Felder(skInlay).Clear();
    }
    State.counters["LongestWaitMs"] = Longest;
    State.counters["LesenMs"] = Reading;
    State.counters["Spitze_MB"] = PeakMB();
}
BENCHMARK(BM_LargePictureOfAnOpenedDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePictureDroppedOrPasted(benchmark::State& State)
{
    const int Way = int(State.range(0));
    State.SetLabel(Way == 0 ? "Ablegen" : Way == 1 ? "Einfügen" : "Einfügen (Datei)");
    QTemporaryDir Dir;
    const QByteArray Png = PlainPng(12000, 12000, qRgb(30, 140, 200));
    const QString Path = Dir.filePath(QStringLiteral("riesig.png"));
    if (!WriteFile(Path, Png)) {
        State.SkipWithError("no file");
        return;
    }
    TMainWindow Window;
    QAction* Paste = Window.Main->Action(QStringLiteral("AcEditPasteBild"));
    double Longest = 0;
    double UndoStep = 0;
    for (auto _ : State) {
        auto* Data = new QMimeData;
        if (Way == 1)
            Data->setData(QStringLiteral("image/png"), Png);
        else
            Data->setUrls({QUrl::fromLocalFile(Path)});
        QApplication::clipboard()->setMimeData(Data);
        QApplication::processEvents();
        const int Before = Window.List().Count();
        TWaitMeter Meter(Longest);
        Meter.Start();
        if (Way == 0) {
            // Dropped as the window system delivers a drop from the file
            // manager.
            const QPoint P = Window.View()->rect().center();
            QDragEnterEvent Enter(P, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Window.View(), &Enter);
            QDropEvent Drop(QPointF(P), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Window.View(), &Drop);
        } else {
            Paste->trigger();
        }
        auto* Feld = Window.List().Count() == Before + 1 ? dynamic_cast<TFeldBild*>(Window.List().Items(Before))
                                                           : nullptr;
        // The page view is drawn as the window system asks for it, until it
        // shows the picture.
        const auto Shown = [Feld] { return Feld && Feld->Bild->Bitmap && !Feld->Bild->Bitmap->isNull(); };
        while (Feld && !Shown() && Meter.Clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        Meter.Stop();
        if (!Shown() || !Feld->Bild->Image || Feld->Bild->Image->ProcessedSize() != QSize(12000, 12000))
            State.SkipWithError("the picture was not taken or not shown");
        QElapsedTimer Step;
        Step.start();
        Window.Main->Undo()->PushUndo(QStringLiteral("Feld verschieben"));
        UndoStep = std::max(UndoStep, double(Step.nsecsElapsed()) / 1e6);
        Window.Main->Undo()->DropLastUndo();
    }
    QApplication::clipboard()->clear();
    Window.Main->SetDocumentModified(false);
    State.counters["LongestWaitMs"] = Longest;
    State.counters["UndoSchrittMs"] = UndoStep;
    State.counters["Spitze_MB"] = PeakMB();
}
BENCHMARK(BM_LargePictureDroppedOrPasted)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The private SANE configuration of this run: SANE reads the folder's name
// once, so every row writes its backends into the same folder. The test
// backend scans a colour pattern of 200 x 200 mm at 600 dpi.
QTemporaryDir& SaneFolder()
{
    static QTemporaryDir Dir;
    return Dir;
}

void WriteSaneConfig(const char* Backends)
{
    const auto Write = [](const char* Name, const QByteArray& Text) {
        QFile File(SaneFolder().filePath(QLatin1String(Name)));
        return File.open(QIODevice::WriteOnly) && File.write(Text) == Text.size();
    };
    Write("dll.conf", Backends);
    Write("test.conf", "number_of_devices 1\nmode Color\ndepth 8\nthree-pass false\nresolution_min 1.0\n"
                       "resolution_max 1200.0\nresolution_quant 1.0\nresolution 600.0\n"
                       "test-picture \"Color pattern\"\ngeometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                       "tl_x 0.0\ntl_y 0.0\nbr_x 200.0\nbr_y 200.0\n");
}

void UsePrivateSaneFolder()
{
    WriteSaneConfig("# no backends\n");
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(SaneFolder().path()));
    const QByteArray Path = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", Path.isEmpty() ? QByteArray(MV_SANE_TEST_BACKENDS)
                                              : QByteArray(MV_SANE_TEST_BACKENDS) + ':' + Path);
    qputenv("MV_SANE_SEARCH_WAIT_MS", "5000");
}

void BM_ScannerHoldsTheInterface(benchmark::State& State)
{
    const bool Search = State.range(0) % 2 == 0;
    const bool Blocking = State.range(0) >= 2;
    State.SetLabel(std::string(Search ? "Gerätesuche 5 s" : "Scan 600 dpi") + (Blocking ? ", vorher" : ""));
    TFrmStatus Status;
    TBild Picture;
    Picture.LoadStream(PlainPng(160, 100, qRgb(200, 40, 40)));
    double Longest = 0;
    double Duration = 0;
    for (auto _ : State) {
        FreeSharedTwain();
        WriteSaneConfig(Search ? "slowsearch\n" : "test\n");
        CreateSharedTwain(QStringLiteral("Mervalo"));
        TTwain32& Twain = SharedTwain();
        if (!Search)
            Twain.GetSources();
        TDlgBilder& Dialog = TDlgBilder::Instance();
        Dialog.Open(&Picture, true);
        Dialog.show();
        QApplication::processEvents();
        // The message that no device was found is confirmed.
        bool Told = false;
        QTimer Confirm;
        QObject::connect(&Confirm, &QTimer::timeout, [&] {
            auto* Message = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (Message && Message != &Dialog && Message->isVisible()) {
                Told = true;
                Message->accept();
            }
        });
        Confirm.start(5);
        bool Done = false;
        bool Scanned = false;
        TWaitMeter Meter(Longest);
        QTimer::singleShot(0, &Dialog, [&] {
            if (Blocking) {
                QImage Target;
                Scanned = Search ? Twain.GetSources().isEmpty() : Twain.Acquire(Target);
            } else {
                Dialog.BtnBQScanner->click();
                Scanned = Search ? Told : Dialog.TxtBQDatei->text() == QStringLiteral("(über Scanner/Twain)");
            }
            Done = true;
        });
        Meter.Start();
        while (!Done)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        Meter.Stop();
        Confirm.stop();
        Duration = std::max(Duration, double(Meter.Clock.nsecsElapsed()) / 1e6);
        if (!Scanned)
            State.SkipWithError(Search ? "no message that nothing was found" : "the scan was not taken");
        Dialog.done(7);
        Dialog.Finish(7);
    }
    FreeSharedTwain();
    WriteSaneConfig("# no backends\n");
    State.counters["LongestWaitMs"] = Longest;
    State.counters["Dauer_ms"] = Duration;
    State.counters["Spitze_MB"] = PeakMB();
}
BENCHMARK(BM_ScannerHoldsTheInterface)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    UsePrivateSaneFolder();
    QApplication App(argc, argv);
    StartProgramForBenchmarks();
    Folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
