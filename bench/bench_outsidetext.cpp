// Text from outside in the real dialogs, made, shown, painted and closed:
//
// BM_UpdateNotes/<depth>: the update dialog with change notes of tables
// nested <depth> deep, a picture that names /dev/zero and a line of the
// subset; /0 stands for the largest notes file the program takes (64 KB),
// all of it nested tables.
// BM_GalleryNames/<depth>: the gallery dialog whose themes are named with
// tables nested <depth> deep, with the tool tip of a theme row shown.
// BM_PictureDialogNames/<depth>: the picture dialog of a gallery picture
// whose theme (kept in the document) is named so, and of a file named so.
// BM_QtRichTextReference/<depth>: what Qt's own rich-text path costs for the
// same string in one word-wrapped label, as the dialogs showed it before;
// only small depths, as its time grows without bound.
// Goal: every dialog shows within 100 ms (median of five) on one core.
#include "../tests/common/GalleryServer.h"
#include "../tests/common/ShownAsText.h"
#include "BenchProgram.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "foundation/messages/TTextPool.h"
#include "foundation/runtime/OutsideText.h"
#include "pictures/TBild.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void ShowAndPaint(QWidget& W)
{
    W.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(W.grab());
}

QString Notes(int Depth)
{
    if (Depth == 0)
        return QStringLiteral("<table><tr><td>").repeated(int(MaxNotesBytes / 15) - 1) + QStringLiteral("Tief");
    return QStringLiteral("<p><b>Neu:</b> Tabellen</p>") + NestedTables(Depth)
        + QStringLiteral("<img src=\"file:///dev/zero\">");
}

void BM_UpdateNotes(benchmark::State& State)
{
    const QString Text = Notes(int(State.range(0)));
    for (auto _ : State) {
        TDlgProgUpdate Dialog(QStringLiteral("2.03"));
        Dialog.WBNotes->SetNotes(Text);
        ShowAndPaint(Dialog);
        Dialog.close();
    }
}
BENCHMARK(BM_UpdateNotes)->Arg(1)->Arg(16)->Arg(20)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_GalleryNames(benchmark::State& State)
{
    const int Depth = int(State.range(0));
    std::vector<TGalleryServer::TTheme> Themes;
    for (int I = 0; I < 20; ++I)
        Themes.push_back({NestedTables(Depth) + QString::number(I), QStringLiteral("t%1").arg(I),
                          {{I + 1, NestedTables(Depth), 40, Qt::red, {30, 20}}}});
    Gallery::GalleryCatalogue() = std::make_unique<Gallery::TBilderInfos>(
        DecompressBuf(TGalleryServer::Catalogue(Themes), 0, GalleryProtocol::MaxCatalogueInflatedBytes));
    for (auto _ : State) {
        TDlgLumirex Dialog;
        ShowAndPaint(Dialog);
        QListWidget* List = Dialog.LBThemen;
        benchmark::DoNotOptimize(TipShownOver(List->viewport(), List->visualItemRect(List->item(0)).center()));
        Dialog.close();
    }
    Gallery::GalleryCatalogue().reset();
}
BENCHMARK(BM_GalleryNames)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_PictureDialogNames(benchmark::State& State)
{
    const QString Name = NestedTables(int(State.range(0)));
    TBild FromGallery;
    FromGallery.QuellArt = 4;
    FromGallery.Verzeichnis = Name;
    FromGallery.DateiName = QStringLiteral("LMX000012");
    TBild FromFile;
    FromFile.QuellArt = 0;
    FromFile.Verzeichnis = QStringLiteral("/tmp/");
    FromFile.DateiName = Name + QStringLiteral(".png");
    TDlgBilder& Dialog = TDlgBilder::Instance();
    for (auto _ : State)
        for (TBild* Picture : {&FromGallery, &FromFile}) {
            Dialog.Open(Picture, true);
            ShowAndPaint(Dialog);
            Dialog.done(7);
            Dialog.Finish(7);
        }
}
BENCHMARK(BM_PictureDialogNames)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_QtRichTextReference(benchmark::State& State)
{
    const QString Name = NestedTables(int(State.range(0)));
    for (auto _ : State) {
        QLabel Label(Name);
        // What Qt's guess made of such a name.
        Label.setTextFormat(Qt::RichText);
        Label.setWordWrap(true);
        ShowAndPaint(Label);
    }
}
BENCHMARK(BM_QtRichTextReference)->DenseRange(4, 8, 2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    QApplication App(argc, argv);
    StartProgramForBenchmarks();
    ApplyHintSettings();
    KeepLabelsPlain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
