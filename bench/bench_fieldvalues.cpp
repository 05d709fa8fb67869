// Every generated row of field values at extremes (document/FieldValueRanges.h:
// tables, line fields, area outlines, text fields and frames, each value
// alone at every extreme), read back through its record and drawn on an A4
// page at 300 dpi, range(0) 0 on a raster page, 1 on a PDF page. Reports
// the five slowest rows with their time and the peak memory of the worst.
// Goal: each row within 1 s and 500 MB. The same for every drawing record
// of a metafile with one value at every extreme (common/ExtremeMetafiles.h),
// played into an 80 x 50 mm place. BM_DialogValueWorstRows: every value at
// its dialog's least and largest, alone and two at once, on fields of three
// sizes and three turns, at 96 dpi, 300 dpi and on PDF (see there).
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "common/ExtremeMetafiles.h"
#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/FieldValueRanges.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldShape.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldTabelle.h"
#include "document/TFeldText.h"
#include "document/TTabSpalte.h"
#include "shapes/ShapeDispatch.h"
#include "fills/PatternRanges.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "fills/TPatternBasic.h"
#include "text/TSchriftInfo.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// The A4 page the read fields are placed on.
class TPageArea : public TFeldBereich
{
public:
    QRectF GetRect() const override { return Rect; }
    QRectF GetDrawRect() const override { return Rect; }
    QRectF GetContentRect() const override { return Rect; }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return 0; }
    int GetIndex() const override { return 0; }
    int GetImageIndex() const override { return 40; }
    QRectF Rect{0, 0, 2100, 2970};
};

void DrawAt300(TFeldBasis& Field, QPaintDevice& Device)
{
    QPainter Painter(&Device);
    const auto G = TMyGraphics::CreateForPrinter(&Painter, false);
    Field.Draw(*G);
}

// Field drawn on a white raster Page or on a new PDF page in the file Name.
void DrawOnPage(TFeldBasis& Field, bool ToPdf, const QString& Name, QImage& Page)
{
    if (ToPdf) {
        QPdfWriter Writer(Name);
        SetA4At300(Writer);
        DrawAt300(Field, Writer);
    } else {
        Page.fill(Qt::white);
        DrawAt300(Field, Page);
    }
}

// The processor time of this thread so far, in ms: on a busy machine the
// time a row's drawing itself took.
double ThreadCpuMs()
{
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return double(T.tv_sec) * 1e3 + double(T.tv_nsec) / 1e6;
}

struct TTimed
{
    double Ms, Mb;
    std::string Label;
};

// The label with the Worst slowest rows (also printed one a line), the
// worst time and the highest peak.
void Report(benchmark::State& State, std::vector<TTimed>& Times, size_t Rows, bool ToPdf, size_t Worst = 5,
            const std::string& Prefix = {})
{
    std::sort(Times.begin(), Times.end(), [](const TTimed& A, const TTimed& B) { return A.Ms > B.Ms; });
    std::string Label = Prefix + std::to_string(Rows) + " Zeilen" + (ToPdf ? " (PDF)" : "") + "; langsamste:";
    for (size_t I = 0; I < std::min<size_t>(Worst, Times.size()); ++I) {
        const std::string Row = Times[I].Label + ": " + std::to_string(int(Times[I].Ms)) + " ms, " +
                                std::to_string(int(Times[I].Mb)) + " MB";
        Label += " [" + Row + "]";
        if (Worst > 5)
            std::printf("  %s%s%s\n", Prefix.c_str(), ToPdf ? "PDF: " : "", Row.c_str());
    }
    State.SetLabel(Label);
    if (!Times.empty()) {
        State.counters["worst_ms"] = Times.front().Ms;
        State.counters["peak_MB"] =
            std::max_element(Times.begin(), Times.end(), [](const TTimed& A, const TTimed& B) { return A.Mb < B.Mb; })->Mb;
    }
}

