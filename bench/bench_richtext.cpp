// Rich text of the quantity-text field: a field as large as an A4 page's
// text area holding long RTF texts (justified German paragraphs with bold,
// italic and coloured words), drawn at 100 % zoom on a 96 dpi screen as the
// page view draws it (into a picture of the page), and typed into in the
// field's property dialog. Goals (one core, median of 5):
//
// - BM_RepaintField/<KB>/<half points>/<angle>: a repaint of the page after
//   the first paint under 20 ms, for 1 MB at 10 pt and at 4 pt (and turned);
//   BM_RepaintReference: what showing a picture of the page costs at least.
//   BM_ZoomField: the page drawn at two zooms in turn, so that each paint
//   lays the text out and draws it anew.
// - BM_FirstPaint/<KB>/<half points>: the first paint (reading the text,
//   laying out and drawing what the field shows) of 1 MB at 10 pt under
//   300 ms, of 3 MB at 1 pt (most of the text shows) under 1 s.
// - BM_Memory/<shape>: texts made to cost memory (a character per group, a
//   paragraph of one character, a font or colour change at every character,
//   a format of its own for every character, each up to the reader's
//   limits): the rise of the process's peak resident memory while the text
//   is read and laid out, under 10 times the text's size (counter
//   PeakRatio; the fonts are loaded before, as in the running program).
// - BM_TypeKey/<KB>/<sentences per paragraph>/<at the end>: one key typed at
//   the start of the text in the quantity-text dialog (the real dialog, its
//   editor holding the field's text, the key sent as a key event and the
//   events it leaves handled), 16 KB, 1 MB and 3 MB of RTF in paragraphs of
//   six sentences: each under 20 ms, and the three within 2 times of each
//   other; 1 MB in one paragraph for comparison; the same keys at the end of
//   the text, where no line follows the change; 2.5 MB of one paragraph
//   with a tab after each sentence (a track list), a key at its start and
//   at its end, and letters only typed at its start (each moves the words
//   after it); 1 MB of a track list written one track to a paragraph.
//   BM_TypeKeyReference with the
//   same arguments: the same key in a bare text edit that holds the same text
//   (what Qt's editor costs; after a change its layout moves every line that
//   follows, so a key at the start costs time that grows with the text).
//   BM_TypingPause/<KB>: a key and the pause after it, when the field takes
//   the text and the page view shows it.
// - BM_OpenDialog/<KB>/<sentences per paragraph>: the quantity-text dialog
//   made and opened on the field's text until it shows (the page view
//   painted before), 3 MB in paragraphs of six sentences under 1 s, and 1 MB
//   and 3 MB in one paragraph; BM_OpenReference: the same text put into a
//   bare text edit that shows it. BM_OpenDialogTabs/<KB>: 5, 50 and 100 KB
//   of one paragraph with a tab after each sentence (a track list), within
//   a few times of BM_OpenReferenceTabs. BM_OpenDialogTrackLines/<KB>: a
//   track list written one track to a paragraph.
// - BM_PageKey/<KB>/<sentences per paragraph>: PageDown and PageUp in turn
//   in the dialog's editor, under 20 ms.
// - BM_ScriptPage/<script>, BM_ScriptDialog/<script>: a page of German,
//   Hebrew and Arabic laid out and drawn, and the dialog opened on it.
#include "BenchProgram.h"
#include "controls/ControlsStartup.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "document/FeldFactory.h"
#include "document/TFeldBereich.h"
#include "document/TFeldMengenText.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "controls/TMyRichEdit.h"
#include "controls/TRichEditLayout.h"
#include "platform/richedit/RichTextDocument.h"
#include "text/RtfLayout.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <functional>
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

