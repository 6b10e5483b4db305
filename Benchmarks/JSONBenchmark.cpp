// The JSON reader's member lookups beside the library's own: 64 int fields read by name from one
// parsed object through JSONRead's transfer (lookup, former names, field bookkeeping, conversion),
// against FindMember and GetInt for the same names on the same document (bound 1.5x). Ratios
// above 1 mean the reader is slower than its reference.
#include "Modules/JSONSerialize/JSONRead.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kMembers = 64;

std::vector<std::string> s_Names;
std::string s_Text;

void SetUp()
{
    s_Text = "{";
    for (int i = 0; i < kMembers; ++i)
    {
        s_Names.push_back("member" + std::to_string(i));
        s_Text += (i > 0 ? ",\"" : "\"") + s_Names.back() + "\":" + std::to_string(i * 3);
    }
    s_Text += "}";
}

void BM_Lookup_Reader(benchmark::State& state)
{
    std::string text = s_Text;
    JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
    int values[kMembers] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
            reader.Transfer(values[i], s_Names[i].c_str());
        benchmark::DoNotOptimize(values);
    }
}

void BM_Lookup_FindMember(benchmark::State& state)
{
    std::string text = s_Text;
    JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
    const JSONValue& root = reader.GetRoot();
    int values[kMembers] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
        {
            auto it = root.FindMember(s_Names[i].c_str());
            if (it != root.MemberEnd() && it->value.IsInt())
                values[i] = it->value.GetInt();
        }
        benchmark::DoNotOptimize(values);
    }
}

BENCHMARK(BM_Lookup_Reader);
BENCHMARK(BM_Lookup_FindMember);

void PrintRatios(const RatioReporter& reporter)
{
    RatioSummary ratio;
    printf("\nreader time / reference time\n");
    if (reporter.Ratio("BM_Lookup_Reader", "BM_Lookup_FindMember", ratio))
        printf("  %-11s %s  bound 1.5x  (reference Lookup_FindMember)\n", "lookups", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    SetUp();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