void BM_FieldValueWorstRows(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    std::vector<TTimed> Times;
    const std::vector<TFieldValueRow> Rows = FieldValueRows();
    TPageArea Area;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    Page.setDotsPerMeterX(11811);
    Page.setDotsPerMeterY(11811);
    for (auto _ : State) {
        Times.clear();
        for (const TFieldValueRow& Row : Rows) {
            PeakMegabytesSinceReset();
            QElapsedTimer Clock;
            Clock.start();
            const std::unique_ptr<TFeldBasis> Field = Row.Make();
            Field->SetBereich(&Area);
            DrawOnPage(*Field, ToPdf, Name, Page);
            Times.push_back({double(Clock.nsecsElapsed()) / 1e6, PeakMegabytesSinceReset(), Row.Label});
        }
    }
    Report(State, Times, Rows.size(), ToPdf);
}
BENCHMARK(BM_FieldValueWorstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fields a dialog value is drawn on: the usual 80 x 50 mm field at
// 20 mm from the page's corner, a field of the page's size over the page,
// and a field of 10 m square (the largest a document holds) centred on the
// page, each turned by 0, 30 and 90 degrees.
struct TFieldPlace
{
    const char* Name;
    double X, Y, Width, Height;
};
constexpr TFieldPlace Places[] = {
    {"80x50 mm", 200, 200, 800, 500},
    {"A4", 0, 0, 2100, 2970},
    {"10 m", 1050 - 50000, 1485 - 50000, 100000, 100000},
};
constexpr float Turns[] = {0, 30, 90};

// A text field of 40 lines in the booklet's size, as a track list is.
std::unique_ptr<TFeldBasis> FortyLines(const std::function<void(TSchriftInfo&)>& Effects)
{
    std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftText);
    auto& Text = dynamic_cast<TFeldText&>(*Field);
    QStringList Lines;
    for (int I = 1; I <= 40; ++I)
        Lines << QStringLiteral("%1. Titel der Aufnahme Nummer %1").arg(I);
    Text.SetText(Lines.join(QLatin1Char('\n')));
    Effects(*Text.SchriftInfo);
    return FieldThroughRecord(*Field);
}

// A value of the drawing dialogs the field value list does not hold.
const TFieldValue& ValueNamed(int Kind, const char* Name)
{
    for (const TFieldValue& Value : FieldValues())
        if (Value.Kind == Kind && std::string(Value.Name) == Name)
            return Value;
    std::fprintf(stderr, "no value %d %s\n", Kind, Name);
    std::abort();
}

const TPatternValue& PatternNamed(int Kind, const char* Name)
{
    for (const TPatternValue& Value : PatternValues())
        if (Value.Kind == Kind && std::string(Value.Name) == Name)
            return Value;
    std::fprintf(stderr, "no pattern value %d %s\n", Kind, Name);
    std::abort();
}

// A table of N x N cells of Chars characters each, automatic column widths,
// wrapped or not.
std::unique_ptr<TFeldBasis> LongCellTable(int N, int Chars, bool Wrap)
{
    std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftTabelle);
    auto& Table = dynamic_cast<TFeldTabelle&>(*Field);
    while (Table.GetSpaltenCount() < N)
        Table.AddSpalte();
    const QString Words = QStringLiteral("Donaudampfschifffahrtsgesellschaft und Grundstücksverkehrsgenehmigung für "
                                         "Bezirksschornsteinfegermeister mit Überschallflugzeug ");
    const QString Text = Words.repeated(Chars / int(Words.size()) + 1).left(Chars);
    Table.FixedContent = true;
    Table.RowCount = N;
    Table.Cells.assign(size_t(N), QStringList());
    for (int I = 0; I < N; ++I) {
        Table.GetSpalte(I).WidthMode = twmAuto;
        Table.GetSpalte(I).WordWrap = Wrap;
        for (int J = 0; J < N; ++J)
            Table.Cells[size_t(I)].append(Text);
    }
    return FieldThroughRecord(*Field);
}

