// Writing and reading a layout document of 5,000 fields. Goal: both under
// 50 ms. The fields carry the base record every field kind writes first.
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "document/TLayoutDocument.h"
#include "foundation/runtime/ContentVersion.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Measures a large layout document being written to and read from memory, and saved to and loaded
// from a file. One document, built at first use and shared by the benchmarks, spreads its fields
// over seven lists, each with an area of its own. Building it also sets the global layout and
// registers the factory for the field kind, so each benchmark that reads must call Bench() first.
class TBenchBereich : public TFeldBereich
{
public:
    TBenchBereich(int kind, int index) : Kind(kind), Index(index) {}
    QRectF GetRect() const override { return QRectF(0, 0, 1200, 1200); }
    QRectF GetDrawRect() const override { return GetRect(); }
    QRectF GetContentRect() const override { return QRectF(50, 50, 1100, 1100); }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return Kind; }
    int GetIndex() const override { return Index; }
    int GetImageIndex() const override { return 0; }
    int Kind, Index;
};

class TBenchLayout : public TFeldLayout
{
public:
    TBenchLayout()
    {
        for (int k = 0; k < 7; ++k)
            Areas.push_back(std::make_unique<TBenchBereich>(k, 0));
    }
    // The index is ignored, as each kind has one area; a kind outside 0 to 6 gives null. The area
    // stays owned by Areas.
    TFeldBereich* GetBereich(int kind, int) override
    {
        return kind >= 0 && kind < 7 ? Areas[size_t(kind)].get() : nullptr;
    }
    // Goes by the global ReadingListIndex, not by its argument.
    TFeldBereich* GetCurrentBereich(int) override { return GetBereich(ReadingListIndex, 0); }
    std::vector<std::unique_ptr<TBenchBereich>> Areas;
};

class TBenchFeld : public TFeldBasis
{
public:
    TBenchFeld(TFeldBereich* b, TPreview* v, float x, float y) : TFeldBasis(b, v, x, y)
    {
        // Must be the kind registered in TBenchDoc, because WriteTo derives the record's tag from
        // it.
        Typ = ftFlaeche;
        Drehbar = true;
    }
    void WriteTo(TWriter& writer) override
    {
        writer.WriteInteger(FeldTagOf(Typ));
        TFeldBasis::WriteTo(writer);
    }
};

struct TBenchDoc
{
    TBenchDoc()
    {
        FeldLayout = &Layout;
        RegisterFeldKind(ftFlaeche, [](TFeldBereich* b, TPreview* v, float x, float y) -> std::unique_ptr<TFeldBasis> {
            return std::make_unique<TBenchFeld>(b, v, x, y);
        });
        // Lists 0 and 1 get 715 fields and the other five 714, since 5000 = 7 x 714 + 2.
        for (int i = 0; i < 5000; ++i) {
            auto f = std::make_unique<TBenchFeld>(Layout.GetBereich(i % 7, 0), nullptr, float(i % 1000), 100.5f);
            f->Width = 200.25f;
            f->Height = 80;
            // Turns 1667 of the fields, by multiples of 3 degrees: field 363 gets 3 degrees, field
            // 0 gets 0.
            if (i % 3 == 0)
                f->SetAngle(float(i % 360));
            f->Schatten.ShadowColor = 0xFF808080u;
            Doc.Felder(i % 7).AddFeld(std::move(f));
        }
    }
    // Declared before Doc and so destroyed after it: the fields in Doc were made with raw pointers
    // to these areas.
    TBenchLayout Layout;
    TLayoutDocument Doc;
};

TBenchDoc& Bench()
{
    // The callers fetch the document ahead of their timed loops, so building it is not measured.
    static TBenchDoc doc;
    return doc;
}

void BM_WriteDocument5000(benchmark::State& state)
{
    TBenchDoc& b = Bench();
    for (auto _ : state) {
        // A fresh array in each iteration, so its growth while writing is part of the time.
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        b.Doc.WriteDocument(buf);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = double(bytes.size());
    }
}
BENCHMARK(BM_WriteDocument5000)->Unit(benchmark::kMillisecond);

void BM_ReadDocument5000(benchmark::State& state)
{
    TBenchDoc& b = Bench();
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        b.Doc.WriteDocument(buf);
    }
    // One target serves all iterations, so from the second on a read starts with a document that
    // has been read into before.
    TLayoutDocument target;
    for (auto _ : state) {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        target.ReadDocument(buf);
        benchmark::DoNotOptimize(target.Felder(0).Count());
    }
}
BENCHMARK(BM_ReadDocument5000)->Unit(benchmark::kMillisecond);

// Through the file: temporary file, flush to disk, rename; then open.
void BM_SaveDocument5000(benchmark::State& state)
{
    TBenchDoc& b = Bench();
    QTemporaryDir dir;
    for (auto _ : state)
        b.Doc.Save(dir.path() + QStringLiteral("/bench"), true);
}
BENCHMARK(BM_SaveDocument5000)->Unit(benchmark::kMillisecond);

void BM_LoadDocument5000(benchmark::State& state)
{
    TBenchDoc& b = Bench();
    QTemporaryDir dir;
    b.Doc.Save(dir.path() + QStringLiteral("/bench"), false);
    TLayoutDocument target;
    // Save was given the name without an extension, so this path relies on Save adding .mvk.
    for (auto _ : state)
        target.Load(dir.path() + QStringLiteral("/bench.mvk"));
}
BENCHMARK(BM_LoadDocument5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
