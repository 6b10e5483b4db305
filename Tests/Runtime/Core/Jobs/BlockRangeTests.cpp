#include "Runtime/Core/Jobs/BlockRange.h"

#include <gtest/gtest.h>

TEST(BlockRange, ConfigureBlockRangesSplitsEvenlyAndTheLastTakesTheRest)
{
    struct Case
    {
        int count, jobs;
        int expectedRanges;
        unsigned int starts[4], sizes[4];
    };
    const Case cases[] = {
        { 10, 3, 3, { 0, 4, 8 }, { 4, 4, 2 } },
        { 10, 1, 1, { 0 }, { 10 } },
        { 3, 4, 3, { 0, 1, 2 }, { 1, 1, 1 } },
        { 9, 4, 3, { 0, 3, 6 }, { 3, 3, 3 } }, // ceil(9 / 4) = 3 per range, so only three ranges
        { 0, 3, 0, {}, {} },
    };
    for (const Case& c : cases)
    {
        BlockRange ranges[4] = {};
        ASSERT_EQ(c.expectedRanges, ConfigureBlockRanges(ranges, c.count, c.jobs)) << c.count << "/" << c.jobs;
        for (int i = 0; i < c.expectedRanges; ++i)
        {
            EXPECT_EQ(c.starts[i], ranges[i].startIndex) << c.count << "/" << c.jobs << " range " << i;
            EXPECT_EQ(c.sizes[i], ranges[i].rangeSize) << c.count << "/" << c.jobs << " range " << i;
            EXPECT_EQ(static_cast<unsigned int>(c.expectedRanges), ranges[i].rangesTotal);
        }
    }
}

TEST(BlockRange, JobCountIsCappedByWorkersAndSixteenAndIsOneWithoutWorkers)
{
    struct Case
    {
        int count, minimum, workers, expected;
    };
    const Case cases[] = {
        { 1000, 10, 3, 8 },
        { 1000, 10, 0, 1 },
        { 40, 1, 20, 16 },
        { 25, 10, 3, 3 },
        { 5, 10, 3, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CalculateJobCountWithMinIndicesPerJob(c.count, c.minimum, c.workers))
            << c.count << " " << c.minimum << " " << c.workers;

    // No worker threads in this engine: one job, holding every index.
    EXPECT_EQ(1, CalculateJobCountWithMinIndicesPerJob(1000, 10));
    BlockRange ranges[1];
    EXPECT_EQ(1, ConfigureBlockRangesWithMinIndicesPerJob(ranges, 1000, 10));
    EXPECT_EQ(1000u, ranges[0].rangeSize);
}

TEST(BlockRange, GroupsArePackedIntoJobsOfAtMostTheGivenSize)
{
    BlockRangeJob jobs[4];
    BlockRangeBalancedWorkload workload(jobs, 5);
    EXPECT_EQ(0, workload.GetJobCount());
    BlockRange ranges[8];
    unsigned int groupOf[8];

    unsigned int added = 0;
    EXPECT_EQ(0u, AddGroupToWorkload(workload, 3, ranges, groupOf, added));
    EXPECT_EQ(1u, added);
    EXPECT_EQ(1u, AddGroupToWorkload(workload, 4, ranges, groupOf, added));
    EXPECT_EQ(2u, added);
    EXPECT_EQ(3u, AddGroupToWorkload(workload, 12, ranges, groupOf, added));
    EXPECT_EQ(3u, added) << "3 fill job 1, then 5 and 4";

    const unsigned int expected[][3] = {
        // start, count, group
        { 0, 3, 0 },
        { 0, 2, 1 },
        { 2, 2, 1 },
        { 0, 3, 2 },
        { 3, 5, 2 },
        { 8, 4, 2 },
    };
    for (unsigned int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i][0], ranges[i].startIndex) << i;
        EXPECT_EQ(expected[i][1], ranges[i].rangeSize) << i;
        EXPECT_EQ(expected[i][2], groupOf[i]) << i;
    }
    ASSERT_EQ(4, workload.GetJobCount());
    const unsigned int jobRanges[][2] = { { 0, 2 }, { 2, 2 }, { 4, 1 }, { 5, 1 } };
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(jobRanges[j][0], jobs[j].firstRange) << j;
        EXPECT_EQ(jobRanges[j][1], jobs[j].rangeCount) << j;
    }
    EXPECT_EQ(3u, workload.groupCount);
}
