#pragma once

// Benchmarks print their measurements as ratios to a reference measured in the same run, so a
// result reads the same on any machine. Ratios above 1 mean the measured code is slower.
//
// With --benchmark_repetitions=N every repetition of a pair gives one ratio (repetition i of the
// measured run over repetition i of the reference); the line shows their median and, in
// brackets, the lowest and highest of them, so a noisy machine shows as a wide bracket rather
// than as a wrong figure. --benchmark_enable_random_interleaving=true runs the repetitions of
// different benchmarks interleaved, which pairs samples taken close together in time.

#include "Benchmarks/BenchmarkErrors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// measured / reference; 0 when the reference took no time.
inline double TimeRatio(double measured, double reference)
{
    return reference > 0 ? measured / reference : 0;
}

// The ratios of one pair over the repetitions of a run.
struct RatioSummary
{
    double median = 0;
    double low = 0;
    double high = 0;
    size_t samples = 0;

    // "1.03 [0.98-1.07 of 5]", or just "1.03" for a single repetition.
    std::string Text() const
    {
        char text[64];
        if (samples > 1)
            snprintf(text, sizeof(text), "%.2f [%.2f-%.2f of %zu]", median, low, high, samples);
        else
            snprintf(text, sizeof(text), "%.2f", median);
        return text;
    }
};

// Median, lowest and highest of the ratios; false when there are none.
inline bool SummarizeRatios(std::vector<double> ratios, RatioSummary& summary)
{
    if (ratios.empty())
        return false;
    std::sort(ratios.begin(), ratios.end());
    const size_t count = ratios.size();
    summary.median = count % 2 != 0 ? ratios[count / 2] : (ratios[count / 2 - 1] + ratios[count / 2]) / 2;
    summary.low = ratios.front();
    summary.high = ratios.back();
    summary.samples = count;
    return true;
}

