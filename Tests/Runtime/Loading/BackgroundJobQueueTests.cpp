// The queue of background jobs and of jobs that wait for the main thread.
#include "Runtime/Loading/BackgroundJobQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct JobLog
{
    std::vector<std::string> entries;
    BackgroundJobQueue* queue = nullptr;
};

void AppendA(void* data)
{
    static_cast<JobLog*>(data)->entries.push_back("a");
}
void AppendB(void* data)
{
    static_cast<JobLog*>(data)->entries.push_back("b");
}

// Schedules a follower while the batch runs: it belongs to the next batch.
void AppendAndScheduleFollower(void* data)
{
    JobLog* log = static_cast<JobLog*>(data);
    log->entries.push_back("leader");
    log->queue->ScheduleMainThreadJob(&AppendB, log);
}
} // namespace

TEST(BackgroundJobQueue, ABackgroundJobHasRunWhenScheduleJobReturns)
{
    BackgroundJobQueue queue;
    JobLog log;
    queue.ScheduleJob(&AppendA, &log);
    EXPECT_EQ(log.entries, std::vector<std::string>({ "a" }));
}

TEST(BackgroundJobQueue, MainThreadJobsRunOncePerCallInSchedulingOrder)
{
    BackgroundJobQueue queue;
    JobLog log;
    queue.ScheduleMainThreadJob(&AppendB, &log);
    queue.ScheduleMainThreadJob(&AppendA, &log);
    EXPECT_TRUE(log.entries.empty()) << "main-thread jobs wait for the frame";
    queue.ExecuteMainThreadJobs();
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.entries, std::vector<std::string>({ "b", "a" }));
}

TEST(BackgroundJobQueue, AJobScheduledDuringABatchRunsInTheNextBatch)
{
    BackgroundJobQueue queue;
    JobLog log;
    log.queue = &queue;
    queue.ScheduleMainThreadJob(&AppendAndScheduleFollower, &log);
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.entries, std::vector<std::string>({ "leader" }));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.entries, std::vector<std::string>({ "leader", "b" }));
}

TEST(BackgroundJobQueue, AfterShutdownNoJobOfEitherKindRuns)
{
    BackgroundJobQueue queue;
    JobLog log;
    queue.ScheduleMainThreadJob(&AppendA, &log);
    queue.Shutdown();
    queue.ScheduleJob(&AppendA, &log);
    queue.ScheduleMainThreadJob(&AppendB, &log);
    queue.ExecuteMainThreadJobs();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(queue.IsInitialized());
    EXPECT_TRUE(queue.Initialize()) << "a shut-down queue can start again";
    queue.ExecuteMainThreadJobs();
    EXPECT_TRUE(log.entries.empty()) << "jobs dropped at shutdown stay dropped";
}

TEST(BackgroundJobQueue, InitializeIsRefusedWhileAlreadyInitialised)
{
    BackgroundJobQueue queue;
    EXPECT_TRUE(queue.IsInitialized()) << "the constructor initialises";
    EXPECT_FALSE(queue.Initialize());
}

TEST(BackgroundJobQueue, MainThreadJobsMayComeFromAnyThread)
{
    BackgroundJobQueue queue;
    JobLog log;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&]
            {
                for (int j = 0; j < 100; ++j)
                    queue.ScheduleMainThreadJob(&AppendA, &log);
            });
    for (std::thread& thread : threads)
        thread.join();
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.entries.size(), 400u);
}

TEST(BackgroundJobQueue, TheEngineQueueIsOneObject)
{
    EXPECT_EQ(&GetBackgroundJobQueue(), &GetBackgroundJobQueue());
    EXPECT_TRUE(GetBackgroundJobQueue().IsInitialized());
}
