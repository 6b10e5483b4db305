#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Trace
{
    std::string calls;
};

void Record(void* userData)
{
    static_cast<Trace*>(userData)->calls += "j";
}

void RecordIndex(void* userData, unsigned int index)
{
    static_cast<Trace*>(userData)->calls += std::to_string(index);
}

void RecordCombine(void* userData)
{
    static_cast<Trace*>(userData)->calls += "c";
}

void RecordA(void* userData)
{
    static_cast<Trace*>(userData)->calls += "a";
}

void RecordB(void* userData)
{
    static_cast<Trace*>(userData)->calls += "b";
}

JobFence SetFence()
{
    JobFence fence;
    fence.version = 7;
    return fence;
}
} // namespace

TEST(JobSystem, EveryScheduleRunsAtOnceInOrderAndLeavesTheFenceClear)
{
    Trace trace;
    JobFence fence = SetFence();
    ScheduleJobInternal(fence, Record, &trace);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_TRUE(IsFenceDone(fence));

    JobFence dependency = SetFence();
    fence = SetFence();
    ScheduleJobDependsInternal(fence, Record, &trace, dependency);
    EXPECT_FALSE(fence.IsSet());

    fence = SetFence();
    ScheduleJobForEachInternal(fence, RecordIndex, &trace, 4, RecordCombine);
    EXPECT_FALSE(fence.IsSet());
    ScheduleJobForEachDependsInternal(fence, RecordIndex, &trace, 2, nullptr, dependency);
    ScheduleJobForEachJobSetInternal(fence, RecordIndex, &trace, 1, RecordCombine);

    const Job jobs[] = { { RecordA, &trace }, { RecordB, &trace } };
    ScheduleDifferentJobsConcurrent(fence, jobs, 2);
    ScheduleDifferentJobsConcurrentDepends(fence, jobs, 1, dependency);
    ScheduleDifferentJobsConcurrent(fence, jobs, 0);
    EXPECT_EQ("jj0123c010caba", trace.calls);

    SyncFence(fence);
    EXPECT_EQ(0, GetJobQueueThreadCount());
    EXPECT_FALSE(ExecuteOneJobQueueJob());
    EXPECT_FALSE(ExecuteOneJobInMainThread());
}

TEST(JobSystem, ForEachOfNoIndicesCallsOnlyTheCombine)
{
    Trace trace;
    JobFence fence;
    ScheduleJobForEachInternal(fence, RecordIndex, &trace, 0, RecordCombine);
    EXPECT_EQ("c", trace.calls);
}

TEST(JobSystem, FenceHelpersClearAFence)
{
    JobFence fence = SetFence();
    EXPECT_TRUE(fence.IsSet());
    SyncFence(fence);
    EXPECT_FALSE(fence.IsSet());
    fence = SetFence();
    ClearFenceWithoutSync(fence);
    EXPECT_FALSE(fence.IsSet());
    fence = SetFence();
    CompleteFenceInternal(fence);
    EXPECT_FALSE(fence.IsSet());
}

TEST(JobQueue, GroupsRunIndexByIndexThenCombineAndTheQueueIsAPlaceholder)
{
    EXPECT_FALSE(JobQueueCreated());
    CreateJobSystem();
    ASSERT_TRUE(JobQueueCreated());

    Trace trace;
    JobQueue::JobGroup* group = GetJobQueue().CreateJobsForEach(RecordIndex, &trace, 3, RecordCombine);
    JobFence fence = GetJobQueue().ScheduleGroup(group);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ("012c", trace.calls);

    DestroyJobSystem();
    EXPECT_FALSE(JobQueueCreated());
}

TEST(JobBatchDispatcher, RunsJobsWhenScheduledAndKicksNothing)
{
    Trace trace;
    {
        JobBatchDispatcher dispatcher;
        EXPECT_EQ(1, dispatcher.GetMaxJobsPerBatch());
        JobFence fence, dependency;
        dispatcher.ScheduleJobDepends(fence, Record, &trace, dependency);
        EXPECT_EQ("j", trace.calls);
        EXPECT_EQ(0, dispatcher.GetPendingJobCount());
        dispatcher.KickJobs();
    }
    EXPECT_EQ("j", trace.calls);
    EXPECT_EQ(8, JobBatchDispatcher(kNormalJobPriority, 8).GetMaxJobsPerBatch());
}
