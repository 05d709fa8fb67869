// A tiny sibling table built to exhaust the memory: 2,000 records whose memo
// fields all point to one 31 MB value in the blob file. Goal: refused with
// the German table error in well under a second and under 100 MB of memory
// (counter peak_mb: the process's peak resident size after the runs, the
// table files written before the first run included). The reference is a
// table of the same 2,000 records with short memos of their own.
#include "platform/paradox/TMyTable.h"

#include "../tests/platform/paradox/ParadoxTestTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

double PeakMegabytes()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmHWM:"))
            return Line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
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

} // namespace

BENCHMARK_MAIN();
