#include "Runtime/Core/Jobs/BlockRange.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

namespace
{
int DivideRoundingUp(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}
} // namespace

BlockRangeBalancedWorkload::BlockRangeBalancedWorkload(BlockRangeJob* jobRecords, unsigned int indices)
    : currentJob(-1)
    , indicesInCurrentJob(~0u)
    , jobs(jobRecords)
    , indicesPerJob(indices)
    , groupCount(0)
{
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minimumIndicesPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    const int jobs = DivideRoundingUp(count, std::max(minimumIndicesPerJob, 1));
    return std::min(std::min(jobs, 2 * (workerCount + 1)), 16);
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minimumIndicesPerJob)
{
    return CalculateJobCountWithMinIndicesPerJob(count, minimumIndicesPerJob, GetJobQueueThreadCount());
}

int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount)
{
    if (count <= 0)
        return 0;
    const int perJob = DivideRoundingUp(count, std::max(jobCount, 1));
    const int used = DivideRoundingUp(count, perJob);
    for (int i = 0; i < used; ++i)
    {
        ranges[i].startIndex = static_cast<unsigned int>(i * perJob);
        ranges[i].rangeSize = static_cast<unsigned int>(std::min(perJob, count - i * perJob));
        ranges[i].rangesTotal = static_cast<unsigned int>(used);
    }
    return used;
}

int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minimumIndicesPerJob)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minimumIndicesPerJob));
}

unsigned int AddGroupToWorkload(BlockRangeBalancedWorkload& workload, unsigned int groupSize, BlockRange* ranges,
    unsigned int* groupIndices, unsigned int& rangesAdded)
{
    unsigned int nextRange = 0;
    if (workload.currentJob >= 0)
    {
        const BlockRangeJob& job = workload.jobs[workload.currentJob];
        nextRange = job.firstRange + job.rangeCount;
    }
    const unsigned int firstRange = nextRange;
    const unsigned int indicesPerJob = std::max(workload.indicesPerJob, 1u);

    unsigned int start = 0;
    while (start < groupSize)
    {
        if (workload.indicesInCurrentJob >= indicesPerJob)
        {
            ++workload.currentJob;
            workload.jobs[workload.currentJob].firstRange = nextRange;
            workload.jobs[workload.currentJob].rangeCount = 0;
            workload.indicesInCurrentJob = 0;
        }
        const unsigned int room = indicesPerJob - workload.indicesInCurrentJob;
        const unsigned int count = std::min(groupSize - start, room);
        ranges[nextRange].startIndex = start;
        ranges[nextRange].rangeSize = count;
        ranges[nextRange].rangesTotal = 0;
        groupIndices[nextRange] = workload.groupCount;
        ++workload.jobs[workload.currentJob].rangeCount;
        workload.indicesInCurrentJob += count;
        start += count;
        ++nextRange;
    }
    ++workload.groupCount;
    rangesAdded = nextRange - firstRange;
    return firstRange;
}
