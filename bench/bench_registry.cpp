// Registry export texts: a key nested 20,000 levels deep in a 40 KB file
// (refused beyond the registry's depth), 40,000 sibling keys and a binary
// value continued over 32,000 lines, each imported and written back. Goal:
// each well under a second.
#include "platform/registry/TRegistryStore.h"

#include <benchmark/benchmark.h>

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");

void BM_ImportDeepKey(benchmark::State& State)
{
    QString text = kHeader + QStringLiteral("[HKEY_CURRENT_USER");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("\\a");
    text += QStringLiteral("]\r\n\"x\"=dword:00000001\r\n");
    for (auto _ : State) {
        TRegistryStore store;
        store.ImportText(text);
        benchmark::DoNotOptimize(store.ExportText());
    }
}
BENCHMARK(BM_ImportDeepKey)->Unit(benchmark::kMillisecond);

void BM_ImportSiblingKeys(benchmark::State& State)
{
    QString text = kHeader;
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\K%1]\r\n\"V\"=dword:00000001\r\n").arg(i);
    for (auto _ : State) {
        TRegistryStore store;
        store.ImportText(text);
        benchmark::DoNotOptimize(store.ExportText());
    }
}
BENCHMARK(BM_ImportSiblingKeys)->Unit(benchmark::kMillisecond);

void BM_ImportContinuedValue(benchmark::State& State)
{
    QString text = kHeader + QStringLiteral("[HKEY_CURRENT_USER\\Software\\K]\r\n\"B\"=hex:00");
    for (int i = 0; i < 32000; ++i)
        text += QStringLiteral(",\\\r\n  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19");
    text += QStringLiteral("\r\n");
    for (auto _ : State) {
        TRegistryStore store;
        store.ImportText(text);
        benchmark::DoNotOptimize(store.ExportText());
    }
}
BENCHMARK(BM_ImportContinuedValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
