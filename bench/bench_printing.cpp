// Series printing after the program's own start-up: one disc label per
// medium, two labels per A4 sheet, each with a background picture (a JPEG
// of 96 dpi, as Qt and cameras write them), the medium's title and the
// recording's performer in two text fields bound to the medium's values,
// and an EAN-13 code, printed through the page loop into the PDF job of a
// printer system that discards the finished file. Reported: time, the peak
// resident memory and the PDF size for 100 and 1,000 media. Goal: 100 media
// in under 1 s with a PDF under 1 MB, memory flat at 1,000 media.
#include "datasources/MediumData.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldText.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/services/TDataID.h"
#include "foundation/printer/TPrinter.h"
#include "platform/printing/TPrintDevice.h"
#include "shell/PrintLoop.h"
#include "shell/ProgramStartup.h"

#include "BenchPrintDevice.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double PeakRssMb()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}

// A photo-like background picture: a JPEG of 96 dpi.
void MakeBackground(const QString& Picture)
{
    QImage Image(1400, 1400, QImage::Format_RGB32);
    QPainter P(&Image);
    QLinearGradient G(0, 0, 1400, 1400);
    G.setColorAt(0, QColor(20, 60, 160));
    G.setColorAt(1, QColor(240, 200, 60));
    P.fillRect(Image.rect(), G);
    for (int i = 0; i < 60; ++i)
        P.fillRect(QRect((i * 97) % 1300, (i * 53) % 1300, 80, 80), QColor::fromHsv((i * 37) % 360, 180, 220));
    P.end();
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    Image.save(Picture, "JPG", 90);
}

void BM_PrintSeries(benchmark::State& state)
{
    const int Media = int(state.range(0));
    QTemporaryDir Dir;
    const QString Picture = Dir.filePath(QStringLiteral("hintergrund.jpg"));
    MakeBackground(Picture);
    TDiscardingPrintDevice Device;
    SetPrintDevice(&Device);
    FreeSharedPrinter();

    TLayoutDocument Doc;
    auto Info = TBlattInfo::CreateForKind(skLabel);
    Doc.Layout().ApplyBlattInfo(*Info);
    TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
    Label->GetFill().SetImageFile(Picture);
    Label->GetFill().Filled = true;
    TBlattLinien Lines(skLabel);
    auto AddField = [&](std::unique_ptr<TFeldBasis> Feld, float X, float Y, float W, float H) {
        Feld->PosX = X;
        Feld->PosY = Y;
        Feld->Width = W;
        Feld->Height = H;
        Feld->UpdateGeometry();
        Doc.Felder(skLabel).AddFeld(std::move(Feld));
    };
    auto Title = std::make_unique<TFeldText>(Label, nullptr, 250, 150);
    Title->TextQuelle = tqMedium;
    Title->DatenQuelle = FindDataField(0xF104);
    if (!Title->DatenQuelle) {
        state.SkipWithError("the data-field catalogue has no medium title");
        return;
    }
    AddField(std::move(Title), 250, 150, 670, 150);
    auto Artist = std::make_unique<TFeldText>(Label, nullptr, 250, 320);
    Artist->TextQuelle = tqAufnahme;
    Artist->DatenQuelle = FindDataField(0xF313);
    Artist->AufnAnz = 1;
    AddField(std::move(Artist), 250, 320, 670, 120);
    auto Code = std::make_unique<TFeldStrichcode>(Label, nullptr, 380, 820);
    Code->CodeText = QStringLiteral("4006381333931");
    AddField(std::move(Code), 380, 820, 400, 200);

    TPrinter& Printer = SharedPrinter();
    Printer.SetUnits(puTenthMM);
    Printer.Title = QStringLiteral("CD/DVD-Etiketten");
    double Peak = 0;
    for (auto _ : state) {
        TPrintLoop Loop(Printer, *Info, Doc, Lines);
        Loop.ItemExists = [Media](int Index) {
            if (Index >= Media)
                return false;
            CurrentMedium.KassTitel = QStringLiteral("Titel des Mediums %1").arg(Index + 1);
            CurrentMedium.AufnAnzahl = 1;
            CurrentMedium.AufnInfos[0].Darsteller = QStringLiteral("Interpret %1").arg(Index + 1);
            return true;
        };
        Loop.PrintSheets(true);
        Peak = PeakRssMb();
    }
    state.counters["peak_rss_MB"] = Peak;
    state.counters["pdf_MB"] = double(Device.Bytes) / state.iterations() / (1024.0 * 1024.0);
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
}
BENCHMARK(BM_PrintSeries)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAfterStartUp(argc, argv);
}
