#pragma once

// Benchmarks print their measurements as ratios to a reference measured in the same run, so a
// result reads the same on any machine. Ratios above 1 mean the measured code is slower.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// measured / reference; 0 when the reference took no time.
inline double TimeRatio(double measured, double reference)
{
    return reference > 0 ? measured / reference : 0;
}

// The usual console table, then the program's ratio lines once every run is in.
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
        for (const Run& run : runs)
            m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        m_PrintRatios(*this);
    }

    // The time of the run named measured over that of the run named reference; false when either
    // did not run or the reference took no time.
    bool Ratio(const std::string& measured, const std::string& reference, double& ratio) const
    {
        const auto measuredTime = m_Times.find(measured);
        const auto referenceTime = m_Times.find(reference);
        if (measuredTime == m_Times.end() || referenceTime == m_Times.end() || referenceTime->second <= 0)
            return false;
        ratio = TimeRatio(measuredTime->second, referenceTime->second);
        return true;
    }

private:
    std::map<std::string, double> m_Times;
    PrintRatiosFunction m_PrintRatios;
};

// Runs the benchmarks the command line selects through a RatioReporter.
inline void RunBenchmarksWithRatios(int* argc, char** argv, RatioReporter::PrintRatiosFunction printRatios)
{
    benchmark::Initialize(argc, argv);
    RatioReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
