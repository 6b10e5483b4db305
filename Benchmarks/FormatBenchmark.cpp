// Format throughput against snprintf into a caller's buffer, over 1 MiB of output per iteration.
// The ratio counter reads Format time / snprintf time for the same expansion.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Strings/Format.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
const size_t kOutputBytes = 1 << 20;

struct Expansion
{
    const char* name;
    size_t length;
};
// Short log-style lines, medium lines and lines long enough to need the full-size buffer.
const Expansion kExpansions[] = { { "short", 48 }, { "medium", 400 }, { "long", 4000 } };

double SecondsPerMiB(bool useFormat, const std::string& word)
{
    char buffer[kFormatBufferSize];
    const size_t perCall = word.size() + 12;
    const auto start = std::chrono::steady_clock::now();
    size_t written = 0;
    int counter = 0;
    while (written < kOutputBytes)
    {
        if (useFormat)
        {
            VeltoStr text = Format("%s %d %x", word.c_str(), counter, counter);
            benchmark::DoNotOptimize(text.data());
        }
        else
        {
            benchmark::DoNotOptimize(snprintf(buffer, sizeof(buffer), "%s %d %x", word.c_str(), counter, counter));
            benchmark::ClobberMemory();
        }
        ++counter;
        written += perCall;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Format(benchmark::State& state)
{
    const Expansion& expansion = kExpansions[state.range(0)];
    const std::string word(expansion.length, 'w');
    double formatSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state)
    {
        formatSeconds += SecondsPerMiB(true, word);
        state.PauseTiming();
        referenceSeconds += SecondsPerMiB(false, word);
        state.ResumeTiming();
    }
    state.SetLabel(expansion.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputBytes));
    state.counters["ratio_to_snprintf"] = TimeRatio(formatSeconds, referenceSeconds);
}

void BM_Snprintf(benchmark::State& state)
{
    const Expansion& expansion = kExpansions[state.range(0)];
    const std::string word(expansion.length, 'w');
    for (auto _ : state)
        benchmark::DoNotOptimize(SecondsPerMiB(false, word));
    state.SetLabel(expansion.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputBytes));
}
} // namespace

BENCHMARK(BM_Snprintf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
