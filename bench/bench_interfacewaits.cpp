// How long the interface thread keeps the user waiting while the program
// works on pictures whose size the user chose, one row for each case, every
// input made here: LongestWaitMs is the longest time the interface thread
// did not serve its events (LongestInterfaceWaitMs of InterfaceWait.h, the
// measure every row of the program's interface waits uses). Goal: within
// 100 ms on a quiet machine, within 200 ms pinned to one and to two
// processors (taskset -c 0, taskset -c 0,1).
//
// BM_PrintSheetOfPhotos: a disc label holding ten picture fields of 60 x 40
// mm, each a different 24-megapixel camera-like JPEG, printed as one sheet
// through the page loop into the PDF job of a printer system that discards
// the finished file; the pictures are not made yet, as after opening the
// document or after the picture cache has let them go.
// BM_OpenDocumentOfOnePictureManyFields: a document of 3,000 picture fields
// that all show one photo of 2400 x 1600 pixels (as made by copying a field
// and pasting it), read from its file by the document alone (argument 0)
// or opened by the main window with its status window, which serves the
// events between fields, and drawn in its page view (argument 1).
// BM_SaveDocumentWithLargePhoto: a document whose picture field shows a
// 24-megapixel photo not made yet, saved (its preview picture is drawn).
// BM_MetafileDropped: an EMF of 1,000,000 records (some 40 MB, made here)
// dropped on the main window's page view, until the page view shows the
// new graphic field's metafile played.
// BM_ScanThenUndoStep: a picture field of a scanned A4 page at 600 dpi
// (4960 x 7016 pixels, photo-like, not encoded yet, as a scan arrives) in
// the main window, then the undo step of the next command, which needs the
// picture's PNG bytes.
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
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TFeldBild.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/TBild.h"
#include "platform/printing/TPrintDevice.h"
#include "shell/PrintLoop.h"
#include "shell/ProgramStartup.h"

#include "BenchMainWindow.h"
#include "BenchPicturePage.h"
#include "BenchPrintDevice.h"
#include "InterfaceWait.h"
#include "common/GalleryServer.h"
#include "common/LargeMetafile.h"
#include "common/PngBytes.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/TFraBild.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldGrafik.h"
#include "document/TUndoList.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "platform/scanner/TTwain32.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A camera-like photo of W x H pixels as a JPEG of quality 90: a sky of
// Seed's hue, shapes, and a fine grain that the encoder cannot drop.
void MakePhoto(const QString& Path, int W, int H, int Seed)
{
    QImage Photo(W, H, QImage::Format_RGB32);
    {
        QPainter P(&Photo);
        QLinearGradient G(0, 0, W, H);
        G.setColorAt(0, QColor::fromHsv((Seed * 47) % 360, 160, 230));
        G.setColorAt(1, QColor::fromHsv((Seed * 47 + 120) % 360, 200, 90));
        P.fillRect(Photo.rect(), G);
        std::mt19937 Random{unsigned(Seed)};
        for (int I = 0; I < 80; ++I) {
            P.setBrush(QColor::fromHsv(int(Random() % 360), 150, 200, 160));
            P.setPen(Qt::NoPen);
            P.drawEllipse(int(Random() % unsigned(W)), int(Random() % unsigned(H)), W / 8, H / 8);
        }
    }
    std::mt19937 Random{unsigned(Seed) * 7 + 1};
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Photo.scanLine(Y));
        for (int X = 0; X < W; ++X) {
            const int N = int(Random() & 15) - 8;
            const QRgb C = Row[X];
            Row[X] = qRgb(std::clamp(qRed(C) + N, 0, 255), std::clamp(qGreen(C) + N, 0, 255),
                          std::clamp(qBlue(C) + N, 0, 255));
        }
    }
    Photo.save(Path, "JPEG", 90);
}

// A picture field of W x H at (X, Y) of Area showing the picture file.
void AddPictureField(TLayoutDocument& Doc, int Kind, TLayoutBereich* Area, const QString& Path, float X, float Y,
                     float W, float H)
{
    auto Feld = TFeldBild::CreateFromFile(Path, Area, nullptr, X, Y);
    Feld->Width = W;
    Feld->Height = H;
    Feld->UpdateGeometry();
    Feld->UpdateBildRect(Feld->EditRect);
    Doc.Felder(Kind).AddFeld(std::move(Feld));
}

// Lets every picture of the document go, so that each is made again where
// it is drawn next.
void ReleasePictures(TLayoutDocument& Doc, int Kind)
{
    for (int I = 0; I < Doc.Felder(Kind).Count(); ++I)
        Doc.Felder(Kind).Items(I)->ReleaseBitmaps();
}