// The rows of values no list above holds: tables with automatic widths over
// long cells, the field's shadow, glow and fade, the barcode's values and
// symbologies, the shape's catalogue, and three values at once where they
// multiply.
std::vector<TFieldValueRow> ExtraRows()
{
    std::vector<TFieldValueRow> Rows;
    const auto Add = [&Rows](std::string Label, std::function<std::unique_ptr<TFeldBasis>()> Make) {
        Rows.push_back({std::move(Label), std::move(Make)});
    };
    Add("Tabelle 10 x 10 automatische Breiten, 100000 Zeichen ohne Umbruch", [] { return LongCellTable(10, 100000, false); });
    Add("Tabelle 10 x 10 automatische Breiten, 100000 Zeichen mit Umbruch", [] { return LongCellTable(10, 100000, true); });
    Add("Tabelle 100 x 100 automatische Breiten, 300 Zeichen", [] { return LongCellTable(100, 300, true); });
    // The field's shadow (area field and text field): each kind at the
    // dialog's least and largest width (0.2 to 50 mm).
    const char* ShadowKinds[] = {"", "Schatten", "Glühen", "Verlauf"};
    for (const int Kind : {ftFlaeche, ftText})
        for (const quint8 Shadow : {fsShadow, fsGlow, fsFade})
            for (const float Size : {2.0f, 500.0f})
                Add(std::to_string(Kind) + " Feldschatten " + ShadowKinds[Shadow] + " = " + std::to_string(int(Size)),
                    [Kind, Shadow, Size] {
                        std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(Kind);
                        Field->Schatten.Kind = Shadow;
                        Field->Schatten.Size = Size;
                        return FieldThroughRecord(*Field);
                    });
    // The barcode: every symbology, margins and text distance at their
    // least and largest (0 to 100 mm).
    const auto Barcode = [](const std::function<void(TFeldStrichcode&)>& Set) {
        return [Set] {
            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftStrichcode);
            auto& Code = dynamic_cast<TFeldStrichcode&>(*Field);
            Code.CodeText = QStringLiteral("400638133393");
            Set(Code);
            return FieldThroughRecord(*Field);
        };
    };
    for (int Symbology = scEAN13; Symbology <= scCode128Auto; ++Symbology)
        Add(std::to_string(ftStrichcode) + " Strichcodeart = " + std::to_string(Symbology),
            Barcode([Symbology](TFeldStrichcode& C) { C.Symbology = Symbology; }));
    for (const float V : {0.0f, 1000.0f}) {
        Add(std::to_string(ftStrichcode) + " Abstand horz. = " + std::to_string(int(V)),
            Barcode([V](TFeldStrichcode& C) { C.MarginH = V; }));
        Add(std::to_string(ftStrichcode) + " Abstand vert. = " + std::to_string(int(V)),
            Barcode([V](TFeldStrichcode& C) { C.MarginV = V; }));
        Add(std::to_string(ftStrichcode) + " Textabstand = " + std::to_string(int(V)),
            Barcode([V](TFeldStrichcode& C) { C.TextDistance = V; }));
        Add(std::to_string(ftStrichcode) + " Abstände alle = " + std::to_string(int(V)),
            Barcode([V](TFeldStrichcode& C) { C.MarginH = C.MarginV = C.TextDistance = V; }));
    }
    // The shape's first and last catalogue shape, with its widest line.
    for (const int Shape : {0, ShapeTypeCount - 1})
        Add(std::to_string(ftShape) + " Form = " + std::to_string(Shape), [Shape] {
            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftShape);
            auto& S = dynamic_cast<TFeldShape&>(*Field);
            S.SetOuterShape(Shape);
            S.LinieAn = true;
            S.Linie->Width = 200;
            return FieldThroughRecord(*Field);
        });
    // Three at once: a pattern's largest sizes with the area's widest outline
    // and the field's widest glow; a text's largest size with its widest
    // glow and outline; a line's thickest band with its closest pattern.
    const auto Area = [](int Kind, std::vector<std::pair<const TPatternValue*, double>> Set,
                         std::vector<std::pair<const TFieldValue*, double>> Values, quint8 Shadow) {
        return [Kind, Set, Values, Shadow] {
            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftFlaeche);
            auto& A = dynamic_cast<TFeldFlaeche&>(*Field);
            std::unique_ptr<TPatternBasic> Pattern = NewPatternOfKind(Kind);
            for (const auto& [Value, V] : Set)
                Value->Set(*Pattern, V);
            A.Fuellung->Filled = true;
            A.Fuellung->SetPattern(Pattern.get());
            for (const auto& [Value, V] : Values)
                Value->Set(*Field, V);
            if (Shadow != fsNone) {
                Field->Schatten.Kind = Shadow;
                Field->Schatten.Size = 500;
            }
            return FieldThroughRecord(*Field);
        };
    };
    const TFieldValue& Outline = ValueNamed(ftFlaeche, "Umrissbreite");
    const TFieldValue& Dashed = ValueNamed(ftFlaeche, "Umrissbreite gestrichelt");
    const TPatternValue& PetalLength = PatternNamed(ptFlower, "Blattlänge");
    const TPatternValue& PetalWidth = PatternNamed(ptFlower, "Blattbreite");
    const TPatternValue& FlowerCount = PatternNamed(ptFlower, "Anzahl");
    const TPatternValue& CircleCount = PatternNamed(ptCircles, "Anzahl");
    const TPatternValue& Outer = PatternNamed(ptCircles, "Durchmesser außen");
    Add("Muster Blattlänge 2000 + Umriss 200 + Glühen 500",
        Area(ptFlower, {{&PetalLength, 2000}}, {{&Outline, 200}}, fsGlow));
    Add("Muster Blattlänge 2000 + Blattbreite 2000 + Umriss 200",
        Area(ptFlower, {{&PetalLength, 2000}, {&PetalWidth, 2000}}, {{&Outline, 200}}, fsNone));
    Add("Muster Blumen Anzahl 40 + Blattlänge 2000 + Umriss gestrichelt 1",
        Area(ptFlower, {{&FlowerCount, 40}, {&PetalLength, 2000}}, {{&Dashed, 1}}, fsNone));
    Add("Muster Kreise Anzahl 40 + Durchmesser außen 1000 + Verlauf 500",
        Area(ptCircles, {{&CircleCount, 40}, {&Outer, 1000}}, {}, fsFade));
    const auto Fields = [](int Kind, std::vector<std::pair<const TFieldValue*, double>> Values) {
        return [Kind, Values] {
            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(Kind);
            for (const auto& [Value, V] : Values)
                Value->Set(*Field, V);
            return FieldThroughRecord(*Field);
        };
    };
    const struct
    {
        int Kind;
        const char* Names[3];
        bool Largest[3];
    } Triples[] = {
        {ftText, {"Schriftgröße", "Glühen", "Umriss"}, {true, true, true}},
        {ftText, {"Schriftgröße", "Hintergrund Überstand horz.", "Hintergrund rund"}, {true, true, true}},
        {ftText, {"Schriftgröße", "Extrusion", "Zeichendrehung max."}, {true, true, true}},
        {ftLinie, {"Dicke", "Musterlänge", "Musterabstand"}, {true, false, false}},
        {ftLinie, {"Dicke (Rahmen)", "Musterlänge", "Musterabstand"}, {true, false, false}},
        {ftFlaeche, {"Umrissbreite gestrichelt", "Strichenden", "Teillinie Breite"}, {false, true, false}},
        {ftRahmen, {"Liniendicke", "Linienabstand", "Eckengröße"}, {true, true, true}},
        {ftRahmen, {"Banddicke", "Bandlänge", "Teil A"}, {false, false, false}},
        {ftTabelle, {"Schriftgröße", "Zellrahmendicke", "Schattenversatz"}, {true, true, true}},
        {ftForm, {"Ecken", "Kantenbreite", "Randlinienbreite"}, {true, true, true}},
        {ftShape, {"Innenlinie", "Umrissbreite", "Schriftgröße"}, {true, true, true}},
    };
    for (const auto& T : Triples) {
        std::vector<std::pair<const TFieldValue*, double>> Values;
        std::string Label = std::to_string(T.Kind);
        for (int I = 0; I < 3; ++I) {
            const TFieldValue& V = ValueNamed(T.Kind, T.Names[I]);
            Values.emplace_back(&V, T.Largest[I] ? V.Range.Max : V.Range.Min);
            Label += std::string(I == 0 ? " " : " + ") + T.Names[I] + (T.Largest[I] ? " größte" : " kleinste");
        }
        Add(Label, Fields(T.Kind, Values));
    }
    return Rows;
}

