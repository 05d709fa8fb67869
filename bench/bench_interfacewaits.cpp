// How long the interface thread keeps the user waiting while the program
// works on pictures whose size the user chose, one row for each case, every
// input made here: LongestWaitMs is the longest time the interface thread
// did not serve its events (LongestInterfaceWaitMs of InterfaceWait.h, the
// measure the picture dialog's benchmark uses too). Goal: within 100 ms on
// a quiet machine, within 200 ms pinned to one and to two processors
// (taskset -c 0, taskset -c 0,1).
//
// BM_PrintSheetOfPhotos: a disc label holding ten picture fields of 60 x 40
// mm, each a different 24-megapixel camera-like JPEG, printed as one sheet
// through the page loop into the PDF job of a printer system that discards
// the finished file; the pictures are not made yet, as after opening the
// document or after the picture cache has let them go.
// BM_OpenDocumentOfOnePictureManyFields: a document of 3,000 picture fields
// that all show one photo of 2400 x 1600 pixels (as made by copying a field
// and pasting it), opened from its file.
// BM_SaveDocumentWithLargePhoto: a document whose picture field shows a
// 24-megapixel photo not made yet, saved (its preview picture is drawn).
// BM_MetafileDropped: an EMF of 1,000,000 records (some 40 MB, made here)
// dropped on the main window's page view, until the page view shows the
// new graphic field's metafile played.
// BM_ScanThenUndoStep: a picture field of a scanned A4 page at 600 dpi
// (4960 x 7016 pixels, photo-like, not encoded yet, as a scan arrives) in
// the main window, then the undo step of the next command, which needs the
// picture's PNG bytes.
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
#include "BenchPrintDevice.h"
#include "InterfaceWait.h"
#include "common/LargeMetafile.h"
#include "document/TFeldGrafik.h"
#include "document/TUndoList.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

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
    double Longest = 0;
    for (auto _ : State) {
        TLayoutDocument Opened;
        Longest = std::max(Longest, LongestInterfaceWaitMs([&] { Opened.Load(Base + QStringLiteral(".mvk")); }));
        if (Opened.Felder(skLabel).Count() != 3000)
            State.SkipWithError("the document was not read whole");
    }
    State.counters["LongestWaitMs"] = Longest;
}
BENCHMARK(BM_OpenDocumentOfOnePictureManyFields)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAfterStartUp(argc, argv);
}