// About Size characters of RTF in HalfPoints: paragraphs of German
// sentences, some words bold, italic or red, some in a second face (Times
// New Roman, or one not installed, which the edit shows through formats
// laid over the text).
// With Tabs a tab and a playing time follow each sentence, as in a track
// list (a tab every hundred characters or so).
QString RichText(qsizetype Size, int HalfPoints = 20, int Sentences = 6, bool MissingFace = false, bool Tabs = false)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil %2;}}"
                                 "{\\colortbl ;\\red200\\green0\\blue0;}\\viewkind4\\uc1\\pard\\qj\\f0\\fs%1 ")
                      .arg(HalfPoints)
                      .arg(MissingFace ? QStringLiteral("Nirgendwo Serif") : QStringLiteral("Times New Roman"));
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
        if (Tabs)
            rtf += QStringLiteral("\\tab %1:%2 ").arg(3 + n % 5).arg(n * 7 % 60, 2, 10, QLatin1Char('0'));
        if (++n % Sentences == 0)
            rtf += QStringLiteral("\\par\r\n");
    }
    return rtf + QStringLiteral("\\par}");
}

// The texts, made once per size, font size and paragraph length.
const QString& Text(int KB, int HalfPoints = 20, int Sentences = 6, bool MissingFace = false, bool Tabs = false)
{
    static std::map<std::tuple<int, int, int, bool, bool>, QString> Made;
    QString& text = Made[{KB, HalfPoints, Sentences, MissingFace, Tabs}];
    if (text.isEmpty())
        text = RichText(qsizetype(KB) * 1024, HalfPoints, Sentences, MissingFace, Tabs);
    return text;
}

// Texts made to cost memory, each as far as the reader's limits allow, in
// 1 pt so that much of the text is laid out on the page.
enum THostile { hoGroups, hoParagraphs, hoFonts, hoColours, hoFormats };
const char* const kHostileNames[] = {"Gruppen", "Absaetze", "Schriften", "Farben", "Formate"};

QString HostileText(THostile Shape)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                                 "{\\colortbl ;\\red200\\green0\\blue0;}\\fs2 ");
    switch (Shape) {
    case hoGroups: // a character in a group of its own
        for (int i = 0; i < 490000; ++i)
            rtf += QLatin1String("{a}");
        break;
    case hoParagraphs: // a paragraph of one character
        for (int i = 0; i < 99000; ++i)
            rtf += QLatin1String("a\\par ");
        break;
    case hoFonts: // the font changes at every character
        for (int i = 0; i < 245000; ++i)
            rtf += QLatin1String("\\f1 a\\f0 b");
        break;
    case hoColours: // the colour changes at every character
        for (int i = 0; i < 245000; ++i)
            rtf += QLatin1String("\\cf1 a\\cf0 b");
        break;
    case hoFormats: // every character in a format of its own
        for (int i = 0; i < 490000 && rtf.size() < 4000000; ++i)
            rtf += QStringLiteral("\\cf%1 a").arg(i);
        break;
    }
    return rtf + QStringLiteral("\\par}");
}

struct TScene
{
    TBenchBereich Area;
    std::unique_ptr<TFeldMengenText> Feld;
    QImage Image;

