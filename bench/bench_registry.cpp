// Registry export texts: a key nested 20,000 levels deep in a 40 KB file
// (refused beyond the registry's depth), 40,000 sibling keys and a binary
// value continued over 32,000 lines, each imported and written back. Goal:
// each well under a second. The sibling keys are read with at most one
// allocation per key (counter allocs_per_key, import only): /0 with equal
// values as a settings file has many, /1 with a different value in each key.
#include "platform/registry/TRegistryStore.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <cstddef>

// Every allocation of the process passes through here and is counted.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<long> Allocations{0};
} // namespace

extern "C" void* malloc(size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
extern "C" void free(void* block)
{
    __libc_free(block);
}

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
    constexpr int Keys = 40000;
    const bool distinct = State.range(0) != 0;
    QString text = kHeader;
    for (int i = 0; i < Keys; ++i)
        text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\K%1]\r\n\"V\"=dword:%2\r\n")
                    .arg(i)
                    .arg(distinct ? i : 1, 8, 16, QLatin1Char('0'));
    long imported = 0;
    for (auto _ : State) {
        TRegistryStore store;
        const long before = Allocations.load();
        store.ImportText(text);
        imported += Allocations.load() - before;
        benchmark::DoNotOptimize(store.ExportText());
    }
    State.counters["allocs_per_key"] = double(imported) / double(State.iterations()) / Keys;
}
BENCHMARK(BM_ImportSiblingKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
