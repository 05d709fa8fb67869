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
//
// BM_TextBoxes/<box>/<size>/<shape>: one row for every text box of the
// program (the text field's, form's, shape's and graphic text's text in
// their dialogs, a table cell, the barcode's data, the notes viewer of the
// update dialog, a one-line number box and a name box) holding a text of
// 250,000, 1,000,000 or 4,000,000 characters (or as many as the box takes)
// of many lines, one paragraph, one paragraph with a tab every 85
// characters, one word, or one paragraph of mixed scripts with combining
// marks. The counters: Oeffnen_ms, the box shown with the text (the dialog
// prepared, shown and painted, a table cell's editor opened); ErsteTaste_ms,
// a letter typed at the text's end and the box painted again, and
// Taste_ms, the median of five such letters (the first pays once for the
// memory of the text handed to the field); Vorschau_ms, the dialog's delayed
// preview after them with the page drawn again;
// Einfuegen_ms, the text pasted with Ctrl+V at the end of a box holding a
// short text (a table cell that was short when its editor opened);
// Rueckgaengig_ms, Ctrl+Z of that paste. -1: the box has no such step (the
// notes are only read). Goals: a key within 20 ms, opening and a paste
// within 1 s.
//
// BM_HtmlLists/<kind>: HTML of 10,000 list items pasted into the rich
// editor of a quantity text, and update notes of 64 KB of nested lists
// shown. Goal: within 200 ms.
#include "BenchMain.h"
#include "BenchPage.h"
#include "BenchPageView.h"
#include "BenchProgram.h"
#include "controls/TLongLineEdit.h"
#include "controls/NumEdits.h"
#include "controls/TMyRichEdit.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/fields/TDlgFeldStrichcode.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldForm.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldShape.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TTabSpalte.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"
#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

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
        DrawInlayFields(Doc, View, Area);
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


// ---------------------------------------------------------------- every text box

enum TBox { bxText, bxForm, bxShape, bxGraphicText, bxTableCell, bxBarcode, bxNotes, bxNumber, bxName, bxCount };
enum TShape { shLines, shParagraph, shTabs, shWord, shScripts, shCount };

const char* const BoxNames[] = {"Textfeld", "Form", "Shape", "Grafiktext", "Tabellenzelle",
                                "Strichcode", "Hinweise", "Zahl", "Name"};
const char* const ShapeNames[] = {"Zeilen", "ein Absatz", "Absatz mit Tabs", "ein Wort", "Schriften gemischt"};
const int Sizes[] = {250000, 1000000, 4000000};

// Text of the shape, Size characters long (never ending inside a pair).
QString ShapedText(int Shape, qsizetype Size)
{
    QString Unit;
    switch (Shape) {
    case shLines:
        Unit = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n");
        break;
    case shParagraph:
        Unit = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind ");
        break;
    case shTabs:
        // a track list written as one paragraph: title, tab, time
        Unit = QStringLiteral("07 Gesang der Dünen über dem Meer (Live in Köln, zweite Fassung)\t4:35 ");
        Unit = Unit.leftJustified(84, QLatin1Char(' ')) + QLatin1Char(' ');
        break;
    case shWord:
        Unit = QStringLiteral("Wüstenwind");
        break;
    default:
        Unit = QStringLiteral("Köln e\u0301te\u0301 na\u0308he 東京の歌 مرحبا بالعالم Ελληνικά ща\u0301стье हिन्दी 🎵 ");
        break;
    }
    QString Text = Unit.repeated(int(Size / Unit.size()) + 1).left(Size);
    if (!Text.isEmpty() && Text.back().isHighSurrogate())
        Text.chop(1);
    return Text;
}

// Characters the box takes; 0: any number.
qsizetype BoxLimit(int Box)
{
    switch (Box) {
    case bxBarcode:
        return 32767; // what its line edit held before it took any length
    case bxName:
        return 32767; // a line edit's own limit
    case bxNotes:
        return MaxNotesBytes;
    case bxNumber:
        return 9; // the range 0 to 999,999,999
    default:
        return 0;
    }
}

