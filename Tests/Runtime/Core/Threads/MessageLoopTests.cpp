#include "Runtime/Core/Threads/MessageLoop.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct Log
{
    std::string calls;
    int destroyed = 0;
};

class RecordJob : public MessageLoopJobTypes::MessageLoopJob
{
public:
    RecordJob(Log& log, char name, MessageLoop* enqueueMore = nullptr)
        : m_Log(log)
        , m_Name(name)
        , m_EnqueueMore(enqueueMore)
    {
    }
    ~RecordJob() override { ++m_Log.destroyed; }
    void Perform() override
    {
        m_Log.calls += m_Name;
        if (m_EnqueueMore != nullptr)
            m_EnqueueMore->Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(m_Log, static_cast<char>(m_Name + 1)));
    }

private:
    Log& m_Log;
    char m_Name;
    MessageLoop* m_EnqueueMore;
};

class CountJob : public MessageLoopJobTypes::MessageLoopJob
{
public:
    CountJob(std::vector<int>& seen, int producer, int index)
        : m_Seen(seen)
        , m_Producer(producer)
        , m_Index(index)
    {
    }
    void Perform() override
    {
        // Each producer's jobs must run in the order that producer posted them.
        if (m_Seen[m_Producer] == m_Index)
            ++m_Seen[m_Producer];
    }

private:
    std::vector<int>& m_Seen;
    int m_Producer;
    int m_Index;
};
} // namespace

TEST(MessageLoop, ExecuteQueuedJobsRunsJobsInOrderAndFreesThem)
{
    Log log;
    MessageLoop loop;
    loop.ExecuteQueuedJobs();
    EXPECT_EQ("", log.calls);

    for (char name : { 'a', 'b', 'c' })
        loop.Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(log, name));
    EXPECT_EQ("", log.calls) << "nothing runs before the loop does";
    loop.ExecuteQueuedJobs();
    EXPECT_EQ("abc", log.calls);
    EXPECT_EQ(3, log.destroyed);

    loop.ExecuteQueuedJobs();
    EXPECT_EQ("abc", log.calls) << "each job runs once";
}

TEST(MessageLoop, JobsEnqueuedWhileRunningRunInTheSamePass)
{
    Log log;
    MessageLoop loop;
    loop.Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(log, 'p', &loop));
    loop.Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(log, 'x'));
    loop.ExecuteQueuedJobs();
    EXPECT_EQ("pxq", log.calls);
    EXPECT_EQ(3, log.destroyed);
}

TEST(MessageLoop, PostsFromManyThreadsAllRunInEachPostersOrder)
{
    const int kProducers = 4, kPerProducer = 500;
    std::vector<int> seen(kProducers, 0);
    MessageLoop loop;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                    loop.Enqueue(VELTO_NEW(CountJob, kMemMessageLoop)(seen, p, i));
            });
    for (int round = 0; round < 50; ++round)
        loop.ExecuteQueuedJobs();
    for (std::thread& producer : producers)
        producer.join();
    loop.ExecuteQueuedJobs();
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(kPerProducer, seen[p]) << p;
}

TEST(MessageLoop, DestroyingTheLoopFreesJobsThatNeverRan)
{
    Log log;
    {
        MessageLoop loop;
        loop.Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(log, 'z'));
    }
    EXPECT_EQ("", log.calls);
    EXPECT_EQ(1, log.destroyed);
}

// Runs the process's start-up records and a job on the loop they build; exits with 0 when the
// job ran.
[[noreturn]] static void RunAJobOnTheEngineLoop()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    if (GetMessageLoopPtr() == nullptr)
        std::_Exit(2);
    Log log;
    GetMessageLoop().Enqueue(VELTO_NEW(RecordJob, kMemMessageLoop)(log, 'm'));
    GetMessageLoop().ExecuteQueuedJobs();
    std::_Exit(log.calls == "m" ? 0 : 1);
}

TEST(MessageLoop, TheEngineLoopIsBuiltWhenTheStartUpRecordsRun)
{
    // The records build every engine service, which the other tests of a process do not expect:
    // they run in a fresh child.
    EXPECT_EXIT(RunAJobOnTheEngineLoop(), testing::ExitedWithCode(0), "");
}
