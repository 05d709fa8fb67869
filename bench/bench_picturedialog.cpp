// A photo chosen in the picture field's dialog: a 24-megapixel JPEG
// (6000 x 4000, made at start in a temporary folder that holds only it, and
// written anew before each repetition with bytes nothing has decoded yet),
// taken into a picture field of 50 x 40 mm on an inlay card's outer side and
// drawn for the first time in a 1000 x 700 page view at 100 % zoom.
//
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
#include "document/BlattDrawing.h"
#include "document/FeldFactory.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBild.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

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

    TPhotoFolder()
    {
        QImage Photo(6000, 4000, QImage::Format_RGB32);
        for (int Y = 0; Y < Photo.height(); ++Y) {
            auto* Row = reinterpret_cast<QRgb*>(Photo.scanLine(Y));
            for (int X = 0; X < Photo.width(); ++X) {
                const int Detail = int(40 * std::sin((X * 7 + Y * 3) * 0.05));
                Row[X] = qRgb((X / 24 + Detail) & 255, (Y / 16 + Detail) & 255, (X + Y) / 40 & 255);
            }
        }
        Path = Dir.filePath(QStringLiteral("urlaub.jpg"));
        QBuffer Buffer(&Jpeg);
        Buffer.open(QIODevice::WriteOnly);
        Photo.save(&Buffer, "JPEG", 90);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    RegisterStandardFeldKinds();
    ProgramSettings.DlgAutoUpdate = true;
    Folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