void BM_PrintSheetOfPhotos(benchmark::State& State)
{
    QTemporaryDir Dir;
    TDiscardingPrintDevice Device;
    SetPrintDevice(&Device);
    FreeSharedPrinter();
    TLayoutDocument Doc;
    auto Info = TBlattInfo::CreateForKind(skLabel);
    Doc.Layout().ApplyBlattInfo(*Info);
    TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
    TBlattLinien Lines(skLabel);
    for (int I = 0; I < 10; ++I) {
        const QString Path = Dir.filePath(QStringLiteral("foto%1.jpg").arg(I));
        MakePhoto(Path, 6000, 4000, I + 1);
        AddPictureField(Doc, skLabel, Label, Path, 120 + float(I % 2) * 620, 60 + float(I / 2) * 420, 600, 400);
    }
    TPrinter& Printer = SharedPrinter();
    Printer.SetUnits(puTenthMM);
    Printer.Title = QStringLiteral("Fotos");
    double Longest = 0;
    for (auto _ : State) {
        ReleasePictures(Doc, skLabel);
        TPrintLoop Loop(Printer, *Info, Doc, Lines);
        Loop.ItemExists = [](int Index) { return Index == 0; };
        Longest = std::max(Longest, LongestInterfaceWaitMs([&] { Loop.PrintSheets(true); }));
    }
    State.counters["LongestWaitMs"] = Longest;
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
}
BENCHMARK(BM_PrintSheetOfPhotos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_OpenDocumentOfOnePictureManyFields(benchmark::State& State)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("foto.jpg"));
    MakePhoto(Path, 2400, 1600, 3);
    const QString Base = Dir.filePath(QStringLiteral("viele"));
    {
        TLayoutDocument Doc;
        auto Info = TBlattInfo::CreateForKind(skLabel);
        Doc.Layout().ApplyBlattInfo(*Info);
        TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
        // One field made from the file, the others copies of it, as the
        // user copies a field and pastes it.
        AddPictureField(Doc, skLabel, Label, Path, 0, 0, 120, 80);
        const TFeldBasis& First = *Doc.Felder(skLabel).Items(0);
        for (int I = 1; I < 3000; ++I) {
            auto Copy = std::make_unique<TFeldBild>(Label, nullptr, float(I % 50) * 20, float(I / 50) * 15);
            Copy->Assign(First);
            Copy->PosX = float(I % 50) * 20;
            Copy->PosY = float(I / 50) * 15;
            Copy->UpdateGeometry();
            Copy->UpdateBildRect(Copy->EditRect);
            Doc.Felder(skLabel).AddFeld(std::move(Copy));
        }
        Doc.Save(Base, false);
    }
    const QString File = Base + QStringLiteral(".mvk");
    double Longest = 0;
    if (State.range(0) == 0) {
        State.SetLabel("Dokument");
        for (auto _ : State) {
            TLayoutDocument Opened;
            Longest = std::max(Longest, LongestInterfaceWaitMs([&] { Opened.Load(File); }));
            if (Opened.Felder(skLabel).Count() != 3000)
                State.SkipWithError("the document was not read whole");
        }
    } else {
        // Opened by the main window as the user opens it, with its status
        // window, until the page view shows the label's fields.
        State.SetLabel("Hauptfenster");
        TMainWindow Window;
        for (auto _ : State) {
            Longest = std::max(Longest, LongestInterfaceWaitMs([&] {
                Window.Main->LoadLayout(File);
                Window.View()->InvalidatePage();
                QApplication::processEvents();
            }));
            if (Window.Main->Document().Felder(skLabel).Count() != 3000)
                State.SkipWithError("the document was not opened whole");
            Window.Main->SetDocumentModified(false);
        }
    }
    State.counters["LongestWaitMs"] = Longest;
}
BENCHMARK(BM_OpenDocumentOfOnePictureManyFields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_SaveDocumentWithLargePhoto(benchmark::State& State)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("foto.jpg"));
    MakePhoto(Path, 6000, 4000, 5);
    TLayoutDocument Doc;
    auto Info = TBlattInfo::CreateForKind(skLabel);
    Doc.Layout().ApplyBlattInfo(*Info);
    AddPictureField(Doc, skLabel, Doc.Layout().GetBereich(skLabel, 0), Path, 100, 100, 900, 600);
    double Longest = 0;
    for (auto _ : State) {
        ReleasePictures(Doc, skLabel);
        Longest = std::max(Longest, LongestInterfaceWaitMs([&] { Doc.Save(Dir.filePath(QStringLiteral("gross")), false); }));
    }
    State.counters["LongestWaitMs"] = Longest;
}
BENCHMARK(BM_SaveDocumentWithLargePhoto)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_MetafileDropped(benchmark::State& State)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("plan.emf"));
    {
        QFile File(Path);
        const QByteArray Emf = LargeMetafile::Emf(1000000);
        if (!File.open(QIODevice::WriteOnly) || File.write(Emf) != Emf.size()) {
            State.SkipWithError("no file");
            return;
        }
    }
    State.SetLabel(QStringLiteral("%1 MB").arg(double(QFileInfo(Path).size()) / (1 << 20), 0, 'f', 1).toStdString());
    TMainWindow Window;
    double Longest = 0;
    for (auto _ : State) {
        auto* Data = new QMimeData;
        Data->setUrls({QUrl::fromLocalFile(Path)});
        const int Before = Window.List().Count();
        TWaitMeter Meter(Longest);
        Meter.Start();
        // Dropped as the window system delivers a drop from the file manager.
        const QPoint P = Window.View()->rect().center();
        QDragEnterEvent Enter(P, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.View(), &Enter);
        QDropEvent Drop(QPointF(P), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.View(), &Drop);
        auto* Feld = Window.List().Count() == Before + 1 ? dynamic_cast<TFeldGrafik*>(Window.List().Items(Before))
                                                           : nullptr;
        // The page view is drawn as the window system asks for it, until it
        // shows the metafile played.
        const auto Shown = [Feld] { return Feld && Feld->DrewPlayedMetafile(); };
        while (Feld && !Shown() && Meter.Clock.elapsed() < 300000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Window.View()->update();
        }
        QApplication::processEvents();
        Meter.Stop();
        delete Data;
        if (!Shown())
            State.SkipWithError("the metafile was not taken or not shown");
        Window.List().Clear();
        Window.View()->InvalidatePage();
        QApplication::processEvents();
    }
    Window.Main->SetDocumentModified(false);
    State.counters["LongestWaitMs"] = Longest;
}
BENCHMARK(BM_MetafileDropped)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();