// The usual console table, then the program's ratio lines once every run is in. Errors the engine
// logs are charged to the benchmark that ran while they were logged (those of the set-up to the
// first one) and fail the program.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    typedef void (*PrintRatiosFunction)(const RatioReporter& reporter);

    explicit RatioReporter(PrintRatiosFunction printRatios)
        : m_PrintRatios(printRatios)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        if (!runs.empty())
            ChargeLoggedErrors(runs.front().benchmark_name().c_str());
        // Every repetition is kept; the aggregates (mean, median, ...) are computed here instead.
        for (const Run& run : runs)
        {
            // A benchmark that could not run leaves its pair, and so its bound, unchecked: that
            // fails the program as an error does, rather than passing in silence.
            if (run.error_occurred)
            {
                ++m_FailedBenchmarks;
                m_FailedRuns.insert(run.run_name.str());
                printf("ERROR: %s could not run: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            if (run.run_type == Run::RT_Iteration)
            {
                m_Times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
                m_CPUTimes[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ChargeLoggedErrors("the end of the run");
        m_PrintRatios(*this);
        if (m_FailedBenchmarks != 0)
            printf("FAILED: %d benchmark(s) logged errors or could not run; their figures measure an error path or are "
                   "missing\n",
                m_FailedBenchmarks);
        if (m_MissingPairs != 0)
            printf("FAILED: %d pair(s) the program prints had a run missing; their lines, and their bounds, are not "
                   "printed\n",
                m_MissingPairs);
    }

    // Whether a benchmark (or its set-up) logged an error, a benchmark could not run, or a pair the
    // program prints had a run missing from a run of every benchmark.
    bool LoggedErrors() const { return m_FailedBenchmarks != 0 || m_MissingPairs != 0; }

    // Whether the command line ran every benchmark: a filter leaves pairs out on purpose.
    static bool RanEveryBenchmark()
    {
        const std::string filter = benchmark::GetBenchmarkFilter();
        return filter.empty() || filter == "." || filter == ".*" || filter == "all";
    }

    // The ratios of the run named measured to the run named reference, one per repetition both
    // have; false when either did not run or no reference repetition took time.
    bool Ratio(const std::string& measured, const std::string& reference, RatioSummary& summary) const
    {
        return RatioOf(m_Times, measured, reference, summary) || NoteMissingPair(m_Times, measured, reference);
    }

    // The same for the CPU time of the thread that ran each benchmark: for work whose wall time is
    // another thread's (a software rasteriser's, say), the calling thread's own cost. A benchmark
    // registered with MeasureProcessCPUTime() reports the whole process's instead, every thread's.
    bool CPURatio(const std::string& measured, const std::string& reference, RatioSummary& summary) const
    {
        return RatioOf(m_CPUTimes, measured, reference, summary) || NoteMissingPair(m_CPUTimes, measured, reference);
    }

private:
    typedef std::map<std::string, std::vector<double>> TimesByRun;

    void ChargeLoggedErrors(const char* benchmark)
    {
        std::string first;
        const int errors = BenchmarkErrorWatch::Take(first);
        if (errors == 0)
            return;
        ++m_FailedBenchmarks;
        printf("ERROR: %s logged %d error(s), the first: %s\n", benchmark, errors, first.c_str());
    }

    // A pair asked for whose run is missing, in a run of every benchmark, was registered under
    // another name or not at all: its line would vanish in silence, so it fails the program.
    // Answers false, the pair's answer.
    bool NoteMissingPair(const TimesByRun& times, const std::string& measured, const std::string& reference) const
    {
        if (!RanEveryBenchmark())
            return false;
        for (const std::string* name : { &measured, &reference })
            if (times.find(*name) == times.end() && m_FailedRuns.count(*name) == 0)
            {
                ++m_MissingPairs;
                printf("ERROR: %s / %s is not printed: %s did not run\n", measured.c_str(), reference.c_str(),
                    name->c_str());
                return false;
            }
        return false;
    }

    static bool RatioOf(
        const TimesByRun& times, const std::string& measured, const std::string& reference, RatioSummary& summary)
    {
        const auto measuredTimes = times.find(measured);
        const auto referenceTimes = times.find(reference);
        if (measuredTimes == times.end() || referenceTimes == times.end())
            return false;
        const size_t count = std::min(measuredTimes->second.size(), referenceTimes->second.size());
        std::vector<double> ratios;
        for (size_t i = 0; i < count; ++i)
            if (referenceTimes->second[i] > 0)
                ratios.push_back(TimeRatio(measuredTimes->second[i], referenceTimes->second[i]));
        return SummarizeRatios(ratios, summary);
    }

    TimesByRun m_Times;
    TimesByRun m_CPUTimes;
    // Runs that could not run: already counted, so their pairs are not counted again as missing.
    std::set<std::string> m_FailedRuns;
    PrintRatiosFunction m_PrintRatios;
    int m_FailedBenchmarks = 0;
    mutable int m_MissingPairs = 0;
};

// Runs the benchmarks the command line selects through a RatioReporter; answers the program's exit
// status: 1 when the engine logged an error during the run or a benchmark could not run, else 0.
[[nodiscard]] inline int RunBenchmarksWithRatios(int* argc, char** argv, RatioReporter::PrintRatiosFunction printRatios)
{
    const BenchmarkErrorWatch watch;
    benchmark::Initialize(argc, argv);
    RatioReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.LoggedErrors() ? 1 : 0;
}

// The command line with default flags in front of it: a flag the command line sets itself overrides
// its default, as the later of two settings holds. Null-terminated, as a main's argv is; count is its
// length without the null.
inline std::vector<char*> WithDefaultFlags(
    int argc, char** argv, std::initializer_list<const char*> defaults, int& count)
{
    std::vector<char*> arguments;
    arguments.push_back(argv[0]);
    for (const char* flag : defaults)
        arguments.push_back(const_cast<char*>(flag));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return arguments;
}

// One printed ratio: "measured / reference: 1.03 [...]".
struct RatioLine
{
    const char* measured;
    const char* reference;
    // What the reference leaves out or does otherwise when it does not do the measured code's work
    // (a floor, a bound, another algorithm); null when both do the same work.
    const char* differs = nullptr;
};

// "  [kind: note]" to print beside a ratio, or "" when there is no note.
inline std::string RatioNote(const char* kind, const char* note)
{
    return note != nullptr ? std::string("  [") + kind + ": " + note + "]" : std::string();
}

// "  [reference differs: ...]" to print beside a ratio whose reference does other work, or "".
inline std::string ReferenceDiffers(const char* differs)
{
    return RatioNote("reference differs", differs);
}

// Prints the lines whose two runs both ran.
template<size_t kCount>
void PrintRatioLines(const RatioReporter& reporter, const RatioLine (&lines)[kCount])
{
    for (const RatioLine& line : lines)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line.measured, line.reference, ratio))
            printf("%s / %s: %s%s\n", line.measured, line.reference, ratio.Text().c_str(),
                ReferenceDiffers(line.differs).c_str());
    }
}
