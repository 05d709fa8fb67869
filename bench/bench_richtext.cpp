// Rich text of the quantity-text field: a field as large as an A4 page's
// text area holding 1 MB of RTF (justified German paragraphs with bold,
// italic and coloured words), drawn at 100 % zoom on a 96 dpi screen.
// Goals (one core, median of 5):
// - BM_RepaintField: a repaint after the first paint under 20 ms;
// - BM_FirstPaint: the first paint (reading the text and laying out what the
//   field shows) under 300 ms, with the rise of the process's peak resident
//   memory during it under 10 times the text's size (counter PeakRatio; the
//   fonts are loaded before, as in the running program). Before the field
//   kept its text every paint cost at least this much.
#include "document/FeldFactory.h"
#include "document/TFeldBereich.h"
#include "document/TFeldMengenText.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

class TBenchBereich : public TFeldBereich
{
public:
    QRectF GetRect() const override { return QRectF(0, 0, 2100, 2970); }
    QRectF GetDrawRect() const override { return GetRect(); }
    QRectF GetContentRect() const override { return GetRect(); }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return 0; }
    int GetIndex() const override { return 0; }
    int GetImageIndex() const override { return 0; }
};

// About Size characters of RTF: paragraphs of German sentences, some words
// bold, italic or red.
QString RichText(qsizetype Size)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}}"
                                 "{\\colortbl ;\\red200\\green0\\blue0;}\\viewkind4\\uc1\\pard\\qj\\f0\\fs20 ");
    const QString sentences[] = {
        QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel \\b Wüstenwind\\b0  und zeigt auf der "
                       "Rückseite alle Stücke mit ihrer Länge. "),
        QStringLiteral("Dazu kommen Fotos, Texte und ein \\i Verzeichnis\\i0  der Mitwirkenden, die an der "
                       "Aufnahme beteiligt waren. "),
        QStringLiteral("Die Donaudampfschifffahrtsgesellschaft lädt zur \\cf1 Jubiläumsfahrt\\cf0  ein, "
                       "Abfahrt um acht Uhr am Anleger. "),
        QStringLiteral("\\f1 Grüße aus Köln und vom Bodensee\\f0 , wo die Straßen im Sommer voller Gäste sind. "),
    };
    int n = 0;
    while (rtf.size() < Size) {
        rtf += sentences[n % 4];
        if (++n % 6 == 0)
            rtf += QStringLiteral("\\par\r\n");
    }
    return rtf + QStringLiteral("\\par}");
}

const QString& Text()
{
    static const QString text = RichText(1024 * 1024);
    return text;
}

struct TScene
{
    TBenchBereich Area;
    std::unique_ptr<TFeldMengenText> Feld;
    QImage Image{794, 1123, QImage::Format_ARGB32_Premultiplied};

    TScene()
    {
        Feld = std::make_unique<TFeldMengenText>(&Area, nullptr, 100, 100);
        Feld->PosX = 100;
        Feld->PosY = 100;
        Feld->Width = 1900;
        Feld->Height = 2770;
        Feld->UpdateGeometry();
        Feld->RtfText = Text();
        Image.setDotsPerMeterX(3780);
        Image.setDotsPerMeterY(3780);
    }
    // One paint of the page, as the page view paints it: one unit 0.1 mm.
    void Paint()
    {
        Image.fill(Qt::white);
        TMyGraphics g(&Image, false, false);
        g.SetDeviceResolution(96, 96);
        g.Scale = 1;
        g.SetPageScale(0.1f);
        Feld->Draw(g);
    }
};

// Peak resident memory of the process in bytes (VmHWM), and the current one.
double Resident(const char* Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(int(qstrlen(Key))).trimmed().split(' ').first().toDouble() * 1024.0;
    return 0;
}

// Starts a new peak at the current resident memory.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_FirstPaint(benchmark::State& state)
{
    // The fonts and the program's drawing machinery are there before, as in
    // the running program: a short text in the same fonts is drawn first.
    {
        TScene warm;
        warm.Feld->RtfText = RichText(4000);
        warm.Paint();
    }
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TScene>();
        // memory freed by the repetition before goes back to the system, so
        // that this one's rise is seen
        malloc_trim(0);
        const double before = Resident("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        scene->Paint();
        state.PauseTiming();
        ratio = std::max(ratio, (Resident("VmHWM:") - before) / double(Text().size()));
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["TextKB"] = double(Text().size()) / 1024;
    state.counters["PeakRatio"] = ratio;
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RepaintField(benchmark::State& state)
{
    TScene scene;
    scene.Paint();
    if (const char* file = std::getenv("MV_BENCH_PICTURE"))
        scene.Image.save(QString::fromLocal8Bit(file));
    for (auto _ : state)
        scene.Paint();
    state.counters["TextKB"] = double(Text().size()) / 1024;
}
BENCHMARK(BM_RepaintField)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterStandardFeldKinds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