void BM_ScanThenUndoStep(benchmark::State& State)
{
    TMainWindow Window;
    double Longest = 0;
    for (auto _ : State) {
        // A scan's picture arrives as pixels, not yet encoded.
        const QString Path = QDir::temp().filePath(QStringLiteral("scan-%1.jpg").arg(QCoreApplication::applicationPid()));
        MakePhoto(Path, 4960, 7016, 9);
        QImage Scan(Path);
        QFile::remove(Path);
        Scan = Scan.convertToFormat(QImage::Format_ARGB32);
        TLayoutBereich* Area = Window.Main->CurrentBereich();
        auto Feld = TFeldBild::CreateFromBitmap(Scan, Area, Window.View(), 100, 100, QByteArray());
        Scan = QImage();
        Window.List().AddFeld(std::move(Feld));
        Window.View()->InvalidatePage();
        QApplication::processEvents();
        Longest = std::max(Longest, LongestInterfaceWaitMs(
                                        [&] { Window.Main->Undo()->PushUndo(QStringLiteral("Feld verschieben")); }));
        Window.Main->Undo()->DropLastUndo();
        Window.List().Clear();
        Window.View()->InvalidatePage();
        QApplication::processEvents();
    }
    Window.Main->SetDocumentModified(false);
    State.counters["LongestWaitMs"] = Longest;
}
BENCHMARK(BM_ScanThenUndoStep)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();

// The large picture of the rows below: a 12000 x 12000 PNG.
QByteArray LargePng()
{
    return PlainPng(12000, 12000, qRgb(30, 140, 200));
}

// Writes the large picture into the folder and gives its path; where it
// cannot, the row is skipped and the path is empty.
QString LargePngFile(const QTemporaryDir& Dir, const QByteArray& Png, benchmark::State& State)
{
    const QString Path = Dir.filePath(QStringLiteral("riesig.png"));
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly) && File.write(Png) == Png.size())
        return Path;
    State.SkipWithError("no file");
    return {};
}

void BM_LargePictureHoldsTheInterface(benchmark::State& State)
{
    const bool FromGallery = State.range(0) == 1;
    State.SetLabel(FromGallery ? "Galerie" : "Datei");
    QTemporaryDir Dir;
    const QByteArray Png = LargePng();
    const QString Path = LargePngFile(Dir, Png, State);
    if (Path.isEmpty())
        return;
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
        Feld->Bild->LoadStream(LargePng());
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
    const QByteArray Png = LargePng();
    const QString Path = LargePngFile(Dir, Png, State);
    if (Path.isEmpty())
        return;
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

} // namespace

int main(int argc, char** argv)
{
    UsePrivateSaneFolder();
    return RunBenchmarksAfterStartUp(argc, argv);
}