// Every value of the drawing dialogs (document/FieldValueRanges.h) at its
// dialog's least and largest, alone; within a field kind two values at
// once where they multiply (both at their least: widths with gaps; both at
// their largest: counts with sizes); and a text field of 40 lines with the
// text background "Fläche" at its defaults and at its largest. Each on
// every place and turn above.
std::vector<TFieldValueRow> DialogValueRows()
{
    std::vector<TFieldValueRow> Rows;
    const std::vector<TFieldValue>& Values = FieldValues();
    const auto Add = [&Rows](std::string Label, std::function<std::unique_ptr<TFeldBasis>()> Make) {
        Rows.push_back({std::move(Label), std::move(Make)});
    };
    for (const TFieldValue& Value : Values)
        for (const double V : {Value.Range.Min, Value.Range.Max})
            Add(std::to_string(Value.Kind) + " " + Value.Name + " = " + std::to_string(V), [&Value, V] {
                std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(Value.Kind);
                Value.Set(*Field, V);
                return FieldThroughRecord(*Field);
            });
    if (!qEnvironmentVariableIsSet("MV_BENCH_ALONE"))
        for (size_t I = 0; I < Values.size(); ++I)
            for (size_t J = I + 1; J < Values.size(); ++J) {
                const TFieldValue& A = Values[I];
                const TFieldValue& B = Values[J];
                if (A.Kind != B.Kind || std::string(A.Name) == "Drehung" || std::string(B.Name) == "Drehung")
                    continue;
                for (const bool Largest : {false, true})
                    Add(std::to_string(A.Kind) + " " + A.Name + " + " + B.Name + (Largest ? " größte" : " kleinste"),
                        [&A, &B, Largest] {
                            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(A.Kind);
                            A.Set(*Field, Largest ? A.Range.Max : A.Range.Min);
                            B.Set(*Field, Largest ? B.Range.Max : B.Range.Min);
                            return FieldThroughRecord(*Field);
                        });
            }
    // The area field filled with each generated pattern, each of the pattern
    // dialogs' values at its least and largest, and each count with each
    // size of its kind at their largest.
    const std::vector<TPatternValue>& Patterns = PatternValues();
    const auto Filled = [](int Kind, std::vector<std::pair<const TPatternValue*, double>> Set) {
        return [Kind, Set] {
            std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(ftFlaeche);
            auto& Area = dynamic_cast<TFeldFlaeche&>(*Field);
            std::unique_ptr<TPatternBasic> Pattern = NewPatternOfKind(Kind);
            for (const auto& [Value, V] : Set)
                Value->Set(*Pattern, V);
            Area.Fuellung->Filled = true;
            Area.Fuellung->SetPattern(Pattern.get());
            return FieldThroughRecord(*Field);
        };
    };
    for (const TPatternValue& Value : Patterns)
        for (const double V : {Value.Range.Min, Value.Range.Max})
            Add("Muster " + std::to_string(Value.Kind) + " " + Value.Name + " = " + std::to_string(V),
                Filled(Value.Kind, {{&Value, V}}));
    const auto IsCount = [](const TPatternValue& V) {
        return std::string(V.Name) == "Anzahl" || std::string(V.Name) == "Ecken";
    };
    for (const TPatternValue& Count : Patterns)
        for (const TPatternValue& Size : Patterns)
            if (&Count != &Size && Count.Kind == Size.Kind && IsCount(Count) && Size.SizeOrCount && !IsCount(Size))
                Add("Muster " + std::to_string(Count.Kind) + " " + Count.Name + " + " + Size.Name + " größte",
                    Filled(Count.Kind, {{&Count, Count.Range.Max}, {&Size, Size.Range.Max}}));
    // Three values at their largest where they multiply: a count with two
    // sizes of its kind.
    for (const TPatternValue& Count : Patterns)
        for (const TPatternValue& A : Patterns)
            for (const TPatternValue& B : Patterns)
                if (&A < &B && IsCount(Count) && Count.Kind == A.Kind && Count.Kind == B.Kind && A.SizeOrCount &&
                    B.SizeOrCount && !IsCount(A) && !IsCount(B))
                    Add("Muster " + std::to_string(Count.Kind) + " " + Count.Name + " + " + A.Name + " + " + B.Name +
                            " größte",
                        Filled(Count.Kind, {{&Count, Count.Range.Max}, {&A, A.Range.Max}, {&B, B.Range.Max}}));
    for (const auto& Row : ExtraRows())
        Add(Row.Label, Row.Make);
    Add("Text 40 Zeilen, Fläche", [] { return FortyLines([](TSchriftInfo& S) { S.BackgroundKind = 3; }); });
    Add("Text 40 Zeilen, Fläche größte", [] {
        return FortyLines([](TSchriftInfo& S) {
            S.BackgroundKind = 3;
            S.BackgroundForm = 1;
            S.RoundSize = 1;
            S.BackgroundOverhangX = 1;
            S.BackgroundOverhangY = 1;
            S.BackgroundGradientWidth = 1;
        });
    });
    return Rows;
}