    // The page's picture is Size pixels: 96 dpi for an A4 page.
    explicit TScene(const QString& Rtf, QSize Size = QSize(794, 1123)) : Image(Size, QImage::Format_RGB32)
    {
        Feld = std::make_unique<TFeldMengenText>(&Area, nullptr, 100, 100);
        Feld->PosX = 100;
        Feld->PosY = 100;
        Feld->Width = 1900;
        Feld->Height = 2770;
        Feld->UpdateGeometry();
        Feld->RtfText = Rtf;
        Image.setDotsPerMeterX(3780);
        Image.setDotsPerMeterY(3780);
    }
    // One paint of the page, as the page view paints it: one unit 0.1 mm
    // at the zoom.
    void Paint(float Zoom = 1)
    {
        Image.fill(Qt::white);
        TMyGraphics g(&Image, false, false);
        g.SetDeviceResolution(96, 96);
        g.Scale = Zoom;
        g.SetPageScale(0.1f * Zoom);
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

// The fonts and the program's drawing machinery are there before, as in
// the running program: a short text in the same fonts is drawn first.
void Warm(int HalfPoints)
{
    TScene warm(RichText(4000, HalfPoints));
    warm.Paint();
}

// Draws a fresh scene of Text once per iteration (only Draw is timed); the
// counter PeakRatio is the largest rise of the process's peak resident
// memory during Draw, in bytes per character of the text.
void TimedPeakRatio(benchmark::State& state, const QString& Text, QSize Size,
                      const std::function<void(TScene&)>& Draw)
{
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TScene>(Text, Size);
        // memory freed by the repetition before goes back to the system, so
        // that this one's rise is seen
        malloc_trim(0);
        const double before = Resident("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        Draw(*scene);
        state.PauseTiming();
        ratio = std::max(ratio, (Resident("VmHWM:") - before) / double(Text.size()));
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["TextKB"] = double(Text.size()) / 1024;
    state.counters["PeakRatio"] = ratio;
}

void BM_FirstPaint(benchmark::State& state)
{
    const QString& text = Text(int(state.range(0)), int(state.range(1)));
    Warm(int(state.range(1)));
    TimedPeakRatio(state, text, QSize(794, 1123), [](TScene& Scene) { Scene.Paint(); });
}
BENCHMARK(BM_FirstPaint)->Args({1024, 20})->Args({3072, 2})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_RepaintField(benchmark::State& state)
{
    TScene scene(Text(int(state.range(0)), int(state.range(1))));
    scene.Feld->AngleDeg = float(state.range(2));
    scene.Paint();
    if (const char* file = std::getenv("MV_BENCH_PICTURE"))
        scene.Image.save(QString::fromLocal8Bit(file));
    for (auto _ : state)
        scene.Paint();
    state.counters["TextKB"] = double(scene.Feld->RtfText.size()) / 1024;
}
BENCHMARK(BM_RepaintField)->Args({1024, 20, 0})->Args({1024, 8, 0})->Args({1024, 20, 30})->Unit(benchmark::kMillisecond)->Repetitions(5);

// The page drawn at 100 % and 125 % zoom in turn: every paint lays the
// text out and draws it anew (what a change of the zoom costs).
void BM_ZoomField(benchmark::State& state)
{
    TScene scene(Text(int(state.range(0)), int(state.range(1))));
    scene.Feld->AngleDeg = float(state.range(2));
    int i = 0;
    for (auto _ : state)
        scene.Paint(i++ % 2 == 0 ? 1.0f : 1.25f);
    state.counters["TextKB"] = double(scene.Feld->RtfText.size()) / 1024;
}
BENCHMARK(BM_ZoomField)->Args({1024, 20, 0})->Args({1024, 8, 0})->Args({1024, 20, 30})->Unit(benchmark::kMillisecond)->Repetitions(5);

// The least a repaint of the page costs: the page filled and a picture of
// it shown.
void BM_RepaintReference(benchmark::State& state)
{
    TScene scene(Text(16));
    scene.Paint();
    const QImage picture = scene.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene.Image.fill(Qt::white);
        QPainter p(&scene.Image);
        p.drawImage(0, 0, picture);
    }
}
BENCHMARK(BM_RepaintReference)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Memory(benchmark::State& state)
{
    const QString text = HostileText(THostile(state.range(0)));
    Warm(2);
    // drawn small: the field's lines are laid out as on the page, its
    // picture costs little
    TimedPeakRatio(state, text, QSize(16, 16), [](TScene& Scene) {
        TMyGraphics g(&Scene.Image, false, false);
        g.SetDeviceResolution(96, 96);
        g.Scale = 1;
        g.SetPageScale(0.1f * 16 / 794);
        Scene.Feld->Draw(g);
    });
    state.SetLabel(kHostileNames[state.range(0)]);
}
BENCHMARK(BM_Memory)->DenseRange(hoGroups, hoFormats)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The page view as the dialog sees it; its repaint is the page's first
// paint of the field's text.
class TBenchView : public TFeldDialogView
{
public:
    TBenchView(QWidget* Window, TScene& Scene) : FWindow(Window), FScene(Scene) {}
    void RepaintPage() override { FScene.Paint(); }
    QWidget* ViewWindow() const override { return FWindow; }

private:
    QWidget* FWindow;
    TScene& FScene;
};

// A letter typed and taken back: the text keeps its length.
void TypeInto(QWidget* Edit, int I)
{
    const bool letter = I % 2 == 0;
    QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                    letter ? QStringLiteral("a") : QString());
    QKeyEvent release(QEvent::KeyRelease, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                      letter ? QStringLiteral("a") : QString());
    QApplication::sendEvent(Edit, &press);
    QApplication::sendEvent(Edit, &release);
    QApplication::processEvents();
}

// The quantity-text dialog open on a field of Text over a main window, its
// editor focused with the caret at the start or at the end.
struct TOpenDialog
{
    QWidget Main;
    TScene Scene;
    TBenchView View{&Main, Scene};
    TDlgFeldMengenText Dialog{&Main};