void SendKey(QWidget* To, Qt::Key Key, Qt::KeyboardModifiers Mods, const QString& Text = QString())
{
    QKeyEvent Press(QEvent::KeyPress, Key, Mods, Text);
    QKeyEvent Release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(To, &Press);
    QApplication::sendEvent(To, &Release);
}

// One text box shown holding a text, as the user meets it: a field's
// dialog on an inlay page in the page view, the table dialog's grid with
// the cell's editor open, the update dialog, a lone line edit.
struct TBoxScene
{
    int Box;
    TLayoutDocument Doc;
    TLayoutWindow View;
    TViewLink Link{&View};
    TLayoutBereich* Area = nullptr;
    std::unique_ptr<TFeldDialog> Dialog;
    std::unique_ptr<TDlgProgUpdate> Notes;
    std::unique_ptr<QWidget> Lone;
    QWidget* Shown = nullptr;
    QTableWidget* Grid = nullptr;

    // The scene with the page view drawn; Open then shows the box.
    explicit TBoxScene(int B) : Box(B)
    {
        if (Box >= bxNotes)
            return;
        Area = ShowInlayPage(Doc, View, 3);
        DrawInlayFields(Doc, View, Area);
    }
    ~TBoxScene()
    {
        if (Dialog) {
            Dialog->done(7);
            Dialog->Finish(7);
        }
        View.OnPaint = nullptr;
    }

    template <class F> F* Place(std::unique_ptr<F> Made)
    {
        Made->IsNew = false;
        Made->PosX = 300;
        Made->PosY = 400;
        Made->Width = 600;
        Made->Height = 300;
        Made->UpdateGeometry();
        return static_cast<F*>(Doc.Felder(skInlay).AddFeld(std::move(Made)));
    }

    template <class D> void OpenDialog(TFeldBasis* Feld, int Page)
    {
        View.Preview()->repaint();
        auto Made = std::make_unique<D>(&View);
        Made->Prepare(Feld, &Link, Page);
        Dialog = std::move(Made);
        Dialog->show();
        QApplication::processEvents();
    }

    // The box shown holding Text, the caret at its end.
    void Open(const QString& Text)
    {
        TPreview* P = View.Preview();
        switch (Box) {
        case bxText:
        case bxForm:
        case bxShape: {
            std::unique_ptr<TFeldTextBasis> F;
            if (Box == bxText)
                F = std::make_unique<TFeldText>(Area, P, 300, 400);
            else if (Box == bxForm)
                F = std::make_unique<TFeldForm>(Area, P, 300, 400);
            else
                F = std::make_unique<TFeldShape>(Area, P, 300, 400);
            F->SetText(Text);
            TFeldBasis* Placed = Place(std::move(F));
            if (Box == bxText)
                OpenDialog<TDlgFeldText>(Placed, TDlgFeldText::pgTextInfos);
            else if (Box == bxForm)
                OpenDialog<TDlgFeldForm>(Placed, TDlgFeldForm::pgFormInfos);
            else
                OpenDialog<TDlgFeldShape>(Placed, TDlgFeldShape::pgTextSchrift);
            break;
        }
        case bxGraphicText: {
            auto F = std::make_unique<TFeldGrafikText>(Area, P, 300, 400);
            F->Text = Text;
            OpenDialog<TDlgFeldGrafikText>(Place(std::move(F)), TDlgFeldGrafikText::pgTextInfos);
            break;
        }
        case bxTableCell: {
            auto F = std::make_unique<TMVL_FeldTabelle>(Area, P, 300, 400);
            F->GetSpalte(0).WordWrap = true;
            F->FixedContent = true;
            F->RowCount = 1;
            F->Cells.assign(size_t(F->GetSpaltenCount()), QStringList(QString()));
            F->Cells[0][0] = Text;
            OpenDialog<TDlgFeldTabelle>(Place(std::move(F)), TDlgFeldTabelle::pgInhalte);
            Grid = static_cast<TDlgFeldTabelle*>(Dialog.get())->SGInhalte;
            Grid->setFocus();
            Grid->setCurrentCell(1, 1);
            SendKey(Grid, Qt::Key_F2, Qt::NoModifier);
            QApplication::processEvents();
            SendKey(Editor(), Qt::Key_End, Qt::NoModifier);
            break;
        }
        case bxBarcode: {
            auto F = std::make_unique<TFeldStrichcode>(Area, P, 300, 400);
            F->CodeText = Text;
            OpenDialog<TDlgFeldStrichcode>(Place(std::move(F)), TDlgFeldStrichcode::pgStrichcodeInfos);
            break;
        }
        case bxNotes:
            Notes = std::make_unique<TDlgProgUpdate>(QStringLiteral("2.03"));
            Notes->WBNotes->SetNotes(Text);
            Notes->show();
            QApplication::processEvents();
            break;
        case bxNumber: {
            auto E = std::make_unique<TNumEdit>();
            E->SetMinValue(0);
            E->SetMaxValue(999999999);
            E->setText(Text);
            Lone = std::move(E);
            break;
        }
        case bxName: {
            auto E = std::make_unique<QLineEdit>();
            E->setText(Text);
            Lone = std::move(E);
            break;
        }
        }
        if (Lone) {
            Lone->resize(300, 24);
            Lone->show();
            QApplication::processEvents();
        }
        QWidget* E = Editor();
        E->setFocus();
        if (auto* Memo = qobject_cast<TTextMemo*>(E))
            Memo->SetCursorPosition(Memo->Text().size());
        else if (auto* Line = qobject_cast<QLineEdit*>(E))
            Line->end(false);
        Repaint();
    }

