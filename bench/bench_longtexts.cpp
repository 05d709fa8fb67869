// A form field and a text field of 60 x 30 mm holding a text of a million
// characters (words and line breaks), on an A4 page at 100 % (96 dpi): the
// first paint and a repaint of the same field. Goal: a repaint within 50 ms
// after the first paint.
//
// BM_LongTextTyping: a form field, a text field, a shape with text and a
// table cell holding that text (range(2) 1: the text as one paragraph) on an inlay page in the page view (1000 x
// 700 at 100 %), its property dialog open on the text: a key typed into the
// text, or 250 KB pasted at its end, then the dialog's delayed preview as
// its timer runs it, and the page view painted again. The counters give the
// time the interface is held by the key (or paste) and by the preview with
// the repaint. Goal: each within 200 ms.
//
// BM_LongCellEditing: the editor of a table cell holding that text (the
// grid's editor for long cells, and a line edit for comparison), shown
// 300 x 24 with the caret at the end: a key typed, or 250 KB pasted with
// Ctrl+V, and the editor painted again. Goal: within 200 ms.
#include "BenchMain.h"
#include "BenchPage.h"
#include "BenchPageView.h"
#include "BenchProgram.h"
#include "controls/TLongLineEdit.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldForm.h"
#include "document/TFeldShape.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TTabSpalte.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

TBenchPage Area;

QString LongText()
{
    const QString words = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n");
    return words.repeated(1000000 / int(words.size()) + 1).left(1000000);
}

std::unique_ptr<TFeldTextBasis> Field(int kind)
{
    std::unique_ptr<TFeldTextBasis> f;
    if (kind == 0)
        f = std::make_unique<TFeldForm>(&Area, nullptr, 300, 400);
    else
        f = std::make_unique<TFeldText>(&Area, nullptr, 300, 400);
    f->PosX = 300;
    f->PosY = 400;
    f->Width = 600;
    f->Height = 300;
    f->SetText(LongText());
    f->UpdateGeometry();
    return f;
}

void Paint(TFeldTextBasis& f, QImage& page)
{
    TMyGraphics g(&page, false, false);
    g.Scale = 0.1f;
    g.ScaleTransform(96.0f / 254, 96.0f / 254);
    f.Draw(g);
}

