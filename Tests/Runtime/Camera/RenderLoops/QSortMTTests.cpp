#include "Runtime/Camera/RenderLoops/QSortMT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
struct Keyed
{
    int key;
    int order;
};

struct ByKey
{
    bool operator()(const Keyed& a, const Keyed& b) const { return a.key < b.key; }
};

std::vector<Keyed> RandomRecords(size_t count, int keyRange, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Keyed> records(count);
    for (size_t index = 0; index < count; ++index)
        records[index]
            = Keyed { static_cast<int>(random() % static_cast<unsigned>(keyRange)), static_cast<int>(index) };
    return records;
}
} // namespace

TEST(QSortMT, ListsUnder64ElementsUseNoJobAndLongerOnesAtMostFour)
{
    struct Row
    {
        size_t count;
        int maxJobs;
    };
    const Row rows[]
        = { { 0, 0 }, { 63, 0 }, { 64, 1 }, { 127, 1 }, { 128, 2 }, { 511, 3 }, { 512, 4 }, { 100000, 4 } };
    for (const Row& row : rows)
        EXPECT_EQ(row.maxJobs, qsort_internal::_QSortJobCount(row.count)) << row.count;
}

TEST(QSortMT, SortsLikeTheStandardSortAtEverySizeAndKeyRange)
{
    struct Row
    {
        size_t count;
        int keyRange;
        int minJobs;
    };
    // Few distinct keys drive the partitions towards the heap-sort fallback.
    const Row rows[] = { { 0, 10, 0 }, { 1, 10, 0 }, { 2, 10, 0 }, { 31, 1000, 0 }, { 32, 1000, 0 }, { 63, 1000, 0 },
        { 64, 3, 0 }, { 1000, 1000000, 1 }, { 1000, 2, 0 }, { 100000, 1000000, 1 } };
    for (const Row& row : rows)
    {
        std::vector<Keyed> records = RandomRecords(row.count, row.keyRange, static_cast<unsigned>(row.count));
        std::vector<Keyed> expected = records;
        std::stable_sort(expected.begin(), expected.end(), ByKey());
        int jobs = -1;
        JobFence fence;
        qsort_internal::_QSortMT(records.data(), records.data() + records.size(), ByKey(), fence, &jobs);
        SyncFence(fence);
        ASSERT_EQ(expected.size(), records.size());
        for (size_t index = 0; index < records.size(); ++index)
            ASSERT_EQ(expected[index].key, records[index].key) << row.count << " at " << index;
        std::vector<int> orders;
        for (const Keyed& record : records)
            orders.push_back(record.order);
        std::sort(orders.begin(), orders.end());
        for (size_t index = 0; index < orders.size(); ++index)
            ASSERT_EQ(static_cast<int>(index), orders[index]) << "every record once";
        EXPECT_GE(jobs, row.minJobs) << row.count;
        EXPECT_LE(jobs, qsort_internal::_QSortJobCount(row.count)) << row.count;
    }
}