    // The editor that has the text.
    QWidget* Editor() const
    {
        if (Grid) {
            if (auto* Long = Grid->findChild<TLongLineEdit*>())
                return Long;
            return Grid->findChild<QLineEdit*>();
        }
        if (Notes)
            return Notes->WBNotes;
        if (Lone)
            return Lone.get();
        if (Box == bxBarcode)
            return static_cast<TDlgFeldStrichcode*>(Dialog.get())->EdtText;
        return Dialog->findChild<TTextMemo*>();
    }

    void Repaint()
    {
        QApplication::processEvents();
        if (Dialog)
            Dialog->repaint();
        else if (Notes)
            Notes->repaint();
        else
            Lone->repaint();
    }

    // The delayed preview as its timer runs it, and the page drawn again.
    void Preview()
    {
        if (!Dialog)
            return;
        Dialog->ButtonAction(daVorschau);
        View.Preview()->repaint();
        QApplication::processEvents();
    }
};

double Millis(const QElapsedTimer& Clock)
{
    return double(Clock.nsecsElapsed()) / 1e6;
}

void BM_TextBoxes(benchmark::State& State, int Box, int Size, int Shape)
{
    const qsizetype Limit = BoxLimit(Box);
    const qsizetype Chars = Limit > 0 ? std::min<qsizetype>(Size, Limit) : Size;
    QString Text = ShapedText(Shape, Chars);
    if (Box == bxNumber)
        Text = QStringLiteral("123456789").left(Chars);
    double Open = 0, First = 0, Key = 0, Shown = 0, Paste = -1, Undo = -1;
    for (auto _ : State) {
        {
            TBoxScene Scene(Box);
            QElapsedTimer Clock;
            Clock.start();
            Scene.Open(Text);
            Open = Millis(Clock);
            // five keys: the first, and the median of all as typing goes on
            std::vector<double> Keys;
            for (int I = 0; I < 5; ++I) {
                Clock.restart();
                if (Box == bxNotes)
                    SendKey(Scene.Editor(), Qt::Key_PageDown, Qt::NoModifier);
                else
                    SendKey(Scene.Editor(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                Scene.Repaint();
                Keys.push_back(Millis(Clock));
            }
            First = Keys.front();
            std::sort(Keys.begin(), Keys.end());
            Key = Keys[Keys.size() / 2];
            Clock.restart();
            Scene.Preview();
            Shown = Millis(Clock);
        }
        if (Box != bxNotes) {
            TBoxScene Scene(Box);
            Scene.Open(Box == bxNumber ? QStringLiteral("1") : QStringLiteral("Anfang "));
            QApplication::clipboard()->setText(Text);
            QElapsedTimer Clock;
            Clock.start();
            SendKey(Scene.Editor(), Qt::Key_V, Qt::ControlModifier);
            Scene.Repaint();
            Paste = Millis(Clock);
            Clock.restart();
            SendKey(Scene.Editor(), Qt::Key_Z, Qt::ControlModifier);
            Scene.Repaint();
            Undo = Millis(Clock);
        }
        State.SetIterationTime(std::max({Open, First, Key, Shown, Paste, Undo}) / 1e3);
    }
    State.counters["Oeffnen_ms"] = Open;
    State.counters["ErsteTaste_ms"] = First;
    State.counters["Taste_ms"] = Key;
    State.counters["Vorschau_ms"] = Shown;
    State.counters["Einfuegen_ms"] = Paste;
    State.counters["Rueckgaengig_ms"] = Undo;
    State.SetLabel(std::string(BoxNames[Box]) + ", " + std::to_string(Chars) + " Zeichen, " + ShapeNames[Shape]);
}

// The table of boxes, sizes and shapes; a box that takes fewer characters
// than a size has one row of its limit.
const bool TextBoxRows = [] {
    for (int Box = 0; Box < bxCount; ++Box)
        for (const int Size : Sizes) {
            if (BoxLimit(Box) > 0 && Size != Sizes[0])
                continue;
            for (int Shape = 0; Shape < shCount; ++Shape) {
                if (Box == bxNumber && Shape != shLines)
                    continue;
                const std::string Name = "BM_TextBoxes/" + std::to_string(Box) + "/" + std::to_string(Size) + "/" +
                                         std::to_string(Shape);
                benchmark::RegisterBenchmark(Name.c_str(), [Box, Size, Shape](benchmark::State& S) {
                    BM_TextBoxes(S, Box, Size, Shape);
                })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
            }
        }
    return true;
}();

// range(0): 0 HTML of 10,000 list items pasted into the quantity text's
// rich editor, 1 update notes of 64 KB of nested lists shown.
void BM_HtmlLists(benchmark::State& State)
{
    const bool NotesView = State.range(0) != 0;
    State.SetLabel(NotesView ? "Hinweise aus 64 KB Listen" : "10.000 Listenpunkte eingefügt");
    bool Reached = true;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<QWidget> Shown;
        TMyRichEdit* Rich = nullptr;
        QString Lists;
        if (NotesView) {
            const QString Item = QStringLiteral("<ul><li>Neu: Tabellen</li>");
            while (Lists.size() + Item.size() < MaxNotesBytes)
                Lists += Item;
        } else {
            auto R = std::make_unique<TMyRichEdit>();
            R->resize(600, 400);
            R->show();
            QApplication::processEvents();
            Rich = R.get();
            Shown = std::move(R);
            // as a browser offers a list: as HTML and as text
            QString Html = QStringLiteral("<ul>");
            QString Text;
            for (int I = 0; I < 10000; ++I) {
                Html += QStringLiteral("<li>Titel %1</li>").arg(I);
                Text += QStringLiteral("Titel %1\n").arg(I);
            }
            Html += QStringLiteral("</ul>");
            auto* Data = new QMimeData;
            Data->setHtml(Html);
            Data->setText(Text);
            QApplication::clipboard()->setMimeData(Data);
        }
        State.ResumeTiming();
        if (NotesView) {
            auto D = std::make_unique<TDlgProgUpdate>(QStringLiteral("2.03"));
            D->WBNotes->SetNotes(Lists);
            D->show();
            QApplication::processEvents();
            D->repaint();
            Shown = std::move(D);
        } else {
            SendKey(Rich, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            Rich->repaint();
            Reached = Rich->document()->characterCount() > 10000;
        }
        State.PauseTiming();
        Shown.reset();
        State.ResumeTiming();
    }
    if (!Reached)
        State.SkipWithError("the paste did not reach the editor");
}
BENCHMARK(BM_HtmlLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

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
