#pragma once

// Splitting an index range over jobs.

// One slice of an index range for one job; every slice records how many slices there are.
struct BlockRange
{
    unsigned int startIndex;
    unsigned int rangeSize;
    unsigned int rangesTotal;
};

// The ranges one job of a balanced workload covers.
struct BlockRangeJob
{
    unsigned int firstRange;
    unsigned int rangeCount;
};

// Packs groups of indices into jobs of at most indicesPerJob indices. The caller provides room
// for the per-job records. A new workload has no job open; its first range opens job 0.
struct BlockRangeBalancedWorkload
{
    BlockRangeBalancedWorkload(BlockRangeJob* jobRecords, unsigned int indicesPerJob);

    int currentJob;
    unsigned int indicesInCurrentJob;
    BlockRangeJob* jobs;
    unsigned int indicesPerJob;
    unsigned int groupCount;

    int GetJobCount() const { return currentJob + 1; }
};

// 1 without worker threads; else ceil(count / minimum), at most 2 x (workers + 1) and 16.
int CalculateJobCountWithMinIndicesPerJob(int count, int minimumIndicesPerJob, int workerCount);
// The same with the job queue's worker count.
int CalculateJobCountWithMinIndicesPerJob(int count, int minimumIndicesPerJob);

// Fills ranges (room for jobCount entries) and answers how many it used.
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minimumIndicesPerJob);

// Splits one group of groupSize indices over the workload's jobs, appending ranges (start within
// the group, count) and, for each, the group's number to groupIndices. Answers the index of the
// group's first range; rangesAdded receives how many ranges it appended.
unsigned int AddGroupToWorkload(BlockRangeBalancedWorkload& workload, unsigned int groupSize, BlockRange* ranges,
    unsigned int* groupIndices, unsigned int& rangesAdded);