    TOpenDialog(const QString& Text, bool AtEnd) : Scene(Text)
    {
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
        Scene.Paint();
        Dialog.Prepare(Scene.Feld.get(), &View, 0);
        Dialog.show();
        QApplication::processEvents();
        Dialog.REText->setFocus();
        Dialog.REText->moveCursor(AtEnd ? QTextCursor::End : QTextCursor::Start);
        QApplication::processEvents();
    }
    ~TOpenDialog()
    {
        Dialog.done(7);
        Dialog.Finish(7);
        QApplication::processEvents();
    }
};

// Arguments: KB, sentences per paragraph, and where the caret stands (bit 0:
// at the end) with the second face (bit 1: one not installed) and a tab
// after each sentence (bit 2).
void BM_TypeKey(benchmark::State& state)
{
    const QString& text =
        Text(int(state.range(0)), 20, int(state.range(1)), (state.range(2) & 2) != 0, (state.range(2) & 4) != 0);
    TOpenDialog open(text, (state.range(2) & 1) != 0);
    // bit 3: letters only, each moving the words after it
    const int step = (state.range(2) & 8) != 0 ? 2 : 1;
    int i = 0;
    for (auto _ : state) {
        TypeInto(open.Dialog.REText, i);
        i += step;
    }
    state.counters["TextKB"] = double(text.size()) / 1024;
}
// One key and the pause after it: the field takes the text and the page
// view shows it (the delayed preview runs at once).
void BM_TypingPause(benchmark::State& state)
{
    const QString& text = state.range(1) > 0 ? Text(int(state.range(0)), 20, int(state.range(1))) : Text(int(state.range(0)));
    TOpenDialog open(text, false);
    open.Dialog.Timer1->setInterval(0);
    int i = 0;
    for (auto _ : state) {
        TypeInto(open.Dialog.REText, i++);
        while (open.Dialog.Timer1->isActive())
            QApplication::processEvents();
    }
    state.counters["TextKB"] = double(text.size()) / 1024;
}
BENCHMARK(BM_TypingPause)->Args({16, 0})->Args({1024, 0})->Args({3072, 0})->Args({1024, 1000000})->Args({3072, 1000000})->Unit(benchmark::kMillisecond)->Repetitions(5);

BENCHMARK(BM_TypeKey)
    ->ArgsProduct({{16, 1024, 3072}, {6}, {0, 1}})
    ->Args({1024, 1000000, 0})
    ->Args({3072, 1000000, 0})
    ->Args({1024, 1000000, 1})
    ->Args({3072, 1000000, 1})
    ->Args({1024, 1000000, 2})
    ->Args({3072, 1000000, 2})
    ->Args({2560, 1000000, 4})
    ->Args({2560, 1000000, 5})
    ->Args({2560, 1000000, 12})
    ->Args({1024, 1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// A letter typed, then taken back with Ctrl+Z (the undo alone is timed).
void BM_UndoKey(benchmark::State& state)
{
    const QString& text = Text(int(state.range(0)), 20, int(state.range(1)));
    TOpenDialog open(text, false);
    for (auto _ : state) {
        state.PauseTiming();
        TypeInto(open.Dialog.REText, 0);
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(open.Dialog.REText, &press);
        QApplication::sendEvent(open.Dialog.REText, &release);
        QApplication::processEvents();
    }
    state.counters["TextKB"] = double(text.size()) / 1024;
}
BENCHMARK(BM_UndoKey)->Args({1024, 1000000})->Args({3072, 1000000})->Unit(benchmark::kMillisecond)->Repetitions(5);

void OpenDialog(benchmark::State& state, const QString& text)
{
    QWidget main;
    TScene scene(text);
    TBenchView view(&main, scene);
    main.setGeometry(50, 50, 1000, 760);
    main.show();
    scene.Paint();
    QApplication::processEvents();
    for (auto _ : state) {
        auto dialog = std::make_unique<TDlgFeldMengenText>(&main);
        dialog->Prepare(scene.Feld.get(), &view, 0);
        dialog->show();
        QApplication::processEvents();
        state.PauseTiming();
        dialog->done(7);
        dialog->Finish(7);
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["TextKB"] = double(text.size()) / 1024;
}

void BM_OpenDialog(benchmark::State& state)
{
    OpenDialog(state, Text(int(state.range(0)), 20, int(state.range(1))));
}
BENCHMARK(BM_OpenDialog)->Args({3072, 6})->Args({1024, 1000000})->Args({3072, 1000000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void OpenReference(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        QTextEdit edit;
        RichDocumentFromRtf(*edit.document(), text);
        edit.resize(760, 400);
        edit.show();
        QApplication::processEvents();
    }
}

void BM_OpenReference(benchmark::State& state)
{
    OpenReference(state, Text(int(state.range(0)), 20, int(state.range(1))));
}
BENCHMARK(BM_OpenReference)->Args({3072, 6})->Args({1024, 1000000})->Args({3072, 1000000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A text of about Characters letters in one script (0 German, 1 Hebrew,
// 2 Arabic) in DejaVu Sans at 10 pt, paragraphs of six sentences with a
// number in each; Hebrew and Arabic paragraphs read right to left, aligned
// right.
const char* const kScriptNames[] = {"Latein", "Hebraeisch", "Arabisch"};

QString ScriptText(int Script, int Characters)
{
    static const char16_t* const sentences[] = {
        u"Die Schifffahrt auf dem Bodensee begann 1824 mit einem Dampfer, der G\u00FCter und G\u00E4ste nach "
        u"Lindau brachte. ",
        u"\u05D4\u05E1\u05E4\u05D9\u05E0\u05D4 \u05D4\u05E4\u05DC\u05D9\u05D2\u05D4 \u05D0\u05DC "
        u"\u05D4\u05E0\u05DE\u05DC \u05D1\u05E9\u05E2\u05D4 8 \u05D1\u05D1\u05D5\u05E7\u05E8 "
        u"\u05E2\u05DD \u05DB\u05DC \u05D4\u05DE\u05D8\u05E2\u05DF, \u05D5\u05D4\u05E0\u05D5\u05E1"
        u"\u05E2\u05D9\u05DD \u05D9\u05E8\u05D3\u05D5 \u05D0\u05DC \u05D4\u05D7\u05D5\u05E3. ",
        u"\u0623\u0628\u062D\u0631\u062A \u0627\u0644\u0633\u0641\u064A\u0646\u0629 \u0625\u0644"
        u"\u0649 \u0627\u0644\u0645\u064A\u0646\u0627\u0621 \u0641\u064A \u0627\u0644\u0633\u0627"
        u"\u0639\u0629 8 \u0635\u0628\u0627\u062D\u0627 \u0645\u0639 \u0643\u0644 \u0627\u0644\u0628"
        u"\u0636\u0627\u0626\u0639\u060C \u0648\u0646\u0632\u0644 \u0627\u0644\u0645\u0633\u0627"
        u"\u0641\u0631\u0648\u0646 \u0625\u0644\u0649 \u0627\u0644\u0634\u0627\u0637\u0626. "};
    const QString sentence = QString::fromUtf16(sentences[Script]);
    QString escaped;
    for (const QChar c : sentence)
        escaped += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\viewkind4\\uc1"
                                 "\\pard%1\\f0\\fs20 ")
                      .arg(Script > 0 ? QStringLiteral("\\rtlpar\\qr") : QString());
    for (int n = 0, characters = 0; characters < Characters; characters += int(sentence.size())) {
        rtf += escaped;
        if (++n % 6 == 0)
            rtf += QStringLiteral("\\par\r\n");
    }
    return rtf + QStringLiteral("\\par}");
}

// BM_ScriptPage/<script>: the page of a field holding 6,000 letters of a
// script (as many as the field shows at 10 pt), drawn at 100 % and 125 %
// zoom in turn, so that each paint lays the text out and draws it anew.
// BM_ScriptDialog/<script>: the quantity-text dialog opened on that field
// until it shows. Right-to-left text is ordered, shaped and, in Arabic,
// joined: the rows tell what that costs beside German.
void BM_ScriptPage(benchmark::State& state)
{
    const int script = int(state.range(0));
    state.SetLabel(kScriptNames[script]);
    TScene scene(ScriptText(script, 6000));
    scene.Paint();
    int i = 0;
    for (auto _ : state)
        scene.Paint(i++ % 2 == 0 ? 1.25f : 1.0f);
}
BENCHMARK(BM_ScriptPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ScriptDialog(benchmark::State& state)
{
    const int script = int(state.range(0));
    state.SetLabel(kScriptNames[script]);
    OpenDialog(state, ScriptText(script, 6000));
}
BENCHMARK(BM_ScriptDialog)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// BM_OpenDialogTabs/<KB>, BM_OpenReferenceTabs/<KB>: the same for one
// paragraph with a tab after each sentence, as track lists are written.
void BM_OpenDialogTabs(benchmark::State& state)
{
    OpenDialog(state, Text(int(state.range(0)), 20, 1000000, false, true));
}
BENCHMARK(BM_OpenDialogTabs)->Arg(5)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A track list written one track to a paragraph (title, tab, playing time):
// every paragraph holds a tab.
void BM_OpenDialogTrackLines(benchmark::State& state)
{
    OpenDialog(state, Text(int(state.range(0)), 20, 1, false, true));
}
BENCHMARK(BM_OpenDialogTrackLines)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_OpenReferenceTabs(benchmark::State& state)
{
    OpenReference(state, Text(int(state.range(0)), 20, 1000000, false, true));
}
BENCHMARK(BM_OpenReferenceTabs)->Arg(5)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// PageDown and PageUp in turn in the dialog's editor, the caret a page
// below the text's start: each moves the caret by the scroll box's visible
// height (goal: under 20 ms for 3 MB).
void BM_PageKey(benchmark::State& state)
{
    const QString& text = Text(int(state.range(0)), 20, int(state.range(1)));
    TOpenDialog open(text, false);
    auto press = [&](Qt::Key Key) {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
        QApplication::sendEvent(open.Dialog.REText, &press);
        QApplication::sendEvent(open.Dialog.REText, &release);
        QApplication::processEvents();
    };
    press(Qt::Key_PageDown);
    int i = 0;
    for (auto _ : state)
        press(i++ % 2 == 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
    state.counters["TextKB"] = double(text.size()) / 1024;
}
BENCHMARK(BM_PageKey)->Args({3072, 6})->Args({1024, 1000000})->Args({3072, 1000000})->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_TypeKeyReference(benchmark::State& state)
{
    QTextEdit edit;
    RichDocumentFromRtf(*edit.document(), Text(int(state.range(0)), 20, int(state.range(1))));
    edit.resize(760, 400);
    edit.show();
    edit.setFocus();
    edit.moveCursor(state.range(2) != 0 ? QTextCursor::End : QTextCursor::Start);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state)
        TypeInto(&edit, i++);
}
BENCHMARK(BM_TypeKeyReference)
    ->ArgsProduct({{16, 1024, 3072}, {6}, {0, 1}})
    ->Args({1024, 1000000, 0})
    ->Args({3072, 1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    StartProgramForBenchmarks();
    // the edit breaks its lines where the page does, as in the program
    TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
