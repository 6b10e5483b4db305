// Format throughput against snprintf into a caller's buffer, over 1 MiB of output per iteration,
// printed as ratio lines: Format time / snprintf time for the same expansion, and, as Format
// returns a new string, Format time / the time of snprintf into a stack buffer followed by a new
// engine string of the result: the floor of any formatter that hands back a new string. Against
// that floor Format is bound at 1.3: it does the same expansion and makes the same one string, and
// adds only its scratch buffer taken from the thread's temporary stack and the string's allocation
// through the engine's label. The allocation is the smaller part of the floor even for the short
// lines, and the label's allocator is itself bound at 1.5 of malloc, so it may add a tenth or two.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Strings/Format.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
const size_t kOutputBytes = 1 << 20;
const double kNewStringBound = 1.3;

struct Expansion
{
    const char* name;
    size_t length;
};
// Short log-style lines, medium lines and lines long enough to need the full-size buffer.
const Expansion kExpansions[] = { { "short", 48 }, { "medium", 400 }, { "long", 4000 } };

enum Formatter
{
    kEngineFormat,
    kSnprintf,
    kSnprintfIntoNewString
};

double SecondsPerMiB(Formatter formatter, const std::string& word)
{
    char buffer[kFormatBufferSize];
    const size_t perCall = word.size() + 12;
    const auto start = std::chrono::steady_clock::now();
    size_t written = 0;
    int counter = 0;
    while (written < kOutputBytes)
    {
        if (formatter == kEngineFormat)
        {
            VeltoStr text = Format("%s %d %x", word.c_str(), counter, counter);
            benchmark::DoNotOptimize(text.data());
        }
        else if (formatter == kSnprintfIntoNewString)
        {
            const int length = snprintf(buffer, sizeof(buffer), "%s %d %x", word.c_str(), counter, counter);
            VeltoStr text(buffer, length > 0 ? static_cast<size_t>(length) : 0);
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

template<Formatter kFormatter>
void BM_Expand(benchmark::State& state)
{
    const Expansion& expansion = kExpansions[state.range(0)];
    const std::string word(expansion.length, 'w');
    for (auto _ : state)
        benchmark::DoNotOptimize(SecondsPerMiB(kFormatter, word));
    state.SetLabel(expansion.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputBytes));
}

void BM_Format(benchmark::State& state)
{
    BM_Expand<kEngineFormat>(state);
}

void BM_Snprintf(benchmark::State& state)
{
    BM_Expand<kSnprintf>(state);
}

void BM_SnprintfIntoNewString(benchmark::State& state)
{
    BM_Expand<kSnprintfIntoNewString>(state);
}

void PrintFormatRatios(const RatioReporter& reporter)
{
    printf("\nFormat time / reference time\n");
    for (size_t e = 0; e < sizeof(kExpansions) / sizeof(kExpansions[0]); ++e)
    {
        const std::string suffix = "/" + std::to_string(e);
        RatioSummary ratio;
        if (reporter.Ratio("BM_Format" + suffix, "BM_Snprintf" + suffix, ratio))
            printf("  %-24s %s  (no bound: see the new-string floor)%s\n",
                (std::string(kExpansions[e].name) + " to snprintf").c_str(), ratio.Text().c_str(),
                ReferenceDiffers("makes no string, which Format must return").c_str());
        if (reporter.Ratio("BM_Format" + suffix, "BM_SnprintfIntoNewString" + suffix, ratio))
            printf("  %-24s %s  bound %.1f  (reference: snprintf into a stack buffer, then a new string of it)\n",
                (std::string(kExpansions[e].name) + " to new string").c_str(), ratio.Text().c_str(), kNewStringBound);
    }
}
} // namespace

BENCHMARK(BM_Snprintf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfIntoNewString)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The engine formats with its memory manager up: the scratch buffer comes from the thread's
// temporary stack and the string from the string label's allocator, not from the fallback heap
// that serves requests before start-up.
int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintFormatRatios);
    MemoryManager::StaticDestroy();
    return status;
}