// range(0): 0 a form field, 1 a text field; range(1): 0 the first paint of
// a new field, 1 a repaint.
void BM_LongTextField(benchmark::State& state)
{
    const bool repaint = state.range(1) != 0;
    state.SetLabel(std::string(state.range(0) == 0 ? "Form" : "Textfeld") + ", 1 MB Text, " +
                   (repaint ? "erneut" : "erstes Mal"));
    QImage page(794, 1123, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    auto f = Field(int(state.range(0)));
    if (repaint)
        Paint(*f, page);
    for (auto _ : state) {
        if (!repaint) {
            state.PauseTiming();
            f = Field(int(state.range(0)));
            state.ResumeTiming();
        }
        Paint(*f, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_LongTextField)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(2);

// The page view as the field dialogs see it: a change marks the page for
// drawing again, as the main window's link does.
class TViewLink : public TFeldDialogView
{
public:
    explicit TViewLink(TLayoutWindow* View) : FView(View) {}
    void RepaintPage() override { FView->InvalidatePage(); }
    QWidget* ViewWindow() const override { return FView; }

private:
    TLayoutWindow* FView;
};

enum { lkForm, lkText, lkShape, lkTable };

// An inlay page in the page view with one field of the kind holding the long
// text (the table in its one cell), and the field's dialog open on the text.
struct TTypingScene
{
    TLayoutDocument Doc;
    TLayoutWindow View;
    TViewLink Link{&View};
    TLayoutBereich* Area = nullptr;
    TFeldBasis* Feld = nullptr;
    std::unique_ptr<TFeldDialog> Dialog;
    TTextMemo* Memo = nullptr;
    QTableWidget* Grid = nullptr;

    explicit TTypingScene(int Kind, bool OneParagraph = false)
    {
        const QString body = OneParagraph ? QString(LongText()).replace(QLatin1Char('\n'), QLatin1Char(' ')) : LongText();
        Area = ShowInlayPage(Doc, View, 3);
        std::unique_ptr<TFeldBasis> f;
        if (Kind == lkForm)
            f = std::make_unique<TFeldForm>(Area, View.Preview(), 300, 400);
        else if (Kind == lkText)
            f = std::make_unique<TFeldText>(Area, View.Preview(), 300, 400);
        else if (Kind == lkShape)
            f = std::make_unique<TFeldShape>(Area, View.Preview(), 300, 400);
        else {
            auto t = std::make_unique<TMVL_FeldTabelle>(Area, View.Preview(), 300, 400);
            t->GetSpalte(0).WordWrap = true;
            t->FixedContent = true;
            t->RowCount = 1;
            t->Cells.assign(size_t(t->GetSpaltenCount()), QStringList(QString()));
            t->Cells[0][0] = body;
            f = std::move(t);
        }
        if (auto* t = dynamic_cast<TFeldTextBasis*>(f.get()))
            t->SetText(body);
        f->IsNew = false;
        f->PosX = 300;
        f->PosY = 400;
        f->Width = 600;
        f->Height = 300;
        f->UpdateGeometry();
        Feld = Doc.Felder(skInlay).AddFeld(std::move(f));
        View.OnPaint = [this](TLayoutWindow*, QPainter& canvas) {
            TMyGraphics g(&canvas, false, false);
            g.Clear(0xFFE0FFFFu);
            Area->DrawSheetShape(g, true);
            Area->DrawBackground(g, 0);
            Doc.Felder(skInlay).DrawFelder(g, Area);
        };
        View.Preview()->repaint();
        if (Kind == lkForm) {
            auto d = std::make_unique<TDlgFeldForm>(&View);
            d->Prepare(Feld, &Link, TDlgFeldForm::pgFormInfos);
            Memo = d->FraText->MmText;
            Dialog = std::move(d);
        } else if (Kind == lkText) {
            auto d = std::make_unique<TDlgFeldText>(&View);
            d->Prepare(Feld, &Link, TDlgFeldText::pgText);
            Memo = d->FraText->MmText;
            Dialog = std::move(d);
        } else if (Kind == lkShape) {
            auto d = std::make_unique<TDlgFeldShape>(&View);
            d->Prepare(Feld, &Link, TDlgFeldShape::pgTextSchrift);
            Memo = d->FraText->MmText;
            Dialog = std::move(d);
        } else {
            auto d = std::make_unique<TDlgFeldTabelle>(&View);
            d->Prepare(Feld, &Link, TDlgFeldTabelle::pgInhalte);
            Grid = d->SGInhalte;
            Dialog = std::move(d);
        }
        Dialog->show();
        QApplication::processEvents();
        if (Memo) {
            Memo->setFocus();
            Memo->SetCursorPosition(Memo->Text().size());
        }
    }
    ~TTypingScene()
    {
        Dialog->done(7);
        Dialog->Finish(7);
        View.OnPaint = nullptr;
    }

    // A key typed at the end of the text (or of the cell), or Paste pasted
    // there; the dialog and the page view shown again.
    void Type(const QString& Paste)
    {
        if (Memo && Paste.isEmpty()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(Memo, &press);
            QApplication::sendEvent(Memo, &release);
        } else if (Memo) {
            Memo->InsertText(Paste);
        } else {
            // What the cell's editor hands over when the typing is ended.
            QTableWidgetItem* item = Grid->item(1, 1);
            item->setText(item->text() + (Paste.isEmpty() ? QStringLiteral("a") : Paste));
        }
        QApplication::processEvents();
        Dialog->repaint();
    }
    // The delayed preview as its timer runs it, and the page drawn again.
    void Preview()
    {
        Dialog->ButtonAction(daVorschau);
        View.Preview()->repaint();
        QApplication::processEvents();
    }
};

// range(0): the kind (form, text field, shape, table cell); range(1): 0 a
// key, 1 a paste of 250 KB.
void BM_LongTextTyping(benchmark::State& state)
{
    static const char* const names[] = {"Form", "Textfeld", "Shape", "Tabellenzelle"};
    const bool paste = state.range(1) != 0;
    const bool paragraph = state.range(2) != 0;
    state.SetLabel(std::string(names[state.range(0)]) + (paragraph ? ", 1 MB ein Absatz, " : ", 1 MB Text, ") +
                   (paste ? "250 KB eingefügt" : "eine Taste"));
    TTypingScene scene(int(state.range(0)), paragraph);
    const QString pasted = paste ? LongText().left(250000) : QString();
    double typed = 0, shown = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        scene.Type(pasted);
        const qint64 key = clock.nsecsElapsed();
        scene.Preview();
        const qint64 all = clock.nsecsElapsed();
        typed = std::max(typed, double(key) / 1e6);
        shown = std::max(shown, double(all - key) / 1e6);
        state.SetIterationTime(double(std::max(key, all - key)) / 1e9);
    }
    state.counters["Taste_ms"] = typed;
    state.counters["Vorschau_ms"] = shown;
}
BENCHMARK(BM_LongTextTyping)
    ->ArgsProduct({{lkForm, lkText, lkShape, lkTable}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// range(0): 0 the grid's editor for long cells, 1 a line edit; range(1):
// 0 a key, 1 a paste of 250 KB.
void BM_LongCellEditing(benchmark::State& state)
{
    const bool line = state.range(0) != 0;
    const bool paste = state.range(1) != 0;
    state.SetLabel(std::string(line ? "QLineEdit" : "TLongLineEdit") + ", 1 MB Text, " +
                   (paste ? "250 KB eingefügt" : "eine Taste"));
    std::unique_ptr<QWidget> editor;
    if (line) {
        auto e = std::make_unique<QLineEdit>();
        e->setMaxLength(std::numeric_limits<int>::max());
        e->setText(LongText());
        editor = std::move(e);
    } else {
        auto e = std::make_unique<TLongLineEdit>();
        e->setText(LongText());
        editor = std::move(e);
    }
    editor->resize(300, 24);
    editor->show();
    editor->setFocus();
    QApplication::processEvents();
    editor->repaint();
    QApplication::clipboard()->setText(LongText().left(250000));
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, paste ? Qt::Key_V : Qt::Key_A,
                        paste ? Qt::ControlModifier : Qt::NoModifier, paste ? QString() : QStringLiteral("a"));
        QApplication::sendEvent(editor.get(), &press);
        editor->repaint();
        QApplication::processEvents();
    }
    const qsizetype length = line ? static_cast<QLineEdit*>(editor.get())->text().size()
                                  : static_cast<TLongLineEdit*>(editor.get())->text().size();
    if (length <= 1000000)
        state.SkipWithError("the key did not reach the text");
}
BENCHMARK(BM_LongCellEditing)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    RegisterProgramFonts();
    StartProgramForBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ProductShutdown();
    CentralShutdown();
    DoneBasics();
    return 0;
}
