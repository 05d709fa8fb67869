// A tiny sibling table built to exhaust the memory: 2,000 records whose memo
// fields all point to one 31 MB value in the blob file. Goal: refused with
// the German table error in well under a second and under 100 MB of memory
// (counter peak_mb: the process's peak resident size after the runs, the
// table files written before the first run included). The reference is a
// table of the same 2,000 records with short memos of their own.
//
// An ordinary picture table of a sibling database: 1,300 records, each with
// a picture of 240 KB of its own in the blob file (305 MB). Goal: it opens,
// and the open table holds under 50 MB (counter held_mb: the growth of the
// process's heap in use while the table is open, the largest of the runs;
// counter peak_mb as above). The reference is a table of the same records
// without pictures.
#include "platform/paradox/TMyTable.h"

#include "../tests/platform/paradox/ParadoxTestTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

// A line of the process's status in megabytes ("VmHWM:" peak resident
// size).
double StatusMegabytes(const char* Key)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray Wanted(Key);
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith(Wanted))
            return Line.mid(Wanted.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double PeakMegabytes()
{
    return StatusMegabytes("VmHWM:");
}

// The heap in use in megabytes (small blocks and mapped large ones), from
// the allocator's own counters.
double HeapMegabytes()
{
    const struct mallinfo2 Info = mallinfo2();
    return double(Info.uordblks + Info.hblkhd) / (1024.0 * 1024.0);
}

const QTemporaryDir& Tables()
{
    static QTemporaryDir Dir;
    static const bool Written = [] {
        QList<QList<QVariant>> Shared = {{1, QByteArray(31 * 1024 * 1024, 'x')}};
        QList<QList<QVariant>> Own;
        for (int R = 2; R <= 2000; ++R)
            Shared.append({R, SameBlobAsBefore});
        for (int R = 1; R <= 2000; ++R)
            Own.append({R, QByteArray("kurz")});
        const QList<TTestField> Fields = {{"Nr", pxfLong, 4}, {"Memo", pxfMemoBLOb, 20}};
        return WriteParadoxTable(Dir.path() + QStringLiteral("/Geteilt.DB"), Fields, Shared)
            && WriteParadoxTable(Dir.path() + QStringLiteral("/Eigen.DB"), Fields, Own);
    }();
    Q_UNUSED(Written);
    return Dir;
}

void Open(benchmark::State& State, const char* Name, bool Refused)
{
    const QString Folder = Tables().path();
    for (auto _ : State) {
        TMyTable Table;
        Table.SetDatabaseName(Folder);
        Table.SetTableName(QString::fromLatin1(Name));
        bool Failed = false;
        try {
            Table.Open();
        } catch (const ETabError& E) {
            Failed = E.Kind == 2;
        }
        if (Failed != Refused)
            State.SkipWithError("unexpected outcome");
    }
    State.counters["peak_mb"] = PeakMegabytes();
}

void BM_SharedBlobTableIsRefused(benchmark::State& State)
{
    Open(State, "Geteilt", true);
}
BENCHMARK(BM_SharedBlobTableIsRefused)->Unit(benchmark::kMillisecond);

void BM_ReferenceTableWithOwnMemos(benchmark::State& State)
{
    Open(State, "Eigen", false);
}
BENCHMARK(BM_ReferenceTableWithOwnMemos)->Unit(benchmark::kMillisecond);

// The picture table and its reference, written once.
const QTemporaryDir& PictureTables()
{
    static QTemporaryDir Dir;
    static const bool Written = [] {
        QByteArray Picture(240 * 1024, Qt::Uninitialized);
        quint32 Seed = 4711;
        for (char& C : Picture) {
            Seed = Seed * 1664525u + 1013904223u;
            C = char(Seed >> 24);
        }
        QList<QList<QVariant>> With, Without;
        for (int R = 1; R <= 1300; ++R) {
            With.append({R, R % 7, QByteArray("Foto"), Picture});
            Without.append({R, R % 7, QByteArray("Foto"), QVariant()});
        }
        const QList<TTestField> Fields = {
            {"LfdNr", pxfLong, 4}, {"AufnNr", pxfLong, 4}, {"Name", pxfAlpha, 40}, {"Bitmap", pxfGraphic, 10}};
        return WriteParadoxTable(Dir.path() + QStringLiteral("/Bilder.DB"), Fields, With)
            && WriteParadoxTable(Dir.path() + QStringLiteral("/Ohne.DB"), Fields, Without);
    }();
    Q_UNUSED(Written);
    return Dir;
}

void OpenHeld(benchmark::State& State, const char* Name)
{
    const QString Folder = PictureTables().path();
    double Held = 0;
    for (auto _ : State) {
        const double Before = HeapMegabytes();
        TMyTable Table;
        Table.SetDatabaseName(Folder);
        Table.SetTableName(QString::fromLatin1(Name));
        try {
            Table.Open();
        } catch (const ETabError&) {
            State.SkipWithError("table refused");
            break;
        }
        Held = std::max(Held, HeapMegabytes() - Before);
        benchmark::DoNotOptimize(Table.RecordCount());
    }
    State.counters["held_mb"] = Held;
    State.counters["peak_mb"] = PeakMegabytes();
}

void BM_PictureTableOpensSmall(benchmark::State& State)
{
    OpenHeld(State, "Bilder");
}
BENCHMARK(BM_PictureTableOpensSmall)->Unit(benchmark::kMillisecond);

void BM_ReferenceTableWithoutPictures(benchmark::State& State)
{
    OpenHeld(State, "Ohne");
}
BENCHMARK(BM_ReferenceTableWithoutPictures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