// Every row of DialogValueRows on every place and turn, on an A4 page:
// range(0) 0 at 96 dpi (the page view), 1 at 300 dpi, 2 on a PDF page at
// 300 dpi. Prints the ten slowest with their time and peak memory.
// MV_BENCH_ALONE=1 leaves out the pairs; MV_BENCH_ROWS=<text> draws only
// the rows whose label holds the text; MV_BENCH_AT=<place, turn> (such as
// "10 m, 30°") only that place and turn; MV_BENCH_PART=k/n draws every n-th
// of those from the k-th, so that a run can be split over processes; a row
// over the goal is printed as soon as it is drawn; MV_BENCH_SAVE=<folder> keeps each
// raster page there as <number>.png and each PDF page as <number>.pdf, the number the row's label starts with. Goal: each row within 100 ms at
// 96 dpi, within 1 s and 500 MB at 300 dpi and on PDF.
void BM_DialogValueWorstRows(benchmark::State& State)
{
    const int Output = int(State.range(0));
    const bool ToPdf = Output == 2;
    const int Dpi = Output == 0 ? 96 : 300;
    std::vector<TTimed> Times;
    const std::vector<TFieldValueRow> Rows = DialogValueRows();
    const std::string Only = qEnvironmentVariable("MV_BENCH_ROWS").toStdString();
    const std::string At = qEnvironmentVariable("MV_BENCH_AT").toStdString();
    // MV_BENCH_PART=k/n: only every n-th row from the k-th (counted from 0).
    int PartOf = 1, Part = 0;
    if (const QStringList P = qEnvironmentVariable("MV_BENCH_PART").split(QLatin1Char('/')); P.size() == 2) {
        Part = P[0].toInt();
        PartOf = std::max(1, P[1].toInt());
    }
    const double LimitMs = Dpi == 96 ? 100 : 1000;
    const QString Saved = qEnvironmentVariable("MV_BENCH_SAVE");
    // The fields lie on the A4 page: their places count from the area's
    // corner.
    TPageArea Area;
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    QImage Page(int(std::lround(210 / 25.4 * Dpi)), int(std::lround(297 / 25.4 * Dpi)),
                QImage::Format_ARGB32_Premultiplied);
    Page.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
    Page.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
    // The fonts and caches a first draw fills are not counted in a row.
    for (const TFieldValueRow& Row : Rows)
        if (Row.Label.find("Text 40") != std::string::npos) {
            const std::unique_ptr<TFeldBasis> Field = Row.Make();
            Field->SetBereich(&Area);
            DrawOnPage(*Field, ToPdf, Name, Page);
            break;
        }
    for (auto _ : State) {
        Times.clear();
        size_t RowNumber = 0;
        for (const TFieldValueRow& Row : Rows) {
            if (!Only.empty() && Row.Label.find(Only) == std::string::npos)
                continue;
            if (int(RowNumber++ % size_t(PartOf)) != Part)
                continue;
            const bool Turned = Row.Label.find("Drehung") != std::string::npos;
            for (const TFieldPlace& Place : Places)
                for (const float Turn : Turns) {
                    if (Turned && Turn != 0)
                        continue;
                    if (!At.empty() && QStringLiteral("%1, %2°").arg(QString::fromUtf8(Place.Name)).arg(int(Turn)) !=
                                           QString::fromStdString(At))
                        continue;
                    const std::unique_ptr<TFeldBasis> Field = Row.Make();
                    Field->SetBereich(&Area);
                    Field->PosX = Place.X;
                    Field->PosY = Place.Y;
                    Field->Width = Place.Width;
                    Field->Height = Place.Height;
                    Field->UpdateGeometry();
                    if (!Turned)
                        Field->SetAngle(Turn);
                    PeakMegabytesSinceReset();
                    QElapsedTimer Clock;
                    Clock.start();
                    const double Cpu = ThreadCpuMs();
                    DrawOnPage(*Field, ToPdf, Name, Page);
                    const double Ms = double(Clock.nsecsElapsed()) / 1e6;
                    const double Mb = PeakMegabytesSinceReset();
                    const int CpuMs = int(ThreadCpuMs() - Cpu);
                    if (!Saved.isEmpty() && !ToPdf)
                        Page.save(QStringLiteral("%1/%2.png").arg(Saved).arg(Times.size()));
                    if (!Saved.isEmpty() && ToPdf) {
                        const QString Kept = QStringLiteral("%1/%2.pdf").arg(Saved).arg(Times.size());
                        QFile::remove(Kept);
                        QFile::copy(Name, Kept);
                    }
                    const QString Label = QStringLiteral("#%1 %2 auf %3, %4° (%5 ms Rechenzeit)")
                                              .arg(Times.size())
                                              .arg(QString::fromStdString(Row.Label), QString::fromUtf8(Place.Name))
                                              .arg(int(Turn))
                                              .arg(CpuMs);
                    // A row over the goal is printed at once: a run stopped
                    // early still names it.
                    if (Ms > LimitMs || Mb > 500) {
                        std::printf("  über dem Ziel: %s: %d ms, %d MB\n", Label.toUtf8().constData(), int(Ms), int(Mb));
                        std::fflush(stdout);
                    }
                    Times.push_back({Ms, Mb, Label.toStdString()});
                }
        }
    }
    Report(State, Times, Times.size(), ToPdf, 10, std::to_string(Dpi) + " dpi, ");
}
BENCHMARK(BM_DialogValueWorstRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MetafileValueWorstRows(benchmark::State& State)
{
    const bool ToPdf = State.range(0) != 0;
    std::vector<TTimed> Times;
    const std::vector<ExtremeMetafiles::TRow> Rows = ExtremeMetafiles::Rows();
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("page.pdf"));
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    const QRectF Place(236, 236, 945, 591);
    size_t Count = 0;
    for (auto _ : State) {
        Times.clear();
        for (const ExtremeMetafiles::TRow& Row : Rows)
            for (const double V : ExtremeMetafiles::Extremes()) {
                const TGPMetafile Meta(Row.Make(V));
                PeakMegabytesSinceReset();
                QElapsedTimer Clock;
                Clock.start();
                if (ToPdf) {
                    QPdfWriter Writer(Name);
                    SetA4At300(Writer);
                    QPainter Painter(&Writer);
                    Meta.Play(Painter, Place);
                } else {
                    Page.fill(Qt::white);
                    QPainter Painter(&Page);
                    Meta.Play(Painter, Place);
                }
                Times.push_back({double(Clock.nsecsElapsed()) / 1e6, PeakMegabytesSinceReset(),
                                 Row.Name + " = " + std::to_string(V)});
            }
        Count = Times.size();
    }
    Report(State, Times, Count, ToPdf);
}
BENCHMARK(BM_MetafileValueWorstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    InitFills();
    RegisterStandardFeldKinds();
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    // three recordings for the recordings list of the text field
    CurrentMedium.AufnAnzahl = 3;
    for (int i = 0; i < 3; ++i)
        CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Titel %1").arg(i + 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
